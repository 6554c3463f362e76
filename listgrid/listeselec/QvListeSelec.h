// The selection list: a skinned frame that shows the rows of a content in a skinned list and lets
// the user choose among them (check boxes in a leading "Check" column, or the selected rows), with
// a grouping choice above the list; the content (TContenuSelec) holds the data and answers every
// question the frame asks, the container is told of choices and validations. This unit gives the
// frame's set-up, reload and validation, the two interfaces, and the content's contract with its
// defaults; the frame shows plain text cells through a minimal column. Main thread only.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "controls/fiches/QvSkinFrame.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/texte/Generics_Ensemble.h"
#include "core/texte/Generics_Liste.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/listeselec/QvControleParesseux.h"
#include "listgrid/listeselec/Type_ListeSelec.h"
#include "listgrid/skinliste/PersonnalisationColonnes.h"
#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/ExtCtrls.h"
#include "platform/vcl/boucle/Messages.h"

class Exception;
class TCanvas;
class TDragControlVelmo;
class TBitmap;
class TGraphic;
class THtmlBlock;
class THtmlDocument;
class THtmlInLine;
class TListeSelec;
class TQvComboBox;
class TQvLabel;
class TQvSkinListe;
class TQvSkinPanel;
class TTimer;
class TTransparentZoneClick;
class IStockageDispositionColonnes;
struct IInterfaceurListe;

DECLARE_RESOURCESTRING(QvListeSelec_RS_RegrouperPar);           // "Regrouper par :"
DECLARE_RESOURCESTRING(QvListeSelec_RS_Nouveau);                // "Nouveau"
DECLARE_RESOURCESTRING(QvListeSelec_RS_SuppressionRefusee);     // "La sélection ne peut pas..."
DECLARE_RESOURCESTRING(QvListeSelec_RS_SuppressionImpossible);  // "Suppression impossible !"
DECLARE_RESOURCESTRING(QvListeSelec_RS_Selection);              // "Sélection" (a row drag)

// A rank's check state as the content reports it; the pseudo states look checked or mixed
// without being the user's choice.
enum TypeEtatCoche : uint8_t {
  cEtatDecoche,
  cEtatCoche,
  cEtatMixte,
  cEtatPseudoCoche,
  cEtatPseudoMixte,
};
// Check states as a set; the four marks together stand for any mark.
DECLARER_BORNES_ENUM(TypeEtatCoche, cEtatDecoche, cEtatPseudoMixte);
using TypeEtatsCoche = TSet<TypeEtatCoche>;
inline const TypeEtatsCoche EtatsCocheMarques{cEtatCoche, cEtatMixte, cEtatPseudoCoche,
                                              cEtatPseudoMixte};

// What the frame offers its container.
struct IListeSelec : IInterface {
  DECLARE_IID(IInterface, "{b3956fc4-6e94-41cb-aeac-12aec2f420ea}");
  // Ascending.
  virtual void GetLignesCochees(std::vector<int32_t> &ALignes) = 0;
  virtual void SetLignesCochees(const std::vector<int32_t> &ALignes) = 0;
  virtual void GetLignesSelectionnees(std::vector<int32_t> &ALignes) = 0;
  virtual bool AuMoinsUnChoix() = 0;
  virtual void GetLignesSelectionnables(std::vector<int32_t> &ALignes) = 0;
  virtual void GetElementsSelectionnes(TypeEnsemble<int32_t> &AEnsemble) = 0;
  virtual void GetElementsDeselectionnes(TypeEnsemble<int32_t> &AEnsemble) = 0;
  virtual void GetCellulesSelectionnees(TypeListe<TypeCoordListeSelec> &ACellules) = 0;
  virtual void SetLignesSelectionnees(const std::vector<int32_t> &ALignes) = 0;
  virtual bool PeutValider() = 0;
  virtual TListeSelec *GetListeSelec() = 0;
};

// What the frame tells its container (the selection dialog).
struct IContainerListeSelec : IInterface {
  DECLARE_IID(IInterface, "{2a5c2e56-5a7a-4a8d-9ef5-3946e80fcb84}");
  virtual void SurChangementSelection(IListeSelec *AListe) = 0;
  // 3 the content accepted, 2 it refused and its reload failed, 0 it refused and was reloaded.
  virtual void SurValidation(IListeSelec *AListe, int AResultat) = 0;
  // 0 created (rank -1), 1 edited (its rank), 2 deleted, 3 moved (both with MinInt).
  virtual void SurModification(IListeSelec *AListe, int AGenre, int ARang) = 0;
  virtual void SurEdition(IListeSelec *AListe, bool AEnEdition) = 0;
  virtual void SurTailleSouhaitee(IListeSelec *AListe, int ALargeur, int AHauteur) = 0;
};

// The content of a selection list. A caller derives it, holds its data and answers at least
// Charger and ValiderChoix; every other operation has a neutral default. Ranks run from 0; -1 is
// the creation row where said; ACol is a column identifier (-1 the check column where said).
class TContenuSelec : public TObjetInterfacable {
 public:
  explicit TContenuSelec(bool ALibererAuDernierRelachement = false);

