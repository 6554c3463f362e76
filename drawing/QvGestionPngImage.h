// The six state images of a button cut out of one wide PNG that holds them side by side, and
// the placeholder strip shown when that PNG cannot be loaded.
#pragma once
#include <array>
#include <memory>

#include "drawing/QvDraw6Etats.h"
#include "drawing/QvPNGImage.h"

using TGraphicsEtats = std::array<std::unique_ptr<TQvPngImage>, 6>;

class TGestionPngImage {
 public:
  // State APosition (from 0) of a complete image of ANombreEtats states; nothing for grey and
  // palette images.
  static void CopierGraphicEtatDepuisGraphicComplet(TQvPngImage &AGraphicEtat,
                                                    const TQvPngImage &AGraphicComplet,
                                                    int ANombreEtats, int APosition);
  // The state image of AType, cut again unless it already has the complete image's scaled
  // height.
  static void AddOrUpdateState(TGraphicsEtats &AGraphicEtats, const TQvPngImage *AGraphicComplet,
                               int ANombreEtats, EnumFBITypeImage AType);
  // Six AHeight squares in the placeholder colours, each crossed by its diagonals.
  static void GenericPngLoadFromRessError(TPngImage *APng, int AHeight);
};
