// WinHTTP over the libcurl multi interface. For an asynchronous session a worker thread drives
// every transfer; the calls of the API only record what the caller asked for and hand the work to
// that thread, which turns libcurl's progress into WinHTTP's status notifications. Reading
// buffered body data completes on the caller's thread, as WinHTTP may do, so a large body does not
// bounce between threads for every 8 KB piece. For a synchronous session each call drives the
// transfer itself on the caller's thread until it is over, as libcurl's own calls do: no thread
// is woken for the other side.
#include "platform/winhttp/WinHttp.h"

#include <cstdlib>
#include <cstring>

#include <openssl/err.h>
#include <openssl/pem.h>

#include <QStringDecoder>

#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/crypto/PointeursOpenSsl.h"
#include "platform/winhttp/HandlesWinHttp.h"
#include "platform/winhttp/LivraisonWinHttp.h"
#include "platform/winhttp/MoteurWinHttp.h"
#include "platform/winhttp/ProxyWinHttp.h"

using namespace winhttp_interne;

namespace {

// The call of a synchronous request drives the transfer on this thread until enCours no longer
// holds; its answer: true, or false with the error as last error. A request closed meanwhile by
// another thread ends the call with 12017.
bool Achever(const std::shared_ptr<TRequete> &r, bool TRequete::*enCours) {
  // The condition takes r->M itself, so callers release that lock before they come here. It also
  // ends on Ferme, so that a close from another thread does not leave this call driving for a
  // flag.
  MoteurDe(*r).Piloter([&] {
    TVerrou l(r->M);
    return r->Ferme || !((*r).*enCours);
  });
  TVerrou l(r->M);
  // The order of the tests matters: a close wins over whatever error the transfer recorded, and a
  // flag still set once Piloter has returned means that the operation never ran to its end. Only
  // an error of 0 counts as success.
  DWORD erreur = r->ErreurSynchrone;
  if (r->Ferme)
    erreur = ERROR_WINHTTP_OPERATION_CANCELLED;
  else if ((*r).*enCours)
    erreur = ERROR_WINHTTP_INTERNAL_ERROR;  // the engine could not be set up
  if (!erreur) return true;
  SetLastError(erreur);
  return false;
}

}  // namespace

// ---- API -------------------------------------------------------------------------------------

char16_t *GlobalAllocTexte(const QString &texte) {
  // One unit more than the text holds the final zero: "abc" takes 8 bytes, and an empty text still
  // gives a block of 2. The block comes from malloc, so it is released with GlobalFree.
  auto *p = static_cast<char16_t *>(::malloc((texte.size() + 1) * sizeof(char16_t)));
  if (!p) return nullptr;
  memcpy(p, texte.utf16(), texte.size() * sizeof(char16_t));
  p[texte.size()] = 0;
  return p;
}

// The null result is what the Win32 function returns on success; a null block is accepted, since
// free ignores it.
void *GlobalFree(void *memoire) {
  ::free(memoire);
  return nullptr;
}

