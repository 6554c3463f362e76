/*
 * Tests calls to a service through proxies, from the typed stub down to the bytes of a request and
 * its answer. A small calculation interface is described, given a stub and published in the list
 * of an interlocutor; a second list retrieves the proxies through an invoker that loops straight
 * back to the first. Calls on the retrieved interface thus cross serialisation both ways without a
 * network. Other tests skip the stub and hand raw parameters to the serving list, to pin down byte
 * order, authorisation bits and error messages. The suite's registrations must run before any of
 * this.
 */
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtti/Descriptions.h"
#include "serialisation/interlocuteur/Interlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/serialisation/RelectureProxy.h"

using namespace Qt::StringLiterals;

namespace {
// Method numbers follow the declaration order and start at 3, so Additionner is 3 and Diviser 4.
// Inserting or moving a method shifts the numbers used by the raw requests below.
struct ICalculEssai : IInterface {
  DECLARE_IID(IInterface, "{6F1D2C83-0A47-4E5B-9C36-D82E7B14A901}");
  virtual int32_t Additionner(int32_t A, int32_t B) = 0;
  virtual void Diviser(int32_t A, int32_t B, int32_t &AQuotient, int32_t &AReste) = 0;
  virtual QString Saluer(const QString &ANom, std::vector<int32_t> &AHistorique) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(ICalculEssai);
// The flags decide what travels: pfOut parameters are absent from the request and come back in the
// answer, while a pfVar one goes both ways. The names count too, since a proxy whose method names
// differ is refused on reading.
RTTI_DECRIRE_TYPE(ICalculEssai, t) {
  DecrireInterface<ICalculEssai>(t, "ICalculEssai")
      .Methode("Additionner", &ICalculEssai::Additionner, {{"A", {}}, {"B", {}}})
      .Methode("Diviser", &ICalculEssai::Diviser,
               {{"A", {}}, {"B", {}}, {"AQuotient", {pfOut}}, {"AReste", {pfOut}}})
      .Methode("Saluer", &ICalculEssai::Saluer, {{"ANom", {pfConst}}, {"AHistorique", {pfVar}}});
}
// Lists the methods in the same order as the interface and its description; keep the three in
// step.
VELMO_INTERFACE_INVOCABLE(ICalculEssai, TTalonCalculEssai, &ICalculEssai::Additionner,
                          &ICalculEssai::Diviser, &ICalculEssai::Saluer);
// The calling side's implementation. Each override names its method as a template argument, so the
// choice is made at compile time, and passes its reference parameters on for Transmettre to fill
// from the answer.
class TTalonCalculEssai final : public TTalonInterface<ICalculEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  int32_t Additionner(int32_t A, int32_t B) override {
    return Transmettre<&ICalculEssai::Additionner>(A, B);
  }
  void Diviser(int32_t A, int32_t B, int32_t &AQuotient, int32_t &AReste) override {
    Transmettre<&ICalculEssai::Diviser>(A, B, AQuotient, AReste);
  }
  QString Saluer(const QString &ANom, std::vector<int32_t> &AHistorique) override {
    return Transmettre<&ICalculEssai::Saluer>(ANom, AHistorique);
  }
};

namespace {
constexpr int32_t IndiceDiviser = 4;
// First method of the proxy-management service, hence the same starting number, 3.
constexpr int32_t IndiceRecupererProxies = 3;
constexpr int32_t AutorisationsCalcul = 0x100;

// The real service, called on the serving side. The tests discard the pointer returned by its
// creation and reach it through the list given to the constructor.
class TServiceCalcul : public TServiceInvocable, public ICalculEssai {
  INTERFACES_OBJET(TServiceCalcul, TServiceInvocable, ICalculEssai);

 public:
  TServiceCalcul(TListeProxiesServicesInvocables *liste, uint32_t typeDeClient)
      : TServiceInvocable(liste), typeDeClient_(typeDeClient) {}
  int32_t Additionner(int32_t A, int32_t B) override { return A + B; }
  void Diviser(int32_t A, int32_t B, int32_t &AQuotient, int32_t &AReste) override {
    AQuotient = A / B;
    AReste = A % B;
  }
  QString Saluer(const QString &ANom, std::vector<int32_t> &AHistorique) override {
    // Appends to what the caller sent, so {7} coming back as {7, 6} proves that the vector
    // travelled in both directions. The size counts UTF-16 units, 6 for "Éloïse".
    AHistorique.push_back(static_cast<int32_t>(ANom.size()));
    return u"Bonjour "_s + ANom;
  }

