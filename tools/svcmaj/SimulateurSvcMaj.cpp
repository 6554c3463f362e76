/*
 * Plays the service's end of the update pipe for tests, with answers taken from a scenario. A call
 * from a client reaches TServiceSimule, which journals it, raises the scenario's error for that
 * operation if there is one, and otherwise answers or calls the client back. TAbonneSimulateur
 * follows the connections and keeps the client list that those callbacks use. Both work on the one
 * TEtat through raw pointers, so the constructor puts them in place before the pipe opens, and the
 * destructor detaches and withdraws them before the state goes.
 */
#include "tools/svcmaj/SimulateurSvcMaj.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/ConnecteurServiceCommunication.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "tools/svcmaj/JournalSvcMaj.h"
#include "updateclient/client/ClientBasNiveauSvcMaj.h"
#include "updateclient/protocole/IntfSvcMaj.h"

using namespace Qt::StringLiterals;

namespace simsvcmaj {

namespace {

// The largest journal part read from a file.
constexpr qint64 TailleMaxPartieJournal = 16 << 20;

// The description of the service is built from the type information of I, so one template serves
// both published interfaces. The client's file has its own variant, which lets the caller choose
// the third argument of Creer; here it stays false.
template <class I>
ComPtr<IProxyServiceInvocable> ProxyPublie() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<I>());
  info->SetAutorisationsSpeciales(256);
  return TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false,
                                                TFSSerialisationGeneriqueV1::Classe());
}

// The bytes come from the peer and VersionDepuisV1 may refuse them. The journal must still show
// what was received, so refused bytes are written in hexadecimal after a question mark: 01 ff
// gives "?01ff".
QString TexteVersion(const TypeVersionV1 &AOctets) {
  TypeVersion v;
  try {
    v = VersionDepuisV1(AOctets);
  } catch (const Exception &) {
    return u"?"_s + QString::fromLatin1(AOctets.toHex());
  }
  return v.EnChaine();
}

// One connected client: the peer image that identifies its connection, the proxies for calling it
// back, and the identity it gave on connecting. That identity is not refreshed: ChangerOptionsMaj
// journals the new options and leaves info as it was.
struct TClient {
  ComPtr<IInterlocuteur> image;
  ComPtr<INotifClientSvcMaj> notif;
  ComPtr<IServiceClientSvcMaj> service;
  TypeInfoMajSvcMaj info;
};

}  // namespace

// Allocated once behind the simulator's unique_ptr, so its address stays fixed for the raw
// pointers that the service object and the subscriber hold.
struct TSimulateurSvcMaj::TEtat {
  TScenario scenario;
  TOptionsSimulateur options;
  ComPtr<IAttente> attente;
  TJournal journal;
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  ComPtr<IConnecteurServiceCommunication> connecteur;
  ComPtr<IInterlocuteur> interlocuteur;
  ComPtr<IAbonneInterlocuteur> abonne;
  std::vector<TClient> clients;
  // Only ever goes up: a client that leaves and comes back counts twice, and Deconnecter does not
  // reset it.
  int connexions = 0;

  // Without a journal function the line is dropped. The compact form holds no line break, which
  // keeps one event to one line, and QJsonObject orders the keys by name, not by insertion.
  void Ecrire(QJsonObject AObjet) {
    if (journal) journal(QJsonDocument(AObjet).toJson(QJsonDocument::Compact));
  }
  // The scenario's error for the operation, raised.
  void Echouer(const QString &AOperation) {
    // An operation without an entry in the scenario simply goes on.
    const auto it = scenario.Erreurs.find(AOperation);
    if (it == scenario.Erreurs.end()) return;
    // Journaled before the raise, since nothing after Lever would run.
    Ecrire({{u"erreur"_s, AOperation}, {u"classe"_s, it->second.Classe}});
    CreerErreur(it->second)->CreerException()->Lever();
  }
  // Gives the first entry with this process id, or null for a process that has not been registered
  // by SurConnexion; callers must handle the null.
  TClient *Client(uint32_t AIdProcessus) {
    for (auto &c : clients)
      if (c.info.IdProcessus == AIdProcessus) return &c;
    return nullptr;
  }
};

