// The replacement text of a cached image, used where HTML holding that image is turned into plain
// text (a check mark becomes "X").
#pragma once
#include <QString>

#include "platform/base/Interface.h"

class TQvPngImage;

struct IFournisseurTexteRemplacementImage : IInterface {
  DECLARE_IID(IInterface, "{0E7C3A5D-94B2-4F61-8A2E-6D15C7B3F948}");
  // Empty when the image has no replacement text (or is not a cached image).
  virtual QString GetTexteRemplacement(const TQvPngImage *AImage) = 0;
  // Registers or replaces the text of that resource name's image key.
  virtual void AjouterTexteRemplacement(const QString &ATexte, const QString &AName) = 0;
};
