// The option editor over test wrappers: the rows of the tree and flat views, the sort by a
// column with the wrappers kept by name, the defaults put back on the selection or the shown
// options, saving and deleting the wrappers' files (or only their names), the form that owns its
// wrappers and applies each edit at once, and the sample opened modally.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QFile>

#include "admin/options/QvFicParametrageVelmo.h"
#include "admin/options/SaisieDiverse.h"
#include "admin/options/TestOptionsParametrables.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/texte/LigneDeCommande.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

using namespace Qt::StringLiterals;

namespace fiche_parametrage_test {

// A wrapper of ANombre integer options "<nom>_<i>" (default i * 10, equal to it at first) and,
// when asked, a Boolean "<nom>_Drapeau"; it tells when it is freed.
class TWrapperEssai : public TOptionsWrapper {
 public:
  TWrapperEssai(const QString &ANom, int ANombre, bool AvecDrapeau = false,
                bool *ADetruit = nullptr)
      : TOptionsWrapper(u"TWrapperEssai"_s),
        Drapeau(false),
        avecDrapeau_(AvecDrapeau),
        detruit_(ADetruit) {
    SetNomOptions(ANom);
    for (int i = 0; i < ANombre; ++i) Valeurs.push_back(i * 10);
  }
  ~TWrapperEssai() override {
    if (detruit_) *detruit_ = true;
  }
  void BindOptions(TypeModeLiaison AMode) override {
    for (std::size_t i = 0; i < Valeurs.size(); ++i)
      Bind(GetNomOptions() + u'_' + QString::number(i), Valeurs[i], int32_t(i * 10),
           u"description "_s + GetNomOptions() + u' ' + QString::number(i), AMode);
    if (avecDrapeau_) Bind(GetNomOptions() + u"_Drapeau"_s, Drapeau, false, u"un drapeau"_s, AMode);
  }
  std::vector<int32_t> Valeurs;
  bool Drapeau;

 private:
  bool avecDrapeau_;
  bool *detruit_;
};

class FicheParametrage : public outils::TestFiches {
 protected:
  void SetUp() override {
    // With a parameter, the question about reading option files is never asked.
    TLigneDeCommande::DefinirArguments(QStringList{u"programme"_s, u"-essai"_s});
  }
  void TearDown() override { TLigneDeCommande::DefinirArguments(QStringList{u"programme"_s}); }

  // A modal form over the wrappers, not shown, its table filled.
  std::unique_ptr<TQvFicheParametrageVelmo> Fiche(std::vector<TOptionsWrapper *> AWrappers,
                                                  bool ADiffere = false) {
    auto f = std::make_unique<TQvFicheParametrageVelmo>(nullptr, ADiffere);
    for (TOptionsWrapper *w : AWrappers) f->AjouterWrapper(w);
    f->Remplir();
    return f;
  }
  // The rows shown, in order: "[name]" for a group row, the identifier for an option.
  static std::vector<QString> Affiches(TQvFicheParametrageVelmo &f) {
    std::vector<QString> r;
    TTableAffOptions &t = *f.GetTable();
    for (int32_t n : t.GetIndexAffichage()->GetNumeros()) {
      const TypeOption &o = t.Contenu(n);
      r.push_back(o.EstRacine() ? u'[' + o.FInfos[2] + u']' : o.FInfos[1]);
    }
    return r;
  }
  static int32_t Article(TQvFicheParametrageVelmo &f, const QString &AIdentifiant) {
    for (int32_t n : f.GetTable()->GetNumerosArticles()) {
      const TypeOption &o = f.GetTable()->Contenu(n);
      if ((o.EstRacine() ? o.FInfos[2] : o.FInfos[1]) == AIdentifiant) return n;
    }
    ADD_FAILURE() << "pas de ligne " << AIdentifiant.toStdString();
    return 0;
  }
};
using TNoms = std::vector<QString>;
}  // namespace fiche_parametrage_test
using namespace fiche_parametrage_test;

