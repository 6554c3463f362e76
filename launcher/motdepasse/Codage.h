// The check of a password against its rules: minimum length, no repeated character, the character
// classes it must hold (or hold at most so many of), and texts it must not equal.
#pragma once
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/base/Set.h"

enum TypePwdChar : uint8_t { tcNum, tcLet, tcMin, tcMaj, tcSpe };
DECLARER_BORNES_ENUM(TypePwdChar, tcNum, tcSpe);
using TypesPwdChar = TSet<TypePwdChar>;
// One count or bound per class, in the enumeration's order; -1 as a bound means none.
using TypeOccurences = std::array<int32_t, 5>;
inline constexpr TypeOccurences SansBorneOccurences = {-1, -1, -1, -1, -1};

// What a check found wrong.
struct TEchecsVerification {
  TypesPwdChar Manquants;  // classes missing, or over their bound
  bool TropCourt = false;
  bool Repetition = false;
  bool Interdit = false;  // equal to a forbidden text
};

class TCustomCodage {
 public:
  TCustomCodage() = delete;
  // A lower-case letter counts for both tcLet and tcMin; a character in none of the four lists
  // (an accented letter too) is tcSpe. With no class required nothing is counted. A forbidden
  // text matches only the whole text, compared in the user's locale's lower case. True when none
  // of the four failures occurred.
  static bool VerifierString(const QString &ATexte, int ATailleMin, bool ASansRepetition,
                             TypesPwdChar ARequis, const QStringList &AInterdits,
                             const TypeOccurences &ABornes, TEchecsVerification &AEchecs);
};
