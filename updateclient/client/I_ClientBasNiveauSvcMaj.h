// The update client's connection to the update service as the graphical client and the update
// settings see it: the parameters, the connection state, the target version, and the requests to
// the service (guarded: refused with EAbort while the service has not said it is ready).
#pragma once
#include <span>

#include <QString>

#include "application/I_AbonneClientSvcMaj.h"
#include "application/Type_ParamClientSvcMaj.h"
#include "core/systeme/I_InformationApplication.h"

struct IClientBasNiveauSvcMaj : IInterface {
  DECLARE_IID(IInterface, "{04ACE108-3DF2-4D02-9BFC-D3BAC006B3F0}");
  virtual void GetInformationApplication(ComPtr<IInformationApplication> &AInformation) = 0;
  virtual void GetParametres(TypeParamClientSvcMajV1 &AParametres) = 0;
  virtual void SetParametres(const TypeParamClientSvcMajV1 &AParametres) = 0;
  virtual bool EstPretAServir() = 0;
  virtual bool EstLanceParMaj() = 0;
  virtual void GetVersionCible(TypeVersion &AVersion) = 0;
  virtual void SetVersionCible(const TypeVersion &AVersion) = 0;
  virtual bool GetMajProgrammeeAutorisee() = 0;
  virtual void SetMajProgrammeeAutorisee(bool AAutorisee) = 0;
  virtual bool EstArretPourMajDemande() = 0;
  // The requests below turn the main loop while the service answers.
  virtual void ChercherDerniereVersion(bool AForcerInterrogation, TypeVersion &AVersion) = 0;
  virtual bool VersionDisponible(const TypeVersion &AVersion) = 0;
  virtual void TelechargerVersion(const TypeVersion &AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable() = 0;
  virtual void InstallerVersion(const TypeVersion &AVersion) = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const QString &ACheminUnc) = 0;
  virtual QString GetJournal(std::span<const QString> ACategories, int32_t AIndiceJournal) = 0;
  virtual bool InstallerVersionAEchoue(const TypeVersion &AVersion, int32_t AIntervalle) = 0;
  virtual QString LaVersionEstInstallee(const TypeVersion &AVersion) = 0;
  virtual QString InstallerVersionMajeure(const TypeVersion &AVersion) = 0;
  virtual bool ArretPossiblePourMaj(QString &ARaisonRefus) = 0;
  // Opens the pipe and waits a few seconds at most for the service. Turns the main loop.
  virtual void Connecter() = 0;
  // Turns the main loop.
  virtual void AttendrePretAServir() = 0;
  virtual bool MajProgrammee(TypeProduitVelmo &AProduit, TypeGenreApplicationVelmo &AGenreApp,
                             TypeVersion &AVersion, int32_t &ANbSecondesAvantMaj,
                             TypeNatureDelaiAvantMaj &ANatureDelai) = 0;
  virtual bool Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) = 0;
  virtual bool Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) = 0;
};