  virtual void GetInterfaceurListe(ComPtr<IInterfaceurListe> &AInterfaceur);
  virtual void AvantRegroupement(TListeSelec *AListe);
  virtual void ApresRegroupement(TListeSelec *AListe);
  // True accepts the validation.
  virtual bool ValiderChoix(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                            const std::vector<int32_t> &ADecoches) = 0;
  // Sets the row count and may replace both forced sets; True refuses the load (nothing
  // changes).
  virtual bool Charger(TListeSelec *AListe, std::vector<int32_t> &ACoches,
                       std::vector<int32_t> &ADecoches, int32_t &ANbLignes,
                       bool AConserverSelection) = 0;
  virtual bool CocheParColonneSeule(TListeSelec *AListe, int32_t ARang);
  virtual void GetGenreSelection(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                                 TypeCellSelectKind &AGenre);
  virtual void Initialiser(TListeSelec *AListe);
  virtual void SurSelectionner(TListeSelec *AListe, int32_t ARang, int32_t ACol, bool &AAccepte);
  virtual bool EstSelectionnable(TListeSelec *AListe, int32_t ARang, int32_t ACol);
  virtual void CocherLignes(TListeSelec *AListe, TypeEtatCoche AEtat,
                            const std::vector<int32_t> &ARangs);
  virtual bool GetRangCumul(uint32_t ANumero, int32_t &ARang);
  virtual bool GetNumeroCumul(int32_t ARang, uint32_t &ANumero);
  // True when the content changed the arrays.
  virtual bool AjusterCoches(TListeSelec *AListe, bool AAjout, bool AParCoche,
                             std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches);
  virtual void GetRangsLies(int32_t ARang, std::vector<int32_t> &ARangs);
  virtual void ApresInitialisation(TListeSelec *AListe);
  virtual bool RechargerApresCoches(TListeSelec *AListe, std::vector<int32_t> &ACoches,
                                    std::vector<int32_t> &ADecoches);
  virtual TypeEtatCoche GetEtatCoche(TListeSelec *AListe, int32_t ARang);
  virtual TypeEtatCoche GetEtatCocheTitre(TListeSelec *AListe);
  // Rank -1 asks for the title's box.
  virtual bool AvecCoche(int32_t ARang);
  virtual bool CocheGrandFormat(int32_t ARang);
  virtual bool CocheEditable(int32_t ARang);
  // A click on the title's box: True applies ALignes as the chosen ranks.
  virtual bool GetLignesACocherParTitre(TListeSelec *AListe, TypeEtatCoche AEtatTitre,
                                        std::vector<int32_t> &ALignes);
  // False skips the standard box (the content drew its own).
  virtual bool DessinerCochePersonnalisee(TListeSelec *AListe, int32_t ARang, const TRect &ARect,
                                          TypeEtatCoche AEtat, TCanvas *ACanvas);
  virtual void SurDecochageExclusif(TListeSelec *AListe, int32_t ARang);
  // The list's groups were expanded or collapsed: under olsSelectionCellules a collapse empties
  // the selected cells.
  virtual void SurDeploiement(TListeSelec *AListe, bool ADeploye);
  virtual void SurBoutonDeploiement(TListeSelec *AListe, bool AEnfonce);
  virtual void SurClicBoutonCumul(TListeSelec *AListe, int32_t ARang, TypeBoutonCumul ABouton,
                                  const TRect &ABoundsRect);
  virtual QString GetHintBoutonCumul(TListeSelec *AListe, int32_t ARang, TypeBoutonCumul ABouton);
  virtual void SurClicTitre(TListeSelec *AListe, int32_t ALigneTitre, int32_t ACol,
                            const TPoint &APoint);
  virtual void SurNouvelleSelection(TListeSelec *AListe);
  virtual void SurClicCellule(TListeSelec *AListe, int32_t ARang, int32_t ACol, TShiftState AShift,
                              const TPoint &APoint);
  virtual void SurTouche(TListeSelec *AListe, Word &AKey, TShiftState AShift);
  // AGenre 0 one cell in place, 1 a cell of a row edit, 2 a cell of the creation row (ARang -1
  // on entry, the new rank on return); True when done.
  virtual bool Editer(TListeSelec *AListe, int32_t AGenre, int32_t ACol, int32_t &ARang);
  // AEtape 0: may the row be edited; 2 nothing was edited, 3 edited.
  virtual bool ControlerEditionLigne(TListeSelec *AListe, int32_t AEtape, int32_t &ARang);
  virtual bool PeutCreer(TListeSelec *AListe);
  virtual void SurEtatEdition(TListeSelec *AListe, uint8_t AEtat);
  // ACode 0 cell edit, 1 row edit, 2 creation, 3 deletion; True swallows the exception.
  virtual bool GererException(int32_t ACode, const Exception &E);
  // The frame's message "La sélection ne peut pas être supprimée.", titled "Suppression
  // impossible !".
  virtual void SuppressionRefusee(TListeSelec *AListe, const std::vector<int32_t> &ARangs);
  virtual bool Supprimer(TListeSelec *AListe, const std::vector<int32_t> &ARangs);
  virtual void ApresSuppression(TListeSelec *AListe, const std::vector<int32_t> &ARangs);
  // AMessage emptied; True when a deletion option is set.
  virtual bool PeutSupprimer(TListeSelec *AListe, const std::vector<int32_t> &ARangs,
                             QString &AMessage);
  virtual bool PeutGlisser(TListeSelec *AListe, TDragControlVelmo *ADragCtrl,
                           const TypeCoordListeSelec &AOrigine);
  virtual void SurGlisser(TListeSelec *AListe, TDragControlVelmo *ADragInfos, TDragState AEtat,
                          const TypeCoordListeSelec &AOrigine,
                          const TypeCoordListeSelec &ADestination);
  virtual QString GetTitreGlisser(TListeSelec *AListe, const TypeCoordListeSelec &ACoord);
  virtual void SurDeposer(TListeSelec *AListe, TDragControlVelmo *ADragInfos,
                          TDropTargetInfo ACible, const TypeCoordListeSelec &AOrigine,
                          const TypeCoordListeSelec &ADestination);
  virtual bool PeutDeplacer(TListeSelec *AListe, const TypeCoordListeSelec &AOrigine,
                            const TypeCoordListeSelec &ADestination, bool AParGlisser);
  // The rank the moved row has now; -1 when nothing moved.
  virtual int32_t Deplacer(TListeSelec *AListe, const TypeCoordListeSelec &AOrigine,
                           const TypeCoordListeSelec &ADestination);
  // -1: none.
  virtual void GetRangsVoisins(TListeSelec *AListe, int32_t ARang, int32_t &APrecedent,
                               int32_t &ASuivant);
  // A rank, -1 none, -2 the frame searches.
  virtual int32_t Rechercher(TListeSelec *AListe, const QString &ATexte);
  virtual QString GetTexteRecherche(TListeSelec *AListe, int32_t ACol, int32_t ARang);
  // AListe may be nil; -1 is no sort column.
  virtual void Trier(TListeSelec *AListe, int32_t AColTri1, int32_t AColTri2);
  virtual bool PeutTrier(TListeSelec *AListe, int32_t ACol, const TPoint &APoint);
  virtual bool SontCompatibles(TListeSelec *AListe, int32_t ARang, int32_t AAutreRang);
  // ARang -1 is the creation row.
  virtual QString GetTexteCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang);
  virtual QString GetTexteTotal(TListeSelec *AListe, int32_t ACol, int32_t ALigne,
                                TypeOptionsAffichageCellule &AOptions);
  virtual void GetCaractereCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                                   TypeOptionsAffichageImageCellule &AOptionsImage,
                                   TypeInfoChar &AInfoChar);
  // The content keeps the pictures it answers; nil: none.
  virtual TBitmap *GetImageCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                                   TypeOptionsAffichageImageCellule &AOptionsImage);
  virtual TBitmap *GetImageTotal(TListeSelec *AListe, int32_t ACol, int32_t ALigne,
                                 TypeOptionsAffichageImageCellule &AOptionsImage);
  virtual THtmlDocument *GetDocumentHtml(TListeSelec *AListe, int32_t ACol, int32_t ARang);
  // The list's overlay pass over a cell; ARefresh asks for another pass.
  virtual void DessinerOverlay(TListeSelec *AListe, int32_t ACol, int32_t ARang, const TRect &ARect,
                               TCanvas *ACanvasOverlay, bool ASurLigneCreation, bool &ARefresh);
  virtual QString GetTitreColonne(TListeSelec *AListe, int32_t ACol, int32_t ALigneTitre);
  virtual QString GetTitreCourtColonne(TListeSelec *AListe, int32_t ACol, int32_t ALigneTitre);
  virtual TGraphic *GetImageTitre(TListeSelec *AListe, int32_t ACol, int32_t ALigneTitre,
                                  TypeOptionsImageTitre &AOptionsImage);
  virtual void GetCaractereTitre(TListeSelec *AListe, int32_t ACol, int32_t ALigneTitre,
                                 TypeInfoChar &AInfoChar);
  virtual void ApresDessinTitre(TListeSelec *AListe, int32_t ALigneTitre, int32_t ACol,
                                TCanvas *ACanvas, const TRect &ARect);
  // ACol -1: the whole rank.
  virtual bool EstLectureSeule(TListeSelec *AListe, int32_t ACol, int32_t ARang);
  virtual bool CocheVerrouillee(int32_t ARang);
  virtual QString GetHintCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang, bool &AForcer);
  virtual QString GetHintTotal(TListeSelec *AListe, int32_t ACol, int32_t ALigne);
  virtual QString GetHintTitre(TListeSelec *AListe, int32_t ACol, int32_t ARang);
  virtual void SurDoubleClicTotal(TListeSelec *AListe, int32_t ACol, int32_t ALigne);
  virtual int32_t GetHauteurLigne(TListeSelec *AListe, int32_t ARang);
  virtual bool AccepterLargeurCalculee(int32_t ACol);
  // True when a forced check or uncheck exists.
  virtual bool AutoriserValidation(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                                   const std::vector<int32_t> &ADecoches);
  virtual bool EstRecherchable(TListeSelec *AListe, int32_t ARang);
  virtual void SurRechercheTrouvee(TListeSelec *AListe, int32_t ARang);
  // A release on the nodes of an HTML cell (with olsLiensHtml), as the list found them.
  virtual void SurClicHtml(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                           const std::vector<THtmlBlock *> &ABlocs,
                           const std::vector<THtmlInLine *> &AInlines);
  // Clearing AExecuter keeps the link closed.
  virtual void SurAvantNavigationHtml(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                                      const THtmlInLine &AHRef, bool &AExecuter);
  virtual void SurDefilement(TListeSelec *AListe);
  // How cells and titles are drawn: False draws no text of the cell (a picture still shows) or
  // nothing of the title's own without a picture; the two After calls follow the drawing.
  virtual bool GetOptionsAffichage(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                                   TypeOptionsAffichageCellule &AOptions);
  virtual void ApresDessinCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                                  const TypeOptionsAffichageCellule &AOptions, TCanvas *ACanvas,
                                  const TRect &ARect);
  virtual void ApresDessinTotal(TListeSelec *AListe, int32_t ACol, int32_t ALigne,
                                const TypeOptionsAffichageCellule &AOptions, TCanvas *ACanvas,
                                const TRect &ARect);
  virtual bool GetOptionsTitre(TListeSelec *AListe, int32_t ALigneTitre, int32_t ACol,
                               TypeOptionsAffichageTitre &AOptions);

  // The selection and extraction captions' providers (nil: the frame's own).
  std::function<QString()> FournisseurLibelleSelection;
  std::function<QString()> FournisseurLibelleExtraction;
};

