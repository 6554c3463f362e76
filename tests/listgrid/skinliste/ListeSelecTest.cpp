// The selection list frame on a shown form with a content of 20 rows by 3 columns held in
// memory: the check column and the creation row its options give, a refused load that keeps
// everything, the grouping choice, validation through the container, a refused deletion and an
// edit whose exception the content handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "listgrid/EnregistrementsListes.h"
#include "listgrid/QvListeSelec.h"
#include "listgrid/QvSkinListe.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/standards/Listes.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace liste_selec_test {

// 20 ranks of 3 columns; every answer can be changed by the test.
class TContenuTest : public TContenuSelec {
 public:
  TContenuTest() : TContenuSelec(false) {}
  bool ValiderChoix(TListeSelec *, const std::vector<int32_t> &,
                    const std::vector<int32_t> &) override {
    if (leverValidation) throw Exception(QStringLiteral("validation"));
    return accepter;
  }
  bool Charger(TListeSelec *, std::vector<int32_t> &, std::vector<int32_t> &, int32_t &ANbLignes,
               bool) override {
    ++chargements;
    if (refuser) return true;
    ANbLignes = lignes;
    return false;
  }
  QString GetTexteCellule(TListeSelec *, int32_t ACol, int32_t ARang) override {
    return QStringLiteral("L%1C%2").arg(ARang).arg(ACol);
  }
  bool Editer(TListeSelec *, int32_t, int32_t, int32_t &) override {
    throw Exception(QStringLiteral("édition"));
  }
  bool GererException(int32_t ACode, const Exception &E) override {
    codes.push_back(ACode);
    messages << E.Message();
    return absorber;
  }
  int lignes = 20;
  bool refuser = false;
  bool accepter = true;
  bool leverValidation = false;
  bool absorber = true;
  int chargements = 0;
  std::vector<int32_t> codes;
  QStringList messages;
};

class ContainerTemoin final : public IContainerListeSelec {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<ContainerTemoin, IContainerListeSelec>(this, iid, obj);
  }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  void SurChangementSelection(IListeSelec *) override { ++changements; }
  void SurValidation(IListeSelec *AListe, int AResultat) override {
    resultats.push_back(AResultat);
    liste = AListe;
  }
  void SurModification(IListeSelec *, int, int) override {}
  void SurEdition(IListeSelec *, bool AEnEdition) override { editions.push_back(AEnEdition); }
  void SurTailleSouhaitee(IListeSelec *, int ALargeur, int AHauteur) override {
    taille = {ALargeur, AHauteur};
  }
  std::array<int, 2> taille{-1, -1};
  std::vector<int> resultats;
  std::vector<bool> editions;
  IListeSelec *liste = nullptr;
  int changements = 0;
};

class MessagesEnregistres final : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(MessagesEnregistres, TObjetInterfacable, IGestionMessageSimple);

 public:
  MessagesEnregistres() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const QString &ATexte, const QString &ATitre, Byte, Word, TForm *,
                          bool, bool, bool, Byte) override {
    textes << ATexte;
    titres << ATitre;
    return ResultatMessageOui;
  }
  int32_t AfficherMessageAvecCase(bool, const QString &ATexte, const QString &, Byte, Word, TForm *,
                                  bool, bool, bool, Byte, bool &) override {
    textes << ATexte;
    return ResultatMessageOui;
  }
  bool GetDrapeau() override { return false; }
  QStringList textes, titres;
};

class ListeSelec : public outils::TestFiches {
 protected:
  ListeSelec() {
    EnregistrerUnitesListes();
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    cadre_ = new TListeSelec(fiche_.get(), ComPtr<IContainerListeSelec>(&container_));
    cadre_->TerminerCreation();
    cadre_->SetParent(fiche_.get());
    cadre_->SetBounds(0, 0, 480, 380);
    cadre_->DefinirColonnes({0, 1, 2}, {100, 80, -60});
    fiche_->Show();
  }
  ~ListeSelec() override { fiche_.reset(); }
  TVelmoListe *Grille() const { return cadre_->ListeChoix->GetGrille(); }
  ContainerTemoin container_;
  TContenuTest contenu_;
  std::unique_ptr<TForm> fiche_;
  TListeSelec *cadre_ = nullptr;
};

