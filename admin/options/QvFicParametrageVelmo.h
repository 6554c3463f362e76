// The option editor: a form listing the options of one or more options wrappers in a skinned
// list (a group row per wrapper, or every option in one flat list), where the user edits a value
// through the value-entry dialog, puts values back to their defaults and saves or deletes the
// wrappers' files. It runs modally on one wrapper the caller keeps, or without waiting on
// wrappers it owns, each accepted edit then reaching the program's variables at once; it offers
// a sample wrapper ("Exemple") to try it. Main thread only.
#pragma once
#include <memory>
#include <set>
#include <vector>

#include <QString>

#include "admin/options/TableAffOptions.h"
#include "controls/fiches/QvSkinForm.h"
#include "core/application/OptionsWrapper.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "platform/base/ResourceString.h"

class TMenuItem;
class TPanel;
class TPopupMenu;
class TQvButton;
class TQvSkinData;
class TQvSkinListe;
class TQvFicheParametrageVelmo;

DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Configuration);  // "Configuration"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Ok);             // "Ok"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Fermer);         // "Fermer"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Annuler);        // "Annuler"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Exemple);        // "Exemple"
// "Réinitialiser les valeurs par defaut [DEPLOYES]"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Reinitialiser);
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Sauvegarder);          // "Sauvegarder"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_HintSauvegarder);      // "Sauvegarder les options"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_SupprimerSauvegarde);  // "Supprimer sauvegarde"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_ValeurParDefaut);      // "Valeur par défaut"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_JeuxDeTests);          // "Jeux de tests"
DECLARE_RESOURCESTRING(QvFicParametrageVelmo_RS_Selection);            // "%d / %d"

// One column of the list: its kind (TypeColonneOption) reads one field of an option row.
class TInfoColonneOption : public TInfoColonne {
 public:
  TInfoColonneOption(int AGenre, TTableAffOptions *ATable, TQvFicheParametrageVelmo *AFiche);
  // Option rows only: the row's text (bold when the value is not the default) or, for
  // "colDefault", the picture "CocheVerte" centred on a default value; shaded every other row
  // from the wrapper's.
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &AState,
                    TypeInfosCell &AInfosCell) override;
  // Edits the option of the cell's row; never goes on to another cell.
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &AToucheFinale,
                                 bool &AContinuerEdition) override;

  int FGenre;
  TTableAffOptions *FTable;
  TQvFicheParametrageVelmo *FFiche;
};

class TQvFicheParametrageVelmo : public TQvSkinForm {
 public:
  // Caption "Configuration"; ADiffere: saving and deleting only record the wrappers' names.
  TQvFicheParametrageVelmo(TComponent *AOwner, bool ADiffere);
  // The wrappers forget the form's value entry; they are freed when FImmediat.
  ~TQvFicheParametrageVelmo() override;

  // The wrapper edits its values through this form from now on.
  void AjouterWrapper(TOptionsWrapper *AWrapper);
  // Fills the table from the wrappers (done when the form shows).
  void Remplir();
  // The row count follows the visible rows.
  void Actualiser();

  // The list's sort asked by column name: one of the six sorts the options, any other changes
  // nothing.
  void TrierSurColonne(const QString &ANomColonne);
  // Between the tree view and the flat view.
  void BasculerVue();
  // The option of row ANumero edited (kind 5: back to its default when it is not); a change is
  // applied at once when FImmediat. Root rows are ignored.
  void EditerLigne(int32_t ANumero, int AGenreColonne);
  // The value of the current row edited (Enter, F2 or Space); false on a group row or none.
  bool EditerLigneCourante();
  // "Valeur par défaut" on the selected rows.
  void ValeurParDefautSelection();
  // "Réinitialiser les valeurs par defaut [DEPLOYES]": every option shown back to its default.
  void ReinitialiserDeployes();
  void Sauvegarder();
  void SupprimerSauvegarde();
  // "Exemple": the sample wrapper edited modally; its values applied on OK. Turns the main loop.
  void OuvrirExemple();

  // The hint of article ANumero: its description, or its wrapper's name.
  QString HintArticle(int32_t ANumero);
  // The wrapper name of the current row in the tree view, empty in the flat view;
  // EExceptionArticleInexistant when an option row's wrapper row is missing.
  QString TexteExtraction();
  // "%d / %d": the selected rows and the option rows.
  QString TexteSelection();
  // The article of a data row (from 1), 0 when none.
  int32_t ArticleDeLigne(int ALigne);

  // The value-entry of the wrappers: edits one value in the value-entry dialog with the form's
  // skin data. Turns the main loop.
  bool SaisirValeur(TProprietes::TypeValeurProp &AValeur, const QString &ATitre,
                    TComponent *AParent, const QStringList &AListeEnum, int AMinEnum);

  TTableAffOptions *GetTable() const { return FTable.get(); }
  const std::vector<TOptionsWrapper *> &GetWrappers() const { return FWrappers; }

  bool FImmediat = false;
  bool FDiffere = false;
  std::set<QString> FASauver;
  std::set<QString> FASupprimer;

  TPanel *PanelBouton = nullptr;
  TQvButton *BtnFermer = nullptr;
  TQvButton *BtnAnnuler = nullptr;
  TQvButton *BtnDemo = nullptr;
  TPanel *PanelValeursParDefaut = nullptr;
  TQvButton *BtnValeursParDefaut = nullptr;
  TQvButton *BtnSave = nullptr;
  TQvButton *BtnDelete = nullptr;
  TQvSkinListe *ListeParam = nullptr;
  TPopupMenu *PopUpListe = nullptr;
  TMenuItem *CmdValeurParDefaut = nullptr;

 protected:
  void DoShow() override;

 private:
  // Applies the changed values of every wrapper when FImmediat, then repaints.
  void Appliquer();
  void MettreAJourLibelles();

  std::vector<TOptionsWrapper *> FWrappers;
  std::unique_ptr<TTableAffOptions> FTable;
  ComPtr<IOptionSaisiesDiverses> FSaisies;
};

// A form owned by the main form, captioned ACaption, with the "Exemple" button only when
// AAvecExemple. ASkinData may be nil.
TQvFicheParametrageVelmo *CreerFicheParametrage(const QString &ACaption, TQvSkinData *ASkinData,
                                                bool AAvecExemple, bool ADiffere);
// The form on AWrapper (read from its own file first), shown modally and freed; the wrapper
// stays the caller's. The modal result. Turns the main loop.
TModalResult EditerOptionsModal(TOptionsWrapper *AWrapper, const QString &ACaption,
                                TQvSkinData *ASkinData, bool AAvecExemple);
// The form over AWrappers, which it owns from now on, shown without waiting: "Fermer" closes it,
// each accepted edit reaches the program's variables at once, and it frees itself and the
// wrappers when it closes.
TQvFicheParametrageVelmo *OuvrirFicheParametrageNonModale(
    std::vector<std::unique_ptr<TOptionsWrapper>> AWrappers, const QString &ACaption,
    bool AAvecExemple, TQvSkinData *ASkinData);
