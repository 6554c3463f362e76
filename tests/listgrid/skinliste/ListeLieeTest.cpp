// The skinned list bound to a store table of 100 grouped rows (10 groups, each of 3 subgroups of
// 2 leaves): the selection by business keys reaching the grid's selection, the list bringing its
// selection into view, and the export menu's level entries with the copy each one makes.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/outils/QvPopupMenu.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/listgrid/grille/TableArticlesArbre.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace liste_liee_test {

using outils_skinliste::SkinListe;

class ListeLiee : public SkinListe {
 protected:
  ~ListeLiee() override { OptionsLibrairies().EspionStructureVelmo = false; }
  // A new list in place of the fixture's, for the next case of a table.
  void RefaireListe() {
    table_.reset();
    delete liste_;
    liste_ = new outils_skinliste::ListeComptee(fiche_.get());
    liste_->SetParent(fiche_.get());
    liste_->SetBounds(0, 0, 480, 380);
  }
  // Groups Gi (level 1), subgroups Gi.j (level 2), leaves Gi.j.k; keys 1000 + creation index.
  // Without groups every row is a plain row.
  void Lier(bool AGroupes = true) {
    // The store's tables are the start-up's, as in the program: filled before the first table.
    EnregistrerUnitesListes();
    AjouterColonnes(2);
    liste_->SetColCount(2);
    table_ = std::make_unique<TTableArticlesArbre>();
    // Flat: sorted by rank, every article shown.
    table_->DefinirChamps(QString(), QString(), QString(), QStringLiteral("Rang"), QString());
    table_->DeclarerChampsCles({"Cle"});
    uint32_t cle = 1000;
    int32_t ordre = 0;
    const auto ajouter = [&](const QString &ANom, int32_t ANiveau) {
      TArticleArbreEssai a;
      a.Nom = ANom;
      a.Niveau = AGroupes ? ANiveau : 0;
      // An article of a level above 0 is a group row of that level.
      a.Deployable = a.Niveau > 0;
      a.Ordre = ++ordre;
      a.Cle = cle++;
      table_->Ajouter(a);
    };
    for (int i = 0; i < 10; ++i) {
      ajouter(QStringLiteral("G%1").arg(i), 1);
      for (int j = 0; j < 3; ++j) {
        ajouter(QStringLiteral("G%1.%2").arg(i).arg(j), 2);
        for (int k = 0; k < 2; ++k) ajouter(QStringLiteral("G%1.%2.%3").arg(i).arg(j).arg(k), 0);
      }
    }
    table_->ChampTriCourant()->MettreAJour();
    Grille()->SetInterfaceurListe(ComPtr<IInterfaceurListe>(table_->GetInterfaceur()));
    liste_->SetNbLignes(table_->GetIndexAffichage()->GetNombre(), 0, 0);
  }
  uint32_t Cle(const char *ANom) const { return table_->Contenu(table_->Numero(ANom)).Cle; }
  // The data row (from 1) of an article.
  int32_t LigneDe(const QString &ANom) const {
    return table_->GetIndexAffichage()->RangDuNumero(table_->Numero(ANom));
  }
  std::vector<QString> Selectionnes() const {
    std::vector<QString> noms;
    for (uint32_t ligne : liste_->GetLignesSelectionnees()) {
      const int32_t n = table_->GetIndexAffichage()->NumeroDuRang(static_cast<int32_t>(ligne));
      noms.push_back(n > 0 ? table_->Contenu(n).Nom : QStringLiteral("?"));
    }
    return noms;
  }
  std::unique_ptr<TTableArticlesArbre> table_;
};

