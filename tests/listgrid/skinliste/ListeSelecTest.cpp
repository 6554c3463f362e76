// The selection list frame on a shown form with a content of 20 rows by 3 columns held in
// memory: the check column and the creation row its options give, a refused load that keeps
// everything, the grouping choice, validation through the container, a refused deletion and an
// edit whose exception the content handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/QvDPI.h"
#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvControleParesseux.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/ExtCtrls.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/standards/Listes.h"
#include "tests/listgrid/skinliste/OutilsListeSelec.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/GestionMessageEnregistree.h"

namespace liste_selec_test {

// 20 ranks of 3 columns; every answer can be changed by the test.
class TContenuTest : public TContenuSelec {
 public:
  TContenuTest() : TContenuSelec(false) {}
  // The raise comes before the answer, so leverValidation wins whatever accepter holds.
  bool ValiderChoix(TListeSelec *, const std::vector<int32_t> &,
                    const std::vector<int32_t> &) override {
    if (leverValidation) throw Exception(QStringLiteral("validation"));
    return accepter;
  }
  // Returning true means the load is refused. Both outputs are written only after that test, so a
  // refused load leaves the caller's count and checks as they came in. With choisis empty, an
  // accepted load also leaves ACoches alone, which lets forced checks pass through to the frame.
  bool Charger(TListeSelec *, std::vector<int32_t> &ACoches, std::vector<int32_t> &,
               int32_t &ANbLignes, bool) override {
    ++chargements;
    if (refuser) return true;
    ANbLignes = lignes;
    if (!choisis.empty()) ACoches = choisis;
    return false;
  }
  // The text carries the rank first, then the column identifier: rank 4 of column 1 reads "L4C1".
  QString GetTexteCellule(TListeSelec *, int32_t ACol, int32_t ARang) override {
    return QStringLiteral("L%1C%2").arg(ARang).arg(ACol);
  }
  // An edit never succeeds with this content: each one raises, which forces the frame through its
  // exception path and on to GererException.
  bool Editer(TListeSelec *, int32_t, int32_t, int32_t &) override {
    throw Exception(QStringLiteral("édition"));
  }
  // The code and the message are kept before the answer is given, so they are recorded both when
  // the exception is absorbed and when it goes on.
  bool GererException(int32_t ACode, const Exception &E) override {
    codes.push_back(ACode);
    messages << E.Message();
    return absorber;
  }
  int lignes = 20;
  // The ranks the load chooses (none: the forced checks it is given stay).
  std::vector<int32_t> choisis;
  bool refuser = false;
  bool accepter = true;
  bool leverValidation = false;
  bool absorber = true;
  int chargements = 0;
  std::vector<int32_t> codes;
  QStringList messages;
};

using outils_liste_selec::ContainerTemoin;

using testmessages::TGestionMessageEnregistree;

class ListeSelec : public outils::TestFiches {
 protected:
  // A negative width marks a fixed column: the third keeps its 60 scaled pixels, while the first
  // two share what remains in the ratio 100 to 80.
  ListeSelec() {
    cadre_ = outils_liste_selec::PoserCadre(fiche_, &container_, 380, {100, 80, -60});
  }
  // The form is destroyed first, while the content and the container that the frame was given are
  // still alive.
  ~ListeSelec() override { fiche_.reset(); }
  TVelmoListe *Grille() const { return cadre_->ListeChoix->GetGrille(); }
  ContainerTemoin container_;
  TContenuTest contenu_;
  // Declared after container_ and contenu_, so that even the default reverse order of destruction
  // would take the form down before them.
  std::unique_ptr<TForm> fiche_;
  TListeSelec *cadre_ = nullptr;
};

TEST_F(ListeSelec, LesOptionsDonnentLaColonneDesCochesEtLaLigneDeCreation) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches}));
  EXPECT_TRUE(cadre_->GetCharge());
  EXPECT_EQ((*Grille()->GetColonnesAffichees())[0]->Nom, QStringLiteral("Check"));
  EXPECT_EQ(Grille()->LargeurColonne(0), 18);
  EXPECT_EQ(cadre_->ListeChoix->GetFixedCols(), 1);
  // Identifier -1 stands for the check column. It takes grid column 0 and pushes the data columns
  // one to the right, so identifier 2 lands in grid column 3 and, the other way round, grid column
  // 1 gives identifier 0.
  EXPECT_EQ(cadre_->GetColonneGrille(-1), 0);
  EXPECT_EQ(cadre_->GetColonneGrille(2), 3);
  EXPECT_EQ(cadre_->GetIdentifiantColonne(1), 0);
  // Check boxes without any row action: chosen by checking, no row selection.
  EXPECT_TRUE(cadre_->GetOptions().Contains(olsSansSelectionLigne));
  EXPECT_FALSE(cadre_->GetOptions().Contains(olsMultiSelection));
  EXPECT_EQ(cadre_->ListeChoix->GetRowCount(), cadre_->ListeChoix->GetFixedRows() + 20);

  struct TCas {
    std::vector<double> Titres;
    bool Creation;
    int FixedRows;
  };
  // The fixed rows are the title rows plus one for the creation row: two titles and a creation row
  // make 3, and neither makes 0.
  const std::vector<TCas> cas = {
      {{}, false, 0}, {{}, true, 1}, {{0, 1.5}, false, 2}, {{0, 1.5}, true, 3}};
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.FixedRows);
    TContenuTest autre;
    // The title rows are set before the content, since it is SetContenu that builds the fixed rows
    // checked below.
    cadre_->DefinirLignesTitre(k.Titres);
    TypeOptionsListeSelec options{olsMultiSelection};
    if (k.Creation) options.Include(olsAvecCreation);
    ASSERT_TRUE(cadre_->SetContenu(&autre, options));
    EXPECT_EQ(cadre_->ListeChoix->GetFixedRows(), k.FixedRows);
    // Data rank 0 comes straight after the fixed rows, so its grid row equals their count.
    EXPECT_EQ(cadre_->GetLigneGrille(0), k.FixedRows);
    // Rank -1 has two readings: with the creation option it is the creation row, without it a rank
    // outside the data. Exactly one of the two holds in each case.
    EXPECT_EQ(cadre_->EstRangCreation(-1), k.Creation);
    EXPECT_EQ(cadre_->EstRangHorsDonnees(-1), !k.Creation);
    EXPECT_EQ(cadre_->ListeChoix->GetEdTOptions().Contains(AvecCreation), k.Creation);
    // The content is local to this turn of the loop, so it is detached before it goes out of
    // scope. The returned pointer shows that the frame hands back the very object it was given.
    EXPECT_EQ(cadre_->RetirerContenu(), &autre);
  }
}

