// What a row drag proposes and how it says so: the drag actions, where the drop line goes, and
// the action code that the drag object derives from the proposal, the position of the pointer
// and the target's answer, with the wording, the icon and the fallback cursor of each code.
#pragma once
#include <cstdint>

#include <QString>

#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/base/ResourceString.h"

enum TDragAction : uint8_t {
  dlaSuppression,      // the drop removes the selection
  dlaChangerPosition,  // change the rank within the list
  dlaDeplacement,      // move to another list
  dlaInsererDedans,    // drop inside an element
  dlaExtraire,         // take out of a group
  dlaAucun             // no action
};

// Where the target grid draws its drop line within the highlighted rectangle.
enum TDropLinePosition : uint8_t { dlpNone, dlpBottom, dlpTop, dlpInside };

// The action codes: odd codes are refusals, even codes acceptances (0: nothing to say).
constexpr int CodeActionAucune = 0;
constexpr int CodeActionSuppression = 1;
constexpr int CodeActionMax = 11;

// A removal is announced wherever the pointer is, even outside any control, because dropping
// outside the grid is how the user removes rows. Every other action needs a target.
int CalculerCodeAction(TDragAction AAction, bool AAvecCible, bool ASurSource, bool AAccepte);

// The default wording of a code; empty for code 0 and for an accepted change of rank whose drop
// line is inside (the target already shows where the row goes).
QString LibelleCodeAction(int ACode, TDropLinePosition ALigne);
// The icon of a code in the icon font at full ratio, in the skin's signal colours; an empty
// descriptor for the codes without icon.
TypeInfoChar IconeCodeAction(int ACode);
// The cursor shown instead of a drag image where the system cannot show drag images: one of the
// program's cursors, crDrag for code 0.
int CurseurCodeAction(int ACode);

DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_Suppression);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_Deplacement);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_DeplacementImpossible);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_InsererAuRang);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_InsererAuRangImpossible);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_IntervertirRang);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_RangDessous);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_RangDessus);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_IntervertirRangImpossible);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_InsererDedans);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_InsererDedansImpossible);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_Extraire);
DECLARE_RESOURCESTRING(QvDragControlVelmo_RS_ExtraireImpossible);
