// The processor time a communication service costs while nothing is said: a message-mode pipe
// server behind its connector, active on the application's main loop (offscreen), with 20 pipe
// clients of this process connected and silent, over 10 s (getrusage: user + system time of
// every thread). Prints the share of one core (target: under 1 %) and the context switches of
// the process meanwhile, which count its wake-ups.
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "bench/Cibles.h"
#include "bench/PartProcesseur.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/application/BouclePrincipale.h"
#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/ConnecteurServiceCommunication.h"

namespace {

constexpr int NbClients = 20;

class TCompteurOuvertures final : public TInterfacedObject, public IAbonneServiceCommunication {
  INTERFACES_OBJET(TCompteurOuvertures, TInterfacedObject, IAbonneServiceCommunication);

 public:
  void TraiterFinInitialisation() override { pret = true; }
  void TraiterOuvertureCanal(TCanal, const QString &) override { ++ouvertures; }
  void TraiterFermetureCanal(TCanal) override {}
  void TraiterReceptionDonnees(TCanal, TBytes &) override {}
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &AErreur) override {
    std::fprintf(stderr, "%s\n", AErreur.toUtf8().constData());
  }
  void TraiterFinService(int32_t) override {}
  bool pret = false;
  int ouvertures = 0;
};

// Lets the loop's idle step return instead of blocking once ATest holds.
class TConditionTest final : public TConditionBoucle {
 public:
  explicit TConditionTest(std::function<bool()> ATest) : FTest(std::move(ATest)) {}
  bool EstAtteinte(bool, bool) override { return FTest(); }

 private:
  std::function<bool()> FTest;
};

void TournerJusqua(TApplication &AApp, std::function<bool()> ATest) {
  TConditionTest condition(ATest);
  while (!ATest()) AApp.TraiterMessage(&condition);
}

int64_t ChangementsContexte() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_nvcsw + r.ru_nivcsw;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dossier;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossier.path()));
  std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
  int code = 0;
  {
    TApplication app;
    BrancherServicesApplication(app);
    const QString nom = QStringLiteral("\\\\.\\pipe\\Velmo\\Repos");
    auto connecteur =
        CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
            CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
                nom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u),
            NouvelleAttenteApplicationVcl(), nullptr, 0);
    auto compteur = ComPtr<TCompteurOuvertures>(Creer<TCompteurOuvertures>());
    ComPtr<IInvocateurAbonnesServiceCommunication> invocateur;
    connecteur->GetInvocateurAbonnes(invocateur);
    invocateur->Abonner(ComPtr<IAbonneServiceCommunication>(compteur.get()), false);
    // Started without the activation wait: on this loop the wait's idle test would read "from
    // idle" as the application stopping.
    connecteur->Demarrer();
    TournerJusqua(app, [&] { return compteur->pret; });
    std::vector<THandle> clients;
    for (int i = 0; i < NbClients; ++i) {
      const THandle h = CreateFile(nom, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
      if (h == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "Connexion %d impossible (%u)\n", i + 1, GetLastError());
        code = 1;
        break;
      }
      clients.push_back(h);
    }
    if (code == 0) TournerJusqua(app, [&] { return compteur->ouvertures == NbClients; });
    if (code == 0) {
      const int64_t changements0 = ChangementsContexte();
      const double part = MesurerPhase(app, 10);
      const int64_t changements = ChangementsContexte() - changements0;
      std::printf(
          "Service de communication actif, %d connexions silencieuses, 10 s : %.3f %% d'un cœur, "
          "%lld changements de contexte\n",
          NbClients, 100 * part, static_cast<long long>(changements));
      cibles::ImprimerValeur("part d'un cœur, service actif et silencieux", 100 * part, 1, "%");
      if (compteur->ouvertures != NbClients) {
        std::fprintf(stderr, "%d ouvertures au lieu de %d\n", compteur->ouvertures, NbClients);
        code = 1;
      }
    }
    for (const THandle h : clients) (void)CloseHandle(h);
    connecteur->SetActif(false);
  }
  return code;
}
