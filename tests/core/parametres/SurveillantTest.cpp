// The watcher: a change made by another process reaches the owner once, through the idle
// services; a watching thread that fails is reported and restarted a minute later.
#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QFile>

#include "core/application/ServiceVelmo.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/parametres/SurveillantModificationFichier.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/NotificationsDossier.h"
#include "tests/core/parametres/Processus2.h"
#include "tests/core/parametres/TraitementCompteur.h"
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

// Turns the idle services until the condition holds (at most a few real seconds).
template <class F>
bool TournerJusqua(F ACondition) {
  for (int i = 0; i < 1000; ++i) {
    TServicesApplication::Invoquer(dsiIdle);
    if (ACondition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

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
  p->SetSurveillance(true);
  EXPECT_TRUE(p->GetSurveillance());

  // Our own saves and other files of the folder are not changes of the file for its owner.
  TDomNode n;
  p->AjouterNoeud(QStringLiteral("Local"), 0, n, false);
  ASSERT_TRUE(p->Sauver());
  QFile autre(dossier + QStringLiteral("/autre.txt"));
  ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
  autre.write("x");
  autre.close();
  // Time for the watching thread to see both changes and for the services to pass them on.
  for (int i = 0; i < 60; ++i) {
    TServicesApplication::Invoquer(dsiIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(compteur->Appels, 0);

  const pid_t ecrivain =
      test2p::Lancer([&] { return Sauver(fichier, QStringLiteral("ailleurs")) ? 0 : 1; });
  ASSERT_EQ(test2p::Attendre(ecrivain), 0);
  EXPECT_TRUE(TournerJusqua([&] { return compteur->Appels > 0; }));
  for (int i = 0; i < 50; ++i) TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(compteur->Appels, 1);
  EXPECT_FALSE(compteur->AuMomentDeSauver);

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
  for (int i = 0; i < 2000 && t->Erreurs == 0; ++i) {
    service->Traiter();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
  horloge.Avancer(1);
  service->Traiter();
  EXPECT_TRUE(s->ThreadActif());

  // The new thread watches: a change is reported (written again until the thread, which starts
  // on its own time, has set its watch up).
  for (int i = 0; i < 2000 && t->Modifications == 0; ++i) {
    if (i % 100 == 0) {
      QFile f(dossier + QStringLiteral("/config.xcfg"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(i / 100 + 1, 'x'));
    }
    service->Traiter();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(t->Modifications, 1);
  EXPECT_EQ(t->Erreurs, 1);
  service->Detacher();
}
