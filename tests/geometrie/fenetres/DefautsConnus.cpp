#include "tests/geometrie/fenetres/DefautsConnus.h"

namespace fenetres {

const std::vector<TDefautConnuFenetre> &DefautsConnus() {
  static const std::vector<TDefautConnuFenetre> defauts = {
      {"administration-certificats",
       {"clic-perdu", "TTabSheet#2/TQvGroupBox#0/TQvButton", 192,
        "the box the tool opens on itself at start (the reserved URL) lies over the button"}},
  };
  return defauts;
}

}  // namespace fenetres
