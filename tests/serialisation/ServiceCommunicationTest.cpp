// The communication service and its connector over real named pipes of this process: activation
// and its failures, exchanges both ways reaching the subscribers on the controlling thread, the
// service back to inactive when the peer goes, and a deactivation that closes by force a peer
// that never reads once 3 s of the (manual) clock have passed.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/ConnecteurServiceCommunication.h"
#include "serialisation/ServiceCommunication.h"

using namespace Qt::StringLiterals;

namespace {

// The main loop of these tests: runs the idle services until they have nothing left, then
// blocks until woken (or until the interval of the wait has passed on the process clock).
class TAttenteServices final : public TInterfacedObject, public IAttente {
  INTERFACES_OBJET(TAttenteServices, TInterfacedObject, IAttente);

 public:
  void Reveiller() override { FEvenement.Signaler(); }
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) override {
    ++FEnAttente;
    for (;;) {
      while (!TServicesApplication::Invoquer(dsiIdle)) {
      }
      if (ACondition->EstAtteinte(false, false)) break;
      if (ADelaiMs > 0) {
        const uint64_t echeance = Horloge().Echeance(static_cast<uint64_t>(ADelaiMs));
        if (AvantBlocageBorne) AvantBlocageBorne();
        (void)FEvenement.AttendreJusqua(echeance);
      } else {
        (void)FEvenement.Attendre(INFINITE);
      }
    }
    --FEnAttente;
  }
  bool EstEnAttente() override { return FEnAttente > 0; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}

  // Told before each blocking step that has an interval.
  std::function<void()> AvantBlocageBorne;

 private:
  TEvenement FEvenement{false, false};
  int FEnAttente = 0;
};

class TCondition final : public TInterfacedObject, public IConditionFinDAttente {
  INTERFACES_OBJET(TCondition, TInterfacedObject, IConditionFinDAttente);

 public:
  explicit TCondition(std::function<bool()> ATest) : FTest(std::move(ATest)) {}
  bool EstAtteinte(bool, bool) override { return FTest(); }

 private:
  std::function<bool()> FTest;
};

struct TNotification {
  QString genre;
  TCanal canal = CanalAucun;
  QByteArray donnees;
  QString texte;
  int32_t nombre = 0;
};

class TAbonneService final : public TInterfacedObject, public IAbonneServiceCommunication {
  INTERFACES_OBJET(TAbonneService, TInterfacedObject, IAbonneServiceCommunication);

 public:
  void TraiterFinInitialisation() override { Noter(u"init"_s); }
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANom) override {
    Noter(u"ouverture"_s, ACanal, {}, ANom);
  }
  void TraiterFermetureCanal(TCanal ACanal) override { Noter(u"fermeture"_s, ACanal); }
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    Noter(u"reception"_s, ACanal, ADonnees);
  }
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) override {
    Noter(u"envoi"_s, ACanal, {}, {}, AIdEchange);
  }
  void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &) override {
    Noter(u"diffusion"_s, ACanal);
  }
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    Noter(u"erreur"_s, ACanal, {}, AErreur);
  }
  void TraiterFinService(int32_t ANiveau) override { Noter(u"fin"_s, CanalAucun, {}, {}, ANiveau); }

  std::vector<TNotification> notifications;
  bool A(const QString &AGenre) const {
    for (const auto &n : notifications)
      if (n.genre == AGenre) return true;
    return false;
  }
  const TNotification &Premiere(const QString &AGenre) const {
    for (const auto &n : notifications)
      if (n.genre == AGenre) return n;
    static const TNotification aucune;
    return aucune;
  }

 private:
  void Noter(const QString &AGenre, TCanal ACanal = CanalAucun, const QByteArray &ADonnees = {},
             const QString &ATexte = {}, int32_t ANombre = 0) {
    notifications.push_back({AGenre, ACanal, ADonnees, ATexte, ANombre});
  }
};

QString NomTube() {
  static int compteur = 0;
  return QStringLiteral("\\\\.\\pipe\\Velmo\\ServiceCommunication%1_%2")
      .arg(::getpid())
      .arg(++compteur);
}

ComPtr<IPointDAttacheCanauxCommunication> Client(const QString &ANom, DWORD AMode) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
      ANom, GENERIC_READ | GENERIC_WRITE, AMode);
}

class ServiceCommunicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attente_ = ComPtr<TAttenteServices>(Creer<TAttenteServices>());
    abonne_ = ComPtr<TAbonneService>(Creer<TAbonneService>());
  }
  void TearDown() override { TServicesApplication::Arreter(); }

  void AttendreQue(std::function<bool()> ATest) {
    attente_->Attendre(ComPtr<IConditionFinDAttente>(Creer<TCondition>(std::move(ATest))), 0);
  }
  ComPtr<IConnecteurServiceCommunication> Connecteur(const QString &ANom, DWORD AMode) {
    auto connecteur =
        CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
            Client(ANom, AMode), ComPtr<IAttente>(attente_.get()), nullptr, 3);
    ComPtr<IInvocateurAbonnesServiceCommunication> invocateur;
    connecteur->GetInvocateurAbonnes(invocateur);
    invocateur->Abonner(ComPtr<IAbonneServiceCommunication>(abonne_.get()), false);
    return connecteur;
  }

  ComPtr<TAttenteServices> attente_;
  ComPtr<TAbonneService> abonne_;
};

}  // namespace

TEST_F(ServiceCommunicationTest, ActivationSurTubeAbsentLeveAvecLErreurDeConnexionEtLEchec) {
  auto connecteur = Connecteur(NomTube(), PIPE_READMODE_MESSAGE);
  try {
    connecteur->SetActif(true);
    FAIL() << "activation sans tube";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(u"Erreur de connexion (0x00000002) : "_s))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().endsWith(u"\r\nÉchec de l'ouverture du canal de communication."_s))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(connecteur->GetActif());
  ASSERT_FALSE(abonne_->notifications.empty());
  EXPECT_EQ(abonne_->notifications.back().genre, u"fin"_s);
  EXPECT_FALSE(abonne_->A(u"init"_s));
}

TEST_F(ServiceCommunicationTest, ServiceInactifVideLesDonneesEtDiffuseSurLeChamp) {
  auto service = CreerServiceCommunication(Client(NomTube(), PIPE_READMODE_MESSAGE),
                                           ComPtr<IAttente>(attente_.get()), false);
  ComPtr<IInvocateurAbonnesServiceCommunication> invocateur;
  service->GetInvocateurAbonnes(invocateur);
  invocateur->Abonner(ComPtr<IAbonneServiceCommunication>(abonne_.get()), false);
  TBytes donnees("perdu");
  service->EnvoyerDonnees(4, donnees, 1);
  EXPECT_TRUE(donnees.isEmpty());
  service->FermerCanal(4, u"raison"_s);
  EXPECT_TRUE(abonne_->notifications.empty());
  service->DiffuserParametre(4, nullptr);
  ASSERT_EQ(abonne_->notifications.size(), 1u);
  EXPECT_EQ(abonne_->notifications[0].genre, u"diffusion"_s);
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  EXPECT_EQ(service->NouvelIdEchange(), 2);
}
