// The check of a new password against the rules the installation service announces (a minimum
// length and the option bits), and the state of each rule for its mark.
#pragma once
#include <QString>
#include <QStringList>

#include "launcher/motdepasse/Codage.h"
#include "launcher/motdepasse/Type_OptionsGenerationMotDePasse.h"

class TUtilitaireMotDePasse {
 public:
  TUtilitaireMotDePasse() = delete;
  // The classes the option bits require: letter, digit, special character, both cases.
  static TypesPwdChar ClassesRequises(TypeOptionsGenerationMotDePasse AOptions);
  // Repetitions allowed, no occurrence bound; false as well when the current password is
  // forbidden and the password equals it.
  static bool VerifContrainte(int ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                              const QString &AMotDePasse, const QStringList &AInterdits,
                              bool AMotDePasseActuelInterdit, bool AEgalMotDePasseActuel,
                              TEchecsVerification &AEchecs);
};
