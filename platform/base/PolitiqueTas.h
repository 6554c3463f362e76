// How the process's heap gives memory back to the system. The C library's default moves its
// thresholds as the program runs: once a large buffer that had its own mapping is freed, buffers
// up to that size come from the heap, and the heap is handed back to the system only past twice
// that size. A program that writes a large message and then reads a large tree of objects back
// then sees the heap shrink after each read and the next read fault every page in again, so that
// the cost of a read grows faster than the read. Fixed thresholds, set once at the start of the
// process, keep what a burst touched for the next burst of the same size.
#pragma once
#include <cstddef>

// Buffers of this size or more have a mapping of their own and go back to the system when freed.
constexpr std::size_t SeuilTasMappageOctets = 32u * 1024 * 1024;
// Freed memory at the top of the heap is handed back to the system only past this size.
constexpr std::size_t SeuilTasRestitutionOctets = 1024u * 1024 * 1024;

// Sets the fixed thresholds; false when the C library refuses one (the default policy stays).
// With AResidentOctets, the heap is also grown by that much at once and made resident in one
// request to the system, for a program that knows it will touch that much of its heap soon: each
// page first touched otherwise costs a trap into the system of its own (15 to 25 µs on the virtual
// machines measured, against some 7 µs a page made resident together). The memory stays the
// heap's free top, where the next allocations are carved; the thresholds keep it there. A system
// that cannot make pages resident on request leaves them to come as they are touched.
// Called once by a program's entry, before its first large allocation; any thread.
bool AppliquerPolitiqueTas(std::size_t AResidentOctets = 0);
