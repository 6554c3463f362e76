// The grid's keyboard: keys sent to the grid's window move the current row and the selection,
// and typed characters find a row in the sorted column (type-ahead) until the search timer ends
// the sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include <QApplication>
#include <QKeyEvent>

#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/RechercheClavier.h"
#include "listgrid/recherche/ClesRecherche.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace {

using outils_grille::TestGrille;

// A text column whose cells are given row by row.
class TColonneTextes : public TInfoColonne {
 public:
  explicit TColonneTextes(std::vector<QString> ATextes)
      : TInfoColonne(QStringLiteral("T"), 80, QString()), textes(std::move(ATextes)) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    ++lectures;
    if (ANumero < 1 || ANumero > textes.size()) return false;
    ACell.FDrawCell = dwTexte;
    ACell.FTexte = textes[ANumero - 1];
    return true;
  }
  bool GenreCellules(TypeDrawCell &AGenre) override {
    if (!declare) return false;
    AGenre = dwTexte;
    return true;
  }
  std::vector<QString> textes;
  // Whether the column says its cells hold text, and the cells described so far.
  bool declare = false;
  int lectures = 0;
};

// An adapter that only tells the sort direction.
class TAdaptateurSens : public outils_grille::TAdaptateurVide {
 public:
  TypeSensTri GetSensTri() override { return sens; }
  TypeSensTri sens;
};

// The library options a test changes, put back after it.
class TOptionsGardees {
 public:
  TOptionsGardees() : sauvegarde_(OptionsLibrairies()) {}
  ~TOptionsGardees() { OptionsLibrairies() = sauvegarde_; }

 private:
  TypeOptionsLibrairies sauvegarde_;
};

class ClavierListe : public TestGrille {
 protected:
  // ANombre data rows under one title row, in row mode; the grid has the focus.
  void Preparer(int ANombre) {
    AjouterColonnes(3);
    Grille()->SetColCount(3);
    Grille()->SetRowCount(ANombre + 1);
    Grille()->SetFocus();
  }
  void Appuyer(int ACleQt, Qt::KeyboardModifiers AMods = Qt::NoModifier,
               const QString &ATexte = QString()) {
    outils::Touche(Grille(), ACleQt, AMods, ATexte);
  }
  void Taper(const QString &ATexte) {
    for (QChar c : ATexte) Appuyer(Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, c);
  }
  TOptionsGardees options_;
};

struct CasTouche {
  const char *nom;
  int depart;  // grid row selected first
  int cle;     // Qt key
  Qt::KeyboardModifiers mods;
  std::set<int> refusees;  // grid rows the owner does not let select
  int courante;            // expected current row
  int selectionnee;        // expected single selected data row, 0 for "as it was"
};

TEST_F(ClavierListe, LesTouchesDeplacentLaLigneCouranteEtLaSelection) {
  // 40 data rows (grid rows 1 to 40); about fourteen show at once.
  const std::vector<CasTouche> cas = {
      {"Page Down on the last page lands on the last row", 35, Qt::Key_PageDown, {}, {}, 40, 40},
      {"Page Up near the top lands on the first data row", 3, Qt::Key_PageUp, {}, {}, 1, 1},
      {"Down on the last row stays", 40, Qt::Key_Down, {}, {}, 40, 40},
      {"Down on the last selectable row stays", 38, Qt::Key_Down, {}, {39, 40}, 38, 38},
      {"Down skips a row that cannot be selected", 5, Qt::Key_Down, {}, {6}, 7, 7},
      {"Up moves one row", 5, Qt::Key_Up, {}, {}, 4, 4},
      {"End in row mode goes to the last row", 2, Qt::Key_End, {}, {}, 40, 40},
      {"Ctrl+Home goes to the first data row", 20, Qt::Key_Home, Qt::ControlModifier, {}, 1, 1},
      {"Home onto an unselectable first row moves without selecting",
       20,
       Qt::Key_Home,
       {},
       {1},
       1,
       20},
  };
  Preparer(40);
  std::set<int> refusees;
  liste_->SurRequeteSelection = [&](TComponent *, TListCoord C) { return !refusees.count(C.Y); };
  for (const CasTouche &c : cas) {
    SCOPED_TRACE(c.nom);
    refusees.clear();
    Grille()->Selection().SelectionnerLigne(TListCoord{1, c.depart});
    refusees = c.refusees;
    Appuyer(c.cle, c.mods);
    EXPECT_EQ(Grille()->GetCourante().Y, c.courante);
    ASSERT_EQ(Grille()->NbLignesSelectionnees(), 1);
    EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), c.selectionnee);
    // The current row is always in view after a move.
    EXPECT_GE(Grille()->GetCourante().Y, Grille()->GetTopRow());
  }
}

