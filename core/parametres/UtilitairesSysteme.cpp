/*
 * Starts programs and waits for their end, and offers file, folder, GUID and network-drive
 * helpers. A launch puts the process handle into an IHandle holder, which owns it from then on;
 * the wait either has an IAttente poll a TConditionAttenteFinProcessus or blocks on the handle
 * itself. Both ways of waiting end a late process with ERROR_TIMEOUT, so callers see the same
 * result. The file and folder helpers report failure through their return value.
 */
#include "core/parametres/UtilitairesSysteme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/objets/QvTickCount.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/Guid.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/Lecteurs.h"
#include "platform/systeme/Processus.h"

RESOURCESTRING(UtilitairesSysteme_RS_LancementImpossible,
               u"Impossible de lancer %0:s (%1:d - %2:s).");

// A close that fails leaves nothing to undo: the handle is given up either way.
TObjHandle::~TObjHandle() {
  if (FHandle != INVALID_HANDLE_VALUE) (void)CloseHandle(FHandle);
}

void TObjHandle::SetHandle(THandle AHandle) {
  // Setting the handle already held must do nothing: closing it first would leave the holder with
  // a dead handle.
  if (AHandle == FHandle) return;
  if (FHandle != INVALID_HANDLE_VALUE) (void)CloseHandle(FHandle);
  FHandle = AHandle;
}

ComPtr<IHandle> CreerHandle(THandle AHandle) {
  return CreerInterface<IHandle, TObjHandle>(AHandle);
}

bool LancerProcessusExterne(const QString &AFichier, const QString &AParametres,
                            const QString &ADossier, const ComPtr<IHandle> &AProcessus, THandle,
                            bool ALeverException, int AModeAffichage, bool APasserParametres,
                            const QString &AVerbe) {
  TShellExecuteInfo info;
  // Without this flag ShellExecuteEx hands back no process handle. It is asked for only when a
  // holder exists to close it.
  if (AProcessus) info.fMask |= SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = AVerbe;
  info.lpFile = AFichier;
  if (APasserParametres) info.lpParameters = AParametres;
  info.lpDirectory = ADossier;
  info.nShow = AModeAffichage;
  if (ShellExecuteEx(info)) {
    if (AProcessus) AProcessus->SetHandle(info.hProcess);
    return true;
  }
  // Read at once, before another system call can replace the last error.
  const DWORD code = GetLastError();
  if (ALeverException)
    throw Exception(
        Format(UtilitairesSysteme_RS_LancementImpossible, AFichier, code, SysErrorMessage(code)));
  return false;
}

// The sum is made in 64 bits, and INT64_MAX stands for no deadline. At tick 10000 a delay of 5000
// gives 15000; a delay of -1 gives 9999, already passed at the first test.
TConditionAttenteFinProcessus::TConditionAttenteFinProcessus(const ComPtr<IHandle> &AProcessus,
                                                             int32_t ADelaiMs)
    : TObjetInterfacable(true),
      FProcessus(AProcessus),
      FEcheance(ADelaiMs == 0 ? INT64_MAX : static_cast<int64_t>(TickCountActuel()) + ADelaiMs) {}

// The first outcome is final: later calls answer true without touching the process. The real end
// is tested before the forced stop and the deadline, so a process that has already exited keeps
// its own exit code even when the wait is forced at that moment.
bool TConditionAttenteFinProcessus::EstAtteinte(bool AForcer, bool) {
  if (FAtteinte) return true;
  const THandle h = FProcessus->GetHandle();
  DWORD code = STILL_ACTIVE;
  if (!GetExitCodeProcess(h, code)) {
    // Not a process of ours: asking again would never tell its end.
    FErreur = GetLastError();
    // The error doubles as the exit code, so GetResultat passes it on, while Erreur() lets the
    // caller tell it from a real exit.
    FCodeSortie = FErreur;
    FAtteinte = true;
  } else if (code != STILL_ACTIVE) {
    FCodeSortie = code;
    FAtteinte = true;
  } else if (AForcer) {
    // A process that ended meanwhile refuses; the wait is stopped either way.
    [[maybe_unused]] const bool termine = TerminateProcess(h, 0);
    // Code 0 alone would look like a success; FArrete makes AttendreFinProcessus raise instead.
    FCodeSortie = 0;
    FArrete = true;
    FAtteinte = true;
  } else if (FEcheance != INT64_MAX && static_cast<int64_t>(TickCountActuel()) >= FEcheance) {
    [[maybe_unused]] const bool termine = TerminateProcess(h, ERROR_TIMEOUT);
    FCodeSortie = ERROR_TIMEOUT;
    FExpire = true;
    FAtteinte = true;
  }
  return FAtteinte;
}

