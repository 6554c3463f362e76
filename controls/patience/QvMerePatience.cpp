/*
 * Drives a window that reports the progress of a long operation. The options choose what is seen:
 * AppliquerOptions shows, hides and stacks the controls, and MettreAJourBarre carries minimum,
 * maximum and position to the bar. The progress calls change those three fields first and then
 * refresh the bar, and several of them also run the message loop, so other handlers, among them
 * the interrupt button's, can run in the middle of a call. The operation has to poll
 * EstInterrompu, since a click only sets a flag. Showing and hiding the window also disables and
 * enables the other windows through FDesactivateur.
 */
#include "controls/patience/QvMerePatience.h"

#include <QPainter>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/outils/OutilsControles.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/patience/QvGaugeInfinie.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/standards/ImageControle.h"

RESOURCESTRING(QvMerePatience_RS_TraitementEnCours, u"Traitement en cours...");
RESOURCESTRING(QvMerePatience_RS_VeuillezPatienter, u"Veuillez patienter.");
RESOURCESTRING(QvMerePatience_RS_Interrompre, u"&Interrompre");

TQvMerePatience::TQvMerePatience(TComponent *AProprietaire, TQvPatienceOptions AOptions,
                                 const QString &ATitre, const TGUID &ACle,
                                 IFabriqueMerePatience *AFabrique,
                                 const ComPtr<IDesactivateurFenetres> &ADesactivateur)
    : TQvSkinForm(AProprietaire, 1),
      FDesactivateur(ADesactivateur),
      FFabrique(AFabrique),
      FCle(ACle),
      FTitre(ATitre.isEmpty() ? LoadResString(QvMerePatience_RS_TraitementEnCours) : ATitre),
      FOptions(AOptions) {
  // A disabler made here has not been applied yet, so the first DoShow must do it. One received
  // from the caller leaves FDesactiverAuAffichage false until the first DoHide.
  if (!FDesactivateur) {
    FDesactivateur = CreerDesactivateurFenetres();
    FDesactiverAuAffichage = true;
  }
  // The controls are built between the two loading calls, and DoCreate comes last so that whatever
  // it triggers finds them all in place.
  CommencerChargement();
  Construire();
  TerminerChargement();
  DoCreate();
}

TQvMerePatience::~TQvMerePatience() {
  if (FFabrique) FFabrique->OublierFiche(FCle);
  // Deleted ahead of the other child controls, then nulled: AppliquerOptions tests this pointer
  // and returns early once it is null.
  delete FJaugeInfinie;
  FJaugeInfinie = nullptr;
}

HRESULT TQvMerePatience::QueryInterface(const TGUID &iid, void **obj) {
  if (QueryInterfaceTable<TQvMerePatience, IProgressable, IRequeteFenetreDesactivable>(this, iid,
                                                                                       obj) == S_OK)
    return S_OK;
  return TQvSkinForm::QueryInterface(iid, obj);
}

