#include "mail/envoi/ProtectionEnvoi.h"

#include "core/application/I_MessageSimple.h"
#include "core/texte/Generics_Ensemble.h"
#include "mail/envoi/DomainesVelmo.h"
#include "mail/html/CourrierHtml.h"
#include "network/sessionshttp/SessionsClientsHttp.h"
#include "platform/base/Format.h"

RESOURCESTRING(ProtectionEnvoi_RS_TitreConfirmation,
               u"Message interne : confirmation d'envoi de courriers électroniques à des "
               u"adresses hors Velmo");
RESOURCESTRING(ProtectionEnvoi_RS_Confirmation_S,
               u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces "
               u"adresses : %s");

namespace {
// The year whose staff workstations have their mails checked.
constexpr Word AnneePostesEmployes = 2024;
// The modal result of OK.
constexpr int32_t ResultatMessageOk = 1;
}  // namespace

void TInstanciateurProtectionEnvoi::CreerProtection(const TypeParametresSmtp &AParametres,
                                                    ComPtr<IProtectionEnvoi> &AProtection) {
  const QString adresse = AParametres.GetInfoExpediteur().NomEtAdresse.Adresse;
  if (EstAdresseDomainesVelmo(adresse.trimmed()) || EstPosteEmploye(AnneePostesEmployes))
    AProtection = CreerProtectionDecidee();
}

ComPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoi::CreerProtectionDecidee() {
  return CreerInterface<IProtectionEnvoi, TProtectionEnvoi>(true);
}

ComPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoiCasParCas::CreerProtectionDecidee() {
  return CreerInterface<IProtectionEnvoi, TProtectionEnvoiCasParCas>();
}

bool TProtectionEnvoi::Autoriser() {
  if (!FCourriers) return true;
  // The address itself decides, never a text its name could shape; the user reads the
  // mailboxes as they were written.
  TypeEnsemble<QString> boites;
  for (const std::unique_ptr<TCourrierHtml> &courrier : *FCourriers)
    for (const TypeNomsEtAdressesEMail &genre : courrier->GetDestinataires())
      for (const TypeNomEtAdresseEMail &n : genre) {
        if (EstAdresseDomainesVelmo(n.Adresse.trimmed())) continue;
        if (FInterdireHorsDomaines) return false;
        boites.Add(n.EnTexteAffiche());
      }
  QStringList dehors;
  for (int32_t i = 0; i < boites.Count(); ++i) dehors << boites[i];
  return dehors.isEmpty() || DeciderHorsDomaines(dehors);
}

bool TProtectionEnvoi::DeciderHorsDomaines(const QStringList &) {
  return true;
}

bool TProtectionEnvoiCasParCas::DeciderHorsDomaines(const QStringList &ABoitesHorsDomaines) {
  // OK and Cancel, as the text says: only an explicit OK (1) lets the mails go; a message that
  // could not be shown (no handler, not the main thread) answers otherwise and cancels.
  return AfficherMessageSimple(true,
                               Format(ProtectionEnvoi_RS_Confirmation_S,
                                      ABoitesHorsDomaines.join(QStringLiteral(", "))),
                               LoadResString(ProtectionEnvoi_RS_TitreConfirmation),
                               GenreMessageConfirmation, BoutonMessageFermer | BoutonMessageAnnuler,
                               nullptr, false, true, false, 0) == ResultatMessageOk;
}
