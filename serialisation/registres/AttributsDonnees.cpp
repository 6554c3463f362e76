/*
 * Gives the two types their run-time descriptions, their formatter routines and the attributes the
 * type registries read. Plain functions over untyped pointers do the work; the declaration classes
 * only hand them out, the comparers wrapped in an interface object. EnregistrerAttributsDonnees
 * has to run before either type is first looked up in a registry, because a registry keeps its
 * first answer.
 */
#include "serialisation/registres/AttributsDonnees.h"

#include <mutex>

#include "platform/rtti/Descriptions.h"

RTTI_DECRIRE_TYPE(TypeVersion, t) {
  DecrireRecord<TypeVersion>(t, "TypeVersion");
}
RTTI_DECRIRE_TYPE(TypeDomaine, t) {
  DecrireRecord<TypeDomaine>(t, "TypeDomaine").Champ("Valeur", &TypeDomaine::Valeur);
}

void SerialiserVersion(const TypeVersion &AVersion, const ComPtr<IFormatter> &AFormateur) {
  AFormateur->WriteBytes(AVersion.EnOctets());
}

TypeVersion DeserialiserVersion(const ComPtr<IFormatter> &AFormateur) {
  TBytes octets;
  // The whole byte string is read before the version is built, so malformed bytes raise from
  // DepuisOctets and the caller never receives a partly filled version.
  AFormateur->ReadBytes(octets);
  return TypeVersion::DepuisOctets(octets);
}

namespace {
int32_t ComparerVersions(const void *A, const void *B) {
  return TypeVersion::Comparer(*static_cast<const TypeVersion *>(A),
                               *static_cast<const TypeVersion *>(B));
}
int32_t ComparerDomaines(const void *A, const void *B) {
  return TypeDomaine::Comparer(*static_cast<const TypeDomaine *>(A),
                               *static_cast<const TypeDomaine *>(B));
}
// One routine serves both directions. AContenu must point to a constructed TypeDomaine, which
// reading changes in place.
void SerialiserDomaine(TypeModeSerialisation AMode, void *AContenu,
                       const ComPtr<IFormatter> &AFormateur) {
  auto &domaine = *static_cast<TypeDomaine *>(AContenu);
  if (AMode == mSerialise)
    AFormateur->WriteUInt64(domaine.Valeur);
  else
    domaine.Valeur = AFormateur->ReadUInt64();
}
}  // namespace

TClassComparerDecl TComparerVersion::Classe() {
  return InstanceDeclaration<TComparerVersion>();
}
ComPtr<IComparateurNonType> TComparerVersion::CreerComparateur() const {
  return ComPtr<IComparateurNonType>(static_cast<IComparateurNonType *>(
      Creer<TComparateurNonTypeFoncComparaison>(ComparerVersions)));
}

TClassComparerDecl TComparerDomaine::Classe() {
  return InstanceDeclaration<TComparerDomaine>();
}
ComPtr<IComparateurNonType> TComparerDomaine::CreerComparateur() const {
  return ComPtr<IComparateurNonType>(static_cast<IComparateurNonType *>(
      Creer<TComparateurNonTypeFoncComparaison>(ComparerDomaines)));
}

TClassSerializerDecl TSerializerDomaine::Classe() {
  return InstanceDeclaration<TSerializerDomaine>();
}
TSerialiseur_ TSerializerDomaine::Serialiseur() const {
  return SerialiserDomaine;
}

TClassStringReprDecl TStringReprDomaine::Classe() {
  return InstanceDeclaration<TStringReprDomaine>();
}
QString TStringReprDomaine::VersTexte(const void *AContenu) const {
  return static_cast<const TypeDomaine *>(AContenu)->ToString();
}

void EnregistrerAttributsDonnees() {
  static std::once_flag fait;
  // A repeated or concurrent call attaches nothing more; later callers wait until the first has
  // finished.
  std::call_once(fait, [] {
    // The version gets a comparer only: its byte form goes through SerialiserVersion and
    // DeserialiserVersion, whose signatures differ from TSerialiseur_.
    TypeInfo<TypeVersion>()->AjouterAttribut(
        std::make_shared<DefaultComparer>(TComparerVersion::Classe()));
    const TTypeInfo *domaine = TypeInfo<TypeDomaine>();
    domaine->AjouterAttribut(std::make_shared<DefaultComparer>(TComparerDomaine::Classe()));
    domaine->AjouterAttribut(std::make_shared<DefaultSerializer>(TSerializerDomaine::Classe()));
    domaine->AjouterAttribut(std::make_shared<DefaultStringRepr>(TStringReprDomaine::Classe()));
  });
}
