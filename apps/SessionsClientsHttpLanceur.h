// The program's HTTP sessions as the graphical program gives them: the graphical service, which
// asks the user for the credentials a proxy demands, for the launcher and the administration
// kind alike (both ask the launcher's one factory), with the Internet check's addresses of the
// maker's deployment file when it names them. Main thread only.
#pragma once
#include "platform/base/Interface.h"

struct ISessionsClientsHttp;
struct TContexteServicesLanceur;

// The deployment file's test addresses (the built-in page's host, the addresses the check starts
// with) replace the program's own, those it does not name stay; a file that cannot be read
// changes nothing (the about box tells its fault).
void AppliquerAdressesTestInternet();

ComPtr<ISessionsClientsHttp> CreerSessionsClientsHttpLanceur(
    const TContexteServicesLanceur &AContexte);

// Fills the launcher's factory. Harmless when repeated.
void InscrireSessionsClientsHttpLanceur();
