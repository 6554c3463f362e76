/*
 * Runs the loop that owns the HTTP client configuration, and the locked methods through which
 * other threads read and change it. A change is applied to FConfig under FSectionCritique and the
 * loop is then signalled; it runs the queued treatments, rebuilds the XML when the revision
 * differs from the last one written, and saves once the lock is free. The same revision number
 * tells whether a caller's copy is stale. Loading and saving the file happen outside the lock, so
 * callers do not wait for the disk. ChargerConfig runs either before Start or at the beginning of
 * the thread body, never beside it.
 */
#include "network/confighttp/ThreadConfigClientsHttp.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QDir>

#include "core/objets/RestrictionsApiWindows.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/texte/Traceur.h"
#include "network/confighttp/TraitementsConfigClientsHttp.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/NotificationsDossier.h"

RESOURCESTRING(ThreadConfigClientsHttp_RS_SlashInterdit,
               u"Un nom de serveur ne doit pas contenir le caractère \"/\"");

void TracerConfigClientsHttp(const QString &ALigne) {
  if (TTraceSimple *trace = TTraceSimple::Chercher(QStringLiteral("ConfigClientsHttp")))
    trace->Tracer(ALigne);
}

namespace {

// Hands the notification that the file changed on disk to the thread.
class TTraitementModifExterneConfigClientsHttp
    : public TObjetInterfacable,
      public ITraitementModifExternePersistanceApplicatif {
  INTERFACES_OBJET(TTraitementModifExterneConfigClientsHttp, TObjetInterfacable,
                   ITraitementModifExternePersistanceApplicatif);

 public:
  explicit TTraitementModifExterneConfigClientsHttp(TThreadConfigClientsHttp *AThread)
      : TObjetInterfacable(true), FThread(AThread) {}
  void Traiter(const ComPtr<IPersistanceParametresApplicatif> &APersistance, bool) override {
    FThread->TraiterModificationExterne(APersistance);
  }

 private:
  // Plain pointer that keeps nothing alive: the thread object must outlive this handler.
  TThreadConfigClientsHttp *FThread;
};

// Closes the folder watch when the thread body ends, however it ends.
struct TNotificationDossier {
  // FindFirstChangeNotification reports failure with INVALID_HANDLE_VALUE and not with null, so
  // that value also stands for "no watch to close".
  THandle H = INVALID_HANDLE_VALUE;
  ~TNotificationDossier() {
    if (H != INVALID_HANDLE_VALUE) (void)FindCloseChangeNotification(H);
  }
};

// Called directly after the system call that failed, with that call's name. The exception leaves
// Execute and so ends the thread; whoever waits for a treatment then receives it through
// EstAtteinte.
[[noreturn]] void ErreurInterne(const char *AAppel) {
  throw ExceptionDerniereErreurRes(Chaine_RS_ErreurInterne, QString::fromLatin1(AAppel));
}

}  // namespace

TThreadConfigClientsHttp::TThreadConfigClientsHttp(
    const QString &ANomDossierFichierConfig, const QString &AUserAgent,
    const ComPtr<IReveilThread> &AReveilThreadControle)
    : TQvThread(AReveilThreadControle, true), FNomDossierASurveiller(ANomDossierFichierConfig) {
  FConfig.SetUserAgent(AUserAgent);
  FConfig.SetUtiliserVersionsTLSDuSysteme(RestrictionsApiWindows().UtiliserVersionsTLSDuSysteme);
  FConfig.SetSansSupportTls1_3(RestrictionsApiWindows().WinhttpSansSupportTls1_3);
  // Placed in their lists' order when first read: nothing before the first frame reads them, and
  // ordering them would open the user locale's collator.
  for (const char *e : {"127.0.0.1", "localhost", "<local>"})
    FConfig.AjouterExceptionProxiesConnueSansComparer(QString::fromLatin1(e));
  for (const QString &url : AdressesTestConfigClientsHttp().AdressesParDefaut)
    FConfig.AjouterUrlTestSansComparer(url);
}

TThreadConfigClientsHttp::~TThreadConfigClientsHttp() {
  // The thread body uses the members of this object, so it has to be over before they are
  // destroyed. A thread that was never started has no body to wait for.
  if (GetStarted() && !GetFinished()) {
    DemanderArret();
    WaitFor();
  }
}

