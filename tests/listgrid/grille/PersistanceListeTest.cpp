// The grid's columns saved through a column persistence kept in a JSON object in memory and
// loaded back: order, widths and visibility come back as saved; a damaged saved layout is
// refused whole and the declared layout stays; saved names this session lacks keep their place;
// unknown columns are made by the instantiator; sort state, list information and levels reach
// the writer.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/objets/ObjetInterfacable.h"
#include "listgrid/grille/colonnes/DispositionColonnes.h"
#include "listgrid/grille/colonnes/PersistanceColonnes.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace persistance_liste_test {

using outils_grille::TestGrille;

// Drives the grid's column saving and loading against a persistence that keeps its layout in one
// JSON object. A save asks the persistence for a writer, the writer gathers values per column
// name, and closing it replaces that JSON. Charger goes the other way: it parses the JSON and
// hands the grid names and visibilities, while widths come back through the persistence's own read
// methods. Grid and fixture hold the same persistence object, so a test can damage the JSON, make
// opening fail or look into the last writer.
class TPersistanceJson;

// Collects one save, then writes it to its persistence's JSON object when closed.
class TEcrivainJson : public TInterfacedObject, public IEcrivainColonnes {
  INTERFACES_OBJET(TEcrivainJson, TInterfacedObject, IEcrivainColonnes);

 public:
  // The pointer is plain because the persistence already holds a counted reference to its last
  // writer, and one back would make a cycle. The persistence must still be alive when Fermer runs.
  explicit TEcrivainJson(TPersistanceJson *APersistance) : FPersistance(APersistance) {}
  void EcrireDPI(int ADPI) override { FDisposition.DPI = ADPI; }
  void EcrireOrdre(const QString &ANom, int ARang) override {
    Colonne(ANom).Numero = ARang;
    Ordre.append(ANom);
  }
  void EcrireLargeur(const QString &ANom, int ALargeur) override {
    Colonne(ANom).Largeur = ALargeur;
  }
  void EcrireLargeurMM(const QString &ANom, int ALargeurMM) override {
    Colonne(ANom).LargeurMM = ALargeurMM;
  }
  void EcrireVisibilite(const QString &ANom, bool AVisible) override {
    Colonne(ANom).Visible = AVisible;
    Journal.append("visibilite " + ANom);
  }
  // The value is dropped and just the call noted, which is enough to check whether this part was
  // asked for.
  void EcrireAutorisee(const QString &ANom, bool) override { Journal.append("autorisee " + ANom); }
  void EcrireEditable(const QString &ANom, bool AEditable) override {
    Colonne(ANom).Editable = AEditable;
    Journal.append("editable " + ANom);
  }
  void EcrireTri(const QString &ANom, const TEtatTriColonne &AEtat) override { Tris[ANom] = AEtat; }
  void EcrireInfosListe(const TInfosListeColonnes &AInfos) override { Infos = AInfos; }
  void EcrireNiveaux(int ANombre, int ACourant) override {
    Journal.append(QStringLiteral("niveaux %1 %2").arg(ANombre).arg(ACourant));
  }
  void Fermer() override;

  QStringList Ordre;
  QStringList Journal;
  std::map<QString, TEtatTriColonne> Tris;
  TInfosListeColonnes Infos;

 private:
  // Finds the column by name or appends one, so the write calls may come in any order. The
  // reference points into a vector and holds until the next append, so callers use it at once.
  TColonneDisposee &Colonne(const QString &ANom) {
    for (TColonneDisposee &c : FDisposition.Colonnes)
      if (c.Nom == ANom) return c;
    FDisposition.Colonnes.push_back(TColonneDisposee{ANom});
    return FDisposition.Colonnes.back();
  }
  TPersistanceJson *FPersistance;
  TDispositionColonnes FDisposition;
};

class TPersistanceJson : public TInterfacedObject, public IPersistanceColonnes {
  INTERFACES_OBJET(TPersistanceJson, TInterfacedObject, IPersistanceColonnes);

