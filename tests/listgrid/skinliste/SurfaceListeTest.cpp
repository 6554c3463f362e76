// The rest of the list's surface: columns by name, number and position with their neutral
// answers, the grid's settings written through the list, the menus and the colour set.
#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <QWidget>

#include "controls/menus/MenuContextuel.h"
#include "controls/outils/QvPopupMenu.h"
#include "controls/skin/ImplGestionSkin.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/I_InfoDebug.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "tests/controls/ToastTemoin.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace {

using outils_skinliste::SkinListe;

// Hiding C2 and moving C3 to the front gives the order C3, C1, C2, of which C3 and C1 are
// displayed. Ordered positions still count the hidden column, so column 2 is at 3; displayed
// positions skip it, so the second one is column 1.
TEST_F(SkinListe, LesColonnesParNomNumeroEtPosition) {
  AjouterColonnes(3);
  Grille()->Colonnes().SetColonneAfficheeParNom(QStringLiteral("C2"), false);
  liste_->DeplacerColonne(QStringLiteral("C3"), 1);
  EXPECT_EQ(liste_->GetNumeroColonneOrdonnee(1), 3);
  EXPECT_EQ(liste_->GetNumeroColonneAffichee(2), 1);
  EXPECT_EQ(liste_->GetPositionColonneParNom(QStringLiteral("C1")), 2);
  EXPECT_EQ(liste_->GetPositionColonneOrdonnee(2), 3);
  EXPECT_EQ(liste_->GetNomColonneAffichee(1), QStringLiteral("C3"));
  EXPECT_FALSE(liste_->EstColonneAffichee(2));
  // Unknown or hidden columns answer the neutral values.
  const struct {
    const char *Cas;
    // Held as functions so that each read happens in the loop below, next to the label naming its
    // case.
    std::function<int()> Lu;
    int Attendu;
  } entiers[] = {
      {"number of an unknown name", [&] { return liste_->GetNumeroColonne(QStringLiteral("X")); },
       -1},
      {"ordered position of an unknown name",
       [&] { return liste_->GetPositionColonneParNom(QStringLiteral("X")); }, -1},
      {"displayed position of a hidden column",
       [&] { return liste_->GetPositionColonneAffichee(2); }, -1},
      {"displayed position of an unknown number",
       [&] { return liste_->GetPositionColonneAffichee(9); }, -1},
      {"number at a position past the end", [&] { return liste_->GetNumeroColonneAffichee(7); },
       -1},
      {"value of a column past the end", [&] { return liste_->GetValeurColonne(9); }, 0},
  };
  // Lookups that find nothing answer -1, but the value of a column past the end is 0, so a caller
  // cannot tell that one from a real zero.
  for (const auto &e : entiers) EXPECT_EQ(e.Lu(), e.Attendu) << e.Cas;
  EXPECT_TRUE(liste_->GetNomColonne(9).isEmpty());
  EXPECT_TRUE(liste_->GetNomColonneEnX(-1).isEmpty());
  // The two sides differ: left of the grid there is no name, while far to the right the last
  // displayed column answers. That is C1, since C2 is hidden and C3 was moved to the front.
  EXPECT_EQ(liste_->GetNomColonneEnX(100000), QStringLiteral("C1")) << "past the end: the last";
  // A column's value is its number until the application sets one; past the end it is ignored.
  EXPECT_EQ(liste_->GetValeurColonne(2), 2);
  liste_->SetValeurColonne(42, 2);
  // Column 9 does not exist among the three: the write must neither fail nor disturb the 42 just
  // stored in column 2.
  liste_->SetValeurColonne(7, 9);
  EXPECT_EQ(liste_->GetValeurColonne(2), 42);
}