TEST_F(ListeSelec, UnChargementRefuseGardeLesLignesEtLEtat) {
  contenu_.refuser = true;
  EXPECT_FALSE(cadre_->SetContenu(&contenu_, {olsMultiSelection}));
  EXPECT_FALSE(cadre_->GetCharge()) << "options not applied";
  contenu_.refuser = false;
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsMultiSelection}));
  const int lignesGrille = cadre_->ListeChoix->GetRowCount();
  // Charger returns before it writes this 5, so the 20 rows found after the refusal can only be
  // the ones the frame kept from the load before.
  contenu_.lignes = 5;
  contenu_.refuser = true;
  EXPECT_FALSE(cadre_->Rafraichir(false));
  EXPECT_EQ(cadre_->GetNbLignes(), 20);
  EXPECT_EQ(cadre_->ListeChoix->GetRowCount(), lignesGrille);
  contenu_.refuser = false;
  // This load is accepted, so the pending count of 5 is taken at last, and rank 3 lies within it.
  // choisis is empty, so Charger leaves the forced checks untouched and rank 3 reaches the
  // selection.
  EXPECT_TRUE(cadre_->Recharger(true, {3}, {}));
  EXPECT_EQ(cadre_->GetNbLignes(), 5);
  TypeEnsemble<int32_t> choisis;
  cadre_->GetElementsSelectionnes(choisis);
  EXPECT_TRUE(choisis.Contains(3)) << "the added rank joins the forced checks";
}

TEST_F(ListeSelec, LesRegroupementsRemplissentLeComboEtUnChangementAppelleLeRappel) {
  EXPECT_FALSE(cadre_->PanelTri->GetVisible()) << "no choice, no panel";
  std::vector<int32_t> appels;
  cadre_->SetRegroupements(
      {QStringLiteral("Aucun"), QStringLiteral("Pays"), QStringLiteral("Ville")}, 1,
      [&appels](TListeSelec *, int32_t AIndex) { appels.push_back(AIndex); });
  EXPECT_TRUE(cadre_->PanelTri->GetVisible());
  EXPECT_EQ(cadre_->ComboBoxTri->GetItems()->GetCount(), 3);
  EXPECT_EQ(cadre_->ComboBoxTri->GetItemIndex(), 1);
  EXPECT_GT(cadre_->ComboBoxTri->GetLeft(), 0) << "right of the label";
  cadre_->ComboBoxTri->SetItemIndex(2);
  // Setting the index from code stands in for the user's pick, and the event is then fired by
  // hand. The callback list must hold a single 2, so neither SetRegroupements nor SetItemIndex may
  // call back by itself.
  cadre_->ComboBoxTri->OnChange(cadre_->ComboBoxTri);
  EXPECT_EQ(appels, (std::vector<int32_t>{2}));
  // Index 4 is past the only choice. The null callback is harmless here because no change event
  // follows.
  cadre_->SetRegroupements({QStringLiteral("Seul")}, 4, nullptr);
  EXPECT_EQ(cadre_->ComboBoxTri->GetItemIndex(), -1) << "an index outside selects nothing";
}

TEST_F(ListeSelec, LaValidationAtteintLeContainerAvecSonResultat) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches, olsModification}));
  struct TCas {
    bool Accepter, RefuserRechargement;
    int Resultat;
  };
  // The result depends on both steps: 3 when the choice is accepted and the reload goes through, 0
  // when the content rejects the choice, 2 when the choice is accepted but Charger then refuses
  // the reload.
  for (const TCas &k : std::vector<TCas>{{true, false, 3}, {false, false, 0}, {false, true, 2}}) {
    SCOPED_TRACE(k.Resultat);
    contenu_.accepter = k.Accepter;
    contenu_.refuser = k.RefuserRechargement;
    // Emptied for each case, so that the comparison also proves the container is told exactly once
    // per validation.
    container_.resultats.clear();
    cadre_->Valider();
    EXPECT_EQ(container_.resultats, std::vector<int>{k.Resultat});
    EXPECT_EQ(container_.liste->GetListeSelec(), cadre_);
  }
  // The last case left the reload refused. It is allowed again so that the raise from ValiderChoix
  // is the only thing that goes wrong.
  contenu_.refuser = false;
  contenu_.leverValidation = true;
  container_.resultats.clear();
  // Two things must happen in one call: the container receives its result, and the exception still
  // reaches the caller.
  EXPECT_THROW(cadre_->Valider(), Exception);
  EXPECT_EQ(container_.resultats, std::vector<int>{3}) << "told even when the content raised";
  // Without a forced check or uncheck the content does not allow a validation.
  EXPECT_FALSE(cadre_->PeutValider());
  // The load chose nothing, so this forced check on rank 4 is what turns PeutValider from false to
  // true.
  cadre_->SetLignesCochees({4});
  EXPECT_TRUE(cadre_->PeutValider());
  EXPECT_TRUE(cadre_->AuMoinsUnChoix());
  std::vector<int32_t> cochees;
  cadre_->GetLignesCochees(cochees);
  EXPECT_EQ(cochees, std::vector<int32_t>{4});
}

