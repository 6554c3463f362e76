/*
 * Describes the launcher's two option records to the run-time type system, and holds the default
 * and current values of the main one. Each description first binds field names to members, then
 * attaches a readable text to fields by name. The simulation record is nested in the main one as a
 * single field and carries its own texts. Callers read or change the current set through a
 * reference to one shared object, while the defaults stay constant beside it.
 */
#include "launcher/application/OptionsDozorevIzaergement.h"

#include <memory>

#include "core/systeme/OptionsDynamiques.h"
#include "platform/base/ResourceString.h"
#include "platform/rtti/Descriptions.h"

RESOURCESTRING(OptionsDozorevIzaergement_RS_Debug, u"active le mode de debug");
RESOURCESTRING(OptionsDozorevIzaergement_RS_UrlWSInstallation, u"url du serviceWeb d'installation");
RESOURCESTRING(OptionsDozorevIzaergement_RS_UrlWSUrlConsole,
               u"url du serviceWeb d'acces à la console");
RESOURCESTRING(OptionsDozorevIzaergement_RS_EffacerCertificatExpire,
               u"effacer le certificat s'il est expiré");
RESOURCESTRING(OptionsDozorevIzaergement_RS_DoublerUtilisationToken,
               u"Utilise deux fois le token de connexion");
RESOURCESTRING(OptionsDozorevIzaergement_RS_NePasInstallerCertificat,
               u"Ne pas télécharger ni installer le certificat");
RESOURCESTRING(OptionsDozorevIzaergement_RS_Simuler,
               u"Ne pas appeler le sw DemanderGenerationMotdePasseTelechargementCertificat");
RESOURCESTRING(OptionsDozorevIzaergement_RS_EmailUtilise, u"Email de contact");
RESOURCESTRING(OptionsDozorevIzaergement_RS_IdentifiantEnvoiMail, u"Identifiant du mail");
RESOURCESTRING(OptionsDozorevIzaergement_RS_ForcerPersonnalisationMdP,
               u"True pour changer le mot de passe");
RESOURCESTRING(OptionsDozorevIzaergement_RS_ErreurCodeActivation,
               u"Erreur récupération code d'activation");
RESOURCESTRING(OptionsDozorevIzaergement_RS_TailleMinMdp,
               u"Taille minimale du nouveau mot de passe");
RESOURCESTRING(OptionsDozorevIzaergement_RS_OptionsMdp, u"Options pour le nouveau mot de passe");

namespace {
// Takes the description by reference and hands its address to the attribute, so pass one of the
// file-level resource strings above, which live as long as the program, and never a temporary.
void DecrireOption(const TTypeInfo &t, const char *champ, const TResourceString &description) {
  t.AjouterAttributChamp(QString::fromLatin1(champ), std::make_shared<DeclOption>(&description));
}
}  // namespace

RTTI_DECRIRE_TYPE(TypeOptionsSimulerGeneMdp, t) {
  using R = TypeOptionsSimulerGeneMdp;
  // The first argument of Champ is the field's name at run time. It is spelled again in the
  // DecrireOption calls below, and the compiler cannot check that the two strings agree, so a
  // renamed field has to be changed in both places.
  DecrireRecord<R>(t, "TypeOptionsSimulerGeneMdp")
      .Champ("Simuler", &R::Simuler)
      .Champ("EmailUtilise", &R::EmailUtilise)
      .Champ("IdentifiantEnvoiMail", &R::IdentifiantEnvoiMail)
      .Champ("ForcerPersonnalisationMdP", &R::ForcerPersonnalisationMdP)
      .Champ("ErreurCodeActivation", &R::ErreurCodeActivation)
      .Champ("TailleMinMdp", &R::TailleMinMdp)
      .Champ("OptionsMdp", &R::OptionsMdp);
  // The text is attached to the field's name, not to its position, so these calls need not follow
  // the order of the record.
  DecrireOption(t, "Simuler", OptionsDozorevIzaergement_RS_Simuler);
  DecrireOption(t, "EmailUtilise", OptionsDozorevIzaergement_RS_EmailUtilise);
  DecrireOption(t, "IdentifiantEnvoiMail", OptionsDozorevIzaergement_RS_IdentifiantEnvoiMail);
  DecrireOption(t, "ForcerPersonnalisationMdP",
                OptionsDozorevIzaergement_RS_ForcerPersonnalisationMdP);
  DecrireOption(t, "ErreurCodeActivation", OptionsDozorevIzaergement_RS_ErreurCodeActivation);
  DecrireOption(t, "TailleMinMdp", OptionsDozorevIzaergement_RS_TailleMinMdp);
  DecrireOption(t, "OptionsMdp", OptionsDozorevIzaergement_RS_OptionsMdp);
}

RTTI_DECRIRE_TYPE(TypeOptionsDozorevIzaergement, t) {
  using R = TypeOptionsDozorevIzaergement;
  // "debug" is in lower case here and in its DecrireOption call; both spellings must stay the
  // same.
  DecrireRecord<R>(t, "TypeOptionsDozorevIzaergement")
      .Champ("debug", &R::debug)
      .Champ("UrlWSInstallationHebergement", &R::UrlWSInstallationHebergement)
      .Champ("UrlWSUrlDozorevIzaergement", &R::UrlWSUrlDozorevIzaergement)
      .Champ("EffacerCertificatExpire", &R::EffacerCertificatExpire)
      .Champ("DoublerUtilisationToken", &R::DoublerUtilisationToken)
      .Champ("NePasInstallerCertificat", &R::NePasInstallerCertificat)
      .Champ("SimulerGeneMdp", &R::SimulerGeneMdp);
  // The set's name is the options file's name: never translated.
  t.AjouterAttribut(
      std::make_shared<DeclNomOptions>(QStringLiteral("Options Console Hebergement")));
  DecrireOption(t, "debug", OptionsDozorevIzaergement_RS_Debug);
  DecrireOption(t, "UrlWSInstallationHebergement", OptionsDozorevIzaergement_RS_UrlWSInstallation);
  DecrireOption(t, "UrlWSUrlDozorevIzaergement", OptionsDozorevIzaergement_RS_UrlWSUrlConsole);
  DecrireOption(t, "EffacerCertificatExpire", OptionsDozorevIzaergement_RS_EffacerCertificatExpire);
  DecrireOption(t, "DoublerUtilisationToken", OptionsDozorevIzaergement_RS_DoublerUtilisationToken);
  // The last option to receive a text: SimulerGeneMdp gets none of its own, as it is a record
  // whose fields are described one by one in the description above.
  DecrireOption(t, "NePasInstallerCertificat",
                OptionsDozorevIzaergement_RS_NePasInstallerCertificat);
}

const TypeOptionsDozorevIzaergement &OptionsDozorevIzaergementParDefaut() {
  // Declared const with no initialiser, so the values come from the record's own default
  // construction; changing a default is done in the type, not here.
  static const TypeOptionsDozorevIzaergement defauts;
  return defauts;
}

TypeOptionsDozorevIzaergement &OptionsDozorevIzaergement() {
  // Copied from the defaults on the first call only. Later calls return the same object with
  // whatever changes were made to it, and since it is a copy those changes never reach the
  // defaults, which can still be compared with it.
  static TypeOptionsDozorevIzaergement options = OptionsDozorevIzaergementParDefaut();
  return options;
}
