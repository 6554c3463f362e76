// The faults windows of the table still show, each named with why it is still there, in one
// place so that a mended one's line goes from here alone (the test prints a known fault that no
// longer shows).
#pragma once

#include <vector>

#include "tests/geometrie/fenetres/TableFenetres.h"

namespace fenetres {

struct TDefautConnuFenetre {
  const char *Fenetre;
  TDefautConnu Defaut;
};

const std::vector<TDefautConnuFenetre> &DefautsConnus();

}  // namespace fenetres
