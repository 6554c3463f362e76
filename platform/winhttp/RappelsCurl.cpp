// The libcurl callbacks of a request's transfer.
#include "platform/winhttp/RappelsCurl.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/ALaSortie.h"
#include "platform/winhttp/LivraisonWinHttp.h"
#include "platform/winhttp/MoteurWinHttp.h"

namespace winhttp_interne {

namespace {

TRequete *De(void *p) {
  return static_cast<TRequete *>(p);
}

std::shared_ptr<TRequete> Partager(TRequete *r) {
  return r->Moi.lock();
}

// What a callback's exception leaves to the request it served.
auto Echec(void *p) {
  return [r = De(p)] {
    const DWORD erreur = ErreurWinHttpEnCours();
    TVerrou l(r->M);
    if (!r->ErreurInterne) r->ErreurInterne = erreur;
  };
}

void AnnoncerConnexion(TRequete *r, const struct curl_sockaddr *adresse);

// The answers libcurl follows to their location.
bool EstRedirection(int statut) {
  return statut == 301 || statut == 302 || statut == 303 || statut == 307 || statut == 308;
}

size_t TraiterEntete(char *data, size_t taille, size_t n, void *p) {
  TRequete *r = De(p);
  // libcurl calls back on the worker that drives the easy handle.
  VELMO_VERIFIER_THREAD(r->Travailleur);
  const size_t lg = taille * n;
  QByteArray ligne(data, static_cast<qsizetype>(lg));
  while (ligne.endsWith('\n') || ligne.endsWith('\r')) ligne.chop(1);
  TVerrouUnique l(r->M);
  r->DerniereActivite = Maintenant();
  // A status line as libcurl recognises one: its protocol name in any case.
  if (ligne.left(5).compare("HTTP/", Qt::CaseInsensitive) == 0) {
    r->LignesEntetes.clear();
    r->EntetesRecus = false;
    const QList<QByteArray> parties = ligne.split(' ');
    r->VersionReponse = QString::fromLatin1(parties.value(0));
    // The status libcurl read from that line, which decides what it does next (stop sending,
    // follow): read otherwise, the layer could wait for a sending that libcurl ended.
    long code = 0;
    if (curl_easy_getinfo(r->Easy.get(), CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code <= 0)
      code = parties.value(1).left(3).toInt();
    r->Statut = static_cast<int>(code);
    const int p2 = ligne.indexOf(' ', ligne.indexOf(' ') + 1);
    r->TexteStatut = p2 > 0 ? QString::fromLatin1(ligne.mid(p2 + 1)) : QString();
    // The caller's own path goes out as given, dot segments included; a location a server gives
    // is resolved as any client resolves it (RFC 3986, 5.2), which libcurl does only for a
    // handle that does not keep paths as they are.
    if (EstRedirection(r->Statut)) {
      const CURLcode c = curl_easy_setopt(r->Easy.get(), CURLOPT_PATH_AS_IS, 0L);
      if (c != CURLE_OK) {
        if (!r->ErreurInterne) r->ErreurInterne = ErreurAppelCurl(c);
        return 0;
      }
    }
  }
  if (!ligne.isEmpty()) {
    r->LignesEntetes.append(ligne);
    return lg;
  }
  r->EntetesRecus = true;
  if (r->Statut < 300) return lg;
  // An answer that may end the sending of the body: what waits for it moves on.
  l.Deverrouiller();
  if (auto s = Partager(r)) AvancerApresTour(s);
  return lg;
}

size_t TraiterEcriture(char *data, size_t taille, size_t n, void *p) {
  TRequete *r = De(p);
  const size_t lg = taille * n;
  bool lectureAuFil;
  {
    TVerrou l(r->M);
    if (r->Disponible >= TamponReceptionMax) {
      r->PauseReception = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    r->Tampon.emplace_back(data, static_cast<qsizetype>(lg));
    r->Disponible += static_cast<qsizetype>(lg);
    r->EntetesPrets = true;
    r->DerniereActivite = Maintenant();
    lectureAuFil = r->Disponible >= LectureAuFilMin;
  }
  // A large body is read while it arrives; a small answer is handed over once, at the turn's
  // end, with its end.
  if (auto s = Partager(r)) lectureAuFil ? Avancer(s) : AvancerApresTour(s);
  return lg;
}

size_t TraiterLecture(char *dest, size_t taille, size_t n, void *p) {
  TRequete *r = De(p);
  const size_t max = taille * n;
  size_t copie = 0;
  {
    TVerrou l(r->M);
    const qint64 opt = r->Optionnel.size();
    if (r->Consomme < opt) {
      copie = std::min<size_t>(max, static_cast<size_t>(opt - r->Consomme));
      memcpy(dest, r->Optionnel.constData() + r->Consomme, copie);
    } else if (r->EcritureEnCours) {
      const qint64 dejaMorceau = r->Consomme - opt - r->Ecrit;
      const qint64 reste = r->Morceau.size() - dejaMorceau;
      // Pieces completed unsent, once the server answered, leave the position before the piece
      // held: those bytes are gone, and nothing else may go out in their place.
      if (dejaMorceau >= 0 && reste > 0) {
        copie = std::min<size_t>(max, static_cast<size_t>(reste));
        memcpy(dest, r->Morceau.constData() + dejaMorceau, copie);
      }
    }
    if (copie == 0) {
      // The whole body, or the server answered before it was whole (libcurl goes on asking for
      // the body when the connection is to be closed anyway): nothing more goes out. A redirect
      // then needs the body again, which is asked of the caller if it is gone (12032).
      if (r->Consomme >= r->Total || EnvoiClos(*r)) return 0;
      // Bytes gone while the sending goes on: the body can no longer be sent whole.
      if (r->Consomme < opt + r->Ecrit) {
        if (!r->ErreurInterne) r->ErreurInterne = ERROR_WINHTTP_RESEND_REQUEST;
        return CURL_READFUNC_ABORT;
      }
      r->PauseEnvoi = true;
      return CURL_READFUNC_PAUSE;
    }
    r->Consomme += static_cast<qint64>(copie);
    r->DerniereActivite = Maintenant();
  }
  if (auto s = Partager(r)) AvancerApresTour(s);
  return copie;
}

int TraiterPositionnement(void *p, curl_off_t offset, int origine) {
  TRequete *r = De(p);
  TVerrou l(r->M);
  // What is still held can be sent again: the body given to WinHttpSendRequest and the piece
  // being written. Once a written piece is complete it is gone, and the caller is told to send
  // the request again (12032).
  if (origine != SEEK_SET || r->Ecrit > 0 || offset < 0 ||
      offset > r->Optionnel.size() + r->Morceau.size())
    return CURL_SEEKFUNC_CANTSEEK;
  r->Consomme = offset;
  // The body goes out again (a 307 or 308 followed, an authentication): the answer that asked
  // for it no longer ends the sending, or the caller's next pieces would complete unsent while
  // libcurl reads them.
  r->EntetesRecus = false;
  return CURL_SEEKFUNC_OK;
}

// A further request of the same transfer (a redirect followed): libcurl does not always rewind
// the body first (not when the previous request sent none of it, nor when it stopped sending at
// the answer), and would go on from where the previous request stopped. The body goes out
// again from its start while the layer holds all of it; otherwise the request ends with 12032,
// and the caller's next send goes to the new location. False then. Under r.M.
bool RecommencerCorps(TRequete &r) VELMO_REQUIRES(r.M) {
  VELMO_VERIFIER_THREAD(r.Travailleur);
  // A redirect that turns the request into a GET (301, 302, 303) sends no body.
  char *methode = nullptr;
  if (curl_easy_getinfo(r.Easy.get(), CURLINFO_EFFECTIVE_METHOD, &methode) == CURLE_OK && methode &&
      (strcmp(methode, "GET") == 0 || strcmp(methode, "HEAD") == 0))
    return true;
  if (r.Ecrit == 0) {
    r.Consomme = 0;
    // The answer that sent the request elsewhere no longer ends its sending.
    r.EntetesRecus = false;
    return true;
  }
  char *url = nullptr;
  if (curl_easy_getinfo(r.Easy.get(), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url && *url &&
      r.UrlUtf8 != url)
    r.UrlRedirigee = url;
  if (!r.ErreurInterne) r.ErreurInterne = ERROR_WINHTTP_RESEND_REQUEST;
  return false;
}

curl_socket_t TraiterSocket(void *p, curlsocktype, struct curl_sockaddr *adresse) {
  const curl_socket_t s =
      ::socket(adresse->family, adresse->socktype | SOCK_CLOEXEC, adresse->protocol);
  if (s == CURL_SOCKET_BAD) return s;
  if (s >= FD_SETSIZE) SignalerSocketHorsEnsemble();
  auto fermer = ALaSortie([s] { ::close(s); });
  AnnoncerConnexion(De(p), adresse);
  fermer.release();
  return s;
}

void AnnoncerConnexion(TRequete *r, const struct curl_sockaddr *adresse) {
  char texte[64] = {};
  if (adresse->family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(&adresse->addr)->sin_addr, texte,
              sizeof texte);
  else if (adresse->family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(&adresse->addr)->sin6_addr, texte,
              sizeof texte);
  const QString adr = QString::fromLatin1(texte);
  {
    TVerrou l(r->M);
    if (r->NouvelleConnexion) return;
    r->NouvelleConnexion = true;
    Enfiler(*r, {NotifTexte(WINHTTP_CALLBACK_STATUS_RESOLVING_NAME, r->Connexion->Serveur),
                 NotifTexte(WINHTTP_CALLBACK_STATUS_NAME_RESOLVED, adr),
                 NotifTexte(WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER, adr)});
  }
  Livrer(*r);
}

int TraiterPrereq(void *p, char *ipDistante, char *, int, int) {
  TRequete *r = De(p);
  {
    std::vector<TNotification> liste;
    TVerrou l(r->M);
    if (r->Prereq && r->Total > 0 && !RecommencerCorps(*r)) return CURL_PREREQFUNC_ABORT;
    r->Prereq = true;
    if (r->CorpsCopie) r->Consomme = r->Total;
    r->DerniereActivite = Maintenant();
    if (r->NouvelleConnexion)
      liste.push_back(
          NotifTexte(WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER, QString::fromLatin1(ipDistante)));
    if (!r->EnvoiAnnonce) {
      r->EnvoiAnnonce = true;
      liste.push_back({WINHTTP_CALLBACK_STATUS_SENDING_REQUEST, {}});
    }
    Enfiler(*r, std::move(liste));
  }
  Livrer(*r);
  if (auto s = Partager(r)) AvancerApresTour(s);
  return CURL_PREREQFUNC_OK;
}
}  // namespace

// Each callback's body runs in ResultatSansException: what it throws ends the transfer, and the
// request reports it.

size_t RappelEntete(char *data, size_t taille, size_t n, void *p) noexcept {
  return ResultatSansException<size_t>(
      0, [&] { return TraiterEntete(data, taille, n, p); }, Echec(p));
}

size_t RappelEcriture(char *data, size_t taille, size_t n, void *p) noexcept {
  return ResultatSansException<size_t>(
      0, [&] { return TraiterEcriture(data, taille, n, p); }, Echec(p));
}

size_t RappelLecture(char *dest, size_t taille, size_t n, void *p) noexcept {
  return ResultatSansException<size_t>(
      CURL_READFUNC_ABORT, [&] { return TraiterLecture(dest, taille, n, p); }, Echec(p));
}

int RappelPositionnement(void *p, curl_off_t offset, int origine) noexcept {
  return ResultatSansException<int>(
      CURL_SEEKFUNC_FAIL, [&] { return TraiterPositionnement(p, offset, origine); }, Echec(p));
}

curl_socket_t RappelSocket(void *p, curlsocktype genre, struct curl_sockaddr *adresse) noexcept {
  return ResultatSansException<curl_socket_t>(
      CURL_SOCKET_BAD, [&] { return TraiterSocket(p, genre, adresse); }, Echec(p));
}

int RappelPrereq(void *p, char *ipDistante, char *ipLocale, int portDistant,
                 int portLocal) noexcept {
  return ResultatSansException<int>(
      CURL_PREREQFUNC_ABORT,
      [&] { return TraiterPrereq(p, ipDistante, ipLocale, portDistant, portLocal); }, Echec(p));
}

}  // namespace winhttp_interne
