// How a type's values are compared, serialised and turned into text, declared as attributes of
// its run-time type information. A type's author derives a declaration class (TComparerDecl,
// TSerializerDecl, TStringReprDecl) and attaches the matching attribute; the type registries
// read the attributes, and know the built-in types through the base routines below.
//
// Declaration classes are used as class references: one shared instance per class
// (TComparerVersion::Classe()), whose virtual operations stand for class-level ones.
#pragma once
#include <cstdint>

#include "core/objets/ObjetInterfacable.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/objets/Serialisation.h"

// Two values of the same type, untyped: -1, 0 or 1.
struct IComparateurNonType : IInterface {
  DECLARE_IID(IInterface, "{1EB112D2-0307-4DA0-83A4-08D86B787C8E}");
  virtual int32_t Comparer(const void *A, const void *B) = 0;
};

using TypeFoncComparaisonNonType = int32_t (*)(const void *A, const void *B);

class TComparateurNonTypeFoncComparaison : public TInterfacedObject, public IComparateurNonType {
  INTERFACES_OBJET(TComparateurNonTypeFoncComparaison, TInterfacedObject, IComparateurNonType);

 public:
  explicit TComparateurNonTypeFoncComparaison(TypeFoncComparaisonNonType AFonction)
      : FFonction(AFonction) {}
  int32_t Comparer(const void *A, const void *B) override { return FFonction(A, B); }
  // For a caller that compares often: the function itself, one indirect call instead of two.
  TypeFoncComparaisonNonType Fonction() const { return FFonction; }

 private:
  TypeFoncComparaisonNonType FFonction;
};

// Sets of any byte size, by the byte rule.
class TComparateurEnsemble : public TInterfacedObject, public IComparateurNonType {
  INTERFACES_OBJET(TComparateurEnsemble, TInterfacedObject, IComparateurNonType);

 public:
  explicit TComparateurEnsemble(int32_t ASize) : FSize(ASize) {}
  int32_t Comparer(const void *A, const void *B) override;

 private:
  int32_t FSize;
};

// Dynamic arrays of 1-byte integers (TBytes, std::vector<uint8_t>, ...) as one block, by the rule
// of TBaseComparer::ComparerBlob, read through the array's type description.
class TComparateurTableauOctets : public TInterfacedObject, public IComparateurNonType {
  INTERFACES_OBJET(TComparateurTableauOctets, TInterfacedObject, IComparateurNonType);

 public:
  explicit TComparateurTableauOctets(const TTypeInfo *ATableau) : FTableau(ATableau) {}
  int32_t Comparer(const void *A, const void *B) override;

 private:
  const TTypeInfo *FTableau;
};

// The byte rule: unsigned bytes from the first, the first difference decides.
int32_t ComparerOctets(const void *A, const void *B, std::size_t ATaille);

// The comparisons of the built-in types.
class TBaseComparer {
 public:
  static int32_t ComparerAnsiChar(const void *A, const void *B);
  static int32_t ComparerBoolean(const void *A, const void *B);  // the stored byte
  static int32_t ComparerByte(const void *A, const void *B);
  static int32_t ComparerChar(const void *A, const void *B);
  static int32_t ComparerWord(const void *A, const void *B);
  static int32_t ComparerInteger(const void *A, const void *B);
  static int32_t ComparerCardinal(const void *A, const void *B);
  static int32_t ComparerInt64(const void *A, const void *B);
  static int32_t ComparerDate(const void *A, const void *B);    // NaN compares equal
  static int32_t ComparerDouble(const void *A, const void *B);  // total order of doubles
  static int32_t ComparerTexte(const void *A, const void *B);   // locale, case ignored
  static int32_t ComparerTObject(const void *A, const void *B);
  static int32_t ComparerTGUID(const void *A, const void *B);
  static int32_t ComparerBlob(const void *A, const void *B);  // TBytes: shorter first, then bytes
  static int32_t ComparerEnsembleDeuxOctets(const void *A, const void *B);
  static int32_t ComparerEnsembleQuatreOctets(const void *A, const void *B);
  static int32_t ComparerEnsembleCinqOctets(const void *A, const void *B);
  static int32_t ComparerEnsembleSixOctets(const void *A, const void *B);
  static int32_t ComparerEnsembleSeptOctets(const void *A, const void *B);
  static int32_t ComparerEnsembleHuitOctets(const void *A, const void *B);
  static int32_t ComparerEnsembleNeufOctets(const void *A, const void *B);

