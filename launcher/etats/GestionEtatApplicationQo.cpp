/*
 * Turns a state number into what the launcher displays: a new step frame, a picture, an indication
 * and a button caption. ChangerEtat takes the user from the current step, builds the next frame
 * with CreerEtape and hands the results to the host frame. For the two steps that lead to a
 * certificate, IndicationInstallation words the text from the user's expiry date. The current
 * state is recorded last, once the host has everything.
 */
#include "launcher/etats/GestionEtatApplicationQo.h"

#include <utility>

#include <QDateTime>
#include <QLocale>

#include "core/objets/I_Attente.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/etats/Frame_ConfigurationConnexion_Qo.h"
#include "launcher/etats/Frame_InformationsInstallationCertificat.h"
#include "launcher/etats/Frame_ModificationMotDePasse.h"
#include "launcher/etats/Frame_NumeroFactureQo.h"
#include "launcher/etats/Frame_ProchainesConnexions_Qo.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"
#include "platform/vcl/fiches/Fiches.h"

RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationIdentifiants,
               u"La gestion de l'hébergement nécessite l'utilisation d'une console "
               u"d'administration.\r\nPour y accéder, renseignez les éléments suivants :");
RESOURCESTRING(GestionEtatApplicationQo_RS_SeConnecter, u"Se connecter à la console d'hébergement");
RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationMotDePasse,
               u"Vous disposez d'un mot de passe temporaire. Pour pouvoir accéder à la console "
               u"d'administration, vous devez  personnaliser votre mot de passe.");
RESOURCESTRING(GestionEtatApplicationQo_RS_Valider, u"Valider");
RESOURCESTRING(GestionEtatApplicationQo_RS_InstallerCertificat, u"Installer le certificat");
RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationActivation,
               u"Lors de la première connexion, l'installation d'un certificat est requise. Pour "
               u"que nous puissions l'installer, vous devez renseigner le code d'activation qui "
               u"vient de vous être envoyé par mail.");
RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationFacture,
               u"Lors de la première connexion, l'installation d'un certificat est requise. Pour "
               u"que nous puissions l'installer, vous devez renseigner le numéro de votre "
               u"dernière facture liée à l'hébergement.");
// %0:s receives the long local date made by DateLongueFinValidite; the renewal request follows on
// a new line.
RESOURCESTRING(GestionEtatApplicationQo_RS_FinValiditeCertificat_S,
               u"Le certificat sécurisant votre console a expiré depuis le %0:s");
RESOURCESTRING(GestionEtatApplicationQo_RS_FinValiditeActivation,
               u"Afin que nous puissions en installer un nouveau, vous devez renseigner le code "
               u"d'activation qui vient de vous être envoyé par mail.");
RESOURCESTRING(GestionEtatApplicationQo_RS_FinValiditeFacture,
               u"Afin que nous puissions en installer un nouveau, vous devez renseigner le numéro "
               u"de la dernière facture liée à l'hébergement.");
RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationConnexion,
               u"Le certificat a bien été installé, vous allez être redirigé vers la console "
               u"d'hébergement.");

QString DateLongueFinValidite(Int64 AFinValiditeMs1601) {
  // Moves the origin from 1601 to 1970, the one Qt counts from: an input equal to Ms1601A1970
  // becomes 0, midnight UTC on 1 January 1970.
  const QDateTime utc = QDateTime::fromMSecsSinceEpoch(AFinValiditeMs1601 - Ms1601A1970, Qt::UTC);
  // Converted to local time before the time of day is dropped, or the day could be wrong: 23:30
  // UTC on the 14th is already the 15th at UTC+1.
  return QLocale().toString(utc.toLocalTime().date(), QLocale::LongFormat);
}

namespace {
// Creates a step in two stages. A virtual call from a base constructor would not reach T's
// overrides, so TerminerCreation waits until the whole T is built. The first argument is the
// owner, which frees the frame.
template <class T, class... A>
T *CreerEtape(A &&...AArguments) {
  auto *frame = new T(std::forward<A>(AArguments)...);
  frame->TerminerCreation();
  return frame;
}

// The indication of the steps that install a certificate: the first installation, or the
// renewal of the certificate found expired.
QString IndicationInstallation(IUtilisateurDozorevIzaergement *AUtilisateur,
                               const TResourceString &APremiere,
                               const TResourceString &ARenouvellement) {
  // A missing user counts as 0, and 0 selects the first-installation text. Any other value is
  // announced as expired without being compared with today, so the user must supply the date of a
  // certificate already out of date.
  const Int64 fin = AUtilisateur ? AUtilisateur->GetFinValiditeCertificat() : 0;
  if (fin == 0) return LoadResString(APremiere);
  return Format(GestionEtatApplicationQo_RS_FinValiditeCertificat_S, DateLongueFinValidite(fin)) +
         QStringLiteral("\r\n") + LoadResString(ARenouvellement);
}
}  // namespace

