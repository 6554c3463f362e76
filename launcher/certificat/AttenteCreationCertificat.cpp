/*
 * Keeps the first outcome of the wait and drops later ones: both notifications and the polled
 * EstAtteinte finish through Terminer, whose FTermine flag guards them all.
 */
#include "launcher/certificat/AttenteCreationCertificat.h"

#include "platform/base/Horloge.h"

RESOURCESTRING(AttenteCreationCertificat_RS_InterruptionAttente,
               u"La demande de création de certificat a bien été annulée.");
RESOURCESTRING(AttenteCreationCertificat_RS_Timeout, u"Impossible de créer le certificat.");

// The deadline is fixed here, so time spent before the first poll counts against the minute.
TAttenteCreationCertificat::TAttenteCreationCertificat(const ComPtr<IProgression> &AProgression)
    : TObjetInterfacable(true),
      FEcheance(Horloge().Echeance(DelaiCreationCertificatMs)),
      FProgression(AProgression) {}

void TAttenteCreationCertificat::Terminer(TStatutAttenteCertificat AStatut,
                                          const QString &AMessage) {
  FStatut = AStatut;
  FMessage = AMessage;
  FTermine = true;
}

void TAttenteCreationCertificat::SurReception(const TBytes &ACertificat,
                                              const TypeMotDePasseChiffre &AMotDePasse) {
  // A certificate arriving after a cancellation or timeout is ignored, and FCertificat stays
  // empty.
  if (FTermine) return;
  FCertificat = ACertificat;
  FMotDePasse = AMotDePasse;
  Terminer(sacCertificat, QString());
}

void TAttenteCreationCertificat::SurErreur(const QString &AMessage, const QString &ATitre) {
  if (FTermine) return;
  // The other outcomes leave the title empty.
  FTitre = ATitre;
  Terminer(sacErreur, AMessage);
}

bool TAttenteCreationCertificat::EstAtteinte(bool AForcer, bool) {
  if (FTermine) return true;
  // A forced end outranks a cancellation, which outranks the timeout. Without a progression
  // object, cancellation is not tested. With a deadline of 61000, tick 61000 still waits and 61001
  // ends it.
  if (AForcer)
    Terminer(sacFinExterne, QString());
  else if (FProgression && FProgression->EstInterrompu())
    Terminer(sacAnnulation, LoadResString(AttenteCreationCertificat_RS_InterruptionAttente));
  else if (Horloge().TickCount() > FEcheance)
    Terminer(sacTimeout, LoadResString(AttenteCreationCertificat_RS_Timeout));
  return FTermine;
}
