// Colour sets: four shades from light to darkest and the name the user sees.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Couleurs.h"

enum TypeEnumFlagCouleurs : uint8_t { fcClaire, fcMoyen, fcFoncee };

struct TJeuxCouleurs {
  TColor CouleurClaire = 0;
  TColor CouleurMoyen = 0;
  TColor CouleurFoncee = 0;
  TColor CouleurSombre = 0;
  // The name of a predefined set is its resource string, read when asked so that it follows
  // the language of the moment; a set of the program's own carries a fixed text.
  const TResourceString *NomRessource = nullptr;
  const char16_t *NomFixe = u"";

  QString Nom() const {
    return NomRessource ? LoadResString(*NomRessource) : QString::fromUtf16(NomFixe);
  }
};
