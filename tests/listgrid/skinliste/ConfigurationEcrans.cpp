// The screens of the skinned list's tests (ecrans.json): named before the test environment creates
// the Qt application.
#include <QByteArray>

namespace {
[[maybe_unused]] const bool GConfigurationEcransListes =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMO_ECRANS_LISTES_JSON);
}  // namespace
