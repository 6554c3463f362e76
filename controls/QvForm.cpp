#include "controls/QvForm.h"

#include <algorithm>

#include "controls/OutilsControles.h"
#include "drawing/QvDPI.h"
#include "platform/vcl/Entrees.h"
#include "platform/vcl/Forms.h"

namespace {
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
  PlacerEn(TPoint(AForm->GetLeft() + (AForm->GetWidth() - GetWidth()) / 2,
                  AForm->GetTop() + (AForm->GetHeight() - GetHeight()) / 2));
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
  if (GetVisible() || GetParent()) return;
  const TPoint avant(GetLeft(), GetTop());
  AvantAffichage();
  if (!FPremierAffichageFait && (GetLeft() != avant.X || GetTop() != avant.Y))
    PlacerEn(TPoint(GetLeft(), GetTop()));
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
  if (!FFicheReference) {
    CentrerSur(nullptr);
    return;
  }
  if (FPlacementDemande) {
    AppliquerPlacement(FPointPlacement);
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

void TQvCustomForm::AjusterALaZoneDeTravail() {
  if (GetWindowState() == wsMaximized) return;
  const TRect zone = GetMonitor().WorkareaRect;
  int gauche = std::max(GetLeft(), zone.Left);
  int haut = std::max(GetTop(), zone.Top);
  const int largeur = std::min(GetWidth(), zone.Width());
  const int hauteur = std::min(GetHeight(), zone.Height());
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
        GetVertScrollBar().SetVisible(false);
      return;
    default:
      break;
  }
  TForm::WndProc(Message);
  FCommun.ApresMessage(Message);
}

void TQvCustomForm::KeyDown(Word &Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && !GetParent()) {
    Key = 0;
    Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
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
