/*
 * Flattens a record's type description into an ordered list of field descriptors, each with its
 * full name, its offset and the comparer, serialiser and text representation found in the global
 * registries. The recursive build opens nested records and static arrays, Parcourir and Developper
 * calling each other, and adds a parent before its children; the other build lists the direct
 * fields only. The list owns the descriptors and also indexes them by lower-case name. Given a
 * record's data, a descriptor then reads, writes, checks or prints its field.
 */
#include "listgrid/xi/champs/InfosChamps.h"

#include <cstring>

#include "listgrid/xi/champs/TexteValeur.h"
#include "platform/base/Exceptions.h"
#include "serialisation/registres/InfosGlobales.h"

namespace {
const QString TexteInvalide =
    QStringLiteral("<Invalide, exception dans TInfoChamp.StrContenuChamp>");

// An array's elements joined, each through its type's own representation when it has one.
QString TexteDe(const TTypeInfo *type, const void *valeur) {
  // Arrays are opened before the registry is asked, so a representation registered for an array
  // type is not looked up here; StrContenuChamp tries the field's own one first. Nested arrays
  // recurse, giving the form [[a,b],[c,d]].
  if (type && (type->Kind == tkArray || type->Kind == tkDynArray)) {
    QStringList elements;
    const std::ptrdiff_t n = LongueurTableau(type, valeur);
    for (std::ptrdiff_t i = 0; i < n; ++i)
      elements.append(TexteDe(type->TypeElement, AdresseElementLu(type, valeur, i)));
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
  }
  if (type)
    if (TClassStringReprDecl repr =
            TInfosGlobalesStringRepr::Instance().GetInfo(type, type->Taille))
      return repr->VersTexte(valeur);
  return TexteValeur(type, valeur);
}

bool EstTableauUneDimension(const TTypeInfo *type) {
  // The type facility has one-dimension static arrays only (C++ nests arrays of arrays).
  return type && type->Kind == tkArray;
}

// The element names of a static array: the index enumeration's value names, else "0", "1", ...
QStringList NomsElements(const TTypeInfo *tableau) {
  QStringList noms;
  const TTypeInfo *index = tableau->TypeIndex;
  if (index && index->Kind == tkEnumeration) {
    for (int64_t o = index->MinValue; o <= index->MaxValue; ++o) {
      // Rebases the ordinal on the first value: with MinValue 2, ordinal 3 takes the name at index
      // 1. An ordinal past the end of the names shows as its number.
      const qsizetype k = static_cast<qsizetype>(o - index->MinValue);
      noms.append(k < index->NomsEnumeration.size() ? index->NomsEnumeration[k]
                                                    : QString::number(o));
    }
  } else {
    for (int k = 0; k < tableau->NombreElements; ++k) noms.append(QString::number(k));
  }
  return noms;
}

class TConstructeurInfos {
 public:
  explicit TConstructeurInfos(TInfosChamps &AInfos) : infos_(AInfos) {}

  TInfoChamp *Ajouter(TInfoChamp *parent, const QString &nom, std::size_t offset,
                      const TTypeInfo *type) {
    const int taille = type ? static_cast<int>(type->Taille) : -1;
    // The pointer stays good while the list grows, since growth moves the owning pointers and not
    // the descriptors; children can therefore keep it as their FParent.
    TInfoChamp *c = infos_.Ajouter(std::make_unique<TInfoChamp>(parent, nom, offset, taille, type));
    // A dynamic array of one-byte integers without a registered comparer gets a byte array one, so
    // it can still serve as a sort criterion. A registered comparer keeps priority.
    if (!c->FComparateur && type && type->Kind == tkDynArray && type->TypeElement &&
        type->TypeElement->Kind == tkInteger && type->TypeElement->Taille == 1)
      c->FComparateur = CreerInterface<IComparateurNonType, TComparateurTableauOctets>(type);
    return c;
  }

  // The fields of a record type below APrefixe, AParent, ABase.
  void Parcourir(const TTypeInfo *type, const QString &prefixe, TInfoChamp *parent,
                 std::size_t base) {
    if (!type || type->Kind != tkRecord) return;
    for (const TChampRecord &champ : type->Champs) {
      // Offsets count from the outermost record: a field at 4 in a record placed at 16 gets 20.
      TInfoChamp *c = Ajouter(parent, prefixe + champ.Nom, base + champ.Offset, champ.Type);
      Developper(c);
    }
  }

