// The screens of the launcher tests (ecrans.json): the primary at 96 DPI, then one at 144 and one
// at 192 DPI, as a 150 % and a 200 % desktop set them, apart from it so that a form at the
// primary's edge stays on the primary. Named before the test environment creates the Qt
// application.
#include <QByteArray>

namespace {
[[maybe_unused]] const bool GConfigurationEcransLanceur =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMO_ECRANS_LANCEUR_JSON);
}  // namespace
