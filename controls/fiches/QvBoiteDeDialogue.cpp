/*
 * Wraps a content control and a row of buttons in a modal form and turns the button clicked into a
 * modal result. The constructor takes in the content, builds the bar and creates the buttons; the
 * fitting methods then work out a content size and hand it to PlacerContenu, which sizes the
 * window around it. ClicBouton and KeyDown record a kind in FResultat before asking the window to
 * close, and ShowModal translates it once the modal loop returns. Arrays indexed by TQvBDBouton
 * hold the state of each kind, so the enum's order is also the buttons' order from left to right.
 */
#include "controls/fiches/QvBoiteDeDialogue.h"

#include <algorithm>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvFrame.h"
#include "controls/outils/ChainesStd.h"
#include "controls/outils/OutilsControles.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/classes/Consts.h"

namespace {
// The caption of each kind, read through the translation when the dialog is built.
QString CaptionBouton(TQvBDBouton ABouton) {
  switch (ABouton) {
    case QvBAucun:
    case QvBInfo:
      return QString();
    case QvBYes:
      return Consts_RS_SMsgDlgYes;
    case QvBYesToAll:
      return ChainesStd_RS_OuiTous;
    case QvBNo:
      return Consts_RS_SMsgDlgNo;
    case QvBNoToAll:
      return ChainesStd_RS_NonTous;
    case QvBCancel:
      return ChainesStd_RS_Annuler;
    case QvBOK:
      return ChainesStd_RS_Valider;
    case QvBRetry:
      return ChainesStd_RS_Reessayer;
    case QvBVoirDonnees:
      return ChainesStd_RS_VoirDonnees;
    case QvBExtraireDonnees:
      return ChainesStd_RS_ExtraireDonnees;
    case QvBFermer:
      return Consts_RS_SCloseButton;
    case QvBCreer:
      return ChainesStd_RS_Creer;
    case QvBInterrompre:
      return ChainesStd_RS_Interrompre;
    case QvBExporter:
      return ChainesStd_RS_Exporter;
    case QvBRappErr:
      return ChainesStd_RS_RappErr;
    case QvBSuppression:
      return ChainesStd_RS_ConfirmerSuppression;
  }
  return QString();
}

// The space between two buttons and between the last one and the bar's right edge.
constexpr int EcartBoutons = 6;
}  // namespace

TQvCustomBoiteDeDialogue::TQvCustomBoiteDeDialogue(TComponent *AOwner, TQvBDBoutons ABoutons,
                                                   const QString &ATitre, TControl *AContenu)
    : TQvSkinForm(AOwner, 1, ATitre), FContenu(AContenu) {
  SetDefaultMonitor(dmDesktop);
  SetKeyPreview(true);
  if (FContenu) {
    // Alignment is cleared before the dialog becomes the parent, so that the content keeps its own
    // size, noted just below as the starting size.
    FContenu->SetAlign(alNone);
    FContenu->SetParent(this);
    FTailleContenu = TSize{FContenu->GetWidth(), FContenu->GetHeight()};
  }
  // The margins follow the content's DPI when there is a content, while the border follows the
  // dialog's own.
  const int ppi = FContenu ? FContenu->GetCurrentPPI() : GetCurrentPPI();
  FBordure = MettreALEchelleDPI(3, GetCurrentPPI());
  FMargeGauche = MettreALEchelleDPI(5, ppi);
  FMargeHaut = MettreALEchelleDPI(10, ppi);
  // Filled before SetBoutons runs below, since CreerBoutons reads both the caption and the enabled
  // state of each kind.
  for (int k = 0; k < NombreQvBDBoutons; ++k) {
    const auto bouton = static_cast<TQvBDBouton>(k);
    FBoutonsActifs[k] = bouton != QvBAucun;
    FCaptions[k] = CaptionBouton(bouton);
  }

  FPanelBoutons = new TQvSkinPanel(this);
  FPanelBoutons->GetMargins().SetBounds(0, 4, 0, 0);
  FPanelBoutons->SetHeight(32);
  FPanelBoutons->SetParent(this);
  // The bar stops following its parent's background and colour, so that the colour set on it below
  // is the one it shows.
  FPanelBoutons->SetParentBackground(false);
  FPanelBoutons->SetParentColor(false);
  FPanelBoutons->SetBorderStyle(bsNone);
  FPanelBoutons->SetBevelOuter(bvNone);
  FPanelBoutons->SetBevelInner(bvNone);
  FPanelBoutons->SetAlign(alBottom);
  FPanelBoutons->SetAlignWithMargins(true);
  SetColor(CouleurFondFiche());
  FPanelBoutons->SetColor(CouleurFondFiche());

  CreerControles();
  SetTitre(ATitre);
  if (ABoutons.Empty())
    FPanelBoutons->SetVisible(false);
  else
    SetBoutons(ABoutons);
}

