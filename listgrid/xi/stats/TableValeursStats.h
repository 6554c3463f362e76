// The cells a list hands over to the statistics as values, kept column-wise: their kinds and
// values side by side, their places as runs of following rows of one column and level; and the
// running totals of every number-like kind, counted as the values arrive (a block of a column
// is counted while it is still in the cache), so a summary costs no further pass over the cells.
// Main thread only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/xi/stats/CumulStats.h"

// A cell as the summaries count it, when the list hands over values rather than descriptions:
// its kind and value (as its description's FDrawCell and FValue), its place and its level.
struct TValeurStat {
  TypeDrawCell FGenre = dwDefault;
  int32_t FColonne = 0;
  int32_t FLigne = 0;
  int32_t FNiveau = 0;
  double FValeur = 0;
};

class TTableValeursStats {
 public:
  // The cells counted for one number-like kind: its totals, and the ranks of its least and
  // greatest values and of its first cell (the least and greatest are the first one while no
  // value bounds).
  struct TResume {
    TCumulStats Cumul;
    size_t Mini = 0;
    size_t Maxi = 0;
    size_t Modele = 0;
  };

  TTableValeursStats();

  size_t size() const { return FGenres.size(); }
  bool empty() const { return FGenres.empty(); }
  // Forgets the cells and totals; the room stays for the next cells.
  void clear();
  void reserve(size_t ANombre);
  void push_back(const TValeurStat &AValeur);
  // ANombre cells of column AColonne on rows ALigne onwards, at level ANiveau, with their kinds
  // and values, in one call.
  void AjouterBloc(int32_t AColonne, int32_t ALigne, int32_t ANiveau, int32_t ANombre,
                   const TypeDrawCell *AGenres, const double *AValeurs);
  // The cell of rank AIndex (below size()).
  TValeurStat operator[](size_t AIndex) const;
  // Calls AFaire(const TValeurStat &) for each cell in order.
  template <class Faire>
  void PourChaque(Faire AFaire) const {
    size_t i = 0;
    for (const TPlace &p : FPlaces)
      for (int32_t k = 0; k < p.N; ++k, ++i)
        AFaire(TValeurStat{FGenres[i], p.Colonne, p.Ligne + k, p.Niveau, FValeurs[i]});
  }
  // What was counted of kind AGenre; nothing for a kind that is not number-like or no cell of it.
  const TResume *Resume(TypeDrawCell AGenre) const;

 private:
  // Rows Ligne to Ligne + N - 1 of one column at one level, from rank Debut on.
  struct TPlace {
    int32_t Colonne;
    int32_t Ligne;
    int32_t Niveau;
    int32_t N;
    size_t Debut;
  };
  void AjouterPlace(int32_t AColonne, int32_t ALigne, int32_t ANiveau, int32_t ANombre);
  void Compter(size_t ADebut, size_t ANombre);
  std::vector<TypeDrawCell> FGenres;
  std::vector<double> FValeurs;
  std::vector<TPlace> FPlaces;
  std::array<std::optional<TResume>, dwDrawCtrl + 1> FResumes;
};
