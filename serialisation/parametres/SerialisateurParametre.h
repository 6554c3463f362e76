// The parameter serialisers: the ten kinds, and the factory that makes one from a type's run-time
// type information. A serialiser made by the factory knows the C++ type's real layout (from the
// type information); one read from a peer's description lays its values out itself (records as
// C structures of the field values, dynamic arrays as counted blocks). Both write the same
// bytes.
//
// Every kind is a serialisable class: its description travels inside service descriptions,
// named by the upper-cased class name (EnregistrerSerialisateursParametres at start-up).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/parametres/SerialisationGenerique.h"

class TSerialisateurParametre : public TObjetSerialisable,
                                public ISerialisateurParametre,
                                public IFSPourTrace {
  INTERFACES_OBJET(TSerialisateurParametre, TObjetSerialisable, ISerialisateurParametre,
                   IFSPourTrace);

 public:
  explicit TSerialisateurParametre(bool ALibererAuDernierRelachement = true)
      : TObjetSerialisable(ALibererAuDernierRelachement) {}

  TConteneurParametre *CreerConteneur(const QString &ANom) override;
  void DetruireConteneur(TConteneurParametre *AConteneur, bool ALibererValeur) override;
  int32_t GetAlignement() override { return 4; }
  bool EstGere() override { return false; }
  bool EstFlottant() override { return false; }
  int32_t GetNombreEmplacements() override { return 1; }
  void Preparer() override {}
  bool EstCompatibleAvec(const ComPtr<ISerialisateurParametre> &AAutre) override;
  std::size_t GetAlignementNatif() override { return alignof(void *); }
  // Through the value's address; the container also gives open arrays their storage.
  void SerialiserValeur(TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
                        bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserValeur(TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
                          bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;

  void SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) override;
  // Whether a description read from a peer has the shape of this local one: same kind, same
  // wire sizes, same parts. Alignments are not compared: the compact form does not carry them.
  virtual bool AMemeForme(ISerialisateurParametre *ARecu);
  // Whether a proxy read from a peer lays its calls out with the peer's copy of this serialiser
  // rather than its own: a callback's copy carries the bits the peer's calls back are checked
  // against. Asked of the local serialiser once the peer's was found of the same form (same
  // class), which spares a cross-cast from the interface per parameter.
  virtual bool GarderCeluiDuPair() const { return false; }

 protected:
  // The kind's own trace elements, after "Classe".
  virtual void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                            TypeClasseFormatSerialisation AFormat) {}
  ComPtr<ISerialisateurParametre> Moi() { return ComPtr<ISerialisateurParametre>(this); }
};

// U useful bytes of a value held in R bytes (1, 2 or 4 below 4, else U).
class TSerialisateurParametreRaw : public TSerialisateurParametre,
                                   public IFSSerialisationGeneriqueV1 {
  INTERFACES_OBJET(TSerialisateurParametreRaw, TSerialisateurParametre,
                   IFSSerialisationGeneriqueV1);

 public:
  explicit TSerialisateurParametreRaw(bool ALibererAuDernierRelachement = true)
      : TSerialisateurParametre(ALibererAuDernierRelachement) {}
  // AAlignement -1: the useful size. ATailleNative 0: the rounded size.
  static ComPtr<ISerialisateurParametre> Creer(int32_t ATailleUtile, int32_t AAlignement = -1,
                                               std::size_t ATailleNative = 0);

  // A Boolean or a set (ATypeInfo, bool or tkSet): raw bytes like any other value on the wire,
  // but what a peer sent is made a value of the type when read: a Boolean 0 or 1 (true for any
  // byte but 0), a set without the bits of ordinals its element type does not have. Not part of
  // the description: a peer's description lays out bytes, never such values.
  static ComPtr<ISerialisateurParametre> CreerBorne(const TTypeInfo *ATypeInfo);

  int32_t GetTailleUtile() const { return tailleUtile_; }
  static int32_t TailleArrondie(int32_t ATailleUtile);
  // What the values just read into AValeurs (ANombre of them, side by side) become before they
  // are used; nothing for a value whose every byte pattern is one. Every read of this kind ends
  // with it, also an array's elements read as one block.
  void TerminerLecture(void *AValeurs, std::size_t ANombre) const;

  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  void LibererValeur(void *AValeur, bool ALiberer) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override { return taille_; }
  int32_t GetAlignement() override { return alignement_; }
  std::size_t GetTailleNative() override { return tailleNative_; }
  std::size_t GetAlignementNatif() override { return 1; }
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *) override {}
  bool AMemeForme(ISerialisateurParametre *ARecu) override;

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                      TypeClasseFormatSerialisation AFormat) override;

 protected:
  void Initialiser(int32_t ATailleUtile, int32_t AAlignement, std::size_t ATailleNative);
  void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 private:
  void LireTailleUtile(const ComPtr<IFormatter> &AFormateur);
  int32_t tailleUtile_ = 0;
  int32_t taille_ = 1;
  int32_t alignement_ = 1;
  std::size_t tailleNative_ = 1;
  const TTypeInfo *borne_ = nullptr;  // the Boolean or set type of CreerBorne
};

