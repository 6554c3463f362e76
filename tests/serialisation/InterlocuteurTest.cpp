// Interlocutors joined by in-memory channels: calls and their answers, exceptions of both
// kinds, nested calls, one-way calls, blocks, routes across a middle interlocutor, a second
// channel to the same peer, images and their queued notifications, a lost peer, interruption.
#include "serialisation/interlocuteur/Interlocuteur.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/base/Horloge.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/interlocuteur/InfoRoutage.h"
#include "serialisation/interlocuteur/SerialisateurParametreCallback.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/serialisation/ReseauInterlocuteursEssai.h"

using namespace Qt::StringLiterals;
using namespace reseau_essai;

namespace {
struct IServiceEssaiInterlocuteur : IInterface {
  DECLARE_IID(IInterface, "{3D6A94E2-8C1B-4F07-9E55-B2A7C4D81F63}");
  virtual int32_t Doubler(int32_t A) = 0;
  virtual void Echouer(int32_t AGenre) = 0;
  virtual int32_t Imbriquer(int32_t A) = 0;
  virtual void Signaler(int32_t A) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IServiceEssaiInterlocuteur);
RTTI_DECRIRE_TYPE(IServiceEssaiInterlocuteur, t) {
  DecrireInterface<IServiceEssaiInterlocuteur>(t, "IServiceEssaiInterlocuteur")
      .Methode("Doubler", &IServiceEssaiInterlocuteur::Doubler, {{"A", {}}})
      .Methode("Echouer", &IServiceEssaiInterlocuteur::Echouer, {{"AGenre", {}}})
      .Methode("Imbriquer", &IServiceEssaiInterlocuteur::Imbriquer, {{"A", {}}})
      .Methode("Signaler", &IServiceEssaiInterlocuteur::Signaler, {{"A", {}}});
}
VELMO_INTERFACE_INVOCABLE(IServiceEssaiInterlocuteur, TTalonServiceEssaiInterlocuteur,
                          &IServiceEssaiInterlocuteur::Doubler,
                          &IServiceEssaiInterlocuteur::Echouer,
                          &IServiceEssaiInterlocuteur::Imbriquer,
                          &IServiceEssaiInterlocuteur::Signaler);
class TTalonServiceEssaiInterlocuteur final : public TTalonInterface<IServiceEssaiInterlocuteur> {
 public:
  using TTalonInterface::TTalonInterface;
  int32_t Doubler(int32_t A) override {
    return Transmettre<&IServiceEssaiInterlocuteur::Doubler>(A);
  }
  void Echouer(int32_t AGenre) override {
    Transmettre<&IServiceEssaiInterlocuteur::Echouer>(AGenre);
  }
  int32_t Imbriquer(int32_t A) override {
    return Transmettre<&IServiceEssaiInterlocuteur::Imbriquer>(A);
  }
  void Signaler(int32_t A) override { Transmettre<&IServiceEssaiInterlocuteur::Signaler>(A); }
};

namespace {
struct IRappelEssai : IInterface {
  DECLARE_IID(IInterface, "{3D6A94E2-8C1B-4F07-9E55-B2A7C4D81F64}");
  virtual void Rappeler(int32_t A) = 0;
};
struct IServiceRappelEssai : IInterface {
  DECLARE_IID(IInterface, "{3D6A94E2-8C1B-4F07-9E55-B2A7C4D81F65}");
  virtual int32_t AvecRappel(const ComPtr<IRappelEssai> &ARappel, int32_t N) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IRappelEssai);
RTTI_DECRIRE_TYPE(IRappelEssai, t) {
  DecrireInterface<IRappelEssai>(t, "IRappelEssai")
      .Methode("Rappeler", &IRappelEssai::Rappeler, {{"A", {}}});
}
RTTI_DECLARER_TYPE(IServiceRappelEssai);
RTTI_DECRIRE_TYPE(IServiceRappelEssai, t) {
  DecrireInterface<IServiceRappelEssai>(t, "IServiceRappelEssai")
      .Methode("AvecRappel", &IServiceRappelEssai::AvecRappel, {{"ARappel", {pfConst}}, {"N", {}}});
}
VELMO_INTERFACE_INVOCABLE(IRappelEssai, TTalonRappelEssai, &IRappelEssai::Rappeler);
class TTalonRappelEssai final : public TTalonInterface<IRappelEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  void Rappeler(int32_t A) override { Transmettre<&IRappelEssai::Rappeler>(A); }
};
VELMO_INTERFACE_INVOCABLE(IServiceRappelEssai, TTalonServiceRappelEssai,
                          &IServiceRappelEssai::AvecRappel);
class TTalonServiceRappelEssai final : public TTalonInterface<IServiceRappelEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  int32_t AvecRappel(const ComPtr<IRappelEssai> &ARappel, int32_t N) override {
    return Transmettre<&IServiceRappelEssai::AvecRappel>(ARappel, N);
  }
};

