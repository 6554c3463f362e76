// Two interlocutors of this process over a real named pipe, each behind its own communication
// connector (a server end point and its client): the channel opens, both announce, a call and
// its answer cross the pipe in protocol 14 (one session key given to both ends) and in the
// legacy protocol 3; a channel opened and closed at once is reported once as rejected.
#include <gtest/gtest.h>

#include <functional>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/rtti/Descriptions.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "tests/peers/ServicePair.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"

using namespace Qt::StringLiterals;

namespace {
struct ICalculTube : IInterface {
  DECLARE_IID(IInterface, "{6C2F8A51-0D3E-4B79-A1C4-95E7B3D20A11}");
  virtual int32_t Tripler(int32_t A) = 0;
  virtual QString Echo(const QString &ATexte) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(ICalculTube);
RTTI_DECRIRE_TYPE(ICalculTube, t) {
  DecrireInterface<ICalculTube>(t, "ICalculTube")
      .Methode("Tripler", &ICalculTube::Tripler, {{"A", {}}})
      .Methode("Echo", &ICalculTube::Echo, {{"ATexte", {pfConst}}});
}
VELMO_INTERFACE_INVOCABLE(ICalculTube, TTalonCalculTube, &ICalculTube::Tripler, &ICalculTube::Echo);
class TTalonCalculTube final : public TTalonInterface<ICalculTube> {
 public:
  using TTalonInterface::TTalonInterface;
  int32_t Tripler(int32_t A) override { return Transmettre<&ICalculTube::Tripler>(A); }
  QString Echo(const QString &ATexte) override { return Transmettre<&ICalculTube::Echo>(ATexte); }
};

namespace interlocuteur_tube {
class TServiceCalculTube : public TServiceInvocable, public ICalculTube {
  INTERFACES_OBJET(TServiceCalculTube, TServiceInvocable, ICalculTube);

 public:
  TServiceCalculTube(TListeProxiesServicesInvocables *AListe, int32_t ABits)
      : TServiceInvocable(AListe), bits_(ABits) {}
  int32_t Tripler(int32_t A) override { return 3 * A; }
  QString Echo(const QString &ATexte) override { return ATexte; }

 protected:
  void Publier() override {
    auto info =
        CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<ICalculTube>());
    info->SetAutorisationsSpeciales(bits_);
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<ICalculTube *>(this));
  }

 private:
  int32_t bits_;
};

class TAbonneErreurs final : public TObjetInterfacable, public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneErreurs, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  TAbonneErreurs() : TObjetInterfacable(true) {}
  void SurConnexion(const ComPtr<IInterlocuteur> &) override { ++connexions; }
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  void SurAjoutIdentifiantImage(const TGUID &) override {}
  void SurSuppressionIdentifiantImage(const TGUID &) override {}
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &AMessage) override {
    erreurs << AMessage;
  }
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}
  QStringList erreurs;
  int connexions = 0;
};

QString NomTubeInterlocuteur() {
  static int compteur = 0;
  return QStringLiteral("\\\\.\\pipe\\Velmo\\Interlocuteur%1_%2").arg(::getpid()).arg(++compteur);
}

// One end: its connector (version given), its interlocutor, its factory.
struct TBout {
  TBout(const ComPtr<IPointDAttacheCanauxCommunication> &APoint, const ComPtr<IAttente> &AAttente,
        int32_t AVersion) {
    fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
        Creer<TFabriqueInvocateursInterlocuteurs>(32, AAttente, nullptr));
    connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
        APoint, AAttente, ComPtr<IInterface>(fabrique), AVersion);
    objet = Creer<TInterlocuteurServiceCommunication>(0, connecteur, nullptr, false, TGUID(),
                                                      TFSSerialisationGeneriqueV1::Classe());
    interlocuteur = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(objet));
    abonne = Creer<TAbonneErreurs>();
    ComPtr<IInvocateurAbonnesInterlocuteur> inv;
    interlocuteur->GetInvocateurAbonnes(inv);
    inv->Abonner(ComPtr<IAbonneInterlocuteur>(abonne), false);
  }
  ~TBout() {
    // Closes the channels, which withdraws their routes, then ends the routes to itself.
    connecteur->SetActif(false);
    interlocuteur->SetActif(false);
  }
  TGUID Id() const {
    TGUID id;
    interlocuteur->GetIdentifiant(id);
    return id;
  }
  // The origin identifier of the first image: the peer as this end knows it (the synthetic
  // identifier on a legacy channel).
  TGUID Pair() const {
    TypeInterlocuteurs connectes;
    interlocuteur->GetInterlocuteursConnectes(connectes);
    for (const auto &c : connectes) {
      if (!c->EstImage()) continue;
      TGUID id;
      c->GetIdInterlocuteurOrig(id);
      return id;
    }
    return TGUID();
  }
  bool Route(const TGUID &AId) const {
    TypeInfoInterlocuteursConnectes infos;
    interlocuteur->ObtenirInfoConnectes(nullptr, false, infos);
    for (const auto &i : infos)
      if (i.Identifiant == AId) return true;
    return false;
  }
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  ComPtr<IConnecteurServiceCommunication> connecteur;
  TInterlocuteurServiceCommunication *objet;
  ComPtr<IInterlocuteur> interlocuteur;
  TAbonneErreurs *abonne;
};

