// What the row drag tests share: a shown window holding the source control and a second list,
// the source's drag carrying a row drag object, and the pointer moved over either control or out
// of the window (over no control) as the platform delivers it.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "drawing/PoliceGlyvon.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace scenes_glisser {

struct TScene {
  std::unique_ptr<TWinControl> fenetre = outils::NouvelleFenetre(400, 200);
  TWinControl *source = new TWinControl(fenetre.get());
  TWinControl *autre = new TWinControl(fenetre.get());
  // The drag object the source's drag carries; the test reads it after the drag.
  TDragControlVelmo *objet = nullptr;
  std::unique_ptr<TDragControlVelmo> possede;

  explicit TScene(TDragAction AActionDefaut, const QString &ATitre = QStringLiteral("3 lignes")) {
    // The hint icons are drawn in the icon font.
    EXPECT_TRUE(ChargerPoliceGlyvon());
    source->SetBounds(10, 10, 100, 100);
    source->SetParent(fenetre.get());
    source->SetDragMode(dmAutomatic);
    autre->SetBounds(150, 10, 100, 100);
    autre->SetParent(fenetre.get());
    source->OnStartDrag = [this, AActionDefaut, ATitre](TComponent *, TDragObject *&o) {
      possede = std::make_unique<TDragControlVelmo>(source, AActionDefaut);
      possede->Title = ATitre;
      objet = possede.get();
      o = objet;
    };
  }
  ~TScene() {
    if (source->Dragging()) source->EndDrag(false);
  }
  // Presses on the source and moves beyond the threshold, still over it.
  void Commencer() {
    outils::Souris(source, QEvent::MouseButtonPress, Point(20, 20));
    outils::Souris(source, QEvent::MouseMove, Point(40, 40));
  }
  // The pointer moves over c (out of the window for nil); the source's widget, which took the
  // press, hears the move.
  void Aller(TControl *c, TPoint p = Point(30, 30)) {
    const TPoint ecran = c ? c->ClientToScreen(p) : fenetre->ClientToScreen(Point(600, 400));
    outils::Souris(source, QEvent::MouseMove, source->ScreenToClient(ecran));
  }
};

}  // namespace scenes_glisser
