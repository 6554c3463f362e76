// The entry of the benchmark programs that need nothing before their benchmarks: they run, then
// the program's targets are judged (bench/Cibles.h).
#include "bench/Cibles.h"

int main(int argc, char **argv) {
  return cibles::ExecuterBancs(argc, argv);
}
