// The interlocutor against the peer program, a separate process over a real named pipe, in
// protocol 14 (one session key given to both ends) and in the legacy protocol 3 (system frames):
// results and both exception kinds, nested calls, callbacks and throttled progress during a
// call, one-way calls, notifications queued until an image has its proxies; a peer that dies
// mid-message, closes at once, sends a damaged message or never answers; a killed peer; a
// rejected connection; a negotiated close; three processes in a chain; the peer's proxies, with
// their callback parameters, fetched from it.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include "core/application/ServiceVelmo.h"
#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/interlocuteur/SerialisateurParametreCallback.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/resultats/ExceptionSerialisable.h"
#include "tests/peers/ProcessusPair.h"
#include "tests/peers/ServicePair.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/serialisation/RelectureProxy.h"

using namespace Qt::StringLiterals;

namespace pair_interlocuteur {
const char CleEssaiPair[] = "clé partagée des essais";
const QString CanalFermePair = u"Le canal de communication a été fermé."_s;

struct TProtocolePair {
  const char *nom;
  int32_t version, bits;
};
const TProtocolePair ProtocolesPair[] = {{"protocole 14", ProtocoleComplet, 0},
                                         {"protocole 3", ProtocoleHistorique, AutTrameSysteme}};

// Notes the progress the peer relays, one line per call.
class TFabriqueAsyncPair final : public TObjetInterfacable, public IFabriqueProgressionAsync {
  INTERFACES_OBJET(TFabriqueAsyncPair, TObjetInterfacable, IFabriqueProgressionAsync);

 public:
  TFabriqueAsyncPair() : TObjetInterfacable(true) {}
  void Instancier(const TGUID &, TQvPatienceOptions, const QString &ATitre) override {
    journal << u"Instancier "_s + ATitre;
  }
  void Liberer(const TGUID &) override { journal << u"Liberer"_s; }
  void Afficher(const TGUID &) override { journal << u"Afficher"_s; }
  void Masquer(const TGUID &) override { journal << u"Masquer"_s; }
  void SetChangeTitre(const TGUID &, const QString &ATitre) override {
    journal << u"Titre "_s + ATitre;
  }
  void SetTexteInfo(const TGUID &, const QString &ATexte) override {
    journal << u"Info "_s + ATexte;
  }
  void SetValeur(const TGUID &, int32_t AValeur) override {
    journal << u"Valeur %1"_s.arg(AValeur);
  }
  void SetValeurMin(const TGUID &, int32_t AValeur) override {
    journal << u"Min %1"_s.arg(AValeur);
  }
  void SetValeurMax(const TGUID &, int32_t AValeur) override {
    journal << u"Max %1"_s.arg(AValeur);
  }
  void SetOptions(const TGUID &, TQvPatienceOptions) override { journal << u"Options"_s; }
  QStringList journal;
};

class TRappelPairEssai final : public TObjetInterfacable, public IRappelPair {
  INTERFACES_OBJET(TRappelPairEssai, TObjetInterfacable, IRappelPair);

 public:
  TRappelPairEssai() : TObjetInterfacable(true) {}
  void Rappeler(int32_t A) override { recus.push_back(A); }
  std::vector<int32_t> recus;
};

// A started peer and this end connected to it.
struct TConnexionPair {
  std::unique_ptr<TProcessusPair> processus;
  std::unique_ptr<TBoutPair> bout;
  TGUID pair;
};

class PairInterlocuteur : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { DeclarerServicePair(); }
  void TearDown() override { TServicesApplication::Arreter(); }

