// The update client with its dialogue: the search for updates at start and on the user's demand,
// the offer of a version, the questions (install, download and install, stop the program's
// other instances) and the installation, each failure told in a message, or, for a page
// received instead of the file (a proxy's), in the HTML error dialog. Once the service has
// stopped the program, no question is asked (every answer is no) and no message is shown.
// The principal client also answers the launcher's start question. Main thread only; every
// operation that talks to the service or asks the user turns the main loop.
#pragma once
#include "application/I_ClientSvcMajPrincipal.h"
#include "updateclient/graphique/ClientSvcMaj.h"

DECLARE_RESOURCESTRING(ImplClientSvcMajGraphique_RS_PasDeMiseAJour);
DECLARE_RESOURCESTRING(ImplClientSvcMajGraphique_RS_NonCompatible);
DECLARE_RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationMiseAJour);
DECLARE_RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationTelechargement);
DECLARE_RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationArretAutresProcessus_S);
DECLARE_RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche);
DECLARE_RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur);

class TClientSvcMajGraphique : public TClientSvcMaj {
 public:
  explicit TClientSvcMajGraphique(const ComPtr<IClientBasNiveauSvcMaj> &AClient);

  // Asks the service for the latest version and makes it the target; at start without the
  // start check, nothing more. A newer version is offered (the stop checked first without
  // dialogue), an equal or older one told, unless at start. Then the scheduled update is
  // allowed unless the service stopped the program. Not connected: false, silently.
  bool ProposerDerniereVersion(bool AAuDemarrage) override;
  // Makes AVersion the target. An older or equal version, or one marked when the own version is
  // not (or the reverse), is not offered and disallows the scheduled update. At start without
  // the start check, or with a version not yet downloaded, nothing is asked. A declined offer
  // leaves the scheduled update as it was.
  bool ProposerVersion(const TypeVersion &AVersion, bool AVersionCompatible,
                       bool AAuDemarrage) override;

 protected:
  // A yes/no question; false at once once the service stopped the program.
  bool Confirmer(const QString &AMessage);
  // An information; nothing once the service stopped the program.
  void Informer(const QString &AMessage);

 private:
  TypeVersion VersionPropre();
  // The question for AVersion, downloaded or not.
  static QString Question(bool ATelechargee);
  // Downloads when needed, asks whether the other instances may stop, installs. Raises.
  void Installer(const TypeVersion &AVersion, bool ATelechargee);
  // Called in a catch block: tells the exception in flight; EAbort is silent, an object that
  // is no Exception is raised again.
  void TraiterErreurInstallation();
};

class TClientSvcMajGraphiquePrincipal : public TClientSvcMajGraphique,
                                        public IClientSvcMajPrincipal {
  INTERFACES_OBJET(TClientSvcMajGraphiquePrincipal, TClientSvcMajGraphique, IClientSvcMajPrincipal);

 public:
  using TClientSvcMajGraphique::TClientSvcMajGraphique;

  // The search for the latest version.
  bool TraiterMajAuDemarrage(bool AAuDemarrage) override;

  // The operations of IClientSvcMaj, once more for the second identifier's table: the same
  // implementation.
  TDomDocument ChargerPartieJournal(std::span<const QString> ACategories, int32_t APartie) override;
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur> ADescripteurs) override;
  bool EstPretAServir() override;
  bool ServiceTelechargementAccessible() override;
  void GetParametres(TypeParamClientSvcMajV1 &AParametres) override;
  void SetParametres(const TypeParamClientSvcMajV1 &AParametres) override;
  void GetInformationApplication(ComPtr<IInformationApplication> &AInformation) override;
  void GetVersionCible(TypeVersion &AVersion) override;
  void SetVersionCible(const TypeVersion &AVersion) override;
  void Connecter() override;
  void AttendrePretAServir() override;
  bool VerifierMaj() override;
  bool MajProgrammee(TypeProduitVelmo &AProduit, TypeGenreApplicationVelmo &AGenreApp,
                     TypeVersion &AVersion, int32_t &ANbSecondesAvantMaj,
                     TypeNatureDelaiAvantMaj &ANatureDelai) override;
  bool Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) override;
  bool Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) override;
  void GetClientBasNiveau(ComPtr<IClientBasNiveauSvcMaj> &AClient) override;
};
