// The store's stable sort of article references: an adaptive merge sort over natural runs
// (binary insertion for short sorts; short runs completed by sorted pieces and merges, by pairs
// of bisections, or by linear insertion for a comparer without state; galloping merges, a stack
// of pending runs), which costs one pass on input already in order or in reverse order. Also the
// routine that makes a sort key unique by a suffix.
//
// For references (pointers), the articles of the items a long merge or an insertion reaches next
// are asked for a few items ahead. The choices made from a comparison's answer are selects, not
// branches, but in the merges that build a run and in those of runs whose keys repeat (where a
// branch is guessed right).
//
// A comparison that is not a total order never makes the sort read or write outside the range:
// it either sorts or raises "Comparison method violates its general contract!". An exception
// of the comparison leaves the range a permutation of its input and frees the sort's buffer.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include <QString>

#include "platform/base/ALaSortie.h"

namespace tri_detail {
[[noreturn]] void ErreurBornes(const char *AMessage);
[[noreturn]] void ErreurContrat();

// How many items ahead of its comparison an item's referent is asked for: a sort of article
// references compares articles that a large sort finds out of cache, and a merge reads each run
// in order, so the articles of the next items are known long before they are compared.
constexpr std::ptrdiff_t DistancePrechargement = 8;

// 1 when the comparison's answer is negative, else 0, as a value the compiler cannot trace back
// to the comparison: what is chosen from it then stays a select instead of becoming a branch,
// which on unordered input the processor would guess wrong half of the time. The barrier is on
// the bit itself, and the bisection's choices are masks: on the comparison's answer only, the
// compiler still saw a 0 or 1 and turned the bisection's choices back into jumps.
inline std::ptrdiff_t Negatif(int32_t AComparaison) {
  auto bit = std::ptrdiff_t(uint32_t(AComparaison) >> 31);
  asm volatile("" : "+r"(bit));
  return bit;
}

// Whether a comparer is cheap enough that a linear insertion beats a bisection: one that holds
// no state can only read the two items (a key compared in line), where the processor guesses a
// linear scan's steps and cannot guess a bisection's. A comparer with state (a list of fields, a
// locale, a counter) keeps the bisection's fewer comparisons.
template <class C>
inline constexpr bool ComparaisonLegere = std::is_empty_v<C>;

// Asks for the memory a reference designates; nothing for items that are not pointers.
template <class T>
inline void Precharger(const T &AItem) {
  if constexpr (std::is_pointer_v<T>) __builtin_prefetch(AItem);
}
}  // namespace tri_detail

// "liste.txt" gives "liste_dupl.txt", "liste" gives "liste_dupl".
void AjouterSuffixeDoublon(QString &ATexte);

template <class T>
class TMergeSort {
 public:
  // Negative, 0 or positive. Any callable of that shape is accepted by Sort and SortRange.
  using TCmp = std::function<int32_t(const T &, const T &)>;

  template <class C>
  static void Sort(std::span<T> a, C &&ASort) {
    SortRange(a, 0, static_cast<std::ptrdiff_t>(a.size()), ASort);
  }

  // Items lo to hi - 1.
  template <class C>
  static void SortRange(std::span<T> a, std::ptrdiff_t lo, std::ptrdiff_t hi, C &&ASort) {
    if (lo > hi) tri_detail::ErreurBornes("fromIndex > toIndex");
    if (lo < 0) tri_detail::ErreurBornes("fromIndex < 0");
    if (hi > static_cast<std::ptrdiff_t>(a.size())) tri_detail::ErreurBornes("toIndex > arrayLen");
    std::ptrdiff_t n = hi - lo;
    if (n < 2) return;
    TTri<std::remove_reference_t<C>> tri(a.data(), ASort);
    if (n < MinMerge) {
      const std::ptrdiff_t run = tri.MesurerRun(lo, hi);
      tri.Inserer(lo, hi, lo + run);
      return;
    }
    const std::ptrdiff_t minRun = LongueurMinRun(n);
    do {
      std::ptrdiff_t run = tri.MesurerRun(lo, hi);
      if (run < minRun) {
        const std::ptrdiff_t force = std::min(n, minRun);
        tri.CompleterRun(lo, lo + force, lo + run);
        run = force;
      }
      tri.Empiler(lo, run);
      tri.Fusionner();
      lo += run;
      n -= run;
    } while (n != 0);
    tri.FusionnerTout();
  }

  // Runs are completed to 16 to 32 items by either insertion: the linear one's runs of 8 to 16
  // or 12 to 24 cost less to build but more in merges, and were no faster.
  static constexpr std::ptrdiff_t MinMerge = 32;
  static constexpr int MinGallop = 7;
  static constexpr std::ptrdiff_t TailleTamponInitiale = 256;
  static constexpr int TaillePile = 85;