namespace interlocuteur_essai {
constexpr int32_t IndiceEchouer = 4;
constexpr int32_t IndiceSignaler = 6;

ComPtr<IInfoServiceInvocable> InfoEssai() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(
      TypeInfo<IServiceEssaiInterlocuteur>());
  info->SetAutorisationsSpeciales(AutTrameSysteme);
  return info;
}

// A proxy of the test service in APoste towards ACible.
ComPtr<IServiceEssaiInterlocuteur> Client(TPoste &APoste, const TGUID &ACible,
                                          bool AAsynchrone = false, int32_t ABits = 0) {
  ComPtr<IInvocateurService> invocateur;
  APoste.fabrique->CreerInvocateur(APoste.interlocuteur, ACible, 0, 0, invocateur);
  auto info = InfoEssai();
  info->SetAutorisationsSpeciales(info->GetAutorisationsSpeciales() | ABits);
  auto proxy = TProxyGeneriqueServiceInvocable::Creer(info, 32, AAsynchrone,
                                                      TFSSerialisationGeneriqueV1::Classe());
  proxy->SetInvocateur(invocateur);
  return Supports<IServiceEssaiInterlocuteur>(proxy);
}

// The service each test interlocutor publishes; Imbriquer calls Doubler back on the caller.
class TServiceEssaiInterlocuteur : public TServiceInvocable, public IServiceEssaiInterlocuteur {
  INTERFACES_OBJET(TServiceEssaiInterlocuteur, TServiceInvocable, IServiceEssaiInterlocuteur);

 public:
  explicit TServiceEssaiInterlocuteur(TPoste &APoste)
      : TServiceInvocable(APoste.interlocuteur->GetListeProxies()), poste_(APoste) {}
  int32_t Doubler(int32_t A) override {
    echanges.push_back(poste_.interlocuteur->GetIdEchangeAppel());
    return 2 * A;
  }
  void Echouer(int32_t AGenre) override {
    if (AGenre == 0) throw EExceptionSerialisableAvecTitre(u"échec sérialisable"_s, u"titre"_s);
    throw EConvertError(u"échec ordinaire"_s);
  }
  int32_t Imbriquer(int32_t A) override {
    const int32_t echange = poste_.interlocuteur->GetIdEchangeAppel();
    TGUID appelant;
    poste_.interlocuteur->GetIdSourceAppel(appelant);
    const int32_t r = Client(poste_, appelant)->Doubler(A) + 1;
    // Restored once the nested call has ended.
    EXPECT_EQ(poste_.interlocuteur->GetIdEchangeAppel(), echange);
    echanges.push_back(echange);
    return r;
  }
  void Signaler(int32_t A) override { signaux.push_back(A); }
  std::vector<int32_t> echanges, signaux;

 protected:
  void Publier() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(InfoEssai(), 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceEssaiInterlocuteur *>(this));
  }

 private:
  TPoste &poste_;
};

// Notes what the interlocutor tells, in order.
class TAbonneJournal final : public TObjetInterfacable, public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneJournal, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  TAbonneJournal() : TObjetInterfacable(true) {}
  void SurConnexion(const ComPtr<IInterlocuteur> &) override { journal << u"connexion"_s; }
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override { journal << u"déconnexion"_s; }
  void SurVerificationContraintesApplicatives(const TGUID &) override {
    journal << u"contraintes"_s;
  }
  void SurAjoutIdentifiantImage(const TGUID &) override { journal << u"ajout image"_s; }
  void SurSuppressionIdentifiantImage(const TGUID &) override { journal << u"suppression image"_s; }
  void SurTrace(const QString &AMessage) override { journal << AMessage; }
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &AMessage) override {
    journal << u"erreur "_s + AMessage;
  }
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}
  QStringList journal;
};

TAbonneJournal *Abonner(TPoste &APoste) {
  auto *abonne = Creer<TAbonneJournal>();
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  APoste.interlocuteur->GetInvocateurAbonnes(inv);
  inv->Abonner(ComPtr<IAbonneInterlocuteur>(abonne), false);
  return abonne;
}

