/*
 * Names, registers and broadcasts the messages between instances of one executable. Sender and
 * receiver must build the same name, from the same path and operation, to get the same message
 * number.
 */
#include "launcher/autresapplications/GestionMessagesWindowsInterProcessus.h"

#include <QLocale>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/systeme/ListeProcessus.h"
#include "platform/vcl/boucle/MessagesDiffuses.h"

namespace {
// This text is part of the registered name: changing it would keep instances with the old and the
// new text from understanding each other.
QString NomOperation(TypeOperationInterProcessus AOperation) {
  switch (AOperation) {
    case OIP_ArretDemande:
      break;
  }
  return QStringLiteral("OIP_ArretDemande");
}
}  // namespace

// For example "/opt/App/Outil" gives the name "/opt/app/outil#OIP_ArretDemande".
uint32_t EnregistrerMessageInterProcessus(const QString &ACheminExe,
                                          TypeOperationInterProcessus AOperation) {
  return RegisterWindowMessage(
      Format(QStringLiteral("%s#%s"), QLocale().toLower(ACheminExe), NomOperation(AOperation)));
}

void DiffuserMessageInterProcessus(uint32_t AMessage, bool AAvecSession) {
  // The session is looked up only when asked, so only then can its failure raise here.
  const WPARAM session = AAvecSession ? IdentifiantSessionCourante() : 0;
  // Posted: a failure reaches no one, as the system's broadcast tells nothing either.
  (void)DiffuserMessage(AMessage, session, 0);
}

DWORD IdentifiantSessionCourante() {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), session))
    throw Exception(MessageErreurSystemeRes(Chaine_RS_ErreurInterne, GetLastError(),
                                            QStringLiteral("ProcessIdToSessionId")));
  return session;
}
