// The sort of the numbers waiting to enter a sorted index whose whole key is one 32-bit integer:
// each number travels with its key as one 64-bit value (the key's unsigned order above, the
// number below), and a least-significant-digit radix sort on the key orders them in a few
// passes over 8-byte values, where a comparison sort of the index's elements compared and moved
// 24-byte elements about twenty times each.
#pragma once
#include <cstdint>
#include <vector>

// Sorts AValeurs by their upper 32 bits, stably: values whose lower halves ascend end in the
// order of (upper half, lower half). A digit that every value shares costs no pass.
void TrierSelonMoitieHaute(std::vector<uint64_t> &AValeurs);
