#include "platform/vcl/fiches/Fiches.h"

#include <algorithm>
#include <unordered_map>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "platform/base/ALaSortie.h"
#include "platform/base/Frontiere.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Menus.h"

RESOURCESTRING(Forms_RS_SCannotShowModal, u"Impossible de rendre modale une fenêtre visible");
RESOURCESTRING(Forms_RS_SVisibleChanged, u"Impossible de modifier Visible dans OnShow ou OnHide");

namespace {
// The forms, front-most first, and the active one (main thread).
std::vector<TCustomForm *> GFiches;
TCustomForm *GFicheActive = nullptr;

bool EstFiche(const TCustomForm *AForm) {
  return std::find(GFiches.begin(), GFiches.end(), AForm) != GFiches.end();
}

// The form that was active when each modal form's loop began, while that loop runs.
std::unordered_map<const TCustomForm *, TCustomForm *> GActivesAvantModal;

// The form whose window AForm's is transient for: its popup parent, or while modal the form
// active when it opened, else the main form, as the class library's automatic popup mode does;
// nullptr when none is shown.
TCustomForm *FicheProprietaire(const TCustomForm *AForm) {
  if (TCustomForm *p = AForm->GetPopupParent()) return p;
  if (!AForm->GetFormState().Contains(fsModal)) return nullptr;
  const auto active = GActivesAvantModal.find(AForm);
  TCustomForm *avant = active == GActivesAvantModal.end() ? nullptr : active->second;
  TCustomForm *principale = Application ? Application->GetMainForm() : nullptr;
  for (TCustomForm *f : {avant, principale})
    if (f && f != AForm && EstFiche(f) && f->GetVisible() && !f->GetParent()) return f;
  return nullptr;
}

// The menu key: the first visible, enabled windowed control of the form, depth first in the
// order of the children, that shows a menu takes it (a tool bar mirroring the main menu).
bool OuvrirMenuClavier(TWinControl *AControle) {
  for (int i = 0; i < AControle->GetControlCount(); ++i) {
    auto *w = dynamic_cast<TWinControl *>(AControle->GetControls(i));
    if (!w || !w->GetVisible() || !w->GetEnabled()) continue;
    if (w->Perform(CM_MENUCLAVIER) != 0 || OuvrirMenuClavier(w)) return true;
  }
  return false;
}

// Makes AForm's window transient for its owner's before it is mapped: a window manager reads
// WM_TRANSIENT_FOR when it maps the window, and keeps the box above its owner only if it was
// there. Without an owner, a window that was a box once is a window of its own again.
void LierAuProprietaire(TCustomForm *AForm) {
  if (AForm->GetParent()) return;
  TCustomForm *proprietaire = FicheProprietaire(AForm);
  QWindow *fenetreProprietaire = proprietaire ? proprietaire->GetWidget()->windowHandle() : nullptr;
  if (!fenetreProprietaire && !AForm->GetWidget()->windowHandle()) return;
  AForm->GetWidget()->winId();
  if (QWindow *w = AForm->GetWidget()->windowHandle()) w->setTransientParent(fenetreProprietaire);
}

// The window's title: the caption, or for a form without one the program's name (the
// application's title, else the main form's caption), never the desktop's fallback, the program
// file's name.
QString TitreFenetre(const TCustomForm *AForm) {
  if (!AForm->GetCaption().isEmpty()) return AForm->GetCaption();
  if (Application && !Application->Title.isEmpty()) return Application->Title;
  const TCustomForm *principale = Application ? Application->GetMainForm() : nullptr;
  if (principale && principale != AForm && !principale->GetCaption().isEmpty())
    return principale->GetCaption();
  return QStringLiteral(" ");
}

// The window that frees released forms: its message comes after the one being handled.
HWND FenetreLiberation() {
  static HWND fenetre = AllocateHWnd([](TMessage &m) {
    if (m.Msg != CM_RELEASE) return;
    auto *f = reinterpret_cast<TCustomForm *>(m.WParam);
    if (EstFiche(f)) delete f;
  });
  return fenetre;
}

// Where a form opens: the monitor it takes its DPI from and, for a centred form, the rectangle it
// is centred in.
struct TPlaceFiche {
  TMonitor Moniteur;
  TRect Zone;
  bool Centree = false;
};

TPlaceFiche PlaceFiche(const TCustomForm &AFiche) {
  TPlaceFiche place;
  place.Moniteur = Screen().MonitorFromRect(AFiche.GetBoundsRect());
  const TPosition position = AFiche.GetPosition();
  switch (position) {
    case poScreenCenter:
    case poDesktopCenter: {
      TMonitor m = Screen().GetPrimaryMonitor();
      TCustomForm *reference = nullptr;
      if (AFiche.GetDefaultMonitor() == dmMainForm && Application)
        reference = Application->GetMainForm();
      if (AFiche.GetDefaultMonitor() == dmActiveForm) reference = GFicheActive;
      if (reference && reference != &AFiche) m = reference->GetMonitor();
      place.Zone = position == poDesktopCenter || AFiche.GetDefaultMonitor() == dmDesktop
                       ? Screen().GetDesktopRect()
                       : m.WorkareaRect;
      place.Moniteur = place.Zone == m.WorkareaRect ? m : Screen().MonitorFromRect(place.Zone);
      place.Centree = true;
      break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm *reference = position == poMainFormCenter && Application
                                   ? Application->GetMainForm()
                                   : dynamic_cast<TCustomForm *>(AFiche.GetOwner());
      if (position == poOwnerFormCenter && !reference) reference = AFiche.GetPopupParent();
      if (reference && reference != &AFiche && reference->GetVisible()) {
        place.Zone = reference->GetBoundsRect();
        place.Moniteur = reference->GetMonitor();
      } else {
        place.Moniteur = AFiche.GetMonitor();
        place.Zone = place.Moniteur.WorkareaRect;
      }
      place.Centree = true;
      break;
    }
    default:
      break;
  }
  return place;
}
}  // namespace

