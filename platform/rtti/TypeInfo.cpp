/*
 * Describes the base types at run time and acts on values known only by a descriptor and an
 * address. The value functions ask Operations for the descriptor's function table, which raises if
 * the type is null or lacks the operation, then call through it. The descriptor bodies at the end
 * run on the first TypeInfo<T>() call, after the size and basic operations are filled in. A
 * finished descriptor is handed out as const; its attributes can still grow, under one mutex
 * shared by the descriptors.
 */
#include "platform/rtti/TypeInfo.h"

#include <algorithm>

#include <QVariant>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Interface.h"
#include "platform/rtti/Descriptions.h"

namespace {
// Attributes are attached at start-up but may be read by any thread afterwards.
TMutex &VerrouAttributs() {
  // Constructed at the first call, so start-up code in another library can attach an attribute
  // whatever the order in which globals are initialised.
  static TMutex m;
  return m;
}

// Callers compute disponible as "type && pointer", so a null type reaches the first test without
// being dereferenced.
const TOperationsValeur &Operations(const TTypeInfo *type, bool disponible) {
  if (!type) throw EInvalidOperation(QStringLiteral("Type sans information"));
  if (!disponible)
    throw EInvalidOperation(QStringLiteral("Opération impossible sur une valeur de type %1 (%2)")
                                .arg(type->Nom, NomTypeKind(type->Kind)));
  return type->Operations;
}
}  // namespace

QString NomTypeKind(TTypeKind kind) {
  // Indexed by ordinal, so the order must follow TTypeKind. A kind added after tkProcedure needs a
  // name here and a new bound in the test below.
  static const char *const noms[] = {
      "tkUnknown", "tkInteger",  "tkChar",    "tkEnumeration", "tkFloat",   "tkString",
      "tkSet",     "tkClass",    "tkMethod",  "tkWChar",       "tkLString", "tkWString",
      "tkVariant", "tkArray",    "tkRecord",  "tkInterface",   "tkInt64",   "tkDynArray",
      "tkUString", "tkClassRef", "tkPointer", "tkProcedure"};
  if (kind > tkProcedure) return QStringLiteral("tkUnknown");
  return QString::fromLatin1(noms[kind]);
}

// The copy is made under the lock, so Attribut<A>() can walk it unlocked while another thread
// attaches; the shared pointers keep the attributes alive.
TAttributsRtti TTypeInfo::Attributs() const {
  TVerrou l(VerrouAttributs());
  return attributs_;
}

TAttributsRtti TTypeInfo::AttributsChamp(const QString &nomChamp) const {
  TVerrou l(VerrouAttributs());
  for (const auto &[nom, a] : attributsChamps_)
    if (nom.compare(nomChamp, Qt::CaseInsensitive) == 0) return a;
  // An unknown field name gives an empty list here, whereas AjouterAttributChamp raises.
  return {};
}

void TTypeInfo::AjouterAttribut(std::shared_ptr<const TAttributRtti> attribut) const {
  TVerrou l(VerrouAttributs());
  attributs_.push_back(std::move(attribut));
}

void TTypeInfo::AjouterAttributChamp(const QString &nomChamp,
                                     std::shared_ptr<const TAttributRtti> attribut) const {
  if (!Champ(nomChamp))
    throw EInvalidOperation(QStringLiteral("Champ %1 inconnu dans %2").arg(nomChamp, Nom));
  TVerrou l(VerrouAttributs());
  // One entry per field whatever the case used: attaching to "a" and then to "A" extends the same
  // list.
  for (auto &[nom, a] : attributsChamps_)
    if (nom.compare(nomChamp, Qt::CaseInsensitive) == 0) {
      a.push_back(std::move(attribut));
      return;
    }
  attributsChamps_.emplace_back(nomChamp, TAttributsRtti{std::move(attribut)});
}

