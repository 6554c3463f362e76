// The single owner of the program's HTTP client configuration: a thread that reads
// "ConfigClientsHttp.xcfg" at start, writes it back when the revision moved (at most once per
// wake-up), reloads it when another process changed it, follows the computer's default WinHTTP
// proxy set-up, and runs the configuration treatments other threads queue on it. Every other
// thread works on copies (TypeConfigClientsHttp::Dupliquer) and changes the configuration only
// through the locked methods below, which refresh the caller's copy.
#pragma once
#include <atomic>
#include <thread>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/QvThread.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/Handles.h"

DECLARE_RESOURCESTRING(ThreadConfigClientsHttp_RS_SlashInterdit);

class TThreadTraitementConfigClientsHttp;

struct ITraitementConfigClientsHttp : IInterface {
  DECLARE_IID(IInterface, "{5B8E2C41-7D3A-4F19-9A6E-0C1D2B3E4F51}");
  // Called on the configuration thread, inside its lock, with the live configuration.
  virtual void Traiter(TypeConfigClientsHttp &AConfig) = 0;
  virtual bool EstAcheve() = 0;
};

class TThreadConfigClientsHttp : public TQvThread {
 public:
  // ANomDossierFichierConfig ends with "/". Created suspended: Start, then
  // AttendreFinInitialisation; or ChargerConfig first, and Start when the thread is first needed.
  // AReveilThreadControle is woken after each write and reload (empty: the main thread).
  TThreadConfigClientsHttp(const QString &ANomDossierFichierConfig, const QString &AUserAgent,
                           const ComPtr<IReveilThread> &AReveilThreadControle = nullptr);
  ~TThreadConfigClientsHttp() override;

  // Reads the file and the system's default proxy into the configuration on the calling thread,
  // before Start: a program reads the configuration long before it needs the thread (its watch
  // of the file, its writes, its treatments), which it may then start on first need; the watch
  // starts by looking for changes made since this reading. Once; the thread does it when it was
  // not done.
  void ChargerConfig();
  void SignalerEvenement();
  void AjouterTraitement(const ComPtr<ITraitementConfigClientsHttp> &ATraitement);
  // Starts the worker of a treatment. A worker made while this thread runs the treatments starts
  // once they have run and the lock is free: its first request asks for the proxy's credentials
  // under that lock, and starting dozens of threads inside it would hold every worker of a
  // search until the last one was made. The worker's treatment keeps it until then.
  void DemarrerTravailleur(TThreadTraitementConfigClientsHttp *ATravailleur);
  // A worker whose treatment goes before it started: it leaves the list of those to start.
  void OublierTravailleur(TThreadTraitementConfigClientsHttp *ATravailleur);
  // The queued treatments still finish, and the last changes are written, before the end.
  void DemanderArret();

  bool VerifierChangementConfig(TypeConfigClientsHttp &AConfig, bool AVerifierConfigSysteme);