TEST_F(ClavierListe, SansLigneDeDonneesToutesLesTouchesSontAvalees) {
  Preparer(0);
  const TListCoord avant = Grille()->GetCourante();
  for (Word cle : {VK_DOWN, VK_NEXT, VK_HOME, VK_DELETE, Word('A')}) {
    Word k = cle;
    Grille()->KeyDown(k, {});
    EXPECT_EQ(k, 0) << cle;
  }
  EXPECT_EQ(Grille()->GetCourante(), avant);
}

TEST_F(ClavierListe, ShiftEtendLaPlageEtLeProprietaireLeSait) {
  Preparer(10);
  std::vector<int> etats;
  liste_->SurSelectionClavier = [&](TComponent *) { etats.push_back(1); };
  Grille()->Selection().SelectionnerLigne(TListCoord{1, 3});
  Appuyer(Qt::Key_Down, Qt::ShiftModifier);
  Appuyer(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Grille()->NbLignesSelectionnees(), 3);
  EXPECT_EQ(Grille()->GetCourante().Y, 5);
  EXPECT_EQ(etats.size(), 2u);
  // A plain arrow starts again from one row.
  Appuyer(Qt::Key_Down);
  EXPECT_EQ(Grille()->NbLignesSelectionnees(), 1);
  EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), 6);
}

// Ctrl+Down moves the view one row and leaves the current row: the move ends with the current
// cell unchanged, yet the view must still scroll.
TEST_F(ClavierListe, CtrlBasFaitDefilerSansBougerLaLigneCourante) {
  Preparer(60);
  Grille()->Selection().SelectionnerLigne(TListCoord{1, 2});
  const int haut = Grille()->GetTopRow();
  Appuyer(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Grille()->GetTopRow(), haut + 1);
  EXPECT_EQ(Grille()->GetCourante().Y, 2);
  Appuyer(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Grille()->GetTopRow(), haut);
}

TEST_F(ClavierListe, SuppressionDemandeeSeulementQuandPermise) {
  Preparer(5);
  int demandes = 0;
  liste_->SurSuppression = [&](TComponent *) { ++demandes; };
  bool permise = false;
  liste_->SurRequeteSuppression = [&](TComponent *, TListCoord) { return permise; };
  Grille()->Selection().SelectionnerLigne(TListCoord{1, 2});
  Appuyer(Qt::Key_Delete);
  EXPECT_EQ(demandes, 0) << "without AvecSuppression";
  TEdTOptions o = Grille()->GetEdTOptions();
  o.Include(AvecSuppression);
  Grille()->SetEdTOptions(o);
  Appuyer(Qt::Key_Delete);
  EXPECT_EQ(demandes, 0) << "the owner refuses";
  permise = true;
  Appuyer(Qt::Key_Delete);
  EXPECT_EQ(demandes, 1);
}

