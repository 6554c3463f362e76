/*
 * Draws a title bar with up to nine numbered buttons on the right, and an optional expand button,
 * glyph and title on the left. Changes to the caption, style, level, scale, size or buttons go
 * through DemanderDisposition, and Disposer then places the children and computes FRectTitre,
 * which Paint and the hint code read. The title level decides the colour, the text style and,
 * except for TT_CommandesApplication, the height. The expand button holds the expanded state of a
 * sibling control, which AppliquerDeploiement shows or hides. Pointers to child and linked
 * controls are cleared in Notification when those are freed.
 */
#include "controls/fiches/QvPanelTitre.h"

#include <algorithm>

#include "controls/fiches/QvSkinForm.h"
#include "controls/skin/QvSkinData.h"
#include "drawing/QvDPI.h"
#include "drawing/QvGlyvonImage.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvHTMLUtils.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Forms.h"

RESOURCESTRING(QvPanelTitre_RS_Photo, u"Photo");
RESOURCESTRING(QvPanelTitre_RS_FicheContact, u"Fiche contact");
RESOURCESTRING(QvPanelTitre_RS_Aide, u"Aide");
RESOURCESTRING(QvPanelTitre_RS_Parametres, u"Paramètres de l'affichage");
RESOURCESTRING(QvPanelTitre_RS_Deployer, u"Cliquer ici pour déployer le volet");

namespace {
// Zero in GlypheEnfonce means that the button has no separate pressed glyph; Bascule makes it stay
// down after a click.
struct TDescriptionBoutonTitre {
  TypeCodeChar Glyphe;
  TypeCodeChar GlypheEnfonce;
  bool Bascule;
};

// By button number (index 0 unused).
constexpr std::array<TDescriptionBoutonTitre, NombreBoutonsTitre + 1> BoutonsTitre{{
    {0, 0, false},
    {0xE9D0, 0, true},
    {0xF040, 0, true},
    {0xF128, 0, true},
    {0xF2BC, 0, true},
    {0xE9DA, 0, false},
    {0xF08D, 0, true},
    {0xF2D0, 0xF2D2, true},
    {0xF013, 0, false},
    {0xE98A, 0, false},
}};

// An empty result makes SetBouton switch the button's hint off; SetHintBouton can give it one
// later.
QString HintBoutonTitre(int ANumero) {
  switch (ANumero) {
    case BoutonTitrePhoto:
      return QvPanelTitre_RS_Photo;
    case BoutonTitreContact:
      return QvPanelTitre_RS_FicheContact;
    case BoutonTitreAide:
      return QvPanelTitre_RS_Aide;
    case BoutonTitreConfiguration:
      return QvPanelTitre_RS_Parametres;
    default:
      return QString();
  }
}

// The group of the expand button: apart from the title buttons' own (1 to 9).
constexpr int GroupeDeploiement = NombreBoutonsTitre + 1;
}  // namespace

void TQvBoutonTitre::VisibiliteChangee() {
  TQvFlatBoutonImage::VisibiliteChangee();
  // A hidden button gives up its place in the row, so the panel must be laid out again. The cast
  // gives null while the button has no parent or sits on something else.
  if (auto *panel = dynamic_cast<TQvCustomPanelTitre *>(GetParent())) panel->DemanderDisposition();
}

TQvCustomPanelTitre::TQvCustomPanelTitre(TComponent *AOwner) : TQvCustomSkinPanel(AOwner) {
  InitialiserPolice(GetFont(), {fsBold}, 8, CouleurTexte(true));
  // Set before SetNiveauTitre, which already runs a layout that uses the margin.
  FMarge = MettreALEchelleDPI(5, GetCurrentPPI());
  SetNiveauTitre(TT_Principal);
}

TQvCustomPanelTitre::~TQvCustomPanelTitre() {
  // Without this the control, if it outlives the panel, would notify a destroyed object when it is
  // freed.
  if (FExpandControl) FExpandControl->RemoveFreeNotification(this);
}

// --- Levels --------------------------------------------------------------------------------

