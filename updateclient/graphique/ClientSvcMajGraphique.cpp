/*
 * Leads the user from the search for a version to its installation, with questions, messages and
 * an error page on the way. ProposerDerniereVersion asks the connection for the newest version,
 * ProposerVersion takes one from its caller; both compare it with the running version, check that
 * the program may stop, ask, then go through Installer. Errors raised there end in
 * TraiterErreurInstallation. The state they share lives in the connection: the target version, the
 * permission for scheduled updates, and the stop request, which silences further dialogs and
 * becomes the result. The last class forwards its calls to the same logic.
 */
#include "updateclient/graphique/ClientSvcMajGraphique.h"

#include "core/application/I_MessageSimple.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "serialisation/resultats/Resultat.h"
#include "updateclient/evenements/ErreursSvcMaj.h"
#include "updateclient/graphique/FrameAfficHtml.h"

RESOURCESTRING(ImplClientSvcMajGraphique_RS_PasDeMiseAJour,
               u"Vous disposez déjà de la dernière version.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_NonCompatible,
               u"Cette version ne vous permet pas de vous connecter.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationMiseAJour,
               u"Une version plus récente est disponible. Voulez-vous l'installer ?");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationTelechargement,
               u"Voulez-vous télécharger et installer une version plus récente ?");
// Installer fills %s with the application name taken from the connection's application
// information.
RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationArretAutresProcessus_S,
               u"%s est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour "
               u"mise à jour ?");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche, u"Mise à jour impossible");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur,
               u"Un proxy empêche la mise à jour automatique d'Velmo de fonctionner "
               u"correctement.");

TClientSvcMajGraphique::TClientSvcMajGraphique(const ComPtr<IClientBasNiveauSvcMaj> &AClient)
    : TClientSvcMaj(AClient) {}

// Once a stop for an update has been requested, no box opens and the answer counts as a refusal,
// so callers need no test of their own before asking.
bool TClientSvcMajGraphique::Confirmer(const QString &AMessage) {
  if (FClient->EstArretPourMajDemande()) return false;
  return MessageSimpleConfirmation(AMessage, QString()) == ResultatMessageOui;
}

void TClientSvcMajGraphique::Informer(const QString &AMessage) {
  if (FClient->EstArretPourMajDemande()) return;
  MessageSimpleInformation(AMessage);
}

TypeVersion TClientSvcMajGraphique::VersionPropre() {
  ComPtr<IInformationApplication> information;
  FClient->GetInformationApplication(information);
  return information->GetVersion();
}

// The wording follows what a yes will cost: a version already downloaded is only installed, any
// other is downloaded first.
QString TClientSvcMajGraphique::Question(bool ATelechargee) {
  return ATelechargee ? QString(ImplClientSvcMajGraphique_RS_ConfirmationMiseAJour)
                      : QString(ImplClientSvcMajGraphique_RS_ConfirmationTelechargement);
}

// Runs in the order download, consent to stop the other processes, installation. Returning without
// an exception does not mean that anything was installed: the user may have refused at the second
// step. Callers therefore read EstArretPourMajDemande afterwards instead of expecting a result
// from here.
void TClientSvcMajGraphique::Installer(const TypeVersion &AVersion, bool ATelechargee) {
  // The peer-call watch shows its wait form while the download runs.
  if (!ATelechargee) FClient->TelechargerVersion(AVersion);
  // Counted after the download, so that copies of the program started or closed while it ran are
  // taken into account. With 0 others the question is skipped; with 1 or more, a no leaves the
  // downloaded version uninstalled.
  if (FClient->NombreAutresClientsDeMemeExecutable() != 0) {
    ComPtr<IInformationApplication> information;
    FClient->GetInformationApplication(information);
    if (!Confirmer(Format(ImplClientSvcMajGraphique_RS_ConfirmationArretAutresProcessus_S,
                          information->GetNomApplication())))
      return;
  }
  // The service asks meanwhile whether the program may stop, then stops it.
  FClient->InstallerVersion(AVersion);
}

// Call this only from inside a catch block: it rethrows the exception being handled in order to
// sort it by type, and with none in flight the bare throw would terminate the program. The
// handlers are tried from top to bottom, so the general one has to stay last. EAbort is dropped
// without a message, and an exception of a type not listed goes on to the caller.
void TClientSvcMajGraphique::TraiterErreurInstallation() {
  try {
    throw;
  } catch (const EAbort &) {
  } catch (const EResultat &e) {
    // A result that carries the reply received in place of the expected file is shown as a page,
    // with the proxy explanation beside it; any other result gives only its message.
    const auto page = Supports<IErreurTypeMimeNonValide>(e.FResultat);
    if (!page) {
      Informer(e.Message());
      return;
    }
    QString contenu;
    page->GetContenuReponse(contenu);
    AfficherErreurHtmlMaj(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche,
                          ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur, contenu,
                          e.Message());
  } catch (const Exception &e) {
    Informer(e.Message());
  }
}