void TThreadConfigClientsHttp::SignalerEvenement() {
  FEvenement.Signaler();
}

void TThreadConfigClientsHttp::AjouterTraitement(
    const ComPtr<ITraitementConfigClientsHttp> &ATraitement) {
  {
    // The treatment is in the list before the event is raised, so the pass that this signal causes
    // finds it there.
    TVerrouRecursif l(FSectionCritique);
    FTraitementsEnCours.push_back(ATraitement);
  }
  SignalerEvenement();
}

void TThreadConfigClientsHttp::DemarrerTravailleur(
    TThreadTraitementConfigClientsHttp *ATravailleur) {
  // The atomic can equal the caller's own identifier only if the caller stored it, in Execute, so
  // the test needs no lock. A call from another thread starts the worker at once.
  if (FThreadTraitements.load() == std::this_thread::get_id())
    FTravailleursADemarrer.push_back(ATravailleur);
  else
    ATravailleur->Demarrer();
}

void TThreadConfigClientsHttp::OublierTravailleur(
    TThreadTraitementConfigClientsHttp *ATravailleur) {
  // The list is this thread's own: only this thread, running the treatments, can free a worker
  // still in it.
  if (FThreadTraitements.load() == std::this_thread::get_id())
    std::erase(FTravailleursADemarrer, ATravailleur);
}

void TThreadConfigClientsHttp::DemanderArret() {
  // The flag is set before the signal: the pass it wakes must already see the request. A pass that
  // still has queued treatments goes on looping, and the end of each worker signals the event
  // again.
  FArretDemande.store(true);
  SignalerEvenement();
}

bool TThreadConfigClientsHttp::Rafraichir(const TypeConfigClientsHttp &ASource,
                                          TypeConfigClientsHttp &ACopie) {
  // Equal revisions mean equal contents, so a caller polling with a current copy pays for no
  // duplication. This holds only as long as a change to the configuration moves the revision.
  if (ACopie.FRevision == ASource.FRevision) return false;
  ACopie = ASource.Dupliquer();
  return true;
}

// Common path of the setters. With the live revision at 8, a copy at 7 is brought to 8 and True is
// returned without calling AModif. A copy at 8 lets AModif run: if the revision moves to 9 the
// copy is refreshed and the result is True; if the value was already the same and the revision
// stays at 8, the result is False.
template <class Modif>
bool TThreadConfigClientsHttp::Modifier(TypeConfigClientsHttp &AConfig, Modif &&AModif) {
  bool r;
  {
    TVerrouRecursif l(FSectionCritique);
    // The caller decided on its change from values that are no longer current, so the change is
    // dropped and the caller gets the new values to decide again.
    if (AConfig.FRevision != FConfig.FRevision) return Rafraichir(FConfig, AConfig);
    AModif(FConfig);
    r = Rafraichir(FConfig, AConfig);
  }
  // Signalled even when the revision did not move: the loop compares revisions itself and then
  // writes nothing.
  SignalerEvenement();
  return r;
}

void TThreadConfigClientsHttp::VerifierTexteConnu(TListeConnueConfigHttp AListe,
                                                  const QString &ATexte) {
  // Only the two lists of server names are checked; the other lists hold addresses, where "/" is
  // normal.
  const bool nomServeur =
      AListe == TListeConnueConfigHttp::Proxies || AListe == TListeConnueConfigHttp::Exceptions;
  if (nomServeur && ATexte.contains(u'/'))
    throw Exception(LoadResString(ThreadConfigClientsHttp_RS_SlashInterdit));
}

bool TThreadConfigClientsHttp::VerifierChangementConfig(TypeConfigClientsHttp &AConfig,
                                                        bool AVerifierConfigSysteme) {
  std::optional<TypeInfoProxyHttp> systeme;
  // Read before the lock is taken, since it can be slow. The optional stays empty when the caller
  // did not ask for the system's set-up, and then only the copy is compared.
  if (AVerifierConfigSysteme) systeme = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  TVerrouRecursif l(FSectionCritique);
  if (systeme) AppliquerConfigSysteme(*systeme);
  return Rafraichir(FConfig, AConfig);
}

bool TThreadConfigClientsHttp::SetAnciennesVersionsTLS(bool AValeur,
                                                       TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) { c.SetAnciennesVersionsTLS(AValeur); });
}

bool TThreadConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur,
                                                   TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) { c.SetGenreConfigProxy(AValeur); });
}

