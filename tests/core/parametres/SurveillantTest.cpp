// The watcher: a change made by another process reaches the owner once, through the idle
// services; a watching thread that fails is reported and restarted a minute later.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFile>

#include "core/application/ServiceVelmo.h"
#include "core/objets/Thread.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/parametres/SurveillantModificationFichier.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/NotificationsDossier.h"
#include "tests/core/parametres/TraitementCompteur.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/TestEnv.h"

namespace {
class TTraitementFichier : public TObjetInterfacable, public ITraitementSurModificationFichier {
  INTERFACES_OBJET(TTraitementFichier, TObjetInterfacable, ITraitementSurModificationFichier);

 public:
  TTraitementFichier() : TObjetInterfacable(true) {}
  void FichierModifie(const QString &) override { ++Modifications; }
  void ErreurSurveillance(const QString &, const Exception &AException) override {
    ++Erreurs;
    Message = AException.Message();
  }
  int Modifications = 0;
  int Erreurs = 0;
  QString Message;
};

// Counts the watching thread's wake-ups of the main thread: it sets its "modified" flag first,
// so once a wake-up is counted, the next pass of the idle services hands that change on.
class TReveilsThreadPrincipal {
 public:
  TReveilsThreadPrincipal() {
    SetWakeMainThread([this] {
      {
        std::lock_guard<std::mutex> l(m_);
        ++reveils_;
      }
      cv_.notify_all();
    });
  }
  ~TReveilsThreadPrincipal() { SetWakeMainThread(nullptr); }
  int Nombre() {
    std::lock_guard<std::mutex> l(m_);
    return reveils_;
  }
  // Until more than ADeja wake-ups came (false after AMaxMs, a generous bound by default).
  bool Attendre(int ADeja, int AMaxMs = 30000) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::milliseconds(AMaxMs), [&] { return reveils_ > ADeja; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int reveils_ = 0;
};

bool Sauver(const QString &AFichier, const QString &AValeur) {
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      AFichier, QStringLiteral("1.0"), nullptr);
  TDomNode n;
  p->AjouterNoeud(QStringLiteral("Reseau"), 0, n, false);
  n.SetAttribute(QStringLiteral("valeur"), AValeur);
  return p->Sauver();
}
}  // namespace

TEST(SurveillantModificationFichier, UnChangementDUnAutreProcessusSignaleUneFois) {
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/config.xcfg");
  ASSERT_TRUE(Sauver(fichier, QStringLiteral("depart")));
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      fichier, QStringLiteral("1.0"), nullptr);
  const auto traitement =
      CreerInterface<ITraitementModifExternePersistanceApplicatif, TTraitementCompteur>(true);
  auto *compteur = static_cast<TTraitementCompteur *>(traitement.get());
  p->SetTraitementModifExterne(traitement);
  TReveilsThreadPrincipal reveils;
  p->SetSurveillance(true);
  EXPECT_TRUE(p->GetSurveillance());

  // Another file of the folder: written until the thread, which sets its watch up on its own
  // time, has seen it (its first look at the file always counts as a change), then passed on.
  QFile autre(dossier + QStringLiteral("/autre.txt"));
  ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
  for (int ecrits = 0; reveils.Nombre() == 0 && ecrits < 3000; ++ecrits) {
    autre.write("x");
    autre.flush();
    reveils.Attendre(0, 10);
  }
  ASSERT_EQ(reveils.Nombre(), 1);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(compteur->Appels, 0) << "another file is no change of the file";

  // Our own save: seen by the thread, handed on, and not a change for the owner.
  TDomNode n;
  p->AjouterNoeud(QStringLiteral("Local"), 0, n, false);
  ASSERT_TRUE(p->Sauver());
  ASSERT_TRUE(reveils.Attendre(1));
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(compteur->Appels, 0) << "our own save is no outside change";

  const int avant = reveils.Nombre();
  const pid_t ecrivain =
      test2p::Lancer([&] { return Sauver(fichier, QStringLiteral("ailleurs")) ? 0 : 1; });
  ASSERT_EQ(test2p::Attendre(ecrivain), 0);
  ASSERT_TRUE(reveils.Attendre(avant));
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(compteur->Appels, 1);
  EXPECT_FALSE(compteur->AuMomentDeSauver);
  for (int i = 0; i < 50; ++i) TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(compteur->Appels, 1) << "reported once";

  p->SetSurveillance(false);
  EXPECT_FALSE(p->GetSurveillance());
  ASSERT_EQ(test2p::Attendre(
                test2p::Lancer([&] { return Sauver(fichier, QStringLiteral("encore")) ? 0 : 1; })),
            0);
  for (int i = 0; i < 50; ++i) TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(compteur->Appels, 1) << "no report once watching is off";
}

TEST(SurveillantModificationFichier, EchecSignaleEtRedemarrageUneMinutePlusTard) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  const QString dossier = testenv::NouveauDossier() + QStringLiteral("/pas-encore");
  const auto traitement = CreerInterface<ITraitementSurModificationFichier, TTraitementFichier>();
  auto *t = static_cast<TTraitementFichier *>(traitement.get());
  auto *s = Creer<TSurveillantModificationFichier>(dossier + QStringLiteral("/config.xcfg"),
                                                   FILE_NOTIFY_CHANGE_LAST_WRITE, traitement);
  const ComPtr<IServiceVelmoSurveillantModificationFichier> service(s);
  // The thread fails at once on its own time; the service reports it at its next step.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (t->Erreurs == 0 && std::chrono::steady_clock::now() < limite) {
    service->Traiter();
    if (t->Erreurs == 0) std::this_thread::yield();
  }
  ASSERT_EQ(t->Erreurs, 1);
  EXPECT_TRUE(t->Message.contains(QStringLiteral("FindFirstChangeNotification")))
      << t->Message.toStdString();
  EXPECT_FALSE(s->ThreadActif());
  service->Traiter();
  EXPECT_EQ(s->GetEcheanceRedemarrage(), horloge.TickCount() + 60000);
  QDir().mkpath(dossier);
  horloge.Avancer(59999);
  service->Traiter();
  EXPECT_FALSE(s->ThreadActif());
  TReveilsThreadPrincipal reveils;
  horloge.Avancer(1);
  service->Traiter();
  EXPECT_TRUE(s->ThreadActif());

  // The new thread watches: a change is reported (written again until the thread, which starts
  // on its own time, has set its watch up and woken the main thread).
  for (int i = 0; reveils.Nombre() == 0 && i < 3000; ++i) {
    QFile f(dossier + QStringLiteral("/config.xcfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(i + 1, 'x'));
    f.close();
    reveils.Attendre(0, 10);
  }
  service->Traiter();
  EXPECT_EQ(t->Modifications, 1);
  EXPECT_EQ(t->Erreurs, 1);
  service->Detacher();
}