void ActiverFiche(TCustomForm *AForm) {
  auto it = std::find(GFiches.begin(), GFiches.end(), AForm);
  if (it != GFiches.end()) std::rotate(GFiches.begin(), it, it + 1);
  if (GFicheActive == AForm) return;
  TCustomForm *ancienne = GFicheActive;
  GFicheActive = AForm;
  if (ancienne) ancienne->SetActive(false);
  if (AForm && GFicheActive == AForm) AForm->SetActive(true);
}

// Qt's window events of a form: the desktop's close, activation and state changes.
class TFiltreFiche final : public QObject {
 public:
  explicit TFiltreFiche(TCustomForm *AForm) : form_(AForm) {}
  bool eventFilter(QObject *, QEvent *e) override {
    bool r = false;
    AppelSansException(
        [&] {
          switch (e->type()) {
            case QEvent::Close:
              // The window manager's close (or Alt+F4 there) is the system close command.
              e->ignore();
              form_->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
              r = true;
              break;
            case QEvent::WindowBlocked:
            case QEvent::WindowUnblocked:
              bloquee_ = e->type() == QEvent::WindowBlocked;
              // Drawn again: what shows it takes input (a lit tool button) follows.
              form_->GetWidget()->update();
              break;
            case QEvent::WindowActivate:
              // The desktop activated a window a modal box keeps from input (a click on its
              // owner): the box takes the focus back, so that Enter and Escape reach it, as
              // not every window manager sends it there itself.
              if (bloquee_) {
                if (QWidget *modale = QApplication::activeModalWidget()) {
                  modale->activateWindow();
                  break;
                }
              }
              if (form_->GetVisible()) ActiverFiche(form_);
              break;
            case QEvent::WindowStateChange:
              form_->EtatDepuisQt();
              break;
            default:
              break;
          }
        },
        TraiterExceptionEnCoursApplication);
    return r;
  }

 private:
  TCustomForm *form_;
  bool bloquee_ = false;
};

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent *AOwner) : TScrollingWinControl(AOwner) {
  FFormState.Include(fsCreating);
  TControl::SetVisible(false);
  SetAutoScroll(false);
  SetColor(clBtnFace);
  GFiches.push_back(this);
  FFiltre = std::make_unique<TFiltreFiche>(this);
  GetWidget()->installEventFilter(FFiltre.get());
  AppliquerDrapeaux();
  FFormState.Exclude(fsCreating);
}

