// The selection dialog: its parts, the three ways of running it, its buttons, the frame's notices
// and the sizes that follow the frame.
#include "listgrid/listeselec/QvSelec.h"

#include <algorithm>

#include <QScopedValueRollback>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "controls/outils/ChainesStd.h"
#include "controls/outils/OutilsControles.h"
#include "controls/outils/QvUtilitairesAffichage.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/graphique/Polices.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(QvSelec_RS_Annuler, u"Annuler");
RESOURCESTRING(QvSelec_RS_Valider, u"Valider");

namespace {

// The client size the form is designed with, and its least size.
constexpr int LargeurClientInitiale = 249;
constexpr int HauteurClientInitiale = 239;
constexpr int LargeurMinimale = 165;
constexpr int HauteurMinimale = 50;

// The form's name, numbered when its owner already holds a dialog of that name (one closed and
// not yet freed, or one opening another): owners refuse two components of one name.
QString NomLibre(TComponent *AOwner, const QString &ANom) {
  if (!AOwner || !AOwner->FindComponent(ANom)) return ANom;
  for (int i = 1;; ++i) {
    const QString nom = ANom + u'_' + QString::number(i);
    if (!AOwner->FindComponent(nom)) return nom;
  }
}

TQvButton *BoutonDeDroite(TWinControl *AParent, int ALargeur, int AMargeGauche) {
  auto *b = new TQvButton(AParent);
  b->SetParent(AParent);
  b->SetAutoSize(false);
  b->SetAlign(alRight);
  b->SetBounds(0, 0, ALargeur, 22);
  b->GetMargins().SetBounds(AMargeGauche, 0, 0, 0);
  b->SetAlignWithMargins(AMargeGauche > 0);
  return b;
}

}  // namespace

TQvSelec::TQvSelec(const QString &ACaption, TControl *AControle)
    : TQvSelec(ACaption, AControle ? RectangleEcranControle(*AControle) : TRect()) {}

TQvSelec::TQvSelec(const QString &ACaption, const TRect &ARectAncre)
    : TQvSkinForm(ObtenirFichePremierPlan(nullptr), 1),
      FRectAncre(ARectAncre.IsEmpty() ? TRect() : ARectAncre),
      FRectAncreInitial(FRectAncre) {
  Construire(ACaption);
  DoCreate();
}

TQvSelec::~TQvSelec() {
  *FVivant = false;
  // The frame goes first: it must not call its container back while the dialog is half gone.
  if (FListe) {
    TContenuSelec *contenu = FListe->RetirerContenu();
    if (Option(OptionSelecLibererContenu)) delete contenu;
    delete FListe;
    FListe = nullptr;
  }
}

HRESULT TQvSelec::QueryInterface(const TGUID &iid, void **obj) {
  if (QueryInterfaceTable<TQvSelec, IContainerListeSelec>(this, iid, obj) == S_OK) return S_OK;
  return TQvSkinForm::QueryInterface(iid, obj);
}

