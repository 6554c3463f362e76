// Horizontal and vertical alignments of the class library, in its ordinal order.
#pragma once
#include <cstdint>

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };
