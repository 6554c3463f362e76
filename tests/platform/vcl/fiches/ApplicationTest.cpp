/*
 * Feeds the application object posted, sent and toolkit events and checks which handlers hear of
 * them and with what effect. One test installs a message filter, pumps the queue with
 * ProcessMessages and reads the terminated flag. The other switches the toolkit's application
 * state off and on, and watches both the application's handlers and a focused control that counts
 * cancel messages.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <memory>

#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace {
using outils::TestFiches;

using Application_ = TestFiches;

TEST_F(Application_, LeFiltreVoitLesMessagesDeLaFileEtArreteFinDeSession) {
  TApplicationEvents evenements(nullptr);
  QStringList vus;
  evenements.OnMessage = [&](TMsg &m, bool &traite) {
    if (m.message == WM_ENDSESSION) vus << "fin de session";
    if (m.message == WM_SETTINGCHANGE) vus << "réglages";
    if (m.message == WM_USER) vus << "envoyé";
    // Only the end of session is marked as handled; the settings change is seen and goes on its
    // way.
    traite = m.message == WM_ENDSESSION;
  };
  PostMessage(app.GetHandle(), WM_ENDSESSION, 1, 0);
  QEvent langue(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &langue);
  SendMessage(app.GetHandle(), WM_USER, 0, 0);  // sent, not from the queue
  app.ProcessMessages();
  EXPECT_EQ(vus, QStringList({"fin de session", "réglages"}));
  EXPECT_FALSE(app.GetTerminated()) << "the filter took the end of session";

  // The same message without a filter now ends the application, so the filter alone had held it
  // back.
  evenements.OnMessage = nullptr;
  PostMessage(app.GetHandle(), WM_ENDSESSION, 1, 0);
  app.ProcessMessages();
  EXPECT_TRUE(app.GetTerminated());
}
}  // namespace

namespace {
// Records the cancel-mode message, as a drop-down closes its list on it.
class TListeDeroulante final : public TWinControl {
 public:
  explicit TListeDeroulante(TWinControl *AParent) : TWinControl(AParent) {
    SetParent(AParent);
    SetTabStop(true);
  }
  int annulations = 0;

 protected:
  void WndProc(TMessage &Message) override {
    if (Message.Msg == WM_CANCELMODE) ++annulations;
    TWinControl::WndProc(Message);
  }
};

TEST_F(Application_, LaDesactivationFermeLesListesDeroulantesEtLeDit) {
  std::unique_ptr<TForm> f(outils::NouvelleFiche(nullptr, "f"));
  auto *liste = new TListeDeroulante(f.get());
  f->Show();
  liste->SetFocus();
  QStringList j;
  app.OnDeactivate = [&](TComponent *) { j << "désactivée"; };
  app.OnActivate = [&](TComponent *) { j << "activée"; };
  auto changer = [](Qt::ApplicationState AEtat) {
    QApplicationStateChangeEvent e(AEtat);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
  };
  changer(Qt::ApplicationActive);  // whatever the platform's state was
  j.clear();
  changer(Qt::ApplicationInactive);
  changer(Qt::ApplicationActive);
  // The counter is not cleared along with j, so the first activation must not send the message
  // either.
  EXPECT_EQ(liste->annulations, 1);
  EXPECT_EQ(j, QStringList({"désactivée", "activée"}));
}
}  // namespace
