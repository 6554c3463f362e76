/*
 * Turns a batch of HTML mails into the SMTP mails handed to the sending method. The sender, the
 * date and the address for copies are settled once, before the loop, so they are the same for the
 * whole batch. LotAvecCopiesConservation recognises the result by the order and the identifier
 * suffix Convertir gives it, so the two must change together.
 */
#include "mail/envoi/ConvertisseurEMail.h"

#include "mail/html/CourrierHtml.h"
#include "platform/base/Format.h"

RESOURCESTRING(ConvertisseurEMail_RS_Via_SS, u"%0:s via %1:s");

const QString SuffixeIdentifiantCopieConservation = QStringLiteral("#copie");

bool LotAvecCopiesConservation(const TypeCourriersSmtp &ACourriers) {
  // An even size makes i + 1 valid throughout the loop. Identifiers a, a#copie, b, b#copie pass;
  // a, b does not, nor does an empty batch.
  if (ACourriers.isEmpty() || ACourriers.size() % 2 != 0) return false;
  for (qsizetype i = 0; i < ACourriers.size(); i += 2)
    if (ACourriers[i + 1].Identifiant !=
        ACourriers[i].Identifiant + SuffixeIdentifiantCopieConservation)
      return false;
  return true;
}

void TInstanciateurConvertisseurStandard::CreerConvertisseur(
    const TypeParametresSmtp &AParametres, ComPtr<IConvertisseurEMail> &AConvertisseur) {
  AConvertisseur = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(AParametres);
}

void TConvertisseurEMail::Convertir(const TypeListeCourriersHtml &ACourriers,
                                    const TypeNomEtAdresseEMail &AExpediteurMethode,
                                    bool ASansCopie, TypeCourriersSmtp &ACourriersSmtp) {
  // This is a copy, so the changes below last for one batch and leave the stored parameters alone.
  TypeInfoExpediteurSmtp compte = FParametresSmtp.GetInfoExpediteur();
  if (!AExpediteurMethode.Adresse.isEmpty()) {
    // The account's address must be saved as the reply address before the next line replaces it.
    // If either name is missing, the account's name stays unchanged; otherwise "Compta" and
    // "Serveur" give "Compta via Serveur".
    compte.AdresseReponse = compte.NomEtAdresse.Adresse;
    compte.NomEtAdresse.Adresse = AExpediteurMethode.Adresse;
    if (!compte.NomEtAdresse.Nom.isEmpty() && !AExpediteurMethode.Nom.isEmpty())
      compte.NomEtAdresse.Nom =
          Format(ConvertisseurEMail_RS_Via_SS, compte.NomEtAdresse.Nom, AExpediteurMethode.Nom);
  }
  const TypeNomEtAdresseEMail expediteur =
      TypeNomEtAdresseEMail::Create(compte.NomEtAdresse.Nom, compte.NomEtAdresse.Adresse);
  // A copies address made only of blanks counts as none.
  const bool avecCopies =
      !ASansCopie && compte.ConserverUneCopie && !compte.AdresseDesCopies.trimmed().isEmpty();
  TypeDestinatairesEMail destinatairesCopie;
  if (avecCopies)
    destinatairesCopie[gdeDirect] << TypeNomEtAdresseEMail::Create(
        QString(), compte.AdresseDesCopies.trimmed());

  const QString date = TCourrierHtml::GetDateRfc822();
  ACourriersSmtp.clear();
  ACourriersSmtp.reserve(qsizetype(ACourriers.size()) * (avecCopies ? 2 : 1));
  for (const std::unique_ptr<TCourrierHtml> &courrier : ACourriers) {
    // The order matters: the mail is finalised before its bytes are taken, and emptied only once
    // both SMTP mails have been built from it.
    courrier->Finaliser(date);
    const QByteArray donnees = courrier->EntetesEtContenuOctets(compte);
    ACourriersSmtp << TypeCourrierSmtp::Create(courrier->GetIdentifiant(), expediteur,
                                               courrier->GetDestinataires(), courrier->GetObjet(),
                                               courrier->GetAvecAttachement(), donnees, QString());
    // The copy is the very message the recipients get; only its envelope goes elsewhere.
    if (avecCopies)
      ACourriersSmtp << TypeCourrierSmtp::Create(
          courrier->GetIdentifiant() + SuffixeIdentifiantCopieConservation, expediteur,
          destinatairesCopie, courrier->GetObjet(), courrier->GetAvecAttachement(), donnees,
          QString());
    courrier->Vider();
  }
}
