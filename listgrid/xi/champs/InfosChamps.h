// The field descriptors of a record type, built once from its type description: each field
// (nested records and one-dimension static arrays expanded into sub-fields) with its full name,
// its offset from the start of the top-level record, and what compares, serialises and shows its
// value. The store reads fields of its articles only through them (index keys, sort fields,
// Boolean flags, checks of values, debug views).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/texte/Generics_HashMap.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/registres/AttributsRTTI.h"

enum TypeModeFiltreChamps : uint8_t {
  mfRaw,  // every descriptor
  mfStd,  // those worth showing: not under a shown parent, and shown or not a record
};

// One field. Its values are read in a whole record: AData is the top-level record's address.
class TInfoChamp {
 public:
  TInfoChamp(TInfoChamp *AParent, const QString &ANom, std::size_t AOffset, int ASize,
             const TTypeInfo *ATypeInfo);
  TInfoChamp(const TInfoChamp &) = delete;
  TInfoChamp &operator=(const TInfoChamp &) = delete;

  // Only for a field of exactly that type: otherwise False / 0, and nothing is written.
  bool GetBoolean(const void *AData) const;
  void SetBoolean(void *AData, bool AValeur) const;
  uint32_t GetCardinal(const void *AData) const;
  void SetCardinal(void *AData, uint32_t AValeur) const;

  // The value as text; a failure gives a fixed text rather than an exception.
  QString StrContenuChamp(const void *AData) const;
  // False only for an enumeration holding an ordinal outside its type's bounds.
  bool CheckValue(const void *AData) const;
  // Some enclosing descriptor shows itself through a string representation.
  bool Parent_Has_Repr() const;
  QString ToString() const;  // "nom @offset : tkKind"

  const void *Adresse(const void *AData) const {
    return static_cast<const unsigned char *>(AData) + FOffset;
  }
  void *Adresse(void *AData) const { return static_cast<unsigned char *>(AData) + FOffset; }

  QString FNomChamp;
  TInfoChamp *FParent;
  std::size_t FOffset;
  int FSize;  // -1 without type description
  const TTypeInfo *FTypeInfo;
  TTypeKind FTypeKind;
  ComPtr<IComparateurNonType> FComparateur;
  TSerialiseur_ FSerialiseur;
  TClassStringReprDecl FStringRepr;
  QStringList FValeursEnum;  // a static array's element names
};

class TInfosChamps {
 public:
  TInfosChamps() = default;
  TInfosChamps(const TInfosChamps &) = delete;
  TInfosChamps &operator=(const TInfosChamps &) = delete;

  // Whatever the case of the name; nil when absent (and on a store without descriptors).
  TInfoChamp *GetInfoChamp(const QString &ANomChamp) const;
  static TInfoChamp *GetInfoChamp(const TInfosChamps *AInfos, const QString &ANomChamp) {
    return AInfos ? AInfos->GetInfoChamp(ANomChamp) : nullptr;
  }

  QStringList NomsChamps(TypeModeFiltreChamps AFiltre) const;
  QStringList StrContenuSimple(const void *AData, TypeModeFiltreChamps AFiltre) const;
  // The row of a missing article: "<>" per field.
  QStringList ContenuInexistant(TypeModeFiltreChamps AFiltre) const;
  QString ToString() const;

  // Takes ownership; a full name already present in any case raises EListError.
  TInfoChamp *Ajouter(std::unique_ptr<TInfoChamp> AChamp);
  const std::vector<std::unique_ptr<TInfoChamp>> &Champs() const { return FChamps; }
  static bool Passe(const TInfoChamp &AChamp, TypeModeFiltreChamps AFiltre);

 private:
  THashMap<QString, TInfoChamp *> FChampsParNom;
  std::vector<std::unique_ptr<TInfoChamp>> FChamps;
};

// The descriptors of a record type. Recursive: nested records and one-dimension static arrays
// expanded, elements named "tableau[valeur]". Flat: the top-level fields only, a static array
// named "tableau[%d]" with its element count, a dynamic one "tableau[Dyn(%d)]" with its element
// size. Raises EInvalidOperation for a type that is not a record.
std::unique_ptr<TInfosChamps> CreerInfosChamps(const TTypeInfo *ATypeInfo, bool ARecursif);
