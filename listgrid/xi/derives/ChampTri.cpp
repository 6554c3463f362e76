/*
 * Maintains an integer rank field that follows a comparison of articles, and rewrites the ranks
 * when a checking pass finds them out of date. A refresh prepares what the comparison needs,
 * checks the order kept from last time, and sorts and writes only if that check fails. The tree
 * variant plugs into the same path: it loads a loop-free parent table before the check, compares
 * articles by their ancestor chains, and drops the table at the end. The check and the sort must
 * use the same comparison and the same tie-break by number.
 */
#include "listgrid/xi/derives/ChampTri.h"

#include <algorithm>
#include <span>

#include "listgrid/xi/champs/InfosChamps.h"
#include "listgrid/xi/derives/ParentsArticles.h"
#include "listgrid/xi/table/CustomXi.h"
#include "listgrid/xi/tri/MergeSort.h"

namespace {
// A content buffer of the store, released (cleared) on every way out.
class TTamponArticle {
 public:
  explicit TTamponArticle(TCustomXi *AXi) : xi_(AXi), tampon_(AXi->AllouerTampon(true)) {}
  ~TTamponArticle() { xi_->LibererTampon(tampon_, true); }
  // A copy would release the same buffer twice.
  TTamponArticle(const TTamponArticle &) = delete;
  TTamponArticle &operator=(const TTamponArticle &) = delete;
  void *Get() const { return tampon_; }

 private:
  TCustomXi *xi_;
  void *tampon_;
};
}  // namespace

TChampTri::TChampTri(TCustomXi *AXi, const TInfoChamp *AChamp, TComparaisonContenus AComparaison)
    : FXi(AXi), FChamp(AChamp), FComparaison(std::move(AComparaison)) {}

int32_t TChampTri::ComparerArticles(int32_t, const void *AContenuA, int32_t,
                                    const void *AContenuB) {
  return FComparaison(AContenuA, AContenuB);
}

void TChampTri::MettreAJour() {
  const int32_t nb = FXi->GetNbArticles();
  if (nb <= 1) return;
  // Declared before Preparer runs, so Terminer is also called if the preparation, a comparison or
  // a write throws.
  struct TFin {
    TChampTri *champ;
    ~TFin() { champ->Terminer(); }
  } fin{this};
  Preparer();
  // The checking pass reads each article once: its content gives its rank and its comparison
  // with the next one. A number without article (0) makes the kept order useless. The order is
  // the comparison's, not the numbers', so each content is a cache miss in a large store: the
  // pass asks for the slots and contents of the numbers ahead, as the processor cannot.
  auto verifier = [this]() -> int {
    constexpr std::size_t AvanceSlot = 16, AvanceContenu = 8;
    const std::size_t nb = FOrdre.size();
    for (std::size_t i = 0; i < std::min(nb, AvanceSlot); ++i) FXi->DemanderSlot(FOrdre[i]);
    const void *precedent = FXi->GetContenu(FOrdre[0]);
    if (!precedent) return 0;
    bool enOrdre = true;
    for (std::size_t i = 1; i < nb; ++i) {
      if (i + AvanceSlot < nb) FXi->DemanderSlot(FOrdre[i + AvanceSlot]);
      if (i + AvanceContenu < nb) FXi->DemanderContenu(FOrdre[i + AvanceContenu]);
      const void *contenu = FXi->GetContenu(FOrdre[i]);
      if (!contenu) return 0;
      // Once the order is broken the comparisons stop, but the walk goes on: a missing article
      // further along must still give 0 rather than -1.
      if (enOrdre) {
        const int32_t a = FOrdre[i - 1], b = FOrdre[i];
        const int32_t r = ComparerArticles(a, precedent, b, contenu);
        // The stored ranks need only rise strictly, not be exactly 1..N: ranks 1, 2, 4 pass if the
        // comparison agrees.
        enOrdre = LireEntierChamp(FChamp, precedent) < LireEntierChamp(FChamp, contenu) &&
                  (r < 0 || (r == 0 && a < b));
      }
      precedent = contenu;
    }
    return enOrdre ? 1 : -1;
  };
  // Equal sizes do not prove the same articles, since one deletion and one addition cancel out;
  // the pass then meets the deleted number and returns 0.
  int etat = FOrdre.size() == std::size_t(nb) ? verifier() : 0;
  if (etat == 0) {
    FOrdre = FXi->GetNumerosArticles();
    // The number order may already be the wanted one, which saves the sort and the writes.
    etat = verifier();
  }
  if (etat == 1) return;
  // Breaking ties by number makes the order total and equal to the one the checking pass accepts;
  // otherwise equal articles could be sorted again at each refresh.
  TMergeSort<int32_t>::Sort(std::span<int32_t>(FOrdre), [this](int32_t a, int32_t b) -> int32_t {
    if (a == b) return 0;
    if (const int32_t r = ComparerArticles(a, FXi->GetContenu(a), b, FXi->GetContenu(b))) return r;
    return a < b ? -1 : 1;
  });
  if (FEcritureRangs) {
    FEcritureRangs(FOrdre);
    return;
  }
  TTamponArticle tampon(FXi);
  // The sort is finished before the first write. With FOrdre 7, 3, 5, article 7 gets rank 1,
  // article 3 rank 2 and article 5 rank 3.
  for (std::size_t i = 0; i < FOrdre.size(); ++i) {
    FXi->LireArticle(FOrdre[i], tampon.Get());
    EcrireEntierChamp(FChamp, tampon.Get(), int32_t(i + 1));
    // A refusal keeps the article's former rank; the next refresh sees it out of order.
    FXi->ModifierArticle(FOrdre[i], tampon.Get());
  }
}