bool Route(TPoste &APoste, const TGUID &AId) {
  TypeInfoInterlocuteursConnectes infos;
  APoste.interlocuteur->ObtenirInfoConnectes(nullptr, false, infos);
  return std::any_of(infos.begin(), infos.end(),
                     [&](const TypeInfoInterlocuteurConnecte &i) { return i.Identifiant == AId; });
}

int NombreReponses(const TCanalEssai *ACanal) {
  return static_cast<int>(
      std::count_if(ACanal->envoyees.begin(), ACanal->envoyees.end(),
                    [](const TTrameEssai &t) { return t.autorisations & AutReponse; }));
}

class Interlocuteur : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DeclarerClassesInterlocuteur();
    EnregistrerInterfaceGeneree<IServiceEssaiInterlocuteur>();
    EnregistrerInterfaceGeneree<IRappelEssai>();
    EnregistrerInterfaceGeneree<IServiceRappelEssai>();
    EnregistrerSerialisateursCallback();
  }
  TReseau reseau;
  TAttenteEssai *attenteObjet = Creer<TAttenteEssai>(reseau);
  ComPtr<IAttente> attente{attenteObjet};
};
}  // namespace interlocuteur_essai

using namespace interlocuteur_essai;

TEST_F(Interlocuteur, DescriptionEtEtatsInitiaux) {
  auto *image =
      Creer<TInterlocuteur>(5, nullptr, nullptr, false, TGUID(), nullptr, true, TGUID(), TGUID());
  ComPtr<IInterlocuteur> ref(static_cast<IInterlocuteur *>(image));
  QString nom;
  ref->GetNom(nom);
  TGUID id;
  ref->GetIdentifiant(id);
  EXPECT_TRUE(nom.startsWith(u"{\"type\":\"endpoint\",\"id\":\""_s + id.ToString() + u"\""_s));
  EXPECT_TRUE(nom.endsWith(u"\"attributes\":\"0x00000005\"}"_s)) << nom.toStdString();
  EXPECT_TRUE(ref->EstActif());
  EXPECT_FALSE(ref->ProxiesActifs());  // an image starts inactive
  EXPECT_EQ(ref->GetListeProxies()->Nombre(), 0);
  TPoste poste(reseau, attente);
  EXPECT_TRUE(poste.interlocuteur->ProxiesActifs());
  EXPECT_TRUE(poste.interlocuteur->GetListeProxies()->ProxyRecense(IServiceGestionProxies::IID));
  ref->SetActif(false);
  EXPECT_FALSE(ref->EstActif());
  EXPECT_EQ(ErreurDe([&] { ref->TransmettreReponse(id, id, 1, 0, 0, {}); }),
            (Erreur{u"Exception"_s, u"Le canal de communication a été fermé."_s}));
}

TEST_F(Interlocuteur, AppelsExceptionsEtAppelsImbriquesAuTraversDUnCanal) {
  TPoste a(reseau, attente), b(reseau, attente);
  Creer<TServiceEssaiInterlocuteur>(a);
  auto *serviceB = Creer<TServiceEssaiInterlocuteur>(b);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  ASSERT_TRUE(Route(a, b.Id()));
  auto client = Client(a, b.Id());
  EXPECT_EQ(client->Doubler(21), 42);
  EXPECT_EQ(ErreurDe([&] { client->Echouer(0); }),
            (Erreur{u"EExceptionSerialisableAvecTitre"_s, u"échec sérialisable"_s}));
  try {
    client->Echouer(1);
    ADD_FAILURE() << "rien n'a été levé";
  } catch (EExceptionRendueSerialisable &e) {
    EXPECT_EQ(e.Message(), u"échec ordinaire"_s);
    EXPECT_EQ(e.FNomClasseExceptionOrigine, u"EConvertError"_s);
  }
  // b calls a back while a waits for b's answer: two exchanges, each with its own answer.
  EXPECT_EQ(client->Imbriquer(5), 11);
  ASSERT_EQ(serviceB->echanges.size(), 2u);
  EXPECT_NE(serviceB->echanges[0], serviceB->echanges[1]);
  EXPECT_EQ(attenteObjet->profondeurMax, 2);
}

