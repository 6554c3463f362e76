// Builders used inside RTTI_DECRIRE_TYPE to describe enumerations, records, interfaces and
// method-pointer types. Only the .cpp files that describe types include it.
#pragma once
#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "platform/base/Methode.h"
#include "platform/rtti/TypeInfo.h"

namespace rtti_detail {
// Raises EInvalidOperation: a declaration that contradicts its C++ type is a programming fault
// found the first time the descriptor is asked for.
[[noreturn]] void DeclarationIncorrecte(const QString &type, const QString &raison);
void FixerOrdinal(TTypeInfo &t, TOrdType ot, bool signe, int64_t min, int64_t max);
void TerminerRecord(TTypeInfo &t);

template <class S>
constexpr TOrdType OrdinalDe() {
  if constexpr (sizeof(S) == 1)
    return std::is_signed_v<S> ? otSByte : otUByte;
  else if constexpr (sizeof(S) == 2)
    return std::is_signed_v<S> ? otSWord : otUWord;
  else
    return std::is_signed_v<S> ? otSLong : otULong;
}

template <class A>
TParametreMethode Parametre(const char *nom, TParamFlags flags, const QString &methode) {
  using V = std::remove_cvref_t<A>;
  TParametreMethode p;
  p.Nom = QString::fromUtf8(nom);
  p.Flags = flags;
  constexpr bool modifiable =
      std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
  if ((flags.Contains(pfVar) || flags.Contains(pfOut)) != modifiable)
    DeclarationIncorrecte(methode, QStringLiteral("paramètre %1").arg(p.Nom));
  if constexpr (requires {
                  typename V::element_type;
                  V::extent;
                }) {
    // An open array: std::span of its elements.
    p.Flags.Include(pfArray);
    p.Type = TypeInfo<std::remove_cv_t<typename V::element_type>>();
  } else {
    p.Type = TypeInfo<V>();
  }
  return p;
}

template <class R, class... A>
TMethodeInterface Signature(const char *nom,
                            std::initializer_list<std::pair<const char *, TParamFlags>> params) {
  TMethodeInterface m;
  m.Nom = QString::fromUtf8(nom);
  if (params.size() != sizeof...(A))
    DeclarationIncorrecte(m.Nom, QStringLiteral("nombre de paramètres"));
  if constexpr (!std::is_void_v<R>) m.Resultat = TypeInfo<std::remove_cvref_t<R>>();
  auto it = params.begin();
  ((m.Parametres.push_back(Parametre<A>(it->first, it->second, m.Nom)), ++it), ...);
  (void)it;
  return m;
}
}  // namespace rtti_detail

// One parameter of a declared method: its name and its flags (none for a value parameter).
using TDeclParametre = std::pair<const char *, TParamFlags>;

// An enumeration E: the names of its ordinals from TBornesEnum<E>::Bas (or 0) upward.
// Its ordinal size is the one of E's storage ("enum Foo : uint8_t" is otUByte).
template <class E>
void DecrireEnumeration(TTypeInfo &t, const char *nom, std::initializer_list<const char *> noms) {
  t.Kind = tkEnumeration;
  t.Nom = QString::fromUtf8(nom);
  int64_t bas = 0;
  if constexpr (requires { TBornesEnum<E>::Bas; }) bas = TBornesEnum<E>::Bas;
  for (const char *n : noms) t.NomsEnumeration.append(QString::fromUtf8(n));
  using U = std::underlying_type_t<E>;
  rtti_detail::FixerOrdinal(t, rtti_detail::OrdinalDe<U>(), std::is_signed_v<U>, bas,
                            bas + static_cast<int64_t>(noms.size()) - 1);
  if constexpr (requires { TBornesEnum<E>::Haut; })
    if (TBornesEnum<E>::Haut != t.MaxValue)
      rtti_detail::DeclarationIncorrecte(t.Nom, QStringLiteral("nombre de noms"));
}

