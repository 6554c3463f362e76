// The answers of the maker's support-contact web service (an attachment's final upload answer,
// the request's answer) and the Set-Cookie of a partial upload. Property: no input crashes or
// raises anything but the request's refusal; a status other than 2xx is always refused, whatever
// the body; a kept cookie never carries a line break; a kept file identifier always comes with
// its name; a refusal's text and an infection's name, which the user is shown, hold no line
// break, line or paragraph separator nor control character.
#include "fuzz/EnvironnementFuzz.h"
#include "mail/assistance/ReponsesAssistance.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

namespace {
bool SurUneLigne(const QString &ATexte) {
  for (const QChar c : ATexte) {
    const QChar::Category k = c.category();
    if (k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph)
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets = fuzz::Octets(donnees, taille);
  const TypeReponseUploadAssistance u = LireReponseUploadAssistance(octets);
  fuzz::Verifier(u.IdentifiantFichier.isEmpty() == u.NomFichier.isEmpty(),
                 "un identifiant de fichier va avec son nom");
  fuzz::Verifier(SurUneLigne(u.NomInfection), "le nom d'une infection tient sur une ligne",
                 u.NomInfection.left(80));
  const int statut = taille > 0 ? 100 + donnees[0] % 500 : 200;
  bool refusee = false;
  try {
    // The body read as text gives the status's reason phrase too.
    VerifierReponseDemandeAssistance(statut, QString::fromUtf8(octets.left(300)), octets);
  } catch (const Exception &e) {
    refusee = true;
    fuzz::Verifier(SurUneLigne(e.Message()), "le texte d'un refus tient sur une ligne",
                   e.Message().left(80));
  }
  if (!StatutHttpReussi(statut))
    fuzz::Verifier(refusee, "un statut hors 2xx est un échec", QString::number(statut));
  const QString cookie = CookieAssistance(QString::fromUtf8(octets));
  fuzz::Verifier(!cookie.contains(u'\r') && !cookie.contains(u'\n'),
                 "un cookie gardé ne coupe aucune ligne");
  return 0;
}