// Meaningful once EstAtteinte has answered true; until then it gives 0, false, false.
void TConditionAttenteFinProcessus::GetResultat(DWORD &ACodeSortie, bool &AExpire, bool &AArrete) {
  ACodeSortie = FCodeSortie;
  AExpire = FExpire;
  AArrete = FArrete;
}

bool LancerProcessusExterneEtAttendre(const QString &AFichier, const QString &AParametres,
                                      const QString &ADossier, int32_t ADelaiMs,
                                      const ComPtr<IAttente> &AAttente, DWORD &ACodeSortie,
                                      THandle AFenetreProprietaire, bool ALeverException,
                                      int AModeAffichage, bool APasserParametres,
                                      const QString &AVerbe) {
  ACodeSortie = 0;
  std::unique_ptr<TListeFenetres> fenetres;
  if (AAttente) fenetres = AAttente->DesactiverFenetres();
  // Its destructor gives the windows back on every way out: a failed launch, a raised exception or
  // a normal end. It refers to the list declared above, which therefore outlives it.
  struct TReactivation {
    const ComPtr<IAttente> &attente;
    std::unique_ptr<TListeFenetres> &fenetres;
    ~TReactivation() {
      if (attente) attente->ReactiverFenetres(std::move(fenetres));
    }
  } reactivation{AAttente, fenetres};

  // The holder is empty but not null, which is what makes LancerProcessusExterne ask for the
  // process handle.
  const ComPtr<IHandle> processus = CreerHandle(INVALID_HANDLE_VALUE);
  if (!LancerProcessusExterne(AFichier, AParametres, ADossier, processus, AFenetreProprietaire,
                              ALeverException, AModeAffichage, APasserParametres, AVerbe))
    return false;
  return AttendreFinProcessus(processus, ADelaiMs, AAttente, ACodeSortie);
}

bool AttendreFinProcessus(const ComPtr<IHandle> &AProcessus, int32_t ADelaiMs,
                          const ComPtr<IAttente> &AAttente, DWORD &ACodeSortie) {
  ACodeSortie = 0;
  if (AAttente) {
    // The plain pointer gives access to GetResultat and Erreur(); refCondition owns the object, so
    // the pointer is valid only as long as that reference.
    auto *condition = Creer<TConditionAttenteFinProcessus>(AProcessus, ADelaiMs);
    const ComPtr<IConditionFinDAttente> refCondition(
        static_cast<IConditionFinDAttente *>(condition));
    AAttente->Attendre(refCondition, 1000);
    bool expire = false, arrete = false;
    condition->GetResultat(ACodeSortie, expire, arrete);
    if (arrete) throw ExceptionArretApplication();
    // True means that the process ended by itself, whatever its exit code: a program that exits
    // with 3 answers true with ACodeSortie 3.
    return !expire && condition->Erreur() == 0;
  }
  const THandle h = AProcessus->GetHandle();
  // The delay must be converted: passed as it is, 0 would make the wait return at once instead of
  // having no limit.
  switch (WaitForMultipleObjects({h}, DelaiVersTimeOut(ADelaiMs))) {
    case WAIT_OBJECT_0:
      break;
    case WAIT_TIMEOUT: {
      ACodeSortie = ERROR_TIMEOUT;
      [[maybe_unused]] const bool termine = TerminateProcess(h, ERROR_TIMEOUT);
      return false;
    }
    default:
      // The wait itself failed (a handle that is not open, for one): its error, not a time-out.
      ACodeSortie = GetLastError();
      return false;
  }
  if (!GetExitCodeProcess(h, ACodeSortie)) {
    ACodeSortie = GetLastError();
    return false;
  }
  return true;
}

