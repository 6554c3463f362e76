// Progress shown on the other side of a peer call: a service method that receives a progress
// factory (IFabriqueProgression) drives, through it, the wait form of the process that called
// it. The factory is the caller's keyed asynchronous factory (IFabriqueProgressionAsync), each
// progress object a key (a new GUID) under which every change is relayed. Value changes are
// throttled to one every 250 ms on the clock service, bounds going out at once; interruption
// is asked only of a factory that answers it locally (IFabriqueProgressionAsyncLocale).
#pragma once
#include <cstdint>
#include <optional>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Guid.h"
#include "platform/base/Set.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "serialisation/invocateurs/TalonsInterface.h"

enum TQvPatienceOption : uint8_t {
  QvPOAvecInterruption,
  QvPOInfinie,
  QvPODecroissant,
  QvPOInfoSecondaire,
  QvPOPourcentageProgression,
  QvPOChiffreProgression,
  QvPOAfficherRestant,
  QvPOForcerProcessMessage
};
DECLARER_BORNES_ENUM(TQvPatienceOption, QvPOAvecInterruption, QvPOForcerProcessMessage);
using TQvPatienceOptions = TSet<TQvPatienceOption>;  // 8 bits
RTTI_DECLARER_TYPE(TQvPatienceOption);

struct IProgression : IInterface {
  DECLARE_IID(IInterface, "{6690DAC9-3298-4B0B-85A8-3BD4688EC613}");
  virtual bool EstInterrompu() = 0;
  virtual void ReinitialiserInterruption() = 0;
  virtual void SetTitre(const QString &ATitre) = 0;
  virtual void SetTexteInfo(const QString &ATexte) = 0;
  virtual int32_t GetValeur() = 0;
  virtual void SetValeur(int32_t AValeur) = 0;
  virtual int32_t GetMin() = 0;
  virtual void SetMin(int32_t AMin) = 0;
  virtual int32_t GetMax() = 0;
  virtual void SetMax(int32_t AMax) = 0;
  virtual void Avancer(int32_t ADelta) = 0;
  virtual TQvPatienceOptions GetOptions() = 0;
  virtual void SetOptions(TQvPatienceOptions AOptions) = 0;
  virtual bool EstAffiche() = 0;
  virtual TRect GetRectangleEcran() = 0;
  virtual void Afficher() = 0;
  virtual void Masquer() = 0;
};

struct IFabriqueProgressionAsync : IInterface {
  DECLARE_IID(IInterface, "{894EF628-A664-48B0-9B11-8D16CFE8ECC8}");
  virtual void Instancier(const TGUID &AId, TQvPatienceOptions AOptions, const QString &ATitre) = 0;
  virtual void Liberer(const TGUID &AId) = 0;
  virtual void Afficher(const TGUID &AId) = 0;
  virtual void Masquer(const TGUID &AId) = 0;
  virtual void SetChangeTitre(const TGUID &AId, const QString &ATitre) = 0;
  virtual void SetTexteInfo(const TGUID &AId, const QString &ATexte) = 0;
  virtual void SetValeur(const TGUID &AId, int32_t AValeur) = 0;
  virtual void SetValeurMin(const TGUID &AId, int32_t AValeur) = 0;
  virtual void SetValeurMax(const TGUID &AId, int32_t AValeur) = 0;
  virtual void SetOptions(const TGUID &AId, TQvPatienceOptions AOptions) = 0;
};

struct IFabriqueProgressionAsyncLocale : IInterface {
  DECLARE_IID(IInterface, "{A16925AC-5AF5-4EB9-A1DC-C386ED34862B}");
  virtual bool Interruption(const TGUID &AId) = 0;
  virtual void NettoyerInterruption(const TGUID &AId) = 0;
  virtual void GetScreenRect(const TGUID &AId, TRect &ARect) = 0;
};

struct IFabriqueProgression : IInterface {
  DECLARE_IID(IInterface, "{33FEF2AC-6559-4444-9872-F302E9D9EC63}");
  virtual void GetFabriqueAsync(ComPtr<IFabriqueProgressionAsync> &AFabrique) = 0;
  virtual void CreerProgression(TQvPatienceOptions AOptions, const QString &ATitre,
                                ComPtr<IProgression> &AProgression) = 0;
};

