// Delivery of the status notifications of the requests.
#include "platform/winhttp/LivraisonWinHttp.h"

#include <cstring>

#include "platform/winhttp/MoteurWinHttp.h"

namespace winhttp_interne {

void Notifier(THandle &h, HINTERNET cle, const std::vector<TNotification> &liste) {
  for (const TNotification &n : liste) {
    WINHTTP_STATUS_CALLBACK cb;
    DWORD masque;
    DWORD_PTR ctx;
    {
      std::lock_guard<std::mutex> l(h.M);
      cb = h.Callback;
      masque = h.Masque;
      ctx = h.Contexte;
    }
    if (!cb || !(masque & n.Statut)) continue;
    void *info = n.Pointeur ? n.Pointeur : const_cast<char *>(n.Info.constData());
    const DWORD lg = n.Pointeur ? n.Longueur : static_cast<DWORD>(n.Info.size());
    cb(cle, ctx, n.Statut, n.Info.isEmpty() && !n.Pointeur ? nullptr : info, lg);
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
void Avancer(const std::shared_ptr<TRequete> &r) {
  std::lock_guard<std::recursive_mutex> livraison(r->Livraison);
  std::vector<TNotification> liste;
  bool relancerReception = false;
  {
    std::lock_guard<std::mutex> l(r->M);
    if (r->Ferme) return;
    const bool echec = r->Termine && r->Erreur != 0;
    const qint64 opt = r->Optionnel.size();
    if (r->EnvoiEnCours) {
      const bool envoye = r->Prereq && r->Consomme >= opt;
      if (envoye && !r->EcheanceEnvoi) r->EcheanceEnvoi = Horloge::now() + DelaiAnnonceEnvoi;
      if (r->EntetesPrets || (envoye && (r->Total > opt || Horloge::now() >= *r->EcheanceEnvoi))) {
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
      if (r->Consomme >= opt + r->Ecrit + n || (r->Termine && !echec)) {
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
      if (r->EntetesPrets && !echec) {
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
  }
  if (relancerReception) {
    std::weak_ptr<TRequete> w = r;
    Moteur().Poster([w] {
      if (auto s = w.lock()) Moteur().Relancer(s);
    });
  }
  Notifier(*r, r->Self, liste);
}

void Fermer(const std::shared_ptr<THandle> &h, HINTERNET cle) {
  if (h->Genre == TGenre::Requete && Moteur().SurThreadMoteur()) {
    auto r = std::static_pointer_cast<TRequete>(h);
    Moteur().Arreter(r);
  }
  std::lock_guard<std::recursive_mutex> livraison(h->Livraison);
  {
    // Nothing of this handle is notified after its closing.
    std::lock_guard<std::mutex> l(h->M);
    h->Ferme = true;
  }
  HINTERNET valeur = cle;
  TNotification n{WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING,
                  QByteArray(reinterpret_cast<const char *>(&valeur), sizeof valeur)};
  Notifier(*h, cle, {n});
  std::lock_guard<std::mutex> l(h->M);
  h->Callback = nullptr;
}

}  // namespace winhttp_interne
