// Run-time type information: one descriptor per type, built on first use from a declaration
// (TDeclarationType<T>) and kept for the life of the process, so its address is a map key.
//
// Declaring a type: RTTI_DECLARER_TYPE(T) in the header next to T, and in a .cpp
//   RTTI_DECRIRE_TYPE(T, t) { DecrireRecord<T>(t, "TypeFoo").Champ("A", &T::A); }
// with the builders of platform/rtti/Descriptions.h. Where C++ merges two types the class
// library tells apart (TDateTime and Double), the second one is a tag type whose declaration
// names the C++ type its values are stored in (RTTI_DECLARER_TYPE_STOCKE).
//
// This header stays small on purpose: it is included wherever a descriptor is only named.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/base/Guid.h"
#include "platform/base/Set.h"

// The class library's kinds, with its ordinals (messages show their names).
enum TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure
};
QString NomTypeKind(TTypeKind kind);  // "tkRecord"

enum TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// Parameter flags; a parameter passed by value has none.
enum TParamFlag : uint8_t { pfVar, pfConst, pfArray, pfAddress, pfReference, pfOut, pfResult };
DECLARER_BORNES_ENUM(TParamFlag, pfVar, pfResult);
using TParamFlags = TSet<TParamFlag>;

// An attribute attached to a type or a record field. A library above the type's own may attach
// one at start-up (the reader finds it with dynamic_cast on the attribute's class).
class TAttributRtti {
 public:
  virtual ~TAttributRtti() = default;
};
using TAttributsRtti = std::vector<std::shared_ptr<const TAttributRtti>>;

class TTypeInfo;

struct TChampRecord {
  QString Nom;
  const TTypeInfo *Type = nullptr;
  std::size_t Offset = 0;  // native offset in the C++ record
  std::size_t Alignement = 1;
};

struct TParametreMethode {
  QString Nom;
  const TTypeInfo *Type = nullptr;  // the element type for an open array
  TParamFlags Flags;
};

struct TMethodeInterface {
  QString Nom;
  const TTypeInfo *Resultat = nullptr;  // nil for a procedure
  std::vector<TParametreMethode> Parametres;
};

// What can be done to a value of the type known only by its address.
struct TOperationsValeur {
  void (*Creer)(void *) = nullptr;  // constructs a default value in raw storage
  void (*Detruire)(void *) = nullptr;
  void (*Copier)(void *, const void *) = nullptr;  // assigns (both values exist)
  void (*Vider)(void *) = nullptr;                 // back to the default value
  // Dynamic arrays only.
  std::ptrdiff_t (*Longueur)(const void *) = nullptr;
  void (*Redimensionner)(void *, std::ptrdiff_t) = nullptr;
  void *(*Element)(void *, std::ptrdiff_t) = nullptr;
  // For reading: a shared (copy-on-write) array is not detached, so not copied.
  const void *(*ElementLu)(const void *, std::ptrdiff_t) = nullptr;
};

class TTypeInfo {
 public:
  TTypeKind Kind = tkUnknown;
  QString Nom;
  std::size_t Taille = 0;

  // tkInteger, tkChar, tkWChar, tkEnumeration, tkInt64
  TOrdType TypeOrdinal = otSLong;
  bool Signe = false;
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  uint64_t MaxValueNonSigne = 0;  // UInt64's high bound
  QStringList NomsEnumeration;    // ordinals MinValue..MaxValue
  // tkFloat
  TFloatType TypeFlottant = ftDouble;
  // tkSet (element), tkArray and tkDynArray (element; nil when the element has no descriptor)
  const TTypeInfo *TypeElement = nullptr;
  int NombreElements = 0;  // tkArray
  // tkArray: the index type when it is an enumeration (TTableauIndexe); nil for an array indexed
  // by integers from 0.
  const TTypeInfo *TypeIndex = nullptr;
  // tkInterface
  TGUID Guid;
  const TTypeInfo *Parent = nullptr;
  std::vector<TMethodeInterface> Methodes;  // its own methods, in slot order
  // tkMethod, tkProcedure: the signature
  TMethodeInterface Signature;
  // tkRecord
  std::vector<TChampRecord> Champs;
  bool Packe = false;
  bool Chevauchant = false;  // some fields share bytes (a variant part)

  TOperationsValeur Operations;

  // Attributes may be attached by start-up code of any library; reading takes a copy.
  TAttributsRtti Attributs() const;
  TAttributsRtti AttributsChamp(const QString &nomChamp) const;
  void AjouterAttribut(std::shared_ptr<const TAttributRtti> attribut) const;
  void AjouterAttributChamp(const QString &nomChamp,
                            std::shared_ptr<const TAttributRtti> attribut) const;
  const TChampRecord *Champ(const QString &nom) const;

