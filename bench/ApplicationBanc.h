// The offscreen Qt application of a benchmark program that draws widgets: made at first use,
// before any widget, and kept to the end of the process, since destroying it after the views'
// static state went crashes.
#pragma once
#include <QApplication>

#include "platform/vcl/boucle/Forms.h"

inline QApplication &ApplicationBanc(const char *ANom) {
  static int argc = 1;
  static char *argv[] = {const_cast<char *>(ANom), nullptr};
  static QApplication *app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return CreerApplicationQt(argc, argv).release();
  }();
  return *app;
}