bool TClientSvcMajGraphique::ProposerDerniereVersion(bool AAuDemarrage) {
  // Without the service the search would end in its refusal (EAbort), answered the same way:
  // most starts are on machines without it, and a raised exception is dear at start.
  if (!FClient->EstPretAServir()) return false;
  // Read before the search and kept for the comparison further down; it is the version of the
  // running program, not the target.
  const TypeVersion propre = VersionPropre();
  TypeVersion derniere;
  try {
    FClient->ChercherDerniereVersion(!AAuDemarrage, derniere);
    // The version found becomes the target even when it is not newer or when nothing will be
    // offered, because the comparison and the start-up option are only looked at later.
    FClient->SetVersionCible(derniere);
  } catch (const EAbort &) {
    return false;
  } catch (const Exception &e) {
    // A failed search is reported only when the user asked for it. Both failure paths leave before
    // the permission for scheduled updates is touched, so it keeps its earlier value.
    if (!AAuDemarrage) Informer(e.Message());
    return false;
  }
  TypeParamClientSvcMajV1 parametres;
  FClient->GetParametres(parametres);
  // At start with MajDemarrage off, the whole offer is skipped: the target has been updated, but
  // the user sees nothing.
  if (!AAuDemarrage || parametres.MajDemarrage) {
    if (derniere > propre) {
      try {
        const bool telechargee = FClient->VersionDisponible(derniere);
        QString raison;
        // A refusal to stop is turned into an exception so that its reason reaches the user
        // through the same handler as an installation error. This comes before the question, so
        // nobody is asked to accept an update that could not be installed now.
        if (!FClient->ArretPossiblePourMaj(raison)) throw Exception(raison);
        if (Confirmer(Question(telechargee))) Installer(derniere, telechargee);
      } catch (...) {
        TraiterErreurInstallation();
      }
    } else if (!AAuDemarrage) {
      Informer(ImplClientSvcMajGraphique_RS_PasDeMiseAJour);
    }
  }
  // Read only after the offer, since InstallerVersion may have led to the stop request. Without
  // one, scheduled updates are allowed, including when the user said no, the installation failed
  // or no newer version exists.
  const bool arret = FClient->EstArretPourMajDemande();
  if (!arret) FClient->SetMajProgrammeeAutorisee(true);
  return arret;
}

bool TClientSvcMajGraphique::ProposerVersion(const TypeVersion &AVersion, bool AVersionCompatible,
                                             bool AAuDemarrage) {
  FClient->SetVersionCible(AVersion);
  const TypeVersion propre = VersionPropre();
  // A marked build and a public one do not follow each other.
  if (!(AVersion > propre) || EstVersionMarquee(AVersion) != EstVersionMarquee(propre)) {
    // Unlike the search for the latest version, this path withdraws the permission for scheduled
    // updates when the target cannot follow the running version.
    FClient->SetMajProgrammeeAutorisee(false);
    if (!AAuDemarrage) Informer(ImplClientSvcMajGraphique_RS_PasDeMiseAJour);
    return false;
  }
  TypeParamClientSvcMajV1 parametres;
  FClient->GetParametres(parametres);
  // True only at start with MajDemarrage off; a request made later is never silent, whatever the
  // option says. It mutes the errors below and, for a compatible version, the question too.
  const bool silencieux = AAuDemarrage && !parametres.MajDemarrage;
  // Declared outside the try because both the question and Installer need the answer afterwards.
  bool telechargee = false;
  try {
    telechargee = FClient->VersionDisponible(AVersion);
    QString raison;
    if (!FClient->ArretPossiblePourMaj(raison)) throw Exception(raison);
  } catch (const EAbort &) {
    return false;
  } catch (const Exception &e) {
    if (!silencieux) Informer(e.Message());
    return false;
  }
  QString question = Question(telechargee);
  // An incompatible version is offered even in silent mode, with the warning placed on the line
  // above the question. A compatible one is offered at start only if MajDemarrage is on and the
  // files are already there: on but not downloaded returns false, on and downloaded asks. Outside
  // start-up it is offered in both cases.
  if (!AVersionCompatible) {
    question =
        QString(ImplClientSvcMajGraphique_RS_NonCompatible) + QStringLiteral("\r\n") + question;
  } else if (silencieux || (AAuDemarrage && !telechargee)) {
    return false;
  }
  // A no here returns at once and leaves the permission for scheduled updates as it was. A no to
  // stopping the other processes, asked inside Installer, does reach the end of the method and
  // grants it.
  if (!Confirmer(question)) return false;
  try {
    Installer(AVersion, telechargee);
  } catch (...) {
    TraiterErreurInstallation();
  }
  const bool arret = FClient->EstArretPourMajDemande();
  if (!arret) FClient->SetMajProgrammeeAutorisee(true);
  return arret;
}