int TQvCustomPanelTitre::HauteurNiveau() const {
  const int ppi = GetCurrentPPI();
  // The unscaled height is 22, plus 4 for TT_Principal, hence 26 for a main title.
  return MettreALEchelleDPI(22, ppi) +
         (FNiveauTitre == TT_Principal ? MettreALEchelleDPI(4, ppi) : 0);
}

TColor TQvCustomPanelTitre::CouleurNiveau() const {
  const bool sombre = ModeSombre();
  switch (FNiveauTitre) {
    case TT_Principal:
      return sombre ? TColor{0x4B4B4B} : TColor{0xDCDBD9};
    case TT_SecondaireSkin: {
      TQvCustomSkinnable *skin = GetQvSkinInformations();
      // The skin may not have its data yet; this fixed colour stands until
      // SurInitialisationSkinData asks for the colour again.
      if (!skin || !skin->GetQvSkinData()) return 0x00D7FF;
      const TJeuxCouleurs &jeu = skin->GetQvSkinData()->GetJeuCouleurs();
      return sombre ? jeu.CouleurFoncee : jeu.CouleurClaire;
    }
    case TT_PiedDePage:
      return sombre ? TColor{0x808080} : TColor{0xE2E2E2};
    case TT_Secondaire:
    case TT_CommandesApplication:
      return CouleurFondFiche();
  }
  return CouleurFondFiche();
}

// Resets the text colour and style to those of the level, so SetCouleurTexte and SetStyleTexte
// have to be called after it to last.
void TQvCustomPanelTitre::SetNiveauTitre(TypeTitre AValeur) {
  FNiveauTitre = AValeur;
  SetColor(CouleurNiveau());
  FCouleurTexte = CouleurTexte(true);
  FStyleTexte = AValeur == TT_PiedDePage ? TFontStyles() : TFontStyles{fsBold};
  // The height of 0 is a placeholder: SetBounds replaces it with the height of the new level.
  // TT_CommandesApplication is left out because its height is free and the 0 would be applied as
  // it stands.
  if (AValeur != TT_CommandesApplication) SetBounds(GetLeft(), GetTop(), GetWidth(), 0);
  DemanderDisposition();
  Invalidate();
}

void TQvCustomPanelTitre::SurInitialisationSkinData(TQvSkinData *ASkinData) {
  TQvCustomSkinPanel::SurInitialisationSkinData(ASkinData);
  if (FNiveauTitre == TT_SecondaireSkin) SetColor(CouleurNiveau());
}

// Whatever height a caller or the alignment asks for, the level's own wins, except for
// TT_CommandesApplication.
void TQvCustomPanelTitre::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FNiveauTitre != TT_CommandesApplication) AHeight = HauteurNiveau();
  TQvCustomSkinPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TQvCustomPanelTitre::ChangeScale(int M, int D) {
  TQvCustomSkinPanel::ChangeScale(M, D);
  // Computed again from the unscaled 5 rather than multiplied by M / D, so that repeated scale
  // changes don't accumulate rounding errors.
  FMarge = MettreALEchelleDPI(5, GetCurrentPPI());
  DemanderDisposition();
}

void TQvCustomPanelTitre::SetCouleurTexte(TColor AValeur) {
  FCouleurTexte = AValeur;
  Invalidate();
}

void TQvCustomPanelTitre::SetStyleTexte(TFontStyles AValeur) {
  FStyleTexte = AValeur;
  // The style changes the width of the text, so FRectTitre must be measured again; a colour change
  // needs just the repaint.
  DemanderDisposition();
  Invalidate();
}

// Layout, hint and painting all take their font from here, so the width that is measured is the
// width that is drawn. The size follows the panel's font, while the style and colour come from the
// panel's own fields.
void TQvCustomPanelTitre::PreparerPoliceTitre(TFont &APolice) const {
  APolice.SetName(QStringLiteral("Arial"));
  // The resolution before the size: the title is measured at the size it is painted at (at
  // 96 DPI's pixel height it measured half its width at 192 and was cut to "Choix du serveur
  // pr...").
  APolice.SetPixelsPerInch(GetCurrentPPI());
  APolice.SetSize(const_cast<TQvCustomPanelTitre *>(this)->GetFont()->GetSize());
  APolice.SetStyle(FStyleTexte);
  APolice.SetColor(FCouleurTexte);
}

