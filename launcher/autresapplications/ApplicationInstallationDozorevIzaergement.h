// The installation kind: records where the executable is installed, for the programs of the
// product that start it. Its run phase, without a form of its own, takes the element
// "INSTALLATION" of the product-level "config.xcfg" (created when missing), writes the
// executable's full path into its attribute "CheminCompletExe" only when the switch
// "INSTALLATION" is on the command line, saves the file and ends the loop. A parameter-file
// failure goes to the windowed run phase's handler (an error message); a failed phase also ends
// the process with exit code 1, so that the installer that started it sees the failure.
// Main thread only.
#pragma once
#include "application/ApplicationVelmoVcl.h"

class TApplicationInstallationDozorevIzaergement : public TApplicationVelmoVcl {
 public:
  TApplicationInstallationDozorevIzaergement(
      const ComPtr<IInformationApplication> &AInformationApplication, bool AInstallation);

 protected:
  void CreerFiches() override;
  void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) override;

 private:
  void EcrireInstallation();
  bool FInstallation;
};
