/*
 * Turns a tree of MIME entities into the bytes of a mail message, with CRLF line ends. The work
 * meets in EcrireDans, which trims the content, settles the transfer encoding, writes the header
 * lines and then either the sections between separators, by recursion, or the entity's own
 * content. EnChaine and EnOctets reach it through OctetsAvecEntetesEncodees, which reserves one
 * buffer that the whole tree appends to. Writing is const, so headers, content and sections must
 * be in place before the call, and the same tree can be written again.
 */
#include "mail/mime/ObjetMime.h"

#include "mail/mime/EncodageEnteteMime.h"

namespace {

constexpr char FinDeLigne[] = "\r\n";
constexpr qsizetype LargeurBase64 = 76;
// What the header lines of one entity take, at most in practice: only a reservation.
constexpr qsizetype MargeEntetes = 1024;

bool EstBlanc(QChar c) {
  return c == u' ' || c == u'\t';
}

// A header line as bytes: a line the writer produces is 7-bit, and a caller's line keeps the
// UTF-8 of its text.
void AjouterLigne(QByteArray &ASortie, const QString &ALigne) {
  ASortie.append(EstSeptBits(ALigne) ? ALigne.toLatin1() : ALigne.toUtf8());
  ASortie.append(FinDeLigne, 2);
}

constexpr qsizetype TailleMaxLigneContenu = 998;
// Quoted-printable lines: at most 76 characters, the "=" of a soft break included.
constexpr int LargeurQuotedPrintable = 76;
const QString PrefixeCodage = QStringLiteral("Content-Transfer-Encoding: ");

}  // namespace

// One pass counts the 8-bit bytes and finds the longest line; the tests that follow go from the
// strongest need to the weakest. Empty content gives SeptBits.
TCodageTransfert CodageSelonContenu(const QByteArray &AContenu) {
  const auto *o = reinterpret_cast<const unsigned char *>(AContenu.constData());
  const qsizetype n = AContenu.size();
  qsizetype huitBits = 0, ligne = 0, plusLongue = 0;
  bool nul = false;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char c = o[i];
    // CR and LF each close a line, so a CRLF only adds an empty line between them, which cannot
    // change the maximum.
    if (c == '\r' || c == '\n') {
      plusLongue = std::max(plusLongue, ligne);
      ligne = 0;
      continue;
    }
    ++ligne;
    if (c >= 0x80) ++huitBits;
    if (c == 0) nul = true;
  }
  // The last line may have no line end, so it is measured here.
  plusLongue = std::max(plusLongue, ligne);
  if (nul) return TCodageTransfert::Base64;
  // Quoted-printable spends three characters on an 8-bit byte, base64 four on any three bytes, so
  // they break even near one byte in six. With n = 100, 16 such bytes give quoted-printable (about
  // 132 characters against 136) and 17 give base64. Line length needs no test here, since both
  // forms cut long lines.
  if (huitBits > 0)
    return huitBits * 100 >= n * 17 ? TCodageTransfert::Base64 : TCodageTransfert::QuotedPrintable;
  if (plusLongue > TailleMaxLigneContenu) return TCodageTransfert::QuotedPrintable;
  return TCodageTransfert::SeptBits;
}

// Line ends are kept as CRLF, bytes that can stand for themselves are copied, and the rest become
// "=" and two uppercase hexadecimal digits, so "=" itself gives "=3D".
QByteArray EncoderQuotedPrintable(const QByteArray &AContenu) {
  static constexpr char ChiffresHexa[] = "0123456789ABCDEF";
  const auto *o = reinterpret_cast<const unsigned char *>(AContenu.constData());
  const qsizetype n = AContenu.size();
  QByteArray r;
  r.reserve(n + n / 8 + 16);
  int ligne = 0;
  // Appends a unit that must not be split, one character or a whole escape. The limit of 75 leaves
  // room for the "=" of the soft break: at 73 characters an escape would reach 76, so the break
  // comes first and the escape opens the next line.
  auto ajouter = [&](const char *AOctets, int ATaille) {
    if (ligne + ATaille > LargeurQuotedPrintable - 1) {
      r.append("=\r\n", 3);
      ligne = 0;
    }
    r.append(AOctets, ATaille);
    ligne += ATaille;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char c = o[i];
    if (c == '\r' || c == '\n') {
      // A line end of the text, whatever its form, is a line end of the encoded text.
      r.append("\r\n", 2);
      ligne = 0;
      // Skips the LF of a CRLF pair, which would otherwise be written as a second line end.
      if (c == '\r' && i + 1 < n && o[i + 1] == '\n') ++i;
      continue;
    }
    // A blank that ends a line would be dropped by a reader: it is encoded.
    const bool finLigne = i + 1 == n || o[i + 1] == '\r' || o[i + 1] == '\n';
    if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !finLigne)) {
      const char octet = static_cast<char>(c);
      ajouter(&octet, 1);
    } else {
      const char code[3] = {'=', ChiffresHexa[c >> 4], ChiffresHexa[c & 15]};
      ajouter(code, 3);
    }
  }
  return r;
}

