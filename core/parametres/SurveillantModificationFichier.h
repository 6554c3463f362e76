// The file watcher: an application service, called when the main loop is idle, that tells its
// handler when a file changed on disk. A thread of its own waits for the folder's change
// notifications; the service reports on the main thread and restarts a failed thread after a
// minute.
#pragma once
#include <atomic>
#include <memory>

#include <QString>

#include "core/application/ServiceVelmo.h"
#include "core/objets/QvThread.h"
#include "platform/base/Exceptions.h"
#include "platform/systeme/EtatFichier.h"
#include "platform/systeme/Handles.h"

struct ITraitementSurModificationFichier : IInterface {
  DECLARE_IID(IInterface, "{F9C0B44C-F326-4FCD-92A9-3C487FFD629D}");
  virtual void FichierModifie(const QString &ANomFichier) = 0;
  virtual void ErreurSurveillance(const QString &ANomFichier, const Exception &AException) = 0;
};

struct IServiceVelmoSurveillantModificationFichier : IServiceVelmo {
  DECLARE_IID(IServiceVelmo, "{FD275EEC-342D-4AD1-BDD2-385D62B09594}");
  // Drops the handler: the service does nothing any more.
  virtual void Detacher() = 0;
};

class TThreadNotificationsFichier : public TQvThread {
 public:
  TThreadNotificationsFichier(const QString &ANomFichier, DWORD AFlagNotifications);
  ~TThreadNotificationsFichier() override;

  // Signals the stop event, then waits for the thread's end without limit.
  void Arreter();
  // Read and cleared by the controlling thread.
  bool PrendreFichierModifie() { return FFichierModifie.exchange(false); }

 protected:
  void Execute() override;

 private:
  QString FNomFichier;
  DWORD FFlagNotifications;
  TEvenementSysteme FEventFinThreadPrincipal;
  std::atomic<bool> FFichierModifie{false};
  TEtatFichier FLastWriteTime;
};

class TSurveillantModificationFichier : public TServiceVelmoNonReentrant,
                                        public IServiceVelmoSurveillantModificationFichier {
  INTERFACES_OBJET(TSurveillantModificationFichier, TServiceVelmoNonReentrant,
                   IServiceVelmoSurveillantModificationFichier);

 public:
  static constexpr uint64_t DelaiRedemarrageMs = 60000;

  TSurveillantModificationFichier(const QString &ANomFichier, DWORD AFlagNotifications,
                                  const ComPtr<ITraitementSurModificationFichier> &ATraitement);
  ~TSurveillantModificationFichier() override;

  bool GetActif() override { return TServiceVelmoNonReentrant::GetActif(); }
  void SetActif(bool AActif) override { TServiceVelmoNonReentrant::SetActif(AActif); }
  bool TryEntrer() override { return TServiceVelmoNonReentrant::TryEntrer(); }
  void Sortir() override { TServiceVelmoNonReentrant::Sortir(); }
  // Always true: the thread wakes the main loop when it has something.
  bool Traiter() override;
  void Detacher() override { FTraitement = nullptr; }

  bool ThreadActif() const { return FThread != nullptr; }
  uint64_t GetEcheanceRedemarrage() const { return FEcheanceRedemarrage; }

 private:
  void DemarrerThread();

  QString FNomFichier;
  DWORD FFlagNotifications;
  ComPtr<ITraitementSurModificationFichier> FTraitement;
  std::unique_ptr<TThreadNotificationsFichier> FThread;
  uint64_t FEcheanceRedemarrage = 0;
};