// The flag is shared with whoever copied it through GetVivante or in ShowModal, so they can still
// read it once the dialog's own members are gone.
TQvCustomBoiteDeDialogue::~TQvCustomBoiteDeDialogue() {
  *FVivante = false;
}

void TQvCustomBoiteDeDialogue::DoCreate() {
  // Tells ShowModal that the creation step has run, so that it does not run it again.
  FCreee = true;
  TQvSkinForm::DoCreate();
}

void TQvCustomBoiteDeDialogue::SetTitre(const QString &ATitre) {
  SetCaption(ATitre);
}

TModalResult TQvCustomBoiteDeDialogue::Executer(bool) {
  return ShowModal();
}

void TQvCustomBoiteDeDialogue::SetBoutons(TQvBDBoutons ABoutons) {
  // The set, the widths and the pointers are emptied together, so that no slot still describes a
  // deleted button while the new ones are made.
  FBoutons = TQvBDBoutons();
  FLargeursBoutons.fill(0);
  for (TQvButton *&bouton : FBoutonsCrees) {
    delete bouton;
    bouton = nullptr;
  }
  // QvBAucun stands for no button: a set that holds it alone becomes empty here and hides the bar.
  FBoutons = ABoutons - TQvBDBoutons{QvBAucun};
  FPanelBoutons->SetVisible(!FBoutons.Empty());
  if (!FPanelBoutons->GetVisible()) {
    CalculerLargeurMin();
    return;
  }
  CreerBoutons();
  PlacerBoutons();
  CalculerLargeurMin();
}

void TQvCustomBoiteDeDialogue::CreerBoutons() {
  for (int k = QvBInfo; k >= QvBYes; --k) {
    if (!FBoutons.Contains(static_cast<TQvBDBouton>(k))) continue;
    auto *bouton = new TQvButton(this);
    bouton->SetParent(FPanelBoutons);
    bouton->SetAnchors(TAnchors{akTop, akRight});
    bouton->SetCaption(FCaptions[k]);
    bouton->OnClick = [this](TComponent *ASender) { ClicBouton(ASender); };
    bouton->SetEnabled(FBoutonsActifs[k]);
    FBoutonsCrees[k] = bouton;
    FLargeursBoutons[k] = bouton->GetWidth();
  }
  // The buttons were created from right to left; this second pass gives them rising tab orders
  // from left to right.
  for (int k = QvBYes; k <= QvBInfo; ++k)
    if (FBoutonsCrees[k]) FBoutonsCrees[k]->SetTabOrder(k);
}

void TQvCustomBoiteDeDialogue::PlacerBoutons() {
  if (!FPanelBoutons->GetVisible()) return;
  // x is the right edge of the next button to place. In a bar 300 wide with buttons 80 wide, it
  // starts at 294, the first button's left is 214, x becomes 208 and the second button's left is
  // 128.
  int x = FPanelBoutons->GetWidth() - EcartBoutons;
  for (int k = QvBInfo; k >= QvBYes; --k) {
    TQvButton *bouton = FBoutonsCrees[k];
    if (!bouton) continue;
    bouton->SetBounds(x - bouton->GetWidth(),
                      (FPanelBoutons->GetHeight() - bouton->GetHeight()) / 2, bouton->GetWidth(),
                      bouton->GetHeight());
    x = bouton->GetLeft() - EcartBoutons;
  }
}

void TQvCustomBoiteDeDialogue::CalculerLargeurMin() {
  if (FBoutons.Empty()) {
    // Zero lifts the limit that an earlier set of buttons may have left.
    GetConstraints().SetMinWidth(0);
    return;
  }
  const bool sansSkin = !GetQvSkinInformations() || !GetQvSkinInformations()->IsInitialized();
  // With a margin of 5 and two buttons 85 wide, the least width is 1 + 10 + 170 = 181; without an
  // initialized skin each button counts 15 more, which gives 211.
  int largeur = 1 + 2 * FMargeGauche;
  for (int k = QvBYes; k <= QvBInfo; ++k) {
    if (!FBoutonsCrees[k]) continue;
    largeur += FLargeursBoutons[k] + (sansSkin ? 15 : 0);
  }
  GetConstraints().SetMinWidth(largeur);
}

