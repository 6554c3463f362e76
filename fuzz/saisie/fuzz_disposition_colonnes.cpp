// A saved layout of a grid's columns read back from JSON text (LireDispositionColonnes), with
// the columns C1 to C8 known. Properties: a layout read names known columns once each, by
// ascending numbers from 1, widths within bounds; written back and read again it is the same; a
// refused one leaves the result as it was and says why.
#include <QByteArray>
#include <QJsonDocument>
#include <QStringList>

#include "fuzz/EnvironnementFuzz.h"
#include "listgrid/grille/colonnes/DispositionColonnes.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
  const QString texte = QString::fromUtf8(octets);
  const QJsonDocument document = QJsonDocument::fromJson(octets);
  if (!document.isObject()) return 0;
  static const QStringList connues = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
  const TDispositionColonnes temoin{7, {{"Temoin", 3}}};
  TDispositionColonnes lue = temoin;
  QString erreur;
  if (!LireDispositionColonnes(document.object(), connues, lue, erreur)) {
    fuzz::Verifier(lue == temoin, "un refus laisse le résultat tel quel", texte);
    fuzz::Verifier(!erreur.isEmpty(), "un refus dit pourquoi", texte);
    return 0;
  }
  int precedent = 0;
  QStringList noms;
  for (const TColonneDisposee &c : lue.Colonnes) {
    fuzz::Verifier(connues.contains(c.Nom) && !noms.contains(c.Nom),
                   "des colonnes connues, une fois", texte);
    fuzz::Verifier(c.Numero > precedent, "des numéros croissants dès 1", texte);
    fuzz::Verifier(c.Largeur >= 0 && c.Largeur <= LargeurColonneMaxSauvee && c.LargeurMM >= 0 &&
                       c.LargeurMM <= LargeurColonneMMMaxSauvee,
                   "des largeurs bornées", texte);
    precedent = c.Numero;
    noms.append(c.Nom);
  }
  TDispositionColonnes relue;
  fuzz::Verifier(
      LireDispositionColonnes(DispositionEnJson(lue), connues, relue, erreur) && relue == lue,
      "réécrite, elle se relit à l'identique", texte);
  return 0;
}