// The frame. Build it with CreerSkinFrame or CreerListeSelec; the container may be nil.
class TListeSelec : public TQvSkinFrame, public IListeSelec {
 public:
  TListeSelec(TComponent *AOwner, ComPtr<IContainerListeSelec> AContainer = nullptr);
  ~TListeSelec() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // Options set, the content stored and loaded, then the options applied; False when the
  // content refused to load (the frame keeps its state, the options are not applied).
  bool SetContenu(TContenuSelec *AContenu, const TypeOptionsListeSelec &AOptions);
  // The frame forgets its content (which it never frees) and answers it.
  TContenuSelec *RetirerContenu();
  // Identifiers in display order, their declared widths (positive: a weight at 96 DPI,
  // negative: a fixed width; below 10 in magnitude: 10) and titles.
  void DefinirColonnes(const std::vector<int32_t> &AColonnes, const std::vector<int32_t> &ALargeurs,
                       const std::vector<int32_t> &AMasquees = {}, const QStringList &ATitres = {});
  void DefinirColonnesEditables(const std::vector<int32_t> &AEditables,
                                const std::vector<int32_t> &AChaineCreation);
  // One height factor per title row (0: the default height).
  void DefinirLignesTitre(const std::vector<double> &AHauteurs);
  void SetNbLignesMaxVisibles(int32_t AValeur) { FNbLignesMaxVisibles = AValeur; }
  int32_t GetNbLignesMaxVisibles() const { return FNbLignesMaxVisibles; }
  void SetHauteurMinimale(int32_t AValeur);
  // The combo's choices, the one shown (none outside them) and the callback of a change.
  void SetRegroupements(const QStringList &AChoix, int32_t AIndex,
                        std::function<void(TListeSelec *, int32_t)> ACallback);
  void SetLibelleRegroupement(const QString &ALibelle);
  void SetAvecBoutonExportCSV(bool AValeur);
  // The creation row's short and long captions ("Nouveau" both until set); the list takes them
  // when the options are applied and at each Actualiser.
  void SetLibellesCreation(const QString &ACourt, const QString &ALong);
  bool Rafraichir(bool AConserverSelection);
  // The content loads again with the forced sets plus the given ranks; False when it refused.
  bool Recharger(bool AConserverSelection, const std::vector<int32_t> &ACochesAjoutees = {},
                 const std::vector<int32_t> &ADecochesAjoutees = {});
  // The content validates the choice; the container hears the result (also when an exception
  // leaves).
  void Valider();
  // The rows the asked height shows, from the list's height.
  void AjusterNbLignesVisibles();
  // The list rebuilt for the content's rows, then the size the frame asks for goes to the
  // container (AHauteurMin, when positive, instead of the height asked); without a container
  // the frame takes it itself: the width only when aligned left, nothing when client-aligned.
  void Actualiser(int32_t AHauteurMin = 0);
  // The displayed columns' widths and what lies outside them (lines, frame, the vertical bar
  // while shown, the check column); at least the grouping panel's width when it has choices.
  int32_t GetLargeurSouhaitee();
  // The grouping panel and every row up to the visible maximum; at least the minimum height,
  // which is computed here from the minimum visible rows while still 0.
  int32_t GetHauteurSouhaitee();
  // The selected ranks go to the content's deletion, unless it refuses: then its message shows
  // and the rows stay. An exception is offered to GererException. True when rows went.
  bool SupprimerSelection();
  // An in-place edit of a cell by the content (editable column, not the creation row): the
  // container hears the edit start, and its end with AFinEdition whatever happens; ARang becomes
  // the rank the content moved the row to. An exception is offered to GererException.
  bool EditerCellule(int32_t &ARang, int32_t ACol, const TRect &ARect, bool AFinEdition);