TEST_F(ListeSelec, LesOptionsDonnentLaColonneDesCochesEtLaLigneDeCreation) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches}));
  EXPECT_TRUE(cadre_->GetCharge());
  EXPECT_EQ((*Grille()->GetColonnesAffichees())[0]->Nom, QStringLiteral("Check"));
  EXPECT_EQ(Grille()->LargeurColonne(0), 18);
  EXPECT_EQ(cadre_->ListeChoix->GetFixedCols(), 1);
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
  const std::vector<TCas> cas = {
      {{}, false, 0}, {{}, true, 1}, {{0, 1.5}, false, 2}, {{0, 1.5}, true, 3}};
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.FixedRows);
    TContenuTest autre;
    cadre_->DefinirLignesTitre(k.Titres);
    TypeOptionsListeSelec options{olsMultiSelection};
    if (k.Creation) options.Include(olsAvecCreation);
    ASSERT_TRUE(cadre_->SetContenu(&autre, options));
    EXPECT_EQ(cadre_->ListeChoix->GetFixedRows(), k.FixedRows);
    EXPECT_EQ(cadre_->GetLigneGrille(0), k.FixedRows);
    EXPECT_EQ(cadre_->EstRangCreation(-1), k.Creation);
    EXPECT_EQ(cadre_->EstRangHorsDonnees(-1), !k.Creation);
    EXPECT_EQ(cadre_->ListeChoix->GetEdTOptions().Contains(AvecCreation), k.Creation);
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
  contenu_.lignes = 5;
  contenu_.refuser = true;
  EXPECT_FALSE(cadre_->Rafraichir(false));
  EXPECT_EQ(cadre_->GetNbLignes(), 20);
  EXPECT_EQ(cadre_->ListeChoix->GetRowCount(), lignesGrille);
  contenu_.refuser = false;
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
  cadre_->ComboBoxTri->OnChange(cadre_->ComboBoxTri);
  EXPECT_EQ(appels, (std::vector<int32_t>{2}));
  cadre_->SetRegroupements({QStringLiteral("Seul")}, 4, nullptr);
  EXPECT_EQ(cadre_->ComboBoxTri->GetItemIndex(), -1) << "an index outside selects nothing";
}

TEST_F(ListeSelec, LaValidationAtteintLeContainerAvecSonResultat) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches, olsModification}));
  struct TCas {
    bool Accepter, RefuserRechargement;
    int Resultat;
  };
  for (const TCas &k : std::vector<TCas>{{true, false, 3}, {false, false, 0}, {false, true, 2}}) {
    SCOPED_TRACE(k.Resultat);
    contenu_.accepter = k.Accepter;
    contenu_.refuser = k.RefuserRechargement;
    container_.resultats.clear();
    cadre_->Valider();
    EXPECT_EQ(container_.resultats, std::vector<int>{k.Resultat});
    EXPECT_EQ(container_.liste->GetListeSelec(), cadre_);
  }
  contenu_.refuser = false;
  contenu_.leverValidation = true;
  container_.resultats.clear();
  EXPECT_THROW(cadre_->Valider(), Exception);
  EXPECT_EQ(container_.resultats, std::vector<int>{3}) << "told even when the content raised";
  // Without a forced check or uncheck the content does not allow a validation.
  EXPECT_FALSE(cadre_->PeutValider());
  cadre_->SetLignesCochees({4});
  EXPECT_TRUE(cadre_->PeutValider());
  EXPECT_TRUE(cadre_->AuMoinsUnChoix());
  std::vector<int32_t> cochees;
  cadre_->GetLignesCochees(cochees);
  EXPECT_EQ(cochees, std::vector<int32_t>{4});
}

TEST_F(ListeSelec, UneSuppressionRefuseeMontreSonMessageEtGardeLesLignes) {
  ComPtr<MessagesEnregistres> messages(Creer<MessagesEnregistres>());
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IPileGestionMessageSimple>(
      CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
          ComPtr<IGestionMessageSimple>(messages.get())));
  // No deletion option: the content's default refuses.
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsMultiSelection}));
  cadre_->ListeChoix->AjouterLigneSelection(3);
  EXPECT_FALSE(cadre_->SupprimerSelection());
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
      IPileGestionMessageSimple::IID);
  EXPECT_EQ(messages->textes,
            QStringList{QStringLiteral("La sélection ne peut pas être supprimée.")});
  EXPECT_EQ(messages->titres, QStringList{QStringLiteral("Suppression impossible !")});
  EXPECT_EQ(cadre_->GetNbLignes(), 20);
  EXPECT_EQ(cadre_->ListeChoix->GetNbLignesSelectionnees(), 1);
}