HINTERNET WinHttpOpen(const QString &agent, DWORD acces, const QString &proxy,
                      const QString &contournement, DWORD drapeaux) {
  if (acces != WINHTTP_ACCESS_TYPE_DEFAULT_PROXY && acces != WINHTTP_ACCESS_TYPE_NO_PROXY &&
      acces != WINHTTP_ACCESS_TYPE_NAMED_PROXY && acces != WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A named proxy needs a name: blank text is refused here, at the opening, rather than at the
  // first request.
  if (acces == WINHTTP_ACCESS_TYPE_NAMED_PROXY && proxy.trimmed().isEmpty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto s = std::make_shared<TSession>();
  // The mode is settled here for good: WinHttpOpenRequest copies it into each request, where it
  // decides whether a call drives its transfer to the end or returns at once.
  s->Synchrone = !(drapeaux & WINHTTP_FLAG_ASYNC);
  if (s->Synchrone) {
    // A synchronous session owns its engine through MoteurPropre, and Moteur is only a plain
    // pointer to it. An asynchronous session leaves MoteurPropre empty and points to an engine
    // that it does not own.
    s->MoteurPropre = NouveauMoteurSynchrone();
    s->Moteur = s->MoteurPropre.get();
  } else {
    s->Moteur = &MoteurNouvelleSession();
  }
  s->Agent = agent;
  s->Proxy = {acces, proxy, contournement};
  // Requests of one session share their cookies from the start. TLS sessions are added to the
  // share only when the session takes part in a group, through WinHttpRejoindreGroupeTls.
  s->Partage = TPartageCurl::Creer({CURL_LOCK_DATA_COOKIE});
  return Enregistrer(s);
}

// Gives the session the share of the group's session, so the two have both cookies and TLS
// sessions in common. The group's lock is released before the session's own is taken: two sessions
// joining each other at the same time cannot deadlock, and a session may name itself as the group.
bool WinHttpRejoindreGroupeTls(HINTERNET hSession, HINTERNET hGroupe) {
  auto s = TrouverGenre<TSession>(hSession, TGenre::Session);
  auto g = s ? TrouverGenre<TSession>(hGroupe, TGenre::Session) : nullptr;
  if (!g) return false;
  std::shared_ptr<TPartageCurl> partage;
  {
    TVerrou l(g->M);
    // Only the first join replaces the group's share; later ones find TLS sessions in it and reuse
    // it. If B then C join A, the share made for B is the one C receives, and all three end up
    // with the same.
    if (!g->Partage || !g->Partage->SessionsTls()) {
      // The group's own requests already sent keep the share they were given.
      g->Partage = TPartageCurl::Creer({CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_SSL_SESSION});
    }
    partage = g->Partage;
  }
  TVerrou l(s->M);
  s->Partage = std::move(partage);
  return true;
}

HINTERNET WinHttpConnect(HINTERNET hSession, const QString &serveur, Word port, DWORD) {
  auto s = TrouverGenre<TSession>(hSession, TGenre::Session);
  if (!s) return nullptr;
  if (serveur.isEmpty()) {
    SetLastError(ERROR_WINHTTP_INVALID_URL);
    return nullptr;
  }
  auto c = std::make_shared<TConnexion>();
  c->Session = s;
  c->Serveur = serveur;
  c->Port = port;
  TVerrou l(s->M);
  // The settings are copied, not linked: a timeout or callback changed later on the session does
  // not reach a connection already open. The connection also holds its session by shared pointer,
  // so the session object outlives its own handle while a connection needs it.
  c->Delais = s->Delais;
  c->Callback = s->Callback;
  c->Masque = s->Masque;
  return Enregistrer(c);
}

HINTERNET WinHttpOpenRequest(HINTERNET hConnect, const QString &verbe, const QString &objet,
                             const QString &version, const QString &, const void *,
                             DWORD drapeaux) {
  auto c = TrouverGenre<TConnexion>(hConnect, TGenre::Connexion);
  if (!c) return nullptr;
  auto r = std::make_shared<TRequete>();
  r->Connexion = c;
  // An empty verb or path takes its usual default. The two unnamed parameters are ignored, and
  // nothing goes on the network before WinHttpSendRequest.
  r->Verbe = verbe.isEmpty() ? QStringLiteral("GET") : verbe;
  r->Objet = objet.isEmpty() ? QStringLiteral("/") : objet;
  r->Version = version;
  r->Drapeaux = drapeaux;
  r->Synchrone = c->Session->Synchrone;
  {
    TVerrou l(c->M);
    // Same rule as between session and connection: the request starts from a copy taken under the
    // connection's lock, and later changes to the connection leave it alone.
    r->Delais = c->Delais;
    r->Callback = c->Callback;
    r->Masque = c->Masque;
  }
  r->Moi = r;
  r->Self = Enregistrer(r);
  return r->Self;
}

bool WinHttpCloseHandle(HINTERNET h) {
  // The handle leaves the table before anything else, so a second close of the same handle fails
  // with ERROR_INVALID_HANDLE instead of closing twice. From here p keeps the object alive, and
  // the posted closure holds its own reference until Fermer has run.
  std::shared_ptr<THandle> p = Desenregistrer(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A request that the worker no longer drives is closed at once, on the caller's thread, as
  // WinHTTP may do; otherwise the worker takes it out of its transfers first.
  bool inactive = p->Genre != TGenre::Requete;
  if (!inactive) {
    auto *r = static_cast<TRequete *>(p.get());
    TVerrou l(r->M);
    inactive = !r->Actif && !r->EnvoiEnCours;
  }
  if (inactive)
    Fermer(p);
  else
    MoteurDe(static_cast<const TRequete &>(*p)).Poster([p] { Fermer(p); });
  // True means that the handle is no longer valid, not that the object is closed: on the posted
  // path Fermer may still be waiting for its turn.
  return true;
}

bool WinHttpSetOption(HINTERNET h, DWORD option, const void *tampon, DWORD longueur) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Reads a DWORD option, setting the last error itself when the buffer is missing or short. The
  // copy goes through memcpy because an untyped buffer promises no alignment.
  auto dword = [&](DWORD &out) {
    if (!tampon || longueur < sizeof(DWORD)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return false;
    }
    memcpy(&out, tampon, sizeof(DWORD));
    return true;
  };
  // One lock covers the whole switch. The request's fields are guarded by the same mutex seen
  // through r->M, hence the assertions in the cases that touch them.
  TVerrou l(p->M);
  auto *s = p->Genre == TGenre::Session ? static_cast<TSession *>(p.get()) : nullptr;
  auto *r = p->Genre == TGenre::Requete ? static_cast<TRequete *>(p.get()) : nullptr;
  switch (option) {
    case WINHTTP_OPTION_CONTEXT_VALUE:
      if (!tampon || longueur < sizeof(DWORD_PTR)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
      }
      memcpy(&p->Contexte, tampon, sizeof(DWORD_PTR));
      return true;
    case WINHTTP_OPTION_PROXY: {
      if (!s && !r) break;
      if (!tampon || longueur < sizeof(WINHTTP_PROXY_INFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
      }
      const auto *info = static_cast<const WINHTTP_PROXY_INFO *>(tampon);
      // fromUtf16 copies the characters, so the caller may free its structure and strings as soon
      // as the call returns. A null pointer becomes an empty text.
      TInfoProxyWinHttp ip{
          info->dwAccessType, info->lpszProxy ? QString::fromUtf16(info->lpszProxy) : QString(),
          info->lpszProxyBypass ? QString::fromUtf16(info->lpszProxyBypass) : QString()};
      if (s) {
        s->Proxy = ip;
      } else {
        r->M.AffirmerTenu();  // held as p->M
        r->Proxy = ip;
      }
      return true;
    }
    case WINHTTP_OPTION_SECURE_PROTOCOLS: {
      if (!s) break;
      DWORD v;
      if (!dword(v)) return false;
      constexpr DWORD connus =
          WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 |
          WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 |
          0x8 /* SSL2 */ | 0x20 /* SSL3 */;
      // One unknown bit refuses the whole mask and leaves the previous protocols in place: TLS 1.2
      // plus a foreign bit does not become TLS 1.2 alone.
      if (v & ~connus) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
      }
      s->Protocoles = v;
      return true;
    }
    case WINHTTP_OPTION_DISABLE_FEATURE: {
      if (!r) break;
      r->M.AffirmerTenu();  // held as p->M
      DWORD v;
      if (!dword(v)) return false;
      // Bits accumulate: a call with 0x1 and then one with 0x2 leave 0x3, and no later call can
      // enable a feature again.
      r->FonctionsDesactivees |= v;
      return true;
    }
    case WINHTTP_OPTION_CLIENT_CERT_CONTEXT:
      if (!r) break;
      r->M.AffirmerTenu();  // held as p->M
      // Both parts are cleared first, so that a certificate given without a key never ends up
      // paired with the key of the one before it. A null buffer then records the explicit choice
      // of no certificate.
      r->CertificatDer.clear();
      r->ClePem.clear();
      if (!tampon) {
        r->ModeCertificat = TCertificatClient::Aucun;
      } else {
        const auto *ctx = static_cast<const certstore::TContexteCertificat *>(tampon);
        r->ModeCertificat = TCertificatClient::Defini;
        r->CertificatDer = ctx->Der();
        if (EVP_PKEY *cle = certstore::EvpDe(ctx->ClePrivee())) {
          // A key that cannot be written out is a key the request cannot present.
          const openssl::PtrBio bio(BIO_new(BIO_s_mem()));
          char *data = nullptr;
          if (!bio || PEM_write_bio_PrivateKey(bio.get(), cle, nullptr, nullptr, 0, nullptr,
                                               nullptr) != 1) {
            // The failure is reported through the last error alone; OpenSSL's error queue belongs
            // to the thread and, left full, could be misread by its next user.
            ERR_clear_error();
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
          }
          // The pointer obtained here leads into the BIO's own memory, which goes away with bio;
          // the QByteArray built from it makes the copy that the request keeps.
          const long lg = BIO_get_mem_data(bio.get(), &data);
          r->ClePem = QByteArray(data, lg);
        }
      }
      return true;
    default:
      SetLastError(ERROR_WINHTTP_INVALID_OPTION);
      return false;
  }
  // Reached only by the break of a known option applied to the wrong kind of handle; an unknown
  // option has already returned from the default case.
  SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
  return false;
}

bool WinHttpSetTimeouts(HINTERNET h, int resolution, int connexion, int envoi, int reception) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (resolution < -1 || connexion < -1 || envoi < -1 || reception < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  TVerrou l(p->M);
  // Takes effect on this handle and on those opened from it afterwards; connections and requests
  // already open keep the delays they copied.
  p->Delais = {resolution, connexion, envoi, reception};
  return true;
}

WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallback(HINTERNET h, WINHTTP_STATUS_CALLBACK cb,
                                                 DWORD masque, DWORD_PTR) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WINHTTP_INVALID_STATUS_CALLBACK;
  }
  TVerrou l(p->M);
  // A null result is not a failure: it says that no callback was set before. Callback and mask
  // change together under the lock, so a reader holding it never sees one without the other.
  WINHTTP_STATUS_CALLBACK ancien = p->Callback;
  p->Callback = cb;
  p->Masque = masque;
  return ancien;
}

