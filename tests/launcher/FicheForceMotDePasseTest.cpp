// The password rules form on its own: its frame and size limits, and its place beside the form
// it stands by (right of it, else left of it), moved back inside the work area at its first show
// as after it, transient for that form and shown without taking the focus.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "launcher/etats/Fiche_ForceMotDePasse.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace fiche_force_mot_de_passe_test {
using FicheForceMotDePasse = outils::TestFiches;

TEST_F(FicheForceMotDePasse, BordureDeUnTailleMinimaleCentEtJamaisDAgrandissement) {
  TFicheForceMotDePasse f(nullptr);
  EXPECT_EQ(f.GetBorderWidth(), 1);
  f.SetBounds(10, 10, 20, 30);
  EXPECT_EQ(f.GetWidth(), 100);
  EXPECT_EQ(f.GetHeight(), 100);
  // Even with a sizeable border the caption offers no maximise box.
  f.SetResizeable(true);
  EXPECT_EQ(f.GetBorderStyle(), bsSizeable);
  EXPECT_FALSE(f.GetBorderIcons().Contains(biMaximize));
}

TEST_F(FicheForceMotDePasse, ADroiteDeLaReferenceEtDansLaZoneDeTravail) {
  auto *reference = new TForm(&app);
  app.SetMainForm(reference);
  reference->Show();
  const TRect zone = reference->GetMonitor().WorkareaRect;
  // Shown once already: the road of a second failed check.
  auto *deja = new TFicheForceMotDePasse(&app);
  deja->SetFicheReferenceRegles(reference);
  deja->AfficherADroiteDeReference();
  deja->Hide();
  const int l = deja->GetWidth(), h = deja->GetHeight();
  // The desktop's frame around the window stays in the area too.
  const QMargins cadre = deja->GetWidget()->windowHandle()->frameMargins();
  const struct {
    const char *nom;
    TRect reference;
    TPoint attendu;
  } cas[] = {
      {"la place à droite", Bounds(zone.Left + 10, zone.Top + 20, 200, 150),
       TPoint(zone.Left + 210, zone.Top + 20)},
      {"au bord droit: à gauche", Bounds(zone.Right - 200, zone.Top + 30, 200, 150),
       TPoint(zone.Right - 200 - l, zone.Top + 30)},
      {"en bas", Bounds(zone.Left + 10, zone.Bottom - 150, 200, 150),
       TPoint(zone.Left + 210, zone.Bottom - cadre.bottom() - h)},
      {"aucune place de côté", Bounds(zone.Left + 10, zone.Top + 40, zone.Width() - 20, 150),
       TPoint(zone.Right - cadre.right() - l, zone.Top + 40)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    reference->SetBoundsRect(c.reference);
    auto *nouvelle = new TFicheForceMotDePasse(&app);
    nouvelle->SetFicheReferenceRegles(reference);
    for (TFicheForceMotDePasse *f : {nouvelle, deja}) {
      f->AfficherADroiteDeReference();
      // The fit into the work area posted by the show has run too.
      app.ProcessMessages();
      SCOPED_TRACE(f == deja ? "shown before" : "first show");
      EXPECT_EQ(f->GetLeft(), c.attendu.X);
      EXPECT_EQ(f->GetTop(), c.attendu.Y);
      // The window manager keeps it above the form it stands beside, and gives it no focus.
      QWindow *fenetre = f->GetWidget()->windowHandle();
      ASSERT_NE(fenetre, nullptr);
      EXPECT_EQ(fenetre->transientParent(), reference->GetWidget()->windowHandle());
      EXPECT_EQ(fenetre->type(), Qt::Dialog);
      EXPECT_TRUE(f->GetWidget()->testAttribute(Qt::WA_ShowWithoutActivating));
      f->Hide();
    }
    delete nouvelle;
  }
}

}  // namespace fiche_force_mot_de_passe_test