 public:
  ComPtr<IEcrivainColonnes> OuvrirEcrivain() override {
    if (Echouer) throw std::runtime_error("disque plein");
    // Dernier keeps its own reference, so the journal, sort states and list information can still
    // be read once the grid has let go of the writer.
    Dernier = ComPtr<TEcrivainJson>(Creer<TEcrivainJson>(this));
    return ComPtr<IEcrivainColonnes>(Dernier.get());
  }
  QStringList OrdreSauve() override {
    QStringList noms;
    for (const TColonneDisposee &c : Lue().Colonnes) noms.append(c.Nom);
    return noms;
  }
  bool LireEditable(const QString &ANom) override {
    const TColonneDisposee *c = Chercher(ANom);
    return !c || c->Editable;
  }
  int LireLargeurMM(const QString &ANom) override {
    const TColonneDisposee *c = Chercher(ANom);
    return c ? c->LargeurMM : 0;
  }
  int LireLargeur(const QString &ANom, int ADPI) override {
    // Chercher comes first because it rereads the JSON and so refreshes the DPI used in the
    // division. A width of 50 saved at 96 and asked at 144 gives 50 * 144 / 96 = 75. An absent
    // column or a zero width gives 0.
    const TColonneDisposee *c = Chercher(ANom);
    return c && c->Largeur > 0 ? c->Largeur * ADPI / disposition_.DPI : 0;
  }

  // What a load does: the saved layout read (refused whole when damaged), then handed to the
  // grid as names and visibilities. Answers whether it was read.
  bool Charger(TVelmoListe *AGrille, QStringList AConnues, QString &AErreur) {
    // Refusal comes before the grid is touched, which is what leaves the declared layout whole.
    if (!LireDispositionColonnes(Json, AConnues, disposition_, AErreur)) return false;
    std::vector<std::pair<QString, bool>> liste;
    for (const TColonneDisposee &c : disposition_.Colonnes) liste.emplace_back(c.Nom, c.Visible);
    AGrille->Liaison().ChargerColonnes(liste);
    return true;
  }

  QJsonObject Json;
  ComPtr<TEcrivainJson> Dernier;
  bool Echouer = false;

 private:
  // Parses the JSON anew at each call, since tests replace it at will. The names found in the JSON
  // are passed as the known ones, so a column this session lacks is no ground for refusal here,
  // unlike in Charger. A layout refused for another reason reads as empty.
  const TDispositionColonnes &Lue() {
    QString erreur;
    QStringList tous;
    for (const QJsonValue &v : Json.value("colonnes").toArray())
      tous.append(v.toObject().value("nom").toString());
    if (!LireDispositionColonnes(Json, tous, disposition_, erreur)) disposition_ = {};
    return disposition_;
  }
  // The pointer leads into disposition_ and holds until the layout is next read.
  const TColonneDisposee *Chercher(const QString &ANom) {
    for (const TColonneDisposee &c : Lue().Colonnes)
      if (c.Nom == ANom) return &c;
    return nullptr;
  }
  TDispositionColonnes disposition_;
};

// Defined here because it needs the complete TPersistanceJson. Sort, list information and journal
// do not go to the JSON; tests read them from the writer.
void TEcrivainJson::Fermer() {
  FPersistance->Json = DispositionEnJson(FDisposition);
}

// Makes "Nouvelle..." columns of 40 pixels.
class TInstanciateur : public TInterfacedObject, public IInstanciateurInfoColonne {
  INTERFACES_OBJET(TInstanciateur, TInterfacedObject, IInstanciateurInfoColonne);

 public:
  TAbstractInfoColonne *InstancierColonne(const QString &ANom, IPersistanceColonnes *,
                                          TVelmoListe *) override {
    return new TInfoColonne(ANom, 40, QString());
  }
};

