// A measurement hook for the start-up benchmark (bench/lanceur/bench_demarrage_lanceur.cpp),
// nothing and its idle-processor measure (bench/lanceur/lanceur_cpu.cpp), nothing else: with the
// environment variable VELMO_MESURE_DEMARRAGE set, the program prints the line "identification
// affichée" on its standard output when its main form has been painted for the first time, then
// ends at once (exit code 0, no tear-down), or, when the variable's value is "continuer", goes on
// running. The launcher's main form holds the identification step from its creation on, so that
// first painting is the identification frame shown. Without the variable nothing is installed.
#pragma once

// The toolkit's application must exist. Main thread only.
void InstallerMesureDemarrageSiDemandee();
