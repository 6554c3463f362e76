// The selection list's editing, moves and input on a shown form, with a content of 20 ranks by 3
// columns that edits its cells in place through the grid's text field (each edit's key or text
// given from inside the edit's own loop) and a container recording what it hears: the pencil and
// F2 during an edit, the creation row step by step, exceptions offered to the content, the arrows
// and the choice following a moved row, the Delete key, Shift ranges and the double click on a
// box by the mouse, and the typed-text search.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/saisies/I_Saisies.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/saisie/Saisies.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/Entrees.h"
#include "tests/listgrid/skinliste/OutilsListeSelec.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

using namespace Qt::StringLiterals;

namespace liste_selec_saisie_test {

using Rangs = std::vector<int32_t>;

// One in-place edit of the content: what it was asked, and how it ended.
struct TAppel {
  // Compared whole against the expected calls, so a wrong kind, column or order fails a test as
  // surely as a missing call. Rang is the rank received on entry, before the edit changes it: a
  // created row is recorded with -1 even though Editer then hands back 20.
  int32_t Genre, Colonne, Rang;
  bool operator==(const TAppel &) const = default;
};

// The content double behind the tests. Its plain fields are set by a test to steer the answers,
// and its vectors log what the frame asked. The logs only grow, so a test that runs several cases
// takes a fresh content per case, clears the logs, or looks at the last entry alone.
class TContenuSaisie : public TContenuSelec {
 public:
  TContenuSaisie() : TContenuSelec(false) {}
  // Logs the checked ranks alone and accepts every choice, so the size of validations is the
  // number of times the list was validated.
  bool ValiderChoix(TListeSelec *, const Rangs &ACoches, const Rangs &) override {
    validations.push_back(ACoches);
    return true;
  }
  // A first load starts from no choice; a reload keeps the frame's.
  bool Charger(TListeSelec *, Rangs &ACoches, Rangs &ADecoches, int32_t &ANbLignes,
               bool AConserverSelection) override {
    if (!AConserverSelection) {
      ACoches.clear();
      ADecoches.clear();
    }
    // The count is read again at every load, which is how a row added by Editer reaches the frame:
    // once lignes has gone from 20 to 21, the next load reports 21.
    ANbLignes = lignes;
    return false;
  }
  QString GetTexteCellule(TListeSelec *, int32_t ACol, int32_t ARang) override {
    if (ARang == rangLong) return QString(200, u'x');
    return u"L%1C%2"_s.arg(ARang).arg(ACol);
  }
  // The base class gives the hint text, but the forcing flag is overwritten whatever the base set:
  // it is true for rangForce and false for the other ranks.
  QString GetHintCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang, bool &AForcer) override {
    const QString hint = TContenuSelec::GetHintCellule(AListe, ACol, ARang, AForcer);
    AForcer = ARang == rangForce;
    return hint;
  }
  // A rank outside noms, or any rank when noms is empty, gives a null string instead of reading
  // out of bounds. The names are thus separate from the cell texts that GetTexteCellule makes.
  QString GetTexteRecherche(TListeSelec *, int32_t, int32_t ARang) override {
    return ARang >= 0 && ARang < noms.size() ? noms[ARang] : QString();
  }
  // Ranks missing from etats count as unchecked, so a test lists only the boxes that start in
  // another state.
  TypeEtatCoche GetEtatCoche(TListeSelec *, int32_t ARang) override {
    auto it = etats.find(ARang);
    return it == etats.end() ? cEtatDecoche : it->second;
  }
  // With a script, each edit opens the grid's text field over its cell and the next step of the
  // script runs inside that field's loop; without one the edit answers at once.
  bool Editer(TListeSelec *AListe, int32_t AGenre, int32_t ACol, int32_t &ARang) override {
    // Logged before any raise or early return, so a failed or cancelled edit still counts as a
    // call.
    appels.push_back({AGenre, ACol, ARang});
    if (lever == 0) throw Exception(u"édition"_s);
    // Reached only when lever is not 0, which is why a test wanting this exception first puts
    // lever back to -1.
    if (leverAutre) throw std::runtime_error("autre");
    if (script.empty()) {
      // A content that moves the edited row (a re-sort) says so once, with a success.
      if (saut != 0) {
        // The shift is cleared as it is used, so only one edit moves the row. With saut 3 and rank
        // 2 the caller gets 5 and a success; the next call finds 0 and falls through to reponse.
        ARang += std::exchange(saut, 0);
        return true;
      }
      return reponse;
    }
    // The step must be queued before the edit opens, because EditerCelluleListe returns only once
    // the field has closed. When the script has run out, the default step ends the entry so that
    // an unexpected edit cannot leave the loop waiting. Such an edit leaves prochaine unchanged
    // and shows up in appels instead.
    outils::PendantBoucle(prochaine < script.size() ? script[prochaine++] : [] {
      TSingletonGestionSaisies::SortirSiEnSaisie(true);
    });
    TVelmoListe *grille = AListe->ListeChoix->GetGrille();
    // The edit works on a local copy and the typed text is dropped: the tests look at the sequence
    // of calls, and the cells keep the text computed from their rank and column.
    QString texte = GetTexteCellule(AListe, ACol, ARang);
    TypeToucheDeValidation touche = tvAucune;
    if (!EditerCelluleListe(grille, AListe->GetColonneGrille(ACol), AListe->GetLigneGrille(ARang),
                            {}, texte, touche))
      return false;
    // The creation row's last column makes the row.
    if (AGenre == 2 && ACol == 1) ARang = lignes++;
    return true;
  }
  // The step is logged before a possible raise. Step 0 never raises, so with lever at 1 the row
  // edit must get past it, which needs controleLigne to be true; with controleLigne false it stops
  // there.
  bool ControlerEditionLigne(TListeSelec *, int32_t AEtape, int32_t &) override {
    etapesLigne.push_back(AEtape);
    if (lever == 1 && AEtape != 0) throw Exception(u"ligne"_s);
    return controleLigne;
  }
  void SurEtatEdition(TListeSelec *, uint8_t AEtat) override {
    etatsCreation.push_back(AEtat);
    // State 3 is the one reported after the creation row's last column, so the raise comes once
    // the edits themselves have succeeded.
    if (lever == 2 && AEtat == 3) throw Exception(u"création"_s);
  }
  // True swallows the exception and false lets it go on. The code is logged either way, which
  // shows that the content was asked before the exception escaped.
  bool GererException(int32_t ACode, const Exception &) override {
    codes.push_back(ACode);
    return absorber;
  }
  // Each request is logged, granted or not, so its count can be compared with suppressions and
  // refus to see how a request ended.
  bool PeutSupprimer(TListeSelec *, const Rangs &ARangs, QString &AMessage) override {
    demandesSuppression.push_back(ARangs);
    AMessage.clear();
    return peutSupprimer;
  }
  void SuppressionRefusee(TListeSelec *, const Rangs &ARangs) override { refus.push_back(ARangs); }
  bool Supprimer(TListeSelec *, const Rangs &ARangs) override {
    // Both raises come before the logging, so suppressions holds only deletions that went through.
    if (lever == 3) throw Exception(u"suppression"_s);
    if (leverAutre) throw std::runtime_error("autre");
    suppressions.push_back(ARangs);
    return true;
  }
  // Logs the two ranks, leaves the rows as they are and answers with the destination as the row's
  // new rank.
  int32_t Deplacer(TListeSelec *, const TypeCoordListeSelec &AOrigine,
                   const TypeCoordListeSelec &ADestination) override {
    deplacements.emplace_back(AOrigine.Rang, ADestination.Rang);
    return ADestination.Rang;
  }
  bool CocheVerrouillee(int32_t ARang) override { return verrouillees.contains(ARang); }
  void SurRechercheTrouvee(TListeSelec *, int32_t ARang) override { trouvees.push_back(ARang); }
  // The question is logged before the answer, so a test can tell a refusal by the content from one
  // the frame gave without asking.
  bool EstSelectionnable(TListeSelec *, int32_t ARang, int32_t ACol) override {
    questionsSelection.emplace_back(ARang, ACol);
    return !refusees.contains(ARang);
  }
  void SurSelectionner(TListeSelec *, int32_t ARang, int32_t, bool &) override {
    selectionnes.push_back(ARang);
  }

