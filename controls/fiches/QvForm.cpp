#include "controls/fiches/QvForm.h"

#include <algorithm>

#include <QMargins>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "controls/outils/OutilsControles.h"
#include "drawing/QvDPI.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Styles.h"

namespace {
// Pixels scrolled by one wheel notch once the form scrolls itself.
constexpr int PasMoletteFiche = 120;

bool PositionCentree(TPosition APosition) {
  return APosition == poScreenCenter || APosition == poMainFormCenter ||
         APosition == poOwnerFormCenter;
}

TComponent *ProprietaireFiche(TComponent *AOwner) {
  if (Application && AOwner == Application && Application->GetMainForm())
    return Application->GetMainForm();
  return AOwner;
}
}  // namespace

TQvCustomForm::TQvCustomForm(TComponent *AOwner) : TForm(ProprietaireFiche(AOwner)) {
  if (auto *proprietaire = dynamic_cast<TCustomForm *>(GetOwner())) SetPopupParent(proprietaire);
  InitialiserFiche();
}

TQvCustomForm::~TQvCustomForm() {
  if (FFicheReference) FFicheReference->RemoveFreeNotification(this);
}

HRESULT TQvCustomForm::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvCustomForm, IQvForm>(this, iid, obj);
}

void TQvCustomForm::InitialiserFiche() {
  InitialiserStyleFiche(this);
  SetKeyPreview(true);
  SetFormStyle(fsNormal);
  SetPosition(poDesigned);
  FSansBordure = false;
  SetResizeable(false);
  FPlacementDemande = false;
  SetBorderWidth(1);
  SetAutoScroll(false);
}

void TQvCustomForm::DoCreate() {
  const int minimum = MettreALEchelleDPI(100, GetCurrentPPI());
  GetConstraints().SetMinHeight(minimum);
  GetConstraints().SetMinWidth(minimum);
  FPremierAffichageFait = false;
  FPointPlacement = TPoint();
  FDefilementParMolette = false;
  TForm::DoCreate();
  InitialiserPositionDefaut();
}

void TQvCustomForm::SetPosition(TPosition AValeur) {
  switch (AValeur) {
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly:
      AValeur = poDesigned;
      break;
    case poDesktopCenter:
      AValeur = poScreenCenter;
      break;
    default:
      break;
  }
  TForm::SetPosition(AValeur);
}

void TQvCustomForm::SetResizeable(bool AValeur) {
  FResizeable = AValeur;
  if (FSansBordure) return;
  TBorderIcons icones{biSystemMenu};
  if (AValeur && FMaximiser) icones.Include(biMaximize);
  SetBorderIcons(icones);
  SetBorderStyle(AValeur ? bsSizeable : bsSingle);
}

void TQvCustomForm::SetSansBordure(bool AValeur) {
  FSansBordure = AValeur;
  if (AValeur)
    SetBorderStyle(bsNone);
  else
    SetResizeable(FResizeable);
}

void TQvCustomForm::SetMaximiser(bool AValeur) {
  FMaximiser = AValeur;
  SetResizeable(FResizeable);
}

void TQvCustomForm::PlacerEn(const TPoint &APoint) {
  if (GetWindowState() == wsMaximized) return;
  FPointPlacement = APoint;
  FPlacementDemande = true;
  if (FPremierAffichageFait)
    AppliquerPlacement(APoint);
  else
    SetDefaultMonitor(dmDesktop);
}

void TQvCustomForm::CentrerSur(TCustomForm *AForm) {
  if (GetParent()) return;
  if (!AForm) {
    TCustomForm *principale = Application ? Application->GetMainForm() : nullptr;
    if (!principale || !principale->GetVisible()) {
      const TRect zone = GetMonitor().WorkareaRect;
      PlacerDansZone(zone.Left + (zone.Width() - GetWidth()) / 2,
                     zone.Top + (zone.Height() - GetHeight()) / 2);
      return;
    }
    AForm = principale;
  }
  // Kept inside the work area of the form's monitor: a corner off it (a form wider than the one
  // it is centred on, near the monitor's edge) would name the neighbouring monitor.
  const TRect zone = AForm->GetMonitor().WorkareaRect;
  const auto dansZone = [](int AValeur, int ADebut, int AFin, int ATaille) {
    return std::max(ADebut, std::min(AValeur, AFin - ATaille));
  };
  PlacerEn(TPoint(dansZone(AForm->GetLeft() + (AForm->GetWidth() - GetWidth()) / 2, zone.Left,
                           zone.Right, GetWidth()),
                  dansZone(AForm->GetTop() + (AForm->GetHeight() - GetHeight()) / 2, zone.Top,
                           zone.Bottom, GetHeight())));
}