  // IListeSelec.
  void GetLignesCochees(std::vector<int32_t> &ALignes) override;
  void SetLignesCochees(const std::vector<int32_t> &ALignes) override;
  void GetLignesSelectionnees(std::vector<int32_t> &ALignes) override;
  bool AuMoinsUnChoix() override;
  void GetLignesSelectionnables(std::vector<int32_t> &ALignes) override;
  void GetElementsSelectionnes(TypeEnsemble<int32_t> &AEnsemble) override;
  void GetElementsDeselectionnes(TypeEnsemble<int32_t> &AEnsemble) override;
  void GetCellulesSelectionnees(TypeListe<TypeCoordListeSelec> &ACellules) override;
  void SetLignesSelectionnees(const std::vector<int32_t> &ALignes) override;
  bool PeutValider() override;
  TListeSelec *GetListeSelec() override { return this; }

  // Coordinates: grid row of a rank, grid column of an identifier (-1: not displayed).
  int32_t GetLigneGrille(int32_t ARang) const;
  int32_t GetColonneGrille(int32_t AIdentifiant) const;
  int32_t GetIdentifiantColonne(int32_t AColonneGrille) const;
  bool EstRangCreation(int32_t ARang) const;
  bool EstRangHorsDonnees(int32_t ARang) const;
  // The check state the frame shows for a rank: the forced sets over the content's; a negative
  // rank is the title's box.
  TypeEtatCoche GetEtatCocheEffectif(int32_t ARang);

  // Check states and the choice. Chosen: a forced check, or (check column) the content's checked
  // state not forced off; marked: the same with any of the four marks.
  bool EstCochee(int32_t ARang);
  // ARafraichir 2 skips the refresh; AExclusif unchooses the incompatible ranks.
  void SetEtatCoche(int32_t ARang, TypeEtatCoche AEtat, int32_t ARafraichir, bool AExclusif);
  // The click cycle: AMode 0 a user click (exclusive, refreshed), 1 a programmatic change
  // (neither), any other exclusive without refresh. Nothing for a box that cannot change.
  void InverserCoche(int32_t ARang, int32_t AMode);
  void DecocherIncompatibles(int32_t ARang);
  // The title box's own state: none chosen, all the ranks with a box chosen, or some.
  TypeEtatCoche CalculerEtatCocheTitre();
  void GetModificationsCoches(std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches);
  void SetModificationsCoches(const std::vector<int32_t> &ACoches,
                              const std::vector<int32_t> &ADecoches);
  // The ranks whose box is changeable.
  virtual int32_t GetNbChoix();
  void GetLignesAvecCoche(std::vector<int32_t> &ALignes);
  void GetLignesCochesEditables(std::vector<int32_t> &ALignes);
  void GetLignesCocheesNonEditables(std::vector<int32_t> &ALignes);
  void GetLignesDEtatCocheInitial(TypeEtatCoche AEtatInitial, std::vector<int32_t> &ALignes);
  void GetLignesDEtatsCoches(TypeEtatsCoche AEtats, std::vector<int32_t> &ALignes);
  // The number of marked ranks, with thousands separators.
  void GetLibelleSelectionAvecCheck(QString &ALibelle);
  // After a change of the choice: the content may adjust or reload, the row selection follows
  // without a check column, the container hears it. True when the content asked for a reload.
  bool ActualiserApresModification(bool AAjout, bool AParCoche);
  void ActualiserCoche(int32_t ARang, bool AAjout);
  // A click on the box of a rank (the list's input calls it): Shift from the anchor gives the
  // range to the content's CocherLignes, otherwise the content is asked and the box turns.
  void ClicCoche(int32_t ARang, TShiftState AShift);
  // A click on the title's box.
  void ClicCocheTitre();
  // The list's selection changed without a check column: the choice follows it.
  void ListeChoixSurSelection();
  int32_t GetAncrePlage() const { return FAncrePlage; }
  // A cell may be edited in place: enabled frame, not read-only, a modifying option, an editable
  // column the content does not lock.
  bool EstCelluleModifiable(int32_t ACol, int32_t ARang);
  // Title index of a grid row (-1 the row just above the data or the creation row).
  int32_t GetLigneTitre(int32_t ARow) const;
  void ApresDessinTitre(int32_t ALigneTitre, int32_t ACol, TCanvas *ACanvas, const TRect &ARect);
  // The transparent click zone carrying a picture's or an icon's hint, made once per name.
  TTransparentZoneClick *ZoneClic(const QString &ANom, const QString &AHint);
  // With automatic heights: the row's height from its cells' texts in their merged widths; the
  // ranks a vertical merge covers are measured by its first rank only.
  void AjusterHauteurLigne(int32_t ARang, bool AMasquer = false);
  void AjusterHauteursLignes();

