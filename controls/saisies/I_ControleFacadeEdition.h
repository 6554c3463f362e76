// A control that stands for an edit field until an in-place editor is put over its text line.
#pragma once
#include "platform/base/Interface.h"
#include "platform/vcl/graphique/Geometrie.h"

struct IControleFacadeEdition : IInterface {
  DECLARE_IID(IInterface, "{4B7E2C19-8D53-4A6F-9E1B-3C5D7A20F846}");
  // The text line's rectangle in client coordinates, where the editor is placed.
  virtual void GetRectTexte(TRect &ARect) = 0;
};
