// The readers of what a user types in the value-entry dialog of the option editor: a 64-bit
// integer, and a set of bytes in its text form, bounded by the set's size. Each refuses a text
// that does not read exactly and says why; the value given is written only on success. Pure
// functions, any thread.
#pragma once
#include <cstdint>

#include <QString>

#include "core/donnees/EncodageSetOf.h"
#include "platform/base/ResourceString.h"

// "« %s » n'est pas un entier de 64 bits"
DECLARE_RESOURCESTRING(LectureSaisieDiverse_RS_EntierInvalide);
// "« %s » n'est pas un ensemble : [1,3..5] par exemple"
DECLARE_RESOURCESTRING(LectureSaisieDiverse_RS_EnsembleInvalide);
// "« %s » n'est pas un entier de %d à %d"
DECLARE_RESOURCESTRING(LectureSaisieDiverse_RS_EntierHorsBornes);
// "L'élément %d dépasse l'ensemble de %d octet(s) (éléments 0 à %d)"
DECLARE_RESOURCESTRING(LectureSaisieDiverse_RS_ElementHorsEnsemble);
// "Taille d'ensemble invalide : %d octet(s)"
DECLARE_RESOURCESTRING(LectureSaisieDiverse_RS_TailleInvalide);

// The largest set the dialog edits, in bytes.
inline constexpr int TailleMaxSaisieSet = 32;

// ATexte, blanks around it ignored, as an optional sign and decimal digits whose value fits 64
// bits; anything else (a letter, a blank inside, an empty text, a value beyond the bounds) is
// refused with AErreur said and AValeur untouched.
bool LireEntier64Saisi(const QString &ATexte, int64_t &AValeur, QString &AErreur);

// The same within [AMin, AMax] (a 32-bit integer or unsigned integer typed as text): a value
// outside is refused as well.
bool LireEntierBorneSaisi(const QString &ATexte, int64_t AMin, int64_t AMax, int64_t &AValeur,
                          QString &AErreur);

// The text form of a set ([1,3..5]) for a set of ATaille bytes (1 to 32): refused when it does
// not decode, or when it names an element at or beyond ATaille * 8, which the set could not
// hold. On success ASet holds the decoded set, every byte from ATaille on zero.
bool LireSetSaisi(const QString &ATexte, int ATaille, TypeSetOctets &ASet, QString &AErreur);