class InterlocuteurTube : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DeclarerClassesInterlocuteur();
    EnregistrerInterfaceGeneree<ICalculTube>();
  }
  void TearDown() override { TServicesApplication::Arreter(); }
  void AttendreQue(std::function<bool()> ATest) { attenteObjet->AttendreQue(std::move(ATest)); }
  ComPtr<ICalculTube> Client(TBout &ABout, const TGUID &ACible, int32_t ABits) {
    ComPtr<IInvocateurService> invocateur;
    ABout.fabrique->CreerInvocateur(ABout.interlocuteur, ACible, 0, 0, invocateur);
    auto info =
        CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<ICalculTube>());
    info->SetAutorisationsSpeciales(ABits);
    auto proxy = TProxyGeneriqueServiceInvocable::Creer(info, 32, false,
                                                        TFSSerialisationGeneriqueV1::Classe());
    proxy->SetInvocateur(invocateur);
    return Supports<ICalculTube>(proxy);
  }
  // The peer program's main loop.
  TAttentePair *attenteObjet = Creer<TAttentePair>();
  ComPtr<IAttente> attente{static_cast<IAttente *>(attenteObjet)};
};
}  // namespace interlocuteur_tube

using namespace interlocuteur_tube;

// Protocol 14 with a session key given to both ends (the calls are no system frames), and the
// legacy protocol 3, whose frames are system frames and whose peer has a synthetic identifier.
TEST_F(InterlocuteurTube, UnAppelTraverseLeTubeDansLesDeuxProtocoles) {
  struct Cas {
    const char *nom;
    int32_t version, bits;
    bool cle;
  };
  const Cas cas[] = {{"protocole 14", ProtocoleComplet, 0, true},
                     {"protocole 3", ProtocoleHistorique, AutTrameSysteme, false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    const QString nom = NomTubeInterlocuteur();
    TBout serveur(CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
                      nom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u),
                  attente, c.version);
    Creer<TServiceCalculTube>(serveur.interlocuteur->GetListeProxies(), c.bits);
    serveur.connecteur->SetActif(true);
    TBout client(CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
                     nom, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE),
                 attente, c.version);
    client.connecteur->SetActif(true);
    AttendreQue([&] { return !client.Pair().IsEmpty() && !serveur.Pair().IsEmpty(); });
    const TGUID pair = client.Pair();
    if (c.version == ProtocoleComplet) {
      EXPECT_EQ(pair, serveur.Id());
      const TBytes cle = QByteArrayLiteral("clé partagée des essais");
      client.interlocuteur->TransmettreCleSession(client.Id(), serveur.Id(), client.Id(), cle);
      serveur.interlocuteur->TransmettreCleSession(serveur.Id(), client.Id(), serveur.Id(), cle);
    } else {
      EXPECT_NE(pair, serveur.Id());  // the legacy peer is known by a synthetic identifier
    }
    auto calcul = Client(client, pair, c.bits);
    EXPECT_EQ(calcul->Tripler(14), 42);
    // Both ends share this loop: a call wakes it at most once for each of the three messages that
    // arrive at one end or the other, never for a message merely written (which made it 4 or 5).
    const int reveils = attenteObjet->Reveils;
    EXPECT_EQ(calcul->Tripler(5), 15);
    EXPECT_LE(attenteObjet->Reveils - reveils, 3);
    const QString long_ = QString(100000, u'é');
    EXPECT_EQ(calcul->Echo(long_), long_);
    EXPECT_TRUE(client.abonne->erreurs.isEmpty())
        << client.abonne->erreurs.join(u'|').toStdString();
  }
}
