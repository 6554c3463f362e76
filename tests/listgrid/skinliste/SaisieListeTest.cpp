// The skinned list's input: the keyboard shortcuts of its grid, the hints of cells and titles,
// the drop rectangle of a dragged file, a drag from a control inside the list, and the mouse and
// hints over a fixed right column on the list's own surface.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/skinliste/ListeSmartSearch.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "tests/listgrid/skinliste/AdaptateurGroupesListe.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace saisie_liste_test {

using outils_skinliste::Centre;
using outils_skinliste::ListeFamilles;

class SaisieListe : public ListeFamilles {
 protected:
  // Focuses the grid before sending it the key, so that the shortcut is tried from the grid
  // whatever control the earlier steps left focused.
  void ToucheGrille(int ACle, Qt::KeyboardModifiers AMods, const QString &ATexte = QString()) {
    Grille()->SetFocus();
    outils::Touche(Grille(), ACle, AMods, ATexte);
  }
};

// Ctrl+F must follow the search button: without the button the shortcut opens nothing, and with a
// search already open it leaves that search as it is.
TEST_F(SaisieListe, CtrlFOuvreLaRechercheSeulementAvecSonBoutonEtUneFois) {
  struct Cas {
    const char *nom;
    bool bouton;
    bool dejaOuverte;
    bool ouverte;
  } cas[] = {
      {"bouton montré", true, false, true},
      {"bouton caché", false, false, false},
      {"recherche déjà ouverte", true, true, true},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The cases share one list, so each sets the button again and refreshes the button states
    // before the key is sent.
    liste_->SetAvecBoutonRecherche(c.bouton);
    liste_->MettreAJourEtatBoutons();
    if (c.dejaOuverte) {
      ASSERT_TRUE(liste_->LancerRecherche());
      // The typed text serves as a marker. RechercheActive would be true after a restart as well,
      // so only the surviving "navet" shows that the open search was kept.
      liste_->GetEditRecherche()->SetText(QStringLiteral("navet"));
    }
    ToucheGrille(Qt::Key_F, Qt::ControlModifier, QStringLiteral("f"));
    EXPECT_EQ(liste_->RechercheActive(), c.ouverte);
    if (c.dejaOuverte) {
      EXPECT_EQ(liste_->GetEditRecherche()->GetText(), QStringLiteral("navet"))
          << "a second Ctrl+F does not start the search again";
    }
    // Closes the search for the next case. In the hidden button case nothing was opened, and
    // closing must then simply leave the search inactive.
    liste_->FermerRecherche(false);
    ASSERT_FALSE(liste_->RechercheActive());
  }
}