TEST_F(ListeSelec, UneSuppressionRefuseeMontreSonMessageEtGardeLesLignes) {
  ComPtr<TGestionMessageEnregistree> messages(Creer<TGestionMessageEnregistree>());
  // The recorder is registered as the message handler, so the refusal's text and title are
  // captured for comparison instead of being shown to a user.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IPileGestionMessageSimple>(
      CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
          ComPtr<IGestionMessageSimple>(messages.get())));
  // No deletion option: the content's default refuses.
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsMultiSelection}));
  cadre_->ListeChoix->AjouterLigneSelection(3);
  EXPECT_FALSE(cadre_->SupprimerSelection());
  // The dictionary is a singleton that outlives this test. The recorder is taken out before the
  // checks, so that later tests do not send their messages to it.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
      IPileGestionMessageSimple::IID);
  EXPECT_EQ(messages->Textes(),
            QStringList{QStringLiteral("La sélection ne peut pas être supprimée.")});
  EXPECT_EQ(messages->Titres(), QStringList{QStringLiteral("Suppression impossible !")});
  EXPECT_EQ(cadre_->GetNbLignes(), 20);
  // The refusal leaves the selection in place as well as the rows.
  EXPECT_EQ(cadre_->ListeChoix->GetNbLignesSelectionnees(), 1);
}

TEST_F(ListeSelec, UneExceptionDEditionEstOfferteAuContenu) {
  cadre_->DefinirColonnesEditables({1}, {});
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsModification}));
  int32_t rang = 2;
  // The nested checks cover two facts at once: nothing escapes while the content absorbs the
  // exception, and the call reports the edit as not done.
  EXPECT_NO_THROW(EXPECT_FALSE(cadre_->EditerCellule(rang, 1, TRect(), true)));
  EXPECT_EQ(contenu_.codes, std::vector<int32_t>{0});
  EXPECT_EQ(contenu_.messages, QStringList{QStringLiteral("édition")});
  // The container hears true when the edit begins and false when it ends, even though Editer
  // raised in between.
  EXPECT_EQ(container_.editions, (std::vector<bool>{true, false}));
  contenu_.absorber = false;
  EXPECT_THROW(cadre_->EditerCellule(rang, 1, TRect(), true), Exception)
      << "not swallowed, it goes on";
  EXPECT_EQ(container_.editions.back(), false) << "the edit ended for the container";
}

// Records the releases on HTML nodes it is offered.
class TContenuLiens : public TContenuTest {
 public:
  // Only the number of inline nodes is kept and none is dereferenced, which lets the test pass a
  // null node.
  void SurClicHtml(TListeSelec *, int32_t ACol, int32_t ARang, const std::vector<THtmlBlock *> &,
                   const std::vector<THtmlInLine *> &AInlines) override {
    clics.push_back({ACol, ARang, int(AInlines.size())});
  }
  std::vector<std::array<int, 3>> clics;
};