TEST_F(ClavierListe, LeProprietaireVoitLaToucheAvantLaGrille) {
  Preparer(10);
  Grille()->Selection().SelectionnerLigne(TListCoord{1, 3});
  std::vector<Word> vues;
  liste_->OnKeyDown = [&](TComponent *, Word &AKey, TShiftState) {
    vues.push_back(AKey);
    if (AKey == VK_DOWN) AKey = 0;
  };
  Appuyer(Qt::Key_Down);
  EXPECT_EQ(Grille()->GetCourante().Y, 3) << "the owner kept Down for itself";
  Appuyer(Qt::Key_Up);
  EXPECT_EQ(Grille()->GetCourante().Y, 2);
  EXPECT_EQ(vues, (std::vector<Word>{VK_DOWN, VK_UP}));
}

// Holding Ctrl frames the cell under the mouse; releasing it takes the frame away.
TEST_F(ClavierListe, CtrlEncadreLaCelluleSousLaSourisJusquAuRelachement) {
  Preparer(10);
  Grille()->Repaint();
  const TRect r = Grille()->CellRect(2, 3);
  const TPoint centre =
      Grille()->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  SetCursorPos(centre.X, centre.Y);
  const TListCoord courante = Grille()->GetCourante();
  QKeyEvent appui(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(Grille()->GetWidget(), &appui);
  EXPECT_EQ(Grille()->GetCelluleChaude(), (TListCoord{2, 3}));
  EXPECT_TRUE(Grille()->GetDrapeauxSurvol() & TVelmoListe::SurvolCadreCtrl);
  EXPECT_FALSE(Grille()->AfficherCadreCtrl()) << "a shown frame is not framed again";
  EXPECT_EQ(Grille()->GetCourante(), courante) << "Ctrl moves nothing";
  QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(Grille()->GetWidget(), &relache);
  EXPECT_FALSE(Grille()->GetDrapeauxSurvol() & TVelmoListe::SurvolCadreCtrl);
  // Below the last row there is no cell to frame.
  const TPoint dessous = Grille()->ClientToScreen(TPoint(10, Grille()->GetClientHeight() - 2));
  SetCursorPos(dessous.X, dessous.Y);
  EXPECT_FALSE(Grille()->AfficherCadreCtrl());
  EXPECT_FALSE(Grille()->GetDrapeauxSurvol() & TVelmoListe::SurvolCadreCtrl);
}

// Rows 1 to 4 show articles 10 to 40 of a tree adapter: 10 is a group row over 20 and 30, 40 a
// row without parent.
TEST_F(ClavierListe, LesFlechesHorizontalesParcourentLArbre) {
  struct Cas {
    const char *nom;
    int depart;
    bool deploye;
    int cle;
    int courante;
    std::vector<std::pair<int32_t, bool>> deploiements;
  };
  const Cas cas[] = {
      {"Right on a collapsed group row expands it and stays",
       1,
       false,
       Qt::Key_Right,
       1,
       {{10, true}}},
      {"Left on an expanded group row collapses it and stays",
       1,
       true,
       Qt::Key_Left,
       1,
       {{10, false}}},
      {"Right on an expanded group row goes to its first child", 1, true, Qt::Key_Right, 2, {}},
      {"Left on a child goes to its parent", 3, true, Qt::Key_Left, 1, {}},
      {"Left on a row without parent stays", 4, true, Qt::Key_Left, 4, {}},
      {"Right on a row without children stays", 4, true, Qt::Key_Right, 4, {}},
  };
  Preparer(4);
  outils_grille::TIndexDixFois index(4);
  auto interface = CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurArbre>();
  auto *arbre = dynamic_cast<outils_grille::TAdaptateurArbre *>(interface.get());
  arbre->index = &index;
  arbre->parents = {{20, 10}, {30, 10}};
  Grille()->SetInterfaceurListe(interface);
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TypeInfoCumul g = TypeInfoCumul::CreateLevel(c.deploye, 1, 2, dcLigne);
    g.OptionsCumul.Include(ocDeployable);
    g.OptionsCumul.Include(ocSelectionnable);
    g.NumeroArticle = 10;
    arbre->groupes = {{10, g}};
    arbre->deploiements.clear();
    Grille()->Selection().SelectionnerLigne(TListCoord{1, c.depart});
    Appuyer(c.cle);
    EXPECT_EQ(Grille()->GetCourante().Y, c.courante);
    EXPECT_EQ(arbre->deploiements, c.deploiements);
  }
  Grille()->SetInterfaceurListe(nullptr);
}