bool TThreadConfigClientsHttp::SetProxyHttpVelmo(const QString &AValeur,
                                                 TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) { c.SetProxyHttpVelmo(AValeur); });
}

bool TThreadConfigClientsHttp::SetProxyHttpsVelmo(const QString &AValeur,
                                                  TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) { c.SetProxyHttpsVelmo(AValeur); });
}

bool TThreadConfigClientsHttp::SetTabExceptionsProxiesVelmo(const QStringList &AValeur,
                                                            TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig,
                  [&](TypeConfigClientsHttp &c) { c.SetTabExceptionsProxiesVelmo(AValeur); });
}

bool TThreadConfigClientsHttp::SetUrlConfigProxies(const QString &AValeur,
                                                   TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) { c.SetUrlConfigProxies(AValeur); });
}

bool TThreadConfigClientsHttp::AjouterTexteConnu(TListeConnueConfigHttp AListe,
                                                 const QString &ATexte,
                                                 TypeConfigClientsHttp &AConfig) {
  // Checked before Modifier, so a refused text raises with the configuration and the caller's copy
  // both unchanged.
  VerifierTexteConnu(AListe, ATexte);
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) { c.AjouterTexteConnu(AListe, ATexte); });
}

bool TThreadConfigClientsHttp::RenommerTexteConnu(TListeConnueConfigHttp AListe,
                                                  const QString &AAncien, const QString &ANouveau,
                                                  TypeConfigClientsHttp &AConfig) {
  // Only the new name is checked: an old one that holds "/" can still be renamed to get rid of it.
  VerifierTexteConnu(AListe, ANouveau);
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) {
    // Both steps run under one lock, so no other thread can copy a configuration that has lost the
    // old name and not yet gained the new one. Deleting first also lets a renaming that only
    // changes the case go through.
    c.SupprimerTexteConnu(AListe, AAncien);
    c.AjouterTexteConnu(AListe, ANouveau);
  });
}

bool TThreadConfigClientsHttp::SupprimerTextesConnus(TListeConnueConfigHttp AListe,
                                                     const QStringList &ATextes,
                                                     TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp &c) {
    for (const QString &t : ATextes) c.SupprimerTexteConnu(AListe, t);
  });
}

bool TThreadConfigClientsHttp::AppliquerPropositionModifConfig(
    const TypePropositionModifConfigClientsHttp &AProposition, TypeConfigClientsHttp &AConfig) {
  return Modifier(AConfig,
                  [&](TypeConfigClientsHttp &c) { c.AppliquerPropositionModif(AProposition); });
}

bool TThreadConfigClientsHttp::CopierConfigVelmoVersConfigSysteme(TypeConfigClientsHttp &AConfig) {
  bool r;
  {
    // Unlike the setters, this one does not compare the caller's revision: the live configuration
    // is what gets copied to the system, even when the caller's copy is stale.
    TVerrouRecursif l(FSectionCritique);
    TypeInfoProxyHttp::SetConfigProxyParDefaut(FConfig.ConstruireInfoProxyDeGenre(gcpConfigVelmo));
    // Read back under the lock: what the configuration takes is what was just written.
    AppliquerConfigSysteme(TypeInfoProxyHttp::GetConfigProxyParDefaut());
    // From now on the configuration follows the system's set-up, which has just been given the
    // same proxies.
    FConfig.SetGenreConfigProxy(gcpConfigSysteme);
    r = Rafraichir(FConfig, AConfig);
  }
  SignalerEvenement();
  return r;
}

bool TThreadConfigClientsHttp::NotifierChangementConfigSystemeWin32(
    TypeConfigClientsHttp &AConfig) {
  bool r;
  {
    TVerrouRecursif l(FSectionCritique);
    // No value changes, only the number: copies held elsewhere become stale and are renewed at
    // their next comparison, and the loop sees a revision it has not written yet.
    FConfig.IncRevision();
    r = Rafraichir(FConfig, AConfig);
  }
  SignalerEvenement();
  return r;
}