TEST_F(Interlocuteur, UnAppelSansReponseAttendueEstServiSansJamaisEtreRepondu) {
  TPoste a(reseau, attente), b(reseau, attente);
  auto *serviceB = Creer<TServiceEssaiInterlocuteur>(b);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  const TBytes params("\x07\0\0\0", 4);
  struct Cas {
    const char *nom;
    int32_t echange, autorisations;
    TGUID source;
    int32_t methode;
  };
  const TGUID inconnue = TGUID::Nouveau();
  const Cas cas[] = {
      {"asynchrone par le proxy", 0, AutTrameSysteme, a.Id(), IndiceSignaler},
      {"bit 0x80000 avec un échange", 9, AutTrameSysteme | AutSansReponse, a.Id(), IndiceSignaler},
      {"échange 0 d'une source inconnue", 0, AutTrameSysteme, inconnue, IndiceSignaler},
      {"échange 0 d'une source inconnue qui échoue", 0, AutTrameSysteme, inconnue, IndiceEchouer},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    serviceB->signaux.clear();
    if (c.echange == 0 && c.source == a.Id()) {
      Client(a, b.Id(), true)->Signaler(7);
    } else {
      liaison.a->Transmettre(
          a.interlocuteur, c.source, b.Id(), c.echange, c.autorisations | AutRequete,
          EcrireRequeteTrame(IServiceEssaiInterlocuteur::IID, c.methode, params, {}));
    }
    reseau.Pomper();
    EXPECT_EQ(serviceB->signaux,
              (c.methode == IndiceSignaler ? std::vector<int32_t>{7} : std::vector<int32_t>{}));
    EXPECT_EQ(NombreReponses(liaison.b), 0);
    EXPECT_TRUE(liaison.b->erreurs.empty());
  }
}

TEST_F(Interlocuteur, CasDeReceptionEtDeRoutage) {
  TPoste a(reseau, attente), b(reseau, attente);
  Creer<TServiceEssaiInterlocuteur>(b);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  const TGUID inconnue = TGUID::Nouveau();
  auto requete =
      EcrireRequeteTrame(IServiceEssaiInterlocuteur::IID, IndiceSignaler, TBytes(4, '\0'), {});
  // A frame with no known bit is refused.
  EXPECT_EQ(ErreurDe([&] {
              b.interlocuteur->Transmettre(liaison.refB, a.Id(), b.Id(), 0, AutNotification, {});
            }),
            (Erreur{u"EExceptionSerialisable"_s, u"La requête a un format incorrect."_s}));
  // Bit 1 is tested before 0x4000: the payload is read as routing information.
  EXPECT_EQ(ErreurDe([&] {
              b.interlocuteur->Transmettre(liaison.refB, a.Id(), b.Id(), 0, AutSonde | AutAnnonce,
                                           {});
            }).classe,
            u"EExceptionMauvaisFormatInfoRoutage"_s);
  // An answer is expected from a source without route: refused before anything is served.
  EXPECT_EQ(
      ErreurDe([&] {
        b.interlocuteur->TransmettreRequete(inconnue, b.Id(), 5, AutTrameSysteme,
                                            IServiceEssaiInterlocuteur::IID, IndiceSignaler, {},
                                            {});
      }),
      (Erreur{u"ERoutageImpossible"_s, u"Routage impossible depuis "_s + inconnue.ToString()}));
  // Through a channel: an unknown source is refused at once, back to the emitter; a missing
  // target once the request is taken in charge, through the answer's route. Both silent.
  struct Cas {
    const char *nom;
    TGUID source, cible;
    int32_t bitsRetour;
    QString message;
  };
  const Cas cas[] = {
      {"source inconnue", inconnue, b.Id(), AutTrameSysteme | AutReponse,
       u"Routage impossible depuis "_s + inconnue.ToString()},
      {"cible inconnue", a.Id(), inconnue, AutTrameSysteme | AutReponse | AutViaIntermediaire,
       u"Routage impossible vers "_s + inconnue.ToString()},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    liaison.b->envoyees.clear();
    liaison.a->Transmettre(a.interlocuteur, c.source, c.cible, 6, AutTrameSysteme | AutRequete,
                           requete);
    reseau.PomperUn();
    ASSERT_EQ(liaison.b->envoyees.size(), 1u);
    const TTrameEssai retour = liaison.b->envoyees.back();
    EXPECT_EQ(retour.autorisations, c.bitsRetour);
    EXPECT_EQ(retour.echange, 6);
    EXPECT_EQ(retour.cible, c.source);
    const TReponseTrame r = LireReponseTrame(retour.donnees);
    EXPECT_EQ(r.Statut, 1);
    auto e = b.interlocuteur->DeserialiserException(r.Donnees);
    EXPECT_STREQ(e->ClassName(), "ERoutageImpossibleSilencieux");
    EXPECT_EQ(e->Message(), c.message);
    reseau.Pomper();
  }
}