// Splits the parameters of Content-Type and Content-Disposition over several lines; any other
// header, or text without a colon, comes back as one line. For example, Content-Type: text/plain;
// name="a; b" gives "Content-Type: text/plain;" and a second line, a tab followed by name="a; b".
QStringList PlierEntete(const QString &AEntete) {
  const qsizetype deuxPoints = AEntete.indexOf(u':');
  const QStringView nom = QStringView(AEntete).left(std::max<qsizetype>(deuxPoints, 0)).trimmed();
  if (deuxPoints < 0 || (nom.compare(u"Content-Type", Qt::CaseInsensitive) != 0 &&
                         nom.compare(u"Content-Disposition", Qt::CaseInsensitive) != 0))
    return {AEntete};
  QStringList lignes;
  QString prefixe;
  qsizetype debut = 0;
  bool guillemets = false;
  for (qsizetype i = deuxPoints + 1; i < AEntete.size(); ++i) {
    const QChar c = AEntete[i];
    // Inside quotes a backslash takes the next character with it, so an escaped quote does not end
    // the quoted text.
    if (guillemets && c == u'\\') {
      ++i;
    } else if (c == u'"') {
      guillemets = !guillemets;
    } else if (!guillemets && c == u';' && i + 1 < AEntete.size() && AEntete[i + 1] == u' ' &&
               !EstBlanc(AEntete[i - 1])) {
      lignes.append(prefixe + AEntete.mid(debut, i + 1 - debut));
      prefixe = QStringLiteral("\t");
      // The blank after the semicolon is left out because the tab opening the next line takes its
      // place; that leading tab is what makes it a continuation of the header.
      debut = i + 2;
      ++i;
    }
  }
  lignes.append(prefixe + AEntete.mid(debut));
  return lignes;
}

TObjetMime::TObjetMime(const QString &ATypeMedia, const QString &ACodage) {
  FEntetes.Append(QStringLiteral("Content-Type: ") + ATypeMedia);
  if (!ACodage.isEmpty()) FEntetes.Append(QStringLiteral("Content-Transfer-Encoding: ") + ACodage);
}

TObjetMime::~TObjetMime() {
  Vider();
}

void TObjetMime::AjouterEntete(const QString &AEntete) {
  FEntetes.Append(AEntete);
}

// The new section belongs to this object: the returned pointer is for filling it in, and must not
// be deleted or used after Vider or the destruction of the parent.
TObjetMime *TObjetMime::AjouterSection(const QString &ATypeMedia, const QString &ACodage) {
  FSections.push_back(std::make_unique<TObjetMime>(ATypeMedia, ACodage));
  return FSections.back().get();
}

void TObjetMime::Vider() {
  FSections.clear();
}

