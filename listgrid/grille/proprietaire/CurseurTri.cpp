// A sort criterion moved to a column: the column asked for when it may take the criterion, else
// the nearest one in the column order that may.
#include <vector>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

// Must run before the setters have any effect: a criterion written only as {column, direction} has
// no list, and SetNumeroColonne and SetNomColonne then return at once.
void TCurseurTri::Init(int AIdxTri, TQvCustomSkinListe *AListe) {
  FNumeroTri = AIdxTri;
  FQvSkinListe = AListe;
}

void TCurseurTri::SetNumeroColonne(int N) {
  if (!FQvSkinListe) return;
  TVelmoListe *g = FQvSkinListe->GetGrille();
  // Both criteria on one column would sort twice by the same key.
  int autre = 0;
  // With two criteria, index 2 - FNumeroTri is the other one: criterion 1 reads index 1, criterion
  // 2 reads index 0. With a single criterion autre stays 0, which equals no valid column number.
  if (FQvSkinListe->NombreTris() == 2 && (FNumeroTri == 1 || FNumeroTri == 2))
    autre = FQvSkinListe->CriteresTri()[size_t(2 - FNumeroTri)].FNumeroColonne;
  if (N < 1 || N > g->Colonnes().GetNbColonnes()) return;
  const auto qualifie = [&](int ANumero) {
    return ANumero != autre && g->Colonnes().EstNumeroAffiche(ANumero);
  };
  int trouve = 0;
  if (qualifie(N)) {
    trouve = N;
  } else {
    TTableInfoColonneOrdonnee *ordre = g->GetColonnesOrdonnees();
    const int rang = g->Colonnes().GetPositionOrdonneeParNumero(N) - 1;
    const int nombre = ordre->Count();
    std::vector<int> candidats;
    // Ranks are tried outwards on each side, the left side first: from rank 2 of 5 the order is 1,
    // 0, 3, 4.
    for (int r = rang - 1; r >= 0; --r) candidats.push_back(r);
    for (int r = rang + 1; r < nombre; ++r) candidats.push_back(r);
    for (int r : candidats) {
      const TAbstractInfoColonne *c = g->Colonnes().GetColonneOrdonneeParRang(r);
      // The cheap tests come first, so the application's handler is asked only about columns that
      // could really take the criterion.
      if (!c || !qualifie(c->Numero)) continue;
      if (FQvSkinListe->RelaiAutoriserTri(0, 0, c->Nom)) {
        trouve = c->Numero;
        break;
      }
    }
  }
  // Staying on the same column keeps its current direction; a real move starts again upwards, with
  // direction 1.
  if (trouve == 0 || trouve == FNumeroColonne) return;
  FQvSkinListe->AppliquerTri(FNumeroTri, trouve, 1);
}

QString TCurseurTri::GetNomColonne() const {
  if (!FQvSkinListe) return QString();
  return FQvSkinListe->GetGrille()->Colonnes().GetNomColonne(FNumeroColonne);
}

void TCurseurTri::SetNomColonne(const QString &ANom) {
  if (!FQvSkinListe) return;
  const int numero = FQvSkinListe->GetGrille()->Colonnes().GetNumeroColonneParNom(ANom);
  if (numero > 0) SetNumeroColonne(numero);
}
