/*
 * Builds and runs the form in which a user writes a letter to the support service. The constructor
 * creates the panels and wires the events, Preparer then ties the form to a letter and shows the
 * panels its options and attachments need, and FormShow loads the letter into the fields. While
 * the form is open, the handlers write each field back to the letter, and to the access attachment
 * when there is one. On OK, FormCloseQuery writes the text fields again, checks the letter and
 * keeps the form open on the faulty control. Preparer must run before the form is shown.
 */
#include "mail/fiches/FicheCourrierAssistance.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/html/QvHTMLViewer.h"
#include "controls/orthographe/QvSpellRichEdit.h"
#include "controls/outils/OutilsAdresseMail.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/panneaux/QvFlowPanel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/telephones/QvTelephones.h"
#include "core/application/I_MessageSimple.h"
#include "core/systeme/ImplDossiersApplication.h"
#include "mail/fiches/FicheChangementAdresseContact.h"
#include "mail/fiches/FicheCourrierParamAvances.h"
#include "mail/fiches/Fiche_ListeTokenSAV.h"
#include "mail/fiches/PiecesFiches.h"
#include "mail/fiches/UtilitaireAdresseEmail.h"
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/fiches/Dialogs.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(FicheCourrierAssistance_RS_Titre, u"Poser une question au service d'assistance");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiImpossible, u"Envoi impossible !");
RESOURCESTRING(FicheCourrierAssistance_RS_NomBaseVide,
               u"Vous devez renseigner le nom de la base de données.");
RESOURCESTRING(FicheCourrierAssistance_RS_BaseInexistante,
               u"La base de données n'existe pas ou le chemin d'accès n'est pas correct.");
RESOURCESTRING(FicheCourrierAssistance_RS_FormatAdresse,
               u"Le format de votre adresse e-mail est incorrect.");
RESOURCESTRING(FicheCourrierAssistance_RS_ChampObligatoire,
               u"Un des champs obligatoires n'est pas rempli.");
RESOURCESTRING(FicheCourrierAssistance_RS_TitreBaseInexistante, u"Base de données inexistante !");
RESOURCESTRING(FicheCourrierAssistance_RS_VerifierNomBase,
               u"Vérifier le nom et le chemin d'accès de la base.");
RESOURCESTRING(FicheCourrierAssistance_RS_Description, u"Description du problème :");
RESOURCESTRING(FicheCourrierAssistance_RS_Parcourir, u"Parcourir...");
RESOURCESTRING(FicheCourrierAssistance_RS_JoindreFichier, u"Joindre le fichier");
RESOURCESTRING(FicheCourrierAssistance_RS_Obligatoire,
               u"Les champs marqués d'un astérisque (*) sont obligatoires.");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoyerEnPieceJointe, u"Envoyer en pièce jointe :");
RESOURCESTRING(FicheCourrierAssistance_RS_Annuler, u"Annuler");
RESOURCESTRING(FicheCourrierAssistance_RS_Envoyer, u"Envoyer");
RESOURCESTRING(FicheCourrierAssistance_RS_Jours, u"jours");
RESOURCESTRING(FicheCourrierAssistance_RS_AutoriserAcces,
               u"Autoriser le service d'assistance d'Velmo à accéder à ma base pendant");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiBase,
               u"J'envoie une copie de ma base en pièce jointe");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiBaseDelai,
               u"Au delà du délai choisi, la base deviendra illisible");
RESOURCESTRING(FicheCourrierAssistance_RS_AccesTemporaire,
               u"Je donne un accès temporaire à la base en service");
RESOURCESTRING(FicheCourrierAssistance_RS_AccesTemporaireDelai,
               u"Au delà du délai choisi, l'accès ne fonctionnera plus");
RESOURCESTRING(FicheCourrierAssistance_RS_AutresPersonnes, u"En tant qu'un autre utilisateur");
RESOURCESTRING(FicheCourrierAssistance_RS_Attestation,
               u"J'atteste avoir eu l'autorisation des personnes citées");
RESOURCESTRING(FicheCourrierAssistance_RS_RevoquerAcces, u"Révoquer des accès temporaires");
RESOURCESTRING(FicheCourrierAssistance_RS_VotreNom, u"Votre nom");
RESOURCESTRING(FicheCourrierAssistance_RS_VotreEmail, u"Votre e-mail");
RESOURCESTRING(FicheCourrierAssistance_RS_VotreEtablissement, u"Votre établissement");
RESOURCESTRING(FicheCourrierAssistance_RS_NomTechnicien, u"Nom du technicien si dossier en cours");
RESOURCESTRING(FicheCourrierAssistance_RS_Objet, u"Objet");
// The %0:s marker of this text and of the next one is replaced with QString::replace, not by
// Format: a translation that wrote the marker otherwise would show it as it stands.
RESOURCESTRING(FicheCourrierAssistance_RS_Reference, u"De référence client %0:s");
RESOURCESTRING(FicheCourrierAssistance_RS_Destinataire, u"A %0:s");
RESOURCESTRING(FicheCourrierAssistance_RS_MoiMeme, u"En tant que moi même");