void TQvSelec::Construire(const QString &ACaption) {
  SetName(NomLibre(GetOwner(), QStringLiteral("QvSelec")));
  SetMaximiser(false);
  SetDefaultMonitor(dmMainForm);
  SetPosition(poDesigned);
  SetBorderWidth(1);
  SetClientWidth(LargeurClientInitiale);
  SetClientHeight(HauteurClientInitiale);

  PanelBoutons = PanneauSansBordure(this, alBottom);
  PanelBoutons->SetHeight(22);
  PanelBoutons->SetAlignWithMargins(true);
  PanelBoutons->SetStyleElements({});
  // Right-aligned buttons line up from the right edge in creation order.
  BoutonFermer = BoutonDeDroite(PanelBoutons, 69, 0);
  BoutonFermer->SetCancel(true);
  BoutonFermer->SetModalResult(mrCancel);
  BoutonFermer->OnClick = [this](TComponent *) { BoutonFermerClick(); };
  BoutonValider = BoutonDeDroite(PanelBoutons, 69, 6);
  BoutonValider->SetEnabled(false);
  BoutonValider->OnClick = [this](TComponent *) { BoutonValiderClick(); };
  BoutonCustom = BoutonDeDroite(PanelBoutons, 73, 6);
  BoutonCustom->SetVisible(false);
  BoutonCustom->OnClick = [this](TComponent *) { BoutonCustomClick(); };
  BoutonAide = new TQvFlatBoutonImage(PanelBoutons);
  BoutonAide->SetParent(PanelBoutons);
  BoutonAide->SetAlign(alLeft);
  BoutonAide->SetBounds(0, 0, 20, 22);
  BoutonAide->SetVisible(false);

  PanelPrincipal = new TQvSkinPanel(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlignWithMargins(true);
  PanelPrincipal->SetAlign(alClient);

  FListe = new TListeSelec(this, ComPtr<IContainerListeSelec>(this));
  FListe->TerminerCreation();
  FListe->SetParent(PanelPrincipal);
  FListe->SetAlign(alNone);

  TCustomForm::SetKeyPreview(false);
  SetCaption(ACaption);
  SetClientWidth(LargeurBoutons() + LargeurAutour());
}

void TQvSelec::DoCreate() {
  TQvSkinForm::DoCreate();
  GetConstraints().SetMinWidth(LargeurMinimale);
  GetConstraints().SetMinHeight(HauteurMinimale);
  BoutonFermer->SetCaption(QvSelec_RS_Annuler);
  BoutonValider->SetCaption(QvSelec_RS_Valider);
  BoutonCustom->SetVisible(false);
  BoutonCustom->SetCaption(QString());
  BoutonAide->SetVisible(false);
  PanelPrincipal->SetLeft(0);
  SetClientWidth(LargeurBoutons() + LargeurAutour());
  PanelPrincipal->SetShowCaption(true);
  if (FRectAncre.IsEmpty())
    SetPosition(poDesigned);
  else
    PlacerEn(TPoint(FRectAncre.Right + 5, FRectAncre.Bottom + 5));
}

// --- Sizes -------------------------------------------------------------------------------------

void TQvSelec::ChangeScale(int M, int D) {
  TQvSkinForm::ChangeScale(M, D);
  // Asked at the resolution the dialog was made at, the frame's width is shown at its monitor's.
  if (M != D && D != 0) FDerniereLargeur = MulDiv(FDerniereLargeur, M, D);
}

int TQvSelec::LargeurBoutons() {
  int l =
      BoutonFermer->GetWidth() + BoutonValider->GetWidth() + BoutonValider->GetMargins().GetLeft();
  if (BoutonCustom->GetVisible())
    l += BoutonCustom->GetWidth() + BoutonCustom->GetMargins().GetLeft();
  return l;
}

int TQvSelec::LargeurAutour() {
  return PanelPrincipal->GetMargins().GetLeft() + PanelPrincipal->GetMargins().GetRight();
}

int TQvSelec::HauteurAutour() {
  int h = PanelPrincipal->GetMargins().GetTop() + PanelPrincipal->GetMargins().GetBottom();
  if (PanelBoutons->GetVisible())
    h += PanelBoutons->GetHeight() + PanelBoutons->GetMargins().GetTop() +
         PanelBoutons->GetMargins().GetBottom();
  return h;
}

int TQvSelec::LargeurNonClient() {
  return GetWidth() - GetClientWidth() + LargeurAutour();
}

int TQvSelec::HauteurNonClient() {
  return GetHeight() - GetClientHeight() + HauteurAutour();
}

void TQvSelec::DimensionnerPourCadre(int ALargeur, int AHauteur) {
  const QScopedValueRollback retaillage(FRetaillageActif, false);
  const QScopedValueRollback suivi(FSuivreTaille, false);
  SetClientWidth(ALargeur + LargeurAutour());
  SetClientHeight(AHauteur + HauteurAutour());
}

// --- Running -----------------------------------------------------------------------------------

int TQvSelec::Executer(TContenuSelec *AContenu, TypeOptionsSelec AOptions,
                       const TypeOptionsListeSelec &AOptionsListe) {
  FContenuCharge = false;
  FOptions = AOptions;
  if (Option(OptionSelecRedimensionnable)) SetResizeable(true);
  if (!FListe->SetContenu(AContenu, AOptionsListe)) {
    Close();
    return ResultatSelecEchecChargement;
  }
  FContenuCharge = true;
  if (Option(OptionSelecModale)) {
    SetFormStyle(fsNormal);
    // The modal loop answers 2 for a dialog freed under it, and touches nothing after.
    return ShowModal();
  }
  SetModalResult(mrNone);
  Show();
  if (Option(OptionSelecLibereeALaFermeture)) return 0;
  const std::shared_ptr<bool> vivant = FVivant;
  while (true) {
    if (!*vivant) return mrCancel;
    if (GetModalResult() != mrNone) return GetModalResult();
    if (!Application || Application->GetTerminated()) return ResultatSelecEchecChargement;
    // Hidden without a result (stays open through deactivation, hidden by code): nothing could
    // give one any more.
    if (!GetVisible()) return mrCancel;
    Application->TraiterMessage(nullptr);
  }
}

void TQvSelec::Terminer(int AResultat) {
  SetModalResult(static_cast<TModalResult>(AResultat));
  if (!Option(OptionSelecModale) && GetVisible()) Close();
}

void TQvSelec::DefinirActionCustom(const QString &ALibelle, TypeActionCustom AAction) {
  BoutonCustom->SetCaption(ALibelle);
  // The whole caption shows: a long one ("Chercher une meilleure configuration") widens the
  // button, and the dialog's width follows its buttons.
  if (!ALibelle.isEmpty()) BoutonCustom->SetAutoSize(true);
  BoutonCustom->SetVisible(!ALibelle.isEmpty());
  // Shown after the others were aligned, it takes its place left of "Valider", as created.
  if (BoutonCustom->GetVisible())
    BoutonCustom->SetLeft(BoutonValider->GetLeft() - BoutonCustom->GetWidth() - 1);
  FActionCustom = std::move(AAction);
}

// --- Showing and closing -----------------------------------------------------------------------

void TQvSelec::DoShow() {
  FRetaillageActif = false;
  FSuivreTaille = true;
  ActualiserBoutonValider();
  PanelPrincipal->SetAlign(alClient);
  FListe->SetAlign(alNone);
  const TypeOptionsListeSelec ol = FListe->GetOptions();
  if (Option(OptionSelecBoutonUnique) || ol.Contains(olsSansNotifierContainer) ||
      (ol.Contains(olsSansSelectionLigne) && !ol.Contains(olsAvecCoches) &&
       !ol.Contains(olsModification) && !ol.Contains(olsBoutonCrayon))) {
    BoutonValider->SetVisible(false);
    BoutonFermer->SetCaption(QString(ChainesStd_RS_Fermer));
  }
  FListe->SetHauteurMinimale(FListe->GetHauteurMinimale());
  const int largeur = Option(OptionSelecLargeurFixe) ? FListe->GetWidth() : FDerniereLargeur;
  const int hauteur =
      Option(OptionSelecHauteurFixe) ? FListe->GetHeight() : FListe->GetHauteurSouhaitee();
  DimensionnerPourCadre(largeur, hauteur);
  // Scaled to its monitor on the way, the frame may no longer have the size it asks for now.
  FListe->SetBounds(FListe->GetLeft(), FListe->GetTop(), largeur, hauteur);
  PlacerContreAncre();
  try {
    DonnerLeFocus(FListe->ListeChoix->GetGrille());
  } catch (...) {
    // The focus is a comfort: a grid that cannot take it leaves the dialog usable.
  }
  TQvSkinForm::DoShow();
}

void TQvSelec::Activate() {
  if (GetResizeable()) FRetaillageActif = true;
  TQvSkinForm::Activate();
}

void TQvSelec::Deactivate() {
  TQvSkinForm::Deactivate();
  if (!Option(OptionSelecModale) && !Option(OptionSelecResteOuverte) && GetVisible()) Close();
}

void TQvSelec::DoHide() {
  TQvSkinForm::DoHide();
  // Hidden by a close, the dialog has its result already.
  if (GetModalResult() == mrNone && !Option(OptionSelecModale) && !Option(OptionSelecResteOuverte))
    Close();
}

void TQvSelec::DoClose(TCloseAction &Action) {
  if (GetModalResult() == mrNone) SetModalResult(mrCancel);
  Action = Option(OptionSelecLibereeALaFermeture) ? caFree : caHide;
  TQvSkinForm::DoClose(Action);
}

// --- Resizing ----------------------------------------------------------------------------------

void TQvSelec::Resize() {
  TQvSkinForm::Resize();
  if (!FSuivreTaille || !FListe || !PanelPrincipal) return;
  const int ancienneHauteur = FListe->GetHeight();
  FListe->SetBounds(FListe->GetLeft(), FListe->GetTop(), PanelPrincipal->GetClientWidth(),
                    PanelPrincipal->GetClientHeight());
  // The rows the user's new height shows, counted once the list has that height: counted before,
  // the next reload would ask for the former height again.
  if (FRetaillageActif && FContenuCharge && FListe->GetHeight() != ancienneHauteur)
    FListe->AjusterNbLignesVisibles();
}

bool TQvSelec::CanResize(int &NewWidth, int &NewHeight) {
  if (!TQvSkinForm::CanResize(NewWidth, NewHeight)) return false;
  if (!FRetaillageActif || !FContenuCharge || !FListe || !PanelPrincipal->GetParent()) return true;
  if (!FListe->GetOptions().Contains(olsLargeursLibres) &&
      (NewWidth != GetWidth() || NewHeight != GetHeight()))
    FListe->RepartirLargeurs(NewWidth - LargeurNonClient(), false, 0);
  return true;
}

void TQvSelec::ConstrainedResize(int &MinWidth, int &MinHeight, int &MaxWidth, int &MaxHeight) {
  TQvSkinForm::ConstrainedResize(MinWidth, MinHeight, MaxWidth, MaxHeight);
  if (!FListe) return;
  int regroupement = 0;
  if (FListe->ComboBoxTri->GetItems()->GetCount() > 0)
    regroupement = FListe->ComboBoxTri->GetLeft() + FListe->ComboBoxTri->GetWidth();
  // Never below the least size the form is designed with.
  MinWidth = std::max(MinWidth, std::max(LargeurBoutons(), regroupement) + LargeurNonClient());
  MinHeight = std::max(MinHeight, FListe->GetHauteurMinimale() + HauteurNonClient());
}

// --- The frame's notices -----------------------------------------------------------------------

void TQvSelec::ActualiserBoutonValider() {
  BoutonValider->SetEnabled(FListe->PeutValider());
}

void TQvSelec::SurChangementSelection(IListeSelec *) {
  ActualiserBoutonValider();
}

void TQvSelec::SurValidation(IListeSelec *, int AResultat) {
  if (AResultat == 3)
    Terminer(mrOk);
  else if (AResultat == 2)
    Terminer(ResultatSelecEchecChargement);
}

void TQvSelec::SurModification(IListeSelec *, int, int) {}

void TQvSelec::SurEdition(IListeSelec *, bool AEnEdition) {
  FEnEdition = AEnEdition;
  BoutonCustom->SetEnabled(!AEnEdition);
  BoutonFermer->SetEnabled(!AEnEdition);
  if (AEnEdition)
    BoutonValider->SetEnabled(false);
  else
    ActualiserBoutonValider();
}

void TQvSelec::SurTailleSouhaitee(IListeSelec *, int ALargeur, int AHauteur) {
  const int ancienneHauteur = FListe->GetHeight();
  const int largeur =
      Option(OptionSelecLargeurFixe) ? FListe->GetWidth() : std::max(ALargeur, LargeurBoutons());
  const int hauteur =
      Option(OptionSelecHauteurFixe) || (FContenuCharge && AHauteur < FListe->GetHeight())
          ? FListe->GetHeight()
          : AHauteur;
  {
    const QScopedValueRollback suivi(FSuivreTaille, false);
    FListe->SetBounds(FListe->GetLeft(), FListe->GetTop(), largeur, hauteur);
  }
  if (GetVisible()) {
    DimensionnerPourCadre(largeur, hauteur);
    AjusterAuMoniteur(ancienneHauteur);
  }
  FDerniereLargeur = largeur;
  FListe->SetVisible(FListe->GetNbLignes() > 0 || PanelPrincipal->GetCaption().isEmpty());
}

// --- Buttons -----------------------------------------------------------------------------------

void TQvSelec::BoutonValiderClick() {
  // During an in-place edit no button ends the dialog.
  if (FEnEdition) return;
  FListe->Valider();
}

void TQvSelec::BoutonFermerClick() {
  if (FEnEdition) {
    SetModalResult(mrNone);
    return;
  }
  if (!BoutonValider->GetVisible() && !FListe->GetOptions().Contains(olsSansNotifierContainer))
    FListe->Valider();
  Terminer(mrCancel);
}

void TQvSelec::BoutonCustomClick() {
  if (FEnEdition || !FActionCustom) return;
  const std::shared_ptr<bool> vivant = FVivant;
  const TypeResultatActionCustom r = FActionCustom(FListe->ListeChoix->GetClientRect());
  if (!*vivant || r == cActionNeutre) return;
  if (!FListe->Rafraichir(r == cActionMajGarderSelection)) Terminer(ResultatSelecEchecChargement);
}
