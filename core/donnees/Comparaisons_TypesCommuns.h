// Three-way comparisons of the common types, shaped so that record comparisons chain them:
// each returns true when the two values differ and leaves -1, 0 or 1 in resultat, so a chain of
// "if (ComparerX(...)) return resultat;" stops at the first difference.
#pragma once
#include <cstdint>

#include <QString>

bool ComparerEntiers(int32_t gauche, int32_t droite, int &resultat);
bool ComparerCardinaux(uint32_t gauche, uint32_t droite, int &resultat);
// Booleans as their bytes, top bit ignored: two "true" bytes are equal only when their low 7
// bits are.
bool ComparerBooleens(uint8_t gauche, uint8_t droite, int &resultat);
// The user locale's comparison, case ignored.
bool ComparerTextes(const QString &gauche, const QString &droite, int &resultat);
// -1 when gauche < droite, 0 when equal, 1 otherwise (NaN included).
bool ComparerReels(double gauche, double droite, int &resultat);
// The total order of ComparerDoubles.
bool ComparerDoublesOrdreTotal(double gauche, double droite, int &resultat);

// The user locale's comparison ignoring case and accents: -1, 0 or 1.
int ComparerTextesSansAccents(const QString &gauche, const QString &droite);
