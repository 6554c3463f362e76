/*
 * Checks that the program can reach the Internet and, when it cannot, shows advice from which the
 * user can open the HTTP configuration. The tests run inside a wait form; their results lead
 * either to success or to the advice dialog, whose link closes it and records the request. After
 * the configuration dialog the tests run once more and decide the answer. Errors raised as
 * Exception end as a message, so the caller gets false unless access had already been established.
 */
#include "mail/parametres/TesterAccesInternet.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "controls/html/QvHTMLViewer.h"
#include "controls/patience/QvFichePatience.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "network/confighttp/Type_ResultatTestConfigClientsHttp.h"
#include "network/sessionshttp/I_SessionsClientsHttpAppGraphique.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/controles/Ecran.h"
#include "serialisation/services/ProgressionAsync.h"

RESOURCESTRING(TesterAccesInternet_RS_VerificationConnexion,
               u"Vérification de la connexion Internet");
RESOURCESTRING(TesterAccesInternet_RS_ConfigIndisponible,
               u"Les sessions HTTP de ce programme n'ont pas de dialogue de configuration.");

namespace {
constexpr int LargeurMaxConseil = 550;
constexpr int HauteurMaxConseil = 400;

// The tests of the current configuration inside the wait form, hidden however they end.
TypeTabResultatsTestsConfigClientsHttp TesterDansAttente(
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente) {
  TypeTabResultatsTestsConfigClientsHttp resultats;
  // The lambda fills resultats by reference, so the work has to be finished when
  // ExecuterDansPatience() returns.
  ExecuterDansPatience(LoadResString(TesterAccesInternet_RS_VerificationConnexion),
                       [&] { ASessionsHttp->TesterConfig(AAttente, resultats); });
  return resultats;
}

QString NomApplication() {
  ComPtr<IInformationApplication> information;
  // Existe() is tested first so that the dictionary is only requested when there is one; otherwise
  // Qt's application name is used.
  if (TSingletonDictionnaireExtensions::Existe() &&
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information))
    return information->GetNomApplication();
  return QCoreApplication::applicationName();
}
}  // namespace

// The viewer is created before the delegated constructor runs because that one needs the same
// pointer twice: for the base class and for FVisionneuse.
TQvInformationProblemeInternet::TQvInformationProblemeInternet(TComponent *AOwner,
                                                               const QString &AHtml)
    : TQvInformationProblemeInternet(AOwner, new TQvHTMLViewer(nullptr), AHtml) {}

TQvInformationProblemeInternet::TQvInformationProblemeInternet(TComponent *AOwner,
                                                               TQvHTMLViewer *AVisionneuse,
                                                               const QString &AHtml)
    : TQvInformation(AOwner, AVisionneuse), FVisionneuse(AVisionneuse) {
  // While the base constructor runs, a call cannot reach this class's version, so it is made here,
  // with the class named explicitly.
  TQvInformationProblemeInternet::InitialiserGenre();
  FVisionneuse->SetDimensionsMax(LargeurMaxConseil, HauteurMaxConseil);
  FVisionneuse->SetHTMLString(AHtml);
  // Any link in the advice stands for "open the configuration": navigation is cancelled, the
  // request is noted and the modal result closes the dialog.
  FVisionneuse->OnBeforeBrowse = [this](TQvCustomHTMLViewer *, THtmlContent *, bool &AExecuter) {
    AExecuter = false;
    FConfigDemandee = true;
    SetModalResult(1);
  };
}

void TQvInformationProblemeInternet::InitialiserGenre() {
  TQvInformation::InitialiserGenre();
  // Its answer is awaited: shown at once, never queued.
  SetEmpilable(false);
}

// AExigences is a bit mask: HTTP and HTTPS can be required separately or together. ANotification
// may be empty and is called only when the answer is true.
bool TesterAccesInternet(const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                         const ComPtr<IAttente> &AAttente, Byte AExigences,
                         const std::function<void()> &ANotification, bool AAfficherSucces) {
  bool reponse = false;
  try {
    TypeTabResultatsTestsConfigClientsHttp resultats = TesterDansAttente(ASessionsHttp, AAttente);
    const QString nom = NomApplication();
    if (AccesInternetEtabli(resultats, (AExigences & ExigenceAccesHttp) != 0,
                            (AExigences & ExigenceAccesHttps) != 0)) {
      reponse = true;
      if (AAfficherSucces)
        MessageSimpleInformation(
            Format(LoadResString(Type_ResultatTestConfigClientsHttp_RS_AccesAInternet_S), nom));
    } else {
      // Read after the wait form has done its work, so that the advice is attached to the form
      // then active.
      TCustomForm *proprietaire = Screen().GetActiveForm();
      const QString conseil =
          Format(LoadResString(Type_ResultatTestConfigClientsHttp_RS_AVerifier_S), nom,
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName());
      bool configDemandee = false;
      {
        std::unique_ptr<TQvInformationProblemeInternet> dialogue(
            new TQvInformationProblemeInternet(proprietaire, conseil));
        dialogue->Executer(true);
        // Copied out because the dialog is destroyed at the end of this block, before the
        // configuration dialog opens.
        configDemandee = dialogue->GetConfigDemandee();
      }
      if (configDemandee) {
        const ComPtr<ISessionsClientsHttpAppGraphique> graphique =
            Supports<ISessionsClientsHttpAppGraphique>(ASessionsHttp);
        // Caught below in this same method: the user sees the message and the answer stays false.
        if (!graphique) throw Exception(LoadResString(TesterAccesInternet_RS_ConfigIndisponible));
        graphique->AfficherConfigClientsHttp(Screen().GetActiveForm(), AAttente, false);
        resultats = TesterDansAttente(ASessionsHttp, AAttente);
        // The second verdict asks only whether a communication failure remains; AExigences is not
        // consulted again, and no success message follows.
        reponse = !ExisteEchecCommunicationTestsConfig(resultats);
      }
    }
    // Still inside the try: an Exception from the callback is shown to the user, yet the method
    // returns true because reponse is already set.
    if (reponse && ANotification) ANotification();
  } catch (const EAbort &) {
    // The silent kind: the user already knows.
  } catch (const Exception &e) {
    MessageSimpleErreur(e.Message(), QString());
  }
  return reponse;
}