TEST_F(Interlocuteur, UneSourceBloqueeEstRefuseeJusquALaFinDeSonBlocage) {
  THorlogeManuelle horloge(1000);
  TRemplacementHorloge remplacement(horloge);
  TPoste a(reseau, attente), b(reseau, attente);
  Creer<TServiceEssaiInterlocuteur>(b);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  auto client = Client(a, b.Id());
  b.interlocuteur->BloquerSource(a.Id(), 1, u"bloqué une minute"_s);
  EXPECT_EQ(ErreurDe([&] { client->Doubler(1); }),
            (Erreur{u"EExceptionRendueSerialisable"_s, u"bloqué une minute"_s}));
  horloge.Avancer(60000);
  EXPECT_EQ(ErreurDe([&] { client->Doubler(1); }).message, u"bloqué une minute"_s);
  horloge.Avancer(1);
  EXPECT_EQ(client->Doubler(1), 2);
  b.interlocuteur->BloquerSource(a.Id(), 0, u"pour toujours"_s);
  horloge.Avancer(1000000000);
  EXPECT_EQ(ErreurDe([&] { client->Doubler(1); }).message, u"pour toujours"_s);
}

// a - b - c: a call from a to c crosses b; images appear, their routes in order; when the
// channel to c closes, a call still waiting ends with the channel's message.
TEST_F(Interlocuteur, TroisInterlocuteursEnChaineEtUnPairPerdu) {
  TPoste a(reseau, attente), b(reseau, attente), c(reseau, attente);
  auto *serviceC = Creer<TServiceEssaiInterlocuteur>(c);
  TAbonneJournal *journalA = Abonner(a);
  TLiaison ab(reseau, a, b, u"ab"_s);
  reseau.Pomper();
  TLiaison bc(reseau, b, c, u"bc"_s);
  reseau.Pomper();
  ASSERT_TRUE(Route(a, c.Id()));
  ASSERT_TRUE(Route(c, a.Id()));
  EXPECT_EQ(Client(a, c.Id())->Doubler(4), 8);
  EXPECT_EQ(serviceC->echanges.size(), 1u);
  // The itinerary towards c names b's interlocutor and the two channels.
  TypeInfoItineraire itineraire;
  a.interlocuteur->GetItineraire(c.Id(), itineraire);
  ASSERT_FALSE(itineraire.empty());
  QStringList noms;
  for (const auto &etape : itineraire) noms << etape.Nom;
  EXPECT_TRUE(noms.join(u'|').contains(u"bc-b"_s)) << noms.join(u'|').toStdString();
  EXPECT_TRUE(noms.join(u'|').contains(u"ab-b"_s)) << noms.join(u'|').toStdString();
  EXPECT_TRUE(journalA->journal.contains(u"connexion"_s));
  // c serves the call, then its channel closes before the answer gets through: the call waits
  // on a target that has no route any more, and ends with the channel's message.
  attenteObjet->AvantBlocage = [&] {
    if (serviceC->echanges.size() < 2) return;
    attenteObjet->AvantBlocage = nullptr;
    bc.Fermer();
  };
  auto client = Client(a, c.Id());
  EXPECT_EQ(ErreurDe([&] { client->Doubler(3); }),
            (Erreur{u"Exception"_s, u"Le canal de communication a été fermé."_s}));
  EXPECT_EQ(serviceC->echanges.size(), 2u);
  reseau.Pomper();
  EXPECT_FALSE(Route(a, c.Id()));
  EXPECT_TRUE(Route(a, b.Id()));
  EXPECT_TRUE(journalA->journal.contains(u"déconnexion"_s));
}