QByteArray TObjetMime::EncoderEnBase64Octets(const QByteArray &AContenu) {
  static constexpr char Alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 57 bytes make one full line of 76 characters.
  constexpr qsizetype OctetsParLigne = LargeurBase64 / 4 * 3;
  const qsizetype n = AContenu.size();
  // Without this return, zero lines would make the size computed below negative.
  if (n == 0) return {};
  const qsizetype caracteres = (n + 2) / 3 * 4;
  const qsizetype lignes = (caracteres + LargeurBase64 - 1) / LargeurBase64;
  // The exact size is needed, as the loop writes through a raw pointer. Line ends go only between
  // lines: 58 bytes give 80 characters on 2 lines, hence 82 bytes.
  QByteArray r(caracteres + 2 * (lignes - 1), Qt::Uninitialized);
  const auto *e = reinterpret_cast<const unsigned char *>(AContenu.constData());
  char *s = r.data();
  qsizetype i = 0;
  while (i < n) {
    if (i > 0) {
      *s++ = '\r';
      *s++ = '\n';
    }
    const qsizetype finLigne = std::min(n, i + OctetsParLigne);
    for (; i + 3 <= finLigne; i += 3) {
      const uint32_t v = (uint32_t(e[i]) << 16) | (uint32_t(e[i + 1]) << 8) | e[i + 2];
      s[0] = Alphabet[v >> 18];
      s[1] = Alphabet[(v >> 12) & 63];
      s[2] = Alphabet[(v >> 6) & 63];
      s[3] = Alphabet[v & 63];
      s += 4;
    }
    // Reached only at the end of the content, because a full line holds 57 bytes, a multiple of
    // three. One remaining byte gives two characters and "==", two give three characters and "=".
    if (i < finLigne) {
      // The last one or two bytes, padded.
      const uint32_t v = (uint32_t(e[i]) << 16) | (i + 1 < n ? uint32_t(e[i + 1]) << 8 : 0u);
      s[0] = Alphabet[v >> 18];
      s[1] = Alphabet[(v >> 12) & 63];
      s[2] = i + 1 < n ? Alphabet[(v >> 6) & 63] : '=';
      s[3] = '=';
      s += 4;
      i = n;
    }
  }
  return r;
}

QString TObjetMime::EncoderEnBase64(const QByteArray &AContenu) {
  return QString::fromLatin1(EncoderEnBase64Octets(AContenu));
}

QByteArray TObjetMime::EnOctets(const QStringList &AEntetesSuplementaires, bool AConteneur) const {
  return OctetsAvecEntetesEncodees(AEntetesSuplementaires, {}, AConteneur);
}

// Bytes that are not valid UTF-8 are replaced during the conversion; EnOctets keeps them.
QString TObjetMime::EnChaine(const QStringList &AEntetesSuplementaires, bool AConteneur) const {
  return QString::fromUtf8(EnOctets(AEntetesSuplementaires, AConteneur));
}

// ADejaEncodees runs parallel to AEntetesSuplementaires by index. It may be shorter: headers
// beyond its end count as not yet encoded.
QByteArray TObjetMime::OctetsAvecEntetesEncodees(const QStringList &AEntetesSuplementaires,
                                                 const std::vector<bool> &ADejaEncodees,
                                                 bool AConteneur) const {
  QByteArray sortie;
  sortie.reserve(TailleEstimee() + MargeEntetes);
  EcrireDans(sortie, AEntetesSuplementaires, ADejaEncodees, AConteneur);
  return sortie;
}

// Only a reservation: the growth due to base64 or quoted-printable is not counted, and the buffer
// grows if needed.
qsizetype TObjetMime::TailleEstimee() const {
  qsizetype taille = MargeEntetes + FContenu.size() + 2 * FSeparateur.size();
  for (const auto &section : FSections) taille += section->TailleEstimee();
  return taille;
}