bool TThreadConfigClientsHttp::TryGetInfoAuthProxy(const QString &AProxy, Cardinal ASchemas,
                                                   Cardinal APremierSchema, Cardinal &ASchemaRetenu,
                                                   TypeInfoAuthHttp &AInfoAuth) {
  bool r, change;
  {
    TVerrouRecursif l(FSectionCritique);
    // The lookup works on the live configuration and may change it, so the revision is compared
    // before and after. The thread is woken only when there is something new to write.
    const int revision = FConfig.FRevision;
    r = FConfig.TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, ASchemaRetenu, AInfoAuth);
    change = revision != FConfig.FRevision;
  }
  if (change) SignalerEvenement();
  return r;
}

void TThreadConfigClientsHttp::SetInfoAuthProxy(const QString &AProxy,
                                                const TypeInfoAuthHttp &AInfoAuth) {
  bool change;
  {
    TVerrouRecursif l(FSectionCritique);
    const int revision = FConfig.FRevision;
    // The text is rebuilt from its characters, which gives the configuration a buffer of its own
    // instead of one shared with the caller's string. The credentials are duplicated for the same
    // reason.
    FConfig.SetInfoAuthProxy(QString(AProxy.constData(), AProxy.size()), AInfoAuth.Dupliquer());
    change = revision != FConfig.FRevision;
  }
  if (change) SignalerEvenement();
}

QStringList TThreadConfigClientsHttp::GetTabProxiesAvecInfoAuth() {
  TVerrouRecursif l(FSectionCritique);
  return FConfig.GetTabProxiesAvecInfoAuth();
}

void TThreadConfigClientsHttp::SupprimerInfoAuthDeProxies(const QStringList &AProxies) {
  bool change;
  {
    TVerrouRecursif l(FSectionCritique);
    // One comparison covers the whole list: removing several proxies wakes the thread once, and
    // removing none that had credentials does not wake it if the revision stayed put.
    const int revision = FConfig.FRevision;
    for (const QString &p : AProxies) FConfig.SupprimerInfoAuthDeProxy(p);
    change = revision != FConfig.FRevision;
  }
  if (change) SignalerEvenement();
}

QStringList TThreadConfigClientsHttp::GetAnomaliesLecture() {
  TVerrouRecursif l(FSectionCritique);
  return FAnomaliesLecture;
}

bool TThreadConfigClientsHttp::GetFichierIllisible() {
  TVerrouRecursif l(FSectionCritique);
  return FFichierIllisible;
}

int TThreadConfigClientsHttp::GetNombreEcritures() {
  TVerrouRecursif l(FSectionCritique);
  return FNombreEcritures;
}

void TThreadConfigClientsHttp::AppliquerConfigSysteme(const TypeInfoProxyHttp &info) {
  // Noted even when nothing changed, because the period before the next reading counts from the
  // last look and not from the last change.
  FDerniereLectureSysteme = Horloge().TickCount();
  // FInfoProxyLue makes the first reading count even if it equals the initial empty value of the
  // field; later readings are applied only when they differ.
  if (FInfoProxyLue && info == FInfoProxyParDefautSysteme) return;
  FInfoProxyLue = true;
  FInfoProxyParDefautSysteme = info;
  FConfig.AffecterInfoProxySysteme(info);
  SignalerEvenement();
}

void TThreadConfigClientsHttp::Purger() {
  const int revision = FConfig.FRevision;
  // The loop runs over a copy of the list, since each removal changes the original. The names
  // dropped are those VerifierTexteConnu would refuse, which can still arrive from the file.
  for (const QString &p : QStringList(FConfig.FTabProxiesConnus))
    if (p.contains(u'/')) FConfig.SupprimerProxyConnu(p);
  // Looked for before the list is read: reading it would place the defaults that still wait.
  const auto barre = [](const QString &ATexte) { return ATexte.contains(u'/'); };
  if (FConfig.FTabExceptionsProxiesConnues.UnTexte(barre))
    for (const QString &e : QStringList(FConfig.FTabExceptionsProxiesConnues.Textes()))
      if (barre(e)) FConfig.SupprimerExceptionProxiesConnue(e);
  if (revision != FConfig.FRevision) SignalerEvenement();
}

