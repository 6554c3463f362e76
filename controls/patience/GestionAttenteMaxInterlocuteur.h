// The base watch over peer calls that wait for their answer on the main thread: the interlocutor
// reports each pending request (IGestionAttenteMaxInterlocuteur), the manager keeps them, runs
// its watch step from an idle service while at least one is pending, and can end them all at
// once through each interlocutor's abandon operation. A windowed manager (PatienceInterlocuteur.h)
// adds what the user sees. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "core/application/ServiceVelmo.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ResourceString.h"
#include "serialisation/services/I_Interlocuteur.h"

DECLARE_RESOURCESTRING(GestionAttenteMaxInterlocuteur_RS_InterruptionEnCours);

// One pending exchange.
struct IInfoEchangeInterlocuteur : IInterface {
  DECLARE_IID(IInterface, "{3B7E0C52-91A4-4D6F-8E21-5C0A7D94B16E}");
  virtual ComPtr<IInterlocuteur> GetInterlocuteur() = 0;
  virtual int32_t GetNumero() = 0;
  // Asks the interlocutor to end the waiting call with ATexte as its failure.
  virtual void Interrompre(const QString &ATexte) = 0;
};

class TInfoEchangeInterlocuteur : public TObjetInterfacable, public IInfoEchangeInterlocuteur {
  INTERFACES_OBJET(TInfoEchangeInterlocuteur, TObjetInterfacable, IInfoEchangeInterlocuteur);

 public:
  TInfoEchangeInterlocuteur(const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdSource,
                            const TGUID &AIdCible, int32_t AAutorisations, int32_t ANumero);
  ComPtr<IInterlocuteur> GetInterlocuteur() override { return FInterlocuteur; }
  int32_t GetNumero() override { return FNumero; }
  void Interrompre(const QString &ATexte) override;

 private:
  ComPtr<IInterlocuteur> FInterlocuteur;
  TGUID FIdSource;
  TGUID FIdCible;
  int32_t FAutorisations;
  int32_t FNumero;
};

class TGestionAttenteMaxInterlocuteur;

// The manager's idle step; attached in the indifferent band, active only while calls wait.
class TServiceAttenteMaxInterlocuteur : public TServiceVelmoNonReentrant {
 public:
  explicit TServiceAttenteMaxInterlocuteur(TGestionAttenteMaxInterlocuteur *AGestion)
      : TServiceVelmoNonReentrant(true), FGestion(AGestion) {}
  bool Traiter() override;
  // The manager is going: the step does nothing from now on.
  void Oublier() { FGestion = nullptr; }

 private:
  TGestionAttenteMaxInterlocuteur *FGestion;
};

class TGestionAttenteMaxInterlocuteur : public TObjetInterfacable,
                                        public IGestionAttenteMaxInterlocuteur {
  INTERFACES_OBJET(TGestionAttenteMaxInterlocuteur, TObjetInterfacable,
                   IGestionAttenteMaxInterlocuteur);

 public:
  TGestionAttenteMaxInterlocuteur();
  // Detaches the idle service.
  ~TGestionAttenteMaxInterlocuteur() override;

  // Records a pending exchange; raises "Interruption en cours." while an interruption runs, so
  // that the new request fails instead of slipping past it.
  void Debut(const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdSource,
             const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations) override;
  // Removes the first exchange of that interlocutor and number; an unknown one is ignored.
  void Fin(const ComPtr<IInterlocuteur> &AInterlocuteur, int32_t AIdEchange) override;

  // The same two operations under the names the windowed code gives them.
  void AjouterEchange(const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdSource,
                      const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations) {
    Debut(AInterlocuteur, AIdSource, AIdCible, AIdEchange, AAutorisations);
  }
  void RetirerEchange(const ComPtr<IInterlocuteur> &AInterlocuteur, int32_t AIdEchange) {
    Fin(AInterlocuteur, AIdEchange);
  }

  // The first exchange is pending.
  virtual void DebutAttente();
  // No exchange is pending any more.
  virtual void FinAttente();
  // The idle step while exchanges are pending.
  virtual void Surveiller() = 0;
  // Ends every pending exchange with ATexte (over a copy of the list: ending one may remove it);
  // nothing while an interruption already runs.
  void Interrompre(const QString &ATexte);

  size_t NombreEchanges() const { return FEchanges.size(); }
  bool EnInterruption() const { return FInterruption; }
  bool ServiceActif() const { return FService->GetActif(); }

 private:
  std::vector<ComPtr<IInfoEchangeInterlocuteur>> FEchanges;
  TServiceAttenteMaxInterlocuteur *FService;
  ComPtr<IServiceVelmo> FRefService;
  bool FInterruption = false;
};