void TQvCustomPanelTitre::SetCaption(const QString &AValeur) {
  TQvCustomSkinPanel::SetCaption(AValeur);
  // Paint draws the title itself inside FRectTitre; the inherited caption is switched off so that
  // the text isn't drawn a second time.
  SetShowCaption(false);
  DemanderDisposition();
  Invalidate();
}

// --- Buttons -------------------------------------------------------------------------------

TQvBoutonTitre *TQvCustomPanelTitre::BoutonParNumero(int ANumero) const {
  if (ANumero < 1 || ANumero > NombreBoutonsTitre) return nullptr;
  return FBoutons[ANumero];
}

void TQvCustomPanelTitre::SetBouton(int ANumero, bool AValeur) {
  // Does nothing for a number outside the table or when the button is already in the requested
  // state, so repeated calls are harmless and an existing button keeps its hint.
  if (ANumero < 1 || ANumero > NombreBoutonsTitre || GetBouton(ANumero) == AValeur) return;
  if (!AValeur) {
    delete FBoutons[ANumero];
    // Cleared before the layout, which would otherwise place a deleted button.
    FBoutons[ANumero] = nullptr;
    DemanderDisposition();
    return;
  }
  const TDescriptionBoutonTitre &description = BoutonsTitre[ANumero];
  // The panel is both owner and parent, so a button still present is freed along with it.
  auto *bouton = new TQvBoutonTitre(this);
  bouton->SetParent(this);
  TypeInfoChar glyphe, enfonce;
  glyphe.CreateBasic(description.Glyphe, clNone, efsNormal, rNormal);
  if (description.GlypheEnfonce != 0)
    enfonce.CreateBasic(description.GlypheEnfonce, clNone, efsNormal, rNormal);
  bouton->SetCaracteresGlyvon(glyphe, enfonce);
  if (description.Bascule) {
    // Each toggle is alone in a group named after its number, so pressing one doesn't release
    // another; AllowAllUp lets a second click raise it.
    bouton->SetGroupIndex(ANumero);
    bouton->SetAllowAllUp(true);
  }
  bouton->SetHint(HintBoutonTitre(ANumero));
  bouton->SetShowHint(!bouton->GetHint().isEmpty());
  bouton->OnClick = [this, ANumero](TComponent *) { ClicBouton(ANumero); };
  FBoutons[ANumero] = bouton;
  // This toggle works in reverse: pressed means that FAfficherCoursSelection is false. A value set
  // before the button existed is applied here.
  if (ANumero == BoutonTitreBasculeCours) bouton->SetEnfonce(!FAfficherCoursSelection);
  DemanderDisposition();
}

void TQvCustomPanelTitre::SetHintBouton(int ANumero, const QString &ATexte) {
  if (TQvBoutonTitre *bouton = BoutonParNumero(ANumero)) {
    bouton->SetHint(ATexte);
    bouton->SetShowHint(!ATexte.isEmpty());
  }
}

// Any number without a case of its own gives OnQuitterClick, so the number isn't checked here.
TNotifyEvent &TQvCustomPanelTitre::EvenementBouton(int ANumero) {
  switch (ANumero) {
    case BoutonTitreBasculeCours:
      return OnBasculeCoursClick;
    case BoutonTitrePhoto:
      return OnPhotoClick;
    case BoutonTitreContact:
      return OnContactClick;
    case BoutonTitreAssistant:
      return OnAssistantClick;
    case BoutonTitreAide:
      return OnAideClick;
    case BoutonTitrePunaise:
      return OnPunaiseClick;
    case BoutonTitrePleinEcran:
      return OnPleinEcranClick;
    case BoutonTitreConfiguration:
      return OnConfigurationClick;
    default:
      return OnQuitterClick;
  }
}

