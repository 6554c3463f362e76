/*
 * Turns a host name into address texts for the layer, and reports the machine's own addresses and
 * DNS domain. A literal address or localhost is answered without a query; other names go to the
 * system resolver, or to the server in VELMO_DNS_SERVEUR when that variable is defined, through a
 * small DNS client over UDP. Addresses travel as canonical text, which lets the loopback filter
 * and the IPv4-first ordering work on any source. The environment is read again at each call, so a
 * changed variable takes effect on the next one.
 */
#include "platform/winhttp/ResolveurWinHttp.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QUrl>

#include "platform/systeme/Handles.h"

namespace {

// The text of an address given by its bytes.
QString TexteAdresse(int famille, const void *octets) {
  char texte[INET6_ADDRSTRLEN] = {};
  if (!::inet_ntop(famille, octets, texte, sizeof texte)) return {};
  return QString::fromLatin1(texte);
}

// The family picks the structure to read; another family gives an empty text, which callers drop.
// The pointer must not be null, hence the test in AdressesPoste.
QString TexteAdresse(const sockaddr *a) {
  if (a->sa_family == AF_INET)
    return TexteAdresse(AF_INET, &reinterpret_cast<const sockaddr_in *>(a)->sin_addr);
  if (a->sa_family == AF_INET6)
    return TexteAdresse(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(a)->sin6_addr);
  return {};
}

// A literal address in its canonical text, or an empty text for anything else.
QString AdresseLitterale(const QString &texte, int *famille = nullptr,
                         unsigned char *octets = nullptr) {
  // Stands in when the caller wants no bytes. A buffer passed as octets needs 16 bytes too, since
  // IPv6 may fill it; IPv4 uses the first 4.
  unsigned char tampon[16];
  unsigned char *o = octets ? octets : tampon;
  const QByteArray t = texte.toLatin1();
  for (int f : {AF_INET, AF_INET6})
    if (::inet_pton(f, t.constData(), o) == 1) {
      if (famille) *famille = f;
      // Going back through the bytes gives one spelling per address: "0:0:0:0:0:0:0:1" becomes
      // "::1".
      return TexteAdresse(f, o);
    }
  return {};
}

// Applies to each query: a silent server costs 2000 ms for A, then 2000 ms for AAAA.
constexpr DWORD DelaiRequeteDnsMs = 2000;
constexpr Word TypeA = 1, TypeAAAA = 28;

struct TDescripteur {
  int Fd = -1;
  ~TDescripteur() {
    if (Fd >= 0) ::close(Fd);
  }
};

// The flag separates a variable that is defined but empty from one that is absent, which the
// returned text alone cannot.
QString Env(const char *nom, bool &defini) {
  const char *v = std::getenv(nom);
  defini = v != nullptr;
  return v ? QString::fromLocal8Bit(v) : QString();
}

// Builds a 12-byte header (id, recursion desired, one question), then the name as length-prefixed
// labels, then type and class IN. For "example.com" the name takes 1+7+1+3+1 = 13 bytes, so the
// message is 12+13+4 = 29 bytes.
std::vector<char> RequeteDns(const QByteArray &nom, Word type, Word id) {
  std::vector<char> r = {char(id >> 8), char(id & 0xFF), 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0};
  for (const QByteArray &etiquette : nom.split('.')) {
    // A trailing dot yields an empty label, whose zero length would end the name early.
    if (etiquette.isEmpty()) continue;
    r.push_back(static_cast<char>(etiquette.size()));
    r.insert(r.end(), etiquette.begin(), etiquette.end());
  }
  r.push_back(0);
  for (int v : {type >> 8, type & 0xFF, 0, 1}) r.push_back(static_cast<char>(v));
  return r;
}

// Skips a (possibly compressed) name; false when it runs past the end.
bool SauterNom(const unsigned char *p, std::size_t n, std::size_t &i) {
  while (i < n) {
    const unsigned char l = p[i];
    if (l == 0) {
      ++i;
      return true;
    }
    // A compression pointer takes two bytes and ends the name. It is stepped over, not followed,
    // so a pointer loop cannot trap the parser.
    if ((l & 0xC0) == 0xC0) {
      i += 2;
      return i <= n;
    }
    i += 1 + l;
  }
  return false;
}

// The answers of one type from the server; the message is read defensively (it comes from the
// network).
void InterrogerServeur(const sockaddr_storage &serveur, socklen_t longueur, const QByteArray &nom,
                       Word type, QStringList &adresses) {
  TDescripteur s;
  s.Fd = ::socket(serveur.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s.Fd < 0) return;
  static thread_local std::mt19937 alea{std::random_device{}()};
  const Word id = static_cast<Word>(alea());
  const std::vector<char> requete = RequeteDns(nom, type, id);
  // Connecting a UDP socket sends nothing; it makes the kernel deliver only datagrams from this
  // server.
  if (::connect(s.Fd, reinterpret_cast<const sockaddr *>(&serveur), longueur) != 0) return;
  if (::send(s.Fd, requete.data(), requete.size(), 0) != static_cast<ssize_t>(requete.size()))
    return;
  unsigned char reponse[4096];
  for (;;) {
    if (WaitForMultipleObjects({s.Fd}, DelaiRequeteDnsMs) != WAIT_OBJECT_0) return;
    const ssize_t lus = ::recv(s.Fd, reponse, sizeof reponse, 0);
    if (lus < 12) return;
    const std::size_t n = static_cast<std::size_t>(lus);
    if (((reponse[0] << 8) | reponse[1]) != id) continue;  // not our answer
    if ((reponse[3] & 0x0F) != 0) return;                  // an error code: no name
    const int questions = (reponse[4] << 8) | reponse[5];
    const int reponses = (reponse[6] << 8) | reponse[7];
    std::size_t i = 12;
    for (int q = 0; q < questions; ++q) {
      if (!SauterNom(reponse, n, i)) return;
      // Type and class of the question, two bytes each; the checks before the next read catch a
      // position past the end.
      i += 4;
    }
    for (int a = 0; a < reponses && i < n; ++a) {
      // Ten fixed bytes follow the name: type, class, four of TTL, then the data length at offset
      // 8.
      if (!SauterNom(reponse, n, i) || i + 10 > n) return;
      const int t = (reponse[i] << 8) | reponse[i + 1];
      const std::size_t taille = (reponse[i + 8] << 8) | reponse[i + 9];
      i += 10;
      // Must come before the data is read, as TexteAdresse receives only a pointer.
      if (i + taille > n) return;
      if (t == TypeA && taille == 4)
        adresses << TexteAdresse(AF_INET, reponse + i);
      else if (t == TypeAAAA && taille == 16)
        adresses << TexteAdresse(AF_INET6, reponse + i);
      // Records of other types, such as a CNAME ahead of the addresses, are passed over by their
      // length.
      i += taille;
    }
    return;
  }
}

bool AdresseServeur(const QString &texte, sockaddr_storage &adresse, socklen_t &longueur) {
  // "127.0.0.1:53", "[::1]:53" or an address alone (port 53).
  QString hote = texte.trimmed();
  int port = 53;
  const qsizetype deuxPoints = hote.lastIndexOf(u':');
  if (hote.startsWith(u'[')) {
    const qsizetype fin = hote.indexOf(u']');
    if (fin < 0) return false;
    if (fin + 1 < hote.size() && hote[fin + 1] == u':') port = hote.mid(fin + 2).toInt();
    hote = hote.mid(1, fin - 1);
  } else if (deuxPoints > 0 && hote.count(u':') == 1) {
    port = hote.mid(deuxPoints + 1).toInt();
    hote = hote.left(deuxPoints);
  }
  int famille = 0;
  unsigned char octets[16];
  if (AdresseLitterale(hote, &famille, octets).isEmpty() || port <= 0 || port > 65535) return false;
  std::memset(&adresse, 0, sizeof adresse);
  if (famille == AF_INET) {
    auto *v4 = reinterpret_cast<sockaddr_in *>(&adresse);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    std::memcpy(&v4->sin_addr, octets, 4);
    longueur = sizeof *v4;
  } else {
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&adresse);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    std::memcpy(&v6->sin6_addr, octets, 16);
    longueur = sizeof *v6;
  }
  return true;
}