TEST_F(ListeSelec, UnClicSurUnLienHtmlVaAuContenuEnIdentifiantEtRang) {
  struct TCas {
    bool Liens;
    int32_t Colonne, Rang;  // in the frame's terms; rank -1 with the creation row
    std::vector<std::array<int, 3>> Attendus;
  };
  // The third number expected is the count of inline nodes, 1 for each click that gets through.
  // Without olsLiensHtml, or on the check column, the content hears nothing.
  const std::vector<TCas> cas = {
      {true, 1, 4, {{1, 4, 1}}},
      {true, 2, -1, {{2, -1, 1}}},
      {true, -1, 4, {}},  // the check column
      {false, 1, 4, {}},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(testing::Message() << k.Liens << ' ' << k.Colonne << ' ' << k.Rang);
    TContenuLiens contenu;
    TypeOptionsListeSelec options{olsAvecCoches, olsAvecCreation};
    if (k.Liens) options.Include(olsLiensHtml);
    ASSERT_TRUE(cadre_->SetContenu(&contenu, options));
    // The cases speak in identifiers and ranks, so both are converted to grid positions first.
    // With the check column shown, identifier 1 is grid column 2, and rank -1 resolves to the
    // creation row.
    const TRect r =
        Grille()->CellRect(cadre_->GetColonneGrille(k.Colonne), cadre_->GetLigneGrille(k.Rang));
    // The click is placed at the middle of this rectangle. An empty one would put it on no cell,
    // and the cases that expect no call would then pass for the wrong reason.
    ASSERT_FALSE(r.IsEmpty());
    const std::vector<THtmlInLine *> inlines(1, nullptr);
    bool pris = false;
    cadre_->ListeChoix->OnHtmlNodeMouseUp(Grille(), nullptr, {}, inlines, mbLeft, {},
                                          (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, pris);
    EXPECT_EQ(contenu.clics, k.Attendus);
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelec, UnContenuSansImagesLaisseLeursOptionsParDefaut) {
  TypeOptionsAffichageImageCellule image;
  // The content is questioned directly, without being given to the frame. TContenuTest overrides
  // none of these methods, so the answers are those of its base class.
  EXPECT_EQ(contenu_.GetImageCellule(cadre_, 0, 0, image), nullptr);
  EXPECT_EQ(contenu_.GetImageTotal(cadre_, 0, 0, image), nullptr);
  // Read after both calls with the same object, so a write by either one would show here.
  EXPECT_EQ(image.HAlign, taCenter);
  EXPECT_EQ(image.VAlign, taVerticalCenter);
  EXPECT_FALSE(image.TextePourExportCSVUniquement);
  TypeOptionsImageTitre titre;
  EXPECT_EQ(contenu_.GetImageTitre(cadre_, 0, -1, titre), nullptr);
  EXPECT_EQ(titre.Position, ptpCenterPicRightTxt);
  EXPECT_FALSE(titre.SiPlaceManquante);
  bool rafraichir = false;
  contenu_.DessinerOverlay(cadre_, 0, 0, TRect(), nullptr, false, rafraichir);
  EXPECT_FALSE(rafraichir) << "no second overlay pass asked";
}

TEST_F(ListeSelec, LaTailleSouhaiteeSuitLesColonnesLesLignesEtVaAuContainer) {
  cadre_->ListeChoix->SetScrollBars(TScrollStyle::ssNone);
  // Free widths: the columns keep their declared widths instead of filling the frame.
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches, olsLargeursLibres}));
  const int trait = cadre_->ListeChoix->GetListLineWidth();
  const int largeur = cadre_->GetLargeurSouhaitee();
  EXPECT_EQ(container_.taille[0], largeur) << "the container hears the asked size";
  int colonnes = 0;
  // The sum starts at grid column 0, which is the check column, and adds one line width per
  // column.
  for (int c = 0; c < cadre_->ListeChoix->GetColCount(); ++c)
    colonnes += Grille()->LargeurColonne(c) + trait;
  // Outside the columns: the frame, or the system's scroll-bar width while the side bar shows.
  const int dehors = cadre_->ListeChoix->EstAscenseurVVisible()
                         ? GetSystemMetricsForDpi(SM_CXVSCROLL, cadre_->GetCurrentPPI()) + 3
                         : 2;
  EXPECT_EQ(largeur, colonnes + dehors) << "every column with its line, the check column included";

  // Rows past the visible maximum are not asked for, each with its line.
  const int hauteur = cadre_->GetHauteurSouhaitee();
  // 20 rows with at most 5 visible leave 15 rows out of the wanted height, each counted with its
  // line.
  cadre_->SetNbLignesMaxVisibles(5);
  const int ligne = Grille()->HauteurLigne(cadre_->GetLigneGrille(0)) + trait;
  EXPECT_EQ(cadre_->GetHauteurSouhaitee(), hauteur - 15 * ligne);
  // Zero asks for the computed height; any other value, such as 333 below, is passed on as given.
  cadre_->Actualiser(0);
  EXPECT_EQ(container_.taille[1], hauteur - 15 * ligne);
  cadre_->Actualiser(333);
  EXPECT_EQ(container_.taille[1], 333) << "the caller's height instead";

  // Grouping choices wider than the columns widen the frame to the combo's right.
  cadre_->SetRegroupements({QString(600, QLatin1Char('m'))}, 0, nullptr);
  cadre_->Actualiser(0);
  EXPECT_EQ(container_.taille[0],
            std::max(largeur, cadre_->ComboBoxTri->GetLeft() + cadre_->ComboBoxTri->GetWidth()));
  // The comparison with the larger of the two would also hold if the columns had won. This one
  // proves that the combo did.
  EXPECT_GT(container_.taille[0], largeur);
}

TEST_F(ListeSelec, SansContainerLeCadrePrendSaTailleSelonSonAlignement) {
  struct TCas {
    TAlign Align;
    bool Largeur, Hauteur;
  };
  // With no container, the frame resizes only the dimensions its alignment leaves free: both for
  // alNone, the width alone for alLeft, neither for alClient.
  const std::vector<TCas> cas = {
      {alNone, true, true}, {alLeft, true, false}, {alClient, false, false}};
  for (const TCas &k : cas) {
    SCOPED_TRACE(int(k.Align));
    TContenuTest contenu;
    contenu.lignes = 0;
    auto *seul = new TListeSelec(fiche_.get());
    seul->TerminerCreation();
    seul->SetParent(fiche_.get());
    seul->DefinirColonnes({0, 1}, {40, 30});
    seul->SetAlign(k.Align);
    // Read after the parent and the alignment are set, since those may move the frame themselves.
    // Any later difference then comes from SetContenu.
    const TRect avant = seul->GetBoundsRect();
    // Free widths: a frame left alone keeps columns narrower than itself.
    ASSERT_TRUE(seul->SetContenu(&contenu, {olsLargeursLibres}));
    // No rows: the minimum height, two default rows with their lines.
    const int minimum =
        2 * (seul->ListeChoix->GetDefaultRowHeight() + seul->ListeChoix->GetListLineWidth());
    EXPECT_GE(seul->GetHauteurSouhaitee(), minimum);
    // The equality is compared with the flag, so a case marked false needs the sizes to differ. A
    // frame that happened to have the wanted width already would fail it.
    EXPECT_EQ(seul->GetWidth() == seul->GetLargeurSouhaitee(), k.Largeur);
    EXPECT_EQ(seul->GetHeight() == seul->GetHauteurSouhaitee(), k.Hauteur);
    if (!k.Largeur) {
      EXPECT_EQ(seul->GetBoundsRect(), avant);
    }
    // The content is detached and the frame deleted before the local content goes out of scope,
    // and before the next case adds another frame to the form.
    seul->RetirerContenu();
    delete seul;
  }
}