void TQvCustomBoiteDeDialogue::SetActionBouton(TQvBDBouton ABouton, TNotifyEvent AAction) {
  if (ABouton == QvBAucun) return;
  // Kept by kind and not on the button itself, so an action may be set before its button exists
  // and still holds after SetBoutons replaces the buttons.
  FActionsBoutons[ABouton] = std::move(AAction);
}

void TQvCustomBoiteDeDialogue::FocaliserBouton(TQvBDBouton ABouton) {
  TWinControl *cible = FBoutonsCrees[ABouton];
  if (!cible) cible = FPanelBoutons;
  try {
    // From the show event the box is not on screen yet: the button becomes the control it
    // focuses as it appears, so that Enter and Space press it at once.
    if (!GetShowing() && cible && cible->GetVisible() && cible->GetEnabled())
      SetActiveControl(cible);
    else
      DonnerLeFocus(cible);
  } catch (const Exception &) {
    // A control that cannot take the focus now keeps the dialog as it was.
  }
}

int TQvCustomBoiteDeDialogue::HauteurBarreBoutons() const {
  if (!FPanelBoutons || !FPanelBoutons->GetVisible()) return 0;
  // The bar is aligned with its margins, so its top margin takes room too: 32 + 4 = 36 pixels with
  // the constructor's values.
  return FPanelBoutons->GetHeight() + FPanelBoutons->GetMargins().GetTop();
}

bool TQvCustomBoiteDeDialogue::MesurerContenu(TSize &ABesoin) const {
  auto *conteneur = dynamic_cast<TWinControl *>(FContenu);
  const bool duProgramme =
      dynamic_cast<TQvCustomFrame *>(FContenu) || dynamic_cast<TQvCustomForm *>(FContenu);
  // On false ABesoin holds no measure, and the callers fall back on the size the content has or
  // was given.
  if (!conteneur || !duProgramme || conteneur->GetControlCount() == 0) return false;
  CalculerTailleContenu(conteneur, true, ABesoin);
  return true;
}

int TQvCustomBoiteDeDialogue::HauteurContenu(int AHauteur, const TSize *ABesoin) const {
  // A content given its size keeps it, but never cuts what its children need: a box widened to
  // its text before the text was set kept the height it had then, none.
  if (ABesoin) AHauteur = FAutoSize ? ABesoin->cy : std::max(AHauteur, ABesoin->cy);
  if (FAjustement == TAjustement::Minimum)
    AHauteur = std::max(AHauteur, MettreALEchelleDPI(80, GetCurrentPPI()));
  // Applied last, the content's own maximum wins over both its children's need and the least
  // height: a need of 200 under a maximum of 150 gives 150. Zero means no maximum.
  const int maximum = FContenu->GetConstraints().GetMaxHeight();
  if (maximum != 0) AHauteur = std::min(AHauteur, maximum);
  return AHauteur;
}

void TQvCustomBoiteDeDialogue::PlacerContenu(const TSize &ATaille) {
  const int bordure = GetBorderWidth();
  const int entete = GetHauteurEntete();
  FContenu->SetBounds(FMargeGauche, entete + bordure + FMargeHaut, ATaille.cx, ATaille.cy);
  // The left margin also serves on the right and at the bottom. A 450 x 80 content with a border
  // of 1, margins of 5 and 10, no header and a 36-pixel bar gives a client area of 462 x 133.
  SetClientWidth(ATaille.cx + 2 * bordure + 2 * FMargeGauche);
  SetClientHeight(entete + ATaille.cy + 2 * bordure + FMargeHaut + FMargeGauche +
                  HauteurBarreBoutons());
  // Buttons placed while the bar had no width yet take their places from the bar's real width;
  // their anchoring follows later resizes from there.
  PlacerBoutons();
}

