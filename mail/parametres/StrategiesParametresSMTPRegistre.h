// Where the registry-kind store keeps the SMTP configuration and the sender: values under the
// current user's key "\Software\Velmo\Parametres SMTP". While the program has none of its own,
// the account of the first mail program found is offered instead (Internet Account Manager,
// Windows Messaging Subsystem profiles, Windows Mail), so a new user starts from what the
// machine already knows. Secrets are stored as their ciphered bytes only.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "mail/parametres/I_StockageParametresInternet.h"

// The program's own key, under HKEY_CURRENT_USER.
extern const QString CleRegistreParametresSmtp;

class TStrategieConfigSmtpRegistre final : public TObjetInterfacable, public IStrategieConfigSmtp {
  INTERFACES_OBJET(TStrategieConfigSmtpRegistre, TObjetInterfacable, IStrategieConfigSmtp);

 public:
  TStrategieConfigSmtpRegistre() : TObjetInterfacable(true) {}
  // Never raises: the first source found, or the defaults.
  void Lire(TypeConfigSmtp &AConfig) override;
  // ERegistryException when the key cannot be written.
  void Ecrire(const TypeConfigSmtp &AConfig) override;
};

class TStrategieComptesExpediteurRegistre final : public TObjetInterfacable,
                                                  public IStrategieComptesExpediteur {
  INTERFACES_OBJET(TStrategieComptesExpediteurRegistre, TObjetInterfacable,
                   IStrategieComptesExpediteur);

 public:
  TStrategieComptesExpediteurRegistre() : TObjetInterfacable(true) {}
  void Lire(TypeComptesExpediteur &AComptes) override;
  // One sender only: the first, with the record's EnvoyerSurLeServeur.
  void Ecrire(const TypeComptesExpediteur &AComptes) override;
};

// The sender chosen for storage: the first of the list (the default one when empty), with the
// accounts record's EnvoyerSurLeServeur. Shared with the parameter-file strategy.
TypeInfoExpediteurSmtp ExpediteurAStocker(const TypeComptesExpediteur &AComptes);
// The accounts record around one sender read back.
TypeComptesExpediteur ComptesAutourDe(const TypeInfoExpediteurSmtp &AInfo);