  // From 16 to 32: n halved while at least 32, plus one if a 1 bit was shifted out.
  static std::ptrdiff_t LongueurMinRun(std::ptrdiff_t n) {
    std::ptrdiff_t r = 0;
    while (n >= MinMerge) {
      r |= n & 1;
      n >>= 1;
    }
    return n + r;
  }

 private:
  template <class C>
  class TTri {
   public:
    TTri(T *a, C &c) : a_(a), c_(c) {}
    TTri(const TTri &) = delete;
    TTri &operator=(const TTri &) = delete;

    // The run at lo, reversed when strictly descending (equal items never form a descending
    // run, which keeps the sort stable). This and the linear insertion are forced in line: left
    // to the compiler, they stayed out of line in a larger including file (the same sort, one
    // more function in the file), and a sort of 10^3 to 10^4 items through a field took a fifth
    // longer.
    [[gnu::always_inline]] std::ptrdiff_t MesurerRun(std::ptrdiff_t lo, std::ptrdiff_t hi) {
      std::ptrdiff_t runHi = lo + 1;
      if (runHi == hi) return 1;
      for (std::ptrdiff_t i = runHi; i < lo + Distance && i < hi; ++i)
        tri_detail::Precharger(a_[i]);
      if (c_(a_[runHi++], a_[lo]) < 0) {
        while (runHi < hi) {
          PrechargerAvant(runHi + Distance, hi);
          if (c_(a_[runHi], a_[runHi - 1]) >= 0) break;
          ++runHi;
        }
        std::reverse(a_ + lo, a_ + runHi);
      } else {
        while (runHi < hi) {
          PrechargerAvant(runHi + Distance, hi);
          if (c_(a_[runHi], a_[runHi - 1]) < 0) break;
          ++runHi;
        }
      }
      return runHi - lo;
    }

    // Items lo to start - 1 are sorted; each later one goes after every item not above it.
    // A whole sort of fewer than MinMerge items keeps the one-item bisection, whose count of
    // comparisons is the least (ceil(log2(L + 1)) for a prefix of L). A run of small plain items
    // is completed by pieces and merges, other items by pairs, whose overlap is worth a rare
    // extra comparison.
    void Inserer(std::ptrdiff_t lo, std::ptrdiff_t hi, std::ptrdiff_t start) {
      if constexpr (tri_detail::ComparaisonLegere<C>)
        InsertionLineaire(lo, hi, start, hi);
      else
        InsertionBinaire(lo, hi, start);
    }
    void CompleterRun(std::ptrdiff_t lo, std::ptrdiff_t hi, std::ptrdiff_t start) {
      if constexpr (tri_detail::ComparaisonLegere<C>)
        InsertionLineaire(lo, hi, start, hi);
      else if constexpr (ArticleSimple)
        CompleterParMorceaux(lo, hi, start);
      else
        InsertionParPaires(lo, hi, start);
    }

    // Each item is compared from the end of the sorted part down, moving every greater item up
    // as it goes: the loop goes on while the answers are negative, so the processor guesses
    // every step but the last, and an item not below the last one (common when keys repeat)
    // costs one comparison. The last comparison of an item is the only one that can answer 0:
    // the items that met an equal one, and the comparisons, are counted for the merges' choice
    // of branches. An exception puts the item in the hole the moves left, so the range stays a
    // permutation. The referents are asked for ahead up to AFinRun, past a piece's end.
    [[gnu::always_inline]] void InsertionLineaire(std::ptrdiff_t lo, std::ptrdiff_t hi,
                                                  std::ptrdiff_t start, std::ptrdiff_t AFinRun) {
      if (start == lo) ++start;
      std::ptrdiff_t egaux = 0, comparaisons = 0;
      insertions_ += hi - start;
      for (; start < hi; ++start) {
        PrechargerAvant(start + Distance, AFinRun);
        T pivot = std::move(a_[start]);
        std::ptrdiff_t j = start;
        try {
          int32_t r = 0;
          while (j > lo && (r = c_(pivot, a_[j - 1])) < 0) {
            a_[j] = std::move(a_[j - 1]);
            --j;
          }
          egaux += r == 0;
          // Every item passed, and the one it stopped at unless it reached lo.
          comparaisons += start - j + (j > lo);
        } catch (...) {
          a_[j] = std::move(pivot);
          throw;
        }
        a_[j] = std::move(pivot);
      }
      egaux_ += egaux;
      comparaisons_ += comparaisons;
    }