// Four columns C1..C4 of widths 50, 60, 70, 80 that may be sized.
class PersistanceListe : public TestGrille {
 protected:
  PersistanceListe() {
    AjouterColonnes(4);
    TVelmoListe *g = Grille();
    g->SetColCount(4);
    g->SetFixedCols(0);
    g->SetOptions(g->GetOptions() + TListOptions{goColSizing});
    for (int i = 0; i < 4; ++i) g->SetColWidth(i, 50 + 10 * i);
    persistance_ = ComPtr<TPersistanceJson>(Creer<TPersistanceJson>());
    g->Liaison().SetPersistanceColonnes(ComPtr<IPersistanceColonnes>(persistance_.get()));
  }
  QStringList Affichees() const {
    QStringList noms;
    for (int i = 0; i < Grille()->GetColonnesAffichees()->Count(); ++i)
      noms.append((*Grille()->GetColonnesAffichees())[i]->Nom);
    return noms;
  }
  // Widths go by position in the grid, not by column name, so a moved column takes its width along
  // in this list.
  std::vector<int> Largeurs() const {
    std::vector<int> l;
    for (int i = 0; i < Grille()->GetColCount(); ++i) l.push_back(Grille()->LargeurColonne(i));
    return l;
  }
  // C3 hidden, C4 first, C1 narrowed.
  void Deranger() {
    TVelmoListe *g = Grille();
    // Done before the moves, while position 0 is still C1; afterwards it would narrow C4.
    g->SetColWidth(0, 33);
    g->Colonnes().MasquerColonne(3);
    // With C3 hidden the shown list is C1, C2, C4, so C4 sits at index 2. The ordered list still
    // has C3, which puts C4 at index 3 there. Both lists need the move to agree.
    g->GetColonnesAffichees()->Move(2, 0);
    g->GetColonnesOrdonnees()->Move(3, 0);
  }
  ComPtr<TPersistanceJson> persistance_;
  const QStringList connues_{"C1", "C2", "C3", "C4"};
};

TEST_F(PersistanceListe, SauverPuisChargerRendLaDispositionSauvee) {
  Grille()->Liaison().SauverColonnes(1 + 2 + 4 + 16);
  const QStringList declarees = Affichees();
  const std::vector<int> largeurs = Largeurs();
  Deranger();
  // Without this check the load below could pass by doing nothing.
  ASSERT_NE(Affichees(), declarees);
  QString erreur;
  ASSERT_TRUE(persistance_->Charger(Grille(), connues_, erreur)) << erreur.toStdString();
  EXPECT_EQ(Affichees(), declarees);
  EXPECT_EQ(Largeurs(), largeurs);

  // Saved with C3 hidden and C4 first: loaded back that way from the declared layout.
  Deranger();
  Grille()->Liaison().SauverColonnes(1 + 2 + 4);
  const QStringList derangees = Affichees();
  const std::vector<int> largeursDerangees = Largeurs();
  ASSERT_TRUE(persistance_->Charger(Grille(), connues_, erreur));
  // A direct load puts the declared order back, so the next Charger has to rebuild C4, C1, C2 from
  // the save instead of finding it in place.
  Grille()->Liaison().ChargerColonnes({{"C1", true}, {"C2", true}, {"C3", true}, {"C4", true}});
  EXPECT_EQ(Affichees(), declarees);
  ASSERT_TRUE(persistance_->Charger(Grille(), connues_, erreur));
  EXPECT_EQ(Affichees(), derangees);
  EXPECT_EQ(Largeurs(), largeursDerangees);
}

