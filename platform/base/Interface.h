// Counted interfaces: IInterface, the interface-identifier declaration, the one intrusive
// pointer used for every interface reference, and the interface-table lookup that answers
// QueryInterface for a class and the parents of each interface it implements.
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/base/Guid.h"
#include "platform/base/Types.h"

// Inside an interface: its parent interface and its GUID.
//   struct IFoo : IInterface { DECLARE_IID(IInterface, "{...}"); virtual void Bar() = 0; };
#define DECLARE_IID(Parent, text)  \
  using TParentInterface = Parent; \
  static constexpr TGUID IID = TGUID::FromLiteral(text)

struct IInterface {
  using TParentInterface = void;
  static constexpr TGUID IID = TGUID::FromLiteral("{00000000-0000-0000-C000-000000000046}");

  // On success the object is already counted once more for the caller (as in the original).
  virtual HRESULT QueryInterface(const TGUID &iid, void **obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  ~IInterface() = default;
};

template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  ComPtr(T *raw) : p_(raw) {
    if (p_) p_->_AddRef();
  }
  ComPtr(const ComPtr &o) : p_(o.p_) {
    if (p_) p_->_AddRef();
  }
  ComPtr(ComPtr &&o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
  ComPtr(const ComPtr<U> &o) : p_(o.get()) {
    if (p_) p_->_AddRef();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
  ComPtr(ComPtr<U> &&o) noexcept : p_(o.Detach()) {}
  ~ComPtr() { reset(); }

  ComPtr &operator=(const ComPtr &o) {
    ComPtr(o).swap(*this);
    return *this;
  }
  ComPtr &operator=(ComPtr &&o) noexcept {
    ComPtr(std::move(o)).swap(*this);
    return *this;
  }
  ComPtr &operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Takes over a reference already counted for us (QueryInterface's result).
  static ComPtr Attach(T *raw) noexcept {
    ComPtr r;
    r.p_ = raw;
    return r;
  }
  T *Detach() noexcept { return std::exchange(p_, nullptr); }

  void reset() {
    // Cleared before the release so that a destructor reached through it sees no dangling
    // reference here.
    if (T *old = std::exchange(p_, nullptr)) old->_Release();
  }
  void swap(ComPtr &o) noexcept { std::swap(p_, o.p_); }

  T *get() const noexcept { return p_; }
  T *operator->() const noexcept { return p_; }
  T &operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  friend bool operator==(const ComPtr &a, const ComPtr &b) noexcept { return a.p_ == b.p_; }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }
  bool operator==(const T *raw) const noexcept { return p_ == raw; }

 private:
  T *p_ = nullptr;
};

// QueryInterface through a counted pointer: an empty pointer when the object lacks I.
template <class I, class U>
ComPtr<I> Supports(const ComPtr<U> &src) {
  if (!src) return {};
  void *out = nullptr;
  if (src->QueryInterface(I::IID, &out) != S_OK || !out) return {};
  return ComPtr<I>::Attach(static_cast<I *>(out));
}

template <class I, class U>
bool Supports(const ComPtr<U> &src, ComPtr<I> &out) {
  out = Supports<I>(src);
  return static_cast<bool>(out);
}

template <class I, class U>
ComPtr<I> Supports(U *src) {
  if (!src) return {};
  void *out = nullptr;
  if (src->QueryInterface(I::IID, &out) != S_OK || !out) return {};
  return ComPtr<I>::Attach(static_cast<I *>(out));
}

// Two references designate the same object when their IInterface identities match.
template <class A, class B>
bool SameObject(const ComPtr<A> &a, const ComPtr<B> &b) {
  if (!a || !b) return !a && !b;
  auto ia = Supports<IInterface>(a);
  auto ib = Supports<IInterface>(b);
  return ia.get() == ib.get();
}

namespace interface_table_detail {
template <class Self, class Via, class I>
bool Match(Self *self, const TGUID &iid, void **obj) {
  if constexpr (std::is_void_v<I>) {
    return false;
  } else {
    if (iid == I::IID) {
      I *p = static_cast<I *>(static_cast<Via *>(self));
      p->_AddRef();
      *obj = p;
      return true;
    }
    return Match<Self, Via, typename I::TParentInterface>(self, iid, obj);
  }
}
}  // namespace interface_table_detail

// The interface table of a class: tries each listed interface and then its parents, in order.
// IInterface's identity is the first listed interface, so every path to IInterface of one
// object gives the same pointer.
template <class Self, class... Intfs>
HRESULT QueryInterfaceTable(Self *self, const TGUID &iid, void **obj) {
  if (!obj) return E_NOINTERFACE;
  *obj = nullptr;
  const bool found = (interface_table_detail::Match<Self, Intfs, Intfs>(self, iid, obj) || ...);
  return found ? S_OK : E_NOINTERFACE;
}
