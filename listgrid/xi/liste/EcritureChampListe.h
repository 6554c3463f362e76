// The writes of one field that a list store derives for itself (the ranks after a sort, the
// visibility after an expand or a collapse) made as one change: the list's own indexes follow
// each article without the per-change machinery of the store (hooks told one by one, an
// implicit transaction level with its journals and backup copies), and the bound grid hears one
// notification of every article written.
//
// That machinery is skipped only where nothing outside the list can observe it: outside
// transactions, and while every hook of the store is one the list made. Otherwise each write is
// a plain ModifierArticle, so other hooks hear it and may refuse it, and a transaction journals
// it. When many articles change, the indexes are placed again once at the end rather than moved
// one article at a time.
//
// A write that raises half-way gives the articles back their former values and places the
// indexes again from them. Main thread only, like the store.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "listgrid/xi/interfaceur/InterfaceurListe.h"

class TCustomXi;
class TInfoChamp;
class THookXi;
class TIndexXi;

class TEcritureChampListe {
 public:
  // AChamp: a 32-bit integer or Boolean field. AIndexes: the indexes of the store whose key or
  // filter reads it. AHooksPropres: the hooks only the list observes (those indexes included).
  // ANombrePrevu: about how many articles will change, which picks the way of placing them.
  TEcritureChampListe(TCustomXi *AXi, const TInfoChamp *AChamp, std::vector<TIndexXi *> AIndexes,
                      const std::vector<THookXi *> &AHooksPropres, TInterfaceurListe *AInterfaceur,
                      std::size_t ANombrePrevu);
  // Tells the grid of what was written when Terminer was not reached (a raise); never raises.
  ~TEcritureChampListe();
  TEcritureChampListe(const TEcritureChampListe &) = delete;
  TEcritureChampListe &operator=(const TEcritureChampListe &) = delete;

  // 0 or 1 for a Boolean field. False for a missing article, an unchanged value or a refusal
  // (the article keeps its former value).
  bool Ecrire(int32_t ANumero, int32_t AValeur);
  // Places the indexes when that was left to the end, then tells the grid.
  void Terminer();

  // The way chosen (for the tests): through ModifierArticle, article by article, or all at the
  // end.
  enum TMode { emStore, emDirect, emEnFin };
  TMode GetMode() const { return FMode; }

 private:
  int32_t Lire(const void *AContenu) const;
  void Poser(void *AContenu, int32_t AValeur) const;
  void PlacerIndexes();
  // After a raise: the former values back, then the indexes placed again from them.
  void Restaurer() noexcept;
  void Notifier();

  TCustomXi *FXi;
  const TInfoChamp *FChamp;
  std::vector<TIndexXi *> FIndexes;
  TInterfaceurListe *FInterfaceur;
  TMode FMode = emStore;
  bool FBooleen;
  bool FTermine = false;
  // The articles written (in the direct ways), their former values alongside.
  std::vector<int32_t> FEcrits;
  std::vector<int32_t> FAnciens;
  void *FTampon = nullptr;
};