 protected:
  TBaseComparer() = default;
  ~TBaseComparer() = default;
};

class TComparerDecl : public TBaseComparer {
 public:
  TComparerDecl(const TComparerDecl &) = delete;
  TComparerDecl &operator=(const TComparerDecl &) = delete;
  virtual ComPtr<IComparateurNonType> CreerComparateur() const = 0;

 protected:
  TComparerDecl() = default;
  ~TComparerDecl() = default;
};
using TClassComparerDecl = const TComparerDecl *;

enum TypeModeSerialisation : uint8_t { mSerialise, mDeserialise };

// Writes AContenu in mSerialise, reads it back into AContenu in mDeserialise.
using TSerialiseur_ = void (*)(TypeModeSerialisation AMode, void *AContenu,
                               const ComPtr<IFormatter> &AFormateur);

class TBaseSerialiseur {
 public:
  static void SerialiserBool(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);
  static void SerialiserChar(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);
  static void SerialiserInteger(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);
  static void SerialiserWord(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);
  static void SerialiserCardinal(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);
  static void SerialiserDouble(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);
  static void SerialiserTDateTime(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);
  static void SerialiserString(TypeModeSerialisation, void *, const ComPtr<IFormatter> &);

 protected:
  TBaseSerialiseur() = default;
  ~TBaseSerialiseur() = default;
};

class TSerializerDecl : public TBaseSerialiseur {
 public:
  TSerializerDecl(const TSerializerDecl &) = delete;
  TSerializerDecl &operator=(const TSerializerDecl &) = delete;
  virtual TSerialiseur_ Serialiseur() const = 0;

 protected:
  TSerializerDecl() = default;
  ~TSerializerDecl() = default;
};
using TClassSerializerDecl = const TSerializerDecl *;

class TStringReprDecl {
 public:
  TStringReprDecl(const TStringReprDecl &) = delete;
  TStringReprDecl &operator=(const TStringReprDecl &) = delete;
  virtual QString VersTexte(const void *AContenu) const = 0;
  // No conversion back unless a subclass provides one: False, AContenu untouched.
  virtual bool FromStrinRepr(void *AContenu, const QString &ARepr) const {
    (void)AContenu;
    (void)ARepr;
    return false;
  }

 protected:
  TStringReprDecl() = default;
  ~TStringReprDecl() = default;
};
using TClassStringReprDecl = const TStringReprDecl *;

// The attributes. The comparer is made once, when the attribute is.
class DefaultComparer : public TAttributRtti {
 public:
  explicit DefaultComparer(TClassComparerDecl ADeclComparateur)
      : FComparateur(ADeclComparateur->CreerComparateur()) {}
  ComPtr<IComparateurNonType> FComparateur;
};

class DefaultSerializer : public TAttributRtti {
 public:
  explicit DefaultSerializer(TClassSerializerDecl ADeclSerializer)
      : FSerialiseur(ADeclSerializer->Serialiseur()) {}
  TSerialiseur_ FSerialiseur;
};

class DefaultStringRepr : public TAttributRtti {
 public:
  explicit DefaultStringRepr(TClassStringReprDecl ADeclStringRepr) : FStringRepr(ADeclStringRepr) {}
  TClassStringReprDecl FStringRepr;
};

// The shared instance of a declaration class.
template <class T>
const T *InstanceDeclaration() {
  struct TInstance : T {};
  static const TInstance instance;
  return &instance;
}
