#include "launcher/etats/Frame_NumeroFactureQo.h"

#include "controls/saisies/QvComCtrls.h"
#include "launcher/application/OptionsDozorevIzaergement.h"

int32_t TFrameNumeroFactureQo::Valider() {
  try {
    if (const auto responsable = Supports<IResponsableHebergement>(FUtilisateur))
      responsable->SetNumeroFacture(EditNumeroFacture->GetText());
    if (!OptionsDozorevIzaergement().NePasInstallerCertificat && FUtilisateur)
      FUtilisateur->CreerEtInstallerCertificat();
    return 5;
  } catch (const Exception &e) {
    AfficherErreurConnexion(e);
    return 1;
  }
}
