// What crosses the update service's pipe, shared by the update client and the service's
// simulator: the pipe's name, the version in its byte form, the identity of a client process,
// the two services the client publishes (the service calls them) and the two the service
// publishes (the client calls them). Their identifiers are fixed here once; both ends use them.
#pragma once
#include <cstdint>
#include <span>

#include <QString>

#include "application/Type_ParamClientSvcMaj.h"
#include "core/donnees/Version.h"
#include "platform/base/Types.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/invocateurs/TalonsInterface.h"
#include "serialisation/registres/AttributsDonnees.h"

// The service's pipe, in message mode.
inline const QString NomTubeSvcMaj = QStringLiteral("\\\\.\\pipe\\Velmo\\ServiceMiseAJour\\v1.0");

// A version in its byte form (empty for the empty version).
using TypeVersionV1 = TBytes;
// Used on the sending side of the methods that take a TypeVersionV1; the receiver goes back
// through VersionDepuisV1. The methods of IServiceSvcMajMajeure take a TypeVersion directly and
// need neither.
inline TypeVersionV1 VersionV1(const TypeVersion &AVersion) {
  return AVersion.EnOctets();
}
// Raises EConvertError for bytes that are no version.
inline TypeVersion VersionDepuisV1(const TypeVersionV1 &AOctets) {
  return TypeVersion::DepuisOctets(AOctets);
}

// A client process as the service asks for it.
struct TypeInfoMajSvcMaj {
  uint32_t IdProcessus = 0;
  QString NomProduit;
  QString NomComposant;
  QString PaysDistrib;
  QString NomCommercial;
  QString NomExecutable;
  QString LigneDeCommande;
  QString CheminDemarrage;
  QString NomServiceNT;
  // TypeVersionV1 is an alias of TBytes, so the result of VersionV1 can be stored here as it is,
  // and an empty array stands for the empty version.
  TBytes Version;
  TypeOptionsSvcMaj OptionsMaj;
  // Minutes after midnight.
  int32_t HeureMaj = 0;
  // The comparison is generated member by member, so a new field joins it by itself; its line in
  // RTTI_DECRIRE_TYPE has to be added by hand.
  bool operator==(const TypeInfoMajSvcMaj &) const = default;
};

// The client's notifications, called by the service.
struct INotifClientSvcMaj : IInterface {
  // The four interface identifiers differ only in their last digit, 4 to 7, so an interface copied
  // from one of these needs an identifier of its own.
  DECLARE_IID(IInterface, "{5B0E3C7A-2F14-4D8B-9A61-C3E07D95B1A4}");
  virtual void PretAServir() = 0;
  // The version arrives as bytes: a receiver that wants a TypeVersion calls VersionDepuisV1 and
  // must expect EConvertError for bytes that are no version.
  virtual void NouvelleVersionDisponible(const TypeVersionV1 &AVersion) = 0;
  // Both figures are signed 32-bit values, so neither can go beyond 2,147,483,647.
  virtual void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) = 0;
};

// The client's answers to the service: its identity, whether it may stop, the stop itself.
struct IServiceClientSvcMaj : IInterface {
  DECLARE_IID(IInterface, "{5B0E3C7A-2F14-4D8B-9A61-C3E07D95B1A5}");
  virtual TypeInfoMajSvcMaj GetInfoMaj() = 0;
  // The answer comes in two parts, the returned Boolean and the text written through the
  // reference, so the caller provides the string that receives the text.
  virtual bool ArretPossiblePourMaj(QString &ARaisonRefus) = 0;
  // The reference is described as pfOut: it brings an answer back to the caller and is not a value
  // for the implementation to read.
  virtual void ArretPourMaj(bool &ARelancer) = 0;
};

