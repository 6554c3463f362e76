// The sending of a support letter: to the support-contact web service, or as one HTML mail of a
// batch over SMTP with the maker's four extra headers; the result shown to the user.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/Type_PaysDistribution.h"
#include "launcher/soap/InterrogationService.h"
#include "mail/assistance/CourrierAssistance.h"
#include "mail/assistance/GestionContactAssistance.h"
#include "mail/assistance/MailAssistance.h"
#include "mail/envoi/EnvoiCourriersHtml.h"
#include "mail/parametres/DemandeParametresInternet.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "serialisation/resultats/AffichageResultat.h"
#include "serialisation/services/ProgressionAsync.h"

// Builds a support letter and sends it by the channel GetMethodeEnvoi gives. The HTML mail is put
// together for both channels, while the web-service request exists only for HTTP and receives the
// same subject, body and attachments. HTTP hands that request to the contact manager; SMTP obtains
// the mail parameters, then sends the mail. An Exception raised on the way becomes an error
// result, so refusal, cancellation and failure all end the same way: progress hidden, result
// shown, false returned.
RESOURCESTRING(CourrierAssistance_RS_FichierIllisible, u"Le fichier \"%s\" ne peut pas être lu.");

namespace {
QByteArray ContenuFichier(const QString &AChemin) {
  QFile fichier(AChemin);
  if (!fichier.open(QIODevice::ReadOnly))
    throw Exception(Format(LoadResString(CourrierAssistance_RS_FichierIllisible), AChemin));
  QByteArray contenu = fichier.readAll();
  // readAll cannot report a failure and may return only part of the file, so the error state is
  // checked afterwards; without this a truncated attachment could leave with the letter.
  if (fichier.error() != QFileDevice::NoError)
    throw Exception(Format(LoadResString(CourrierAssistance_RS_FichierIllisible), AChemin));
  return contenu;
}
}  // namespace

bool TCourrierAssistance::EnvoyerMailAssistance() {
  // Read once, so the channel stays the same for the whole sending. With SMTP requete stays null,
  // hence the http test before it is used.
  const TypeMethodeEnvoi methode = GetMethodeEnvoi();
  const bool http = methode == me_Http;
  ComPtr<IResultat> resultat;
  std::unique_ptr<TMailAssistance> requete;
  try {
    const QString sujet = Sujet();
    const QString corps = CorpsHtml();
    if (http) {
      requete = std::make_unique<TMailAssistance>();
      requete->ClientId = FInformationClient.NumeroClient;
      requete->Produit = FInformationApplication->GetCodeProduit();
      requete->Destinataire = FEMailContact;
      requete->Expediteur = FAdresseExpediteur;
      requete->Sujet = sujet;
      requete->Description = corps;
    }
    TEnvoiCourriersHtml envoi(
        FInformationApplication->GetNomProduit(),
        FInformationApplication->GetNomProduit() + u' ' + VersionLogicielEnChaine(), false);
    if (FProgression) {
      envoi.SetProgression(FProgression);
      FProgression->Afficher();
    }
    TCourrierHtml *courrier = envoi.AjouterCourrierHtml();
    courrier->AjouterEntetePersonnalise(
        Format(QStringLiteral("X-NClient: %s"), FInformationClient.NumeroClient));
    courrier->AjouterEntetePersonnalise(
        Format(QStringLiteral("X-Gamme: %s"), FInformationApplication->GetCodeProduit()));
    courrier->AjouterEntetePersonnalise(
        Format(QStringLiteral("X-PaysDistribution: %s"),
               CodePaysDistribution(FInformationApplication->GetPaysDistribution())));
    courrier->AjouterEntetePersonnalise(
        Format(QStringLiteral("X-LangueLogiciel: %s"),
               LoadResString(CodeLangueCourante_RS_SP_CodeLangueIetf)));
    courrier->AjouterDestinatairesDeGenre(
        TCourrierHtml::ConstruireNomsEtAdressesEMail(QString(), QString(), FEMailContact),
        gdeDirect);
    courrier->SetObjet(sujet);
    courrier->SetContenuHtml(corps);

    if (!FNomFichierZip.isEmpty()) {
      if (http) requete->AjouterFichier(FNomFichierZip);
      courrier->AjouterPieceJointe(ContenuFichier(FNomFichierZip),
                                   QFileInfo(FNomFichierZip).fileName());
    }
    for (const ComPtr<IPieceJointeCourrierAssistance> &piece : FPiecesJointes) {
      if (!piece || !piece->GetDisponible() || !piece->GetChoisie()) continue;
      QBuffer flux;
      flux.open(QIODevice::ReadWrite);
      // A piece that answers false is left out and the letter goes on without it. The buffer lives
      // for one iteration only, so nothing may rely on it after the loop body.
      if (!piece->EcrireContenu(flux)) continue;
      courrier->AjouterPieceJointe(flux.data(), piece->GetNomFichier());
      if (http) requete->AjouterFlux(piece->GetNomFichier(), flux);
    }

    if (http) {
      FGestionContactAssistance->SetProgression(FProgression);
      resultat = FGestionContactAssistance->EnvoyerAttente(*requete);
      requete.reset();
    } else {
      try {
        // A cancellation raised here is caught just below and becomes a cancellation result; left
        // to the outer catch, it would become an ordinary error.
        const TypeParametresEmail parametres = ObtenirParametresEmail();
        resultat = envoi.EnvoyerTout(parametres, false, nullptr, false, nullptr);
      } catch (const EAbort &e) {
        // The user cancelled the parameters: nothing to show beyond that.
        resultat = TErreurAnnulation::Creer(e.Message());
      }
    }
  } catch (const Exception &e) {
    resultat = TErreur::Creer(e.Message());
  }
  if (FProgression) FProgression->Masquer();
  // With SMTP, no result means the letter went and nothing is shown; with HTTP a result is
  // expected, so its absence counts as not sent.
  if (!resultat) return !http;
  const bool envoye = !resultat->EstErreur();
  AfficherResultat(resultat, Sujet());
  return envoye;
}
