// A code address as an error report names it: the module's file name and the offset in it,
// which mean the same thing from one run to the next, else the address itself.
#pragma once
#include <QString>

// "prog+1A2F0": the file name without folder of the module holding AAdresse, "+" and the offset
// from the module's load address in upper-case hexadecimal without leading zeros. Outside every
// module: empty, or with AReplier the address as 16 upper-case hexadecimal digits (a 64-bit
// address written at its full width).
QString AdresseCodeEnTexte(const void *AAdresse, bool AReplier);
