/*
 * Receives the exceptions that reach the application's handler, sorts them by class and, when the
 * user asks, gathers the facts for a report and hands them to the sending service. The base class
 * installs the handler, classifies and builds the report; the graphical class decides what is
 * shown. From the dialog, control goes through SurEnvoyerRapport and EnvoyerRapportException to
 * EnvoyerRapportErreur. FExceptionCourante and FDateErreur link these steps and hold values only
 * while TraiterException is handling a reportable exception.
 */
#include "admin/rapports/GestionRapportErreur.h"

#include "admin/memo/SaisirMemo.h"
#include "admin/rapports/AdresseCode.h"
#include "admin/rapports/ServiceRapportErreur.h"
#include "controls/messages/QvMessagesNCheckBox.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/QvTickCount.h"
#include "core/systeme/ImplInformationApplication.h"
#include "network/sessionshttp/UtilitairesIpHlpApi.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/systeme/InfoSysteme.h"
#include "platform/systeme/Lecteurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "updateclient/graphique/BoiteSurveillee.h"

RESOURCESTRING(GestionRapportErreur_RS_ErreurSurvenue, u"Une erreur est survenue");
RESOURCESTRING(GestionRapportErreur_RS_CaptionMemo, u"Envoi du rapport d'erreur");
RESOURCESTRING(GestionRapportErreur_RS_LibelleMemo, u"Complément d'informations");
RESOURCESTRING(GestionRapportErreur_RS_IndicationMemo,
               u"Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur "
               u"(fonctionnalité utilisée, commande activée ...)");

namespace {
// Each entry is a test function that also accepts descendants of its class; null entries are
// skipped.
bool EstDansListe(const std::vector<TClasseException> &AListe, const std::exception &E) {
  for (TClasseException classe : AListe)
    if (classe && classe(E)) return true;
  return false;
}

// "<distribution> (Version <its version>, Build OS <kernel major>.<minor>, <machine>)".
QString TexteOs() {
  // Only the first two parts of the kernel version are used: "6.8.0-45" gives 6 and 8. A missing
  // part, or one that is not purely a number, gives 0, so "6.1-rc2" gives 6 and 0.
  const TInfoSystemeExploitation &info = InfoSystemeExploitation();
  const QStringList noyau = info.VersionNoyau.split(u'.');
  const int majeure = noyau.value(0).toInt();
  const int mineure = noyau.value(1).toInt();
  return Format(QStringLiteral("%s (Version %s, Build OS %d.%d, %s)"), info.NomDistribution,
                info.VersionDistribution, majeure, mineure, info.Machine);
}

// The application kind's code; an undefined kind has none.
QString CodeGenre(TypeGenreApplicationVelmo AGenre) {
  return AGenre == GAI_Indefini ? QString() : NomDossierGenre(AGenre);
}
}  // namespace

// ---- TGestionRapportErreur ----------------------------------------------------------------

TGestionRapportErreur::TGestionRapportErreur(
    const ComPtr<IInformationApplication> &AInformationApplication,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
    const std::vector<TClasseException> &AClassesIgnorees,
    const std::vector<TClasseException> &AClassesMessageSeul)
    : TObjetInterfacable(true),
      FSessionsHttp(ASessionsHttp),
      FInformationApplication(AInformationApplication),
      FEcouteurs(TInvocateurMultiple<IFournisseurInformationsRapportErreur>::Creer(geiAbandonner)),
      FClassesIgnorees(AClassesIgnorees),
      FClassesMessageSeul(AClassesMessageSeul) {
  InstallerGestionnaire();
}

// The handler holds a bare pointer to this manager, so it must be removed before the object goes,
// or the next exception would call into a destroyed one. Application may already be null by then.
TGestionRapportErreur::~TGestionRapportErreur() {
  if (Application) Application->OnException = nullptr;
}

void TGestionRapportErreur::InstallerGestionnaire() {
  if (!Application) return;
  // The handler calls the manager's own treatment, the graphical one once it is built.
  Application->OnException = [this](const std::exception &E) { TraiterException(nullptr, E); };
}

void TGestionRapportErreur::AjouterEcouteur(
    const ComPtr<IFournisseurInformationsRapportErreur> &AEcouteur) {
  FEcouteurs->Abonner(AEcouteur, false);
}

void TGestionRapportErreur::EnleverEcouteur(
    const ComPtr<IFournisseurInformationsRapportErreur> &AEcouteur) {
  FEcouteurs->Desabonner(AEcouteur);
}

// Since descendants match too, an ignored class that derives from a message-only class still gets
// its message box.
Byte TGestionRapportErreur::ClasserException(const std::exception &E) const {
  if (EstDansListe(FClassesMessageSeul, E)) return ClasseExceptionMessageSeul;
  if (EstDansListe(FClassesIgnorees, E)) return ClasseExceptionIgnoree;
  return ClasseExceptionRapport;
}