    // Completes a run as std::stable_sort builds its own: four pieces sorted by linear
    // insertion, merged two by two into the buffer, and the two halves merged back. The
    // bisections (of one item or two at a time) waited at each step for the previous one's
    // answer, and with few distinct keys their answers were no easier to guess than on random
    // keys; here the insertions stop where the processor mostly guesses, and with repeated keys
    // so do the merges, which branch on the answer. The comparisons are about as many (a run of
    // 32: some 130 either way). A piece, a half or two already in order cost one
    // comparison to merge. Nothing is moved out of the range but copies: an exception while
    // the halves go back puts the buffer's copy back, so the range stays a permutation.
    void CompleterParMorceaux(std::ptrdiff_t lo, std::ptrdiff_t hi, std::ptrdiff_t start) {
      const std::ptrdiff_t n = hi - lo, piece = (n + 3) / 4;
      std::array<std::ptrdiff_t, 5> bornes;
      for (std::size_t k = 0; k < bornes.size(); ++k)
        bornes[k] = std::min(hi, lo + static_cast<std::ptrdiff_t>(k) * piece);
      for (std::size_t k = 0; k + 1 < bornes.size(); ++k)
        if (bornes[k + 1] > start)
          InsertionLineaire(bornes[k], bornes[k + 1], std::max(start, bornes[k]), hi);
      T *tmp = Tampon(n);
      std::ptrdiff_t comparaisons = 0, egaux = 0;
      const auto fusionner = [&](const T *AGauche, const T *AMilieu, const T *AFin, T *ADest) {
        FusionCourte(AGauche, AMilieu, AFin, ADest, comparaisons, egaux);
      };
      const T *tableau = a_;
      fusionner(tableau + bornes[0], tableau + bornes[1], tableau + bornes[2], tmp);
      fusionner(tableau + bornes[2], tableau + bornes[3], tableau + bornes[4],
                tmp + (bornes[2] - lo));
      {
        auto rendre = ALaSortie([&] { std::copy(tmp, tmp + n, a_ + lo); });
        fusionner(tmp, tmp + (bornes[2] - lo), tmp + n, a_ + lo);
        rendre.release();
      }
      comparaisons_ += comparaisons;
      egaux_ += egaux;
    }

    // The sorted items AGauche to AMilieu - 1, then AMilieu to AFin - 1, copied into ADest in
    // order, equal items from the left first. Each item's choice is a branch: in a run's merges
    // the left side wins stretches when keys repeat, and a select would make every comparison
    // wait for the previous one.
    void FusionCourte(const T *AGauche, const T *AMilieu, const T *AFin, T *ADest,
                      std::ptrdiff_t &AComparaisons, std::ptrdiff_t &AEgaux) {
      const T *gauche = AGauche, *droite = AMilieu;
      if (gauche != AMilieu && droite != AFin) {
        // Already in order: one comparison.
        const int32_t r = c_(*droite, *(AMilieu - 1));
        ++AComparaisons;
        AEgaux += r == 0;
        if (r < 0) {
          while (gauche != AMilieu && droite != AFin) {
            const int32_t ordre = c_(*droite, *gauche);
            ++AComparaisons;
            AEgaux += ordre == 0;
            if (ordre < 0)
              *ADest++ = *droite++;
            else
              *ADest++ = *gauche++;
          }
        }
      }
      ADest = std::copy(gauche, AMilieu, ADest);
      std::copy(droite, AFin, ADest);
    }

    // By bisection. The item stays in place while it is compared, so an exception leaves a
    // permutation. Among the L + 1 places of an item after a sorted prefix of L, the first
    // comparison leaves a power of two of them and each later one halves them: always
    // ceil(log2(L + 1)) comparisons, the most a bisection needs, so the loop's end never depends
    // on the answers (a bisection stopping as soon as its bounds meet took one step fewer on some
    // items, and its end was guessed wrong about once an item). Every compared item is below
    // start.
    //
    // The comparisons and the equal answers are counted in locals and added to the sort's
    // totals once the run is complete: members updated at every step were kept in memory, a
    // read and a write per comparison on the steps' path.
    void InsertionBinaire(std::ptrdiff_t lo, std::ptrdiff_t hi, std::ptrdiff_t start) {
      if (start == lo) ++start;
      std::ptrdiff_t comparaisons = 0, egaux = 0;
      const auto negatif = [&egaux](int32_t AComparaison) {
        egaux += AComparaison == 0;
        return tri_detail::Negatif(AComparaison);
      };
      for (; start < hi; ++start) {
        PrechargerAvant(start + Distance, hi);
        const int pas = std::bit_width(static_cast<std::size_t>(start - lo));
        comparaisons += pas;
        std::ptrdiff_t reste = std::ptrdiff_t(1) << (pas - 1);
        const std::ptrdiff_t premier = start - reste;
        const std::ptrdiff_t avant = negatif(c_(a_[start], a_[premier]));
        // Before the first compared item: places lo to lo + reste - 1; else the last reste.
        std::ptrdiff_t gauche = premier + 1 - ((premier + 1 - lo) & -avant);
        while (reste > 1) {
          reste >>= 1;
          gauche += reste & (negatif(c_(a_[start], a_[gauche + reste - 1])) - 1);
        }
        T pivot = std::move(a_[start]);
        Decaler<1>(gauche, start);
        a_[gauche] = std::move(pivot);
      }
      comparaisons_ += comparaisons;
      egaux_ += egaux;
    }

