// What the generic invocation of interfaces between peers is built on: the modes of a
// parameter, the parameter serialiser (one type's size, copy, release and wire form), the
// container that holds one value of it, and the description of one parameter of an invocable
// method (name, modes, frame position, serialiser).
//
// Two layouts live side by side. The numbers that travel ("Offset", "TaillePile", the sizes of
// serialisers: pointer-like values 4, open arrays 8) are those of the 32-bit calling convention
// the protocol was designed for, computed by its rules whatever this machine's layout is. Values
// in memory are real C++ values: a serialiser also knows its native size, and a call frame is
// the list of argument addresses a compile-time stub gives
// (serialisation/invocateurs/TalonsInterface.h), result first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QList>
#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Set.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/objets/Serialisation.h"

enum TypeModeParametre : uint8_t { mpEntrant, mpSortant, mpParReference, mpRegles32En64 };
DECLARER_BORNES_ENUM(TypeModeParametre, mpEntrant, mpRegles32En64);
using TypeModesParametre = TSet<TypeModeParametre>;
RTTI_DECLARER_TYPE(TypeModeParametre);

// A set of modes travels as one byte (bits 1, 2, 4, 8).
uint8_t OctetModes(TypeModesParametre AModes);
TypeModesParametre ModesDeOctet(uint8_t AOctet);

struct ISerialisateurParametre;
class TConteneurParametre;

// The elements of an array held by a container or by a dynamic array read from a peer: each
// element built by the element serialiser, all destroyed with the storage.
class TStockageElements {
 public:
  TStockageElements(const ComPtr<ISerialisateurParametre> &AElement, std::size_t ANombre);
  ~TStockageElements();
  TStockageElements(const TStockageElements &) = delete;
  TStockageElements &operator=(const TStockageElements &) = delete;

  std::size_t Nombre() const { return nombre_; }
  void *Element(std::size_t AIndice) const { return octets_ + AIndice * pas_; }
  void *Debut() const { return octets_; }

 private:
  ComPtr<ISerialisateurParametre> element_;
  std::size_t nombre_;
  std::size_t pas_;
  std::byte *octets_ = nullptr;
};

// Holds one value of a serialiser's type, built in storage of the serialiser's native size,
// and the sub-containers the kind needs (record fields; array element and index). The value is
// destroyed with the container; DetruireConteneur of the serialiser releases it first.
class TConteneurParametre {
 public:
  TConteneurParametre(const QString &ANom, const ComPtr<ISerialisateurParametre> &ASerialisateur);
  virtual ~TConteneurParametre();
  TConteneurParametre(const TConteneurParametre &) = delete;
  TConteneurParametre &operator=(const TConteneurParametre &) = delete;

  QString FNom;
  void *FAdresseValeur = nullptr;
  // Open arrays: the elements read, which the value points into.
  std::unique_ptr<TStockageElements> FStockage;

  int32_t GetNombreSousConteneurs() const { return static_cast<int32_t>(sousConteneurs_.size()); }
  // Growing appends empty places; shrinking destroys the last ones.
  void SetNombreSousConteneurs(int32_t ANombre);
  TConteneurParametre *GetSousConteneur(int32_t AIndice) const;
  // Takes ownership (the one in place is destroyed).
  void SetSousConteneur(int32_t AIndice, TConteneurParametre *AConteneur);
  // Hands ownership over, leaving the place empty.
  TConteneurParametre *RetirerSousConteneur(int32_t AIndice);
  // The other containers this one is coupled with (not owned).
  void CouplerAvec(TConteneurParametre *AConteneur) { FConteneursCouples.push_back(AConteneur); }
  std::vector<TConteneurParametre *> FConteneursCouples;

 private:
  ComPtr<ISerialisateurParametre> serialisateur_;
  void *stockage_ = nullptr;
  std::vector<std::unique_ptr<TConteneurParametre>> sousConteneurs_;
};

// One type's values in memory and on the wire. The first thirteen operations are the
// protocol's; the others deal with the native value.
struct ISerialisateurParametre : IInterface {
  DECLARE_IID(IInterface, "{BAC53061-D6D5-4963-857D-48129418906F}");
  virtual TConteneurParametre *CreerConteneur(const QString &ANom) = 0;
  virtual void DetruireConteneur(TConteneurParametre *AConteneur, bool ALibererValeur) = 0;
  virtual void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) = 0;
  // Back to the empty value; with ALiberer the kinds that own something (objects) free it.
  virtual void LibererValeur(void *AValeur, bool ALiberer) = 0;
  virtual void SerialiserValeur(TConteneurParametre *AConteneur,
                                const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
                                TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserValeur(TConteneurParametre *AConteneur,
                                  const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
                                  TypeClasseFormatSerialisation AFormat) = 0;
  virtual int32_t GetTaille() = 0;  // 32-bit size, on the wire
  virtual int32_t GetAlignement() = 0;
  virtual bool EstGere() = 0;
  virtual bool EstFlottant() = 0;
  virtual int32_t GetNombreEmplacements() = 0;
  virtual void Preparer() = 0;  // a hook no kind uses
  virtual bool EstCompatibleAvec(const ComPtr<ISerialisateurParametre> &AAutre) = 0;

  virtual std::size_t GetTailleNative() = 0;
  virtual std::size_t GetAlignementNatif() = 0;
  // Builds the empty value in raw storage of the native size, and destroys it.
  virtual void InitialiserValeur(void *AValeur) = 0;
  virtual void FinaliserValeur(void *AValeur) = 0;
  // SerialiserValeur and DeserialiserValeur on a value known by its address (AConteneur nil
  // when the value is part of another, an element or a field: open arrays need one).
  virtual void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur,
                      bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Lire(void *AValeur, TConteneurParametre *AConteneur,
                    const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
                    TypeClasseFormatSerialisation AFormat) = 0;
};

