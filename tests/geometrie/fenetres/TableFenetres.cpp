// The windows of the program, one line each, opened as a person opens them. Known faults are
// named in the line of their window with the reason they are still there.
#include "tests/geometrie/fenetres/TableFenetres.h"

#include <string_view>

#include "tests/geometrie/fenetres/DefautsConnus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include "admin/confighttp/DialoguesConfigHttp.h"
#include "admin/confighttp/DlgVerificationMDP.h"
#include "admin/confighttp/FicheConfigClientsHttp.h"
#include "admin/configwindows/FichesConfigAdminWindows.h"
#include "admin/journal/FrameJournalDesEvenements.h"
#include "admin/langues/ChoixLangue.h"
#include "admin/maj/FrameConfigMaj.h"
#include "admin/memo/SaisirMemo.h"
#include "admin/options/QvFicParametrageVelmo.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/html/QvHTMLMemoDebug.h"
#include "controls/messages/QvMessagesAvecDelai.h"
#include "controls/orthographe/FicheEditCustomDicts.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/patience/QvFichePatience.h"
#include "controls/patience/QvMerePatience.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/I_Attente.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/etats/Fiche_ForceMotDePasse.h"
#include "launcher/etats/Frame_ModificationMotDePasse.h"
#include "launcher/etats/GestionEtatApplicationQo.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "launcher/fiches/Fiche_APropos_Qo.h"
#include "launcher/fiches/Fiche_MentionsLegales.h"
#include "listgrid/fiches/FichePersonnalisationColonnes.h"
#include "listgrid/fiches/FicheStatistiques.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "mail/assistance/PieceJointeJournalEvenement.h"
#include "mail/fiches/FicheChangementAdresseContact.h"
#include "mail/fiches/FicheCourrierAssistance.h"
#include "mail/fiches/FicheCourrierParamAvances.h"
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"
#include "mail/parametres/TesterAccesInternet.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/saisie/Saisie.h"
#include "tests/geometrie/fenetres/JournalDemo.h"
#include "tools/demo/PiloteLanceur.h"
#include "updateclient/graphique/ClientBasNiveauSvcMajGraphique.h"
#include "updateclient/graphique/FrameAfficHtml.h"

using namespace Qt::StringLiterals;