// The service's operations; the first argument AIdProcessus is always the caller's process.
struct IServiceSvcMaj : IInterface {
  DECLARE_IID(IInterface, "{5B0E3C7A-2F14-4D8B-9A61-C3E07D95B1A6}");
  // The two values are the pair that OptionsEffectivesSvcMaj computes from the parameters: with
  // the automatic update off, no option and hour 0. The hour counts minutes after midnight, so
  // 1439 is 23:59.
  virtual void ChangerOptionsMaj(uint32_t AIdProcessus, const TypeOptionsSvcMaj &AOptionsMaj,
                                 int32_t AHeureMaj) = 0;
  // Gives its outcome twice over, a result code and the version bytes, so the code has to be
  // looked at before AVersion is used.
  virtual HRESULT ChercherDerniereVersion(uint32_t AIdProcessus, bool AForcerInterrogation,
                                          TypeVersionV1 &AVersion) = 0;
  virtual bool VersionDisponible(uint32_t AIdProcessus, const TypeVersionV1 &AVersion) = 0;
  virtual void TelechargerVersion(uint32_t AIdProcessus, const TypeVersionV1 &AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable(uint32_t AIdProcessus) = 0;
  virtual void InstallerVersion(uint32_t AIdProcessus, const TypeVersionV1 &AVersion) = 0;
  // This method and the next three take no process number: they do not concern one particular
  // client.
  virtual void ValiderParametresWinhttp() = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const QString &ACheminUnc) = 0;
  // The span only refers to the caller's strings, which must stay alive until the call returns.
  virtual QString GetJournal(std::span<const QString> ACategories, int32_t AIndiceJournal) = 0;
  virtual bool InstallerVersionAEchoue(uint32_t AIdProcessus, const TypeVersionV1 &AVersion,
                                       int32_t AIntervalle) = 0;
  // Takes the same parameters as ChercherDerniereVersion but returns no HRESULT, so the caller has
  // no result code to test here.
  virtual void ChercherDerniereVersionEx(uint32_t AIdProcessus, bool AForcerInterrogation,
                                         TypeVersionV1 &AVersion) = 0;
};

// The major-version operations, which an older service does not publish.
struct IServiceSvcMajMajeure : IInterface {
  // Having its own identifier, this interface leaves the method list of IServiceSvcMaj as an older
  // service knows it; further major-version operations belong here for the same reason.
  DECLARE_IID(IInterface, "{5B0E3C7A-2F14-4D8B-9A61-C3E07D95B1A7}");
  virtual QString LaVersionEstInstallee(std::span<const QString> AIDsProduit,
                                        const QString &AMeilleurIDProduit,
                                        const QString &AIDComposante,
                                        const QString &AIDPaysDistribution,
                                        const TypeVersion &AVersion) = 0;
  // Unlike InstallerVersion, it returns a text, and it takes the version as a TypeVersion rather
  // than in byte form.
  virtual QString InstallerVersionMajeure(uint32_t AIdProcessus, const QString &AMeilleurIDProduit,
                                          const QString &ANomCommercial,
                                          const TypeVersion &AVersion) = 0;
};

// This enumeration comes from the parameters' header but is declared for description here, because
// the record and ChangerOptionsMaj carry a set of its values. The descriptions of all six types
// are in the matching source file.
RTTI_DECLARER_TYPE(TypeOptionSvcMaj);
RTTI_DECLARER_TYPE(TypeInfoMajSvcMaj);
RTTI_DECLARER_TYPE(INotifClientSvcMaj);
RTTI_DECLARER_TYPE(IServiceClientSvcMaj);
RTTI_DECLARER_TYPE(IServiceSvcMaj);
RTTI_DECLARER_TYPE(IServiceSvcMajMajeure);

// Ties the interface to its stub class, which is defined just below, and lists the methods in the
// order of their declaration. A method added to the interface needs its entry here, an override in
// the stub and a line in the description.
VELMO_INTERFACE_INVOCABLE(INotifClientSvcMaj, TTalonNotifClientSvcMaj,
                          &INotifClientSvcMaj::PretAServir,
                          &INotifClientSvcMaj::NouvelleVersionDisponible,
                          &INotifClientSvcMaj::ProgressionTelechargement);