namespace {
// The red of the mandatory markers.
constexpr TColor RougeObligatoire = clRed;
// The privacy badge's background.
constexpr TColor CouleurFondRGPD = TColor(8938316);
constexpr int Marge = 8;
constexpr int LargeurClient = 600;

// A borderless strip docked at the top of AParent. Its height matters beyond its looks:
// AfficherPanneau adds or removes exactly that height when the strip is shown or hidden.
TQvSkinPanel *Panneau(TWinControl *AParent, int AHauteur) {
  auto *p = new TQvSkinPanel(AParent);
  p->SetParent(AParent);
  p->SetAlign(alTop);
  p->SetBevelOuter(bvNone);
  p->SetCaption(QString());
  p->SetHeight(AHauteur);
  // Each new top panel goes under the previous ones.
  p->SetTop(100000);
  return p;
}

using piecesfiches::Libelle;

TQvLabel *Asterisque(TWinControl *AParent, int X, int Y) {
  TQvLabel *l = Libelle(AParent, QStringLiteral("*"), X, Y);
  l->GetFont()->SetColor(RougeObligatoire);
  return l;
}

// AParent is both the owner and the parent of the new control, and X and Y are counted from its
// top left corner.
template <class T>
T *Controle(TWinControl *AParent, int X, int Y, int ALargeur, int AHauteur) {
  auto *c = new T(AParent);
  c->SetParent(AParent);
  c->SetBounds(X, Y, ALargeur, AHauteur);
  return c;
}

TQvButton *Bouton(TWinControl *AParent, const QString &ACaption, int X, int Y) {
  auto *b = Controle<TQvButton>(AParent, X, Y, 90, 25);
  b->SetCaption(ACaption);
  return b;
}

TQvCheckBox *Case(TWinControl *AParent, const QString &ACaption, int X, int Y, int ALargeur) {
  auto *c = Controle<TQvCheckBox>(AParent, X, Y, ALargeur, 20);
  c->SetCaption(ACaption);
  return c;
}

TQvHTMLViewer *LibelleHtml(TWinControl *AParent, const QString &AHtml, int X, int Y) {
  // The width runs from X to the right margin of the form: 600 - 170 - 8 = 422 pixels for a label
  // placed at 170.
  auto *h = Controle<TQvHTMLViewer>(AParent, X, Y, LargeurClient - X - Marge, 20);
  h->SetHTMLString(AHtml);
  return h;
}

QStringList Lignes(const QString &ATexte) {
  QString texte = ATexte;
  texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Splitting an empty text would give a list holding one empty line, so an empty text is answered
  // with an empty list. "a\r\nb" and "a\nb" both give the two lines a and b.
  return texte.isEmpty() ? QStringList() : texte.split(u'\n');
}
}  // namespace

TFicheEnvoiCourrierAssistance::TFicheEnvoiCourrierAssistance(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, FicheCourrierAssistance_RS_Titre) {
  SetPosition(poMainFormCenter);
  SetClientWidth(LargeurClient);
  // The panels stack from the top in the order they are made.
  CreerPanneauxSaisie();
  // PanelAccesSAV is made after the attachments' panel, so it opens between the attachments and
  // the bottom buttons when it is shown.
  CreerPanneauxAccesSav();
  CreerPanneauBas();
  // PanelAccesSAV is left out of the sum because it starts hidden: 118 + 60 + 30 + 140 + 50 + 56 =
  // 454 pixels. AfficherPanneau keeps the height right from then on.
  SetClientHeight(PanelExpediteur->GetHeight() + PanelDestinataire->GetHeight() +
                  PanelObjet->GetHeight() + PanelDescription->GetHeight() +
                  PanelPiecesJointes->GetHeight() + PanelBas->GetHeight());
  // The access panels count only once shown.
  PanelEnvoiBase->SetVisible(false);
  PanelAccesReseau->SetVisible(false);
  // PanelAutorisation is the one inner panel that stays visible, so its 32 pixels are the starting
  // height. AfficherPanneau adds 58 for the database and 150 for the network access, which makes
  // 240 with both.
  PanelAccesSAV->SetHeight(PanelAutorisation->GetHeight());
  PanelAccesSAV->SetVisible(false);

  // Wired last, so that the starting values given to the controls above do not run these handlers
  // while there is no letter.
  BrancherEvenements();
}

// The sender, the recipient, the subject, the description and the attachments.
void TFicheEnvoiCourrierAssistance::CreerPanneauxSaisie() {
  // The left positions of the three sender edits and of their markers are provisional: FormShow
  // computes them again from the real widths of the labels.
  PanelExpediteur = Panneau(this, 118);
  LabelReference = Libelle(PanelExpediteur, QString(), Marge, 6);
  LabelReference->GetFont()->SetStyle(TFontStyles{fsBold});
  LabelNom = Libelle(PanelExpediteur, FicheCourrierAssistance_RS_VotreNom, Marge, 34);
  EditNom = Controle<TQvEdit>(PanelExpediteur, 140, 30, 220, 23);
  LabelEmail = Libelle(PanelExpediteur, FicheCourrierAssistance_RS_VotreEmail, Marge, 62);
  EditEmail = Controle<TQvEdit>(PanelExpediteur, 140, 58, 220, 23);
  LabelEtablissement =
      Libelle(PanelExpediteur, FicheCourrierAssistance_RS_VotreEtablissement, Marge, 90);
  EditEtablissement = Controle<TQvEdit>(PanelExpediteur, 140, 86, 220, 23);
  LabelAsterisqueNom = Asterisque(PanelExpediteur, 364, 34);
  LabelAsterisqueEmail = Asterisque(PanelExpediteur, 364, 62);
  PanelTelephone = Controle<TQvTelephonesEdit>(PanelExpediteur, 380, 6, 200, 80);
  LabelAsterisqueTel = Asterisque(PanelExpediteur, 584, 6);
  // The phones' marker stays right of their panel, which takes the width of its rows when it
  // paints.
  PanelTelephone->OnResize = [this](TComponent *) {
    // The gap of 4 pixels is meant at 96 DPI and scaled to the form's own: at 144 DPI it becomes
    // 6.
    LabelAsterisqueTel->SetLeft(PanelTelephone->GetLeft() + PanelTelephone->GetWidth() +
                                MulDiv(4, GetCurrentPPI(), USER_DEFAULT_SCREEN_DPI));
  };

  PanelDestinataire = Panneau(this, 60);
  LabelNomContact = Libelle(PanelDestinataire, FicheCourrierAssistance_RS_NomTechnicien, Marge, 6);
  EditNomContact = Controle<TQvEdit>(PanelDestinataire, 260, 2, 320, 23);
  LabelAdresseDestinataire = Libelle(PanelDestinataire, QString(), Marge, 36);
  LabelAdresseDestinataire->GetFont()->SetStyle(TFontStyles{fsBold});
  EditAdresseDestinataire = Controle<TQvEdit>(PanelDestinataire, 260, 32, 320, 23);

  PanelObjet = Panneau(this, 30);
  LabelObjet = Libelle(PanelObjet, FicheCourrierAssistance_RS_Objet, Marge, 6);
  EditObjet = Controle<TQvEdit>(PanelObjet, 140, 2, 440, 23);

  PanelDescription = Panneau(this, 140);
  LabelDescription = Libelle(PanelDescription, FicheCourrierAssistance_RS_Description, Marge, 4);
  LabelAsterisqueDescription = Asterisque(PanelDescription, 200, 4);
  MemoDescription = Controle<TQvSpellRichEdit>(PanelDescription, Marge, 22, 572, 112);

  PanelPiecesJointes = Panneau(this, 50);
  LabelEnvoyerEnPieceJointe =
      Libelle(PanelPiecesJointes, FicheCourrierAssistance_RS_EnvoyerEnPieceJointe, Marge, 4);
  // The two boxes have no caption yet: Preparer gives them to the first two ordinary attachments
  // of the letter and hides those left over.
  CBPieceJointe0 = Case(PanelPiecesJointes, QString(), Marge, 24, 280);
  CBPieceJointe1 = Case(PanelPiecesJointes, QString(), 300, 24, 280);
}

