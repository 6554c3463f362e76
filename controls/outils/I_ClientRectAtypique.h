// A container whose children are laid out in a rectangle other than its client rectangle (a
// group box below its caption): the layout routines ask it for that rectangle.
#pragma once
#include "platform/base/Interface.h"
#include "platform/vcl/graphique/Geometrie.h"

struct IClientRectAtypique : IInterface {
  DECLARE_IID(IInterface, "{9E3D6A52-7C41-4B8F-A2D0-5F1C3B7E8A64}");
  // The rectangle the children are laid out in, in client coordinates.
  virtual void GetClientRectAtypique(TRect &ARect) = 0;
};