void TQvCustomForm::PlacerDansZone(int X, int Y) {
  TRect zone;
  TCustomForm *principale = Application ? Application->GetMainForm() : nullptr;
  if (GetVisible())
    zone = GetMonitor().WorkareaRect;
  else if (FFicheReference)
    zone = FFicheReference->GetMonitor().WorkareaRect;
  else if (principale && principale != this)
    zone = principale->GetMonitor().WorkareaRect;
  else
    zone = Screen().MonitorFromPoint(TPoint(X, Y)).WorkareaRect;
  if (X < zone.Left)
    X = zone.Left;
  else if (X + GetWidth() > zone.Right)
    X = zone.Right - GetWidth();
  if (Y < zone.Top)
    Y = zone.Top;
  else if (Y + GetHeight() > zone.Bottom)
    Y = zone.Bottom - GetHeight();
  SetBounds(X, Y, GetWidth(), GetHeight());
}

void TQvCustomForm::AppliquerPlacement(const TPoint &P) {
  if (P.X == 0 && P.Y == 0) return;
  PlacerDansZone(P.X, P.Y);
}

void TQvCustomForm::DemarrerDeplacementFiche(TMouseButton AButton) {
  if (AButton != mbLeft) return;
  SetCaptureControl(nullptr);
  Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

void TQvCustomForm::PosterMessageDiffere() {
  PostMessage(GetHandle(), MessageDiffere, 0, 0);
}

void TQvCustomForm::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
  if (!GetShowCaption().isEmpty()) Invalidate();
}

bool TQvCustomForm::FicheReferenceModale() {
  return FFicheReference && EstFicheModale(FFicheReference);
}

void TQvCustomForm::PeutAjusterTaille(bool &AAutorise) {
  if (GetWindowState() == wsMaximized) AAutorise = false;
}

void TQvCustomForm::VisibleChanging() {
  TForm::VisibleChanging();
  if (GetVisible()) return;
  // A corner asked for before the first show names the monitor the form opens on: its DPI comes
  // before the form's preparation, so that a form centred then is centred at the size it shows
  // with.
  if (!GetParent() && !FPremierAffichageFait && FPlacementDemande) {
    const TMonitor moniteur = Screen().MonitorFromPoint(FPointPlacement);
    if (moniteur.Ecran) AdopterDpi(moniteur.PixelsPerInch);
  }
  const TPoint avant(GetLeft(), GetTop());
  AvantAffichage();
  if (GetParent()) return;
  if (!FPremierAffichageFait && (GetLeft() != avant.X || GetTop() != avant.Y))
    PlacerEn(TPoint(GetLeft(), GetTop()));
  // A form its user may resize lays itself out at any size: larger than the work area (its
  // sizes at a high DPI on a small screen), it takes the area's size rather than scroll bars, so
  // that its lists and bars stay whole in view. The desktop's frame, when already known, lies
  // around the form's bounds and fits too.
  if (FResizeable && GetWindowState() != wsMaximized) {
    TRect zone = ZoneTravailReference(GetBoundsRect());
    if (const QWindow *fenetre = GetWidget()->windowHandle()) {
      const QMargins cadre = fenetre->frameMargins();
      zone = TRect(zone.Left + cadre.left(), zone.Top + cadre.top(), zone.Right - cadre.right(),
                   zone.Bottom - cadre.bottom());
    }
    if (GetWidth() > zone.Width() || GetHeight() > zone.Height()) {
      // A least size scaled past the area (900 px made 1800 at 192 DPI on a 1600-px screen)
      // would keep the form off the screen and its buttons out of reach: the area bounds it.
      TSizeConstraints &bornes = GetConstraints();
      if (bornes.GetMinWidth() > zone.Width()) bornes.SetMinWidth(zone.Width());
      if (bornes.GetMinHeight() > zone.Height()) bornes.SetMinHeight(zone.Height());
      SetBounds(GetLeft(), GetTop(), std::min(GetWidth(), zone.Width()),
                std::min(GetHeight(), zone.Height()));
    }
  }
  ContraindreAuMoniteur();
}

