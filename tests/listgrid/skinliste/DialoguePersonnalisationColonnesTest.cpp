// The program's column customisation dialog, registered as at start-up and driven like a user
// over a real list: columns hidden and moved reach the grid, fixed columns stay in place, the
// columns the caller hides keep their place, the widths' reset, Cancel, and OK refused while no
// column would be shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/fiches/FichePersonnalisationColonnes.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/listgrid/skinliste/ListeTriable.h"

namespace dialogue_personnalisation_colonnes_test {

using outils_skinliste::ListeTriable;

class DialoguePersonnalisation : public ListeTriable {
 protected:
  DialoguePersonnalisation() : ListeTriable(5) {
    EnregistrerDialoguePersonnalisationColonnes();
    Lier({10, 20, 30});
  }
  ~DialoguePersonnalisation() override { ServicePersonnalisationColonnes() = nullptr; }
  QStringList Affichees() const {
    QStringList noms;
    for (int p = 1; p <= Grille()->GetColonnesAffichees()->Count(); ++p)
      noms.append(liste_->GetNomColonneAffichee(p));
    return noms;
  }
  // The customisation with AEtape run on the dialog once it shows; a dialog the step leaves
  // open is cancelled.
  bool Personnaliser(std::function<void(TFichePersonnalisationColonnes &)> AEtape,
                     const QStringList &ACachees = {}, bool AReinitialisation = false) {
    bool vu = false;
    outils::PendantBoucle([&] {
      auto *f = dynamic_cast<TFichePersonnalisationColonnes *>(Screen().GetActiveForm());
      if (!f) {
        ADD_FAILURE() << "the dialog is not the active form";
        app.Terminate();
        return;
      }
      vu = true;
      EXPECT_EQ(f->GetCaption(), QStringLiteral("Personnalisation de la liste"));
      AEtape(*f);
      if (f->GetModalResult() == mrNone) f->SetModalResult(mrCancel);
    });
    const bool r =
        liste_->PersonnaliserColonnes({}, ACachees, {}, {}, 0, AReinitialisation, position_);
    EXPECT_TRUE(vu);
    return r;
  }
  static void Cliquer(TControl *AControle) {
    outils::Clic(AControle, Point(AControle->GetWidth() / 2, AControle->GetHeight() / 2));
  }
  TPoint position_;
};

TEST_F(DialoguePersonnalisation, MasquerEtDeplacerDesColonnesPasseALaGrille) {
  std::vector<std::pair<int, int>> deplacees;
  liste_->OnColumnMoved = [&](TComponent *, int ADe, int AVers) {
    deplacees.emplace_back(ADe, AVers);
  };
  TPoint ouvert;
  EXPECT_TRUE(Personnaliser([&](TFichePersonnalisationColonnes &f) {
    ASSERT_EQ(f.NombreLignes(), 5);
    // C3 unticked, then C5 brought up two places above C4 and C3.
    Cliquer(f.Case(2));
    EXPECT_FALSE(f.Case(2)->GetChecked());
    f.Case(4)->SetFocus();
    EXPECT_EQ(f.GetCourante(), 4);
    Cliquer(f.BtnMonter);
    Cliquer(f.BtnMonter);
    EXPECT_EQ(f.GetCourante(), 2);
    ouvert = TPoint(f.GetLeft(), f.GetTop());
    Cliquer(f.BtnOK);
  }));
  EXPECT_EQ(Affichees(), (QStringList{"C1", "C2", "C5", "C4"}));
  EXPECT_FALSE(deplacees.empty()) << "OnColumnMoved raised";
  EXPECT_EQ(position_, ouvert) << "the caller gets the dialog's place back";
}

TEST_F(DialoguePersonnalisation, SansPositionLeDialogueSeCentreSurLaFichePrincipale) {
  fiche_->SetBounds(200, 150, 500, 400);
  app.SetMainForm(fiche_.get());
  struct TCas {
    const char *nom;
    TPoint Demandee;
    bool Centre;
  };
  const TCas cas[] = {{"the list's own button", TPoint(-1, -1), true},
                      {"no position", TPoint(), true},
                      {"a place given back", TPoint(300, 220), false}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    position_ = c.Demandee;
    TRect bornes;
    Personnaliser([&](TFichePersonnalisationColonnes &f) { bornes = f.GetBoundsRect(); });
    if (!c.Centre) {
      EXPECT_EQ(TPoint(bornes.Left, bornes.Top), c.Demandee);
      continue;
    }
    const TRect p = fiche_->GetBoundsRect();
    EXPECT_LE(std::abs((bornes.Left + bornes.Right) - (p.Left + p.Right)), 1);
    EXPECT_LE(std::abs((bornes.Top + bornes.Bottom) - (p.Top + p.Bottom)), 1);
  }
  app.SetMainForm(nullptr);
}

TEST_F(DialoguePersonnalisation, AnnulerNeChangeRien) {
  const QStringList avant = Affichees();
  EXPECT_FALSE(Personnaliser([&](TFichePersonnalisationColonnes &f) {
    Cliquer(f.Case(0));
    f.Case(1)->SetFocus();
    Cliquer(f.BtnDescendre);
    Cliquer(f.BtnAnnuler);
  }));
  EXPECT_EQ(Affichees(), avant);
}

TEST_F(DialoguePersonnalisation, LesColonnesFixesNeBougentNiNeSontEnjambees) {
  liste_->SetFixedCols(1);
  struct Cas {
    int courante;
    bool monter, descendre;
  };
  const Cas cas[] = {{0, false, false}, {1, false, true}, {2, true, true}, {4, true, false}};
  Personnaliser([&](TFichePersonnalisationColonnes &f) {
    EXPECT_FALSE(f.Case(0)->GetEnabled()) << "a fixed column is always shown";
    for (const Cas &c : cas) {
      SCOPED_TRACE(c.courante);
      f.SetCourante(c.courante);
      EXPECT_EQ(f.BtnMonter->GetEnabled(), c.monter);
      EXPECT_EQ(f.BtnDescendre->GetEnabled(), c.descendre);
    }
    f.SetCourante(1);
    f.Deplacer(-1);
    EXPECT_EQ(f.Case(0)->GetCaption(), QStringLiteral("T1"));
  });
}

// A column the caller hides is not offered; the others move around it and it keeps its place
// and its visibility.
TEST_F(DialoguePersonnalisation, UneColonneCacheeNEstPasProposeeEtGardeSaPlace) {
  liste_->SetColonneVisible(QStringLiteral("C3"), false);
  EXPECT_TRUE(Personnaliser(
      [&](TFichePersonnalisationColonnes &f) {
        ASSERT_EQ(f.NombreLignes(), 4);
        EXPECT_EQ(f.Case(2)->GetCaption(), QStringLiteral("T4"));
        f.Case(2)->SetFocus();
        Cliquer(f.BtnMonter);
        const auto r = f.Resultat();
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[1], (std::pair<QString, bool>{"C4", true}));
        EXPECT_EQ(r[2], (std::pair<QString, bool>{"C3", false}));
        EXPECT_EQ(r[3], (std::pair<QString, bool>{"C2", true}));
        Cliquer(f.BtnOK);
      },
      {QStringLiteral("C3")}));
  EXPECT_EQ(Affichees(), (QStringList{"C1", "C4", "C2", "C5"}));
}