namespace {

// Each operation starts with Appel, so an error from the scenario stops it before it answers or
// calls the client back. The object implements both interfaces, and Publier decides which of them
// a client can find.
class TServiceSimule final : public TServiceInvocable,
                             public IServiceSvcMaj,
                             public IServiceSvcMajMajeure {
  INTERFACES_OBJET(TServiceSimule, TServiceInvocable, IServiceSvcMaj, IServiceSvcMajMajeure);

 public:
  TServiceSimule(TListeProxiesServicesInvocables *AListe, TSimulateurSvcMaj::TEtat *AEtat)
      : TServiceInvocable(AListe), etat_(AEtat) {}

  void ChangerOptionsMaj(uint32_t AId, const TypeOptionsSvcMaj &AOptions, int32_t AHeure) override {
    // The id goes through a double, which holds each unsigned 32-bit value exactly; an int would
    // show ids above 2147483647 as negative.
    Appel(u"ChangerOptionsMaj"_s, {{u"processus"_s, double(AId)},
                                   {u"options"_s, int(AOptions.ToMask())},
                                   {u"heure"_s, AHeure}});
  }
  HRESULT ChercherDerniereVersion(uint32_t AId, bool AForcer, TypeVersionV1 &AVersion) override {
    Appel(u"ChercherDerniereVersion"_s, {{u"processus"_s, double(AId)}, {u"forcer"_s, AForcer}});
    AVersion = VersionV1(etat_->scenario.DerniereVersion);
    return S_OK;
  }
  bool VersionDisponible(uint32_t AId, const TypeVersionV1 &AVersion) override {
    Appel(u"VersionDisponible"_s,
          {{u"processus"_s, double(AId)}, {u"version"_s, TexteVersion(AVersion)}});
    // Compared as text, so bytes that cannot be decoded are compared in their question-mark form
    // and raise nothing here.
    return TexteVersion(AVersion) == etat_->scenario.DerniereVersion.EnChaine();
  }
  // The callbacks are made inside the call, which returns once they are done. With DureeMs 50 and
  // Etapes [[10, 100], [100, 100]], it waits 50 ms once, reports 10 of 100, then 100 of 100, and
  // last announces the version that was asked for, which need not be the scenario's latest.
  void TelechargerVersion(uint32_t AId, const TypeVersionV1 &AVersion) override {
    Appel(u"TelechargerVersion"_s,
          {{u"processus"_s, double(AId)}, {u"version"_s, TexteVersion(AVersion)}});
    TClient *client = etat_->Client(AId);
    if (!client) return;
    if (etat_->scenario.DureeTelechargementMs > 0)
      AttendreDelai(etat_->attente, etat_->scenario.DureeTelechargementMs);
    for (const auto &[fait, total] : etat_->scenario.Etapes) {
      // Written before the callback, so that the line comes ahead of any call the client makes in
      // response.
      etat_->Ecrire(
          {{u"rappel"_s, u"ProgressionTelechargement"_s}, {u"fait"_s, fait}, {u"total"_s, total}});
      client->notif->ProgressionTelechargement(fait, total);
    }
    etat_->Ecrire(
        {{u"rappel"_s, u"NouvelleVersionDisponible"_s}, {u"version"_s, TexteVersion(AVersion)}});
    client->notif->NouvelleVersionDisponible(AVersion);
  }
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t AId) override {
    Appel(u"NombreAutresClientsDeMemeExecutable"_s, {{u"processus"_s, double(AId)}});
    const TClient *moi = etat_->Client(AId);
    int32_t n = 0;
    // The caller's own entry is excluded by address, not by process id. Paths are compared
    // exactly, case included. With three clients of which two share an executable, each of those
    // two gets 1 and the third gets 0; an unregistered caller gets 0.
    for (const auto &c : etat_->clients)
      if (moi && &c != moi && c.info.NomExecutable == moi->info.NomExecutable) ++n;
    return n;
  }
  void InstallerVersion(uint32_t AId, const TypeVersionV1 &AVersion) override {
    Appel(u"InstallerVersion"_s,
          {{u"processus"_s, double(AId)}, {u"version"_s, TexteVersion(AVersion)}});
    TClient *client = etat_->Client(AId);
    if (!client) return;
    // A reference of its own keeps the proxy alive through both calls, even if a disconnection
    // removes the client's entry meanwhile.
    const ComPtr<IServiceClientSvcMaj> service = client->service;
    QString raison;
    const bool possible = service->ArretPossiblePourMaj(raison);
    // Unlike the progress lines, this one follows the callback because it carries the client's
    // answer. A refusal ends the operation here, with its reason in the journal and no
    // ArretPourMaj.
    etat_->Ecrire({{u"rappel"_s, u"ArretPossiblePourMaj"_s},
                   {u"possible"_s, possible},
                   {u"raison"_s, raison}});
    if (!possible) return;
    bool relancer = false;
    service->ArretPourMaj(relancer);
    // The client's wish to be restarted is only reported; nothing is launched.
    etat_->Ecrire({{u"rappel"_s, u"ArretPourMaj"_s}, {u"relancer"_s, relancer}});
  }
  void ValiderParametresWinhttp() override { Appel(u"ValiderParametresWinhttp"_s, {}); }
  bool ServiceTelechargementAccessible() override {
    Appel(u"ServiceTelechargementAccessible"_s, {});
    return etat_->scenario.ServiceTelechargementAccessible;
  }
  bool DroitDEcrireDans(const QString &AChemin) override {
    Appel(u"DroitDEcrireDans"_s, {{u"chemin"_s, AChemin}});
    // A refused folder covers itself and what lies under it. The added slash keeps neighbours out:
    // "/dossier/interdit" refuses "/dossier/interdit/a" but not "/dossier/interdits". Refusals are
    // tested first, so they win over a default of true.
    for (const QString &r : etat_->scenario.DossiersRefuses)
      if (AChemin == r || AChemin.startsWith(r + u'/')) return false;
    return etat_->scenario.DroitDEcrireParDefaut;
  }
  QString GetJournal(std::span<const QString> ACategories, int32_t AIndice) override {
    Appel(u"GetJournal"_s, {{u"categories"_s, QJsonArray::fromStringList(QStringList(
                                                  ACategories.begin(), ACategories.end()))},
                            {u"indice"_s, AIndice}});
    const TScenario &s = etat_->scenario;
    // Listed files take the place of generated parts. Indices start at 0 in both cases: with three
    // parts, 0 to 2 give a text and 3 or a negative index gives an empty one.
    if (!s.FichiersJournal.isEmpty()) {
      if (AIndice < 0 || AIndice >= s.FichiersJournal.size()) return {};
      QFile f(s.FichiersJournal[AIndice]);
      // A file that cannot be opened or exceeds 16 MiB (16777216 bytes) yields the same empty text
      // as an index out of range, and no error.
      if (!f.open(QIODevice::ReadOnly) || f.size() > TailleMaxPartieJournal) return {};
      return QString::fromUtf8(f.readAll());
    }
    if (AIndice < 0 || AIndice >= s.PartiesJournal) return {};
    return PartieJournalGeneree(AIndice, s.PartiesJournal, s.EvenementsParPartie);
  }
  bool InstallerVersionAEchoue(uint32_t AId, const TypeVersionV1 &AVersion,
                               int32_t AIntervalle) override {
    Appel(u"InstallerVersionAEchoue"_s, {{u"processus"_s, double(AId)},
                                         {u"version"_s, TexteVersion(AVersion)},
                                         {u"intervalle"_s, AIntervalle}});
    return false;
  }
  void ChercherDerniereVersionEx(uint32_t AId, bool AForcer, TypeVersionV1 &AVersion) override {
    Appel(u"ChercherDerniereVersionEx"_s, {{u"processus"_s, double(AId)}, {u"forcer"_s, AForcer}});
    AVersion = VersionV1(etat_->scenario.DerniereVersion);
  }
  QString LaVersionEstInstallee(std::span<const QString> AIds, const QString &AMeilleur,
                                const QString &AComposante, const QString &APays,
                                const TypeVersion &AVersion) override {
    Appel(u"LaVersionEstInstallee"_s,
          {{u"ids"_s, QJsonArray::fromStringList(QStringList(AIds.begin(), AIds.end()))},
           {u"meilleur"_s, AMeilleur},
           {u"composante"_s, AComposante},
           {u"pays"_s, APays},
           {u"version"_s, AVersion.EnChaine()}});
    return {};
  }
  QString InstallerVersionMajeure(uint32_t AId, const QString &AMeilleur, const QString &ANom,
                                  const TypeVersion &AVersion) override {
    Appel(u"InstallerVersionMajeure"_s, {{u"processus"_s, double(AId)},
                                         {u"meilleur"_s, AMeilleur},
                                         {u"nom"_s, ANom},
                                         {u"version"_s, AVersion.EnChaine()}});
    return {};
  }