void TObjetMime::EcrireDans(QByteArray &ASortie, const QStringList &AEntetesSuplementaires,
                            const std::vector<bool> &ADejaEncodees, bool AConteneur) const {
  // The only section takes the place of this entity, whose own headers and separator are not
  // written. The extra headers and AConteneur are passed down, so the section gets them and the
  // MIME-Version line.
  if (FSections.size() == 1 && FReduireSiUneSeuleSection) {
    FSections.front()->EcrireDans(ASortie, AEntetesSuplementaires, ADejaEncodees, AConteneur);
    return;
  }
  // Leading and trailing characters up to the blank (code 32) of a content are not written; the
  // bytes of a character above 127 are all above 127 in UTF-8.
  const auto *c = reinterpret_cast<const unsigned char *>(FContenu.constData());
  qsizetype debut = 0, fin = FContenu.size();
  while (debut < fin && c[debut] <= 32) ++debut;
  while (fin > debut && c[fin - 1] <= 32) --fin;
  // A view on FContenu without a copy, valid only while FContenu is neither changed nor destroyed.
  const QByteArray contenu = QByteArray::fromRawData(FContenu.constData() + debut, fin - debut);
  // A part declared 7bit or 8bit is written as its content allows: 8-bit bytes or a line over
  // 998 octets would be lost or cut on the way.
  int32_t indiceCodage = -1;
  TCodageTransfert codage = TCodageTransfert::SeptBits;
  // Only an entity without sections can be re-encoded. With any other declared encoding, or none,
  // indiceCodage stays at -1 and the content is written as the caller gave it, so base64 content
  // must arrive already encoded.
  if (FSections.empty()) {
    for (int32_t i = 0; i < FEntetes.Count() && indiceCodage < 0; ++i) {
      if (!FEntetes[i].startsWith(PrefixeCodage, Qt::CaseInsensitive)) continue;
      const QString valeur = FEntetes[i].mid(PrefixeCodage.size()).trimmed().toLower();
      if (valeur == QStringLiteral("7bit") || valeur == QStringLiteral("8bit")) indiceCodage = i;
    }
    if (indiceCodage >= 0) codage = CodageSelonContenu(contenu);
  }
  // Folding comes before encoding, so each folded line is encoded on its own. A header marked as
  // encoded skips only the encoding.
  auto ecrire = [&](const QString &AEntete, bool AEncodee) {
    for (const QString &ligne : PlierEntete(AEntete))
      AjouterLigne(ASortie, AEncodee ? ligne : TEncodageEnteteMime::EncoderEntete(ligne, false));
  };
  if (AConteneur) ecrire(QStringLiteral("MIME-Version: 1.0"), false);
  for (int32_t i = 0; i < FEntetes.Count(); ++i) {
    // The new encoding replaces the declared one at the same place, so that the header and the
    // body written below agree. When the content fits in 7 bits the declared header stays.
    if (i == indiceCodage && codage != TCodageTransfert::SeptBits)
      ecrire(
          PrefixeCodage + (codage == TCodageTransfert::Base64 ? QStringLiteral("base64")
                                                              : QStringLiteral("quoted-printable")),
          false);
    else
      ecrire(FEntetes[i], false);
  }
  for (qsizetype i = 0; i < AEntetesSuplementaires.size(); ++i)
    ecrire(AEntetesSuplementaires[i],
           i < static_cast<qsizetype>(ADejaEncodees.size()) && ADejaEncodees[i]);
  const QByteArray separateur = FSeparateur.toUtf8();
  if (!FSections.empty()) {
    // The introductory text goes only into the outermost entity. Its first line end forms the
    // blank line that closes the headers; in a nested entity the line end before the first
    // separator does this.
    if (AConteneur) {
      ASortie.append(FinDeLigne);
      ASortie.append("This is a multi-part message in MIME format.");
      ASortie.append(FinDeLigne);
    }
    for (const auto &section : FSections) {
      ASortie.append(FinDeLigne);
      ASortie.append("--");
      ASortie.append(separateur);
      ASortie.append(FinDeLigne);
      // Sections get neither the extra headers nor MIME-Version, which belong to the top of the
      // message.
      section->EcrireDans(ASortie, {}, {}, false);
    }
    // The "--" after the separator marks the end of the last section. The return that follows
    // means FContenu is not written when there are sections.
    ASortie.append(FinDeLigne);
    ASortie.append("--");
    ASortie.append(separateur);
    ASortie.append("--");
    ASortie.append(FinDeLigne);
    return;
  }
  // The blank line between headers and body, written even when the content is empty.
  ASortie.append(FinDeLigne);
  switch (codage) {
    case TCodageTransfert::SeptBits:
      ASortie.append(contenu);
      break;
    case TCodageTransfert::QuotedPrintable:
      ASortie.append(EncoderQuotedPrintable(contenu));
      break;
    case TCodageTransfert::Base64:
      ASortie.append(EncoderEnBase64Octets(contenu));
      break;
  }
  ASortie.append(FinDeLigne);
}