TEST_F(ListeSelec, UneExceptionDEditionEstOfferteAuContenu) {
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsModification}));
  EXPECT_NO_THROW(EXPECT_FALSE(cadre_->EditerCellule(1, 2)));
  EXPECT_EQ(contenu_.codes, std::vector<int32_t>{0});
  EXPECT_EQ(contenu_.messages, QStringList{QStringLiteral("édition")});
  EXPECT_EQ(container_.editions, (std::vector<bool>{true, false}));
  contenu_.absorber = false;
  EXPECT_THROW(cadre_->EditerCellule(1, 2), Exception) << "not swallowed, it goes on";
  EXPECT_EQ(container_.editions.back(), false) << "the edit ended for the container";
}

// Records the releases on HTML nodes it is offered.
class TContenuLiens : public TContenuTest {
 public:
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
    const TRect r =
        Grille()->CellRect(cadre_->GetColonneGrille(k.Colonne), cadre_->GetLigneGrille(k.Rang));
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
  EXPECT_EQ(contenu_.GetImageCellule(cadre_, 0, 0, image), nullptr);
  EXPECT_EQ(contenu_.GetImageTotal(cadre_, 0, 0, image), nullptr);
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
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches}));
  const int trait = cadre_->ListeChoix->GetListLineWidth();
  const int largeur = cadre_->GetLargeurSouhaitee();
  EXPECT_EQ(container_.taille[0], largeur) << "the container hears the asked size";
  int colonnes = 0;
  for (int c = 0; c < cadre_->ListeChoix->GetColCount(); ++c)
    colonnes += Grille()->LargeurColonne(c) + trait;
  // Outside the columns: the frame, or the system's scroll-bar width while the side bar shows.
  const int dehors = cadre_->ListeChoix->EstAscenseurVVisible()
                         ? GetSystemMetricsForDpi(SM_CXVSCROLL, cadre_->GetCurrentPPI()) + 3
                         : 2;
  EXPECT_EQ(largeur, colonnes + dehors) << "every column with its line, the check column included";

  // Rows past the visible maximum are not asked for, each with its line.
  const int hauteur = cadre_->GetHauteurSouhaitee();
  cadre_->SetNbLignesMaxVisibles(5);
  const int ligne = Grille()->HauteurLigne(cadre_->GetLigneGrille(0)) + trait;
  EXPECT_EQ(cadre_->GetHauteurSouhaitee(), hauteur - 15 * ligne);
  cadre_->Actualiser(0);
  EXPECT_EQ(container_.taille[1], hauteur - 15 * ligne);
  cadre_->Actualiser(333);
  EXPECT_EQ(container_.taille[1], 333) << "the caller's height instead";

  // Grouping choices wider than the columns widen the frame to the combo's right.
  cadre_->SetRegroupements({QString(600, QLatin1Char('m'))}, 0, nullptr);
  cadre_->Actualiser(0);
  EXPECT_EQ(container_.taille[0],
            std::max(largeur, cadre_->ComboBoxTri->GetLeft() + cadre_->ComboBoxTri->GetWidth()));
  EXPECT_GT(container_.taille[0], largeur);
}

TEST_F(ListeSelec, SansContainerLeCadrePrendSaTailleSelonSonAlignement) {
  struct TCas {
    TAlign Align;
    bool Largeur, Hauteur;
  };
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
    const TRect avant = seul->GetBoundsRect();
    ASSERT_TRUE(seul->SetContenu(&contenu, {}));
    // No rows: the minimum height, two default rows with their lines.
    const int minimum =
        2 * (seul->ListeChoix->GetDefaultRowHeight() + seul->ListeChoix->GetListLineWidth());
    EXPECT_GE(seul->GetHauteurSouhaitee(), minimum);
    EXPECT_EQ(seul->GetWidth() == seul->GetLargeurSouhaitee(), k.Largeur);
    EXPECT_EQ(seul->GetHeight() == seul->GetHauteurSouhaitee(), k.Hauteur);
    if (!k.Largeur) {
      EXPECT_EQ(seul->GetBoundsRect(), avant);
    }
    seul->RetirerContenu();
    delete seul;
  }
}

}  // namespace liste_selec_test