 protected:
  void Publier() override {
    AjouterProxy(ProxyPublie<IServiceSvcMaj>());
    // Left out, the client gets no proxy for the major interface, and its ServiceMajeur then
    // raises its own error; this is how an older service is played.
    if (!etat_->options.SansMajeure) AjouterProxy(ProxyPublie<IServiceSvcMajMajeure>());
  }
  // The object has several interface bases, so the cast names the one whose pointer stands for its
  // identity.
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceSvcMaj *>(this));
  }

 private:
  // A failing call leaves two lines, the call and then the error. For TelechargerVersion the first
  // holds "appel":"TelechargerVersion" with its arguments, the second
  // "erreur":"TelechargerVersion" with the error's class.
  void Appel(const QString &AOperation, QJsonObject AArguments) {
    AArguments.insert(u"appel"_s, AOperation);
    etat_->Ecrire(AArguments);
    etat_->Echouer(AOperation);
  }
  TSimulateurSvcMaj::TEtat *etat_;
};

class TAbonneSimulateur final : public TObjetInterfacable, public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneSimulateur, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  explicit TAbonneSimulateur(TSimulateurSvcMaj::TEtat *AEtat)
      : TObjetInterfacable(true), etat_(AEtat) {}
  // The subscriber is reference-counted and may outlive the simulator; once the pointer is null,
  // later events do nothing.
  void Detacher() { etat_ = nullptr; }
  void SurConnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) override {
    if (!etat_) return;
    // The peer's proxies have to be activated before GetProxy can find them in the list.
    AInterlocuteur->ActiverProxies(nullptr);
    auto *liste = AInterlocuteur->GetListeProxies();
    TClient c;
    c.image = AInterlocuteur;
    c.notif = Supports<INotifClientSvcMaj>(liste->GetProxy(INotifClientSvcMaj::IID));
    c.service = Supports<IServiceClientSvcMaj>(liste->GetProxy(IServiceClientSvcMaj::IID));
    // A peer that lacks either interface is journaled but neither listed nor counted, so no
    // callback is attempted on it.
    if (!c.notif || !c.service) {
      etat_->Ecrire({{u"connexion"_s, u"sans services du client"_s}});
      return;
    }
    c.info = c.service->GetInfoMaj();
    etat_->Ecrire({{u"rappel"_s, u"GetInfoMaj"_s},
                   {u"processus"_s, double(c.info.IdProcessus)},
                   {u"produit"_s, c.info.NomProduit},
                   {u"composant"_s, c.info.NomComposant},
                   {u"pays"_s, c.info.PaysDistrib},
                   {u"commercial"_s, c.info.NomCommercial},
                   {u"executable"_s, c.info.NomExecutable},
                   {u"ligne"_s, c.info.LigneDeCommande},
                   {u"version"_s, TexteVersion(c.info.Version)},
                   {u"options"_s, int(c.info.OptionsMaj.ToMask())},
                   {u"heure"_s, c.info.HeureMaj}});
    // Listed only after GetInfoMaj has answered, so a client whose identity could not be obtained
    // is never an entry.
    etat_->clients.push_back(c);
    ++etat_->connexions;
    if (!etat_->options.PasPret) {
      etat_->Ecrire({{u"rappel"_s, u"PretAServir"_s}});
      // Comes last because it frees the client to call: its entry must already be there for Client
      // to find it. With PasPret the client stays connected but not ready until Pret is called.
      c.notif->PretAServir();
    }
  }
  void SurDeconnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) override {
    if (!etat_) return;
    // Matched by connection, not by process id, so another connection of the same process keeps
    // its entry. The line below is written even when nothing was removed, as for a peer that
    // lacked the client services.
    std::erase_if(etat_->clients,
                  [&](const TClient &c) { return SameObject(c.image, AInterlocuteur); });
    etat_->Ecrire({{u"deconnexion"_s, true}});
  }
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  void SurAjoutIdentifiantImage(const TGUID &) override {}
  void SurSuppressionIdentifiantImage(const TGUID &) override {}
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &AMessage) override {
    if (etat_) etat_->Ecrire({{u"erreur"_s, AMessage}});
  }
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}

 private:
  TSimulateurSvcMaj::TEtat *etat_;
};

}  // namespace