void TQvCustomBoiteDeDialogue::AjusterTaille(bool AMinimum) {
  FAjustement = AMinimum ? TAjustement::Minimum : TAjustement::Contenu;
  if (!FContenu) {
    const int bordure = GetBorderWidth();
    FTailleContenu = TSize{0, 0};
    SetClientWidth(MettreALEchelle(300) + 2 * bordure);
    SetClientHeight(GetHauteurEntete() + MettreALEchelle(100) + HauteurBarreBoutons());
    PlacerBoutons();
    return;
  }
  FContenu->SetVisible(true);
  TSize besoin;
  const bool mesure = MesurerContenu(besoin);
  if (FAutoSize) {
    FTailleContenu = mesure ? besoin : TSize{FContenu->GetWidth(), FContenu->GetHeight()};
    // The caption's width plus the system's minimized-window width is the least the content may
    // have, so a long title widens an automatically sized dialog.
    const int titre = GetSystemMetricsForDpi(SM_CXMINIMIZED, GetCurrentPPI()) +
                      MesurerTexte(GetFont(), GetCaption(), GetCurrentPPI()).cx;
    FTailleContenu.cx = std::max(FTailleContenu.cx, titre);
  }
  // The 450-pixel minimum is applied to a copy, so FTailleContenu keeps the content's own width
  // for the next fitting.
  TSize taille = FTailleContenu;
  if (AMinimum) taille.cx = std::max(taille.cx, MettreALEchelleDPI(450, GetCurrentPPI()));
  // An automatic size already holds the measured height; the need is passed only when the caller
  // fixed the size, which it can then raise.
  taille.cy = HauteurContenu(FTailleContenu.cy, mesure && !FAutoSize ? &besoin : nullptr);
  PlacerContenu(taille);
}

void TQvCustomBoiteDeDialogue::AjusterHauteur() {
  if (!FContenu || FAjustement == TAjustement::Aucun) return;
  TSize besoin;
  const bool mesure = MesurerContenu(besoin);
  // An automatic size starts from the content's present height, a fixed one from the size kept,
  // which ChangeScale has just scaled.
  const int donnee = FAutoSize ? FContenu->GetHeight() : FTailleContenu.cy;
  PlacerContenu(TSize{FContenu->GetWidth(), HauteurContenu(donnee, mesure ? &besoin : nullptr)});
}

void TQvCustomBoiteDeDialogue::SetTailleContenu(int ALargeur, int AHauteur) {
  if (FContenu) FContenu->SetBounds(FContenu->GetLeft(), FContenu->GetTop(), ALargeur, AHauteur);
  FTailleContenu = TSize{ALargeur, AHauteur};
  // Turned off before the layout, which would otherwise replace the size given here with a
  // measured one.
  FAutoSize = false;
  AjusterTaille(false);
}

void TQvCustomBoiteDeDialogue::InitialiserPositionDefaut() {
  CentrerSur(dynamic_cast<TCustomForm *>(GetOwner()));
  // Noted right after the centring, so that AvantAffichage can compare it with the corner then in
  // force and leave a dialog placed elsewhere where it is.
  FCoinCentre = GetPointPlacement();
  FCentreeParDefaut = true;
  AjusterTaille(false);
}

void TQvCustomBoiteDeDialogue::AvantAffichage() {
  TQvSkinForm::AvantAffichage();
  // The base form's creation step sets its own least width after the constructor has run; the one
  // the buttons need is put back before the dialog shows.
  CalculerLargeurMin();
  // Centred when it was made, before its text, buttons and width fit gave it its size: centred
  // again at the size it shows with, unless its caller placed it elsewhere meanwhile.
  if (FCentreeParDefaut && !GetPremierAffichageFait() && GetPointPlacement() == FCoinCentre)
    CentrerSur(dynamic_cast<TCustomForm *>(GetOwner()));
}

void TQvCustomBoiteDeDialogue::ChangeScale(int M, int D) {
  TQvSkinForm::ChangeScale(M, D);
  // The old thickness is held back because FBordure is overwritten before the comparison that
  // decides whether the form's border follows it.
  const int bordure = FBordure;
  FBordure = MettreALEchelleDPI(3, GetCurrentPPI());
  if (M == D || D == 0) return;
  // A box framed by its border (the message boxes) keeps it as thick as the border it paints.
  if (GetBorderWidth() == bordure) SetBorderWidth(FBordure);
  // These values are scaled from their current state, and MulDiv rounds to the nearest: going from
  // 96 to 144 DPI, a margin of 5 becomes 8 and one of 10 becomes 15.
  FMargeGauche = MulDiv(FMargeGauche, M, D);
  FMargeHaut = MulDiv(FMargeHaut, M, D);
  FTailleContenu = TSize{MulDiv(FTailleContenu.cx, M, D), MulDiv(FTailleContenu.cy, M, D)};
  // Its text, laid out again at the new DPI by its content, no longer wraps as the scaled
  // height assumed; its width scaled holds it as before.
  AjusterHauteur();
}

