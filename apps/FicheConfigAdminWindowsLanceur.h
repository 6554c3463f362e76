// The administration kind's main form as the program gives it: the plain host of the
// administration tool, owned by the application. Main thread only.
#pragma once

// Fills the administration kind's form factory. Harmless when repeated.
void InscrireFicheConfigAdminWindowsLanceur();
