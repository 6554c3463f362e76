// The grid's columns as a part of their own, as a table view leaves its header to another
// class: the three column tables (by creation, in the user's order, displayed), the column
// groups of the title rows, and the operations on them (lookups, registering, moving, showing
// and hiding, widths and their fit, the walks over a column's cells). Held by the grid's state
// and reached by TVelmoListe::Colonnes(); the grid's layout keeps the widths of its own columns
// (liste/GeometrieListe.cpp), which these operations read and set through the grid. The sources:
// liste/ColonnesListe.cpp, liste/LargeursColonnes.cpp and liste/ColonnesGrille.cpp. Main thread
// only, like the grid.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "listgrid/types/liste/GroupeColonne.h"

class TAbstractInfoColonne;
class TClesRecherche;
class TTableInfoColonneOrdonnee;
class TTableInfoColonneOrdreCreation;
class TVelmoListe;
struct TypeInfosCell;
enum TypeDrawCell : uint8_t;

class TColonnesGrille {
 public:
  explicit TColonnesGrille(TVelmoListe &AGrille);
  ~TColonnesGrille();
  TColonnesGrille(const TColonnesGrille &) = delete;
  TColonnesGrille &operator=(const TColonnesGrille &) = delete;

  // The tables: the creation-order one owns the descriptors, the two others list them.
  TTableInfoColonneOrdreCreation *GetColonnesParCreation() const;
  TTableInfoColonneOrdonnee *GetColonnesOrdonnees() const;
  TTableInfoColonneOrdonnee *GetColonnesAffichees() const;
  // The descriptors hand their buttons back, then the tables free them (the grid's end).
  void LibererTables();
  const std::vector<TGroupeColonne> &GetGroupesColonnes() const;
  std::vector<TGroupeColonne> &GetGroupesColonnes();
  bool GetAvecColonneNiveaux() const;
  void SetAvecColonneNiveaux(bool AValeur);
  // The displayed column of that creation number leaves the display (a column shown always
  // stays).
  void MasquerColonne(int ANumero);
  // The column widths go to the displayed descriptors, SurTailleColonneChangee for each one
  // that changed, then OnColWidthsChanged; inside an update batch only noted.
  void SynchroniserLargeurs();
  // Column groups (peinture/TitresListe.cpp), by title row.
  bool ChercherGroupeParNom(const QString &ANom, TGroupeColonne &AGroupe, int ARow) const;
  bool ChercherGroupeParId(int AId, TGroupeColonne &AGroupe, int ARow) const;
  // Stored back at its Index when that names a group.
  void MettreAJourGroupe(const TGroupeColonne &AGroupe);
  // The displayed descriptor of grid column I; nullptr outside.
  TAbstractInfoColonne *ColonneAffichee(int I) const;