class RechercheClavier : public ClavierListe {
 protected:
  // 10^4 sorted words in the first displayed column, which is the sort criterion.
  void PreparerMots() {
    std::vector<QString> mots;
    for (char a = 'a'; a <= 'z'; ++a)
      for (char b = 'a'; b <= 'z'; ++b)
        for (int i = 0; i < 15 && mots.size() < 10000; ++i)
          mots.push_back(
              QStringLiteral("%1%2%3").arg(QChar(a)).arg(QChar(b)).arg(i, 2, 10, QChar('0')));
    while (mots.size() < 10000) mots.push_back(QStringLiteral("zz%1").arg(mots.size()));
    std::sort(mots.begin(), mots.end());
    mots_ = mots;
    Grille()->Colonnes().AjouterColonne(std::make_unique<TColonneTextes>(mots));
    Grille()->SetColCount(1);
    Grille()->SetFixedCols(0);
    Grille()->SetRowCount(int(mots.size()) + 1);
    liste_->CriteresTri().push_back(TCurseurTri{1, 1, false});
    Grille()->SetFocus();
  }
  int PremiereLigneCommencantPar(const QString &P) const {
    for (size_t i = 0; i < mots_.size(); ++i)
      if (mots_[i].startsWith(P)) return int(i) + 1;
    return -1;
  }
  std::vector<QString> mots_;
};

TEST_F(RechercheClavier, DuTrouveLaPremiereLigneEtLaMinuterieTermineLaSequence) {
  PreparerMots();
  Taper(QStringLiteral("d"));
  EXPECT_EQ(Grille()->RechercheClavier().Delai(), 1300u);
  Taper(QStringLiteral("u"));
  EXPECT_EQ(Grille()->RechercheClavier().Texte(), QStringLiteral("du")) << "typed within the delay";
  const int attendue = PremiereLigneCommencantPar(QStringLiteral("du"));
  ASSERT_GT(attendue, 0);
  EXPECT_EQ(Grille()->GetCourante().Y, attendue);
  ASSERT_EQ(Grille()->NbLignesSelectionnees(), 1);
  EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), attendue);
  EXPECT_GE(attendue, Grille()->GetTopRow()) << "scrolled into view";
  EXPECT_EQ(Grille()->RechercheClavier().Delai(), 1600u);
  // The timer's message ends the sequence; the next character starts a new text.
  Grille()->Perform(WM_TIMER, TVelmoListe::TimerRecherche, 0);
  EXPECT_TRUE(Grille()->RechercheClavier().Texte().isEmpty());
  EXPECT_EQ(Grille()->RechercheClavier().Etat(), 0);
  EXPECT_EQ(Grille()->RechercheClavier().Delai(), 0u);
  Taper(QStringLiteral("b"));
  EXPECT_EQ(Grille()->RechercheClavier().Texte(), QStringLiteral("b"));
  EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), PremiereLigneCommencantPar(QStringLiteral("b")));
}

