// The form in which the user writes a support letter: own name, e-mail, school, phones, subject,
// description, the database file to join, the extra attachments to include and, when the caller
// supplies them, the temporary accesses granted to support. Each field writes through to the
// letter when it is left, so that the letter's stored data is offered again next time. OK closes
// only once every check has passed, the connection check included. Main thread only.
#pragma once
#include <array>

#include "controls/fiches/QvSkinForm.h"
#include "mail/fiches/I_GestionnaireListeTokenSAV.h"
#include "mail/fiches/I_PieceJointeInfosAccesBaseClient.h"

class TCourrierAssistanceUtile;
class TOpenDialog;
class TPanel;
class TPopupMenu;
class TQvButton;
class TQvCheckBox;
class TQvEdit;
class TQvFlowPanel;
class TQvHTMLViewer;
class TQvLabel;
class TQvNumericEdit;
class TQvScrollBox;
class TQvSkinPanel;
class TQvSpellRichEdit;
class TQvTelephonesEdit;

DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_Titre);
DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiImpossible);
DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_NomBaseVide);
DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_BaseInexistante);
DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_FormatAdresse);
DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_ChampObligatoire);
DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_TitreBaseInexistante);
DECLARE_RESOURCESTRING(FicheCourrierAssistance_RS_VerifierNomBase);

// How the user's database goes with the letter.
enum TypeOptionBaseJointe : Byte {
  objSansBaseJointe,
  objBaseJointeAChoisir,
  objBaseJointeEnMemoire
};

class TFicheEnvoiCourrierAssistance : public TQvSkinForm {
 public:
  explicit TFicheEnvoiCourrierAssistance(TComponent *AOwner);
  ~TFicheEnvoiCourrierAssistance() override;

  // Binds the form to the letter (which outlives it), the database option and the manager of
  // temporary accesses (may be nil); shows the panels that apply and gives the ordinary
  // attachments their check boxes (at most two).
  void Preparer(TCourrierAssistanceUtile *ACourrier, TypeOptionBaseJointe AOption,
                const ComPtr<IGestionnaireListeTokenSAV> &AGestionnaireListeToken);
  // The number of days of EditNbJours.
  int NombreJours() const;

  // Handlers, public so that the form's own events and its tests run the same code.
  void FormShow();
  void FormCloseQuery(bool &ACanClose);
  void BtnParcourirClick();
  void EditNomFichierExit();
  void CBAvecBaseClick();
  void CheckBoxPieceJointeClick(TQvCheckBox *ACase);
  void MemoDescriptionExit();
  void EditNomExit();
  void EditEmailExit();
  void EditEtablissementExit();
  void EditNomContactExit();
  void EditObjetExit();
  void EditNbJoursChange();
  void LabelAdresseDestinataireDblClick();
  void BtnParametresAvancesClick();
  void BtnListeTokenClick();
  void MFicheChiffrementClick();
  void CBAutoriserAccesEnTantQueMoiMemeClick();
  void CBAutoriserAccesAutresPersonnesClick();

  // The folder and file the open dialog starts on: the edit's file when it names one, else the
  // documents folder (or the default location) with the pattern of the database extension.
  QString CheminSuggere() const;

