// What both console users share: the next state at identification, the password rules, the
// creation of the client certificate (a request, then a poll every second on the clock until the
// certificate, an error, a cancel, an outside end or a minute), its installation, and the opening
// of the console in the desktop's browser. Main thread: the waits turn the main loop, and the
// polls run from a timer inside them.
#pragma once
#include <memory>

#include "core/objets/ObjetInterfacable.h"
#include "launcher/certificat/I_NotificationResultatCreationCertificat.h"
#include "launcher/soap/ExceptionAvecTitre.h"
#include "launcher/soap/InterrogationService.h"
#include "launcher/utilisateurs/ActionDifferee.h"
#include "launcher/utilisateurs/I_UtilisateurDozorevIzaergement.h"
#include "platform/base/ResourceString.h"

class TSessionClientsHttp;
struct ICertificat;
struct IInformationApplication;
class TUtilisateurDozorevIzaergement;

// "Service d'hébergement non configuré"
DECLARE_RESOURCESTRING(UtilisateurDozorevIzaergement_RS_ServiceNonConfigure);
// "Aucune adresse du %s n'est configurée pour l'environnement « %s »." and the deployment file
// where the computer's administrator writes it.
DECLARE_RESOURCESTRING(UtilisateurDozorevIzaergement_RS_AdresseAbsente_SSS);
DECLARE_RESOURCESTRING(UtilisateurDozorevIzaergement_RS_ServiceInstallation);
DECLARE_RESOURCESTRING(UtilisateurDozorevIzaergement_RS_ServiceUrlConsole);

// The poll of the creation result.
class TActionRecupererResultatCreationCertificat final : public TActionDifferee {
 public:
  TActionRecupererResultatCreationCertificat(TUtilisateurDozorevIzaergement *AUtilisateur,
                                             uint32_t ADelai)
      : TActionDifferee(ADelai), FUtilisateur(AUtilisateur) {}

 protected:
  void Lancer() override;

 private:
  TUtilisateurDozorevIzaergement *FUtilisateur;
};

constexpr uint32_t DelaiInterrogationMs = 1000;

class TUtilisateurDozorevIzaergement : public TObjetInterfacable {
 public:
  ~TUtilisateurDozorevIzaergement() override;

  TEtatLanceur DeterminerEtatSuivant(Int64 AFinValidite);
  std::unique_ptr<TParametresSaisieMotsDePasseHebergement> GetParametresSaisieMotsDePasse();
  // Raises TExceptionAvecTitre with the failure's title and message; EAbort (silent) when the
  // wait was ended from outside (the window closed).
  void CreerEtInstallerCertificat();
  // Errors are shown; on success the application is asked to terminate.
  void OuvrirConsole();
  Int64 GetFinValiditeCertificat() { return FFinValidite; }
  void DemanderNumeroFacture(QString &AResultat);
  void ArmerRecuperationCertificat();
  // One poll, run by the action (which it discards first).
  void RecupererResultatCreationCertificat();

  const ComPtr<IInvocateurMultiple<INotifResultatCreationCertificat>>
      &GetInvocateurResultatCreationCertificat() const {
    return FInvocateurCertificat;
  }
  const ComPtr<ICertificat> &GetCertificatClient() const { return FCertificat; }
  const QString &GetIdentifiantCreation() const { return FIdentifiantCreation; }
  const QString &GetNumeroHebergement() const { return FNumeroHebergement; }

 protected:
  // Raises TExceptionAvecTitre naming the service and the environment when either address is
  // empty, before the client is built.
  TUtilisateurDozorevIzaergement(const QString &ANumeroHebergement,
                                 const ComPtr<ICertificat> &ACertificat,
                                 const ComPtr<IAttente> &AAttente, TSessionClientsHttp *ASession,
                                 const ComPtr<IInformationApplication> &AInformation);

  virtual TEtatLanceur EtatSuivantSansCertificat() = 0;
  virtual void DemanderEnvoiNumeroFacture(QString &AResultat) = 0;
  virtual void DemanderCreationCertificat(QString &AIdentifiant) = 0;
  virtual bool RecupererCertificat(TRetourTelechargementCertificat &ARetour) = 0;
  virtual void DemanderUrlConsole(QString &AUrl) = 0;

  TInterrogationService &Service() { return *FService; }
  const ComPtr<IAttente> &GetAttente() const { return FAttente; }
  // Runs AAppel; a TExceptionAvecTitre or another Exception becomes ASurErreur(message, title).
  // A call cut short because the application is ending is no failure of the service: the wait
  // around the poll ends on its own, silently, and no error must race it.
  template <class F, class E>
  static void NotifierEchecs(F &&AAppel, E &&ASurErreur);
  static bool ApplicationSArrete();

 private:
  Int64 FFinValidite = 0;
  ComPtr<IInvocateurMultiple<INotifResultatCreationCertificat>> FInvocateurCertificat;
  QString FNumeroHebergement;
  std::unique_ptr<TInterrogationService> FService;
  ComPtr<ICertificat> FCertificat;
  std::unique_ptr<TActionRecupererResultatCreationCertificat> FActionCertificat;
  QString FIdentifiantCreation;
  ComPtr<IAttente> FAttente;
};

template <class F, class E>
void TUtilisateurDozorevIzaergement::NotifierEchecs(F &&AAppel, E &&ASurErreur) {
  try {
    AAppel();
  } catch (const EAbort &e) {
    if (!ApplicationSArrete()) ASurErreur(e.Message(), QString());
  } catch (const TExceptionAvecTitre &e) {
    ASurErreur(e.Message(), e.Titre);
  } catch (const Exception &e) {
    ASurErreur(e.Message(), QString());
  }
}

// A console user as one of its interfaces I: the seven common operations answered by the shared
// implementation.
template <class I>
class TUtilisateurAvecInterface : public TUtilisateurDozorevIzaergement, public I {
 public:
  // The counting is the counted object's.
  using TUtilisateurDozorevIzaergement::_AddRef;
  using TUtilisateurDozorevIzaergement::_Release;
  using TUtilisateurDozorevIzaergement::QueryInterface;
  TEtatLanceur DeterminerEtatSuivant(Int64 AFinValidite) override {
    return TUtilisateurDozorevIzaergement::DeterminerEtatSuivant(AFinValidite);
  }
  std::unique_ptr<TParametresSaisieMotsDePasseHebergement> GetParametresSaisieMotsDePasse()
      override {
    return TUtilisateurDozorevIzaergement::GetParametresSaisieMotsDePasse();
  }
  void CreerEtInstallerCertificat() override {
    TUtilisateurDozorevIzaergement::CreerEtInstallerCertificat();
  }
  void OuvrirConsole() override { TUtilisateurDozorevIzaergement::OuvrirConsole(); }
  Int64 GetFinValiditeCertificat() override {
    return TUtilisateurDozorevIzaergement::GetFinValiditeCertificat();
  }
  void DemanderNumeroFacture(QString &AResultat) override {
    TUtilisateurDozorevIzaergement::DemanderNumeroFacture(AResultat);
  }
  void ArmerRecuperationCertificat() override {
    TUtilisateurDozorevIzaergement::ArmerRecuperationCertificat();
  }

 protected:
  using TUtilisateurDozorevIzaergement::TUtilisateurDozorevIzaergement;
};
