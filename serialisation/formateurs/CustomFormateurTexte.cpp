/*
 * Writing methods build a token's text and pass it to the virtual EcrireJeton, which adds the
 * header when needed and lets EcrireTexte encode it into the stream. Reading methods take their
 * token from the virtual LireJeton and parse it whole. With the LireJeton of this class, which
 * leaves the token empty, strings and bytes come back empty while booleans, numbers, dates and
 * characters raise EConvertError. Nothing is remembered between tokens: the stream's position
 * alone decides whether the header is due.
 */
#include "serialisation/formateurs/CustomFormateurTexte.h"

#include <QDateTime>
#include <QIODevice>
#include <QTimeZone>

#include "core/texte/Encodage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(CustomFormateurTexte_RS_ErreurEcritureFlux, u"Erreur d'écriture dans le flux");
RESOURCESTRING(CustomFormateurTexte_RS_ErreurLectureFlux, u"Erreur de lecture du flux");
RESOURCESTRING(CustomFormateurTexte_RS_BooleenIncorrect_S, u"'%s' n'est pas une valeur booléenne");
RESOURCESTRING(CustomFormateurTexte_RS_EntierIncorrect_S,
               u"'%s' n'est pas une valeur entière correcte");
RESOURCESTRING(CustomFormateurTexte_RS_FlottantIncorrect_S,
               u"'%s' n'est pas une valeur en virgule flottante correcte");
RESOURCESTRING(CustomFormateurTexte_RS_DebordementEntier, u"Débordement d'entier");
RESOURCESTRING(CustomFormateurTexte_RS_NombreCaracteres_S,
               u"L'expression \"%s\" n'a pas le nombre de caractères attendu.");
RESOURCESTRING(CustomFormateurTexte_RS_DateIncorrecte_S,
               u"'%s' n'est pas une date et heure correcte");

namespace {
// Built once and shared by reference, so that writing a number does not rebuild the settings.
const TFormatSettings &Reglages() {
  static const TFormatSettings r = TFormatSettings::Invariant();
  return r;
}

// Earlier writers handed the zone's sign to arg() as a bare char16_t, which took the integer
// overload: "+01:00" came out as "4301:00" and "-05:00" as "4505:00". Such a token is read with
// its sign put back, so what they stored outside UTC is not lost.
QString ZoneReparee(const QString &AJeton) {
  constexpr qsizetype kFinMillisecondes = 23;  // "yyyy-MM-ddTHH:mm:ss.zzz"
  // A sound token has 6 characters after the milliseconds ("+01:00"), a damaged one 7 ("4301:00"),
  // which puts the colon at index 27. All these tests must hold, so other tokens come back
  // unchanged.
  if (AJeton.size() != kFinMillisecondes + 7 || AJeton[kFinMillisecondes - 4] != u'.' ||
      AJeton[kFinMillisecondes + 4] != u':' || AJeton[kFinMillisecondes] != u'4')
    return AJeton;
  const QChar unite = AJeton[kFinMillisecondes + 1];
  if (unite != u'3' && unite != u'5') return AJeton;
  QString repare = AJeton;
  // Two digits give way to one sign: "4505:00" becomes "-05:00", since 43 and 45 are the character
  // codes of "+" and "-".
  repare.replace(kFinMillisecondes, 2, QChar(unite == u'3' ? u'+' : u'-'));
  return repare;
}
}  // namespace

TCustomFormateurTexte::TCustomFormateurTexte(TEncoding *AEncodage, const QString &AEntete,
                                             bool ALibererFlux, QIODevice *AFlux)
    : TCustomFormateur(AEncodage, ALibererFlux, AFlux), FEntete(AEntete) {}

// Adds no header. The count compared is in encoded bytes, not characters, and a partial write
// raises too.
void TCustomFormateurTexte::EcrireTexte(const QString &ATexte) {
  const QByteArray octets = GetEncodage()->GetBytes(ATexte);
  if (GetFlux()->write(octets) != octets.size())
    throw EWriteError(LoadResString(CustomFormateurTexte_RS_ErreurEcritureFlux));
}

// An empty text leaves the position at 0, so the header still goes before the first token that has
// content.
void TCustomFormateurTexte::EcrireJeton(const QString &ATexte) {
  if (ATexte.isEmpty()) return;
  EcrireTexte(GetFlux()->pos() == 0 ? FEntete + ATexte : ATexte);
}

void TCustomFormateurTexte::WriteBoolean(bool AValeur) {
  EcrireJeton(AValeur ? QStringLiteral("true") : QStringLiteral("false"));
}

// The match is exact: "True" or " true" raises.
bool TCustomFormateurTexte::ReadBoolean() {
  QString jeton;
  LireJeton(jeton);
  if (jeton == QLatin1String("true")) return true;
  if (jeton == QLatin1String("false")) return false;
  throw EConvertError(Format(CustomFormateurTexte_RS_BooleenIncorrect_S, jeton));
}