class TSerialisateurParametreFlottant : public TSerialisateurParametreRaw {
 public:
  using TSerialisateurParametreRaw::TSerialisateurParametreRaw;
  static ComPtr<ISerialisateurParametre> Creer(int32_t ATaille);
  bool EstFlottant() override { return true; }
};

struct ISerialisateurParametreInterface : IInterface {
  DECLARE_IID(IInterface, "{19FC36D6-8795-4997-961C-42103E004649}");
  virtual TGUID GetGuid() = 0;
};

class TSerialisateurParametreInterface : public TSerialisateurParametre,
                                         public ISerialisateurParametreInterface {
  INTERFACES_OBJET(TSerialisateurParametreInterface, TSerialisateurParametre,
                   ISerialisateurParametreInterface);

 public:
  explicit TSerialisateurParametreInterface(bool ALibererAuDernierRelachement = true)
      : TSerialisateurParametre(ALibererAuDernierRelachement) {}
  static ComPtr<ISerialisateurParametre> Creer(const TGUID &AGuid);

  TGUID GetGuid() override { return guid_; }
  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  void LibererValeur(void *AValeur, bool ALiberer) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override { return 4; }
  bool EstGere() override { return true; }
  bool EstCompatibleAvec(const ComPtr<ISerialisateurParametre> &AAutre) override;
  std::size_t GetTailleNative() override { return sizeof(IInterface *); }
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *AValeur) override { LibererValeur(AValeur, true); }
  bool AMemeForme(ISerialisateurParametre *ARecu) override;

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 protected:
  void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  TGUID guid_;
};

// An object reference (TObjetInterfacable *), owned by whoever the release flags say.
class TSerialisateurParametreObject : public TSerialisateurParametre {
 public:
  using TSerialisateurParametre::TSerialisateurParametre;
  static ComPtr<ISerialisateurParametre> Creer();
  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  void LibererValeur(void *AValeur, bool ALiberer) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override { return 4; }
  std::size_t GetTailleNative() override { return sizeof(void *); }
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *) override {}
};

class TSerialisateurParametreString : public TSerialisateurParametre {
 public:
  using TSerialisateurParametre::TSerialisateurParametre;
  static ComPtr<ISerialisateurParametre> Creer();
  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  void LibererValeur(void *AValeur, bool ALiberer) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override { return 4; }
  bool EstGere() override { return true; }
  std::size_t GetTailleNative() override { return sizeof(QString); }
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *AValeur) override;
};