  // The first attribute of class A, or nil.
  template <class A>
  std::shared_ptr<const A> Attribut() const {
    for (const auto &a : Attributs())
      if (auto p = std::dynamic_pointer_cast<const A>(a)) return p;
    return {};
  }

 private:
  mutable TAttributsRtti attributs_;
  mutable std::vector<std::pair<QString, TAttributsRtti>> attributsChamps_;
};

// Operations on a value known only by its address; they raise EInvalidOperation when the kind
// does not offer them.
void CreerValeur(const TTypeInfo *type, void *valeur);
void DetruireValeur(const TTypeInfo *type, void *valeur);
void CopierValeur(const TTypeInfo *type, void *destination, const void *source);
void ViderValeur(const TTypeInfo *type, void *valeur);
// Arrays, static or dynamic.
std::ptrdiff_t LongueurTableau(const TTypeInfo *type, const void *valeur);
void RedimensionnerTableau(const TTypeInfo *type, void *valeur, std::ptrdiff_t longueur);
void *AdresseElement(const TTypeInfo *type, void *valeur, std::ptrdiff_t index);
const void *AdresseElementLu(const TTypeInfo *type, const void *valeur, std::ptrdiff_t index);

// The declaration of a type: Decrire fills the descriptor; TStockage is the C++ type its values
// live in (the type itself, or the stored type of a tag).
template <class T>
struct TDeclarationType;

template <class T>
concept ADescripteurType = requires(TTypeInfo &t) {
  TDeclarationType<T>::Decrire(t);
};

template <class T>
class ComPtr;

namespace rtti_detail {
template <class T>
struct TEstComPtr : std::false_type {};
template <class I>
struct TEstComPtr<ComPtr<I>> : std::true_type {
  using TInterface = I;
};

template <class S>
void RemplirOperations(TOperationsValeur &o) {
  if constexpr (std::is_default_constructible_v<S> && std::is_copy_assignable_v<S> &&
                std::is_destructible_v<S>) {
    o.Creer = [](void *p) { ::new (p) S(); };
    o.Detruire = [](void *p) { static_cast<S *>(p)->~S(); };
    o.Copier = [](void *d, const void *s) { *static_cast<S *>(d) = *static_cast<const S *>(s); };
    o.Vider = [](void *p) { *static_cast<S *>(p) = S(); };
  }
}

template <class T>
const TTypeInfo *Construire() {
  // A declaration that raises leaves nothing behind; the next call tries again.
  auto t = std::make_unique<TTypeInfo>();
  using S = typename TDeclarationType<T>::TStockage;
  t->Taille = sizeof(S);
  RemplirOperations<S>(t->Operations);
  TDeclarationType<T>::Decrire(*t);
  return t.release();
}
}  // namespace rtti_detail

// The descriptor of T (an interface reference ComPtr<I> has the descriptor of I).
template <class T>
const TTypeInfo *TypeInfo() {
  if constexpr (rtti_detail::TEstComPtr<T>::value) {
    return TypeInfo<typename rtti_detail::TEstComPtr<T>::TInterface>();
  } else {
    // Kept for the life of the process: descriptors are map keys and never go away.
    static const TTypeInfo *const info = rtti_detail::Construire<T>();
    return info;
  }
}

// The descriptor of T, or nil when T has none.
template <class T>
const TTypeInfo *TypeInfoOuNul() {
  if constexpr (rtti_detail::TEstComPtr<T>::value || ADescripteurType<T>)
    return TypeInfo<T>();
  else
    return nullptr;
}

// Declared types get their descriptor from the one definition RTTI_DECRIRE_TYPE gives in a .cpp,
// so a header that names them never builds one.
#define RTTI_DECLARER_TYPE_STOCKE(T, Stockage) \
  template <>                                  \
  struct TDeclarationType<T> {                 \
    using TStockage = Stockage;                \
    static void Decrire(TTypeInfo &);          \
  };                                           \
  template <>                                  \
  const TTypeInfo *TypeInfo<T>()
#define RTTI_DECLARER_TYPE(T) RTTI_DECLARER_TYPE_STOCKE(T, T)
#define RTTI_DECRIRE_TYPE(T, t)                                        \
  template <>                                                          \
  const TTypeInfo *TypeInfo<T>() {                                     \
    static const TTypeInfo *const info = rtti_detail::Construire<T>(); \
    return info;                                                       \
  }                                                                    \
  void TDeclarationType<T>::Decrire(TTypeInfo &t)