  // Ranks run from 0 to lignes - 1. The creation row's last column takes the present count as the
  // new rank and then adds one: the new row gets rank 20 and lignes becomes 21.
  int lignes = 20;
  // The default of -10 matches no row, not even the creation row, whose rank is -1.
  int32_t rangLong = -10, rangForce = -10;
  std::map<int32_t, TypeEtatCoche> etats;
  std::set<int32_t> verrouillees, refusees;
  std::vector<std::pair<int32_t, int32_t>> questionsSelection;
  Rangs selectionnes;
  QStringList noms;
  std::vector<std::function<void()>> script;
  // Index of the next script step. Tests compare it with the number of steps to make sure that
  // each one ran, since a step that never runs would also never report a failure.
  size_t prochaine = 0;
  // The answer of an edit without a script: true for a success, false for a cancelled edit.
  bool reponse = true;
  int32_t saut = 0;
  bool controleLigne = false;
  bool peutSupprimer = true;
  bool absorber = true;
  bool leverAutre = false;
  // 0 is a cell edit, 1 a row edit, 2 a creation and 3 a deletion; -1 raises nothing.
  int lever = -1;  // the code of the operation that raises
  std::vector<TAppel> appels;
  std::vector<int32_t> etapesLigne, codes, trouvees;
  std::vector<uint8_t> etatsCreation;
  std::vector<Rangs> validations, demandesSuppression, refus, suppressions;
  std::vector<std::pair<int32_t, int32_t>> deplacements;
};

using outils_liste_selec::ContainerTemoin;