// The base comparison stays empty because the override below uses FComparaisonFreres instead.
TChampTriAvecParente::TChampTriAvecParente(TCustomXi *AXi, const TInfoChamp *AChamp,
                                           const TInfoChamp *AChampParent,
                                           TComparaisonContenus AComparaisonFreres)
    : TChampTri(AXi, AChamp, nullptr),
      FChampParent(AChampParent),
      FComparaisonFreres(std::move(AComparaisonFreres)) {}

void TChampTriAvecParente::Preparer() {
  FParents = ParentsSansBoucle(FXi, FChampParent);
}

void TChampTriAvecParente::Terminer() {
  FParents.clear();
  FParents.shrink_to_fit();
  FChaineA.clear();
  FChaineB.clear();
}

int32_t TChampTriAvecParente::Parent(int32_t ANumero) const {
  return FParents[std::size_t(ANumero - FXi->GetNumeroBase() - 1)];
}

// Ends because FParents has its loops cut, so each chain reaches 0.
void TChampTriAvecParente::Chaine(int32_t ANumero, std::vector<int32_t> &AChaine) const {
  AChaine.clear();
  for (int32_t n = ANumero; n != 0; n = Parent(n)) AChaine.push_back(n);
}

int32_t TChampTriAvecParente::ComparerArticles(int32_t A, const void *AContenuA, int32_t B,
                                               const void *AContenuB) {
  if (A == B) return 0;
  // Also covers two roots, whose parents are both 0. A result of 0 is left to the caller, which
  // breaks the tie on these same two numbers.
  if (Parent(A) == Parent(B)) return FComparaisonFreres(AContenuA, AContenuB);
  Chaine(A, FChaineA);
  for (std::size_t i = 1; i < FChaineA.size(); ++i)
    if (FChaineA[i] == B) return 1;  // B is an ancestor of A
  // With 2 and 3 under 1, and 4 under 2, comparing 4 with 3 gives the chains 4, 2, 1 and 3, 1.
  // Read from the root, 1 matches, then 2 and 3 decide.
  Chaine(B, FChaineB);
  for (std::size_t i = 1; i < FChaineB.size(); ++i)
    if (FChaineB[i] == A) return -1;
  // From the roots: the first ancestors that differ decide.
  auto a = FChaineA.rbegin(), b = FChaineB.rbegin();
  while (a != FChaineA.rend() && b != FChaineB.rend() && *a == *b) ++a, ++b;
  if (a == FChaineA.rend() || b == FChaineB.rend()) return 0;
  if (const int32_t r = FComparaisonFreres(FXi->GetContenu(*a), FXi->GetContenu(*b))) return r;
  // This tie must be settled here, on the ancestors. If 2 and 3 compare equal, 9 under 2 goes
  // before 4 under 3; the caller's tie-break on 9 and 4 would interleave the two subtrees.
  return *a < *b ? -1 : 1;
}

void CreerChampTri(TCustomXi *AXi, const QString &AChampRang, ComPtr<IChampTri> &AChampTri,
                   TComparaisonContenus AComparaison) {
  const TInfoChamp *rang = ChampDerive(AXi, AChampRang, TypeInfo<int32_t>());
  AChampTri = CreerInterface<IChampTri, TChampTri>(AXi, rang, std::move(AComparaison));
}

void CreerChampTriAvecParente(TCustomXi *AXi, const QString &AChampRang,
                              const QString &AChampParent, ComPtr<IChampTri> &AChampTri,
                              TComparaisonContenus AComparaisonFreres) {
  // Both fields must be exactly int32_t, since ranks and parent numbers are copied as four raw
  // bytes.
  const TInfoChamp *rang = ChampDerive(AXi, AChampRang, TypeInfo<int32_t>());
  const TInfoChamp *parent = ChampDerive(AXi, AChampParent, TypeInfo<int32_t>());
  AChampTri = CreerInterface<IChampTri, TChampTriAvecParente>(AXi, rang, parent,
                                                              std::move(AComparaisonFreres));
}