  static QStringList Arguments(const QString &ANom, const TProtocolePair &AProtocole) {
    QStringList a{ANom, QString::number(AProtocole.version)};
    if (AProtocole.version == ProtocoleComplet) a << u"--cle"_s << QString::fromUtf8(CleEssaiPair);
    return a;
  }
  std::unique_ptr<TBoutPair> Bout(const QString &ANom, const TProtocolePair &AProtocole) {
    auto bout = std::make_unique<TBoutPair>(
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
            ANom, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE),
        attente, AProtocole.version,
        AProtocole.version == ProtocoleComplet ? TBytes(CleEssaiPair) : TBytes());
    PublierServicePair(*bout, AProtocole.bits, nullptr);
    return bout;
  }
  TConnexionPair Connecter(const TProtocolePair &AProtocole, const QStringList &AEnPlus = {}) {
    TConnexionPair c;
    const QString nom = NomTubePair();
    c.processus = std::make_unique<TProcessusPair>(Arguments(nom, AProtocole) + AEnPlus);
    c.bout = Bout(nom, AProtocole);
    c.bout->connecteur->SetActif(true);
    attenteObjet->AttendreQue([&] { return !c.bout->Pair().IsEmpty(); });
    c.pair = c.bout->Pair();
    if (AProtocole.version == ProtocoleComplet) {
      EXPECT_EQ(c.pair, c.processus->Id());
    } else {
      EXPECT_NE(c.pair, c.processus->Id());  // the legacy peer has a synthetic identifier
    }
    return c;
  }
  QStringList Erreurs(const TBoutPair &ABout) const {
    return ABout.journal.filter(QRegularExpression(u"^erreur "_s));
  }

  TAttentePair *attenteObjet = Creer<TAttentePair>();
  ComPtr<IAttente> attente{static_cast<IAttente *>(attenteObjet)};
};
// A callback called three times and a nil one; a progress relayed with its throttle.
void VerifierRappelsEtProgression(IServicePair &AService) {
  auto *rappel = Creer<TRappelPairEssai>();
  ComPtr<IRappelPair> refRappel(rappel);
  EXPECT_EQ(AService.AvecRappel(refRappel, 3), 3);
  EXPECT_EQ(rappel->recus, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(AService.AvecRappel(nullptr, 2), -1);

  // 30, 31 and 32 at one instant: 30 only; 100, the maximum, at once; then the end.
  auto *async = Creer<TFabriqueAsyncPair>();
  ComPtr<IFabriqueProgression> fabrique;
  CreerFabriqueProgression(ComPtr<IFabriqueProgressionAsync>(async), fabrique);
  const int32_t dansLaFenetre = AService.AvecProgression(fabrique, u"Copie"_s);
  if (dansLaFenetre == 1) {
    EXPECT_EQ(async->journal,
              (QStringList{u"Instancier Copie"_s, u"Valeur 30"_s, u"Valeur 100"_s, u"Liberer"_s}));
  } else {
    // The peer stalled for 250 ms between two values: it said so; the ends still hold.
    EXPECT_EQ(async->journal.first(), u"Instancier Copie"_s);
    EXPECT_EQ(async->journal.last(), u"Liberer"_s);
  }
}
}  // namespace pair_interlocuteur

using namespace pair_interlocuteur;

TEST_F(PairInterlocuteur, ResultatsExceptionsEtAppelsImbriquesDansLesDeuxProtocoles) {
  for (const auto &p : ProtocolesPair) {
    SCOPED_TRACE(p.nom);
    TConnexionPair c = Connecter(p);
    auto service = c.bout->Client(c.pair, p.bits);
    EXPECT_EQ(service->Tripler(14), 42);
    const QString long_ = QString(100000, u'é');
    EXPECT_EQ(service->Echo(long_), long_);
    EXPECT_EQ(service->Lent(20), 20);
    EXPECT_EQ(ErreurDe([&] { service->Echouer(0); }),
              (Erreur{u"EExceptionSerialisableAvecTitre"_s, u"échec sérialisable"_s}));
    try {
      service->Echouer(1);
      ADD_FAILURE() << "rien n'a été levé";
    } catch (EExceptionRendueSerialisable &e) {
      EXPECT_EQ(e.Message(), u"échec ordinaire"_s);
      EXPECT_EQ(e.FNomClasseExceptionOrigine, u"EConvertError"_s);
    }
    // The peer calls this end back, which calls the peer again: two calls served by the peer,
    // nested, each with its own exchange identifier.
    EXPECT_EQ(service->Imbriquer(2), 2);
    const QStringList echanges = service->Echanges().split(u',');
    ASSERT_EQ(echanges.size(), 2);
    EXPECT_NE(echanges[0], echanges[1]);
    EXPECT_TRUE(Erreurs(*c.bout).isEmpty()) << c.bout->journal.join(u'|').toStdString();
  }
}

