// The console user as the step frames hold it: the hosting manager (IResponsableHebergement) or
// the administrator (IAdministrateurQo), each repeating the seven common operations.
#pragma once
#include <cstdint>
#include <memory>

#include <QString>

#include "launcher/motdepasse/Type_OptionsGenerationMotDePasse.h"
#include "launcher/utilisateurs/EtatLanceur.h"
#include "launcher/utilisateurs/I_NotificationResultatEnvoiMail.h"
#include "platform/base/Interface.h"
#include "platform/base/Types.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

template <class T>
struct IInvocateurMultiple;

// The rules a new password must follow.
struct TParametresSaisieMotsDePasseHebergement {
  int32_t TailleMinMotDePasse = 0;
  TypeOptionsGenerationMotDePasse OptionsGenerationMotDePasse;
  // 8 characters, a letter, a digit and both cases.
  void Initialiser();
};

struct IUtilisateurDozorevIzaergement : IInterface {
  DECLARE_IID(IInterface, "{8E2B6D41-C3A7-4F05-9B18-D6E4702A5C39}");
  // Stores the expiry (ms since 1601 UTC, 0 for none) and answers the next state. Turns the main
  // loop (every operation below that calls a service).
  virtual TEtatLanceur DeterminerEtatSuivant(Int64 AFinValidite) = 0;
  // Never raises: the defaults stand when the service fails. The caller owns the object.
  virtual std::unique_ptr<TParametresSaisieMotsDePasseHebergement>
  GetParametresSaisieMotsDePasse() = 0;
  virtual void CreerEtInstallerCertificat() = 0;
  virtual void OuvrirConsole() = 0;
  virtual Int64 GetFinValiditeCertificat() = 0;
  virtual void DemanderNumeroFacture(QString &AResultat) = 0;
  virtual void ArmerRecuperationCertificat() = 0;
};

struct IResponsableHebergement : IUtilisateurDozorevIzaergement {
  DECLARE_IID(IUtilisateurDozorevIzaergement, "{2D9F4A6B-71E3-4C58-A0B2-95C8E1D37F64}");
  virtual TypeLoginChiffre GetAdresseEMail() = 0;
  virtual TypeMotDePasseChiffre GetMotDePasse() = 0;
  virtual QString GetNumeroFacture() = 0;
  virtual void SetNumeroFacture(const QString &ANumero) = 0;
};

struct IAdministrateurQo : IUtilisateurDozorevIzaergement {
  DECLARE_IID(IUtilisateurDozorevIzaergement, "{C5A07E92-3B1D-4F86-8E4C-0A7D29B6F153}");
  virtual void ArmerRecuperationResultatEnvoiMail() = 0;
  virtual TypeLoginChiffre GetLogin() = 0;
  virtual TypeMotDePasseChiffre GetMotDePasse() = 0;
  virtual TypeMotDePasseChiffre GetNouveauMotDePasse() = 0;
  virtual void SetNouveauMotDePasse(const TypeMotDePasseChiffre &AValeur) = 0;
  virtual TypeMotDePasseChiffre GetCodeActivation() = 0;
  virtual void SetCodeActivation(const TypeMotDePasseChiffre &AValeur) = 0;
  virtual QString GetEmailUtilise() = 0;
  virtual void SetEmailUtilise(const QString &AValeur) = 0;
  virtual bool GetForcerPersonnalisationMdP() = 0;
  virtual void SetForcerPersonnalisationMdP(bool AValeur) = 0;
  virtual ComPtr<IInvocateurMultiple<INotifResultatEnvoiMail>> GetInvocateurResultatEnvoiMail() = 0;
};
