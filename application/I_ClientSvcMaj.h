// The update client as the rest of the program sees it: the service registered under IClientSvcMaj
// (and, in the launcher, under IClientSvcMajPrincipal as well). The update client implements it;
// the application object and the launcher only hand it out. The operations over the update
// service's journal, parameters, schedule and subscribers join it with the update client.
#pragma once
#include "core/systeme/I_InformationApplication.h"
#include "platform/base/Interface.h"

struct IClientSvcMaj : IInterface {
  DECLARE_IID(IInterface, "{58DA1C67-183D-4814-A268-A8C518F3A919}");
  // Connected to the update service.
  virtual bool EstPretAServir() = 0;
  // The update service reaches its download server.
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual void GetInformationApplication(ComPtr<IInformationApplication> &AInformation) = 0;
  // The best version known to the client.
  virtual void GetVersionCible(TypeVersion &AVersion) = 0;
  virtual void SetVersionCible(const TypeVersion &AVersion) = 0;
  virtual void Connecter() = 0;
  // Connects when needed and waits a few seconds at most for the service.
  virtual void AttendrePretAServir() = 0;
  // Searches for updates now.
  virtual bool VerifierMaj() = 0;
};