// Escape is sent here to the grid, not to the search edit, so the grid itself has to pass the
// closing on to the list.
TEST_F(SaisieListe, EchapDansLaGrilleFermeLaRecherche) {
  ASSERT_TRUE(liste_->LancerRecherche());
  ToucheGrille(Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(liste_->RechercheActive());
}

// Ctrl+A is tried with multiple selection allowed and the statistics mode on. The expected count
// is the number of data rows then in the grid, title rows excluded; rows inside collapsed groups
// are not in the grid and do not count.
TEST_F(SaisieListe, CtrlASelectionneToutEnModeStatistiquesSeulement) {
  liste_->SetEdTOptions(liste_->GetEdTOptions() + TEdTOptions{AvecMultiSelec});
  liste_->ModeStatistiques = true;
  ToucheGrille(Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
  EXPECT_EQ(liste_->GetNbLignesSelectionnees(), Grille()->GetRowCount() - Grille()->GetFixedRows());
  liste_->ModeStatistiques = false;
}

// Goes through the rules that decide a cell's hint: a text that fits has none unless the handler
// forces it, a text cut by its cell shows in full, a link explains how to follow it, and a title
// answers by the cursor or by OnHintTitre.
TEST_F(SaisieListe, LesBullesDesCellulesEtDesTitres) {
  TVelmoListe *g = Grille();
  // Articles 20 and 50 lie inside groups that start collapsed, so the groups are deployed before
  // their grid rows are looked up.
  ASSERT_TRUE(g->Liaison().ToutDeployer(true));
  const int lignePomme = LigneDe(20), ligneCarotte = LigneDe(50);
  TypeInfosCell lien =
      TypeInfosCell::CreateStd(QStringLiteral("www.exemple.fr"), taLeftJustify, QString());
  lien.FDrawCell = dwLink;
  // The special cells are keyed by article number, not by grid row: key 50 is the cell shown on
  // the row ligneCarotte.
  colonnes_[0]->particulieres[50] = lien;
  colonnes_[0]->particulieres[20] = TypeInfosCell::CreateStd(
      QStringLiteral("un texte bien trop long pour tenir dans sa cellule étroite"), taLeftJustify,
      QString());
  bool forcer = false;
  // The lambda reads forcer by reference, so each case changes the handler's answer just by
  // assigning the variable.
  liste_->SurForcerHint = [&](TComponent *, int, const QString &) { return forcer; };
  liste_->OnHintTitre = [](TComponent *, int ACol, int, QString &AHint) {
    AHint = QStringLiteral("Titre de C%1").arg(ACol + 1);
  };
  g->SetOptions(g->GetOptions() + TListOptions{goColSizing});
  // The field curseur stands for the pointer's place: DonnerHintCellule receives only a column and
  // a row, so the crHSplit cursor is what tells a title's edge from its middle.
  struct Cas {
    const char *nom;
    int col, row;
    bool forcer, titres;
    int curseur;
    const char16_t *contient;  // null: no hint
  } cas[] = {
      {"texte qui tient", 1, lignePomme, false, false, crDefault, nullptr},
      {"texte qui tient, forcé", 1, lignePomme, true, false, crDefault, u"x20"},
      {"texte trop long", 0, lignePomme, false, false, crDefault, u"un texte bien trop long"},
      {"lien", 0, ligneCarotte, false, false, crDefault,
       u"Maintenir la touche ctrl enfoncée, et cliquer pour naviguer"},
      {"bord de titre", 0, 0, false, false, crHSplit,
       u"Double-cliquer pour redimensionner automatiquement la colonne"},
      {"titre sans bulles de titre", 0, 0, false, false, crDefault, nullptr},
      {"titre avec bulles de titre", 1, 0, false, true, crDefault, u"Titre de C2"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    forcer = c.forcer;
    liste_->SetShowHintTitre(c.titres);
    g->SetCursor(c.curseur);
    QString hint;
    // The call returns true even when there is no hint to show; the absence of a hint is read from
    // the empty string alone.
    EXPECT_TRUE(liste_->DonnerHintCellule(c.col, c.row, hint));
    if (!c.contient)
      EXPECT_TRUE(hint.isEmpty()) << hint.toStdString();
    else
      EXPECT_TRUE(hint.contains(QString::fromUtf16(c.contient))) << hint.toStdString();
  }
  // The grid asks the list when its hint shows.
  g->SetCursor(crDefault);
  // The request goes through the message this time. Perform returns once the message is handled,
  // so a local THintInfo can carry the position in and the text out. No forcing is needed, since
  // the text of article 20 does not fit.
  THintInfo info;
  info.CursorPos = Centre(g->CellRect(0, lignePomme));
  g->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(info.HintStr.contains(QStringLiteral("un texte bien trop long")));
}

TEST_F(SaisieListe, UnFichierGlisseMarqueLaLigneDeCreationEntiere) {
  // A title row above the creation row.
  liste_->SetEdTOptions(liste_->GetEdTOptions() + TEdTOptions{AvecCreation});
  liste_->SetFixedRows(2);
  TVelmoListe *g = Grille();
  // The creation row is the last of the fixed rows: with two fixed rows it is row 1, under the
  // title row 0.
  const int creation = g->GetFixedRows() - 1;
  ASSERT_GE(creation, 1);
  TInfosDessin infos;
  g->CalculerInfosDessin(infos);
  const TRect cellCreation = g->CellRect(1, creation);
  const TRect cellDonnee = g->CellRect(1, g->GetFixedRows());
  // An empty attendu means that the point takes no drop. A data row marks only the cell under the
  // pointer, whereas the creation row is marked from the left edge to the end of the columns, or
  // to the client width when the columns go beyond it.
  struct Cas {
    const char *nom;
    TPoint point;
    TRect attendu;
  } cas[] = {
      {"ligne de création", Centre(cellCreation),
       Rect(0, cellCreation.Top, std::min(infos.LimiteGrilleX, g->GetClientWidth()),
            cellCreation.Bottom)},
      {"titre au-dessus", Centre(g->CellRect(1, 0)), TRect{}},
      {"ligne de données", Centre(cellDonnee), cellDonnee},
      {"hors des cellules", TPoint{g->GetClientWidth() - 1, g->GetClientHeight() - 1}, TRect{}},
  };
  int personnalisations = 0;
  // The handler only counts its calls and leaves the rectangle it receives untouched, so the
  // expected rectangles are the list's own.
  liste_->OnFileCustomDrag = [&](TComponent *, TPoint, int, int, TRect &) { ++personnalisations; };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(liste_->GetRectDepotFichier(c.point), c.attendu);
    liste_->FichierGlisseSurvol(c.point, true);
    EXPECT_EQ(liste_->GetDernierRectDepot(), c.attendu);
  }
  // Two of the four points take a drop, the creation row and the data row, and each is asked for
  // twice, once by GetRectDepotFichier and once by FichierGlisseSurvol: 2 x 2 = 4 calls.
  EXPECT_EQ(personnalisations, 2 * 2) << "asked only for a cell that takes a drop";
  // The end of the drag must forget the last rectangle, otherwise the mark would outlive the drag.
  liste_->FichierGlisseFin();
  EXPECT_TRUE(liste_->GetDernierRectDepot().IsEmpty());
}

TEST_F(SaisieListe, UnGlisserDepuisUnControleInterneVientDeLaListe) {
  // Each panel is owned by the component given to its constructor, which frees it, so the test
  // deletes neither. What sets them apart is the parent: this one sits inside the list, the other
  // directly on the form.
  auto *panneau = new TQvSkinPanel(liste_);
  panneau->SetParent(liste_);
  panneau->SetBounds(30, 40, 50, 20);
  auto *dehors = new TQvSkinPanel(fiche_.get());
  dehors->SetParent(fiche_.get());
  // The panel is already a child of the list when the drag events are wired; the assertion that
  // follows checks that it received its OnDragOver.
  liste_->CablerGlisserDeposer(liste_);
  ASSERT_TRUE(panneau->OnDragOver);
  EXPECT_TRUE(liste_->EstControleInterne(panneau));
  EXPECT_FALSE(liste_->EstControleInterne(dehors));
  std::vector<std::pair<TComponent *, TPoint>> recus;
  liste_->OnDragOver = [&](TComponent *, TComponent *ASource, int X, int Y, TDragState,
                           bool &AAccept) {
    recus.emplace_back(ASource, TPoint{X, Y});
    AAccept = true;
  };
  // A drag that starts from a control inside the list is reported as coming from the list itself,
  // so a handler need not know the inner controls. An outside source is passed on unchanged.
  struct Cas {
    const char *nom;
    TComponent *source;
    TComponent *attendu;
  } cas[] = {{"contrôle interne", panneau, liste_}, {"contrôle extérieur", dehors, dehors}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    recus.clear();
    bool accepte = false;
    panneau->OnDragOver(panneau, c.source, 5, 6, dsDragMove, accepte);
    ASSERT_EQ(recus.size(), 1u);
    EXPECT_EQ(recus[0].first, c.attendu);
    // The point is given in the panel's coordinates and must arrive in the list's: the panel is at
    // (30, 40), so (5, 6) becomes (35, 46).
    EXPECT_EQ(recus[0].second.X, 35);
    EXPECT_EQ(recus[0].second.Y, 46);
    // The handler's answer has to travel back through the panel's event to the caller's variable.
    EXPECT_TRUE(accepte);
  }
}

// A right column that answers its hints and records its double clicks.
class TColonneDroite : public TInfoColonne {
 public:
  TColonneDroite() : TInfoColonne(QStringLiteral("Droite"), 60, QString()) {}
  // Keeps each call as a column and row pair, so a test can check both the number of double clicks
  // and the cell that received them.
  void DoubleClickFixedRightCol(int ACol, int ARow) override { clics.push_back({ACol, ARow}); }
  QString HintFixedRightCol(int ARow) override { return QStringLiteral("Droite %1").arg(ARow); }
  std::vector<TListCoord> clics;
};

TEST_F(SaisieListe, UneColonneDroiteRecoitSonDoubleClicEtSaBulle) {
  TColonneDroite droite;
  droite.KaldaStringList = Grille();
  const int k = liste_->AjouterFixedRightCol(&droite, 0);
  liste_->Repaint();
  const int ligne = LigneDe(40);
  // The rectangle is read after the repaint, and the assertion stops the test if it is empty,
  // since the centre of an empty rectangle would send the clicks somewhere else.
  const TRect cellule = liste_->FixedRightCols[size_t(k)].Cells[size_t(ligne)].Rect;
  ASSERT_FALSE(cellule.IsEmpty());
  int appuis = 0;
  liste_->OnMouseDown = [&](TComponent *, TMouseButton, TShiftState, int, int) { ++appuis; };
  outils::DoubleClic(liste_, Centre(cellule));
  ASSERT_EQ(droite.clics.size(), 1u);
  EXPECT_EQ(droite.clics[0].X, k);
  EXPECT_EQ(droite.clics[0].Y, ligne);
  // A double click holds two presses, so a count of 2 means that none was lost and none was raised
  // twice on its way to the column.
  EXPECT_EQ(appuis, 2) << "each press raised once";
  THintInfo info;
  info.CursorPos = Centre(cellule);
  liste_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(info.HintStr.contains(QStringLiteral("Droite %1").arg(ligne)))
      << info.HintStr.toStdString();
  // A nonzero ReshowTimeout makes the application ask for the hint again, which lets the text
  // follow the pointer from row to row, as it depends on the row.
  EXPECT_EQ(info.ReshowTimeout, 400);
  // The list holds the address of the local column, so the entry is removed before the column goes
  // out of scope, and the layout is then made again without it.
  liste_->FixedRightCols.clear();
  liste_->Realigner();
}

// The application's press handler that raises: the press still reaches the cell, and what it
// raised reaches the application's exception handler instead of vanishing.
TEST_F(SaisieListe, UneExceptionDuGestionnaireDAppuiVaALApplicationEtLAppuiContinue) {
  TColonneDroite droite;
  droite.KaldaStringList = Grille();
  const int k = liste_->AjouterFixedRightCol(&droite, 0);
  liste_->Repaint();
  const TRect cellule = liste_->FixedRightCols[size_t(k)].Cells[size_t(LigneDe(40))].Rect;
  ASSERT_FALSE(cellule.IsEmpty());
  QStringList montrees;
  // The handler is replaced only after the last ASSERT, so no early exit can leave the replacement
  // in place.
  auto ancien = Application->OnException;
  Application->OnException = [&](const std::exception &e) { montrees << MessageOf(e); };
  liste_->OnMouseDown = [&](TComponent *, TMouseButton, TShiftState, int, int) {
    // The exception is thrown at every press, so the double click raises it twice and two messages
    // are expected.
    throw Exception(QStringLiteral("appui refusé"));
  };
  outils::DoubleClic(liste_, Centre(cellule));
  // Restored before the checks: the replacement refers to the local list of messages, which ends
  // with the test.
  Application->OnException = ancien;
  EXPECT_EQ(droite.clics.size(), 1u) << "the double click went on past the handler";
  EXPECT_EQ(montrees, QStringList({QStringLiteral("appui refusé"), QStringLiteral("appui refusé")}))
      << "each press's exception shown once";
}

}  // namespace saisie_liste_test
