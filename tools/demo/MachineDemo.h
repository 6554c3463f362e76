// The demo machine set up for the simulators: the hosting simulator's addresses in the deployment
// file, the maker simulator's in the maker's contact file, and their authorities in the machine
// "ROOT" store, all under $VELMO_MACHINE_ROOT, so that nothing outside the demo's folder trusts
// them.
#pragma once
#include <QString>

// ALignePret: the simulator's ready line ("PRET installation=<url> console=<url> ... ca=<file>").
// Raises Exception with the reason when the line, the authority or a write fails.
void PreparerMachineDemo(const QString &ALignePret);

// ALignePret: the maker simulator's ready line ("PRET assistance=<url> controle=<url> ca=<file>").
// Its authority goes into the machine "ROOT" store and the maker's contact file names it as the
// support-contact host of the France entry (the entry that gives the maker's own services), with
// the demo's company lines for the about box. Raises Exception with the reason when the line,
// the authority or a write fails.
void PreparerFabricantDemo(const QString &ALignePret);

// The value of "<cle>=" in a ready line, empty when absent.
QString ValeurLignePret(const QString &ALignePret, const QString &ACle);
