// A part of a record kept out of line: the record holds a pointer, and the part is made the first
// time it is written. A record that most of its copies never fill (a cell's picture) then costs
// those copies a pointer instead of the part's bytes. Reading an absent part gives T's default
// value; a copy copies the part (never shares it), so it behaves as a plain member.
#pragma once
#include <memory>
#include <utility>

template <class T>
class THorsLigne {
 public:
  THorsLigne() = default;
  THorsLigne(const THorsLigne &AAutre)
      : FValeur(AAutre.FValeur ? std::make_unique<T>(*AAutre.FValeur) : nullptr) {}
  THorsLigne(THorsLigne &&) noexcept = default;
  THorsLigne &operator=(const THorsLigne &AAutre) {
    if (!AAutre.FValeur)
      FValeur.reset();
    else if (this != &AAutre)
      Modifier() = *AAutre.FValeur;
    return *this;
  }
  THorsLigne &operator=(THorsLigne &&) noexcept = default;
  THorsLigne &operator=(const T &AValeur) {
    Modifier() = AValeur;
    return *this;
  }
  THorsLigne &operator=(T &&AValeur) {
    Modifier() = std::move(AValeur);
    return *this;
  }

  // Whether the part was ever written (and not cleared since): a reader asking only whether it
  // is empty need not reach the shared default value.
  bool Presente() const noexcept { return FValeur != nullptr; }
  // Reading never makes the part.
  const T &operator*() const { return FValeur ? *FValeur : Defaut(); }
  const T *operator->() const { return &**this; }
  // For writing: made (with T's default value) when absent.
  T &Modifier() {
    if (!FValeur) FValeur = std::make_unique<T>();
    return *FValeur;
  }

 private:
  static const T &Defaut() {
    static const T defaut{};
    return defaut;
  }
  std::unique_ptr<T> FValeur;
};
