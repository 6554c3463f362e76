/*
 * Chooses the comparer, serialiser and text form for a type when its registry has no entry yet.
 * The Calculer methods look for an attribute first; comparers and serialisers then fall back on
 * the type's kind and size, and a null result means there is none. EnregistrerInfosGlobales fills
 * in the basic types beforehand, and since the first entry for a type stays, it must precede any
 * look-up of them.
 */
#include "serialisation/registres/InfosGlobales.h"

namespace {
ComPtr<IComparateurNonType> Comparateur(TypeFoncComparaisonNonType fonction) {
  return ComPtr<IComparateurNonType>(
      static_cast<IComparateurNonType *>(Creer<TComparateurNonTypeFoncComparaison>(fonction)));
}
}  // namespace

TInfosGlobalesComparateurs &TInfosGlobalesComparateurs::Instance() {
  // Built on the first call, with initialisation that the language makes thread-safe, so start-up
  // code in any unit may use the registry without depending on the order of global constructors.
  static TInfosGlobalesComparateurs instance;
  return instance;
}

TInfosGlobalesSerialiseurs &TInfosGlobalesSerialiseurs::Instance() {
  static TInfosGlobalesSerialiseurs instance;
  return instance;
}

TInfosGlobalesStringRepr &TInfosGlobalesStringRepr::Instance() {
  static TInfosGlobalesStringRepr instance;
  return instance;
}

ComPtr<IComparateurNonType> TInfosGlobalesComparateurs::Calculer(const TTypeInfo *AInfos,
                                                                 std::size_t ASize) {
  // A null description yields a null comparer, which GetInfo then stores under the null key like
  // any other answer.
  if (!AInfos) return {};
  // The attribute comes before the kind, so a type's author can replace the built-in rule. The
  // comparer made with the attribute is shared, not created again.
  if (auto attribut = AInfos->Attribut<DefaultComparer>()) return attribut->FComparateur;
  switch (AInfos->Kind) {
    case tkInteger:
      // Size alone selects the routine: four bytes compare as signed, two and one as unsigned.
      // uint32_t therefore depends on its start-up entry for unsigned order, and an eight-byte
      // integer gets nothing here, int64_t being registered at start-up too.
      switch (ASize) {
        case 4:
          return Comparateur(TBaseComparer::ComparerInteger);
        case 2:
          return Comparateur(TBaseComparer::ComparerWord);
        case 1:
          return Comparateur(TBaseComparer::ComparerByte);
        default:
          return {};
      }
    case tkChar:
      return Comparateur(TBaseComparer::ComparerAnsiChar);
    case tkWChar:
      return Comparateur(TBaseComparer::ComparerChar);
    case tkEnumeration:
      // Enumerations compare by their unsigned ordinal; a size other than 1 or 2 has no comparer.
      if (ASize == 1) return Comparateur(TBaseComparer::ComparerByte);
      if (ASize == 2) return Comparateur(TBaseComparer::ComparerWord);
      return {};
    case tkFloat:
      return Comparateur(TBaseComparer::ComparerDouble);
    case tkSet:
      // For one byte, the byte rule and numeric order coincide, so ComparerByte serves. From two
      // bytes on they differ, which rules out ComparerWord and ComparerInteger. Sizes without a
      // routine of their own, such as 3 or 32, go to a TComparateurEnsemble that carries the size.
      switch (ASize) {
        case 1:
          return Comparateur(TBaseComparer::ComparerByte);
        case 2:
          return Comparateur(TBaseComparer::ComparerEnsembleDeuxOctets);
        case 4:
          return Comparateur(TBaseComparer::ComparerEnsembleQuatreOctets);
        case 5:
          return Comparateur(TBaseComparer::ComparerEnsembleCinqOctets);
        case 6:
          return Comparateur(TBaseComparer::ComparerEnsembleSixOctets);
        case 7:
          return Comparateur(TBaseComparer::ComparerEnsembleSeptOctets);
        case 8:
          return Comparateur(TBaseComparer::ComparerEnsembleHuitOctets);
        case 9:
          return Comparateur(TBaseComparer::ComparerEnsembleNeufOctets);
        default:
          return ComPtr<IComparateurNonType>(static_cast<IComparateurNonType *>(
              Creer<TComparateurEnsemble>(static_cast<int32_t>(ASize))));
      }
    case tkClassRef:
      return Comparateur(TBaseComparer::ComparerTObject);
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return Comparateur(TBaseComparer::ComparerTexte);
    default:
      return {};
  }
}

