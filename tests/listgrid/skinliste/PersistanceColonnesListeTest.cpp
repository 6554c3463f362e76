// The skinned list's column layout written into its store and read back, flag by flag; the XML
// file of the store with its refusals; the customisation dialog and the reset of the widths.
#include <functional>
#include <memory>

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/StockageDispositionColonnes.h"
#include "tests/listgrid/skinliste/ListeTriable.h"

using namespace Qt::StringLiterals;

namespace persistance_colonnes_liste_test {

using outils_skinliste::ListeTriable;

// Holds a list of five columns, C1 to C5, each created 50 wide, with no adapter until a test calls
// Lier. Tests arrange the layout through the list, pass it through a store with a set of flags,
// disturb the list and load it back; others fill a store by hand to control exactly what it knows.
// The derived customisation fixture reuses the same list and helpers.
class PersistanceColonnesListe : public ListeTriable {
 protected:
  PersistanceColonnesListe() {
    // Column sizing has to be on for the width cases: without goColSizing the list neither saves
    // nor loads widths, as a later test checks.
    TListOptions o = liste_->GetOptions();
    o.Include(goColSizing);
    liste_->SetOptions(o);
  }
  TVelmoListe *g() const { return Grille(); }
  QStringList Affichees() const {
    QStringList noms;
    // Displayed positions are counted from 1, so the loop runs up to Count() inclusive. The result
    // lists names in display order with hidden columns absent, which lets one comparison cover
    // both order and visibility.
    for (int p = 1; p <= g()->GetColonnesAffichees()->Count(); ++p)
      noms.append(liste_->GetNomColonneAffichee(p));
    return noms;
  }
  // Saved through the file and read back into a fresh store.
  std::unique_ptr<TStockageDispositionColonnes> Relire(uint8_t AFlags) {
    // Both stores are built with the same name and folder, so the second one opens the file the
    // first has just written. Nothing is shared in memory, hence a value that survives has really
    // been through the file.
    TStockageDispositionColonnes ecrit(QStringLiteral("liste"), dossier_.path());
    liste_->SauverColonnes(ecrit, AFlags);
    QString erreur;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // one returns the store.
    EXPECT_TRUE(ecrit.Enregistrer(erreur)) << erreur.toStdString();
    auto lu =
        std::make_unique<TStockageDispositionColonnes>(QStringLiteral("liste"), dossier_.path());
    EXPECT_TRUE(lu->Charger(erreur)) << erreur.toStdString();
    return lu;
  }
  // Created anew with the fixture for each test and deleted with it, so a file saved by one test
  // is never found by another.
  QTemporaryDir dossier_;
};

// Each case changes one aspect, saves it under its flags, undoes it and loads it with the same
// flags. For the widths, C2 is saved at 77, set back to 30, and must read 77 after the load.
TEST_F(PersistanceColonnesListe, ChaqueDrapeauRestitueSaPartDeLaDisposition) {
  struct Cas {
    const char *nom;
    uint8_t flags;
    std::function<void()> changer;   // before the save
    std::function<void()> defaire;   // after the save
    std::function<void()> verifier;  // after the load
  };
  const Cas cas[] = {
      {"order", pdcOrdre, [&] { liste_->DeplacerColonne(QStringLiteral("C4"), 1); },
       [&] { liste_->DeplacerColonne(QStringLiteral("C4"), 4); },
       [&] { EXPECT_EQ(Affichees().first(), QStringLiteral("C4")); }},
      {"widths", pdcLargeurs, [&] { liste_->SetLargeurColonne(QStringLiteral("C2"), 77); },
       [&] { liste_->SetLargeurColonne(QStringLiteral("C2"), 30); },
       [&] { EXPECT_EQ(liste_->GetLargeurColonne(QStringLiteral("C2")), 77); }},
      {"hidden", pdcVisibilite, [&] { liste_->SetColonneVisible(QStringLiteral("C3"), false); },
       [&] { liste_->SetColonneVisible(QStringLiteral("C3"), true); },
       [&] { EXPECT_FALSE(Affichees().contains(QStringLiteral("C3"))); }},
      {"allowed", pdcAutorisee,
       [&] { liste_->GetColonneParNom(QStringLiteral("C5"))->Autorisee = false; },
       [&] { liste_->GetColonneParNom(QStringLiteral("C5"))->Autorisee = true; },
       [&] { EXPECT_FALSE(liste_->GetColonneParNom(QStringLiteral("C5"))->Autorisee); }},
      {"editable", pdcEditable,
       [&] { liste_->GetColonneParNom(QStringLiteral("C1"))->SetEditable(false); },
       [&] { liste_->GetColonneParNom(QStringLiteral("C1"))->SetEditable(true); },
       [&] { EXPECT_FALSE(liste_->GetColonneParNom(QStringLiteral("C1"))->Editable()); }},
      // The integer and the levels come back only from a store that knows the columns.
      {"integer", pdcValeur | pdcVisibilite, [&] { liste_->SetValeurPersistee(42); },
       [&] { liste_->SetValeurPersistee(0); },
       [&] { EXPECT_EQ(liste_->GetValeurPersistee(), 42); }},
      {"levels", pdcNiveaux | pdcVisibilite,
       [&] {
         // Two different values, a count of 3 and a current level of 2, so that swapping them on
         // the way through the file would fail the check.
         liste_->SetNombreNiveaux(3);
         liste_->SetNiveauCourant(2);
       },
       [&] { liste_->SetNombreNiveaux(0); },
       [&] {
         EXPECT_EQ(liste_->GetNombreNiveaux(), 3);
         EXPECT_EQ(liste_->GetNiveauCourant(), 2);
       }},
  };
  // The cases run on one list and a loaded state stays in place for the next: C4 is still first
  // when the widths are tried, and C3 is still hidden when the integer is saved.
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    c.changer();
    auto stockage = Relire(c.flags);
    // Undone after the save and before the load; without this step the check would pass even if
    // the load did nothing.
    c.defaire();
    EXPECT_TRUE(liste_->ChargerColonnes(*stockage, c.flags));
    c.verifier();
  }
}

