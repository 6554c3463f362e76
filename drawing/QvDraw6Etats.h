// The six states of an image button, each with its own picture or face.
#pragma once
#include <cstdint>

enum EnumFBITypeImage : uint8_t {
  FBITI_Normal,
  FBITI_Disabled,
  FBITI_Click,
  FBITI_Down,
  FBITI_MouseOn,
  FBITI_DownMouseOn,
};