    // Completes a run two items at a time, both sought by bisection in the same sorted prefix:
    // each step of a bisection waits for the previous one's comparison (through a comparer
    // called out of line, a load of the article and a call), and the two searches, which do
    // not depend on each other, overlap. Both take the same steps, as the one-item bisection.
    // Then the two items are put in order, the greater first shifting the items above it by
    // two: their places tell it, but when they share a place. There, the last item below
    // that place was compared with both, and an answer 0 tells which is not greater (x equal
    // to it and y not, or both equal: x first, as it came first); otherwise the two are
    // compared, one comparison the one-item bisection would not always have made. Nothing
    // moves before every comparison is made, so an exception leaves a permutation.
    void InsertionParPaires(std::ptrdiff_t lo, std::ptrdiff_t hi, std::ptrdiff_t start) {
      if (start == lo) ++start;
      std::ptrdiff_t comparaisons = 0, egaux = 0;
      // Negative answer: 1; else 0, with whether the answer was 0 kept in ANul.
      const auto pas = [&egaux](int32_t AComparaison, bool &ANul) {
        const std::ptrdiff_t n = tri_detail::Negatif(AComparaison);
        egaux += AComparaison == 0;
        ANul = n ? ANul : AComparaison == 0;
        return n;
      };
      for (; hi - start >= 2; start += 2) {
        PrechargerAvant(start + Distance, hi);
        PrechargerAvant(start + 1 + Distance, hi);
        const std::ptrdiff_t x = start, y = start + 1;
        const int nbPas = std::bit_width(static_cast<std::size_t>(start - lo));
        comparaisons += 2 * nbPas;
        std::ptrdiff_t reste = std::ptrdiff_t(1) << (nbPas - 1);
        const std::ptrdiff_t premier = start - reste;
        bool nulX = false, nulY = false;
        const std::ptrdiff_t avantX = pas(c_(a_[x], a_[premier]), nulX);
        const std::ptrdiff_t avantY = pas(c_(a_[y], a_[premier]), nulY);
        std::ptrdiff_t gX = premier + 1 - ((premier + 1 - lo) & -avantX);
        std::ptrdiff_t gY = premier + 1 - ((premier + 1 - lo) & -avantY);
        while (reste > 1) {
          reste >>= 1;
          gX += reste & (pas(c_(a_[x], a_[gX + reste - 1]), nulX) - 1);
          gY += reste & (pas(c_(a_[y], a_[gY + reste - 1]), nulY) - 1);
        }
        // 1 when y goes before x.
        std::ptrdiff_t yAvant = gY < gX;
        if (gX == gY) {
          if (nulX || nulY) {
            yAvant = nulY && !nulX;
          } else {
            ++comparaisons;
            bool sansObjet = false;
            yAvant = pas(c_(a_[y], a_[x]), sansObjet);
          }
        }
        T premierItem = std::move(a_[yAvant ? y : x]);
        T second = std::move(a_[yAvant ? x : y]);
        const std::ptrdiff_t gPremier = yAvant ? gY : gX, gSecond = yAvant ? gX : gY;
        Decaler<2>(gSecond, start);
        a_[gSecond + 1] = std::move(second);
        Decaler<1>(gPremier, gSecond);
        a_[gPremier] = std::move(premierItem);
      }
      comparaisons_ += comparaisons;
      egaux_ += egaux;
      if (start < hi) InsertionBinaire(lo, hi, start);
    }