// t - s1 = c1 - s2, s1 and c1 joined in one process: routes that reach a channel after this end
// announced itself on it, but before the peer's own announcement came back, still cross it, in
// whichever order the two channels open; then t and s2 call each other across the middle.
TEST_F(Interlocuteur, UneRouteApprisePendantLAnnonceDUnCanalLeTraverse) {
  for (const bool tDAbord : {true, false}) {
    SCOPED_TRACE(tDAbord ? "t - s1 d'abord" : "c1 - s2 d'abord");
    TPoste t(reseau, attente), s1(reseau, attente), c1(reseau, attente), s2(reseau, attente);
    auto *serviceS2 = Creer<TServiceEssaiInterlocuteur>(s2);
    Creer<TServiceEssaiInterlocuteur>(t);
    ConnecterInterlocuteursLocaux(s1.interlocuteur, c1.interlocuteur);
    // Both channels announce before either announcement is delivered.
    std::optional<TLiaison> ts1, c1s2;
    if (tDAbord) ts1.emplace(reseau, t, s1, u"ts1"_s);
    c1s2.emplace(reseau, c1, s2, u"c1s2"_s);
    if (!tDAbord) ts1.emplace(reseau, t, s1, u"ts1"_s);
    reseau.Pomper();
    ASSERT_TRUE(Route(t, s2.Id()));
    ASSERT_TRUE(Route(s2, t.Id()));
    EXPECT_EQ(Client(t, s2.Id())->Doubler(4), 8);
    EXPECT_EQ(Client(t, s2.Id())->Imbriquer(3), 7);  // s2 calls t back
    EXPECT_EQ(serviceS2->echanges.size(), 2u);
    // Withdrawals take the same way: once t's channel closes, s2 forgets t.
    ts1->Fermer();
    reseau.Pomper();
    EXPECT_FALSE(Route(s2, t.Id()));
    EXPECT_TRUE(Route(s2, s1.Id()));
  }
}

// The same peer announced on a second channel while the first stands: a probe goes through the
// first, the announcement fails; once the first channel has gone, it succeeds.
TEST_F(Interlocuteur, UnPairAnnonceSurUnSecondCanal) {
  TPoste a(reseau, attente), b(reseau, attente);
  TLiaison premier(reseau, a, b, u"un"_s);
  reseau.Pomper();
  TLiaison second(reseau, a, b, u"deux"_s);
  reseau.Pomper();
  // Each side refused the other's announcement on the second channel: the routes still go
  // through the first. (Which old route each side probes depends on the order of its keys:
  // the first channel or its image of the peer; the probe itself is shown below.)
  TypeInfoItineraire versB;
  a.interlocuteur->GetItineraire(b.Id(), versB);
  ASSERT_FALSE(versB.empty());
  EXPECT_EQ(versB.back().Nom, u"un-a"_s);
  TypeInfoItineraire itineraire;
  b.interlocuteur->GetItineraire(a.Id(), itineraire);
  ASSERT_FALSE(itineraire.empty());
  EXPECT_EQ(itineraire.back().Nom, u"un-b"_s);
  // The peer's route offered through yet another intermediary at a first connection: the old
  // route is probed through the first channel and the offer refused.
  TypeInfoInterlocuteursConnectes offre;
  a.interlocuteur->ObtenirInfoConnectes(nullptr, false, offre);
  std::erase_if(offre,
                [&](const TypeInfoInterlocuteurConnecte &i) { return i.Identifiant != b.Id(); });
  ASSERT_EQ(offre.size(), 1u);
  premier.a->envoyees.clear();
  EXPECT_EQ(ErreurDe([&] { a.interlocuteur->AjouterInfoConnectes(offre, second.refA, true); }),
            (Erreur{u"ERoutageImpossibleSilencieux"_s,
                    u"Le canal de communication utilisé précédemment n'est pas encore fermé. "
                    u"Veuillez retenter de vous connecter ultérieurement."_s}));
  ASSERT_EQ(premier.a->envoyees.size(), 1u);
  EXPECT_EQ(premier.a->envoyees[0].autorisations, AutorisationsSonde);
  EXPECT_EQ(premier.a->envoyees[0].cible, b.Id());
  reseau.Pomper();
  premier.Fermer();
  reseau.Pomper();
  EXPECT_FALSE(Route(a, b.Id()));
  b.objet->AnnoncerSur(second.refB);
  a.objet->AnnoncerSur(second.refA);
  reseau.Pomper();
  EXPECT_TRUE(Route(a, b.Id()));
  b.interlocuteur->GetItineraire(a.Id(), itineraire);
  ASSERT_FALSE(itineraire.empty());
  EXPECT_EQ(itineraire.back().Nom, u"deux-b"_s);
}

