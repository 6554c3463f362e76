// A network of interlocutors in memory for the tests: channels that carry frames through one
// queue (as the communication service hands them to the main thread, one at a time), a wait
// that runs that queue until its condition holds, and a connector that gives the invoker
// factory.
#pragma once
#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "serialisation/interlocuteur/Interlocuteur.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"

namespace reseau_essai {

class TReseau {
 public:
  void Poster(std::function<void()> AAction) { file_.push_back(std::move(AAction)); }
  // Runs one queued delivery; false when there was none.
  bool PomperUn() {
    if (file_.empty()) return false;
    auto action = std::move(file_.front());
    file_.pop_front();
    action();
    return true;
  }
  void Pomper() {
    while (PomperUn()) {
    }
  }
  bool EstVide() const { return file_.empty(); }

 private:
  std::deque<std::function<void()>> file_;
};

struct TTrameEssai {
  TGUID source, cible;
  int32_t echange, autorisations;
  TBytes donnees;
};

// One end of a channel: frames handed to it reach the other end's interlocutor through the
// queue. A frame that fails on reception closes the channel, as a real one does.
class TCanalEssai final : public TObjetInterfacable, public IIntermediaireCommunication {
  INTERFACES_OBJET(TCanalEssai, TObjetInterfacable, IIntermediaireCommunication);

 public:
  TCanalEssai(TReseau &AReseau, const QString &ANom)
      : TObjetInterfacable(true), reseau_(AReseau), nom_(ANom) {}
  void GetNom(QString &ANom) override { ANom = nom_; }
  void Transmettre(const ComPtr<IIntermediaire> &, const TGUID &AIdSource, const TGUID &AIdCible,
                   int32_t AIdEchange, int32_t AAutorisations, const TBytes &ADonnees) override {
    if (ferme_) {
      if (AAutorisations & AutRetrait) return;
      throw Exception(LoadResString(Interlocuteur_RS_CanalFerme));
    }
    envoyees.push_back({AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees});
    TCanalEssai *destination = (AAutorisations & AutRetourCanal) ? this : autre_;
    const int32_t bits = AAutorisations & ~AutRetourCanal;
    ComPtr<IIntermediaire> garde(destination);
    reseau_.Poster([destination, garde, AIdSource, AIdCible, AIdEchange, bits, ADonnees] {
      destination->Recevoir(AIdSource, AIdCible, AIdEchange, bits, ADonnees);
    });
  }
  void DefinirCleSession(const TBytes &ACle) override { cle = ACle; }
  void SurDemandeFermeture() override { ++demandesFermeture; }

  void Recevoir(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                int32_t AAutorisations, const TBytes &ADonnees) {
    if (ferme_ || !proprietaire_) return;
    try {
      proprietaire_->Transmettre(ComPtr<IIntermediaire>(this), AIdSource, AIdCible, AIdEchange,
                                 AAutorisations, ADonnees);
    } catch (Exception &e) {
      erreurs.push_back(e.Message());
      Fermer();
      if (autre_) autre_->Fermer();
    }
  }
  // Withdraws the routes that went through this end.
  void Fermer() {
    if (ferme_) return;
    ferme_ = true;
    ComPtr<IInterlocuteur> proprietaire = std::exchange(proprietaire_, nullptr);
    if (!proprietaire) return;
    TypeInfoInterlocuteursConnectes infos;
    proprietaire->ObtenirInfoConnectes(nullptr, false, infos);
    proprietaire->SupprimerInfoConnectes(infos, ComPtr<IIntermediaire>(this));
  }
  void Relier(TCanalEssai *AAutre, const ComPtr<IInterlocuteur> &AProprietaire) {
    autre_ = AAutre;
    proprietaire_ = AProprietaire;
  }
  std::vector<TTrameEssai> envoyees;
  std::vector<QString> erreurs;
  TBytes cle;
  int demandesFermeture = 0;

 private:
  TReseau &reseau_;
  QString nom_;
  TCanalEssai *autre_ = nullptr;
  ComPtr<IInterlocuteur> proprietaire_;
  bool ferme_ = false;
};

// Runs the queue until the condition holds; with nothing left to run, the call could never
// end: the wait then forces the condition (as the application's termination does) and the
// test fails unless it asked for it.
class TAttenteEssai final : public TObjetInterfacable, public IAttente {
  INTERFACES_OBJET(TAttenteEssai, TObjetInterfacable, IAttente);

