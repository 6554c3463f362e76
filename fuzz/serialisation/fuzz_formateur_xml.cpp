// The XML formatter reading a document: declared objects (results, errors and serialisable
// exceptions) through the full format, which covers every text token on the way.
// Property: every document is read or refused with the framework's exception, and an object
// read is written back and read again to the same text.
#include <QBuffer>

#include "core/objets/ObjetPossede.h"
#include "fuzz/serialisation/GrainesSerialisation.h"
#include "serialisation/formateurs/FormateurXml.h"

namespace {
QByteArray Ecrire(const ComPtr<IInterface> &objet) {
  return fuzz::EcrireAvec<TFormateurXml>(
      [&](TFormateurXml *f) { f->WriteInterface(objet, TFSTout::Classe()); });
}

ComPtr<IInterface> Lire(const QByteArray &octets) {
  QBuffer tampon;
  tampon.setData(octets);
  tampon.open(QIODevice::ReadOnly);
  TObjetPossede<TFormateurXml> f(Creer<TFormateurXml>(&tampon));
  ComPtr<IInterface> objet;
  f->ReadInterface(TFSTout::Classe(), objet);
  f.Liberer();
  return objet;
}

void EcrireGraines(const QString &dossier) {
  fuzz::EcrireGraine(dossier, QStringLiteral("arbre"), Ecrire(fuzz::ArbreResultats()));
  fuzz::EcrireGraine(dossier, QStringLiteral("nil"), Ecrire(nullptr));
  EResultat resultat(fuzz::ArbreResultats());
  fuzz::EcrireGraine(dossier, QStringLiteral("exception_resultat"),
                     Ecrire(Supports<IInterface>(static_cast<IFSTout *>(&resultat))));
  EExceptionSerialisableAvecTitre titre(QStringLiteral("échec"), QStringLiteral(" "));
  fuzz::EcrireGraine(dossier, QStringLiteral("exception_titre"),
                     Ecrire(Supports<IInterface>(static_cast<IFSTout *>(&titre))));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserSerialisation();
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  ComPtr<IInterface> objet;
  try {
    objet = Lire(fuzz::Octets(donnees, taille));
  } catch (const Exception &) {
    return 0;
  }
  const QByteArray ecrit = Ecrire(objet);
  fuzz::Verifier(Ecrire(Lire(ecrit)) == ecrit, "un objet lu se réécrit à l'identique",
                 QString::fromUtf8(ecrit));
  return 0;
}
