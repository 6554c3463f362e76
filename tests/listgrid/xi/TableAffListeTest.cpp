// The store shown in a list: a tree of rows whose visibility follows their parents' expansion,
// the display index by rank, the children of a row, business keys and rows, the notifications
// the bound grid receives, and all of it given back by a rolled-back transaction.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "listgrid/xi/champs/ComparateurChamps.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/liste/EcritureChampListe.h"
#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/rtti/Descriptions.h"

// A row of a tree list: parent number, expandable, expanded, computed visibility, rank, two
// key fields, and the order and filter the test table reads.
struct TLigneListeEssai {
  QString Nom;
  uint32_t Parent = 0;
  bool Deployable = false;
  bool Deploye = false;
  bool Visible = false;
  int32_t Rang = 0;
  uint32_t Cle = 0;
  uint32_t Cle2 = 0;
  int32_t Ordre = 0;
  bool Masque = false;
};

RTTI_DECLARER_TYPE(TLigneListeEssai);
RTTI_DECRIRE_TYPE(TLigneListeEssai, t) {
  DecrireRecord<TLigneListeEssai>(t, "TLigneListeEssai")
      .Champ("Nom", &TLigneListeEssai::Nom)
      .Champ("Parent", &TLigneListeEssai::Parent)
      .Champ("Deployable", &TLigneListeEssai::Deployable)
      .Champ("Deploye", &TLigneListeEssai::Deploye)
      .Champ("Visible", &TLigneListeEssai::Visible)
      .Champ("Rang", &TLigneListeEssai::Rang)
      .Champ("Cle", &TLigneListeEssai::Cle)
      .Champ("Cle2", &TLigneListeEssai::Cle2)
      .Champ("Ordre", &TLigneListeEssai::Ordre)
      .Champ("Masque", &TLigneListeEssai::Masque);
}

namespace {

class TTableListeEssai : public TXiTableAffListe<TLigneListeEssai> {
 public:
  struct TDeploiement {
    int32_t Numero;
    bool Deploye;
    friend bool operator==(const TDeploiement &, const TDeploiement &) = default;
  };
  std::vector<TDeploiement> Deploiements;