TSimulateurSvcMaj::TSimulateurSvcMaj(const TScenario &AScenario, const TOptionsSimulateur &AOptions,
                                     const ComPtr<IAttente> &AAttente, TJournal AJournal)
    : etat_(std::make_unique<TEtat>()) {
  etat_->scenario = AScenario;
  etat_->options = AOptions;
  if (etat_->options.NomTube.isEmpty()) etat_->options.NomTube = NomTubeSvcMaj;
  etat_->attente = AAttente;
  etat_->journal = std::move(AJournal);
  // The types must be registered before anything is serialised on the pipe. Repeated calls cost
  // nothing, so several simulators, or a simulator and a client, can share a process.
  EnregistrerClientBasNiveauSvcMaj();
  etat_->fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
      Creer<TFabriqueInvocateursInterlocuteurs>(64, AAttente, nullptr));
  etat_->connecteur =
      CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
          CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
              etat_->options.NomTube, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u),
          AAttente, ComPtr<IInterface>(etat_->fabrique), 3);
  auto *objet = Creer<TInterlocuteurServiceCommunication>(
      0, etat_->connecteur, nullptr, false, TGUID(), TFSSerialisationGeneriqueV1::Classe());
  etat_->interlocuteur = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(objet));
  // Handed to the interlocutor's proxy list, and done before activation so that the first client
  // already finds the service.
  Creer<TServiceSimule>(etat_->interlocuteur->GetListeProxies(), etat_.get());
  etat_->abonne = ComPtr<IAbonneInterlocuteur>(Creer<TAbonneSimulateur>(etat_.get()));
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  etat_->interlocuteur->GetInvocateurAbonnes(inv);
  inv->Abonner(etat_->abonne, false);
  // Opens the pipe, after the service and the subscriber are in place; opened earlier, a quick
  // client could connect without being registered.
  etat_->connecteur->SetActif(true);
}