// Puts a frame with three columns on a form and gives the tests helpers that speak in the
// content's terms (column identifier and rank), translated to grid cells through the frame. In
// those terms column -1 is the check column and rank -1 the creation row.
class ListeSelecSaisie : public outils::TestFiches {
 protected:
  ListeSelecSaisie() {
    cadre_ = outils_liste_selec::PoserCadre(fiche_, &container_, 480, {100, 80, 60});
  }
  // The form goes first, while the container and the content it works with are still alive. The
  // entry singleton is shared by the whole process, so its control is then cleared to keep this
  // test's field from reaching the next test.
  ~ListeSelecSaisie() override {
    fiche_.reset();
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  }
  TVelmoListe *Grille() const { return cadre_->ListeChoix->GetGrille(); }
  // The centre of the content's cell (identifier, rank), in the grid's coordinates.
  TPoint Centre(int32_t AColonne, int32_t ARang) const {
    const TRect r =
        Grille()->CellRect(cadre_->GetColonneGrille(AColonne), cadre_->GetLigneGrille(ARang));
    // An empty rectangle means that the cell is not displayed. The check names the cell, where a
    // click on a meaningless point would only show up later as a puzzling failure.
    EXPECT_FALSE(r.IsEmpty()) << AColonne << ' ' << ARang;
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The field belongs to the grid's components only while a cell is being edited, so null also
  // means that no edit is open.
  TChampsSaisieSimple *Champ() const {
    for (int i = 0; i < Grille()->GetComponentCount(); ++i)
      if (auto *c = dynamic_cast<TChampsSaisieSimple *>(Grille()->GetComponents(i))) return c;
    return nullptr;
  }
  // A script step: the open field (over the grid column expected) gets a key.
  std::function<void()> Frapper(int ACle, int AColonneGrille = -1) {
    // The field is looked up when the step runs, not when the script is built, because it does not
    // exist before the edit opens it.
    return [this, ACle, AColonneGrille] {
      TChampsSaisieSimple *champ = Champ();
      EXPECT_NE(champ, nullptr);
      // Without a field there is nothing to send the key to, so the entry is ended by hand; the
      // test then fails on the expectation above instead of hanging in the edit's loop.
      if (!champ) return TSingletonGestionSaisies::SortirSiEnSaisie(true), void();
      if (AColonneGrille >= 0) {
        // The last fixed row is the creation row, but only the horizontal bounds are used. Testing
        // the field's middle against them leaves room for borders and margins, and the right bound
        // is excluded so that a point between two columns belongs to one of them.
        const TRect r = Grille()->CellRect(AColonneGrille, Grille()->GetFixedRows() - 1);
        const int x = champ->GetLeft() + champ->GetWidth() / 2;
        EXPECT_TRUE(x >= r.Left && x < r.Right) << "the field over grid column " << AColonneGrille;
      }
      champ->SetText(u"neuf"_s);
      outils::Touche(champ, ACle);
    };
  }
  void ClicShift(TPoint APoint) {
    outils::Souris(Grille(), QEvent::MouseButtonPress, APoint, Qt::LeftButton, Qt::ShiftModifier);
    outils::Souris(Grille(), QEvent::MouseButtonRelease, APoint, Qt::LeftButton, Qt::ShiftModifier);
  }
  Rangs Cochees() {
    Rangs r;
    cadre_->GetLignesCochees(r);
    return r;
  }
  // The container and the content are declared before the form, so they are also destroyed after
  // it.
  ContainerTemoin container_;
  TContenuSaisie contenu_;
  std::unique_ptr<TForm> fiche_;
  TListeSelec *cadre_ = nullptr;
};

TEST_F(ListeSelecSaisie, LeCrayonEtF2AttendentLaFinDeLaSaisieEnCours) {
  // The first list names the columns editable in existing rows, the second those editable in the
  // creation row.
  cadre_->DefinirColonnesEditables({1}, {});
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsModification, olsBoutonCrayon}));
  contenu_.script = {[this] {
    ASSERT_NE(Champ(), nullptr) << "the cell is being edited";
    // The function key codes follow one another, so this is the code of F2. It is a variable
    // because the handler takes the key by reference.
    Word f2 = VK_F1 + 1;
    cadre_->ListeChoixKeyDown(f2, {});
    cadre_->ListeChoix->CliquerBoutonInterne(bCrayon);
    EXPECT_TRUE(contenu_.etapesLigne.empty()) << "no row edit starts over the open field";
    // Escape cancels the field, which lets EditerCelluleListe return and the double click below
    // come to its end.
    outils::Touche(Champ(), Qt::Key_Escape);
  }};
  // A double click on an editable cell: the grid's edit sequence, through the column.
  outils::DoubleClic(Grille(), Centre(1, 2));
  EXPECT_EQ(contenu_.appels, (std::vector<TAppel>{{0, 1, 2}}));
  EXPECT_EQ(contenu_.prochaine, 1u);
  // One entry into the edit state and one exit: the two attempts made while the field was open
  // added no pair of their own.
  EXPECT_EQ(container_.editions, (std::vector<bool>{true, false}));
  EXPECT_TRUE(container_.resultats.empty()) << "the double click that edits does not validate";
  // Once the field is gone, F2 asks for the selected row's edit.
  Grille()->SetFocus();
  outils::Touche(Grille(), Qt::Key_F2);
  // The content's controleLigne is false here, so the row edit stops after asking step 0.
  EXPECT_EQ(contenu_.etapesLigne, Rangs{0});
}

TEST_F(ListeSelecSaisie, EntreeSurLaLigneDeCreationCreeEtEnChaineRouvreLaPremiereColonne) {
  struct TCas {
    bool EnChaine;
    std::vector<TAppel> Appels;
    std::vector<uint8_t> Etats;
    uint8_t EtatFinal;
  };
  // Return in column 0 goes on to column 1, and Return there creates the row. In a chain, column 0
  // then opens again on the creation row at rank -1, which adds a third call and the states 0 and
  // 2. The frame ends in state 2 there, against 0 for a single creation.
  const TCas cas[] = {
      {false, {{2, 0, -1}, {2, 1, -1}}, {0, 1, 1, 3}, 0},
      {true, {{2, 0, -1}, {2, 1, -1}, {2, 0, -1}}, {0, 1, 1, 3, 0, 2}, 2},
  };
  // The second content replaces the first: the frame's columns are made again.
  TContenuSaisie contenus[2];
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.EnChaine);
    // Both contents live outside the loop because the first stays attached to the frame until the
    // second replaces it.
    TContenuSaisie &contenu = contenus[k.EnChaine ? 1 : 0];
    container_.editions.clear();
    container_.modifications.clear();
    cadre_->DefinirColonnesEditables({}, {0, 1});
    TypeOptionsListeSelec options{olsAvecCreation, olsModification};
    if (k.EnChaine) options.Include(olsCreationEnChaine);
    ASSERT_TRUE(cadre_->SetContenu(&contenu, options));
    const int c0 = cadre_->GetColonneGrille(0), c1 = cadre_->GetColonneGrille(1);
    contenu.script = {Frapper(Qt::Key_Return, c0), Frapper(Qt::Key_Return, c1)};
    // A chain reopens the creation row after each row made, so a cancelled edit is what brings it
    // to an end.
    if (k.EnChaine) contenu.script.push_back(Frapper(Qt::Key_Escape, c0));
    outils::Clic(Grille(), Centre(0, -1));
    EXPECT_EQ(contenu.appels, k.Appels);
    EXPECT_EQ(contenu.prochaine, contenu.script.size());
    EXPECT_EQ(contenu.etatsCreation, k.Etats);
    EXPECT_EQ(cadre_->GetEtatCreation(), k.EtatFinal);
    // One notification for the row, although two of its columns were edited.
    EXPECT_EQ(container_.modifications, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(cadre_->GetNbLignes(), 21) << "the created row is loaded";
    ASSERT_FALSE(container_.editions.empty());
    EXPECT_TRUE(container_.editions.front());
    EXPECT_FALSE(container_.editions.back()) << "the container leaves its edit state";
  }
  // The contents are locals and die before the frame does, so the frame has to let go of them
  // first.
  cadre_->RetirerContenu();
}