// The caller's side of the interface: each override only passes its arguments to Transmettre,
// whose template argument says which method is being called. The class adds no state, and its
// constructors are those of the base.
class TTalonNotifClientSvcMaj final : public TTalonInterface<INotifClientSvcMaj> {
 public:
  using TTalonInterface::TTalonInterface;
  void PretAServir() override { Transmettre<&INotifClientSvcMaj::PretAServir>(); }
  void NouvelleVersionDisponible(const TypeVersionV1 &AVersion) override {
    Transmettre<&INotifClientSvcMaj::NouvelleVersionDisponible>(AVersion);
  }
  void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) override {
    Transmettre<&INotifClientSvcMaj::ProgressionTelechargement>(ATelecharge, ATailleTotale);
  }
};

VELMO_INTERFACE_INVOCABLE(IServiceClientSvcMaj, TTalonServiceClientSvcMaj,
                          &IServiceClientSvcMaj::GetInfoMaj,
                          &IServiceClientSvcMaj::ArretPossiblePourMaj,
                          &IServiceClientSvcMaj::ArretPourMaj);
class TTalonServiceClientSvcMaj final : public TTalonInterface<IServiceClientSvcMaj> {
 public:
  using TTalonInterface::TTalonInterface;
  TypeInfoMajSvcMaj GetInfoMaj() override {
    return Transmettre<&IServiceClientSvcMaj::GetInfoMaj>();
  }
  // The string goes to Transmettre by reference, so that the reason can come back in the caller's
  // own variable.
  bool ArretPossiblePourMaj(QString &ARaisonRefus) override {
    return Transmettre<&IServiceClientSvcMaj::ArretPossiblePourMaj>(ARaisonRefus);
  }
  void ArretPourMaj(bool &ARelancer) override {
    Transmettre<&IServiceClientSvcMaj::ArretPourMaj>(ARelancer);
  }
};

// The twelve entries keep the order of the interface, ChercherDerniereVersionEx last; the other
// end has to be built with the same list.
VELMO_INTERFACE_INVOCABLE(IServiceSvcMaj, TTalonServiceSvcMaj, &IServiceSvcMaj::ChangerOptionsMaj,
                          &IServiceSvcMaj::ChercherDerniereVersion,
                          &IServiceSvcMaj::VersionDisponible, &IServiceSvcMaj::TelechargerVersion,
                          &IServiceSvcMaj::NombreAutresClientsDeMemeExecutable,
                          &IServiceSvcMaj::InstallerVersion,
                          &IServiceSvcMaj::ValiderParametresWinhttp,
                          &IServiceSvcMaj::ServiceTelechargementAccessible,
                          &IServiceSvcMaj::DroitDEcrireDans, &IServiceSvcMaj::GetJournal,
                          &IServiceSvcMaj::InstallerVersionAEchoue,
                          &IServiceSvcMaj::ChercherDerniereVersionEx);