void TQvMerePatience::Construire() {
  SetSansBordure(true);
  SetBorderWidth(1);
  SetKeyPreview(true);
  SetDefaultMonitor(dmMainForm);
  SetClientWidth(456);
  SetClientHeight(104);
  GetPadding().SetBounds(12, 12, 12, 12);
  // Without a border there is no title bar to drag, so a press on the form's own surface starts
  // the move.
  OnMouseDown = [this](TComponent *, TMouseButton AButton, TShiftState, int, int) {
    DemarrerDeplacementFiche(AButton);
  };

  FImage = new TImage(this);
  FImage->SetParent(this);
  FImage->SetBounds(0, 0, 80, 80);
  FImage->SetAlign(alLeft);
  FImage->SetStretch(true);
  auto logo = std::make_unique<TQvPngImage>();
  logo->LoadFromResourceName(QStringLiteral("LogoVelmoFairePatienter"));
  FImage->GetPicture()->SetGraphic(std::move(logo));

  PanelCtrls = new TQvSkinPanel(this);
  PanelCtrls->SetParent(this);
  PanelCtrls->SetAlignWithMargins(true);
  PanelCtrls->GetMargins().SetBounds(4, 0, 0, 0);
  PanelCtrls->SetAlign(alClient);

  // The tops passed here and set below (0, 20, 40, 60, 80) give the alTop controls their stacking
  // order; AppliquerOptions orders the visible ones again.
  auto libelle = [this](int AHaut) {
    auto *l = new TQvLabel(this);
    l->SetParent(PanelCtrls);
    l->SetTop(AHaut);
    l->SetAlign(alTop);
    l->SetWordWrap(true);
    l->SetAlignWithMargins(true);
    l->GetMargins().SetBounds(0, 0, 0, 0);
    return l;
  };
  FLabelTitre = libelle(0);
  FLabelTitre->GetMargins().SetBottom(6);
  FLabelTitre->GetFont()->SetSize(9);
  FLabelTexteSecondaire = libelle(20);

  FProgressBar = new TQvProgressBar(this);
  FProgressBar->SetParent(PanelCtrls);
  FProgressBar->SetBounds(0, 40, 100, 20);
  FProgressBar->SetAlign(alTop);
  FProgressBar->SetBarColor(0x33FF33);

  FJaugeInfinie = new TQvGaugeInfinie(this);
  FJaugeInfinie->SetParent(PanelCtrls);
  FJaugeInfinie->SetBounds(0, 60, 100, 20);
  FJaugeInfinie->SetAlign(alTop);
  FJaugeInfinie->SetCouleurFond(0xFFFFFF);
  FJaugeInfinie->SetNbImage(3);
  FJaugeInfinie->SetCouleur(0x0000FF);
  FJaugeInfinie->SetChangeCouleurPicture(true);

  FLabelPatientez = libelle(80);
  FLabelPatientez->GetMargins().SetTop(6);
  FLabelPatientez->SetCaption(LoadResString(QvMerePatience_RS_VeuillezPatienter));

  FBoutonInterrompre = new TQvButton(this);
  FBoutonInterrompre->SetParent(PanelCtrls);
  FBoutonInterrompre->SetBounds(100, 100, 85, 22);
  FBoutonInterrompre->SetAlignWithMargins(true);
  FBoutonInterrompre->GetMargins().SetBounds(100, 0, 100, 0);
  FBoutonInterrompre->SetAlign(alBottom);
  FBoutonInterrompre->SetCaption(LoadResString(QvMerePatience_RS_Interrompre));
  // Nothing is stopped here. The running operation sees the flag at its next call to EstInterrompu
  // and ends by itself.
  FBoutonInterrompre->OnClick = [this](TComponent *) { FInterrompu = true; };

  FInterrompu = false;
  FLabelTexteSecondaire->SetCaption(QString());
  // The form is not visible yet, so the title is measured without changing the client height set
  // above.
  ChangerTitre(FTitre);
  AppliquerOptions();
}

bool TQvMerePatience::CloseQuery() {
  // A wait form closes only through its factory: Alt+F4 does nothing while it shows.
  return !GetVisible() && TQvSkinForm::CloseQuery();
}

void TQvMerePatience::AppliquerOptions() {
  if (GetComponentState().Contains(csDestroying) || !FJaugeInfinie) return;
  const bool infinie = FOptions.Contains(QvPOInfinie);
  FJaugeInfinie->SetStartAuto(infinie);
  FJaugeInfinie->SetVisible(infinie);
  if (!infinie) FJaugeInfinie->Arreter();
  FProgressBar->SetVisible(!infinie);
  FLabelTexteSecondaire->SetVisible(FOptions.Contains(QvPOInfoSecondaire));
  FBoutonInterrompre->SetVisible(FOptions.Contains(QvPOAvecInterruption));
  if (!FOptions.Contains(QvPOChiffreProgression)) FProgressBar->SetCaption(QString());
  FProgressBar->SetShowPerCent(FOptions.Contains(QvPOPourcentageProgression));

  // Wrapping is switched off and on again so that the label measures its height afresh at its
  // present width.
  FLabelTitre->SetWordWrap(false);
  FLabelTitre->SetWordWrap(true);
  FLabelTitre->SetTop(0);
  // Only the visible controls enter the pile, from top to bottom, and either the gauge or the bar
  // takes the middle place, never both. The interrupt button is aligned to the bottom and stays
  // out of it.
  std::vector<TControl *> pile{FLabelTitre};
  if (FLabelTexteSecondaire->GetVisible()) pile.push_back(FLabelTexteSecondaire);
  pile.push_back(infinie ? static_cast<TControl *>(FJaugeInfinie) : FProgressBar);
  pile.push_back(FLabelPatientez);
  OrdonnerControles(pile);
  // The gauge starts with its showing; a form already shown shows it now.
  if (infinie && FJaugeInfinie->GetShowing()) FJaugeInfinie->Demarrer();
}