// Criterion 1 is put on column 3 descending and criterion 2 on column 5 ascending, then both must
// return in the list and in the adapter.
TEST_F(PersistanceColonnesListe, DeuxCriteresEtLeursSensReviennentParLAdaptateur) {
  Lier({10, 20, 30});
  liste_->SetNombreTris(2);
  liste_->AppliquerTri(1, 3, -1);
  liste_->AppliquerTri(2, 5, 1);
  auto stockage = Relire(pdcTris);
  // The list's criteria and the adapter's directions are cleared separately, since the adapter
  // keeps its own copy in sens. Leaving it alone would let the old -1 and 1 satisfy the later
  // comparison.
  liste_->SetNombreTris(0);
  adaptateur_->sens = TypeSensTri{};
  std::vector<std::vector<int>> signales;
  // Attached after the two AppliquerTri calls, so that what it records can come from the load
  // alone.
  liste_->SurTrierColonnes = [&](TComponent *, const std::vector<int> &A) {
    signales.push_back(A);
  };
  EXPECT_TRUE(liste_->ChargerColonnes(*stockage, pdcTris));
  ASSERT_EQ(liste_->NombreTris(), 2);
  EXPECT_EQ(liste_->GetNomColonneTri(1), QStringLiteral("C3"));
  EXPECT_EQ(liste_->GetNomColonneTri(2), QStringLiteral("C5"));
  // CriteresTri() is indexed from 0 while GetNomColonneTri counts from 1: entry 0 here is the
  // criterion on C3.
  EXPECT_EQ(liste_->CriteresTri()[0].FSensTri, -1);
  EXPECT_EQ(adaptateur_->sens, (TypeSensTri{-1, 1}));
  EXPECT_TRUE(signales.empty()) << "the events are detached while loading";
}

// C2 is hidden and the store holds no visibility for it. Loading with pdcTris alone must show it
// again, so a sort never rests on a column the user cannot see.
TEST_F(PersistanceColonnesListe, UnCritereStockeAfficheSaColonne) {
  liste_->SetColonneVisible(QStringLiteral("C2"), false);
  TStockageDispositionColonnes stockage(QStringLiteral("x"), dossier_.path());
  stockage.DebuterEcriture(96);
  stockage.EcrireTri(QStringLiteral("C2"), true, 1, false, 1);
  EXPECT_TRUE(liste_->ChargerColonnes(stockage, pdcTris));
  EXPECT_TRUE(Affichees().contains(QStringLiteral("C2")));
  EXPECT_GE(liste_->NombreTris(), 1);
  EXPECT_EQ(liste_->GetNomColonneTri(1), QStringLiteral("C2"));
}

TEST_F(PersistanceColonnesListe, UnStockageMuetSurLesTrisLaisseLesCriteresSurLeursColonnes) {
  liste_->SetNombreTris(2);
  liste_->SetNomColonneTri(1, QStringLiteral("C3"));
  liste_->SetNomColonneTri(2, QStringLiteral("C5"));
  TStockageDispositionColonnes s(QStringLiteral("x"), dossier_.path());
  s.DebuterEcriture(96);
  // Every column is named in the store so that the load recognises them, yet none carries a
  // criterion. Asking for pdcTris must then keep C3 and C5 and not clear the sort.
  for (const char *nom : {"C1", "C2", "C3", "C4", "C5"})
    s.EcrireVisible(QString::fromLatin1(nom), true);
  EXPECT_TRUE(liste_->ChargerColonnes(s, pdcTris | pdcVisibilite));
  EXPECT_EQ(liste_->GetNomColonneTri(1), QStringLiteral("C3"));
  EXPECT_EQ(liste_->GetNomColonneTri(2), QStringLiteral("C5"));
}

