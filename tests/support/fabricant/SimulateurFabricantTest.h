// The maker's services simulator of a test program: started once in the process on 127.0.0.1,
// or one of a test alone, its state in a folder of the test run, its authority trusted by the test
// machine's store.
#pragma once
#include <memory>

#include "tools/fabricant/SimulateurFabricant.h"

namespace testfabricant {
// A simulator of its own (fresh state in a new folder of the run), its authority trusted.
std::unique_ptr<simfabricant::TSimulateurFabricant> NouveauSimulateur();
// The program's simulator, started at the first call and kept until the program ends.
simfabricant::TSimulateurFabricant &SimulateurDuProgramme();
}  // namespace testfabricant