// The support's access: sending the database, the access granted to the support for some days,
// the network access of the user or of other people.
void TFicheEnvoiCourrierAssistance::CreerPanneauxAccesSav() {
  // Made with no height, since its inner panels do not exist yet; the constructor sets the height
  // once they do.
  PanelAccesSAV = Panneau(this, 0);
  PanelEnvoiBase = Panneau(PanelAccesSAV, 58);
  CBAvecBase = Case(PanelEnvoiBase, FicheCourrierAssistance_RS_JoindreFichier, Marge, 4, 150);
  LabelEnvoiBase =
      LibelleHtml(PanelEnvoiBase,
                  QString(FicheCourrierAssistance_RS_EnvoiBase) + QStringLiteral(" (<i>") +
                      QString(FicheCourrierAssistance_RS_EnvoiBaseDelai) + QStringLiteral(")</i>"),
                  170, 4);
  EditNomFichier = Controle<TQvEdit>(PanelEnvoiBase, Marge, 30, 470, 23);
  BtnParcourir = Bouton(PanelEnvoiBase, FicheCourrierAssistance_RS_Parcourir, 490, 29);
  PanelAutorisation = Panneau(PanelAccesSAV, 32);
  LabelAutoriserAccesSAV =
      Libelle(PanelAutorisation, FicheCourrierAssistance_RS_AutoriserAcces, Marge, 8);
  LabelAutoriserAccesSAV->SetAutoSize(true);
  EditNbJours = Controle<TQvNumericEdit>(PanelAutorisation, 420, 4, 40, 23);
  // Limits the access to between 1 and 365 days, with 7 proposed at first.
  EditNbJours->SetMinValue(1);
  EditNbJours->SetMaxValue(365);
  EditNbJours->SetValue(7);
  LabelNbJours = Libelle(PanelAutorisation, FicheCourrierAssistance_RS_Jours, 466, 8);
  PanelRGPDFond = new TPanel(PanelAutorisation);
  PanelRGPDFond->SetParent(PanelAutorisation);
  PanelRGPDFond->SetBounds(500, 4, 60, 23);
  PanelRGPDFond->SetBevelOuter(bvNone);
  // Without this the panel would take its parent's background and the badge's colour would not
  // show.
  PanelRGPDFond->SetParentBackground(false);
  PanelRGPDFond->SetColor(CouleurFondRGPD);
  LabelRGPD = Libelle(PanelRGPDFond, QStringLiteral("#RGPD"), 2, 2);
  LabelRGPD->GetFont()->SetColor(clWhite);
  LabelRGPD->GetFont()->SetSize(12);
  LabelRGPD->GetFont()->SetStyle(TFontStyles{fsBold});
  MFicheChiffrement = new TQvButton(PanelAutorisation);
  MFicheChiffrement->SetAutoSize(false);
  MFicheChiffrement->SetParent(PanelAutorisation);
  MFicheChiffrement->SetBounds(564, 4, 23, 23);
  MFicheChiffrement->SetCaption(QStringLiteral("?"));
  PanelAccesReseau = Panneau(PanelAccesSAV, 150);
  CBAutoriserAccesEnTantQueMoiMeme =
      Case(PanelAccesReseau, FicheCourrierAssistance_RS_MoiMeme, Marge, 4, 180);
  LabelEnvoiFichierCBC = LibelleHtml(
      PanelAccesReseau,
      QString(FicheCourrierAssistance_RS_AccesTemporaire) + QStringLiteral(" (<i>") +
          QString(FicheCourrierAssistance_RS_AccesTemporaireDelai) + QStringLiteral(")</i>"),
      200, 4);
  CBAutoriserAccesAutresPersonnes =
      Case(PanelAccesReseau, FicheCourrierAssistance_RS_AutresPersonnes, Marge, 28, 220);
  BtnChoixUtilisateur = Bouton(PanelAccesReseau, QStringLiteral("..."), 240, 26);
  // Opened by CBAutoriserAccesAutresPersonnesClick: choosing other people makes sense only once
  // their access is ticked.
  BtnChoixUtilisateur->SetEnabled(false);
  PopUpChoixGenreUtilisateur = new TPopupMenu(this);
  BtnChoixUtilisateur->OnClick = [this](TComponent *) {
    // The menu opens just under the button, from its bottom left corner, in screen coordinates as
    // Popup expects. Its items come from the user selector that Preparer finds.
    const TPoint p =
        BtnChoixUtilisateur->ClientToScreen(TPoint(0, BtnChoixUtilisateur->GetHeight()));
    PopUpChoixGenreUtilisateur->Popup(p.X, p.Y);
  };
  // The list of people scrolls inside a fixed height of 50 pixels, so that a long list does not
  // change the 150 pixels of the panel on which the form's height is computed.
  ScrollBoxListeAcces = Controle<TQvScrollBox>(PanelAccesReseau, Marge, 54, 572, 50);
  FlwPanelListeAccesAutresPersonnes = new TQvFlowPanel(ScrollBoxListeAcces);
  FlwPanelListeAccesAutresPersonnes->SetParent(ScrollBoxListeAcces);
  FlwPanelListeAccesAutresPersonnes->SetAlign(alTop);
  CBAttestationAutorisationsTiers =
      Case(PanelAccesReseau, FicheCourrierAssistance_RS_Attestation, Marge, 110, 380);
  CBAttestationAutorisationsTiers->SetEnabled(false);
  LabelAsterisqueAttestation = Asterisque(PanelAccesReseau, 392, 110);
  // The marker starts blank because the attestation is mandatory only with other people's access;
  // the handler of that box puts the asterisk back.
  LabelAsterisqueAttestation->SetCaption(QString());
  BtnListeToken = Bouton(PanelAccesReseau, FicheCourrierAssistance_RS_RevoquerAcces, 400, 108);
  BtnListeToken->SetWidth(180);
}