// Absent data leaves the list unchanged, and the return value tells the two cases apart: a store
// naming C2 is accepted although it has no width, while one naming just Z9 matches no column and
// gives false.
TEST_F(PersistanceColonnesListe, CeQueLeStockageNeConnaitPasResteTelQuel) {
  const int largeur = liste_->GetLargeurColonne(QStringLiteral("C2"));
  const QStringList ordre = Affichees();
  struct Cas {
    const char *nom;
    std::function<void(TStockageDispositionColonnes &)> remplir;
    uint8_t flags;
    // The expected result of ChargerColonnes: whether the store knows a column of this list, not
    // whether anything was applied.
    bool connue;
  };
  const Cas cas[] = {
      // Known columns, but no width for C2.
      {"no width",
       [](TStockageDispositionColonnes &s) { s.EcrireVisible(QStringLiteral("C2"), true); },
       pdcLargeurs, true},
      // No column known: the order stays.
      {"unknown columns",
       [](TStockageDispositionColonnes &s) { s.EcrireRang(QStringLiteral("Z9"), 1); }, pdcOrdre,
       false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TStockageDispositionColonnes s(QStringLiteral("x"), dossier_.path());
    s.DebuterEcriture(96);
    c.remplir(s);
    EXPECT_EQ(liste_->ChargerColonnes(s, c.flags), c.connue);
    EXPECT_EQ(liste_->GetLargeurColonne(QStringLiteral("C2")), largeur);
    EXPECT_EQ(Affichees(), ordre);
  }
}

// Levels differ from widths here: a store that knows the columns but has no levels resets the
// count of 2 to 0 instead of keeping it. C1 is written as visible just to make the store
// recognised.
TEST_F(PersistanceColonnesListe, SansNiveauxStockesLesNiveauxRetombentAZero) {
  liste_->SetNombreNiveaux(2);
  TStockageDispositionColonnes s(QStringLiteral("x"), dossier_.path());
  s.DebuterEcriture(96);
  s.EcrireVisible(QStringLiteral("C1"), true);
  EXPECT_TRUE(liste_->ChargerColonnes(s, pdcNiveaux));
  EXPECT_EQ(liste_->GetNombreNiveaux(), 0);
  EXPECT_EQ(liste_->GetNiveauCourant(), 0);
}

TEST_F(PersistanceColonnesListe, LeChargementFinitSurLaPremiereCelluleDefilable) {
  liste_->SetFixedCols(1);
  liste_->SetNbLignes(60, 0, 0);
  // Five columns of 200 make 1000 in a list 480 wide, and the 60 rows set above exceed its height,
  // so there is room to scroll both ways.
  for (int c = 0; c < 5; ++c) Grille()->SetColWidth(c, 200);
  Grille()->DeplacerHautGauche(3, 30);
  // Guards the test itself: if the grid had not scrolled down, the final checks would pass without
  // the load having done anything.
  ASSERT_GT(Grille()->GetTopRow(), Grille()->GetFixedRows());
  TStockageDispositionColonnes s(QStringLiteral("x"), dossier_.path());
  // The store is empty and the result is ignored on purpose, since the return to the first
  // scrollable cell is expected even when no column is recognised.
  liste_->ChargerColonnes(s, pdcTout);
  EXPECT_EQ(Grille()->GetLeftCol(), Grille()->GetFixedCols());
  EXPECT_EQ(Grille()->GetTopRow(), Grille()->GetFixedRows());
}

TEST_F(PersistanceColonnesListe, SansRedimensionnementLesLargeursNeSontNiEcritesNiLues) {
  liste_->SetLargeurColonne(QStringLiteral("C2"), 77);
  TListOptions o = liste_->GetOptions();
  o.Exclude(goColSizing);
  liste_->SetOptions(o);
  // First half, the writing: C2 is 77 wide and the width flag is given, but with sizing off the
  // saved file must contain no width for it.
  auto stockage = Relire(pdcLargeurs);
  int lue = 0;
  EXPECT_FALSE(stockage->LireLargeur(QStringLiteral("C2"), 96, lue));
  TStockageDispositionColonnes s(QStringLiteral("x"), dossier_.path());
  s.DebuterEcriture(96);
  // Second half, the reading: a width of 120 is put in the store directly, bypassing the list, and
  // the load must leave C2 at 77.
  s.EcrireLargeur(QStringLiteral("C2"), 120);
  liste_->ChargerColonnes(s, pdcLargeurs);
  EXPECT_EQ(liste_->GetLargeurColonne(QStringLiteral("C2")), 77);
}

TEST(StockageDispositionColonnes, LesLargeursSuiventLeDPIDeLaListe) {
  // The folder need not exist, because the test neither saves nor loads and the store works in
  // memory.
  TStockageDispositionColonnes s(QStringLiteral("x"), QStringLiteral("/nonexistent"));
  s.DebuterEcriture(96);
  s.EcrireLargeur(QStringLiteral("A"), 50);
  struct Cas {
    int dpi;
    int attendu;
  };
  // A width is scaled by the asked DPI over the stored one: 50 written at 96 gives 50 * 144 / 96 =
  // 75. At 72 the exact value is 37.5 and 38 is expected, so truncating would fail.
  for (const Cas c : {Cas{96, 50}, Cas{144, 75}, Cas{192, 100}, Cas{72, 38}}) {
    int l = 0;
    EXPECT_TRUE(s.LireLargeur(QStringLiteral("A"), c.dpi, l));
    EXPECT_EQ(l, c.attendu) << c.dpi;
  }
}

TEST(StockageDispositionColonnes, LeFichierRelitExactementCeQuIlAEcrit) {
  TDispositionStockee d;
  d.DPI = 144;
  d.ValeurPersistee = -7;
  d.NombreNiveaux = 3;
  d.NiveauCourant = 1;
  // The values follow different periods (7, 3, 5 and 2), so the columns carry varied combinations
  // of flags, and a field written in place of another shows up in the comparison.
  for (int i = 1; i <= 50; ++i) {
    TColonneStockee c;
    c.Rang = i;
    c.Largeur = 40 + i;
    c.LargeurMM = 10 + i % 7;
    c.Visible = i % 3 != 0;
    c.Autorisee = i % 5 != 0;
    c.Editable = i % 2 == 0;
    // Just two columns get a criterion because the reader refuses a criterion of 3. The others
    // leave Critere and Sens unset, which checks that an absent value is still absent after
    // reading.
    if (i <= 2) {
      c.Critere = i;
      c.Sens = i == 1 ? -1 : 1;
    }
    // The name mixes accents with markup characters that must be escaped in an XML attribute; the
    // number keeps the keys distinct.
    d.Colonnes.emplace(QStringLiteral("Colonne à accent é<&> %1").arg(i), c);
  }
  const QByteArray octets = EcrireFichierDispositionListe(d);
  TDispositionStockee relue;
  QString erreur;
  ASSERT_TRUE(LireFichierDispositionListe(octets, relue, erreur)) << erreur.toStdString();
  EXPECT_EQ(relue, d);
  // Put in the test report for information; no limit is checked.
  RecordProperty("taille50colonnes", int(octets.size()));
}

// Out-of-range values are brought within bounds and not refused: DPI 5000 becomes 2400, width
// 20000 becomes 10000, and levels 12 and 15 both become 9. Otherwise the list could write a file
// that its own reader rejects.
TEST(StockageDispositionColonnes, CeQuiEstEcritSeRelitMemeHorsDesBornes) {
  QTemporaryDir dossier;
  TStockageDispositionColonnes s(QStringLiteral("bornes"), dossier.path());
  s.DebuterEcriture(5000);
  s.EcrireLargeur(QStringLiteral("A"), 20000);
  s.EcrireLargeurMM(QStringLiteral("A"), -3);
  s.EcrireNiveaux(12, 15);
  QString erreur;
  ASSERT_TRUE(s.Enregistrer(erreur)) << erreur.toStdString();
  TStockageDispositionColonnes relu(QStringLiteral("bornes"), dossier.path());
  ASSERT_TRUE(relu.Charger(erreur)) << erreur.toStdString();
  // The writing store must hold the bounded values too, not just the one read back. The width of
  // -3 in millimetres is checked through this equality alone.
  EXPECT_EQ(relu.Disposition(), s.Disposition());
  EXPECT_EQ(relu.Disposition().DPI, 2400);
  EXPECT_EQ(*relu.Disposition().Colonnes.at(QStringLiteral("A")).Largeur, 10000);
  EXPECT_EQ(*relu.Disposition().NombreNiveaux, 9);
  EXPECT_EQ(*relu.Disposition().NiveauCourant, 9);
}

namespace {
// The warnings of the layout store's category, kept while a test runs.
QStringList &TracesDisposition() {
  // A static is used because Qt's message handler is a plain function pointer and cannot capture a
  // test's variable. It outlives each test, so tests clear it before installing the handler.
  static QStringList traces;
  return traces;
}
void NoterTrace(QtMsgType, const QMessageLogContext &AContexte, const QString &AMessage) {
  // The category may be null, and the QByteArray makes this a comparison of text, not of pointers.
  // Messages of other categories are dropped while this handler is installed.
  if (AContexte.category && QByteArray(AContexte.category) == "velmo.listes.disposition")
    TracesDisposition() << AMessage;
}
}  // namespace

// Whatever a list hands the store is written so that the store reads it back: a name the file
// cannot hold is left out with a trace naming it, every other one comes back exactly, and one
// hostile name never costs the other columns their layout.
TEST(StockageDispositionColonnes, LesNomsHostilesSeRelisentOuSontOmisAvecUneTrace) {
  struct TCas {
    const char *Nom;
    QString Colonne;
    bool Gardee;
  };
  // The first half of a surrogate pair followed by an ordinary letter: a valid QString, but not
  // valid Unicode text.
  const QString surrogatSeul = QString(QChar(char16_t(0xD800))) + u"x"_s;
  const TCas cas[] = {
      {"vide", QString(), false},
      {"257 caractères", QString(257, u'x'), false},
      {"256 caractères", QString(256, u'y'), true},
      {"caractère de contrôle", u"a"_s + QChar(char16_t(1)) + u"b"_s, false},
      {"tabulation verticale", u"a\vb"_s, false},
      {"U+FFFE", u"a"_s + QChar(char16_t(0xFFFE)), false},
      {"demi-paire seule", surrogatSeul, false},
      {"nul", u"a"_s + QChar(char16_t(0)) + u"b"_s, false},
      {"tabulation", u"col\tonne"_s, true},
      {"fins de ligne", u"ligne\nsuite\r\nfin\r"_s, true},
      {"blancs autour", u"  blancs  "_s, true},
      {"balisage", u"<a href=\"x\">&amp;]]>'</a>"_s, true},
      {"hors du plan de base", u"émoji 😀 𝄞"_s, true},
  };
  QTemporaryDir dossier;
  TStockageDispositionColonnes s(QStringLiteral("hostile"), dossier.path());
  s.DebuterEcriture(96);
  int rang = 1;
  for (const TCas &c : cas) {
    s.EcrireRang(c.Colonne, rang);
    // The width is always 10 plus the rank written just before, and the rank advances here even
    // for names that will be left out. The ninth name, with the tab, gets rank 9 and width 19.
    s.EcrireLargeur(c.Colonne, 10 + rang++);
    s.EcrireVisible(c.Colonne, true);
  }
  // A rank the reader refuses is dropped; the column stays.
  s.EcrireRang(u"Rang nul"_s, 0);
  // One past the largest rank; together with the 0 above it tests both ends of the accepted range.
  s.EcrireRang(u"Rang trop grand"_s, MaxColonnesStockees + 1);
  s.EcrireLargeur(u"Rang nul"_s, 30);
  TracesDisposition().clear();
  // The handler is global to the process, so the previous one is put back right after the save and
  // before the ASSERT, which could leave the test early.
  const QtMessageHandler ancien = qInstallMessageHandler(NoterTrace);
  QString erreur;
  const bool enregistre = s.Enregistrer(erreur);
  qInstallMessageHandler(ancien);
  ASSERT_TRUE(enregistre) << erreur.toStdString();

  TStockageDispositionColonnes relu(QStringLiteral("hostile"), dossier.path());
  ASSERT_TRUE(relu.Charger(erreur)) << erreur.toStdString();
  int omises = 0;
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(relu.ContientColonne(c.Colonne), c.Gardee);
    if (!c.Gardee) {
      ++omises;
      continue;
    }
    int largeur = 0, r = 0;
    EXPECT_TRUE(relu.LireLargeur(c.Colonne, 96, largeur));
    EXPECT_TRUE(relu.LireRang(c.Colonne, r));
    // Checks that rank and width still belong to the same column, without recomputing the position
    // in the table: a name read back with rank 3 must have width 13.
    EXPECT_EQ(largeur, 10 + r);
  }
  int largeur = 0, r = 0;
  EXPECT_TRUE(relu.LireLargeur(u"Rang nul"_s, 96, largeur));
  EXPECT_FALSE(relu.LireRang(u"Rang nul"_s, r));
  EXPECT_TRUE(relu.ContientColonne(u"Rang trop grand"_s));
  // One trace for each omitted name, seven here. The two refused ranks must add none, since their
  // columns are kept.
  EXPECT_EQ(TracesDisposition().size(), omises) << TracesDisposition().join(u'\n').toStdString();
}