// Records the links it is asked about, and keeps closed the ones of column 2.
class TContenuNavigation : public TContenuTest {
 public:
  // AExecuter is written only for column 2. For the others it keeps the caller's value, so the
  // default decision stays with the caller.
  void SurAvantNavigationHtml(TListeSelec *, int32_t ACol, int32_t ARang, const THtmlInLine &AHRef,
                              bool &AExecuter) override {
    demandes.push_back({ACol, ARang});
    // The address is kept, not a copy, so that the test can tell whether the frame passed on the
    // same node.
    liens.push_back(&AHRef);
    if (ACol == 2) AExecuter = false;
  }
  std::vector<std::array<int, 2>> demandes;
  std::vector<const THtmlInLine *> liens;
};

TEST_F(ListeSelec, UnLienHtmlSurLePointDeSOuvrirEstSoumisAuContenu) {
  struct TCas {
    bool Liens;
    int32_t Colonne, Rang;  // in the frame's terms; rank -1 with the creation row
    std::vector<std::array<int, 2>> Attendus;
    bool Ouvert;
  };
  const std::vector<TCas> cas = {
      {true, 1, 4, {{1, 4}}, true},
      {true, 2, 7, {{2, 7}}, false},  // the content keeps it closed
      {true, 0, -1, {{0, -1}}, true},
      {true, -1, 4, {}, true},  // the check column holds no link of the content's
      {false, 1, 4, {}, true},
  };
  const std::unique_ptr<THtmlInLine> lien(new THtmlInLine(hiA, nullptr));
  for (const TCas &k : cas) {
    SCOPED_TRACE(testing::Message() << k.Liens << ' ' << k.Colonne << ' ' << k.Rang);
    TContenuNavigation contenu;
    TypeOptionsListeSelec options{olsAvecCoches, olsAvecCreation};
    if (k.Liens) options.Include(olsLiensHtml);
    ASSERT_TRUE(cadre_->SetContenu(&contenu, options));
    // The handler has to be set even in the case without olsLiensHtml: that option changes what
    // the handler asks of the content, not whether it exists.
    ASSERT_TRUE(cadre_->ListeChoix->OnHtmlBeforeBrowse);
    bool ouvrir = true;
    cadre_->ListeChoix->OnHtmlBeforeBrowse(Grille(), cadre_->GetColonneGrille(k.Colonne),
                                           cadre_->GetLigneGrille(k.Rang), lien.get(), ouvrir);
    EXPECT_EQ(contenu.demandes, k.Attendus);
    for (const THtmlInLine *l : contenu.liens) {
      EXPECT_EQ(l, lien.get()) << "the node itself";
    }
    EXPECT_EQ(ouvrir, k.Ouvert);
    // A release away from any link node asks nothing.
    ouvrir = true;
    // With no node the content is not asked at all. Even column 2, which it would keep closed,
    // stays open, and the number of requests does not move.
    cadre_->ListeChoix->OnHtmlBeforeBrowse(Grille(), cadre_->GetColonneGrille(k.Colonne),
                                           cadre_->GetLigneGrille(k.Rang), nullptr, ouvrir);
    EXPECT_EQ(contenu.demandes.size(), k.Attendus.size());
    EXPECT_TRUE(ouvrir);
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelec, ReplierLesGroupesVideLesCellulesSelectionneesEnModeCellules) {
  struct TCas {
    const char *Nom;
    TypeOptionsListeSelec Options;
    bool Deploye;
    bool Vides;
  };
  const TCas cas[] = {
      {"repli en mode cellules", {olsSelectionCellules}, false, true},
      {"déploiement en mode cellules", {olsSelectionCellules}, true, false},
      {"repli en mode lignes", {}, false, false},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    TContenuTest contenu;
    ASSERT_TRUE(cadre_->SetContenu(&contenu, k.Options));
    // Pushed straight into the grid's own list, so the case depends on no mouse or keyboard
    // selection.
    Grille()->CellulesSelectionnees().push_back({1, 2});
    Grille()->CellulesSelectionnees().push_back({2, 3});
    // Called on the content itself; false means the groups fold. Only folding in cell mode empties
    // the list, while unfolding or row mode leaves both entries in.
    contenu.SurDeploiement(cadre_, k.Deploye);
    EXPECT_EQ(Grille()->CellulesSelectionnees().empty(), k.Vides);
    // The frame reports no selected cell in any of the three cases, even where the grid's list
    // still holds the two entries.
    TypeListe<TypeCoordListeSelec> cellules;
    cadre_->GetCellulesSelectionnees(cellules);
    EXPECT_EQ(cellules.Count(), 0);
    // Two of the cases leave their entries behind, and these would otherwise be carried into the
    // next one.
    Grille()->CellulesSelectionnees().clear();
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelec, LaLargeurDuCadreSeRepartitEntreLesColonnesSelonLeursPoids) {
  // Declared widths (fixed when negative) over the frame's width; the widths then expected, -1
  // for a column left at its declared width.
  struct TCas {
    const char *Nom;
    std::vector<int32_t> Largeurs;
    int LargeurCadre;
    TypeOptionsListeSelec Options;
  };
  const std::vector<TCas> cas = {
      {"deux poids et une fixe", {100, 80, -60}, 480, {}},
      {"poids égaux", {50, 50, 50}, 400, {}},
      {"cadre plus étroit que les colonnes", {100, 80, -60}, 200, {}},
      // Last: the check column stays in the list once made.
      {"avec la colonne des coches", {30, 90, -40}, 300, {olsAvecCoches}},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    // Columns and frame width are set before the content, so the sharing done by SetContenu
    // already works from the values of this case.
    cadre_->DefinirColonnes({0, 1, 2}, k.Largeurs);
    cadre_->SetWidth(k.LargeurCadre);
    ASSERT_TRUE(cadre_->SetContenu(&contenu_, k.Options));
    int64_t poids = 0;
    int fixes = 0;
    size_t derniere = 0;
    for (size_t i = 0; i < k.Largeurs.size(); ++i) {
      if (k.Largeurs[i] > 0) {
        poids += k.Largeurs[i];
        // Ends up as the index of the last column that has a weight, not of the last column: for
        // {100, 80, -60} it is 1.
        derniere = i;
      }
      if (k.Largeurs[i] < 0) fixes += MettreALEchelle(-k.Largeurs[i]);
    }
    // What the weighted columns share is the frame's width less everything outside the columns and
    // less the scaled fixed widths.
    const int disponible = k.LargeurCadre - cadre_->LargeurHorsColonnes() - fixes;
    int total = 0;
    int courantes = 0;
    for (int32_t id = 0; id < 3; ++id) {
      const int largeur = Grille()->LargeurColonne(cadre_->GetColonneGrille(id));
      const int32_t l = k.Largeurs[size_t(id)];
      if (l < 0) {
        EXPECT_EQ(largeur, MettreALEchelle(-l)) << "a fixed width stays " << id;
        continue;
      }
      // Each weight takes its part of the available width: of 300 pixels, weights 100 and 80 would
      // get about 166.7 and 133.3. One pixel of tolerance covers the rounding.
      EXPECT_NEAR(largeur, double(l) * disponible / double(poids), 1.0) << id;
      total += largeur;
      courantes += cadre_->GetLargeurCourante(id);
      // The last weighted column is left out because its current width takes in the rounding
      // remainder and so may differ from the width shown in the grid. For the others the two must
      // agree.
      if (size_t(id) != derniere) {
        EXPECT_EQ(cadre_->GetLargeurCourante(id), largeur) << id;
      }
    }
    EXPECT_GE(total, disponible - 1) << "the columns fill the frame, to the rounding";
    EXPECT_LE(total, disponible);
    EXPECT_EQ(courantes, disponible) << "the last one keeps the remainder";
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelec, UneColonneTropEtroiteArreteLaRepartition) {
  cadre_->DefinirColonnes({0, 1, 2}, {300, 12, 300});
  // Free widths keep SetContenu from sharing the frame's width, so the explicit call below is the
  // one that does it and the widths read next are from before any sharing.
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsLargeursLibres}));
  const int avant1 = Grille()->LargeurColonne(cadre_->GetColonneGrille(1));
  const int avant2 = Grille()->LargeurColonne(cadre_->GetColonneGrille(2));
  // 612 weights over about 300 pixels: the second column would take 5.
  cadre_->RepartirLargeurs(300 + cadre_->LargeurHorsColonnes());
  // The columns are handled in order, and the first one that would be too narrow stops the work:
  // column 0 already has its new width, columns 1 and 2 keep the old one.
  EXPECT_NEAR(Grille()->LargeurColonne(cadre_->GetColonneGrille(0)), 300.0 * 300 / 612, 1.0);
  EXPECT_EQ(Grille()->LargeurColonne(cadre_->GetColonneGrille(1)), avant1) << "left alone";
  EXPECT_EQ(Grille()->LargeurColonne(cadre_->GetColonneGrille(2)), avant2) << "not reached";
}

