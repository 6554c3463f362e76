/*
 * Runs the launcher inside the current process and lets a function drive it as a user would. The
 * constructor resets the process-wide state, installs the message handler and runs the launcher's
 * start-up; Executer then turns the main loop while a timer watches for the identification step
 * and calls the route from within that loop. The route works through the state machine found in
 * the extension dictionary and the frame it hosts. As options, exit code, services and factories
 * are global, two pilots must not live at the same time.
 */
#include "tools/demo/PiloteLanceur.h"

#include <exception>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "application/ApplicationVelmo.h"
#include "apps/DemarrageLanceur.h"
#include "controls/boutons/QvStdCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "launcher/application/ApplicationLanceurDozorevIzaergementQo.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/etats/Frame_LanceurDozorevIzaergement.h"
#include "launcher/etats/GestionEtatApplicationQo.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "launcher/utilisateurs/ActionDifferee.h"
#include "platform/base/Frontiere.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/ActnList.h"

namespace {
// What a fresh process has: the launcher's options, no exit code, no application services.
void RemettreEtatProcessus() {
  OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
  CodeSortieProcessus() = 0;
  TServicesApplication::Finaliser();
  DefinirBoucleMessagesVclExiste(false);
}
}  // namespace

TPiloteLanceur::TPiloteLanceur(const ComPtr<IGestionMessageSimple> &AMessages,
                               THorlogeManuelle *AHorloge)
    : pas_(std::make_unique<QTimer>()), avecHorloge_(AHorloge != nullptr) {
  RemettreEtatProcessus();
  // Installed before the start-up below, so that a message service created from then on is the
  // caller's.
  FabriquesServicesLanceur().GestionMessageSimple = [AMessages] { return AMessages; };
  vcl_ = std::make_unique<TApplication>();
  ExecuterDemarrageLanceur();
  if (AHorloge)
    QObject::connect(pas_.get(), &QTimer::timeout, [AHorloge] {
      // With a manual clock, each tick jumps straight to the next armed deadline, so deferred
      // actions fall due without a real wait: at 1000 with a deadline of 1500, the clock moves by
      // 500. With nothing armed, or a deadline already reached, it stays put.
      const uint64_t echeance = TActionDifferee::ProchaineEcheanceArmee();
      if (echeance != EcheanceInfinie && echeance > AHorloge->TickCount())
        AHorloge->Avancer(echeance - AHorloge->TickCount());
    });
}

// The timer goes first, as its handler uses the caller's clock, which the pilot does not own. The
// state is reset last, so that another pilot can start afresh.
TPiloteLanceur::~TPiloteLanceur() {
  pas_.reset();
  FabriquesServicesLanceur() = TFabriquesServicesLanceur{};
  vcl_.reset();
  RemettreEtatProcessus();
}

bool TPiloteLanceur::Executer(const ComPtr<IInformationApplication> &AInformation,
                              const std::function<void()> &ARoute) {
  TApplicationLanceurDozorevIzaergementQo application(AInformation);
  bool parcourue = false;
  std::exception_ptr erreur;
  boiteAvantParcours_.clear();
  // The road starts once the identification shows: the application's first phases may turn the
  // loop (their waits) before the state machine has its frames.
  QTimer depart;
  QObject::connect(&depart, &QTimer::timeout, [&] {
    // Until the identification shows, each tick also closes the modal box that may be holding the
    // start.
    if (!IdentificationMontree()) {
      FermerBoiteAvantParcours();
      return;
    }
    // Stopped before the route runs: the route processes events itself, and another tick would
    // enter it a second time.
    depart.stop();
    if (avecHorloge_) pas_->start(1);
    // Nothing raises through the loop's handler: the road's failure ends the application and is
    // raised again once the loop has ended.
    AppelSansException(
        [&] {
          ARoute();
          parcourue = true;
        },
        [&] {
          erreur = std::current_exception();
          Application->Terminate();
        });
  });
  depart.start(10);
  application.Execute();
  depart.stop();
  pas_->stop();
  // Raised only now, with the loop ended and both timers stopped, so the caller gets the route's
  // own exception.
  if (erreur) std::rethrow_exception(erreur);
  return parcourue;
}

// A box the application shows before its form (a failed start) waits for a click nobody gives:
// its text is kept and it is closed, so the application ends.
void TPiloteLanceur::FermerBoiteAvantParcours() {
  auto *boite = qobject_cast<QDialog *>(QApplication::activeModalWidget());
  if (!boite) return;
  const auto *message = qobject_cast<QMessageBox *>(boite);
  boiteAvantParcours_ = message ? message->text() : boite->windowTitle();
  boite->reject();
}

bool TPiloteLanceur::IdentificationMontree() const {
  ComPtr<IGestionEtatApplication> etats;
  // This is polled from the first ticks, when the service may not be registered yet, hence
  // TryObtenir. The frame is tested before FrameCourante, which goes through it without a check.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(etats))
    return false;
  const auto *machine = dynamic_cast<TGestionEtatApplicationQo *>(etats.get());
  return machine && machine->GetFrame() && machine->GetEtat() == TEtatLanceur::Identification &&
         FrameCourante();
}

TGestionEtatApplicationQo *TPiloteLanceur::Machine() const {
  const ComPtr<IGestionEtatApplication> etats =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
          .Obtenir<IGestionEtatApplication>();
  return dynamic_cast<TGestionEtatApplicationQo *>(etats.get());
}

TFrameLanceurDozorevIzaergement *TPiloteLanceur::Hote() const {
  // Valid only once IdentificationMontree has answered true: neither the machine nor its frame is
  // tested here.
  return static_cast<TFrameLanceurDozorevIzaergement *>(Machine()->GetFrame().get());
}

TWinControl *TPiloteLanceur::FrameCourante() const {
  return Hote()->GetFrameCourante();
}

TEtatLanceur TPiloteLanceur::Etat() const {
  return Machine()->GetEtat();
}

TFicheLanceurDozorevIzaergementQo *TPiloteLanceur::Fiche() const {
  return dynamic_cast<TFicheLanceurDozorevIzaergementQo *>(Application->GetMainForm());
}

// Pending events and the actions' update come first, so that the button's enabled state reflects
// the fields just filled. False means that nothing was clicked; true says nothing about the
// outcome, which Etat tells.
bool TPiloteLanceur::Valider() {
  QApplication::processEvents();
  MettreAJourActionsInactivite();
  if (!Hote()->ActionValider->GetEnabled()) return false;
  Hote()->btnAction->Click();
  return true;
}

// The condition is tested before any event is processed, then after each batch. There is no time
// limit, and a change that brings no event goes unseen until the next one arrives.
void TPiloteLanceur::TournerJusqua(const std::function<bool()> &ACondition) {
  while (!ACondition()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
