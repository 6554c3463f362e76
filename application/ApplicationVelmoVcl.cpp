#include "application/ApplicationVelmoVcl.h"

#include <QLocale>

#include "core/application/AttenteApplicationVcl.h"
#include "core/application/BouclePrincipale.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/I_Attente.h"
#include "core/traduction/DictionnaireTraductions.h"
#include "drawing/QvDPI.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
// A windowed program without its language module stops in its first phase: the check joins the
// toolkit's application initialisation with this unit.
[[maybe_unused]] const bool GControleTraductionsChaine =
    (ChainerInitProc([] { ControlerInstallationTraductions(true); }), true);
}  // namespace

TApplicationVelmoVcl::~TApplicationVelmoVcl() {
  // The last phase did not run (something other than an Exception left Execute): the quit hook
  // must not call this object once it is gone.
  if (FApplicationEvents && Application) Application->OnQuitMessage = nullptr;
}

QString TApplicationVelmoVcl::FormatDateRegional(const QString &AShortDateFormat) {
  switch (OrdreDate(AShortDateFormat)) {
    case odAnneeMoisJour:
      return QStringLiteral("yyyy/mm/dd");
    case odJourMoisAnnee:
      return QStringLiteral("dd/mm/yyyy");
    case odMoisJourAnnee:
      break;
  }
  return QStringLiteral("mm/dd/yyyy");
}

void TApplicationVelmoVcl::AppliquerFormatDateRegional() {
  // The user's locale as it stands now, so that a locale change applies on the next setting
  // change.
  FormatSettings().ShortDateFormat =
      FormatDateRegional(TFormatSettings::FromLocale(QLocale()).ShortDateFormat);
}

void TApplicationVelmoVcl::Initialiser() {
  TApplicationVelmo::Initialiser();
  AppliquerFormatDateRegional();
  if (Application) {
    FApplicationEvents = std::make_unique<TApplicationEvents>(nullptr);
    BrancherServicesApplication(*FApplicationEvents);
    FApplicationEvents->OnMessage = [this](TMsg &AMsg, bool &AHandled) {
      TraiterMessageApplication(AMsg, AHandled);
    };
    Application->OnQuitMessage = [this] { SurQuitter(); };
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    ComPtr<IInformationApplication> information;
    if (TryObtenirInformationApplication(information))
      Application->Title = information->GetNomApplication();
  }
  AjouterExtension(IAttente::IID, NouvelleAttenteApplicationVcl());
  DefinirBoucleMessagesVclExiste(true);
}

void TApplicationVelmoVcl::TraiterMessageApplication(TMsg &AMsg, bool &AHandled) {
  switch (AMsg.message) {
    case WM_ENDSESSION:
      AHandled = true;
      break;
    case WM_SETTINGCHANGE:
      AppliquerFormatDateRegional();
      break;
    default:
      break;
  }
}

void TApplicationVelmoVcl::Executer() {
  const auto terminer = ALaSortie([this] { TerminerExecution(); });
  bool fichesCreees = false;
  try {
    CreerFiches();
    fichesCreees = true;
  } catch (const EAbort &) {
    if (Application) Application->Terminate();
  } catch (const Exception &e) {
    // The program cannot start: an error, shown as the phase handlers show theirs.
    if (!e.Message().isEmpty()) MessageSimpleErreur(e.Message(), QString());
    if (Application) Application->Terminate();
  }
  if (fichesCreees) {
    const ComPtr<IConditionFinDAttente> condition =
        CreerInterface<IConditionFinDAttente, TConditionAttenteBouclePrincipale>();
    if (Application) ExecuterBoucleApplication(*Application, condition);
    // The main-loop services' last pass.
    condition->EstAtteinte(true, true);
  }
}

void TApplicationVelmoVcl::TerminerExecution() {
  TServicesApplication::Arreter();
}

void TApplicationVelmoVcl::Finaliser() {
  SupprimerExtension<IAttente>();
  if (Application) {
    FApplicationEvents.reset();
    Application->OnQuitMessage = nullptr;
    // Pop-ups hidden, hints off, every remaining form freed.
    Application->Demonter();
  }
  TApplicationVelmo::Finaliser();
}

void TApplicationVelmoVcl::TraiterExceptionInitialiser(const QString &, const QString &AMessage) {
  if (!AMessage.isEmpty()) MessageSimpleErreur(AMessage, QString());
}

void TApplicationVelmoVcl::TraiterExceptionExecuter(const QString &, const QString &AMessage) {
  if (!AMessage.isEmpty()) MessageSimpleErreur(AMessage, QString());
}

void TApplicationVelmoVcl::PreparerFiche(TComponent *AFiche) {
  if (auto *fiche = dynamic_cast<TCustomForm *>(AFiche)) InitialiserStyleFiche(fiche);
}