TEST_F(ListeSelec, UnRedimensionnementRepartitDeNouveauLesLargeurs) {
  struct TCas {
    TypeOptionsListeSelec Options;
    bool Suit;
  };
  const TCas cas[] = {{{}, true}, {{olsLargeursLibres}, false}};
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Suit);
    cadre_->SetWidth(480);
    ASSERT_TRUE(cadre_->SetContenu(&contenu_, k.Options));
    const int avant = Grille()->LargeurColonne(cadre_->GetColonneGrille(0));
    cadre_->SetWidth(580);
    const int apres = Grille()->LargeurColonne(cadre_->GetColonneGrille(0));
    if (k.Suit) {
      // The fixed column takes none of the 100 extra pixels. Column 0 weighs 100 out of 180, so it
      // grows by about 55.6.
      EXPECT_NEAR(apres - avant, 100.0 * 100 / 180, 1.0) << "its share of 100 more pixels";
    } else {
      EXPECT_EQ(apres, avant);
    }
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelec, LesLignesDeTitrePrennentLeurFacteurDeHauteur) {
  struct TCas {
    std::vector<double> Facteurs;
    std::vector<double> Hauteurs;  // in default row heights; 0: left as it is
  };
  // Only a positive factor sets a height. Zero, a negative value and NaN leave the row as it was,
  // without stopping the rows after it: in the third case the second title still gets 3.0.
  const std::vector<TCas> cas = {
      {{2.0}, {2.0}},
      {{1.5, 0.0}, {1.5, 0}},
      {{-1.0, 3.0}, {0, 3.0}},
      {{std::numeric_limits<double>::quiet_NaN()}, {0}},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Facteurs.size());
    cadre_->DefinirLignesTitre(k.Facteurs);
    // The heights are read once the title rows are declared but before the content is set, as the
    // reference for rows whose factor is ignored.
    std::vector<int> avant;
    for (size_t i = 0; i < k.Hauteurs.size(); ++i) avant.push_back(Grille()->HauteurLigne(int(i)));
    ASSERT_TRUE(cadre_->SetContenu(&contenu_, {}));
    const int defaut = cadre_->ListeChoix->GetDefaultRowHeight();
    for (size_t i = 0; i < k.Hauteurs.size(); ++i) {
      // The product is rounded down: a default height of 19 with a factor of 1.5 gives 28.
      const int attendue = k.Hauteurs[i] > 0 ? int(std::floor(defaut * k.Hauteurs[i])) : avant[i];
      EXPECT_EQ(Grille()->HauteurLigne(int(i)), attendue) << i;
    }
    cadre_->RetirerContenu();
  }
  // A huge factor gives a tall row, not an overflow.
  cadre_->DefinirLignesTitre({1e30});
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {}));
  EXPECT_GT(Grille()->HauteurLigne(0), 1000);
}