 private:
  // The recursion ends because only records and static arrays are opened, and neither can contain
  // itself by value. A dynamic array stays a single field.
  void Developper(TInfoChamp *c) {
    const TTypeInfo *type = c->FTypeInfo;
    if (!type) return;
    if (type->Kind == tkRecord) {
      Parcourir(type, c->FNomChamp + QLatin1Char('.'), c, c->FOffset);
    } else if (EstTableauUneDimension(type)) {
      c->FValeursEnum = NomsElements(type);
      const TTypeInfo *element = type->TypeElement;
      // An array of 24 bytes with 3 elements gives 8, so the element at index 2 lies 16 bytes
      // after the array's start. The test avoids a division by zero on an empty array.
      const std::size_t tailleElement =
          type->NombreElements ? type->Taille / static_cast<std::size_t>(type->NombreElements) : 0;
      for (qsizetype k = 0; k < c->FValeursEnum.size(); ++k) {
        const QString nom = c->FNomChamp + QLatin1Char('[') + c->FValeursEnum[k] + QLatin1Char(']');
        TInfoChamp *e =
            Ajouter(c, nom, c->FOffset + static_cast<std::size_t>(k) * tailleElement, element);
        // Record elements are opened with names such as "tab[0].x"; an element that is itself an
        // array stays one field.
        if (element && element->Kind == tkRecord)
          Parcourir(element, nom + QLatin1Char('.'), e, e->FOffset);
      }
    }
  }

  TInfosChamps &infos_;
};
}  // namespace

TInfoChamp::TInfoChamp(TInfoChamp *AParent, const QString &ANom, std::size_t AOffset, int ASize,
                       const TTypeInfo *ATypeInfo)
    : FNomChamp(ANom),
      FParent(AParent),
      FOffset(AOffset),
      FSize(ASize),
      FTypeInfo(ATypeInfo),
      FTypeKind(ATypeInfo ? ATypeInfo->Kind : tkUnknown) {
  // A field without type information has size -1, which would become a huge unsigned value; the
  // registries are given 0 instead.
  const auto taille = static_cast<std::size_t>(ASize < 0 ? 0 : ASize);
  FComparateur = TInfosGlobalesComparateurs::Instance().GetInfo(ATypeInfo, taille);
  FSerialiseur = TInfosGlobalesSerialiseurs::Instance().GetInfo(ATypeInfo, taille);
  FStringRepr = TInfosGlobalesStringRepr::Instance().GetInfo(ATypeInfo, taille);
}

bool TInfoChamp::GetBoolean(const void *AData) const {
  if (FTypeInfo != TypeInfo<bool>()) return false;
  // Read as a byte because loading a bool that holds neither 0 nor 1 is undefined behaviour; here
  // a non-zero byte counts as True.
  return *static_cast<const unsigned char *>(Adresse(AData)) != 0;
}

void TInfoChamp::SetBoolean(void *AData, bool AValeur) const {
  // On a field of another type the call does nothing and reports nothing, and GetBoolean answers
  // False. The Cardinal pair follows the same rule.
  if (FTypeInfo != TypeInfo<bool>()) return;
  *static_cast<bool *>(Adresse(AData)) = AValeur;
}

uint32_t TInfoChamp::GetCardinal(const void *AData) const {
  if (FTypeInfo != TypeInfo<uint32_t>()) return 0;
  uint32_t v;
  // Copied as bytes, so the field may lie at an unaligned address.
  std::memcpy(&v, Adresse(AData), sizeof v);
  return v;
}

void TInfoChamp::SetCardinal(void *AData, uint32_t AValeur) const {
  if (FTypeInfo != TypeInfo<uint32_t>()) return;
  std::memcpy(Adresse(AData), &AValeur, sizeof AValeur);
}

QString TInfoChamp::StrContenuChamp(const void *AData) const {
  // An exception becomes a fixed text, so one unreadable field does not stop the listing of the
  // others.
  try {
    if (FStringRepr) return FStringRepr->VersTexte(Adresse(AData));
    return TexteDe(FTypeInfo, Adresse(AData));
  } catch (...) {
    return TexteInvalide;
  }
}

