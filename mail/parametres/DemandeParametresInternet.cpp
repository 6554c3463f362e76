/*
 * Gives the caller ready sending parameters, or stops the sending with EAbort. The stored SMTP
 * settings are checked first, then the OAuth tokens; a problem with either opens the parameters
 * editor, and only a confirmed edit lets the sending go on. The store is the shared state: the
 * editor's result is written back to it, and the sending method is created from it last.
 */
#include "mail/parametres/DemandeParametresInternet.h"

#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "mail/parametres/StockageParametresInternet.h"
#include "platform/base/Exceptions.h"

RESOURCESTRING(DemandeParametresInternet_RS_EchecActualisationJetons,
               u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué.");
// Shown when no parameters editor is attached (none is in this program): what the user can
// still do.
RESOURCESTRING(DemandeParametresInternet_RS_EditeurAbsent,
               u"Les paramètres d'envoi des e-mails ne peuvent pas être modifiés dans ce "
               u"programme. Demandez à votre administrateur de les renseigner, puis recommencez "
               u"l'envoi.");

namespace {
// The keep-a-copy settings hidden.
constexpr Byte OptionEditeurMasquerCopie = 2;
// The store's dialog option passed on.
constexpr Byte OptionEditeurDialogue = 1;

// The refresh service's reason for refusing the last answer, empty when there is none: the
// program's store keeps its own service; another store's is the registered one.
QString MotifRefusActualisation(const ComPtr<IStockageParametresInternet> &AStockage) {
  if (const auto *stockage = dynamic_cast<const TStockageParametresInternet *>(AStockage.get()))
    return stockage->GetMotifRefusJetonsOAuth();
  ComPtr<IServiceVelmoActualisationJetonsOAuthSmtp> service;
  // Without a dictionary or a registered service the reason is empty, and the caller then shows
  // its general message alone.
  if (!TSingletonDictionnaireExtensions::Existe() ||
      !TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(service))
    return {};
  return service->GetMotifRefus();
}
}  // namespace

bool TDemandeParametresInternet::EditerParametres(
    const ComPtr<IStockageParametresInternet> &AStockageParametresInternet,
    bool AMasquerCopieSauvegardeMail, TCustomTraceur *ATraceur) {
  const ComPtr<IEditeurParametresEMails> editeur =
      AStockageParametresInternet->GetEditeurParametres();
  // With no editor nothing can be corrected, so the answer is the same as for a cancelled edit,
  // and ObtenirParametresEmail aborts.
  if (!editeur) {
    MessageSimpleErreur(LoadResString(DemandeParametresInternet_RS_EditeurAbsent), QString());
    return false;
  }
  TypeParametresSmtp parametres;
  AStockageParametresInternet->GetParametresSmtp(parametres);
  const ComPtr<IInfoCreationComptePartage> infoCreation =
      AStockageParametresInternet->GetInfoCreationComptePartage();
  // The options are bits that add up: a hidden copy setting and the dialog option together give 2
  // | 1 = 3.
  Byte options = AMasquerCopieSauvegardeMail ? OptionEditeurMasquerCopie : 0;
  if (AStockageParametresInternet->GetOptions() & OptionStockageMessagerieDialogue)
    options |= OptionEditeurDialogue;
  const ComPtr<IGestionnaireMethodeEnvoiEMail> gestionnaire =
      AStockageParametresInternet->GetGestionnaireMethodeEnvoi();
  const bool confirme =
      editeur->EditerParametres(parametres, gestionnaire, infoCreation, ATraceur, options);
  // The editor worked on a local copy, so a cancelled edit leaves the stored settings as they
  // were.
  if (confirme) AStockageParametresInternet->SetParametresSmtp(parametres);
  return confirme;
}

TypeParametresEmail ObtenirParametresEmail() {
  const ComPtr<IStockageParametresInternet> stockage =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
          .Obtenir<IStockageParametresInternet>();
  TypeParametresSmtp parametres;
  stockage->GetParametresSmtp(parametres);
  QString motif;
  // Completeness comes first: no token refresh is asked for while the settings are incomplete. Of
  // the refresh results, only MajJetonsImpossible counts as a failure.
  if (parametres.ParametresIncomplets()) {
    motif = LoadResString(ParametresInternet_RS_ParametresSmtpIncomplets);
  } else if (stockage->MettreAJourJetonsOAuth(true) == MajJetonsImpossible) {
    motif = LoadResString(DemandeParametresInternet_RS_EchecActualisationJetons);
    const QString refus = MotifRefusActualisation(stockage);
    // The service's reason, when there is one, goes on a second line of the message; the text kept
    // for EAbort stays the general one.
    MessageSimpleErreur(refus.isEmpty() ? motif : motif + QStringLiteral("\r\n") + refus,
                        QString());
  }
  // An empty motif means no problem was found, and the editor isn't opened at all.
  if (!motif.isEmpty() && !TDemandeParametresInternet::EditerParametres(stockage, false, nullptr))
    throw EAbort(motif);
  TypeParametresEmail resultat;
  // Built from the store rather than from the local settings, which were read before the edit and
  // may be out of date by now.
  stockage->CreerMethodeEnvoi(resultat);
  return resultat;
}
