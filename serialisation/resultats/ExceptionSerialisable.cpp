/*
 * Moves exceptions through a formatter's stream and makes their classes readable there. Each
 * Deserialiser reads in the order its Serialiser wrote, inherited fields first, so a change on one
 * side needs the same change on the other. To be rebuilt, a class needs meta-information that
 * holds an instantiator, which DeclarerMetaInfoClasse attaches. The instantiator builds an empty
 * exception, Deserialiser fills it, and ExceptionLue hands it to an owner.
 */
#include "serialisation/resultats/ExceptionSerialisable.h"

void EExceptionSerialisable::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                        TypeClasseFormatSerialisation) {
  AFormateur->WriteString(Message());
}

void EExceptionSerialisable::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                          TypeClasseFormatSerialisation) {
  QString message;
  AFormateur->ReadString(message);
  SetMessage(message);
}

void EExceptionSerialisable::GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) {
  DeclarerMetaInfoClasse(ClasseObjet(*this), AMetaInfo);
}

void EExceptionSerialisable::DeclarerMetaInfoClasse(TClass AClasse,
                                                    ComPtr<IMetaInfoClasse> &AMetaInfo) {
  // Under the registry's lock: another thread may be reading a peer's exception of this class.
  TVerrouMetaInfo verrou;
  AMetaInfo = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  // Reached again for each object that asks for its meta-information, so an instantiator already
  // there is kept and no second one is attached.
  if (AMetaInfo && !Supports<IInstanciateur>(AMetaInfo)) DeclarerInstanciateur(AMetaInfo);
}

void EExceptionSerialisable::DeclarerInstanciateur(const ComPtr<IMetaInfoClasse> &AMetaInfoClasse) {
  AMetaInfoClasse->AjouterExtension(
      IInstanciateur::IID, CreerInterface<IAvecConteneur, TInstanciateurExceptionSerialisable>(
                               AMetaInfoClasse->GetClasse()));
}

void EExceptionSerialisableAvecTitre::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                 TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->WriteString(FTitre);
}

void EExceptionSerialisableAvecTitre::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                   TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  AFormateur->ReadString(FTitre);
}

void EExceptionRendueSerialisable::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                              TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->WriteString(FNomClasseExceptionOrigine);
}

void EExceptionRendueSerialisable::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  AFormateur->ReadString(FNomClasseExceptionOrigine);
}

TObjetInterfacable *TInstanciateurExceptionSerialisable::Instancier() {
  TClass classe = GetClasse();
  // A class without a virtual constructor cannot be built from its TClass alone: the answer is
  // nil, and the caller must expect it.
  if (!classe || !classe->AConstructeurVirtuel()) return nullptr;
  return InstancierClasse<TObjetInterfacable>(classe, false);
}

std::unique_ptr<EExceptionSerialisable> ExceptionLue(TObjetInterfacable *AObjet) {
  // A nil AObjet fails the cast too and reaches the final return without a Free. On success the
  // unique_ptr is what deletes the exception, as its own counting does not.
  if (auto *e = dynamic_cast<EExceptionSerialisable *>(AObjet))
    return std::unique_ptr<EExceptionSerialisable>(e);
  if (AObjet) AObjet->Free();
  return nullptr;
}

void EnregistrerExceptionsSerialisables() {
  static const bool fait = [] {
    // The braces evaluate their elements in order, so EExceptionSerialisable is registered before
    // the two classes that name it as their parent.
    const TClass classes[] = {
        EnregistrerExceptionSerialisable<EExceptionSerialisable, TObjetInterfacable>(
            "EExceptionSerialisable"),
        EnregistrerExceptionSerialisable<EExceptionSerialisableAvecTitre, EExceptionSerialisable>(
            "EExceptionSerialisableAvecTitre"),
        EnregistrerExceptionSerialisable<EExceptionRendueSerialisable, EExceptionSerialisable>(
            "EExceptionRendueSerialisable"),
    };
    ComPtr<IMetaInfoClasse> meta;
    for (const TClass &classe : classes)
      EExceptionSerialisable::DeclarerMetaInfoClasse(classe, meta);
    return true;
  }();
  (void)fait;
}