// FSession is a plain pointer, so the session must outlive the identification steps built with it;
// the two interfaces are held by ComPtr.
TGestionEtatApplicationQo::TGestionEtatApplicationQo(
    TCustomForm *AFichePrincipale, TSessionClientsHttp *ASession, const ComPtr<IAttente> &AAttente,
    const ComPtr<IInformationApplication> &AInformation)
    : TGestionEtatApplication(AFichePrincipale),
      FSession(ASession),
      FAttente(AAttente),
      FInformation(AInformation) {}

// Defined here, where IAttente and IInformationApplication are complete types, as releasing their
// ComPtr members requires.
TGestionEtatApplicationQo::~TGestionEtatApplicationQo() = default;

void TGestionEtatApplicationQo::ChangerEtat(Byte AEtat) {
  // Identification and CertificatInstalle (5) bound the accepted range: 0 and 6 both return before
  // anything is touched. The default branch below relies on this check to stand for
  // CertificatInstalle alone.
  if (AEtat < static_cast<Byte>(TEtatLanceur::Identification) ||
      AEtat > static_cast<Byte>(TEtatLanceur::CertificatInstalle))
    return;
  const auto etat = static_cast<TEtatLanceur>(AEtat);
  // Taken before the step is replaced: the next step works for the same user.
  const ComPtr<IUtilisateurDozorevIzaergement> utilisateur = FFrame->GetUtilisateur();
  // The main form owns the steps, and SetFormulaire detaches the old one without freeing it, so a
  // step that asks for the change from its own handler still exists when the call returns.
  TCustomForm *proprietaire = FFichePrincipale;
  TWinControl *frame = nullptr;
  // Defaults for the certificate steps: CodeActivation and NumeroFacture keep both, while
  // ChangementMotDePasse keeps the picture and replaces the caption.
  QString image = QStringLiteral("HebergementCertificatNo"), indication,
          bouton = LoadResString(GestionEtatApplicationQo_RS_InstallerCertificat);
  switch (etat) {
    case TEtatLanceur::Identification:
      // Identification starts afresh: it receives the services instead of the user carried from
      // the previous step.
      frame = CreerEtape<TFrameConfigurationConnexionQo>(proprietaire, FSession, FAttente,
                                                         FInformation);
      image = QStringLiteral("HebergementConnexionConsole");
      indication = LoadResString(GestionEtatApplicationQo_RS_IndicationIdentifiants);
      bouton = LoadResString(GestionEtatApplicationQo_RS_SeConnecter);
      break;
    case TEtatLanceur::ChangementMotDePasse:
      frame = CreerEtape<TFrameModificationMotDePasse>(proprietaire, utilisateur);
      indication = LoadResString(GestionEtatApplicationQo_RS_IndicationMotDePasse);
      bouton = LoadResString(GestionEtatApplicationQo_RS_Valider);
      break;
    case TEtatLanceur::CodeActivation:
      frame = CreerEtape<TFrameInformationsInstallationCertificat>(proprietaire, utilisateur);
      indication = IndicationInstallation(utilisateur.get(),
                                          GestionEtatApplicationQo_RS_IndicationActivation,
                                          GestionEtatApplicationQo_RS_FinValiditeActivation);
      break;
    case TEtatLanceur::NumeroFacture:
      frame = CreerEtape<TFrameNumeroFactureQo>(proprietaire, utilisateur);
      indication =
          IndicationInstallation(utilisateur.get(), GestionEtatApplicationQo_RS_IndicationFacture,
                                 GestionEtatApplicationQo_RS_FinValiditeFacture);
      break;
    default:  // TEtatLanceur::CertificatInstalle
      frame = CreerEtape<TFrameProchainesConnexionsQo>(proprietaire, utilisateur);
      image = QStringLiteral("HebergementCertificatOk");
      indication = LoadResString(GestionEtatApplicationQo_RS_IndicationConnexion);
      bouton = LoadResString(GestionEtatApplicationQo_RS_SeConnecter);
      break;
  }
  // From here the host's GetUtilisateur answers for the new step, which is why the user was read
  // earlier.
  FFrame->SetFormulaire(frame);
  FFrame->SetImage(image);
  FFrame->SetIndication(indication, bouton);
  FEtat = etat;
}
