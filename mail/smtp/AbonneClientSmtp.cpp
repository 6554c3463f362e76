#include "mail/smtp/AbonneClientSmtp.h"

void TAbonneSequenceurCommunicationClientSmtp::TraiterFinInitialisation() {
  FClientSmtp->FDebutAttenteReponse = FClientSmtp->Maintenant();
}

void TAbonneSequenceurCommunicationClientSmtp::TraiterOuvertureCanal(TCanal ACanal,
                                                                     const QString &) {
  FClientSmtp->FCanal = ACanal;
  FClientSmtp->Pomper();
}

void TAbonneSequenceurCommunicationClientSmtp::TraiterFermetureCanal(TCanal) {
  const bool perdue = FClientSmtp->FinInattendue();
  FClientSmtp->FCanal = CanalAucun;
  FClientSmtp->FDebutAttenteReponse = 0;
  if (perdue)
    FClientSmtp->PerdreConnexion(QString());
  else
    FListeTaches->Annuler(true);
}

void TAbonneSequenceurCommunicationClientSmtp::TraiterReceptionDonnees(TCanal, TBytes &ADonnees) {
  const TBytes donnees = std::exchange(ADonnees, TBytes());
  FClientSmtp->TraiterDonneesRecues(donnees);
}

void TAbonneSequenceurCommunicationClientSmtp::TraiterEnvoiDonnees(TCanal, int32_t) {
  FClientSmtp->FDebutAttenteReponse = FClientSmtp->Maintenant();
}

void TAbonneSequenceurCommunicationClientSmtp::TraiterTrace(const QString &ATrace) {
  FClientSmtp->Tracer(ATrace);
}

void TAbonneSequenceurCommunicationClientSmtp::TraiterErreur(TCanal, const QString &AErreur) {
  // A read or write that fails on an open channel is the server's end gone (a reset): reported
  // as the lost connection it is, with the system's words in the trace.
  if (FClientSmtp->FinInattendue()) {
    FClientSmtp->PerdreConnexion(AErreur);
    FClientSmtp->Arreter();
    return;
  }
  FClientSmtp->SignalerErreur(AErreur, true);
  FListeTaches->Annuler(true);
}

void TParamCommandeClientSmtp::Terminer(DWORD, DWORD) {
  if (FArretDemande) {
    FArretDemande = false;
    FClientSmtp->FSequenceur->DemanderArret(true);
  }
  // An interruption asked from another thread is carried out here when no bytes come.
  if (FClientSmtp->FInterruptionDemandee.load() && !FClientSmtp->FInterruptionTraitee)
    FClientSmtp->Pomper();
  FClientSmtp->VerifierDelai();
}
