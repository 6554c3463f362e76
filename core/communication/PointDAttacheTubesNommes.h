// The named-pipe end points of the communication sequencer: the client of a pipe (one channel,
// opened at once) and a server of our own (a new instance waits for each next client, so one
// opening is always outstanding; local test peers and tools serve pipes with it).
#pragma once
#include <QString>
#include <atomic>

#include "core/communication/SequenceurCommunication.h"
#include "core/objets/ObjetInterfacable.h"

class TPointDAttacheTubeNomme : public TInterfacedObject, public IPointDAttacheCanauxCommunication {
  INTERFACES_OBJET(TPointDAttacheTubeNomme, TInterfacedObject, IPointDAttacheCanauxCommunication);

 public:
  bool EstVerrouille() override { return FVerrouille.load(); }
  void SetVerrouille(bool AVerrouille) override { FVerrouille.store(AVerrouille); }
  DWORD Finaliser() override { return 0; }
  // Closes the handle; an invalid handle counts as success.
  DWORD FermerCanal(TCanal ACanal) override;

  const QString &Nom() const { return FNom; }

 protected:
  explicit TPointDAttacheTubeNomme(const QString &ANom) : FNom(ANom) {}
  // {"type":"namedpipe","role":"<role>","name":"<name, JSON-escaped>","handle":"0x<hex>"}
  QString Description(const QString &ARole, TCanal ACanal) const;

  QString FNom;
  std::atomic<bool> FVerrouille{false};
};

class TPointDAttacheClientTubeNomme final : public TPointDAttacheTubeNomme {
 public:
  // AMode: the read mode set on the opened pipe (PIPE_READMODE_MESSAGE: no framing is added).
  TPointDAttacheClientTubeNomme(const QString &ANom, DWORD AAccesDesire, DWORD AMode)
      : TPointDAttacheTubeNomme(ANom), FAccesDesire(AAccesDesire), FMode(AMode) {}

  DWORD Initialiser(THandle APortTerminaison) override;
  // Opens the pipe once; later openings succeed without a channel.
  DWORD OuvrirCanal(THandle APortTerminaison, OVERLAPPED *APtrOverlapped, TCanal &ACanal,
                    TBytes &ATampon) override;
  bool ValiderOuverture(TCanal ACanal, QString &ADescription) override;
  bool EstOrienteMessages() override;

 private:
  DWORD FAccesDesire;
  DWORD FMode;
  bool FCanalOuvert = false;
};

class TPointDAttacheServeurTubeNomme final : public TPointDAttacheTubeNomme {
 public:
  // AModeTube: PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, or PIPE_TYPE_BYTE (framing added).
  TPointDAttacheServeurTubeNomme(const QString &ANom, DWORD AModeTube, DWORD AMaxInstances = 255)
      : TPointDAttacheTubeNomme(ANom), FModeTube(AModeTube), FMaxInstances(AMaxInstances) {}

  DWORD Initialiser(THandle APortTerminaison) override { return 0; }
  // A new instance of the pipe, waiting for its client.
  DWORD OuvrirCanal(THandle APortTerminaison, OVERLAPPED *APtrOverlapped, TCanal &ACanal,
                    TBytes &ATampon) override;
  bool ValiderOuverture(TCanal ACanal, QString &ADescription) override;
  bool EstOrienteMessages() override;

 private:
  DWORD FModeTube;
  DWORD FMaxInstances;
};