// Writes what the frame asks of it into a shared journal; hides itself on demand.
class ControleParesseuxTemoin : public TControleParesseuxBase {
 public:
  ControleParesseuxTemoin(QStringList &AJournal, QString ANom)
      : journal(AJournal), nom(std::move(ANom)) {}
  // Written on destruction, apart from the entry that Liberer writes, so the journal shows both
  // the call and the deletion, and in which order. It also means the journal must outlive the
  // control.
  ~ControleParesseuxTemoin() override { journal << nom + QStringLiteral(" libéré"); }
  void DoCreer(TWinControl *AParent, int32_t AId, bool ALockVisibilite) override {
    parent = AParent;
    journal << QStringLiteral("%1 créé %2%3").arg(nom).arg(AId).arg(Bloque(ALockVisibilite));
  }
  void DoReplacer(bool ALockVisibilite) override {
    journal << QStringLiteral("%1 replacé%2").arg(nom, Bloque(ALockVisibilite));
  }
  void Liberer() override { journal << nom + QStringLiteral(" Liberer"); }
  // The frame asks this on a refresh. Answering true gets the control removed and freed, so a test
  // drives its lifetime through the cache field.
  bool Cacher() override { return cache; }
  TControl *GetControle() override { return nullptr; }
  static QString Bloque(bool ALock) { return ALock ? QStringLiteral(" bloqué") : QString(); }
  QStringList &journal;
  QString nom;
  bool cache = false;
  TWinControl *parent = nullptr;
};

// Counts the content's SurDefilement in the same journal.
class TContenuDefilement : public TContenuTest {
 public:
  explicit TContenuDefilement(QStringList &AJournal) : journal(AJournal) {}
  void SurDefilement(TListeSelec *) override { journal << QStringLiteral("défilement"); }
  QStringList &journal;
};

TEST_F(ListeSelec, LesControlesParesseuxRestentJusquACeQuIlsSeCachent) {
  QStringList journal;
  TContenuDefilement contenu(journal);
  ASSERT_TRUE(cadre_->SetContenu(&contenu, {}));
  // The load moved the rows: the scroll it started ends first.
  cadre_->MinuterieDefilement().GetOnTimer()();
  journal.clear();
  // The frame takes these over once they are registered: it calls Liberer and then deletes them,
  // so the test must not delete them or use them after they are hidden and refreshed.
  auto *a = new ControleParesseuxTemoin(journal, QStringLiteral("A"));
  auto *b = new ControleParesseuxTemoin(journal, QStringLiteral("B"));
  auto *c = new ControleParesseuxTemoin(journal, QStringLiteral("C"));
  // A control can be registered by message, with the identifier in the first parameter and the
  // pointer in the second, or by a direct call as for C. Both ways lead to the same creation.
  cadre_->Perform(TListeSelec::MessageInscrireControleParesseux, 7, LPARAM(a));
  cadre_->Perform(TListeSelec::MessageInscrireControleParesseux, 8, LPARAM(b));
  cadre_->InscrireControleParesseux(c, 9);
  cadre_->Perform(TListeSelec::MessageReplacerControleParesseux, 0, LPARAM(b));
  EXPECT_EQ(a->parent, Grille());
  // No entry ends in "bloqué", because no scroll is running when the controls are created and
  // moved.
  EXPECT_EQ(journal, (QStringList{"A créé 7", "B créé 8", "C créé 9", "B replacé"}));
  struct TCas {
    const char *Nom;
    std::function<void()> Action;
    QStringList Journal;
    int Restants;
  };
  // The cases build on each other and cannot be reordered: 3 controls stay, then A and C go and
  // leave 1, then the reload removes B and leaves 0. The content's own scroll call comes after the
  // removals.
  const std::vector<TCas> cas = {
      {"rien de caché", [&] { cadre_->RafraichirControlesParesseux(); }, {"défilement"}, 3},
      {"deux cachés: retirés puis libérés dans l'ordre",
       [&] {
         a->cache = true;
         c->cache = true;
         cadre_->RafraichirControlesParesseux();
       },
       {"A Liberer", "A libéré", "C Liberer", "C libéré", "défilement"},
       1},
      {"un rechargement rafraîchit",
       [&] {
         b->cache = true;
         cadre_->Rafraichir(true);
       },
       {"B Liberer", "B libéré", "défilement"},
       0},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    journal.clear();
    k.Action();
    // Only the first entries are compared, so anything the action writes after them is allowed.
    EXPECT_EQ(journal.mid(0, k.Journal.size()), k.Journal);
    EXPECT_EQ(int(cadre_->ControlesParesseux().size()), k.Restants);
  }
  // A hidden frame leaves them alone.
  auto *d = new ControleParesseuxTemoin(journal, QStringLiteral("D"));
  cadre_->InscrireControleParesseux(d, 1);
  d->cache = true;
  cadre_->SetVisible(false);
  // Cleared after the frame is hidden, so that D's creation entry does not count and the journal
  // shows the refresh alone.
  journal.clear();
  cadre_->RafraichirControlesParesseux();
  EXPECT_TRUE(journal.isEmpty());
  cadre_->SetVisible(true);
  // Once the frame is visible again the same call removes D, which also gets it out of the frame
  // before the local journal it writes to disappears.
  cadre_->RafraichirControlesParesseux();
  EXPECT_TRUE(journal.contains(QStringLiteral("D libéré")));
  cadre_->RetirerContenu();
}