// More columns than the reader takes: the writer keeps the first ones and says so.
TEST(StockageDispositionColonnes, TropDeColonnesSEcriventJusquALaLimiteDuLecteur) {
  TDispositionStockee d;
  // Three columns too many. The names are padded to five digits so that their text order equals
  // their numeric order, which makes the columns to be kept predictable.
  for (int i = 0; i < MaxColonnesStockees + 3; ++i)
    d.Colonnes[QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'))].Visible = true;
  TracesDisposition().clear();
  const QtMessageHandler ancien = qInstallMessageHandler(NoterTrace);
  const QByteArray octets = EcrireFichierDispositionListe(d);
  qInstallMessageHandler(ancien);
  TDispositionStockee relue;
  QString erreur;
  ASSERT_TRUE(LireFichierDispositionListe(octets, relue, erreur)) << erreur.toStdString();
  EXPECT_EQ(int(relue.Colonnes.size()), MaxColonnesStockees);
  // The last name within the limit must be present: for 4096 columns that is C04095, with C04096
  // to C04098 dropped.
  EXPECT_TRUE(relue.Colonnes.count(
      QStringLiteral("C%1").arg(MaxColonnesStockees - 1, 5, 10, QLatin1Char('0'))));
  // A single trace covers the three dropped columns, not one for each.
  EXPECT_EQ(TracesDisposition().size(), 1);
}

TEST(StockageDispositionColonnes, UnFichierAbimeEstRefuseAvecSaRaison) {
  // One character over the limit of 256 that the reader names in its refusal.
  const QString nomLong(257, u'x');
  QString beaucoup;
  // The bound is inclusive, so this builds exactly one column more than the reader accepts.
  for (int i = 0; i <= MaxColonnesStockees; ++i)
    beaucoup += QStringLiteral("<Colonne Nom=\"c%1\"/>").arg(i);
  struct Cas {
    const char *nom;
    QString texte;
    // A fragment the error message must contain, enough to prove that the file was refused for the
    // intended reason and not for another fault.
    const char *raison;
  };
  const Cas cas[] = {
      {"not xml", QStringLiteral("pas du xml <"), "illisible"},
      {"empty", QString(), "illisible"},
      {"other root", QStringLiteral("<Autre/>"), "n'est pas une disposition"},
      {"dpi", QStringLiteral("<DispositionColonnes DPI=\"0\"/>"), "DPI"},
      {"width",
       QStringLiteral(
           "<DispositionColonnes><Colonne Nom=\"a\" Largeur=\"-1\"/></DispositionColonnes>"),
       "Largeur"},
      {"width not a number",
       QStringLiteral(
           "<DispositionColonnes><Colonne Nom=\"a\" Largeur=\"12px\"/></DispositionColonnes>"),
       "Largeur"},
      {"huge number",
       QStringLiteral("<DispositionColonnes><Colonne Nom=\"a\" "
                      "Rang=\"99999999999999999999\"/></DispositionColonnes>"),
       "Rang"},
      {"criterion",
       QStringLiteral(
           "<DispositionColonnes><Colonne Nom=\"a\" Critere=\"3\"/></DispositionColonnes>"),
       "Critere"},
      {"direction",
       QStringLiteral("<DispositionColonnes><Colonne Nom=\"a\" Sens=\"0\"/></DispositionColonnes>"),
       "Sens"},
      {"boolean",
       QStringLiteral(
           "<DispositionColonnes><Colonne Nom=\"a\" Visible=\"oui\"/></DispositionColonnes>"),
       "Visible"},
      {"levels", QStringLiteral("<DispositionColonnes NombreNiveaux=\"1\" NiveauCourant=\"2\"/>"),
       "Niveau"},
      {"long name",
       QStringLiteral("<DispositionColonnes><Colonne Nom=\"%1\"/></DispositionColonnes>")
           .arg(nomLong),
       "256"},
      {"no name", QStringLiteral("<DispositionColonnes><Colonne/></DispositionColonnes>"), "vide"},
      {"twice",
       QStringLiteral(
           "<DispositionColonnes><Colonne Nom=\"a\"/><Colonne Nom=\"a\"/></DispositionColonnes>"),
       "deux fois"},
      {"too many", QStringLiteral("<DispositionColonnes>%1</DispositionColonnes>").arg(beaucoup),
       "4096"},
      {"other element", QStringLiteral("<DispositionColonnes><Ligne/></DispositionColonnes>"),
       "inattendu"},
      {"text", QStringLiteral("<DispositionColonnes>texte</DispositionColonnes>"), "inattendu"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TDispositionStockee d;
    // A marker value. The refusal must leave the caller's structure alone even when part of the
    // file was already read, as in the "twice" case, where the first column is valid.
    d.DPI = 77;
    QString erreur;
    EXPECT_FALSE(LireFichierDispositionListe(c.texte.toUtf8(), d, erreur));
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(c.raison))) << erreur.toStdString();
    EXPECT_EQ(d.DPI, 77) << "left as it was";
  }
}

