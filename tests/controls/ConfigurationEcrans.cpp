// The screens of the controls tests (ecrans.json): named before the test environment creates the
// Qt application.
#include <QByteArray>

namespace {
[[maybe_unused]] const bool GConfigurationEcransControles =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMO_ECRANS_CONTROLES_JSON);
}  // namespace
