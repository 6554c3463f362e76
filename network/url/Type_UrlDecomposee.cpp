/*
 * Splits an address into the fields of the record and joins them again, without calling WinHTTP
 * for it. CraquerUrl and ConstruireUrl work on a private set of components and know only http and
 * https; the record's methods add the handling of other schemes through Protocole. Failures travel
 * as false plus the thread's last error, which the raising variants turn into an exception.
 */
#include "network/url/Type_UrlDecomposee.h"

#include "core/texte/Encodage.h"
#include "network/http/ExceptionWinhttp.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/winhttp/WinHttp.h"

// Splitting and building follow the rules of WinHttpCrackUrl and WinHttpCreateUrl called without
// flags: only the http and https schemes, the scheme's default port when none is given, and
// components taken and given back exactly as written (no escape sequence decoded or added).

namespace {

constexpr int SchemeHttp = 1;
constexpr int SchemeHttps = 2;
constexpr Word PortHttp = 80;
constexpr Word PortHttps = 443;

struct TypeComposantes {
  int Scheme = 0;
  QString NomServeur;
  Word Port = 0;
  QString Identifiant;
  QString MotDePasse;
  QString Chemin;
  QString Extra;
};

bool Echec(DWORD ACode) {
  SetLastError(ACode);
  return false;
}

// A name or IPv4 address without blanks, ":" or brackets, or an IPv6 literal in brackets: a host
// that splits back the same way once the address is rebuilt.
bool HoteValide(QStringView AHote) {
  if (AHote.isEmpty()) return false;
  if (AHote.startsWith(u'[')) {
    // The shortest literal accepted has one character between its brackets, so "[]" fails. Only
    // the characters are checked, not the form of the IPv6 address.
    if (AHote.size() < 3 || !AHote.endsWith(u']')) return false;
    for (QChar c : AHote.mid(1, AHote.size() - 2)) {
      const bool hexa =
          (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
      if (!hexa && c != u':' && c != u'.') return false;
    }
    return true;
  }
  for (QChar c : AHote)
    if (c.unicode() <= 0x20 || c == u':' || c == u'[' || c == u']') return false;
  return true;
}

bool CraquerUrl(const QString &AUrl, TypeComposantes &AComp) {
  const qsizetype deuxPoints = AUrl.indexOf(u':');
  // Covers both a missing colon (-1) and an empty scheme (0).
  if (deuxPoints <= 0) return Echec(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  const QStringView scheme = QStringView(AUrl).left(deuxPoints);
  if (scheme.compare(u"http", Qt::CaseInsensitive) == 0)
    AComp.Scheme = SchemeHttp;
  else if (scheme.compare(u"https", Qt::CaseInsensitive) == 0)
    AComp.Scheme = SchemeHttps;
  else
    return Echec(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  const QStringView reste = QStringView(AUrl).mid(deuxPoints + 1);
  if (!reste.startsWith(u"//")) return Echec(ERROR_WINHTTP_INVALID_URL);

  const QStringView apres = reste.mid(2);
  // The authority runs to the first "/", "?" or "#", or to the end: "h?x=1" gives host "h", an
  // empty path and "?x=1" as the extra part.
  qsizetype finAutorite = apres.size();
  for (qsizetype i = 0; i < apres.size(); ++i) {
    const QChar c = apres[i];
    if (c == u'/' || c == u'?' || c == u'#') {
      finAutorite = i;
      break;
    }
  }
  QStringView autorite = apres.left(finAutorite);
  const QStringView suite = apres.mid(finAutorite);

  // The last "@" ends the credentials and the first ":" inside them ends the user name. In
  // "u:p@q:r@h" the user is "u", the password "p@q:r" and the host "h".
  const qsizetype arobase = autorite.lastIndexOf(u'@');
  if (arobase >= 0) {
    const QStringView info = autorite.left(arobase);
    const qsizetype sep = info.indexOf(u':');
    AComp.Identifiant = (sep >= 0 ? info.left(sep) : info).toString();
    AComp.MotDePasse = sep >= 0 ? info.mid(sep + 1).toString() : QString();
    autorite = autorite.mid(arobase + 1);
  }

  // The port follows the last ":" outside an IPv6 literal "[...]".
  qsizetype sepPort = autorite.lastIndexOf(u':');
  const qsizetype crochet = autorite.lastIndexOf(u']');
  // In "[::1]" the last colon is at 2 and the bracket at 4, so there is no port. In "[::1]:8080"
  // the colon at 5 comes after the bracket and starts one.
  if (sepPort >= 0 && crochet > sepPort) sepPort = -1;
  const QStringView hote = sepPort >= 0 ? autorite.left(sepPort) : autorite;
  if (!HoteValide(hote)) return Echec(ERROR_WINHTTP_INVALID_URL);
  AComp.NomServeur = hote.toString();

  AComp.Port = AComp.Scheme == SchemeHttps ? PortHttps : PortHttp;
  if (sepPort >= 0) {
    const QStringView texte = autorite.mid(sepPort + 1);
    // "h:" is accepted and keeps the default port set above.
    if (!texte.isEmpty()) {
      uint32_t port = 0;
      for (QChar c : texte) {
        if (c < u'0' || c > u'9') return Echec(ERROR_WINHTTP_INVALID_URL);
        port = port * 10 + (c.unicode() - u'0');
        // Testing after each digit also prevents overflow: the largest value reached is 65535 * 10
        // + 9, well within 32 bits, however long the text is.
        if (port > 65535) return Echec(ERROR_WINHTTP_INVALID_URL);
      }
      // A written port of 0 means the default too, so a successful split never yields port 0.
      if (port != 0) AComp.Port = static_cast<Word>(port);
    }
  }

  // Whichever of "?" and "#" comes first starts the extra part: "/a?x=1#b" gives "/a" and
  // "?x=1#b".
  qsizetype debutExtra = suite.size();
  for (qsizetype i = 0; i < suite.size(); ++i) {
    if (suite[i] == u'?' || suite[i] == u'#') {
      debutExtra = i;
      break;
    }
  }
  AComp.Chemin = suite.left(debutExtra).toString();
  AComp.Extra = suite.mid(debutExtra).toString();
  return true;
}

bool ConstruireUrl(const TypeComposantes &AComp, QString &AUrl) {
  // Cleared first so that a failure leaves no earlier address in the caller's text.
  AUrl.clear();
  if (AComp.NomServeur.isEmpty()) return Echec(ERROR_INVALID_PARAMETER);
  const bool https = AComp.Scheme == SchemeHttps;
  QString url = https ? QStringLiteral("https://") : QStringLiteral("http://");
  // A password without a user name is kept as ":password@", as it was written: dropping it
  // would send the request without the credentials it was given.
  if (!AComp.Identifiant.isEmpty() || !AComp.MotDePasse.isEmpty()) {
    url += AComp.Identifiant;
    if (!AComp.MotDePasse.isEmpty()) url += u':' + AComp.MotDePasse;
    url += u'@';
  }
  url += AComp.NomServeur;
  const Word defaut = https ? PortHttps : PortHttp;
  // The port is written only when it adds something: 443 is left out for https but kept for http,
  // and 0 counts as not given.
  if (AComp.Port != 0 && AComp.Port != defaut) url += u':' + QString::number(AComp.Port);
  // Without this slash a path such as "a/b" would run into the host or port. An empty path stays
  // empty, even before a query.
  if (!AComp.Chemin.isEmpty() && !AComp.Chemin.startsWith(u'/')) url += u'/';
  url += AComp.Chemin;
  url += AComp.Extra;
  AUrl = url;
  return true;
}

}  // namespace

bool TypeUrlDecomposee::TrySetUrlComplete(const QString &AUrl) {
  QString aCraquer = AUrl;
  if (AUrl.startsWith(u"http:", Qt::CaseInsensitive)) {
    Protocole = QStringLiteral("http");
  } else if (AUrl.startsWith(u"https:", Qt::CaseInsensitive)) {
    Protocole = QStringLiteral("https");
  } else {
    qsizetype n = 0;
    while (n < AUrl.size() && AUrl.at(n).isLetter()) ++n;
    if (n > 0 && n < AUrl.size() && AUrl.at(n) == u':') {
      Protocole = AUrl.left(n);
      aCraquer = QStringLiteral("http") + AUrl.mid(n);
    } else {
      // Such an address, for instance one whose scheme holds a digit or "+", is then refused by
      // CraquerUrl as an unrecognised scheme.
      Protocole.clear();
    }
  }

  TypeComposantes comp;
  // Protocole has already changed at this point; the other fields are assigned only once the split
  // succeeds.
  if (!CraquerUrl(aCraquer, comp)) return false;
  if (comp.Scheme == SchemeHttp)
    Https = false;
  else if (comp.Scheme == SchemeHttps)
    Https = true;
  NomServeur = comp.NomServeur;
  PortTcp = comp.Port;
  Identifiant = comp.Identifiant;
  MotDePasse = comp.MotDePasse;
  ParamUrl = comp.Chemin;
  ExtraInfo = comp.Extra;
  return true;
}

void TypeUrlDecomposee::SetUrlComplete(const QString &AUrl) {
  if (!TrySetUrlComplete(AUrl))
    throw EExceptionWinhttp(GetLastError(), QStringLiteral("WinHttpCrackUrl"));
}

bool TypeUrlDecomposee::TryGetUrlComplete(QString &AUrl) const {
  TypeComposantes comp;
  comp.Scheme = Https ? SchemeHttps : SchemeHttp;
  comp.NomServeur = NomServeur;
  comp.Port = PortTcp;
  comp.Identifiant = Identifiant;
  comp.MotDePasse = MotDePasse;
  comp.Chemin = ParamUrl;
  comp.Extra = ExtraInfo;
  if (!ConstruireUrl(comp, AUrl)) return false;
  if (!Protocole.isEmpty()) AUrl = Protocole + AUrl.mid(AUrl.indexOf(u':'));
  return true;
}

QString TypeUrlDecomposee::GetUrlComplete() const {
  QString url;
  if (!TryGetUrlComplete(url))
    throw EExceptionWinhttp(GetLastError(), QStringLiteral("WinHttpCreateUrl"));
  return url;
}

QString TypeUrlDecomposee::AuthentificationBasique() const {
  if (Identifiant.isEmpty()) return QString();
  // The encoding decides the bytes, and so the header, for accented characters. User "a" with
  // password "b" gives "a:b", hence "YTpi".
  const QByteArray octets = TEncoding::ANSI()->GetBytes(Identifiant + u':' + MotDePasse);
  return QStringLiteral("Authorization: Basic ") + QString::fromLatin1(octets.toBase64());
}
