// The application object: the program entry builds exactly one kind of it, calls Execute once and
// frees it. It owns the order in which the framework's services appear in the service registry and
// leave it, and runs the three guarded phases of the application:
//
//   constructor   platform detection, program name, the registry (the calling thread becomes its
//                 owner), the information and execution context, the folder override table
//   Initialiser   thread name, data folders, collation, event hub, parameter-file list
//   Executer      the kind's work (abstract here)
//   Finaliser     parameter-file list, closing notification, event hub, collation, folders
//   destructor    overrides, context, information; then the early class finalizers
//
// Each phase removes what it registered, newest first, and tolerates what was never registered.
// Main thread only.
#pragma once
#include <vector>

#include <QString>

#include "core/objets/DictionnaireExtensions.h"
#include "core/systeme/I_DossiersApplication.h"
#include "core/systeme/I_InformationApplication.h"
#include "platform/base/Interface.h"

struct IGestionGlobaleEvenements;
struct IAttente;
struct ISessionsClientsHttp;
struct IListePersistanceParametresApplicatif;
struct IClientSvcMajPrincipal;

// The name the main thread is given by the first phase.
extern const QString NomThreadPrincipal;  // "Thread principal"

// The exit code the program entry ends the process with: 0 unless an application kind sets it.
int &CodeSortieProcessus();

class TApplicationVelmo {
 public:
  TApplicationVelmo(const ComPtr<IInformationApplication> &AInformationApplication,
                    const ComPtr<IContexteExecution> &AContexteExecution);
  virtual ~TApplicationVelmo();
  TApplicationVelmo(const TApplicationVelmo &) = delete;
  TApplicationVelmo &operator=(const TApplicationVelmo &) = delete;

  // Initialiser, Executer only when Initialiser succeeded, Finaliser always. An Exception of a
  // phase goes to that phase's handler with its class and message; anything else thrown is not
  // caught.
  void Execute();

  void AjouterExtension(const TGUID &AGuid, const ComPtr<IInterface> &AExtension);
  void AjouterExtensions(const std::vector<TGUID> &AGuids, const ComPtr<IInterface> &AExtension);
  void SupprimerExtension(const TGUID &AGuid);
  template <class I>
  void SupprimerExtension() {
    SupprimerExtension(GuidDeTypeInterface<I>());
  }

  // The executable's file name without folder and extension.
  const QString &GetNom() const { return FNom; }
  TDictionnaireExtensions &GetDictionnaireExtensions() const { return *FDictionnaireExtensions; }

  // Typed lookups through the application's registry: Obtenir* raise
  // EExtensionNonSupportee_GraveNePasIgnorer when the service is missing, TryObtenir* answer false.
  bool TryObtenirInformationApplication(ComPtr<IInformationApplication> &A) const;
  bool TryObtenirContexteExecution(ComPtr<IContexteExecution> &A) const;
  bool TryObtenirDossierSpecial(ComPtr<IDossierSpecial> &A) const;
  ComPtr<ISurchargeRepertoiresWindows> ObtenirSurchargeRepertoiresWindows() const;
  ComPtr<IGestionGlobaleEvenements> ObtenirGestionGlobaleEvenements() const;
  ComPtr<IInformationApplication> ObtenirInformationApplication() const;
  ComPtr<IAttente> ObtenirAttente() const;
  ComPtr<IDossierSpecial> ObtenirDossierSpecial() const;
  ComPtr<ISessionsClientsHttp> ObtenirSessionsClientsHttp() const;
  ComPtr<IListePersistanceParametresApplicatif> ObtenirListePersistanceParametresApplicatif() const;
  ComPtr<IClientSvcMajPrincipal> ObtenirClientSvcMajPrincipal() const;

  virtual void AfficherAide(const QString &AIdentifiant) {}
  virtual QString TitreAide(const QString &AIdentifiant) { return QString(); }

 protected:
  // First phase: the main thread's name, the data-folder service (when an information object
  // is registered and no kind registered its own folder service before), then the collation
  // service, the event hub and the parameter-file list, in this order.
  virtual void Initialiser();
  virtual void Executer() = 0;
  // Last phase: the parameter-file list removed, the closing notification broadcast through the
  // hub, then the hub, the collation and the folder service removed.
  virtual void Finaliser();
  virtual void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) = 0;
  virtual void TraiterExceptionExecuter(const QString &AClasse, const QString &AMessage) = 0;
  virtual void TraiterExceptionFinaliser(const QString &AClasse, const QString &AMessage) = 0;

 private:
  QString FNom;
  TDictionnaireExtensions *FDictionnaireExtensions;
};