class TSerialisateurParametreRecord : public TSerialisateurParametre,
                                      public IFSSerialisationGeneriqueV1,
                                      public ISerialisateurAvecSousParametres {
  INTERFACES_OBJET(TSerialisateurParametreRecord, TSerialisateurParametre,
                   IFSSerialisationGeneriqueV1, ISerialisateurAvecSousParametres);

 public:
  explicit TSerialisateurParametreRecord(bool ALibererAuDernierRelachement = true)
      : TSerialisateurParametre(ALibererAuDernierRelachement) {}

  // Fields are added in order; the layout is then computed (ACompact: consecutive offsets).
  // With AType the native offsets and size are the C++ record's, otherwise those of a C
  // structure of the field values.
  void AjouterChamp(const QString &ANom, const ComPtr<ISerialisateurParametre> &ASerialisateur,
                    std::size_t AOffsetNatif = 0);
  void CalculerDisposition(bool ACompact, const TTypeInfo *AType = nullptr);
  const TypeListeInfoParametresServiceInvocable &Champs() const { return champs_; }
  bool GetCompact() const { return compact_; }

  TConteneurParametre *CreerConteneur(const QString &ANom) override;
  void DetruireConteneur(TConteneurParametre *AConteneur, bool ALibererValeur) override;
  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  void LibererValeur(void *AValeur, bool ALiberer) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override { return taille_; }
  int32_t GetAlignement() override { return alignement_; }
  bool EstGere() override;
  std::size_t GetTailleNative() override { return tailleNative_; }
  std::size_t GetAlignementNatif() override { return alignementNatif_; }
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *AValeur) override;
  bool AMemeForme(ISerialisateurParametre *ARecu) override;
  void GetSousParametres(TypeListeInfoParametresServiceInvocable &ACopie) override;

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                      TypeClasseFormatSerialisation AFormat) override;

 protected:
  void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeListeInfoParametresServiceInvocable champs_;
  bool compact_ = false;
  int32_t taille_ = 0;
  int32_t alignement_ = 1;
  std::size_t tailleNative_ = 0;
  std::size_t alignementNatif_ = 1;
};

// Common base of the three array kinds: the element description ("Elements") and the index
// description ("Elements.@Indice", a Raw of 4 bytes).
class TSerialisateurParametreTableau : public TSerialisateurParametre,
                                       public IFSSerialisationGeneriqueV1,
                                       public ISerialisateurAvecSousParametres {
  INTERFACES_OBJET(TSerialisateurParametreTableau, TSerialisateurParametre,
                   IFSSerialisationGeneriqueV1, ISerialisateurAvecSousParametres);

 public:
  explicit TSerialisateurParametreTableau(bool ALibererAuDernierRelachement = true);

  // Refuses a serialiser not compatible with the one already set.
  void SetSerialisateurElements(const ComPtr<ISerialisateurParametre> &ASerialisateur);
  const ComPtr<ISerialisateurParametre> &SerialisateurElements() const;

  TConteneurParametre *CreerConteneur(const QString &ANom) override;
  void DetruireConteneur(TConteneurParametre *AConteneur, bool ALibererValeur) override;
  bool AMemeForme(ISerialisateurParametre *ARecu) override;
  void GetSousParametres(TypeListeInfoParametresServiceInvocable &ACopie) override;

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                      TypeClasseFormatSerialisation AFormat) override;

 protected:
  void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  // ANombre elements, element i at AElement(i).
  void EcrireElements(int64_t ANombre, const std::function<const void *(int64_t)> &AElement,
                      const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
                      TypeClasseFormatSerialisation AFormat);
  void LireElements(int64_t ANombre, const std::function<void *(int64_t)> &AElement,
                    const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
                    TypeClasseFormatSerialisation AFormat);
  std::size_t PasElements() const;
  // Elements of a raw serialiser, which own nothing.
  bool ElementsBruts() const;
  // The byte count of ANombre elements that the binary formatter AFormateur takes in one
  // buffer: raw elements whose wire bytes are their bytes in memory, side by side; 0 otherwise.
  std::size_t TailleBlocBrut(int64_t ANombre, const std::function<const void *(int64_t)> &AElement,
                             const ComPtr<IFormatter> &AFormateur) const;

  TypeListeInfoParametresServiceInvocable sousParametres_;  // element, index
};

