/*
 * Builds the services of a batch send from the SMTP parameters: the sending method comes from the
 * first registered builder that accepts them, the converter and the protection from the factories
 * given at construction.
 */
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"

void TGestionnaireMethodeEnvoiEMail::CreerMethodeEnvoi(const TypeParametresSmtp &AParametres,
                                                       ComPtr<IMethodeEnvoiEMail> &AMethode) {
  for (const ComPtr<IConstructeurMethodeEnvoiEMail> &constructeur : FConstructeurs) {
    if (constructeur->Accepte(AParametres)) {
      constructeur->Construire(AParametres, AMethode);
      return;
    }
  }
}

void TGestionnaireMethodeEnvoiEMail::CreerConvertisseur(
    const TypeParametresSmtp &AParametres, ComPtr<IConvertisseurEMail> &AConvertisseur) {
  // Cleared first, so that without a factory the caller gets nil and not a converter left from an
  // earlier call.
  AConvertisseur = nullptr;
  if (FInstanciateurConvertisseur)
    FInstanciateurConvertisseur->CreerConvertisseur(AParametres, AConvertisseur);
}

void TGestionnaireMethodeEnvoiEMail::CreerProtection(const TypeParametresSmtp &AParametres,
                                                     ComPtr<IProtectionEnvoi> &AProtection) {
  AProtection = nullptr;
  if (FInstanciateurProtection) FInstanciateurProtection->CreerProtection(AParametres, AProtection);
}

void TGestionnaireMethodeEnvoiEMail::AjouterConstructeur(
    const ComPtr<IConstructeurMethodeEnvoiEMail> &AConstructeur) {
  // A nil builder is dropped here because CreerMethodeEnvoi calls each entry without testing it.
  if (AConstructeur) FConstructeurs.push_back(AConstructeur);
}
