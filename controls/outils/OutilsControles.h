// Routines of the controls, forms and dialogs: giving the focus safely, finding the form that
// must own a new dialog, the size a container needs for its children, and stacking aligned
// controls in a given order. Main thread only.
#pragma once
#include <vector>

#include "platform/vcl/graphique/Geometrie.h"

class TControl;
class TWinControl;
class TCustomForm;

// Focuses a visible, enabled control that can take the focus (the toolkit's refusal is
// swallowed, other errors go on); answers whether it has the focus afterwards.
bool DonnerLeFocus(TWinControl *AControl);
// Whether a form is being shown modally: the program's forms answer through IQvForm, the
// others by the toolkit's modal state.
bool EstFicheModale(TCustomForm *AForm);
// The form that should own a new dialog: the top-most visible modal form in front of the main
// form, else the main form; without main form, the active form when it is visible and modal,
// else nothing. AExclue never answers.
TCustomForm *ObtenirFichePremierPlan(TCustomForm *AExclue);
// The size the visible children of AConteneur need (their alignments, their margins, the
// free-placed ones' far edges); ARecursif lets a child container contribute its own content.
void CalculerTailleContenu(TWinControl *AConteneur, bool ARecursif, TSize &ATaille);
// The same plus the container's own margins (when it aligns with them) and padding.
void CalculerTailleContenuAvecMarges(TWinControl *AConteneur, bool ARecursif, TSize &ATaille);
// Stacks controls of one parent and one alignment (top, bottom, left or right) from the
// parent's edge in the given order, giving the visible windowed ones consecutive tab orders
// from their smallest; answers the position past the last one, 0 when the controls do not share
// a parent and such an alignment.
int OrdonnerControles(const std::vector<TControl *> &AControles);
