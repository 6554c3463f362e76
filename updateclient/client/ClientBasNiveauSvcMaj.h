// The program's end of the update service: it opens the service's pipe and speaks the peer
// protocol over it, publishes the two services the service calls (its notifications and its
// answers: identity, whether it may stop, the stop), calls the service's own, keeps the client's
// parameters in the shared parameter file, arms the scheduled update and tells its subscribers
// when the service stops the program. Main thread only: the service's calls arrive on the main
// loop, also while a request to the service waits for its answer.
#pragma once
#include <memory>

#include "core/objets/I_Attente.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "serialisation/services/I_Interlocuteur.h"
#include "updateclient/client/I_ClientBasNiveauSvcMaj.h"
#include "updateclient/client/I_ParametresServicesNT.h"
#include "updateclient/notification/NotificateurMajProgrammee.h"
#include "updateclient/protocole/IntfSvcMaj.h"

class TClientBasNiveauSvcMaj;
class TConnecteurServiceCommunication;
struct IConnecteurServiceCommunication;

// The texts of the client's refusals.
DECLARE_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte);
DECLARE_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajSansCapaciteMiseAJourMajeure);
DECLARE_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_DossierInaccessible_S);

// Waits of the connection: at most this long for the service to say it is ready, and the
// reconnection's period while the program is idle.
inline constexpr int64_t AttentePretAServirMs = 3000;
inline constexpr int64_t PeriodeReconnexionMs = 30000;

class TClientBasNiveauSvcMaj : public TObjetInterfacable, public IClientBasNiveauSvcMaj {
  INTERFACES_OBJET(TClientBasNiveauSvcMaj, TObjetInterfacable, IClientBasNiveauSvcMaj);

 public:
  // Reads the stored parameters (a damaged element raises EConvertError from here), fills the
  // identity and, with AConnecter, connects (turns the main loop for a few seconds at most). The
  // peer stack on the service's pipe is built when the pipe is first found.
  TClientBasNiveauSvcMaj(
      const ComPtr<IInformationApplication> &AInformationApplication, bool AConnecter,
      const ComPtr<IParametresServicesNT> &AParametresServiceNT,
      const ComPtr<IGestionAttenteMaxInterlocuteur> &APatience,
      const TypeParamClientSvcMajV1 &AParametresDefaut,
      const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
      const ComPtr<IPersistanceParametresApplicatifPartages> &AParametresPartages,
      const ComPtr<IAttente> &AAttente);
  ~TClientBasNiveauSvcMaj() override;