TEST_F(PairInterlocuteur, RappelsProgressionEtAppelsSansReponsePendantUnAppel) {
  for (const auto &p : ProtocolesPair) {
    SCOPED_TRACE(p.nom);
    TConnexionPair c = Connecter(p);
    auto service = c.bout->Client(c.pair, p.bits);
    ComPtr<IGestionnaireReponsesServicesInvocables> reponses;
    c.bout->interlocuteur->GetGestionnaireReponses(reponses);

    VerifierRappelsEtProgression(*service);

    // A one-way call: no pending answer, nothing returned; served before the next call.
    auto sansReponse = c.bout->Client(c.pair, p.bits, true);
    sansReponse->Signaler(7);
    EXPECT_TRUE(reponses->EstVide());
    sansReponse->Signaler(8);
    EXPECT_EQ(service->Signaux(), u"7,8"_s);
    // The callbacks ended with the calls that carried them.
    attenteObjet->AttendreQue([&] { return reponses->EstVide(); });
    EXPECT_TRUE(Erreurs(*c.bout).isEmpty()) << c.bout->journal.join(u'|').toStdString();
  }
}

// Each way a peer can fail a pending call ends it with the channel's message, and the peer's
// routes go.
TEST_F(PairInterlocuteur, UnPairQuiFaillitTermineLAppelEnCours) {
  struct Cas {
    const char *nom;
    int32_t commande;
  };
  const Cas cas[] = {{"meurt au milieu d'un message", CommandeMourirEnCoursDeMessage},
                     {"ferme aussitôt", CommandeFermerAussitot},
                     {"envoie un message abîmé", CommandeTrameAbimee}};
  for (const auto &p : ProtocolesPair) {
    for (const auto &k : cas) {
      SCOPED_TRACE(std::string(p.nom) + ", " + k.nom);
      TConnexionPair c = Connecter(p);
      auto service = c.bout->Client(c.pair, p.bits);
      EXPECT_EQ(ErreurDe([&] { service->Commander(k.commande); }),
                (Erreur{u"Exception"_s, CanalFermePair}));
      attenteObjet->AttendreQue([&] { return c.bout->canaux.empty(); });
      EXPECT_FALSE(c.bout->Route(c.pair));
      EXPECT_TRUE(c.bout->Route(c.bout->Id()));
    }
  }
}

// A peer that never answers: the application's termination ends an interruptible call; one with
// 0x40000000 waits on, and ends within a second of its peer being killed.
TEST_F(PairInterlocuteur, UnPairQuiNeRepondJamaisEtQuOnTue) {
  for (const bool interruptible : {true, false}) {
    SCOPED_TRACE(interruptible ? "interruptible" : "0x40000000");
    const TProtocolePair &p = ProtocolesPair[0];
    const int32_t bits = interruptible ? 0 : AutNonInterruptible;
    TConnexionPair c = Connecter(p, {u"--bits"_s, QString::number(bits)});
    auto service = c.bout->Client(c.pair, p.bits | bits);
    std::thread guetteur([&] {
      if (c.processus->AttendreLigne(LigneBloque)) attenteObjet->Terminaison = true;
      attenteObjet->Reveiller();
    });
    std::chrono::steady_clock::time_point tue;
    attenteObjet->ApresTerminaison = [&] {
      tue = std::chrono::steady_clock::now();
      c.processus->Tuer();
    };
    const Erreur erreur = ErreurDe([&] { service->Commander(CommandeNeJamaisRepondre); });
    const auto fin = std::chrono::steady_clock::now();
    guetteur.join();
    attenteObjet->Terminaison = false;
    attenteObjet->ApresTerminaison = nullptr;
    if (interruptible) {
      EXPECT_EQ(erreur, (Erreur{u"EAbort"_s,
                                u"L'attente a été interrompue avant d'obtenir une réponse."_s}));
    } else {
      EXPECT_EQ(erreur, (Erreur{u"Exception"_s, CanalFermePair}));
      ASSERT_NE(tue, std::chrono::steady_clock::time_point());
      EXPECT_LT(fin - tue, std::chrono::seconds(1));
    }
  }
}

TEST_F(PairInterlocuteur, UneConnexionRejeteeEstSignaleeUneFois) {
  for (const auto &p : ProtocolesPair) {
    SCOPED_TRACE(p.nom);
    const QString nom = NomTubePair();
    TProcessusPair processus(QStringList{nom, QString::number(p.version), u"--rejeter"_s});
    // The peer's close may overtake the client's own opening, which then fails there ("Échec de
    // l'ouverture du canal de communication."): a new end tries again.
    std::unique_ptr<TBoutPair> bout;
    for (int essai = 0; essai < 100 && !bout; ++essai) {
      bout = Bout(nom, p);
      if (ErreurDe([&] { bout->connecteur->SetActif(true); }).classe != u"aucune"_s) bout.reset();
    }
    ASSERT_TRUE(bout);
    attenteObjet->AttendreQue([&] { return !Erreurs(*bout).isEmpty(); });
    attenteObjet->AttendreQue([&] { return bout->canaux.empty(); });
    // Reported once. (The announcement this end wrote on opening may also have failed with the
    // pipe's own write error, when the close came first.)
    EXPECT_EQ(bout->journal.count(u"erreur Le processus distant a rejeté la connexion (le canal "
                                  u"de communication a été ouvert et fermé aussitôt)."_s),
              1)
        << bout->journal.join(u'|').toStdString();
    TypeInfoInterlocuteursConnectes routes;
    bout->interlocuteur->ObtenirInfoConnectes(nullptr, false, routes);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].Identifiant, bout->Id());
  }
}

