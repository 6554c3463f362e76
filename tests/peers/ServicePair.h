// What the peer program and the tests that start it share: the test service it publishes (echo,
// a slow call, both exception kinds, nested calls back to the caller, callback and progress
// parameters, one-way signals, and commands that make it misbehave), the main loop both sides
// wait in, and one end of a pipe (connector, interlocutor, invoker factory) that installs the
// session key it is given towards every peer it learns of.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/base/Horloge.h"
#include "serialisation/communication/ConnecteurServiceCommunication.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"
#include "serialisation/invocateurs/TalonsInterface.h"
#include "serialisation/services/ProgressionAsync.h"

struct IProxyServiceInvocable;

struct IRappelPair : IInterface {
  DECLARE_IID(IInterface, "{8E4B2C71-5A3D-4F96-B1E8-27C90D6A4E01}");
  virtual void Rappeler(int32_t A) = 0;
};

struct IServicePair : IInterface {
  DECLARE_IID(IInterface, "{8E4B2C71-5A3D-4F96-B1E8-27C90D6A4E02}");
  virtual QString Echo(const QString &ATexte) = 0;
  virtual TBytes EchoOctets(const TBytes &AOctets) = 0;
  virtual int32_t Tripler(int32_t A) = 0;
  // Answers after ADelaiMs of its own main loop.
  virtual int32_t Lent(int32_t ADelaiMs) = 0;
  // 0: a serialisable exception, otherwise an ordinary one.
  virtual void Echouer(int32_t AGenre) = 0;
  // Notes the exchange identifier it serves; above 0, calls the caller's Imbriquer(A - 1).
  virtual int32_t Imbriquer(int32_t A) = 0;
  // The exchange identifiers Imbriquer served, comma-separated.
  virtual QString Echanges() = 0;
  virtual int32_t AvecRappel(const ComPtr<IRappelPair> &ARappel, int32_t N) = 0;
  // Opens a progress titled ATitre and sets 30, 31, 32 and 100 at one instant, then ends it.
  virtual int32_t AvecProgression(const ComPtr<IFabriqueProgression> &AFabrique,
                                  const QString &ATitre) = 0;
  virtual void Signaler(int32_t A) = 0;
  // The values Signaler received, comma-separated.
  virtual QString Signaux() = 0;
  // One of the Commande* values below.
  virtual void Commander(int32_t ACommande) = 0;
};

// The notifications a peer sends to its images elsewhere, a service of its own.
struct INotificationsPair : IInterface {
  DECLARE_IID(IInterface, "{8E4B2C71-5A3D-4F96-B1E8-27C90D6A4E03}");
  // Sends Signaler(1), (2), (3) as notifications to every identifier that designates this peer
  // in another process, then answers.
  virtual void Emettre() = 0;
  virtual void Signaler(int32_t A) = 0;
};

RTTI_DECLARER_TYPE(IRappelPair);
RTTI_DECLARER_TYPE(INotificationsPair);
RTTI_DECLARER_TYPE(IServicePair);
VELMO_INTERFACE_INVOCABLE(IRappelPair, TTalonRappelPair, &IRappelPair::Rappeler);
class TTalonRappelPair final : public TTalonInterface<IRappelPair> {
 public:
  using TTalonInterface::TTalonInterface;
  void Rappeler(int32_t A) override { Transmettre<&IRappelPair::Rappeler>(A); }
};
VELMO_INTERFACE_INVOCABLE(IServicePair, TTalonServicePair, &IServicePair::Echo,
                          &IServicePair::EchoOctets, &IServicePair::Tripler, &IServicePair::Lent,
                          &IServicePair::Echouer, &IServicePair::Imbriquer, &IServicePair::Echanges,
                          &IServicePair::AvecRappel, &IServicePair::AvecProgression,
                          &IServicePair::Signaler, &IServicePair::Signaux,
                          &IServicePair::Commander);
class TTalonServicePair final : public TTalonInterface<IServicePair> {
 public:
  using TTalonInterface::TTalonInterface;
  QString Echo(const QString &ATexte) override { return Transmettre<&IServicePair::Echo>(ATexte); }
  TBytes EchoOctets(const TBytes &AOctets) override {
    return Transmettre<&IServicePair::EchoOctets>(AOctets);
  }
  int32_t Tripler(int32_t A) override { return Transmettre<&IServicePair::Tripler>(A); }
  int32_t Lent(int32_t ADelaiMs) override { return Transmettre<&IServicePair::Lent>(ADelaiMs); }
  void Echouer(int32_t AGenre) override { Transmettre<&IServicePair::Echouer>(AGenre); }
  int32_t Imbriquer(int32_t A) override { return Transmettre<&IServicePair::Imbriquer>(A); }
  QString Echanges() override { return Transmettre<&IServicePair::Echanges>(); }
  int32_t AvecRappel(const ComPtr<IRappelPair> &ARappel, int32_t N) override {
    return Transmettre<&IServicePair::AvecRappel>(ARappel, N);
  }
  int32_t AvecProgression(const ComPtr<IFabriqueProgression> &AFabrique,
                          const QString &ATitre) override {
    return Transmettre<&IServicePair::AvecProgression>(AFabrique, ATitre);
  }
  void Signaler(int32_t A) override { Transmettre<&IServicePair::Signaler>(A); }
  QString Signaux() override { return Transmettre<&IServicePair::Signaux>(); }
  void Commander(int32_t ACommande) override { Transmettre<&IServicePair::Commander>(ACommande); }
};