TEST_F(ListeSelecSaisie, UneExceptionEstOfferteAuContenuAvecLeCodeDeLOperation) {
  cadre_->DefinirColonnesEditables({1}, {1});
  const TypeOptionsListeSelec options{olsModification, olsBoutonPoubelle, olsAvecCreation};
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, options));
  // Needed for the row edit: a refusal at step 0 would end it before the later step that raises.
  contenu_.controleLigne = true;
  // The position of each operation is the code the content must receive for it, and also the value
  // of lever that makes it raise.
  const std::function<bool()> operations[] = {
      [&] {
        // The rank is passed by reference and an edit may change it, so each run starts from its
        // own copy.
        int32_t r = 2;
        return cadre_->EditerCellule(r, 1, TRect(), true);
      },
      [&] {
        int32_t r = 2;
        return cadre_->EditerLigne(r);
      },
      [&] { return cadre_->CreerLigne(1, TRect(), true); },
      [&] {
        // Chosen again at each call, as the operation runs twice and needs a row to delete.
        cadre_->SetLignesCochees({3});
        return cadre_->SupprimerSelection();
      },
  };
  for (int code = 0; code < 4; ++code) {
    SCOPED_TRACE(code);
    contenu_.lever = code;
    contenu_.leverAutre = false;
    contenu_.codes.clear();
    container_.editions.clear();
    contenu_.absorber = true;
    // Starts at true so that the false expected below can only come from the operation.
    bool resultat = true;
    EXPECT_NO_THROW(resultat = operations[code]());
    EXPECT_FALSE(resultat) << "a swallowed exception is a failure";
    EXPECT_EQ(contenu_.codes, Rangs{code});
    contenu_.absorber = false;
    // The same operation runs a second time with a content that declines, and the exception must
    // reach the caller. The container's log is not cleared in between, so the exit checked last is
    // that of this run.
    EXPECT_THROW(operations[code](), Exception);
    ASSERT_FALSE(container_.editions.empty());
    EXPECT_FALSE(container_.editions.back()) << "the container leaves its edit state";
  }
  // Another class of exception is not the content's to judge: it goes on at once.
  contenu_.lever = -1;
  contenu_.leverAutre = true;
  contenu_.codes.clear();
  EXPECT_THROW(operations[0](), std::runtime_error);
  EXPECT_THROW(operations[3](), std::runtime_error);
  EXPECT_TRUE(contenu_.codes.empty());
}

TEST_F(ListeSelecSaisie, LesFlechesSuiventLeRangChoisiEtLaRecherche) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsBoutonsFleches}));
  struct TCas {
    int32_t Rang;
    bool Haut, Bas;
  };
  // Of the 20 ranks, 0 has no row above it and 19 none below, so each loses one arrow; 7 keeps
  // both.
  const TCas cas[] = {{0, false, true}, {19, true, false}, {7, true, true}};
  TQvSkinListe *l = cadre_->ListeChoix;
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Rang);
    cadre_->SetLignesCochees({k.Rang});
    EXPECT_EQ(l->GetBoutonInterne(bFlecheHaut)->GetEnabled(), k.Haut);
    EXPECT_EQ(l->GetBoutonInterne(bFlecheBas)->GetEnabled(), k.Bas);
  }
  // Two rows: neither arrow.
  cadre_->SetLignesCochees({3, 4});
  EXPECT_FALSE(l->GetBoutonInterne(bFlecheHaut)->GetEnabled());
  EXPECT_FALSE(l->GetBoutonInterne(bFlecheBas)->GetEnabled());
  cadre_->SetLignesCochees({7});
  ASSERT_TRUE(l->LancerRecherche());
  ASSERT_TRUE(l->RechercheAffichee());
  // Both start at true, so the false values can only have been written by the call.
  bool bas = true, haut = true;
  cadre_->EtatBoutonsFleches(bas, haut);
  EXPECT_FALSE(bas) << "no move while the search panel shows";
  EXPECT_FALSE(haut);
}

TEST_F(ListeSelecSaisie, UneLigneDeplaceeEmporteSonChoix) {
  // Forced checks and unchecks before a move of rank 4 down to 5, and after it.
  struct TCas {
    const char *Nom;
    Rangs Coches, Decoches, CochesApres, DecochesApres;
  };
  // The two neighbours swap ranks, and each takes its forced state along. A check on 4 goes to 5;
  // an uncheck on 5 goes to 4; with both checked the set stays the same. Ranks 9 and 2 lie outside
  // the move and do not change.
  const TCas cas[] = {
      {"choisie seule", {4}, {}, {5}, {}},
      {"la voisine décochée", {}, {5}, {}, {4}},
      {"les deux choisies", {4, 5}, {}, {4, 5}, {}},
      {"aucune", {9}, {2}, {9}, {2}},
  };
  // Check boxes and arrows: the highlighted row is a selection of its own.
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches, olsBoutonsFleches}));
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    container_.modifications.clear();
    cadre_->SetModificationsCoches(k.Coches, k.Decoches);
    // This setter takes data rows counted from 1, whereas GetLignesSelectionnees below gives
    // ranks: row 5 goes in as rank 4, and after the move rank 5 comes out.
    cadre_->SetLignesSelectionnees({5});  // data rows: rank 4
    // Refreshes the arrows for the new selection, so that the button clicked below is enabled.
    cadre_->ListeChoix->MettreAJourEtatBoutons();
    ASSERT_TRUE(cadre_->ListeChoix->GetBoutonInterne(bFlecheBas)->GetEnabled());
    cadre_->ListeChoix->CliquerBoutonInterne(bFlecheBas);
    Rangs coches, decoches;
    cadre_->GetModificationsCoches(coches, decoches);
    EXPECT_EQ(coches, k.CochesApres);
    EXPECT_EQ(decoches, k.DecochesApres);
    // The content is shared by all the cases and its log keeps growing, so only the last move
    // belongs to this one.
    EXPECT_EQ(contenu_.deplacements.back(), std::make_pair(4, 5));
    Rangs selection;
    cadre_->GetLignesSelectionnees(selection);
    EXPECT_EQ(selection, Rangs{5}) << "the highlighted row follows";
    EXPECT_EQ(container_.modifications, (std::vector<std::pair<int, int>>{{3, INT_MIN}}));
  }
}