TEST_F(FicheParametrage, UnWrapperSansOptionNeMontreQueSaLigneDeGroupe) {
  TWrapperEssai vide(u"Vide"_s, 0);
  auto f = Fiche({&vide});
  EXPECT_EQ(Affiches(*f), (TNoms{u"[Vide]"_s}));
  EXPECT_EQ(f->GetTable()->NombreOptions(), 0);
  EXPECT_EQ(f->ListeParam->GetRowCount() - f->ListeParam->GetFixedRows(), 1);
  TypeInfoCumul info;
  ASSERT_TRUE(f->GetTable()->GetInfoCumul(Article(*f, u"Vide"_s), info));
  EXPECT_EQ(info.Texte, u"Vide"_s);
  EXPECT_TRUE(info.FEstDeploye);
  EXPECT_EQ(f->TexteSelection(), u"0 / 0"_s);
}

TEST_F(FicheParametrage, LeTriParColonneGardeLesWrappersParNom) {
  TWrapperEssai b(u"B"_s, 3), a(u"A"_s, 3);
  // B_1 and A_0, A_2 leave their defaults.
  b.Valeurs[1] = 5;
  a.Valeurs[0] = 99;
  a.Valeurs[2] = 1;
  struct {
    const char *Colonne;
    int Sens;
    TNoms Attendus;
  } cas[] = {
      {"colProp", 1, {"[A]", "A_0", "A_1", "A_2", "[B]", "B_0", "B_1", "B_2"}},
      {"colProp", -1, {"[A]", "A_2", "A_1", "A_0", "[B]", "B_2", "B_1", "B_0"}},
      // The options at their default after the others (false before true).
      {"colDefault", 1, {"[A]", "A_0", "A_2", "A_1", "[B]", "B_1", "B_0", "B_2"}},
      {"colDefault", -1, {"[A]", "A_1", "A_0", "A_2", "[B]", "B_0", "B_2", "B_1"}},
      // Values as texts: "1" < "10" < "99", "0" < "20" < "5".
      {"colVal", 1, {"[A]", "A_2", "A_1", "A_0", "[B]", "B_0", "B_2", "B_1"}},
      {"colId", -1, {"[A]", "A_2", "A_1", "A_0", "[B]", "B_2", "B_1", "B_0"}},
  };
  auto f = Fiche({&b, &a});
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Colonne << " " << c.Sens);
    // As a click on the column's title does.
    f->ListeParam->AppliquerTri(1, f->ListeParam->GetNumeroColonne(QString::fromUtf8(c.Colonne)),
                                c.Sens);
    EXPECT_EQ(Affiches(*f), c.Attendus);
  }
  // A name that is none of the six changes nothing.
  f->TrierSurColonne(u"autre"_s);
  EXPECT_EQ(Affiches(*f), (TNoms{u"[A]"_s, u"A_2"_s, u"A_1"_s, u"A_0"_s, u"[B]"_s, u"B_2"_s,
                                 u"B_1"_s, u"B_0"_s}));
}

TEST_F(FicheParametrage, LaVueAPlatMeleToutesLesOptionsSansGroupeNiColId) {
  TWrapperEssai b(u"B"_s, 2), a(u"A"_s, 2);
  auto f = Fiche({&b, &a});
  f->ListeParam->AppliquerTri(1, f->ListeParam->GetNumeroColonne(u"colProp"_s), -1);
  EXPECT_TRUE(f->ListeParam->EstColonneVisible(u"colId"_s));
  f->BasculerVue();
  EXPECT_FALSE(f->GetTable()->GetModeArbre());
  EXPECT_EQ(Affiches(*f), (TNoms{u"B_1"_s, u"B_0"_s, u"A_1"_s, u"A_0"_s}));
  EXPECT_FALSE(f->ListeParam->EstColonneVisible(u"colId"_s));
  TypeInfoCumul info;
  EXPECT_FALSE(f->GetTable()->GetInfoCumul(Article(*f, u"A"_s), info)) << "no group row";
  EXPECT_EQ(f->TexteExtraction(), QString());
  EXPECT_EQ(f->ListeParam->GetRowCount() - f->ListeParam->GetFixedRows(), 4);
  f->Remplir();
  EXPECT_EQ(Affiches(*f), (TNoms{u"B_1"_s, u"B_0"_s, u"A_1"_s, u"A_0"_s}))
      << "filled again, the flat view stays flat";

  f->BasculerVue();
  EXPECT_EQ(Affiches(*f), (TNoms{u"[A]"_s, u"A_1"_s, u"A_0"_s, u"[B]"_s, u"B_1"_s, u"B_0"_s}));
  EXPECT_TRUE(f->ListeParam->EstColonneVisible(u"colId"_s));
}

