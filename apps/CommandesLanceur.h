// The launcher's commands that folders after it give: the language choice behind "Langues ...",
// the update settings behind "Mise à jour ..." (over the registered update client),
// the option editor behind "Options debug" (over the launcher's own options, without waiting)
// and the filling of the internal-use menu, which shows only on the maker's workstations. The
// start-up step that hands them to the main form. Main thread only.
#pragma once

// Fills the main form's hooks of these commands; harmless when repeated.
void InscrireCommandesLanceur();
