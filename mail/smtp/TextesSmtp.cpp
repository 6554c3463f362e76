#include "mail/smtp/TextesSmtp.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

#include "mail/mime/EncodageEnteteMime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

RESOURCESTRING(TextesSmtp_RS_AdresseIncorrecte_S, u"Adresse e-mail incorrecte \"%s\"");
RESOURCESTRING(TextesSmtp_RS_AdresseInternationale_S,
               u"Le courrier n'a pas été envoyé : le serveur de messagerie n'accepte pas les "
               u"adresses internationales comme « %s ».");
RESOURCESTRING(TextesSmtp_RS_TexteHuitBits,
               u"Le courrier n'a pas été envoyé : son texte n'est pas en ASCII sur 7 bits et le "
               u"serveur de messagerie n'accepte pas le texte sur 8 bits.");

namespace smtp {

namespace {

bool CaractereInterdit(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         QChar::isSpace(c);
}

constexpr uint32_t Base = 36, TMin = 1, TMax = 26, Skew = 38, Damp = 700, BiaisInitial = 72,
                   NInitial = 128;

uint32_t Adapter(uint64_t delta, uint64_t points, bool premier) {
  delta = premier ? delta / Damp : delta / 2;
  delta += delta / points;
  uint32_t k = 0;
  while (delta > ((Base - TMin) * TMax) / 2) {
    delta /= Base - TMin;
    k += Base;
  }
  return static_cast<uint32_t>(k + (Base - TMin + 1) * delta / (delta + Skew));
}

char Chiffre(uint32_t d) {
  return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

}  // namespace

QString Punycode(const QString &ALabel) {
  const QList<uint> points = ALabel.toUcs4();
  // Far beyond any label a name may hold (63 octets), and small enough that no sum overflows.
  if (points.size() > 1024) throw Exception(Format(TextesSmtp_RS_AdresseIncorrecte_S, ALabel));
  QByteArray sortie;
  for (uint c : points)
    if (c < 0x80) sortie += static_cast<char>(c);
  const qsizetype b = sortie.size();
  qsizetype h = b;
  if (b > 0) sortie += '-';
  uint64_t n = NInitial, delta = 0;
  uint32_t biais = BiaisInitial;
  while (h < points.size()) {
    uint64_t m = UINT64_MAX;
    for (uint c : points)
      if (c >= n && c < m) m = c;
    delta += (m - n) * static_cast<uint64_t>(h + 1);
    n = m;
    for (uint c : points) {
      if (c < n) ++delta;
      if (c != n) continue;
      uint64_t q = delta;
      for (uint32_t k = Base;; k += Base) {
        const uint32_t t = k <= biais ? TMin : k >= biais + TMax ? TMax : k - biais;
        if (q < t) break;
        sortie += Chiffre(static_cast<uint32_t>(t + (q - t) % (Base - t)));
        q = (q - t) / (Base - t);
      }
      sortie += Chiffre(static_cast<uint32_t>(q));
      biais = Adapter(delta, static_cast<uint64_t>(h + 1), h == b);
      delta = 0;
      ++h;
    }
    ++delta;
    ++n;
  }
  return QString::fromLatin1(sortie);
}

QString VersAscii(const QString &ANom) {
  QStringList labels = ANom.toLower().split(u'.');
  for (QString &label : labels)
    if (!EstSeptBits(label)) label = QStringLiteral("xn--") + Punycode(label);
  return labels.join(u'.');
}

QString FormeEnveloppe(const QString &AAdresse, bool ASmtpUtf8) {
  for (char32_t c : AAdresse.toUcs4())
    if (CaractereInterdit(c)) throw Exception(Format(TextesSmtp_RS_AdresseIncorrecte_S, AAdresse));
  if (ASmtpUtf8 || EstSeptBits(AAdresse)) return u'<' + AAdresse + u'>';
  const qsizetype arobase = AAdresse.lastIndexOf(u'@');
  if (arobase < 0) throw Exception(Format(TextesSmtp_RS_AdresseIncorrecte_S, AAdresse));
  const QString local = AAdresse.left(arobase);
  if (!EstSeptBits(local))
    throw ECourrierRefuseSmtp(Format(TextesSmtp_RS_AdresseInternationale_S, AAdresse));
  return u'<' + local + u'@' + VersAscii(AAdresse.mid(arobase + 1)) + u'>';
}

bool MessageHuitBits(const QByteArray &ADonnees, bool AEntetes) {
  const auto *o = reinterpret_cast<const unsigned char *>(ADonnees.constData());
  const qsizetype n = ADonnees.size();
  unsigned char cumul = 0;
  if (AEntetes) {
    // The header section ends at the first empty line, whatever its line ends (each goes out as
    // CR LF).
    bool debutLigne = true;
    for (qsizetype i = 0; i < n;) {
      const unsigned char c = o[i];
      if (c != '\r' && c != '\n') {
        cumul |= c;
        debutLigne = false;
        ++i;
        continue;
      }
      if (debutLigne) break;
      i += c == '\r' && i + 1 < n && o[i + 1] == '\n' ? 2 : 1;
      debutLigne = true;
    }
    return cumul >= 0x80;
  }
  // Without an early exit the loop runs on whole vectors: a message is mostly 7-bit.
  for (qsizetype i = 0; i < n; ++i) cumul |= o[i];
  return cumul >= 0x80;
}

namespace {

// The next CR or LF at or after ADebut (AFin when none), with the last positions of each found
// kept between calls: each search runs over a whole line at once rather than byte by byte.
struct TFinsDeLigne {
  const char *fin;
  const char *cr = nullptr;
  const char *lf = nullptr;

