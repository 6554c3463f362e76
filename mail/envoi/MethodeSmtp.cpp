/*
 * Runs a batch through one SMTP session and gathers what happened in a single shared result.
 * Envoyer creates that result, hands it to the caller and to the callback object, then lets the
 * concrete method run the session. The session takes the mails from the callback and reports to
 * it, and the callback turns the reports into counters, sub-results and trace lines.
 */
#include "mail/envoi/MethodeSmtp.h"

#include "core/texte/Traceur.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/envoi/ResultatEnvoiCourriersHtml.h"
#include "platform/base/ProcessusCourant.h"
#include "serialisation/services/ProgressionAsync.h"

TMethodeSmtp::TMethodeSmtp(const TypeParametresSmtp &AParametres)
    : TObjetInterfacable(true), FParametresSmtp(AParametres.Dupliquer()) {}

void TMethodeSmtp::Envoyer(const TypeCourriersSmtp &ACourriers,
                           const ComPtr<ICallbackEMail> &ACallback, bool,
                           ComPtr<IResultat> &AResultat) {
  Q_ASSERT(EstThreadPrincipal());
  const ComPtr<TResultatEnvoiCourriersHtml> resultat(Creer<TResultatEnvoiCourriersHtml>());
  // The caller's pointer and the callback share this one object, so the counts appear in AResultat
  // as the session advances.
  AResultat = ComPtr<IResultat>(static_cast<IResultat *>(resultat.get()));
  // The copies line of the text is only true when every mail went with its copy.
  const TypeInfoExpediteurSmtp compte = FParametresSmtp.GetInfoExpediteur();
  resultat->FAvecCopies = compte.ConserverUneCopie &&
                          !compte.AdresseDesCopies.trimmed().isEmpty() &&
                          LotAvecCopiesConservation(ACourriers);
  const ComPtr<ICallBackClientSmtp> rappel(
      Creer<TCallBackClientSmtpEnvoiCourriersHtml>(ACourriers, resultat, FProgression, FTraceur));
  EnvoyerAvecCallBack(rappel);
  if (ACallback) ACallback->SurFinEnvoi(AResultat, QString());
}

void TMethodeSmtp::GetExpediteur(TypeNomEtAdresseEMail &AExpediteur) {
  AExpediteur = TypeNomEtAdresseEMail();
}

TCallBackClientSmtpEnvoiCourriersHtml::TCallBackClientSmtpEnvoiCourriersHtml(
    const TypeCourriersSmtp &ACourriers, const ComPtr<TResultatEnvoiCourriersHtml> &AResultat,
    const ComPtr<IProgression> &AProgression, TCustomTraceur *ATraceur)
    : FCourriers(ACourriers),
      FResultat(AResultat),
      FProgression(AProgression),
      FTraceur(ATraceur) {}

TypeCourriersSmtp TCallBackClientSmtpEnvoiCourriersHtml::DemanderApprovisionement() {
  Q_ASSERT(EstThreadPrincipal());
  // The exchange empties FCourriers as it hands the mails over, so a second request cannot send
  // them again.
  return std::exchange(FCourriers, TypeCourriersSmtp());
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterTrace(const QString &ATrace) {
  Q_ASSERT(EstThreadPrincipal());
  if (FTraceur) FTraceur->TracerChaine(ATrace);
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterErreur(const QString &AErreur) {
  Q_ASSERT(EstThreadPrincipal());
  TraiterTrace(AErreur);
  FResultat->AjouterSousResultat(ComPtr<IResultat>(TErreur::Creer(AErreur)));
  // A session error adds nothing to the failed mails; the flag alone lets the result be an error
  // when no mail went.
  FResultat->FSessionEchouee = true;
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterEchecCourrierEnvoye(
    const QString &AErreur, const TypeCourrierSmtp &ACourrier) {
  Q_ASSERT(EstThreadPrincipal());
  QString erreur = AErreur;
  if (!erreur.isEmpty()) {
    erreur += ACourrier.ComplErreur;
    TraiterTrace(erreur);
  }
  // Counted even when the error text is empty: in that case only the trace and the sub-result are
  // skipped, and the recipients are still listed.
  ++FResultat->FNombreEchecs;
  if (!erreur.isEmpty()) FResultat->AjouterSousResultat(ComPtr<IResultat>(TErreur::Creer(erreur)));
  for (const QString &boite : TextesAffichesDestinataires(ACourrier.Destinataires))
    FResultat->AjouterDestinataire(boite);
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &) {
  Q_ASSERT(EstThreadPrincipal());
  ++FResultat->FNombreEnvoyes;
  if (FProgression) FProgression->Avancer(1);
}