// The file starts with a valid column that would show C3 and move it first, then gives C1 a width
// of -5. Had the good part been applied before the refusal, the hidden C3 would reappear.
TEST_F(PersistanceColonnesListe, UnFichierAbimeLaisseLaListeTelleQuelle) {
  liste_->SetColonneVisible(QStringLiteral("C3"), false);
  liste_->SetNombreTris(1);
  liste_->SetNomColonneTri(1, QStringLiteral("C2"));
  TStockageDispositionColonnes s(QStringLiteral("abime"), dossier_.path());
  // Written straight to the path the store reads, since the store itself would not produce such a
  // file.
  QFile f(s.Chemin());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<DispositionColonnes><Colonne Nom=\"C3\" Visible=\"1\" Rang=\"1\"/><Colonne Nom=\"C1\" "
      "Largeur=\"-5\"/></DispositionColonnes>");
  // Closed before loading so that the buffered bytes have reached the file.
  f.close();
  QString erreur;
  EXPECT_FALSE(s.Charger(erreur));
  EXPECT_FALSE(erreur.isEmpty());
  const QStringList avant = Affichees();
  // The store is used despite its failed load: it must count as knowing no column, so even pdcTout
  // changes nothing.
  EXPECT_FALSE(liste_->ChargerColonnes(s, pdcTout));
  EXPECT_EQ(Affichees(), avant);
  EXPECT_EQ(liste_->GetNomColonneTri(1), QStringLiteral("C2"));
}