// The types of the base language. Char is QChar (Word stays an integer); TDateTime, a double
// in C++, has the tag TTypeDateTime.
struct TTypeDateTime;
class QVariant;
struct IInterface;
RTTI_DECLARER_TYPE(bool);
RTTI_DECLARER_TYPE(int8_t);
RTTI_DECLARER_TYPE(uint8_t);
RTTI_DECLARER_TYPE(int16_t);
RTTI_DECLARER_TYPE(uint16_t);
RTTI_DECLARER_TYPE(int32_t);
RTTI_DECLARER_TYPE(uint32_t);
RTTI_DECLARER_TYPE(int64_t);
RTTI_DECLARER_TYPE(uint64_t);
RTTI_DECLARER_TYPE(char);
RTTI_DECLARER_TYPE(QChar);
RTTI_DECLARER_TYPE(float);
RTTI_DECLARER_TYPE(double);
RTTI_DECLARER_TYPE_STOCKE(TTypeDateTime, double);
RTTI_DECLARER_TYPE(QString);
RTTI_DECLARER_TYPE(QByteArray);
RTTI_DECLARER_TYPE(QVariant);
RTTI_DECLARER_TYPE(TGUID);
RTTI_DECLARER_TYPE(void *);
RTTI_DECLARER_TYPE_STOCKE(IInterface, ComPtr<IInterface>);
RTTI_DECLARER_TYPE(TParamFlag);

// Sets, static arrays and dynamic arrays of described (or, for arrays, any) element types.
template <class E>
struct TDeclarationType<TSet<E>> {
  using TStockage = TSet<E>;
  static void Decrire(TTypeInfo &t) {
    t.Kind = tkSet;
    t.TypeElement = TypeInfo<E>();
    t.Nom = QStringLiteral("set of ") + t.TypeElement->Nom;
  }
};

namespace rtti_detail {
template <class E>
QString NomElement() {
  const TTypeInfo *e = TypeInfoOuNul<E>();
  return e ? e->Nom : QStringLiteral("?");
}
template <class A, class E, std::size_t N>
void DecrireTableauStatique(TTypeInfo &t) {
  t.Kind = tkArray;
  t.TypeElement = TypeInfoOuNul<E>();
  t.NombreElements = static_cast<int>(N);
  t.Nom = QStringLiteral("array[0..%1] of %2").arg(N - 1).arg(NomElement<E>());
  t.Operations.Element = [](void *p, std::ptrdiff_t i) -> void * {
    return &(*static_cast<A *>(p))[static_cast<std::size_t>(i)];
  };
  t.Operations.ElementLu = [](const void *p, std::ptrdiff_t i) -> const void * {
    return &(*static_cast<const A *>(p))[static_cast<std::size_t>(i)];
  };
}
template <class V, class E>
void DecrireTableauDynamique(TTypeInfo &t) {
  t.Kind = tkDynArray;
  t.TypeElement = TypeInfoOuNul<E>();
  t.Nom = QStringLiteral("TArray<%1>").arg(NomElement<E>());
  t.Operations.Longueur = [](const void *p) {
    return static_cast<std::ptrdiff_t>(static_cast<const V *>(p)->size());
  };
  t.Operations.Redimensionner = [](void *p, std::ptrdiff_t n) { static_cast<V *>(p)->resize(n); };
  t.Operations.Element = [](void *p, std::ptrdiff_t i) -> void * {
    return static_cast<V *>(p)->data() + i;
  };
  t.Operations.ElementLu = [](const void *p, std::ptrdiff_t i) -> const void * {
    return static_cast<const V *>(p)->data() + i;
  };
}
}  // namespace rtti_detail

template <class E, std::size_t N>
struct TDeclarationType<std::array<E, N>> {
  using TStockage = std::array<E, N>;
  static void Decrire(TTypeInfo &t) {
    rtti_detail::DecrireTableauStatique<std::array<E, N>, E, N>(t);
  }
};
// The original's "array[I] of E" for an enumeration I with declared bounds (TBornesEnum<I>): a tag
// type for a record field stored as std::array<E, number of values of I>, whose descriptor names
// I as the index type.
//   .Champ<TTableauIndexe<TypeCouleur, int32_t>>("Valeurs", &TFoo::Valeurs)
template <class I, class E>
struct TTableauIndexe;
template <class I, class E>
struct TDeclarationType<TTableauIndexe<I, E>> {
  static constexpr std::size_t N =
      static_cast<std::size_t>(TBornesEnum<I>::Haut - TBornesEnum<I>::Bas + 1);
  using TStockage = std::array<E, N>;
  static void Decrire(TTypeInfo &t) {
    rtti_detail::DecrireTableauStatique<TStockage, E, N>(t);
    t.TypeIndex = TypeInfo<I>();
    t.Nom = QStringLiteral("array[%1] of %2").arg(t.TypeIndex->Nom, rtti_detail::NomElement<E>());
  }
};
template <class E>
struct TDeclarationType<std::vector<E>> {
  using TStockage = std::vector<E>;
  static void Decrire(TTypeInfo &t) { rtti_detail::DecrireTableauDynamique<std::vector<E>, E>(t); }
};
template <class E>
struct TDeclarationType<QList<E>> {
  using TStockage = QList<E>;
  static void Decrire(TTypeInfo &t) { rtti_detail::DecrireTableauDynamique<QList<E>, E>(t); }
};