    // Items ADe to AA - 1 move up by D. A run is short: for small plain items, blocks of four
    // copied inline cost less than a call to the library's move.
    template <std::ptrdiff_t D>
    void Decaler(std::ptrdiff_t ADe, std::ptrdiff_t AA) {
      if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= 16) {
        std::ptrdiff_t k = AA;
        for (; k - ADe >= 4; k -= 4) {
          T bloc[4];
          std::memcpy(static_cast<void *>(bloc), a_ + k - 4, sizeof bloc);
          std::memcpy(static_cast<void *>(a_ + k - 4 + D), bloc, sizeof bloc);
        }
        switch (k - ADe) {
          case 3:
            a_[ADe + 2 + D] = a_[ADe + 2];
            [[fallthrough]];
          case 2:
            a_[ADe + 1 + D] = a_[ADe + 1];
            [[fallthrough]];
          case 1:
            a_[ADe + D] = a_[ADe];
            break;
          default:
            break;
        }
      } else {
        std::move_backward(a_ + ADe, a_ + AA, a_ + AA + D);
      }
    }

    void Empiler(std::ptrdiff_t base, std::ptrdiff_t longueur) {
      // The collapse rule does not always keep the run lengths growing like Fibonacci numbers;
      // should the stack ever fill, its top two runs are merged rather than written past it.
      if (nbRuns_ == TaillePile) FusionnerA(nbRuns_ - 2);
      base_[nbRuns_] = base;
      longueur_[nbRuns_] = longueur;
      ++nbRuns_;
    }

    void Fusionner() {
      while (nbRuns_ > 1) {
        int n = nbRuns_ - 2;
        if (n > 0 && longueur_[n - 1] <= longueur_[n] + longueur_[n + 1]) {
          if (longueur_[n - 1] < longueur_[n + 1]) --n;
          FusionnerA(n);
        } else if (longueur_[n] <= longueur_[n + 1]) {
          FusionnerA(n);
        } else {
          break;
        }
      }
    }

    void FusionnerTout() {
      while (nbRuns_ > 1) {
        int n = nbRuns_ - 2;
        if (n > 0 && longueur_[n - 1] < longueur_[n + 1]) --n;
        FusionnerA(n);
      }
    }

   private:
    static constexpr std::ptrdiff_t Distance = tri_detail::DistancePrechargement;
    // Items plain and small enough that a run's merges copy them rather than move them.
    static constexpr bool ArticleSimple = std::is_trivially_copyable_v<T> && sizeof(T) <= 16;
    // A merge of runs shorter than this in all reads referents that the run's building or an
    // earlier merge read a moment before, still in the cache: asking for them ahead only cost
    // instructions (2 to 3 % of a sort of 10^3 references with 8 keys).
    static constexpr std::ptrdiff_t SeuilPrechargementFusion = 4096;

    // Whether building the runs found equal items often (a quarter of its comparisons: a
    // handful of distinct keys per run). A merge of such runs takes long stretches from one side,
    // which the processor guesses right from one item to the next: a branch on the comparison
    // then costs less than a select, which makes each item wait for the comparison before it.
    // After linear insertions: half of the items met an item equal to them.
    bool ClesRepetees() const {
      if constexpr (tri_detail::ComparaisonLegere<C>)
        return insertions_ != 0 && 2 * egaux_ >= insertions_;
      else
        return comparaisons_ != 0 && 4 * egaux_ >= comparaisons_;
    }
    // A merge's items one at a time while AContinuer holds: APrendre(1) takes the next item of
    // the run AComparer's negative answer designates, APrendre(0) the other's.
    template <class Comparer, class Prendre, class Continuer>
    static void UnParUn(bool ABrancher, const Comparer &AComparer, const Prendre &APrendre,
                        const Continuer &AContinuer) {
      if (ABrancher) {
        do {
          if (AComparer() < 0)
            APrendre(1);
          else
            APrendre(0);
        } while (AContinuer());
      } else {
        do APrendre(tri_detail::Negatif(AComparer()));
        while (AContinuer());
      }
    }

    // The referent of item i when it lies before hi.
    void PrechargerAvant(std::ptrdiff_t i, std::ptrdiff_t hi) const {
      if constexpr (std::is_pointer_v<T>)
        if (i < hi) tri_detail::Precharger(a_[i]);
    }
    // The referents of the first items of a run that a merge reads from low to high, or from
    // high to low.
    static void PrechargerDebut(const T *ARun, std::ptrdiff_t ALongueur) {
      if constexpr (std::is_pointer_v<T>)
        for (std::ptrdiff_t i = 0; i < Distance && i < ALongueur; ++i)
          tri_detail::Precharger(ARun[i]);
    }
    static void PrechargerFin(const T *ARunFin, std::ptrdiff_t ALongueur) {
      if constexpr (std::is_pointer_v<T>)
        for (std::ptrdiff_t i = 0; i < Distance && i < ALongueur; ++i)
          tri_detail::Precharger(ARunFin[-i]);
    }