void TQvCustomForm::MemoriserPlacement() {
  if (FPointPlacement.X == 0 && FPointPlacement.Y == 0) {
    FPositionMemorisee = GetPosition();
    const TPoint pointeur = GetCursorPos();
    FPointPlacement =
        TPoint(pointeur.X + GetSystemMetricsForDpi(SM_CXCURSOR, GetCurrentPPI()), pointeur.Y);
  } else {
    FPositionMemorisee = poDesigned;
  }
  if (FFicheReference) FFicheReference->RemoveFreeNotification(this);
  FFicheReference = ObtenirFichePremierPlan(this);
  if (FFicheReference) FFicheReference->FreeNotification(this);
}

void TQvCustomForm::DoShow() {
  if (!GetParent()) MemoriserPlacement();
  FFermetureSansConfirmation = false;
  TForm::DoShow();
}

void TQvCustomForm::AppliquerPosition() {
  // A requested corner holds even when no form was in front: centring would drop it.
  if (FPlacementDemande) {
    AppliquerPlacement(FPointPlacement);
    return;
  }
  if (!FFicheReference) {
    CentrerSur(nullptr);
    return;
  }
  const bool centree = FPositionMemorisee == poMainFormCenter ||
                       FPositionMemorisee == poOwnerFormCenter ||
                       FPositionMemorisee == poScreenCenter;
  if (FicheReferenceModale()) {
    if (FPositionMemorisee == poMainFormCenter || FPositionMemorisee == poOwnerFormCenter)
      CentrerSur(FFicheReference);
    else if (FPositionMemorisee != poScreenCenter)
      AppliquerPlacement(FPointPlacement);
    return;
  }
  if (!EstModale()) return;
  if (centree)
    CentrerSur(FFicheReference);
  else
    AppliquerPlacement(FPointPlacement);
}

namespace {
// The frame the desktop draws around a top-level form (title bar, borders): known once the window
// manager took the shown window, none before.
QMargins CadreBureau(TWinControl &AFiche) {
  const QWindow *fenetre = AFiche.GetWidget()->windowHandle();
  return fenetre ? fenetre->frameMargins() : QMargins();
}

// The frame the last fit into the work area counted, kept on the form's widget.
const char *const ProprieteCadreAjuste = "velmoCadreAjuste";
}  // namespace

void TQvCustomForm::AjusterALaZoneDeTravail() {
  if (GetWindowState() == wsMaximized) return;
  // The frame fits in the area with the form: a form as high as the area would have its title
  // bar or its bottom buttons past the screen's edge. The top and left edges count it only for a
  // form as high or as wide as the area: a form shown at the origin before it is centred would
  // otherwise stay at the frame's offset.
  const QMargins cadre = CadreBureau(*this);
  GetWidget()->setProperty(ProprieteCadreAjuste, QVariant::fromValue(cadre));
  const TRect travail = GetMonitor().WorkareaRect;
  const bool cadreLargeur = GetWidth() + cadre.left() + cadre.right() > travail.Width();
  const bool cadreHauteur = GetHeight() + cadre.top() + cadre.bottom() > travail.Height();
  const TRect zone(travail.Left + (cadreLargeur ? cadre.left() : 0),
                   travail.Top + (cadreHauteur ? cadre.top() : 0), travail.Right - cadre.right(),
                   travail.Bottom - cadre.bottom());
  int gauche = std::max(GetLeft(), zone.Left);
  int haut = std::max(GetTop(), zone.Top);
  const int largeur = std::min(GetWidth(), zone.Width());
  const int hauteur = std::min(GetHeight(), zone.Height());
  // A least size bounded by the area before the frame was known gives way to the frame too.
  TSizeConstraints &bornes = GetConstraints();
  if (bornes.GetMinWidth() > largeur) bornes.SetMinWidth(largeur);
  if (bornes.GetMinHeight() > hauteur) bornes.SetMinHeight(hauteur);
  if (gauche + largeur > zone.Right) gauche = zone.Right - largeur;
  if (haut + hauteur > zone.Bottom) haut = zone.Bottom - hauteur;
  SetBounds(gauche, haut, largeur, hauteur);
}

void TQvCustomForm::Resize() {
  FCommun.TailleChangee();
  TForm::Resize();
}

