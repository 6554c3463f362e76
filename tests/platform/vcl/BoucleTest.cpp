#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/ExtCtrls.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Dialogs.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/support/qt/GuetteurBlocages.h"

namespace {
using namespace std::chrono_literals;

class Boucle : public ::testing::Test {
 protected:
  // Turns the loop until pred holds; gives up after a generous bound so a fault fails the test
  // instead of hanging it.
  template <class P>
  bool TournerJusqua(P pred) {
    const auto fin = std::chrono::steady_clock::now() + 10s;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      app.ProcessMessage();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  TApplication app;
};

// Reaches the condition only when told to, and records how the loop asked.
struct TConditionDrapeau final : TConditionBoucle {
  bool atteinte = false;
  int questionsInactivite = 0;
  bool EstAtteinte(bool, bool ADepuisInactivite) override {
    if (ADepuisInactivite) ++questionsInactivite;
    return atteinte;
  }
};

TEST_F(Boucle, LesMessagesPostesParLesOuvriersArriventDansLOrdreSurLeThreadPrincipal) {
  std::vector<std::pair<WPARAM, LPARAM>> recus;
  std::vector<std::thread::id> threads;
  HWND f = AllocateHWnd([&](TMessage &m) {
    if (m.Msg != WM_USER + 7) return;
    recus.emplace_back(m.WParam, m.LParam);
    threads.push_back(std::this_thread::get_id());
  });
  std::thread t([f] {
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(PostMessage(f, WM_USER + 7, i, -i));
  });
  t.join();
  ASSERT_TRUE(TournerJusqua([&] { return recus.size() == 50; }));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(recus[i], std::make_pair(WPARAM(i), LPARAM(-i)));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  DeallocateHWnd(f);
}

TEST_F(Boucle, PosterAUneFenetreDisparueEchoueAuLieuDAtteindreDeLaMemoireLiberee) {
  int recus = 0;
  HWND f = AllocateHWnd([&](TMessage &) { ++recus; });
  ASSERT_TRUE(PostMessage(f, WM_USER, 0, 0));
  DeallocateHWnd(f);  // drops the message still pending
  SetLastError(0);
  EXPECT_FALSE(PostMessage(f, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), 1400u);
  app.ProcessMessages();
  EXPECT_EQ(recus, 0);
}

// A window is its thread's: freed from a worker (the last release of its owner may come there)
// while a message waits for it, it leaves at once (posts fail, the message is not handled) and
// goes on its own thread, at the next turn of its loop, never under that thread's feet.
TEST_F(Boucle, UneFenetreLibereeParUnOuvrierPartSurSonFil) {
  int recus = 0;
  HWND f = AllocateHWnd([&](TMessage &) { ++recus; });
  std::thread::id filDestruction;
  bool detruite = false;
  QObject::connect(f, &QObject::destroyed, [&] {
    filDestruction = std::this_thread::get_id();
    detruite = true;
  });
  ASSERT_TRUE(PostMessage(f, WM_USER, 0, 0));
  std::thread([f] { DeallocateHWnd(f); }).join();
  SetLastError(0);
  EXPECT_FALSE(PostMessage(f, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), 1400u);
  ASSERT_TRUE(TournerJusqua([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return detruite;
  }));
  EXPECT_EQ(filDestruction, std::this_thread::get_id());
  EXPECT_EQ(recus, 0);
}

TEST_F(Boucle, LesMinuteriesDeFenetreLivrentLeursIdentifiantsJusquASuppression) {
  std::vector<WPARAM> ids;
  HWND f = AllocateHWnd([&](TMessage &m) {
    if (m.Msg == WM_TIMER) ids.push_back(m.WParam);
  });
  EXPECT_EQ(SetTimer(f, 41, 10), 41u);
  EXPECT_EQ(SetTimer(f, 42, 0), 42u);  // below the minimum: must not spin
  auto compte = [&](WPARAM id) { return std::count(ids.begin(), ids.end(), id); };
  ASSERT_TRUE(TournerJusqua([&] { return compte(41) >= 3 && compte(42) >= 3; }));
  EXPECT_TRUE(KillTimer(f, 41));
  EXPECT_FALSE(KillTimer(f, 41));
  EXPECT_FALSE(KillTimer(f, 99));
  app.ProcessMessages();
  const auto avant = compte(41);
  ASSERT_TRUE(TournerJusqua([&] { return compte(42) >= 10; }));
  EXPECT_EQ(compte(41), avant);
  DeallocateHWnd(f);
  EXPECT_EQ(SetTimer(f, 1, 10), 0u);
}

TEST_F(Boucle, LaMinuterieNeTourneQuAvecIntervalleActivationEtGestionnaire) {
  TTimer t;
  int tops = 0;
  struct Cas {
    uint32_t intervalle;
    bool actif;
    bool gestionnaire;
    bool arme;
  };
  for (const Cas &c : {Cas{1000, true, false, false}, Cas{0, true, true, false},
                       Cas{20, false, true, false}, Cas{20, true, true, true}}) {
    t.SetOnTimer(c.gestionnaire ? std::function<void()>([&] { ++tops; }) : nullptr);
    t.SetInterval(c.intervalle);
    t.SetEnabled(c.actif);
    EXPECT_EQ(t.EstArme(), c.arme) << c.intervalle << c.actif << c.gestionnaire;
  }
  ASSERT_TRUE(TournerJusqua([&] { return tops >= 2; }));
}

TEST_F(Boucle, UnGestionnaireDeMinuterieQuiSEffaceFinitAvecSesPropresCaptures) {
  TTimer t;
  t.SetInterval(10);
  std::vector<QString> vus;
  const QString texte = QStringLiteral("premier passage");
  t.SetOnTimer([&t, &vus, texte] {
    t.SetOnTimer(nullptr);  // one shot
    vus.push_back(texte);
  });
  ASSERT_TRUE(TournerJusqua([&] { return !vus.empty(); }));
  app.ProcessMessages();
  EXPECT_EQ(vus, std::vector<QString>{texte});
  EXPECT_FALSE(t.EstArme());
}

TEST_F(Boucle, UneFenetreOuMinuterieLibereeParSonGestionnairePartApresLeRetourDeLAppel) {
  // A window freed from inside its own call, by a sent, a posted and a timer message: the call
  // finishes with its own captures, posts fail from then on, and the window goes at the next turn.
  for (const uint32_t genre : {uint32_t{WM_USER}, uint32_t{WM_USER + 1}, uint32_t{WM_TIMER}}) {
    SCOPED_TRACE(genre);
    HWND f = nullptr;
    std::vector<QString> vus;
    const QString texte = QStringLiteral("après la libération");
    f = AllocateHWnd([&f, &vus, texte](TMessage &) {
      DeallocateHWnd(f);
      vus.push_back(texte);
    });
    if (genre == WM_USER) SendMessage(f, genre, 0, 0);
    if (genre == WM_USER + 1) {
      ASSERT_TRUE(PostMessage(f, genre, 0, 0));
    }
    if (genre == WM_TIMER) {
      ASSERT_NE(SetTimer(f, 7, 10), 0u);
    }
    ASSERT_TRUE(TournerJusqua([&] { return !vus.empty(); }));
    EXPECT_EQ(vus, std::vector<QString>{texte});
    SetLastError(0);
    EXPECT_FALSE(PostMessage(f, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), 1400u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.ProcessMessages();
    EXPECT_EQ(vus.size(), 1u);
  }
  // A one-shot TTimer freed by its own OnTimer.
  auto *t = new TTimer;
  bool passe = false;
  t->SetInterval(10);
  t->SetOnTimer([&] {
    delete t;
    passe = true;
  });
  ASSERT_TRUE(TournerJusqua([&] { return passe; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  app.ProcessMessages();
}

TEST_F(Boucle, UnGestionnaireDInactiviteQuiSEffaceFinitAvecSesPropresCaptures) {
  std::vector<QString> vus;
  const QString texte = QStringLiteral("une seule fois");
  app.OnIdle = [this, &vus, texte](bool &Done) {
    app.OnIdle = nullptr;
    vus.push_back(texte);
    Done = false;  // no block in this step
  };
  for (int i = 0; i < 1000 && vus.empty(); ++i) app.TraiterMessage(nullptr);
  EXPECT_EQ(vus, std::vector<QString>{texte});
  EXPECT_FALSE(app.OnIdle);
}

TEST_F(Boucle, LInactiviteNeTourneQueSiRienNAttendaitEtNeBloqueQuUneFoisTerminee) {
  int inactivites = 0;
  bool done = false;
  app.OnIdle = [&](bool &Done) {
    ++inactivites;
    Done = done;
  };
  TConditionDrapeau cond;
  int recus = 0;
  HWND f = AllocateHWnd([&](TMessage &) { ++recus; });

  // A pending message: the step processes it and skips the idle step.
  app.ProcessMessages();
  PostMessage(f, WM_USER, 0, 0);
  app.TraiterMessage(&cond);
  EXPECT_EQ(recus, 1);
  EXPECT_EQ(inactivites, 0);

  // Nothing pending and an idle handler that is not done: idle runs, no block, no question.
  app.TraiterMessage(&cond);
  EXPECT_EQ(inactivites, 1);
  EXPECT_EQ(cond.questionsInactivite, 0);

  // Done but the condition is reached: asked from idle, still no block.
  done = true;
  cond.atteinte = true;
  app.TraiterMessage(&cond);
  EXPECT_EQ(cond.questionsInactivite, 1);

  // Done and not reached: blocks until a worker wakes the main thread.
  cond.atteinte = false;
  TGuetteurBlocages guetteur;
  std::atomic<bool> reveille{false}, rendu{false};
  std::thread t([&] {
    if (guetteur.AttendreBlocage(0, [&] { return rendu.load(); })) reveille = true;
    app.WakeMainThread();
  });
  app.TraiterMessage(&cond);
  rendu = true;
  guetteur.Abandonner();
  t.join();
  EXPECT_TRUE(reveille.load()) << "the step returned without blocking";
  EXPECT_EQ(guetteur.Blocages(), 1);
  DeallocateHWnd(f);
}

TEST_F(Boucle, TerminateDepuisUnOuvrierFinitLaBoucleEtLeCrochetDeSortiePasseUneFois) {
  int quit = 0;
  int exceptions = 0;
  app.OnQuitMessage = [&] { ++quit; };
  app.OnException = [&](const std::exception &) { ++exceptions; };
  HWND f = AllocateHWnd([&](TMessage &m) {
    if (m.Msg == WM_USER) throw Exception(QStringLiteral("panne"));
    if (m.Msg == WM_USER + 1) throw EAbort(QString());
  });
  PostMessage(f, WM_USER, 0, 0);
  PostMessage(f, WM_USER + 1, 0, 0);
  auto fenetre = std::make_unique<TForm>(nullptr);
  app.SetMainForm(fenetre.get());
  TGuetteurBlocages guetteur;
  std::thread t([&] {
    guetteur.AttendreBlocage();  // the loop runs and waits for messages
    app.Terminate();
    app.Terminate();
  });
  app.Run();
  t.join();
  EXPECT_TRUE(app.GetTerminated());
  EXPECT_FALSE(app.GetRunning());
  EXPECT_TRUE(fenetre->GetVisible());
  app.ProcessMessages();
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(exceptions, 1);  // the silent abort is not reported
  DeallocateHWnd(f);
}

TEST_F(Boucle, UneExceptionDeToutGestionnaireVaALApplicationEtLaBoucleContinue) {
  struct TObjetFragile final : QObject {
    bool event(QEvent *e) override {
      if (e->type() == QEvent::User) throw Exception(QStringLiteral("gestionnaire Qt en panne"));
      return QObject::event(e);
    }
  } objet;
  QStringList messages;
  app.OnException = [&](const std::exception &e) { messages << MessageOf(e); };
  int recus = 0;
  HWND f = AllocateHWnd([&](TMessage &) { ++recus; });
  QCoreApplication::postEvent(&objet, new QEvent(QEvent::User));
  PostMessage(f, WM_USER, 0, 0);
  app.ProcessMessages();
  EXPECT_EQ(messages, QStringList{QStringLiteral("gestionnaire Qt en panne")});
  EXPECT_EQ(recus, 1);
  DeallocateHWnd(f);
}

// Whatever an event handler, a message window or the idle step throws reaches the application's
// handling as an Exception, with a text that says what was thrown; the loop goes on.
TEST_F(Boucle, ToutCeQueLeveUnGestionnaireArriveCommeUneExceptionEtLaBoucleContinue) {
  const struct {
    const char *nom;
    std::function<void()> lever;
    const char *classe;  // as the handler sees it
    QString message;
  } erreurs[] = {
      {"Exception", [] { throw EConvertError(QStringLiteral("panne")); }, "EConvertError",
       QStringLiteral("panne")},
      {"std::exception", [] { throw std::runtime_error("boum"); }, "Exception",
       QStringLiteral("Erreur inattendue (std::runtime_error) : boum")},
      {"autre", [] { throw 42; }, "Exception", QStringLiteral("Erreur inattendue (int)")},
  };
  enum TSource { Evenement, Fenetre, Inactivite };
  std::function<void()> lever;
  struct TObjetFragile final : QObject {
    std::function<void()> *lever;
    bool event(QEvent *e) override {
      if (e->type() == QEvent::User) (*lever)();
      return QObject::event(e);
    }
  } objet;
  objet.lever = &lever;
  int recus = 0;
  HWND fenetre = AllocateHWnd([&](TMessage &m) {
    ++recus;
    if (m.Msg == WM_USER) lever();
  });
  TConditionDrapeau atteinte;
  atteinte.atteinte = true;  // the idle step must not block
  for (const TSource source : {Evenement, Fenetre, Inactivite}) {
    for (const auto &e : erreurs) {
      SCOPED_TRACE(std::string(e.nom) + " / source " + std::to_string(source));
      lever = e.lever;
      QStringList messages;
      QStringList classes;
      app.OnException = [&](const std::exception &x) {
        EXPECT_NE(dynamic_cast<const Exception *>(&x), nullptr);
        messages << MessageOf(x);
        classes << ClassNameOf(x);
      };
      recus = 0;
      app.ProcessMessages();
      if (source == Evenement) QCoreApplication::postEvent(&objet, new QEvent(QEvent::User));
      if (source == Fenetre) PostMessage(fenetre, WM_USER, 0, 0);
      PostMessage(fenetre, WM_USER + 1, 0, 0);  // delivered after the failure all the same
      app.ProcessMessages();
      if (source == Inactivite) {
        app.OnIdle = [&](bool &) { lever(); };
        app.TraiterInactivite(&atteinte);
        app.OnIdle = nullptr;
      }
      EXPECT_EQ(messages, QStringList{e.message});
      EXPECT_EQ(classes, QStringList{QString::fromLatin1(e.classe)});
      EXPECT_EQ(recus, source == Fenetre ? 2 : 1);
    }
  }
  DeallocateHWnd(fenetre);
}

// A handler of exceptions that throws itself is the last thing that could cross Qt's event
// delivery: it is logged, and the next events are delivered.
TEST_F(Boucle, UnGestionnaireDExceptionsQuiLeveNeTraversePasQt) {
  static QStringList journal;
  journal.clear();
  const QtMessageHandler precedent = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext &, const QString &m) { journal << m; });
  app.OnException = [](const std::exception &) { throw std::logic_error("gestionnaire"); };
  int recus = 0;
  HWND fenetre = AllocateHWnd([&](TMessage &m) {
    ++recus;
    if (m.Msg == WM_USER) throw Exception(QStringLiteral("panne"));
  });
  PostMessage(fenetre, WM_USER, 0, 0);
  PostMessage(fenetre, WM_USER + 1, 0, 0);
  EXPECT_NO_THROW(app.ProcessMessages());
  qInstallMessageHandler(precedent);
  EXPECT_EQ(recus, 2);
  EXPECT_EQ(journal, QStringList{QStringLiteral("Exception dans le traitement d'une exception")});
  DeallocateHWnd(fenetre);
}

TEST_F(Boucle, LesFenetresDeTacheReactiveesSontExactementCellesDesactivees) {
  QWidget visible, cachee, dejaInactive, active;
  auto *detruitePtr = new QWidget;
  for (QWidget *w : {&visible, &dejaInactive, &active, detruitePtr}) w->show();
  dejaInactive.setEnabled(false);
  auto liste = DisableTaskWindows(&active);
  EXPECT_FALSE(visible.isEnabled());
  EXPECT_FALSE(detruitePtr->isEnabled());
  EXPECT_TRUE(cachee.isEnabled());
  EXPECT_TRUE(active.isEnabled());
  EXPECT_EQ(liste->size(), 2u);
  delete detruitePtr;
  EnableTaskWindows(std::move(liste));
  EXPECT_TRUE(visible.isEnabled());
  EXPECT_FALSE(dejaInactive.isEnabled());

  std::unique_ptr<TTaskWindowList> depuisThread;
  std::thread([&] { depuisThread = DisableTaskWindows(); }).join();
  EXPECT_TRUE(depuisThread->empty());
  EXPECT_TRUE(visible.isEnabled());
}
// A dialog owned by a window runs with its owner still enabled (a disabled owner would disable
// the dialog with it), kept from input by the dialog's modality; another window is disabled.
TEST_F(Boucle, UnDialogueAvecProprietaireRestePraticable) {
  QWidget proprietaire, autre;
  proprietaire.show();
  autre.show();
  QDialog dialogue(&proprietaire);
  bool dialogueActif = false, proprietaireActif = false, autreActif = true;
  QWidget *modale = nullptr;
  QTimer::singleShot(0, &dialogue, [&] {
    dialogueActif = dialogue.isEnabled();
    proprietaireActif = proprietaire.isEnabled();
    autreActif = autre.isEnabled();
    modale = QApplication::activeModalWidget();
    dialogue.accept();
  });
  EXPECT_EQ(ExecuterDialogueModal(dialogue), QDialog::Accepted);
  EXPECT_TRUE(dialogueActif);
  EXPECT_TRUE(proprietaireActif);
  EXPECT_FALSE(autreActif);
  EXPECT_EQ(modale, &dialogue);
  EXPECT_TRUE(autre.isEnabled());
  EXPECT_EQ(dialogue.windowModality(), Qt::NonModal);
}
}  // namespace