// The search keys made at the first character serve the whole sequence, unless the rows change
// meanwhile: the next character is then sought among the new rows. A longer text is sought on
// from where the shorter one was found, a shorter one from the start again.
TEST_F(RechercheClavier, LaSequenceSuitLesLignesEtLeTexte) {
  PreparerMots();
  Taper(QStringLiteral("d"));
  ASSERT_EQ(Grille()->GetCourante().Y, PremiereLigneCommencantPar(QStringLiteral("d")));
  auto *col = static_cast<TColonneTextes *>(Grille()->Colonnes().GetColonneAffichee(1));
  col->textes.erase(col->textes.begin(), col->textes.begin() + 1000);
  mots_ = col->textes;
  Grille()->SetRowCount(int(mots_.size()) + 1);
  Taper(QStringLiteral("u"));
  EXPECT_EQ(Grille()->RechercheClavier().Texte(), QStringLiteral("du"));
  EXPECT_EQ(Grille()->GetCourante().Y, PremiereLigneCommencantPar(QStringLiteral("du")));
  // A shorter text may start rows before the longer one's.
  Appuyer(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
  EXPECT_EQ(Grille()->GetCourante().Y, PremiereLigneCommencantPar(QStringLiteral("d")));
}

TEST_F(RechercheClavier, RetourArriereSurTexteVideChercheEncore) {
  PreparerMots();
  Appuyer(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
  EXPECT_TRUE(Grille()->RechercheClavier().Texte().isEmpty());
  EXPECT_EQ(Grille()->RechercheClavier().Etat(), 1);
  EXPECT_EQ(Grille()->RechercheClavier().Delai(), 1000u);
  // Escape ends the sequence.
  Taper(QStringLiteral("c"));
  Appuyer(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  EXPECT_TRUE(Grille()->RechercheClavier().Texte().isEmpty());
  EXPECT_EQ(Grille()->RechercheClavier().Etat(), 0);
}

TEST_F(RechercheClavier, SourcesDeLaRecherche) {
  PreparerMots();
  auto *adaptateur = Creer<TAdaptateurSens>();
  Grille()->SetInterfaceurListe(
      ComPtr<IInterfaceurListe>(static_cast<IInterfaceurListe *>(adaptateur)));
  const int avant = int(Grille()->LigneSelectionnee(1));

  // Sorted descending, automatic search not allowed and no owner handler: nothing is selected.
  adaptateur->sens.Sens1 = -1;
  OptionsLibrairies().AutoriserParseurListeAutomatique = false;
  Taper(QStringLiteral("m"));
  EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), avant);
  EXPECT_LT(Grille()->RechercheClavier().Resultat().Index, 0);
  Grille()->Perform(WM_TIMER, TVelmoListe::TimerRecherche, 0);

  // The owner's answer is a data-row number, never mirrored.
  liste_->SurParseur = [](TComponent *, const QString &T) {
    return T == QStringLiteral("m") ? 7 : -1;
  };
  Taper(QStringLiteral("m"));
  EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), 7);
  EXPECT_EQ(Grille()->RechercheClavier().Etat(), 2);
  Grille()->Perform(WM_TIMER, TVelmoListe::TimerRecherche, 0);

  // Forced grid search, descending: the cells are read bottom up and the row mirrored.
  OptionsLibrairies().AutoriserParseurListeAutomatique = true;
  OptionsLibrairies().ForcerParseurListeAutomatique = true;
  auto *col = static_cast<TColonneTextes *>(Grille()->Colonnes().GetColonneAffichee(1));
  std::reverse(col->textes.begin(), col->textes.end());
  Taper(QStringLiteral("d"));
  Taper(QStringLiteral("u"));
  const int attendue = PremiereLigneCommencantPar(QStringLiteral("du"));
  EXPECT_EQ(Grille()->RechercheClavier().Etat(), 1);
  EXPECT_EQ(col->textes[size_t(Grille()->LigneSelectionnee(1)) - 1], mots_[size_t(attendue) - 1]);
}

