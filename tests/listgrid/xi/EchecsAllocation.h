// Allocation failures on demand: while armed, the N-th request to the global operator new of the
// test program raises std::bad_alloc, so that a test can make every allocation of an operation
// fail in turn and check what the operation leaves behind.
#pragma once
#include <cstdint>

namespace echecs_allocation {
// Arms the failure of the ARang-th request from now (1 = the next one).
void Armer(int64_t ARang);
// Disarms; answers whether the armed failure happened.
bool Desarmer();
// The requests counted since the last arming (armed or counting only).
int64_t Compte();
// Counts the requests from now without failing any.
void Compter();
}  // namespace echecs_allocation