TEST_F(SkinListe, LesReglagesVontALaGrille) {
  liste_->SetEditable(false);
  EXPECT_FALSE(Grille()->GetEditable());
  liste_->SetLibelleCreationCourt(QStringLiteral("Nouveau"));
  EXPECT_EQ(Grille()->GetLibelleCreationCourt(), QStringLiteral("Nouveau"));
  liste_->SetDragMode(dmAutomatic);
  EXPECT_EQ(Grille()->GetDragMode(), dmAutomatic);
  liste_->SetDragCursor(-13);
  // The qualified call reads the value held at the TControl level, past whatever the derived class
  // answers. The next line does the same on the list, so the cursor must reach both controls.
  EXPECT_EQ(Grille()->TControl::GetDragCursor(), -13);
  EXPECT_EQ(liste_->TControl::GetDragCursor(), -13);
  // Disabling the list disables its grid only: the bars still answer.
  liste_->SetEnabled(false);
  EXPECT_FALSE(liste_->GetEnabled());
  EXPECT_FALSE(Grille()->GetEnabled());
  // The list's own GetEnabled gives the grid's state, so it says false while the control
  // underneath is still enabled. Code that needs the real state of the list's window has to ask
  // TControl.
  EXPECT_TRUE(liste_->TControl::GetEnabled());
  liste_->SetEnabled(true);
  EXPECT_TRUE(liste_->GetEnabled());
}

// The creation row of a skinned list is painted on the grid's base colour, its caption in the
// text colour: not a black band with a white caption.
TEST_F(SkinListe, LaLigneDeCreationEstPeinteSurLaCouleurDeBaseDeLaGrille) {
  AjouterColonnes(3);
  // Added to the options already set, which a plain assignment would drop.
  liste_->SetEdTOptions(liste_->GetEdTOptions() + TEdTOptions{AvecCreation});
  // Makes room for the creation row under the title row: it is the last fixed row, here row 1,
  // which the CellRect call below relies on.
  liste_->SetFixedRows(2);
  liste_->SetLibelleCreationLong(QStringLiteral("Nouveau"));
  TVelmoListe *g = Grille();
  liste_->Repaint();
  const QImage image = liste_->GetWidget()->grab().toImage();
  // Computed to learn where the grid's drawn area ends on the right, from which the tested pixel
  // is placed.
  TInfosDessin infos;
  g->CalculerInfosDessin(infos);
  const TRect creation = g->CellRect(0, g->GetFixedRows() - 1);
  // Guards the pixel test: in a flat or missing row, the point read would belong to something
  // else.
  ASSERT_GT(creation.Height(), 4);
  // Right of the short caption, inside the row.
  const int x = g->GetLeft() + infos.LimiteGrilleX - 4;
  // CellRect is relative to the grid while the image is of the whole list, hence the grid's
  // offset. The point is at mid-height: a row from 30 to 52 is read at 41 below the grid's top.
  const int y = g->GetTop() + (creation.Top + creation.Bottom) / 2;
  const TColor vue = CouleurDepuisQt(QColor(image.pixel(x, y)));
  EXPECT_NE(vue, TColor(clBlack));
  EXPECT_EQ(vue, g->GetCouleurFond());
}

// A new list takes the skin's current colour set; while none was chosen (the current one empty,
// all black, which painted the group rows black) it takes the skin's own set.
TEST_F(SkinListe, UneNouvelleListePrendLeJeuCourantDuSkinOuSonJeuPropre) {
  auto &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  const ComPtr<IGestionSkin> skin = CreerInterface<IGestionSkin, TGestionSkin>();
  // Registered in the shared dictionary for this test, and removed at the end so that later lists
  // do not pick it up.
  services.Ajouter<IGestionSkin>(skin);
  const TJeuxCouleurs propre = skin->GetJeuCouleursSkin(1);
  // If the skin's own set were black too, the "none chosen" case could not tell it from the empty
  // one.
  ASSERT_NE(propre.CouleurClaire, 0);
  const struct {
    const char *Cas;
    TJeuxCouleurs Courant;
    TJeuxCouleurs Attendu;
  } cas[] = {{"none chosen", TJeuxCouleurs{}, propre},
             {"one chosen", JeuCouleursA3, JeuCouleursA3}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Cas);
    // Must come before the list is made, since the colours are read from that new list with no
    // further call.
    skin->SetJeuCouleursCourant(c.Courant);
    // Local to the iteration: it is destroyed before the next case, and before the form that owns
    // it.
    TQvSkinListe liste(fiche_.get());
    const TJeuxCouleurs &vu = liste.GetGrille()->GetJeuxCouleurs();
    EXPECT_EQ(vu.CouleurClaire, c.Attendu.CouleurClaire);
    EXPECT_EQ(vu.CouleurMoyen, c.Attendu.CouleurMoyen);
    EXPECT_EQ(vu.CouleurFoncee, c.Attendu.CouleurFoncee);
  }
  services.SupprimerExtension(IGestionSkin::IID);
}