  void GetInformationApplication(ComPtr<IInformationApplication> &AInformation) override;
  void GetParametres(TypeParamClientSvcMajV1 &AParametres) override;
  void SetParametres(const TypeParamClientSvcMajV1 &AParametres) override;
  bool EstPretAServir() override { return FPretAServir; }
  bool EstLanceParMaj() override { return FLanceParMaj; }
  void GetVersionCible(TypeVersion &AVersion) override { AVersion = FVersionCible; }
  void SetVersionCible(const TypeVersion &AVersion) override;
  bool GetMajProgrammeeAutorisee() override { return FMajProgrammeeAutorisee; }
  void SetMajProgrammeeAutorisee(bool AAutorisee) override;
  bool EstArretPourMajDemande() override { return FArretPourMajDemande; }
  void ChercherDerniereVersion(bool AForcerInterrogation, TypeVersion &AVersion) override;
  bool VersionDisponible(const TypeVersion &AVersion) override;
  void TelechargerVersion(const TypeVersion &AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable() override;
  void InstallerVersion(const TypeVersion &AVersion) override;
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const QString &ACheminUnc) override;
  QString GetJournal(std::span<const QString> ACategories, int32_t AIndiceJournal) override;
  bool InstallerVersionAEchoue(const TypeVersion &AVersion, int32_t AIntervalle) override;
  QString LaVersionEstInstallee(const TypeVersion &AVersion) override;
  QString InstallerVersionMajeure(const TypeVersion &AVersion) override;
  bool ArretPossiblePourMaj(QString &ARaisonRefus) override;
  void Connecter() override;
  void AttendrePretAServir() override;
  bool MajProgrammee(TypeProduitVelmo &AProduit, TypeGenreApplicationVelmo &AGenreApp,
                     TypeVersion &AVersion, int32_t &ANbSecondesAvantMaj,
                     TypeNatureDelaiAvantMaj &ANatureDelai) override;
  bool Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) override;
  bool Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) override;

  // What the service calls, and what a derived client may refine.
  virtual void SurNouvelleVersionDisponible(const TypeVersion &AVersion);
  virtual void SurProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) {}
  // True with an empty reason here; the graphical client asks the program's forms.
  virtual bool ArretPossible(bool AAvecDialogue, QString &ARaisonRefus);

  // For the companions of this unit.
  void SurPretAServir() { FPretAServir = true; }
  TypeInfoMajSvcMaj GetInfoMaj();
  bool ArretPossiblePourMajDuService(QString &ARaisonRefus);
  void ArretPourMaj(bool &ARelancer);
  void SurConnexion(const ComPtr<IInterlocuteur> &AInterlocuteur);
  void SurDeconnexion();
  void SurChangementConfigHttp();
  // Opens the pipe again (closes it first when open); false when it cannot be opened (no service
  // listens), which is no error of the program.
  bool Rouvrir();
  const TypeInfoMajSvcMaj &Identite() const { return FInfoMaj; }
  const QStringList &IdsProduit() const { return FIdsProduit; }
  const QString &MeilleurIdProduit() const { return FMeilleurIdProduit; }

 private:
  // Raises EAbort while the service has not said it is ready.
  void VerifierPret();
  // True when the service's pipe exists.
  bool TubeSvcMajPresent();
  // The peer stack on the service's pipe, built (with what crosses the pipe declared) the first
  // time the pipe is there; false while it has never been.
  bool PileConstruite();
  ComPtr<IServiceSvcMajMajeure> ServiceMajeur();
  // Reads the stored parameters into FParametres; false when the file holds none.
  bool LireParametresStockes();
  // Writes the parameters into the shared file and saves it.
  void EcrireParametres();
  // True when the effective options changed.
  bool CalculerOptionsEffectives();
  void Planifier();

  ComPtr<IInformationApplication> FInformationApplication;
  ComPtr<IParametresServicesNT> FParametresServiceNT;
  ComPtr<IPersistanceParametresApplicatifPartages> FParametresPartages;
  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  ComPtr<IAttente> FAttente;
  ComPtr<IGestionAttenteMaxInterlocuteur> FPatience;
  TypeParamClientSvcMajV1 FParametres;
  TypeInfoMajSvcMaj FInfoMaj;
  uint32_t FIdProcessus = 0;
  QString FCheminTube;
  bool FLanceParMaj = false;
  QStringList FIdsProduit;
  QString FMeilleurIdProduit;
  ComPtr<IConnecteurServiceCommunication> FConnecteur;
  ComPtr<IInterlocuteur> FInterlocuteur;
  ComPtr<IAbonneInterlocuteur> FAbonne;
  ComPtr<IServiceSvcMaj> FServiceSvcMaj;
  ComPtr<IServiceSvcMajMajeure> FServiceSvcMajMajeure;
  bool FPretAServir = false;
  bool FArretPourMajDemande = false;
  TypeVersion FVersionCible;
  bool FVersionCibleDisponible = false;
  bool FMajProgrammeeAutorisee = false;
  ComPtr<IInvocateurMultiple<IAbonneClientSvcMaj>> FAbonnes;
  ComPtr<IAbonneClientSvcMaj> FDiffuseur;
  std::unique_ptr<TNotificateurMajProgrammee> FNotificateur;
  ComPtr<IServiceVelmo> FServiceReconnexion;
  ComPtr<IAbonneChangementConfigClientsHttp> FAbonneConfigHttp;
};

// Everything that crosses the service's pipe, parents first: the peer protocol's classes, the
// service's errors and events, the interfaces of the pipe. The client calls it when it first finds
// the pipe, so that a start without the service never pays for them; once per process, harmless
// when repeated.
void EnregistrerClientBasNiveauSvcMaj();
