// The test bench of the configuration thread: a thread on a folder of its own, a blocking wait
// it wakes, a treatment that counts its calls, and a barrier that lets every earlier wake-up end.
#pragma once
#include <functional>
#include <memory>

#include <QFile>

#include "core/objets/AttenteBloquante.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "network/confighttp/ThreadConfigClientsHttp.h"
#include "tests/support/TestEnv.h"

namespace bancconfig {

// A condition given by a function.
class TConditionFonction : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionFonction, TObjetInterfacable, IConditionFinDAttente);

 public:
  explicit TConditionFonction(std::function<bool()> AFonction)
      : TObjetInterfacable(true), FFonction(std::move(AFonction)) {}
  bool EstAtteinte(bool AForcer, bool) override { return AForcer || FFonction(); }

 private:
  std::function<bool()> FFonction;
};

// A treatment that runs a function at each call and finishes after a number of calls; until
// then it wakes the thread again, as a worker ending would.
class TTraitementTest : public TObjetInterfacable, public ITraitementConfigClientsHttp {
  INTERFACES_OBJET(TTraitementTest, TObjetInterfacable, ITraitementConfigClientsHttp);

 public:
  TTraitementTest(TThreadConfigClientsHttp *AThread, int AAppels,
                  std::function<void(TypeConfigClientsHttp &)> AAction = nullptr,
                  ComPtr<IReveilThread> AReveil = nullptr)
      : TObjetInterfacable(true),
        FThread(AThread),
        FAppelsVoulus(AAppels),
        FAction(std::move(AAction)),
        FReveil(std::move(AReveil)) {}
  void Traiter(TypeConfigClientsHttp &AConfig) override {
    if (FAction) FAction(AConfig);
    if (++FAppels >= FAppelsVoulus) {
      FAcheve = true;
      if (FReveil) FReveil->Reveiller();
    } else {
      FThread->SignalerEvenement();
    }
  }
  bool EstAcheve() override { return FAcheve.load(); }
  int Appels() const { return FAppels.load(); }

 private:
  TThreadConfigClientsHttp *FThread;
  int FAppelsVoulus;
  std::function<void(TypeConfigClientsHttp &)> FAction;
  ComPtr<IReveilThread> FReveil;
  std::atomic<int> FAppels{0};
  std::atomic<bool> FAcheve{false};
};

struct TBanc {
  QString Dossier = testenv::NouveauDossier(QStringLiteral("confighttp")) + u'/';
  QString Fichier = Dossier + QLatin1String(NomFichierConfigClientsHttp);
  ComPtr<IAttente> Attente = NouvelleAttenteBloquante();
  std::unique_ptr<TThreadConfigClientsHttp> Thread;

  void Demarrer() {
    Thread =
        std::make_unique<TThreadConfigClientsHttp>(Dossier, QStringLiteral("Velmo tests"), Attente);
    Thread->Start();
    Thread->AttendreFinInitialisation();
  }
  ~TBanc() {
    if (Thread) {
      Thread->DemanderArret();
      Thread->WaitFor();
    }
  }
  void Attendre(std::function<bool()> condition) {
    Attente->Attendre(
        CreerInterface<IConditionFinDAttente, TConditionFonction>(std::move(condition)), 1000);
  }
  // Every wake-up before this one has ended, its write included: the treatment's first call
  // comes in a later wake-up than anything signalled before, its second in the one after.
  void Barriere() {
    auto *t = Creer<TTraitementTest>(Thread.get(), 2, nullptr, Attente);
    const ComPtr<ITraitementConfigClientsHttp> traitement(t);
    Thread->AjouterTraitement(traitement);
    Attente->Attendre(
        CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(
            Thread.get(), traitement),
        1000);
  }
  TypeConfigClientsHttp Copie() {
    TypeConfigClientsHttp c;
    c.FRevision = -1;
    Thread->VerifierChangementConfig(c, false);
    return c;
  }
  // Another process saves the file.
  void EcrireAilleurs(const std::function<void(TDomNode)> &AModifier) {
    auto autre = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
        Fichier, QStringLiteral("1"), nullptr);
    AModifier(autre->GetRacine());
    ASSERT_TRUE(autre->Sauver());
  }
  QByteArray Contenu() const {
    QFile f(Fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

}  // namespace bancconfig