  TContenuSelec *GetContenu() const { return FContenu; }
  const TypeOptionsListeSelec &GetOptions() const { return FOptions; }
  bool GetOptionsDefinies() const { return FOptionsDefinies; }
  bool GetCharge() const { return FCharge; }
  int32_t GetNbLignes() const { return FNbLignes; }
  const QString &GetMessageSuppression() const { return FMessageSuppression; }
  // Read by the selection dialog (its least size).
  int32_t GetHauteurMinimale() const { return FHauteurMinimale; }

  // Cell selection and HTML links (QvListeSelecLiens.cpp).
  // Empties the selected cells and the list's cell selection.
  void ViderCellulesSelectionnees();
  // Column widths (QvListeSelecLargeurs.cpp).
  // Spreads ALargeur (less what lies outside the columns unless ADejaNette; at least ALargeurMin
  // and the frame's minimum width) over the displayed columns: fixed widths first, then the
  // proportional columns by weight in display order, stopping at the first that would go below
  // the minimum column width; the last one sized keeps the rounding's remainder as its current
  // width. Nothing before the options are set.
  void RepartirLargeurs(int32_t ALargeur, bool ADejaNette = false, int32_t ALargeurMin = 0);
  // The width a column has now: the last one spread to it, else its width in the list.
  int32_t GetLargeurCourante(int32_t AIdentifiant) const;
  // Lines, frame, the vertical bar while shown and the check column.
  int32_t LargeurHorsColonnes() const;
  // Lazy cell controls and the scroll timer (QvListeSelecParesseux.cpp).
  // The messages that register a lazy control (WParam: its cell's identifier) and place one
  // again, the control's address in LParam.
  static constexpr uint32_t MessageInscrireControleParesseux = WM_USER + 0x49;
  static constexpr uint32_t MessageReplacerControleParesseux = WM_USER + 0x4A;
  // The frame takes AControle over: made over the grid for the cell AId (locked while the rows
  // scroll), then kept until it hides itself.
  void InscrireControleParesseux(TControleParesseuxBase *AControle, int32_t AId);
  void ReplacerControleParesseux(TControleParesseuxBase *AControle);
  // Unless the frame is hidden: every control that hid itself (Cacher) leaves the list and is let
  // go (Liberer, then freed), the others stay; then the content's SurDefilement.
  void RafraichirControlesParesseux();
  const std::vector<std::unique_ptr<TControleParesseuxBase>> &ControlesParesseux() const {
    return FControlesParesseux;
  }
  // Between the start of a scroll and the timer's end.
  bool EnDefilement() const { return FDefilement; }
  TTimer &MinuterieDefilement() { return *FMinuterieDefilement; }
  // Columns, sizing, sorting, grouping, the layout store and the bottom captions
  // (QvListeSelecDisposition.cpp, QvListeSelecTri.cpp, QvListeSelecStockage.cpp,
  // QvListeSelecLibelles.cpp).
  // The frame's class name without its namespace: the prefix of the columns' default names.
  QString NomClasseCadre() const;
  const std::vector<int32_t> &GetColonnes() const { return FColonnes; }
  const std::vector<int32_t> &GetColonnesAffichees() const { return FColonnesAffichees; }
  // As declared (after the rise to the minimum width); 0 for an unknown column.
  int32_t GetLargeurDeclaree(int32_t AIdentifiant) const;
  // The name the column has in the list; empty for an unknown column.
  QString GetNomColonne(int32_t AIdentifiant) const;
  // The sort columns (-1: none), taken when the content is attached (with olsTriActif).
  void SetColonnesTri(int32_t ATri1, int32_t ATri2 = -1);
  int32_t GetColonneTri1() const { return FColonneTri1; }
  int32_t GetColonneTri2() const { return FColonneTri2; }
  // Sorting by these is refused; a sort asked on one goes to the first displayed column.
  void SetColonnesNonTriables(const std::vector<int32_t> &AColonnes);
  // Fixed columns besides the check column.
  void SetColonnesFixesSup(int32_t ANombre) { FColonnesFixesSup = std::max(0, ANombre); }
  // The columns carrying totals and the number of total rows under the data (0: none).
  void SetTotaux(const std::vector<int32_t> &AColonnes, int32_t ANbLignes);
  // Non-empty: the list gets the grouping levels and the layout keeps them.
  void SetColonnesRegroupement(const std::vector<int32_t> &AColonnes);
  void SetNiveauxRegroupement(int32_t ANombre) { FNiveauxRegroupement = ANombre; }
  // Where the column layout is kept (nil: nowhere); the frame does not write the store's file.
  void SetStockageDisposition(std::shared_ptr<IStockageDispositionColonnes> AStockage);
  // The list's sort criteria changed (flags 2: the first, 4: the second): the sort columns are
  // read back, the content sorts, the layout is kept and the rows reload.
  void SurChangementTri(int32_t AFlags);
  // The sort columns (when set and displayed) to the list's criteria, without its sort event.
  void AppliquerTriSurListe();
  // Refused for the check column and the unsortable columns, else the content's PeutTrier.
  void ListeChoixSurAutoriserTri(int X, int Y, const QString &AColName, bool &AAccept);
  // The layout into the store (the caller-hidden columns shown for the time of it); nothing
  // without a store or before the first layout was applied.
  void SauverDisposition();
  // The layout from the store; true when it knew a column.
  bool ChargerDisposition();
  // The frame's columns read back from the list's order and visibility (with ALargeurs their
  // current widths too).
  void RelireColonnes(bool ALargeurs = false);
  // 0 without total rows, else the grid column of the first displayed total column (the check
  // column's offset when none is displayed).
  int32_t GetColonneTitreBas() const;
  // Without a search, or with its row shown by the search.
  bool EstRangAffiche(int32_t ARang) const;
  // The bin and pencil buttons' states and the grouping combo's width.
  void MettreAJourBoutons();
  // The bottom captions from the providers; the selection caption grey while nothing is marked
  // (check column).
  void ListeChoixSurAfficherInfos();
  // The captions back to the list, providers, click zones and in-cell controls dropped.
  void OublierContenu();
  // The columns' handlers of the list.
  void ListeChoixColumnMoved(int AFromIndex, int AToIndex);
  void ListeChoixColWidthsChanged();
  void ListeChoixCalcColWidth(int ACol, int &AColWidth, bool &AAccept);
  // False after the default widths were given back (olsColonnesPersonnalisables).
  bool ListeChoixActionPersoColonne(TypeActionPersoColonne AAction);
  void SurAutoriserChangerTailleColonne(int ACol, bool &AAccept);
  void QvSkinFramePostInitSkinData();
  // Caption providers: the extraction caption, its hint, the selection caption, the free zone.
  std::function<QString()> FournisseurLibelleExtraction;
  std::function<QString()> FournisseurHintExtraction;
  std::function<QString()> FournisseurLibelleSelection;
  std::function<QString()> FournisseurZoneLibre;
  // After the user changed the columns; the order callback gets the first displayed columns
  // (as many as the list's persisted integer).
  std::function<void(TListeSelec *)> SurColonnesChangees;
  std::function<void(TListeSelec *, const std::vector<int32_t> &)> SurOrdreColonnes;