TCustomForm::~TCustomForm() {
  *FVivante = false;
  if (OnDestroy)
    AppelSansException([this] { OnDestroy(this); }, TraiterExceptionEnCoursApplication);
  GFiches.erase(std::remove(GFiches.begin(), GFiches.end(), this), GFiches.end());
  if (GFicheActive == this) GFicheActive = nullptr;
  GActivesAvantModal.erase(this);
  for (auto &[modale, active] : GActivesAvantModal)
    if (active == this) active = nullptr;
  GetWidget()->removeEventFilter(FFiltre.get());
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetVisible(bool AValeur) {
  if (AValeur == GetVisible()) return;
  // The monitor's DPI first: what the showing computes (a form's own preparation and centring,
  // OnShow) then sees the sizes the form shows with.
  if (AValeur && !GetParent() && !FFormState.Contains(fsCreating)) {
    const TMonitor moniteur = PlaceFiche(*this).Moniteur;
    if (moniteur.Ecran) AdopterDpi(moniteur.PixelsPerInch);
  }
  VisibleChanging();
  TControl::SetVisible(AValeur);
}

void TCustomForm::VisibleChanging() {
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation(QString(Forms_RS_SVisibleChanged));
}

void TCustomForm::Show() {
  SetVisible(true);
  if (!GetParent()) GetWidget()->activateWindow();
  ActiverFiche(this);
}

void TCustomForm::ShowSansActiver() {
  QWidget *w = GetWidget();
  if (GetVisible()) {
    if (!GetParent()) w->raise();
    return;
  }
  // Read when the window is mapped: the window manager is told not to give it the focus. Show
  // activates it explicitly all the same.
  w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (QWindow *fenetre = w->windowHandle()) fenetre->setProperty("_q_showWithoutActivating", true);
  SetVisible(true);
}

void TCustomForm::VisibiliteChangee() {
  if (FFormState.Contains(fsCreating) || GetParent()) {
    TScrollingWinControl::VisibiliteChangee();
    return;
  }
  FFormState.Include(fsShowing);
  {
    const auto fin = ALaSortie([this] { FFormState.Exclude(fsShowing); });
    if (GetVisible()) {
      if (!FPlacee) Placer();
      DoShow();
    } else {
      DoHide();
    }
  }
  Perform(WM_SHOWWINDOW, GetVisible() ? 1 : 0, 0);
  if (GetVisible()) {
    FFormState.Include(fsVisible);
    GetWidget()->setWindowTitle(TitreFenetre(this));
    LierAuProprietaire(this);
    TScrollingWinControl::VisibiliteChangee();
    if (FWindowState == wsMaximized) GetWidget()->showMaximized();
    if (FWindowState == wsMinimized) GetWidget()->showMinimized();
    if (TWinControl *c = FActiveControlDemande) {
      FActiveControlDemande = nullptr;
      if (c->CanFocus()) c->SetFocus();
    }
    return;
  }
  FFormState.Exclude(fsVisible);
  TScrollingWinControl::VisibiliteChangee();
  if (GFicheActive != this) return;
  // The next shown form of the z-order becomes the active one.
  for (TCustomForm *f : GFiches) {
    if (f != this && f->GetVisible() && f->GetEnabled() && !f->GetParent()) {
      ActiverFiche(f);
      return;
    }
  }
  ActiverFiche(nullptr);
}

void TCustomForm::Placer() {
  FPlacee = true;
  const TPlaceFiche place = PlaceFiche(*this);
  if (place.Moniteur.Ecran) AdopterDpi(place.Moniteur.PixelsPerInch);
  if (!place.Centree) return;
  const TRect &zone = place.Zone;
  SetBounds(zone.Left + (zone.Width() - GetWidth()) / 2,
            zone.Top + (zone.Height() - GetHeight()) / 2, GetWidth(), GetHeight());
}

TMonitor TCustomForm::GetMonitor() const {
  return Screen().MonitorFromWindow(const_cast<TCustomForm *>(this));
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction &Action) {
  if (OnClose) OnClose(this, Action);
}

bool TCustomForm::CloseQuery() {
  bool peutFermer = true;
  if (OnCloseQuery) OnCloseQuery(this, peutFermer);
  return peutFermer;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->GetMainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    default:
      Release();
      break;
  }
}

void TCustomForm::Release() {
  PostMessage(FenetreLiberation(), CM_RELEASE, reinterpret_cast<WPARAM>(this), 0);
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) FModalResult = mrNone;
  if (action == caFree) Release();
}

