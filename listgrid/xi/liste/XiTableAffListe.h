// A store made to feed a list grid. It owns the list adapter the grid reads it through and
// answers its questions: a display index of the visible articles in display order; a tree of
// articles whose rows can be expanded and whose visibility follows their parents' expansion;
// rank fields for the flat and the tree order; business keys mapped to rows; and every change
// reported to the bound grid. TXiTableAffListe<T> is its typed form for a content record T.
//
// The fields it works with are named once, after creation: DefinirChamps (parent, expandable,
// expanded, rank, visibility) and DeclarerChampsCles (the business keys). Missing articles and
// unreadable contents give false, 0 or empty answers, never exceptions.
//
// Main thread only, like the store and the grid.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "listgrid/xi/derives/CalculChampBool.h"
#include "listgrid/xi/derives/ChampTri.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/interfaceur/InterfaceurListe.h"
#include "listgrid/xi/table/CustomXi.h"
#include "listgrid/xi/table/EnumerateursXi.h"

class TIndexComparaison_;
class THookXiModification;

class TXiTableAffListe_ : public TCustomXi {
 public:
  // The store, its adapter wired to the operations below, and the hook that reports changes.
  explicit TXiTableAffListe_(const TDescriptionArticlesXi &ADescription);
  // Tells the bound grid, detaches the adapter (which a grid may still hold) and the hook.
  ~TXiTableAffListe_() override;