void TThreadConfigClientsHttp::LireFichier(const TDomNode &ARacine,
                                           const TypeInfoProxyHttp &AProxySysteme) {
  // A damaged entry must not stop the HTTP service: it is skipped, traced, and the clean file
  // is written back.
  QStringList anomalies;
  if (ARacine) FConfig.LireXml(ARacine, &anomalies);
  AppliquerConfigSysteme(AProxySysteme);
  // What was just read counts as already written; otherwise each reading would be followed by a
  // useless save. It is taken after the system's proxy is applied, so a revision moved by that
  // does not cause a save either.
  FRevisionDerniereEcriture = FConfig.FRevision;
  if (!anomalies.isEmpty()) {
    for (const QString &a : anomalies) TracerConfigClientsHttp(a);
    FAnomaliesLecture += anomalies;
    // Makes the two numbers differ on purpose: with the revision at 12, 11 is recorded, and the
    // next pass writes the file again without the damaged entries.
    FRevisionDerniereEcriture = FConfig.FRevision - 1;
    SignalerEvenement();
  }
  // Last, once the written revision is recorded: a name removed now moves the revision past it and
  // is therefore saved.
  Purger();
}

void TThreadConfigClientsHttp::TraiterModificationExterne(
    const ComPtr<IPersistanceParametresApplicatif> &APersistance) {
  try {
    // Loaded outside the lock; callers keep working on the old configuration until the new
    // document is ready.
    APersistance->Charger();
  } catch (const EFOpenError &e) {
    // The new file cannot be read: the configuration in memory stays as it is.
    TVerrouRecursif l(FSectionCritique);
    TracerConfigClientsHttp(e.Message());
    FAnomaliesLecture << e.Message();
    return;
  }
  const TypeInfoProxyHttp systeme = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  {
    TVerrouRecursif l(FSectionCritique);
    LireFichier(APersistance->GetRacine(), systeme);
  }
  ReveillerThreadControle();
}

void TThreadConfigClientsHttp::ChargerConfig() {
  // Set and read without a lock, which is right only because the call comes either before Start or
  // from the thread itself.
  if (FConfigChargee) return;
  FConfigChargee = true;
  ComPtr<IPersistanceParametresApplicatif> &fichier = FFichier;
  // The folder must exist before Execute watches it: FindFirstChangeNotification fails on a
  // missing folder, and that failure ends the thread.
  QDir().mkpath(FNomDossierASurveiller);
  try {
    fichier = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
        FNomDossierASurveiller + QLatin1String(NomFichierConfigClientsHttp), QStringLiteral("1"),
        nullptr);
  } catch (const EFOpenError &e) {
    // A file that exists but cannot be read is left as it is; the service runs on the
    // defaults and never writes over it.
    TVerrouRecursif l(FSectionCritique);
    FFichierIllisible = true;
    TracerConfigClientsHttp(e.Message());
    FAnomaliesLecture << e.Message();
  }
  const TypeInfoProxyHttp systeme = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  {
    TVerrouRecursif l(FSectionCritique);
    if (fichier) {
      fichier->SetTraitementModifExterne(
          CreerInterface<ITraitementModifExternePersistanceApplicatif,
                         TTraitementModifExterneConfigClientsHttp>(this));
      // No file yet: its empty document is not built, and nothing is read from it (the XML
      // library stays out of a fresh machine's start until the first write).
      const bool construit =
          static_cast<TPersistanceParametresApplicatif *>(fichier.get())->DocumentConstruit();
      // A null root makes LireFichier skip the XML and still apply the system's proxy, so a new
      // machine starts on the defaults.
      LireFichier(construit ? fichier->GetRacine() : TDomNode(), systeme);
    } else {
      // Without a file there is nothing to read or purge. The revision is recorded as for a file,
      // and the loop never writes because it tests the file pointer first.
      AppliquerConfigSysteme(systeme);
      FRevisionDerniereEcriture = FConfig.FRevision;
    }
  }
}