namespace fenetres {
namespace {

// Texts as long as the program's own longest ones.
const QString TexteInformation =
    u"La connexion à la console d'hébergement a échoué : le serveur n'a pas répondu dans le délai "
    u"imparti. Vérifiez votre connexion à Internet et les paramètres du serveur mandataire, puis "
    u"réessayez. Si le problème persiste, contactez l'assistance en indiquant le numéro "
    u"d'hébergement et l'heure de la tentative."_s;
const QString TexteConfirmation =
    u"Voulez-vous vraiment démarrer le service « Service de mise à jour de Velmo » sur cet "
    u"ordinateur ? Les utilisateurs connectés seront prévenus et la mise à jour commencera dès que "
    u"le service aura démarré."_s;
// The path in this text is a long run with hardly a space where a line could break, which puts a
// box's wrapping to a harder test than plain words do.
const QString TexteErreur =
    u"Impossible d'enregistrer les paramètres de connexion dans le fichier "
    u"« /var/lib/Velmo/DOZOREVIZAQO/MONOPOSTE/VERSION 1-0/FR/parametres.xcfg » : l'accès est "
    u"refusé. Demandez à l'administrateur de cet ordinateur de vous donner le droit d'écrire dans "
    u"ce dossier."_s;
// The two CR LF pairs make three paragraphs of very different lengths, so the memo has forced line
// breaks to show as well as a long line to wrap.
const QString TexteMemo =
    u"Bonjour,\r\nDepuis la mise à jour de ce matin, la console d'hébergement s'ouvre puis se "
    u"ferme aussitôt sur le poste du secrétariat. Les autres postes de l'établissement ne sont "
    u"pas touchés. Pouvez-vous nous rappeler au 01 23 45 67 89 entre 8 h et 12 h ?\r\nMerci."_s;

// A service of the running launcher, nullptr when it has none.
template <class I>
ComPtr<I> ServiceLanceur() {
  // The lookup is made anew at each call, so it answers for the launcher running at that moment.
  // Callers must therefore ask while a window is being opened, not while the table is being built.
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir<I>();
}

ComPtr<IConfigClientsHttp> ConfigHttp() {
  // The HTTP settings are not looked up under their own interface: the sessions service is found
  // first, then asked whether it also offers them.
  return Supports<IConfigClientsHttp>(ServiceLanceur<ISessionsClientsHttp>());
}

// The administration tool with both HTTP tabs and the services, a prefix asked for, shown on the
// tab given (its first when none).
void OuvrirAdministration(TContexte &c, TTabSheet *TFrameConfigAdminWindows::*AOnglet) {
  TypeParamConfigAdminWindows param;
  param.Affichages = {cawServeurHttp, cawServices};
  param.UrlAReserver = u"https://+:8443/Velmo/"_s;
  auto fiche = std::make_unique<TFicheConfigAdminWindowsSkinnee>(&c.Principale);
  // When the tool refuses this configuration the form is destroyed unshown. OuvrirEtVoir then
  // finds no window, turns until its 30 s bound and returns false.
  if (!fiche->Configurer(param, ConfigHttp(), ServiceLanceur<IAttente>())) return;
  if (AOnglet) {
    TFrameConfigAdminWindows *frame = fiche->GetFrame();
    // AOnglet names a member of the frame class, not a tab object, so it is resolved here on the
    // frame of this very form. The page is chosen before ShowModal, which does not return until
    // the window is closed.
    frame->Onglets->SetActivePage(frame->*AOnglet);
  }
  // This holds until the timer of OuvrirEtVoir gives the form a modal result. The form is
  // destroyed on the way out, which is why OuvrirEtVoir looks its pointer up again among the
  // screen's forms before closing anything.
  fiche->ShowModal();
}

// Makes the test that OuvrirEtVoir applies to each newly shown form. It is needed when an opening
// shows several: for the column settings, the log window is new and visible too, and only the type
// keeps it from being taken for the window sought. A class derived from T passes as well.
template <class T>
std::function<bool(TCustomForm *)> DeType() {
  return [](TCustomForm *f) { return dynamic_cast<T *>(f) != nullptr; };
}

// The command of the main form, clicked as its menu does.
std::function<void(TContexte &)> Commande(TMenuItem *TFicheLanceurDozorevIzaergement::*AElement) {
  // The menu item is kept as a pointer to member and resolved on the main form of the context at
  // the click, so an entry can be built before any main form exists.
  return [AElement](TContexte &c) { (c.Principale.*AElement)->Click(); };
}

// The HTTP configuration dialog as the main form's command opens it, over the kind of settings
// given (the pictures' program keeps each window open until it is ended, so every opening sets
// the kind it shows rather than finding the last one's).
std::function<void(TContexte &)> ConfigurationHttp(TypeGenreConfigProxyClientsHttp AGenre) {
  return [AGenre](TContexte &c) {
    const ComPtr<IConfigClientsHttp> config = ConfigHttp();
    // Read before the change, so that the kind in force can be put back after the click. Both
    // steps go through the one interface held in config.
    const TypeGenreConfigProxyClientsHttp avant = config->GetGenreConfigProxy();
    config->SetGenreConfigProxy(AGenre);
    c.Principale.CmdConfigHttp->Click();
    // Reached only when Click has returned. Putting the old kind back any earlier would let the
    // dialog read it instead of AGenre.
    config->SetGenreConfigProxy(avant);
  };
}

// One of the launcher's steps shown in the main form.
std::function<void(TContexte &)> Etape(TEtatLanceur AEtat) {
  // A step opens no form of its own, it changes what the main form shows. Entries built with this
  // therefore set DansLaPrincipale, which makes OuvrirEtVoir watch the main form instead of
  // searching for a new one.
  return [AEtat](TContexte &c) { c.Pilote.Machine()->ChangerEtat(AEtat); };
}

// Runs AAction in the first shown form of type T once its loop turns (an action may open a
// further window, which runs its own loop inside), then ends that form's loop. The bound only
// ends a form that never shows.
template <class T>
void DansLaFenetre(std::function<void(T &)> AAction) {
  // Callers must arm this before the call that opens the T form, since that call blocks in the
  // form's modal loop and the timer then fires from inside it. The timer belongs to the
  // application because it outlives this function.
  auto *guet = new QTimer(qApp);
  // The count is shared because the lambda runs long after this function has returned, and because
  // a lambda that is not mutable could not decrease an int captured by value. With a tick every 10
  // ms, 3000 tries come to about 30 s, the same bound as in OuvrirEtVoir.
  auto essais = std::make_shared<int>(3000);
  QObject::connect(guet, &QTimer::timeout, [guet, essais, AAction] {
    // Being visible is not enough: fsModal is required too, as the modal result set below only has
    // a meaning for a form shown modally.
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (auto *f = dynamic_cast<T *>(Screen().GetForms(i));
          f && f->GetVisible() && f->GetFormState().Contains(fsModal)) {
        // Stopped before the action runs, because the action may turn a loop of its own. A timer
        // still armed would fire in there, find the same form again and start the action a second
        // time.
        guet->stop();
        // Deletion is deferred since the timer is still emitting the signal that called this
        // lambda; deleting it at once would destroy the lambda and its captures while they are in
        // use.
        guet->deleteLater();
        AAction(*f);
        // Set after the action has returned, so a window opened by the action is closed first and
        // the form beneath it afterwards.
        f->SetModalResult(mrCancel);
        return;
      }
    // Only ticks that found no form get here. At the 3000th the count reaches 0 and the timer goes
    // away without the action having run.
    if (--*essais <= 0) {
      guet->stop();
      guet->deleteLater();
    }
  });
  guet->start(10);
}

// The event log of the update frame, with the demo's events.
void Journal() {
  // The form is a local and no ShowModal follows, so whatever it shows has to happen within
  // Initialiser; it is destroyed as soon as that call returns.
  auto fiche = std::make_unique<TFicheModaleJournalEvenements>(nullptr);
  const QString categories[] = {u"HIST"_s};
  fiche->Initialiser(CreerJournalDemo(), categories, {}, ServiceLanceur<IInformationApplication>(),
                     ServiceLanceur<ISessionsClientsHttp>(), ServiceLanceur<IAttente>());
}

// Turns the loop until the window being opened has been seen (a window shown without a loop of
// its own inside another's); the bound only ends one that never shows. A window to be kept open
// keeps the loop turning until the program is ended.
void JusquaVue(TContexte &AContexte) {
  QElapsedTimer garde;
  garde.start();
  // FenetreVue points to a local flag of OuvrirEtVoir, which sets it from its timer while events
  // are processed here and resets the pointer to null at its end. The pointer is therefore tested
  // before the flag is read, at each turn.
  while (AContexte.FenetreVue && !*AContexte.FenetreVue && garde.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  // Entered only for a window that was really seen and must stay. With GarderOuverte false the
  // function returns at once and its caller goes on to close; otherwise the terminated state of
  // the application is what lets the program leave this loop.
  while (AContexte.GarderOuverte && AContexte.FenetreVue && *AContexte.FenetreVue &&
         !(Application && Application->GetTerminated()))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

// The support letter as the event log's "assistance" button sends it, the log attached.
void CourrierAssistance() {
  TypePiecesJointesCourrierAssistance pieces;
  // The attachment is given a demo log made for it alone, so the letter can be opened without the
  // log window having been shown first.
  pieces.push_back(CreerInterface<IPieceJointeCourrierAssistance, TPieceJointeJournalEvenement>(
      CreerJournalDemo()));
  // Callers that want a window beyond the letter arm DansLaFenetre first: it waits for the
  // letter's form to be modal, then acts from inside its loop.
  TCourrierAssistanceUtile::Lancer(
      ServiceLanceur<IInformationApplication>(), ServiceLanceur<ISessionsClientsHttp>(),
      ServiceLanceur<IAttente>(), nullptr, nullptr, pieces, TypeOptionBaseJointe{});
}

// The main form at each step of the launcher's road.
std::vector<TFenetre> EtapesDeLaPrincipale() {
  // Fields left out of an entry keep their defaults. The entries with DansLaPrincipale need no
  // EstLaFenetre, as the search returns the main form straight away, and the final Close of
  // OuvrirEtVoir passes them over, so the launcher survives for the next window. The last entry
  // does open a form of its own and is searched for by type.
  return {
      {.Nom = "principale-identification",
       .Chemin = "au démarrage",
       .Ouvrir = Etape(TEtatLanceur::Identification),
       .DansLaPrincipale = true},
      {.Nom = "principale-mot-de-passe",
       .Chemin = "identifié avec un mot de passe temporaire",
       .Ouvrir = Etape(TEtatLanceur::ChangementMotDePasse),
       .DansLaPrincipale = true},
      {.Nom = "principale-code-activation",
       .Chemin = "première connexion, code d'activation",
       .Ouvrir = Etape(TEtatLanceur::CodeActivation),
       .DansLaPrincipale = true},
      {.Nom = "principale-numero-facture",
       .Chemin = "première connexion, numéro de facture",
       .Ouvrir = Etape(TEtatLanceur::NumeroFacture),
       .DansLaPrincipale = true},
      {.Nom = "principale-connexion",
       .Chemin = "certificat installé",
       .Ouvrir = Etape(TEtatLanceur::CertificatInstalle),
       .DansLaPrincipale = true},
      {.Nom = "regles-mot-de-passe",
       .Chemin = "mot de passe temporaire, un mot de passe trop court validé",
       .Ouvrir =
           [](TContexte &c) {
             // The step must be entered first, as the frame whose fields are filled below is asked
             // of the pilot as the current step.
             c.Pilote.Machine()->ChangerEtat(TEtatLanceur::ChangementMotDePasse);
             auto *etape = c.Pilote.Etape<TFrameModificationMotDePasse>();
             // Without that frame nothing is typed or validated; no window appears and
             // OuvrirEtVoir returns false after its bound.
             if (!etape) return;
             // Both fields get the same three letters, so the validation meets a password that is
             // too short and not a confirmation that differs.
             etape->EditNouveauMdp->SetText(u"abc"_s);
             etape->EditConfirmationMdp->SetText(u"abc"_s);
             (void)c.Pilote.Valider();
           },
       .EstLaFenetre = DeType<TFicheForceMotDePasse>()},
  };
}

// The commands of the main form.
std::vector<TFenetre> CommandesDeLaPrincipale() {
  // Several entries accept the same form class: both HTTP configurations, and the three choices
  // shown in a TQvSelec. That is enough because one entry is opened at a time and forms already
  // visible before it are left out of the search; what differs is the state or the function each
  // one opens with.
  return {
      {.Nom = "configuration-http",
       .Chemin = "Configuration > Configuration HTTP...",
       .Ouvrir = ConfigurationHttp(gcpConfigSysteme),
       .EstLaFenetre = DeType<TFicheConfigClientsHttp>(),
       .SansDefilement = true},
      {.Nom = "configuration-http-personnalisee",
       .Chemin = "Configuration HTTP... > « Utiliser des paramètres personnalisés »",
       .Ouvrir = ConfigurationHttp(gcpConfigVelmo),
       .EstLaFenetre = DeType<TFicheConfigClientsHttp>(),
       .SansDefilement = true},
      {.Nom = "mise-a-jour",
       .Chemin = "Configuration > Mise à jour ...",
       .Ouvrir = Commande(&TFicheLanceurDozorevIzaergement::CmdMiseAJour),
       .EstLaFenetre =
           [](TCustomForm *f) {
             // The update window is a general dialog box around a frame, so its own class does not
             // tell it from other boxes; the type of its content does. A box with no content fails
             // the test too, since dynamic_cast of a null pointer gives null.
             auto *boite = dynamic_cast<TQvBoiteDeDialogueGenerale *>(f);
             return boite && dynamic_cast<TFrameConfigMaj *>(boite->GetContenu()) != nullptr;
           }},
      {.Nom = "langues",
       .Chemin = "Configuration > Langues ...",
       .Ouvrir = Commande(&TFicheLanceurDozorevIzaergement::CmdLangues),
       .EstLaFenetre = DeType<TFicheChoixLangue>()},
      {.Nom = "a-propos",
       .Chemin = "Configuration > A propos ...",
       .Ouvrir = Commande(&TFicheLanceurDozorevIzaergement::CmdAPropos),
       .EstLaFenetre = DeType<TFicheAProposQo>()},
      {.Nom = "mentions-legales",
       .Chemin = "A propos ... > Mentions légales",
       .Ouvrir =
           [](TContexte &c) {
             // The about box is created but not shown here: it only serves to run its label's
             // click handler. It must live until that handler returns, hence the local owner.
             auto apropos = std::make_unique<TFicheAProposQo>(&c.Principale);
             apropos->LabelMentionsLegalesClick();
           },
       .EstLaFenetre = DeType<TFicheMentionsLegales>()},
      {.Nom = "options-debug",
       .Chemin = "MenuVelmo > Options debug",
       .Ouvrir = Commande(&TFicheLanceurDozorevIzaergement::CmdOptionsDebug),
       .EstLaFenetre = DeType<TQvFicheParametrageVelmo>()},
      {.Nom = "proxy-http",
       .Chemin = "Configuration HTTP... > serveur mandataire HTTP",
       .Ouvrir = [](TContexte &) { ChoisirProxy(ConfigHttp(), false, ServiceLanceur<IAttente>()); },
       .EstLaFenetre = DeType<TQvSelec>()},
      {.Nom = "acces-direct",
       .Chemin = "Configuration HTTP... > serveurs en accès direct",
       .Ouvrir = [](TContexte &) { ChoisirServeursAccesDirect(ConfigHttp()); },
       .EstLaFenetre = DeType<TQvSelec>()},
      {.Nom = "adresse-configuration-proxies",
       .Chemin = "Configuration HTTP... > adresse du script de configuration",
       .Ouvrir =
           [](TContexte &) { ChoisirUrlConfigProxies(ConfigHttp(), ServiceLanceur<IAttente>()); },
       .EstLaFenetre = DeType<TQvSelec>()},
  };
}

// The event log, its boxes and the support letter it sends.
std::vector<TFenetre> JournalEtAssistance() {
  // Entries for a window reached from another one all follow the same order: DansLaFenetre is
  // armed, then Journal or CourrierAssistance blocks in the outer window, and the inner one is
  // opened from within that loop. Swapping the two calls would arm the timer only after the outer
  // window had closed.
  return {
      {.Nom = "journal",
       .Chemin = "Configuration > Mise à jour ... > Journal",
       .Ouvrir = [](TContexte &) { Journal(); },
       .EstLaFenetre = DeType<TFicheModaleJournalEvenements>()},
      {.Nom = "personnalisation-colonnes",
       .Chemin = "Journal > menu de la liste > Personnaliser la liste",
       .Ouvrir =
           [](TContexte &) {
             DansLaFenetre<TFicheModaleJournalEvenements>([](TFicheModaleJournalEvenements &f) {
               TPoint position(-1, -1);
               // Called on the list of the log window that is already up, so two new forms are
               // visible at once and the type in EstLaFenetre picks the right one.
               f.Frame->ListeEvenements->PersonnaliserColonnes({}, {}, {}, {}, 0, true, position);
             });
             Journal();
           },
       .EstLaFenetre = DeType<TFichePersonnalisationColonnes>()},
      {.Nom = "statistiques",
       .Chemin = "Journal > menu de la liste > Mode tableur",
       .Ouvrir =
           [](TContexte &c) {
             // Capturing c by reference holds because Journal below keeps this opening, and so the
             // context, alive while the action runs.
             DansLaFenetre<TFicheModaleJournalEvenements>([&c](TFicheModaleJournalEvenements &f) {
               f.Frame->ListeEvenements->ActiverModeTableur();
               // Spreadsheet mode returns with its window shown and no loop of its own. Without
               // this wait the next line would leave the mode before OuvrirEtVoir had found the
               // window still over two turns and looked at it.
               JusquaVue(c);
               // The mode is left while the log and its list still exist; DansLaFenetre ends the
               // log window right after.
               f.Frame->ListeEvenements->QuitterModeTableur();
             });
             Journal();
           },
       .EstLaFenetre = DeType<TFicheStatistiques>()},
      {.Nom = "courrier-assistance",
       .Chemin = "Journal > Contacter l'assistance",
       .Ouvrir = [](TContexte &) { CourrierAssistance(); },
       .EstLaFenetre = DeType<TFicheEnvoiCourrierAssistance>()},
      {.Nom = "courrier-parametres-avances",
       .Chemin = "Contacter l'assistance > Paramètres avancés",
       .Ouvrir =
           [](TContexte &) {
             // The button's handler is called from inside the letter's loop, so the advanced
             // settings open over a letter that is really shown, and the letter is cancelled once
             // the handler returns.
             DansLaFenetre<TFicheEnvoiCourrierAssistance>(
                 [](TFicheEnvoiCourrierAssistance &f) { f.BtnParametresAvancesClick(); });
             CourrierAssistance();
           },
       .EstLaFenetre = DeType<TFicheCourrierParamAvances>()},
      {.Nom = "courrier-adresse-contact",
       .Chemin = "Contacter l'assistance > Maj+Ctrl+double clic sur le destinataire",
       .Ouvrir =
           [](TContexte &) {
             DansLaFenetre<TFicheEnvoiCourrierAssistance>([](TFicheEnvoiCourrierAssistance &f) {
               // The letter owns this dialog. OuvrirEtVoir follows the form active just before the
               // window shows, so it is the letter, not the main form, that it hands on as the
               // expected owner.
               auto dialogue = std::make_unique<TFicheChangementAdresseContact>(&f);
               // Filled in before ShowModal, which blocks: set afterwards, the address would reach
               // a dialog already closed.
               dialogue->DefinirAdresse(u"assistance.hebergement@velmo-logiciels.fr"_s);
               dialogue->ShowModal();
             });
             CourrierAssistance();
           },
       .EstLaFenetre = DeType<TFicheChangementAdresseContact>()},
      {.Nom = "probleme-internet",
       .Chemin = "Contacter l'assistance > Envoyer, sans accès à Internet",
       .Ouvrir =
           [](TContexte &c) {
             // The box is built directly with a text of its own instead of through a failing
             // connection, so the entry does not depend on the state of the network.
             std::unique_ptr<TQvInformationProblemeInternet> boite(
                 new TQvInformationProblemeInternet(
                     &c.Principale,
                     u"<p>Le programme n'a pas pu joindre Internet : aucun des serveurs de "
                     u"vérification n'a répondu.</p><p>Vérifiez les <b>paramètres du serveur "
                     u"mandataire</b> dans « Configuration HTTP... », ou demandez à "
                     u"l'administrateur du réseau de l'établissement d'autoriser les adresses "
                     u"de Velmo.</p>"_s));
             boite->Executer(true);
           },
       .EstLaFenetre = DeType<TQvInformationProblemeInternet>()},
      {.Nom = "administration",
       .Chemin = "Configuration HTTP... > bouton au bouclier (outil d'administration)",
       .Ouvrir = [](TContexte &c) { OuvrirAdministration(c, nullptr); },
       .EstLaFenetre = DeType<TFicheConfigAdminWindowsSkinnee>()},
      {.Nom = "administration-certificats",
       .Chemin = "outil d'administration > onglet « Liaisons avec les certificats »",
       .Ouvrir =
           [](TContexte &c) { OuvrirAdministration(c, &TFrameConfigAdminWindows::OngletLiaisons); },
       .EstLaFenetre = DeType<TFicheConfigAdminWindowsSkinnee>()},
      {.Nom = "administration-services",
       .Chemin = "outil d'administration > onglet « Services Windows »",
       .Ouvrir =
           [](TContexte &c) { OuvrirAdministration(c, &TFrameConfigAdminWindows::OngletServices); },
       .EstLaFenetre = DeType<TFicheConfigAdminWindowsSkinnee>()},
      {.Nom = "dictionnaires-personnels",
       .Chemin = "menu d'une saisie vérifiée > Dictionnaires personnels",
       .Ouvrir = [](TContexte &c) { EditerDictionnairesPersonnels(&c.Principale); },
       .EstLaFenetre = DeType<TFormEditCustomDicts>()},
      {.Nom = "source-html",
       .Chemin = "un affichage HTML > Maj+Ctrl+F12 (source)",
       .Ouvrir =
           [](TContexte &) {
             // The callback passed below ignores the source it is handed, so nothing edited in
             // this window goes back to a page.
             TRect rect;
             EditerSourceHtml(
                 u"<html><body><h1>Mise à jour disponible</h1><p>La version <b>2026.3.1</b> de "
                 u"la console d'hébergement est disponible. Elle corrige l'affichage des "
                 u"emplois du temps partagés et accélère l'ouverture des grandes listes.</p>"
                 u"</body></html>"_s,
                 rect, [](const QString &) {});
           },
       .EstLaFenetre = DeType<TShowSourceForm>()},
      {.Nom = "confirmation-arret-pour-mise-a-jour",
       .Chemin = "au démarrage, « Oui » à la version plus récente",
       .Ouvrir =
           [](TContexte &c) {
             std::unique_ptr<TQvConfirmationNCheckBoxAvecDelai> boite(
                 new TQvConfirmationNCheckBoxAvecDelai(&c.Principale, {QvBCancel, QvBOK}));
             // The text is the program's own translated resource, and it is loaded at the opening.
             // Loading it while the table is built would be too early: the program that lists the
             // windows builds the table without ever setting up the translations.
             boite->NCheckBox().SetTexteMessage(
                 LoadResString(ImplClientBasNiveauSvcMajGraphique_RS_ArretPourMaj));
             // The delay, like the text, is set before Executer, which holds until the box is
             // answered.
             boite->Delai().SetDelai(20000);
             boite->Executer(true);
           },
       .EstLaFenetre = DeType<TQvConfirmationNCheckBoxAvecDelai>()},
      {.Nom = "options-exemple",
       .Chemin = "MenuVelmo > Options debug > Exemple",
       .Ouvrir =
           [](TContexte &c) {
             // The options form must still be visible when Click returns, since the loop below
             // looks for it among the shown forms to reach its example.
             c.Principale.CmdOptionsDebug->Click();
             for (int i = 0; i < Screen().GetFormCount(); ++i)
               if (auto *f = dynamic_cast<TQvFicheParametrageVelmo *>(Screen().GetForms(i));
                   f && f->GetVisible()) {
                 f->OuvrirExemple();
                 // Reached once OuvrirExemple has returned; the options form behind the example is
                 // closed here because OuvrirEtVoir closes only the window it looked at and modal
                 // ones.
                 f->Close();
                 // The loop stops here, as closing a form may change the list of forms being
                 // walked by index.
                 break;
               }
           },
       .EstLaFenetre =
           [](TCustomForm *f) {
             // The example has the same class as the options form that opens it, and both are new
             // and visible. Only the modal state tells them apart; a test on the type alone could
             // settle on the options form.
             return dynamic_cast<TQvFicheParametrageVelmo *>(f) &&
                    f->GetFormState().Contains(fsModal);
           }},
  };
}

// The boxes every subsystem shows.
std::vector<TFenetre> BoitesCommunes() {
  // The first four entries give no EstLaFenetre, so the first form that becomes visible during the
  // opening is taken as the window. When it is closed it gets mrCancel, as the window looked at,
  // even for the confirmation: the "yes" answer is kept for other boxes that show up around it.
  return {
      {.Nom = "boite-information",
       .Chemin = "une information (échec de connexion)",
       .Ouvrir = [](TContexte &) { MessageSimpleInformation(TexteInformation); }},
      {.Nom = "boite-confirmation",
       .Chemin = "une confirmation (démarrage du service)",
       .Ouvrir = [](TContexte &) { MessageSimpleConfirmation(TexteConfirmation, QString()); }},
      {.Nom = "boite-erreur",
       .Chemin = "une erreur (paramètres non enregistrés)",
       .Ouvrir = [](TContexte &) { MessageSimpleErreur(TexteErreur, u"Enregistrement"_s); }},
      {.Nom = "erreur-html-mise-a-jour",
       .Chemin = "une erreur du service de mise à jour avec sa page",
       .Ouvrir =
           [](TContexte &) {
             AfficherErreurHtmlMaj(
                 u"Mise à jour"_s,
                 u"Le service de mise à jour n'a pas pu télécharger la nouvelle version : le "
                 u"serveur mandataire demande une authentification."_s,
                 u"<html><body><h1>407 Proxy Authentication Required</h1><p>Le serveur "
                 u"mandataire « proxy.etablissement.fr » refuse la requête sans identifiant "
                 u"ni mot de passe.</p></body></html>"_s,
                 u"Erreur 12007 : le nom du serveur n'a pas pu être résolu."_s);
           }},
      {.Nom = "identifiant-mot-de-passe",
       .Chemin = "Configuration HTTP... > serveur mandataire avec authentification",
       .Ouvrir =
           [](TContexte &) {
             // Both results are plain strings, passed with the password first and the identifier
             // second, so swapping them would still compile. They are dropped when the dialog
             // ends.
             QString motDePasse, identifiant;
             DemanderIdentifiantEtMotDePasse(
                 u"Authentification du serveur mandataire"_s,
                 u"Le serveur mandataire « proxy.etablissement.fr:3128 » demande un identifiant "
                 u"et un mot de passe pour accéder à Internet."_s,
                 u"secretariat.college-jean-moulin"_s, motDePasse, identifiant);
           },
       .EstLaFenetre = DeType<TDlgVerificationMDP>()},
      {.Nom = "memo",
       .Chemin = "une saisie de texte libre (description d'un problème)",
       .Ouvrir =
           [](TContexte &) {
             // SaisirMemo works on a local copy, so the constant text is the same at each opening.
             QString texte = TexteMemo;
             SaisirMemo(u"Description du problème"_s,
                        u"Décrivez le problème rencontré aussi précisément que possible :"_s, 0, 0,
                        2000, texte, true,
                        u"Les informations saisies seront jointes au courrier adressé à "
                        u"l'assistance."_s,
                        true);
           },
       .EstLaFenetre = DeType<TFicheMemo>()},
      {.Nom = "patience",
       .Chemin = "une opération longue (recherche d'une meilleure configuration)",
       .Ouvrir =
           [](TContexte &c) {
             // It works until the form has been seen.
             ExecuterDansPatience(u"Recherche d'une meilleure configuration en cours..."_s,
                                  [&c] { JusquaVue(c); });
           },
       .EstLaFenetre = DeType<TQvMerePatience>()},
  };
}

}  // namespace

// The table is built at the first call, which may come before any launcher or QApplication exists,
// as when the windows are only listed. Building an entry must therefore touch no service, form or
// translation: such work belongs inside the Ouvrir and EstLaFenetre lambdas, which run later.
const std::vector<TFenetre> &Fenetres() {
  // Built once and const from then on, so the addresses of its elements hold until the program
  // ends. FenetreNommee relies on this when it returns a pointer into the table.
  static const std::vector<TFenetre> table = [] {
    std::vector<TFenetre> t = EtapesDeLaPrincipale();
    // The order of the parts, and of the entries in each, is the order in which the windows are
    // listed. Entries are moved out of the temporary vector that each function returns.
    for (auto partie : {CommandesDeLaPrincipale, JournalEtAssistance, BoitesCommunes})
      for (TFenetre &f : partie()) t.push_back(std::move(f));
    // Done after all parts are gathered, so a known fault can concern a window of any of them.
    // Names are compared as text through string_view, not as pointers; two faults with the same
    // window name are both added to that entry, and a name that matches no entry adds nothing.
    for (const TDefautConnuFenetre &d : DefautsConnus())
      for (TFenetre &f : t)
        if (std::string_view(f.Nom) == d.Fenetre) f.Connus.push_back(d.Defaut);
    return t;
  }();
  return table;
}

}  // namespace fenetres