// A dialog standing for the user: it answers with the order and visibility it is given.
class TDialogueTemoin : public IDialoguePersonnalisationColonnes {
 public:
  explicit TDialogueTemoin(
      std::function<bool(const TParametresPersonnalisation &, TResultatPersonnalisation &)>
          AReponse)
      : reponse_(std::move(AReponse)) {}
  // The return value stands for the user's choice: true accepts the result, false abandons it.
  bool Executer(const TParametresPersonnalisation &AParametres,
                TResultatPersonnalisation &AResultat) override {
    return reponse_(AParametres, AResultat);
  }

 private:
  std::function<bool(const TParametresPersonnalisation &, TResultatPersonnalisation &)> reponse_;
};

class PersonnalisationColonnesListe : public PersistanceColonnesListe {
 protected:
  // The service is shared beyond the fixture and the installed function captures this, so it has
  // to be removed before the fixture goes away. It also gives the next test a start without a
  // service.
  ~PersonnalisationColonnesListe() override { ServicePersonnalisationColonnes() = nullptr; }
  void Repondre(
      std::function<bool(const TParametresPersonnalisation &, TResultatPersonnalisation &)>
          AReponse) {
    // The answer is copied into the factory, which makes a new dialog at each request; dialogues_
    // therefore counts openings, including those that end in a refusal.
    ServicePersonnalisationColonnes() = [this, AReponse](TComponent *) {
      ++dialogues_;
      return std::make_unique<TDialogueTemoin>(AReponse);
    };
  }
  int dialogues_ = 0;
};

