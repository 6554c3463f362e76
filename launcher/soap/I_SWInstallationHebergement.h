// The installation service of the hosting platform as the launcher calls it: certificates of a
// hosting manager or of an administrator, activation codes, invoice numbers and the rules of a
// new password. Every parameter is a text; every result element is named "return".
#pragma once
#include <memory>

#include <QByteArray>
#include <QString>

#include "network/soap/RegistreSoap.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"

namespace I_SWInstallationHebergement {

class TRetourDemandeGenerationMotDePasseTelechargementCertificat : public TRemotable {
 public:
  static constexpr char NomClasse[] = "TRetourDemandeGenerationMotDePasseTelechargementCertificat";
  QString EmailUtilise;                    // where the activation code was sent
  QString IdentifiantEnvoiMail;            // the identifier of that mail
  bool ForcerPersonnalisationMdP = false;  // the password is temporary: replace it first
};

class TResultatEnvoiEmails : public TRemotable {
 public:
  static constexpr char NomClasse[] = "TResultatEnvoiEmails";
  QString Rapport;
  bool AuMoinsUnEchec = false;
  QString DetailsEchec;
};

class TOptionSaisieMotDePasse : public TRemotable {
 public:
  static constexpr char NomClasse[] = "TOptionSaisieMotDePasse";
  int32_t TailleMinMotDePasse = 0;
  int32_t Options = 0;  // bit i: value i of TypeOptionGenerationMotDePasse
};

class TResultatTelechargementCertificat : public TRemotable {
 public:
  static constexpr char NomClasse[] = "TResultatTelechargementCertificat";
  QByteArray Certificat;  // a PKCS #12 file
  QString MotDePasse;     // its password
};

// The installation service's fault: a title besides the fault's code and reason.
class REAvecTitre : public ERemotableException {
  DECLARER_FAUTE_SOAP(REAvecTitre, ERemotableException);
  QString Titre;
};

}  // namespace I_SWInstallationHebergement

struct ISWInstallationHebergement : IInterface {
  DECLARE_IID(IInterface, "{6B0E4C2A-93D7-4F15-8E61-2A7C5D9B3F40}");
  using TResultatTelechargement = I_SWInstallationHebergement::TResultatTelechargementCertificat;

  virtual QString CreerCertificat(const QString &ANumeroHebergement, const QString &AAdresseEmail,
                                  const QString &AMotDePasseHebergement,
                                  const QString &ANumeroFacture, const QString &APaysDistribution,
                                  const QString &ALangue) = 0;
  // Nil while the certificate is not ready.
  virtual std::unique_ptr<TResultatTelechargement> TelechargerCertificat(
      const QString &ANumeroHebergement, const QString &AAdresseEmail,
      const QString &AMotDePasseHebergement, const QString &AIdentifiantCreationCertificat,
      const QString &APaysDistribution, const QString &ALangue) = 0;
  virtual QString CreerCertificatPourAdministrateur(const QString &ANumeroHebergement,
                                                    const QString &ALoginAdministrateur,
                                                    const QString &AMotDePasseAdministrateur,
                                                    const QString &ACodeActivation,
                                                    const QString &ANouveauMotDePasseAdministrateur,
                                                    const QString &APaysDistribution,
                                                    const QString &ALangue) = 0;
  virtual std::unique_ptr<TResultatTelechargement> TelechargerCertificatPourAdministrateur(
      const QString &ANumeroHebergement, const QString &ALoginAdministrateur,
      const QString &AMotDePasseAdministrateur, const QString &AIdentifiantCreationCertificat,
      const QString &APaysDistribution, const QString &ALangue) = 0;
  virtual std::unique_ptr<
      I_SWInstallationHebergement::TRetourDemandeGenerationMotDePasseTelechargementCertificat>
  DemandeGenerationMotDePasseTelechargementCertificat(const QString &ANumeroHebergement,
                                                      const QString &ALogin,
                                                      const QString &AMotDePasse,
                                                      const QString &APaysDistribution,
                                                      const QString &ALangue) = 0;
  // Nil while the mail is not sent.
  virtual std::unique_ptr<I_SWInstallationHebergement::TResultatEnvoiEmails>
  RecupererResultatEnvoiEmail(const QString &ANumeroHebergement,
                              const QString &AIdentifiantEnvoiMail,
                              const QString &APaysDistribution, const QString &ALangue) = 0;
  virtual std::unique_ptr<I_SWInstallationHebergement::TOptionSaisieMotDePasse>
  GetOptionSaisieMotDePasse(const QString &ANumeroHebergement, const QString &APaysDistribution,
                            const QString &ALangue) = 0;
  // The only operation that takes the language before the country.
  virtual QString DemandeNumeroFactureHebergement(const QString &ANumeroHebergement,
                                                  const QString &AAdresseEmail,
                                                  const QString &AMotDePasseHebergement,
                                                  const QString &ALangue,
                                                  const QString &APaysDistribution) = 0;
};
RTTI_DECLARER_TYPE(ISWInstallationHebergement);

// The namespace of the interface and of its classes: the maker's site (its host is the
// deployment's) with the path "/frahtm/LanceurDozorevIzaergement.html".
QString EspaceNomsSWInstallationHebergement();
// Registers the interface, its classes and its fault with the SOAP runtime; once per process.
void EnregistrerSWInstallationHebergement();