TEST_F(ListeLiee, LaSelectionParClesDeLaListeEstCelleDeLaGrille) {
  Lier();
  struct Cas {
    const char *nom;
    std::function<void()> action;
    std::vector<QString> selectionnes;
  };
  const Cas cas[] = {
      {"une clé", [&] { liste_->SelectionnerCle(Cle("G1.2")); }, {"G1.2"}},
      {"une clé inconnue ne change rien", [&] { liste_->SelectionnerCle(1); }, {"G1.2"}},
      {"des clés",
       [&] {
         liste_->SelectionnerCles({Cle("G8"), Cle("G0.0.1")});
       },
       {"G0.0.1", "G8"}},
      {"une clé composée", [&] { liste_->SelectionnerCleComposee({Cle("G6.1.1")}); }, {"G6.1.1"}},
      {"des clés composées",
       [&] {
         liste_->SelectionnerClesComposees({{Cle("G2")}, {Cle("G2.0")}});
       },
       {"G2", "G2.0"}},
  };
  for (const Cas &c : cas) {
    c.action();
    EXPECT_EQ(Selectionnes(), c.selectionnes) << c.nom;
    EXPECT_EQ(Grille()->GetLignesSelectionnees().Count(), int(c.selectionnes.size())) << c.nom;
  }
  EXPECT_EQ(liste_->CleSelection(), Cle("G2"));
  std::vector<uint32_t> cles;
  liste_->ClesSelection(cles);
  EXPECT_EQ(cles, (std::vector<uint32_t>{Cle("G2"), Cle("G2.0")}));
  TCleComposee composee;
  liste_->CleComposeeSelection(composee);
  EXPECT_EQ(composee, TCleComposee{Cle("G2")});
  std::vector<TCleComposee> composees;
  liste_->ClesComposeesSelection(composees);
  EXPECT_EQ(composees, (std::vector<TCleComposee>{{Cle("G2")}, {Cle("G2.0")}}));

  // Recorded, sorted the other way, restored: the same articles at their new rows.
  const int32_t avant = LigneDe("G2");
  liste_->EnregistrerIdentites();
  table_->GetInterfaceur()->SetSensTri({-1, 1});
  table_->ChampTriCourant()->MettreAJour();
  liste_->RestaurerIdentites();
  ASSERT_NE(LigneDe("G2"), avant) << "the rows moved";
  EXPECT_EQ(Selectionnes(), (std::vector<QString>{"G2.0", "G2"}));
}

TEST_F(ListeLiee, AllerALaSelectionNeDefileQueSiAucuneLigneChoisieNEstVisible) {
  Lier(false);
  struct Cas {
    const char *nom;
    std::vector<int32_t> lignes;  // data rows
    int hautAvant;                // data row on top before
    int hautApres;                // 0: the first selected row must be shown, wherever
  };
  const Cas cas[] = {
      {"une ligne visible", {3}, 1, 1},
      {"une ligne plus bas", {60}, 1, 0},
      {"la seconde ligne est visible", {3, 62}, 60, 60},
      {"aucune visible: la première", {3, 95}, 50, 0},
  };
  const int fixes = liste_->GetFixedRows();
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    liste_->SetTopRow(c.hautAvant + fixes - 1);
    ASSERT_EQ(liste_->GetTopRow(), c.hautAvant + fixes - 1);
    Grille()->Selection().SelectionnerNumeros(c.lignes);
    liste_->AllerALaSelection();
    if (c.hautApres > 0) {
      EXPECT_EQ(liste_->GetTopRow(), c.hautApres + fixes - 1) << "nothing scrolls";
      continue;
    }
    const int premiere = c.lignes.front() + fixes - 1;
    EXPECT_LE(liste_->GetTopRow(), premiere);
    EXPECT_GE(liste_->GetInfosDessin().DerniereLigneComplete, premiere);
  }
}

// The sub-items of the export menu's copy-all item: caption and the level each one copies
// (0 for a separator).
struct Entree {
  QString caption;
  int niveau;
  friend bool operator==(const Entree &, const Entree &) = default;
  friend std::ostream &operator<<(std::ostream &os, const Entree &e) {
    return os << e.caption.toStdString() << " [" << e.niveau << ']';
  }
};