VELMO_INTERFACE_INVOCABLE(INotificationsPair, TTalonNotificationsPair, &INotificationsPair::Emettre,
                          &INotificationsPair::Signaler);
class TTalonNotificationsPair final : public TTalonInterface<INotificationsPair> {
 public:
  using TTalonInterface::TTalonInterface;
  void Emettre() override { Transmettre<&INotificationsPair::Emettre>(); }
  void Signaler(int32_t A) override { Transmettre<&INotificationsPair::Signaler>(A); }
};

// What Commander makes the peer do.
inline constexpr int32_t CommandeMourirEnCoursDeMessage = 1;  // half a message, then exit
inline constexpr int32_t CommandeFermerAussitot = 2;          // closes its channels, no answer
inline constexpr int32_t CommandeNeJamaisRepondre = 3;        // says "bloque" and serves on
inline constexpr int32_t CommandeTrameAbimee = 4;             // writes a damaged message

// The lines the peer program writes on its standard output.
inline constexpr char LignePret[] = "pret";
inline constexpr char LigneBloque[] = "bloque";

// Every class and interface a side needs, declared once; the test service's local declaration
// names its callback and progress serialisers.
void DeclarerServicePair();
// The service's description with ABits on every method (the legacy protocol needs system
// frames); its callback and progress parameters carry the same bits.
ComPtr<IInfoServiceInvocable> InfoServicePair(int32_t ABits);

// The main loop of both sides: the idle services until they have nothing left, then a block
// until the communication service wakes it.
class TAttentePair final : public TInterfacedObject, public IAttente {
  INTERFACES_OBJET(TAttentePair, TInterfacedObject, IAttente);

 public:
  void Reveiller() override {
    Reveils.fetch_add(1, std::memory_order_relaxed);
    FEvenement.Signaler();
  }
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) override;
  bool EstEnAttente() override { return profondeur_ > 0; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}
  // Turns the main loop until ATest holds.
  void AttendreQue(std::function<bool()> ATest);
  // Set (from any thread, then Reveiller): the waits are told that the application terminates
  // (the condition is forced).
  std::atomic<bool> Terminaison{false};
  // How many times another thread woke the loop: what a call costs the caller in hand-offs.
  std::atomic<int> Reveils{0};
  // Told on the loop's thread when a forced condition still does not hold.
  std::function<void()> ApresTerminaison;

 private:
  TEvenement FEvenement{false, false};
  int profondeur_ = 0;
};

// One end of a pipe: its connector (server or client end point, protocol version given), its
// interlocutor and its invoker factory; with a key, the session key is installed towards each
// peer that appears.
class TBoutPair {
 public:
  TBoutPair(const ComPtr<IPointDAttacheCanauxCommunication> &APoint,
            const ComPtr<IAttente> &AAttente, int32_t AVersion, const TBytes &ACle);
  // Closes the channels, which withdraws their routes, then ends the routes to itself.
  ~TBoutPair();
  TBoutPair(const TBoutPair &) = delete;
  TBoutPair &operator=(const TBoutPair &) = delete;

  TGUID Id() const;
  // The origin identifier of the first image reached directly through a channel: the peer as
  // this end knows it (the synthetic identifier on a legacy channel).
  TGUID Pair() const;
  bool Route(const TGUID &AId) const;
  // A proxy of the test service towards ACible, with ABits on its methods.
  ComPtr<IServicePair> Client(const TGUID &ACible, int32_t ABits, bool AAsynchrone = false);
  ComPtr<INotificationsPair> ClientNotifications(const TGUID &ACible, int32_t ABits);
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  ComPtr<IConnecteurServiceCommunication> connecteur;
  ComPtr<IInterlocuteur> interlocuteur;
  // What the interlocutor told its subscribers, in order ("erreur <message>", "ajout image",
  // "suppression image", "connexion", "déconnexion").
  QStringList journal;
  // The channels the connector opened and has not closed.
  std::vector<TCanal> canaux;
  ComPtr<IAttente> attente;

 private:
  ComPtr<IProxyServiceInvocable> Proxy(const TGUID &ACible,
                                       const ComPtr<IInfoServiceInvocable> &AInfo,
                                       bool AAsynchrone);
  ComPtr<IInterface> abonne_;
};

// The peer program's behaviour for the commands that end its process or its channels.
struct TActionsPair {
  std::function<void()> MourirEnCoursDeMessage, FermerAussitot, NeJamaisRepondre, TrameAbimee;
};
// The service on ABout; AActions nil: the commands are refused.
void PublierServicePair(TBoutPair &ABout, int32_t ABits, const TActionsPair *AActions);
// The notifications service on ABout, published as a service and as notifications.
void PublierNotificationsPair(TBoutPair &ABout, int32_t ABits);