// Typed on a collapsed group that is the list's last row, the text is sought among the group's
// rows, of which none shows: nothing is found and the selection stays.
TEST_F(RechercheClavier, UnGroupeEnDerniereLigneNeTrouveRienSousLui) {
  PreparerMots();
  OptionsLibrairies().AutoriserParseurListeAutomatique = true;
  const int derniere = int(mots_.size());
  outils_grille::TIndexDixFois index(derniere);
  auto interface = CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurArbre>();
  auto *arbre = dynamic_cast<outils_grille::TAdaptateurArbre *>(interface.get());
  arbre->index = &index;
  TypeInfoCumul g = TypeInfoCumul::CreateLevel(false, 1, 2, dcLigne);
  g.OptionsCumul.Include(ocDeployable);
  g.OptionsCumul.Include(ocSelectionnable);
  g.NumeroArticle = derniere * 10;
  arbre->groupes = {{g.NumeroArticle, g}};
  arbre->parents = {{g.NumeroArticle + 1, g.NumeroArticle}};
  Grille()->SetInterfaceurListe(interface);
  Grille()->Selection().SelectionnerLigne(TListCoord{0, derniere});
  ASSERT_EQ(int(Grille()->LigneSelectionnee(1)), derniere);
  Taper(QStringLiteral("d"));
  EXPECT_LT(Grille()->RechercheClavier().Resultat().Index, 0);
  EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), derniere);
  Grille()->SetInterfaceurListe(nullptr);
}

// Every field of a search's answer, to compare two answers at once.
auto Champs(const TMatchParse &M) {
  return std::make_tuple(int(M.Methode), M.Index, int(M.Ponderation), M.Avant, M.Profondeur,
                         M.Distance, int(M.TypeCell));
}

