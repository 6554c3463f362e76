// A communication sequencer on its own worker thread for tests and benchmarks: commands from
// other threads through the commands operation, and a subscriber that records what it is told
// and lets the caller wait for it.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/communication/SequenceurCommunication.h"
#include "core/objets/ObjetInterfacable.h"

namespace testseq {

enum class TGenre {
  FinInitialisation,
  Ouverture,
  Fermeture,
  Reception,
  Envoi,
  Diffusion,
  Trace,
  Erreur
};

struct TEvenementAbonne {
  TEvenementAbonne(TGenre AGenre, TCanal ACanal = CanalAucun, TBytes ADonnees = {},
                   QString ATexte = {}, int32_t AId = 0)
      : genre(AGenre),
        canal(ACanal),
        donnees(std::move(ADonnees)),
        texte(std::move(ATexte)),
        id(AId) {}
  TGenre genre;
  TCanal canal;
  TBytes donnees;
  QString texte;
  int32_t id;
};

class TAbonne : public TInterfacedObject, public IAbonneSequenceurCommunication {
  INTERFACES_OBJET(TAbonne, TInterfacedObject, IAbonneSequenceurCommunication);

 public:
  // Called on the worker thread for every message received, before it is recorded (an echo
  // server sends it back from here).
  std::function<void(TCanal, const TBytes &)> FSurReception;
  std::function<void(TCanal)> FSurFermeture;
  bool FEnregistrerDonnees = true;
  // Bytes taken from the front of each delivery (the rest is left to the sequencer); -1: all.
  qsizetype FOctetsConsommes = -1;

  void TraiterFinInitialisation() override { Noter({TGenre::FinInitialisation}); }
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANom) override {
    Noter({TGenre::Ouverture, ACanal, {}, ANom});
  }
  void TraiterFermetureCanal(TCanal ACanal) override {
    if (FSurFermeture) FSurFermeture(ACanal);
    Noter({TGenre::Fermeture, ACanal});
  }
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    if (FSurReception) FSurReception(ACanal, ADonnees);
    Noter({TGenre::Reception, ACanal, FEnregistrerDonnees ? ADonnees : TBytes()});
    if (FOctetsConsommes < 0)
      ADonnees.clear();
    else
      ADonnees.remove(0, FOctetsConsommes);
  }
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AId) override {
    Noter({TGenre::Envoi, ACanal, {}, {}, AId});
  }
  void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &) override {
    Noter({TGenre::Diffusion, ACanal});
  }
  void TraiterTrace(const QString &ATrace) override {
    Noter({TGenre::Trace, CanalAucun, {}, ATrace});
  }
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    Noter({TGenre::Erreur, ACanal, {}, AErreur});
  }

  // Waits (at most 60 s of real time, a bound for a broken run only) until `condition` holds
  // on the events recorded so far.
  bool Attendre(const std::function<bool(const std::vector<TEvenementAbonne> &)> &condition) {
    std::unique_lock l(m_);
    return cv_.wait_for(l, std::chrono::seconds(60), [&] { return condition(evenements_); });
  }
  bool AttendreNombre(TGenre AGenre, size_t ANombre) {
    return Attendre([&](const auto &e) { return Compter(e, AGenre) >= ANombre; });
  }
  std::vector<TEvenementAbonne> Evenements() {
    std::lock_guard l(m_);
    return evenements_;
  }
  static size_t Compter(const std::vector<TEvenementAbonne> &AEvenements, TGenre AGenre) {
    return static_cast<size_t>(
        std::count_if(AEvenements.begin(), AEvenements.end(),
                      [&](const TEvenementAbonne &e) { return e.genre == AGenre; }));
  }
  std::vector<TEvenementAbonne> DuGenre(TGenre AGenre) {
    std::vector<TEvenementAbonne> r;
    for (const TEvenementAbonne &e : Evenements())
      if (e.genre == AGenre) r.push_back(e);
    return r;
  }

 private:
  void Noter(TEvenementAbonne AEvenement) {
    {
      std::lock_guard l(m_);
      evenements_.push_back(std::move(AEvenement));
    }
    cv_.notify_all();
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::vector<TEvenementAbonne> evenements_;
};

// Runs the queued commands on the worker thread.
class TParamCommandes final : public TParamOperationOverlapped {
 public:
  void Terminer(DWORD ACode, DWORD) override {
    std::vector<std::function<void()>> commandes;
    {
      std::lock_guard l(m_);
      commandes.swap(commandes_);
      if (ACode == WAIT_TIMEOUT) ++delais_;
    }
    for (auto &c : commandes) c();
    if (FSurDelai && ACode == WAIT_TIMEOUT) FSurDelai();
  }
  void Ajouter(std::function<void()> ACommande) {
    std::lock_guard l(m_);
    commandes_.push_back(std::move(ACommande));
  }
  std::function<void()> FSurDelai;

 private:
  std::mutex m_;
  std::vector<std::function<void()>> commandes_;
  int delais_ = 0;
};

class TSequenceurEnThread {
 public:
  // Without AAbonne, the recording subscriber of Abonne().
  TSequenceurEnThread(ComPtr<IPointDAttacheCanauxCommunication> APointDAttache, bool AEncapsuler,
                      ComPtr<IAbonneSequenceurCommunication> AAbonne = nullptr)
      : abonne_(AAbonne ? nullptr : Creer<TAbonne>()),
        sequenceur_(std::move(APointDAttache),
                    AAbonne ? AAbonne : ComPtr<IAbonneSequenceurCommunication>(abonne_.get()),
                    AEncapsuler) {
    sequenceur_.SetParamCommandes(new TParamCommandes);
  }
  ~TSequenceurEnThread() {
    Arreter();
    sequenceur_.DetruireParamCommandes();
  }

  void Demarrer() {
    thread_ = std::thread([this] {
      sequenceur_.Initialiser();
      try {
        sequenceur_.Boucler();
      } catch (...) {
        echec_ = true;
      }
      sequenceur_.Finaliser();
    });
  }
  // Runs `commande` on the worker thread.
  void Executer(std::function<void(TSequenceurCommunication &)> commande) {
    Commandes().Ajouter([this, commande] { commande(sequenceur_); });
    sequenceur_.SignalerCommandes();
  }
  // Waits until the loop has ended (it ends once no operation is pending).
  void AttendreFin() {
    if (thread_.joinable()) thread_.join();
  }
  void Arreter() {
    if (thread_.joinable()) {
      Executer([](TSequenceurCommunication &s) { s.DemanderArret(true); });
      thread_.join();
    }
  }
  TAbonne &Abonne() { return *abonne_; }
  TSequenceurCommunication &Sequenceur() { return sequenceur_; }
  TParamCommandes &Commandes() {
    return *static_cast<TParamCommandes *>(sequenceur_.ParamCommandes());
  }
  bool Echec() const { return echec_; }

 private:
  ComPtr<TAbonne> abonne_;
  TSequenceurCommunication sequenceur_;
  std::thread thread_;
  bool echec_ = false;
};

}  // namespace testseq