bool WinHttpSendRequest(HINTERNET h, const QString &entetes, DWORD longueurEntetes,
                        const void *optionnel, DWORD longueurOptionnel, DWORD total,
                        DWORD_PTR contexte) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  // The total counts the optional data too: with a total of 100 and 40 bytes given here, 60 are
  // left for WinHttpWriteData. A total below the optional length is therefore contradictory.
  if (total < longueurOptionnel || (longueurOptionnel && !optionnel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  {
    TVerrou l(r->M);
    if (r->Actif || r->EnvoiEnCours) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    // The context of the send is the one the request's callbacks receive from now on; 0 keeps
    // the one set with WINHTTP_OPTION_CONTEXT_VALUE.
    if (contexte) r->Contexte = contexte;
    // The data is copied, so the caller's buffer may go as soon as the call returns. What follows
    // wipes every trace of an earlier exchange, which lets one request be sent again, after a 401
    // for example; a new field describing an exchange must be reset here too.
    r->Optionnel = QByteArray(static_cast<const char *>(optionnel), longueurOptionnel);
    r->Total = total;
    r->Consomme = r->Ecrit = 0;
    r->Morceau.clear();
    r->EnvoiEnCours = true;
    r->EcritureEnCours = r->ReceptionEnCours = r->InterrogationEnCours = r->LectureEnCours = false;
    r->Prereq = r->NouvelleConnexion = r->EnvoiAnnonce = r->Renvoyee = false;
    r->EcheanceEnvoi.reset();
    r->PauseEnvoi = r->PauseReception = r->RelancerEnvoi = r->RelancerReception = false;
    r->Tls.reset();
    r->Statut = 0;
    r->VersionReponse.clear();
    r->LignesEntetes.clear();
    r->EntetesRecus = r->EntetesPrets = false;
    r->Tampon.clear();
    r->DebutTampon = 0;
    r->Disponible = 0;
    r->Termine = false;
    r->Erreur = r->ErreurInterne = 0;
    r->ErreurSynchrone = 0;
    r->Actif = true;
    r->TexteStatut.clear();
    // The length counts UTF-16 units: 12 keeps the first 12 of a text of 20, while -1 or a length
    // past the end takes it whole.
    r->EntetesAppelant = longueurEntetes == DWORD(-1) || longueurEntetes >= DWORD(entetes.size())
                             ? entetes
                             : entetes.left(static_cast<qsizetype>(longueurEntetes));
  }
  // Posted after the lock is released. The closure holds the request by shared pointer, so a
  // handle closed in between does not leave it with a dead object.
  MoteurDe(*r).Poster([r] { MoteurDe(*r).Demarrer(r); });
  if (r->Synchrone) return Achever(r, &TRequete::EnvoiEnCours);
  return true;
}

bool WinHttpWriteData(HINTERNET h, const void *tampon, DWORD n, DWORD *ecrits) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!tampon && n > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  {
    TVerrou l(r->M);
    // Once the server answered, what is left of the body completes at once, unsent; once the
    // exchange failed, the write reports that failure (the caller learns why, 12032 "send again"
    // among others) instead of a state error.
    if (r->EnvoiEnCours || r->EcritureEnCours || r->Optionnel.size() + r->Ecrit + n > r->Total) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    // The piece is copied, so an asynchronous caller may reuse its buffer at once, unlike the
    // buffer of WinHttpReadData.
    r->Morceau = QByteArray(static_cast<const char *>(tampon), n);
    r->EcritureEnCours = true;
    r->RelancerEnvoi = true;
    r->ErreurSynchrone = 0;
  }
  // An asynchronous caller sees 0, since nothing is known to be written yet. A synchronous one
  // gets all of n or a failure, never a partial count.
  if (ecrits) *ecrits = 0;
  MoteurDe(*r).Poster([r] {
    MoteurDe(*r).Relancer(r);
    Avancer(r);
  });
  if (r->Synchrone) {
    if (!Achever(r, &TRequete::EcritureEnCours)) return false;
    if (ecrits) *ecrits = n;
  }
  return true;
}