// A column that says its cells hold text gives every keystroke the answer the walk over all its
// cells gives, reading its cells only down to the row found (all of them when none starts with
// the text, or when the list is sorted the other way).
TEST_F(RechercheClavier, UneColonneQuiDitSonGenreDonneLaMemeReponseEnLisantMoins) {
  PreparerMots();
  auto *adaptateur = Creer<TAdaptateurSens>();
  Grille()->SetInterfaceurListe(
      ComPtr<IInterfaceurListe>(static_cast<IInterfaceurListe *>(adaptateur)));
  OptionsLibrairies().AutoriserParseurListeAutomatique = true;
  OptionsLibrairies().ForcerParseurListeAutomatique = true;
  auto *col = static_cast<TColonneTextes *>(Grille()->Colonnes().GetColonneAffichee(1));
  struct TCas {
    const char *Nom;
    QString Frappes;  // \b: backspace
    bool Descendant;
    int LecturesMax;  // of the declaring column, over the sequence, besides the paints
  };
  // The cells the grid's paints describe meanwhile: a few screens.
  constexpr int Peintures = 400;
  const int tout = int(mots_.size()) + 1;
  const std::vector<TCas> cas = {
      {"près du haut", QStringLiteral("ab"), false, 4096},
      {"au milieu puis plus loin", QStringLiteral("mu"), false, tout},
      {"près du bas", QStringLiteral("zz"), false, tout},
      {"retour arrière", QStringLiteral("du\bx"), false, tout},
      {"majuscules et accents", QStringLiteral("É"), false, tout / 2},
      {"aucune ligne", QStringLiteral("zzz9"), false, tout},
      {"chiffres", QStringLiteral("12"), false, tout},
      {"liste descendante", QStringLiteral("du"), true, tout},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    adaptateur->sens.Sens1 = c.Descendant ? -1 : 1;
    std::vector<std::pair<TMatchParse, int>> attendus;
    for (bool declare : {false, true}) {
      col->declare = declare;
      col->lectures = 0;
      Grille()->ReinitialiserRecherche();
      Grille()->Selection().SelectionnerLigne(TListCoord{0, 1});
      for (int i = 0; i < c.Frappes.size(); ++i) {
        const QChar k = c.Frappes[i];
        if (k == u'\b')
          Appuyer(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        else
          Appuyer(Qt::Key_A, Qt::NoModifier, QString(k));
        const TMatchParse r = Grille()->RechercheClavier().Resultat();
        const std::pair<TMatchParse, int> obtenu{r, int(Grille()->LigneSelectionnee(1))};
        if (!declare) {
          attendus.push_back(obtenu);
          continue;
        }
        SCOPED_TRACE(i);
        EXPECT_EQ(Champs(r), Champs(attendus[size_t(i)].first));
        EXPECT_EQ(obtenu.second, attendus[size_t(i)].second);
      }
      if (declare) {
        EXPECT_LE(col->lectures, c.LecturesMax + Peintures);
      }
    }
  }
}

// In cell mode the horizontal arrows step over merged cells whole, in both directions: going
// left from a merged cell lands on its plain neighbour, not its own span further.
TEST_F(ClavierListe, LesFlechesHorizontalesFranchissentLesCellulesFusionnees) {
  for (int e : {0, 0, 0, 3, 0, 0, 1})
    Grille()->Colonnes().AjouterColonne(std::make_unique<outils_grille::TColonneFusion>(
        QStringLiteral("F%1").arg(Grille()->GetColonnesAffichees()->Count() + 1), e));
  Grille()->SetColCount(7);
  Grille()->SetRowCount(4);
  Grille()->SetInterfaceurListe(
      CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurVide>());
  Grille()->SetOptions(TListOptions{goCellSelect});
  Grille()->SetFocus();
  Grille()->Selection().SelectionnerCellule(TListCoord{3, 2});
  Appuyer(Qt::Key_Right);
  EXPECT_EQ(Grille()->GetCourante().X, 6) << "over the three merged columns";
  Appuyer(Qt::Key_Left);
  EXPECT_EQ(Grille()->GetCourante().X, 3) << "onto the merged cell's origin";
  Appuyer(Qt::Key_Left);
  EXPECT_EQ(Grille()->GetCourante().X, 2) << "the plain neighbour";
  Appuyer(Qt::Key_Left);
  Appuyer(Qt::Key_Left);
  EXPECT_EQ(Grille()->GetCourante().X, Grille()->GetFixedCols()) << "never into the fixed columns";
}

// A column of texts or dates that answers the type-ahead's keys itself, or lets the base
// describe each cell for them; it counts both.
class TColonneCles : public TInfoColonne {
 public:
  TColonneCles(std::vector<QString> ATextes, std::vector<double> ADates)
      : TInfoColonne(QStringLiteral("K"), 80, QString()),
        textes(std::move(ATextes)),
        dates(std::move(ADates)) {}
  size_t Nombre() const { return dates.empty() ? textes.size() : dates.size(); }
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    ++descriptions;
    if (ANumero < 1 || ANumero > Nombre()) return false;
    ACell = dates.empty() ? TypeInfosCell::CreateStd(textes[ANumero - 1], taLeftJustify, {})
                          : TypeInfosCell::CreateDate(dates[ANumero - 1], FormatDate);
    return true;
  }
  bool GetCleRecherche(uint32_t ANumero, TypeCleRecherche &ACle) override {
    if (!parCles) return TInfoColonne::GetCleRecherche(ANumero, ACle);
    ++cles;
    if (ANumero < 1 || ANumero > Nombre()) return false;
    ACle = dates.empty() ? TypeCleRecherche::Std(textes[ANumero - 1])
                         : TypeCleRecherche::Date(dates[ANumero - 1], FormatDate);
    return true;
  }
  bool GenreCellules(TypeDrawCell &AGenre) override {
    if (!declare) return false;
    AGenre = dates.empty() ? dwTexte : dwDate;
    return true;
  }
  static inline const TypeDateTimeFormat FormatDate{dfAnnee4Digits};
  std::vector<QString> textes;
  std::vector<double> dates;
  bool parCles = false, declare = false;
  int descriptions = 0, cles = 0;
};