 protected:
  void Publier() override {
    auto info =
        CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<ICalculEssai>());
    // A system frame, as the compact form gives every service read from it.
    info->SetAutorisationsSpeciales(AutorisationsCalcul);
    // The client kind acts as a bit mask: 0xFFFFFFFF publishes for any kind, 2 leaves out kind 32.
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(info, typeDeClient_, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    // Hands out the IInterface reached through ICalculEssai, not one from another base.
    return ComPtr<IInterface>(static_cast<ICalculEssai *>(this));
  }

 private:
  uint32_t typeDeClient_;
};

// Hands every call straight to the serving list, as a channel and the peer's interlocutor would.
class TInvocateurBoucle : public TObjetInterfacable, public IInvocateurService {
  INTERFACES_OBJET(TInvocateurBoucle, TObjetInterfacable, IInvocateurService);

 public:
  TInvocateurBoucle(TListeProxiesServicesInvocables *serveur, uint32_t typeDeClient)
      : TObjetInterfacable(true), serveur_(serveur), typeDeClient_(typeDeClient) {}
  uint32_t GetTypeDeClient() override { return typeDeClient_; }
  bool EstCallback() override { return false; }
  void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) override {
    AContexte = nullptr;
  }
  void Invoquer(const TGUID &AGuidService, int32_t AIndiceMethode, const TBytes &AParametres,
                int32_t AAutorisations, bool, TBytes &AResultat) override {
    // Noted before the call, so the bits are kept even when the service raises. An exception goes
    // straight up to the caller, since nothing is queued here.
    bits.push_back(AAutorisations);
    AResultat = serveur_->InvoquerService(AGuidService, AIndiceMethode, AParametres, {}, nullptr,
                                          nullptr, AAutorisations);
  }
  std::vector<int32_t> bits;

 private:
  // Not owned: the list must outlive this invoker.
  TListeProxiesServicesInvocables *serveur_;
  uint32_t typeDeClient_;
};

QByteArray Entier(int32_t v) {
  // Copies the four bytes in the machine's own order. Two of these joined form the eight-byte
  // parameters of Diviser.
  return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

// Counts the constraints checks its interlocutor tells.
class TAbonneVerifications final : public TObjetInterfacable, public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneVerifications, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  explicit TAbonneVerifications(int *compteur) : TObjetInterfacable(true), compteur_(compteur) {}
  void SurConnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurVerificationContraintesApplicatives(const TGUID &) override { ++*compteur_; }
  void SurAjoutIdentifiantImage(const TGUID &) override {}
  void SurSuppressionIdentifiantImage(const TGUID &) override {}
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &) override {}
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}

 private:
  // Belongs to the DeuxListes that subscribes this object, and must remain valid as long as
  // notifications can arrive.
  int *compteur_;
};

// A publishing side (an interlocutor: the two framework services, and the test service) and a
// calling side.
struct DeuxListes {
  // The serving list is a reference into the interlocutor, so the interlocutor must be declared,
  // and thus built, first. The subscriber is added before any call so that no check goes
  // uncounted.
  DeuxListes()
      : interlocuteur(Creer<TInterlocuteur>(0, nullptr, nullptr, false, TGUID(),
                                            TFSSerialisationGeneriqueV1::Classe(), false, TGUID(),
                                            TGUID())),
        serveur(*interlocuteur->GetListeProxies()) {
    ComPtr<IInvocateurAbonnesInterlocuteur> abonnes;
    interlocuteur->GetInvocateurAbonnes(abonnes);
    abonnes->Abonner(ComPtr<IAbonneInterlocuteur>(Creer<TAbonneVerifications>(&verifications)),
                     false);
    Creer<TServiceCalcul>(&serveur, 0xFFFFFFFF);
    // The raw pointer gives access to the recorded bits; the counted reference on the next line
    // keeps the object alive.
    invocateur = Creer<TInvocateurBoucle>(&serveur, 32);
    refInvocateur = ComPtr<IInvocateurService>(invocateur);
  }
  // Deactivates while the members still exist, in particular the counter that the subscriber
  // points to.
  ~DeuxListes() { interlocuteur->SetActif(false); }
  // Fills the client list by calling the serving side through the invoker, so these calls also
  // leave their bits in the record.
  void Recuperer() {
    ComPtr<IGestionDonneesAnnexes> gestion;
    RecupererProxiesDistants(client, refInvocateur, nullptr, gestion,
                             TFSSerialisationGeneriqueV1::Classe());
  }
  ComPtr<IInterlocuteur> interlocuteur;
  TListeProxiesServicesInvocables &serveur;
  TListeProxiesServicesInvocables client;
  TInvocateurBoucle *invocateur;
  ComPtr<IInvocateurService> refInvocateur;
  int verifications = 0;
};

