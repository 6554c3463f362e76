// Whether this process was started from a network share and relaunched from a local copy, read
// once from the command line and, when first asked, from the file system of the executable's
// folder (the mount table, which the start-up's own questions never need). The update
// client needs it: the service must update the remote executable, not the local copy.
//
// Switches read (case-sensitive, behind "-" or "/"): "DebugSimulerDistant" (behave as if the
// executable were on a remote drive), "CopieLocale" (this process is the local copy),
// "ExeOriginal" <path> (the remote executable first started), "Contexte" <value> (passed to the
// copy, left out of the original command line).
#pragma once
#include <optional>

#include <QString>

#include "core/objets/ClasseFinalisable.h"

class TLancementADistance {
 public:
  TLancementADistance();

  bool EstLanceSurDisqueDistant() const;
  bool EstInitialementLanceSurDisqueDistant() const {
    return FEstInitialementLanceSurDisqueDistant;
  }
  QString ExeOriginalDistant() const { return FExeOriginalDistant; }
  // The remote executable, a blank, then every parameter (those after a "--" too) but the local
  // copy's own switches, each followed by a blank; parameters are not put back in quotes.
  QString LigneDeCommandeOriginale() const;

 private:
  bool FDebugSimulerDistant = false;
  // Read at the first question.
  mutable std::optional<bool> FEstLanceSurDisqueDistant;
  bool FEstInitialementLanceSurDisqueDistant = false;
  QString FExeOriginalDistant;
};

// The process-wide TLancementADistance, built on the first question and freed by the early
// finalisation. Main thread.
class TSingletonLancementADistance : public TClasseFinalisable {
 public:
  static TLancementADistance &GetLancementADistance();
  static bool EstInitialementLanceSurDisqueDistant();
  static QString ExeOriginalDistant();
  static QString LigneDeCommandeOriginale();
  static void Finaliser();
};