TEST_F(ListeSelec, UnDefilementRafraichitAuDebutEtALaFinDuMinuteur) {
  QStringList journal;
  TContenuDefilement contenu(journal);
  ASSERT_TRUE(cadre_->SetContenu(&contenu, {}));
  TQvSkinListe *l = cadre_->ListeChoix;
  TTimer &minuteur = cadre_->MinuterieDefilement();
  ASSERT_TRUE(l->OnBeginScroll);
  ASSERT_TRUE(l->OnPreTopLeftChanged);
  // The load moved the rows: the scroll it started ends first.
  minuteur.GetOnTimer()();
  journal.clear();
  EXPECT_FALSE(cadre_->EnDefilement());
  EXPECT_FALSE(minuteur.GetEnabled());

  // The grid's events are called by hand, so the states of a scroll can be checked one at a time
  // without a real scroll bar.
  l->OnBeginScroll(l);
  EXPECT_TRUE(cadre_->EnDefilement());
  EXPECT_TRUE(minuteur.GetEnabled());
  EXPECT_EQ(minuteur.GetInterval(), 500u);
  EXPECT_EQ(journal, QStringList{"défilement"}) << "refreshed once at the start";
  // Made while the rows move: locked.
  auto *e = new ControleParesseuxTemoin(journal, QStringLiteral("E"));
  cadre_->InscrireControleParesseux(e, 3);
  // A scroll is already under way, so this move only shortens the timer from 500 to 50. The
  // content is not called again, which would add a second entry to the journal.
  l->OnPreTopLeftChanged(l, {0, 1}, {0, 5});
  EXPECT_EQ(minuteur.GetInterval(), 50u) << "the grid's own move ends sooner";
  EXPECT_EQ(journal, (QStringList{"défilement", "E créé 3 bloqué"})) << "no second refresh";

  journal.clear();
  minuteur.GetOnTimer()();
  EXPECT_FALSE(cadre_->EnDefilement());
  EXPECT_FALSE(minuteur.GetEnabled());
  EXPECT_EQ(journal, QStringList{"défilement"});
  // A released bar ends it too, and a new scroll refreshes again.
  l->OnPreTopLeftChanged(l, {0, 5}, {0, 6});
  ASSERT_TRUE(l->OnEndScroll);
  l->OnEndScroll(l);
  EXPECT_FALSE(cadre_->EnDefilement());
  EXPECT_EQ(journal.count(QStringLiteral("défilement")), 3);
  // Let go while the journal it writes to still lives.
  e->cache = true;
  cadre_->RafraichirControlesParesseux();
  EXPECT_TRUE(cadre_->ControlesParesseux().empty());
  cadre_->RetirerContenu();
}

TEST_F(ListeSelec, UnAutreContenuNeGardeNiLaSelectionNiLesCochesDuPrecedent) {
  struct Cas {
    const char *nom;
    TypeOptionsListeSelec options;
    std::vector<int32_t> choisisParLeChargement;
    std::vector<int32_t> lignesAttendues;  // the list's selected data rows
    std::vector<int32_t> cochesAttendues;
  } cas[] = {
      {"sans cases", {olsMultiSelection}, {}, {}, {}},
      {"sans cases, le choix du nouveau contenu", {olsMultiSelection}, {7}, {8}, {7}},
      {"cases et sélection séparée", {olsAvecCoches, olsBoutonCrayon}, {}, {}, {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TContenuTest premier, second;
    second.choisis = c.choisisParLeChargement;
    ASSERT_TRUE(cadre_->SetContenu(&premier, c.options));
    // The user marks rows 3 and 5 (ranks 2 and 4): by the selection, or by checks beside a
    // selection of their own.
    if (c.options.Contains(olsAvecCoches)) cadre_->SetLignesCochees({2, 4});
    cadre_->ListeChoix->AjouterLigneSelection(3);
    cadre_->ListeChoix->AjouterLigneSelection(5);
    // Makes sure there is something to lose, or the empty lists expected below would prove
    // nothing.
    ASSERT_EQ(cadre_->ListeChoix->GetNbLignesSelectionnees(), 2);
    // The second content replaces the first without a RetirerContenu in between, so SetContenu
    // itself has to drop the old marks.
    ASSERT_TRUE(cadre_->SetContenu(&second, c.options));
    std::vector<int32_t> lignes;
    for (uint32_t l : cadre_->ListeChoix->GetLignesSelectionnees()) lignes.push_back(int32_t(l));
    EXPECT_EQ(lignes, c.lignesAttendues);
    std::vector<int32_t> coches;
    cadre_->GetLignesCochees(coches);
    EXPECT_EQ(coches, c.cochesAttendues);
    // Both contents are local to this turn of the loop, so the frame must let go of the current
    // one before they are destroyed.
    cadre_->RetirerContenu();
  }
}

}  // namespace liste_selec_test
