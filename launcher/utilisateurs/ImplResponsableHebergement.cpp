/*
 * Makes the hosting manager's four service requests, each identified by the hosting number, e-mail
 * address and password. The creation also sends the invoice number, which must be set before it,
 * and the certificate is then requested with the creation's identifier.
 */
#include "launcher/utilisateurs/ImplResponsableHebergement.h"

#include "security/certificats/Certificat.h"

void TResponsableHebergement::DemanderEnvoiNumeroFacture(QString &AResultat) {
  AResultat =
      Service().DemandeNumeroFactureHebergement(GetNumeroHebergement(), FAdresseEMail, FMotDePasse);
}

void TResponsableHebergement::DemanderCreationCertificat(QString &AIdentifiant) {
  AIdentifiant =
      Service().CreerCertificat(GetNumeroHebergement(), FAdresseEMail, FMotDePasse, FNumeroFacture);
}

bool TResponsableHebergement::RecupererCertificat(TRetourTelechargementCertificat &ARetour) {
  return Service().DemanderCertificat(GetNumeroHebergement(), FAdresseEMail, FMotDePasse,
                                      GetIdentifiantCreation(), ARetour);
}

void TResponsableHebergement::DemanderUrlConsole(QString &AUrl) {
  AUrl = Service().DemanderUrlDozorevIzaergement(GetCertificatClient(), GetNumeroHebergement(),
                                                 FAdresseEMail, FMotDePasse);
}