// A path designates a container: the method's parameter container first, then sub-containers.
struct TypeInfoCouplageParametresServiceInvocable {
  QList<int32_t> CheminParamUtilisateur;
  QList<int32_t> CheminParamUtilise;
  bool operator==(const TypeInfoCouplageParametresServiceInvocable &) const = default;
};
using TypeInfoCouplagesParametresServiceInvocable =
    QList<TypeInfoCouplageParametresServiceInvocable>;

// The description of one parameter (or record field, or array element). Not self-freeing: the
// list that holds it frees it.
class TInfoParametreServiceInvocable : public TObjetInterfacable,
                                       public IFSTout,
                                       public IFSSerialisationGeneriqueV1,
                                       public IFSSerialisationGeneriqueV1SousParametre,
                                       public IFSPourTrace {
  INTERFACES_OBJET(TInfoParametreServiceInvocable, TObjetInterfacable, IFSTout,
                   IFSSerialisationGeneriqueV1, IFSSerialisationGeneriqueV1SousParametre,
                   IFSPourTrace);

 public:
  TInfoParametreServiceInvocable() : TObjetInterfacable(false) {}
  TInfoParametreServiceInvocable(const QString &ANom, TypeModesParametre AModes,
                                 const ComPtr<ISerialisateurParametre> &ASerialisateur);

  QString Nom;
  int32_t Offset = 0;  // 32-bit frame offset (record fields: 32-bit field offset)
  TypeModesParametre ModesAPriori;
  TypeModesParametre Modes;
  bool NePasLibererLaValeur = false;
  bool PlusieursParametres = false;
  bool EstIndiceTableau = false;
  // Where the value is in memory: its index in a stub's frame (result 0), or for a record
  // field its native offset in the record.
  int32_t Position = 0;
  std::size_t OffsetNatif = 0;

  const ComPtr<ISerialisateurParametre> &Serialisateur() const { return serialisateur_; }
  // Refuses a serialiser not compatible with the one already set.
  void SetSerialisateur(const ComPtr<ISerialisateurParametre> &ASerialisateur);

  // The value's address in a frame of argument addresses.
  void *AdresseValeur(void *const *ACadre) const { return ACadre[Position]; }
  void AffecterAdresseValeur(void **ACadre, void *AAdresse) const { ACadre[Position] = AAdresse; }
  bool EstEntrantSortantSansReference() const;
  TConteneurParametre *CreerConteneur() const;
  void DetruireConteneur(TConteneurParametre *AConteneur, bool ALibererValeur) const;
  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) const;
  void LibererValeur(void *AValeur, bool ALiberer) const;
  void SerialiserValeur(TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
                        bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) const;
  void DeserialiserValeur(TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
                          bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) const;
  int32_t GetTaille() const;
  int32_t GetAlignement() const;
  bool EstGere() const;
  int32_t TailleSurPile() const { return (GetTaille() + 3) / 4 * 4; }
  bool TientDansRegistre() const { return GetTaille() >= 1 && GetTaille() <= 4; }
  bool PasseParRegistre() const { return TientDansRegistre() && !EstGere(); }

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                      TypeClasseFormatSerialisation AFormat) override;
  void SerialiserSousParametre(const ComPtr<IFormatter> &AFormateur,
                               TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserSousParametre(const ComPtr<IFormatter> &AFormateur,
                                 TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) override;

 private:
  bool Liberation(bool ALiberer) const { return ALiberer && !NePasLibererLaValeur; }
  void EcrireV1(const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat,
                int32_t AOffset);
  void LireV1(const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat);
  void LireSerialisateur(const ComPtr<IFormatter> &AFormateur,
                         TypeClasseFormatSerialisation AFormat);
  ComPtr<ISerialisateurParametre> serialisateur_;
};

// A list of parameter descriptions that owns them.
class TypeListeInfoParametresServiceInvocable {
 public:
  TypeListeInfoParametresServiceInvocable() = default;
  ~TypeListeInfoParametresServiceInvocable() { Vider(); }
  TypeListeInfoParametresServiceInvocable(const TypeListeInfoParametresServiceInvocable &) = delete;
  TypeListeInfoParametresServiceInvocable &operator=(
      const TypeListeInfoParametresServiceInvocable &) = delete;

  int32_t Nombre() const { return static_cast<int32_t>(elements_.size()); }
  TInfoParametreServiceInvocable *operator[](int32_t AIndice) const {
    return elements_[static_cast<std::size_t>(AIndice)];
  }
  // Takes ownership.
  TInfoParametreServiceInvocable *Ajouter(TInfoParametreServiceInvocable *AInfo);
  void Vider();
  // A copy of every description, sharing the serialisers.
  void CopierDans(TypeListeInfoParametresServiceInvocable &ACopie) const;

  // Count, then each description through the format.
  void Ecrire(const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat) const;
  void Lire(const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat);
  void Tracer(const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat,
              const QString &AElement) const;

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 private:
  std::vector<TInfoParametreServiceInvocable *> elements_;
};

// Serialisers whose type has parts (record fields, array elements and indices).
struct ISerialisateurAvecSousParametres : IInterface {
  DECLARE_IID(IInterface, "{1813DCA9-0DCF-4B26-9565-28A6EE57BDB8}");
  virtual void GetSousParametres(TypeListeInfoParametresServiceInvocable &ACopie) = 0;
};

// A count read from a stream, refused unless every item can still be backed by one byte of the
// stream (checked in 64 bits before anything is allocated): "Erreur de lecture du flux".
void VerifierNombreLu(const ComPtr<IFormatter> &AFormateur, int64_t ANombre);

// The common message of a refused count or an unreadable description.
[[noreturn]] void ErreurLectureFlux();