void TThreadConfigClientsHttp::Execute() {
  // Noted before the call below, which sets the flag: it tells a reading done earlier by another
  // thread from the one done now.
  const bool lueAvant = FConfigChargee;
  ChargerConfig();
  // The thread body owns the file from here on, and lets it go when it ends.
  const ComPtr<IPersistanceParametresApplicatif> fichier = std::exchange(FFichier, nullptr);
  // Started after the reading: what another process saved since is taken before the one who
  // started the thread goes on.
  if (lueAvant && fichier) fichier->VerifierModificationExterne();
  SignalerFinInitialisation();

  TNotificationDossier notification;
  notification.H = FindFirstChangeNotification(
      FNomDossierASurveiller, false, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (notification.H == INVALID_HANDLE_VALUE) ErreurInterne("FindFirstChangeNotification");
  // Looked at again once the watch is set: a save made between the reading and the watch would
  // raise no notification and go unnoticed.
  if (fichier) fichier->VerifierModificationExterne();

  for (;;) {
    // The order of the handles gives the results: 0 for the event, 1 for the folder. The event
    // comes first, so it wins when both are set. The time limit restarts at each wait, so only a
    // quiet interval of that length leads to WAIT_TIMEOUT.
    const DWORD r =
        WaitForMultipleObjects({FEvenement.Handle(), notification.H}, DelaiAttenteThreadConfigMs);
    if (r == WAIT_OBJECT_0 + 1) {
      // Asks for the next notification before looking at the file, so a save made during the look
      // is reported in its turn.
      if (!FindNextChangeNotification(notification.H)) ErreurInterne("FindNextChangeNotification");
      if (fichier) fichier->VerifierModificationExterne();
    } else if (r == WAIT_TIMEOUT) {
      bool relire;
      {
        TVerrouRecursif l(FSectionCritique);
        // With waits of 10000 ms and a period of 50000 ms, a quiet thread reads the system's proxy
        // again at about its fifth timeout.
        relire = Horloge().TickCount() - FDerniereLectureSysteme >= PeriodeLectureConfigSystemeMs;
      }
      if (relire) {
        const TypeInfoProxyHttp systeme = TypeInfoProxyHttp::GetConfigProxyParDefaut();
        TVerrouRecursif l(FSectionCritique);
        AppliquerConfigSysteme(systeme);
      }
    } else if (r == WAIT_OBJECT_0) {
      (void)FEvenement.Consommer();
      bool ecrire = false, arreter = false;
      // Kept past the lock: they own the workers made meanwhile, started below.
      std::vector<ComPtr<ITraitementConfigClientsHttp>> traitements;
      {
        TVerrouRecursif l(FSectionCritique);
        // The loop below runs over this copy because finished treatments are erased from the
        // original. A treatment queued twice appears twice in both, and each turn erases one
        // entry.
        traitements = FTraitementsEnCours;
        {
          // Clears the identifier however the loop ends, even by an exception, so that
          // DemarrerTravailleur stops setting workers aside.
          struct TPassage {
            std::atomic<std::thread::id> &Id;
            ~TPassage() { Id.store({}); }
          } passage{FThreadTraitements};
          FThreadTraitements.store(std::this_thread::get_id());
          for (const ComPtr<ITraitementConfigClientsHttp> &t : traitements) {
            t->Traiter(FConfig);
            if (t->EstAcheve())
              FTraitementsEnCours.erase(
                  std::find(FTraitementsEnCours.begin(), FTraitementsEnCours.end(), t));
          }
        }
        // Several changes made since the last pass end in a single write. Only the XML in memory
        // is rebuilt under the lock; the disk is reached by Sauver further down.
        if (fichier && FRevisionDerniereEcriture != FConfig.FRevision) {
          FConfig.EcrireXml(fichier->GetRacine());
          FRevisionDerniereEcriture = FConfig.FRevision;
          ++FNombreEcritures;
          ecrire = true;
        }
        // Decided after the treatments and the XML, so the last pass still saves its changes
        // before the loop is left.
        arreter = FArretDemande.load() && FTraitementsEnCours.empty();
      }
      // The exchange empties the member list before the workers start, and the lock is already
      // free, so their first requests to this thread do not queue behind it.
      for (TThreadTraitementConfigClientsHttp *t : std::exchange(FTravailleursADemarrer, {}))
        t->Demarrer();
      // Finished treatments may be destroyed at this point. Their destructors wait for their
      // worker to end, which must not happen while the lock is held.
      traitements.clear();
      if (ecrire) {
        (void)fichier->Sauver();
        ReveillerThreadControle();
      }
      if (arreter) break;
    } else {
      ErreurInterne("WaitForMultipleObjects");
    }
  }
}

bool TConditionFinDAttenteTraitementConfigClientsHttp::EstAtteinte(bool AForcer,
                                                                   bool AArretApplication) {
  // The thread's end is tested first: no treatment can progress after it, and the caller would
  // otherwise wait forever for this one.
  if (FThread->GetFinished()) std::rethrow_exception(FThread->GetExceptionNonGeree(false, true));
  return FTraitement->EstAcheve() || AForcer;
}