TEST_F(FicheParametrage, UneLigneSansSaLigneDeWrapperLeveArticleInexistant) {
  TWrapperEssai a(u"A"_s, 1);
  auto f = Fiche({&a});
  const int32_t option = Article(*f, u"A_0"_s);
  EXPECT_EQ(f->GetTable()->WrapperDeLigne(option).FInfos[2], u"A"_s);
  f->GetTable()->SupprimerArticles({Article(*f, u"A"_s)});
  EXPECT_THROW(f->GetTable()->WrapperDeLigne(option), EExceptionArticleInexistant);
}

TEST_F(FicheParametrage, ReinitialiserNeTouchePasAuxWrappersReplies) {
  TWrapperEssai a(u"A"_s, 2), b(u"B"_s, 2);
  a.Valeurs = {7, 8};
  b.Valeurs = {7, 8};
  auto f = Fiche({&a, &b});
  TNumerosXi changes;
  ASSERT_TRUE(f->GetTable()->Deployer(Article(*f, u"A"_s), false, changes, 0));
  f->Actualiser();
  EXPECT_EQ(Affiches(*f), (TNoms{u"[A]"_s, u"[B]"_s, u"B_0"_s, u"B_1"_s}));
  EXPECT_FALSE(f->GetTable()->EstToutDeploye());

  f->BtnValeursParDefaut->Click();
  // The wrappers' trees hold the values; the variables take them when validated.
  a.Valider();
  b.Valider();
  EXPECT_EQ(a.Valeurs, (std::vector<int32_t>{7, 8})) << "collapsed: untouched";
  EXPECT_EQ(b.Valeurs, (std::vector<int32_t>{0, 10}));
  EXPECT_TRUE(f->GetTable()->Contenu(Article(*f, u"B_0"_s)).FDefault);
  EXPECT_FALSE(f->GetTable()->Contenu(Article(*f, u"A_0"_s)).FDefault);
}

TEST_F(FicheParametrage, ValeurParDefautNeChangeQueLesOptionsQuiNyEtaientPas) {
  TWrapperEssai a(u"A"_s, 3);
  a.Valeurs[1] = 4;
  auto f = Fiche({&a});
  // Selected rows: A_0 (default) and A_1 (not).
  ASSERT_TRUE(f->ListeParam->AjouterLigneSelection(2));
  ASSERT_TRUE(f->ListeParam->AjouterLigneSelection(3));
  EXPECT_EQ(f->TexteSelection(), u"2 / 3"_s);
  const TypeOption avant = f->GetTable()->Contenu(Article(*f, u"A_0"_s));
  f->CmdValeurParDefaut->Click();
  a.Valider();
  EXPECT_EQ(a.Valeurs, (std::vector<int32_t>{0, 10, 20}));
  const TypeOption &apres = f->GetTable()->Contenu(Article(*f, u"A_0"_s));
  EXPECT_EQ(apres.FInfos, avant.FInfos);
  EXPECT_TRUE(apres.FDefault);
  EXPECT_TRUE(f->GetTable()->Contenu(Article(*f, u"A_1"_s)).FDefault);
  EXPECT_EQ(f->GetTable()->Contenu(Article(*f, u"A_1"_s)).FInfos[4], u"10"_s);

  // The "Défaut" cell of an option at its default does nothing either.
  f->EditerLigne(Article(*f, u"A_2"_s), coDefault);
  a.Valider();
  EXPECT_EQ(a.Valeurs, (std::vector<int32_t>{0, 10, 20}));
}