void TQvMerePatience::MettreAJourBarre() {
  if (FProgressBar->GetMin() != FMinimum || FProgressBar->GetMax() != FMaximum) {
    FProgressBar->SetMin(FMinimum);
    FProgressBar->SetMax(FMaximum);
  }
  // Showing what remains applies only when counting up: with a maximum of 100 and a position of 30
  // the bar shows 70. When counting down the position is already the remainder, and subtracting it
  // would turn the display round again.
  const bool restant =
      FOptions.Contains(QvPOAfficherRestant) && !FOptions.Contains(QvPODecroissant);
  const int affichee = restant ? FMaximum - FPosition : FPosition;
  // The caption and the repaint depend on a change of the displayed value, so repeated calls with
  // the same position cost no drawing.
  if (affichee != FProgressBar->GetPosition()) {
    FProgressBar->SetPosition(affichee);
    if (FOptions.Contains(QvPOChiffreProgression))
      FProgressBar->SetCaption(QString::number(affichee));
    FProgressBar->Repaint();
  }
}

void TQvMerePatience::TraiterMessages() {
  if (Application) Application->ProcessMessages();
}

// Messages are processed only when the options ask for it, either to let the interrupt button
// receive its click or because processing is forced.
void TQvMerePatience::Rafraichir() {
  MettreAJourBarre();
  if (FOptions.Contains(QvPOAvecInterruption) || FOptions.Contains(QvPOForcerProcessMessage))
    TraiterMessages();
}

// The options are reset to the empty set before showing, so a caller who wants any must call
// SetOptions after this, not before.
void TQvMerePatience::Initialiser(int AMaximum) {
  FMaximum = AMaximum;
  FMinimum = 0;
  FPosition = 0;
  FOptions = TQvPatienceOptions();
  Afficher();
}

void TQvMerePatience::Progresser(int APas, int AMaximumAjoute) {
  // The bar's enabled state doubles as the busy flag set by SetOccupe: while busy, steps are
  // dropped, not stored for later.
  if (!FProgressBar->GetEnabled()) return;
  // The maximum grows before the step is taken, because Avancer clamps to it. At 100 of 100,
  // adding 20 and stepping 5 gives 105 of 120; in the other order the step would be lost.
  if (AMaximumAjoute != 0) FMaximum += AMaximumAjoute;
  Avancer(APas);
  TraiterMessages();
}

void TQvMerePatience::SetPosition(int AValeur) {
  if (AValeur == FPosition) return;
  FPosition = AValeur;
  // The value is stored without clamping, unlike in Avancer. At either end of the range only the
  // bar is updated, with no message processing.
  if (FPosition == FMaximum || FPosition == FMinimum)
    MettreAJourBarre();
  else
    Rafraichir();
}

void TQvMerePatience::SetOccupe(bool AOccupe) {
  FProgressBar->SetEnabled(!AOccupe);
  Screen().SetCursor(AOccupe ? crHourGlass : crDefault);
}

// Counting up starts at the minimum, so setting it also restarts the position, even when the value
// is unchanged.
void TQvMerePatience::SetMinimum(int AValeur) {
  FMinimum = AValeur;
  if (!FOptions.Contains(QvPODecroissant)) FPosition = AValeur;
  MettreAJourBarre();
}

