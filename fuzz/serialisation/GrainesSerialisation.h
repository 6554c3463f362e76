// What the targets of the formatters share: the start-up of the serialisation classes, the tree
// of results and errors their seeds are written from, and the writing of bytes through a
// formatter that the target names.
#pragma once
#include <QBuffer>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/ALaSortie.h"
#include "serialisation/resultats/Resultat.h"

namespace fuzz {

// Once per process: the test folders and the classes a stream may name.
inline void InitialiserSerialisation() {
  Initialiser();
  EnregistrerMetaInfoSerialisation();
  EnregistrerObjetSerialisable();
  EnregistrerResultats();
}

// A result holding an error with accents, markup and line ends (under it a cancellation whose
// message is blank) and an error with an empty message: every token kind the readers of results
// meet.
inline ComPtr<IResultat> ArbreResultats() {
  auto racine = ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultat>(true)));
  auto erreur = Supports<IResultat>(TErreur::Creer(QStringLiteral("échec <&> \r\n")));
  Supports<IResultat>(TErreurAnnulation::Creer(QStringLiteral("  ")))->AjouterDans(erreur);
  racine->AjouterSousResultat(erreur);
  racine->AjouterSousResultat(Supports<IResultat>(TErreur::Creer(QString())));
  return racine;
}

// The bytes that AEcrire(formatter) writes through a new formatter of class T over a buffer.
template <class T, class F>
QByteArray EcrireAvec(F AEcrire) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<T>(&tampon);
  {
    const auto liberer = ALaSortie([f] { f->Free(); });
    AEcrire(f);
  }
  return tampon.data();
}

}  // namespace fuzz