bool WinHttpReceiveResponse(HINTERNET h, void *) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  {
    TVerrou l(r->M);
    // The announced body must be complete, unless its sending is closed or the exchange is over:
    // 90 bytes given out of 100 are refused otherwise. An exchange already over is accepted though
    // no longer active, so its outcome can still be collected; a request neither active nor over
    // is refused.
    if (r->EnvoiEnCours || r->EcritureEnCours ||
        (r->Optionnel.size() + r->Ecrit < r->Total && !EnvoiClos(*r) && !r->Termine) ||
        (!r->Actif && !r->Termine)) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->ReceptionEnCours = true;
    r->ErreurSynchrone = 0;
  }
  Avancer(r);
  if (r->Synchrone) return Achever(r, &TRequete::ReceptionEnCours);
  return true;
}

bool WinHttpQueryDataAvailable(HINTERNET h, DWORD *disponible) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  {
    TVerrou l(r->M);
    if (!r->EntetesPrets || r->ReceptionEnCours || r->LectureEnCours) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->InterrogationEnCours = true;
    // Cleared before the work starts, so that the result or error of an earlier call cannot pass
    // for this one's.
    r->ErreurSynchrone = r->ResultatSynchrone = 0;
  }
  if (disponible) *disponible = 0;
  Avancer(r);
  if (r->Synchrone) {
    if (!Achever(r, &TRequete::InterrogationEnCours)) return false;
    // Achever has released the lock by now, so it is taken again to read the result.
    TVerrou l(r->M);
    if (disponible) *disponible = r->ResultatSynchrone;
  }
  return true;
}

