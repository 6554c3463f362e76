/*
 * Builds the run-time type description of the tree article record, pairing each field's name with
 * its member.
 */
#include "tests/listgrid/grille/TableArticlesArbre.h"

// The names are plain strings: after a member is renamed, the compiler does not notice one that no
// longer matches.
RTTI_DECRIRE_TYPE(TArticleArbreEssai, t) {
  DecrireRecord<TArticleArbreEssai>(t, "TArticleArbreEssai")
      .Champ("Nom", &TArticleArbreEssai::Nom)
      .Champ("Parent", &TArticleArbreEssai::Parent)
      .Champ("Deployable", &TArticleArbreEssai::Deployable)
      .Champ("Deploye", &TArticleArbreEssai::Deploye)
      .Champ("Visible", &TArticleArbreEssai::Visible)
      .Champ("Rang", &TArticleArbreEssai::Rang)
      .Champ("Cle", &TArticleArbreEssai::Cle)
      .Champ("Ordre", &TArticleArbreEssai::Ordre)
      .Champ("Niveau", &TArticleArbreEssai::Niveau);
}