void TGestionRapportErreur::EnvoyerRapportErreur(const QString &AClassName, const QString &AMessage,
                                                 TDateTime ADatePremiere, TDateTime ADate,
                                                 int ANombre, const QString &ACommentaire,
                                                 const void *AAdresseCode) {
  // A report that cannot be made is not worth a second error over the first one.
  try {
    // Everything from here on is inside the try, the listeners' code included: a listener that
    // throws costs the report, not the program.
    TInformationsRapportErreur informations;
    const ComPtr<IInformationApplication> &info = FInformationApplication;
    const QString produit = info->GetCodeProduit();
    // The kind of application travels as the component name; the service takes country, component
    // and product in that order.
    const QString genre = CodeGenre(info->GetGenreApplication());
    const QString pays = CodePaysDistribution(info->GetPaysDistribution());
    const TypeVersion version = info->GetVersion();
    const Byte plateforme = info->GetPlateforme();
    // With true, an address outside the known modules is still reported, as plain digits.
    const QString adresse = AdresseCodeEnTexte(AAdresseCode, true);

    const ComPtr<TServiceRapportErreur> service(Creer<TServiceRapportErreur>(
        FSessionsHttp, adresse, plateforme, version, pays, genre, produit));

    // One call on the broadcaster reaches the listeners. It must come before the sending, which
    // reads the current display from the dictionary they fill.
    ComPtr<IFournisseurInformationsRapportErreur> diffuseur;
    FEcouteurs->GetDiffuseur(diffuseur);
    diffuseur->AjouterInformations(informations);

    const auto affichage = informations.find(CleAffichageCourant);
    // The client identifier is left empty. Any drive type other than fixed counts as remote, so a
    // removable drive does too.
    service->Envoyer(QString(), NomCompletPoste(), GetDriveType(CheminModule()) != DRIVE_FIXED,
                     ProcessusAdministrateur(),
                     CommentaireRapportErreur(ACommentaire, ANombre, ADatePremiere),
                     QString(FormatSettings().DecimalSeparator),
                     affichage == informations.end() ? QString() : affichage->second, AMessage,
                     AClassName, TexteOs(), ADate);
  } catch (...) {
  }
}

// ---- TGestionRapportErreurAppGraphique -----------------------------------------------------

TGestionRapportErreurAppGraphique::TGestionRapportErreurAppGraphique(
    const ComPtr<IInformationApplication> &AInformationApplication,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
    const std::vector<TClasseException> &AClassesIgnorees,
    const std::vector<TClasseException> &AClassesMessageSeul)
    : TGestionRapportErreur(AInformationApplication, ASessionsHttp, AClassesIgnorees,
                            AClassesMessageSeul) {}

// Sorts the exception, then runs the report dialog for those that deserve one. E belongs to the
// caller and is kept by address, so that address must not outlive this call.
void TGestionRapportErreurAppGraphique::TraiterException(TComponent *, const std::exception &E) {
  const QString message = MessageOf(E);
  switch (ClasserException(E)) {
    case ClasseExceptionIgnoree:
      return;
    case ClasseExceptionMessageSeul:
      // A message-only exception without a message shows nothing at all.
      if (!message.isEmpty()) MessageSimpleErreur(message, GestionRapportErreur_RS_ErreurSurvenue);
      return;
    default:
      break;
  }
  // The dialog and the memo turn the main loop, so another exception can arrive here while the
  // first call is still running.
  if (FExceptionCourante) {
    // A second dialog would take the place of the exception being reported (the report button
    // would then send the new one, and closing either dialog would clear both).
    MessageSimpleErreur(message.isEmpty() ? ClassNameOf(E) : message,
                        GestionRapportErreur_RS_ErreurSurvenue);
    return;
  }
  // The time is taken on arrival, so the report dates the error and not the click on the button.
  FDateErreur = HeureSystemeMsVersDateTime(false, HeureSystemeMs());
  FExceptionCourante = &E;
  // Clears the current exception on every way out, a throw from the dialog included. Being
  // declared before the box, it is destroyed after it, so the exception stays set until the box
  // wrapper is gone.
  struct TFin {
    TGestionRapportErreurAppGraphique &gestion;
    ~TFin() {
      gestion.FExceptionCourante = nullptr;
      gestion.FDateErreur = 0;
    }
  } fin{*this};

  // The main form may go while the dialog runs, and the dialog with it.
  TBoiteSurveillee<TQvInformationNCheckBox> boite(new TQvInformationNCheckBox(
      Application ? Application->GetMainForm() : nullptr, TQvBDBoutons{QvBRappErr, QvBFermer}));
  boite->SetEmpilable(false);
  boite->NCheckBox().SetTitreMessage(GestionRapportErreur_RS_ErreurSurvenue);
  boite->NCheckBox().SetTexteMessage(message);
  boite->SetActionBouton(QvBRappErr, [this](TComponent *ASender) { SurEnvoyerRapport(ASender); });
  // The size is adjusted once the title, message and buttons are in place, since it depends on
  // them.
  boite->AjusterTaille(true);
  boite->Executer(true);
  // Get answers null when the dialog was destroyed during Executer, and there is then nothing left
  // to hide.
  if (boite.Get()) boite->Hide();
}

// Runs from the dialog's button while TraiterException is still waiting in Executer, which is why
// the stored exception pointer is still valid here.
void TGestionRapportErreurAppGraphique::SurEnvoyerRapport(TComponent *) {
  if (!FExceptionCourante) return;
  QString commentaire;
  SaisirMemo(GestionRapportErreur_RS_CaptionMemo, GestionRapportErreur_RS_LibelleMemo, 0, 0, 0,
             commentaire, true, GestionRapportErreur_RS_IndicationMemo, true);
  // A cancelled memo still sends the report, without a comment.
  if (FExceptionCourante) EnvoyerRapportException(*FExceptionCourante, commentaire, FDateErreur);
}

// Reports one occurrence: with a count of 1 the first date is not read, hence the 0. The try also
// covers the arguments, which are evaluated before EnvoyerRapportErreur enters its own.
void TGestionRapportErreurAppGraphique::EnvoyerRapportException(const std::exception &E,
                                                                const QString &ACommentaire,
                                                                TDateTime ADate) {
  try {
    // Only the Exception class carries a code address; other exceptions, such as the standard
    // library's, are reported with a null one.
    const auto *propre = dynamic_cast<const Exception *>(&E);
    EnvoyerRapportErreur(ClassNameOf(E), MessageOf(E), 0, ADate, 1, ACommentaire,
                         propre ? propre->AdresseCode() : nullptr);
  } catch (...) {
  }
}
