#include "controls/html/QvHTMLViewer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QPainter>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawingZone.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "platform/base/Format.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Fusion.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Listes.h"

namespace {
constexpr int HauteurMaxDocument = 65535;
constexpr uint32_t DelaiRedimension = 50;
constexpr uint32_t DelaiEditeur = 50;
constexpr uint32_t DelaiZoom = 500;
constexpr uint32_t DelaiSurvol = 200;
constexpr uint32_t DelaiDefilement = 500;
constexpr uint8_t AlphaSelection = 48;
constexpr int PasFleches = 10;

TypeDrawOptions OptionsDessin(bool AHTMLFontSize, bool ACompactMode) {
  TypeDrawOptions o{doViewerMode};
  if (!AHTMLFontSize) o.Include(doForceFontSize);
  if (ACompactMode) o.Include(doCompactMode);
  return o;
}
}  // namespace

// The zone of the viewer: each of its paints shows the buffer and then draws the viewer's
// overlay on the same image, so an exposure never shows the document without its selection or
// hover effects.
class TZoneViewerHtml final : public TQvDrawingZone {
 public:
  TZoneViewerHtml(TQvCustomHTMLViewer *AViewer) : TQvDrawingZone(AViewer), FViewer(AViewer) {}

  // Paints so far, overlay included: whoever repainted the zone knows whether the overlay is
  // already on screen.
  unsigned Peintures() const { return peintures_; }

 protected:
  void Paint() override {
    // The overlay begins by covering the whole zone (the buffer, the selection's copy of it or
    // the background when no document is loaded), except while an editor is open; copying the
    // buffer first as well would double the paint's cost.
    const bool couverte = GetTamponActif() && !(FViewer->FDocument->DocumentLoaded() &&
                                                FViewer->FEditeurActif != nullptr);
    if (!couverte)
      TQvDrawingZone::Paint();
    else if (!GetTamponValide())
      DessinerZone();
    ++peintures_;
    FViewer->RepeindreSurcouche();
  }

 private:
  TQvCustomHTMLViewer *FViewer;
  unsigned peintures_ = 0;
};

TQvCustomHTMLViewer::TQvCustomHTMLViewer(TComponent *AOwner)
    : TScrollingWinControl(AOwner),
      FDocument(std::make_unique<THtmlDocument>()),
      FBitmapSelection(std::make_unique<TBitmap>()),
      FSkin(std::make_unique<TQvCustomSkinnable>(this)) {
  // The bars are the viewer's own: their range is the document's height, not the children's.
  TScrollingWinControl::SetAutoScroll(false);
  GetHorzScrollBar().SetVisible(false);
  FZone = new TZoneViewerHtml(this);
  FZone->SetParent(this);
  FZone->SetTamponActif(true);
  FZone->SetBounds(0, 0, GetWidth(), GetHeight());
  if (!GetComponentState().Contains(csDesigning)) {
    FZone->OnMouseDown = [this](TComponent *, TMouseButton B, TShiftState S, int X, int Y) {
      ZoneMouseDown(B, S, X, Y);
    };
    FZone->OnMouseMove = [this](TComponent *, TShiftState S, int X, int Y) {
      ZoneMouseMove(S, X, Y);
    };
    FZone->OnMouseUp = [this](TComponent *, TMouseButton B, TShiftState S, int X, int Y) {
      ZoneMouseUp(B, S, X, Y);
    };
    FZone->OnClick = [this](TComponent *) {
      if (OnClick) OnClick(this);
    };
    CreerMenuDebug();
  }
  FZone->OnCustomDraw = [this](TQvDrawingZone *ASender, TCanvas *ACanvas, TDrawContexts) {
    DessinerDocument(ASender, ACanvas);
  };
  FZone->OnGetHint = [this](TComponent *, int X, int Y, QString &AHint) { ZoneHint(X, Y, AHint); };
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle = FControlStyle + TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks,
                                                csSetCaption,   csPannable,    csGestures};
  SetParentBackground(false);
  SetParentColor(true);
  EffacerSelection();
  FLargeurMax = FHauteurMax = 0;
  FHTMLFontSize = true;
  FCursorEdit = crHandPoint;
  InitialiserPoliceDefaut(GetFont());
}

TQvCustomHTMLViewer::~TQvCustomHTMLViewer() {
  for (UINT_PTR id = 1; id < FMinuteries.size(); ++id)
    ArreterMinuterie(static_cast<TypeMinuterieViewer>(id));
  // The zone and the editors are freed with the control's children; nothing they call back
  // may reach the document from now on.
  OublierNoeuds();
  if (FZone) {
    FZone->OnCustomDraw = nullptr;
    FZone->OnGetHint = nullptr;
  }
}

