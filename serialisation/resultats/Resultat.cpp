/*
 * Builds trees of results, flattens them, streams them and wraps them in exceptions. Errors gather
 * under a parent through AjouterA or AjouterSousResultat, and CreerException then puts the whole
 * tree behind an EResultat whose message comes from the root. Reading a stream rebuilds the same
 * tree, leaving out what is not a result.
 */
#include "serialisation/resultats/Resultat.h"

#include <algorithm>

void TResultat::GetTousResultats(IResultats &AResultats) {
  AResultats.clear();
  for (const ComPtr<IResultat> &r : FResultats) {
    AResultats.append(r);
    // Each sub-result fills a list of its own, because the call clears the list it is given. With
    // sub-results B and C, and D under B, the answer is B, D, C.
    IResultats dessous;
    r->GetTousResultats(dessous);
    AResultats += dessous;
  }
}

std::unique_ptr<EResultat> TResultat::CreerException() {
  // A counted reference that the exception keeps, so the result lives at least as long as the
  // exception carrying it.
  const ComPtr<IResultat> moi(static_cast<IResultat *>(this));
  if (EstAnnulation()) return std::make_unique<EResultatAnnulation>(moi);
  return std::make_unique<EResultat>(moi);
}

void TResultat::AjouterSousResultat(const ComPtr<IResultat> &AResultat) {
  // Nil is refused here and in Deserialiser, so GetTousResultats can call each element without a
  // test.
  if (AResultat) FResultats.append(AResultat);
}

void TResultat::AjouterDans(const ComPtr<IResultat> &AParent) {
  if (AParent) AParent->AjouterSousResultat(ComPtr<IResultat>(static_cast<IResultat *>(this)));
}

void TResultat::Serialiser(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->WriteInteger(static_cast<int32_t>(FResultats.size()));
  for (const ComPtr<IResultat> &r : FResultats) AFormateur->WriteInterface(r, AFormat);
}

void TResultat::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                             TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  const int32_t nombre = AFormateur->ReadInteger();
  // Room made once rather than grown step by step; bounded, as the count comes from a peer.
  if (nombre > 0) FResultats.reserve(FResultats.size() + std::min(nombre, 1024));
  // Each announced object is read even when it is then dropped, which keeps the stream in place
  // for what follows, such as TErreur's message. A count of 3 with one foreign object adds 2
  // sub-results; a zero or negative count reads none.
  for (int32_t i = 0; i < nombre; ++i) {
    ComPtr<IInterface> objet;
    AFormateur->ReadInterface(AFormat, objet);
    if (auto r = Supports<IResultat>(objet)) FResultats.append(r);
  }
}

void TErreur_::AjouterA(ComPtr<IResultat> &AResultat, const QString &AMessage) {
  // AMessage serves only when the parent is created: a second error added to the same parent
  // leaves its message unchanged.
  if (!AResultat) AResultat = TErreur::Creer(AMessage);
  // The cast goes through IErreur because TErreur_ has two IResultat bases, one from TResultat and
  // one from IErreur, so a direct conversion would be ambiguous.
  AResultat->AjouterSousResultat(ComPtr<IResultat>(static_cast<IErreur *>(this)));
}

ComPtr<IErreur> TErreur::Creer(const QString &AMessage) {
  // The :: is needed: inside the class, Creer names this static method, which hides the global
  // template.
  auto *e = ::Creer<TErreur>(true);
  e->Message = AMessage;
  return ComPtr<IErreur>(static_cast<IErreur *>(e));
}

void TErreur::Serialiser(const ComPtr<IFormatter> &AFormateur,
                         TypeClasseFormatSerialisation AFormat) {
  TErreur_::Serialiser(AFormateur, AFormat);
  AFormateur->WriteString(Message);
}

void TErreur::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) {
  TErreur_::Deserialiser(AFormateur, AFormat);
  AFormateur->ReadString(Message);
}

ComPtr<IErreur> TErreurAnnulation::Creer(const QString &AMessage) {
  auto *e = ::Creer<TErreurAnnulation>(true);
  e->Message = AMessage;
  return ComPtr<IErreur>(static_cast<IErreur *>(e));
}

EResultat::EResultat(const ComPtr<IResultat> &AResultat) {
  AffecterResultat(AResultat);
}

void EResultat::AffecterResultat(const ComPtr<IResultat> &AResultat) {
  FResultat = AResultat;
  // Without a result the message set before stays; after Deserialiser, that is the one read from
  // the stream.
  if (!FResultat) return;
  QString message;
  FResultat->GetMessage(message);
  SetMessage(message);
}

void EResultat::Serialiser(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->WriteInterface(FResultat, AFormat);
}

void EResultat::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                             TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  ComPtr<IInterface> objet;
  AFormateur->ReadInterface(AFormat, objet);
  AffecterResultat(Supports<IResultat>(objet));
}

void EnregistrerResultats() {
  static const bool fait = [] {
    // Every class of the tree is declared now, not on its first write: a peer's stream may
    // bring any of them, a plain result included, before this process has written one.
    const TClass classes[] = {
        EnregistrerClasseSerialisable<TResultat, TObjetSerialisable>("TResultat"),
        EnregistrerClasseSerialisable<TErreur_, TResultat>("TErreur_"),
        EnregistrerClasseSerialisable<TErreur, TErreur_>("TErreur"),
        EnregistrerClasseSerialisable<TErreurAnnulation, TErreur>("TErreurAnnulation"),
    };
    ComPtr<IMetaInfoClasse> meta;
    for (const TClass &classe : classes) TObjetSerialisable::ObtenirMetaInfoClasse(classe, meta);
    // Comes first because it registers EExceptionSerialisable, which EResultat names as its parent
    // below.
    EnregistrerExceptionsSerialisables();
    const TClass exceptions[] = {
        EnregistrerExceptionSerialisable<EResultat, EExceptionSerialisable>("EResultat"),
        EnregistrerExceptionSerialisable<EResultatAnnulation, EResultat>("EResultatAnnulation"),
    };
    for (const TClass &classe : exceptions)
      EExceptionSerialisable::DeclarerMetaInfoClasse(classe, meta);
    return true;
  }();
  (void)fait;
}