TModalResult TCustomForm::ShowModal() {
  if (GetVisible() || !GetEnabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(QString(Forms_RS_SCannotShowModal));
  SetCaptureControl(nullptr);
  const std::shared_ptr<bool> vivante = FVivante;
  TCustomForm *activeAvant = GFicheActive;
  GActivesAvantModal[this] = activeAvant;
  FFormState.Include(fsModal);
  // A dialog's window type, so that the window manager treats it as the owner's box.
  AppliquerDrapeaux();
  if (Application) Application->ModalStarted();
  auto fenetres = DisableTaskWindows(GetWidget());
  TModalResult resultat = mrCancel;
  const auto retablir = ALaSortie([&] {
    EnableTaskWindows(std::move(fenetres));
    if (Application) Application->ModalFinished();
    if (activeAvant && EstFiche(activeAvant) && activeAvant->GetVisible()) {
      activeAvant->GetWidget()->activateWindow();
      ActiverFiche(activeAvant);
    }
    if (*vivante) {
      FFormState.Exclude(fsModal);
      GActivesAvantModal.erase(this);
      AppliquerDrapeaux();
    }
  });
  auto cacher = ALaSortie([&] {
    if (*vivante) TControl::SetVisible(false);
  });
  Show();
  FModalResult = mrNone;
  do {
    AppelSansException(
        [&] {
          if (Application)
            Application->TraiterMessage(nullptr);
          else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        TraiterExceptionEnCoursApplication);
    if (!*vivante) break;
    if (Application && Application->GetTerminated())
      FModalResult = mrCancel;
    else if (FModalResult != mrNone)
      CloseModal();
  } while (FModalResult == mrNone);
  if (*vivante) {
    resultat = FModalResult;
    TControl::SetVisible(false);
  }
  cacher.release();
  return resultat;
}

void TCustomForm::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_MODALRESULTBOUTON:
      FModalResult = static_cast<TModalResult>(Message.WParam);
      return;
    case WM_CLOSE:
      Close();
      return;
    case WM_SYSCOMMAND:
      if (Message.WParam == SC_DRAGMOVE) {
        if (QWindow *w = GetWidget()->windowHandle()) w->startSystemMove();
        return;
      }
      switch (Message.WParam & 0xFFF0) {
        case SC_CLOSE:
          Perform(WM_CLOSE);
          return;
        case SC_MINIMIZE:
          SetWindowState(wsMinimized);
          return;
        case SC_MAXIMIZE:
          SetWindowState(wsMaximized);
          return;
        case SC_RESTORE:
          SetWindowState(wsNormal);
          return;
        case SC_KEYMENU:
          OuvrirMenuClavier(this);
          return;
        default:
          return;
      }
    case CM_TEXTCHANGED:
      // The caption is the window's title: the window manager, the task bar and the window
      // switcher show it, not the program's file name.
      if (!GetParent()) GetWidget()->setWindowTitle(TitreFenetre(this));
      break;
    case CM_ACTIVATE:
      Activate();
      return;
    case CM_DEACTIVATE:
      Deactivate();
      return;
    default:
      break;
  }
  TScrollingWinControl::WndProc(Message);
}

void TCustomForm::SetActive(bool AValeur) {
  if (AValeur == FActive) return;
  FActive = AValeur;
  if (AValeur) FFormState.Include(fsActivated);
  Perform(WM_ACTIVATE, AValeur ? WA_ACTIVE : WA_INACTIVE, 0);
  Perform(AValeur ? CM_ACTIVATE : CM_DEACTIVATE);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Notification(TComponent *AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (AComponent == FPopupParent) {
    FPopupParent = nullptr;
    if (!GetComponentState().Contains(csDestroying)) AppliquerDrapeaux();
  }
  if (AComponent == FActiveControlDemande) FActiveControlDemande = nullptr;
  if (AComponent == FMenu) FMenu = nullptr;
}

TRect TCustomForm::GetInsetsNonClients() const {
  TRect r = TScrollingWinControl::GetInsetsNonClients();
  return TRect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right + FBorderWidth,
               r.Bottom + FBorderWidth);
}

void TCustomForm::SetBorderWidth(int AValeur) {
  if (AValeur == FBorderWidth) return;
  FBorderWidth = std::max(0, AValeur);
  Realign();
  Invalidate();
}

void TCustomForm::AppliquerDrapeaux() {
  if (GetParent()) return;
  // A modal form, or one that stays above its popup parent, is a dialog window: the window
  // manager reads WM_TRANSIENT_FOR only from dialog and tool windows.
  Qt::WindowFlags f = FFormState.Contains(fsModal) || FPopupParent ? Qt::Dialog : Qt::Window;
  switch (FBorderStyle) {
    case bsDialog:
      f = Qt::Dialog;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      f = Qt::Tool;
      break;
    default:
      break;
  }
  if (FBorderStyle == bsNone) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons.Contains(biSystemMenu)) {
      f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      const bool redimensionnable = FBorderStyle == bsSizeable || FBorderStyle == bsSingle;
      if (redimensionnable && FBorderIcons.Contains(biMinimize)) f |= Qt::WindowMinimizeButtonHint;
      if (redimensionnable && FBorderIcons.Contains(biMaximize)) f |= Qt::WindowMaximizeButtonHint;
      if (FBorderIcons.Contains(biHelp)) f |= Qt::WindowContextHelpButtonHint;
    }
  }
  if (FFormStyle == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
  QWidget *w = GetWidget();
  if (w->windowFlags() == f) return;
  const bool visible = w->isVisible();
  w->setWindowFlags(f);
  if (visible) w->show();
}