 public:
  explicit TAttenteEssai(TReseau &AReseau) : TObjetInterfacable(true), reseau_(AReseau) {}
  void Reveiller() override {}
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64) override {
    ++profondeur;
    profondeurMax = std::max(profondeur, profondeurMax);
    for (;;) {
      if (ACondition->EstAtteinte(false, false)) break;
      if (AvantBlocage) {
        const auto avant = AvantBlocage;  // it may replace itself
        avant();
      }
      if (ACondition->EstAtteinte(false, false)) break;
      if (reseau_.PomperUn()) continue;
      if (!TerminerSiBloque) {
        ADD_FAILURE() << "attente sans issue";
        break;
      }
      // Nothing left to deliver: the application terminates.
      if (ACondition->EstAtteinte(true, true)) break;
      if (ApresArret) {
        std::exchange(ApresArret, nullptr)();
        continue;
      }
      ADD_FAILURE() << "attente sans issue après l'arrêt";
      break;
    }
    --profondeur;
  }
  bool EstEnAttente() override { return profondeur > 0; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}

  // Told when the wait has found its condition not yet met, before it runs the next delivery.
  std::function<void()> AvantBlocage;
  // Told once when the termination did not end the wait.
  std::function<void()> ApresArret;
  bool TerminerSiBloque = false;
  int profondeur = 0, profondeurMax = 0;

 private:
  TReseau &reseau_;
};

class TConnecteurEssai final : public TObjetInterfacable, public IConnecteurInterlocuteur {
  INTERFACES_OBJET(TConnecteurEssai, TObjetInterfacable, IConnecteurInterlocuteur);

 public:
  explicit TConnecteurEssai(const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique)
      : TObjetInterfacable(true), fabrique_(AFabrique) {}
  bool EstConnecte() override { return connecte; }
  void Connecter(bool AConnecter) override { connecte = AConnecter; }
  void GetFabriqueInvocateurs(ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) override {
    AFabrique = fabrique_;
  }
  bool connecte = true;

 private:
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique_;
};

// An interlocutor of the tests, with its factory over the shared wait.
struct TPoste {
  TPoste(TReseau &AReseau, const ComPtr<IAttente> &AAttente, bool AIsolationParDeclarant = false,
         const TGUID &AIdIsolation = TGUID()) {
    fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
        Creer<TFabriqueInvocateursInterlocuteurs>(32, AAttente, nullptr));
    connecteur = ComPtr<IConnecteurInterlocuteur>(Creer<TConnecteurEssai>(fabrique));
    objet = Creer<TInterlocuteur>(0, connecteur, nullptr, AIsolationParDeclarant, AIdIsolation,
                                  nullptr, false, TGUID(), TGUID());
    interlocuteur = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(objet));
    (void)AReseau;
  }
  ~TPoste() {
    if (interlocuteur) interlocuteur->SetActif(false);
  }
  TGUID Id() const {
    TGUID id;
    interlocuteur->GetIdentifiant(id);
    return id;
  }
  TInterlocuteur *objet;
  ComPtr<IInterlocuteur> interlocuteur;
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  ComPtr<IConnecteurInterlocuteur> connecteur;
};

// Joins two interlocutors by a channel; each announces its table on its end.
struct TLiaison {
  TLiaison(TReseau &AReseau, TPoste &A, TPoste &B, const QString &ANom = QStringLiteral("canal")) {
    a = Creer<TCanalEssai>(AReseau, ANom + QStringLiteral("-a"));
    b = Creer<TCanalEssai>(AReseau, ANom + QStringLiteral("-b"));
    refA = ComPtr<IIntermediaire>(a);
    refB = ComPtr<IIntermediaire>(b);
    a->Relier(b, A.interlocuteur);
    b->Relier(a, B.interlocuteur);
    A.objet->AnnoncerSur(refA);
    B.objet->AnnoncerSur(refB);
  }
  void Fermer() {
    a->Fermer();
    b->Fermer();
  }
  TCanalEssai *a, *b;
  ComPtr<IIntermediaire> refA, refB;
};

}  // namespace reseau_essai