// Counting down starts at the maximum, so a new one resets the position to it. An equal value
// returns at once and leaves the position where it is.
void TQvMerePatience::SetMaximum(int AValeur) {
  if (AValeur == FMaximum) return;
  FMaximum = AValeur;
  if (FOptions.Contains(QvPODecroissant)) FPosition = AValeur;
  MettreAJourBarre();
}

void TQvMerePatience::Avancer(int APas) {
  // Computed in 64 bits so that a large step cannot overflow before the clamp. Counting down takes
  // off at most the position itself: from 5, a step of 8 gives 0, which the clamp then raises to
  // the minimum if that is higher.
  int64_t position = FPosition;
  if (FOptions.Contains(QvPODecroissant))
    position -= std::min<int64_t>(position, APas);
  else
    position += APas;
  // The upper bound is never below the lower one, as std::clamp requires, even when the maximum is
  // set under the minimum. From 95 in a range of 0 to 100, a step of 10 gives 100.
  FPosition =
      static_cast<int>(std::clamp<int64_t>(position, FMinimum, std::max(FMinimum, FMaximum)));
  if (FOptions.Contains(QvPOInfinie) || FPosition != FMaximum)
    Rafraichir();
  else
    MettreAJourBarre();
}

void TQvMerePatience::ChangerTitre(const QString &ATitre) {
  FTitre = ATitre;
  // The window's title too: the task bar and the window switcher name the wait by it.
  SetCaption(ATitre);
  // The old height is read before the caption changes, so the form can follow the difference: a
  // title going from 15 to 30 pixels adds 15 to the client height, and going back removes them.
  const int avant = FLabelTitre->GetHeight();
  FLabelTitre->SetWordWrap(false);
  FLabelTitre->SetCaption(ATitre);
  FLabelTitre->SetWordWrap(true);
  if (GetVisible()) {
    const int ecart = FLabelTitre->GetHeight() - avant;
    if (ecart != 0) SetClientHeight(GetClientHeight() + ecart);
  }
}

void TQvMerePatience::SetTitre(const QString &ATitre) {
  ChangerTitre(ATitre);
  if (GetVisible()) Repaint();
}

void TQvMerePatience::SetTitreEtRedessiner(const QString &ATitre) {
  ChangerTitre(ATitre);
  Repaint();
}

void TQvMerePatience::SetTexteSecondaire(const QString &ATexte) {
  FLabelTexteSecondaire->SetCaption(ATexte);
  Update();
}

void TQvMerePatience::SetOptions(TQvPatienceOptions AOptions) {
  FOptions = AOptions;
  AppliquerOptions();
  if (GetVisible()) Repaint();
}

// Show comes before AppliquerOptions because the gauge is started there only if it is already
// showing. The interruption flag is cleared first, so a click from an earlier wait does not count
// for this one.
void TQvMerePatience::Afficher() {
  FInterrompu = false;
  Show();
  AppliquerOptions();
  MettreAJourBarre();
  Repaint();
}

bool TQvMerePatience::EstInterrompu() {
  if (!FInterrompu) TraiterMessages();
  return FInterrompu;
}

void TQvMerePatience::DoShow() {
  TQvSkinForm::DoShow();
  CentrerSurParent();
  if (FDesactiverAuAffichage && FDesactivateur) FDesactivateur->Desactiver();
}

// The other windows are enabled again at each hide, so from now on each show must disable them,
// including with a disabler that the caller had applied for the first one.
void TQvMerePatience::DoHide() {
  TQvSkinForm::DoHide();
  if (FDesactivateur) FDesactivateur->Reactiver();
  FDesactiverAuAffichage = true;
}

void TQvMerePatience::AppliquerPosition() {
  CentrerSur(Screen().GetActiveForm());
}

void TQvMerePatience::PaintWindow(QPainter &APainter) {
  TQvSkinForm::PaintWindow(APainter);
  const TRect r = GetClientRect();
  APainter.save();
  APainter.setPen(CouleurQt(JeuCouleursNeutre.CouleurFoncee));
  APainter.setBrush(Qt::NoBrush);
  // Qt draws a rectangle's outline one pixel past its width and height, hence the minus 1: a
  // client area 456 wide gets its right edge at pixel 455, still inside.
  APainter.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  APainter.restore();
}