TEST_F(DialoguePersonnalisation, OKRefuseTantQuAucuneColonneNeSeraitAffichee) {
  Personnaliser([&](TFichePersonnalisationColonnes &f) {
    for (int k = 0; k < f.NombreLignes(); ++k) {
      EXPECT_TRUE(f.BtnOK->GetEnabled()) << k;
      Cliquer(f.Case(k));
    }
    EXPECT_FALSE(f.BtnOK->GetEnabled());
    Cliquer(f.Case(3));
    EXPECT_TRUE(f.BtnOK->GetEnabled());
  });
}

// The reset button is offered only when asked; it gives the widths back without closing the
// dialog, unless the owner takes the reset.
TEST_F(DialoguePersonnalisation, LeBoutonDesLargeursLesRendSaufSiLeProprietaireLePrend) {
  EXPECT_FALSE(
      Personnaliser([](TFichePersonnalisationColonnes &f) { EXPECT_EQ(f.BtnLargeurs, nullptr); }));
  const int initiale = liste_->GetLargeurColonne(QStringLiteral("C2"));
  for (const bool prise : {true, false}) {
    SCOPED_TRACE(prise);
    liste_->SetLargeurColonne(QStringLiteral("C2"), 123);
    liste_->OnActionPersoColonne = [prise](TComponent *, TypeActionPersoColonne A) {
      return A == pcParDefaut && prise;
    };
    Personnaliser(
        [&](TFichePersonnalisationColonnes &f) {
          ASSERT_NE(f.BtnLargeurs, nullptr);
          Cliquer(f.BtnLargeurs);
          EXPECT_EQ(f.GetModalResult(), mrNone) << "the dialog stays open";
          EXPECT_EQ(liste_->GetLargeurColonne(QStringLiteral("C2")), prise ? 123 : initiale);
        },
        {}, true);
  }
}

// The dialog at a monitor's DPI, as the toolkit brings it there when it shows.
class TPersonnalisationADpi : public TFichePersonnalisationColonnes {
 public:
  using TFichePersonnalisationColonnes::TFichePersonnalisationColonnes;
  using TWinControl::AdopterDpi;
};

// At every DPI the up and down buttons keep one width, which holds either caption: fitted each
// to its own caption once the DPI changes, they would part.
TEST_F(DialoguePersonnalisation, MonterEtDescendreGardentUneLargeurATousLesDpi) {
  TParametresPersonnalisation parametres;
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    TPersonnalisationADpi f(nullptr, parametres);
    f.AdopterDpi(dpi);
    ASSERT_EQ(f.GetCurrentPPI(), dpi);
    EXPECT_EQ(f.BtnMonter->GetWidth(), f.BtnDescendre->GetWidth());
    EXPECT_EQ(f.BtnMonter->GetLeft(), f.BtnDescendre->GetLeft());
    for (TQvButton *b : {f.BtnMonter, f.BtnDescendre})
      EXPECT_GT(b->GetWidth(), MesurerTexte(b->GetFont(), b->GetCaption(), dpi).cx)
          << b->GetCaption().toStdString();
  }
}

}  // namespace dialogue_personnalisation_colonnes_test
