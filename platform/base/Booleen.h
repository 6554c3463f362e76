// A Boolean filled from outside bytes (a peer's message): any byte may stand where a bool lives,
// and loading a bool that holds another byte than 0 or 1 is undefined behaviour (the value then
// compares unequal to true, or the compiler assumes it cannot happen). Every road that copies
// such a byte into a bool makes it 0 or 1 here, in place, before the bool is read.
#pragma once
#include <cstddef>
#include <cstring>

static_assert(sizeof(bool) == 1, "a Boolean travels and lives as one byte");

// Anything but 0 becomes 1: true, as the sender meant.
inline void NormaliserOctetBooleen(void *AAdresse) {
  unsigned char octet;
  std::memcpy(&octet, AAdresse, 1);
  if (octet > 1) {
    octet = 1;
    std::memcpy(AAdresse, &octet, 1);
  }
}

// The same for ANombre Booleans side by side.
inline void NormaliserOctetsBooleens(void *AAdresse, std::size_t ANombre) {
  auto *octets = static_cast<unsigned char *>(AAdresse);
  for (std::size_t i = 0; i < ANombre; ++i) NormaliserOctetBooleen(octets + i);
}