// The asynchronous factory travels to a peer as a callback: it is described and has a stub; the
// local factory is described only as the declared type of the parameter it stands in for.
RTTI_DECLARER_TYPE(IFabriqueProgressionAsync);
RTTI_DECLARER_TYPE(IFabriqueProgression);
VELMO_INTERFACE_INVOCABLE(
    IFabriqueProgressionAsync, TTalonFabriqueProgressionAsync,
    &IFabriqueProgressionAsync::Instancier, &IFabriqueProgressionAsync::Liberer,
    &IFabriqueProgressionAsync::Afficher, &IFabriqueProgressionAsync::Masquer,
    &IFabriqueProgressionAsync::SetChangeTitre, &IFabriqueProgressionAsync::SetTexteInfo,
    &IFabriqueProgressionAsync::SetValeur, &IFabriqueProgressionAsync::SetValeurMin,
    &IFabriqueProgressionAsync::SetValeurMax, &IFabriqueProgressionAsync::SetOptions);
class TTalonFabriqueProgressionAsync final : public TTalonInterface<IFabriqueProgressionAsync> {
 public:
  using TTalonInterface::TTalonInterface;
  void Instancier(const TGUID &AId, TQvPatienceOptions AOptions, const QString &ATitre) override {
    Transmettre<&IFabriqueProgressionAsync::Instancier>(AId, AOptions, ATitre);
  }
  void Liberer(const TGUID &AId) override { Transmettre<&IFabriqueProgressionAsync::Liberer>(AId); }
  void Afficher(const TGUID &AId) override {
    Transmettre<&IFabriqueProgressionAsync::Afficher>(AId);
  }
  void Masquer(const TGUID &AId) override { Transmettre<&IFabriqueProgressionAsync::Masquer>(AId); }
  void SetChangeTitre(const TGUID &AId, const QString &ATitre) override {
    Transmettre<&IFabriqueProgressionAsync::SetChangeTitre>(AId, ATitre);
  }
  void SetTexteInfo(const TGUID &AId, const QString &ATexte) override {
    Transmettre<&IFabriqueProgressionAsync::SetTexteInfo>(AId, ATexte);
  }
  void SetValeur(const TGUID &AId, int32_t AValeur) override {
    Transmettre<&IFabriqueProgressionAsync::SetValeur>(AId, AValeur);
  }
  void SetValeurMin(const TGUID &AId, int32_t AValeur) override {
    Transmettre<&IFabriqueProgressionAsync::SetValeurMin>(AId, AValeur);
  }
  void SetValeurMax(const TGUID &AId, int32_t AValeur) override {
    Transmettre<&IFabriqueProgressionAsync::SetValeurMax>(AId, AValeur);
  }
  void SetOptions(const TGUID &AId, TQvPatienceOptions AOptions) override {
    Transmettre<&IFabriqueProgressionAsync::SetOptions>(AId, AOptions);
  }
};

// Start-up: the asynchronous factory's stub (the proxies of its callbacks pose as it).
void EnregistrerInterfacesProgression();

// One progress object relayed to an asynchronous factory under its own key.
class TProgressionFabriqueAsync : public TObjetInterfacable, public IProgression {
  INTERFACES_OBJET(TProgressionFabriqueAsync, TObjetInterfacable, IProgression);

 public:
  static constexpr uint64_t IntervalleEnvoiMs = 250;

  TProgressionFabriqueAsync(const ComPtr<IFabriqueProgressionAsync> &AFabrique,
                            TQvPatienceOptions AOptions, const QString &ATitre);
  // Tells the factory; never raises.
  ~TProgressionFabriqueAsync() override;

  const TGUID &Identifiant() const { return id_; }

  bool EstInterrompu() override;
  void ReinitialiserInterruption() override;
  void SetTitre(const QString &ATitre) override { fabrique_->SetChangeTitre(id_, ATitre); }
  void SetTexteInfo(const QString &ATexte) override { fabrique_->SetTexteInfo(id_, ATexte); }
  int32_t GetValeur() override { return valeur_; }
  void SetValeur(int32_t AValeur) override;
  int32_t GetMin() override;
  void SetMin(int32_t AMin) override;
  int32_t GetMax() override;
  void SetMax(int32_t AMax) override;
  void Avancer(int32_t ADelta) override;
  TQvPatienceOptions GetOptions() override { return options_; }
  void SetOptions(TQvPatienceOptions AOptions) override;
  bool EstAffiche() override { return affiche_; }
  TRect GetRectangleEcran() override;
  void Afficher() override;
  void Masquer() override;

 private:
  TGUID id_;
  ComPtr<IFabriqueProgressionAsync> fabrique_;
  ComPtr<IFabriqueProgressionAsyncLocale> locale_;
  TQvPatienceOptions options_;
  int32_t valeur_ = 0;
  std::optional<int32_t> dernierEnvoye_;
  int32_t min_ = 0;
  int32_t max_ = 100;
  uint64_t prochainEnvoi_ = 0;
  bool affiche_ = false;
};

// The factory of progress objects over a peer's asynchronous factory.
void CreerFabriqueProgression(const ComPtr<IFabriqueProgressionAsync> &AAsync,
                              ComPtr<IFabriqueProgression> &AFabrique);
