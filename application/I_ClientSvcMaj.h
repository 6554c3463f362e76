// The update client as the rest of the program sees it: the service registered under IClientSvcMaj
// (and, in the launcher, under IClientSvcMajPrincipal as well). It is an event-log source (the
// update service's journal), and it hands out the client's parameters, its connection, its
// target version, the search for updates, the scheduled update and its subscribers. The update
// client implements it; the application object and the launcher only hand it out.
#pragma once
#include "application/I_AbonneClientSvcMaj.h"
#include "application/I_SourceJournalEvenements.h"
#include "application/Type_ParamClientSvcMaj.h"
#include "core/systeme/I_InformationApplication.h"

// The update client's connection to the service (updateclient/client/I_ClientBasNiveauSvcMaj.h).
struct IClientBasNiveauSvcMaj;

struct IClientSvcMaj : ISourceJournalEvenements {
  DECLARE_IID(ISourceJournalEvenements, "{58DA1C67-183D-4814-A268-A8C518F3A919}");
  // Connected to the update service.
  virtual bool EstPretAServir() = 0;
  // The update service reaches its download server.
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual void GetParametres(TypeParamClientSvcMajV1 &AParametres) = 0;
  virtual void SetParametres(const TypeParamClientSvcMajV1 &AParametres) = 0;
  virtual void GetInformationApplication(ComPtr<IInformationApplication> &AInformation) = 0;
  // The best version known to the client.
  virtual void GetVersionCible(TypeVersion &AVersion) = 0;
  virtual void SetVersionCible(const TypeVersion &AVersion) = 0;
  // Turns the main loop.
  virtual void Connecter() = 0;
  // Connects when needed and waits three seconds at most for the service. Turns the main loop.
  virtual void AttendrePretAServir() = 0;
  // Searches for updates now, with the user; true when the program must end because the
  // service stopped it for an update. Turns the main loop.
  virtual bool VerifierMaj() = 0;
  virtual bool MajProgrammee(TypeProduitVelmo &AProduit, TypeGenreApplicationVelmo &AGenreApp,
                             TypeVersion &AVersion, int32_t &ANbSecondesAvantMaj,
                             TypeNatureDelaiAvantMaj &ANatureDelai) = 0;
  virtual bool Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) = 0;
  virtual bool Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) = 0;
  virtual void GetClientBasNiveau(ComPtr<IClientBasNiveauSvcMaj> &AClient) = 0;
};
