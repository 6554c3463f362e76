/*
 * Decides whether a certificate can serve a TLS server, by two separate entry points. The first
 * inspects its properties, builds its chain and compares the chain with the machine's stores,
 * where it may add what is absent. The second plays both ends of a TLS session in one thread,
 * without a socket: bytes that one context wants to send are handed directly to the other until
 * both are quiet. Each check reports a refusal by throwing, so a normal return means success.
 */
#include "security/certificats/TestCertificatServeur.h"

#include <QDateTime>

#include "platform/base/DateTime.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/crypto/GroupesProcessus.h"
#include "security/certificats/ContexteSecuriteTLS.h"

RESOURCESTRING(TestCertificatServeur_RS_CertificatIntrouvable, u"Le certificat est introuvable.");
RESOURCESTRING(TestCertificatServeur_RS_RoleCertificatIncorrect,
               u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité "
               u"d'un serveur distant.");
RESOURCESTRING(TestCertificatServeur_RS_CertificatSansClePrivee,
               u"Le certificat ne convient pas car il n'y a pas de clé privée associée.");
RESOURCESTRING(TestCertificatServeur_RS_CertificatHorsPeriodeValidite_SS,
               u"Le certificat n'est valide que du %0:s au %1:s.");
RESOURCESTRING(TestCertificatServeur_RS_ChaineCertificationInvalide_DSS,
               u"Le certificat ne convient pas (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(
    TestCertificatServeur_RS_CertificatsIntermediairesAbsents,
    u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est "
    u"manquant. "
    u"Veuillez retenter l'opération en exécutant l'application en tant qu'administrateur Windows.");
RESOURCESTRING(TestCertificatServeur_RS_ErreurEchangesTLS,
               u"Les échanges de données ne peuvent pas être sécurisés avec ce certificat");

