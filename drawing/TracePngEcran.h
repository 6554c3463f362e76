// The screen-image debugger: which PNG resources, icon-font characters and raw texts were drawn,
// recorded only while the library option EspionStructureVelmo is set.
#pragma once
#include <cstdint>

#include <QString>

#include "core/texte/Generics_Ensemble.h"

class TListeCodesGlyvon;

class TDebuggerListeImage {
 public:
  enum TDebugType : uint8_t { dtGlyvonChar, dtPng, dtTextBrut };

  static void TraceImgRessource(const QString &AImgRes);
  static void TraceTexteBrut(const QString &ATexte);
  static void TraceGlyvonChar(const QString &AChars);
  // What was recorded of that kind so far (sorted, each once).
  static TypeEnsemble<QString> Liste(TDebugType AType);
  // The icon font's glyph names, by which the debug views name a traced character; built when
  // the program starts, freed when it ends.
  static const TListeCodesGlyvon &CodesGlyvon();
};