const TChampRecord *TTypeInfo::Champ(const QString &nom) const {
  for (const auto &c : Champs)
    if (c.Nom.compare(nom, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// valeur must be raw, suitably aligned storage of at least Taille bytes. CopierValeur and
// ViderValeur assign instead, so they need values already constructed.
void CreerValeur(const TTypeInfo *type, void *valeur) {
  Operations(type, type && type->Operations.Creer).Creer(valeur);
}
void DetruireValeur(const TTypeInfo *type, void *valeur) {
  Operations(type, type && type->Operations.Detruire).Detruire(valeur);
}
void CopierValeur(const TTypeInfo *type, void *destination, const void *source) {
  Operations(type, type && type->Operations.Copier).Copier(destination, source);
}
void ViderValeur(const TTypeInfo *type, void *valeur) {
  Operations(type, type && type->Operations.Vider).Vider(valeur);
}

std::ptrdiff_t LongueurTableau(const TTypeInfo *type, const void *valeur) {
  // A static array has no Longueur operation: its length belongs to the type, and valeur is not
  // read.
  if (type && type->Kind == tkArray) return type->NombreElements;
  return Operations(type, type && type->Operations.Longueur).Longueur(valeur);
}

void RedimensionnerTableau(const TTypeInfo *type, void *valeur, std::ptrdiff_t longueur) {
  if (longueur < 0) throw ERangeError(QStringLiteral("Longueur négative"));
  Operations(type, type && type->Operations.Redimensionner).Redimensionner(valeur, longueur);
}

void *AdresseElement(const TTypeInfo *type, void *valeur, std::ptrdiff_t index) {
  // Comes first because it rejects a null type, which the range error below would dereference.
  const auto &o = Operations(type, type && type->Operations.Element);
  // Element does no bounds check of its own. With 3 elements, 0 to 2 pass and 3 raises. An array
  // indexed by an enumeration also takes a position from 0, not an ordinal.
  if (index < 0 || index >= LongueurTableau(type, valeur))
    throw ERangeError(QStringLiteral("Indice %1 hors du tableau %2").arg(index).arg(type->Nom));
  return o.Element(valeur, index);
}

const void *AdresseElementLu(const TTypeInfo *type, const void *valeur, std::ptrdiff_t index) {
  const auto &o = Operations(type, type && type->Operations.ElementLu);
  if (index < 0 || index >= LongueurTableau(type, valeur))
    throw ERangeError(QStringLiteral("Indice %1 hors du tableau %2").arg(index).arg(type->Nom));
  return o.ElementLu(valeur, index);
}

namespace rtti_detail {
void DeclarationIncorrecte(const QString &type, const QString &raison) {
  throw EInvalidOperation(
      QStringLiteral("Déclaration de type incorrecte: %1 (%2)").arg(type, raison));
}

void FixerOrdinal(TTypeInfo &t, TOrdType ot, bool signe, int64_t min, int64_t max) {
  t.TypeOrdinal = ot;
  t.Signe = signe;
  t.MinValue = min;
  t.MaxValue = max;
  t.MaxValueNonSigne = static_cast<uint64_t>(max);
}

void TerminerRecord(TTypeInfo &t) {
  std::vector<const TChampRecord *> champs;
  for (const auto &c : t.Champs) {
    // A field aligned on 4 but placed at offset 2, for example, marks the record as packed.
    if (c.Offset % c.Alignement != 0) t.Packe = true;
    champs.push_back(&c);
  }
  // Sorting pointers leaves Champs in its own order. Once sorted, comparing neighbours is enough
  // to find an overlap: a field of 8 bytes at offset 0 followed by one at offset 4 gives 4 < 8.
  std::sort(champs.begin(), champs.end(), [](auto *a, auto *b) { return a->Offset < b->Offset; });
  for (std::size_t i = 1; i < champs.size(); ++i)
    if (champs[i]->Offset < champs[i - 1]->Offset + champs[i - 1]->Type->Taille)
      t.Chevauchant = true;
}
}  // namespace rtti_detail

namespace {
template <class S>
void Ordinal(TTypeInfo &t, TTypeKind kind, const char *nom) {
  t.Kind = kind;
  t.Nom = QString::fromLatin1(nom);
  rtti_detail::FixerOrdinal(t, rtti_detail::OrdinalDe<S>(), std::is_signed_v<S>,
                            static_cast<int64_t>(std::numeric_limits<S>::min()),
                            static_cast<int64_t>(std::numeric_limits<S>::max()));
}
// Kept apart from FixerOrdinal because UInt64's maximum does not fit in int64_t: MaxValue becomes
// -1 while MaxValueNonSigne holds 18446744073709551615, so readers must look at Signe first.
template <class S>
void Entier64(TTypeInfo &t, const char *nom) {
  t.Kind = tkInt64;
  t.Nom = QString::fromLatin1(nom);
  t.Signe = std::is_signed_v<S>;
  t.MinValue = static_cast<int64_t>(std::numeric_limits<S>::min());
  t.MaxValue = static_cast<int64_t>(std::numeric_limits<S>::max());
  t.MaxValueNonSigne = static_cast<uint64_t>(std::numeric_limits<S>::max());
}
void Flottant(TTypeInfo &t, TFloatType ft, const char *nom) {
  t.Kind = tkFloat;
  t.TypeFlottant = ft;
  t.Nom = QString::fromLatin1(nom);
}
}  // namespace

RTTI_DECRIRE_TYPE(bool, t) {
  t.Kind = tkEnumeration;
  t.Nom = QStringLiteral("Boolean");
  t.NomsEnumeration = {QStringLiteral("False"), QStringLiteral("True")};
  rtti_detail::FixerOrdinal(t, otUByte, false, 0, 1);
}
RTTI_DECRIRE_TYPE(int8_t, t) {
  Ordinal<int8_t>(t, tkInteger, "ShortInt");
}
RTTI_DECRIRE_TYPE(uint8_t, t) {
  Ordinal<uint8_t>(t, tkInteger, "Byte");
}
RTTI_DECRIRE_TYPE(int16_t, t) {
  Ordinal<int16_t>(t, tkInteger, "SmallInt");
}
RTTI_DECRIRE_TYPE(uint16_t, t) {
  Ordinal<uint16_t>(t, tkInteger, "Word");
}
RTTI_DECRIRE_TYPE(int32_t, t) {
  Ordinal<int32_t>(t, tkInteger, "Integer");
}
RTTI_DECRIRE_TYPE(uint32_t, t) {
  Ordinal<uint32_t>(t, tkInteger, "Cardinal");
}
RTTI_DECRIRE_TYPE(int64_t, t) {
  Entier64<int64_t>(t, "Int64");
}
RTTI_DECRIRE_TYPE(uint64_t, t) {
  Entier64<uint64_t>(t, "UInt64");
}
// Bounds are written out because the signedness of char depends on the platform; numeric_limits
// could give -128..127.
RTTI_DECRIRE_TYPE(char, t) {
  t.Kind = tkChar;
  t.Nom = QStringLiteral("AnsiChar");
  rtti_detail::FixerOrdinal(t, otUByte, false, 0, 255);
}
RTTI_DECRIRE_TYPE(QChar, t) {
  t.Kind = tkWChar;
  t.Nom = QStringLiteral("Char");
  rtti_detail::FixerOrdinal(t, otUWord, false, 0, 65535);
}
RTTI_DECRIRE_TYPE(float, t) {
  Flottant(t, ftSingle, "Single");
}
RTTI_DECRIRE_TYPE(double, t) {
  Flottant(t, ftDouble, "Double");
}
// Kind and TypeFlottant are the same as for Double, so only the descriptor's address or name tells
// a date from a number.
RTTI_DECRIRE_TYPE(TTypeDateTime, t) {
  Flottant(t, ftDouble, "TDateTime");
}
RTTI_DECRIRE_TYPE(QString, t) {
  t.Kind = tkUString;
  t.Nom = QStringLiteral("string");
}
RTTI_DECRIRE_TYPE(QByteArray, t) {
  // Must precede the name below, since it sets Nom to "TArray<Byte>".
  rtti_detail::DecrireTableauDynamique<QByteArray, uint8_t>(t);
  t.Nom = QStringLiteral("TBytes");
}
// Needs the full QVariant include: the header only forward-declares it, and building the
// descriptor takes its size.
RTTI_DECRIRE_TYPE(QVariant, t) {
  t.Kind = tkVariant;
  t.Nom = QStringLiteral("Variant");
}
RTTI_DECRIRE_TYPE(TGUID, t) {
  DecrireRecord<TGUID>(t, "TGUID")
      .Champ("D1", &TGUID::D1)
      .Champ("D2", &TGUID::D2)
      .Champ("D3", &TGUID::D3)
      .Champ<std::array<uint8_t, 8>>("D4", &TGUID::D4);
}
// The operations act on the pointer itself: ViderValeur sets it to null and leaves what it points
// to untouched.
RTTI_DECRIRE_TYPE(void *, t) {
  t.Kind = tkPointer;
  t.Nom = QStringLiteral("Pointer");
}
// Values are stored as ComPtr<IInterface>, so the size and operations are those of the reference,
// not of the object.
RTTI_DECRIRE_TYPE(IInterface, t) {
  DecrireInterface<IInterface>(t, "IInterface");
}
// The names must stay in the order of the enumeration, from pfVar to pfResult.
RTTI_DECRIRE_TYPE(TParamFlag, t) {
  DecrireEnumeration<TParamFlag>(
      t, "TParamFlag",
      {"pfVar", "pfConst", "pfArray", "pfAddress", "pfReference", "pfOut", "pfResult"});
}
