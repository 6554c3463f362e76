// How a Windows service is described to whoever installs, starts or names it (the administration
// tool, the update client): its name, display title, program, command line, dependencies and
// account. The observer hears of a change of the description.
#pragma once
#include <QString>
#include <QStringList>

#include "core/objets/ObjetInterfacable.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

struct IObservateurParametresServicesNT : IInterface {
  DECLARE_IID(IInterface, "{4EADC067-59F6-47A3-B6B8-916537ABBF74}");
  virtual void ParametresServiceNTModifies() = 0;
};

struct IParametresServicesNT : IInterface {
  DECLARE_IID(IInterface, "{2E7D4B90-6C1A-4F35-8B2E-91D0A3C5F7E8}");
  // The service's name, key of the service manager.
  virtual QString GetIdentifiant() = 0;
  // The display name, without the maker's prefix.
  virtual QString GetTitre() = 0;
  virtual QString GetDescription() = 0;
  virtual QString GetExecutable() = 0;
  // Placed after the program's path.
  virtual QString GetLigneDeCommande() = 0;
  virtual QStringList GetDependances() = 0;
  virtual TypeLoginChiffre GetNomCompte() = 0;
  virtual TypeMotDePasseChiffre GetMotDePasse() = 0;
  // Tells the observer, when there is one, that the description changed.
  virtual void Notifier() = 0;
};
