// A skinned list over a small tree of groups for the tests of its search and input: two groups
// ("Fruits" over "pomme" and "poire", "Légumes" over "carotte" and "navet") collapsed at first,
// a display index that follows their state, and two columns giving each article's text.
#pragma once
#include <algorithm>
#include <map>
#include <vector>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/xi/index/IndexXi.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace outils_skinliste {

// Groups 10 and 40; the children of a collapsed group leave the index.
class TAdaptateurFamilles : public outils_grille::TAdaptateurArbre {
 public:
  std::map<int32_t, QString> textes{
      {10, QStringLiteral("Fruits")},  {20, QStringLiteral("pomme")},
      {30, QStringLiteral("poire")},   {40, QStringLiteral("Légumes")},
      {50, QStringLiteral("carotte")}, {60, QStringLiteral("navet")}};
  outils_grille::TIndexVecteur vecteur;
  int deploiementsTout = 0;

  TAdaptateurFamilles() {
    parents = {{20, 10}, {30, 10}, {50, 40}, {60, 40}};
    for (int32_t g : {10, 40}) {
      TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, 1, 4, dcLigne);
      c.Texte = textes[g];
      c.NumeroArticle = uint32_t(g);
      groupes[g] = c;
    }
    index = &vecteur;
    Reindexer();
  }
  bool DeployerTout(bool ADeployer, int32_t, TNumerosXi &) override {
    ++deploiementsTout;
    for (auto &[n, g] : groupes) g.FEstDeploye = ADeployer;
    Reindexer();
    return true;
  }
  bool EstToutDeploye() override {
    return std::all_of(groupes.begin(), groupes.end(),
                       [](const auto &g) { return g.second.FEstDeploye; });
  }
  // A new article under a group (shown when the group is expanded).
  void Ajouter(int32_t ANumero, int32_t AParent, const QString &ATexte) {
    parents[ANumero] = AParent;
    textes[ANumero] = ATexte;
    Reindexer();
  }
  void Reindexer() {
    vecteur.numeros.clear();
    for (auto &[n, g] : groupes) {
      if (parents.count(n)) continue;
      vecteur.numeros.push_back(n);
      if (!g.FEstDeploye) continue;
      for (const auto &[enfant, parent] : parents)
        if (parent == n) vecteur.numeros.push_back(enfant);
    }
  }
};

// Column k shows an article's text, prefixed by its letter after the first column.
class TColonneArticle : public TInfoColonne {
 public:
  TColonneArticle(int ARang, TAdaptateurFamilles *AAdaptateur)
      : TInfoColonne(QStringLiteral("C%1").arg(ARang + 1), 80, QString()),
        rang_(ARang),
        adaptateur_(AAdaptateur) {}
  // A test may describe an article's cell of this column its own way.
  std::map<uint32_t, TypeInfosCell> particulieres;
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &AInfos) override {
    if (const auto it = particulieres.find(ANumero); it != particulieres.end()) {
      AInfos = it->second;
      return true;
    }
    const QString t = adaptateur_->textes[int32_t(ANumero)];
    AInfos = TypeInfosCell::CreateStd(rang_ == 0 ? t : QStringLiteral("x%1").arg(ANumero),
                                      taLeftJustify, QString());
    return true;
  }

 private:
  int rang_;
  TAdaptateurFamilles *adaptateur_;
};

class ListeFamilles : public SkinListe {
 protected:
  ListeFamilles() {
    interface_ = CreerInterface<IInterfaceurListe, TAdaptateurFamilles>();
    adaptateur_ = dynamic_cast<TAdaptateurFamilles *>(interface_.get());
    TVelmoListe *g = Grille();
    for (int k = 0; k < 2; ++k) {
      colonnes_.push_back(new TColonneArticle(k, adaptateur_));
      g->Colonnes().InscrireColonne(colonnes_.back());
    }
    g->SetColCount(2);
    g->SetFixedCols(0);
    // Column 0 scrolls from now on: show it.
    g->SetLeftCol(0);
    g->SetInterfaceurListe(interface_);
    liste_->SetNbLignes(adaptateur_->vecteur.GetNombre(), 0, 0);
  }
  ~ListeFamilles() override {
    Grille()->SetInterfaceurListe(nullptr);
    fiche_.reset();
  }
  // The grid row showing an article; -1 when none.
  int LigneDe(int32_t ANumero) {
    const int32_t rang = adaptateur_->vecteur.RangDuNumero(ANumero);
    return rang > 0 ? rang + Grille()->GetFixedRows() - 1 : -1;
  }

  TAdaptateurFamilles *adaptateur_ = nullptr;
  ComPtr<IInterfaceurListe> interface_;
  std::vector<TColonneArticle *> colonnes_;
};

}  // namespace outils_skinliste
