// The skin data of one skin number: the colour set the skinned controls of that skin paint
// with. The skin service owns one per skin number and changes its colour set when the user
// changes colours; the controls read it when they paint.
#pragma once
#include "drawing/TypeJeuCouleur.h"
#include "platform/vcl/classes/Classes.h"

class TQvSkinData : public TComponent {
 public:
  // Starts with the neutral colour set.
  explicit TQvSkinData(TComponent *AOwner);

  const TJeuxCouleurs &GetJeuCouleurs() const { return FJeuCouleurs; }
  // Copies the whole set over the one held.
  void AffecterJeuCouleurs(const TJeuxCouleurs &AJeu) { FJeuCouleurs = AJeu; }

 private:
  TJeuxCouleurs FJeuCouleurs;
};