  const char *Suivante(const char *ADepuis) {
    if (!cr || cr < ADepuis) cr = Chercher(ADepuis, '\r');
    if (!lf || lf < ADepuis) lf = Chercher(ADepuis, '\n');
    return std::min(cr, lf);
  }
  const char *Chercher(const char *ADepuis, char AOctet) const {
    const void *p = std::memchr(ADepuis, AOctet, static_cast<size_t>(fin - ADepuis));
    return p ? static_cast<const char *>(p) : fin;
  }
};

}  // namespace

QByteArray TexteDonnees(const QByteArray &ADonnees) {
  // A message is sent whole on every mail: one pass counts what is added, the second writes
  // into a buffer made to its size, each line copied at once.
  const char *const debut = ADonnees.constData();
  const char *const fin = debut + ADonnees.size();
  qsizetype ajouts = 3;  // ".", CR LF
  {
    TFinsDeLigne fins{fin};
    const char *ligne = debut;
    for (;;) {
      if (ligne < fin && *ligne == '.') ++ajouts;
      const char *f = fins.Suivante(ligne);
      if (f == fin) {
        if (ligne < fin) ajouts += 2;
        break;
      }
      // A lone CR or LF gains the other half; CR LF stays as it is.
      if (*f == '\r' && f + 1 < fin && f[1] == '\n')
        ligne = f + 2;
      else {
        ++ajouts;
        ligne = f + 1;
      }
    }
  }
  QByteArray texte(ADonnees.size() + ajouts, Qt::Uninitialized);
  char *sortie = texte.data();
  TFinsDeLigne fins{fin};
  const char *ligne = debut;
  for (;;) {
    if (ligne < fin && *ligne == '.') *sortie++ = '.';
    const char *f = fins.Suivante(ligne);
    std::memcpy(sortie, ligne, static_cast<size_t>(f - ligne));
    sortie += f - ligne;
    if (f == fin) {
      if (ligne < fin) {
        *sortie++ = '\r';
        *sortie++ = '\n';
      }
      break;
    }
    *sortie++ = '\r';
    *sortie++ = '\n';
    ligne = *f == '\r' && f + 1 < fin && f[1] == '\n' ? f + 2 : f + 1;
  }
  *sortie++ = '.';
  *sortie++ = '\r';
  *sortie++ = '\n';
  return texte;
}

QString TexteBase64Ligne(const QString &ATexte) {
  return QString::fromLatin1(ATexte.toUtf8().toBase64()) + QStringLiteral("\r\n");
}

QString TexteAuthPlain(const QString &AUtilisateur, const QString &AMotDePasse) {
  const QString texte = QChar(u'\0') + AUtilisateur + QChar(u'\0') + AMotDePasse;
  return QStringLiteral("AUTH PLAIN ") + TexteBase64Ligne(texte);
}

QString TexteAuthOAuthBearer(const QString &AUtilisateur, const QString &AServeur, int APort,
                             const QString &AJeton) {
  const QChar soh(0x01);
  const QString texte = Format(QStringLiteral("n,a=%0:s,"), AUtilisateur) + soh +
                        Format(QStringLiteral("host=%1:s"), AUtilisateur, AServeur) + soh +
                        Format(QStringLiteral("port=%2:d"), AUtilisateur, AServeur, APort) + soh +
                        QStringLiteral("auth=Bearer ") + AJeton + soh + soh;
  return QStringLiteral("AUTH OAUTHBEARER ") + TexteBase64Ligne(texte);
}

QString TexteAuthXOAuth2(const QString &AUtilisateur, const QString &AJeton) {
  const QChar soh(0x01);
  const QString texte = QStringLiteral("user=") + AUtilisateur + soh +
                        QStringLiteral("auth=Bearer ") + AJeton + soh + soh;
  return QStringLiteral("AUTH XOAUTH2 ") + TexteBase64Ligne(texte);
}

QString FormeVisible(const QString &ATexte) {
  // Every final CR LF shows as "<cr><lf>" without a line break, the others as they are below.
  qsizetype fin = ATexte.size();
  int finsLigne = 0;
  while (fin >= 2 && ATexte[fin - 2] == u'\r' && ATexte[fin - 1] == u'\n') {
    fin -= 2;
    ++finsLigne;
  }
  const QStringView corps = QStringView(ATexte).first(fin);
  QString r;
  r.reserve(fin + 8 * finsLigne + 16);
  // Runs without CR or LF are copied whole: a trace may be a whole message.
  qsizetype debut = 0;
  for (qsizetype i = 0; i < fin; ++i) {
    const QChar c = corps[i];
    if (c != u'\r' && c != u'\n') continue;
    r += corps.sliced(debut, i - debut);
    r += c == u'\r' ? QStringView(u"<cr>") : QStringView(u"<lf>\r\n");
    debut = i + 1;
  }
  r += corps.sliced(debut);
  for (int k = 0; k < finsLigne; ++k) r += QStringView(u"<cr><lf>");
  return r;
}

bool EstLigneContinuation(const QString &ALigne) {
  const qsizetype tiret = ALigne.indexOf(u'-');
  if (tiret <= 0 || tiret > 9) return false;
  for (qsizetype i = 0; i < tiret; ++i)
    if (!ALigne[i].isDigit() || ALigne[i].unicode() >= 0x80) return false;
  return true;
}

QByteArray Encoder(const QString &ATexte, TEncodage AEncodage) {
  if (AEncodage == TEncodage::Utf8) return ATexte.toUtf8();
  // Written in place: a surrogate pair gives one "?", so the bytes are never more than the
  // characters.
  const auto *entree = reinterpret_cast<const char16_t *>(ATexte.constData());
  const qsizetype n = ATexte.size();
  QByteArray r(n, Qt::Uninitialized);
  char *sortie = r.data();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c(entree[i]);
    if (c.isHighSurrogate() && i + 1 < n && QChar(entree[i + 1]).isLowSurrogate()) ++i;
    *sortie++ = c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?';
  }
  r.truncate(sortie - r.constData());
  return r;
}

QString Decoder(const QByteArray &AOctets, TEncodage AEncodage) {
  if (AEncodage == TEncodage::Utf8) return QString::fromUtf8(AOctets);
  QString r;
  r.reserve(AOctets.size());
  for (char c : AOctets) r += static_cast<unsigned char>(c) < 0x80 ? QChar(c) : QChar(u'?');
  return r;
}

}  // namespace smtp
