// The entry of the benchmarks that draw or measure text: Qt's fonts and images need a
// QGuiApplication, and the offscreen platform lets them run without a display.
#include <QGuiApplication>

#include "bench/Cibles.h"

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argcQt = 1;
  QGuiApplication app(argcQt, argv);
  return cibles::ExecuterBancs(argc, argv);
}
