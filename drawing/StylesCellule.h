// The two drawing choices a list cell makes for its text beside colours and alignment: which of
// the program's fonts it is written in, and how a total cell is shaded.
#pragma once
#include <cstdint>

enum TypeFontName : uint8_t { fontDefault, fontSmall, fontChasseFixe };

// A total row drawn dark, light, or as an average.
enum TypeTotalStyle : uint8_t { tsDarkTotal, tsLightTotal, tsAverage };