bool WinHttpReadData(HINTERNET h, void *tampon, DWORD n, DWORD *lus) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!tampon && n > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  {
    TVerrou l(r->M);
    if (!r->EntetesPrets || r->ReceptionEnCours || r->LectureEnCours || r->InterrogationEnCours) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->LectureEnCours = true;
    // The caller's own pointer is kept, not a copy: in an asynchronous session the buffer must
    // stay valid after this call returns, until the read completes. There is one such slot per
    // request, which is why a second read is refused meanwhile.
    r->TamponLecture = static_cast<char *>(tampon);
    r->TailleLecture = n;
    r->ErreurSynchrone = r->ResultatSynchrone = 0;
  }
  if (lus) *lus = 0;
  // Called on this thread and without the lock, which lets data already buffered complete the read
  // here, without a trip through the worker.
  Avancer(r);
  if (r->Synchrone) {
    if (!Achever(r, &TRequete::LectureEnCours)) return false;
    TVerrou l(r->M);
    if (lus) *lus = r->ResultatSynchrone;
  }
  return true;
}

bool WinHttpSetCredentials(HINTERNET h, DWORD cible, DWORD schema, const QString &utilisateur,
                           const QString &motDePasse, void *) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  // A scheme that SchemaCurl cannot translate is refused now, before it replaces an identity
  // already stored. Server and proxy identities are separate, so setting one leaves the other as
  // it was.
  if ((cible != WINHTTP_AUTH_TARGET_SERVER && cible != WINHTTP_AUTH_TARGET_PROXY) ||
      SchemaCurl(schema) == static_cast<long>(CURLAUTH_NONE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  TIdentite id{schema, utilisateur.toUtf8(), motDePasse.toUtf8()};
  TVerrou l(r->M);
  (cible == WINHTTP_AUTH_TARGET_PROXY ? r->IdentiteProxy : r->IdentiteServeur) = id;
  return true;
}

namespace {
// Header bytes are UTF-8 when they are valid UTF-8, otherwise Latin-1 (what WinHTTP reads with
// its code page): never replaced by U+FFFD.
QString TexteEntete(const QByteArray &octets) {
  // Stateless makes a sequence cut short at the end an error instead of a remainder kept for more
  // input. The decoding happens on conversion to QString, so hasError is asked only afterwards.
  // The lone byte E9 fails and is read as Latin-1 "é"; C3 A9 gives the same letter as UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texte = utf8(octets);
  return utf8.hasError() ? QString::fromLatin1(octets) : texte;
}

// Finds the occurrence of a header at a zero-based index, ignoring case. With two Set-Cookie lines
// and index 1, the first only raises vu to 1 and the second is returned. The flag trouve tells a
// missing header from one with an empty value.
QString ValeurEntete(const QList<QByteArray> &lignes, const QByteArray &nom, DWORD index,
                     bool &trouve) {
  DWORD vu = 0;
  for (qsizetype i = 1; i < lignes.size(); ++i) {
    const QByteArray &l = lignes[i];
    const int dp = l.indexOf(':');
    if (dp <= 0 || l.left(dp).trimmed().compare(nom, Qt::CaseInsensitive) != 0) continue;
    if (vu++ < index) continue;
    trouve = true;
    // A value folded over several lines (obsolete, RFC 9112 5.2) is one value: its continuation
    // lines, which begin with a space or a tab, are joined to it by one space.
    QByteArray valeur = l.mid(dp + 1).trimmed();
    // "X: a" followed by "  b" and a tab then "c" gives "a b c". Blank continuations add nothing,
    // and a value that starts empty gets no leading space.
    for (qsizetype j = i + 1; j < lignes.size(); ++j) {
      const QByteArray &suite = lignes[j];
      if (!suite.startsWith(' ') && !suite.startsWith('\t')) break;
      const QByteArray texte = suite.trimmed();
      if (texte.isEmpty()) continue;
      if (!valeur.isEmpty()) valeur += ' ';
      valeur += texte;
    }
    return TexteEntete(valeur);
  }
  trouve = false;
  return {};
}
}  // namespace

bool WinHttpQueryHeaders(HINTERNET h, DWORD niveau, const QString &nom, void *tampon,
                         DWORD *longueur, DWORD *index) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!longueur) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  QString valeur;
  {
    TVerrou l(r->M);
    if (!r->EntetesPrets || r->Statut == 0) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    const DWORD base = niveau & 0xFFFF;
    // Starts true because the status and raw forms always have an answer; only a search by name
    // can turn it false.
    bool trouve = true;
    const DWORD i = index ? *index : 0;
    switch (base) {
      case WINHTTP_QUERY_STATUS_CODE:
        valeur = QString::number(r->Statut);
        break;
      case WINHTTP_QUERY_VERSION:
        valeur = r->VersionReponse;
        break;
      case WINHTTP_QUERY_STATUS_TEXT:
        valeur = r->TexteStatut;
        break;
      case WINHTTP_QUERY_RAW_HEADERS_CRLF:
        for (const QByteArray &e : r->LignesEntetes)
          valeur += TexteEntete(e) + QStringLiteral("\r\n");
        valeur += QStringLiteral("\r\n");
        break;
      case WINHTTP_QUERY_RAW_HEADERS:
        // Each line ends with a NUL, and the terminator written after the copy adds one more, so
        // the list ends with two. The copy goes by size, not up to the first NUL, or only the
        // first line would come out.
        for (const QByteArray &e : r->LignesEntetes) valeur += TexteEntete(e) + QChar(0);
        break;
      case WINHTTP_QUERY_CONTENT_TYPE:
        valeur = ValeurEntete(r->LignesEntetes, "Content-Type", i, trouve);
        break;
      case WINHTTP_QUERY_CONTENT_LENGTH:
        valeur = ValeurEntete(r->LignesEntetes, "Content-Length", i, trouve);
        break;
      case WINHTTP_QUERY_LOCATION:
        valeur = ValeurEntete(r->LignesEntetes, "Location", i, trouve);
        break;
      case WINHTTP_QUERY_WWW_AUTHENTICATE:
        valeur = ValeurEntete(r->LignesEntetes, "WWW-Authenticate", i, trouve);
        break;
      case WINHTTP_QUERY_PROXY_AUTHENTICATE:
        valeur = ValeurEntete(r->LignesEntetes, "Proxy-Authenticate", i, trouve);
        break;
      case WINHTTP_QUERY_CUSTOM:
        valeur = ValeurEntete(r->LignesEntetes, nom.toUtf8(), i, trouve);
        break;
      default:
        SetLastError(ERROR_WINHTTP_INVALID_OPTION);
        return false;
    }
    if (!trouve) {
      SetLastError(ERROR_WINHTTP_HEADER_NOT_FOUND);
      return false;
    }
  }
  if (niveau & WINHTTP_QUERY_FLAG_NUMBER) {
    bool ok = false;
    // Text that is not a whole unsigned 32-bit number fails: a Content-Length of 5000000000 must
    // be queried as text.
    const DWORD v = valeur.toUInt(&ok);
    if (!ok) {
      SetLastError(ERROR_WINHTTP_INVALID_QUERY_REQUEST);
      return false;
    }
    if (*longueur < sizeof(DWORD) || !tampon) {
      *longueur = sizeof(DWORD);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return false;
    }
    memcpy(tampon, &v, sizeof v);
    *longueur = sizeof v;
    return true;
  }
  // Lengths are in bytes, and the two outcomes count differently: for "200" a short buffer is told
  // 8, terminator included, while success reports 6 without it.
  const DWORD requis = static_cast<DWORD>((valeur.size() + 1) * sizeof(char16_t));
  if (!tampon || *longueur < requis) {
    *longueur = requis;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  memcpy(tampon, valeur.utf16(), valeur.size() * sizeof(char16_t));
  static_cast<char16_t *>(tampon)[valeur.size()] = 0;
  *longueur = static_cast<DWORD>(valeur.size() * sizeof(char16_t));
  // Advances only after a successful copy, so a retry with a larger buffer asks for the same
  // occurrence, and a caller can loop until ERROR_WINHTTP_HEADER_NOT_FOUND.
  if (index) ++*index;
  return true;
}