void ResoudreSysteme(const QByteArray &nom, QStringList &adresses) {
  addrinfo indices{};
  indices.ai_family = AF_UNSPEC;
  // One socket type keeps getaddrinfo from repeating each address for stream, datagram and raw.
  indices.ai_socktype = SOCK_STREAM;
  addrinfo *liste = nullptr;
  if (::getaddrinfo(nom.constData(), nullptr, &indices, &liste) != 0) return;
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> garde(liste, &::freeaddrinfo);
  for (const addrinfo *a = liste; a; a = a->ai_next) {
    const QString h = TexteAdresse(a->ai_addr);
    if (!h.isEmpty() && !adresses.contains(h)) adresses << h;
  }
}

void Ipv4EnPremier(QStringList &adresses) {
  // Stable, so each family keeps the resolver's order of preference.
  std::stable_partition(adresses.begin(), adresses.end(),
                        [](const QString &a) { return !a.contains(u':'); });
}

}  // namespace

bool BoucleLocaleSeulement() {
  const char *v = std::getenv("VELMO_WINHTTP_BOUCLE_LOCALE");
  return v && *v && std::strcmp(v, "0") != 0;
}

bool EstAdresseBoucleLocale(const QString &AAdresse) {
  int famille = 0;
  unsigned char o[16];
  if (AdresseLitterale(AAdresse, &famille, o).isEmpty()) return false;
  if (famille == AF_INET) return o[0] == 127;
  static const unsigned char boucle[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static const unsigned char v4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return std::memcmp(o, boucle, 16) == 0 || (std::memcmp(o, v4, 12) == 0 && o[12] == 127);
}

bool ResoudreNomWinHttp(const QString &ANom, QStringList &AAdresses) {
  AAdresses.clear();
  QString nom = ANom.trimmed();
  // Brackets as in a URL: "[::1]" becomes "::1".
  if (nom.startsWith(u'[') && nom.endsWith(u']')) nom = nom.mid(1, nom.size() - 2);
  if (nom.isEmpty()) return false;
  const QString litterale = AdresseLitterale(nom);
  if (!litterale.isEmpty()) {
    AAdresses << litterale;
  } else if (nom.compare(u"localhost", Qt::CaseInsensitive) == 0) {
    AAdresses << QStringLiteral("127.0.0.1") << QStringLiteral("::1");
  } else {
    bool defini = false;
    const QString serveur = Env("VELMO_DNS_SERVEUR", defini);
    const QByteArray ace = QUrl::toAce(nom);
    if (ace.isEmpty()) return false;
    if (!defini) {
      ResoudreSysteme(ace, AAdresses);
    } else {
      sockaddr_storage adresse;
      socklen_t longueur = 0;
      // A defined but unusable server fails the lookup; it does not fall back to the system
      // resolver.
      if (serveur.compare(u"aucun", Qt::CaseInsensitive) == 0 ||
          !AdresseServeur(serveur, adresse, longueur))
        return false;
      InterrogerServeur(adresse, longueur, ace, TypeA, AAdresses);
      InterrogerServeur(adresse, longueur, ace, TypeAAAA, AAdresses);
    }
  }
  if (BoucleLocaleSeulement())
    AAdresses.erase(std::remove_if(AAdresses.begin(), AAdresses.end(),
                                   [](const QString &a) { return !EstAdresseBoucleLocale(a); }),
                    AAdresses.end());
  Ipv4EnPremier(AAdresses);
  return !AAdresses.isEmpty();
}

QString DomaineDnsPoste() {
  bool defini = false;
  const QString domaine = Env("VELMO_DNS_DOMAINE", defini);
  if (defini) return domaine.trimmed();
  bool serveurDefini = false;
  (void)Env("VELMO_DNS_SERVEUR", serveurDefini);
  // With a substitute server, the machine's real domain is not consulted.
  if (serveurDefini) return {};
  // The last byte stays zero, since gethostname may leave a truncated name unterminated.
  char hote[256] = {};
  if (::gethostname(hote, sizeof hote - 1) == 0) {
    const char *point = std::strchr(hote, '.');
    if (point && point[1]) return QString::fromLocal8Bit(point + 1);
  }
  // The resolver's own domain, as the system's configuration names it.
  std::ifstream conf("/etc/resolv.conf");
  std::string ligne;
  while (std::getline(conf, ligne)) {
    const QStringList mots = QString::fromStdString(ligne).simplified().split(u' ');
    // The first matching line wins, and of a search list only its first domain.
    if (mots.size() >= 2 && (mots[0] == u"domain" || mots[0] == u"search")) return mots[1];
  }
  return {};
}

QStringList AdressesPoste() {
  QStringList r;
  if (!BoucleLocaleSeulement()) {
    ifaddrs *liste = nullptr;
    if (::getifaddrs(&liste) == 0) {
      std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> garde(liste, &::freeifaddrs);
      for (const ifaddrs *i = liste; i; i = i->ifa_next) {
        // An interface may have no address at all.
        if (!i->ifa_addr) continue;
        const int famille = i->ifa_addr->sa_family;
        if (famille != AF_INET && famille != AF_INET6) continue;
        const QString a = TexteAdresse(i->ifa_addr);
        if (a.isEmpty() || EstAdresseBoucleLocale(a) || a.startsWith(u"fe80:")) continue;
        r << a;
      }
    }
  }
  Ipv4EnPremier(r);
  // Added last in both modes, so the list is never empty and a real address comes first.
  r << QStringLiteral("127.0.0.1");
  return r;
}