// A close request crosses the pipe, then the channel closes without any rejection; the peer
// stays up and serves a new connection.
TEST_F(PairInterlocuteur, UneFermetureNegocieeFermeLeCanalApresLaDemande) {
  const TProtocolePair &p = ProtocolesPair[0];
  const QString nom = NomTubePair();
  TProcessusPair processus(Arguments(nom, p));
  for (int tour = 0; tour < 2; ++tour) {
    SCOPED_TRACE(tour);
    auto bout = Bout(nom, p);
    bout->connecteur->SetActif(true);
    attenteObjet->AttendreQue([&] { return !bout->Pair().IsEmpty(); });
    const TGUID pair = bout->Pair();
    EXPECT_EQ(bout->Client(pair, p.bits)->Tripler(3), 9);
    bout->interlocuteur->TransmettreFermeture(bout->Id(), pair, pair);
    attenteObjet->AttendreQue([&] { return bout->canaux.empty(); });
    EXPECT_FALSE(bout->Route(pair));
    EXPECT_TRUE(Erreurs(*bout).isEmpty()) << bout->journal.join(u'|').toStdString();
    EXPECT_TRUE(bout->journal.contains(u"suppression image"_s));
  }
}

// this process - pipe - peer 1 (two interlocutors joined) - pipe - peer 2: a call across the
// middle process, a call back across it, and peer 2's image going when it is killed. Whatever
// the order in which the two pipes open and their announcements cross, the first call passes.
TEST_F(PairInterlocuteur, TroisProcessusEnChaine) {
  const TProtocolePair &p = ProtocolesPair[0];
  const QString nom2 = NomTubePair(), nom1 = NomTubePair();
  TProcessusPair pair2(Arguments(nom2, p));
  TProcessusPair pair1(Arguments(nom1, p) << u"--client"_s << nom2);
  auto bout = Bout(nom1, p);
  bout->connecteur->SetActif(true);
  attenteObjet->AttendreQue([&] { return bout->Route(pair2.Id()) && bout->Route(pair1.Id()); });
  auto service2 = bout->Client(pair2.Id(), p.bits);
  EXPECT_EQ(service2->Tripler(5), 15);
  EXPECT_EQ(service2->Imbriquer(1), 1);  // peer 2 calls this process back across peer 1
  TypeInfoItineraire vers1, vers2;
  bout->interlocuteur->GetItineraire(pair1.Id(), vers1);
  bout->interlocuteur->GetItineraire(pair2.Id(), vers2);
  EXPECT_GT(vers2.size(), vers1.size());
  // One connection per remote interlocutor: peer 1's two and peer 2's; none lost yet.
  EXPECT_EQ(bout->journal.count(u"connexion"_s), 3) << bout->journal.join(u'|').toStdString();
  EXPECT_FALSE(bout->journal.contains(u"déconnexion"_s));
  const qsizetype avant = bout->journal.size();
  pair2.Tuer();
  attenteObjet->AttendreQue([&] { return !bout->Route(pair2.Id()); });
  EXPECT_TRUE(bout->Route(pair1.Id()));
  // Peer 2's image, and only it, is told as lost, with the identifiers that designated this
  // process through peer 2 (in the order of the withdrawals, which follows their keys).
  const QStringList apres = bout->journal.mid(avant);
  EXPECT_EQ(apres.count(u"déconnexion"_s), 1) << bout->journal.join(u'|').toStdString();
  EXPECT_EQ(apres.count(u"déconnexion"_s) + apres.count(u"suppression image"_s), apres.size())
      << bout->journal.join(u'|').toStdString();
  EXPECT_EQ(bout->Client(pair1.Id(), p.bits)->Tripler(2), 6);
  EXPECT_TRUE(Erreurs(*bout).isEmpty()) << bout->journal.join(u'|').toStdString();
}

