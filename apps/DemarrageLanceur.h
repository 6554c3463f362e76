// The program's start-up registrations, in dependency order: the object-store and list units'
// tables and comparers (nothing of theirs may be made before), the two hosting web-service
// interfaces with the SOAP runtime, the launcher's option set, the HTML hints, the HTML source
// window behind the viewer's debug commands, the program's cursors, the list box's style hook,
// the wait forms as the launcher's progress objects, then the launcher's factories in the order
// its first phase registers what they make: the graphical HTTP sessions, the Internet-parameter
// storage with its mail chain and the support-letter strategy, the error reports, the update
// client (the peer protocol's declarations, then the factory); then the main form's commands, and
// last the administration kind's form factory. The translation hooks come before them all (the
// entry plugs them in before the first resource string is loaded). The toolkit's application must
// exist. Main thread only.
#pragma once
#include <functional>
#include <vector>

struct TEtapeDemarrage {
  const char *Nom;
  std::function<void()> Executer;
};

// The steps in the order they run.
const std::vector<TEtapeDemarrage> &EtapesDemarrageLanceur();
// Runs them; a second call runs them again (each is harmless when repeated).
void ExecuterDemarrageLanceur();
