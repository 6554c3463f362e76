// The one offscreen screen of the geometry test: 1600x1000 at the DPI of $VELMO_GEOMETRIE_DPI
// (96, 144 or 192, as a 100 %, 150 % or 200 % desktop sets it; 96 when unset), so that every
// window is made at 96 DPI and scaled when shown, as on such a desktop. Named before the test
// environment creates the Qt application.
#include <QByteArray>

namespace {
QByteArray PlateformeGeometrie() {
  QByteArray dpi = qgetenv("VELMO_GEOMETRIE_DPI");
  if (dpi != "144" && dpi != "192") dpi = "96";
  return "offscreen:configfile=" VELMO_ECRANS_GEOMETRIE "/ecrans-" + dpi + ".json";
}

[[maybe_unused]] const bool GConfigurationEcranGeometrie =
    qputenv("QT_QPA_PLATFORM", PlateformeGeometrie());
}  // namespace