TEST_F(FicheParametrage, SauvegarderEtSupprimerEcriventOuNotentLeFichier) {
  for (const bool differe : {false, true}) {
    SCOPED_TRACE(differe ? "différé" : "immédiat");
    TWrapperEssai a(u"EssaiFichierA"_s, 1), b(u"EssaiFichierB"_s, 1);
    const QString fichierA = a.FichierSauvegarde();
    ASSERT_TRUE(fichierA.endsWith(u"/EssaiFichierA.xml"_s));
    a.DeleteFile();
    b.DeleteFile();
    auto f = Fiche({&a, &b}, differe);
    f->BtnSave->Click();
    EXPECT_EQ(QFile::exists(fichierA), !differe);
    EXPECT_EQ(QFile::exists(b.FichierSauvegarde()), !differe);
    const std::set<QString> noms{u"EssaiFichierA"_s, u"EssaiFichierB"_s};
    EXPECT_EQ(f->FASauver, differe ? noms : std::set<QString>{});
    EXPECT_TRUE(f->FASupprimer.empty());

    f->BtnDelete->Click();
    EXPECT_FALSE(QFile::exists(fichierA));
    EXPECT_TRUE(f->FASauver.empty());
    EXPECT_EQ(f->FASupprimer, differe ? noms : std::set<QString>{});
  }
}

TEST_F(FicheParametrage, NonModaleAppliqueChaqueModificationEtLibereSesWrappers) {
  bool detruit = false;
  auto *w = new TWrapperEssai(u"Dyn"_s, 1, true, &detruit);
  std::vector<std::unique_ptr<TOptionsWrapper>> wrappers;
  wrappers.emplace_back(w);
  TQvFicheParametrageVelmo *f =
      OuvrirFicheParametrageNonModale(std::move(wrappers), u"Options dynamiques"_s, true, nullptr);
  EXPECT_TRUE(f->GetVisible());
  EXPECT_TRUE(f->FImmediat);
  EXPECT_EQ(f->GetCaption(), u"Options dynamiques"_s);
  EXPECT_EQ(f->BtnFermer->GetCaption(), u"Fermer"_s);
  EXPECT_FALSE(f->BtnAnnuler->GetVisible());
  EXPECT_TRUE(f->BtnDemo->GetVisible());

  // A Boolean is toggled without a dialog and reaches the variable at once.
  f->EditerLigne(Article(*f, u"Dyn_Drapeau"_s), coVal);
  EXPECT_TRUE(w->Drapeau);
  // Any other value goes through the value-entry dialog.
  outils::PendantBoucle([&] {
    auto *d = dynamic_cast<TQvBoiteDeDialogueGenerale *>(Screen().GetActiveForm());
    auto *frame = d ? dynamic_cast<TFrameDeSaisieDiverse *>(d->GetContenu()) : nullptr;
    ASSERT_NE(frame, nullptr);
    frame->EditNumerique->SetValue(42);
    d->GetBouton(QvBOK)->Click();
  });
  f->EditerLigne(Article(*f, u"Dyn_0"_s), coVal);
  EXPECT_EQ(w->Valeurs[0], 42);
  EXPECT_EQ(f->GetTable()->Contenu(Article(*f, u"Dyn_0"_s)).FInfos[4], u"42"_s);
  EXPECT_FALSE(f->GetTable()->Contenu(Article(*f, u"Dyn_0"_s)).FDefault);

  EXPECT_FALSE(detruit);
  f->BtnFermer->Click();
  EXPECT_TRUE(TournerJusqua([&] { return detruit; })) << "the form frees its wrapper on close";
}

TEST_F(FicheParametrage, ExempleAnnuleGardeLeRecordEtOkLeValide) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Annuler");
    TestOptionsParametrables() = ValeursDefautTestOptionsParametrables();
    TWrapperEssai a(u"A"_s, 1);
    auto f = Fiche({&a});
    f->BtnDemo->SetVisible(true);
    bool vu = false;
    outils::PendantBoucle([&] {
      auto *exemple = dynamic_cast<TQvFicheParametrageVelmo *>(Screen().GetActiveForm());
      ASSERT_NE(exemple, nullptr);
      vu = true;
      EXPECT_EQ(exemple->GetCaption(), u"Jeux de tests"_s);
      EXPECT_FALSE(exemple->BtnDemo->GetVisible());
      ASSERT_EQ(exemple->GetWrappers().size(), 1u);
      EXPECT_EQ(exemple->GetWrappers()[0]->GetNomOptions(), u"Test"_s);
      EXPECT_EQ(exemple->GetTable()->NombreOptions(), 11);
      exemple->EditerLigne(Article(*exemple, u"NotreBool"_s), coVal);
      (ok ? exemple->BtnFermer : exemple->BtnAnnuler)->Click();
    });
    f->BtnDemo->Click();
    EXPECT_TRUE(vu);
    EXPECT_EQ(TestOptionsParametrables().NotreBool, ok);
  }
  TestOptionsParametrables() = ValeursDefautTestOptionsParametrables();
}