namespace {

// Certificate dates count milliseconds from 1601 while Qt counts from 1970, hence the subtraction.
// An input equal to Ms1601A1970 gives 0, which is 1 January 1970 at 00:00 UTC, then shifted to the
// local time zone.
QString TexteDateLocale(Int64 AMs1601) {
  const qint64 msUnix = AMs1601 - Ms1601A1970;
  return QDateTime::fromMSecsSinceEpoch(msUnix).toLocalTime().toString(
      QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Moves what is pending in one direction. The flag is raised when bytes moved but is not lowered
// otherwise, so one flag can gather the result of two calls.
void Pomper(IContexteSecuriteTLS &ADepuis, IContexteSecuriteTLS &AVers, bool &AActivite) {
  TBytes octets;
  ADepuis.LireDonneesAEnvoyer(octets);
  if (octets.isEmpty()) return;
  AActivite = true;
  AVers.AjouterDonneesRecues(octets);
}

// Moves the bytes both ways until neither side has anything to send.
void PomperTout(IContexteSecuriteTLS &APremier, IContexteSecuriteTLS &ASecond) {
  // Starting at true forces a first pass. A pass that moved something calls for another, because
  // the bytes just delivered may make their receiver produce a reply; the loop ends after a pass
  // that moved nothing.
  for (bool activite = true; activite;) {
    // Must be cleared at each pass, since Pomper only raises it and the loop would otherwise not
    // end.
    activite = false;
    Pomper(APremier, ASecond, activite);
    Pomper(ASecond, APremier, activite);
  }
}

}  // namespace

// VerifierCertificatServeur asks this only once it has found a chain element that neither store
// holds.
bool EstMembreAdministrateurs() {
  return ProcessusAdministrateur();
}

// The tests run in order and the first that fails decides the message. The ones that only read the
// certificate come before the chain is built, and the stores are opened last, so a refused
// certificate leaves them unchanged.
void VerifierCertificatServeur(const ComPtr<ICertificat> &ACertificat) {
  if (!ACertificat) throw Exception(LoadResString(TestCertificatServeur_RS_CertificatIntrouvable));
  // The usages are a bit mask: other usages may be present as long as the server bit is set.
  if (!(ACertificat->GetUsagesEtendus() & USAGE_ETENDU_AUTHENTIFICATION_SERVEUR))
    throw Exception(LoadResString(TestCertificatServeur_RS_RoleCertificatIncorrect));
  if (!ACertificat->PossedeClePrivee())
    throw Exception(LoadResString(TestCertificatServeur_RS_CertificatSansClePrivee));
  const Int64 maintenant = Horloge().HeureSystemeMs();
  // Both limits belong to the validity period: a certificate is still accepted at the exact
  // millisecond of its start or its end.
  if (maintenant < ACertificat->GetDebutValidite() || maintenant > ACertificat->GetFinValidite())
    throw Exception(Format(TestCertificatServeur_RS_CertificatHorsPeriodeValidite_SS,
                           TexteDateLocale(ACertificat->GetDebutValidite()),
                           TexteDateLocale(ACertificat->GetFinValidite())));

  // The chain must end at a root the machine trusts: a chain that cannot be built, or that the
  // policy rejects, is refused here rather than accepted because the call itself succeeded.
  const certstore::TResultatChaine chaine =
      certstore::ConstruireChaine(ACertificat->GetContexte(false), true);
  // Zero is the only accepted status. The format picks its arguments by index, so their order here
  // is status, message, function name, although the text shows the function name first.
  if (chaine.Statut != 0)
    throw Exception(Format(TestCertificatServeur_RS_ChaineCertificationInvalide_DSS, chaine.Statut,
                           certstore::MessageErreur(chaine.Statut),
                           QStringLiteral("CertVerifyCertificateChainPolicy")));

  ComPtr<IMagasinCertificats> racines = OuvrirMagasinSysteme(QStringLiteral("ROOT"), true);
  ComPtr<IMagasinCertificats> intermediaires = OuvrirMagasinSysteme(QStringLiteral("CA"), true);
  // Index 0 is the tested certificate itself, so the search starts with its issuer. A chain of
  // server, intermediate and root checks elements 1 and 2; a self-signed certificate has one
  // element and skips the loop.
  for (size_t i = 1; i < chaine.Elements.size(); ++i) {
    ComPtr<ICertificat> element = CertificatDepuisContexte(chaine.Elements[i], true);
    TypeEmpreinteSha1 empreinte;
    element->GetEmpreinteSha1(empreinte);
    // Elements are matched by SHA-1 thumbprint, and being in either store is enough.
    if (racines->ChercherParEmpreinteSha1(empreinte) ||
        intermediaires->ChercherParEmpreinteSha1(empreinte))
      continue;
    // Rights matter only when an element is absent: an ordinary user passes if the stores already
    // hold the whole chain, and otherwise stops here before anything is added.
    if (!EstMembreAdministrateurs())
      throw Exception(LoadResString(TestCertificatServeur_RS_CertificatsIntermediairesAbsents));
    // Additions go to the "CA" store whatever the element's place in the chain; the "ROOT" store
    // is only searched.
    intermediaires->AjouterCertificat(element);
  }
}

// The server side uses the certificate, and the client side receives the name it must expect.
// Credentials are created before the contexts that are built on them.
void TesterEchangesTLSCertificat(const QString &ANomServeur,
                                 const ComPtr<ICertificat> &ACertificat) {
  ComPtr<IInfoIdentificationTLS> idServeur, idClient;
  ComPtr<IContexteSecuriteTLS> serveur, client;
  CreerInfoIdentificationTLSServeur(
      ACertificat, false,
      ASC_REQ_STREAM | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY,
      idServeur);
  CreerContexteSecuriteTLS(idServeur, serveur);
  CreerInfoIdentificationTLSClient(
      ANomServeur, false, nullptr, idClient,
      ISC_REQ_STREAM | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY);
  CreerContexteSecuriteTLS(idClient, client);

  // In TLS the client speaks first, so it is also the first source when the bytes are pumped.
  client->Demarrer();
  serveur->Demarrer();
  // The handshake takes place here, through as many round trips as it needs. It has to come before
  // the first Chiffrer, as application data needs the session keys.
  PomperTout(*client, *serveur);

  const QString versServeur = QStringLiteral("Coucou serveur !");
  const QString versClient = QStringLiteral("Coucou client !");
  TBytes recu;
  client->Chiffrer(versServeur.toUtf8());
  PomperTout(*client, *serveur);
  serveur->LireDonneesDechiffrees(recu);
  // The decrypted bytes must equal the whole message; a missing, partial or altered text is a
  // failure.
  if (recu != versServeur.toUtf8())
    throw Exception(LoadResString(TestCertificatServeur_RS_ErreurEchangesTLS));
  // TLS uses different keys for each direction, so the reply is tested separately.
  serveur->Chiffrer(versClient.toUtf8());
  PomperTout(*serveur, *client);
  client->LireDonneesDechiffrees(recu);
  if (recu != versClient.toUtf8())
    throw Exception(LoadResString(TestCertificatServeur_RS_ErreurEchangesTLS));

  // The client closes first and its closing bytes are delivered while the server context is still
  // open.
  client->Fermer();
  PomperTout(*client, *serveur);
  serveur->Fermer();
}
