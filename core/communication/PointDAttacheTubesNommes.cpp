/*
 * Opens the two ends of a named pipe as overlapped handles tied to the sequencer's completion
 * port. The client opens an existing pipe synchronously and only once per Initialiser, while the
 * server creates a fresh instance at each call and waits for its client through the OVERLAPPED.
 * Both ends share the closing and the JSON description.
 */
#include "core/communication/PointDAttacheTubesNommes.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/systeme/TubesNommes.h"

DWORD TPointDAttacheTubeNomme::FermerCanal(TCanal ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  return CloseHandle(ACanal) ? 0 : GetLastError();
}

QString TPointDAttacheTubeNomme::Description(const QString &ARole, TCanal ACanal) const {
  QString nom = FNom;
  nom.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
  return QStringLiteral(R"({"type":"namedpipe","role":"%1","name":"%2","handle":"0x%3"})")
      .arg(ARole, nom, QString::number(static_cast<qulonglong>(ACanal), 16));
}

DWORD TPointDAttacheClientTubeNomme::Initialiser(THandle) {
  FCanalOuvert = false;
  return 0;
}

DWORD TPointDAttacheClientTubeNomme::OuvrirCanal(THandle APortTerminaison, OVERLAPPED *,
                                                 TCanal &ACanal, TBytes &) {
  // Success with ACanal untouched: the sequencer's follow-up opening ends there, without a second
  // channel.
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  const THandle h = CreateFile(FNom, FAccesDesire, 0, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  // Set before the calls that may still fail, so that the sequencer can close the handle.
  ACanal = h;
  if (CreateIoCompletionPort(h, APortTerminaison, 0, 0) == 0) return GetLastError();
  if (!SetNamedPipeHandleState(h, &FMode, nullptr, nullptr)) return GetLastError();
  return 0;
}

bool TPointDAttacheClientTubeNomme::ValiderOuverture(TCanal ACanal, QString &ADescription) {
  ADescription = Description(QStringLiteral("client"), ACanal);
  return true;
}

bool TPointDAttacheClientTubeNomme::EstOrienteMessages() {
  // Decides whether the sequencer may add its own framing: in message read mode the pipe already
  // keeps the boundaries.
  return (FMode & PIPE_READMODE_MESSAGE) != 0;
}

DWORD TPointDAttacheServeurTubeNomme::OuvrirCanal(THandle APortTerminaison,
                                                  OVERLAPPED *APtrOverlapped, TCanal &ACanal,
                                                  TBytes &) {
  const THandle h = CreateNamedPipe(FNom, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, FModeTube,
                                    FMaxInstances, 65536, 65536, 0);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  ACanal = h;
  if (CreateIoCompletionPort(h, APortTerminaison, 0, 0) == 0) return GetLastError();
  if (ConnectNamedPipe(h, APtrOverlapped)) return 0;
  const DWORD code = GetLastError();
  // A client may connect between CreateNamedPipe and ConnectNamedPipe. The pipe is then usable at
  // once, so this code counts as success; ERROR_IO_PENDING goes back as it is.
  return code == ERROR_PIPE_CONNECTED ? 0 : code;
}

bool TPointDAttacheServeurTubeNomme::ValiderOuverture(TCanal ACanal, QString &ADescription) {
  ADescription = Description(QStringLiteral("server"), ACanal);
  return true;
}

bool TPointDAttacheServeurTubeNomme::EstOrienteMessages() {
  // Tests the read mode, not the pipe type: PIPE_TYPE_MESSAGE alone is still read as a byte
  // stream.
  return (FModeTube & PIPE_READMODE_MESSAGE) != 0;
}
