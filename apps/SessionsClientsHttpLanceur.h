// The program's HTTP sessions as the graphical program gives them: the graphical service, which
// asks the user for the credentials a proxy demands, for the launcher and the administration
// kind alike (both ask the launcher's one factory). Main thread only.
#pragma once
#include "platform/base/Interface.h"

struct ISessionsClientsHttp;
struct TContexteServicesLanceur;

ComPtr<ISessionsClientsHttp> CreerSessionsClientsHttpLanceur(
    const TContexteServicesLanceur &AContexte);

// Fills the launcher's factory. Harmless when repeated.
void InscrireSessionsClientsHttpLanceur();
