// The grid's tables of column descriptors: a list that owns its descriptors or only points at
// them, with a lookup by name. The creation-order table owns every descriptor of a grid, item i
// being number i + 1; the ordered tables (every column in display order, and the displayed ones,
// index = grid column) only point at them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

class TAbstractInfoColonne;

class TTableInfoColonne {
 public:
  explicit TTableInfoColonne(bool AProprietaire);
  virtual ~TTableInfoColonne();
  TTableInfoColonne(const TTableInfoColonne &) = delete;
  TTableInfoColonne &operator=(const TTableInfoColonne &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TAbstractInfoColonne *operator[](int I) const { return FItems.at(static_cast<size_t>(I)); }
  const std::vector<TAbstractInfoColonne *> &Items() const { return FItems; }
  bool GetOwnsObjects() const { return FProprietaire; }
  // An owning table takes the descriptor over.
  void Add(TAbstractInfoColonne *AColonne);
  void Insert(int AIndex, TAbstractInfoColonne *AColonne);
  // An owning table frees it.
  void Delete(int AIndex);
  // Taken out without being freed.
  TAbstractInfoColonne *Extract(int AIndex);
  int IndexOf(const TAbstractInfoColonne *AColonne) const;
  void Move(int ADe, int AVers);
  void Clear();
  // The first descriptor of exactly that name (case counts); nullptr when none.
  TAbstractInfoColonne *GetByNom(const QString &ANom) const;
  // Changed by every change of the items and never the same for two tables: a layout placed on
  // the descriptors of this version still holds.
  uint64_t Version() const { return version_; }

 private:
  bool FProprietaire;
  std::vector<TAbstractInfoColonne *> FItems;
  uint64_t version_;
};

class TTableInfoColonneOrdreCreation : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdreCreation() : TTableInfoColonne(true) {}
  // The item at ANumero - 1; nullptr outside 1..count.
  TAbstractInfoColonne *GetByNumero(int ANumero) const;
};

class TTableInfoColonneOrdonnee : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdonnee() : TTableInfoColonne(false) {}
  // The first descriptor of that number; nullptr when none.
  TAbstractInfoColonne *GetByNumero(int ANumero) const;
};
