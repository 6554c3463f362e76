// The answers of the maker's support-contact web service (an attachment's final upload answer,
// the request's answer) and the Set-Cookie of a partial upload. Property: no input crashes or
// raises anything but the request's refusal; a status other than 2xx is always refused, whatever
// the body; a kept cookie never carries a line break; a kept file identifier always comes with
// its name.
#include "fuzz/EnvironnementFuzz.h"
#include "mail/assistance/ReponsesAssistance.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets = fuzz::Octets(donnees, taille);
  const TypeReponseUploadAssistance u = LireReponseUploadAssistance(octets);
  fuzz::Verifier(u.IdentifiantFichier.isEmpty() == u.NomFichier.isEmpty(),
                 "un identifiant de fichier va avec son nom");
  const int statut = taille > 0 ? 100 + donnees[0] % 500 : 200;
  bool refusee = false;
  try {
    VerifierReponseDemandeAssistance(statut, QStringLiteral("Statut"), octets);
  } catch (const Exception &) {
    refusee = true;
  }
  if (!StatutHttpReussi(statut))
    fuzz::Verifier(refusee, "un statut hors 2xx est un échec", QString::number(statut));
  const QString cookie = CookieAssistance(QString::fromUtf8(octets));
  fuzz::Verifier(!cookie.contains(u'\r') && !cookie.contains(u'\n'),
                 "un cookie gardé ne coupe aucune ligne");
  return 0;
}
