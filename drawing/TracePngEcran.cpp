/*
 * Gathers what was drawn into one set per kind, all guarded by one mutex. The trace methods go
 * through Tracer, and Liste reads the same sets.
 */
#include "drawing/TracePngEcran.h"

#include <array>
#include <optional>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/CodesGlyvon.h"
#include "platform/base/AnalyseThreads.h"

namespace {
// Pictures are drawn from worker threads too (printing, previews).
TMutex GVerrou;
// Indexed by TDebugType, whose three values fill it; a new kind needs a larger array.
std::array<std::optional<TypeEnsemble<QString>>, 3> GListes VELMO_GUARDED_BY(GVerrou);
const std::unique_ptr<TListeCodesGlyvon> GCodesGlyvon = ListeCodesGlyvon();

void Tracer(TDebuggerListeImage::TDebugType AType, const QString &ATexte) {
  // Tested before locking, so drawing takes no lock while the option is off.
  if (!OptionsLibrairies().EspionStructureVelmo || ATexte.isEmpty()) return;
  const TVerrou verrou(GVerrou);
  auto &liste = GListes[AType];
  if (!liste) liste.emplace();
  liste->Add(ATexte);
}
}  // namespace

void TDebuggerListeImage::TraceImgRessource(const QString &AImgRes) {
  Tracer(dtPng, AImgRes);
}

void TDebuggerListeImage::TraceTexteBrut(const QString &ATexte) {
  Tracer(dtTextBrut, ATexte);
}

void TDebuggerListeImage::TraceGlyvonChar(const QString &AChars) {
  Tracer(dtGlyvonChar, AChars);
}

TypeEnsemble<QString> TDebuggerListeImage::Liste(TDebugType AType) {
  const TVerrou verrou(GVerrou);
  // Returns a copy, which callers can read without the lock.
  return GListes[AType].value_or(TypeEnsemble<QString>{});
}

const TListeCodesGlyvon &TDebuggerListeImage::CodesGlyvon() {
  return *GCodesGlyvon;
}
