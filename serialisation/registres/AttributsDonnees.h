// The serialisation side of the version and domain types (which sit below this layer): their
// forms through a formatter, and the declaration classes attached to their type information at
// start-up, so that the type registries compare, serialise and print them.
#pragma once
#include "core/donnees/Domaine.h"
#include "core/donnees/Version.h"
#include "serialisation/registres/AttributsRTTI.h"

RTTI_DECLARER_TYPE(TypeVersion);
RTTI_DECLARER_TYPE(TypeDomaine);

// The version's byte form as WriteBytes; reading a malformed form raises Exception
// "Numéros de version invalides.".
void SerialiserVersion(const TypeVersion &AVersion, const ComPtr<IFormatter> &AFormateur);
TypeVersion DeserialiserVersion(const ComPtr<IFormatter> &AFormateur);

class TComparerVersion : public TComparerDecl {
 public:
  static TClassComparerDecl Classe();
  ComPtr<IComparateurNonType> CreerComparateur() const override;
};

class TComparerDomaine : public TComparerDecl {
 public:
  static TClassComparerDecl Classe();
  ComPtr<IComparateurNonType> CreerComparateur() const override;
};

// The domain's value as one unsigned 64-bit number.
class TSerializerDomaine : public TSerializerDecl {
 public:
  static TClassSerializerDecl Classe();
  TSerialiseur_ Serialiseur() const override;
};

class TStringReprDomaine : public TStringReprDecl {
 public:
  static TClassStringReprDecl Classe();
  QString VersTexte(const void *AContenu) const override;
};

// Start-up: the attributes of the version and domain types.
void EnregistrerAttributsDonnees();