TEST_F(ListeSelecSaisie, LaToucheSupprDemandeAuContenuUneSeuleFois) {
  struct TCas {
    const char *Nom;
    TypeOptionsListeSelec Options;
    bool Permis;
    int Demandes;
    std::vector<Rangs> Suppressions, Refus;
  };
  // Each case gives the number of requests expected, then the deletions and the refusals. A
  // missing option or a read-only list stops the key before the content is asked; a refusal comes
  // after one request and is reported back with the same ranks.
  const TCas cas[] = {
      {"touche permise", {olsToucheSuppr}, true, 1, {{3}}, {}},
      {"sans l'option", {}, true, 0, {}, {}},
      {"lecture seule", {olsToucheSuppr, olsLectureSeule}, true, 0, {}, {}},
      // The grid's own deletion on the same key would delete a second time.
      {"avec la suppression de la liste", {olsToucheSuppr, olsSuppression}, true, 1, {{3}}, {}},
      {"refusée", {olsToucheSuppr}, false, 1, {}, {{3}}},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    TContenuSaisie contenu;
    contenu.peutSupprimer = k.Permis;
    container_.modifications.clear();
    ASSERT_TRUE(cadre_->SetContenu(&contenu, k.Options));
    cadre_->SetLignesCochees({3});
    Grille()->SetFocus();
    outils::Touche(Grille(), Qt::Key_Delete);
    EXPECT_EQ(int(contenu.demandesSuppression.size()), k.Demandes);
    EXPECT_EQ(contenu.suppressions, k.Suppressions);
    EXPECT_EQ(contenu.refus, k.Refus);
    // The container hears of a change only when rows were deleted: once in the granted cases, not
    // at all after a refusal.
    EXPECT_EQ(container_.modifications.size(), k.Suppressions.size());
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelecSaisie, UnShiftClicDonneLaPlageDepuisLaCaseCliquee) {
  struct TCas {
    const char *Nom;
    std::map<int32_t, TypeEtatCoche> Etats;
    Rangs Cochees;
  };
  // In the last case the click unchecks 2, and Shift on 5 gives that state to 3, 4 and 5. Rank 4
  // was already unchecked, and 8 lies beyond the range, so it alone stays checked.
  const TCas cas[] = {
      // The clicked box stays pseudo-mixed: the range checks it too.
      {"pseudo-mixte", {{2, cEtatPseudoMixte}}, {2, 3, 4, 5}},
      // A mixed box turns checked: the range after it follows.
      {"mixte", {{2, cEtatMixte}}, {2, 3, 4, 5}},
      // A checked box turns unchecked: the rest of the range is unchecked, the box stays so.
      {"cochée", {{2, cEtatCoche}, {3, cEtatCoche}, {5, cEtatCoche}, {8, cEtatCoche}}, {8}},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    TContenuSaisie contenu;
    contenu.etats = k.Etats;
    ASSERT_TRUE(cadre_->SetContenu(&contenu, {olsAvecCoches}));
    outils::Clic(Grille(), Centre(-1, 2));
    EXPECT_EQ(cadre_->GetAncrePlage(), 2);
    ClicShift(Centre(-1, 5));
    // The Shift click leaves the anchor on the box first clicked, so a further Shift click would
    // again start from rank 2.
    EXPECT_EQ(cadre_->GetAncrePlage(), 2);
    Rangs cochees;
    cadre_->GetLignesCochees(cochees);
    EXPECT_EQ(cochees, k.Cochees);
    cadre_->RetirerContenu();
  }
  // A read-only list keeps its boxes as they are.
  TContenuSaisie lecture;
  ASSERT_TRUE(cadre_->SetContenu(&lecture, {olsAvecCoches, olsLectureSeule}));
  outils::Clic(Grille(), Centre(-1, 2));
  EXPECT_TRUE(Cochees().empty());
}

TEST_F(ListeSelecSaisie, UnDoubleClicSurUneCaseDUneListeInchangeeValideAussitot) {
  // Time moves only when the test says so, which makes the delay between the two clicks exact
  // without any real waiting.
  THorlogeManuelle horloge;
  const TRemplacementHorloge remplacement(horloge);
  struct TCas {
    const char *Nom;
    Rangs ChoixAvant;
    uint64_t Attente;  // between the press and the double click, in ms of the test's clock
    bool Valide;
  };
  const TCas cas[] = {
      {"liste inchangée", {}, 0, true},
      {"liste déjà changée", {7}, 0, false},
      {"trop lent", {}, GetDoubleClickTime() + 1, false},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    TContenuSaisie contenu;
    container_.resultats.clear();
    ASSERT_TRUE(cadre_->SetContenu(&contenu, {olsAvecCoches}));
    // A forced check on another row is what makes the list already changed before the first click.
    cadre_->SetModificationsCoches(k.ChoixAvant, {});
    const TPoint p = Centre(-1, 3);
    outils::Clic(Grille(), p);
    horloge.Avancer(k.Attente);
    // Qt delivers the second press of a double click as this event in place of a plain press, so
    // it is sent after a complete first click.
    outils::Souris(Grille(), QEvent::MouseButtonDblClick, p);
    outils::Souris(Grille(), QEvent::MouseButtonRelease, p);
    // Holds in all three cases: the second press does not turn the box back, even when it comes
    // too late to validate.
    EXPECT_TRUE(cadre_->EstCochee(3)) << "the first press checked the box";
    EXPECT_EQ(contenu.validations.size(), k.Valide ? 1u : 0u);
    EXPECT_EQ(container_.resultats, k.Valide ? std::vector<int>{3} : std::vector<int>{});
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelecSaisie, LaRechercheParLeTexteTrouveLeRang) {
  // Sorted without regard to case, as the search by value needs. It stops at the first name not
  // below the text: for "c", Alpha and bravo are below and Charlie is not, hence rank 2.
  contenu_.noms = {u"Alpha"_s, u"bravo"_s, u"Charlie"_s, u"delta"_s, u"Echo"_s};
  contenu_.lignes = 5;
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {}));
  struct TCas {
    QString Texte;
    bool ParValeur;
    int32_t Depart;
    std::set<int32_t> Exclus;
    int32_t Attendu;
  };
  const TCas cas[] = {
      {u"c"_s, true, 0, {}, 2},
      {u"ALPHA"_s, true, 1, {}, 1},  // from rank 1: the first not below
      {u"zz"_s, true, 0, {}, 4},     // all below: the last rank
      {u"zz"_s, true, 0, {4}, 3},    // the last rank the filter accepts
      {u"zz"_s, true, 0, {0, 1, 2, 3, 4}, -1},
      {u"CH"_s, false, 0, {}, 2},
      {u"b"_s, false, 0, {1}, -1},
      {u"x"_s, false, 0, {}, -1},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Texte.toStdString() + (k.ParValeur ? " par valeur" : " par début"));
    const std::set<int32_t> exclus = k.Exclus;
    EXPECT_EQ(cadre_->RechercherLigne(k.Texte, k.ParValeur, k.Depart, 0,
                                      [&exclus](int32_t R) { return !exclus.contains(R); }),
              k.Attendu);
  }
  // Typed into the list, with and without the check column: the row of the rank is selected.
  for (bool coches : {false, true}) {
    SCOPED_TRACE(coches);
    TContenuSaisie contenu;
    contenu.noms = contenu_.noms;
    contenu.lignes = 5;
    TypeOptionsListeSelec options{olsMultiSelection};
    // Check boxes alone give no row selection; with the bin button the list has one beside its
    // boxes, so the row found can be selected.
    if (coches) options = {olsAvecCoches, olsBoutonPoubelle};
    ASSERT_TRUE(cadre_->SetContenu(&contenu, options));
    Grille()->SetFocus();
    outils::Touche(Grille(), Qt::Key_C, Qt::NoModifier, u"c"_s);
    EXPECT_EQ(cadre_->ListeChoix->GetNbLignesSelectionnees(), 1);
    EXPECT_EQ(cadre_->ListeChoix->GetLigneSelectionnee(1), 3u) << "data row of rank 2";
    // The content is told of the rank found only when the list has check boxes. Without them the
    // selected row is the only sign.
    EXPECT_EQ(contenu.trouvees, coches ? Rangs{2} : Rangs{});
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelecSaisie, UnGlisserDeposerDeplaceLaLigneQuandLeCadreLeFaitLuiMeme) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsGlisserDeposer, olsBoutonsFleches}));
  const int colonne = cadre_->GetColonneGrille(0);
  // Turns a rank into a grid cell, since the drag handlers work in grid coordinates.
  auto cellule = [&](int32_t ARang) { return TListCoord{colonne, cadre_->GetLigneGrille(ARang)}; };
  TDragControlVelmo *propre = nullptr;
  ASSERT_TRUE(cadre_->ListeChoixDragCreate(cellule(4), propre));
  // The container enters its edit state as soon as the drag is created, so every drag has to end
  // in a drop call that takes it out again.
  EXPECT_EQ(container_.editions, std::vector<bool>{true});
  // The drop line goes above a row dragged upwards, below one dragged downwards.
  struct TCas {
    int32_t Destination;
    TDropLinePosition Ligne;
  };
  TDragControlVelmo glisser(Grille(), dlaAucun);
  // From rank 4, going to 2 is upwards and going to 7 is downwards.
  for (const TCas &k : {TCas{2, dlpTop}, TCas{7, dlpBottom}}) {
    SCOPED_TRACE(k.Destination);
    cadre_->ListeChoixDragInfos(&glisser, dsDragMove, cellule(4), cellule(k.Destination));
    EXPECT_TRUE(glisser.GetAcceptDrag());
    EXPECT_EQ(glisser.GetLookDragAction(), dlaChangerPosition);
    EXPECT_EQ(glisser.OverlayLine, k.Ligne);
  }
  EXPECT_EQ(cadre_->ListeChoixDragTitle(colonne, cadre_->GetLigneGrille(4)), u"Sélection"_s);
  cadre_->SetModificationsCoches({4}, {});
  // Called directly with the action that the drag announced as a change of position. Rank 4 goes
  // to 7, and its check, set just above, must go with it.
  cadre_->ListeChoixOnDropInfos(&glisser, dtiExchangePos, cellule(4), cellule(7));
  EXPECT_EQ(contenu_.deplacements, (std::vector<std::pair<int32_t, int32_t>>{{4, 7}}));
  EXPECT_TRUE(cadre_->EstCochee(7)) << "the choice goes with the row";
  EXPECT_FALSE(cadre_->EstCochee(4));
  EXPECT_EQ(container_.editions, (std::vector<bool>{true, false}));
  EXPECT_EQ(container_.modifications, (std::vector<std::pair<int, int>>{{3, INT_MIN}}));
  // A drag of the frame's own dropped elsewhere moves nothing, and still ends the edit state.
  ASSERT_TRUE(cadre_->ListeChoixDragCreate(cellule(4), propre));
  cadre_->ListeChoixOnDropInfos(&glisser, dtiOuterDrop, cellule(4), cellule(7));
  EXPECT_EQ(contenu_.deplacements.size(), 1u);
  EXPECT_EQ(container_.editions, (std::vector<bool>{true, false, true, false}));
  // The whole list as a drag coordinate.
  EXPECT_EQ(cadre_->CoordonneeContenu(TListCoord{-1, -1}), TypeCoordListeSelec::Create(0, 20));
}

