// The program's start-up registrations, in dependency order: the object-store and list units'
// tables and comparers (nothing of theirs may be made before), the two hosting web-service
// interfaces with the SOAP runtime, the launcher's option set, the HTML hints, the HTML source
// window behind the viewer's debug commands, the program's cursors, the list box's style hook,
// the wait forms as the launcher's progress objects, and the launcher's update client (the peer
// protocol's declarations, then the factory the launcher takes it from), the graphical HTTP
// sessions' factory, then the factory of the Internet-parameter storage with its mail chain, the
// main form's commands of the language choice and the internal-use menu, and last the
// administration kind's form factory. The translation hooks come before them all (the entry plugs
// them in before the first resource string is loaded). The toolkit's application must exist. Main
// thread only.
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
