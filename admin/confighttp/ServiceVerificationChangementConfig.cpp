/*
 * Passes each turn of the service to the HTTP configuration's check.
 */
#include "admin/confighttp/ServiceVerificationChangementConfig.h"

bool TServiceVerificationChangementConfig::Traiter() {
  if (FConfigHttp) FConfigHttp->VerifierChangementConfig(false);
  return true;
}