// The required fields' note and the buttons.
void TFicheEnvoiCourrierAssistance::CreerPanneauBas() {
  // Not made with Panneau, which docks at the top: this panel has to stay at the bottom whatever
  // panels are shown above it.
  PanelBas = new TQvSkinPanel(this);
  PanelBas->SetParent(this);
  PanelBas->SetAlign(alBottom);
  PanelBas->SetBevelOuter(bvNone);
  PanelBas->SetHeight(56);
  LabelObligatoire = Libelle(PanelBas, FicheCourrierAssistance_RS_Obligatoire, Marge, 4);
  LabelObligatoire->GetFont()->SetColor(RougeObligatoire);
  BtnParametresAvances = Bouton(PanelBas, QStringLiteral("..."), Marge, 26);
  BtnParametresAvances->SetWidth(30);
  BtnValider = Bouton(PanelBas, FicheCourrierAssistance_RS_Envoyer, 390, 26);
  // The button has no click handler: its modal result asks the form to close, and FormCloseQuery
  // decides whether the letter may go.
  BtnValider->SetModalResult(mrOk);
  BtnValider->SetDefault(true);
  BtnAnnuler = Bouton(PanelBas, FicheCourrierAssistance_RS_Annuler, 490, 26);
  BtnAnnuler->SetModalResult(mrCancel);
  BtnAnnuler->SetCancel(true);
  OpenDialog = new TOpenDialog(this);
}

void TFicheEnvoiCourrierAssistance::BrancherEvenements() {
  // The text fields are written to the letter when the focus leaves them, not at each key; the day
  // count and the boxes are written as soon as they change.
  EditNom->OnExit = [this](TComponent *) { EditNomExit(); };
  EditEmail->OnExit = [this](TComponent *) { EditEmailExit(); };
  EditEtablissement->OnExit = [this](TComponent *) { EditEtablissementExit(); };
  EditNomContact->OnExit = [this](TComponent *) { EditNomContactExit(); };
  EditObjet->OnExit = [this](TComponent *) { EditObjetExit(); };
  MemoDescription->OnExit = [this](TComponent *) { MemoDescriptionExit(); };
  EditNbJours->OnChange = [this](TComponent *) { EditNbJoursChange(); };
  EditNomFichier->OnExit = [this](TComponent *) { EditNomFichierExit(); };
  // On WM_KILLFOCUS, WParam is the window about to take the focus. It is noted before the previous
  // procedure runs, so that EditNomFichierExit knows where the user is going. Every message must
  // still reach that previous procedure, or the edit would stop working.
  EditNomFichier->WindowProc = [this, suite = EditNomFichier->WindowProc](TMessage &AMessage) {
    if (AMessage.Msg == WM_KILLFOCUS)
      FSuivantNomFichier = FindControl(reinterpret_cast<QWidget *>(AMessage.WParam));
    suite(AMessage);
  };
  CBAvecBase->OnClick = [this](TComponent *) { CBAvecBaseClick(); };
  // Each handler captures its own box by value, so one method serves both and finds the attachment
  // from the box it receives.
  for (TQvCheckBox *c : {CBPieceJointe0, CBPieceJointe1})
    c->OnClick = [this, c](TComponent *) { CheckBoxPieceJointeClick(c); };
  BtnParcourir->OnClick = [this](TComponent *) { BtnParcourirClick(); };
  LabelAdresseDestinataire->OnDblClick = [this](TComponent *) {
    LabelAdresseDestinataireDblClick();
  };
  BtnParametresAvances->OnClick = [this](TComponent *) { BtnParametresAvancesClick(); };
  BtnListeToken->OnClick = [this](TComponent *) { BtnListeTokenClick(); };
  MFicheChiffrement->OnClick = [this](TComponent *) { MFicheChiffrementClick(); };
  CBAutoriserAccesEnTantQueMoiMeme->OnClick = [this](TComponent *) {
    CBAutoriserAccesEnTantQueMoiMemeClick();
  };
  CBAutoriserAccesAutresPersonnes->OnClick = [this](TComponent *) {
    CBAutoriserAccesAutresPersonnesClick();
  };
  OnShow = [this](TComponent *) { FormShow(); };
  OnCloseQuery = [this](TComponent *, bool &ACanClose) { FormCloseQuery(ACanClose); };
}

TFicheEnvoiCourrierAssistance::~TFicheEnvoiCourrierAssistance() = default;

// Shows or hides a panel and gives its height to, or takes it from, whatever contains it. For
// example, showing the 58-pixel database panel inside the hidden access panel takes the latter
// from 32 to 90 and leaves the form alone; showing the access panel afterwards adds those 90
// pixels to the form.
void TFicheEnvoiCourrierAssistance::AfficherPanneau(TQvSkinPanel *APanneau, bool AVisible) {
  // A second call with the same state must change nothing, or the height would be counted twice.
  if (APanneau->GetVisible() == AVisible) return;
  // Taken from the current height, so a panel's height must not be changed between its showing and
  // its hiding without adjusting the container as well.
  const int delta = AVisible ? APanneau->GetHeight() : -APanneau->GetHeight();
  if (auto *parent = dynamic_cast<TQvSkinPanel *>(APanneau->GetParent())) {
    parent->SetHeight(parent->GetHeight() + delta);
    // A hidden parent adds nothing to the form yet.
    if (parent->GetVisible()) SetClientHeight(GetClientHeight() + delta);
  } else {
    SetClientHeight(GetClientHeight() + delta);
  }
  APanneau->SetVisible(AVisible);
}