void TQvCustomPanelTitre::ClicBouton(int ANumero) {
  if (ANumero == BoutonTitreBasculeCours) {
    // Updated before the event, so that the handler already reads the new value.
    FAfficherCoursSelection = !FBoutons[ANumero]->EstEnfonce();
  } else if (ANumero == BoutonTitreAide && !FIdentifiantAide.isEmpty()) {
    ComPtr<IMonsieurFiche> service;
    if (TQvSkinForm::TryObtenirMonsieurFiche(service)) {
      // With an identifier and an available service the help opens directly and OnAideClick isn't
      // raised; when either is lacking, the click falls through to the event.
      service->AfficherAide(FIdentifiantAide);
      return;
    }
  }
  if (TNotifyEvent &evenement = EvenementBouton(ANumero)) evenement(FBoutons[ANumero]);
}

void TQvCustomPanelTitre::SetAfficherCoursSelection(bool AValeur) {
  FAfficherCoursSelection = AValeur;
  if (TQvBoutonTitre *bouton = BoutonParNumero(BoutonTitreBasculeCours))
    bouton->SetEnfonce(!AValeur);
  DemanderDisposition();
}

void TQvCustomPanelTitre::SetIdentifiantAide(const QString &AValeur) {
  FIdentifiantAide = AValeur;
  ComPtr<IMonsieurFiche> service;
  if (!GetComponentState().Contains(csDesigning) && !AValeur.isEmpty() &&
      TQvSkinForm::TryObtenirMonsieurFiche(service)) {
    // The button comes first, because SetHintBouton ignores a missing one; the service's text then
    // replaces the default hint. An empty identifier leaves an existing button in place, and its
    // click then raises OnAideClick.
    SetBouton(BoutonTitreAide, true);
    SetHintBouton(BoutonTitreAide, service->GetHintAide(AValeur));
  }
  DemanderDisposition();
}

// --- Expandable control --------------------------------------------------------------------

void TQvCustomPanelTitre::SetExpandControl(TControl *AControl) {
  if (AControl == FExpandControl) return;
  if (AControl) {
    if (AControl->GetParent() != GetParent()) return;
    if (TWinControl *parent = GetParent()) {
      for (int i = 0; i < parent->GetControlCount(); ++i) {
        auto *autre = dynamic_cast<TQvCustomPanelTitre *>(parent->GetControls(i));
        if (autre && autre != this && autre->GetExpandControl() == AControl) return;
      }
    }
  }
  if (FExpandControl) FExpandControl->RemoveFreeNotification(this);
  FExpandControl = AControl;
  if (!AControl) {
    delete FBoutonDeploiement;
    FBoutonDeploiement = nullptr;
    DemanderDisposition();
    return;
  }
  AControl->FreeNotification(this);
  if (!FBoutonDeploiement) {
    FBoutonDeploiement = new TQvFlatBoutonImage(this);
    FBoutonDeploiement->SetParent(this);
    FBoutonDeploiement->SetGroupIndex(GroupeDeploiement);
    FBoutonDeploiement->SetAllowAllUp(true);
    FBoutonDeploiement->SetDrawButtonFace(false);
    FBoutonDeploiement->SetHint(QvPanelTitre_RS_Deployer);
    FBoutonDeploiement->SetShowHint(true);
    FBoutonDeploiement->ChargerImageRessource(QStringLiteral("DeployerPourBandeau"));
    FBoutonDeploiement->OnClick = [this](TComponent *) { AppliquerDeploiement(); };
  }
  // The starting point for the events is the control's present visibility: linking a hidden
  // control shows it and raises OnExpand, linking a visible one raises nothing.
  FDeployeApplique = AControl->GetVisible();
  FBoutonDeploiement->SetEnfonce(true);
  DemanderDisposition();
  AppliquerDeploiement();
}

// The pressed state of the button is the only record of the expansion; without a button the answer
// is false.
bool TQvCustomPanelTitre::GetExpanded() const {
  return FBoutonDeploiement && FBoutonDeploiement->EstEnfonce();
}

void TQvCustomPanelTitre::SetExpanded(bool AValeur) {
  if (!FBoutonDeploiement) return;
  FBoutonDeploiement->SetEnfonce(AValeur);
  AppliquerDeploiement();
}