TEST_F(PersistanceListe, UneDispositionEndommageeLaisseLaDispositionDeclaree) {
  // Columns made here are marked not visible, so a layout applied even in part would drop one from
  // Affichees.
  const auto colonne = [](const char *nom, QJsonValue numero, QJsonValue largeur) {
    QJsonObject o{{"nom", nom}, {"numero", numero}, {"visible", false}};
    if (!largeur.isUndefined()) o.insert("largeur", largeur);
    return o;
  };
  struct TCas {
    const char *nom;
    QJsonObject json;
  };
  // The first case puts a known C1 ahead of the unknown Zz: C1 must not be applied before Zz is
  // refused. Numbers start at 1, so 0 is refused, and a JSON number may carry a fraction, hence
  // 1.5.
  const TCas cas[] = {
      {"colonne inconnue",
       QJsonObject{{"colonnes", QJsonArray{colonne("C1", 1, 90), colonne("Zz", 2, 90)}}}},
      {"largeur négative", QJsonObject{{"colonnes", QJsonArray{colonne("C1", 1, -4)}}}},
      {"largeur absurde", QJsonObject{{"colonnes", QJsonArray{colonne("C1", 1, 10001)}}}},
      {"numéros en double",
       QJsonObject{{"colonnes", QJsonArray{colonne("C1", 2, 90), colonne("C2", 2, 90)}}}},
      {"nom en double",
       QJsonObject{{"colonnes", QJsonArray{colonne("C1", 1, 90), colonne("C1", 2, 90)}}}},
      {"numéro nul", QJsonObject{{"colonnes", QJsonArray{colonne("C1", 0, 90)}}}},
      {"numéro fractionnaire", QJsonObject{{"colonnes", QJsonArray{colonne("C1", 1.5, 90)}}}},
      {"numéro en texte", QJsonObject{{"colonnes", QJsonArray{colonne("C1", "1", 90)}}}},
      {"colonnes absentes", QJsonObject{{"dpi", 96}}},
      {"colonnes qui ne sont pas un tableau", QJsonObject{{"colonnes", "C1"}}},
      {"DPI nul", QJsonObject{{"dpi", 0}, {"colonnes", QJsonArray{colonne("C1", 1, 90)}}}},
      {"colonne qui n'est pas un objet", QJsonObject{{"colonnes", QJsonArray{7}}}},
      {"visibilité en texte",
       QJsonObject{{"colonnes",
                    QJsonArray{QJsonObject{{"nom", "C1"}, {"numero", 1}, {"visible", "non"}}}}}},
  };
  const QStringList declarees = Affichees();
  const std::vector<int> largeurs = Largeurs();
  for (const TCas &c : cas) {
    persistance_->Json = c.json;
    QString erreur;
    EXPECT_FALSE(persistance_->Charger(Grille(), connues_, erreur)) << c.nom;
    EXPECT_FALSE(erreur.isEmpty()) << c.nom;
    EXPECT_EQ(Affichees(), declarees) << c.nom;
    EXPECT_EQ(Largeurs(), largeurs) << c.nom;
  }
}

TEST_F(PersistanceListe, UnNomSauveAbsentGardeSaPlaceEntreSesVoisins) {
  // Saved before by a session that had column X between C1 and C2.
  persistance_->Json =
      DispositionEnJson({96, {{"C1", 1}, {"X", 2}, {"C2", 3}, {"C3", 4}, {"C4", 5}}});
  Grille()->Colonnes().MasquerColonne(2);
  // The new writer starts empty and X is known to the JSON alone, so its place between C1 and C2
  // has to be merged in from OrdreSauve.
  Grille()->Liaison().SauverColonnes(1 + 4);
  EXPECT_EQ(persistance_->Dernier->Ordre, (QStringList{"C1", "X", "C2", "C3", "C4"}));
  EXPECT_TRUE(persistance_->Dernier->Journal.contains("visibilite C2")) << "hidden, still saved";
}

