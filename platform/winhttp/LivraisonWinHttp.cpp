// Delivery of the status notifications of the requests.
#include "platform/winhttp/LivraisonWinHttp.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/Frontiere.h"
#include "platform/winhttp/MoteurWinHttp.h"

namespace winhttp_interne {

void Enfiler(THandle &h, std::vector<TNotification> &&liste) {
  if (h.Ferme) return;
  for (TNotification &n : liste) h.ALivrer.push_back(std::move(n));
}

namespace {
// The handle whose callback this thread runs (the innermost one), if any.
thread_local const THandle *GRappelEnCours = nullptr;
}  // namespace

void Livrer(THandle &h) {
  TVerrouUnique l(h.M);
  // Another thread delivers; or this thread runs one of this handle's callbacks, whose delivery
  // takes up what the callback caused once it returns (never from within it: a caller that reads
  // again in each read's callback would nest one frame per piece of the body).
  if (h.EnLivraison || GRappelEnCours == &h) return;
  h.EnLivraison = true;
  bool tient = true;  // this thread holds the delivery
  bool enRappel = false;
  const THandle *const rappelPrecedent = GRappelEnCours;
  // A callback that throws leaves the queue to the next delivery.
  struct TFin {
    THandle &H;
    TVerrouUnique &L;
    const bool &Tient, &EnRappel;
    const THandle *Precedent;
    ~TFin() {
      GRappelEnCours = Precedent;
      if (!L.Tient()) L.Verrouiller();
      if (EnRappel) --H.RappelsEnCours;
      if (Tient) H.EnLivraison = false;
    }
  } fin{h, l, tient, enRappel, rappelPrecedent};
  while (!h.ALivrer.empty()) {
    // The closing notification is the last one the callback gets: a callback still running on
    // another thread delivers it once it returns.
    if (h.ALivrer.front().Statut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING && h.RappelsEnCours > 0)
      break;
    const TNotification n = std::move(h.ALivrer.front());
    h.ALivrer.pop_front();
    const WINHTTP_STATUS_CALLBACK cb = h.Callback;
    const DWORD masque = h.Masque;
    const DWORD_PTR ctx = h.Contexte;
    if (n.Statut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
      // The last one: the callback is forgotten before it runs, so nothing can follow.
      h.Callback = nullptr;
      h.ALivrer.clear();
    }
    if (!cb || !(masque & n.Statut)) continue;
    // Nothing queued behind it: what comes next may be delivered by another thread while this
    // callback runs. A caller woken by this very callback (on this processor, the woken thread
    // runs first) then takes its outcomes at once, instead of waiting for this thread to come
    // back and hand them over, one wake-up each.
    if (h.ALivrer.empty() && n.Statut != WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
      h.EnLivraison = false;
      tient = false;
    }
    ++h.RappelsEnCours;
    enRappel = true;
    l.Deverrouiller();
    GRappelEnCours = &h;
    void *info = n.Pointeur ? n.Pointeur : const_cast<char *>(n.Info.constData());
    const DWORD lg = n.Pointeur ? n.Longueur : static_cast<DWORD>(n.Info.size());
    {
      const TRappelUtilisateur rappel;
      cb(static_cast<HINTERNET>(&h), ctx, n.Statut,
         n.Info.isEmpty() && !n.Pointeur ? nullptr : info, lg);
    }
    GRappelEnCours = rappelPrecedent;
    l.Verrouiller();
    --h.RappelsEnCours;
    enRappel = false;
    if (!tient) {
      // Another thread took the delivery up meanwhile: it delivers the rest.
      if (h.EnLivraison) return;
      h.EnLivraison = true;
      tient = true;
    }
  }
}

TNotification NotifDword(DWORD statut, DWORD valeur) {
  return {statut, QByteArray(reinterpret_cast<const char *>(&valeur), sizeof valeur)};
}

TNotification NotifErreur(DWORD_PTR api, DWORD code) {
  WINHTTP_ASYNC_RESULT r{api, code};
  return {WINHTTP_CALLBACK_STATUS_REQUEST_ERROR,
          QByteArray(reinterpret_cast<const char *>(&r), sizeof r)};
}

TNotification NotifTexte(DWORD statut, const QString &texte) {
  QByteArray b(reinterpret_cast<const char *>(texte.utf16()), (texte.size() + 1) * 2);
  return {statut, b};
}
namespace {

// A synchronous request's calls return what the completion notifications would tell: kept for the
// pending call, not delivered.
void GarderIssuesSynchrones(TRequete &r, std::vector<TNotification> &liste) VELMO_REQUIRES(r.M) {
  std::vector<TNotification> gardees;
  for (TNotification &n : liste) {
    switch (n.Statut) {
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        WINHTTP_ASYNC_RESULT res{};
        memcpy(&res, n.Info.constData(), std::min<size_t>(sizeof res, n.Info.size()));
        r.ErreurSynchrone = res.dwError;
        break;
      }
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        memcpy(&r.ResultatSynchrone, n.Info.constData(),
               std::min<size_t>(sizeof r.ResultatSynchrone, n.Info.size()));
        break;
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        r.ResultatSynchrone = n.Longueur;
        break;
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        break;
      default:
        gardees.push_back(std::move(n));
    }
  }
  liste.swap(gardees);
}

}  // namespace