  // Setters: a stale copy is only refreshed (True, nothing applied); otherwise the change is
  // applied, the copy refreshed (True when the revision moved) and the thread woken to write.
  bool SetAnciennesVersionsTLS(bool AValeur, TypeConfigClientsHttp &AConfig);
  bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur, TypeConfigClientsHttp &AConfig);
  bool SetProxyHttpVelmo(const QString &AValeur, TypeConfigClientsHttp &AConfig);
  bool SetProxyHttpsVelmo(const QString &AValeur, TypeConfigClientsHttp &AConfig);
  bool SetTabExceptionsProxiesVelmo(const QStringList &AValeur, TypeConfigClientsHttp &AConfig);
  bool SetUrlConfigProxies(const QString &AValeur, TypeConfigClientsHttp &AConfig);
  // The lists the dialog edits (TypeConfigClientsHttp::AjouterTexteConnu): a known proxy or
  // exception holding "/" raises ThreadConfigClientsHttp_RS_SlashInterdit. A renaming deletes
  // the old text with what names it, then adds the new one.
  bool AjouterTexteConnu(TListeConnueConfigHttp AListe, const QString &ATexte,
                         TypeConfigClientsHttp &AConfig);
  bool RenommerTexteConnu(TListeConnueConfigHttp AListe, const QString &AAncien,
                          const QString &ANouveau, TypeConfigClientsHttp &AConfig);
  bool SupprimerTextesConnus(TListeConnueConfigHttp AListe, const QStringList &ATextes,
                             TypeConfigClientsHttp &AConfig);
  bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp &AProposition,
                                       TypeConfigClientsHttp &AConfig);
  bool CopierConfigVelmoVersConfigSysteme(TypeConfigClientsHttp &AConfig);
  bool NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp &AConfig);

  bool TryGetInfoAuthProxy(const QString &AProxy, Cardinal ASchemas, Cardinal APremierSchema,
                           Cardinal &ASchemaRetenu, TypeInfoAuthHttp &AInfoAuth);
  void SetInfoAuthProxy(const QString &AProxy, const TypeInfoAuthHttp &AInfoAuth);
  QStringList GetTabProxiesAvecInfoAuth();
  void SupprimerInfoAuthDeProxies(const QStringList &AProxies);

  // The damaged entries skipped at the readings of the file so far, one line each (they are
  // also traced).
  QStringList GetAnomaliesLecture();
  // Whether the file could not be read at all: the thread then runs on the defaults and never
  // writes it.
  bool GetFichierIllisible();
  // How many times the file was written.
  int GetNombreEcritures();

  // Called by the file's watch when another process saved it.
  void TraiterModificationExterne(const ComPtr<IPersistanceParametresApplicatif> &APersistance);

 protected:
  void Execute() override;

 private:
  template <class Modif>
  bool Modifier(TypeConfigClientsHttp &AConfig, Modif &&AModif);
  static bool Rafraichir(const TypeConfigClientsHttp &ASource, TypeConfigClientsHttp &ACopie);
  // A server name (a known proxy or exception) never holds "/".
  static void VerifierTexteConnu(TListeConnueConfigHttp AListe, const QString &ATexte);
  // Inside the lock: the system's default proxy, read beforehand (reading its file is slow work
  // that the callers of the configuration must not wait for), into the configuration.
  void AppliquerConfigSysteme(const TypeInfoProxyHttp &AInfo) VELMO_REQUIRES(FSectionCritique);
  void Purger() VELMO_REQUIRES(FSectionCritique);
  // Inside the lock: the file's root read into the configuration, damaged entries skipped, and
  // the system's default proxy read before the lock was taken. A null root is a file that holds
  // nothing yet: read as an empty one.
  void LireFichier(const TDomNode &ARacine, const TypeInfoProxyHttp &AProxySysteme)
      VELMO_REQUIRES(FSectionCritique);

  TypeConfigClientsHttp FConfig;
  // Read by ChargerConfig before the thread starts, then the thread body's own: no lock.
  bool FConfigChargee = false;
  ComPtr<IPersistanceParametresApplicatif> FFichier;
  TEvenementSysteme FEvenement;
  QString FNomDossierASurveiller;
  int FRevisionDerniereEcriture = 0;
  std::vector<ComPtr<ITraitementConfigClientsHttp>> FTraitementsEnCours;
  // Set while this thread runs the treatments; the workers they make wait in the list.
  std::atomic<std::thread::id> FThreadTraitements{};
  TMutexRecursif FSectionCritique;
  // This thread's own, while it runs the treatments.
  std::vector<TThreadTraitementConfigClientsHttp *> FTravailleursADemarrer;
  TypeInfoProxyHttp FInfoProxyParDefautSysteme VELMO_GUARDED_BY(FSectionCritique);
  bool FInfoProxyLue VELMO_GUARDED_BY(FSectionCritique) = false;
  UInt64 FDerniereLectureSysteme VELMO_GUARDED_BY(FSectionCritique) = 0;
  std::atomic<bool> FArretDemande{false};
  QStringList FAnomaliesLecture VELMO_GUARDED_BY(FSectionCritique);
  bool FFichierIllisible VELMO_GUARDED_BY(FSectionCritique) = false;
  int FNombreEcritures VELMO_GUARDED_BY(FSectionCritique) = 0;
};

// Holds when the treatment is finished; once the configuration thread has ended, asking raises
// the exception that ended it.
class TConditionFinDAttenteTraitementConfigClientsHttp : public TObjetInterfacable,
                                                         public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionFinDAttenteTraitementConfigClientsHttp, TObjetInterfacable,
                   IConditionFinDAttente);

 public:
  TConditionFinDAttenteTraitementConfigClientsHttp(
      TThreadConfigClientsHttp *AThread, const ComPtr<ITraitementConfigClientsHttp> &ATraitement)
      : TObjetInterfacable(true), FThread(AThread), FTraitement(ATraitement) {}
  bool EstAtteinte(bool AForcer, bool AArretApplication) override;

 private:
  TThreadConfigClientsHttp *FThread;
  ComPtr<ITraitementConfigClientsHttp> FTraitement;
};

// A line to the trace "ConfigClientsHttp" (damaged entries of the file, where the file lives),
// when that trace is listed.
void TracerConfigClientsHttp(const QString &ALigne);

// The file of the configuration.
constexpr const char *NomFichierConfigClientsHttp = "ConfigClientsHttp.xcfg";
// The thread's wait between two looks at the clock, and the period of the computer's proxy
// set-up reading (process clock).
constexpr DWORD DelaiAttenteThreadConfigMs = 10000;
constexpr UInt64 PeriodeLectureConfigSystemeMs = 50000;
