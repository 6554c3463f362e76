#include <gtest/gtest.h>

#include "controls/outils/CurseursProgramme.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/listgrid/glisser/ScenesGlisser.h"

namespace {
using scenes_glisser::TScene;

// A system that shows no drag image lists: Wine on macOS.
class CurseursGlisser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TypeSystemeHote hote;
    hote.SousWine = true;
    hote.NomSystemeHoteWine = QStringLiteral("Darwin");
    EvaluerRestrictionsApiWindows(hote);
  }
};

struct TCasCurseur {
  const char *Nom;
  TDragAction ActionDefaut;
  bool AutreAccepte;
  bool VersAutre;  // else out of the window
  int CurseurSource;
  int CurseurArrivee;
};

const TCasCurseur CasCurseurs[] = {
    {"deplacement accepte", dlaDeplacement, true, true, crDrag, CurseurChangerListe},
    {"deplacement refuse", dlaDeplacement, false, true, crDrag, CurseurActionImpossible},
    {"insertion au rang acceptee", dlaChangerPosition, true, true, crDrag, CurseurChangerGroupe},
    {"insertion dedans refusee", dlaInsererDedans, false, true, crDrag, CurseurActionImpossible},
    {"extraction acceptee", dlaExtraire, true, true, crDrag, CurseurSuppression},
    {"suppression hors de tout", dlaSuppression, false, false, CurseurSuppression,
     CurseurSuppression},
    {"nulle part", dlaDeplacement, false, false, crDrag, crDrag},
};

// Both controls answer as the grids do: over its origin the source proposes nothing (but a
// removal), the other list proposes the default action with its own answer, and each rebuilds
// the drag image for itself.
TEST_F(CurseursGlisser, SansImagesLeCurseurDitLAction) {
  ASSERT_TRUE(RestrictionsApiWindows().SansSupportDragImageList);
  for (const TCasCurseur &c : CasCurseurs) {
    SCOPED_TRACE(c.Nom);
    TScene s(c.ActionDefaut);
    s.source->OnDragOver = [&s](TComponent *, TComponent *, int, int, TDragState e, bool &ok) {
      TDragControlVelmo &o = *s.objet;
      o.SetLookDragAction(o.GetDefaultAction() == dlaSuppression ? dlaSuppression : dlaAucun);
      o.SetAcceptDrag(false);
      o.RecreateImgDrag(s.source, e);
      ok = false;
    };
    s.autre->OnDragOver = [&s, &c](TComponent *, TComponent *, int, int, TDragState e, bool &ok) {
      TDragControlVelmo &o = *s.objet;
      o.SetLookDragAction(o.GetDefaultAction());
      o.SetAcceptDrag(c.AutreAccepte);
      o.RecreateImgDrag(s.autre, e);
      ok = c.AutreAccepte;
    };
    s.Commencer();
    ASSERT_NE(s.objet, nullptr);
    EXPECT_EQ(Screen().GetCursor(), c.CurseurSource);
    s.Aller(c.VersAutre ? static_cast<TControl *>(s.autre) : nullptr);
    EXPECT_EQ(Screen().GetCursor(), c.CurseurArrivee);
    s.source->EndDrag(false);
  }
}

}  // namespace
