/*
 * Writes the executable's path into the product's parameter file in place of showing a form.
 * CreerFiches does the whole job once the base class has run its part, then ends the loop.
 * Failures raise and leave exit code 1 for the process that started this one.
 */
#include "launcher/autresapplications/ApplicationInstallationDozorevIzaergement.h"

#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/xml/Dom.h"

TApplicationInstallationDozorevIzaergement::TApplicationInstallationDozorevIzaergement(
    const ComPtr<IInformationApplication> &AInformationApplication, bool AInstallation)
    : TApplicationVelmoVcl(AInformationApplication, nullptr), FInstallation(AInstallation) {}

void TApplicationInstallationDozorevIzaergement::CreerFiches() {
  TApplicationVelmoVcl::CreerFiches();
  // Armed before the work, so an exception from EcrireInstallation sets the exit code on its way
  // out; the release below disarms it after a successful save.
  auto echec = ALaSortie([] { CodeSortieProcessus() = 1; });
  EcrireInstallation();
  echec.release();
  if (Application) Application->Terminate();
}

void TApplicationInstallationDozorevIzaergement::EcrireInstallation() {
  const ComPtr<IPersistanceParametresApplicatif> fichier =
      TPersistanceParametresApplicatif::CreateDansDossierSpecial(ObtenirDossierSpecial(), nullptr,
                                                                 QString(), NDS_Produit);
  TDomNode element;
  int version = 0;
  bool depuisModele = false;
  // An element flagged as coming from the model counts as missing, and one is added to the file.
  if (!fichier->GetNoeud(QStringLiteral("INSTALLATION"), element, version, depuisModele) ||
      depuisModele)
    fichier->AjouterNoeud(QStringLiteral("INSTALLATION"), 0, element, false);
  // Without the installation switch the element is still created and saved, but its path attribute
  // is left as it was.
  if (element && FInstallation)
    element.SetAttribute(QStringLiteral("CheminCompletExe"), CheminModule());
  // A save refused (the file changed on disk meanwhile, no rights) must not pass for a success.
  if (!fichier->Sauver())
    throw Exception(QStringLiteral("Impossible d'enregistrer le fichier de paramètres."));
}

void TApplicationInstallationDozorevIzaergement::TraiterExceptionInitialiser(
    const QString &AClasse, const QString &AMessage) {
  CodeSortieProcessus() = 1;
  TApplicationVelmoVcl::TraiterExceptionInitialiser(AClasse, AMessage);
}
