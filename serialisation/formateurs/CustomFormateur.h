// TCustomFormateur: what every formatter shares. It holds the stream (a QIODevice, its own
// QBuffer when none is given) and the encoding of texts, writes and reads values known by
// their descriptor, class references and whole objects named by their meta-information
// ("NIL" for nil), and forwards the operations that are fixed for every formatter. Each
// formatter provides the primitive operations (WriteBoolean ... EndReadElement).
//
// A formatter has no lock of its own and serves one thread at a time. The registry of
// meta-information is locked only around its look-ups; an object's content is written and read
// outside that lock.
#pragma once
#include <vector>
#include "core/objets/ObjetInterfacable.h"

#include "serialisation/objets/Instanciateur.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/Serialisation.h"

class TCustomFormateur;

// Bits of AOptions of Write and Read.
constexpr uint8_t OptionParNom = 1;     // enumerations and sets by name (binary formatter)
constexpr uint8_t OptionTolerante = 2;  // unknown names read as the lowest value or skipped

// Objects nested deeper than this are refused: a hostile stream (or a graph with a cycle handed
// to writing) would otherwise run the stack out.
constexpr int ProfondeurMaxObjets = 128;

class TMethodesParametreesCustomFormateur : public TMethodesParametreesFormateur {
 public:
  explicit TMethodesParametreesCustomFormateur(TCustomFormateur *AFormateur)
      : FFormateur(AFormateur) {}
  void Write(const void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) override;
  void Read(void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) override;

 private:
  TCustomFormateur *FFormateur;
};

class TCustomFormateur : public TObjetInterfacable, public IFormatter {
  INTERFACES_OBJET(TCustomFormateur, TObjetInterfacable, IFormatter);

 public:
  // Owned by its creator (freed with Free). A nil AFlux gives a new buffer, opened for reading
  // and writing and owned whatever ALibererFlux says. The encoding is never owned.
  TCustomFormateur(TEncoding *AEncodage, bool ALibererFlux, QIODevice *AFlux);
  ~TCustomFormateur() override;

  QIODevice *GetFlux() override { return FFlux; }
  TMethodesParametreesFormateur *GetMethodesParametrees() override { return &FMethodes; }
  TEncoding *GetEncodage() override { return FEncodage; }
  void SetEncodage(TEncoding *AEncodage) override { FEncodage = AEncodage; }
  ComPtr<IContexteSerialisation> GetContexte() override { return FContexte; }
  void SetContexte(const ComPtr<IContexteSerialisation> &AContexte) override {
    FContexte = AContexte;
  }

  void WriteInteger(int32_t AValeur) final { WriteLongInt(AValeur); }
  int32_t ReadInteger() final { return ReadLongInt(); }
  void WriteCardinal(uint32_t AValeur) final { WriteLongWord(AValeur); }
  uint32_t ReadCardinal() final { return ReadLongWord(); }
  void WriteIntegers(const QList<int32_t> &AValeur) final;
  void ReadIntegers(QList<int32_t> &AValeur) final;
  void WriteCardinals(const QList<uint32_t> &AValeur) final;
  void ReadCardinals(QList<uint32_t> &AValeur) final;
  void WriteClasse(TClass AClasse) override;
  TClass ReadClasse() override;
  void WriteInterface(const ComPtr<IInterface> &AInterface,
                      TypeClasseFormatSerialisation AFormat) final;
  void ReadInterface(TypeClasseFormatSerialisation AFormat, ComPtr<IInterface> &AInterface) final;
  void WriteObject(TObjetInterfacable *AObjet, TypeClasseFormatSerialisation AFormat) final;
  // Raises, after freeing it, for an object whose class builds only self-freeing objects: it
  // could not be handed over as an owned object.
  TObjetInterfacable *ReadObject(TypeClasseFormatSerialisation AFormat) final;
  // Grows a buffer's capacity to its position plus ACount (other streams: nothing).
  void ReserverCapacite(int64_t ACount) final;

  // A value known by its address and descriptor, by kind: integers by ordinal size and sign,
  // enumerations and sets by their names (the value must lie in the type's range, else
  // ERangeError), Single and Double, class references, Int64/UInt64, strings. Other kinds
  // raise "<formatter>.Write () ne sait pas écrire une donnée de type <kind>".
  virtual void Write(const void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo);
  virtual void Read(void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo);
  // The element "NomMetaInfo" holding the name, "NIL" for nil.
  virtual void WriteMetaInfo(const ComPtr<IMetaInfo> &AMetaInfo);
  virtual void ReadMetaInfo(ComPtr<IMetaInfo> &AMetaInfo);

 protected:
  // The formatter's class as messages name it: its registered name, else its C++ name.
  QString NomClasseFormateur() const;
  // A count just read, of elements taking at least AOctetsParElement bytes each: raises the read
  // error when it cannot be right. Here only a negative one; a formatter that knows how many
  // bytes its stream still holds refuses more elements than they could carry.
  virtual void VerifierNombreLu(int64_t ANombre, int64_t AOctetsParElement);
  // The name of a meta-information, read as a string. A formatter that can tell a name it has
  // read before from its bytes answers the text it decoded then, instead of a new one.
  virtual void LireNomMetaInfo(QString &ANom) { ReadString(ANom); }

 private:
  // Reads the element "Objet": the meta-information under the registry's lock, a new object
  // from its instantiator, then its content. AInterface keeps the object counted; a nil
  // result (with AObjet nil) stands for "NIL".
  void LireObjet(TypeClasseFormatSerialisation AFormat, bool APossede, TObjetInterfacable *&AObjet,
                 ComPtr<IInterface> &AInterface);
  ComPtr<IFormatter> Moi();
  // The reference to this formatter that the objects being written or read are handed: taken by
  // the outermost object and lent to those inside it, which would otherwise each count the
  // formatter once more and once less.
  const ComPtr<IFormatter> &MoiPrete();
  struct TPretMoi;  // gives the reference back when the outermost object is done

  // The names this formatter has read, with what they gave, while the registry's names stay as
  // they were: a stream names the same few classes again and again.
  struct TNomLu {
    QString Nom;
    ComPtr<IMetaInfo> MetaInfo;
    ComPtr<IInstanciateur> Instanciateur;  // nil until an object of it is read
  };
  TNomLu *TrouverNomLu(const QString &ANom);
  // The entry of a name just read (nil when it is not kept) and its meta-information, which
  // AGarde holds when no entry does; under the registry's lock.
  TNomLu *LireNomLu(ComPtr<IMetaInfo> &AGarde, IMetaInfo *&AMetaInfo);
  // The instantiator of a meta-information, kept in its entry once found (an instantiator, once
  // declared, stays); AGarde holds it when there is no entry.
  IInstanciateur *InstanciateurDe(TNomLu *ALu, IMetaInfo *AMetaInfo,
                                  ComPtr<IInstanciateur> &AGarde);

  QIODevice *FFlux;
  bool FLibererFlux;
  TEncoding *FEncodage;
  ComPtr<IContexteSerialisation> FContexte;
  TMethodesParametreesCustomFormateur FMethodes{this};
  int FProfondeurEcriture = 0;
  int FProfondeurLecture = 0;
  std::vector<TNomLu> FNomsLus;
  uint64_t FGenerationNomsLus = 0;
  // Held while objects are being written or read (MoiPrete).
  ComPtr<IFormatter> FMoi;
  // The last meta-information whose name was written, with that name, while the registry's
  // names stay as they were: an object's children are mostly of one class.
  ComPtr<IMetaInfo> FDerniereMetaEcrite;
  QString FDernierNomEcrit;
  uint64_t FGenerationNomEcrit = 0;
};