bool WinHttpQueryAuthSchemes(HINTERNET h, DWORD *supportes, DWORD *premier, DWORD *cible) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!supportes || !premier || !cible) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  TVerrou l(r->M);
  if (!r->EntetesPrets || (r->Statut != 401 && r->Statut != 407)) {
    SetLastError(ERROR_INVALID_OPERATION);
    return false;
  }
  const QByteArray nom = r->Statut == 407 ? "Proxy-Authenticate" : "WWW-Authenticate";
  DWORD masque = 0, tete = 0;
  for (qsizetype i = 1; i < r->LignesEntetes.size(); ++i) {
    const QByteArray &l = r->LignesEntetes[i];
    const int dp = l.indexOf(':');
    if (dp <= 0 || l.left(dp).trimmed().compare(nom, Qt::CaseInsensitive) != 0) continue;
    // Only the first word names the scheme: "Basic realm=x" gives "basic".
    const QByteArray schema = l.mid(dp + 1).trimmed().split(' ').value(0).toLower();
    DWORD bit = 0;
    if (schema == "basic")
      bit = WINHTTP_AUTH_SCHEME_BASIC;
    else if (schema == "ntlm")
      bit = WINHTTP_AUTH_SCHEME_NTLM;
    else if (schema == "digest")
      bit = WINHTTP_AUTH_SCHEME_DIGEST;
    else if (schema == "negotiate")
      bit = WINHTTP_AUTH_SCHEME_NEGOTIATE;
    else if (schema == "passport1.4")
      bit = WINHTTP_AUTH_SCHEME_PASSPORT;
    // Unknown schemes are skipped, so the preferred one is the first that is recognised: Bearer,
    // Negotiate, then Basic on three lines give Negotiate as the first and a mask of Negotiate and
    // Basic. With none recognised the call fails and the outputs stay untouched.
    if (!bit) continue;
    if (!tete) tete = bit;
    masque |= bit;
  }
  if (!masque) {
    SetLastError(ERROR_INVALID_OPERATION);
    return false;
  }
  *supportes = masque;
  *premier = tete;
  *cible = r->Statut == 407 ? WINHTTP_AUTH_TARGET_PROXY : WINHTTP_AUTH_TARGET_SERVER;
  return true;
}

// The announcement lasts as long as the object, so it is closed on every way out of the scope,
// exceptions included.
TPilotageAttente::TPilotageAttente() {
  DebuterPilotageAnnonce();
}

TPilotageAttente::~TPilotageAttente() {
  FinirPilotageAnnonce();
}

bool WinHttpPiloterAttente(HINTERNET h, const std::function<bool()> &fini) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  // Synchronous requests are turned away because their own calls already drive the transfer. The
  // caller must be ready for false and then wait by its own means.
  if (!r || r->Synchrone) return false;
  return MoteurDe(*r).PiloterAttente(fini);
}

bool WinHttpAvancerSansAttendre(HINTERNET h) {
  TMoteur *moteur = MoteurPourLAppelant(h);
  // No engine for this caller gives false, the same answer as a turn that was not made.
  return moteur && moteur->TourSansAttente();
}

void WinHttpReveillerPilote(HINTERNET h) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  // An unknown handle or a synchronous request is silently ignored, so a wake-up that comes after
  // the close does nothing.
  if (r && !r->Synchrone) MoteurDe(*r).ReveillerPilote();
}
