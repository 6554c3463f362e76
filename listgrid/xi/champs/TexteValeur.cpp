/*
 * Turns the raw bytes of one value into display text, choosing how to read them from the kind in
 * the type description. The entry function dispatches on that kind; integers and enumerations go
 * through a reader that picks the storage width, and enumerations then through a name look-up that
 * sets share for their members. Nothing is kept between calls, and a kind without a case raises an
 * exception.
 */
#include "listgrid/xi/champs/TexteValeur.h"

#include <cstring>

#include <QVariant>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/rtti/Classe.h"

namespace {
// Copying the bytes lets the value sit at any alignment, which dereferencing a cast pointer would
// not allow.
template <class T>
T Lire(const void *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Names are indexed from MinValue: with MinValue 3, ordinal 5 takes name 2. An ordinal out of
// bounds or past the name list comes out as its number.
QString NomOrdinal(const TTypeInfo *type, int64_t ordinal) {
  if (ordinal >= type->MinValue && ordinal <= type->MaxValue &&
      ordinal - type->MinValue < type->NomsEnumeration.size())
    return type->NomsEnumeration[static_cast<qsizetype>(ordinal - type->MinValue)];
  return QString::number(ordinal);
}

// The original's set bytes: bit 0 of byte 0 is ordinal (Low div 8) * 8.
QString TexteEnsemble(const TTypeInfo *type, const void *valeur) {
  const TTypeInfo *e = type->TypeElement;
  if (!e) throw EInvalidOperation(QStringLiteral("Ensemble sans type d'élément"));
  const auto *octets = static_cast<const uint8_t *>(valeur);
  // With MinValue 10, premier is 8: ordinal 10 is bit 2 of byte 0, ordinal 17 bit 1 of byte 1.
  const int64_t premier = (e->MinValue / 8) * 8;
  QStringList noms;
  for (int64_t o = e->MinValue; o <= e->MaxValue; ++o) {
    const int64_t bit = o - premier;
    // Keeps the read inside the stored set when the element type's bounds reach past its Taille
    // bytes.
    if (static_cast<std::size_t>(bit / 8) >= type->Taille) break;
    if ((octets[bit / 8] >> (bit % 8)) & 1) noms.append(NomOrdinal(e, o));
  }
  return QLatin1Char('[') + noms.join(QLatin1Char(',')) + QLatin1Char(']');
}
}  // namespace

int64_t OrdinalStocke(const TTypeInfo *AType, const void *AValeur) {
  switch (AType->TypeOrdinal) {
    case otSByte:
      return Lire<int8_t>(AValeur);
    case otUByte:
      return Lire<uint8_t>(AValeur);
    case otSWord:
      return Lire<int16_t>(AValeur);
    case otUWord:
      return Lire<uint16_t>(AValeur);
    case otSLong:
      return Lire<int32_t>(AValeur);
    case otULong:
      return Lire<uint32_t>(AValeur);
  }
  return 0;
}

QString TexteValeur(const TTypeInfo *AType, const void *AValeur) {
  if (!AType) throw EInvalidOperation(QStringLiteral("Type sans information"));
  switch (AType->Kind) {
    case tkInteger:
      return QString::number(OrdinalStocke(AType, AValeur));
    case tkInt64:
      // Not read through OrdinalStocke, whose int64_t result would turn an unsigned value above
      // 2^63 - 1 negative.
      return AType->Signe ? QString::number(Lire<int64_t>(AValeur))
                          : QString::number(Lire<uint64_t>(AValeur));
    case tkChar:
      return QString(QLatin1Char(Lire<char>(AValeur)));
    case tkWChar:
      return QString(Lire<QChar>(AValeur));
    case tkEnumeration:
      return NomOrdinal(AType, OrdinalStocke(AType, AValeur));
    case tkFloat:
      return FloatToStr(AType->TypeFlottant == ftSingle ? double(Lire<float>(AValeur))
                                                        : Lire<double>(AValeur));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return *static_cast<const QString *>(AValeur);
    case tkSet:
      return TexteEnsemble(AType, AValeur);
    case tkVariant:
      return static_cast<const QVariant *>(AValeur)->toString();
    case tkClassRef: {
      const TClass c = Lire<TClass>(AValeur);
      return c ? c->ClassName() : QStringLiteral("(nil)");
    }
    case tkRecord:
      return QStringLiteral("(record)");
    case tkPointer:
    case tkClass:
    case tkInterface:
      // At least eight hexadecimal digits, zero-padded: address 0x1a2b shows as 00001a2b, a longer
      // one in full.
      return QStringLiteral("(%1 @ %2)")
          .arg(NomTypeKind(AType->Kind))
          .arg(Lire<uintptr_t>(AValeur), 8, 16, QLatin1Char('0'));
    default:
      throw EInvalidOperation(
          QStringLiteral("Valeur sans texte de genre %1").arg(NomTypeKind(AType->Kind)));
  }
}