void Avancer(const std::shared_ptr<TRequete> &r) {
  std::vector<TNotification> liste;
  bool relancerReception = false, relancerEnvoi = false;
  {
    TVerrou l(r->M);
    if (r->Ferme) return;
    const bool echec = r->Termine && r->Erreur != 0;
    const qint64 opt = r->Optionnel.size();
    if (r->EnvoiEnCours) {
      const bool envoye = r->Prereq && r->Consomme >= opt;
      if (envoye && !r->EcheanceEnvoi) r->EcheanceEnvoi = HorlogeReelle::now() + DelaiAnnonceEnvoi;
      if (r->EntetesPrets ||
          (envoye && (r->Total > opt || HorlogeReelle::now() >= *r->EcheanceEnvoi))) {
        r->EnvoiEnCours = false;
        if (!r->EnvoiAnnonce) {
          r->EnvoiAnnonce = true;
          liste.push_back({WINHTTP_CALLBACK_STATUS_SENDING_REQUEST, {}});
        }
        if (r->Total == opt)
          liste.push_back(
              NotifDword(WINHTTP_CALLBACK_STATUS_REQUEST_SENT, static_cast<DWORD>(opt)));
        liste.push_back({WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, {}});
      } else if (echec) {
        r->EnvoiEnCours = false;
        liste.push_back(NotifErreur(API_SEND_REQUEST, r->Erreur));
      }
    }
    if (r->EcritureEnCours) {
      const qint64 n = r->Morceau.size();
      if (r->Consomme >= opt + r->Ecrit + n || EnvoiClos(*r)) {
        r->EcritureEnCours = false;
        r->Ecrit += n;
        r->Morceau.clear();
        if (opt + r->Ecrit >= r->Total)
          liste.push_back(NotifDword(WINHTTP_CALLBACK_STATUS_REQUEST_SENT, static_cast<DWORD>(n)));
        liste.push_back(NotifDword(WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE, static_cast<DWORD>(n)));
      } else if (echec) {
        r->EcritureEnCours = false;
        liste.push_back(NotifErreur(API_WRITE_DATA, r->Erreur));
      }
    }
    if (r->ReceptionEnCours && !r->EnvoiEnCours && !r->EcritureEnCours) {
      // An answer whose body was cut after its headers is received all the same, whether the cut
      // came before this call or after: the bytes that arrived are read, then the read fails.
      if (r->EntetesPrets && (!echec || r->Statut != 0)) {
        r->ReceptionEnCours = false;
        DWORD lg = 0;
        for (const QByteArray &e : r->LignesEntetes) lg += static_cast<DWORD>(e.size() + 2);
        liste.push_back({WINHTTP_CALLBACK_STATUS_RECEIVING_RESPONSE, {}});
        liste.push_back(NotifDword(WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED, lg));
        liste.push_back({WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, {}});
      } else if (echec) {
        r->ReceptionEnCours = false;
        liste.push_back(NotifErreur(API_RECEIVE_RESPONSE, r->Erreur));
      }
    }
    const qsizetype disponible = r->Disponible;
    if (r->InterrogationEnCours) {
      if (disponible > 0 || (r->Termine && !echec)) {
        r->InterrogationEnCours = false;
        liste.push_back(
            NotifDword(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, static_cast<DWORD>(disponible)));
      } else if (echec) {
        r->InterrogationEnCours = false;
        liste.push_back(NotifErreur(API_QUERY_DATA_AVAILABLE, r->Erreur));
      }
    }
    if (r->LectureEnCours) {
      if (disponible > 0 || (r->Termine && !echec)) {
        r->LectureEnCours = false;
        const DWORD n = static_cast<DWORD>(std::min<qsizetype>(disponible, r->TailleLecture));
        for (DWORD copie = 0; copie < n;) {
          const QByteArray &piece = r->Tampon.front();
          const qsizetype k = std::min<qsizetype>(n - copie, piece.size() - r->DebutTampon);
          memcpy(r->TamponLecture + copie, piece.constData() + r->DebutTampon,
                 static_cast<size_t>(k));
          copie += static_cast<DWORD>(k);
          r->DebutTampon += k;
          if (r->DebutTampon == piece.size()) {
            r->Tampon.pop_front();
            r->DebutTampon = 0;
          }
        }
        r->Disponible -= n;
        TNotification lu{WINHTTP_CALLBACK_STATUS_READ_COMPLETE, {}};
        lu.Pointeur = r->TamponLecture;
        lu.Longueur = n;
        liste.push_back(lu);
        if (r->PauseReception && !r->RelancerReception && r->Disponible < TamponReceptionMax / 2) {
          r->RelancerReception = true;
          relancerReception = true;
        }
      } else if (echec) {
        r->LectureEnCours = false;
        liste.push_back(NotifErreur(API_READ_DATA, r->Erreur));
      }
    }
    // libcurl ends a transfer whose sending it stopped only once that sending is no longer
    // paused: resumed, it finds nothing more to send.
    if (r->PauseEnvoi && !r->RelancerEnvoi && !r->Termine && EnvoiClos(*r)) {
      r->RelancerEnvoi = true;
      relancerEnvoi = true;
    }
    if (r->Synchrone) GarderIssuesSynchrones(*r, liste);
    Enfiler(*r, std::move(liste));
  }
  if (relancerReception || relancerEnvoi) {
    std::weak_ptr<TRequete> w = r;
    MoteurDe(*r).Poster([w] {
      if (auto s = w.lock()) MoteurDe(*s).Relancer(s);
    });
  }
  Livrer(*r);
}