namespace pair_interlocuteur {
class TAbonneNotificationsPair final : public TObjetInterfacable, public INotificationsPair {
  INTERFACES_OBJET(TAbonneNotificationsPair, TObjetInterfacable, INotificationsPair);

 public:
  TAbonneNotificationsPair() : TObjetInterfacable(true) {}
  void Emettre() override {}
  void Signaler(int32_t A) override { signaux.push_back(A); }
  std::vector<int32_t> signaux;
};

ComPtr<IInterlocuteur> ImagePair(const TBoutPair &ABout, const TGUID &APair) {
  TypeInfoInterlocuteursConnectes routes;
  ABout.interlocuteur->ObtenirInfoConnectes(nullptr, false, routes);
  for (const auto &r : routes)
    if (r.Identifiant == APair) return r.Cible;
  return nullptr;
}
}  // namespace pair_interlocuteur

// The peer's notifications reach its image here before the image has fetched the peer's
// proxies: they wait, and are served in their order once it has. Protocol 14 only: in the
// legacy envelope a request always targets the interlocutor that receives it, so nothing
// reaches an image by its identifier.
TEST_F(PairInterlocuteur, LesNotificationsArriveesAvantLesProxiesSontServiesDansLOrdre) {
  const TProtocolePair &p = ProtocolesPair[0];
  TConnexionPair c = Connecter(p, {u"--notifications"_s});
  const ComPtr<IInterlocuteur> image = ImagePair(*c.bout, c.pair);
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->EstImage());
  EXPECT_FALSE(image->ProxiesActifs());
  auto *abonne = Creer<TAbonneNotificationsPair>();
  image->GetGestionnaireInvocateursCS()->GetInvocateur<INotificationsPair>()->Abonner(
      ComPtr<INotificationsPair>(abonne), false);
  // The peer writes its notifications before its answer, on the same pipe: they have arrived
  // when the call returns.
  auto service = c.bout->ClientNotifications(c.pair, p.bits);
  service->Emettre();
  EXPECT_TRUE(abonne->signaux.empty());
  image->ActiverProxies(nullptr);  // a call to the peer's proxy-management service
  EXPECT_TRUE(image->ProxiesActifs());
  EXPECT_EQ(abonne->signaux, (std::vector<int32_t>{1, 2, 3}));
  // From now on a notification is served as it arrives.
  service->Emettre();
  EXPECT_EQ(abonne->signaux, (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
  EXPECT_TRUE(Erreurs(*c.bout).isEmpty()) << c.bout->journal.join(u'|').toStdString();
}

namespace pair_interlocuteur {
// The proxies the peer publishes, fetched by an image of it or into a list of this end's own.
ComPtr<IServicePair> ServiceRecupere(TConnexionPair &AConnexion, bool AParImage,
                                     TListeProxiesServicesInvocables &AListe) {
  ComPtr<IInterface> service;
  if (AParImage) {
    const ComPtr<IInterlocuteur> image = ImagePair(*AConnexion.bout, AConnexion.pair);
    if (!image) return nullptr;
    image->ActiverProxies(nullptr);
    if (!image->GetListeProxies()->TryGetServiceDeGuid(IServicePair::IID, service)) return nullptr;
  } else {
    ComPtr<IInvocateurService> invocateur;
    AConnexion.bout->fabrique->CreerInvocateur(AConnexion.bout->interlocuteur, AConnexion.pair, 0,
                                               0, invocateur);
    ComPtr<IGestionDonneesAnnexes> gestion;
    RecupererProxiesDistants(AListe, invocateur, nullptr, gestion,
                             TFSSerialisationGeneriqueV1::Classe());
    if (!AListe.TryGetServiceDeGuid(IServicePair::IID, service)) return nullptr;
  }
  return Supports<IServicePair>(service);
}
}  // namespace pair_interlocuteur

// The peer's test service has callback and progress parameters: its proxies, fetched from the
// peer, pass the checks against this end's declaration and call back through them. The fetched
// descriptions come in the compact form, read as system frames: the peer of protocol 14
// publishes with them too.
TEST_F(PairInterlocuteur, LesProxiesDuPairAvecRappelsSeRecuperentEtRappellent) {
  struct Cas {
    const char *nom;
    const TProtocolePair &protocole;
    QStringList enPlus;
    bool parImage;
  };
  const TProtocolePair trames14{"protocole 14", ProtocoleComplet, AutTrameSysteme};
  const Cas cas[] = {
      {"protocole 14, image", trames14, {u"--bits"_s, u"256"_s}, true},
      {"protocole 14, liste", trames14, {u"--bits"_s, u"256"_s}, false},
      {"protocole 3, liste", ProtocolesPair[1], {}, false},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(k.nom);
    TConnexionPair c = Connecter(k.protocole, k.enPlus);
    TListeProxiesServicesInvocables liste;
    const ComPtr<IServicePair> service = ServiceRecupere(c, k.parImage, liste);
    ASSERT_TRUE(service) << c.bout->journal.join(u'|').toStdString();
    EXPECT_EQ(service->Tripler(14), 42);

    VerifierRappelsEtProgression(*service);

    ComPtr<IGestionnaireReponsesServicesInvocables> reponses;
    c.bout->interlocuteur->GetGestionnaireReponses(reponses);
    attenteObjet->AttendreQue([&] { return reponses->EstVide(); });
    EXPECT_TRUE(Erreurs(*c.bout).isEmpty()) << c.bout->journal.join(u'|').toStdString();
    liste.Vider();
  }
}

// A proxy of the test service read back in the compact form: the peer's description agrees with
// this end's declaration only when each callback parameter has the same serialiser kind and the
// same callback interface.
TEST_F(PairInterlocuteur, UneDescriptionDeRappelQuiDiffereEstRefusee) {
  auto remplacer = [](TInfoParametreServiceInvocable *AParametre,
                      const ComPtr<ISerialisateurParametre> &ASerialisateur) {
    AParametre->SetSerialisateur(nullptr);
    AParametre->SetSerialisateur(ASerialisateur);
  };
  // The callback or progress parameter of a method (after its result).
  auto parametre = [](const ComPtr<IInfoServiceInvocable> &AInfo, const char16_t *AMethode) {
    return AInfo->GetMethodeParNom(QString::fromUtf16(AMethode))->Parametres[1];
  };
  auto decrire = [](const TTypeInfo *AType) {
    auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(AType);
    info->SetAutorisationsSpeciales(AutTrameSysteme);
    return info;
  };
  struct Cas {
    const char *nom;
    std::function<void(const ComPtr<IInfoServiceInvocable> &)> alterer;
  };
  const Cas cas[] = {
      {"conforme", [](const ComPtr<IInfoServiceInvocable> &) {}},
      {"rappel déclaré en interface simple",
       [&](const ComPtr<IInfoServiceInvocable> &i) {
         remplacer(parametre(i, u"AvecRappel"),
                   TSerialisateurParametreInterface::Creer(IRappelPair::IID));
       }},
      {"rappel d'une autre interface",
       [&](const ComPtr<IInfoServiceInvocable> &i) {
         remplacer(parametre(i, u"AvecRappel"),
                   TSerialisateurParametreCallback::Creer(decrire(TypeInfo<INotificationsPair>())));
       }},
      {"progression décrite par une autre interface",
       [&](const ComPtr<IInfoServiceInvocable> &i) {
         remplacer(parametre(i, u"AvecProgression"),
                   TSerialisateurFabriqueProgression::Creer(decrire(TypeInfo<IRappelPair>())));
       }},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(k.nom);
    const ComPtr<IInfoServiceInvocable> info = InfoServicePair(AutTrameSysteme);
    k.alterer(info);
    ComPtr<IInterface> lu;
    const Erreur e =
        RelireProxyCompact(TProxyGeneriqueServiceInvocable::Creer(info, 32, false, nullptr), lu);
    if (k.nom == std::string_view("conforme")) {
      EXPECT_EQ(e.classe, u"aucune"_s) << e.message.toStdString();
      // The calls are laid out with the callback serialisers, with the peer's bits.
      ComPtr<IInfoServiceInvocable> lue;
      Supports<IAvecInfoServiceInvocable>(lu)->GetInfoServiceInvocable(lue);
      ASSERT_TRUE(lue);
      auto *s = dynamic_cast<TSerialisateurParametreCallback *>(
          parametre(lue, u"AvecRappel")->Serialisateur().get());
      ASSERT_TRUE(s);
      EXPECT_EQ(s->InfoService()->GetAutorisationsSpeciales(), AutTrameSysteme);
    } else {
      EXPECT_TRUE(e.message.startsWith(u"La description du service IServicePair"_s))
          << e.message.toStdString();
      EXPECT_FALSE(lu);
    }
  }
}