// The access panel has a reason to show only when one of its two optional parts does. To be called
// after each change of PanelEnvoiBase or PanelAccesReseau, since AfficherPanneau on them does not
// show their parent.
void TFicheEnvoiCourrierAssistance::AjusterPanelAccesSAV() {
  AfficherPanneau(PanelAccesSAV, PanelEnvoiBase->GetVisible() || PanelAccesReseau->GetVisible());
}

void TFicheEnvoiCourrierAssistance::Preparer(
    TCourrierAssistanceUtile *ACourrier, TypeOptionBaseJointe AOption,
    const ComPtr<IGestionnaireListeTokenSAV> &AGestionnaireListeToken) {
  // The letter is read a few lines below without a test, so ACourrier must not be nil.
  FCourrier = ACourrier;
  FGestionnaireListeToken = AGestionnaireListeToken;
  BtnListeToken->SetVisible(FGestionnaireListeToken &&
                            FGestionnaireListeToken->ProposerRevocation());
  BtnParametresAvances->SetVisible(FCourrier->GetStrategieMethodeEnvoi() == SME_PermettreChoix);

  FOption = AOption;
  AfficherPanneau(PanelEnvoiBase, FOption != objSansBaseJointe);
  AfficherPanneau(PanelPiecesJointes, !FCourrier->PiecesJointes().empty());
  AfficherPanneau(PanelAccesReseau, false);
  AjusterPanelAccesSAV();

  // Without a database to choose, leaving the edit must neither check nor store its text, and
  // browsing is not offered.
  if (FOption != objBaseJointeAChoisir) {
    EditNomFichier->OnExit = nullptr;
    EditNomFichier->SetEnabled(false);
    BtnParcourir->SetEnabled(false);
    BtnParcourir->SetVisible(false);
  }

  // Spreads the attachments over the two boxes. FIndicesPieces keeps the place of each box's
  // attachment in the letter's list, because nil and non-ordinary entries take no box: with an
  // access attachment first and two ordinary ones after it, the boxes hold the indices 1 and 2.
  // Further ordinary attachments get no box and keep the choice they came with.
  const std::array<TQvCheckBox *, 2> cases{CBPieceJointe0, CBPieceJointe1};
  size_t libre = 0;
  const TypePiecesJointesCourrierAssistance &pieces = FCourrier->PiecesJointes();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const ComPtr<IPieceJointeCourrierAssistance> &piece = pieces[i];
    if (!piece) continue;
    if (!piece->GetOrdinaire()) {
      ComPtr<IPieceJointeInfosAccesBaseClient> acces;
      // The first attachment that gives access is kept for the form's whole life; a later one is
      // passed over, as the handlers talk to a single one.
      if (!FPieceJointeAcces && Supports(piece, acces)) {
        FPieceJointeAcces = acces;
        AfficherPanneau(PanelAccesReseau, true);
        AjusterPanelAccesSAV();
        // The user selector is optional and comes from the same object: when present, it fills the
        // menu, the list of people and the box of the user's own access.
        if (Supports(piece, FSelecteurUtilisateur))
          FSelecteurUtilisateur->Remplir(PopUpChoixGenreUtilisateur,
                                         FlwPanelListeAccesAutresPersonnes,
                                         CBAutoriserAccesEnTantQueMoiMeme);
      }
      continue;
    }
    if (libre >= cases.size()) continue;
    TQvCheckBox *c = cases[libre];
    FIndicesPieces[libre] = static_cast<int>(i);
    ++libre;
    c->SetCaption(piece->GetLibelle());
    c->SetEnabled(piece->GetDisponible());
    // Set without running the click handler, as the value comes from the attachment and need not
    // be written back to it.
    c->SetCheckedSansEvenement(piece->GetChoisie());
  }
  if (FPieceJointeAcces) {
    // The user's own access is ticked by default. The box is set silently and its handler then
    // called by hand, so that the attachment is told exactly once.
    CBAutoriserAccesEnTantQueMoiMeme->SetCheckedSansEvenement(true);
    CBAutoriserAccesEnTantQueMoiMemeClick();
  }
  for (size_t i = libre; i < cases.size(); ++i) cases[i]->SetVisible(false);
}

int TFicheEnvoiCourrierAssistance::NombreJours() const {
  return static_cast<int>(EditNbJours->GetValue());
}

void TFicheEnvoiCourrierAssistance::MettreAJourLibelleDestinataire() {
  LabelAdresseDestinataire->SetCaption(
      QString(FicheCourrierAssistance_RS_Destinataire)
          .replace(QStringLiteral("%0:s"), FCourrier->GetEmailContact()));
}

