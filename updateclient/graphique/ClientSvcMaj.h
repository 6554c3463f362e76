// The update client registered as IClientSvcMaj: every operation over the service goes to the
// wrapped low-level connection; the journal's parts come back as documents; what a search for
// updates shows the user is left to a derived client (ProposerDerniereVersion, ProposerVersion,
// both true when the process must end because the service stopped it for an update). Main
// thread only.
#pragma once
#include "application/I_ClientSvcMaj.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ResourceString.h"
#include "updateclient/client/I_ClientBasNiveauSvcMaj.h"

DECLARE_RESOURCESTRING(ImplClientSvcMaj_RS_ExtractionNonImplementee);

class TClientSvcMaj : public TObjetInterfacable, public IClientSvcMaj {
  INTERFACES_OBJET(TClientSvcMaj, TObjetInterfacable, IClientSvcMaj);

 public:
  explicit TClientSvcMaj(const ComPtr<IClientBasNiveauSvcMaj> &AClient);

  // The service's XML text of that part, as a document; an empty text (no such part) gives an
  // empty document, a text that is not XML raises EDOMParseError. EAbort while not connected.
  // Turns the main loop.
  TDomDocument ChargerPartieJournal(std::span<const QString> ACategories, int32_t APartie) override;
  // Raises "Extraction sur ce journal non implémentée".
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur> ADescripteurs) override;
  bool EstPretAServir() override;
  // EAbort while not connected. Turns the main loop.
  bool ServiceTelechargementAccessible() override;
  void GetParametres(TypeParamClientSvcMajV1 &AParametres) override;
  void SetParametres(const TypeParamClientSvcMajV1 &AParametres) override;
  void GetInformationApplication(ComPtr<IInformationApplication> &AInformation) override;
  void GetVersionCible(TypeVersion &AVersion) override;
  void SetVersionCible(const TypeVersion &AVersion) override;
  void Connecter() override;
  void AttendrePretAServir() override;
  // With the option to follow the latest version, the search for it; otherwise the offer of the
  // target version.
  bool VerifierMaj() override;
  bool MajProgrammee(TypeProduitVelmo &AProduit, TypeGenreApplicationVelmo &AGenreApp,
                     TypeVersion &AVersion, int32_t &ANbSecondesAvantMaj,
                     TypeNatureDelaiAvantMaj &ANatureDelai) override;
  bool Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) override;
  bool Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) override;
  void GetClientBasNiveau(ComPtr<IClientBasNiveauSvcMaj> &AClient) override;

  // The search for the latest version (at start, or asked by the user).
  virtual bool ProposerDerniereVersion(bool AAuDemarrage) = 0;
  // The offer of a given version.
  virtual bool ProposerVersion(const TypeVersion &AVersion, bool AVersionCompatible,
                               bool AAuDemarrage) = 0;

 protected:
  const ComPtr<IClientBasNiveauSvcMaj> FClient;
};
