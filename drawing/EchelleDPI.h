// The screen DPI the program's pictures and sizes are scaled to (sizes in code are at 96 DPI).
#pragma once

// The pixels per inch of the application's main form when there is one, else the screen's.
int DPIEcran();
bool EstHautDPI();
// Trunc(AValeur x DPIEcran / 96).
int MettreALEchelle(int AValeur);
