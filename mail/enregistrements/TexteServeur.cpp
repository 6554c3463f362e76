/*
 * Cuts the text first, then swaps each unwanted UTF-16 unit for one blank in place, so the length
 * no longer changes after the cut.
 */
#include "mail/enregistrements/TexteServeur.h"

#include <algorithm>

QString TexteServeurSurUneLigne(const QString &ATexte, qsizetype ALongueurMax) {
  qsizetype longueur = ALongueurMax < 0 ? ATexte.size() : std::min(ATexte.size(), ALongueurMax);
  // Cut on a character's boundary: half a surrogate pair is no character.
  if (longueur < ATexte.size() && longueur > 0 && ATexte[longueur - 1].isHighSurrogate() &&
      ATexte[longueur].isLowSurrogate())
    --longueur;
  QString texte = ATexte.left(longueur);
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const QChar c = texte[i];
    // A whole pair is stepped over as one character; a half standing alone falls through and
    // becomes a blank.
    if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    const QChar::Category categorie = c.category();
    if (c.isSurrogate() || categorie == QChar::Other_Control ||
        categorie == QChar::Separator_Line || categorie == QChar::Separator_Paragraph)
      texte[i] = u' ';
  }
  return texte;
}
