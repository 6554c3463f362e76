// The HTTP configuration's dialogs lay their controls out from the top in the order they make
// them. Top-aligned siblings are ordered by their position, and a control newly aligned at the
// top edge would go above those already there: it is first put under them all, so the controls
// stack in creation order whatever the rule between equal positions. Main thread only.
#pragma once

class TControl;

// AControle (its parent given) takes the top alignment under every top-aligned sibling.
void AlignerEnHautSousLesAutres(TControl *AControle);