TEST_F(PersonnalisationColonnesListe, LeDialogueMasqueEtReordonneEtLaGrilleSuit) {
  std::vector<std::pair<int, int>> deplacees;
  liste_->OnColumnMoved = [&](TComponent *, int ADe, int AVers) {
    deplacees.emplace_back(ADe, AVers);
  };
  std::vector<TypeActionPersoColonne> actions;
  liste_->OnActionPersoColonne = [&](TComponent *, TypeActionPersoColonne A) {
    actions.push_back(A);
    // False means the owner has not taken the action, so the list carries on with its own
    // handling.
    return false;
  };
  TParametresPersonnalisation recu;
  Repondre([&](const TParametresPersonnalisation &P, TResultatPersonnalisation &R) {
    // Copied out because the checks run after the dialog has closed.
    recu = P;
    // Order and visibility are given together: C3 and C5 are turned off, and the remaining names
    // in this order give C2, C1, C4.
    R.Colonnes = {{"C2", true}, {"C1", true}, {"C3", false}, {"C4", true}, {"C5", false}};
    R.Position = Point(7, 9);
    return true;
  });
  TPoint position = Point(1, 2);
  // The second list marks C4 as hidden and the fourth marks C1 as cumulable in the descriptors.
  // The position goes both ways: (1, 2) reaches the dialog and (7, 9) comes back.
  EXPECT_TRUE(liste_->PersonnaliserColonnes({}, {QStringLiteral("C4")}, {}, {QStringLiteral("C1")},
                                            3, true, position));
  EXPECT_EQ(Affichees(), (QStringList{"C2", "C1", "C4"}));
  EXPECT_FALSE(deplacees.empty()) << "OnColumnMoved raised";
  EXPECT_EQ(position, Point(7, 9));
  EXPECT_EQ(actions, (std::vector<TypeActionPersoColonne>{pcAvantModale, pcApresModale}));
  EXPECT_EQ(recu.Titre, QStringLiteral("Personnalisation de la liste"));
  // Still 5, since the parameters describe the list before the answer is applied.
  EXPECT_EQ(recu.NombreVisibles, 5);
  EXPECT_EQ(recu.Options, 3);
  EXPECT_EQ(recu.Position, Point(1, 2));
  EXPECT_TRUE(recu.Reinitialiser);
  ASSERT_EQ(recu.Colonnes.size(), 5u);
  for (const TypeDescriptifColonne &d : recu.Colonnes) {
    EXPECT_EQ(d.Cachee, d.Nom == QStringLiteral("C4")) << d.Nom.toStdString();
    EXPECT_EQ(d.Cumulable, d.Nom == QStringLiteral("C1")) << d.Nom.toStdString();
  }
  EXPECT_EQ(recu.Colonnes[0].LibelleLong, QStringLiteral("T1"));
}

