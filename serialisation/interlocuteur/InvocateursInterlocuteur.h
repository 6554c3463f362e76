// Invocation through an interlocutor: the service invoker sends a proxy's serialised call as a
// request frame and, for a synchronous call, waits for the answer through the registered wait
// (the main loop keeps turning, so calls nest); the callback invoker sends the calls a served
// method makes on an interface its caller passed, tagged with the pending call's exchange
// identifier. The factory makes both; a connector hands it to its interlocutors.
#pragma once
#include <cstdint>
#include <exception>

#include "core/objets/I_Attente.h"
#include "platform/base/ResourceString.h"
#include "serialisation/services/I_Interlocuteur.h"

DECLARE_RESOURCESTRING(Interlocuteur_RS_AttenteInterrompue);

// A synchronous call's subscriber: the answer, the failure or the interruption, and the wait.
struct IAbonneReponseSynchrone : IAbonneReponseServiceInvocable {
  DECLARE_IID(IAbonneReponseServiceInvocable, "{909BE5E6-03B4-4C0C-BE28-87D1EF647399}");
  // Turns the main loop. Raises the kept failure, EAbort when the application's termination
  // interrupted the wait, else answers the result.
  virtual void Attendre(const ComPtr<IAttente> &AAttente, TBytes &AResultat,
                        int64_t APeriodeMs) = 0;
};

class TAbonneReponseServiceInvocableSynchrone : public TObjetInterfacable,
                                                public IAbonneReponseSynchrone,
                                                public IConditionFinDAttente {
  INTERFACES_OBJET(TAbonneReponseServiceInvocableSynchrone, TObjetInterfacable,
                   IAbonneReponseSynchrone, IConditionFinDAttente);

 public:
  explicit TAbonneReponseServiceInvocableSynchrone(bool AInterruptible)
      : TObjetInterfacable(true), interruptible_(AInterruptible) {}

  void SurReponse(int32_t AIndiceMethode, const ComPtr<IContexteSerialisation> &AContexte,
                  const TBytes &ADonnees, int32_t AAutorisations) override;
  void SurErreur(std::exception_ptr E) override;
  void SurFin(bool AInterrompu, const QString &AMessage) override;
  bool EstAtteinte(bool AForcer, bool AArretApplication) override;
  void Attendre(const ComPtr<IAttente> &AAttente, TBytes &AResultat, int64_t APeriodeMs) override;

  bool EstTermine() const { return termine_; }

 private:
  bool interruptible_;
  bool interrompu_ = false;
  bool termine_ = false;
  TBytes resultat_;
  std::exception_ptr exception_;
  ComPtr<IAttente> attente_;  // woken when the call ends
};

class TInvocateurInterlocuteur : public TObjetInterfacable, public IInvocateurService {
  INTERFACES_OBJET(TInvocateurInterlocuteur, TObjetInterfacable, IInvocateurService);

 public:
  uint32_t GetTypeDeClient() override { return typeDeClient_; }
  bool EstCallback() override { return callback_; }
  void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) override;

 protected:
  TInvocateurInterlocuteur(const ComPtr<IInterlocuteur> &AInterlocuteur, uint32_t ATypeDeClient,
                           bool ACallback)
      : TObjetInterfacable(true),
        FInterlocuteur(AInterlocuteur),
        typeDeClient_(ATypeDeClient),
        callback_(ACallback) {}
  ComPtr<IInterlocuteur> FInterlocuteur;

 private:
  uint32_t typeDeClient_;
  bool callback_;
};

class TInvocateurServiceInterlocuteur : public TInvocateurInterlocuteur {
 public:
  TInvocateurServiceInterlocuteur(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                  const ComPtr<IGestionAttenteMaxInterlocuteur> &AGestionAttente,
                                  const ComPtr<IAttente> &AAttente, const TGUID &AIdCible,
                                  uint32_t ATypeDeClient);
  void Invoquer(const TGUID &AGuidService, int32_t AIndiceMethode, const TBytes &AParametres,
                int32_t AAutorisations, bool AAsynchrone, TBytes &AResultat) override;

 private:
  TGUID cible_;
  ComPtr<IAttente> attente_;
  ComPtr<IGestionAttenteMaxInterlocuteur> gestionAttente_;
};

class TAbonneInterlocuteurPourCallback;

class TInvocateurCallbackInterlocuteur : public TInvocateurInterlocuteur {
 public:
  TInvocateurCallbackInterlocuteur(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                   const TGUID &AIdCible, int32_t AIdEchange,
                                   int32_t AAutorisations, uint32_t ATypeDeClient);
  // Ends the callback subscription on the calling side; never raises.
  ~TInvocateurCallbackInterlocuteur() override;
  void Invoquer(const TGUID &AGuidService, int32_t AIndiceMethode, const TBytes &AParametres,
                int32_t AAutorisations, bool AAsynchrone, TBytes &AResultat) override;

  void MarquerCibleDisparue() { cibleDisparue_ = true; }
  const TGUID &Cible() const { return cible_; }

 private:
  TGUID cible_;
  int32_t echange_;
  int32_t autorisations_;
  bool cibleDisparue_ = false;
  TAbonneInterlocuteurPourCallback *abonne_;
  ComPtr<IAbonneInterlocuteur> refAbonne_;
};

class TFabriqueInvocateursInterlocuteurs : public TObjetInterfacable,
                                           public IFabriqueInvocateursInterlocuteurs {
  INTERFACES_OBJET(TFabriqueInvocateursInterlocuteurs, TObjetInterfacable,
                   IFabriqueInvocateursInterlocuteurs);

 public:
  TFabriqueInvocateursInterlocuteurs(int32_t ATypeDeClient, const ComPtr<IAttente> &AAttente,
                                     const ComPtr<IGestionAttenteMaxInterlocuteur> &AGestionAttente)
      : TObjetInterfacable(true),
        typeDeClient_(static_cast<uint32_t>(ATypeDeClient)),
        attente_(AAttente),
        gestionAttente_(AGestionAttente) {}
  // Exchange 0: a service invoker; any other: a callback invoker into that pending call.
  void CreerInvocateur(const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdCible,
                       int32_t AIdEchange, int32_t AAutorisations,
                       ComPtr<IInvocateurService> &AInvocateur) override;

 private:
  uint32_t typeDeClient_;
  ComPtr<IAttente> attente_;
  ComPtr<IGestionAttenteMaxInterlocuteur> gestionAttente_;
};