HRESULT TQvCustomHTMLViewer::QueryInterface(const TGUID &iid, void **obj) {
  if (!obj) return E_NOINTERFACE;
  if (iid == ICommandesDebug::IID) {
    *obj = static_cast<ICommandesDebug *>(this);
    return S_OK;
  }
  return TSkinnableDelegue::QueryInterface(iid, obj);
}

void TQvCustomHTMLViewer::SetParent(TWinControl *AParent) {
  TScrollingWinControl::SetParent(AParent);
  if (AParent) FSkin->InitSiNecessaire();
}

// ---- the document ----

void TQvCustomHTMLViewer::OublierNoeuds() {
  // The nodes below go with the tree: an editor is closed without writing back.
  for (TypeMinuterieViewer id : {mvEditeur, mvSurvol}) ArreterMinuterie(id);
  if (FEditeurActif) {
    FEditeurActif->SetVisible(false);
    FEditeurActif = nullptr;
  }
  FInlineEdite = nullptr;
  FBoutonEnfonce = nullptr;
  FLienSurvole = nullptr;
  FSaisieSurvolee = nullptr;
  FDernierNoeud = nullptr;
  FNoeudSurvol = nullptr;
  FNoeudSortie = nullptr;
  FEffet = TypeNodeOverEffect();
  FSelection.clear();
  FAncre = TPoint();
  FDernierRectTexte = TRect();
}

bool TQvCustomHTMLViewer::SetHTMLString(const QString &AHTML) {
  OublierNoeuds();
  FDocument->SetHTMLString(AHTML);
  return ChargerDocument();
}

QString TQvCustomHTMLViewer::GetHTMLString() const {
  return FDocument->HTMLString();
}

void TQvCustomHTMLViewer::Loaded() {
  TScrollingWinControl::Loaded();
  OublierNoeuds();
  ChargerDocument();
}

bool TQvCustomHTMLViewer::ChargerDocument() {
  OublierNoeuds();
  if (FItemBlocs && !GetComponentState().Contains(csDesigning)) {
    FItemBlocs->SetChecked(false);
    FItemInlines->SetChecked(false);
  }
  DefinirPosition(0);
  FDocument->OnDecodeClass = OnDecodeClass;
  const bool resultat = FDocument->PrepareDocument();
  AppliquerPoliceEtCouleurs();
  if (OnDocumentLoaded) OnDocumentLoaded(this);
  return resultat;
}

void TQvCustomHTMLViewer::AppliquerPoliceEtCouleurs() {
  QuitterSurvol();
  FZone->SetColor(GetColor());
  FZone->GetFont()->SetColor(GetFont()->GetColor());
  FDocument->SetOverrideFontColor(FDocument->OverrideFontColor());
  FDocument->SetColorFont(GetFont()->GetColor());
  FDocument->SetColorBack(GetColor());
  FDocument->SetDefaultFont(GetFont()->GetName(), GetFont()->GetSize(), GetFont()->GetStyle());
  RecalculerDocument(0);
}

void TQvCustomHTMLViewer::DefinirPosition(int APosition) {
  TControlScrollBar &barre = GetVertScrollBar();
  barre.SetPosition(APosition);
  if (FZone && FZone->GetTop() != -barre.GetPosition())
    FZone->SetBounds(0, -barre.GetPosition(), FZone->GetWidth(), FZone->GetHeight());
}

