// The demo machine set up for the simulator: its addresses in the deployment file and its
// authority in the machine "ROOT" store, both under $VELMO_MACHINE_ROOT, so that nothing outside
// the demo's folder trusts it.
#pragma once
#include <QString>

// ALignePret: the simulator's ready line ("PRET installation=<url> console=<url> ... ca=<file>").
// Raises Exception with the reason when the line, the authority or a write fails.
void PreparerMachineDemo(const QString &ALignePret);

// The value of "<cle>=" in a ready line, empty when absent.
QString ValeurLignePret(const QString &ALignePret, const QString &ACle);
