/*
 * Describes the access records to the run-time type system and defines their display order. The
 * constructor names the rank field and the visibility field, and sorting then goes through
 * ComparerContenus, which reads the current column and direction. Changing either has no effect on
 * the index until Trier is called.
 */
#include "mail/fiches/TableAffTokenSAV.h"

#include "core/texte/ComparaisonLocale.h"
#include "listgrid/xi/derives/ChampTri.h"
#include "platform/rtti/Descriptions.h"

RTTI_DECRIRE_TYPE(TypeTokenSAV::TypeStatut, t) {
  DecrireEnumeration<TypeTokenSAV::TypeStatut>(t, "TypeStatut", {"intact", "modifie", "supprime"});
}

RTTI_DECRIRE_TYPE(TypeTokenSAV, t) {
  // The names given here must match the strings the constructor passes to DefinirChamps,
  // "ChampTri" and "Visible".
  DecrireRecord<TypeTokenSAV>(t, "TypeTokenSAV")
      .Champ("Statut", &TypeTokenSAV::Statut)
      .Champ("Visible", &TypeTokenSAV::Visible)
      .Champ("ChampTri", &TypeTokenSAV::ChampTri)
      .Champ("Numero", &TypeTokenSAV::Numero)
      .Champ("GenreRessource", &TypeTokenSAV::GenreRessource)
      .Champ("Nom", &TypeTokenSAV::Nom)
      .Champ("Prenom", &TypeTokenSAV::Prenom)
      .Champ<TTypeDateTime>("DateFinValidite", &TypeTokenSAV::DateFinValidite)
      .Champ("NbUtilisations", &TypeTokenSAV::NbUtilisations);
}

TTableAffTokenSAV::TTableAffTokenSAV() {
  DefinirChamps(QString(), QString(), QString(), QStringLiteral("ChampTri"),
                QStringLiteral("Visible"));
}

void TTableAffTokenSAV::Trier() {
  // Does nothing when the table has no such sort field.
  if (IChampTri *tri = GetChampTriPlat()) tri->MettreAJour();
}

int32_t TTableAffTokenSAV::ComparerContenus(const TypeTokenSAV &A, const TypeTokenSAV &B) {
  int32_t r = 0;
  switch (FColonneTri) {
    case colGenre:
      r = ComparerChainesLocale(A.GenreRessource, B.GenreRessource, NORM_IGNORECASE);
      break;
    case colNom:
      r = ComparerChainesLocale(A.Nom, B.Nom, NORM_IGNORECASE);
      break;
    case colPrenom:
      r = ComparerChainesLocale(A.Prenom, B.Prenom, NORM_IGNORECASE);
      break;
    case colValidite:
      r = A.DateFinValidite < B.DateFinValidite   ? -1
          : A.DateFinValidite > B.DateFinValidite ? 1
                                                  : 0;
      break;
  }
  // FSens is 1 or -1, so it only flips the sign. An earlier date against a later one gives -1,
  // which becomes 1 in descending order; equal values stay 0 either way.
  return r * FSens;
}