TEST_F(ListeLiee, LeMenuExportOffreUneCopieParNiveauSousLEspion) {
  const QString toutes = QStringLiteral("Copier toutes les lignes avec les groupements");
  const QString sans = QStringLiteral("Copier les lignes sans les groupements");
  const auto bouton = [](int L) {
    return QStringLiteral("Copier les lignes affichées de niveau \"Réduire / Déployer le %1\"")
        .arg(L == 1 ? QStringLiteral("1er niveau") : QStringLiteral("%1ème niveau").arg(L));
  };
  const auto niveau = [](int L) {
    return QStringLiteral("Copier les lignes affichées de niveau %1").arg(L);
  };
  struct Cas {
    const char *nom;
    bool espion;
    bool groupes;
    int niveauxListe;
    std::vector<Entree> attendus;
  };
  const std::vector<Cas> cas = {
      {"sans l'espion", false, true, 2, {}},
      {"sans groupes", true, false, 2, {}},
      {"sans boutons de niveau",
       true,
       true,
       0,
       {{sans, 3}, {toutes, -1}, {"-", 0}, {niveau(1), 1}, {niveau(2), 2}}},
      {"deux boutons de niveau",
       true,
       true,
       2,
       {{toutes, -1}, {"-", 0}, {bouton(1), 1}, {bouton(2), 2}, {sans, 3}}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    RefaireListe();
    OptionsLibrairies().EspionStructureVelmo = c.espion;
    Lier(c.groupes);
    liste_->SetNombreNiveaux(c.niveauxListe);
    TQvFlatBoutonImage *b = liste_->GetBoutonInterne(bExport);
    liste_->PreparerMenuExport(b);
    b->Click();
    TMenuItem *tout = liste_->GetItemExportTout();
    std::vector<Entree> entrees;
    for (int i = 0; i < tout->GetCount(); ++i)
      entrees.push_back({tout->GetItems(i)->GetCaption(), int(tout->GetItems(i)->GetTag())});
    EXPECT_EQ(entrees, c.attendus);
    // Built again on the next click, not added to.
    b->Click();
    EXPECT_EQ(tout->GetCount(), int(c.attendus.size()));
  }
}

TEST_F(ListeLiee, UneEntreeDeNiveauCopieLesLignesDeCeNiveau) {
  OptionsLibrairies().EspionStructureVelmo = true;
  Lier();
  TQvFlatBoutonImage *b = liste_->GetBoutonInterne(bExport);
  liste_->PreparerMenuExport(b);
  b->Click();
  TMenuItem *tout = liste_->GetItemExportTout();
  const auto lignesCopiees = [&](const QString &ACaption) {
    TMenuItem *e = tout->Find(ACaption);
    EXPECT_NE(e, nullptr) << ACaption.toStdString();
    if (!e) return -1;
    Clipboard()->SetAsText(QString());
    e->Click();
    return int(Clipboard()
                   ->GetAsText()
                   .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)
                   .size());
  };
  // One title line, then the rows of the level.
  EXPECT_EQ(lignesCopiees(QStringLiteral("Copier les lignes affichées de niveau 1")), 1 + 10);
  EXPECT_EQ(lignesCopiees(QStringLiteral("Copier les lignes affichées de niveau 2")), 1 + 30);
  EXPECT_EQ(lignesCopiees(QStringLiteral("Copier toutes les lignes avec les groupements")),
            1 + 100);
  // The copy-all item only opens its entries.
  Clipboard()->SetAsText(QStringLiteral("avant"));
  tout->Click();
  EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("avant"));
}

// Once the level entries are read from the grouping column, the grid's statistics cells are
// those of that column; without level entries they are left alone.
TEST_F(ListeLiee, LeMenuExportRemplitLesCellulesStatistiquesDeLaGrille) {
  const auto textes = [](const std::vector<TypeInfosCell> &ACellules) {
    std::vector<QString> t;
    for (const TypeInfosCell &c : ACellules) t.push_back(c.FTexte);
    return t;
  };
  for (bool espion : {true, false}) {
    SCOPED_TRACE(espion);
    RefaireListe();
    OptionsLibrairies().EspionStructureVelmo = espion;
    Lier();
    TAbstractInfoColonne *premiere = Grille()->Colonnes().GetColonneAfficheeParRang(0);
    ASSERT_NE(premiere, nullptr);
    *premiere->FStatInfosCell = {
        TypeInfosCell::CreateStd(QStringLiteral("G0"), taLeftJustify, {}),
        TypeInfosCell::CreateStd(QStringLiteral("G0.0"), taLeftJustify, {})};
    TCrochetsTestsListe::DefinirCellulesRecherche(
        *Grille(), {TypeInfosCell::CreateStd(QStringLiteral("autre"), taLeftJustify, {})});
    TQvFlatBoutonImage *b = liste_->GetBoutonInterne(bExport);
    liste_->PreparerMenuExport(b);
    b->Click();
    EXPECT_EQ(
        textes(Grille()->GetCellulesRecherche()),
        espion ? textes(*premiere->FStatInfosCell) : std::vector<QString>{QStringLiteral("autre")});
  }
}

}  // namespace liste_liee_test
