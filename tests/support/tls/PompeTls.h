// Two TLS contexts on memory buffers talking to each other, for the tests and the benchmark.
#pragma once
#include <utility>

#include "security/certificats/ContexteSecuriteTLS.h"

namespace testtls {

// Moves everything each side has to send to the other until both are quiet.
inline void Pomper(IContexteSecuriteTLS &a, IContexteSecuriteTLS &b) {
  for (bool activite = true; activite;) {
    activite = false;
    for (auto [de, vers] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      TBytes octets;
      de->LireDonneesAEnvoyer(octets);
      if (!octets.isEmpty()) {
        activite = true;
        vers->AjouterDonneesRecues(octets);
      }
    }
  }
}

}  // namespace testtls
