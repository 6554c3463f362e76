// The XML formatter reading a document: declared objects (results and errors) through the full
// format, which covers every text token on the way.
// Property: every document is read or refused with the framework's exception, and an object
// read is written back and read again to the same text.
#include <QBuffer>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "serialisation/FormateurXml.h"
#include "serialisation/Resultat.h"

namespace {
QByteArray Ecrire(const ComPtr<IInterface> &objet) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<TFormateurXml>(&tampon);
  try {
    f->WriteInterface(objet, TFSTout::Classe());
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
  return tampon.data();
}

ComPtr<IInterface> Lire(const QByteArray &octets) {
  QBuffer tampon;
  tampon.setData(octets);
  tampon.open(QIODevice::ReadOnly);
  auto *f = Creer<TFormateurXml>(&tampon);
  ComPtr<IInterface> objet;
  try {
    f->ReadInterface(TFSTout::Classe(), objet);
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
  return objet;
}

void EcrireGraines(const QString &dossier) {
  auto racine = ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultat>(true)));
  auto erreur = Supports<IResultat>(TErreur::Creer(QStringLiteral("échec <&> \r\n")));
  Supports<IResultat>(TErreurAnnulation::Creer(QStringLiteral("  ")))->AjouterDans(erreur);
  racine->AjouterSousResultat(erreur);
  racine->AjouterSousResultat(Supports<IResultat>(TErreur::Creer(QString())));
  fuzz::EcrireGraine(dossier, QStringLiteral("arbre"), Ecrire(racine));
  fuzz::EcrireGraine(dossier, QStringLiteral("nil"), Ecrire(nullptr));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  EnregistrerMetaInfoSerialisation();
  EnregistrerObjetSerialisable();
  EnregistrerResultats();
  if (!fuzz::DossierGraines().isEmpty()) {
    EcrireGraines(fuzz::DossierGraines());
    std::exit(0);
  }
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
