// Method pointers of the base language: an object and one of its member functions, called as one
// value. Unlike std::function two of them compare equal when they name the same member of the
// same object, which subscriber lists need to tell "already subscribed" apart.
//
//   using TNotifFoo = TMethode<void(int32_t), struct TagNotifFoo>;   // an event type
//   TNotifFoo n = Lier<&TBar::Reagir>(&bar);
//   if (n) n(3);
//
// The tag only makes two event types of one signature distinct types (each has its own run-time
// type information); values convert between types of the same signature.
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

template <class Signature, class Tag = void>
class TMethode;

template <class R, class... A, class Tag>
class TMethode<R(A...), Tag> {
 public:
  using TSignatureMethode = R(A...);
  // The member function behind a method pointer, reached through one function per member.
  using TCode = R (*)(void *, A...);

  TMethode() noexcept = default;
  TMethode(std::nullptr_t) noexcept {}
  TMethode(void *AData, TCode ACode) noexcept : Data(ACode ? AData : nullptr), Code(ACode) {}
  template <class AutreTag>
  TMethode(const TMethode<R(A...), AutreTag> &o) noexcept : Data(o.Data), Code(o.Code) {}

  R operator()(A... args) const { return Code(Data, std::forward<A>(args)...); }
  explicit operator bool() const noexcept { return Code != nullptr; }

  template <class AutreTag>
  bool operator==(const TMethode<R(A...), AutreTag> &o) const noexcept {
    return Data == o.Data && Code == o.Code;
  }
  bool operator==(std::nullptr_t) const noexcept { return Code == nullptr; }

  void *Data = nullptr;  // the object (not counted)
  TCode Code = nullptr;
};

namespace methode_detail {
template <auto M>
struct TLiaison;
template <class C, class R, class... A, R (C::*M)(A...)>
struct TLiaison<M> {
  using TType = TMethode<R(A...)>;
  // One function per member, so its address names the member.
  static R Appeler(void *objet, A... args) {
    return (static_cast<C *>(objet)->*M)(std::forward<A>(args)...);
  }
};
template <class C, class R, class... A, R (C::*M)(A...) const>
struct TLiaison<M> {
  using TType = TMethode<R(A...)>;
  static R Appeler(void *objet, A... args) {
    return (static_cast<const C *>(objet)->*M)(std::forward<A>(args)...);
  }
};
template <auto M>
struct TClasseDe;
template <class C, class R, class... A, R (C::*M)(A...)>
struct TClasseDe<M> {
  using TType = C;
};
template <class C, class R, class... A, R (C::*M)(A...) const>
struct TClasseDe<M> {
  using TType = const C;
};
}  // namespace methode_detail

// The method pointer of member M on AObjet (nil when AObjet is nil).
template <auto M>
typename methode_detail::TLiaison<M>::TType Lier(
    typename methode_detail::TClasseDe<M>::TType *AObjet) {
  if (!AObjet) return nullptr;
  return {const_cast<void *>(static_cast<const void *>(AObjet)),
          &methode_detail::TLiaison<M>::Appeler};
}
