// The descriptions of invocable services: for an interface published or called between peers,
// its methods, each with the 32-bit frame layout of its parameters and their serialisers. They
// are built from the interface's run-time type information (TInfoServiceInvocableAuto) and
// travel in the full form (TFSTout), the compact peer form (TFSSerialisationGeneriqueV1) and
// for traces.
//
// A description read from a peer is compared with the local declaration of its GUID before it
// lays out any call (VerifierInfoServiceInvocable): a description that disagrees would copy the
// wrong bytes between arguments and containers.
#pragma once
#include <cstdint>
#include <vector>

#include "serialisation/parametres/SerialisateurParametre.h"

class TInfoMethodeServiceInvocable : public TObjetInterfacable,
                                     public IFSTout,
                                     public IFSSerialisationGeneriqueV1,
                                     public IFSPourTrace {
  INTERFACES_OBJET(TInfoMethodeServiceInvocable, TObjetInterfacable, IFSTout,
                   IFSSerialisationGeneriqueV1, IFSPourTrace);

 public:
  // Not self-freeing: its service description frees it.
  TInfoMethodeServiceInvocable() : TObjetInterfacable(false) {}

  QString Nom;
  int32_t TaillePile = 0;
  bool AvecValeurRetour = false;
  int32_t AutorisationsSpeciales = 0;
  int32_t OffsetInterface = 0;
  uint8_t MasqueSse = 0;
  TypeListeInfoParametresServiceInvocable Parametres;  // the result first when there is one
  TypeInfoCouplagesParametresServiceInvocable InfoCouplages;

  // The 32-bit layout of the frame, and each parameter's position in a stub's frame.
  void CalculerDisposition();
  bool RetourDansRegistre() const;
  // Couples the containers (one per parameter, in order) as the couplings say.
  void Coupler(const std::vector<TConteneurParametre *> &AConteneurs) const;

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                      TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) override;
};

struct IInfoServiceInvocable : IInterface {
  DECLARE_IID(IInterface, "{9CD0A60C-5742-45A3-9147-B151E1CAF5DB}");
  virtual void GetGuid(TGUID &AGuid) = 0;
  // Raises for an index outside the description.
  virtual TInfoMethodeServiceInvocable *GetMethode(int32_t AIndice) = 0;
  // Ignoring case by the user's locale; nil when none.
  virtual TInfoMethodeServiceInvocable *GetMethodeParNom(const QString &ANom) = 0;
  virtual int32_t GetNombreMethodes() = 0;
  virtual void GetNomService(QString &ANom) = 0;
  virtual int32_t GetAutorisationsSpeciales() = 0;
  virtual void SetAutorisationsSpeciales(int32_t AValeur) = 0;
  // True when no parameter is an output; without AStrict an output that is also an input is
  // accepted.
  virtual bool SansParametreSortant(bool AStrict) = 0;
};

struct IAvecInfoServiceInvocable : IInterface {
  DECLARE_IID(IInterface, "{AFF270EC-4244-46DB-965F-6E11AC8CDDD3}");
  virtual void GetInfoServiceInvocable(ComPtr<IInfoServiceInvocable> &AInfo) = 0;
};

class TInfoServiceInvocable : public TObjetInterfacable,
                              public IInfoServiceInvocable,
                              public IFSTout,
                              public IFSSerialisationGeneriqueV1,
                              public IFSPourTrace {
  INTERFACES_OBJET(TInfoServiceInvocable, TObjetInterfacable, IInfoServiceInvocable, IFSTout,
                   IFSSerialisationGeneriqueV1, IFSPourTrace);

 public:
  TInfoServiceInvocable() : TObjetInterfacable(true) {}
  ~TInfoServiceInvocable() override;

  TGUID GuidService;
  QString NomService;
  int32_t AutorisationsSpeciales = 0;

  // Shrinking frees the surplus methods from the end; growing appends empty ones.
  void SetNombreMethodes(int32_t ANombre);

  void GetGuid(TGUID &AGuid) override { AGuid = GuidService; }
  TInfoMethodeServiceInvocable *GetMethode(int32_t AIndice) override;
  TInfoMethodeServiceInvocable *GetMethodeParNom(const QString &ANom) override;
  int32_t GetNombreMethodes() override { return static_cast<int32_t>(methodes_.size()); }
  void GetNomService(QString &ANom) override { ANom = NomService; }
  int32_t GetAutorisationsSpeciales() override { return AutorisationsSpeciales; }
  void SetAutorisationsSpeciales(int32_t AValeur) override { AutorisationsSpeciales = AValeur; }
  bool SansParametreSortant(bool AStrict) override;

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                      TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) override;

 private:
  void LireMethodes(const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat);
  std::vector<TInfoMethodeServiceInvocable *> methodes_;
};

// The description of an interface from its run-time type information: its own methods after
// IInterface's three.
class TInfoServiceInvocableAuto : public TInfoServiceInvocable {
 public:
  explicit TInfoServiceInvocableAuto(const TTypeInfo *ATypeInfo);
};

// The parameter modes a declaration's flags give (a set type adds mpRegles32En64).
TypeModesParametre ModesDeclares(TParamFlags AFlags, const TTypeInfo *AType);

// A program's own description of an interface, for the interfaces whose run-time type
// information does not say everything: a callback or progress parameter is declared as a plain
// interface and needs its serialiser named (what a peer publishes for it). Replaces the
// description built from the type information in the check and in the proxies read from peers.
using TypeFabriqueInfoServiceLocale = ComPtr<IInfoServiceInvocable> (*)();
void DeclarerInfoServiceLocale(const TGUID &AGuid, TypeFabriqueInfoServiceLocale AFabrique);

// A new local description of an interface known by its GUID: the one declared above, else one
// from the table of generated interfaces; nil when this program does not declare it.
ComPtr<IInfoServiceInvocable> CreerInfoServiceLocale(const TGUID &AGuid);
// The same, built once and shared (not to be changed).
ComPtr<IInfoServiceInvocable> InfoServiceLocale(const TGUID &AGuid);
// The service's and each method's bits of ASource onto ADestination, a description of the same
// interface (a peer's bits kept over a local layout).
void ReprendreAutorisations(const ComPtr<IInfoServiceInvocable> &ADestination,
                            const ComPtr<IInfoServiceInvocable> &ASource);

// Whether a description read from a peer agrees with the local declaration of its GUID:
// methods, names, parameters, modes and serialisers. False and the reason otherwise.
bool EstConformeADeclaration(const ComPtr<IInfoServiceInvocable> &ARecue, QString &ARaison);
// The same, raising "La description du service %1 ne correspond pas à sa déclaration
// locale : %2".
void VerifierInfoServiceInvocable(const ComPtr<IInfoServiceInvocable> &ARecue);
// What lays out the calls of a description read from a peer: a fresh local declaration of its
// GUID, checked against it as VerifierInfoServiceInvocable does (same refusals), with the peer's
// bits (ReprendreAutorisations) and, with AAvecSerialisateursDuPair, the peer's own serialisers
// of the parameters whose local one asks for them (GarderCeluiDuPair: callbacks).
ComPtr<IInfoServiceInvocable> InfoServiceLocaleConforme(const ComPtr<IInfoServiceInvocable> &ARecue,
                                                        bool AAvecSerialisateursDuPair);
