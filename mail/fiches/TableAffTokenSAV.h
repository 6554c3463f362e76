// The temporary accesses to the user's database granted to the maker's support, as the list of
// the revocation form holds them: one record per access, its status (revoked ones are marked
// supprime and hidden), the display index on "ChampTri" over the visible records, the sort
// column and the counts of modified and deleted records. Main thread only.
#pragma once
#include <cstdint>

#include <QString>

#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/base/DateTime.h"
#include "platform/rtti/TypeInfo.h"

struct TypeTokenSAV {
  enum TypeStatut : uint8_t { intact, modifie, supprime };
  TypeStatut Statut = intact;
  bool Visible = false;
  // The rank field of the display index; the order itself comes from the comparator.
  int32_t ChampTri = 0;
  uint32_t Numero = 0;
  QString GenreRessource;
  QString Nom;
  QString Prenom;
  TDateTime DateFinValidite = 0;
  int32_t NbUtilisations = 0;
};
RTTI_DECLARER_TYPE(TypeTokenSAV::TypeStatut);
RTTI_DECLARER_TYPE(TypeTokenSAV);

enum TypeColonneListe : uint8_t { colGenre, colNom, colPrenom, colValidite };

class TTableAffTokenSAV : public TXiTableAffListe<TypeTokenSAV> {
 public:
  TTableAffTokenSAV();

  // The display index: the visible records by "ChampTri".
  TIndexXi *Index() { return GetIndexAffichage(); }
  // Re-sorts the index by the sort column in the list's direction.
  void Trier();
  TypeColonneListe GetColonneTri() const { return FColonneTri; }
  void SetColonneTri(TypeColonneListe AColonne) { FColonneTri = AColonne; }
  // The list's sort direction, 1 or -1.
  int32_t GetSens() const { return FSens; }
  void SetSens(int32_t ASens) { FSens = ASens < 0 ? -1 : 1; }

  int32_t NbModifies = 0;
  int32_t NbSupprimes = 0;

  // The sort column's order (texts ignoring case in the user's locale, dates as numbers) times
  // the direction.
  int32_t ComparerContenus(const TypeTokenSAV &A, const TypeTokenSAV &B) override;
  bool FiltrerContenu(int32_t, const TypeTokenSAV &A) override { return A.Visible; }

 private:
  TypeColonneListe FColonneTri = colValidite;
  int32_t FSens = 1;
};
