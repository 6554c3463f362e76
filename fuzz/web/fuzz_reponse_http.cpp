// The HTTP client (TRequeteHttp over the WinHTTP layer) fed hostile answers by a server of its
// own on 127.0.0.1, which is also the session's proxy, so that no location an answer gives leads
// anywhere else. The input: a byte of flags, then the answers of the successive connections,
// separated by "\n=====\n" (a connection past the last answer is closed at once). The flags say
// whether the request has a body and how large, whether it is given whole or through the data
// callback, and whether the server answers before it has read the body: answers of 307 and 308
// thus make the client send a streamed body again, or ask for it again.
// Properties: the request ends, with an answer or one of the client's own exceptions; every byte
// the server receives as a request's body is the body's own byte at that position (never memory
// that is not the body).
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/objets/AttenteBloquante.h"
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "network/http/ClientHttp.h"
#include "network/http/ExceptionWinhttp.h"

namespace {

const QByteArray kSeparateur = "\n=====\n";

// What the server does for the input being run (under GEtat.M). Never destroyed: the server's
// thread runs until the process is gone, after the static objects' destructors.
struct TEtat {
  std::mutex M;
  QList<QByteArray> Reponses;
  QByteArray Corps;  // the body the client sends, for the check of what arrives
  bool RepondreAvantLeCorps = false;
  int Connexions = 0;
  int Generation = 0;
};
TEtat &GEtat = *new TEtat;

struct TConnexion {
  int Socket = -1;
  int Generation = 0;
  QByteArray Entete;
  bool EnteteLue = false, Repondu = false;
  qsizetype Attendu = 0, Recu = 0;  // body bytes announced and received
  QByteArray Reponse;
  bool FermerDesLaReponse = false;
};

qsizetype LongueurCorps(const QByteArray &entete) {
  for (const QByteArray &l : entete.split('\n')) {
    const int dp = l.indexOf(':');
    if (dp > 0 && l.left(dp).trimmed().toLower() == "content-length")
      return std::max<qsizetype>(0, l.mid(dp + 1).trimmed().toLongLong());
  }
  return 0;
}

void Envoyer(int s, const QByteArray &octets) {
  for (qsizetype envoye = 0; envoye < octets.size();) {
    const ssize_t n = ::send(s, octets.constData() + envoye,
                             static_cast<size_t>(octets.size() - envoye), MSG_NOSIGNAL);
    if (n <= 0) return;
    envoye += n;
  }
}

class TServeur {
 public:
  TServeur() {
    ecoute_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lg = sizeof a;
    if (ecoute_ < 0 || ::bind(ecoute_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(ecoute_, 64) != 0 ||
        ::getsockname(ecoute_, reinterpret_cast<sockaddr *>(&a), &lg) != 0)
      fuzz::Violation("le serveur de la cible écoute");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Boucle(); });
    thread_.detach();  // for the life of the process
  }
  int Port() const { return port_; }

 private:
  void Accepter() {
    const int s = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
    if (s < 0) return;
    TConnexion c;
    c.Socket = s;
    std::lock_guard<std::mutex> l(GEtat.M);
    c.Generation = GEtat.Generation;
    const int i = GEtat.Connexions++;
    if (i < GEtat.Reponses.size())
      c.Reponse = GEtat.Reponses[i];
    else
      c.FermerDesLaReponse = true;
    connexions_.push_back(std::move(c));
  }

  // Reads what came on a connection; false once it is to be closed.
  bool Lire(TConnexion &c) {
    char tampon[65536];
    const ssize_t n = ::recv(c.Socket, tampon, sizeof tampon, 0);
    if (n <= 0) return false;
    QByteArray octets(tampon, n);
    if (!c.EnteteLue) {
      c.Entete += octets;
      const qsizetype fin = c.Entete.indexOf("\r\n\r\n");
      if (fin < 0) return c.Entete.size() < 256 * 1024;
      octets = c.Entete.mid(fin + 4);
      c.Entete.truncate(fin + 4);
      c.EnteteLue = true;
      c.Attendu = LongueurCorps(c.Entete);
      if (c.FermerDesLaReponse) return false;
    }
    // Only the body the header announced: what follows would be the next request.
    const qsizetype utile = std::min(octets.size(), c.Attendu - c.Recu);
    if (utile > 0) {
      std::lock_guard<std::mutex> l(GEtat.M);
      const QByteArray attendu = GEtat.Corps.mid(c.Recu, utile);
      fuzz::Verifier(attendu == octets.left(utile),
                     "le corps reçu est celui de la requête, octet pour octet",
                     QStringLiteral("position %1, %2 octets").arg(c.Recu).arg(utile));
      c.Recu += utile;
    }
    return true;
  }

  void Repondre(TConnexion &c) {
    bool avant;
    {
      std::lock_guard<std::mutex> l(GEtat.M);
      avant = GEtat.RepondreAvantLeCorps;
    }
    if (c.Repondu || !c.EnteteLue || (!avant && c.Recu < c.Attendu)) return;
    c.Repondu = true;
    Envoyer(c.Socket, c.Reponse);
    ::shutdown(c.Socket, SHUT_WR);
  }

