/*
 * Frees chains of malloc blocks on a background thread, started by the first accepted chain. A
 * chain built by Ajouter goes through Confier onto one shared list, which Boucle takes whole and
 * frees outside the lock. One mutex guards the list, its byte count and the flags; one condition
 * variable wakes both the worker and those waiting for zero bytes.
 */
#include "platform/winhttp/LiberationDifferee.h"
#include "platform/base/AnalyseThreads.h"

#include <cstdlib>
#include <new>

namespace {

void LibererChaine(TBlocALiberer *tete) {
  while (tete) {
    TBlocALiberer *suivant = tete->Suivant;
    std::free(tete);
    tete = suivant;
  }
}

}  // namespace

void TChaineALiberer::Ajouter(void *ABloc, std::size_t AOctets) {
  // Each block goes in front: adding A then B gives B -> A, with Queue still on A.
  Tete = ::new (ABloc) TBlocALiberer{Tete};
  if (!Queue) Queue = Tete;
  Octets += AOctets;
}

TLiberationDifferee::TLiberationDifferee(std::size_t APlafondOctets) : plafond_(APlafondOctets) {}

TLiberationDifferee::~TLiberationDifferee() {
  {
    TVerrou verrou(m_);
    fin_ = true;
    suspendu_ = false;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  LibererChaine(tete_);
}

void TLiberationDifferee::Confier(TChaineALiberer &AChaine) {
  const TChaineALiberer chaine = AChaine;
  AChaine = {};
  if (!chaine.Tete) return;
  bool confiee = false;
  {
    TVerrou verrou(m_);
    // Subtracting avoids an overflowing sum: with a ceiling of 100 and 70 waiting, a chain of 40
    // fails 70 <= 60 and is freed by the caller.
    if (!fin_ && chaine.Octets <= plafond_ && octets_ <= plafond_ - chaine.Octets) {
      try {
        // Started before any linking, so a throw leaves the chain and the list untouched.
        if (!thread_.joinable()) thread_ = std::thread([this] { Boucle(); });
        chaine.Queue->Suivant = tete_;
        tete_ = chaine.Tete;
        octets_ += chaine.Octets;
        confiee = true;
      } catch (...) {
        // No thread to be had: the caller frees its chain, as past the ceiling.
      }
    }
  }
  if (!confiee) {
    LibererChaine(chaine.Tete);
    return;
  }
  cv_.notify_all();
}

std::size_t TLiberationDifferee::OctetsEnAttente() const {
  TVerrou verrou(m_);
  return octets_;
}

void TLiberationDifferee::AttendreVide() {
  TVerrouUnique verrou(m_);
  cv_.wait(verrou.Natif(), [&] { return octets_ == 0; });
}

void TLiberationDifferee::Suspendre() {
  TVerrou verrou(m_);
  suspendu_ = true;
}

void TLiberationDifferee::Reprendre() {
  {
    TVerrou verrou(m_);
    suspendu_ = false;
  }
  cv_.notify_all();
}

void TLiberationDifferee::Boucle() {
  TVerrouUnique verrou(m_);
  for (;;) {
    cv_.wait(verrou.Natif(), [&] { return fin_ || (tete_ && !suspendu_); });
    if (!tete_) return;
    TBlocALiberer *tete = tete_;
    tete_ = nullptr;
    const std::size_t octets = octets_;
    verrou.Deverrouiller();
    LibererChaine(tete);
    verrou.Verrouiller();
    // Only the bytes taken are subtracted, once freed: chains handed over meanwhile still count.
    octets_ -= octets;
    cv_.notify_all();
  }
}

TLiberationDifferee &LiberationDiffereeScriptsPac() {
  // Never destroyed: the layer's script caches let their heaps go at the process's exit, in an
  // order no static here can know. What still waits then stays reachable from it.
  static auto *instance = new TLiberationDifferee(32 * 1024 * 1024);
  return *instance;
}
