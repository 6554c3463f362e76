// A password held ciphered; compared exactly.
#pragma once
#include "security/chiffrement/Type_ValeurChiffree.h"

class TypeMotDePasseChiffre : public TypeValeurChiffree {
 public:
  TypeMotDePasseChiffre() = default;
  explicit TypeMotDePasseChiffre(const QString &AClair) { SetEnClair(AClair); }
  static TypeMotDePasseChiffre Create(const QString &AClair) {
    return TypeMotDePasseChiffre(AClair);
  }

  // Ciphered as typed, blanks at its ends included (a proxy or mail password may begin or end
  // with one), empty mode.
  void SetEnClair(const QString &AClair) { Chiffrer(AClair, {}, false); }

  static int Comparer(const TypeMotDePasseChiffre &A, const TypeMotDePasseChiffre &B) {
    return TypeValeurChiffree::Comparer(A, B);
  }
  bool MemeValeurQue(const TypeMotDePasseChiffre &AAutre) const {
    return Comparer(*this, AAutre) == 0;
  }
  // A copy with its own bytes, to hand over to another thread.
  TypeMotDePasseChiffre Dupliquer() const {
    TypeMotDePasseChiffre r;
    r.CopierProfondement(*this);
    return r;
  }
};
