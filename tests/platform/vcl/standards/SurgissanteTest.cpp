// A pop-up that holds the keyboard without activating: the keys reach it, a press elsewhere
// takes the keyboard back and tells it before the press is delivered, and only a shown pop-up
// hears of the application's deactivation.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/vcl/standards/FenetreConseil.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
// A top-level control noting the messages the pop-up machinery sends it.
class TSurgissanteEspion final : public TCustomControl {
 public:
  // The journal is held by reference and shared with the form, so one vector shows the order of
  // messages across both controls; it must outlive them. The keyboard preparation is done here,
  // once, before the control is shown.
  explicit TSurgissanteEspion(std::vector<uint32_t> &AJournal)
      : TCustomControl(nullptr), FJournal(AJournal) {
    PreparerSurgissanteClavier(*this);
    SetBounds(400, 300, 80, 60);
  }
  // The widget taken from WParam of the last WM_KILLFOCUS, null until one arrives. It tells the
  // pop-up where the press landed.
  QWidget *Pressee = nullptr;

 protected:
  void WndProc(TMessage &Message) override {
    // WM_KILLFOCUS falls through so that it is journaled as well as having its widget kept.
    // Messages outside these cases leave no trace, which lets the tests compare the whole journal
    // exactly.
    switch (Message.Msg) {
      case WM_KILLFOCUS:
        Pressee = reinterpret_cast<QWidget *>(Message.WParam);
        [[fallthrough]];
      case WM_ACTIVATEAPP:
      case WM_KEYUP:
        FJournal.push_back(Message.Msg);
        break;
      default:
        break;
    }
    // Every message still goes to the base class, noted or not, so spying does not replace the
    // normal handling.
    TCustomControl::WndProc(Message);
  }

 private:
  std::vector<uint32_t> &FJournal;
};

// Notes the presses the form receives, after the pop-up's own notice.
class TFenetreEspion final : public TCustomControl {
 public:
  TFenetreEspion(std::vector<uint32_t> &AJournal) : TCustomControl(nullptr), FJournal(AJournal) {
    SetBounds(20, 30, 300, 200);
  }

 protected:
  void MouseDown(TMouseButton, TShiftState, int, int) override {
    // WM_LBUTTONDOWN serves as a marker here: it is pushed for any button, and the base handler is
    // not called.
    FJournal.push_back(WM_LBUTTONDOWN);
  }

 private:
  std::vector<uint32_t> &FJournal;
};

// Sends a full click synchronously: when it returns, both events have been handled and the journal
// can be read. The release carries NoButton as its held buttons because Qt gives the state after
// the event.
void Appuyer(QWidget *w, QPoint local) {
  const QPointF global = w->mapToGlobal(QPointF(local));
  QMouseEvent appui(QEvent::MouseButtonPress, QPointF(local), QPointF(local), global,
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &appui);
  QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(local), QPointF(local), global,
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &relache);
}

TEST(Surgissante, LaSurgissanteTientLeClavierJusquAUnAppuiAilleurs) {
  std::vector<uint32_t> journal;
  TFenetreEspion fenetre(journal);
  fenetre.Show();
  TSurgissanteEspion surgissante(journal);
  // Asked for while still hidden, the keyboard must be refused; the same call after Show() must
  // succeed.
  PrendreClavierSurgissante(surgissante);
  EXPECT_FALSE(DetientClavierSurgissante(surgissante)) << "a hidden pop-up takes nothing";
  surgissante.Show();
  PrendreClavierSurgissante(surgissante);
  ASSERT_TRUE(DetientClavierSurgissante(surgissante));
  EXPECT_EQ(QWidget::keyboardGrabber(), surgissante.GetWidget());
  // Only the release is sent, so exactly one WM_KEYUP is expected and no other entry.
  QKeyEvent touche(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(surgissante.GetWidget(), &touche);
  EXPECT_EQ(journal, std::vector<uint32_t>{WM_KEYUP});

  // The press targets the form, yet the pop-up must hear of it first: WM_KILLFOCUS comes before
  // the form's WM_LBUTTONDOWN in the shared journal.
  Appuyer(fenetre.GetWidget(), QPoint(10, 10));
  EXPECT_EQ(journal, (std::vector<uint32_t>{WM_KEYUP, WM_KILLFOCUS, WM_LBUTTONDOWN}))
      << "told first, then the press goes on";
  EXPECT_EQ(surgissante.Pressee, fenetre.GetWidget());
  EXPECT_FALSE(DetientClavierSurgissante(surgissante));
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  // A press on the pop-up gives it the keyboard again.
  Appuyer(surgissante.GetWidget(), QPoint(5, 5));
  EXPECT_TRUE(DetientClavierSurgissante(surgissante));
}

TEST(Surgissante, SeuleUneSurgissanteMontreeApprendLaDesactivation) {
  std::vector<uint32_t> journal;
  TSurgissanteEspion surgissante(journal);
  // One event object serves for the three sends, since sendEvent is synchronous and leaves
  // ownership with the caller.
  QEvent desactivation(QEvent::ApplicationDeactivate);
  QApplication::sendEvent(qApp, &desactivation);
  EXPECT_TRUE(journal.empty());
  surgissante.Show();
  QApplication::sendEvent(qApp, &desactivation);
  EXPECT_EQ(journal, std::vector<uint32_t>{WM_ACTIVATEAPP});
  surgissante.Hide();
  EXPECT_FALSE(DetientClavierSurgissante(surgissante));
  QApplication::sendEvent(qApp, &desactivation);
  // The size is still 1, the entry from when it was shown: once hidden, the pop-up is told nothing
  // more.
  EXPECT_EQ(journal.size(), 1u);
}
}  // namespace