bool TInfoChamp::CheckValue(const void *AData) const {
  // Only enumerations have a range to check, both bounds included: with values 0 to 2, a stored 3
  // gives False.
  if (FTypeKind != tkEnumeration) return true;
  const int64_t o = OrdinalStocke(FTypeInfo, Adresse(AData));
  return o >= FTypeInfo->MinValue && o <= FTypeInfo->MaxValue;
}

bool TInfoChamp::Parent_Has_Repr() const {
  // The walk starts at the parent, so the field's own representation does not count.
  for (const TInfoChamp *p = FParent; p; p = p->FParent)
    if (p->FStringRepr) return true;
  return false;
}

QString TInfoChamp::ToString() const {
  return QStringLiteral("%1 @%2 : %3").arg(FNomChamp).arg(FOffset).arg(NomTypeKind(FTypeKind));
}

TInfoChamp *TInfosChamps::GetInfoChamp(const QString &ANomChamp) const {
  return FChampsParNom.Get(ANomChamp.toLower());
}

TInfoChamp *TInfosChamps::Ajouter(std::unique_ptr<TInfoChamp> AChamp) {
  TInfoChamp *c = AChamp.get();
  // GetInfoChamp lowers the case in the same way; both must agree or a name with capitals would
  // not be found.
  FChampsParNom.Add(c->FNomChamp.toLower(), c);
  FChamps.push_back(std::move(AChamp));
  return c;
}

bool TInfosChamps::Passe(const TInfoChamp &AChamp, TypeModeFiltreChamps AFiltre) {
  if (AFiltre == mfRaw) return true;
  // A field below a represented ancestor is dropped, as the ancestor's text stands for it, and a
  // record without representation gives way to its fields. If "pos" has a representation it is
  // listed without "pos.x"; if not, "pos.x" is listed without "pos".
  return !AChamp.Parent_Has_Repr() && (AChamp.FStringRepr || AChamp.FTypeKind != tkRecord);
}

// Same order and filter as StrContenuSimple and ContenuInexistant, so for one AFiltre the entries
// at the same index concern the same field.
QStringList TInfosChamps::NomsChamps(TypeModeFiltreChamps AFiltre) const {
  QStringList r;
  for (const auto &c : FChamps)
    if (Passe(*c, AFiltre)) r.append(c->ToString());
  return r;
}

QStringList TInfosChamps::StrContenuSimple(const void *AData, TypeModeFiltreChamps AFiltre) const {
  QStringList r;
  for (const auto &c : FChamps)
    if (Passe(*c, AFiltre)) r.append(c->StrContenuChamp(AData));
  return r;
}

QStringList TInfosChamps::ContenuInexistant(TypeModeFiltreChamps AFiltre) const {
  QStringList r;
  for (const auto &c : FChamps)
    if (Passe(*c, AFiltre)) r.append(QStringLiteral("<>"));
  return r;
}

QString TInfosChamps::ToString() const {
  QString r;
  for (const auto &c : FChamps) r += c->ToString() + QStringLiteral("; ");
  return r;
}

std::unique_ptr<TInfosChamps> CreerInfosChamps(const TTypeInfo *ATypeInfo, bool ARecursif) {
  if (!ATypeInfo || ATypeInfo->Kind != tkRecord)
    throw EInvalidOperation(QStringLiteral("Pas de champs hors d'un record (%1)")
                                .arg(ATypeInfo ? ATypeInfo->Nom : QStringLiteral("nil")));
  auto infos = std::make_unique<TInfosChamps>();
  TConstructeurInfos constructeur(*infos);
  if (ARecursif) {
    constructeur.Parcourir(ATypeInfo, QString(), nullptr, 0);
    return infos;
  }
  for (const TChampRecord &champ : ATypeInfo->Champs) {
    QString nom = champ.Nom;
    const TTypeInfo *t = champ.Type;
    // Here the name itself carries the array's shape: "tab" with 4 elements becomes "tab[4]", and
    // a dynamic array of 8-byte elements "tab[Dyn(8)]". A lookup by name must include that suffix.
    if (t && t->Kind == tkArray)
      nom += QStringLiteral("[%1]").arg(t->NombreElements);
    else if (t && t->Kind == tkDynArray)
      nom += QStringLiteral("[Dyn(%1)]").arg(t->TypeElement ? t->TypeElement->Taille : 0);
    constructeur.Ajouter(nullptr, nom, champ.Offset, t);
  }
  return infos;
}