TEST_F(FicheParametrage, LeWrapperExempleDonneSesOnzeOptionsEtLeursDefauts) {
  TOptionsWrapperTest w;
  w.Initialiser();
  struct {
    const char *Chemin;
    const char *Valeur;
  } attendus[] = {
      {"NotreBool", "FALSE"},
      {"NotreInt", "3"},
      {"MesOptions.MaChaine", "Yep"},
      {"MesOptions.MonEnum", "Deux"},
      {"MesOptions.MesSemaines", "[1..52]"},
      {"MesOptions.UnCardinal", "1500"},
      {"MesOptions.UnInt64", "99999999999"},
      {"MesOptions.UnDouble", nullptr},
      {"TesOptions.TonSetOfType", "[Un, Quatre]"},
      {"TesOptions.TonSetOfNonType", "[1..3,8..9]"},
      {"TesOptions.UneDate", nullptr},
  };
  ASSERT_EQ(w.GetNbOptions(), 11);
  for (int i = 0; i < w.GetNbOptions(); ++i) {
    SCOPED_TRACE(w.GetStrIdentifiant(i).toStdString());
    bool trouve = false;
    for (const auto &a : attendus) {
      if (w.GetStrIdentifiant(i) != QString::fromUtf8(a.Chemin)) continue;
      trouve = true;
      if (a.Valeur) {
        EXPECT_EQ(w.GetStrValeur(i), QString::fromUtf8(a.Valeur));
      }
    }
    EXPECT_TRUE(trouve);
    EXPECT_TRUE(w.GetEstValeurParDefaut(i));
  }
}

// Each column describes an option's cell into the fresh record the grid hands it: its text with
// the description as hint, bold when the value is not the default one, and for the default column
// the green check on a default value only. The group row of the wrapper has no cell.
TEST_F(FicheParametrage, LesColonnesDecriventLaCelluleDUneOption) {
  TWrapperEssai w(u"W"_s, 2);
  w.Valeurs[1] = 5;  // no longer its default, 10
  auto f = Fiche({&w});
  TTableAffOptions &table = *f->GetTable();
  for (int genre = coId; genre <= coDefault; ++genre) {
    TInfoColonneOption colonne(genre, &table, f.get());
    TListEdTDrawState etat;
    TypeInfosCell groupe;
    EXPECT_FALSE(colonne.GetInfosCell(static_cast<uint32_t>(Article(*f, u"W"_s)), etat, groupe));
    for (const QString &id : {u"W_0"_s, u"W_1"_s}) {
      SCOPED_TRACE(testing::Message() << genre << ' ' << id.toStdString());
      const int32_t n = Article(*f, id);
      const TypeOption &option = table.Contenu(n);
      TypeInfosCell cellule;
      ASSERT_TRUE(colonne.GetInfosCell(static_cast<uint32_t>(n), etat, cellule));
      const bool parDefaut = id == u"W_0"_s;
      ASSERT_EQ(option.FDefault, parDefaut);
      if (genre == coDefault) {
        EXPECT_EQ(cellule.FDrawCell, dwImage);
        EXPECT_EQ(*cellule.FNomRes, parDefaut ? u"CocheVerte"_s : QString());
        EXPECT_EQ(cellule.FSinglePicHAlign, taCenter);
        EXPECT_FALSE(cellule.FFontStyle.Contains(fsBold));
        continue;
      }
      EXPECT_EQ(cellule.FDrawCell, dwTexte);
      EXPECT_EQ(cellule.FTexte, genre == coId ? QString::number(option.FIdxWrapper + 1)
                                              : option.FInfos[static_cast<size_t>(genre)]);
      EXPECT_EQ(cellule.FHint, option.FInfos[2]);
      EXPECT_EQ(cellule.FFontStyle.Contains(fsBold), !parDefaut);
    }
  }
}

