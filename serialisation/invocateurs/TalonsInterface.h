// Interface stubs made at compile time: an object that poses as an interface and hands every call
// made on it, as (method index, call frame), to one receiver; and the caller that turns (target,
// index, frame) back into the real virtual call. Broadcasters (the multiple invoker) and, later,
// proxies are receivers.
//
// The method index counts IInterface's three methods first: the interface's first own method
// (or its parents' first) is 3. The frame lists argument addresses by parameter position, result
// first (nil for a procedure); a value parameter is the address of the stub's own copy, a
// reference parameter the address of the caller's object. The frame lives as long as the call.
//
// Declaring an interface invocable, then its stub, in a header of this tier or above:
//
//   VELMO_INTERFACE_INVOCABLE(IAbonneFoo, TTalonAbonneFoo, &IAbonneFoo::Changer,
//                             &IAbonneFoo::Compter);
//   class TTalonAbonneFoo final : public TTalonInterface<IAbonneFoo> {
//    public:
//     using TTalonInterface::TTalonInterface;
//     void Changer(int32_t AValeur, const QString &ATexte) override {
//       Transmettre<&IAbonneFoo::Changer>(AValeur, ATexte);
//     }
//     int32_t Compter() override { return Transmettre<&IAbonneFoo::Compter>(); }
//   };
//
// The member list names every method after IInterface's in slot order, the parents' first; when
// the interface has run-time type information its method count is checked against the list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/base/Booleen.h"
#include "platform/base/Interface.h"

// Receives the calls caught by a stub. Not counted: the stub's controller keeps it alive.
class IRecepteurAppels {
 public:
  virtual void Invoquer(int AIndiceMethode, void *const *ACadre) = 0;

 protected:
  ~IRecepteurAppels() = default;
};

// The index of IInterface's last method plus one: the first index of an interface's own methods.
inline constexpr int PremierIndiceMethode = 3;

template <class I>
struct TInterfaceInvocable;  // given by VELMO_INTERFACE_INVOCABLE

namespace talons_detail {
template <auto M>
struct TValeur {};

template <auto M, auto... Liste>
constexpr int Position() {
  int i = 0, trouve = -1;
  ((std::is_same_v<TValeur<M>, TValeur<Liste>> ? (trouve = i, ++i) : ++i), ...);
  return trouve;
}

template <class T>
void *Adresse(T &valeur) {
  return const_cast<void *>(static_cast<const void *>(&valeur));
}

// A Boolean filled from a peer's bytes may hold any byte: it is made 0 or 1 before it is read.
template <class T>
T &Valeur(void *adresse) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, bool>) NormaliserOctetBooleen(adresse);
  return *static_cast<T *>(adresse);
}

template <class M>
struct TTraits;
template <class C, class R, class... P>
struct TTraits<R (C::*)(P...)> {
  static_assert(!std::is_reference_v<R>, "a stub's method returns a value");
  using TResultat = R;
  static constexpr std::size_t NombreParametres = sizeof...(P);

  static R Transmettre(IRecepteurAppels *recepteur, int indice, P... args) {
    if constexpr (std::is_void_v<R>) {
      void *cadre[] = {nullptr, Adresse(args)...};
      recepteur->Invoquer(indice, cadre);
    } else {
      R resultat{};
      void *cadre[] = {&resultat, Adresse(args)...};
      recepteur->Invoquer(indice, cadre);
      if constexpr (std::is_same_v<R, bool>)
        return Valeur<R>(&resultat);
      else
        return resultat;
    }
  }

  template <auto M, class I, std::size_t... N>
  static void Appeler(I *cible, void *const *cadre, std::index_sequence<N...>) {
    if constexpr (std::is_void_v<R>)
      (cible->*M)(Valeur<std::remove_reference_t<P>>(cadre[N + 1])...);
    else
      *static_cast<R *>(cadre[0]) =
          (cible->*M)(Valeur<std::remove_reference_t<P>>(cadre[N + 1])...);
  }
};
}  // namespace talons_detail

// The methods of an invocable interface I, in slot order after IInterface's.
template <class I, auto... Methodes>
struct TMethodesInvocables {
  static constexpr int NombreMethodes = static_cast<int>(sizeof...(Methodes));

  template <auto M>
  static constexpr int Indice() {
    constexpr int position = talons_detail::Position<M, Methodes...>();
    static_assert(position >= 0, "method missing from the interface's declared list");
    return PremierIndiceMethode + position;
  }

  // The real call of method AIndiceMethode on ACible; false when the index names no method.
  static bool Appeler(I *ACible, int AIndiceMethode, void *const *ACadre) {
    int indice = PremierIndiceMethode;
    return ((indice++ == AIndiceMethode ? (AppelerUne<Methodes>(ACible, ACadre), true) : false) ||
            ...);
  }

 private:
  template <auto M>
  static void AppelerUne(I *cible, void *const *cadre) {
    using Traits = talons_detail::TTraits<decltype(M)>;
    Traits::template Appeler<M>(cible, cadre, std::make_index_sequence<Traits::NombreParametres>());
  }
};

// The base of a stub: counting and identity are its controller's (the stub lives inside it);
// QueryInterface answers I and its parents with the stub, everything else through the controller.
template <class I>
class TTalonInterface : public I {
 public:
  TTalonInterface(IInterface *AControleur, IRecepteurAppels *ARecepteur)
      : controleur_(AControleur), recepteur_(ARecepteur) {}
  TTalonInterface(const TTalonInterface &) = delete;
  TTalonInterface &operator=(const TTalonInterface &) = delete;
  virtual ~TTalonInterface() = default;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    if (!(iid == IInterface::IID) &&
        QueryInterfaceTable<TTalonInterface, I>(this, iid, obj) == S_OK)
      return S_OK;
    return controleur_->QueryInterface(iid, obj);
  }
  int32_t _AddRef() override { return controleur_->_AddRef(); }
  int32_t _Release() override { return controleur_->_Release(); }

 protected:
  template <auto M, class... X>
  typename talons_detail::TTraits<decltype(M)>::TResultat Transmettre(X &&...args) {
    return talons_detail::TTraits<decltype(M)>::Transmettre(
        recepteur_, TInterfaceInvocable<I>::template Indice<M>(), std::forward<X>(args)...);
  }

 private:
  IInterface *controleur_;
  IRecepteurAppels *recepteur_;
};

// Declares the stub class Talon too, so the declaration comes before the stub's definition.
#define VELMO_INTERFACE_INVOCABLE(I, Talon, ...)                        \
  class Talon;                                                          \
  template <>                                                           \
  struct TInterfaceInvocable<I> : TMethodesInvocables<I, __VA_ARGS__> { \
    using TTalon = Talon;                                               \
  }