class ProxyServiceInvocable : public ::testing::Test {
 protected:
  // Runs once, before the first test. The last registration is for the test interface itself,
  // whose stub a received proxy needs in order to answer.
  static void SetUpTestSuite() {
    DeclarerClassesInvocation();
    EnregistrerProxiesServicesInvocables();
    EnregistrerServicesProxies();
    EnregistrerInterfaceGeneree<ICalculEssai>();
  }
};
}  // namespace

TEST_F(ProxyServiceInvocable, UnServiceEstAppeleAuTraversDeDeuxListesBouclees) {
  DeuxListes l;
  l.Recuperer();
  // The proxy-management service is not for client kind 32; the two others are.
  EXPECT_EQ(l.client.Nombre(), 2);
  EXPECT_FALSE(l.client.ProxyRecense(IServiceGestionProxies::IID));
  EXPECT_EQ(l.verifications, 1);
  // Retrieval makes two calls: the first carries the 0x8100 required by RecupererProxies, the
  // second only 0x100. The record is then cleared so that the final check sees the three
  // calculation calls alone.
  EXPECT_EQ(l.invocateur->bits, (std::vector<int32_t>{0x8100, 0x100}));
  l.invocateur->bits.clear();

  ComPtr<IInterface> service;
  ASSERT_TRUE(l.client.TryGetServiceDeGuid(ICalculEssai::IID, service));
  auto calcul = Supports<ICalculEssai>(service);
  ASSERT_TRUE(calcul);
  // A received proxy has no implementing object: its posed interface answers.
  ComPtr<IInterface> objet;
  l.client.GetProxy(ICalculEssai::IID)->GetService(objet);
  EXPECT_FALSE(objet);
  EXPECT_EQ(static_cast<IInterface *>(calcul.get()), service.get());

  EXPECT_EQ(calcul->Additionner(2, 40), 42);
  int32_t quotient = 0, reste = 0;
  // Both results start at 0, so 3 and 2 can only come from the answer.
  calcul->Diviser(17, 5, quotient, reste);
  EXPECT_EQ(quotient, 3);
  EXPECT_EQ(reste, 2);
  std::vector<int32_t> historique{7};
  EXPECT_EQ(calcul->Saluer(u"Éloïse"_s, historique), u"Bonjour Éloïse"_s);
  EXPECT_EQ(historique, (std::vector<int32_t>{7, 6}));
  // The method number travels unchanged, with the service's bits.
  EXPECT_EQ(l.invocateur->bits, std::vector<int32_t>(3, AutorisationsCalcul));
}

TEST_F(ProxyServiceInvocable, DeuxSortiesVoyagentDeLaDerniereALaPremiere) {
  DeuxListes l;
  // Goes directly to the serving list to see the raw answer: 17 / 5 gives quotient 3 and remainder
  // 2, and the remainder, declared last, is written first.
  const TBytes sortie =
      l.serveur.InvoquerService(ICalculEssai::IID, IndiceDiviser, Entier(17) + Entier(5), {},
                                nullptr, nullptr, AutorisationsCalcul);
  EXPECT_EQ(sortie, Entier(2) + Entier(3));
}

TEST_F(ProxyServiceInvocable, LesBitsDeRecupererProxiesSontVerifiesSousLeMasque) {
  struct Cas {
    const char *nom;
    int32_t bits;
    bool accepte;
  };
  // 0x8000 and 0x100 must both be present. Extra bits 0x10, 0x1000, 0x80000 and 0x100000 are
  // ignored, whereas 0x1 is compared and makes 0x8101 fail.
  const Cas cas[] = {{"0x8100", 0x8100, true},
                     {"sans 0x100", 0x8000, false},
                     {"sans 0x8000", 0x100, false},
                     {"avec 0x1000 et 0x80000", 0x8100 | 0x1000 | 0x80000, true},
                     {"avec un bit de plus hors masque", 0x8100 | 0x10 | 0x100000, true},
                     {"avec un bit de plus sous le masque", 0x8100 | 0x1, false}};
  DeuxListes l;
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    const Erreur e = ErreurDe([&] {
      // The parameter is a valid client kind, so an accepted row runs to its end and yields an
      // empty message; a refusal can only come from the bits.
      l.serveur.InvoquerService(IServiceGestionProxies::IID, IndiceRecupererProxies, Entier(32), {},
                                nullptr, nullptr, c.bits);
    });
    EXPECT_EQ(
        e.message,
        c.accepte
            ? QString()
            : u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues."_s);
  }
}

