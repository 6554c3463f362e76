// Escaped lists of texts (ChaineEnTableauChaines and its reverse TableauChainesEnChaine). The
// first two characters are the separator and the escape character, the rest is the text.
// Property: reading raises only Exception; a list that reads is written and reads back equal;
// any list (the text cut at line feeds) is written and reads back equal.
#include "core/texte/Chaine.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString entree = fuzz::Texte(donnees, taille);
  if (entree.size() < 2 || entree[0] == entree[1]) return 0;
  const QChar separateur = entree[0], echappement = entree[1];
  const QString texte = entree.mid(2);

  try {
    const QStringList lue = ChaineEnTableauChaines(texte, separateur, echappement);
    const QString ecrite = TableauChainesEnChaine(lue, separateur, echappement);
    fuzz::Verifier(ChaineEnTableauChaines(ecrite, separateur, echappement) == lue,
                   "une liste lue s'écrit et se relit égale",
                   texte + QStringLiteral("\n---\n") + ecrite);
  } catch (const Exception &) {
  }

  const QStringList liste = texte.split(u'\n');
  const QString ecrite = TableauChainesEnChaine(liste, separateur, echappement);
  QStringList relue;
  try {
    relue = ChaineEnTableauChaines(ecrite, separateur, echappement);
  } catch (const Exception &e) {
    fuzz::Violation("une liste écrite se relit", e.Message() + u'\n' + ecrite);
  }
  fuzz::Verifier(relue == liste, "une liste écrite se relit égale", ecrite);
  return 0;
}