TModalResult TQvCustomBoiteDeDialogue::ShowModal() {
  if (!FCreee) DoCreate();
  if (auto *proprietaire = dynamic_cast<TCustomForm *>(GetOwner())) SetPopupParent(proprietaire);
  // A dialog shown again answers for this showing only, never for a button of the last one.
  FResultat = QvBAucun;
  // This local copy outlives the dialog. After the modal loop it must be read before any member,
  // as the object itself may be gone.
  const std::shared_ptr<const bool> vivante = FVivante;
  TQvSkinForm::ShowModal();
  // Freed while shown (its owner went): nobody is left to answer for.
  if (!*vivante) return mrNone;
  return ModalResultDeBouton(FResultat);
}

// Several kinds share one answer: QvBSuppression counts as mrYes, and QvBFermer or QvBExporter as
// mrOk. A caller that must tell them apart reads GetResultat. QvBCreer and QvBInterrompre give
// mrNone, the same as a close without a button.
TModalResult TQvCustomBoiteDeDialogue::ModalResultDeBouton(TQvBDBouton ABouton) {
  switch (ABouton) {
    case QvBYes:
    case QvBSuppression:
      return mrYes;
    case QvBYesToAll:
      return mrYesToAll;
    case QvBNo:
      return mrNo;
    case QvBNoToAll:
      return mrNoToAll;
    case QvBCancel:
      return mrCancel;
    case QvBOK:
    case QvBVoirDonnees:
    case QvBExtraireDonnees:
    case QvBFermer:
    case QvBExporter:
    case QvBRappErr:
      return mrOk;
    case QvBRetry:
      return mrRetry;
    case QvBAucun:
    case QvBCreer:
    case QvBInterrompre:
    case QvBInfo:
      return mrNone;
  }
  return mrNone;
}

TQvCustomBoiteDeDialogue *TQvCustomBoiteDeDialogue::BoiteDeDialogueParente(TControl *AControl) {
  // The walk starts at the parent, so a dialog passed in is not its own answer, and a null control
  // gives nullptr.
  for (TControl *c = AControl ? AControl->GetParent() : nullptr; c; c = c->GetParent())
    if (auto *boite = dynamic_cast<TQvCustomBoiteDeDialogue *>(c)) return boite;
  return nullptr;
}

void TQvCustomBoiteDeDialogue::KeyDown(Word &Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && EchapPourLaFiche()) {
    // Used when none of the kinds tried below is present, which makes Escape answer mrOk. Escape
    // only records a kind: the action set for that button does not run.
    FResultat = QvBFermer;
    // The first kind present wins: a box with Yes, No and Cancel answers mrCancel, one with just
    // Yes and No answers mrNo.
    for (TQvBDBouton k : {QvBCancel, QvBNoToAll, QvBNo}) {
      if (FBoutons.Contains(k)) {
        FResultat = k;
        break;
      }
    }
    Key = 0;
    Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  TQvSkinForm::KeyDown(Key, Shift);
}

void TQvCustomBoiteDeDialogue::ClicBouton(TComponent *ASender) {
  const auto trouve = std::find(FBoutonsCrees.begin(), FBoutonsCrees.end(), ASender);
  if (trouve == FBoutonsCrees.end()) return;
  // The button's place in the array is its kind, so the sender needs no other mark.
  const auto bouton = static_cast<TQvBDBouton>(trouve - FBoutonsCrees.begin());
  // Recorded before the action runs, so that the action can already read it through GetResultat.
  // QvBInfo leaves the result alone and keeps the dialog open.
  if (bouton != QvBInfo) FResultat = bouton;
  if (FBoutons.Contains(bouton) && FActionsBoutons[bouton]) FActionsBoutons[bouton](ASender);
  if (bouton != QvBInfo) Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

TQvBoiteDeDialogueGenerale::TQvBoiteDeDialogueGenerale(TComponent *AOwner, TQvBDBoutons ABoutons,
                                                       const QString &ATitre, TControl *AContenu)
    : TQvCustomBoiteDeDialogue(AOwner, ABoutons, ATitre, AContenu) {
  SetBorderStyle(bsSingle);
}

TQvBoiteDeDialogueGenerale::~TQvBoiteDeDialogueGenerale() = default;

void TQvBoiteDeDialogueGenerale::PaintWindow(QPainter &APainter) {
  TQvCustomBoiteDeDialogue::PaintWindow(APainter);
  // The constructor asks for bsSingle, so the frame is drawn only once the border has been
  // removed, as when the form is given a parent.
  if (GetBorderStyle() != bsNone) return;
  if (!FCanvas) FCanvas = std::make_unique<TControlCanvas>(this);
  PeindreAvecCanvas(*FCanvas, APainter, GetCurrentPPI(), [this] {
    FCanvas->GetBrush()->SetColor(CouleurBordure());
    FCanvas->FrameRect(GetClientRect());
  });
}
