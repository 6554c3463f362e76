/*
 * Puts the framework's services into a program-wide extension dictionary, runs the application's
 * phases around them and takes them out again. Execute calls the virtual Initialiser, Executer and
 * Finaliser, so a derived kind adds its steps by overriding them and calling the base version. The
 * phases share FDictionnaireExtensions: Initialiser reads back from it what the constructor
 * registered, and the typed lookups at the end serve the rest of the program from it.
 */
#include "application/ApplicationVelmo.h"

#include <QFileInfo>

#include "application/GestionGlobaleEvenements.h"
#include "application/I_ClientSvcMajPrincipal.h"
#include "application/SurchargeRepertoireWindows.h"
#include "core/objets/ClasseFinalisable.h"
#include "core/objets/I_Attente.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/GestionIcu.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/ImplDossiersApplication.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ProcessusCourant.h"

const QString NomThreadPrincipal = QStringLiteral("Thread principal");

// The function-local static is set up on the first call, so even another unit's static initialiser
// can use it; callers assign through the reference.
int &CodeSortieProcessus() {
  static int code = 0;
  return code;
}

TApplicationVelmo::TApplicationVelmo(const ComPtr<IInformationApplication> &AInformationApplication,
                                     const ComPtr<IContexteExecution> &AContexteExecution) {
  EvaluerRestrictionsApiWindows();
  // completeBaseName drops only the last suffix: Velmo.Admin.exe gives Velmo.Admin, and a file
  // named velmo.admin gives velmo.
  FNom = QFileInfo(CheminModule()).completeBaseName();
  // Borrowed, not owned: FinaliserTout frees the registry at the end of the destructor, so every
  // removal has to come before that call.
  FDictionnaireExtensions = &TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  if (AInformationApplication) {
    FDictionnaireExtensions->Ajouter(AInformationApplication);
    // A context counts only together with an information object; passed alone it is not
    // registered.
    if (AContexteExecution) FDictionnaireExtensions->Ajouter(AContexteExecution);
  }
  // Registered without condition, because Initialiser may fetch it with the lookup that raises
  // when the service is missing.
  FDictionnaireExtensions->Ajouter(
      CreerInterface<ISurchargeRepertoiresWindows, TSurchargeRepertoireWindows>());
}