    void FusionnerA(int i) {
      std::ptrdiff_t base1 = base_[i], len1 = longueur_[i];
      const std::ptrdiff_t base2 = base_[i + 1];
      std::ptrdiff_t len2 = longueur_[i + 1];
      longueur_[i] = len1 + len2;
      if (i == nbRuns_ - 3) {
        base_[i + 1] = base_[i + 2];
        longueur_[i + 1] = longueur_[i + 2];
      }
      --nbRuns_;
      prechargerFusion_ = len1 + len2 >= SeuilPrechargementFusion;
      // Items of run 1 not above the first of run 2 are already in place.
      const std::ptrdiff_t k = GalopDroite(a_[base2], a_ + base1, len1, 0);
      base1 += k;
      len1 -= k;
      if (len1 == 0) return;
      // Items of run 2 not below the last of run 1 are already in place.
      len2 = GalopGauche(a_[base1 + len1 - 1], a_ + base2, len2, len2 - 1);
      if (len2 == 0) return;
      if (len1 <= len2)
        FusionBasse(base1, len1, base2, len2);
      else
        FusionHaute(base1, len1, base2, len2);
    }

    static std::ptrdiff_t Pas(std::ptrdiff_t ofs, std::ptrdiff_t maxOfs) {
      return ofs > (maxOfs - 1) / 2 ? maxOfs : ofs * 2 + 1;
    }

    // Where key goes in base[0, len), before the items equal to it; the search starts at hint.
    std::ptrdiff_t GalopGauche(const T &key, const T *base, std::ptrdiff_t len,
                               std::ptrdiff_t hint) {
      std::ptrdiff_t dernier = 0, ofs = 1;
      if (c_(key, base[hint]) > 0) {
        const std::ptrdiff_t maxOfs = len - hint;
        while (ofs < maxOfs && c_(key, base[hint + ofs]) > 0) {
          dernier = ofs;
          ofs = Pas(ofs, maxOfs);
        }
        ofs = std::min(ofs, maxOfs);
        dernier += hint;
        ofs += hint;
      } else {
        const std::ptrdiff_t maxOfs = hint + 1;
        while (ofs < maxOfs && c_(key, base[hint - ofs]) <= 0) {
          dernier = ofs;
          ofs = Pas(ofs, maxOfs);
        }
        ofs = std::min(ofs, maxOfs);
        const std::ptrdiff_t t = dernier;
        dernier = hint - ofs;
        ofs = hint - t;
      }
      ++dernier;
      while (dernier < ofs) {
        const std::ptrdiff_t m = dernier + ((ofs - dernier) >> 1);
        if (c_(key, base[m]) > 0)
          dernier = m + 1;
        else
          ofs = m;
      }
      return ofs;
    }

    // Where key goes in base[0, len), after the items equal to it.
    std::ptrdiff_t GalopDroite(const T &key, const T *base, std::ptrdiff_t len,
                               std::ptrdiff_t hint) {
      std::ptrdiff_t dernier = 0, ofs = 1;
      if (c_(key, base[hint]) < 0) {
        const std::ptrdiff_t maxOfs = hint + 1;
        while (ofs < maxOfs && c_(key, base[hint - ofs]) < 0) {
          dernier = ofs;
          ofs = Pas(ofs, maxOfs);
        }
        ofs = std::min(ofs, maxOfs);
        const std::ptrdiff_t t = dernier;
        dernier = hint - ofs;
        ofs = hint - t;
      } else {
        const std::ptrdiff_t maxOfs = len - hint;
        while (ofs < maxOfs && c_(key, base[hint + ofs]) >= 0) {
          dernier = ofs;
          ofs = Pas(ofs, maxOfs);
        }
        ofs = std::min(ofs, maxOfs);
        dernier += hint;
        ofs += hint;
      }
      ++dernier;
      while (dernier < ofs) {
        const std::ptrdiff_t m = dernier + ((ofs - dernier) >> 1);
        if (c_(key, base[m]) < 0)
          ofs = m;
        else
          dernier = m + 1;
      }
      return ofs;
    }

    // The smallest power of two above m (m itself if that overflows); the content is not kept.
    T *Tampon(std::ptrdiff_t m) {
      if (tailleTmp_ < m) {
        std::ptrdiff_t taille = m;
        for (int decalage = 1; decalage < 64; decalage <<= 1) taille |= taille >> decalage;
        ++taille;
        if (taille < 0) taille = m;
        tas_.reset();
        tas_.reset(new T[static_cast<std::size_t>(taille)]);
        tailleTmp_ = taille;
      }
      return tas_ ? tas_.get() : tamponLocal_.data();
    }