  TQvSkinListe *ListeChoix = nullptr;
  TQvSkinPanel *PanelTri = nullptr;
  TQvLabel *LabelPar = nullptr;
  TQvComboBox *ComboBoxTri = nullptr;

  // Editing, creation, deletion, moves and the list's input (QvListeSelecEdition.cpp,
  // QvListeSelecDeplacement.cpp, QvListeSelecEntrees.cpp).
  // The container's SurEdition and SurModification (0 created, 1 edited, 2 deleted, 3 moved).
  void NotifierEdition(bool AEnEdition);
  void NotifierModification(int32_t AGenre, int32_t ARang);
  // An in-place field is open: the pencil, F2 and the creation row wait for it to end.
  bool EditionEnCours() const;
  // The editable cells of one rank in turn, between the content's two ControlerEditionLigne;
  // the answer is the second one's.
  bool EditerLigne(int32_t &ARang);
  // One step of the creation row on column ACol: 1 while the chain goes on, 3 once its last
  // column is done (reload, the container told), 2 when refused. False when refused.
  bool CreerLigne(int32_t ACol, const TRect &ARect, bool AFinEdition);
  uint8_t GetEtatCreation() const { return FEtatCreation; }
  // The grid's edit procedure for the cell (ACol, ARow) of a column of the frame: the creation
  // row's step, or the cell edited again while the content moves the row. Turns the main loop.
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &AToucheFinale,
                                 bool &AContinuerEdition);
  // The pencil: the selected ranks edited in turn (or the rank the content chains to).
  void BoutonCrayonClick();
  // The bin, the Delete key and the list's own deletion, unless read-only.
  void BoutonPoubelleClick();
  // An arrow moves the selected row to the content's previous (ASens <= 0) or next rank.
  void BoutonFlecheClick(int ASens);
  // The arrows' states: one selected row, no search panel, a neighbour the content may move to.
  void EtatBoutonsFleches(bool &ABasActif, bool &AHautActif);
  // The first rank from ADepart whose search text is not below ATexte (AParValeur; else the
  // first that starts with it), case ignored in the user's locale, among the ranks AFiltre
  // accepts (nil: all). Not found: -1 by prefix, by value the last rank accepted (-1: none).
  int32_t RechercherLigne(const QString &ATexte, bool AParValeur, int32_t ADepart, int32_t ACol,
                          const std::function<bool(int32_t)> &AFiltre);
  // The ranks whose single click on a checkable row edits the cell of these columns.
  void DefinirColonnesEditionClic(const std::vector<int32_t> &AColonnes);
  int64_t GetTickDernierChangement() const { return FTickDernierChangement; }
  bool GetPremierChangement() const { return FPremierChangement; }
  int32_t GetRangCourant() const { return FRangCourant; }
  int32_t GetPositionColonneCourante() const { return FPositionColonneCourante; }
  // The cell of a drag as the content sees it: (-1, -1) the whole list.
  TypeCoordListeSelec CoordonneeContenu(TListCoord ACellule) const;
  // The list's events, wired by the frame (the form's and those AppliquerOptions connects).
  void ListeChoixMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  void ListeChoixDblClick();
  void ListeChoixKeyDown(Word &AKey, TShiftState AShift);
  void ListeChoixMouseMove(TShiftState AShift, int X, int Y);
  void ListeChoixMouseLeave();
  bool ListeChoixSurRequeteSelection(TListCoord ACellule);
  bool ListeChoixSurRequeteModification(TListCoord ACellule);
  bool ListeChoixSurRequeteCreation(TListCoord ACellule);
  bool ListeChoixSurRequeteSuppression(TListCoord ACellule);
  void ListeChoixSurTerminerEdition();
  int32_t ListeChoixSurParseur(const QString &AChaine);
  void ListeChoixSelectKind(int ACol, TypeCellSelectKind &AKind, int ARow);
  QString ListeChoixSurAccederHint(int AColonne, int ALigne, const QString &ANomCol,
                                   int &ALargeurSup);
  bool ListeChoixSurForcerHint(int ANumLigne, const QString &ANomCol);
  QString ListeChoixHintTitre(int ACol, int ARow);
  bool ListeChoixDragCreate(TListCoord AOrigin, TDragControlVelmo *&ACustomDragCtrl);
  void ListeChoixDragInfos(TDragControlVelmo *ADragInfos, TDragState AState, TListCoord AOrigin,
                           TListCoord ADestination);
  void ListeChoixOnDropInfos(TDragControlVelmo *ADragInfos, TDropTargetInfo ATargetInfo,
                             TListCoord AOrigin, TListCoord ADestination);
  QString ListeChoixDragTitle(int ACol, int ARow);
  bool ListeChoixSurAutoriserDeplacementColonne(int ACol, int APosColDest);
  void ListeChoixSurDeploiement(bool ADeployer);
  void ListeChoixBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton,
                                  const TRect &ABoundsRect);
  QString ListeChoixBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton);
  void ListeChoixBoutonDeploiementClick();
  // A right click on a data or creation cell (rank, identifier): nothing else happens then.
  std::function<void(TListeSelec *, int32_t, int32_t)> SurClicDroit;
  // The pointer over the list: rank, identifier, whether no data cell of a displayed column is
  // under it, and the cursor the list takes.
  using TypeFiltreSurvolCellule =
      std::function<void(TListeSelec *, int32_t, int32_t, bool, int &ACurseur)>;
  using TypeFiltreQuitteListe = std::function<void(TListeSelec *)>;
  TypeFiltreSurvolCellule SurSurvolCellule;
  TypeFiltreQuitteListe SurQuitteListe;

 protected:
  // Applied once the content loaded: the check column, the creation row, the list's options
  // and buttons, then the layout.
  virtual void AppliquerOptions();
  // Column widths (QvListeSelecLargeurs.cpp): a resize spreads the new width over the columns
  // (shown, options set, not while Actualiser runs, not with olsLargeursLibres).
  void Resize() override;
  // The widths and heights it keeps in pixels follow its resolution.
  void ChangeScale(int M, int D) override;
  // The lazy controls' two messages (QvListeSelecParesseux.cpp).
  void WndProc(TMessage &Message) override;
  // Layout (QvListeSelecDisposition.cpp): shown again, the widths spread once more.
  void DoShowingChanged() override;

 private:
  void SetOptions(const TypeOptionsListeSelec &AOptions);
  void AjouterColonneCoche();
  void CreerColonnes();
  void ComboBoxTriChange();
  // The list's vertical lines, both kinds, unless olsSansTraitsVerticaux.
  void AppliquerTraitsVerticaux();
  // The list's release on an HTML cell's nodes, offered to the content as an identifier and rank.
  void ListeChoixHtmlNodeMouseUp(const std::vector<THtmlBlock *> &ABlocs,
                                 const std::vector<THtmlInLine *> &AInlines, int X, int Y);
  // A link of an HTML cell is about to open (with olsLiensHtml): the content decides for the
  // displayed columns' data rows.
  void ListeChoixHtmlBeforeBrowse(int ACol, int ARow, THtmlInLine *AHRef, bool &AExecuter);
  void NotifierChangementSelection();
  std::vector<int32_t> RangsSelectionnes();
  int32_t LargeurColonne(int32_t AIdentifiant) const;

  TContenuSelec *FContenu = nullptr;
  bool FActualisation = false;
  TVelmoListe *FGrille = nullptr;
  ComPtr<IContainerListeSelec> FContainer;
  int32_t FNbLignes = 0;
  int32_t FNiveauxRegroupement = 2;
  TypeEnsemble<int32_t> FCochesForcees;
  TypeEnsemble<int32_t> FDecochesForcees;
  TypeListe<TypeCoordListeSelec> FCellulesSelectionnees;
  int32_t FHauteurMinimale = 0;
  TypeOptionsListeSelec FOptions;
  bool FOptionsDefinies = false;
  std::vector<int32_t> FColonnesEditables;
  std::vector<int32_t> FChaineCreation;
  int32_t FColonneTri1 = -1;
  int32_t FColonneTri2 = -1;
  int32_t FNbLignesMinVisibles = 2;
  QString FLibelleCreationCourt;
  QString FLibelleCreationLong;
  int32_t FLargeurMinColonne = 10;
  std::map<int32_t, TypeEtatCoche> FEtatsInitiaux;
  bool FCharge = false;
  QString FMessageSuppression;
  bool FSelectionSeparee = false;
  std::function<void(TListeSelec *, int32_t)> FSurRegroupement;
  std::map<int32_t, QString> FNomsColonnes;
  std::vector<double> FHauteursTitres;
  int32_t FNbLignesMaxVisibles = 25;
  int32_t FLargeurMaximale = std::numeric_limits<int32_t>::max();
  int32_t FHauteurMaximale = std::numeric_limits<int32_t>::max();
  std::map<int32_t, int32_t> FLargeursDeclarees;
  std::vector<int32_t> FColonnes;
  std::vector<int32_t> FColonnesAffichees;
  TypeEnsemble<int32_t> FColonnesMasquees;
  int32_t FColonnesFixesSup = 0;
  // Check states and drawing.
  bool AvecColonneCoche() const { return FOptions.Contains(olsAvecCoches); }
  // A forced check, or (check column) any mark of the content's not forced off.
  bool EstMarquee(int32_t ARang);
  // The selection caption, when shown and not written by the list, gives the forced checks.
  void AfficherNombreCochesForcees();
  int32_t FAncrePlage = -1;
  // Held here too: a zone the grid dropped with its controls is made again, never reached freed.
  std::map<QString, ComPtr<TTransparentZoneClick>> FZonesClic;
  // The reload a row-selection change asks for, a little later so that a double click on a
  // multi-line row still edits it.
  std::unique_ptr<TTimer> FMinuterieRechargement;
  // Column widths and title heights (QvListeSelecLargeurs.cpp).
  // Each title row with a positive height factor gets that many default row heights (rounded
  // down).
  void AppliquerHauteursTitres();
  // The widths last spread, by identifier.
  std::map<int32_t, int32_t> FLargeursCourantes;
  // Lazy cell controls and the scroll timer (QvListeSelecParesseux.cpp).
  // The list's scroll events, resize and row-height change reach the frame.
  void BrancherDefilement();
  void DebrancherDefilement();
  // A scroll starts (or goes on): the lazy controls refreshed once, then the timer re-armed.
  void DebutDefilement(uint32_t AIntervalle);
  // The timer's end or the bar released: the grid repainted, the lazy controls refreshed.
  void FinDefilement();
  std::vector<std::unique_ptr<TControleParesseuxBase>> FControlesParesseux;
  bool FDefilement = false;
  std::unique_ptr<TTimer> FMinuterieDefilement;
  // Editing, moves and input (QvListeSelecEdition.cpp, QvListeSelecDeplacement.cpp,
  // QvListeSelecEntrees.cpp).
  // The list's events reach the frame's handlers.
  void BrancherSaisies();
  bool EstColonneEditable(int32_t AIdentifiant) const;
  // The identifier at a position among the displayed columns, a negative one counting from the
  // end; -1 past them.
  int32_t IdentifiantALaPosition(int32_t APosition) const;
  // After a row moved from ARang to ANouveau: a forced check or uncheck held by one of the two
  // passes to the other, and the list's selected row follows.
  void SuivreDeplacement(int32_t ARang, int32_t ANouveau);
  // The frame moves rows itself by drag and drop.
  bool DeplaceLesLignes() const {
    return FOptions.Contains(olsGlisserDeposer) && FOptions.Contains(olsBoutonsFleches);
  }
  std::vector<int32_t> FColonnesEditionClic;
  uint8_t FEtatCreation = 0;
  // The tick of the last toggle or edit start (0: none) and whether that toggle was the first
  // change of an unchanged list.
  int64_t FTickDernierChangement = 0;
  bool FPremierChangement = false;
  bool FValiderSurDoubleClic = true;
  int32_t FPositionColonneCourante = -1;
  int32_t FRangCourant = -1;
  bool FRechercheParValeur = true;
  int32_t FRangDepartRecherche = 0;
  int32_t FColonneRecherche = -1;
  // The frame started a row drag of its own: the container heard SurEdition(true).
  bool FGlisserPropre = false;
  // Columns, sorting and the layout store (QvListeSelecDisposition.cpp, QvListeSelecTri.cpp,
  // QvListeSelecStockage.cpp, QvListeSelecLibelles.cpp).
  // Hidden sort columns go to the first displayed ones; the change flags (2, 4) it made.
  int32_t ReplacerTrisMasques();
  // The content's identifier of a list column name; -2 for the check column or none.
  int32_t IdentifiantParNom(const QString &ANom) const;
  bool AvecTri() const { return FOptions.Contains(olsTriActif); }
  // Widen ComboBoxTri to its ideal width while the list leaves room.
  void ElargirComboTri();
  void BrancherDisposition();
  void DebrancherDisposition();
  // The bottom title column and the total rows (none while no total column is displayed).
  void AppliquerTotaux();
  // What the layout store keeps, from the list's options and the frame's.
  uint8_t DrapeauxDisposition() const;
  // Runs AAction with the list's sort events detached.
  void SansEvenementsTri(const std::function<void()> &AAction);
  TypeEnsemble<int32_t> FColonnesMasqueesSauvegarde;
  TypeEnsemble<int32_t> FColonnesNonTriables;
  TypeEnsemble<int32_t> FColonnesTotaux;
  int32_t FNbLignesTotaux = 0;
  std::vector<int32_t> FColonnesRegroupement;
  std::shared_ptr<IStockageDispositionColonnes> FStockageDisposition;
  bool FAfficherInfosEnCours = false;
};