TApplicationVelmo::~TApplicationVelmo() {
  SupprimerExtension<ISurchargeRepertoiresWindows>();
  SupprimerExtension<IContexteExecution>();
  SupprimerExtension<IInformationApplication>();
  // Frees the program-wide registry among the other early singletons.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

void TApplicationVelmo::Execute() {
  bool initialise = true;
  try {
    Initialiser();
  } catch (const Exception &e) {
    // Executer is skipped but Finaliser still runs, so it can meet a registry that holds only part
    // of the services.
    initialise = false;
    TraiterExceptionInitialiser(QString::fromLatin1(e.ClassName()), e.Message());
  }
  if (initialise) {
    try {
      Executer();
    } catch (const Exception &e) {
      TraiterExceptionExecuter(QString::fromLatin1(e.ClassName()), e.Message());
    }
  }
  try {
    Finaliser();
  } catch (const Exception &e) {
    TraiterExceptionFinaliser(QString::fromLatin1(e.ClassName()), e.Message());
  }
}

void TApplicationVelmo::Initialiser() {
  NommerThreadCourant(NomThreadPrincipal);
  // No console step: a Linux program has its terminal, or none, from its start.
  ComPtr<IInformationApplication> information;
  if (TryObtenirInformationApplication(information)) {
    ComPtr<IContexteExecution> contexte;
    TryObtenirContexteExecution(contexte);
    const ComPtr<ISurchargeRepertoiresWindows> surcharges = ObtenirSurchargeRepertoiresWindows();
    ComPtr<IDossierSpecial> dossier;
    // A kind may have registered its own folder service before.
    if (!TryObtenirDossierSpecial(dossier))
      FDictionnaireExtensions->Ajouter(
          CreerInterface<IDossierSpecial, TDossierSpecial>(information, surcharges, contexte));
  }
  FDictionnaireExtensions->Ajouter(CreerInterface<IGestionIcu, TGestionIcu>());
  FDictionnaireExtensions->Ajouter(
      CreerInterface<IGestionGlobaleEvenements, TGestionGlobaleEvenements>());
  FDictionnaireExtensions->Ajouter(CreerInterface<IListePersistanceParametresApplicatif,
                                                  TListePersistanceParametresApplicatif>());
}

void TApplicationVelmo::Finaliser() {
  // Gone before the closing notification is sent: a subscriber that asks for the list at that
  // moment gets the exception of the raising lookup.
  SupprimerExtension<IListePersistanceParametresApplicatif>();
  // The services go even when a subscriber of the closing notification fails; its exception
  // then reaches the handler.
  struct TSuppressions {
    TApplicationVelmo &Objet;
    // Runs on the early return, on the normal end and while an exception unwinds. hub and
    // diffuseur are declared after this guard and so destroyed before it: the local hub reference
    // is released first. Destructors are noexcept by default, so an exception leaving a removal
    // here would terminate the program.
    ~TSuppressions() {
      Objet.SupprimerExtension<IGestionGlobaleEvenements>();
      Objet.SupprimerExtension<IGestionIcu>();
      Objet.SupprimerExtension<IDossierSpecial>();
    }
  } suppressions{*this};
  // Without a hub (a first phase that failed early) nobody can have subscribed.
  ComPtr<IGestionGlobaleEvenements> hub;
  if (!FDictionnaireExtensions->TryObtenir(hub)) return;
  TNotifFermetureApplication diffuseur;
  hub->GetGestionnaireInvocateurs().GetInvocateur<TNotifFermetureApplication>()->GetDiffuseur(
      diffuseur);
  diffuseur();
}

void TApplicationVelmo::AjouterExtension(const TGUID &AGuid, const ComPtr<IInterface> &AExtension) {
  FDictionnaireExtensions->AjouterExtension(AGuid, AExtension);
}

void TApplicationVelmo::AjouterExtensions(const std::vector<TGUID> &AGuids,
                                          const ComPtr<IInterface> &AExtension) {
  FDictionnaireExtensions->AjouterExtensions(AGuids, AExtension);
}

void TApplicationVelmo::SupprimerExtension(const TGUID &AGuid) {
  FDictionnaireExtensions->SupprimerExtension(AGuid);
}

bool TApplicationVelmo::TryObtenirInformationApplication(ComPtr<IInformationApplication> &A) const {
  return FDictionnaireExtensions->TryObtenir(A);
}

bool TApplicationVelmo::TryObtenirContexteExecution(ComPtr<IContexteExecution> &A) const {
  return FDictionnaireExtensions->TryObtenir(A);
}

bool TApplicationVelmo::TryObtenirDossierSpecial(ComPtr<IDossierSpecial> &A) const {
  return FDictionnaireExtensions->TryObtenir(A);
}

ComPtr<ISurchargeRepertoiresWindows> TApplicationVelmo::ObtenirSurchargeRepertoiresWindows() const {
  return FDictionnaireExtensions->Obtenir<ISurchargeRepertoiresWindows>();
}

ComPtr<IGestionGlobaleEvenements> TApplicationVelmo::ObtenirGestionGlobaleEvenements() const {
  return FDictionnaireExtensions->Obtenir<IGestionGlobaleEvenements>();
}

ComPtr<IInformationApplication> TApplicationVelmo::ObtenirInformationApplication() const {
  return FDictionnaireExtensions->Obtenir<IInformationApplication>();
}

// This class does not register IAttente itself: TApplicationVelmoVcl adds it late in its
// Initialiser and removes it first in its Finaliser, and outside that span the lookup raises.
ComPtr<IAttente> TApplicationVelmo::ObtenirAttente() const {
  return FDictionnaireExtensions->Obtenir<IAttente>();
}

// Raises when the application was built without an information object and no kind added a folder
// service of its own.
ComPtr<IDossierSpecial> TApplicationVelmo::ObtenirDossierSpecial() const {
  return FDictionnaireExtensions->Obtenir<IDossierSpecial>();
}

ComPtr<ISessionsClientsHttp> TApplicationVelmo::ObtenirSessionsClientsHttp() const {
  return FDictionnaireExtensions->Obtenir<ISessionsClientsHttp>();
}

ComPtr<IListePersistanceParametresApplicatif>
TApplicationVelmo::ObtenirListePersistanceParametresApplicatif() const {
  return FDictionnaireExtensions->Obtenir<IListePersistanceParametresApplicatif>();
}

// The phases above do not register this service, so the lookup raises until other code has added
// it.
ComPtr<IClientSvcMajPrincipal> TApplicationVelmo::ObtenirClientSvcMajPrincipal() const {
  return FDictionnaireExtensions->Obtenir<IClientSvcMajPrincipal>();
}