    // Run 1 (the shorter) goes to the buffer; the merge fills the range from its low end. The
    // hole left in the range always has the size of what remains in the buffer, so an exception
    // puts that remainder back into it.
    void FusionBasse(std::ptrdiff_t base1, std::ptrdiff_t len1, std::ptrdiff_t base2,
                     std::ptrdiff_t len2) {
      T *tmp = Tampon(len1);
      std::move(a_ + base1, a_ + base1 + len1, tmp);
      std::ptrdiff_t curseur1 = 0, curseur2 = base2, dest = base1;
      a_[dest++] = std::move(a_[curseur2++]);
      if (--len2 == 0) {
        std::move(tmp + curseur1, tmp + curseur1 + len1, a_ + dest);
        return;
      }
      if (len1 == 1) {
        std::move(a_ + curseur2, a_ + curseur2 + len2, a_ + dest);
        a_[dest + len2] = std::move(tmp[curseur1]);
        return;
      }
      int minGallop = minGallop_;
      const bool brancher = ClesRepetees();
      PrechargerDebut(tmp + curseur1, len1);
      PrechargerDebut(a_ + curseur2, len2);
      {
        auto rendre =
            ALaSortie([&] { std::move(tmp + curseur1, tmp + curseur1 + len1, a_ + dest); });
        for (;;) {
          std::ptrdiff_t count1 = 0, count2 = 0;
          bool fin = false;
          // One item at a time, chosen by a select rather than a branch on the comparison's
          // answer: on unordered input that branch is guessed wrong half of the time. The
          // select makes each comparison wait for the previous one, which costs little now
          // that the articles of the next items of both runs are asked for ahead (without
          // that, a select made the sort 1.3 to 2 times slower on random input). Where the
          // keys repeat, one side wins long stretches and the branch is guessed right.
          const auto prendre = [&](std::ptrdiff_t deux) {
            const std::ptrdiff_t un = 1 - deux;
            T *source = deux ? a_ + curseur2 : tmp + curseur1;
            a_[dest++] = std::move(*source);
            curseur2 += deux;
            len2 -= deux;
            curseur1 += un;
            len1 -= un;
            count2 = (count2 + 1) * deux;
            count1 = (count1 + 1) * un;
            if (prechargerFusion_) {
              PrechargerAvant(curseur2 + Distance, curseur2 + len2);
              if constexpr (std::is_pointer_v<T>)
                if (len1 > Distance) tri_detail::Precharger(tmp[curseur1 + Distance]);
            }
          };
          UnParUn(
              brancher, [&] { return c_(a_[curseur2], tmp[curseur1]); }, prendre,
              [&] { return len2 != 0 && len1 != 1 && (count1 | count2) < minGallop; });
          if (len2 == 0 || len1 == 1) break;
          do {
            count1 = GalopDroite(a_[curseur2], tmp + curseur1, len1, 0);
            if (count1 != 0) {
              std::move(tmp + curseur1, tmp + curseur1 + count1, a_ + dest);
              dest += count1;
              curseur1 += count1;
              len1 -= count1;
              if (len1 <= 1) {
                fin = true;
                break;
              }
            }
            a_[dest++] = std::move(a_[curseur2++]);
            if (--len2 == 0) {
              fin = true;
              break;
            }
            count2 = GalopGauche(tmp[curseur1], a_ + curseur2, len2, 0);
            if (count2 != 0) {
              std::move(a_ + curseur2, a_ + curseur2 + count2, a_ + dest);
              dest += count2;
              curseur2 += count2;
              len2 -= count2;
              if (len2 == 0) {
                fin = true;
                break;
              }
            }
            a_[dest++] = std::move(tmp[curseur1++]);
            if (--len1 == 1) {
              fin = true;
              break;
            }
            --minGallop;
          } while (count1 >= MinGallop || count2 >= MinGallop);
          if (fin) break;
          if (minGallop < 0) minGallop = 0;
          minGallop += 2;
        }
        rendre.release();
      }
      minGallop_ = std::max(minGallop, 1);
      if (len1 == 1) {
        std::move(a_ + curseur2, a_ + curseur2 + len2, a_ + dest);
        a_[dest + len2] = std::move(tmp[curseur1]);
      } else if (len1 == 0) {
        tri_detail::ErreurContrat();
      } else {
        std::move(tmp + curseur1, tmp + curseur1 + len1, a_ + dest);
      }
    }

