/*
 * Translates the option bits into required character classes and has TCustomCodage check the
 * password against them, the minimum length and the forbidden texts.
 */
#include "launcher/motdepasse/UtilitaireMotDePasse.h"

#include <set>

TypesPwdChar TUtilitaireMotDePasse::ClassesRequises(TypeOptionsGenerationMotDePasse AOptions) {
  TypesPwdChar requis;
  if (AOptions.Contains(OGMDP_AvecAuMoinsUneLettre)) requis.Include(tcLet);
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnChiffre)) requis.Include(tcNum);
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnCaractereSpecial)) requis.Include(tcSpe);
  if (AOptions.Contains(OGMDP_AvecMelangeMinusculeMajuscule))
    requis = requis + TypesPwdChar{tcMin, tcMaj};
  return requis;
}

bool TUtilitaireMotDePasse::VerifContrainte(
    int ATailleMin, TypeOptionsGenerationMotDePasse AOptions, const QString &AMotDePasse,
    const QStringList &AInterdits, bool AMotDePasseActuelInterdit, bool AEgalMotDePasseActuel,
    TEchecsVerification &AEchecs) {
  // Going through a set drops duplicate forbidden texts; it also sorts them, which does not matter
  // to an equality test.
  const std::set<QString> distincts(AInterdits.begin(), AInterdits.end());
  const QStringList interdits(distincts.begin(), distincts.end());
  const bool resultat =
      TCustomCodage::VerifierString(AMotDePasse, ATailleMin, false, ClassesRequises(AOptions),
                                    interdits, SansBorneOccurences, AEchecs);
  // This last rule changes only the result and leaves no trace in AEchecs, so a caller showing
  // marks needs AEgalMotDePasseActuel too.
  return resultat && !(AMotDePasseActuelInterdit && AEgalMotDePasseActuel);
}