TEST_F(PersistanceListe, ChargerUneColonneInconnueLaFaitParLInstanciateur) {
  struct TCas {
    const char *nom;
    bool instanciateur;
    int fixes;
    std::vector<std::pair<QString, bool>> liste;
    QStringList affichees;
  };
  // Columns left out of the list follow the listed ones, as C3 and C4 do, and an unknown name is
  // skipped when nothing can make it. The case that makes Nouvelle runs last, since a made column
  // could trail into later cases in the same way.
  const TCas cas[] = {
      {"sans instanciateur",
       false,
       0,
       {{"C2", true}, {"Nouvelle", true}, {"C1", true}},
       {"C2", "C1", "C3", "C4"}},
      {"une colonne fixe rend la première visible",
       false,
       1,
       {{"C1", false}, {"C2", false}, {"C3", false}, {"C4", false}},
       {"C1"}},
      {"avec instanciateur",
       true,
       0,
       {{"C2", true}, {"Nouvelle", true}, {"C1", true}},
       {"C2", "Nouvelle", "C1", "C3", "C4"}},
  };
  for (const TCas &c : cas) {
    TVelmoListe *g = Grille();
    // Back to the declared four columns.
    g->Liaison().ChargerColonnes({{"C1", true}, {"C2", true}, {"C3", true}, {"C4", true}});
    g->SetFixedCols(c.fixes);
    g->Liaison().SetInstanciateurColonnes(
        c.instanciateur ? ComPtr<IInstanciateurInfoColonne>(Creer<TInstanciateur>()) : nullptr);
    g->Liaison().ChargerColonnes(c.liste);
    EXPECT_EQ(Affichees(), c.affichees) << c.nom;
    EXPECT_EQ(g->GetColCount(), Affichees().size()) << c.nom;
    // Undone before the next turn, whose return to four columns runs ahead of its own
    // SetFixedCols.
    g->SetFixedCols(0);
  }
}

TEST_F(PersistanceListe, LeTriLesInfosDeListeEtLesNiveauxVontAuRedacteur) {
  liste_->CriteresTri().push_back({2, -1});
  liste_->CriteresTri().push_back({4, 1});
  liste_->NiveauCourant = 2;
  Grille()->SetNombreNiveaux(3);
  Grille()->Liaison().SauverColonnes(32 + 64 + 128);
  // Refers into the writer held by Dernier. The save further down replaces that writer, so checks
  // through e have to come before it.
  const TEcrivainJson &e = *persistance_->Dernier;
  // The first value is the column's rank among the sort criteria: 1 for C2, 2 for C4, and -1 for
  // C1, which is not one of them.
  EXPECT_EQ(e.Tris.at("C2"), (TEtatTriColonne{1, true, false, true}));
  EXPECT_EQ(e.Tris.at("C4"), (TEtatTriColonne{2, true, false, true}));
  EXPECT_EQ(e.Tris.at("C1"), (TEtatTriColonne{-1, false, false, true}));
  EXPECT_EQ(e.Infos, (TInfosListeColonnes{"C2", "C4", {"C1", "C2", "C3", "C4"}}));
  EXPECT_TRUE(e.Journal.contains("niveaux 3 2"));
  EXPECT_FALSE(e.Journal.contains("autorisee C1"));

  // The adapter going saves order, widths, visibility, sort, list information and levels.
  Grille()->Liaison().SurDestructionInterfaceur();
  // Taken afresh because a second writer now stands in Dernier. Its journal began empty, so the
  // missing entries speak for this save alone.
  const QStringList &j = persistance_->Dernier->Journal;
  EXPECT_TRUE(j.contains("visibilite C1"));
  EXPECT_TRUE(j.contains("niveaux 3 2"));
  EXPECT_FALSE(j.contains("autorisee C1"));
  EXPECT_FALSE(j.contains("editable C1"));
  EXPECT_EQ(persistance_->Dernier->Ordre, (QStringList{"C1", "C2", "C3", "C4"}));
}

TEST_F(PersistanceListe, UnePersistanceQuiEchoueNEmpechePasLAdaptateurDePartir) {
  // The release handler runs inside the store's destructor: nothing may leave it.
  persistance_->Echouer = true;
  // Gives the grid data rows, so the fall to the fixed rows checked below shows that the handler
  // went on after the save threw.
  Grille()->SetRowCount(6);
  EXPECT_NO_THROW(Grille()->Liaison().SurDestructionInterfaceur());
  EXPECT_EQ(Grille()->GetRowCount(), Grille()->GetFixedRows());
}

}  // namespace persistance_liste_test