// An image fetches its peer's services; notifications that arrived before are served then, in
// order.
TEST_F(Interlocuteur, UneImageRecupereLesServicesEtServitLesNotificationsEnAttente) {
  TPoste a(reseau, attente), b(reseau, attente);
  Creer<TServiceEssaiInterlocuteur>(b);
  // b publishes the service as a notification too.
  b.interlocuteur->GetGestionnaireInvocateursCS()->AjouterProxy(
      TProxyGeneriqueServiceInvocable::Creer(InfoEssai(), 0xFFFFFFFF, false,
                                             TFSSerialisationGeneriqueV1::Classe()),
      apiProxyDelencheInvocateur);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  TypeInfoInterlocuteursConnectes infos;
  a.interlocuteur->ObtenirInfoConnectes(nullptr, false, infos);
  ComPtr<IInterlocuteur> image;
  for (const auto &i : infos)
    if (i.Identifiant == b.Id()) image = i.Cible;
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->EstImage());
  EXPECT_FALSE(image->ProxiesActifs());
  // A local subscriber of the image's notifications.
  TPoste ecoute(reseau, attente);
  auto *abonne = Creer<TServiceEssaiInterlocuteur>(ecoute);
  image->GetGestionnaireInvocateursCS()->GetInvocateur<IServiceEssaiInterlocuteur>()->Abonner(
      ComPtr<IServiceEssaiInterlocuteur>(abonne), false);
  TGUID idImage;
  image->GetIdentifiant(idImage);
  // Notifications for the image before its proxies exist: queued, then served in order.
  for (int32_t n : {1, 2}) {
    const TBytes p(reinterpret_cast<const char *>(&n), 4);
    image->TransmettreRequete(b.Id(), idImage, 0, AutTrameSysteme | AutNotification,
                              IServiceEssaiInterlocuteur::IID, IndiceSignaler, p, {});
  }
  EXPECT_TRUE(abonne->signaux.empty());
  image->ActiverProxies(nullptr);
  EXPECT_TRUE(image->ProxiesActifs());
  EXPECT_EQ(abonne->signaux, (std::vector<int32_t>{1, 2}));
  ComPtr<IInterface> service;
  ASSERT_TRUE(
      image->GetListeProxies()->TryGetServiceDeGuid(IServiceEssaiInterlocuteur::IID, service));
  EXPECT_EQ(Supports<IServiceEssaiInterlocuteur>(service)->Doubler(8), 16);
}

TEST_F(Interlocuteur, InterruptionDUneAttente) {
  TPoste a(reseau, attente), b(reseau, attente);
  Creer<TServiceEssaiInterlocuteur>(b);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  auto client = Client(a, b.Id());
  // The wait manager's way: an exception answer delivered to the waiting call.
  attenteObjet->AvantBlocage = [&] {
    attenteObjet->AvantBlocage = nullptr;
    const TTrameEssai t = liaison.a->envoyees.back();
    a.interlocuteur->InterrompreAttente(b.Id(), a.Id(), t.echange, 0, u"arrêt demandé"_s);
  };
  EXPECT_EQ(ErreurDe([&] { client->Doubler(1); }),
            (Erreur{u"EInterruptionAttenteReponse"_s, u"arrêt demandé"_s}));
  reseau.Pomper();  // b's late answer finds nobody waiting
  // From now on b never answers: the application's termination ends an interruptible call...
  liaison.b->Fermer();
  attenteObjet->TerminerSiBloque = true;
  EXPECT_EQ(ErreurDe([&] { client->Doubler(1); }),
            (Erreur{u"EAbort"_s, u"L'attente a été interrompue avant d'obtenir une réponse."_s}));
  // ... but not one with 0x40000000, which waits on until its channel goes.
  auto nonInterruptible = Client(a, b.Id(), false, AutNonInterruptible);
  bool arret = false;
  attenteObjet->ApresArret = [&] {
    arret = true;
    liaison.a->Fermer();
  };
  EXPECT_EQ(ErreurDe([&] { nonInterruptible->Doubler(1); }),
            (Erreur{u"Exception"_s, u"Le canal de communication a été fermé."_s}));
  EXPECT_TRUE(arret);
  ComPtr<IGestionnaireReponsesServicesInvocables> reponses;
  a.interlocuteur->GetGestionnaireReponses(reponses);
  EXPECT_TRUE(reponses->EstVide());
}

namespace interlocuteur_essai {
// The callback parameter travels as the identifier its caller registered.
ComPtr<IInfoServiceInvocable> InfoRappel() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(
      TypeInfo<IServiceRappelEssai>());
  info->SetAutorisationsSpeciales(AutTrameSysteme);
  auto rappel =
      CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<IRappelEssai>());
  rappel->SetAutorisationsSpeciales(AutTrameSysteme);
  TInfoMethodeServiceInvocable *m = info->GetMethodeParNom(u"AvecRappel"_s);
  for (int32_t i = 0; i < m->Parametres.Nombre(); ++i)
    if (m->Parametres[i]->Nom == u"ARappel"_s)
      m->Parametres[i]->SetSerialisateur(TSerialisateurParametreCallback::Creer(rappel));
  return info;
}