void TQvCustomPanelTitre::AppliquerDeploiement() {
  if (!FExpandControl) return;
  const bool deploye = GetExpanded();
  if (deploye) {
    if (FExpandControl->GetAlign() != alTop && FExpandControl->GetAlign() != alClient)
      FExpandControl->SetAlign(alTop);
    // Controls aligned to the top are stacked by their Top, so this puts the control right under
    // the title: a title at 40 with a height of 26 gives 66.
    FExpandControl->SetTop(GetTop() + GetHeight());
  }
  FExpandControl->SetVisible(deploye);
  if (deploye == FDeployeApplique) return;
  // Stored before the event, so a handler that sets the same state again doesn't raise it a second
  // time.
  FDeployeApplique = deploye;
  if (TNotifyEvent &evenement = deploye ? OnExpand : OnCollapse) evenement(this);
}

void TQvCustomPanelTitre::Notification(TComponent *AComponent, TOperation Operation) {
  TQvCustomSkinPanel::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (AComponent == FExpandControl) FExpandControl = nullptr;
  if (AComponent == FBoutonDeploiement) FBoutonDeploiement = nullptr;
  if (AComponent == FImageGlyphe) FImageGlyphe = nullptr;
  for (TQvBoutonTitre *&bouton : FBoutons)
    if (AComponent == bouton) bouton = nullptr;
}

// --- Glyph and layout ----------------------------------------------------------------------

void TQvCustomPanelTitre::SetGlyphe(const TypeInfoChar &ACaractere) {
  if (!FImageGlyphe) {
    FImageGlyphe = new TQvGlyvonImage(this);
    FImageGlyphe->SetParent(this);
    FImageGlyphe->SetGlyphSize(18);
    // A provisional square; the layout requested below gives the final place.
    FImageGlyphe->SetBounds(0, 0, GetHeight(), GetHeight());
  }
  FImageGlyphe->SetCaractere(ACaractere);
  DemanderDisposition();
}

void TQvCustomPanelTitre::Resize() {
  TQvCustomSkinPanel::Resize();
  DemanderDisposition();
}

void TQvCustomPanelTitre::DemanderDisposition() {
  FDispositionDemandee = true;
  Disposer();
}

void TQvCustomPanelTitre::Disposer() {
  // Moving children or calling OnCtrlPosUpdated can ask for a layout again; during a pass such a
  // request just sets the flag and returns, which prevents recursion.
  if (!FDispositionDemandee || FEnDisposition) return;
  FEnDisposition = true;
  FDispositionDemandee = false;
  // Lowers the flag on every way out, an exception included; left raised, it would block all later
  // layouts.
  struct TFin {
    bool &drapeau;
    ~TFin() { drapeau = false; }
  } fin{FEnDisposition};
  const int largeur = GetWidth(), hauteur = GetHeight();
  // Buttons go from the right edge leftwards, highest number first. With a width of 300, a margin
  // of 5 and two buttons of 20, they land at 275 and 250, and x ends at 245.
  int x = largeur - FMarge;
  for (int n = NombreBoutonsTitre; n >= 1; --n) {
    TQvBoutonTitre *bouton = FBoutons[n];
    FBoutonsVisibles[n] = bouton && bouton->GetVisible();
    if (!FBoutonsVisibles[n]) continue;
    bouton->SetBounds(x - bouton->GetWidth(), (hauteur - bouton->GetHeight()) / 2,
                      bouton->GetWidth(), bouton->GetHeight());
    x = bouton->GetLeft() - FMarge;
  }
  // Takes back the last margin, so x becomes the left edge of the leftmost button (250 in that
  // example), or the full width when none is visible.
  x += FMarge;
  // Keeps room for the small square that Paint draws at FMarge on a secondary title.
  int gauche = FNiveauTitre == TT_Secondaire ? 2 * FMarge : 0;
  if (FBoutonDeploiement) {
    FBoutonDeploiement->SetBounds(gauche + FMarge, (hauteur - FBoutonDeploiement->GetHeight()) / 2,
                                  FBoutonDeploiement->GetWidth(), FBoutonDeploiement->GetHeight());
    gauche = FBoutonDeploiement->GetLeft() + FBoutonDeploiement->GetWidth() + FMarge;
  }
  const bool glyphe = FImageGlyphe && FImageGlyphe->GetVisible();
  if (glyphe) {
    FImageGlyphe->SetBounds(gauche == 0 ? FMarge : gauche, 0, hauteur, hauteur);
    gauche = FImageGlyphe->GetLeft() + FImageGlyphe->GetWidth();
  }
  FRectTitre = TRect();
  if (gauche < x && !GetCaption().isEmpty()) {
    // A margin is added at the bare left edge or after the glyph; after the expand button or the
    // square, gauche already includes it.
    const int debut = gauche == 0 || glyphe ? gauche + FMarge : gauche;
    TFont police;
    PreparerPoliceTitre(police);
    const int texte = MesurerTexte(&police, GetCaption(), GetCurrentPPI()).cx;
    // The added margin can push debut past x, hence the floor at 0. With debut at 5 and x at 250,
    // a text of 300 is cut to 245 and one of 120 keeps its width.
    const int l = std::max(0, std::min(texte, x - debut));
    FRectTitre = Rect(debut, 0, debut + l, hauteur);
  }
  int ordre = 0;
  // Tab order runs opposite to the placement loop, so the keyboard goes through the visible
  // buttons from left to right.
  for (int n = 1; n <= NombreBoutonsTitre; ++n)
    if (FBoutonsVisibles[n]) FBoutons[n]->SetTabOrder(ordre++);
  if (OnCtrlPosUpdated) OnCtrlPosUpdated(this);
}