TEST_F(SkinListe, LesMenusSontFaitsAuPremierUsage) {
  TQvPopupMenu *menu = liste_->GetPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(liste_->TControl::GetPopupMenu(), menu);
  // The same pointer again: the menu is made once and kept, so items added to it by a caller are
  // still there at the next call.
  EXPECT_EQ(liste_->GetPopupMenu(), menu);
  TMenuContextuel *modele = liste_->GetMenuContextuel();
  ASSERT_NE(modele, nullptr);
  // The model works on the menu already given out, not on a second one.
  EXPECT_EQ(modele->GetPopupMenu(), menu);
  EXPECT_EQ(liste_->GetMenuContextuel(), modele);
}

// Counts the calls to the hook that a derived list overrides to follow a change of colours.
class ListeCouleurs : public outils_skinliste::ListeComptee {
 public:
  using ListeComptee::ListeComptee;
  int Changements = 0;

 protected:
  void JeuCouleursChange() override { ++Changements; }
};

TEST_F(SkinListe, UnJeuDeCouleursVaALaGrillePuisAuCrochet) {
  auto *liste = new ListeCouleurs(fiche_.get());
  liste->SetParent(fiche_.get());
  // Creating the list and giving it a parent may already have called the hook, so the test
  // compares with this count instead of expecting 1.
  const int avant = liste->Changements;
  const TJeuxCouleurs &jeu = JeuxCouleursPredefinis[3];
  liste->SetJeuCouleurs(jeu);
  EXPECT_EQ(liste->Changements, avant + 1);
  EXPECT_EQ(liste->GetGrille()->GetJeuxCouleurs().CouleurMoyen, jeu.CouleurMoyen);
  // A new list: the form's background, a white grid.
  EXPECT_EQ(liste->GetColor(), CouleurFondFiche());
  EXPECT_EQ(liste->GetGrille()->GetCouleurFond(), TColor(0xFFFFFF));
}

TEST_F(SkinListe, LesInfosDeDebogageDisentLesTrisEtLesTitres) {
  AjouterColonnes(3);
  liste_->SetNombreTris(2);
  // Criteria hold column numbers, while the debug text is expected to show the names: number 2
  // appears as C2.
  liste_->CriteresTri()[0].FNumeroColonne = 2;
  liste_->CriteresTri()[1].FNumeroColonne = 3;
  QString infos = (*liste_->GetInfosDebug())[dgInfos];
  // The sorts must close the text, in order of priority, whatever the grid says before them.
  EXPECT_TRUE(infos.endsWith(QStringLiteral("<br>NombreTris: 2<br>- Tri1 : C2<br>- Tri2 : C3")))
      << infos.toStdString();
  EXPECT_FALSE(infos.contains(QStringLiteral("Calcul automatique")));
  // Adds one line just before the sort count; the previous check made sure it was absent while the
  // flag was off.
  liste_->HauteursTitresLibres = true;
  infos = (*liste_->GetInfosDebug())[dgInfos];
  EXPECT_TRUE(infos.contains(
      QStringLiteral("<br>Calcul automatique des hauteurs titre incompatible<br>NombreTris: 2")))
      << infos.toStdString();
}

TEST_F(SkinListe, LaDensiteDonneLaHauteurDesLignes) {
  const int dpi = liste_->GetCurrentPPI();
  EXPECT_EQ(liste_->GetDefaultRowHeight(), MettreALEchelleDPI(22, dpi)) << "a new list: 1";
  // Heights before scaling, passed through MettreALEchelleDPI so that the test holds on any
  // screen. Density 7 is past the last step and gives the same 26 as density 2.
  const struct {
    int Densite;
    int Hauteur;
  } cas[] = {{0, 18}, {1, 22}, {2, 26}, {7, 26}};
  for (const auto &c : cas) {
    liste_->SetDensiteLignes(c.Densite);
    EXPECT_EQ(liste_->GetDefaultRowHeight(), MettreALEchelleDPI(c.Hauteur, dpi)) << c.Densite;
    // Checked at each density: the title keeps its height of 30 whatever the rows do.
    EXPECT_EQ(Grille()->GetHauteurTitre(), MettreALEchelleDPI(30, dpi));
  }
}