class TServiceRappelEssai : public TServiceInvocable, public IServiceRappelEssai {
  INTERFACES_OBJET(TServiceRappelEssai, TServiceInvocable, IServiceRappelEssai);

 public:
  explicit TServiceRappelEssai(TPoste &APoste)
      : TServiceInvocable(APoste.interlocuteur->GetListeProxies()) {}
  int32_t AvecRappel(const ComPtr<IRappelEssai> &ARappel, int32_t N) override {
    if (!ARappel) return -1;
    for (int32_t i = 1; i <= N; ++i) ARappel->Rappeler(i);
    gardeRappel = ARappel;
    return N;
  }
  ComPtr<IRappelEssai> gardeRappel;

 protected:
  void Publier() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(InfoRappel(), 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceRappelEssai *>(this));
  }
};

class TRappelEssai final : public TObjetInterfacable, public IRappelEssai {
  INTERFACES_OBJET(TRappelEssai, TObjetInterfacable, IRappelEssai);

 public:
  TRappelEssai() : TObjetInterfacable(true) {}
  void Rappeler(int32_t A) override { recus.push_back(A); }
  std::vector<int32_t> recus;
};
}  // namespace interlocuteur_essai

TEST_F(Interlocuteur, UnRappelPendantUnAppelEtSaFinALaLiberationDeLInvocateur) {
  TPoste a(reseau, attente), b(reseau, attente);
  auto *service = Creer<TServiceRappelEssai>(b);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  ComPtr<IInvocateurService> invocateur;
  a.fabrique->CreerInvocateur(a.interlocuteur, b.Id(), 0, 0, invocateur);
  auto proxy = TProxyGeneriqueServiceInvocable::Creer(InfoRappel(), 32, false,
                                                      TFSSerialisationGeneriqueV1::Classe());
  proxy->SetInvocateur(invocateur);
  auto client = Supports<IServiceRappelEssai>(proxy);
  auto *rappel = Creer<TRappelEssai>();
  ComPtr<IRappelEssai> refRappel(rappel);
  // The callbacks are one-way requests: they reach a while its call waits, in order.
  EXPECT_EQ(client->AvecRappel(refRappel, 3), 3);
  EXPECT_EQ(rappel->recus, (std::vector<int32_t>{1, 2, 3}));
  ComPtr<IGestionnaireReponsesServicesInvocables> reponses;
  a.interlocuteur->GetGestionnaireReponses(reponses);
  EXPECT_FALSE(reponses->EstVide());  // the callback stays usable while b holds it
  // b drops the callback: its invoker's last request ends the subscription in a.
  service->gardeRappel = nullptr;
  reseau.Pomper();
  EXPECT_TRUE(reponses->EstVide());
  // A nil callback travels as 0 and arrives as nil.
  EXPECT_EQ(client->AvecRappel(nullptr, 2), -1);
}

// The end of a callback from a peer ends the pending call it names, and only that one: exchange
// 0 names none (it is never registered), though the manager reads 0 as every call.
TEST_F(Interlocuteur, LaFinDUnRappelNeTermineQueLAppelQuIlNomme) {
  TPoste a(reseau, attente), b(reseau, attente);
  TLiaison liaison(reseau, a, b);
  reseau.Pomper();
  ComPtr<IGestionnaireReponsesServicesInvocables> reponses;
  a.interlocuteur->GetGestionnaireReponses(reponses);
  const int32_t id = reponses->Enregistrer(
      ComPtr<IAbonneReponseServiceInvocable>(Creer<TAbonneReponseCallback>(nullptr)));
  struct Cas {
    const char *nom;
    int32_t echange;
    bool termine;
  };
  const Cas cas[] = {
      {"échange 0", 0, false}, {"autre échange", id + 1, false}, {"le sien", id, true}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    a.interlocuteur->Transmettre(liaison.refA, b.Id(), a.Id(), c.echange,
                                 AutRequete | AutCallback | AutSansReponse | AutTrameSysteme,
                                 EcrireRequeteTrame(IRappelEssai::IID, -1, {}, {}));
    EXPECT_EQ(reponses->EstVide(), c.termine);
  }
}