  // The adapter's refresh; nothing here.
  virtual void Actualiser() {}
  // True without a visibility field; otherwise the article must be readable and pass
  // FiltreAffichage, and in tree mode its parent, when it has one, must be expanded and visible.
  virtual bool EstVisible(int32_t ANumero);
  virtual bool FiltreAffichage(int32_t ANumero, const void *AContenu) = 0;
  virtual int32_t ComparerAffichage(const void *AContenu1, const void *AContenu2) = 0;
  // The expandable field when there is one; otherwise a group row that is not of the deepest
  // level.
  virtual bool EstDeployable(int32_t ANumero, const void *AContenu);
  // After an expand or collapse was asked of that article, whether it changed or not.
  virtual void ApresDeploiement(int32_t ANumero, const void *AContenu, bool ADeploye);
  // The record is initialised; false: no group rows here.
  virtual bool GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo);
  // Only with an expanded field: true when the state changed; ANumeros the rows to repaint.
  virtual bool Deployer(int32_t ANumero, bool ADeploye, TNumerosXi &ANumeros, int32_t AParam);
  virtual bool DeployerTout(bool ADeploye, int32_t AParam, TNumerosXi &ANumeros);
  // The articles whose parent is ANumero, and their descendants unless ADirects, ascending; with
  // ASelonAffichage only the shown ones, in display order.
  virtual void GetEnfants(int32_t ANumero, bool ADirects, TNumerosXi &ANumeros,
                          bool ASelonAffichage);
  virtual int32_t NbEnfants(int32_t ANumero);
  // 0 without a parent field or for a missing article.
  virtual int32_t GetParent(int32_t ANumero);
  virtual bool EstArborescent();
  // Visibility and the current rank field are refreshed for the new mode.
  virtual void SetArborescent(bool AValeur);
  // False as soon as one expandable article is collapsed, and for an empty table.
  virtual bool EstToutDeploye();
  // The rows to repaint after an expand; none here.
  virtual void GetNumerosAActualiser(int32_t AParam, TNumerosXi &ANumeros);

  // Each name is looked up among the fields (any case); an empty or unknown name, a parent or
  // rank field that is not a 32-bit integer (unsigned for the parent), or a flag that is not
  // Boolean gives none. Makes the display index and the rank fields; once only.
  void DefinirChamps(const QString &AChampParent, const QString &AChampDeployable,
                     const QString &AChampDeploye, const QString &AChampRang,
                     const QString &AChampVisible);
  // The business keys: 32-bit unsigned fields, in order. EExceptionErreurCreationIndex for a
  // missing field or one of another type, nothing declared then.
  void DeclarerChampsCles(const QStringList &AChamps);

  void SetIndexAffichage(TIndexXi *AIndex) { FInterfaceur->SetIndexAffichage(AIndex); }
  TIndexXi *GetIndexAffichage() { return FInterfaceur->GetIndexAffichage(); }
  // +1 or -1: the direction of criterion 1 or 2 as the grid set it.
  int32_t GetSensTri(int32_t ACritere);
  bool DeployerNumeros(const TNumerosXi &ANumeros, bool ADeploye, TNumerosXi &ANumerosModifies,
                       int32_t AParam);
  bool AvecCles() const { return !FChampsCles.empty(); }

  // Keys and rows: a row is the rank of an article in the display index, 0 when not shown.
  int32_t LigneDeCle(uint32_t ACle);
  void LignesDeCles(const std::vector<uint32_t> &ACles, TNumerosXi &ALignes);
  int32_t LigneDeCleComposee(const TCleComposee &ACle);
  void LignesDeClesComposees(const std::vector<TCleComposee> &ACles, TNumerosXi &ALignes);
  uint32_t CleDeLigne(int32_t ALigne);
  void ClesDeLignes(const TNumerosXi &ALignes, std::vector<uint32_t> &ACles);
  void CleComposeeDeLigne(int32_t ALigne, TCleComposee &ACle);
  void ClesComposeesDeLignes(const TNumerosXi &ALignes, std::vector<TCleComposee> &ACles);

  // Refreshes the visibility field (nothing without one).
  void ActualiserVisibilite();
  // The same for the descendants of ANumero only, the articles whose visibility its expanded
  // state decides (the whole table when the by-parent index cannot be used).
  void ActualiserVisibiliteDescendants(int32_t ANumero);
  // The rank field of the current mode: the tree's in tree mode when there is one.
  IChampTri *ChampTriCourant() const;
  IChampTri *GetChampTriPlat() const { return FChampTriPlat.get(); }
  IChampTri *GetChampTriArbre() const { return FChampTriArbre.get(); }
  IInterfaceurListe *GetInterfaceur() const { return FInterfaceur.get(); }
  const TInfoChamp *GetChampParent() const { return FChampParent; }
  const TInfoChamp *GetChampDeployable() const { return FChampDeployable; }
  const TInfoChamp *GetChampDeploye() const { return FChampDeploye; }
  const TInfoChamp *GetChampVisible() const { return FChampVisible; }
  const TInfoChamp *GetChampRang() const { return FChampRang; }

 protected:
  ComPtr<TInterfaceurListe> FInterfaceur;
  THookXiModification *FHookModification = nullptr;  // owned by the store as its hook
  ComPtr<IMajChampBool> FMajVisibilite;
  ComPtr<IChampTri> FChampTriPlat, FChampTriArbre;
  const TInfoChamp *FChampParent = nullptr;
  const TInfoChamp *FChampDeployable = nullptr;
  const TInfoChamp *FChampDeploye = nullptr;
  const TInfoChamp *FChampVisible = nullptr;
  const TInfoChamp *FChampRang = nullptr;
  std::vector<const TInfoChamp *> FChampsCles;
  // Made on first use, then kept as hooks of the store (which owns them).
  TIndexComparaison_ *FIndexParParent = nullptr;
  TIndexComparaison_ *FIndexParCles = nullptr;

 private:
  // Sets the expanded state of one article; true when it changed.
  bool ChangerDeploiement(int32_t ANumero, bool ADeploye);
  bool Deploye(const void *AContenu) const;
  int32_t ParentDe(const void *AContenu) const;
  // Nil inside a transaction until made outside one.
  TIndexComparaison_ *IndexParParent();
  std::vector<int32_t> EnfantsDirects(int32_t AParent);
  TIndexComparaison_ *IndexParCles();
  // The display rank of an article, 0 when not shown.
  int32_t LigneDuNumero(int32_t ANumero);
  // The rows of the articles holding the key made of the first fields of ACle.
  void LignesDeCle(const uint32_t *ACle, std::size_t ANombre, bool APremiere, TNumerosXi &ALignes);
  // The article of a display row, or nil.
  const void *ContenuDeLigne(int32_t ALigne);
  // The hooks only the list observes: a write that only they hear is made as one change.
  std::vector<THookXi *> HooksPropres() const;
  // The sort fields' writer: rank i + 1 to article AOrdre[i], the unchanged ones left alone.
  void EcrireRangs(const std::vector<int32_t> &AOrdre);

  TIndexComparaison_ *FIndexAffichage = nullptr;  // owned by the store as its hook
};