namespace {
thread_local TTourTransferts *GTourCourant = nullptr;
}  // namespace

TTourTransferts::TTourTransferts() : precedent_(GTourCourant) {
  GTourCourant = this;
}

TTourTransferts::~TTourTransferts() {
  if (!ouvert_) return;
  for (const auto &r : Clore()) AppelSansException([&] { Avancer(r); });
}

std::vector<std::shared_ptr<TRequete>> TTourTransferts::Clore() {
  if (ouvert_) {
    ouvert_ = false;
    GTourCourant = precedent_;
  }
  return std::exchange(aAvancer_, {});
}

void AvancerApresTour(const std::shared_ptr<TRequete> &r) {
  TTourTransferts *tour = GTourCourant;
  if (!tour) {
    Avancer(r);
    return;
  }
  auto &liste = tour->aAvancer_;
  if (std::find(liste.begin(), liste.end(), r) == liste.end()) liste.push_back(r);
}

void Fermer(const std::shared_ptr<THandle> &h) {
  if (h->Genre == TGenre::Requete) {
    auto r = std::static_pointer_cast<TRequete>(h);
    if (MoteurDe(*r).SurThreadMoteur()) MoteurDe(*r).Arreter(r);
  }
  {
    TVerrou l(h->M);
    HINTERNET valeur = h.get();
    h->ALivrer.push_back({WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING,
                          QByteArray(reinterpret_cast<const char *>(&valeur), sizeof valeur)});
    // Nothing of this handle is notified after its closing.
    h->Ferme = true;
  }
  Livrer(*h);
}

}  // namespace winhttp_interne