void TFicheEnvoiCourrierAssistance::FormShow() {
  // Without Preparer there is no letter to show, and the form opens with empty fields.
  if (!FCourrier) return;
  // The three sender edits start after the widest of their labels, each mandatory marker right
  // after its edit (the description's after its title); the gaps are 96-DPI pixels at the
  // form's DPI (it may be at its monitor's by now).
  const auto echelle = [this](int AValeur) {
    return MulDiv(AValeur, GetCurrentPPI(), USER_DEFAULT_SCREEN_DPI);
  };
  // One common left edge for the three edits: with labels at 8 and the widest of them 90 pixels
  // wide, the edits start at 8 + 90 + 6 = 104 at 96 DPI.
  const int largeur =
      std::max({LabelNom->GetWidth(), LabelEmail->GetWidth(), LabelEtablissement->GetWidth()});
  for (TQvEdit *e : {EditNom, EditEmail, EditEtablissement})
    e->SetLeft(LabelNom->GetLeft() + largeur + echelle(6));
  LabelAsterisqueNom->SetLeft(EditNom->GetLeft() + EditNom->GetWidth() + echelle(4));
  LabelAsterisqueEmail->SetLeft(EditEmail->GetLeft() + EditEmail->GetWidth() + echelle(4));
  LabelAsterisqueDescription->SetLeft(LabelDescription->GetLeft() + LabelDescription->GetWidth() +
                                      echelle(4));

  EditNom->SetText(FCourrier->GetNomExpediteur());
  EditEtablissement->SetText(FCourrier->GetNomEtablissement());
  PanelTelephone->SetGenreTelephones(TypeGenresTelephones{TGTFixe, TGTMobile});
  PanelTelephone->SetGestionSMS(false);
  PanelTelephone->SetNumero(TGTFixe, FCourrier->GetTelephone().GetNumero());
  PanelTelephone->SetIndicatif(TGTFixe, FCourrier->GetTelephone().GetIndicatif());
  PanelTelephone->SetNumero(TGTMobile, FCourrier->GetPortable().GetNumero());
  PanelTelephone->SetIndicatif(TGTMobile, FCourrier->GetPortable().GetIndicatif());
  // Assigned after the numbers have been loaded, so that loading does not write them back to the
  // letter.
  PanelTelephone->NumeroDuGenreChanged = [this](TypeGenreTelephone AGenre, const QString &AValeur) {
    if (AGenre == TGTFixe) {
      // The number is changed on a copy that is then stored whole, which keeps the dialling code
      // already in the letter.
      TypeTelephone t = FCourrier->GetTelephone();
      t.SetNumero(AValeur.trimmed());
      FCourrier->SetTelephone(t);
    } else if (AGenre == TGTMobile) {
      TypeTelephone t = FCourrier->GetPortable();
      t.SetNumero(AValeur.trimmed());
      FCourrier->SetPortable(t);
    }
  };
  PanelTelephone->IndicatifDuGenreChanged = [this](TypeGenreTelephone AGenre,
                                                   const QString &AValeur) {
    if (AGenre == TGTFixe)
      FCourrier->SetTelephoneInd(AValeur.trimmed());
    else if (AGenre == TGTMobile)
      FCourrier->SetPortableInd(AValeur.trimmed());
  };
  // The addresses are loaded through the helper that EditEmailExit also uses, so that they look
  // the same on opening as after typing.
  TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->GetEmailContact(), EditAdresseDestinataire);
  TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->GetAdresseExpediteur(), EditEmail);
  LabelReference->SetCaption(QString(FicheCourrierAssistance_RS_Reference)
                                 .replace(QStringLiteral("%0:s"), FCourrier->GetNumeroClient()));
  MettreAJourLibelleDestinataire();
  EditNomContact->SetText(FCourrier->GetNomContact());
  EditObjet->SetText(FCourrier->GetObjetDemande());
  MemoDescription->SetText(FCourrier->Description().join(u'\n'));

  const QString &nomBase = FCourrier->GetNomBase();
  // Sending a copy of the database is not ticked when an access attachment exists, even if the
  // letter asks for it: the user has to choose it. An empty name leaves it unticked too.
  CBAvecBase->SetCheckedSansEvenement(FCourrier->GetAvecBase() && !FPieceJointeAcces &&
                                      !nomBase.isEmpty());
  // A database held in memory shows its file name without the folder, one to be chosen shows the
  // full path, and the other options show nothing.
  if (FOption == objBaseJointeEnMemoire)
    EditNomFichier->SetText(QFileInfo(nomBase).fileName());
  else if (FOption == objBaseJointeAChoisir)
    EditNomFichier->SetText(nomBase);
  else
    EditNomFichier->SetText(QString());
  // When the user chooses the database the box is open from the start, since the file may still be
  // missing; otherwise it needs an existing file or a database in memory.
  CBAvecBase->SetEnabled(FOption == objBaseJointeAChoisir ||
                         TCourrierAssistance::VerificationExistenceBase(nomBase) ||
                         FCourrier->GetEnvoiBaseMemoire());
  // The name can be typed only for a database that is sent from a file: one in memory has no path
  // to correct.
  const bool baseFichier = FCourrier->GetAvecBase() && !FCourrier->GetEnvoiBaseMemoire() &&
                           CBAvecBase->GetEnabled() && CBAvecBase->GetChecked();
  EditNomFichier->SetEnabled(baseFichier);
  BtnParcourir->SetEnabled(FCourrier->GetAvecBase() && CBAvecBase->GetEnabled() &&
                           CBAvecBase->GetChecked());
  for (TQvLabel *l : {LabelAsterisqueNom, LabelAsterisqueEmail, LabelAsterisqueTel,
                      LabelAsterisqueDescription, LabelObligatoire})
    l->GetFont()->SetColor(RougeObligatoire);
  SetActiveControl(EditNom);
}

// Writes the text fields by running their exit handlers, so that both ways of storing a field stay
// the same. The telephones and the day count are not here because they are written at each change.
void TFicheEnvoiCourrierAssistance::EcrireChamps() {
  EditNomExit();
  EditEmailExit();
  EditEtablissementExit();
  EditNomContactExit();
  EditObjetExit();
  MemoDescriptionExit();
}

void TFicheEnvoiCourrierAssistance::EditNomExit() {
  FCourrier->SetNomExpediteur(EditNom->GetText());
  // Read back from the letter, so that the attachment and the letter carry the same name.
  if (FPieceJointeAcces) FPieceJointeAcces->SetNomExpediteur(FCourrier->GetNomExpediteur());
}

void TFicheEnvoiCourrierAssistance::EditEmailExit() {
  // Runs before the address is stored, so that the letter receives the text as the edit finally
  // shows it.
  TUtilitaireAdresseEmail::EditerDesAdresses(EditEmail->GetText(), EditEmail);
  FCourrier->SetAdresseExpediteur(EditEmail->GetText());
}

void TFicheEnvoiCourrierAssistance::EditEtablissementExit() {
  FCourrier->SetNomEtablissement(EditEtablissement->GetText());
}

void TFicheEnvoiCourrierAssistance::EditNomContactExit() {
  FCourrier->SetNomContact(EditNomContact->GetText());
}

void TFicheEnvoiCourrierAssistance::EditObjetExit() {
  FCourrier->SetObjetDemande(EditObjet->GetText());
}

void TFicheEnvoiCourrierAssistance::MemoDescriptionExit() {
  // Stored as separate lines with no carriage return left; the attachment below gets the same
  // lines joined by a single line feed.
  FCourrier->Description() = Lignes(MemoDescription->GetText());
  if (FPieceJointeAcces) FPieceJointeAcces->SetDescription(FCourrier->Description().join(u'\n'));
}

void TFicheEnvoiCourrierAssistance::EditNbJoursChange() {
  if (FPieceJointeAcces) FPieceJointeAcces->SetNombreJours(NombreJours());
}

