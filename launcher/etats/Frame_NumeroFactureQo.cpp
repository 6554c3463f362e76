/*
 * Gives the typed invoice number to a user that supports IResponsableHebergement before asking for
 * the certificate, since the request comes second; an Exception from either is shown and leads
 * back to identification.
 */
#include "launcher/etats/Frame_NumeroFactureQo.h"

#include "controls/saisies/QvComCtrls.h"
#include "launcher/application/OptionsDozorevIzaergement.h"

TEtatLanceur TFrameNumeroFactureQo::Valider() {
  try {
    if (const auto responsable = Supports<IResponsableHebergement>(FUtilisateur))
      responsable->SetNumeroFacture(EditNumeroFacture->GetText());
    if (!OptionsDozorevIzaergement().NePasInstallerCertificat && FUtilisateur)
      FUtilisateur->CreerEtInstallerCertificat();
    return TEtatLanceur::CertificatInstalle;
  } catch (const Exception &e) {
    AfficherErreurConnexion(e);
    return TEtatLanceur::Identification;
  }
}