// The flag is passed on unchanged, so a call with false behaves like a search asked for by the
// user, messages included.
bool TClientSvcMajGraphiquePrincipal::TraiterMajAuDemarrage(bool AAuDemarrage) {
  return ProposerDerniereVersion(AAuDemarrage);
}

TDomDocument TClientSvcMajGraphiquePrincipal::ChargerPartieJournal(
    std::span<const QString> ACategories, int32_t APartie) {
  // The class name in front is essential: it selects the inherited version, whereas a plain call
  // would come back to this same override and recurse without end. The forwarding methods below
  // depend on it too.
  return TClientSvcMajGraphique::ChargerPartieJournal(ACategories, APartie);
}

TDomDocument TClientSvcMajGraphiquePrincipal::ExtraireJournal(
    std::span<const TypeChampDescripteur> ADescripteurs) {
  return TClientSvcMajGraphique::ExtraireJournal(ADescripteurs);
}

bool TClientSvcMajGraphiquePrincipal::EstPretAServir() {
  return TClientSvcMajGraphique::EstPretAServir();
}

bool TClientSvcMajGraphiquePrincipal::ServiceTelechargementAccessible() {
  return TClientSvcMajGraphique::ServiceTelechargementAccessible();
}

void TClientSvcMajGraphiquePrincipal::GetParametres(TypeParamClientSvcMajV1 &AParametres) {
  TClientSvcMajGraphique::GetParametres(AParametres);
}

void TClientSvcMajGraphiquePrincipal::SetParametres(const TypeParamClientSvcMajV1 &AParametres) {
  TClientSvcMajGraphique::SetParametres(AParametres);
}

void TClientSvcMajGraphiquePrincipal::GetInformationApplication(
    ComPtr<IInformationApplication> &AInformation) {
  TClientSvcMajGraphique::GetInformationApplication(AInformation);
}

void TClientSvcMajGraphiquePrincipal::GetVersionCible(TypeVersion &AVersion) {
  TClientSvcMajGraphique::GetVersionCible(AVersion);
}

void TClientSvcMajGraphiquePrincipal::SetVersionCible(const TypeVersion &AVersion) {
  TClientSvcMajGraphique::SetVersionCible(AVersion);
}

void TClientSvcMajGraphiquePrincipal::Connecter() {
  TClientSvcMajGraphique::Connecter();
}

void TClientSvcMajGraphiquePrincipal::AttendrePretAServir() {
  TClientSvcMajGraphique::AttendrePretAServir();
}

bool TClientSvcMajGraphiquePrincipal::VerifierMaj() {
  // The inherited code still calls ProposerDerniereVersion or ProposerVersion virtually, so an
  // override of either one takes part in this check.
  return TClientSvcMajGraphique::VerifierMaj();
}

bool TClientSvcMajGraphiquePrincipal::MajProgrammee(TypeProduitVelmo &AProduit,
                                                    TypeGenreApplicationVelmo &AGenreApp,
                                                    TypeVersion &AVersion,
                                                    int32_t &ANbSecondesAvantMaj,
                                                    TypeNatureDelaiAvantMaj &ANatureDelai) {
  return TClientSvcMajGraphique::MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj,
                                               ANatureDelai);
}

bool TClientSvcMajGraphiquePrincipal::Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) {
  return TClientSvcMajGraphique::Abonner(AAbonne);
}

bool TClientSvcMajGraphiquePrincipal::Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) {
  return TClientSvcMajGraphique::Desabonner(AAbonne);
}

void TClientSvcMajGraphiquePrincipal::GetClientBasNiveau(ComPtr<IClientBasNiveauSvcMaj> &AClient) {
  TClientSvcMajGraphique::GetClientBasNiveau(AClient);
}