TEST_F(SkinListe, LaHauteurMinimaleGardeLesBoutonsEtLesFleches) {
  // One title row is shorter than the side bar's button and its scroll bar's two arrows.
  liste_->SetRowCount(1);
  // The floor is set by the bars, not by the rows: the least the vertical bar can take, plus the
  // height of the horizontal one. With a single row the total height falls back to that same
  // floor.
  const int minimale = liste_->GetAscenseurV().HauteurMinimale() + liste_->GetHauteurAscenseurH();
  EXPECT_EQ(liste_->GetHauteurMinimale(), minimale);
  EXPECT_EQ(liste_->GetHauteurTotale(), minimale);
  // Many rows: the total shows them all, the minimum stays.
  liste_->SetRowCount(40);
  EXPECT_EQ(liste_->GetHauteurMinimale(), minimale);
  // Row 5 stands for an ordinary row. The total must exceed 40 of them, since it also counts what
  // surrounds the rows.
  EXPECT_GT(liste_->GetHauteurTotale(), 40 * Grille()->HauteurLigne(5));
}

// Keeps the cell-control factories the grid lends it.
class AdaptateurControles : public outils_grille::TAdaptateurVide {
 public:
  ComPtr<IDrawControlManager> GetDrawControlManager() override { return gestion; }
  void SetDrawControlManager(ComPtr<IDrawControlManager> A) override { gestion = std::move(A); }
  // Holds a counted reference while the grid lends its factories, and is null once they are taken
  // back.
  ComPtr<IDrawControlManager> gestion;
};

TEST_F(SkinListe, LesFabriquesDeControlesDeLaListeSontCellesDeLaGrillePreteesASonAdaptateur) {
  // Done before the adapter asks for a check box, so that the class is known to the factory by
  // then.
  EnregistrerClassesControlesCellule();
  IDrawControlManager *gestion = liste_->GetGestionControles();
  ASSERT_NE(gestion, nullptr) << "the list hands its grid the factories when made";
  const ComPtr<IInterfaceurListe> interface =
      CreerInterface<IInterfaceurListe, AdaptateurControles>();
  // A plain view of the object that the interface reference above keeps alive, so it can still be
  // read after the grid has let go of the adapter.
  auto *adaptateur = dynamic_cast<AdaptateurControles *>(interface.get());
  // Giving the grid its adapter is what passes the factories on; no other call is made before the
  // next check.
  Grille()->SetInterfaceurListe(interface);
  ASSERT_EQ(adaptateur->gestion.get(), gestion);
  TDrawCheckbox *coche = adaptateur->gestion->CreerCaseACocher(
      QStringLiteral("coche"), QStringLiteral("Oui"), dckInnerCells, nullptr, QString());
  ASSERT_NE(coche, nullptr);
  EXPECT_EQ(Grille()->Controles().ChercherControleDessine(QStringLiteral("coche"),
                                                          ClasseDe<TDrawCheckbox>()),
            coche)
      << "made in the grid";
  // The search that follows uses the base class TDrawControl, so a control of another kind left
  // under that name would be found as well.
  gestion->SupprimerControleDessine(coche);
  EXPECT_EQ(Grille()->Controles().ChercherControleDessine(QStringLiteral("coche"),
                                                          ClasseDe<TDrawControl>()),
            nullptr);
  Grille()->SetInterfaceurListe(nullptr);
  EXPECT_EQ(adaptateur->gestion, nullptr) << "taken back when the adapter goes";
}

TEST_F(SkinListe, UneNoticeDeCopieDisparaitQuandLaListeSeDisposeAutrement) {
  // Must exist before the notice is shown, as it supplies the toast in which the message is read
  // back.
  outils_toast::FournisseurInstalle installe;
  Grille()->AfficherNotice(QStringLiteral("copié"));
  ASSERT_TRUE(Grille()->NoticeAffichee());
  liste_->SetBounds(0, 0, 300, 200);
  // Laying the list out again is what must close the notice. The toast still holds its message
  // afterwards, which shows that it had really been displayed.
  liste_->Realigner();
  EXPECT_FALSE(Grille()->NoticeAffichee());
  EXPECT_EQ(installe.fournisseur.toast.message, QStringLiteral("copié"));
  // The grid lives on in the fixture after the local provider is gone, so its pointer to the toast
  // is cleared first.
  Grille()->FToastGrille = nullptr;
}

}  // namespace