TEST_F(ListeSelecSaisie, LaColonneDesCochesNeSeDeplaceNiNEstDeplacee) {
  struct TCas {
    bool Coches;
    int Colonne, Destination;
    bool Permis;
    // Grouping columns and how many lead (the list's persisted value).
    std::vector<int32_t> Regroupement = {};
    int Tete = 0;
  };
  // Columns and destinations are grid positions. With check boxes, position 0 is the check column,
  // which can neither leave nor be replaced; without them it is an ordinary column and may move.
  const TCas cas[] = {
      {true, 1, 2, true},
      {true, 0, 2, false},
      {true, 2, 0, false},
      {false, 0, 2, true},
      {false, 2, 1, false, {0, 1}, 2},    // among the leading grouping columns
      {false, 2, 2, true, {0, 1}, 2},     // behind them
      {false, 0, 1, true, {0, 1}, 2},     // grouping columns swap
      {false, 1, 2, false, {0, 1}, 2},    // out of the lead onto a plain column
      {false, 1, 2, true, {0, 1, 2}, 2},  // out of the lead onto a grouping column
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(testing::Message() << k.Coches << ' ' << k.Colonne << ' ' << k.Destination << ' '
                                    << k.Regroupement.size());
    TContenuSaisie contenu;
    TypeOptionsListeSelec options{olsColonnesPersonnalisables};
    if (k.Coches) options.Include(olsAvecCoches);
    // Set for every case, even when empty, so that the grouping of the previous case does not
    // carry over.
    cadre_->SetColonnesRegroupement(k.Regroupement);
    cadre_->ListeChoix->SetValeurPersistee(k.Tete);
    ASSERT_TRUE(cadre_->SetContenu(&contenu, options));
    // Calling an empty handler would raise an exception, so the test stops here if the frame has
    // not set one.
    ASSERT_TRUE(cadre_->ListeChoix->SurAutoriserDeplacementColonne);
    EXPECT_EQ(cadre_->ListeChoix->SurAutoriserDeplacementColonne(cadre_->ListeChoix, k.Colonne,
                                                                 k.Destination),
              k.Permis);
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelecSaisie, UneBulleNeMontreLeTexteDUneCelluleQueSIlDeborde) {
  contenu_.rangLong = 3;
  contenu_.rangForce = 5;
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches}));
  struct TCas {
    int32_t Colonne, Rang;
    QString Bulle;
  };
  // Column 0 is 100 wide, too narrow for 200 letters but wide enough for a short text such as
  // L2C0.
  const TCas cas[] = {
      {0, 2, QString()},           // fits: no hint
      {0, 3, QString(200, u'x')},  // does not fit
      {1, 5, u"L5C1"_s},           // fits, but the content forces it
      {-1, 3, QString()},          // the check column: the content's hint, none by default
  };
  TQvSkinListe *l = cadre_->ListeChoix;
  for (const TCas &k : cas) {
    SCOPED_TRACE(testing::Message() << k.Colonne << ' ' << k.Rang);
    int sup = -1;
    // The list numbers columns and data rows from 1.
    EXPECT_EQ(
        l->SurAccederHint(l, cadre_->GetColonneGrille(k.Colonne) + 1, k.Rang + 1, QString(), sup),
        k.Bulle);
  }
  const QString nom = cadre_->GetNomColonne(1);
  // The name stands for column 1, and the answer follows the content's forcing flag: row 6 is the
  // forced rank 5, row 3 is rank 2 and is not forced.
  EXPECT_TRUE(l->SurForcerHint(l, 6, nom)) << "data row 6 is rank 5";
  EXPECT_FALSE(l->SurForcerHint(l, 3, nom));
}