// The editor as a user meets it: shown, its columns share the list's width (a name and its value
// side by side, each column at least its title's width), and a value is edited from its row by
// F2, Enter or Space, or by a double click on its cell; a group row edits nothing.
TEST_F(FicheParametrage, UneValeurSEditeAuClavierEtAuDoubleClic) {
  TWrapperEssai w(u"Clavier"_s, 3, true);
  auto f = Fiche({&w});
  f->SetBounds(40, 40, 900, 500);
  f->Show();
  TVelmoListe *g = f->ListeParam->GetGrille();
  int total = 0;
  for (int c = 0; c < g->GetColCount(); ++c) {
    SCOPED_TRACE(c);
    const int largeur = g->LargeurColonne(c);
    total += largeur;
    EXPECT_LT(largeur, g->GetClientWidth() / 2) << "no column takes the whole list";
  }
  EXPECT_LE(total, g->GetClientWidth()) << "every column within the list";
  const auto ligne = [&](const QString &AIdentifiant) {
    return g->GetFixedRows() - 1 +
           f->GetTable()->GetIndexAffichage()->RangDuNumero(Article(*f, AIdentifiant));
  };
  const auto centre = [&](int ALigne, const QString &AColonne) {
    const TRect r = g->CellRect(f->ListeParam->GetNumeroColonne(AColonne) - 1, ALigne, false);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  struct TCas {
    const char *Nom;
    QString Identifiant;
    std::function<void(int)> Geste;  // on the row's grid line
    bool Dialogue;
  };
  const std::vector<TCas> cas = {
      {"F2", u"Clavier_0"_s, [&](int) { outils::Touche(g, Qt::Key_F2); }, true},
      {"Entrée", u"Clavier_1"_s, [&](int) { outils::Touche(g, Qt::Key_Return); }, true},
      {"double clic sur la valeur", u"Clavier_2"_s,
       [&](int L) { outils::DoubleClic(g, centre(L, u"colVal"_s)); }, true},
      {"Espace sur un booléen", u"Clavier_Drapeau"_s,
       [&](int) { outils::Touche(g, Qt::Key_Space, Qt::NoModifier, u" "_s); }, false},
      {"F2 sur la ligne du groupe", u"Clavier"_s, [&](int) { outils::Touche(g, Qt::Key_F2); },
       false},
  };
  // The form is modal: an accepted value goes to the wrapper (and its row), the program's
  // variables wait for "Ok".
  const auto texte = [&](const QString &AIdentifiant) {
    return f->GetTable()->Contenu(Article(*f, AIdentifiant)).FInfos[4];
  };
  const QStringList identifiants{u"Clavier_0"_s, u"Clavier_1"_s, u"Clavier_2"_s,
                                 u"Clavier_Drapeau"_s};
  int valeur = 100;
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    const int L = ligne(c.Identifiant);
    ASSERT_GE(L, g->GetFixedRows());
    outils::Clic(g, centre(L, u"colProp"_s));
    // A group row cannot be selected: the current row stays the last option's.
    g->DeplacerCourante(g->GetCourante().X, L, true);
    std::map<QString, QString> attendus;
    for (const QString &id : identifiants) attendus[id] = texte(id);
    bool dialogue = false, passe = false;
    ++valeur;
    // Whatever dialog opens is answered; one that should not have opened is noted and cancelled.
    outils::PendantBoucle([&] {
      passe = true;
      auto *d = dynamic_cast<TQvBoiteDeDialogueGenerale *>(Screen().GetActiveForm());
      if (!d) return;
      dialogue = true;
      auto *frame = dynamic_cast<TFrameDeSaisieDiverse *>(d->GetContenu());
      ASSERT_NE(frame, nullptr);
      frame->EditNumerique->SetValue(valeur);
      d->GetBouton(c.Dialogue ? QvBOK : QvBCancel)->Click();
    });
    c.Geste(L);
    ASSERT_TRUE(TournerJusqua([&] { return passe; }));
    EXPECT_EQ(dialogue, c.Dialogue);
    if (c.Dialogue) attendus[c.Identifiant] = QString::number(valeur);
    const bool bascule = c.Identifiant == u"Clavier_Drapeau"_s;
    for (const QString &id : identifiants) {
      SCOPED_TRACE(id.toStdString());
      if (bascule && id == c.Identifiant) {
        EXPECT_NE(texte(id), attendus[id]) << "Space toggles the Boolean";
      } else {
        EXPECT_EQ(texte(id), attendus[id]);
      }
    }
  }
  f->Hide();
}
