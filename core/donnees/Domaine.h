// The cycle domain: a set of cycles 1 to 62 held in 64 bits (cycle n is bit n of Valeur).
#pragma once
#include <cstdint>

#include <QString>

struct TypeDomaine {
  static constexpr int PremierCycle = 1;
  static constexpr int DernierCycle = 62;

  uint64_t Valeur = 0;

  static int Comparer(const TypeDomaine &gauche, const TypeDomaine &droite);  // Valeur as unsigned
  // "[1..3,5,7..8]": runs of consecutive cycles; "[]" when empty.
  QString ToString() const;
  // The reverse of ToString; false for any other text.
  static bool FromString(const QString &texte, TypeDomaine &domaine);

  bool Contient(int cycle) const;
  void AjouterCycle(int cycle);  // a cycle outside 1..62 raises ERangeError
  void EnleverCycle(int cycle);

  friend bool operator==(const TypeDomaine &a, const TypeDomaine &b) {
    return a.Valeur == b.Valeur;
  }
};