void TQvCustomForm::WndProc(TMessage &Message) {
  if (FCommun.AvantMessage(Message)) return;
  switch (Message.Msg) {
    case WM_SHOWWINDOW:
      TForm::WndProc(Message);
      if (!GetParent() && Message.WParam != 0) {
        if (!FPremierAffichageFait) {
          FPremierAffichageFait = true;
          AppliquerPosition();
        }
        PostMessage(GetHandle(), MessageAjustement, 0, 0);
      }
      Message.Result = 0;
      return;
    case MessageAjustement:
      AjusterALaZoneDeTravail();
      return;
    case MessageDiffere:
      if (GetVertScrollBar().IsScrollBarVisible() &&
          GetClientHeight() != GetVertScrollBar().GetRange())
        SupprimerBarreVerticale();
      ContraindreAuMoniteur();
      return;
    default:
      break;
  }
  TForm::WndProc(Message);
  FCommun.ApresMessage(Message);
  if (Message.Msg == CM_VISIBLECHANGED && Message.WParam != 0) ContraindreAuMoniteur();
  // The window manager tells its frame after the window shows (it moves the window into it):
  // the fit into the work area runs again with that frame.
  if (Message.Msg == WM_WINDOWPOSCHANGED && FPremierAffichageFait && !GetParent() && GetVisible() &&
      GetWidget()->property(ProprieteCadreAjuste).value<QMargins>() != CadreBureau(*this))
    PostMessage(GetHandle(), MessageAjustement, 0, 0);
}

void TQvCustomForm::KeyDown(Word &Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && !GetParent() && EchapPourLaFiche()) {
    Key = 0;
    Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

bool TQvCustomForm::EchapPourLaFiche() {
  TWinControl *actif = GetActiveControl();
  return !actif || actif == this || actif->Perform(CM_WANTSPECIALKEY, VK_ESCAPE) == 0;
}

bool TQvCustomForm::CloseQuery() {
  if (FFermetureSansConfirmation) return true;
  return TForm::CloseQuery();
}

void TQvCustomForm::SetParent(TWinControl *AParent) {
  if (AParent && !GetParent()) {
    SetBorderWidth(0);
    TForm::SetPosition(poDesigned);
    SetBorderStyle(bsNone);
    SetDefaultMonitor(dmDesktop);
    GetConstraints().SetMinWidth(0);
    GetConstraints().SetMinHeight(0);
    SetBounds(0, 0, GetWidth(), GetHeight());
  }
  TForm::SetParent(AParent);
}

void TQvCustomForm::PaintWindow(QPainter &APainter) {
  TForm::PaintWindow(APainter);
  FCommun.PeindreCaption(APainter);
}

void TQvCustomForm::Notification(TComponent *AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FFicheReference) FFicheReference = nullptr;
}

TRect TQvCustomForm::ZoneTravailReference(const TRect &ABornes) {
  // A corner asked for before the first show names its monitor: the form opens there.
  if (!FPremierAffichageFait && FPlacementDemande)
    return Screen().MonitorFromPoint(TPoint(ABornes.Left, ABornes.Top)).WorkareaRect;
  if (TCustomForm *parent = GetPopupParent()) return parent->GetMonitor().WorkareaRect;
  if (TCustomForm *devant = ObtenirFichePremierPlan(this)) return devant->GetMonitor().WorkareaRect;
  return Screen().MonitorFromRect(ABornes).WorkareaRect;
}