  void Boucle() {
    for (;;) {
      std::vector<pollfd> p{{ecoute_, POLLIN, 0}};
      for (const TConnexion &c : connexions_) p.push_back({c.Socket, POLLIN, 0});
      if (::poll(p.data(), p.size(), 20) < 0) continue;
      int generation;
      {
        std::lock_guard<std::mutex> l(GEtat.M);
        generation = GEtat.Generation;
      }
      std::vector<TConnexion> gardees;
      for (size_t i = 0; i < connexions_.size(); ++i) {
        TConnexion &c = connexions_[i];
        bool garder = c.Generation == generation;
        if (garder && p[i + 1].revents) garder = Lire(c);
        if (garder) Repondre(c);
        if (garder)
          gardees.push_back(std::move(c));
        else
          ::close(c.Socket);
      }
      connexions_.swap(gardees);
      if (p[0].revents) Accepter();
    }
  }

  int ecoute_ = -1;
  int port_ = 0;
  std::vector<TConnexion> connexions_;  // the server's thread only
  std::thread thread_;
};

TServeur *GServeur = nullptr;
TSessionClientsHttp *GSession = nullptr;

QByteArray CorpsMotif(qsizetype taille, uint8_t graine) {
  QByteArray b(taille, '\0');
  for (qsizetype i = 0; i < taille; ++i)
    b[i] = static_cast<char>((i * 31 + i / 253 + graine) & 0xFF);
  return b;
}

void EcrireGraines(const QString &dossier) {
  const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  struct TGraine {
    const char *Nom;
    uint8_t Drapeaux;
    QByteArray Reponses;
  };
  const TGraine graines[] = {
      {"307-flux", 0x0B,
       "HTTP/1.1 307 Temporary Redirect\r\nLocation: /ailleurs\r\n"
       "Content-Length: 0\r\n\r\n" +
           kSeparateur + ok},
      {"308-flux-tot", 0x0F,
       "HTTP/1.1 308 Permanent Redirect\r\nLocation: ../x/./y/../z\r\n"
       "Content-Length: 5\r\n\r\nbouge" +
           kSeparateur + ok},
      {"307-entier", 0x08,
       "HTTP/1.1 307 Temporary Redirect\r\nLocation: /ailleurs\r\n\r\n" + kSeparateur + ok},
      {"coupe", 0x00, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(5000, 'c')},
      {"plie", 0x04,
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain;\r\n charset=utf-8\r\n"
       "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
  };
  for (const TGraine &g : graines)
    fuzz::EcrireGraine(dossier, QString::fromLatin1(g.Nom),
                       QByteArray(1, static_cast<char>(g.Drapeaux)) + g.Reponses);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  fuzz::Initialiser();
  GServeur = new TServeur;
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = QStringLiteral("Velmo fuzz");
  info.InfoProxy = {
      WINHTTP_ACCESS_TYPE_NAMED_PROXY, QStringLiteral("127.0.0.1:%1").arg(GServeur->Port()), {}};
  GSession = new TSessionClientsHttp(info);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 1) return 0;
  const uint8_t drapeaux = donnees[0];
  const bool enFlux = drapeaux & 1;
  static const qsizetype kTailles[] = {0, 3000, 45000, 120000};
  const QByteArray corps = CorpsMotif(kTailles[(drapeaux >> 2) & 3], drapeaux);
  {
    std::lock_guard<std::mutex> l(GEtat.M);
    GEtat.Reponses.clear();
    QByteArray reste = fuzz::Octets(donnees + 1, taille - 1);
    for (qsizetype i = reste.indexOf(kSeparateur); i >= 0; i = reste.indexOf(kSeparateur)) {
      GEtat.Reponses.append(reste.left(i));
      reste = reste.mid(i + kSeparateur.size());
    }
    GEtat.Reponses.append(reste);
    GEtat.Corps = corps;
    GEtat.RepondreAvantLeCorps = drapeaux & 2;
    GEtat.Connexions = 0;
  }
  try {
    TClientHttp client(GSession, QStringLiteral("127.0.0.1"), Word(GServeur->Port()));
    TRequeteHttp requete(&client, NouvelleAttenteBloquante(),
                         corps.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST"),
                         QStringLiteral("/d"), false, false);
    requete.SetTailleMaxReponse(1024 * 1024);
    requete.AffecterTimeOuts(5000, 5000, 5000, 5000);
    if (enFlux && !corps.isEmpty())
      requete.Executer({}, {}, false, static_cast<Cardinal>(corps.size()), [&](UInt64 ecrits) {
        return corps.mid(static_cast<qsizetype>(ecrits), 16384);
      });
    else
      requete.Executer(corps, {}, false);
    (void)requete.LireEntete(WINHTTP_QUERY_RAW_HEADERS_CRLF);
    (void)requete.LireEntete(WINHTTP_QUERY_CONTENT_TYPE);
  } catch (const EExceptionWinhttp &) {
  } catch (const Exception &) {
  } catch (const std::exception &e) {
    fuzz::Violation("seules les exceptions du client sortent d'une requête",
                    QString::fromUtf8(e.what()));
  }
  // The connections of this input end; those the client keeps alive are found closed later.
  std::lock_guard<std::mutex> l(GEtat.M);
  ++GEtat.Generation;
  return 0;
}
