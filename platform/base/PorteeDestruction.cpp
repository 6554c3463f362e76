/*
 * Keeps a per-thread chain of the destruction scopes in progress, linked through the scope objects
 * themselves. Constructing a scope pushes it and destroying it pops it, so scopes must end in
 * reverse order on the thread that opened them. The check returns at once on an empty chain, and
 * otherwise prints the innermost and outermost types and aborts.
 */
#include "platform/base/PorteeDestruction.h"

#ifndef NDEBUG
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// The innermost destruction the thread is in.
thread_local const TPorteeDestruction *GPortee = nullptr;

// __cxa_demangle allocates its result with malloc, so it must go back through free, not delete.
struct TLibererC {
  void operator()(char *p) const { std::free(p); }
};

// The type's name as written in the source when it can be demangled.
std::unique_ptr<char, TLibererC> NomLisible(const char *AQuoi) {
  int etat = 0;
  std::unique_ptr<char, TLibererC> lisible(abi::__cxa_demangle(AQuoi, nullptr, nullptr, &etat));
  if (etat != 0) lisible.reset();
  return lisible;
}
}  // namespace

TPorteeDestruction::TPorteeDestruction(const char *AQuoi) : FQuoi(AQuoi), FEnglobante(GPortee) {
  GPortee = this;
}

TPorteeDestruction::~TPorteeDestruction() {
  GPortee = FEnglobante;
}

void VerifierHorsDestruction(const char *fichier, int ligne) {
  const TPorteeDestruction *portee = GPortee;
  if (!portee) return;
  // If A's destructor frees B, portee is B and this walk ends at A; with one scope both are the
  // same and the message names it once.
  const TPorteeDestruction *externe = portee;
  while (externe->FEnglobante) externe = externe->FEnglobante;
  const auto quoi = NomLisible(portee->FQuoi);
  const auto parQuoi = NomLisible(externe->FQuoi);
  const bool imbriquee = externe != portee;
  std::fprintf(stderr,
               "%s:%d: VELMO_VERIFIER_HORS_DESTRUCTION: the main loop turned during the "
               "destruction of %s%s%s (a destructor must not turn the main loop)\n",
               fichier, ligne, quoi ? quoi.get() : portee->FQuoi,
               imbriquee ? ", freed in the destruction of " : "",
               imbriquee ? (parQuoi ? parQuoi.get() : externe->FQuoi) : "");
  std::fflush(stderr);
  std::abort();
}
#endif
