// The grid's per-column widths and per-row heights: a block whose first element holds the count
// N and whose elements 1 to N hold the values of indexes 0 to N - 1. An empty block is an absent
// array: every index then has the grid's default, so a grid of a million rows costs nothing until
// one row is given a height of its own.
#pragma once
#include <cstdint>
#include <vector>

using TEtendues = std::vector<int32_t>;

// The most values a block may hold: beyond it, the block's bytes would overflow 32-bit sizes.
constexpr int32_t MaxEtendues = 134217725;

// The count held (0 when absent).
inline int32_t NombreEtendues(const TEtendues &A) {
  return A.empty() ? 0 : A[0];
}
// Changes the count by ANombre (removing values from the end when negative) and gives every value
// from ADebut to the new end the value ADefaut. Raises
// EInvalidListOperation, leaving the block as it was, for a start outside 0..count, for more
// values removed than held, and for a count beyond MaxEtendues. A count of 0 frees the block.
void ModifierEtendues(TEtendues &A, int32_t ADebut, int32_t ANombre, int32_t ADefaut);
// Brings the block to N values, the added ones ADefaut.
void MettreAJourEtendues(TEtendues &A, int32_t N, int32_t ADefaut);
// Takes the value at ADe out and inserts it at AVers; the values between shift by one. Nothing
// on an absent block; an index outside the block raises and leaves it as it was.
void DeplacerEtendue(TEtendues &A, int32_t ADe, int32_t AVers);
