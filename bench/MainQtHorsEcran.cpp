// The entry of the benchmarks that draw or measure text: Qt's fonts and images need a
// QGuiApplication, and the offscreen platform lets them run without a display.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argcQt = 1;
  QGuiApplication app(argcQt, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