// Blanks around the number are accepted. For an int8_t, "300" parses and then raises the overflow
// error, whereas a number too long for 64 bits fails the parse and is reported as an incorrect
// integer.
int64_t TCustomFormateurTexte::LireEntierSigne(int64_t AMin, int64_t AMax) {
  QString jeton;
  LireJeton(jeton);
  bool ok = false;
  const int64_t v = jeton.trimmed().toLongLong(&ok);
  if (!ok) throw EConvertError(Format(CustomFormateurTexte_RS_EntierIncorrect_S, jeton));
  if (v < AMin || v > AMax)
    throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  return v;
}

uint64_t TCustomFormateurTexte::LireEntierNonSigne(uint64_t AMax) {
  QString jeton;
  LireJeton(jeton);
  bool ok = false;
  const uint64_t v = jeton.trimmed().toULongLong(&ok);
  if (!ok) throw EConvertError(Format(CustomFormateurTexte_RS_EntierIncorrect_S, jeton));
  if (v > AMax) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  return v;
}

void TCustomFormateurTexte::WriteDouble(double AValeur) {
  EcrireJeton(FloatToStr(AValeur, Reglages()));
}

double TCustomFormateurTexte::ReadDouble() {
  QString jeton;
  LireJeton(jeton);
  bool ok = false;
  const double v = jeton.trimmed().toDouble(&ok);
  if (!ok) throw EConvertError(Format(CustomFormateurTexte_RS_FlottantIncorrect_S, jeton));
  return v;
}

void TCustomFormateurTexte::WriteDateTime(TDateTime AValeur) {
  // Zero has its own token, which ReadDateTime recognises before any parsing, so it comes back as
  // exactly 0 whatever the time zone.
  if (AValeur == 0) {
    EcrireJeton(QStringLiteral("0"));
    return;
  }
  const QDateTime local = DateTimeToQDateTime(AValeur);
  // Whole minutes, negative west of UTC. For -330 the sign is taken first, then 330 / 60 and 330 %
  // 60 give "-05:30"; without std::abs both parts would carry a minus.
  const int decalage = local.offsetFromUtc() / 60;
  QString zone = QStringLiteral("Z");
  if (decalage != 0)
    zone = QStringLiteral("%1%2:%3")
               .arg(QChar(decalage < 0 ? u'-' : u'+'))
               .arg(std::abs(decalage) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(decalage) % 60, 2, 10, QLatin1Char('0'));
  // Exactly 23 characters precede the zone, the length ZoneReparee relies on.
  EcrireJeton(local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + zone);
}

TDateTime TCustomFormateurTexte::ReadDateTime() {
  QString jeton;
  LireJeton(jeton);
  if (jeton == QLatin1String("0")) return 0;
  const QDateTime lu = QDateTime::fromString(ZoneReparee(jeton), Qt::ISODateWithMs);
  if (!lu.isValid()) throw EConvertError(Format(CustomFormateurTexte_RS_DateIncorrecte_S, jeton));
  // The instant is kept, not the clock reading: "10:00" written at +01:00 reads as 09:00 on a
  // machine set to UTC.
  return QDateTimeToDateTime(lu.toLocalTime());
}

QChar TCustomFormateurTexte::ReadChar() {
  QString jeton;
  LireJeton(jeton);
  // No trimming here, so a blank can be read back. The size counts UTF-16 units: a character
  // outside the basic plane takes two and raises.
  if (jeton.size() != 1)
    throw EConvertError(Format(CustomFormateurTexte_RS_NombreCaracteres_S, jeton));
  return jeton[0];
}

void TCustomFormateurTexte::ReadGuid(TGUID &AValeur) {
  QString jeton;
  LireJeton(jeton);
  AValeur = TGUID::Parse(jeton);
}

void TCustomFormateurTexte::WriteBytes(const TBytes &AValeur) {
  const QByteArray b64 = AValeur.toBase64();
  QString texte;
  // Lines of 76 characters carry 57 bytes each. 100 bytes give 136 characters, a line of 76 and
  // one of 60, with no break after the last.
  for (qsizetype i = 0; i < b64.size(); i += 76) {
    if (i) texte += QStringLiteral("\r\n");
    texte += QString::fromLatin1(b64.mid(i, 76));
  }
  EcrireJeton(texte);
}

void TCustomFormateurTexte::ReadBytes(TBytes &AValeur) {
  QString jeton;
  LireJeton(jeton);
  // By default fromBase64 skips characters outside its alphabet, which lets the line breaks of
  // WriteBytes through.
  AValeur = QByteArray::fromBase64(jeton.toLatin1());
}

void TCustomFormateurTexte::WriteBuffer(const void *ABuffer, int64_t ACount) {
  WriteBytes(QByteArray(static_cast<const char *>(ABuffer), static_cast<qsizetype>(ACount)));
}

void TCustomFormateurTexte::ReadBuffer(void *ABuffer, int64_t ACount) {
  TBytes octets;
  ReadBytes(octets);
  // The size must match exactly, and is checked before the caller's buffer is touched.
  if (octets.size() != ACount)
    throw EReadError(LoadResString(CustomFormateurTexte_RS_ErreurLectureFlux));
  if (ACount > 0) std::memcpy(ABuffer, octets.constData(), static_cast<std::size_t>(ACount));
}
