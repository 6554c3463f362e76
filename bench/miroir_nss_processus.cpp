// One run of the browsers' certificate mirror in a process of its own, for bench_miroir_nss's
// side that starts as many processes as the pk12util reference does. Exits 0 when exactly one
// certificate went in (its HOME holds one database), 1 otherwise.
#include "platform/certstore/MiroirNss.h"

int main() {
  return certstore::MettreAJourMiroirNss().Ajouts == 1 ? 0 : 1;
}