void TQvCustomPanelTitre::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_HINTSHOW:
      if (auto *info = reinterpret_cast<THintInfo *>(Message.LParam)) {
        TFont police;
        PreparerPoliceTitre(police);
        const int texte = MesurerTexte(&police, GetCaption(), GetCurrentPPI()).cx;
        // The full title is offered as a hint when the pointer is over it and it was cut, for
        // example a text of 300 in a rectangle of 245.
        if (FRectTitre.Contains(info->CursorPos) && texte > FRectTitre.Width()) {
          info->HintStr = QString::fromUtf16(MarqueurHtml) +
                          Format(QStringLiteral("<div style=\"font-weight: bold\">%s</div>"),
                                 EncoderTexteHtml(GetCaption()));
          info->CursorRect = FRectTitre;
        }
      }
      break;
    case CM_CONTROLCHANGE:
    case CM_VISIBLECHANGED:
      // The base handles the change first, so that the layout works from the updated state.
      TQvCustomSkinPanel::WndProc(Message);
      DemanderDisposition();
      return;
    default:
      break;
  }
  TQvCustomSkinPanel::WndProc(Message);
}

void TQvCustomPanelTitre::Paint() {
  TQvCustomSkinPanel::Paint();
  if (GetComponentState().Contains(csDesigning)) return;
  TCanvas &canvas = *GetCanvas();
  if (!GetCaption().isEmpty() && !FRectTitre.IsEmpty()) {
    TFont police;
    PreparerPoliceTitre(police);
    canvas.SetFont(police);
    canvas.GetBrush()->SetColor(GetColor());
    // A clear brush keeps the text from painting a background box; it is made solid again
    // afterwards for the fills that follow.
    canvas.GetBrush()->SetStyle(bsClear);
    DessinerTexteCentreV(canvas, FRectTitre, GetCaption(), GetColor(), OptionTexteUneLigne,
                         taLeftJustify);
    canvas.GetBrush()->SetStyle(bsSolid);
  }
  if (FNiveauTitre != TT_Secondaire) return;
  const int hauteur = GetHeight();
  canvas.GetPen()->SetColor(CouleurBordure());
  canvas.MoveTo(2, hauteur - 1);
  canvas.LineTo(GetWidth(), hauteur - 1);
  canvas.GetPen()->SetColor(clWhite);
  canvas.MoveTo(2, hauteur);
  canvas.LineTo(GetWidth(), hauteur);
  const int cote = MettreALEchelleDPI(3, GetCurrentPPI());
  canvas.GetBrush()->SetColor(clBlack);
  // With a margin of 5, a side of 3 and a height of 22, the square covers 5 to 8 across and starts
  // at 9 down, inside the 10 that Disposer reserves.
  canvas.FillRect(Bounds(FMarge, (hauteur - cote) / 2, cote, cote));
}