// Finds the attachment behind a box through the index noted by Preparer. Answers nil when the box
// has none or the index is outside the letter's list, so callers must test it; the pointer stays
// the property of that list.
IPieceJointeCourrierAssistance *TFicheEnvoiCourrierAssistance::PieceDeLaCase(
    TQvCheckBox *ACase) const {
  const int i = FIndicesPieces[ACase == CBPieceJointe0 ? 0 : 1];
  if (!FCourrier || i < 0 || static_cast<size_t>(i) >= FCourrier->PiecesJointes().size())
    return nullptr;
  return FCourrier->PiecesJointes()[static_cast<size_t>(i)].get();
}

void TFicheEnvoiCourrierAssistance::CheckBoxPieceJointeClick(TQvCheckBox *ACase) {
  if (IPieceJointeCourrierAssistance *p = PieceDeLaCase(ACase)) p->SetChoisie(ACase->GetChecked());
}

void TFicheEnvoiCourrierAssistance::CBAvecBaseClick() {
  FCourrier->SetAvecBase(CBAvecBase->GetChecked());
  // A database in memory has nothing to type, so its name stays closed even when the box is
  // ticked.
  EditNomFichier->SetEnabled(CBAvecBase->GetChecked() && !FCourrier->GetEnvoiBaseMemoire());
  BtnParcourir->SetEnabled(CBAvecBase->GetChecked());
}

void TFicheEnvoiCourrierAssistance::CBAutoriserAccesEnTantQueMoiMemeClick() {
  if (!FPieceJointeAcces) return;
  if (CBAutoriserAccesEnTantQueMoiMeme->GetChecked())
    FPieceJointeAcces->AutoriserAccesEnTantQueMoiMeme();
  else
    FPieceJointeAcces->RetirerAccesEnTantQueMoiMeme();
}

void TFicheEnvoiCourrierAssistance::CBAutoriserAccesAutresPersonnesClick() {
  const bool coche = CBAutoriserAccesAutresPersonnes->GetChecked();
  BtnChoixUtilisateur->SetEnabled(coche);
  // The attestation follows the access to other people, which it covers: both its box and its
  // marker are active only while that access is ticked. FormCloseQuery relies on this box when the
  // attachment requires the attestation.
  CBAttestationAutorisationsTiers->SetEnabled(coche);
  LabelAsterisqueAttestation->SetCaption(coche ? QStringLiteral("*") : QString());
  if (!FPieceJointeAcces) return;
  if (coche)
    FPieceJointeAcces->AutoriserAccesAutresPersonnes();
  else
    FPieceJointeAcces->RetirerAccesAutresPersonnes();
}

QString TFicheEnvoiCourrierAssistance::CheminSuggere() const {
  const QString saisi = EditNomFichier->GetText();
  if (!saisi.trimmed().isEmpty()) return saisi;
  // No recent-databases service in this program: the documents folder, then the default
  // location of the database.
  const QString motif = u'*' + FCourrier->ExtensionBase();
  QString dossier = DossierDocumentsUtilisateur();
  // QDir::filePath returns an absolute path unchanged, so an absolute default location replaces
  // the documents folder instead of being added to it.
  if (!FCourrier->EmplacementBaseParDefaut().isEmpty())
    dossier = QDir(dossier).filePath(FCourrier->EmplacementBaseParDefaut());
  return QDir(dossier).exists() ? QDir(dossier).filePath(motif) : motif;
}

void TFicheEnvoiCourrierAssistance::BtnParcourirClick() {
  // The suggestion is cut in two for the dialog: the folder to open, and the file name or pattern
  // to show in it.
  const QFileInfo suggere(CheminSuggere());
  OpenDialog->InitialDir = suggere.path();
  OpenDialog->FileName = suggere.fileName();
  OpenDialog->Filter = FCourrier->FiltreRecherche();
  if (!OpenDialog->Execute()) return;
  // The name goes in before the version is refreshed, because the refresh is about the database
  // the letter now names. A cancelled dialog leaves the letter as it was.
  FCourrier->SetNomBase(OpenDialog->FileName);
  FCourrier->ActualiserVersionBase();
  EditNomFichier->SetText(OpenDialog->FileName);
  CBAvecBase->SetEnabled(TCourrierAssistance::VerificationExistenceBase(OpenDialog->FileName));
}

void TFicheEnvoiCourrierAssistance::EditNomFichierExit() {
  if (FOption != objBaseJointeAChoisir) return;
  // Taken and cleared in one step, so that a later exit cannot act on the target of an earlier
  // one.
  TWinControl *suivant = std::exchange(FSuivantNomFichier, nullptr);
  // Going to the browse button is no reason to complain about the name: the user is about to pick
  // another file.
  if (suivant == BtnParcourir) return;
  const QString nom = EditNomFichier->GetText();
  if (!nom.trimmed().isEmpty() && !TCourrierAssistance::VerificationExistenceBase(nom)) {
    // A user on the way to Cancel is not bothered with a message about a name that will not be
    // used.
    if (suivant != BtnAnnuler) {
      MessageSimpleInformationAvecTitre(FicheCourrierAssistance_RS_VerifierNomBase,
                                        FicheCourrierAssistance_RS_TitreBaseInexistante);
      // The focus is on its way elsewhere: it comes back once there.
      FRetourNomFichier = suivant != nullptr;
    }
    // A name that leads to no database is not stored: the letter keeps its previous one.
    return;
  }
  // An empty name is accepted here, without a version to refresh; FormCloseQuery refuses it if the
  // database is to be sent.
  FCourrier->SetNomBase(nom);
  if (!nom.isEmpty()) FCourrier->ActualiserVersionBase();
}

void TFicheEnvoiCourrierAssistance::WndProc(TMessage &Message) {
  TQvSkinForm::WndProc(Message);
  // Brings the focus back to the file name once the move to the other control has ended; asking
  // for it inside the exit handler would be undone by that move. The flag is cleared before
  // SetFocus, which causes a focus change of its own and would otherwise loop.
  if (Message.Msg == CM_FOCUSCHANGED && std::exchange(FRetourNomFichier, false) &&
      EditNomFichier->CanFocus())
    EditNomFichier->SetFocus();
}

