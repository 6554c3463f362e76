/*
 * Links two managers in memory and checks that a notification raised on one reaches the local
 * subscribers of the other. A call goes from the sender's broadcaster through a subscribed proxy
 * to a small invoker, which hands it to the receiving manager; there a second proxy triggers the
 * local invoker, and the subscribers write to a shared journal. The proxies are then removed to
 * show that the link is cut.
 */
#include "serialisation/interlocuteur/GestionnaireInvocateursMultiplesCS.h"

#include <gtest/gtest.h>

#include "platform/rtti/Descriptions.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"
#include "tests/serialisation/ClassesInvocation.h"

using namespace Qt::StringLiterals;

namespace {
struct INotificationEssai : IInterface {
  DECLARE_IID(IInterface, "{8B3E5D21-6C04-4F9A-A7E2-1D9C3B5F7A01}");
  virtual void Signaler(const QString &ATexte) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(INotificationEssai);
// The description of the service is built from this type information, so the parameter's name and
// flags, given by hand, must agree with the C++ signature.
RTTI_DECRIRE_TYPE(INotificationEssai, t) {
  DecrireInterface<INotificationEssai>(t, "INotificationEssai")
      .Methode("Signaler", &INotificationEssai::Signaler, {{"ATexte", {pfConst}}});
}
VELMO_INTERFACE_INVOCABLE(INotificationEssai, TTalonNotificationEssai,
                          &INotificationEssai::Signaler);
class TTalonNotificationEssai final : public TTalonInterface<INotificationEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  // The method is named as a template argument, so the call to forward is chosen at compile time.
  void Signaler(const QString &ATexte) override {
    Transmettre<&INotificationEssai::Signaler>(ATexte);
  }
};

namespace {
class TAbonneEssai : public TObjetInterfacable, public INotificationEssai {
  INTERFACES_OBJET(TAbonneEssai, TObjetInterfacable, INotificationEssai);

 public:
  explicit TAbonneEssai(QStringList *journal, QString nom)
      : TObjetInterfacable(true), journal_(journal), nom_(std::move(nom)) {}
  // The name comes before the text, so the journal shows both who was called and in which order.
  void Signaler(const QString &ATexte) override { journal_->append(nom_ + u':' + ATexte); }

 private:
  QStringList *journal_;
  QString nom_;
};

// Hands calls to a serving CS manager, as the peer's interlocutor would.
class TInvocateurVersCS : public TObjetInterfacable, public IInvocateurService {
  INTERFACES_OBJET(TInvocateurVersCS, TObjetInterfacable, IInvocateurService);

 public:
  explicit TInvocateurVersCS(TGestionnaireInvocateursMultiplesCS *pair)
      : TObjetInterfacable(true), pair_(pair) {}
  uint32_t GetTypeDeClient() override { return 0xFFFFFFFF; }
  bool EstCallback() override { return false; }
  void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) override {
    AContexte = nullptr;
  }
  // Passes the call on directly, without any transport. The added bit is combined with the
  // caller's: 0x100 is handed over as 0x110.
  void Invoquer(const TGUID &AGuid, int32_t AIndice, const TBytes &AParametres,
                int32_t AAutorisations, bool, TBytes &AResultat) override {
    // A notification frame carries 0x10, which the check ignores.
    AResultat = pair_->InvoquerService(AGuid, AIndice, AParametres, {}, nullptr, nullptr,
                                       AAutorisations | 0x10);
  }

 private:
  // Not owned: the receiving manager must outlive this invoker, which is why the test declares it
  // first.
  TGestionnaireInvocateursMultiplesCS *pair_;
};

// Both sides get their proxy here, each a new one, so their descriptions and the 0x100 bits agree.
// The sender alone gives its proxy an invoker afterwards.
ComPtr<IProxyServiceInvocable> ProxyNotification() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(
      TypeInfo<INotificationEssai>());
  info->SetAutorisationsSpeciales(0x100);
  return TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false, nullptr);
}
}  // namespace

TEST(GestionnaireInvocateursMultiplesCS, UneNotificationDuPairAtteintLesAbonnesLocaux) {
  DeclarerClassesInvocation();
  EnregistrerProxiesServicesInvocables();
  EnregistrerInterfaceGeneree<INotificationEssai>();
  QStringList journal;
  // The receiving side: local subscribers on its manager, the notification proxy broadcasting.
  TGestionnaireInvocateursMultiplesCS recepteur;
  auto invocateur = recepteur.GetInvocateur<INotificationEssai>();
  ComPtr<INotificationEssai> un =
      CreerInterface<INotificationEssai, TAbonneEssai>(&journal, u"un"_s);
  ComPtr<INotificationEssai> deux =
      CreerInterface<INotificationEssai, TAbonneEssai>(&journal, u"deux"_s);
  invocateur->Abonner(un, false);
  invocateur->Abonner(deux, false);
  recepteur.AjouterProxy(ProxyNotification(), apiProxyDelencheInvocateur);
  EXPECT_TRUE(recepteur.ProxyRecense(INotificationEssai::IID));

  // The sending side: its own invoker's broadcasts go to the peer through a subscribed proxy.
  TGestionnaireInvocateursMultiplesCS emetteur;
  auto proxy = ProxyNotification();
  proxy->SetInvocateur(CreerInterface<IInvocateurService, TInvocateurVersCS>(&recepteur));
  // The mode is the opposite of the receiver's: here the proxy itself subscribes to the local
  // invoker, so one subscriber is counted below although the test never calls Abonner on this
  // side.
  emetteur.AjouterProxy(proxy, apiInvocateurDelencheProxy);
  auto diffusion = emetteur.GetInvocateur<INotificationEssai>();
  EXPECT_EQ(diffusion->NombreAbonnes(), 1);
  ComPtr<INotificationEssai> diffuseur;
  diffusion->GetDiffuseur(diffuseur);
  diffuseur->Signaler(u"mise à jour"_s);
  EXPECT_EQ(journal, (QStringList{u"un:mise à jour"_s, u"deux:mise à jour"_s}));

  // Emptied, the proxies are dissociated: nothing reaches the peer any more.
  emetteur.ViderListeProxies();
  EXPECT_EQ(diffusion->NombreAbonnes(), 0);
  recepteur.ViderListeProxies();
  ComPtr<IInterface> service;
  // The test still holds the proxy, yet it no longer gives out a service once its manager has let
  // it go.
  proxy->GetService(service);
  EXPECT_FALSE(service);
}
