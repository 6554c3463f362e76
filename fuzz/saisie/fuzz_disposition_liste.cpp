// A skinned list's stored column layout read back from its XML file
// (LireFichierDispositionListe). Properties: a refused file leaves the result as it was and says
// why; an accepted one keeps every value within the reader's bounds, at most 4,096 columns with
// names of 1 to 256 characters; written back and read again it is the same.
#include <QByteArray>

#include "fuzz/EnvironnementFuzz.h"
#include "listgrid/skinliste/StockageDispositionColonnes.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
  const QString texte = QString::fromUtf8(octets);
  TDispositionStockee temoin;
  temoin.DPI = 77;
  temoin.Colonnes[QStringLiteral("Temoin")].Rang = 3;
  TDispositionStockee lue = temoin;
  QString erreur;
  if (!LireFichierDispositionListe(octets, lue, erreur)) {
    fuzz::Verifier(lue == temoin, "un refus laisse le résultat tel quel", texte);
    fuzz::Verifier(!erreur.isEmpty(), "un refus dit pourquoi", texte);
    return 0;
  }
  fuzz::Verifier(lue.DPI >= 24 && lue.DPI <= 2400, "un DPI borné", texte);
  fuzz::Verifier(int(lue.Colonnes.size()) <= MaxColonnesStockees, "4096 colonnes au plus", texte);
  for (const auto &[nom, c] : lue.Colonnes) {
    fuzz::Verifier(!nom.isEmpty() && nom.size() <= MaxNomColonneStockee, "des noms bornés", texte);
    fuzz::Verifier(c.Critere == -1 || c.Critere == 1 || c.Critere == 2, "un critère 1 ou 2", texte);
    fuzz::Verifier(!c.Sens || *c.Sens == 1 || *c.Sens == -1, "un sens de 1 ou -1", texte);
    fuzz::Verifier(!c.Largeur || (*c.Largeur >= 0 && *c.Largeur <= 10000), "des largeurs bornées",
                   texte);
  }
  TDispositionStockee relue;
  fuzz::Verifier(LireFichierDispositionListe(EcrireFichierDispositionListe(lue), relue, erreur) &&
                     relue == lue,
                 "réécrite, elle se relit à l'identique", texte);
  return 0;
}
