/*
 * Gives callers one shared list of known faults, empty at present.
 */
#include "tests/geometrie/fenetres/DefautsConnus.h"

namespace fenetres {

const std::vector<TDefautConnuFenetre> &DefautsConnus() {
  static const std::vector<TDefautConnuFenetre> defauts = {};
  return defauts;
}

}  // namespace fenetres