TEST_F(PersonnalisationColonnesListe, UnAbandonOuLAbsenceDeServiceNeChangeRien) {
  TPoint position = Point(1, 2);
  const QStringList avant = Affichees();
  // No service is installed yet, so the call returns false without opening a dialog, which is why
  // the count below is 1 after two calls.
  EXPECT_FALSE(liste_->PersonnaliserColonnes({}, {}, {}, {}, 0, false, position));
  Repondre([](const TParametresPersonnalisation &, TResultatPersonnalisation &R) {
    // The dialog fills in a change before abandoning; hiding C1 here proves that the result is
    // ignored when it returns false.
    R.Colonnes = {{"C1", false}};
    return false;
  });
  EXPECT_FALSE(liste_->PersonnaliserColonnes({}, {}, {}, {}, 0, false, position));
  EXPECT_EQ(dialogues_, 1);
  EXPECT_EQ(Affichees(), avant);
  EXPECT_EQ(position, Point(1, 2));
}

TEST_F(PersonnalisationColonnesListe,
       LaReinitialisationRendLesLargeursSaufSiLeProprietaireLaPrend) {
  const int initiale = liste_->GetLargeurColonne(QStringLiteral("C2"));
  for (const bool prise : {true, false}) {
    SCOPED_TRACE(prise);
    // Set again on each pass, as the second one must start from 123 whatever the first left
    // behind.
    liste_->SetLargeurColonne(QStringLiteral("C2"), 123);
    liste_->OnActionPersoColonne = [prise](TComponent *, TypeActionPersoColonne A) {
      // The owner claims the reset alone. When it does, the list leaves the width at 123;
      // otherwise the initial width comes back.
      return A == pcParDefaut && prise;
    };
    Repondre([](const TParametresPersonnalisation &P, TResultatPersonnalisation &) {
      // The reset is called while the dialog is open, and the dialog then abandons. The width is
      // restored all the same, so the reset acts at once and does not depend on the dialog being
      // accepted.
      P.Reinitialiser();
      return false;
    });
    TPoint position;
    liste_->PersonnaliserColonnes({}, {}, {}, {}, 0, true, position);
    EXPECT_EQ(liste_->GetLargeurColonne(QStringLiteral("C2")), prise ? 123 : initiale);
  }
}

// The customisation button opens the dialog, the fixed columns kept fixed, unless the owner
// takes the click.
TEST_F(PersonnalisationColonnesListe, LeBoutonClePersonnaliseSaufSiLeProprietaireLePrend) {
  // One fixed column, so the first descriptor must be marked as fixed and the last must not.
  liste_->SetFixedCols(1);
  TParametresPersonnalisation recu;
  Repondre([&](const TParametresPersonnalisation &P, TResultatPersonnalisation &) {
    recu = P;
    return false;
  });
  liste_->CliquerBoutonInterne(bCle);
  ASSERT_EQ(dialogues_, 1);
  ASSERT_FALSE(recu.Colonnes.empty());
  EXPECT_TRUE(recu.Colonnes.front().Fixe);
  EXPECT_FALSE(recu.Colonnes.back().Fixe);
  int prises = 0;
  // Attached after the first click, so the same button is tried without and then with an owner's
  // handler.
  liste_->OnBoutonCleClick = [&](TComponent *Sender) {
    EXPECT_EQ(Sender, liste_);
    ++prises;
  };
  liste_->CliquerBoutonInterne(bCle);
  EXPECT_EQ(prises, 1);
  EXPECT_EQ(dialogues_, 1) << "the owner's handler replaces the dialog";
}

}  // namespace persistance_colonnes_liste_test
