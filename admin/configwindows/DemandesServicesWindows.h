// The requests of one operation on a Windows service by other parts of the program: they
// describe the service and hand the operation to the administration tool, which runs elevated
// when needed and reports as it always does. Main thread.
#pragma once
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"
#include "platform/base/ResourceString.h"
#include "updateclient/client/I_ParametresServicesNT.h"

DECLARE_RESOURCESTRING(DemandesServicesWindows_RS_TitreGestionServices);
DECLARE_RESOURCESTRING(DemandesServicesWindows_RS_ExecutableNonRenseigne);

// A service's description, freed with its last reference; the title is the subclass's.
class TParametresServiceNT : public TObjetInterfacable, public IParametresServicesNT {
  INTERFACES_OBJET(TParametresServiceNT, TObjetInterfacable, IParametresServicesNT);

 public:
  TParametresServiceNT(const ComPtr<IObservateurParametresServicesNT> &AObservateur,
                       const QString &AIdentifiant, const QString &ADescription,
                       const QString &AExecutable, const QString &ALigneDeCommande,
                       const QStringList &ADependances, const TypeLoginChiffre &ANomCompte,
                       const TypeMotDePasseChiffre &AMotDePasse);

  QString GetIdentifiant() override { return FIdentifiant; }
  QString GetDescription() override { return FDescription; }
  QString GetExecutable() override { return FExecutable; }
  QString GetLigneDeCommande() override { return FLigneDeCommande; }
  QStringList GetDependances() override { return FDependances; }
  TypeLoginChiffre GetNomCompte() override { return FNomCompte; }
  TypeMotDePasseChiffre GetMotDePasse() override { return FMotDePasse; }
  void Notifier() override;

 private:
  ComPtr<IObservateurParametresServicesNT> FObservateur;
  QString FIdentifiant;
  QString FDescription;
  QString FExecutable;
  QString FLigneDeCommande;
  QStringList FDependances;
  TypeLoginChiffre FNomCompte;
  TypeMotDePasseChiffre FMotDePasse;
};

class TParametresServiceNTStd : public TParametresServiceNT {
 public:
  TParametresServiceNTStd(const ComPtr<IObservateurParametresServicesNT> &AObservateur,
                          const QString &ATitre, const QString &AIdentifiant,
                          const QString &ADescription, const QString &AExecutable,
                          const QString &ALigneDeCommande, const QStringList &ADependances,
                          const TypeLoginChiffre &ANomCompte,
                          const TypeMotDePasseChiffre &AMotDePasse);
  QString GetTitre() override { return FTitre; }

 private:
  QString FTitre;
};

// The tool's parameter of such a request: "Gestion des services Windows", no tab, the service
// described by AParametres (its account and password are not carried).
TypeParamConfigAdminWindows ParametreActionServiceWindows(
    TypeGenreActionServiceWindows AAction, const ComPtr<IParametresServicesNT> &AParametres,
    const QString &ANomApplication, bool AModeSilencieux, bool ASansMessageReussite);

// Asks the tool, owned by the application's main form, for the operation. A creation without a
// program raises Exception "Chemin de l'exécutable du service Windows non renseigné" before
// anything starts. Turns the main loop.
void DemanderActionServiceWindows(TypeGenreActionServiceWindows AAction,
                                  const ComPtr<IParametresServicesNT> &AParametres,
                                  const QString &ANomApplication, bool AModeSilencieux,
                                  bool ASansMessageReussite);
// Starts the service of that name through the tool. Turns the main loop.
void DemarrerServiceWindows(const QString &AIdentifiant, bool AModeSilencieux,
                            bool ASansMessageReussite);