TContraintesMoniteur TQvCustomForm::ContraindreAuMoniteur() {
  TContraintesMoniteur drapeaux;
  if (GetParent()) return drapeaux;
  bool autorise = true;
  PeutAjusterTaille(autorise);
  TRect r = GetBoundsRect();
  if (!FPremierAffichageFait && FPlacementDemande)
    r = Bounds(FPointPlacement.X, FPointPlacement.Y, r.Width(), r.Height());
  const TRect zone = ZoneTravailReference(r);
  TControlScrollBar &horizontale = GetHorzScrollBar();
  TControlScrollBar &verticale = GetVertScrollBar();

  if (zone.Width() < r.Width()) {
    if (autorise) {
      RetirerBordureStyle();
      if (!horizontale.IsScrollBarVisible()) {
        r.Bottom = r.Top + std::min(r.Height() + GetSystemMetrics(SM_CYHSCROLL), zone.Height());
        horizontale.SetRange(GetClientWidth());
        horizontale.SetPosition(0);
        horizontale.SetVisible(true);
      }
    }
    r.Left = zone.Left;
    r.Right = zone.Right;
    drapeaux.Include(DeplaceeHorizontalement);
    drapeaux.Include(LargeurCoupee);
  } else if (horizontale.IsScrollBarVisible() && GetClientWidth() >= horizontale.GetRange()) {
    SupprimerBarreHorizontale();
    r.Bottom = r.Top + GetHeight();
  }

  if (zone.Height() < r.Height()) {
    if (autorise) {
      RetirerBordureStyle();
      if (!verticale.IsScrollBarVisible()) {
        r.Right = r.Left + std::min(r.Width() + GetSystemMetrics(SM_CXVSCROLL), zone.Width());
        verticale.SetRange(GetClientHeight());
        verticale.SetPosition(0);
        verticale.SetVisible(true);
      }
    }
    r.Top = zone.Top;
    r.Bottom = zone.Bottom;
    drapeaux.Include(DeplaceeVerticalement);
    drapeaux.Include(HauteurCoupee);
  } else if (verticale.IsScrollBarVisible() && GetClientHeight() >= verticale.GetRange()) {
    SupprimerBarreVerticale();
    r.Right = r.Left + GetWidth();
  }

  if (!PositionCentree(GetPosition())) {
    if (r.Right > zone.Right) {
      r = Bounds(zone.Right - r.Width(), r.Top, r.Width(), r.Height());
      drapeaux.Include(DeplaceeHorizontalement);
    }
    if (r.Bottom > zone.Bottom) {
      r = Bounds(r.Left, zone.Bottom - r.Height(), r.Width(), r.Height());
      drapeaux.Include(DeplaceeVerticalement);
    }
  }

  if (r != GetBoundsRect()) {
    if ((r.Left != GetLeft() || r.Top != GetTop()) && GetPosition() != poScreenCenter &&
        GetPosition() != poMainFormCenter)
      PlacerEn(TPoint(r.Left, r.Top));
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Realign();
  }
  return drapeaux;
}

void TQvCustomForm::SupprimerBarreHorizontale() {
  TControlScrollBar &barre = GetHorzScrollBar();
  const bool visible = barre.IsScrollBarVisible();
  if (visible) SetHeight(GetHeight() - GetSystemMetrics(SM_CYHSCROLL));
  barre.SetPosition(0);
  barre.SetRange(0);
  barre.SetVisible(false);
  if (visible) Realign();
}

void TQvCustomForm::SupprimerBarreVerticale() {
  TControlScrollBar &barre = GetVertScrollBar();
  const bool visible = barre.IsScrollBarVisible();
  if (visible) SetWidth(GetWidth() - GetSystemMetrics(SM_CXVSCROLL));
  barre.SetPosition(0);
  barre.SetRange(0);
  barre.SetVisible(false);
  if (visible) Realign();
}

void TQvCustomForm::RetirerBordureStyle() {
  if (!TStyleManager::IsCustomStyleActive() || !GetStyleElements().Contains(seBorder)) return;
  TStyleElements elements = GetStyleElements();
  elements.Exclude(seBorder);
  SetStyleElements(elements);
  FDefilementParMolette = true;
  if (elements.Empty()) RecreateWnd();
}

void TQvCustomForm::BarresSelonContenu() {
  TControlScrollBar &horizontale = GetHorzScrollBar();
  TControlScrollBar &verticale = GetVertScrollBar();
  horizontale.SetVisible(GetClientWidth() < horizontale.GetRange());
  verticale.SetVisible(GetClientHeight() < verticale.GetRange());
}

void TQvCustomForm::AlignControls(TControl *AControl, TRect &Rect) {
  TForm::AlignControls(AControl, Rect);
  BarresSelonContenu();
}

void TQvCustomForm::ChangeScale(int M, int D) {
  TForm::ChangeScale(M, D);
  BarresSelonContenu();
}

bool TQvCustomForm::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The handlers first; the form scrolls itself only once its styled border is gone.
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TControlScrollBar &barre = GetVertScrollBar();
  if (!FDefilementParMolette || !barre.IsScrollBarVisible()) return false;
  barre.SetPosition(barre.GetPosition() + (WheelDelta < 0 ? PasMoletteFiche : -PasMoletteFiche));
  return true;
}
