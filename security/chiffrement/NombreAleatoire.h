// The framework's small pseudo-random numbers (the class library's linear generator).
#pragma once
#include <cstdint>

// Seeded from the clock on first use, advanced by one draw; the new seed is the result.
uint32_t NombreAleatoire();
