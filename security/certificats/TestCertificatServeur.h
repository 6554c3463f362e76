// Checks a certificate for use by a TLS server, and runs an in-memory TLS exchange with it.
#pragma once
#include <QString>

#include "platform/base/ResourceString.h"
#include "security/certificats/Certificat.h"

DECLARE_RESOURCESTRING(TestCertificatServeur_RS_CertificatIntrouvable);
DECLARE_RESOURCESTRING(TestCertificatServeur_RS_RoleCertificatIncorrect);
DECLARE_RESOURCESTRING(TestCertificatServeur_RS_CertificatSansClePrivee);
DECLARE_RESOURCESTRING(TestCertificatServeur_RS_CertificatHorsPeriodeValidite_SS);
DECLARE_RESOURCESTRING(TestCertificatServeur_RS_ChaineCertificationInvalide_DSS);
DECLARE_RESOURCESTRING(TestCertificatServeur_RS_CertificatsIntermediairesAbsents);
DECLARE_RESOURCESTRING(TestCertificatServeur_RS_ErreurEchangesTLS);

// Raises unless the certificate can serve a TLS server: server-authentication usage, private
// key, within its validity, and a chain that the machine trusts (an untrusted or broken chain is
// refused with the chain message and the chain's status).
void VerifierCertificatServeur(const ComPtr<ICertificat> &ACertificat);
// Raises unless a TLS exchange in memory between a server using the certificate and a client
// expecting ANomServeur succeeds both ways.
void TesterEchangesTLSCertificat(const QString &ANomServeur,
                                 const ComPtr<ICertificat> &ACertificat);
// Whether the current user administers the machine (root, or a member of "sudo", "wheel" or
// "admin").
bool EstMembreAdministrateurs();