// The typed table of contents T.
template <class T>
class TXiTableAffListe : public TXiTableAffListe_ {
 public:
  TXiTableAffListe() : TXiTableAffListe_(TArticle<T>::Description()) {}

  // The store's clear routine.
  virtual void ViderContenu(T &AContenu) { TCustomXi::ViderContenu(&AContenu); }
  // A rank field in the order of AComparaison (names looked up in any case).
  virtual void CreerChampTri(const QString &ANomChamp, ComPtr<IChampTri> &AChampTri,
                             TComparaisonContenus AComparaison) {
    ::CreerChampTri(this, ANomChamp, AChampTri, std::move(AComparaison));
  }
  virtual void CreerChampTriAvecParente(const QString &ANomChampRang,
                                        const QString &ANomChampParent,
                                        ComPtr<IChampTri> &AChampTri,
                                        TComparaisonContenus AComparaison) {
    ::CreerChampTriAvecParente(this, ANomChampRang, ANomChampParent, AChampTri,
                               std::move(AComparaison));
  }
  virtual int32_t ComparerContenus(const T &, const T &) { return 0; }
  virtual bool EstDeployableContenu(int32_t ANumero, const T &AContenu) {
    return TXiTableAffListe_::EstDeployable(ANumero, &AContenu);
  }
  virtual void ApresDeploiementContenu(int32_t, const T &, bool) {}
  virtual bool FiltrerContenu(int32_t, const T &) { return true; }

  bool FiltreAffichage(int32_t ANumero, const void *AContenu) override {
    return FiltrerContenu(ANumero, *static_cast<const T *>(AContenu));
  }
  int32_t ComparerAffichage(const void *AContenu1, const void *AContenu2) override {
    return ComparerContenus(*static_cast<const T *>(AContenu1), *static_cast<const T *>(AContenu2));
  }
  bool EstDeployable(int32_t ANumero, const void *AContenu) override {
    return EstDeployableContenu(ANumero, *static_cast<const T *>(AContenu));
  }
  void ApresDeploiement(int32_t ANumero, const void *AContenu, bool ADeploye) override {
    ApresDeploiementContenu(ANumero, *static_cast<const T *>(AContenu), ADeploye);
  }
  // A zeroed T passed through the clear routine.
  void ContenuVide(void *AContenu) override {
    *static_cast<T *>(AContenu) = T{};
    TCustomXi::ViderContenu(AContenu);
  }
  T ContenuVide() {
    T t{};
    ContenuVide(&t);
    return t;
  }
  int32_t Ajouter(const T &AContenu) { return AjouterArticle(&AContenu); }
  const T &Contenu(int32_t ANumero) const {
    return *static_cast<const T *>(GetArticleContenu(ANumero));
  }

  // Walks the creation order; the current article is the placeholder for a missing one.
  class TEnumerateur {
   public:
    explicit TEnumerateur(const TXiTableAffListe *AXi) { FEnum.Initialiser(AXi); }
    bool MoveNext() { return FEnum.MoveNext(); }
    const T &Current() const { return FEnum.Courant(); }
    int32_t Numero() const { return FEnum.Numero(); }

   private:
    TypeEnumerateurIndexXiDe<T> FEnum;
  };
  TEnumerateur GetEnumerator() const { return TEnumerateur(this); }

 private:
  const void *GetArticleContenu(int32_t ANumero) const {
    return GetDescription().Contenu(GetArticle(ANumero, gaVide));
  }
};