// Only where the value's storage has the size the routine reads and writes: a 4-byte routine
// over a smaller field would run past it.
TSerialiseur_ TInfosGlobalesSerialiseurs::Calculer(const TTypeInfo *AInfos, std::size_t ASize) {
  if (!AInfos) return nullptr;
  if (auto attribut = AInfos->Attribut<DefaultSerializer>()) return attribut->FSerialiseur;
  switch (AInfos->Kind) {
    case tkInteger:
      // A two-byte integer gets null here rather than SerialiserWord; uint16_t has its serialiser
      // from the start-up entry.
      return ASize == sizeof(int32_t) ? TBaseSerialiseur::SerialiserInteger : nullptr;
    case tkWChar:
      return ASize == sizeof(QChar) ? TBaseSerialiseur::SerialiserChar : nullptr;
    case tkFloat:
      return ASize == sizeof(double) ? TBaseSerialiseur::SerialiserDouble : nullptr;
    case tkUString:
      return TBaseSerialiseur::SerialiserString;
    default:
      return nullptr;
  }
}

// Nothing is derived from kind or size: without a DefaultStringRepr attribute the answer is null,
// which callers must expect.
TClassStringReprDecl TInfosGlobalesStringRepr::Calculer(const TTypeInfo *AInfos, std::size_t) {
  if (!AInfos) return nullptr;
  if (auto attribut = AInfos->Attribut<DefaultStringRepr>()) return attribut->FStringRepr;
  return nullptr;
}

void EnregistrerInfosGlobales() {
  auto &c = TInfosGlobalesComparateurs::Instance();
  c.Enregistrer(TypeInfo<uint32_t>(), Comparateur(TBaseComparer::ComparerCardinal));
  c.Enregistrer(TypeInfo<TTypeDateTime>(), Comparateur(TBaseComparer::ComparerDate));
  c.Enregistrer(TypeInfo<bool>(), Comparateur(TBaseComparer::ComparerBoolean));
  c.Enregistrer(TypeInfo<int32_t>(), Comparateur(TBaseComparer::ComparerInteger));
  c.Enregistrer(TypeInfo<double>(), Comparateur(TBaseComparer::ComparerDouble));
  c.Enregistrer(TypeInfo<uint16_t>(), Comparateur(TBaseComparer::ComparerWord));
  c.Enregistrer(TypeInfo<QChar>(), Comparateur(TBaseComparer::ComparerChar));
  c.Enregistrer(TypeInfo<char>(), Comparateur(TBaseComparer::ComparerAnsiChar));
  c.Enregistrer(TypeInfo<int64_t>(), Comparateur(TBaseComparer::ComparerInt64));
  c.Enregistrer(TypeInfo<TGUID>(), Comparateur(TBaseComparer::ComparerTGUID));
  auto &s = TInfosGlobalesSerialiseurs::Instance();
  // The two lists differ: char, int64_t and TGUID receive a comparer only, while QString receives
  // a serialiser and leaves its comparer to Calculer.
  s.Enregistrer(TypeInfo<uint32_t>(), TBaseSerialiseur::SerialiserCardinal);
  s.Enregistrer(TypeInfo<TTypeDateTime>(), TBaseSerialiseur::SerialiserTDateTime);
  s.Enregistrer(TypeInfo<bool>(), TBaseSerialiseur::SerialiserBool);
  s.Enregistrer(TypeInfo<int32_t>(), TBaseSerialiseur::SerialiserInteger);
  s.Enregistrer(TypeInfo<double>(), TBaseSerialiseur::SerialiserDouble);
  s.Enregistrer(TypeInfo<uint16_t>(), TBaseSerialiseur::SerialiserWord);
  s.Enregistrer(TypeInfo<QChar>(), TBaseSerialiseur::SerialiserChar);
  s.Enregistrer(TypeInfo<QString>(), TBaseSerialiseur::SerialiserString);
  // Only constructs the text registry; it has no start-up entries.
  TInfosGlobalesStringRepr::Instance();
}
