// A support letter: the user's identity (name, school, phones, customer reference), the
// description of the problem and optional attachments, composed into one HTML letter and sent to
// the maker's support-contact web service or by SMTP with the user's mail parameters. The
// personal data typed once is kept per user, product, distribution country and version year in
// the registry and offered again next time. Also how the sending channel is chosen: the
// application's strategy, possibly through one program-wide calculator, and the user's choice
// only where the strategy allows it. Main thread only.
#pragma once
#include <memory>

#include <QString>
#include <QStringList>

#include "controls/telephones/Type_Telephone.h"
#include "core/donnees/Version.h"
#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "mail/assistance/I_PieceJointeCourrierAssistance.h"
#include "mail/assistance/ObjRegistre.h"
#include "mail/enregistrements/Type_ParametresEmail.h"
#include "mail/parametres/I_StockageParametresInternet.h"
#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"

struct IInformationApplication;
struct IProgression;
struct ISessionsClientsHttp;
class TGestionContactAssistance;

DECLARE_RESOURCESTRING(CourrierAssistance_RS_Client);
DECLARE_RESOURCESTRING(CourrierAssistance_RS_SAV);
DECLARE_RESOURCESTRING(Chaine_EnvoiCourrierAssistance_RS_VerificationConnexion);
DECLARE_RESOURCESTRING(CourrierAssistance_RS_EchecConnexionSmtp);
DECLARE_RESOURCESTRING(CourrierAssistance_RS_CompleterParametres);

enum TypeStrategieMethodeEnvoiCA : Byte {
  SME_Applicative,  // the program-wide calculator decides
  SME_ForcerEnvoiHttp,
  SME_PermettreChoix,
};

enum TypeErreurConformiteInfos : Byte {
  TECIAucun,
  TECIBase,
  TECIDescription,
  TECINomExpediteur,
  TECITelephone,
  TECIEmail,
  TECIEmailExp,
  TECIAutorisationsPersonnes,
};

struct ICalculateurStrategieApplicativeMethodeEnvoiCA : IInterface {
  DECLARE_IID(IInterface, "{D580BADC-5068-40FB-B6A3-93C65EAA1637}");
  virtual TypeStrategieMethodeEnvoiCA GetStrategie() = 0;
};

class TCalculateurStrategieApplicativeMethodeEnvoiCAStatique
    : public TObjetInterfacable,
      public ICalculateurStrategieApplicativeMethodeEnvoiCA {
  INTERFACES_OBJET(TCalculateurStrategieApplicativeMethodeEnvoiCAStatique, TObjetInterfacable,
                   ICalculateurStrategieApplicativeMethodeEnvoiCA);

 public:
  explicit TCalculateurStrategieApplicativeMethodeEnvoiCAStatique(
      TypeStrategieMethodeEnvoiCA AStrategie)
      : TObjetInterfacable(true), FStrategie(AStrategie) {}
  TypeStrategieMethodeEnvoiCA GetStrategie() override { return FStrategie; }

 private:
  const TypeStrategieMethodeEnvoiCA FStrategie;
};

// The program-wide calculator (nil: none), kept until the end of the program.
void DefinirCalculateurStrategie(
    const ComPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> &ACalculateur);

class TCourrierAssistance {
 public:
  enum TypeMethodeEnvoi : Byte { me_Http, me_Smtp };

  struct TypeInformationClient {
    QString NumeroClient;
    QString TypeDeVersion;
    bool VersionHebergee = false;
  };

  // The registry key of the personal data: "Software\Velmo\InfoCourrierAssistance" then the
  // product display name, the distribution country code and the version year.
  static QString ClefRegistre(const ComPtr<IInformationApplication> &AInformationApplication);

  // Prepares the working folder "SAV" (emptied), reads the maker's contact data for the
  // distribution country, looks up the parameter store and settles the strategy. Raises the
  // registry's error when no data-folder service is registered, Exception when the folder
  // cannot be prepared.
  TCourrierAssistance(const ComPtr<IInformationApplication> &AInformationApplication,
                      const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                      const ComPtr<IAttente> &AAttente,
                      TypeStrategieMethodeEnvoiCA AStrategieMethodeEnvoi);
  // Deletes the working folder with its contents.
  virtual ~TCourrierAssistance();
  TCourrierAssistance(const TCourrierAssistance &) = delete;
  TCourrierAssistance &operator=(const TCourrierAssistance &) = delete;

  // The texts of the letter.
  virtual QString VersionLogicielEnChaine();
  virtual QString VersionBaseEnChaine();
  virtual QString LigneEntete();
  virtual QString NomServeurConnecte();
  // The letter's initial values, from the registry above all.
  virtual void Init();
  virtual void ActualiserVersionBase() {}

  // The user's identity, stored in the registry as it is set.
  const QString &GetNumeroClient() const { return FInformationClient.NumeroClient; }
  void SetNumeroClient(const QString &AValeur);
  const QString &GetTypeDeVersion() const { return FInformationClient.TypeDeVersion; }
  void SetTypeDeVersion(const QString &AValeur);
  bool GetVersionHebergee() const { return FInformationClient.VersionHebergee; }
  void SetVersionHebergee(bool AValeur);
  const QString &GetNomEtablissement() const { return FNomEtablissement; }
  void SetNomEtablissement(const QString &AValeur);
  const QString &GetRneEtablissement() const { return FRneEtablissement; }
  void SetRneEtablissement(const QString &AValeur);
  const QString &GetNomExpediteur() const { return FNomExpediteur; }
  void SetNomExpediteur(const QString &AValeur);
  const TypeTelephone &GetTelephone() const { return FTelephone; }
  void SetTelephone(const TypeTelephone &AValeur);
  void SetTelephoneInd(const QString &AValeur);
  const TypeTelephone &GetPortable() const { return FPortable; }
  void SetPortable(const TypeTelephone &AValeur);
  void SetPortableInd(const QString &AValeur);
  bool GetTelephoneDirect() const { return FTelephoneDirect; }
  void SetTelephoneDirect(bool AValeur);

