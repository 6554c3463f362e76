// The caller's waits the HTTP and SOAP benchmarks run their requests under, by the benchmark's
// mode argument: the plain blocking wait (0 and 1), through which the client drives the layer's
// transfers itself; a blocking wait of another kind (2), which the client cannot drive, so that
// each request goes to the layer's worker and back; and the main thread's message-pumping wait
// (3), the one a user's windows stay alive under.
#pragma once
#include <QCoreApplication>

#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/AttenteBloquante.h"

namespace banc {

class TAttenteNonPilotable final : public TAttenteBloquante {};

inline ComPtr<IAttente> NouvelleAttente(int64_t mode) {
  if (mode == 2) return CreerInterface<IAttente, TAttenteNonPilotable>();
  if (mode != 3) return NouvelleAttenteBloquante();
  // The message-pumping wait turns the main thread's Qt loop: the program's windows need none
  // here, the loop alone is made, once.
  static int argc = 1;
  static char nom[] = "bench";
  static char *argv[] = {nom, nullptr};
  static QCoreApplication *const application =
      QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)application;
  return NouvelleAttenteApplicationVcl();
}

}  // namespace banc