void TQvCustomHTMLViewer::RecalculerDocument(int AModeDefilement) {
  EffacerSelection();
  ArreterMinuterie(mvRedimension);
  TerminerEdition();
  FDispose = false;
  // Set when the zone is repainted below; its paint draws the overlay.
  std::optional<unsigned> peinturesAvant;
  int W = GetWidth();
  int H = GetClientHeight();
  TControlScrollBar &barre = GetVertScrollBar();
  auto cacherBarre = [&barre] {
    barre.SetPosition(0);
    barre.SetRange(0);
    barre.SetVisible(false);
  };
  if (FDocument->DocumentReady()) {
    const int ancienCurseur = Screen().GetCursor();
    Screen().SetCursor(crHourGlass);
    const int S = FRemoveScroll ? 0 : GetSystemMetricsForDpi(SM_CXVSCROLL, GetCurrentPPI());
    const int largeur = (FLargeurMax > 0 ? FLargeurMax : W) - S;
    // The measure draws nothing into the zone: its handler waits until the zone is placed.
    TQvCustomDrawEvent dessin = std::move(FZone->OnCustomDraw);
    FZone->OnCustomDraw = nullptr;
    TypeDrawErrors erreurs;
    const TRect R =
        FDocument->Draw(*FZone->CanvasDessin(), TRect(0, 0, largeur, HauteurMaxDocument),
                        OptionsDessin(FHTMLFontSize, FCompactMode) + TypeDrawOptions{doCalcSize},
                        erreurs, ContextePeinture());
    if (FHauteurMax > 0) H = std::min(FHauteurMax, R.Bottom);
    if (FLargeurMax > 0) W = S + R.Right;
    const int D = std::min(HauteurMaxDocument, R.Bottom);
    if (FAutoScrollViewer && !FRemoveScroll && H < D) {
      barre.SetVisible(true);
      barre.SetRange(D);
      if (AModeDefilement == 0)
        barre.SetPosition(0);
      else if (AModeDefilement == 1)
        barre.SetPosition(barre.GetMaxPosition());
      FZone->SetBounds(0, -barre.GetPosition(), std::max(0, W - S), D);
    } else {
      cacherBarre();
      FZone->SetBounds(0, 0, std::max(0, W - S), H);
    }
    if (FDocument->ColorBack() == clNone)
      SetParentColor(true);
    else
      SetColor(FDocument->ColorBack());
    FZone->OnCustomDraw = std::move(dessin);
    // Drawn now only where it shows: a viewer filled before its form opens (or behind a hidden
    // panel) draws once, at its first paint.
    if (FZone->GetShowing()) {
      peinturesAvant = static_cast<TZoneViewerHtml *>(FZone)->Peintures();
      FZone->Repaint();
    } else {
      FZone->OublierTampon();
    }
    Screen().SetCursor(ancienCurseur);
  } else {
    SetParentColor(true);
    if (FHauteurMax > 0) H = std::min(H, FHauteurMax);
    FZone->SetBounds(0, 0, W, H);
    cacherBarre();
  }
  switch (GetAlign()) {
    case alNone:
      SetBounds(GetLeft(), GetTop(), W, H);
      break;
    case alTop:
    case alBottom:
      SetHeight(H);
      break;
    case alLeft:
    case alRight:
      SetWidth(W);
      break;
    default:
      break;
  }
  FDispose = true;
  // The zone's paint drew the overlay after the new content; drawing it again would only copy
  // the same pixels once more. A zone that did not paint (hidden, no document) still needs it.
  if (!peinturesAvant || static_cast<TZoneViewerHtml *>(FZone)->Peintures() == *peinturesAvant)
    RepeindreSurcouche();
  // Its new height may have made its parent give it another width (a box fitting its text):
  // laid out once more at that width, or its lines would run past its right edge (no resize
  // timer is started while it lays itself out).
  static int relances = 0;
  if (relances == 0 && FDocument->DocumentReady() && FLargeurMax <= 0) {
    const int S = FRemoveScroll ? 0 : GetSystemMetricsForDpi(SM_CXVSCROLL, GetCurrentPPI());
    if (FZone->GetWidth() != std::max(0, GetWidth() - S)) {
      ++relances;
      try {
        RecalculerDocument(AModeDefilement);
      } catch (...) {
        --relances;
        throw;
      }
      --relances;
    }
  }
}

TCanvas *TQvCustomHTMLViewer::GetCanvasZone() {
  return FZone->GetCanvas();
}

void TQvCustomHTMLViewer::DessinerDocument(TQvDrawingZone *ASender, TCanvas *ACanvas) {
  FDocument->SetVCLEnabled(GetEnabled());
  TypeDrawErrors erreurs;
  FDocument->Draw(*ACanvas, ASender->GetClientRect(), OptionsDessin(FHTMLFontSize, FCompactMode),
                  erreurs, ContextePeinture());
}

void TQvCustomHTMLViewer::SetDimensionsMax(int AMaxWidth, int AMaxHeight) {
  FLargeurMax = AMaxWidth;
  FHauteurMax = AMaxHeight;
}

void TQvCustomHTMLViewer::SetAutoScroll(bool AValeur) {
  FAutoScrollViewer = AValeur;
}

namespace {
// Viewers being scaled (main thread): a size they take meanwhile is the scale's, their zone
// follows with it.
int GMisesALEchelle = 0;
}  // namespace