  TQvSkinPanel *PanelExpediteur = nullptr;
  TQvLabel *LabelReference = nullptr;
  TQvLabel *LabelNom = nullptr;
  TQvEdit *EditNom = nullptr;
  TQvLabel *LabelEmail = nullptr;
  TQvEdit *EditEmail = nullptr;
  TQvLabel *LabelEtablissement = nullptr;
  TQvEdit *EditEtablissement = nullptr;
  TQvLabel *LabelAsterisqueNom = nullptr;
  TQvLabel *LabelAsterisqueEmail = nullptr;
  TQvLabel *LabelAsterisqueTel = nullptr;
  TQvTelephonesEdit *PanelTelephone = nullptr;
  TQvSkinPanel *PanelDestinataire = nullptr;
  TQvLabel *LabelNomContact = nullptr;
  TQvEdit *EditNomContact = nullptr;
  TQvLabel *LabelAdresseDestinataire = nullptr;
  TQvEdit *EditAdresseDestinataire = nullptr;
  TQvSkinPanel *PanelObjet = nullptr;
  TQvLabel *LabelObjet = nullptr;
  TQvEdit *EditObjet = nullptr;
  TQvSkinPanel *PanelDescription = nullptr;
  TQvLabel *LabelDescription = nullptr;
  TQvLabel *LabelAsterisqueDescription = nullptr;
  TQvSpellRichEdit *MemoDescription = nullptr;
  TQvSkinPanel *PanelPiecesJointes = nullptr;
  TQvLabel *LabelEnvoyerEnPieceJointe = nullptr;
  TQvCheckBox *CBPieceJointe0 = nullptr;
  TQvCheckBox *CBPieceJointe1 = nullptr;
  TQvSkinPanel *PanelAccesSAV = nullptr;
  TQvSkinPanel *PanelEnvoiBase = nullptr;
  TQvEdit *EditNomFichier = nullptr;
  TQvButton *BtnParcourir = nullptr;
  TQvCheckBox *CBAvecBase = nullptr;
  TQvHTMLViewer *LabelEnvoiBase = nullptr;
  TQvSkinPanel *PanelAutorisation = nullptr;
  TQvLabel *LabelAutoriserAccesSAV = nullptr;
  TQvNumericEdit *EditNbJours = nullptr;
  TQvLabel *LabelNbJours = nullptr;
  TPanel *PanelRGPDFond = nullptr;
  TQvLabel *LabelRGPD = nullptr;
  TQvButton *MFicheChiffrement = nullptr;
  TQvSkinPanel *PanelAccesReseau = nullptr;
  TQvCheckBox *CBAutoriserAccesEnTantQueMoiMeme = nullptr;
  TQvHTMLViewer *LabelEnvoiFichierCBC = nullptr;
  TQvCheckBox *CBAutoriserAccesAutresPersonnes = nullptr;
  TQvButton *BtnChoixUtilisateur = nullptr;
  TPopupMenu *PopUpChoixGenreUtilisateur = nullptr;
  TQvScrollBox *ScrollBoxListeAcces = nullptr;
  TQvFlowPanel *FlwPanelListeAccesAutresPersonnes = nullptr;
  TQvCheckBox *CBAttestationAutorisationsTiers = nullptr;
  TQvLabel *LabelAsterisqueAttestation = nullptr;
  TQvButton *BtnListeToken = nullptr;
  TQvSkinPanel *PanelBas = nullptr;
  TQvLabel *LabelObligatoire = nullptr;
  TQvButton *BtnValider = nullptr;
  TQvButton *BtnAnnuler = nullptr;
  TQvButton *BtnParametresAvances = nullptr;
  TOpenDialog *OpenDialog = nullptr;

  TypeOptionBaseJointe GetOption() const { return FOption; }
  const ComPtr<IPieceJointeInfosAccesBaseClient> &GetPieceJointeAcces() const {
    return FPieceJointeAcces;
  }

 protected:
  void WndProc(TMessage &Message) override;

 private:
  // The steps of the constructor: the panels from the top, then the handlers.
  void CreerPanneauxSaisie();
  void CreerPanneauxAccesSav();
  void CreerPanneauBas();
  void BrancherEvenements();
  // Shows or hides a panel, its parent panel and the form growing or shrinking by its height.
  void AfficherPanneau(TQvSkinPanel *APanneau, bool AVisible);
  void AjusterPanelAccesSAV();
  // Every edit written to the letter, as when it is left.
  void EcrireChamps();
  // The attachment a check box stands for, or nil.
  IPieceJointeCourrierAssistance *PieceDeLaCase(TQvCheckBox *ACase) const;
  void MettreAJourLibelleDestinataire();
  void RefuserFermeture(const QString &AMessage, TWinControl *AControle);

  TCourrierAssistanceUtile *FCourrier = nullptr;
  TypeOptionBaseJointe FOption = objSansBaseJointe;
  ComPtr<IGestionnaireListeTokenSAV> FGestionnaireListeToken;
  ComPtr<IPieceJointeInfosAccesBaseClient> FPieceJointeAcces;
  ComPtr<ISelecteurUtilisateur> FSelecteurUtilisateur;
  // The attachment index each check box stands for (-1: none).
  std::array<int, 2> FIndicesPieces{-1, -1};
  // Where the focus goes when the file-name field is left: the form's active control is still the
  // field while it is left, the field learns it first.
  TWinControl *FSuivantNomFichier = nullptr;
  // The file-name field refused to be left: the focus comes back to it once it has moved.
  bool FRetourNomFichier = false;
};