bool TCustomForm::TailleFixeFenetre() const {
  // A single border with a maximise box may still be maximised.
  return FBorderStyle == bsDialog || FBorderStyle == bsToolWindow ||
         (FBorderStyle == bsSingle && !FBorderIcons.Contains(biMaximize));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle AValeur) {
  if (AValeur == FBorderStyle) return;
  FBorderStyle = AValeur;
  AppliquerDrapeaux();
  AppliquerBornes();
}

void TCustomForm::SetBorderIcons(TBorderIcons AValeur) {
  if (AValeur == FBorderIcons) return;
  FBorderIcons = AValeur;
  AppliquerDrapeaux();
  AppliquerBornes();
}

void TCustomForm::SetFormStyle(TFormStyle AValeur) {
  if (AValeur == FFormStyle) return;
  FFormStyle = AValeur;
  AppliquerDrapeaux();
}

void TCustomForm::SetWindowState(TWindowState AValeur) {
  if (AValeur == FWindowState) return;
  FWindowState = AValeur;
  if (!GetVisible() || GetParent()) return;
  QWidget *w = GetWidget();
  switch (AValeur) {
    case wsMinimized:
      w->showMinimized();
      break;
    case wsMaximized:
      w->showMaximized();
      break;
    default:
      w->showNormal();
      break;
  }
}

void TCustomForm::EtatDepuisQt() {
  const Qt::WindowStates etat = GetWidget()->windowState();
  WPARAM type = SIZE_RESTORED;
  if (etat.testFlag(Qt::WindowMinimized)) {
    FWindowState = wsMinimized;
    type = SIZE_MINIMIZED;
  } else if (etat.testFlag(Qt::WindowMaximized)) {
    FWindowState = wsMaximized;
    type = SIZE_MAXIMIZED;
  } else {
    FWindowState = wsNormal;
  }
  Perform(WM_SIZE, type, MakeLParam(GetClientWidth(), GetClientHeight()));
}

void TCustomForm::SetPopupParent(TCustomForm *AValeur) {
  if (AValeur == FPopupParent || AValeur == this) return;
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = AValeur;
  if (AValeur) AValeur->FreeNotification(this);
  AppliquerDrapeaux();
}

TWinControl *TCustomForm::GetActiveControl() const {
  return FActiveControlDemande ? FActiveControlDemande : TWinControl::GetActiveControl();
}

void TCustomForm::SetActiveControl(TWinControl *AValeur) {
  if (FActiveControlDemande) FActiveControlDemande->RemoveFreeNotification(this);
  FActiveControlDemande = nullptr;
  if (!AValeur) return;
  if (GetVisible() && AValeur->CanFocus()) {
    AValeur->SetFocus();
    return;
  }
  FActiveControlDemande = AValeur;
  AValeur->FreeNotification(this);
}

void TCustomForm::SetMenu(TMainMenu *AValeur) {
  if (AValeur == FMenu) return;
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = AValeur;
  if (AValeur) AValeur->FreeNotification(this);
}

// ---- Frames ----

TCustomFrame::TCustomFrame(TComponent *AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 320, 240);
}

TCustomForm *GetParentCustomForm(TControl *AControl) {
  return dynamic_cast<TCustomForm *>(GetParentForm(AControl));
}

// ---- The screen's forms ----

int TScreen::GetFormCount() const {
  return static_cast<int>(GFiches.size());
}

TCustomForm *TScreen::GetForms(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetFormCount())
    throw EListError(QString("Index de liste hors limites (%1)").arg(AIndex));
  return GFiches[static_cast<size_t>(AIndex)];
}

TCustomForm *TScreen::GetActiveForm() const {
  return GFicheActive;
}

TWinControl *TScreen::GetActiveControl() const {
  return GFicheActive ? GFicheActive->TWinControl::GetActiveControl() : nullptr;
}