// A record R: its fields in declaration order. The native offsets come from the member
// pointers; packing and overlapping fields are found from them when the description ends.
template <class R>
class TDescriptionRecord {
 public:
  TDescriptionRecord(TTypeInfo &t, const char *nom) : t_(t) {
    t_.Kind = tkRecord;
    t_.Nom = QString::fromUtf8(nom);
  }
  ~TDescriptionRecord() { rtti_detail::TerminerRecord(t_); }
  TDescriptionRecord(const TDescriptionRecord &) = delete;

  // A field described by its own type, or by a tag type D stored like it (TTypeDateTime).
  template <class D = void, class F>
  TDescriptionRecord &Champ(const char *nom, F R::*membre) {
    using T = std::conditional_t<std::is_void_v<D>, F, D>;
    static_assert(sizeof(typename TDeclarationType<T>::TStockage) == sizeof(F));
    TChampRecord c;
    c.Nom = QString::fromUtf8(nom);
    c.Type = TypeInfo<T>();
    // The offset of a member pointer, read on storage that holds no object.
    alignas(R) static unsigned char modele[sizeof(R)];
    const R *r = reinterpret_cast<const R *>(modele);
    c.Offset =
        static_cast<std::size_t>(reinterpret_cast<const unsigned char *>(&(r->*membre)) - modele);
    c.Alignement = alignof(F);
    t_.Champs.push_back(std::move(c));
    return *this;
  }
  TDescriptionRecord &Packe() {
    t_.Packe = true;
    return *this;
  }

 private:
  TTypeInfo &t_;
};

template <class R>
TDescriptionRecord<R> DecrireRecord(TTypeInfo &t, const char *nom) {
  return TDescriptionRecord<R>(t, nom);
}

// An interface I: GUID and parent from its DECLARE_IID, then its own methods in slot order,
// each from its member pointer (types) and the names and flags of its parameters.
template <class I>
class TDescriptionInterface {
 public:
  TDescriptionInterface(TTypeInfo &t, const char *nom) : t_(t) {
    t_.Kind = tkInterface;
    t_.Nom = QString::fromUtf8(nom);
    t_.Guid = I::IID;
    if constexpr (!std::is_void_v<typename I::TParentInterface>)
      t_.Parent = TypeInfo<typename I::TParentInterface>();
  }
  template <class C, class R, class... A>
  TDescriptionInterface &Methode(const char *nom, R (C::*)(A...),
                                 std::initializer_list<TDeclParametre> params = {}) {
    static_assert(std::is_base_of_v<C, I>);
    t_.Methodes.push_back(rtti_detail::Signature<R, A...>(nom, params));
    return *this;
  }

 private:
  TTypeInfo &t_;
};

template <class I>
TDescriptionInterface<I> DecrireInterface(TTypeInfo &t, const char *nom) {
  return TDescriptionInterface<I>(t, nom);
}

// A method-pointer type (an event: std::function or TMethode) or a plain procedure type.
template <class F>
struct TSignatureDe;
template <class R, class... A>
struct TSignatureDe<std::function<R(A...)>> {
  static constexpr TTypeKind Kind = tkMethod;
  static TMethodeInterface Lire(const char *nom, std::initializer_list<TDeclParametre> p) {
    return rtti_detail::Signature<R, A...>(nom, p);
  }
};
template <class R, class... A, class Tag>
struct TSignatureDe<TMethode<R(A...), Tag>> {
  static constexpr TTypeKind Kind = tkMethod;
  static TMethodeInterface Lire(const char *nom, std::initializer_list<TDeclParametre> p) {
    return rtti_detail::Signature<R, A...>(nom, p);
  }
};
template <class R, class... A>
struct TSignatureDe<R (*)(A...)> {
  static constexpr TTypeKind Kind = tkProcedure;
  static TMethodeInterface Lire(const char *nom, std::initializer_list<TDeclParametre> p) {
    return rtti_detail::Signature<R, A...>(nom, p);
  }
};

template <class F>
void DecrireMethode(TTypeInfo &t, const char *nom, std::initializer_list<TDeclParametre> params) {
  t.Kind = TSignatureDe<F>::Kind;
  t.Nom = QString::fromUtf8(nom);
  t.Signature = TSignatureDe<F>::Lire(nom, params);
}