TEST_F(ListeSelecSaisie, LeClicDroitEtLeSurvolVontAuxRappelsDuCadre) {
  cadre_->DefinirLignesTitre({0});
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches}));
  std::vector<std::pair<int32_t, int32_t>> clics;
  cadre_->SurClicDroit = [&clics](TListeSelec *, int32_t ARang, int32_t ACol) {
    clics.emplace_back(ARang, ACol);
  };
  outils::Clic(Grille(), Centre(-1, 4), Qt::RightButton);
  EXPECT_EQ(clics, (std::vector<std::pair<int32_t, int32_t>>{{4, -1}}));
  EXPECT_FALSE(cadre_->EstCochee(4)) << "a right click leaves the box";
  struct TSurvol {
    int32_t Rang, Colonne;
    bool Dehors;
    bool operator==(const TSurvol &) const = default;
  };
  std::vector<TSurvol> survols;
  cadre_->SurSurvolCellule = [&survols](TListeSelec *, int32_t ARang, int32_t ACol, bool ADehors,
                                        int &ACurseur) {
    survols.push_back({ARang, ACol, ADehors});
    // A value other than 0 inside the cells makes it visible that the callback's cursor was used,
    // and that it went back to 0 outside them.
    ACurseur = ADehors ? 0 : 5;
  };
  // Grid row 0 of column 1 is a title cell, reported to the callback with rank -1.
  const TPoint titre = outils_skinliste::Centre(Grille()->CellRect(cadre_->GetColonneGrille(1), 0));
  outils::Souris(Grille(), QEvent::MouseMove, Centre(1, 6));
  EXPECT_EQ(cadre_->ListeChoix->GetCursor(), 5) << "the cursor the callback gave";
  outils::Souris(Grille(), QEvent::MouseMove, titre);
  outils::Souris(Grille(), QEvent::MouseMove, Centre(-1, 6));
  // A cell gives its rank and column. The title has no rank and the check column no identifier, so
  // each puts -1 there, and both count as outside.
  EXPECT_EQ(survols, (std::vector<TSurvol>{{6, 1, false}, {-1, 1, true}, {6, -1, true}}));
  EXPECT_EQ(cadre_->ListeChoix->GetCursor(), 0);
}