TEST_F(ProxyServiceInvocable, LeTableauDesProxiesSuitLesTypesDeClient) {
  TListeProxiesServicesInvocables liste;
  Creer<TServiceGestionProxies>(&liste, nullptr, nullptr, nullptr);
  Creer<TServiceCalcul>(&liste, 0xFFFFFFFF);
  TypeTableauProxies pour32 = liste.TableauProxies(32);
  // Only the calculation service matches kind 32. With 0x80000000 the management service appears
  // as well, as the full mask of the other includes that bit.
  ASSERT_EQ(pour32.size(), 1u);
  TGUID guid;
  pour32[0]->GetGuidService(guid);
  EXPECT_EQ(guid, ICalculEssai::IID);
  EXPECT_EQ(liste.TableauProxies(0x80000000).size(), 2u);
  // Replacing: the same GUID added again takes the earlier one's place.
  TListeProxiesServicesInvocables autre;
  // Mask 2 shares no bit with 32, so once this proxy has replaced the first, kind 32 gets an empty
  // table while the count stays at 2.
  Creer<TServiceCalcul>(&autre, 2);
  liste.AjouterProxy(autre.GetProxy(ICalculEssai::IID));
  EXPECT_EQ(liste.Nombre(), 2);
  EXPECT_EQ(liste.GetProxy(ICalculEssai::IID).get(), autre.GetProxy(ICalculEssai::IID).get());
  EXPECT_TRUE(liste.TableauProxies(32).empty());
  // Setting a null proxy removes the entry for that GUID.
  liste.SetProxy(ICalculEssai::IID, nullptr);
  EXPECT_FALSE(liste.ProxyRecense(ICalculEssai::IID));
}

TEST_F(ProxyServiceInvocable, LesRequetesMalFormeesDonnentUneReponseDException) {
  DeuxListes l;
  // Three failures, each with its own message: a method number out of range, parameters that stop
  // after the first of two integers, and a service that was not published. The first two carry the
  // right bits, so access is not what fails.
  EXPECT_EQ(ErreurDe([&] {
              l.serveur.InvoquerService(ICalculEssai::IID, 99, {}, {}, nullptr, nullptr,
                                        AutorisationsCalcul);
            }).message,
            u"Indice de méthode hors limites (99)"_s);
  EXPECT_EQ(ErreurDe([&] {
              l.serveur.InvoquerService(ICalculEssai::IID, IndiceDiviser, Entier(17), {}, nullptr,
                                        nullptr, AutorisationsCalcul);
            }).message,
            u"Erreur de lecture du flux"_s);
  EXPECT_EQ(ErreurDe([&] {
              l.serveur.InvoquerService(IAbonneInterlocuteur::IID, 3, {}, {}, nullptr, nullptr, 0);
            }),
            (Erreur{u"EProxyNonRecense_GraveNePasIgnorer"_s,
                    u"Service non recensé "_s + IAbonneInterlocuteur::IID.ToString()}));
}

TEST_F(ProxyServiceInvocable, UnProxyDontLaDescriptionDiffereEstRefuse) {
  auto info =
      CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<ICalculEssai>());
  auto proxy = TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false, nullptr);
  for (bool alterer : {false, true}) {
    SCOPED_TRACE(alterer ? "altérée" : "conforme");
    // The proxy shares this description, so changing the name here changes what is written next.
    // The reader compares it with its own description of ICalculEssai; the unaltered pass shows
    // that the name alone causes the refusal.
    info->GetMethode(IndiceDiviser)->Nom = alterer ? u"Multiplier"_s : u"Diviser"_s;
    ComPtr<IInterface> lu;
    const Erreur e = RelireProxyCompact(proxy, lu);
    if (alterer) {
      EXPECT_TRUE(e.message.startsWith(u"La description du service ICalculEssai"_s))
          << e.message.toStdString();
      // A refused proxy must leave nothing behind for the caller to use.
      EXPECT_FALSE(lu);
    } else {
      EXPECT_EQ(e.classe, u"aucune"_s);
      EXPECT_TRUE(Supports<IProxyServiceInvocable>(lu));
    }
  }
}