  // Column access (liste/ColonnesListe.cpp). Positions are from 1, ranks from 0; every lookup
  // answers nullptr, -1 or an empty name when there is no such column.
  TAbstractInfoColonne *GetColonneAfficheeParRang(int ARang) const;
  TAbstractInfoColonne *GetColonneOrdonneeParRang(int ARang) const;
  TAbstractInfoColonne *GetColonneAffichee(int APosition) const;
  TAbstractInfoColonne *GetColonneParNumero(int ANumero) const;
  TAbstractInfoColonne *GetColonneOrdonneeParNom(const QString &ANom) const;
  TAbstractInfoColonne *GetColonneAfficheeParNom(const QString &ANom) const;
  int GetNumeroColonneAffichee(int APosition) const;
  int GetNumeroColonneOrdonnee(int APosition) const;
  int GetNumeroColonneParNom(const QString &ANom) const;
  int GetPositionColonneOrdonnee(const QString &ANom) const;
  // 0 when the column exists but is not in that list.
  int GetPositionAfficheeParNumero(int ANumero) const;
  int GetPositionOrdonneeParNumero(int ANumero) const;
  QString GetNomColonne(int ANumero) const;
  QString GetNomColonneAffichee(int APosition) const;
  // The displayed column whose right edge first reaches X (content coordinates); past the last,
  // the last.
  QString GetNomColonneEnX(int X) const;
  int GetXColonne(const QString &ANom) const;
  // Without such a column: the width of grid column 0, or of grid column ANumero - 1.
  int GetLargeurColonne(const QString &ANom) const;
  int GetLargeurColonneParNumero(int ANumero) const;
  bool EstColonneVisible(const QString &ANom) const;
  bool EstNumeroAffiche(int ANumero) const;
  int GetNbColonnes() const;
  int GetFinColonneNiveau() const;
  bool AvecGroupesColonnes() const;
  QStringList NomsColonnesAffichees() const;
  void SetNumeroOrdreCreation(int ANumero, int APosition);
  // Column changes (liste/ColonnesListe.cpp). The grid takes the descriptor over, numbers it
  // by its creation position and shows it last; answers the column count.
  int InscrireColonne(TAbstractInfoColonne *AColonne);
  int AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne);
  void SupprimerColonnes();
  // Positions below 1 are ignored, past the last one mean the last.
  void DeplacerColonne(int ANumero, int APosition);
  void DeplacerColonneParNom(const QString &ANom, int APosition);
  // The moved column takes the target's displayed and ordered ranks; OnColumnMoved.
  void DeplacerColonneAffichee(int ADe, int AVers);
  void NotifierLigneDeplacee(int ADe, int AVers);
  // Shown when allowed, hidden unless always visible; a hide request always makes the owner
  // apply its sort criteria again.
  void SetColonneAffichee(int ANumero, bool AAffichee);
  void SetColonneAfficheeParNom(const QString &ANom, bool AAffichee);
  void SetLargeurColonne(const QString &ANom, int ALargeur);
  // Arrays of the same length only: the order, and the displayed columns by flag.
  void RestaurerOrdreColonnes(const std::vector<int> &ANumeros,
                              const std::vector<bool> &AAffichees);
  // Every displayed column back to its default width at the DPI, in one update batch.
  void RetablirLargeursParDefaut();
  // The grid columns follow the displayed list: count, widths, and the group title rows.
  void ReinitialiserColonnes();
  // The owner's fixed bottom rows and right columns follow the grid's size.
  void NotifierTailleGrille();
  // The origin brought back so that the last column and row end at the grid's edge.
  void AjusterPositionDefilement();
  // Column widths (liste/LargeursColonnes.cpp).
  // AWidth within the column's limits: its sample width, or its digit counts, plus its title
  // buttons and picture.
  int BornerLargeurColonne(int ARang, int ALargeur);
  // The width that shows every cell of the column (the owner may give it or forbid the fit);
  // with AAppliquer the column takes it.
  int AjusterLargeurColonne(int ARang, bool AAppliquer);
  // AWidth raised to the owner's fixed bottom rows' cells; ARoom the owner's width less its
  // scroll bar.
  void LargeurLignesBasFixes(int ARang, int &ALargeur, int &APlace);
  // The column's cell descriptions into the grid's FCellulesRecherche and their most frequent
  // kind into its FTypeCelluleRecherche.
  void AnalyserTypesColonne(int ARang, int AOptions);
  // The column's search keys into the type-ahead search's and their most frequent kind into
  // the grid's FTypeCelluleRecherche, as AnalyserTypesColonne finds it, without keeping the cells.
  void RassemblerClesRecherche(int ARang);
  // Each cell of the column, title rows included (empty), handed to AVisiter in row order; the
  // most frequent kind among them.
  TypeDrawCell ParcourirCellulesColonne(int ARang,
                                        const std::function<void(TypeInfosCell &)> &AVisiter);
  // The cells of rows ADebut to AFin (AFin included) of the column handed to AVisiter in row
  // order, as ParcourirCellulesColonne hands them; their most frequent kind.
  TypeDrawCell ParcourirLignesColonne(int ARang, int ADebut, int AFin,
                                      const std::function<void(TypeInfosCell &)> &AVisiter);
  // The keys of rows ADebut to AFin (AFin included) added to ACles in row order, each asked of
  // the column alone (title rows and rows without a cell get an empty cell's key); their most
  // frequent kind, as ParcourirLignesColonne counts it.
  TypeDrawCell ParcourirClesColonne(int ARang, int ADebut, int AFin, TClesRecherche &ACles);

 private:
  TVelmoListe &FGrille;
  std::unique_ptr<TTableInfoColonneOrdreCreation> FParCreation;
  std::unique_ptr<TTableInfoColonneOrdonnee> FOrdonnees;
  std::unique_ptr<TTableInfoColonneOrdonnee> FAffichees;
  std::vector<TGroupeColonne> FGroupes;
  bool FAvecColonneNiveaux = false;
};