  // Not stored.
  const QString &GetNomContact() const { return FNomContact; }
  void SetNomContact(const QString &AValeur) { FNomContact = AValeur.trimmed(); }
  const QString &GetObjetDemande() const { return FObjetDemande; }
  void SetObjetDemande(const QString &AValeur) { FObjetDemande = AValeur.trimmed(); }
  const QString &GetAdresseExpediteur() const { return FAdresseExpediteur; }
  void SetAdresseExpediteur(const QString &AValeur) { FAdresseExpediteur = AValeur; }
  const QString &GetEmailContact() const { return FEMailContact; }
  void SetEmailContact(const QString &AValeur) { FEMailContact = AValeur; }
  const QString &GetEmailParDefaut() const { return FEMailParDefaut; }

  TypeStrategieMethodeEnvoiCA GetStrategieMethodeEnvoi() const { return FStrategieMethodeEnvoi; }
  // me_Http unless the strategy lets the user choose; then me_Smtp when chosen, and also when the
  // web service has no address.
  TypeMethodeEnvoi GetMethodeEnvoi() const;
  // Stores the choice and writes its name.
  void SetMethodeEnvoi(TypeMethodeEnvoi AValeur);

  bool GetAvecBase() const { return FAvecBase; }
  void SetAvecBase(bool AValeur) { FAvecBase = AValeur; }
  const QString &GetNomBase() const { return FNomBase; }
  void SetNomBase(const QString &AValeur) { FNomBase = AValeur; }
  const QString &GetNomFichierZip() const { return FNomFichierZip; }
  void SetNomFichierZip(const QString &AValeur) { FNomFichierZip = AValeur; }
  bool GetEnvoiBaseMemoire() const { return FEnvoiBaseMemoire; }
  void SetEnvoiBaseMemoire(bool AValeur) { FEnvoiBaseMemoire = AValeur; }
  QStringList &Description() { return FDescription; }
  const QString &RepertoireTempAssistance() const { return FRepertoireTemp; }
  const QString &ExtensionBase() const { return FExtensionBase; }
  const QString &EmplacementBaseParDefaut() const { return FEmplacementBaseParDefaut; }
  const QString &FiltreRecherche() const { return FFiltreRecherche; }
  TypePiecesJointesCourrierAssistance &PiecesJointes() { return FPiecesJointes; }
  void SetProgession(const ComPtr<IProgression> &AProgression);

  static bool VerificationExistenceBase(const QString &ANomBase);
  // The first check that fails, in the form's order.
  TypeErreurConformiteInfos VerificationConformiteInfos() const;
  // With me_Http, whether HTTPS reaches the Internet; with me_Smtp, the SMTP check, which offers
  // the parameters editor until the connection test passes or the user cancels. Turns the main
  // loop.
  bool VerifierConnectionInternet();
  // The SMTP session run as a test; a failure is shown as an error message. Turns the main loop.
  bool TestConnectionInternet(const TypeParametresEmail &AParametresEmail,
                              const ComPtr<IProgression> &APatience);
  // Sends the letter, shows the result and answers whether it went. Turns the main loop.
  bool EnvoyerMailAssistance();

  // The subject and the HTML body as they are sent.
  QString Sujet() const;
  QString CorpsHtml();

 protected:
  TRegistre FRegistre;
  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  ComPtr<IAttente> FAttente;
  TypeInformationClient FInformationClient;
  QString FClefRegistre;
  QString FNomEtablissement, FRneEtablissement, FNomExpediteur;
  TypeTelephone FTelephone, FPortable;
  bool FTelephoneDirect = true;
  QString FNomContact, FObjetDemande;
  QString FAdresseExpediteur;
  QString FEMailContact, FEMailParDefaut;
  std::unique_ptr<TGestionContactAssistance> FGestionContactAssistance;
  TypeStrategieMethodeEnvoiCA FStrategieMethodeEnvoi = SME_ForcerEnvoiHttp;
  TypeMethodeEnvoi FMethodeEnvoi = me_Http;
  ComPtr<IStockageParametresInternet> FStockageParametresInternet;
  ComPtr<IInformationApplication> FInformationApplication;
  bool FAvecVersionBase = false;
  TypeVersion FVersionBase;
  TypeVersion FVersionLogiciel;
  bool FAvecBase = true;
  QString FNomBase, FNomFichierZip;
  QStringList FDescription;
  QString FRepertoireTemp;
  QString FExtensionBase, FEmplacementBaseParDefaut, FFiltreRecherche;
  bool FEnvoiBaseMemoire = false;
  TypePiecesJointesCourrierAssistance FPiecesJointes;
  ComPtr<IProgression> FProgression;

 private:
  void Ecrire(const QString &AValeur, const QString &ATexte);
  QString Lire(const QString &AValeur);
  void EcrireBooleen(const QString &AValeur, bool AAncien, bool ANouveau);
  TypeParametresEmail ParametresEnvoi();
};
