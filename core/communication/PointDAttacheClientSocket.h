// The TCP client end point of the communication sequencer: one channel, a socket connected to
// one server address with an overlapped ConnectEx through the sequencer's port, then read and
// written as a byte stream. Its description names both ends of the connection.
#pragma once
#include <QString>
#include <atomic>

#include "core/communication/SequenceurCommunication.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/systeme/Winsock.h"

class TPointDAttacheClientSocket final : public TInterfacedObject,
                                         public IPointDAttacheCanauxCommunication {
  INTERFACES_OBJET(TPointDAttacheClientSocket, TInterfacedObject,
                   IPointDAttacheCanauxCommunication);

 public:
  // Starts Winsock for the life of the end point (a counted start). AAdresse: the server's
  // address (its family decides the socket's).
  explicit TPointDAttacheClientSocket(const SOCKADDR_STORAGE &AAdresse);
  ~TPointDAttacheClientSocket() override;

  bool EstVerrouille() override { return FVerrouille.load(); }
  void SetVerrouille(bool AVerrouille) override { FVerrouille.store(AVerrouille); }
  DWORD Initialiser(THandle) override;
  DWORD Finaliser() override { return 0; }
  // The first opening makes the socket and starts connecting it (ERROR_IO_PENDING while under
  // way, a WSA error when it cannot start); later openings succeed without a channel.
  DWORD OuvrirCanal(THandle APortTerminaison, OVERLAPPED *APtrOverlapped, TCanal &ACanal,
                    TBytes &ATampon) override;
  // {"type":"tcp","role":"client","localaddress":"<local>","remoteaddress":"<server>",
  //  "handle":"0x<hex>"}
  bool ValiderOuverture(TCanal ACanal, QString &ADescription) override;
  DWORD FermerCanal(TCanal ACanal) override;
  bool EstOrienteMessages() override { return false; }

 private:
  std::atomic<bool> FVerrouille{false};
  SOCKADDR_STORAGE FAdresse{};
  // Only its family is set: the socket binds to any local address and port.
  SOCKADDR_STORAGE FAdresseLocale{};
  bool FCanalOuvert = false;
  bool FWinsockDemarre = false;
};