void TQvCustomHTMLViewer::ChangeScale(int M, int D) {
  ++GMisesALEchelle;
  try {
    TScrollingWinControl::ChangeScale(M, D);
  } catch (...) {
    --GMisesALEchelle;
    throw;
  }
  --GMisesALEchelle;
  if (M == D || D == 0) return;
  // The limits are lengths on the screen like the viewer's bounds: they follow its DPI.
  if (FLargeurMax > 0) FLargeurMax = MulDiv(FLargeurMax, M, D);
  if (FHauteurMax > 0) FHauteurMax = MulDiv(FHauteurMax, M, D);
  // A viewer sized by its text takes its size at the new DPI now rather than at its resize
  // timer: its parent (a box fitting it) fits the size it has when the scale ends, and would
  // not follow a later one.
  if (FLargeurMax > 0 && FDispose && FDocument->DocumentReady()) RecalculerDocument(0);
}

void TQvCustomHTMLViewer::SetRemoveScroll(bool AValeur) {
  FRemoveScroll = AValeur;
}

void TQvCustomHTMLViewer::SetEditable(bool AValeur) {
  TerminerEdition();
  FEditable = AValeur;
}

// ---- the overlay ----

void TQvCustomHTMLViewer::Repaint() {
  RepeindreSurcouche();
}

void TQvCustomHTMLViewer::RepeindreSurcouche() {
  if (!GetParent() || !FZone) return;
  ArreterMinuterie(mvSurvol);
  // Hidden, the zone draws the buffer and this overlay at its first paint.
  if (!FZone->GetShowing()) return;
  TCanvas &ecran = *FZone->GetCanvas();
  if (!FDocument->DocumentLoaded()) {
    ecran.GetBrush()->SetStyle(bsSolid);
    ecran.GetBrush()->SetColor(GetColor());
    ecran.FillRect(FZone->GetClientRect());
    return;
  }
  if (FEditeurActif) return;
  if (FSelection.empty()) {
    FZone->AfficherTampon();
  } else {
    TBitmap &b = *FBitmapSelection;
    b.Assign(*FZone->GetTampon());
    TBitmap voile(1, 1);
    voile.GetCanvas()->GetBrush()->SetColor(CouleurSelection());
    voile.GetCanvas()->FillRect(TRect(0, 0, 1, 1));
    auto fondre = [&b, &voile](TRect r) {
      r.Inflate(1, 1);
      AlphaBlend(b.GetCanvas()->GetHandle(), r.Left, r.Top, r.Width(), r.Height(),
                 voile.GetCanvas()->GetHandle(), 0, 0, 1, 1,
                 BLENDFUNCTION{AC_SRC_OVER, 0, AlphaSelection, 0});
    };
    TRect fusion = FSelection.front().FTxtRect;
    for (size_t i = 1; i < FSelection.size(); ++i) {
      const TRect &r = FSelection[i].FTxtRect;
      if (r.Top == fusion.Top) {
        fusion.Right = r.Right;
        continue;
      }
      fondre(fusion);
      fusion = r;
    }
    fondre(fusion);
    ecran.Draw(0, 0, &b);
  }
  THtmlContent *lien = FLienSurvole ? THtmlDocument::GetAHrefParent(FLienSurvole) : nullptr;
  auto *lienInline = dynamic_cast<THtmlInLine *>(lien);
  if (lienInline && lienInline->UrlType() == utRollOver) {
    const int epaisseur = MettreALEchelleDPI(1, GetCurrentPPI());
    ecran.GetPen()->SetWidth(epaisseur);
    ecran.GetPen()->SetColor(lienInline->ColorFont());
    for (const auto &enfant : lienInline->ChildNodes())
      for (const TRect &r : enfant->Rects()) {
        ecran.MoveTo(r.Left, r.Bottom - epaisseur);
        ecran.LineTo(r.Right, r.Bottom - epaisseur);
      }
    DemarrerMinuterie(mvSurvol, DelaiSurvol);
  } else if (FNoeudSurvol && GetClientRect().Contains(ScreenToClient(GetCursorPos()))) {
    EtapeSurvol(FNoeudSurvol, KeyboardStateToShiftState());
  }
  if (FItemBlocs && (FItemBlocs->GetChecked() || FItemInlines->GetChecked()))
    FDocument->ShowDebugBorders(ecran, FItemBlocs->GetChecked(), FItemInlines->GetChecked());
  // The overlay is drawn; what a listener does after it does not undo it.
  if (OnAfterDraw) AppelSansException([this] { OnAfterDraw(this); });
}