  int32_t ComparerContenus(const TLigneListeEssai &A, const TLigneListeEssai &B) override {
    return (A.Ordre - B.Ordre) * GetSensTri(1);
  }
  bool FiltrerContenu(int32_t ANumero, const TLigneListeEssai &A) override {
    if (ANumero == LeverPour) throw std::runtime_error("filtre en echec");
    return !A.Masque;
  }
  // The article whose filter raises (none at 0).
  int32_t LeverPour = 0;
  void ApresDeploiementContenu(int32_t ANumero, const TLigneListeEssai &, bool ADeploye) override {
    Deploiements.push_back({ANumero, ADeploye});
  }
  // The rows shown, in display order, by name.
  std::vector<QString> Affiches() {
    std::vector<QString> noms;
    for (int32_t n : GetIndexAffichage()->GetNumeros()) noms.push_back(Contenu(n).Nom);
    return noms;
  }
  int32_t Numero(const QString &ANom) const {
    for (int32_t n : GetNumerosArticles())
      if (Contenu(n).Nom == ANom) return n;
    return 0;
  }
};

// The tree (siblings by Ordre, so the display differs from the numbers' order):
//   A (1)        expandable, expanded, key 7
//     C (3)      expandable, expanded, key 9, before B
//       D (4)    key 7
//     B (2)      key 5
//   E (5)        not expandable (but expanded), key 7
//     F (6)
// ARemplissage more roots R0, R1... (not expandable, after E, key 100 + i) make the tree a
// small part of a larger table.
struct TArbreListeEssai {
  TTableListeEssai Table;
  explicit TArbreListeEssai(int ARemplissage = 0) {
    Table.DefinirChamps("Parent", "Deployable", "Deploye", "Rang", "Visible");
    const auto ajouter = [&](const char *nom, const char *parent, bool deployable, int32_t ordre,
                             uint32_t cle) {
      TLigneListeEssai l;
      l.Nom = nom;
      l.Parent = uint32_t(Table.Numero(parent));
      l.Deployable = deployable;
      // Expanded: a row that cannot be expanded shows its children as they are.
      l.Deploye = true;
      l.Ordre = ordre;
      l.Cle = cle;
      Table.Ajouter(l);
    };
    ajouter("A", "", true, 1, 7);
    ajouter("B", "A", false, 2, 5);
    ajouter("C", "A", true, 1, 9);
    ajouter("D", "C", false, 1, 7);
    ajouter("E", "", false, 2, 7);
    ajouter("F", "E", false, 1, 0);
    for (int i = 0; i < ARemplissage; ++i)
      ajouter(qPrintable(QStringLiteral("R%1").arg(i)), "", false, 10 + i, uint32_t(100 + i));
    Table.SetArborescent(true);
  }
  int32_t N(const char *ANom) const { return Table.Numero(ANom); }
};

using TNoms = std::vector<QString>;

TEST(TableAffListe, LesLignesAfficheesSuiventLeDeploiementDeLeursAscendants) {
  struct TCas {
    const char *Nom;
    std::function<void(TArbreListeEssai &)> Script;
    TNoms Attendus;
  };
  const std::vector<TCas> cas = {
      {"arbre deploye: chaque parent avant ses descendants",
       [](TArbreListeEssai &) {},
       {"A", "C", "D", "B", "E", "F"}},
      {"replier A cache tous ses descendants",
       [](TArbreListeEssai &a) {
         TNumerosXi n;
         a.Table.Deployer(a.N("A"), false, n, 0);
       },
       {"A", "E", "F"}},
      {"redeployer A ne montre pas D sous C replie",
       [](TArbreListeEssai &a) {
         TNumerosXi n;
         a.Table.Deployer(a.N("C"), false, n, 0);
         a.Table.Deployer(a.N("A"), false, n, 0);
         a.Table.Deployer(a.N("A"), true, n, 0);
       },
       {"A", "C", "B", "E", "F"}},
      {"un filtre cache la ligne et ses descendants",
       [](TArbreListeEssai &a) {
         TLigneListeEssai c = a.Table.Contenu(a.N("C"));
         c.Masque = true;
         a.Table.ModifierArticle(a.N("C"), &c);
         a.Table.ActualiserVisibilite();
       },
       {"A", "B", "E", "F"}},
      {"hors arborescence tout ce qui passe le filtre, dans l'ordre plat",
       [](TArbreListeEssai &a) {
         TNumerosXi n;
         a.Table.Deployer(a.N("A"), false, n, 0);
         a.Table.SetArborescent(false);
       },
       {"A", "C", "D", "F", "B", "E"}},
      {"DeployerTout(false) replie chaque ligne deployable",
       [](TArbreListeEssai &a) {
         TNumerosXi n;
         EXPECT_TRUE(a.Table.DeployerTout(false, 0, n));
         EXPECT_FALSE(a.Table.EstToutDeploye());
       },
       {"A", "E", "F"}},
      {"DeployerNumeros avec le meme tableau en entree et en sortie",
       [](TArbreListeEssai &a) {
         TNumerosXi n{a.N("A"), a.N("C")};
         EXPECT_TRUE(a.Table.DeployerNumeros(n, false, n, 0));
         EXPECT_TRUE(n.empty());
         EXPECT_TRUE(a.Table.DeployerNumeros({a.N("A")}, true, n, 0));
       },
       {"A", "C", "B", "E", "F"}},
  };
  for (const TCas &c : cas) {
    TArbreListeEssai arbre;
    c.Script(arbre);
    EXPECT_EQ(arbre.Table.Affiches(), c.Attendus) << c.Nom;
    // An expand refreshes the descendants only: a whole refresh finds nothing left to change.
    arbre.Table.ActualiserVisibilite();
    EXPECT_EQ(arbre.Table.Affiches(), c.Attendus) << c.Nom << " (tout recalcule)";
    // The visibility field holds what the display index admits.
    for (int32_t n : arbre.Table.GetNumerosArticles())
      EXPECT_EQ(arbre.Table.Contenu(n).Visible,
                arbre.Table.GetIndexAffichage()->RangDuNumero(n) > 0)
          << c.Nom << " " << arbre.Table.Contenu(n).Nom.toStdString();
  }
}

TEST(TableAffListe, DeployerAppelleApresDeploiementMemeSansChangement) {
  TArbreListeEssai a;
  TNumerosXi n{99};
  EXPECT_FALSE(a.Table.Deployer(a.N("D"), true, n, 0)) << "not expandable";
  EXPECT_TRUE(n.empty());
  EXPECT_FALSE(a.Table.Deployer(a.N("A"), true, n, 0)) << "already expanded";
  EXPECT_TRUE(a.Table.Deployer(a.N("A"), false, n, 0));
  EXPECT_FALSE(a.Table.Deployer(12345, false, n, 0)) << "no such article";
  const std::vector<TTableListeEssai::TDeploiement> attendus = {
      {a.N("D"), true}, {a.N("A"), true}, {a.N("A"), false}};
  EXPECT_EQ(a.Table.Deploiements, attendus);
  EXPECT_TRUE(a.Table.EstToutDeploye() == false);
  a.Table.Deployer(a.N("A"), true, n, 0);
  EXPECT_TRUE(a.Table.EstToutDeploye());
  // Through the adapter the grid holds.
  EXPECT_TRUE(a.Table.GetInterfaceur()->Deployer(a.N("C"), false, n, 0));
  EXPECT_FALSE(a.Table.GetInterfaceur()->EstToutDeploye());
}

TEST(TableAffListe, EnfantsDirectsOuProfondsParNumeroOuSelonLAffichage) {
  TArbreListeEssai a;
  const auto noms = [&](const TNumerosXi &ANumeros) {
    TNoms r;
    for (int32_t n : ANumeros) r.push_back(a.Table.Contenu(n).Nom);
    return r;
  };
  TNumerosXi n{42};
  a.Table.GetEnfants(a.N("A"), true, n, false);
  EXPECT_EQ(noms(n), (TNoms{"B", "C"}));
  a.Table.GetEnfants(a.N("A"), false, n, false);
  EXPECT_EQ(noms(n), (TNoms{"B", "C", "D"})) << "ascending numbers";
  a.Table.GetEnfants(a.N("A"), false, n, true);
  EXPECT_EQ(noms(n), (TNoms{"C", "D", "B"})) << "display order";
  TNumerosXi ignores;
  a.Table.Deployer(a.N("C"), false, ignores, 0);
  a.Table.GetEnfants(a.N("A"), false, n, true);
  EXPECT_EQ(noms(n), (TNoms{"C", "B"})) << "only the shown ones";
  EXPECT_EQ(a.Table.NbEnfants(a.N("A")), 2);
  EXPECT_EQ(a.Table.NbEnfants(a.N("D")), 0);
  EXPECT_EQ(a.Table.GetParent(a.N("D")), a.N("C"));
  EXPECT_EQ(a.Table.GetParent(12345), 0);
  a.Table.GetEnfants(a.N("B"), false, n, false);
  EXPECT_TRUE(n.empty());
}

TEST(TableAffListe, ClesEtLignes) {
  TArbreListeEssai a;
  // Rows: A1 C2 D3 B4 E5 F6.
  EXPECT_FALSE(a.Table.AvecCles());
  EXPECT_EQ(a.Table.LigneDeCle(7), 0) << "no key declared";
  EXPECT_EQ(a.Table.CleDeLigne(1), 0u);
  EXPECT_THROW(a.Table.DeclarerChampsCles({"Rang"}), EExceptionErreurCreationIndex);
  EXPECT_THROW(a.Table.DeclarerChampsCles({"Inconnu"}), EExceptionErreurCreationIndex);
  EXPECT_FALSE(a.Table.AvecCles());
  a.Table.DeclarerChampsCles({"Cle"});
  EXPECT_TRUE(a.Table.AvecCles());
  EXPECT_TRUE(a.Table.GetInterfaceur()->AvecCles());
  EXPECT_EQ(a.Table.LigneDeCle(7), 1);
  EXPECT_EQ(a.Table.LigneDeCle(9), 2);
  EXPECT_EQ(a.Table.LigneDeCle(8), 0);
  TNumerosXi lignes{99};
  // Each key looked up on its own, the rows of one key in index order.
  a.Table.LignesDeCles({9, 7, 8, 5}, lignes);
  EXPECT_EQ(lignes, (TNumerosXi{2, 1, 3, 5, 4}));
  // A row not shown is skipped.
  TNumerosXi ignores;
  a.Table.Deployer(a.N("C"), false, ignores, 0);
  a.Table.LignesDeCles({7}, lignes);
  EXPECT_EQ(lignes, (TNumerosXi{1, 4}));
  std::vector<uint32_t> cles{1};
  a.Table.ClesDeLignes({1, 2, 3, 4, 99}, cles);
  EXPECT_EQ(cles, (std::vector<uint32_t>{7, 9, 5, 7, 0}));
  EXPECT_EQ(a.Table.GetInterfaceur()->CleDeLigne(2), 9u);

  // Compound keys: the fields not given stay 0; a key longer than the list answers 0.
  a.Table.DeclarerChampsCles({"Cle", "Cle2"});
  TLigneListeEssai e = a.Table.Contenu(a.N("E"));
  e.Cle2 = 3;
  a.Table.ModifierArticle(a.N("E"), &e);
  // Rows now: A1 C2 B3 E4 F5.
  EXPECT_EQ(a.Table.LigneDeCleComposee({7, 3}), 4) << "E";
  EXPECT_EQ(a.Table.LigneDeCleComposee({7}), 1) << "A, whose second key is 0";
  EXPECT_EQ(a.Table.LigneDeCleComposee({7, 3, 1}), 0);
  a.Table.LignesDeClesComposees({{7}, {7, 3}}, lignes);
  EXPECT_EQ(lignes, (TNumerosXi{1, 4}));
  TCleComposee cle;
  a.Table.CleComposeeDeLigne(4, cle);
  EXPECT_EQ(cle, (TCleComposee{7, 3}));
  std::vector<TCleComposee> composees;
  a.Table.ClesComposeesDeLignes({4, 99}, composees);
  EXPECT_EQ(composees, (std::vector<TCleComposee>{{7, 3}, {0, 0}}));
}

// What the bound grid heard, with the number of articles the table held then.
struct TNotificationListe {
  TNumerosXi Numeros;
  int32_t High;
  TypeModificationXi Genre;
  int32_t ArticlesPresents;
  bool operator==(const TNotificationListe &) const = default;
};

TEST(TableAffListe, LaGrilleLieeEntendLesChangementsEtLeVidageAvantQuIlArrive) {
  TArbreListeEssai a;
  std::vector<TNotificationListe> recues;
  a.Table.GetInterfaceur()->SetSurModification(
      [&](const TNumerosXi &ANumeros, int32_t AHigh, TypeModificationXi AGenre) {
        recues.push_back({ANumeros, AHigh, AGenre, a.Table.GetNbArticles()});
      });
  const int32_t nb = a.N("B");
  TLigneListeEssai b = a.Table.Contenu(nb);
  b.Ordre = 0;
  a.Table.ModifierArticle(nb, &b);
  TLigneListeEssai g;
  g.Nom = "G";
  const int32_t ng = a.Table.Ajouter(g);
  a.Table.SupprimerArticles({ng});
  a.Table.Vider();
  const std::vector<TNotificationListe> attendues = {
      {{nb}, 0, mxModification, 6},
      {{ng}, 0, mxAjout, 7},
      {{ng}, 0, mxSuppression, 6},
      {{}, -1, mxVidage, 6},
  };
  EXPECT_EQ(recues, attendues);
}

TEST(TableAffListe, UneTransactionAnnuleeRendLignesVisibiliteEtRangs) {
  TArbreListeEssai a;
  a.Table.DeclarerChampsCles({"Cle"});
  const auto etat = [&] {
    std::vector<QString> lignes;
    for (int32_t n : a.Table.GetNumerosArticles()) {
      const TLigneListeEssai &l = a.Table.Contenu(n);
      lignes.push_back(
          QStringLiteral("%1 %2 %3 %4").arg(l.Nom).arg(l.Visible).arg(l.Rang).arg(l.Deploye));
    }
    return std::make_pair(lignes, a.Table.Affiches());
  };
  const auto avant = etat();
  a.Table.DebuterTransaction();
  TNumerosXi n;
  a.Table.Deployer(a.N("A"), false, n, 0);
  TLigneListeEssai h;
  h.Nom = "H";
  h.Parent = uint32_t(a.N("E"));
  h.Ordre = 0;
  h.Cle = 7;
  a.Table.Ajouter(h);
  a.Table.SupprimerArticles({a.N("F")});
  a.Table.ActualiserVisibilite();
  a.Table.ChampTriCourant()->MettreAJour();
  EXPECT_EQ(a.Table.Affiches(), (TNoms{"A", "E", "H"}));
  // The by-parent and by-key indexes are first needed inside the transaction.
  a.Table.GetEnfants(a.N("E"), false, n, false);
  EXPECT_EQ(n, (TNumerosXi{a.N("H")}));
  EXPECT_EQ(a.Table.NbEnfants(a.N("A")), 2);
  a.Table.LignesDeCles({7}, n);
  EXPECT_EQ(n, (TNumerosXi{1, 2, 3}));
  EXPECT_NE(etat(), avant);
  a.Table.AnnulerTransaction();
  EXPECT_EQ(etat(), avant);
  // The kept orders of the derived fields still serve after the rollback.
  a.Table.ActualiserVisibilite();
  a.Table.ChampTriCourant()->MettreAJour();
  EXPECT_EQ(etat(), avant);
  a.Table.GetEnfants(a.N("A"), false, n, true);
  EXPECT_EQ(n.size(), 3u);
  EXPECT_EQ(a.Table.LigneDeCle(9), 2);
  EXPECT_EQ(a.Table.LigneDeCle(7), 1);
}

TEST(TableAffListe, ChampsAbsentsOuDuMauvaisType) {
  TTableListeEssai t;
  // A signed parent, a Boolean rank and a text flag give none.
  t.DefinirChamps("Rang", "Nom", "", "Deploye", "");
  EXPECT_EQ(t.GetChampParent(), nullptr);
  EXPECT_EQ(t.GetChampDeployable(), nullptr);
  EXPECT_EQ(t.GetChampRang(), nullptr);
  EXPECT_FALSE(t.EstArborescent());
  EXPECT_EQ(t.GetChampTriPlat(), nullptr);
  TLigneListeEssai l;
  l.Nom = "x";
  const int32_t n = t.Ajouter(l);
  EXPECT_TRUE(t.EstVisible(n));
  EXPECT_EQ(t.GetIndexAffichage()->GetNombre(), 1) << "every article without a visibility field";
  TNumerosXi ns;
  EXPECT_FALSE(t.Deployer(n, true, ns, 0));
  EXPECT_FALSE(t.EstToutDeploye());
  t.GetEnfants(n, false, ns, false);
  EXPECT_TRUE(ns.empty());
  EXPECT_EQ(t.GetParent(n), 0);
}

TEST(TableAffListe, LAdaptateurSurvitALaTable) {
  ComPtr<IInterfaceurListe> adaptateur;
  bool detruite = false;
  {
    TArbreListeEssai a;
    adaptateur = a.Table.GetInterfaceur();
    adaptateur->SetSurDestruction([&](TCustomXi *) { detruite = true; });
  }
  EXPECT_TRUE(detruite);
  TNumerosXi n;
  EXPECT_FALSE(adaptateur->Deployer(1, false, n, 0));
  EXPECT_EQ(adaptateur->GetIndexAffichage(), nullptr);
}

// The display index holds exactly the articles whose visibility field is set, by rank then
// number, and answers each one's row; the by-key index finds them in the same order.
void VerifierIndexes(TTableListeEssai &ATable, const std::string &AContexte) {
  std::vector<int32_t> visibles;
  for (int32_t n : ATable.GetNumerosArticles())
    if (ATable.Contenu(n).Visible) visibles.push_back(n);
  std::stable_sort(visibles.begin(), visibles.end(), [&](int32_t a, int32_t b) {
    return ATable.Contenu(a).Rang < ATable.Contenu(b).Rang;
  });
  TIndexXi *affichage = ATable.GetIndexAffichage();
  EXPECT_EQ(affichage->GetNumeros(), visibles) << AContexte;
  for (std::size_t i = 0; i < visibles.size(); ++i)
    EXPECT_EQ(affichage->RangDuNumero(visibles[i]), int32_t(i + 1)) << AContexte;
  TNumerosXi lignes, attendues;
  for (std::size_t i = 0; i < visibles.size(); ++i)
    if (ATable.Contenu(visibles[i]).Cle == 7) attendues.push_back(int32_t(i + 1));
  ATable.LignesDeCles({7}, lignes);
  EXPECT_EQ(lignes, attendues) << AContexte;
}

// Rank, visibility and expanded state of every article, to tell which ones a script changed.
std::vector<std::tuple<int32_t, bool, bool>> EtatsLignes(const TTableListeEssai &ATable) {
  std::vector<std::tuple<int32_t, bool, bool>> r;
  for (int32_t n : ATable.GetNumerosArticles()) {
    const TLigneListeEssai &l = ATable.Contenu(n);
    r.emplace_back(l.Rang, l.Visible, l.Deploye);
  }
  return r;
}

TEST(TableAffListe, UnTriOuUnDeploiementEstUnSeulChangementPourLaGrille) {
  struct TCas {
    const char *Nom;
    std::function<void(TArbreListeEssai &)> Script;
    TNoms Attendus;  // the tree's rows shown, the other roots left out
    // One for the sort; for an expand, the expanded row's own change, then its descendants'.
    std::size_t Notifications;
  };
  const std::vector<TCas> cas = {
      {"tri inverse",
       [](TArbreListeEssai &a) {
         TypeSensTri sens = a.Table.GetInterfaceur()->GetSensTri();
         sens.Sens1 = -1;
         a.Table.GetInterfaceur()->SetSensTri(sens);
         a.Table.ChampTriCourant()->MettreAJour();
       },
       {"E", "F", "A", "B", "C", "D"},
       1},
      {"replier A",
       [](TArbreListeEssai &a) {
         TNumerosXi n;
         a.Table.Deployer(a.N("A"), false, n, 0);
       },
       {"A", "E", "F"},
       2},
      {"replier C",
       [](TArbreListeEssai &a) {
         TNumerosXi n;
         a.Table.Deployer(a.N("C"), false, n, 0);
       },
       {"A", "C", "B", "E", "F"},
       2},
      {"tri plat",
       [](TArbreListeEssai &a) { a.Table.GetChampTriPlat()->MettreAJour(); },
       {"A", "C", "D", "F", "B", "E"},
       1},
  };
  // Alone, the tree's changes touch most of the table (the indexes are placed again at the
  // end); among 200 other roots, each article is moved in them as it is written.
  for (int remplissage : {0, 200}) {
    for (const TCas &c : cas) {
      const std::string contexte = c.Nom + std::string(" parmi ") + std::to_string(remplissage);
      TArbreListeEssai a(remplissage);
      a.Table.DeclarerChampsCles({"Cle"});
      TNumerosXi n;
      // The by-key index exists before the script, which keeps it up to date.
      a.Table.LignesDeCles({7}, n);
      std::vector<TNumerosXi> recues;
      a.Table.GetInterfaceur()->SetSurModification(
          [&](const TNumerosXi &ANumeros, int32_t, TypeModificationXi AGenre) {
            EXPECT_EQ(AGenre, mxModification) << contexte;
            recues.push_back(ANumeros);
          });
      const auto avant = EtatsLignes(a.Table);
      const std::vector<int32_t> numeros = a.Table.GetNumerosArticles();
      c.Script(a);
      TNoms arbre;
      for (const QString &nom : a.Table.Affiches())
        if (!nom.startsWith(u'R')) arbre.push_back(nom);
      EXPECT_EQ(arbre, c.Attendus) << contexte;
      VerifierIndexes(a.Table, contexte);
      // What the grid heard: each notification in ascending numbers, together the articles
      // whose rank, visibility or expanded state changed.
      EXPECT_EQ(recues.size(), c.Notifications) << contexte;
      std::vector<int32_t> entendus;
      for (const TNumerosXi &r : recues) {
        EXPECT_TRUE(std::is_sorted(r.begin(), r.end())) << contexte;
        entendus.insert(entendus.end(), r.begin(), r.end());
      }
      std::sort(entendus.begin(), entendus.end());
      const auto apres = EtatsLignes(a.Table);
      std::vector<int32_t> changes;
      for (std::size_t i = 0; i < numeros.size(); ++i)
        if (avant[i] != apres[i]) changes.push_back(numeros[i]);
      EXPECT_EQ(entendus, changes) << contexte;
    }
  }
}

// A hook the list did not make: it hears each written article and refuses the changes of one.
class THookRefusEssai : public THookXi {
 public:
  int32_t Refuse = 0;
  std::vector<int32_t> Entendus;
  bool AccepterModification(int32_t ANumero, const void *, const void *) override {
    return ANumero != Refuse;
  }
  void ApresModification(int32_t ANumero) override { Entendus.push_back(ANumero); }
  std::unique_ptr<TEtatHookXi> DebutTransaction() override { return nullptr; }
  void AnnulerTransaction(TEtatHookXi *) override {}
  void ValiderTransaction(TEtatHookXi *) override {}
};

TEST(TableAffListe, UnHookEtrangerEntendChaqueRangEtPeutLeRefuser) {
  TArbreListeEssai a;
  a.Table.DeclarerChampsCles({"Cle"});
  auto *hook = Creer<THookRefusEssai>();
  a.Table.AjouterHook(hook);
  hook->Refuse = a.N("B");
  const int32_t rangB = a.Table.Contenu(a.N("B")).Rang;
  TypeSensTri sens = a.Table.GetInterfaceur()->GetSensTri();
  sens.Sens1 = -1;
  a.Table.GetInterfaceur()->SetSensTri(sens);
  a.Table.ChampTriCourant()->MettreAJour();
  EXPECT_EQ(a.Table.Contenu(a.N("B")).Rang, rangB) << "refused: the former rank";
  // Every article whose rank moved, but the refused one, each through the store.
  std::vector<int32_t> attendus;
  for (int32_t n : a.Table.GetNumerosArticles())
    if (n != a.N("B")) attendus.push_back(n);
  std::sort(hook->Entendus.begin(), hook->Entendus.end());
  EXPECT_EQ(hook->Entendus, attendus);
  VerifierIndexes(a.Table, "hook etranger");
  a.Table.EnleverHook(hook);
  hook->Free();
  // The way a write takes: through the store while a hook it does not know is attached or a
  // transaction is open; otherwise the indexes are placed at the end when, as here, the
  // articles written are a large part of the table.
  const std::vector<THookXi *> tous = a.Table.GetHooks();
  struct TCasMode {
    const char *Nom;
    std::vector<THookXi *> Propres;
    bool EnTransaction;
    TEcritureChampListe::TMode Attendu;
  };
  const std::vector<TCasMode> modes = {
      {"hooks inconnus", {}, false, TEcritureChampListe::emStore},
      {"en transaction", tous, true, TEcritureChampListe::emStore},
      {"hooks connus", tous, false, TEcritureChampListe::emEnFin},
  };
  for (const TCasMode &m : modes) {
    if (m.EnTransaction) a.Table.DebuterTransaction();
    {
      TEcritureChampListe ecriture(&a.Table, a.Table.GetChampRang(), {}, m.Propres, nullptr, 1);
      EXPECT_EQ(ecriture.GetMode(), m.Attendu) << m.Nom;
    }
    if (m.EnTransaction) a.Table.ValiderTransaction();
  }
}

// A filter that raises in the middle of an expand: what was written stays written and heard by
// the grid, the indexes agree with it; when the indexes were to be placed at the end, nothing
// stays written.
TEST(TableAffListe, UnFiltreQuiLeveAuMilieuDUnDeploiementLaisseLesIndexesJustes) {
  for (int remplissage : {0, 200}) {
    const std::string contexte = "parmi " + std::to_string(remplissage);
    TArbreListeEssai a(remplissage);
    a.Table.DeclarerChampsCles({"Cle"});
    TNumerosXi n;
    a.Table.LignesDeCles({7}, n);
    std::vector<TNumerosXi> recues;
    a.Table.GetInterfaceur()->SetSurModification(
        [&](const TNumerosXi &ANumeros, int32_t, TypeModificationXi) {
          recues.push_back(ANumeros);
        });
    // Level by level from A: C and B first, then D, whose filter raises.
    a.Table.LeverPour = a.N("D");
    EXPECT_THROW(a.Table.Deployer(a.N("A"), false, n, 0), std::runtime_error) << contexte;
    a.Table.LeverPour = 0;
    VerifierIndexes(a.Table, contexte);
    if (remplissage == 0) {
      EXPECT_TRUE(a.Table.Contenu(a.N("B")).Visible) << "given back";
      EXPECT_EQ(recues, (std::vector<TNumerosXi>{{a.N("A")}})) << "only A's own change";
    } else {
      EXPECT_FALSE(a.Table.Contenu(a.N("B")).Visible) << "kept";
      EXPECT_EQ(recues, (std::vector<TNumerosXi>{{a.N("A")}, {a.N("B"), a.N("C")}}));
    }
    // A whole refresh then puts every row where it belongs.
    a.Table.ActualiserVisibilite();
    TNoms arbre;
    for (const QString &nom : a.Table.Affiches())
      if (!nom.startsWith(u'R')) arbre.push_back(nom);
    EXPECT_EQ(arbre, (TNoms{"A", "E", "F"})) << contexte;
    VerifierIndexes(a.Table, contexte);
  }
}

}  // namespace
