// Small system services that several parts of the program share: an owned handle, starting a
// program or document and waiting for its end, new GUID texts, file and folder operations, and
// whether a path lies on a network drive.
#pragma once
#include <QString>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/base/DateTime.h"
#include "platform/systeme/Handles.h"

class TResourceString;
// "Impossible de lancer %0:s (%1:d - %2:s)."
extern const TResourceString UtilitairesSysteme_RS_LancementImpossible;

struct IHandle : IInterface {
  DECLARE_IID(IInterface, "{AD9C2B7A-7D89-4872-9E95-5E5D01FB0FC9}");
  virtual THandle GetHandle() = 0;
  // A different handle closes the one held first.
  virtual void SetHandle(THandle AHandle) = 0;
};

// Holds one handle (INVALID_HANDLE_VALUE: none) and closes it when replaced or freed.
class TObjHandle : public TObjetInterfacable, public IHandle {
  INTERFACES_OBJET(TObjHandle, TObjetInterfacable, IHandle);

 public:
  explicit TObjHandle(THandle AHandle) : TObjetInterfacable(true), FHandle(AHandle) {}
  ~TObjHandle() override;
  THandle GetHandle() override { return FHandle; }
  void SetHandle(THandle AHandle) override;

 private:
  THandle FHandle;
};

ComPtr<IHandle> CreerHandle(THandle AHandle);

// Starts a program, a document or an address. AProcessus, when given, receives the process
// handle. AFenetreProprietaire has no meaning for a started process here and is ignored. On
// failure: raises "Impossible de lancer ..." when asked, else answers false.
bool LancerProcessusExterne(const QString &AFichier, const QString &AParametres,
                            const QString &ADossier, const ComPtr<IHandle> &AProcessus,
                            THandle AFenetreProprietaire, bool ALeverException, int AModeAffichage,
                            bool APasserParametres, const QString &AVerbe = QString());

// Starts and waits for the end: through AAttente (the condition is tested at least every
// second) or by blocking. ADelaiMs 0 means no limit; a process still running at the deadline is
// ended with the exit code 1460 and the answer is false. A handle that cannot be waited on
// answers false with the wait's own error in ACodeSortie (never 1460). A forced end of the wait
// (the application stopping) ends the process and raises ExceptionArretApplication. Turns the
// main loop when AAttente is the main thread's wait.
bool LancerProcessusExterneEtAttendre(const QString &AFichier, const QString &AParametres,
                                      const QString &ADossier, int32_t ADelaiMs,
                                      const ComPtr<IAttente> &AAttente, DWORD &ACodeSortie,
                                      THandle AFenetreProprietaire, bool ALeverException,
                                      int AModeAffichage, bool APasserParametres,
                                      const QString &AVerbe = QString());

// The waiting half of LancerProcessusExterneEtAttendre, for a process whose handle AProcessus
// holds; the same answers.
bool AttendreFinProcessus(const ComPtr<IHandle> &AProcessus, int32_t ADelaiMs,
                          const ComPtr<IAttente> &AAttente, DWORD &ACodeSortie);

struct IResultatFinProcessus : IInterface {
  DECLARE_IID(IInterface, "{5C2E8F14-7A3B-4D69-9E0A-B41F6C2D8E73}");
  virtual void GetResultat(DWORD &ACodeSortie, bool &AExpire, bool &AArrete) = 0;
};

// Reached when the process has ended (its exit code kept), when the wait is forced (the process
// is ended with code 0: stopped), when the deadline has passed (ended with 1460: timed out) or
// when the handle is not a process this program started (Erreur() then gives why).
class TConditionAttenteFinProcessus : public TObjetInterfacable,
                                      public IConditionFinDAttente,
                                      public IResultatFinProcessus {
  INTERFACES_OBJET(TConditionAttenteFinProcessus, TObjetInterfacable, IConditionFinDAttente,
                   IResultatFinProcessus);

 public:
  // ADelaiMs 0: no deadline; a negative delay is a deadline already passed.
  TConditionAttenteFinProcessus(const ComPtr<IHandle> &AProcessus, int32_t ADelaiMs);
  bool EstAtteinte(bool AForcer, bool AArretApplication) override;
  void GetResultat(DWORD &ACodeSortie, bool &AExpire, bool &AArrete) override;
  // The error that ended the wait without the process's end; 0 otherwise.
  DWORD Erreur() const { return FErreur; }

 private:
  ComPtr<IHandle> FProcessus;
  int64_t FEcheance;
  bool FAtteinte = false;
  DWORD FCodeSortie = 0;
  bool FExpire = false;
  bool FArrete = false;
  DWORD FErreur = 0;
};

class TQvFactoryGUID {
 public:
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  static QString CreateGUID();
};

class TFile {
 public:
  // Local time; 0 when the file is not found.
  static TDateTime LastWriteTime(const QString &APath);
  static int64_t GetSize(const QString &APath);
  // Whether a file can really be created in the folder (one is created and deleted again).
  static bool DroitReelDEcrireDansRepertoire(const QString &APathRep);
};

class TDirectory {
 public:
  static bool CreateDirectory(const QString &APath);
  static bool Exists(const QString &APath);
  // Deletes the entries matching the filter ("*.*" is every entry), sub-folders with their
  // content, read-only ones too; stops at the first failure.
  static bool DeleteContent(const QString &APath, const QString &AFiltre);
  static bool Delete(const QString &APath, bool ARecursive);
};

class TQvPartition {
 public:
  // A network file system of the mount table, or anything but a fixed disk, counts as remote;
  // false for an empty name.
  static bool EstDisqueDistant(const QString &APartionName);
};