TEST_F(ListeSelecSaisie, UneDemandeDeSelectionEstPosteeAuContenu) {
  struct TCas {
    const char *Nom;
    TypeOptionsListeSelec Options;
    int Colonne;  // grid column
    int32_t Rang;
    bool Reponse;
    std::vector<std::pair<int32_t, int32_t>> Questions;
    Rangs Selectionnes;
  };
  // Without check boxes the three columns are at grid positions 0 to 2, so 3 is turned down
  // unasked. A refused row is still passed to SurSelectionner: rank 6 appears in both lists. In
  // the last case position 0 is the check column, and the question names column 2, the last one
  // displayed.
  const TCas cas[] = {
      {"acceptée", {}, 1, 4, true, {{4, 1}}, {4}},
      {"refusée", {}, 1, 6, false, {{6, 1}}, {6}},
      {"au-delà des colonnes affichées", {}, 3, 4, false, {}, {}},
      // Without a row selection, every request is granted unasked.
      {"sans sélection de lignes", {olsAvecCoches}, 1, 6, true, {}, {}},
      // On the check column the last displayed column stands for the row.
      {"colonne des coches", {olsAvecCoches, olsBoutonPoubelle}, 0, 4, true, {{4, 2}}, {4}},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    TContenuSaisie contenu;
    contenu.refusees = {6};
    ASSERT_TRUE(cadre_->SetContenu(&contenu, k.Options));
    // Whatever loading the content may have asked is dropped, so the logs hold only the request
    // made below.
    contenu.questionsSelection.clear();
    contenu.selectionnes.clear();
    TQvSkinListe *l = cadre_->ListeChoix;
    EXPECT_EQ(l->SurRequeteSelection(l, TListCoord{k.Colonne, cadre_->GetLigneGrille(k.Rang)}),
              k.Reponse);
    EXPECT_EQ(contenu.questionsSelection, k.Questions);
    EXPECT_EQ(contenu.selectionnes, k.Selectionnes);
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelecSaisie, LaRechercheFrappeeSeTaitSansTexteSansLignesOuSansLOption) {
  struct TCas {
    const char *Nom;
    TypeOptionsListeSelec Options;
    int Lignes;
    QString Texte;
    int32_t Attendu;  // the data row the list gets, -1 none
  };
  // The answer is a data row counted from 1: "c" finds Charlie at rank 2, hence 3.
  const TCas cas[] = {
      {"trouvée", {}, 5, u"c"_s, 3},
      {"texte vide", {}, 5, QString(), -1},
      {"sans lignes", {}, 0, u"c"_s, -1},
      {"sans recherche frappée", {olsSansRechercheFrappe}, 5, u"c"_s, -1},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    TContenuSaisie contenu;
    contenu.noms = {u"Alpha"_s, u"bravo"_s, u"Charlie"_s, u"delta"_s, u"Echo"_s};
    contenu.lignes = k.Lignes;
    ASSERT_TRUE(cadre_->SetContenu(&contenu, k.Options));
    TQvSkinListe *l = cadre_->ListeChoix;
    EXPECT_EQ(l->SurParseur(l, k.Texte), k.Attendu);
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelecSaisie, UneEditionAnnuleeApresUnDeplacementDeLaLigneSArrete) {
  cadre_->DefinirColonnesEditables({1}, {});
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsModification}));
  // The first edit moves the row three ranks down; the edit there is cancelled.
  contenu_.saut = 3;
  contenu_.reponse = false;
  // Both are passed by reference. They start as if Return had just validated a cell and the grid
  // meant to go on, so the final values show that the procedure stopped it.
  TypeToucheDeValidation touche = tvRetour;
  bool continuer = true;
  cadre_->AppliquerProcedureEdition(cadre_->GetColonneGrille(1), cadre_->GetLigneGrille(2), touche,
                                    continuer);
  // The first call gets rank 2, moves it by 3 and succeeds, so the procedure edits again at rank
  // 5. The shift is now used up, and the content answers with reponse, a cancel.
  EXPECT_EQ(contenu_.appels, (std::vector<TAppel>{{0, 1, 2}, {0, 1, 5}}))
      << "edited again where the row went, then no more";
  EXPECT_FALSE(continuer);
  EXPECT_EQ(touche, tvAucune);
  EXPECT_EQ(Cochees(), Rangs{5}) << "the moved row alone stays chosen";
}

TEST_F(ListeSelecSaisie, UneFlecheSansLigneOuSansVoisinNeDeplaceRien) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches, olsBoutonsFleches}));
  // No row is highlighted yet, so the frame has nothing to move. The argument is the direction: 1
  // is down and -1 is up.
  cadre_->BoutonFlecheClick(1);
  cadre_->SetLignesSelectionnees({1});  // rank 0: no previous rank
  cadre_->BoutonFlecheClick(-1);
  EXPECT_TRUE(contenu_.deplacements.empty());
  cadre_->BoutonFlecheClick(1);
  // The same row does move once it has a neighbour on that side, which shows that the two calls
  // before were stopped for lack of a row or a neighbour.
  EXPECT_EQ(contenu_.deplacements, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
}

}  // namespace liste_selec_saisie_test