// ---- timers ----

void TQvCustomHTMLViewer::DemarrerMinuterie(TypeMinuterieViewer AId, uint32_t AIntervalle) {
  ArreterMinuterie(AId);
  // The stand-in's window exists with the control: reading the handle only announces it.
  FMinuteries[AId] = SetTimer(GetHandle(), AId, AIntervalle);
}

void TQvCustomHTMLViewer::ArreterMinuterie(TypeMinuterieViewer AId) {
  if (FMinuteries[AId] == 0) return;
  FMinuteries[AId] = 0;
  KillTimer(GetHandle(), AId);
}

void TQvCustomHTMLViewer::Minuterie(UINT_PTR AId) {
  switch (AId) {
    case mvRedimension:
      ArreterMinuterie(mvRedimension);
      RecalculerDocument(0);
      break;
    case mvEditeur:
      if (!FEditeurActif)
        ArreterMinuterie(mvEditeur);
      else if (!FEditeurActif->Focused())
        TerminerEdition();
      break;
    case mvZoom:
      ArreterMinuterie(mvZoom);
      if (FDispose)
        AppliquerPoliceEtCouleurs();
      else
        FZone->Repaint();
      if (OnPostZoom) OnPostZoom(this);
      RepeindreSurcouche();
      break;
    case mvSurvol:
      if (!GetClientRect().Contains(ScreenToClient(GetCursorPos()))) {
        ArreterMinuterie(mvSurvol);
        QuitterSurvol();
      }
      break;
    case mvDefilement:
      ArreterMinuterie(mvDefilement);
      if (OnPostScroll) OnPostScroll(this);
      break;
    default:
      KillTimer(GetHandle(), AId);
      break;
  }
}

void TQvCustomHTMLViewer::NotifierDefilement() {
  if (OnPostScroll) DemarrerMinuterie(mvDefilement, DelaiDefilement);
}

// ---- messages, keys and the wheel ----

void TQvCustomHTMLViewer::Resize() {
  TScrollingWinControl::Resize();
  TerminerEdition();
  if (!FDispose) return;
  // Not shown yet (a box fitting its content before it opens): no burst of sizes to wait for,
  // and its first paint must not show lines laid out for another width.
  if (GMisesALEchelle == 0 && !GetShowing() && FDocument->DocumentReady() &&
      FZone->GetWidth() !=
          std::max(
              0, GetWidth() -
                     (FRemoveScroll ? 0 : GetSystemMetricsForDpi(SM_CXVSCROLL, GetCurrentPPI())))) {
    RecalculerDocument(0);
    return;
  }
  DemarrerMinuterie(mvRedimension, DelaiRedimension);
}

void TQvCustomHTMLViewer::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      Minuterie(static_cast<UINT_PTR>(Message.WParam));
      return;
    case WM_VSCROLL:
      TScrollingWinControl::WndProc(Message);
      DefinirPosition(GetVertScrollBar().GetPosition());
      NotifierDefilement();
      RepeindreSurcouche();
      return;
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_CONTEXTMENU:
      AvantMenu();
      break;
    case CM_FONTCHANGED:
      FDocument->SetColorFont(GetFont()->GetColor());
      FDocument->SetDefaultFont(GetFont()->GetName(), GetFont()->GetSize(), GetFont()->GetStyle());
      FZone->SetFont(*GetFont());
      break;
    case CM_COLORCHANGED:
      FZone->SetColor(GetColor());
      FDocument->SetColorBack(GetColor());
      break;
    case CM_ENABLEDCHANGED:
      FZone->Repaint();
      break;
    case CM_VISIBLECHANGED:
      TScrollingWinControl::WndProc(Message);
      if (GetVisible()) RecalculerDocument(0);
      return;
    case CM_MOUSELEAVE:
      ChangerCurseur(crDefault, TPoint(-1, -1));
      EffacerLienSurvole();
      break;
    default:
      break;
  }
  TScrollingWinControl::WndProc(Message);
}

void TQvCustomHTMLViewer::PaintWindow(QPainter &APainter) {
  APainter.fillRect(GetClientRect().VersQt(), CouleurQt(GetColor()));
}

