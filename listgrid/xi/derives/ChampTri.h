// Sort fields: an integer field of every article that holds the article's rank (1..N) in an order
// given by a comparison, optionally the depth-first order of a tree of articles linked by a
// parent-number field. Indexes and lists then sort on it like on any other field. A refresh writes
// through the store's ModifierArticle, so hooks, indexes and transactions see its writes, unless
// its owner took the writing over (SetEcritureRangs); the order computed last is kept, so a
// refresh of an unchanged order costs one checking pass.
//
// Parent links that loop through several articles are cut where the loop closes: the articles of
// the loop count as roots (a trace line says so), and a parent number that names no live article
// counts as 0.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "core/objets/ObjetInterfacable.h"

class TCustomXi;
class TInfoChamp;

// Compares two articles' contents: negative, 0 or positive.
using TComparaisonContenus = std::function<int32_t(const void *AContenu1, const void *AContenu2)>;

struct IChampTri : IInterface {
  DECLARE_IID(IInterface, "{b2aa5dad-eef1-4960-bdff-1587d550bbc6}");
  // Refreshes the rank field of every article.
  virtual void MettreAJour() = 0;
};

class TChampTri : public TInterfacedObject, public IChampTri {
  INTERFACES_OBJET(TChampTri, TInterfacedObject, IChampTri);

 public:
  // AChamp: a 32-bit integer field of the store's articles.
  TChampTri(TCustomXi *AXi, const TInfoChamp *AChamp, TComparaisonContenus AComparaison);

  // Nothing with at most one article. A write a hook refuses leaves that article's former rank
  // and the refresh goes on.
  void MettreAJour() override;

  const std::vector<int32_t> &GetOrdre() const { return FOrdre; }

  // How a new order reaches the articles: rank i + 1 to article AOrdre[i]. Unset, each article
  // is written through the store's ModifierArticle; an owner that knows every observer of the
  // field may write them all as one change.
  using TEcritureRangs = std::function<void(const std::vector<int32_t> &AOrdre)>;
  void SetEcritureRangs(TEcritureRangs AEcriture) { FEcritureRangs = std::move(AEcriture); }

 protected:
  // The order of two articles (numbers and contents); ties are broken by number by the caller.
  virtual int32_t ComparerArticles(int32_t A, const void *AContenuA, int32_t B,
                                   const void *AContenuB);
  // Before the checking pass and the sort: what the comparison needs of the whole store.
  virtual void Preparer() {}
  virtual void Terminer() {}

  TCustomXi *FXi;
  const TInfoChamp *FChamp;
  TComparaisonContenus FComparaison;
  std::vector<int32_t> FOrdre;
  TEcritureRangs FEcritureRangs;
};

// The depth-first order of the tree: a parent before all its descendants, siblings by their own
// comparison, then by number.
class TChampTriAvecParente : public TChampTri {
 public:
  // AChampParent: the 32-bit integer field holding the parent's number (0 for a root).
  TChampTriAvecParente(TCustomXi *AXi, const TInfoChamp *AChamp, const TInfoChamp *AChampParent,
                       TComparaisonContenus AComparaisonFreres);

 protected:
  int32_t ComparerArticles(int32_t A, const void *AContenuA, int32_t B,
                           const void *AContenuB) override;
  void Preparer() override;
  void Terminer() override;

 private:
  int32_t Parent(int32_t ANumero) const;
  // ANumero and its ancestors, the root last.
  void Chaine(int32_t ANumero, std::vector<int32_t> &AChaine) const;

  const TInfoChamp *FChampParent;
  TComparaisonContenus FComparaisonFreres;
  // The parent of each article slot for this refresh, loops cut (0 for a root).
  std::vector<int32_t> FParents;
  std::vector<int32_t> FChaineA, FChaineB;
};

// The field names are looked up in any case; EExceptionErreurCreationIndex when a field is
// missing or not of the expected type.
void CreerChampTri(TCustomXi *AXi, const QString &AChampRang, ComPtr<IChampTri> &AChampTri,
                   TComparaisonContenus AComparaison);
void CreerChampTriAvecParente(TCustomXi *AXi, const QString &AChampRang,
                              const QString &AChampParent, ComPtr<IChampTri> &AChampTri,
                              TComparaisonContenus AComparaisonFreres);
