/*
 * Turns a service's description into the administration tool's parameter and launches the tool
 * with it. Every request follows one path: DemarrerServiceWindows builds a minimal description and
 * calls DemanderActionServiceWindows, which has ParametreActionServiceWindows copy it, checks the
 * result and starts the tool. The description objects only hold values and pass change notices to
 * their observer.
 */
#include "admin/configwindows/DemandesServicesWindows.h"

#include "admin/configwindows/LancementConfigAdminWindows.h"
#include "platform/vcl/boucle/Forms.h"

RESOURCESTRING(DemandesServicesWindows_RS_TitreGestionServices, u"Gestion des services Windows");
RESOURCESTRING(DemandesServicesWindows_RS_ExecutableNonRenseigne,
               u"Chemin de l'exécutable du service Windows non renseigné");

TParametresServiceNT::TParametresServiceNT(
    const ComPtr<IObservateurParametresServicesNT> &AObservateur, const QString &AIdentifiant,
    const QString &ADescription, const QString &AExecutable, const QString &ALigneDeCommande,
    const QStringList &ADependances, const TypeLoginChiffre &ANomCompte,
    const TypeMotDePasseChiffre &AMotDePasse)
    : TObjetInterfacable(true),
      FObservateur(AObservateur),
      FIdentifiant(AIdentifiant),
      FDescription(ADescription),
      FExecutable(AExecutable),
      FLigneDeCommande(ALigneDeCommande),
      FDependances(ADependances),
      FNomCompte(ANomCompte),
      FMotDePasse(AMotDePasse) {}

// The observer is optional: DemarrerServiceWindows gives none, and the notice is then dropped.
void TParametresServiceNT::Notifier() {
  if (FObservateur) FObservateur->ParametresServiceNTModifies();
}

TParametresServiceNTStd::TParametresServiceNTStd(
    const ComPtr<IObservateurParametresServicesNT> &AObservateur, const QString &ATitre,
    const QString &AIdentifiant, const QString &ADescription, const QString &AExecutable,
    const QString &ALigneDeCommande, const QStringList &ADependances,
    const TypeLoginChiffre &ANomCompte, const TypeMotDePasseChiffre &AMotDePasse)
    : TParametresServiceNT(AObservateur, AIdentifiant, ADescription, AExecutable, ALigneDeCommande,
                           ADependances, ANomCompte, AMotDePasse),
      FTitre(ATitre) {}

// The values are read once, here: a later change to AParametres does not reach the returned
// parameter. AParametres must not be null.
TypeParamConfigAdminWindows ParametreActionServiceWindows(
    TypeGenreActionServiceWindows AAction, const ComPtr<IParametresServicesNT> &AParametres,
    const QString &ANomApplication, bool AModeSilencieux, bool ASansMessageReussite) {
  TypeParamConfigAdminWindows param;
  param.Titre = DemandesServicesWindows_RS_TitreGestionServices;
  param.ModeSilencieux = AModeSilencieux;
  param.SansMessageReussite = ASansMessageReussite;
  TypeParamGestionServiceWindows &service = param.ServiceWindows;
  service.Action = AAction;
  service.NomApplication = ANomApplication;
  service.Identifiant = AParametres->GetIdentifiant();
  service.Titre = AParametres->GetTitre();
  service.Description = AParametres->GetDescription();
  service.Executable = AParametres->GetExecutable();
  service.LigneDeCommande = AParametres->GetLigneDeCommande();
  service.Dependances = AParametres->GetDependances();
  return param;
}

void DemanderActionServiceWindows(TypeGenreActionServiceWindows AAction,
                                  const ComPtr<IParametresServicesNT> &AParametres,
                                  const QString &ANomApplication, bool AModeSilencieux,
                                  bool ASansMessageReussite) {
  const TypeParamConfigAdminWindows param = ParametreActionServiceWindows(
      AAction, AParametres, ANomApplication, AModeSilencieux, ASansMessageReussite);
  // Only the two creations need a program. The other actions go through with an empty path, which
  // DemarrerServiceWindows relies on. The test reads the parameter itself, so what is checked is
  // what the tool receives.
  if ((AAction == GASW_Creation || AAction == GASW_CreationDemarrage) &&
      param.ServiceWindows.Executable.isEmpty())
    throw Exception(DemandesServicesWindows_RS_ExecutableNonRenseigne);
  // Without an Application object the tool is launched with no owner form.
  LancerConfigAdminWindows(Application ? Application->GetMainForm() : nullptr, param, nullptr);
}

void DemarrerServiceWindows(const QString &AIdentifiant, bool AModeSilencieux,
                            bool ASansMessageReussite) {
  // A start needs the identifier alone; the rest stays empty. The arguments are observer, title,
  // identifier, description, program and command line: the five texts share one type, so the
  // compiler would not notice two of them swapped.
  const auto parametres = CreerInterface<IParametresServicesNT, TParametresServiceNTStd>(
      nullptr, QString(), AIdentifiant, QString(), QString(), QString(), QStringList(),
      TypeLoginChiffre(), TypeMotDePasseChiffre());
  DemanderActionServiceWindows(GASW_Demarrage, parametres, QString(), AModeSilencieux,
                               ASansMessageReussite);
}