void TQvCustomHTMLViewer::KeyDown(Word &Key, TShiftState Shift) {
  TScrollingWinControl::KeyDown(Key, Shift);
  TControlScrollBar &barre = GetVertScrollBar();
  // A page taller than the viewer scrolls whether its owner shows the bar or hides it.
  const bool defile = barre.PeutDefiler();
  auto aller = [&](int APosition) {
    if (!defile) return;
    DefinirPosition(APosition);
    NotifierDefilement();
    RepeindreSurcouche();
  };
  switch (Key) {
    case VK_ESCAPE:
      TerminerEdition();
      break;
    case VK_PRIOR:
      aller(barre.GetPosition() - GetClientHeight());
      break;
    case VK_NEXT:
      aller(barre.GetPosition() + GetClientHeight());
      break;
    case VK_END:
      aller(barre.GetRange());
      break;
    case VK_HOME:
      aller(0);
      break;
    case VK_UP:
      aller(barre.GetPosition() - PasFleches);
      break;
    case VK_DOWN:
      aller(barre.GetPosition() + PasFleches);
      break;
    case '0':
    case VK_NUMPAD0:
      if (Shift.Contains(ssCtrl)) {
        FDocument->SetZoomFactor(1);
        AppliquerPoliceEtCouleurs();
      }
      break;
    case 'A':
      if (Shift.Contains(ssCtrl)) SelectionnerTout();
      break;
    case 'C':
      if (Shift.Contains(ssCtrl)) Clipboard()->SetAsText(TexteSelection());
      break;
    default:
      break;
  }
  Key = 0;
}

bool TQvCustomHTMLViewer::GrandDebug() const {
  return OptionsLibrairies().debug;
}

bool TQvCustomHTMLViewer::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (FEditeurActif && FEditeurActif->Focused()) return false;
  if (Shift.Contains(ssCtrl)) {
    TCanvas &c = *FZone->GetCanvas();
    InitialiserPoliceDefaut(c.GetFont());
    const TSize zero = c.TextExtent(QStringLiteral("0"));
    if (!GrandDebug() && (GetWidth() < 50 * zero.cx || GetHeight() < 10 * zero.cy)) return false;
    RepeindreSurcouche();
    double zoom = FDocument->ZoomFactor();
    const bool haut = WheelDelta > 0;
    if (zoom <= 1)
      zoom = haut ? zoom * 2 : zoom / 2;
    else
      zoom = haut ? zoom + 1 : zoom - 1;
    FDocument->SetZoomFactor(zoom);
    AfficherZoom();
    DemarrerMinuterie(mvZoom, DelaiZoom);
    return true;
  }
  TControlScrollBar &barre = GetVertScrollBar();
  if (!barre.PeutDefiler()) return false;
  DefinirPosition(barre.GetPosition() + (WheelDelta < 0 ? 1 : -1) * barre.GetIncrement());
  NotifierDefilement();
  RepeindreSurcouche();
  (void)MousePos;
  return true;
}

QString LibelleZoom(double AZoom) {
  if (AZoom != std::floor(AZoom)) return Format(QStringLiteral("X %.2f"), AZoom);
  return Format(QStringLiteral("X %d"), static_cast<int>(AZoom));
}

void TQvCustomHTMLViewer::AfficherZoom() {
  TCanvas &c = *FZone->GetCanvas();
  const QString texte = LibelleZoom(FDocument->ZoomFactor());
  TControlScrollBar &barre = GetVertScrollBar();
  TPoint centre(GetClientWidth() / 2, GetClientHeight() / 2);
  if (barre.IsScrollBarVisible()) centre.Y += barre.GetPosition();
  c.GetFont()->SetSize(48);
  TSize taille = c.TextExtent(texte);
  if (taille.cx > GetClientWidth() || taille.cy > GetClientHeight()) {
    c.GetFont()->SetSize(12);
    taille = c.TextExtent(texte);
  }
  const int x = centre.X - taille.cx / 2, y = centre.Y - taille.cy / 2;
  c.GetBrush()->SetStyle(bsClear);
  c.GetFont()->SetColor(static_cast<TColor>(0x444444));
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx != 0 || dy != 0) c.TextOut(x + dx, y + dy, texte);
  c.GetFont()->SetColor(clWhite);
  c.TextOut(x, y, texte);
  c.GetFont()->SetSize(MettreALEchelle(8));
}

void TQvCustomHTMLViewer::ChangerCurseur(int ACurseur, TPoint APoint) {
  if (NodeOnCustomCursor && APoint.X >= 0) {
    std::vector<THtmlBlock *> blocs;
    std::vector<THtmlInLine *> inlines;
    FDocument->GetContentsAt(APoint, blocs, inlines);
    ACurseur = NodeOnCustomCursor(this, ACurseur, blocs, inlines);
  }
  FZone->SetCursor(ACurseur);
}
