// A login held ciphered; compared without case.
#pragma once
#include "security/chiffrement/Type_ValeurChiffree.h"

class TypeLoginChiffre : public TypeValeurChiffree {
 public:
  TypeLoginChiffre() = default;
  explicit TypeLoginChiffre(const QString &AClair) { SetEnClair(AClair); }
  static TypeLoginChiffre Create(const QString &AClair) { return TypeLoginChiffre(AClair); }

  // Trimmed, ciphered, mode {coIgnoreCase}.
  void SetEnClair(const QString &AClair) { Chiffrer(AClair, {coIgnoreCase}, true); }

  static int Comparer(const TypeLoginChiffre &A, const TypeLoginChiffre &B) {
    return TypeValeurChiffree::Comparer(A, B);
  }
  bool MemeValeurQue(const TypeLoginChiffre &AAutre) const { return Comparer(*this, AAutre) == 0; }
  // A copy with its own bytes, to hand over to another thread.
  TypeLoginChiffre Dupliquer() const {
    TypeLoginChiffre r;
    r.CopierProfondement(*this);
    return r;
  }
};
