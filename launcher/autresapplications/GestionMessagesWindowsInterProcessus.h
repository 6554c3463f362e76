// The window messages by which instances of one executable talk to each other: the stop request
// another instance broadcasts to every program of the session, named after the executable.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Types.h"

enum TypeOperationInterProcessus { OIP_ArretDemande };

// The registered message "%s#%s": the executable's path in lower case (the user's locale) and
// the operation's name. 0 when the system refuses the registration.
uint32_t EnregistrerMessageInterProcessus(const QString &ACheminExe,
                                          TypeOperationInterProcessus AOperation);
// Posts the message to the other programs of the session, without waiting for them; the first
// parameter is the caller's session when asked, else 0; the second is 0.
void DiffuserMessageInterProcessus(uint32_t AMessage, bool AAvecSession);
// The login session of this process; raises "Erreur interne (%2:s, 0x%0:.8x) : %1:s" naming
// "ProcessIdToSessionId" when the system refuses.
DWORD IdentifiantSessionCourante();
