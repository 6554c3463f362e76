/*
 * Sets the colours at construction, so they are usable before any assignment.
 */
#include "controls/skin/QvSkinData.h"

#include "drawing/QvJeuxCouleurs.h"

TQvSkinData::TQvSkinData(TComponent *AOwner)
    : TComponent(AOwner), FJeuCouleurs(JeuCouleursNeutre) {}
