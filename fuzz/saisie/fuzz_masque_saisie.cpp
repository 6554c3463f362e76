// Edit masks and what is typed into them: the input's first line is the mask, the rest a list of
// edits (a control character chooses Backspace, Delete, a selection, a paste, a text given as
// Text or as edit text; any other character is typed).
// Properties: a mask that reads gives an edit text of one character per position whatever is
// typed, with literals in place and reading back position by position; a caret stays within it.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/vcl/saisie/MasqueSaisie.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  const qsizetype ligne = texte.indexOf(u'\n');
  const QString masqueTexte = ligne < 0 ? texte : texte.left(ligne);
  const QString edits = ligne < 0 ? QString() : texte.mid(ligne + 1);
  TMasqueSaisie masque;
  QString erreur;
  if (!masque.Lire(masqueTexte, erreur)) {
    fuzz::Verifier(!erreur.isEmpty(), "un masque refusé dit pourquoi", masqueTexte);
    return 0;
  }
  const int n = masque.GetNombrePositions();
  fuzz::Verifier(n <= TMasqueSaisie::MaxPositions, "le nombre de positions est borné", masqueTexte);
  int debut = 0;
  int longueur = 0;
  for (qsizetype i = 0; i < edits.size(); ++i) {
    const QChar c = edits[i];
    const QString reste = edits.mid(i + 1, 40);
    int caret = debut;
    switch (c.unicode()) {
      case 1:
        caret = masque.Effacer(debut, longueur, true);
        break;
      case 2:
        caret = masque.Effacer(debut, longueur, false);
        break;
      case 3:
        debut = reste.isEmpty() ? 0 : reste[0].unicode() % (n + 2) - 1;
        longueur = reste.size() < 2 ? 0 : reste[1].unicode() % (n + 2) - 1;
        i += 2;
        continue;
      case 4:
        caret = masque.Coller(debut, longueur, reste);
        i += reste.size();
        break;
      case 5:
        masque.SetTexte(reste);
        caret = 0;
        i += reste.size();
        break;
      case 6:
        masque.SetTexteEdition(reste);
        caret = 0;
        i += reste.size();
        break;
      default: {
        bool refuse = false;
        caret = masque.Frapper(debut, longueur, c, refuse);
        break;
      }
    }
    fuzz::Verifier(caret >= 0 && caret <= n, "le curseur reste dans le texte", masqueTexte);
    debut = caret;
    longueur = 0;
  }
  const QString edition = masque.GetTexteEdition();
  fuzz::Verifier(edition.size() == n, "un caractère par position", masqueTexte);
  for (int i = 0; i < n; ++i)
    if (masque.GetPosition(i).Classe == TClasseMasque::Litteral)
      fuzz::Verifier(edition[i] == masque.GetPosition(i).Litteral, "les littéraux restent en place",
                     masqueTexte);
  // The edit text reads back position by position; a typed space reads back as a blank.
  QString attendu = edition;
  for (int i = 0; i < n; ++i)
    if (masque.GetPosition(i).Classe != TClasseMasque::Litteral && attendu[i] == u' ')
      attendu[i] = masque.GetBlanc();
  TMasqueSaisie copie = masque;
  copie.SetTexteEdition(edition);
  fuzz::Verifier(copie.GetTexteEdition() == attendu, "le texte d'édition se relit égal",
                 masqueTexte + QStringLiteral(" / ") + edition);
  return 0;
}
