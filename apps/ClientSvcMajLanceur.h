// The launcher's update client as the program gives it: the graphical connection to the update
// service (the launcher's defaults: automatic update following the latest version, checked at
// each start) wrapped in the one principal client, which the launcher registers under
// IClientSvcMaj and IClientSvcMajPrincipal. Main thread only.
#pragma once
#include "application/Type_ParamClientSvcMaj.h"
#include "platform/base/Interface.h"

struct IClientSvcMajPrincipal;
struct TContexteServicesLanceur;

// What the launcher's parameters hold until the user changes them.
TypeParamClientSvcMajV1 ParametresDefautSvcMajLanceur();

// Connects at once (turns the main loop for three seconds at most when a service accepts and
// does not answer; at once when there is no service).
ComPtr<IClientSvcMajPrincipal> CreerClientSvcMajLanceur(const TContexteServicesLanceur &AContexte);

// The launcher's factory filled (the client declares what crosses the service's pipe when it
// first finds the pipe). Harmless when repeated.
void InscrireClientSvcMajLanceur();