void TFicheEnvoiCourrierAssistance::LabelAdresseDestinataireDblClick() {
  const TShiftState shift = KeyboardStateToShiftState();
  // The recipient can be changed only with Shift and Ctrl both held, so an ordinary double-click
  // does nothing.
  if (!shift.Contains(ssShift) || !shift.Contains(ssCtrl)) return;
  auto dialogue = std::make_unique<TFicheChangementAdresseContact>(this);
  dialogue->DefinirAdresse(FCourrier->GetEmailContact());
  if (dialogue->ShowModal() != mrOk) return;
  // The dialog closes only on a well-formed address, so what it returns after OK can be stored as
  // it is.
  FCourrier->SetEmailContact(dialogue->GetAdresse());
  MettreAJourLibelleDestinataire();
}

void TFicheEnvoiCourrierAssistance::BtnParametresAvancesClick() {
  auto dialogue = std::make_unique<TFicheCourrierParamAvances>(this);
  dialogue->DefinirMethode(FCourrier->GetMethodeEnvoi());
  if (dialogue->ShowModal() == mrOk) FCourrier->SetMethodeEnvoi(dialogue->GetMethode());
}

void TFicheEnvoiCourrierAssistance::BtnListeTokenClick() {
  if (!FGestionnaireListeToken) return;
  auto liste = std::make_unique<TFicheListeTokenSAV>(this);
  liste->DefinirGestionnaire(FGestionnaireListeToken);
  // The changes made in the list take effect only on OK; closing it otherwise drops them with the
  // form.
  if (liste->ShowModal() == mrOk) liste->AppliquerModifications();
}

void TFicheEnvoiCourrierAssistance::MFicheChiffrementClick() {
  ComPtr<IMonsieurFiche> fiches;
  // The help sheet is optional: without the service that shows it, the click does nothing.
  if (TryObtenirMonsieurFiche(fiches))
    fiches->AfficherFiche(QStringLiteral("MFicheEnvoiBaseAssistance"));
}

void TFicheEnvoiCourrierAssistance::RefuserFermeture(const QString &AMessage,
                                                     TWinControl *AControle) {
  MessageSimpleInformationAvecTitre(AMessage, FicheCourrierAssistance_RS_EnvoiImpossible);
  // Giving the focus to a hidden or disabled control would fail, so in that case the message alone
  // is shown.
  if (AControle && AControle->CanFocus()) SetActiveControl(AControle);
}

void TFicheEnvoiCourrierAssistance::FormCloseQuery(bool &ACanClose) {
  ACanClose = true;
  // Only a closing by OK is checked; Cancel and any other way out leave at once.
  if (GetModalResult() != mrOk || !FCourrier) return;
  // Refused until proved right: each early return below keeps the form open.
  ACanClose = false;
  // OK can come from the keyboard while a field still has the focus: what it holds is written to
  // the letter before anything is checked, as leaving it would have.
  EcrireChamps();
  if (!FCourrier->VerifierConnectionInternet()) return;
  FCourrier->SetEmailContact(FCourrier->GetEmailContact().trimmed());
  // The choice is worked out again from what the user can see and change: a ticked box that is
  // disabled or in a hidden panel does not send the database.
  FCourrier->SetAvecBase(PanelEnvoiBase->GetVisible() && CBAvecBase->GetEnabled() &&
                         CBAvecBase->GetChecked());
  // An attachment that was chosen but is not available has a ticked, disabled box; it is stored
  // here as not chosen, so that it is not sent.
  for (TQvCheckBox *c : {CBPieceJointe0, CBPieceJointe1})
    if (c->GetVisible())
      if (IPieceJointeCourrierAssistance *p = PieceDeLaCase(c))
        p->SetChoisie(c->GetEnabled() && c->GetChecked());

  const QString &nomBase = FCourrier->GetNomBase();
  // Checked only when the user can put it right, that is with a file to choose and its panel
  // shown; a database in memory has no file to look for.
  if (FCourrier->GetAvecBase() && !FCourrier->GetEnvoiBaseMemoire() &&
      !TCourrierAssistance::VerificationExistenceBase(nomBase) &&
      FOption == objBaseJointeAChoisir && PanelEnvoiBase->GetVisible()) {
    RefuserFermeture(nomBase.isEmpty() ? QString(FicheCourrierAssistance_RS_NomBaseVide)
                                       : QString(FicheCourrierAssistance_RS_BaseInexistante),
                     EditNomFichier);
    return;
  }
  // A sender address left empty is a mandatory field not filled in, told with the others below;
  // only an address given can be malformed.
  const QString &expediteur = FCourrier->GetAdresseExpediteur();
  if (!expediteur.trimmed().isEmpty() && !TOutilsAdresseMail::EstCorrectementFormee(expediteur)) {
    RefuserFermeture(FicheCourrierAssistance_RS_FormatAdresse, EditEmail);
    return;
  }
  TypeErreurConformiteInfos erreur = FCourrier->VerificationConformiteInfos();
  // The attestation is looked at last, once the letter itself has no error, so that the user is
  // told of one problem at a time.
  if (erreur == TECIAucun && FPieceJointeAcces && FPieceJointeAcces->AttestationRequise() &&
      !CBAttestationAutorisationsTiers->GetChecked())
    erreur = TECIAutorisationsPersonnes;
  if (erreur == TECIAucun) {
    ACanClose = true;
    return;
  }
  TWinControl *fautif = nullptr;
  // Finds the control to put the focus on. The two e-mail errors lead to the sender's address, and
  // an error without a case leaves no control, so only the message is shown.
  switch (erreur) {
    case TECIBase:
      fautif = EditNomFichier;
      break;
    case TECIDescription:
      fautif = MemoDescription;
      break;
    case TECINomExpediteur:
      fautif = EditNom;
      break;
    case TECITelephone:
      fautif = PanelTelephone;
      break;
    case TECIEmail:
    case TECIEmailExp:
      fautif = EditEmail;
      break;
    case TECIAutorisationsPersonnes:
      fautif = CBAttestationAutorisationsTiers;
      break;
    default:
      break;
  }
  // The message is the same for all these errors: the focus is what shows the user which field is
  // meant.
  RefuserFermeture(FicheCourrierAssistance_RS_ChampObligatoire, fautif);
}