// A column answering the type-ahead's keys itself gives every keystroke the answer its described
// cells give, and the search then describes no cell (only the paints do): for text and date
// columns, whether they declare their kind or not, ascending and descending.
TEST_F(RechercheClavier, UneColonneQuiDonneSesClesRepondCommeSesCellulesSansLesDecrire) {
  auto *adaptateur = Creer<TAdaptateurSens>();
  Grille()->SetInterfaceurListe(
      ComPtr<IInterfaceurListe>(static_cast<IInterfaceurListe *>(adaptateur)));
  OptionsLibrairies().AutoriserParseurListeAutomatique = true;
  OptionsLibrairies().ForcerParseurListeAutomatique = true;
  std::vector<QString> mots;
  for (char a = 'a'; a <= 'z'; ++a)
    for (int i = 0; i < 40; ++i)
      mots.push_back(QStringLiteral("%1%2").arg(QChar(a)).arg(i, 2, 10, QChar('0')));
  // Sorted dates from 1 January 2020, about four a day, with a few empty and out-of-range ones
  // (no text) at the top.
  std::vector<double> dates = {0, -3, 4.0e6};
  for (int i = 0; i < 1000; ++i) dates.push_back(43831.0 + i / 4.0);
  struct TCas {
    const char *Nom;
    bool Dates;
    QString Frappes;
    bool Descendant;
    bool Declare;
  };
  const std::vector<TCas> cas = {
      {"texte, début", false, QStringLiteral("b0"), false, true},
      {"texte sans genre déclaré", false, QStringLiteral("m1"), false, false},
      {"texte, aucune ligne", false, QStringLiteral("zz"), false, true},
      {"texte descendant", false, QStringLiteral("q"), true, true},
      {"dates, un jour", true, QStringLiteral("12"), false, true},
      {"dates, jour et mois", true, QStringLiteral("3/2"), false, false},
      {"dates descendantes", true, QStringLiteral("20"), true, false},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    Grille()->Colonnes().SupprimerColonnes();
    auto colonne = std::make_unique<TColonneCles>(c.Dates ? std::vector<QString>{} : mots,
                                                  c.Dates ? dates : std::vector<double>{});
    TColonneCles *col = colonne.get();
    col->declare = c.Declare;
    Grille()->Colonnes().AjouterColonne(std::move(colonne));
    Grille()->SetColCount(1);
    Grille()->SetFixedCols(0);
    Grille()->SetRowCount(int(col->Nombre()) + 1);
    if (liste_->CriteresTri().empty()) liste_->CriteresTri().push_back(TCurseurTri{1, 1, false});
    liste_->CriteresTri()[0].FNumeroColonne = col->Numero;
    adaptateur->sens.Sens1 = c.Descendant ? -1 : 1;
    std::vector<std::pair<TMatchParse, int>> attendus;
    for (bool parCles : {false, true}) {
      col->parCles = parCles;
      Grille()->ReinitialiserRecherche();
      Grille()->Selection().SelectionnerLigne(TListCoord{0, 1});
      col->descriptions = 0;
      col->cles = 0;
      for (int i = 0; i < c.Frappes.size(); ++i) {
        Appuyer(Qt::Key_A, Qt::NoModifier, QString(c.Frappes[i]));
        const std::pair<TMatchParse, int> obtenu{Grille()->RechercheClavier().Resultat(),
                                                 int(Grille()->LigneSelectionnee(1))};
        if (!parCles) {
          attendus.push_back(obtenu);
          continue;
        }
        SCOPED_TRACE(i);
        EXPECT_EQ(Champs(obtenu.first), Champs(attendus[size_t(i)].first));
        EXPECT_EQ(obtenu.second, attendus[size_t(i)].second);
      }
      if (parCles) {
        EXPECT_GT(col->cles, 0);
        // The cells the grid's paints describe meanwhile: a few screens.
        EXPECT_LE(col->descriptions, 400);
      }
    }
    EXPECT_GE(attendus.front().first.Index, 0) << "the sequence finds a row";
  }
}

}  // namespace
