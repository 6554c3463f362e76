// What the launcher asks of the update client at start: whether the program must stop now so
// that an update can proceed. The update client implements it and registers itself under it; the
// application object only hands it out.
#pragma once
#include "application/I_ClientSvcMaj.h"

struct IClientSvcMajPrincipal : IClientSvcMaj {
  DECLARE_IID(IClientSvcMaj, "{CF1DFB7B-D17A-451E-BB46-80A42DF4CCC7}");
  // True when the process must end because the update service stopped it for an update.
  virtual bool TraiterMajAuDemarrage(bool AAuDemarrage) = 0;
};
