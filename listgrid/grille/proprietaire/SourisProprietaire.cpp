// The owner's side of the grid's mouse: the grid's press, move and release raised as the owner's
// own events, in the owner's client coordinates, the selection mode a press chooses before the
// grid handles it, and the pointer leaving the grid.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
TPoint VersProprietaire(TQvCustomSkinListe *AListe, int X, int Y) {
  const TVelmoListe *g = AListe->GetGrille();
  return g ? TPoint(X + g->GetLeft(), Y + g->GetTop()) : TPoint(X, Y);
}
}  // namespace

void TQvCustomSkinListe::RelaiMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (!OnMouseDown) return;
  const TPoint p = VersProprietaire(this, X, Y);
  // The press goes on whatever the application's handler does; what it raises is shown as the
  // application shows every handler's exception.
  AppelSansException([&] { OnMouseDown(this, AButton, AShift, p.X, p.Y); },
                     TraiterExceptionEnCoursApplication);
}

void TQvCustomSkinListe::RelaiMouseMove(TShiftState AShift, int X, int Y) {
  if (!OnMouseMove) return;
  const TPoint p = VersProprietaire(this, X, Y);
  OnMouseMove(this, AShift, p.X, p.Y);
}

void TQvCustomSkinListe::RelaiMouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (!OnMouseUp) return;
  const TPoint p = VersProprietaire(this, X, Y);
  OnMouseUp(this, AButton, AShift, p.X, p.Y);
}

void TQvCustomSkinListe::NotifierSortieGrille(TPoint APos) {
  if (SurSortieGrille) SurSortieGrille(this, APos);
}

void TQvCustomSkinListe::RelaiAvantMouseDown(TMouseButton AButton, TShiftState AShift, int X,
                                             int Y) {
  const TListCoord c = FGrille->MouseCoord(X, Y);
  // Only a data cell selects: a press on a title sorts or sizes and keeps the mode.
  if (c.X >= 0 && c.Y >= FGrille->GetFixedRows() && c.Y < FGrille->GetRowCount()) {
    TListOptions options = FGrille->GetOptions();
    switch (RelaiSelectKind(c.X, c.Y)) {
      case ctkCell:
        options.Include(goCellSelect);
        break;
      case ctkRow:
        options.Exclude(goCellSelect);
        break;
      default:
        break;
    }
    // Leaving a mode empties its selection (the grid's rule).
    FGrille->SetOptions(options);
  }
  if (!OnBeforeMouseDown) return;
  const TPoint p = VersProprietaire(this, X, Y);
  OnBeforeMouseDown(this, AButton, AShift, p.X, p.Y);
}