    // Run 2 (the shorter) goes to the buffer; the merge fills the range from its high end.
    void FusionHaute(std::ptrdiff_t base1, std::ptrdiff_t len1, std::ptrdiff_t base2,
                     std::ptrdiff_t len2) {
      T *tmp = Tampon(len2);
      std::move(a_ + base2, a_ + base2 + len2, tmp);
      std::ptrdiff_t curseur1 = base1 + len1 - 1, curseur2 = len2 - 1, dest = base2 + len2 - 1;
      a_[dest--] = std::move(a_[curseur1--]);
      if (--len1 == 0) {
        std::move(tmp, tmp + len2, a_ + dest - (len2 - 1));
        return;
      }
      if (len2 == 1) {
        dest -= len1;
        curseur1 -= len1;
        std::move_backward(a_ + curseur1 + 1, a_ + curseur1 + 1 + len1, a_ + dest + 1 + len1);
        a_[dest] = std::move(tmp[curseur2]);
        return;
      }
      int minGallop = minGallop_;
      const bool brancher = ClesRepetees();
      PrechargerFin(tmp + curseur2, len2);
      PrechargerFin(a_ + curseur1, len1);
      {
        auto rendre = ALaSortie([&] { std::move(tmp, tmp + len2, a_ + dest - (len2 - 1)); });
        for (;;) {
          std::ptrdiff_t count1 = 0, count2 = 0;
          bool fin = false;
          const auto prendre = [&](std::ptrdiff_t un) {
            const std::ptrdiff_t deux = 1 - un;
            T *source = un ? a_ + curseur1 : tmp + curseur2;
            a_[dest--] = std::move(*source);
            curseur1 -= un;
            len1 -= un;
            curseur2 -= deux;
            len2 -= deux;
            count1 = (count1 + 1) * un;
            count2 = (count2 + 1) * deux;
            if constexpr (std::is_pointer_v<T>)
              if (prechargerFusion_) {
                if (len1 > Distance) tri_detail::Precharger(a_[curseur1 - Distance]);
                if (len2 > Distance) tri_detail::Precharger(tmp[curseur2 - Distance]);
              }
          };
          UnParUn(
              brancher, [&] { return c_(tmp[curseur2], a_[curseur1]); }, prendre,
              [&] { return len1 != 0 && len2 != 1 && (count1 | count2) < minGallop; });
          if (len1 == 0 || len2 == 1) break;
          do {
            count1 = len1 - GalopDroite(tmp[curseur2], a_ + base1, len1, len1 - 1);
            if (count1 != 0) {
              dest -= count1;
              curseur1 -= count1;
              len1 -= count1;
              std::move_backward(a_ + curseur1 + 1, a_ + curseur1 + 1 + count1,
                                 a_ + dest + 1 + count1);
              if (len1 == 0) {
                fin = true;
                break;
              }
            }
            a_[dest--] = std::move(tmp[curseur2--]);
            if (--len2 == 1) {
              fin = true;
              break;
            }
            count2 = len2 - GalopGauche(a_[curseur1], tmp, len2, len2 - 1);
            if (count2 != 0) {
              dest -= count2;
              curseur2 -= count2;
              len2 -= count2;
              std::move(tmp + curseur2 + 1, tmp + curseur2 + 1 + count2, a_ + dest + 1);
              if (len2 <= 1) {
                fin = true;
                break;
              }
            }
            a_[dest--] = std::move(a_[curseur1--]);
            if (--len1 == 0) {
              fin = true;
              break;
            }
            --minGallop;
          } while (count1 >= MinGallop || count2 >= MinGallop);
          if (fin) break;
          if (minGallop < 0) minGallop = 0;
          minGallop += 2;
        }
        rendre.release();
      }
      minGallop_ = std::max(minGallop, 1);
      if (len2 == 1) {
        dest -= len1;
        curseur1 -= len1;
        std::move_backward(a_ + curseur1 + 1, a_ + curseur1 + 1 + len1, a_ + dest + 1 + len1);
        a_[dest] = std::move(tmp[curseur2]);
      } else if (len2 == 0) {
        tri_detail::ErreurContrat();
      } else {
        std::move(tmp, tmp + len2, a_ + dest - (len2 - 1));
      }
    }

    T *a_;
    C &c_;
    int minGallop_ = MinGallop;
    bool prechargerFusion_ = true;  // of the merge under way
    std::array<T, TailleTamponInitiale> tamponLocal_;
    std::unique_ptr<T[]> tas_;  // freed on every way out of the sort
    std::ptrdiff_t tailleTmp_ = TailleTamponInitiale;
    std::array<std::ptrdiff_t, TaillePile> base_;
    std::array<std::ptrdiff_t, TaillePile> longueur_;
    int nbRuns_ = 0;
    int64_t comparaisons_ = 0;  // of the runs' insertions
    int64_t egaux_ = 0;         // of those, the answers 0
    int64_t insertions_ = 0;    // items placed by linear insertion
  };
};