QString TQvFactoryGUID::CreateGUID() {
  return TGUID::Nouveau().ToString();
}

TDateTime TFile::LastWriteTime(const QString &APath) {
  const QFileInfo info(APath);
  if (!info.exists()) return 0;
  return QDateTimeToDateTime(info.lastModified().toLocalTime());
}

int64_t TFile::GetSize(const QString &APath) {
  const QFileInfo info(APath);
  // A missing file and an empty one both give 0.
  return info.exists() ? info.size() : 0;
}

bool TFile::DroitReelDEcrireDansRepertoire(const QString &APathRep) {
  QString dossier = APathRep;
  if (!dossier.endsWith(u'/')) dossier += u'/';
  QFile f(dossier + TQvFactoryGUID::CreateGUID());
  // NewOnly refuses an existing name, so the test can neither overwrite nor delete a file that was
  // there before.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  f.close();
  // Deleting must work too: a folder that accepts new files but refuses their removal answers
  // false.
  return f.remove();
}

bool TDirectory::CreateDirectory(const QString &APath) {
  if (APath.isEmpty()) return false;
  try {
    // The result of mkpath is not used; the test below decides, so a folder that already exists
    // counts as success.
    QDir().mkpath(APath);
  } catch (...) {
    return false;
  }
  return QFileInfo(APath).isDir();
}

bool TDirectory::Exists(const QString &APath) {
  return !APath.isEmpty() && QFileInfo(APath).isDir();
}

bool TDirectory::DeleteContent(const QString &APath, const QString &AFiltre) {
  QDir dossier(APath);
  // The Windows pattern "*.*" matches every name, with or without a dot.
  const QString filtre = AFiltre == QLatin1String("*.*") ? QStringLiteral("*") : AFiltre;
  // The list is complete before the first deletion. Hidden and system entries must be in it, or
  // the rmdir in Delete would find the folder not empty; "." and ".." must not, or the recursion
  // would leave the folder.
  const QFileInfoList entrees = dossier.entryInfoList(
      {filtre}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // A read-only folder keeps its entries: attributes back to normal first, the folder's too.
  constexpr auto KNormal = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
  QFile::setPermissions(APath, QFile::permissions(APath) | KNormal);
  for (const QFileInfo &e : entrees) {
    const QString chemin = e.absoluteFilePath();
    // A link to a folder is removed as a link; going into it would empty the folder it points to.
    if (e.isDir() && !e.isSymLink()) {
      QFile::setPermissions(chemin, e.permissions() | KNormal);
      // Delete empties the sub-folder with "*.*", so the filter counts only at the top level:
      // "*.tmp" removes a folder "a.tmp" with all its content, but leaves "b/x.tmp" alone.
      if (!Delete(chemin, true)) return false;
    } else {
      // Setting permissions follows a link and would change its target.
      if (!e.isSymLink())
        QFile::setPermissions(chemin, e.permissions() | QFile::ReadOwner | QFile::WriteOwner);
      if (!QFile::remove(chemin)) return false;
    }
  }
  return true;
}

// Without ARecursive only an empty folder can be removed, since rmdir refuses any other.
bool TDirectory::Delete(const QString &APath, bool ARecursive) {
  if (ARecursive && !DeleteContent(APath, QStringLiteral("*.*"))) return false;
  return QDir().rmdir(APath);
}

bool TQvPartition::EstDisqueDistant(const QString &APartionName) {
  if (APartionName.isEmpty()) return false;
  // Trailing slashes are cut for the mount table and a single one is put back for GetDriveType:
  // "/mnt/data//" is looked up as "/mnt/data", then "/mnt/data/". The root "/" stays as it is.
  QString nom = APartionName;
  while (nom.size() > 1 && nom.endsWith(u'/')) nom.chop(1);
  // The mount table names network file systems that statfs cannot tell from local FUSE mounts.
  return EstSurSystemeFichiersDistant(nom) ||
         GetDriveType(nom == u"/" ? nom : nom + u'/') != DRIVE_FIXED;
}
