// The list's columns by number, name and position, its rows and cells, each forwarded to the
// grid; a column that does not exist answers -1, 0, null or an empty name.
#include <algorithm>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

// This method and the other forwards below use GetGrille() without testing it, so they may be
// called only while the grid exists.
IInterfaceurListe *TQvSkinListe::GetInterfaceurListe() const {
  return GetGrille()->GetInterfaceurListe();
}

int TQvSkinListe::GetColWidths(int AIndex) const {
  return GetGrille()->LargeurColonne(AIndex);
}

int TQvSkinListe::GetRowHeights(int AIndex) const {
  return GetGrille()->HauteurLigne(AIndex);
}

int TQvSkinListe::GetTopRow() const {
  return GetGrille()->GetTopRow();
}

void TQvSkinListe::SetTopRow(int N) {
  GetGrille()->SetTopRow(N);
}

int TQvSkinListe::GetLeftCol() const {
  return GetGrille()->GetLeftCol();
}

// Number and position are different keys for a column: this goes from a displayed position to a
// number, and GetPositionColonneAffichee goes the other way.
int TQvSkinListe::GetNumeroColonneAffichee(int APosition) const {
  return GetGrille()->Colonnes().GetNumeroColonneAffichee(APosition);
}

int TQvSkinListe::GetNumeroColonneOrdonnee(int APosition) const {
  return GetGrille()->Colonnes().GetNumeroColonneOrdonnee(APosition);
}

int TQvSkinListe::GetPositionColonneParNom(const QString &ANom) const {
  return GetGrille()->Colonnes().GetPositionColonneOrdonnee(ANom);
}

void TQvSkinListe::DeplacerColonne(const QString &ANom, int APosition) {
  GetGrille()->Colonnes().DeplacerColonneParNom(ANom, APosition);
}

int TQvSkinListe::GetNumeroColonne(const QString &ANom) const {
  return GetGrille()->Colonnes().GetNumeroColonneParNom(ANom);
}

int TQvSkinListe::GetPositionColonneAffichee(int ANumero) const {
  // The grid answers 0 for a hidden column: not a position.
  const int p = GetGrille()->Colonnes().GetPositionAfficheeParNumero(ANumero);
  // Positions start at 1, so 1 stays 1 while 0 becomes -1, the one value callers have to test for.
  return p > 0 ? p : -1;
}

int TQvSkinListe::GetPositionColonneOrdonnee(int ANumero) const {
  const int p = GetGrille()->Colonnes().GetPositionOrdonneeParNumero(ANumero);
  // Same conversion as for displayed positions, so both lookups report a missing column alike.
  return p > 0 ? p : -1;
}

int TQvSkinListe::GetLargeurColonneParNumero(int ANumero) const {
  return GetGrille()->Colonnes().GetLargeurColonneParNumero(ANumero);
}

int TQvSkinListe::GetLargeurColonne(const QString &ANom) const {
  return GetGrille()->Colonnes().GetLargeurColonne(ANom);
}

void TQvSkinListe::SetLargeurColonne(const QString &ANom, int ALargeur) {
  GetGrille()->Colonnes().SetLargeurColonne(ANom, ALargeur);
}

QString TQvSkinListe::GetNomColonne(int ANumero) const {
  return GetGrille()->Colonnes().GetNomColonne(ANumero);
}

QString TQvSkinListe::GetNomColonneAffichee(int APosition) const {
  return GetGrille()->Colonnes().GetNomColonneAffichee(APosition);
}

// X is passed on unconverted, so it is read in the grid's coordinates and not the list's;
// GetPositionXColonne likewise returns the grid's value as it is.
QString TQvSkinListe::GetNomColonneEnX(int X) const {
  return GetGrille()->Colonnes().GetNomColonneEnX(X);
}

int TQvSkinListe::GetPositionXColonne(const QString &ANom) const {
  return GetGrille()->Colonnes().GetXColonne(ANom);
}

bool TQvSkinListe::EstColonneAffichee(int ANumero) const {
  return GetGrille()->Colonnes().EstNumeroAffiche(ANumero);
}

bool TQvSkinListe::EstColonneVisible(const QString &ANom) const {
  return GetGrille()->Colonnes().EstColonneVisible(ANom);
}

void TQvSkinListe::SetColonneVisible(const QString &ANom, bool A) {
  GetGrille()->Colonnes().SetColonneAfficheeParNom(ANom, A);
}

int TQvSkinListe::GetNbColonnes() const {
  return GetGrille()->Colonnes().GetNbColonnes();
}

// The grid takes ownership of the column, and the caller's pointer is empty afterwards. The
// returned number, also appended to FValeursColonnes, is what the methods taking ANumero expect.
int TQvSkinListe::AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  const int n = GetGrille()->Colonnes().AjouterColonne(std::move(AColonne));
  FValeursColonnes.push_back(n);
  return n;
}

void TQvSkinListe::SupprimerColonnes() {
  GetGrille()->Colonnes().SupprimerColonnes();
  // Cleared together with the columns: values left behind would be read as those of new columns
  // that receive the same numbers.
  FValeursColonnes.clear();
}

void TQvSkinListe::MettreAJourColonnes() {
  GetGrille()->Colonnes().ReinitialiserColonnes();
}

void TQvSkinListe::SetValeurColonne(int AValeur, int ANumero) {
  // Numbers run from 1 to GetNbColonnes(); a value for any other number is dropped without a word.
  if (ANumero < 1 || ANumero > GetNbColonnes()) return;
  // Columns the grid received without the list keep their number as value.
  while (int(FValeursColonnes.size()) < GetNbColonnes())
    FValeursColonnes.push_back(int(FValeursColonnes.size()) + 1);
  FValeursColonnes[size_t(ANumero - 1)] = AValeur;
}

int TQvSkinListe::GetValeurColonne(int ANumero) const {
  if (ANumero < 1 || ANumero > GetNbColonnes()) return 0;
  // Gives the answer SetValeurColonne would have filled in, without growing the vector, as the
  // method is const. With two entries and four columns, column 4 answers 4 and column 5 has
  // already answered 0.
  return ANumero <= int(FValeursColonnes.size()) ? FValeursColonnes[size_t(ANumero - 1)] : ANumero;
}

std::vector<uint32_t> TQvSkinListe::GetLignesSelectionnees() const {
  std::vector<uint32_t> lignes;
  // The grid counts its selected rows from 1, hence the inclusive bound. The result is a copy that
  // does not follow later selection changes, and is empty when nothing is selected.
  for (int i = 1; i <= GetGrille()->NbLignesSelectionnees(); ++i)
    lignes.push_back(GetGrille()->LigneSelectionnee(i));
  return lignes;
}

void TQvSkinListe::AllerALaSelection() {
  GetGrille()->MontrerSelection();
}

TRect TQvSkinListe::GetRectCellule(int ACol, int ARow, bool AVisible) {
  return GetGrille()->CellRect(ACol, ARow, AVisible);
}

// Computed afresh at each call and returned by value, so a result kept by the caller does not
// follow later changes in the grid.
TInfosDessin TQvSkinListe::GetInfosDessin() {
  TInfosDessin infos;
  GetGrille()->CalculerInfosDessin(infos);
  return infos;
}

TCanvas *TQvSkinListe::GetCanvasDessin() {
  return GetGrille()->GetCanvasDessin();
}
