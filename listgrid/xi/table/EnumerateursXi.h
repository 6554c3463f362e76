// Walks over a store's articles: by rank in creation order (through NumeroDuRang, the way every
// index is walked), and over the live numbers in number order. Both stop at the end; a change
// of the store during a walk is not followed (the walk goes on by rank or by slot).
#pragma once
#include <cstdint>

#include "listgrid/xi/table/CustomXi.h"

class TypeEnumerateurIndexXi {
 public:
  enum TypeEtat : uint8_t { eePremier, eeSuivant, eeFin };

  void Initialiser(const TCustomXi *AXi) {
    FXi = AXi;
    FEtat = eePremier;
    FRang = 0;
    FNumero = 0;
  }
  bool MoveNext() {
    if (FEtat == eeFin || !FXi) return false;
    FEtat = eeSuivant;
    ++FRang;
    FNumero = FXi->NumeroDuRang(FRang);
    if (FNumero != 0) return true;
    FEtat = eeFin;
    return false;
  }
  int32_t Rang() const { return FRang; }
  int32_t Numero() const { return FNumero; }
  TypeEtat Etat() const { return FEtat; }
  // The current article, the placeholder when it is missing.
  const TArticleXi_ *Article() const { return FXi->GetArticle(FNumero, gaVide); }

 private:
  const TCustomXi *FXi = nullptr;
  TypeEtat FEtat = eeFin;
  int32_t FRang = 0;
  int32_t FNumero = 0;
};

// The typed form: the current content.
template <class T>
class TypeEnumerateurIndexXiDe : public TypeEnumerateurIndexXi {
 public:
  const T &Courant() const { return static_cast<const TArticle<T> *>(Article())->FContenu; }
};

// Every live number, ascending.
class TypeEnumerateurNumerosXi {
 public:
  void Initialiser(const TCustomXi *AXi) {
    FXi = AXi;
    FNumero = AXi ? AXi->GetNumeroBase() : 0;
  }
  bool MoveNext() {
    if (!FXi) return false;
    const int64_t fin =
        int64_t(FXi->GetNumeroBase()) + FXi->GetNbArticles() + FXi->GetTrous().Count();
    while (FNumero < fin) {
      ++FNumero;
      if (FXi->NumeroValide(FNumero)) return true;
    }
    FXi = nullptr;
    return false;
  }
  int32_t Numero() const { return FNumero; }

 private:
  const TCustomXi *FXi = nullptr;
  int32_t FNumero = 0;
};