// An override left out would leave the class abstract, so the compiler reports it as soon as a
// stub is created.
class TTalonServiceSvcMaj final : public TTalonInterface<IServiceSvcMaj> {
 public:
  using TTalonInterface::TTalonInterface;
  void ChangerOptionsMaj(uint32_t AIdProcessus, const TypeOptionsSvcMaj &AOptionsMaj,
                         int32_t AHeureMaj) override {
    Transmettre<&IServiceSvcMaj::ChangerOptionsMaj>(AIdProcessus, AOptionsMaj, AHeureMaj);
  }
  // The HRESULT is handed back like any other value: the stub does not test it or turn it into an
  // exception.
  HRESULT ChercherDerniereVersion(uint32_t AIdProcessus, bool AForcerInterrogation,
                                  TypeVersionV1 &AVersion) override {
    return Transmettre<&IServiceSvcMaj::ChercherDerniereVersion>(AIdProcessus, AForcerInterrogation,
                                                                 AVersion);
  }
  bool VersionDisponible(uint32_t AIdProcessus, const TypeVersionV1 &AVersion) override {
    return Transmettre<&IServiceSvcMaj::VersionDisponible>(AIdProcessus, AVersion);
  }
  // TelechargerVersion and InstallerVersion have the same signature, so the compiler would accept
  // one's member pointer in the other's override, and a download would become an installation.
  // Check the name in Transmettre when copying a method.
  void TelechargerVersion(uint32_t AIdProcessus, const TypeVersionV1 &AVersion) override {
    Transmettre<&IServiceSvcMaj::TelechargerVersion>(AIdProcessus, AVersion);
  }
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t AIdProcessus) override {
    return Transmettre<&IServiceSvcMaj::NombreAutresClientsDeMemeExecutable>(AIdProcessus);
  }
  void InstallerVersion(uint32_t AIdProcessus, const TypeVersionV1 &AVersion) override {
    Transmettre<&IServiceSvcMaj::InstallerVersion>(AIdProcessus, AVersion);
  }
  void ValiderParametresWinhttp() override {
    Transmettre<&IServiceSvcMaj::ValiderParametresWinhttp>();
  }
  bool ServiceTelechargementAccessible() override {
    return Transmettre<&IServiceSvcMaj::ServiceTelechargementAccessible>();
  }
  bool DroitDEcrireDans(const QString &ACheminUnc) override {
    return Transmettre<&IServiceSvcMaj::DroitDEcrireDans>(ACheminUnc);
  }
  // The categories are passed on as a span, without a copy made here.
  QString GetJournal(std::span<const QString> ACategories, int32_t AIndiceJournal) override {
    return Transmettre<&IServiceSvcMaj::GetJournal>(ACategories, AIndiceJournal);
  }
  bool InstallerVersionAEchoue(uint32_t AIdProcessus, const TypeVersionV1 &AVersion,
                               int32_t AIntervalle) override {
    return Transmettre<&IServiceSvcMaj::InstallerVersionAEchoue>(AIdProcessus, AVersion,
                                                                 AIntervalle);
  }
  void ChercherDerniereVersionEx(uint32_t AIdProcessus, bool AForcerInterrogation,
                                 TypeVersionV1 &AVersion) override {
    Transmettre<&IServiceSvcMaj::ChercherDerniereVersionEx>(AIdProcessus, AForcerInterrogation,
                                                            AVersion);
  }
};

VELMO_INTERFACE_INVOCABLE(IServiceSvcMajMajeure, TTalonServiceSvcMajMajeure,
                          &IServiceSvcMajMajeure::LaVersionEstInstallee,
                          &IServiceSvcMajMajeure::InstallerVersionMajeure);
// The stub can be compiled and built whatever the service offers; whether the service publishes
// this interface is a separate question, which the caller has to settle before relying on it.
class TTalonServiceSvcMajMajeure final : public TTalonInterface<IServiceSvcMajMajeure> {
 public:
  using TTalonInterface::TTalonInterface;
  // Three texts of the same type follow each other, so the compiler does not notice two of them
  // swapped; their order must match the interface.
  QString LaVersionEstInstallee(std::span<const QString> AIDsProduit,
                                const QString &AMeilleurIDProduit, const QString &AIDComposante,
                                const QString &AIDPaysDistribution,
                                const TypeVersion &AVersion) override {
    return Transmettre<&IServiceSvcMajMajeure::LaVersionEstInstallee>(
        AIDsProduit, AMeilleurIDProduit, AIDComposante, AIDPaysDistribution, AVersion);
  }
  QString InstallerVersionMajeure(uint32_t AIdProcessus, const QString &AMeilleurIDProduit,
                                  const QString &ANomCommercial,
                                  const TypeVersion &AVersion) override {
    return Transmettre<&IServiceSvcMajMajeure::InstallerVersionMajeure>(
        AIdProcessus, AMeilleurIDProduit, ANomCommercial, AVersion);
  }
};

// Start-up: the four interfaces registered as generated ones (after the peer protocol's own
// registrations), so that proxies and published services can be built from their descriptions.
void EnregistrerInterfacesSvcMaj();
