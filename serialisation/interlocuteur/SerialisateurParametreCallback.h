// A callback parameter: an interface the caller passes that the served method may call back
// during the call. The calling side publishes the value behind a generic proxy registered with
// its interlocutor's pending-answer manager and sends the identifier; the serving side binds a
// proxy of the callback's description to a callback invoker towards the caller, so the method
// gets an object posing as the interface. A converter may stand between the local value and what
// travels (the progress factory's asynchronous form, for one).
#pragma once
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"
#include "serialisation/services/I_Interlocuteur.h"
#include "serialisation/services/InfoServiceInvocable.h"

struct IConvertisseurInterfaceAsync : IInterface {
  DECLARE_IID(IInterface, "{5208B61E-752C-482D-B076-9B4F477DE66B}");
  virtual void GetGuidLocal(TGUID &AGuid) = 0;
  virtual void VersAsync(const ComPtr<IInterface> &ALocal, ComPtr<IInterface> &AAsync) = 0;
  virtual void VersLocal(const ComPtr<IInterface> &AAsync, ComPtr<IInterface> &ALocal) = 0;
};

// The client kind of the proxies of callbacks.
inline constexpr uint32_t TypeClientCallback = 0x80000000;

class TSerialisateurParametreCallback : public TSerialisateurParametreInterface {
 public:
  explicit TSerialisateurParametreCallback(bool ALibererAuDernierRelachement = true);
  // The callback interface's description; AFabrique nil: the interlocutor's own factory.
  static ComPtr<ISerialisateurParametre> Creer(
      const ComPtr<IInfoServiceInvocable> &AInfoService,
      const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique = nullptr);

  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;

  // The interface serialiser's form, then the description.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

  const ComPtr<IInfoServiceInvocable> &InfoService() const { return info_; }
  // Also the callback's interface: what the calls back are laid out by.
  bool AMemeForme(ISerialisateurParametre *ARecu) override;
  bool GarderCeluiDuPair() const override { return true; }

 protected:
  void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  // The class's converter: none here.
  virtual ComPtr<IConvertisseurInterfaceAsync> CreerConvertisseur() { return nullptr; }
  void Initialiser(const ComPtr<IInfoServiceInvocable> &AInfoService,
                   const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique);

 private:
  ComPtr<IProxyServiceInvocable> CreerProxy() const;
  ComPtr<IInfoServiceInvocable> info_;
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique_;
  ComPtr<IConvertisseurInterfaceAsync> convertisseur_;
};

// The subscriber that serves the callbacks of one pending call on the local value.
class TAbonneReponseCallback : public TObjetInterfacable, public IAbonneReponseServiceInvocable {
  INTERFACES_OBJET(TAbonneReponseCallback, TObjetInterfacable, IAbonneReponseServiceInvocable);

 public:
  explicit TAbonneReponseCallback(const ComPtr<IProxyServiceInvocable> &AProxy)
      : TObjetInterfacable(true), proxy_(AProxy) {}
  void SurReponse(int32_t AIndiceMethode, const ComPtr<IContexteSerialisation> &AContexte,
                  const TBytes &ADonnees, int32_t AAutorisations) override;
  void SurErreur(std::exception_ptr) override {}
  void SurFin(bool, const QString &) override { proxy_ = nullptr; }

 private:
  ComPtr<IProxyServiceInvocable> proxy_;
};

// The progress factory as a callback: the local IFabriqueProgression travels as its
// asynchronous factory and comes back wrapped by CreerFabriqueProgression.
class TSerialisateurFabriqueProgression : public TSerialisateurParametreCallback {
 public:
  using TSerialisateurParametreCallback::TSerialisateurParametreCallback;
  // AInfoAsync: the description of IFabriqueProgressionAsync.
  static ComPtr<ISerialisateurParametre> Creer(
      const ComPtr<IInfoServiceInvocable> &AInfoAsync,
      const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique = nullptr);

 protected:
  ComPtr<IConvertisseurInterfaceAsync> CreerConvertisseur() override;
};

class TConvertisseurFabriqueProgression : public TObjetInterfacable,
                                          public IConvertisseurInterfaceAsync {
  INTERFACES_OBJET(TConvertisseurFabriqueProgression, TObjetInterfacable,
                   IConvertisseurInterfaceAsync);

 public:
  TConvertisseurFabriqueProgression() : TObjetInterfacable(true) {}
  void GetGuidLocal(TGUID &AGuid) override;
  void VersAsync(const ComPtr<IInterface> &ALocal, ComPtr<IInterface> &AAsync) override;
  void VersLocal(const ComPtr<IInterface> &AAsync, ComPtr<IInterface> &ALocal) override;
};

// Start-up: the two classes (after EnregistrerSerialisateursParametres and the progress
// relay's interfaces).
void EnregistrerSerialisateursCallback();