// A dynamic array: with its type information, the C++ container it describes; read from a
// peer, a counted block of elements shared by copies.
class TSerialisateurParametreTableauDynamique : public TSerialisateurParametreTableau {
 public:
  using TSerialisateurParametreTableau::TSerialisateurParametreTableau;
  static ComPtr<ISerialisateurParametre> Creer(const ComPtr<ISerialisateurParametre> &AElements,
                                               const TTypeInfo *AType = nullptr);

  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  void LibererValeur(void *AValeur, bool ALiberer) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override { return 4; }
  bool EstGere() override { return true; }
  std::size_t GetTailleNative() override;
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *AValeur) override;

  // For the tests and the callers that build values: the length and element i of a value.
  int64_t Longueur(const void *AValeur);
  void *Element(void *AValeur, int64_t AIndice);
  const void *ElementLu(const void *AValeur, int64_t AIndice);

 private:
  void Redimensionner(void *AValeur, int64_t ANombre);
  const TTypeInfo *type_ = nullptr;
};

// An open array as a stub passes it (std::span: first element, count); on the wire its last
// index, then the elements.
struct TTableauOuvertNatif {
  void *PtrValeurs = nullptr;
  std::size_t Nombre = 0;
};

class TSerialisateurParametreTableauOuvert : public TSerialisateurParametreTableau {
 public:
  using TSerialisateurParametreTableau::TSerialisateurParametreTableau;
  static ComPtr<ISerialisateurParametre> Creer(const ComPtr<ISerialisateurParametre> &AElements);

  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  // Leaves the elements alone: they are the caller's, or the container's storage's.
  void LibererValeur(void *AValeur, bool ALiberer) override;
  // Releases the elements read into the container's storage, never a caller's.
  void DetruireConteneur(TConteneurParametre *AConteneur, bool ALibererValeur) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override { return 8; }
  int32_t GetNombreEmplacements() override { return 2; }
  std::size_t GetTailleNative() override { return sizeof(TTableauOuvertNatif); }
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *) override {}
};

class TSerialisateurParametreTableauTailleFixe : public TSerialisateurParametreTableau {
 public:
  using TSerialisateurParametreTableau::TSerialisateurParametreTableau;
  static ComPtr<ISerialisateurParametre> Creer(const ComPtr<ISerialisateurParametre> &AElements,
                                               int32_t ANombreElements);
  int32_t GetNombreElements() const { return nombre_; }

  void CopierValeur(const void *ASource, void *ADestination, bool ALibererAncienne) override;
  void LibererValeur(void *AValeur, bool ALiberer) override;
  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  int32_t GetTaille() override;
  int32_t GetAlignement() override;
  std::size_t GetTailleNative() override;
  std::size_t GetAlignementNatif() override;
  void InitialiserValeur(void *AValeur) override;
  void FinaliserValeur(void *AValeur) override;
  bool AMemeForme(ISerialisateurParametre *ARecu) override;

  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 protected:
  void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 private:
  void *ElementDe(void *AValeur, int64_t AIndice) const;
  int32_t nombre_ = 0;
};

// The byte size of a set type; with AArrondir a size below 4 becomes 1, 2 or 4.
int32_t TailleEnsemble(const TTypeInfo *ASetTypeInfo, bool AArrondir);

// The serialiser of a type, nil for the kinds that cannot travel. Raises "Type interdit dans
// une structure de ce genre" for a forbidden type (nested ones included), and the size and
// offset errors of records.
void FabriqueSerialisateurParametre(const TTypeInfo *ATypeInfo,
                                    const std::vector<const TTypeInfo *> &ATypesInterdits,
                                    ComPtr<ISerialisateurParametre> &ASerialisateur);
ComPtr<ISerialisateurParametre> SerialiserTableauOuvert(const TTypeInfo *AElementTypeInfo);

// Start-up: the classes of the ten kinds (after EnregistrerObjetSerialisable).
void EnregistrerSerialisateursParametres();
