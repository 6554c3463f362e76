#include "platform/vcl/standards/FenetreConseil.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"

void PreparerSurgissante(TWinControl &AControl) {
  QWidget *w = AControl.GetWidget();
  w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                    Qt::WindowDoesNotAcceptFocus);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
}

namespace {
// Kept as a child of the pop-up's widget: follows its showing and hiding, and while it is shown
// watches the whole application for presses elsewhere and for the deactivation. The form under
// the pop-up stays the active window all along: the keyboard reaches the pop-up through Qt's
// keyboard grab, which routes the active window's keys to the grabbing widget.
class TGardienSurgissante final : public QObject {
 public:
  TGardienSurgissante(TWinControl &AControl, QWidget *AWidget)
      : QObject(AWidget), FControle(AControl), FWidget(AWidget) {
    setObjectName(NomObjet);
    AWidget->installEventFilter(this);
  }
  ~TGardienSurgissante() override {
    Lacher();
    Desarmer();
  }

  static constexpr const char *NomObjet = "velmo-surgissante-clavier";

  void Prendre() {
    if (!FWidget->isVisible()) return;
    FControle.SetFocus();
    if (!FClavier) {
      FClavier = true;
      FWidget->grabKeyboard();
    }
  }
  bool Clavier() const { return FClavier; }

 protected:
  bool eventFilter(QObject *ACible, QEvent *AEvenement) override {
    return ResultatSansException(
        false, [&] { return Filtrer(ACible, AEvenement); }, TraiterExceptionEnCoursApplication);
  }

 private:
  bool Filtrer(QObject *ACible, QEvent *AEvenement) {
    if (ACible == FWidget) {
      if (AEvenement->type() == QEvent::Show) Armer();
      if (AEvenement->type() == QEvent::Hide) {
        Lacher();
        Desarmer();
      }
    }
    switch (AEvenement->type()) {
      case QEvent::ApplicationDeactivate:
        if (FArme && FWidget->isVisible()) FControle.Perform(WM_ACTIVATEAPP, 0, 0);
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        break;
      default:
        return false;
    }
    if (!FArme || !ACible->isWidgetType()) return false;
    auto *cible = static_cast<QWidget *>(ACible);
    const bool dedans = cible == FWidget || FWidget->isAncestorOf(cible);
    if (dedans) {
      // A press on the pop-up gives it the keyboard again, as a click activates a window.
      if (!FClavier) Prendre();
      return false;
    }
    if (FClavier) {
      Lacher();
      // The pop-up asks where the pointer is: the press it is told of, not the last move.
      auto *souris = static_cast<QMouseEvent *>(AEvenement);
      NoterEntree(souris->modifiers(), souris->buttons(), souris->globalPosition().toPoint());
      QPointer<QWidget> vivant(cible);
      FControle.Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(cible), 0);
      // The handler may have freed the window pressed: the press then goes nowhere.
      return !vivant;
    }
    return false;
  }
  void Armer() {
    if (FArme) return;
    FArme = true;
    qApp->installEventFilter(this);
  }
  void Desarmer() {
    if (!FArme) return;
    FArme = false;
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  void Lacher() {
    if (!FClavier) return;
    FClavier = false;
    if (QWidget::keyboardGrabber() == FWidget) FWidget->releaseKeyboard();
  }

  TWinControl &FControle;
  QWidget *FWidget;
  bool FArme = false;
  bool FClavier = false;
};

TGardienSurgissante *Gardien(const TWinControl &AControl) {
  return const_cast<TWinControl &>(AControl).GetWidget()->findChild<TGardienSurgissante *>(
      TGardienSurgissante::NomObjet, Qt::FindDirectChildrenOnly);
}
}  // namespace

void PreparerSurgissanteClavier(TWinControl &AControl) {
  PreparerSurgissante(AControl);
  // Not Qt's own pop-up kind: Qt closes those itself on any press outside them, where the list
  // must stay open for a press on its owner's field. The tip kind is shadowed by the desktops
  // that shadow pop-ups.
  if (!Gardien(AControl)) new TGardienSurgissante(AControl, AControl.GetWidget());
}

void PrendreClavierSurgissante(TWinControl &AControl) {
  if (TGardienSurgissante *g = Gardien(AControl)) g->Prendre();
}

bool DetientClavierSurgissante(const TWinControl &AControl) {
  const TGardienSurgissante *g = Gardien(AControl);
  return g && g->Clavier();
}