// Detaching comes first, so that closing the channels no longer reaches the journal or the client
// list. The cast holds because the constructor stored a TAbonneSimulateur there. The proxies held
// for the clients are released before the connector stops, and the service is withdrawn while
// TEtat still exists.
TSimulateurSvcMaj::~TSimulateurSvcMaj() {
  static_cast<TAbonneSimulateur *>(etat_->abonne.get())->Detacher();
  etat_->clients.clear();
  etat_->connecteur->SetActif(false);
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  etat_->interlocuteur->GetInvocateurAbonnes(inv);
  inv->Desabonner(etat_->abonne);
  etat_->interlocuteur->GetListeProxies()->Vider();
  etat_->interlocuteur->SetActif(false);
}

QString TSimulateurSvcMaj::NomTube() const {
  return etat_->options.NomTube;
}

void TSimulateurSvcMaj::Annoncer(const TypeVersion &AVersion) {
  // A copy, because a callback may wait through the main loop and a connection or disconnection
  // handled there changes the list. The copied entries keep their proxies alive. The scenario's
  // latest version is not changed by an announcement.
  const auto clients = etat_->clients;
  for (const auto &c : clients) {
    etat_->Ecrire(
        {{u"rappel"_s, u"NouvelleVersionDisponible"_s}, {u"version"_s, AVersion.EnChaine()}});
    c.notif->NouvelleVersionDisponible(VersionV1(AVersion));
  }
}

void TSimulateurSvcMaj::Progression(int32_t ATelecharge, int32_t ATailleTotale) {
  // Iterates over a copy for the same reason as Annoncer.
  const auto clients = etat_->clients;
  for (const auto &c : clients) {
    etat_->Ecrire({{u"rappel"_s, u"ProgressionTelechargement"_s},
                   {u"fait"_s, ATelecharge},
                   {u"total"_s, ATailleTotale}});
    c.notif->ProgressionTelechargement(ATelecharge, ATailleTotale);
  }
}

void TSimulateurSvcMaj::Pret() {
  // Completes the connections made under PasPret; clients that were already told are told again.
  const auto clients = etat_->clients;
  for (const auto &c : clients) {
    etat_->Ecrire({{u"rappel"_s, u"PretAServir"_s}});
    c.notif->PretAServir();
  }
}

void TSimulateurSvcMaj::Deconnecter() {
  etat_->Ecrire({{u"commande"_s, u"deconnecter"_s}});
  // The list is emptied without waiting for the disconnection events. The subscriber stays
  // attached, so those events are still journaled, and the connector is switched on again for the
  // next connection.
  etat_->clients.clear();
  etat_->connecteur->SetActif(false);
  etat_->connecteur->SetActif(true);
}

int TSimulateurSvcMaj::NombreConnexions() const {
  return etat_->connexions;
}

}  // namespace simsvcmaj