// A column of the selection list's grid, bound to one column identifier of the content (-1:
// the check column "Check"). The grid asks it to draw data, title, creation, group, total and
// overlay cells; it turns each call into the content's questions and paints with the grid's
// primitives.
class TInfoColonneListeSelec : public TInfoColonne {
 public:
  TInfoColonneListeSelec(TListeSelec *AListeSelec, const QString &ANom, int32_t AColContenu,
                         int32_t ALargeur, const QString &ADefaultHintCelluleTitre = QString(),
                         bool AEditable = false);
  void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  void DessinerCumulPersonnalise(uint32_t ANumero, const TRect &ACellRect, const TRect &ALineRect,
                                 TListEdTDrawState AState,
                                 const TypeInfoCumul &AInfosCumul) override;
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul &AInfosCumul,
                           bool &ASpecialiserCell) override;
  void DessinerCelluleOverlay(int ACol, int ARow, const TRect &ARect, TCanvas *ACanvasOverlay,
                              bool ASurLigneCreation, bool &ARefresh) override;
  void DessinerCelluleTitre(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  void DessinerCelluleCreation(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  void DessinerFixedBottomRowTitre(int ACol, int ARow, const TRect &ATitleRect,
                                   TListEdTDrawState AState) override;
  void DessinerFixedBottomRow(int ACol, int ARow, const TRect &ACellRect,
                              TListEdTDrawState AState) override;
  void DoubleClickFixedBottomRow(int ACol, int ARow) override;
  QString HintFixedBottomRow(int ARow) override;
  // The frame's edit procedure for this column's cell (QvListeSelecEdition.cpp).
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &AToucheFinale,
                                 bool &AContinuerEdition) override;

  int32_t GetIdentifiant() const { return FColContenu; }
  int32_t GetMargeLargeurMaxCol() const { return FMargeLargeurMaxCol; }
  // The rectangle a cell of rank ARang covers once its merges are applied, and the identifier
  // whose cell it becomes (the first column of its run).
  TRect RectangleFusionne(const TRect &ARect, int32_t ARang,
                          const TypeOptionsAffichageCellule &AOptions, int32_t &AIdentifiant,
                          bool ALignesBas = false);
  // The width of a cell with its merges, for text measurement.
  int32_t LargeurFusionnee(const TypeOptionsAffichageCellule &AOptions);

 private:
  // What the content gives a shown cell besides its options: the text (none while it is kept for
  // the export and no export runs), the HTML document (with olsLiensHtml) and the icon.
  struct TReponsesCellule {
    QString Texte;
    THtmlDocument *Document = nullptr;
    TypeInfoChar Caractere;
    TypeOptionsAffichageImageCellule OptionsCaractere;
  };
  TReponsesCellule DemanderCellule(int32_t AIdentifiant, int32_t ARang,
                                   const TypeOptionsAffichageCellule &AOptions,
                                   const TypeOptionsAffichageImageCellule &AOptionsImage);
  // Paints a cell in ARect as its options say (data, group and total cells).
  void PeindreCellule(TRect ARect, int ACol, int32_t ALigneZone,
                      TypeOptionsAffichageCellule &AOptions, const TReponsesCellule &AReponses,
                      TBitmap *AImage, const TypeOptionsAffichageImageCellule &AOptionsImage);
  // The cell's buttons placed in ARect, which loses the room they take.
  void PlacerBoutons(const TypeListe<TypeBoutonCellule> &ABoutons, TRect &ARect);
  void PlacerZoneClic(int ACol, int32_t ALigne, const QString &AHint, const TRect &ARect);
  void DessinerCoche(int32_t ARang, TRect ARect, TListEdTDrawState AState, bool ATitre);
  // The grid columns of the run of adjacent displayed columns among AIdentifiants that holds
  // this column; false when there is none.
  bool Parcours(const std::vector<int32_t> &AIdentifiants, int &APremiere, int &ADerniere) const;
  int32_t Rang(int ARow) const;

  TListeSelec *FListeSelec;
  int32_t FColContenu;
  int32_t FMargeLargeurMaxCol = 0;
};
