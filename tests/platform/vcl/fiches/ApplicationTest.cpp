#include <QCoreApplication>
#include <QEvent>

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
    traite = m.message == WM_ENDSESSION;
  };
  PostMessage(app.GetHandle(), WM_ENDSESSION, 1, 0);
  QEvent langue(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &langue);
  SendMessage(app.GetHandle(), WM_USER, 0, 0);  // sent, not from the queue
  app.ProcessMessages();
  EXPECT_EQ(vus, QStringList({"fin de session", "réglages"}));
  EXPECT_FALSE(app.GetTerminated()) << "the filter took the end of session";

  evenements.OnMessage = nullptr;
  PostMessage(app.GetHandle(), WM_ENDSESSION, 1, 0);
  app.ProcessMessages();
  EXPECT_TRUE(app.GetTerminated());
}
}  // namespace
