#include "tools/demo/PiloteLanceur.h"

#include <QCoreApplication>
#include <QTimer>

#include "application/ApplicationVelmo.h"
#include "apps/DemarrageLanceur.h"
#include "controls/QvStdCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "launcher/ActionDifferee.h"
#include "launcher/ApplicationLanceurDozorevIzaergementQo.h"
#include "launcher/FabriquesServicesLanceur.h"
#include "launcher/FicheLanceurDozorevIzaergement.h"
#include "launcher/Frame_LanceurDozorevIzaergement.h"
#include "launcher/GestionEtatApplicationQo.h"
#include "launcher/OptionsDozorevIzaergement.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"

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
    : pas_(std::make_unique<QTimer>()) {
  RemettreEtatProcessus();
  FabriquesServicesLanceur().GestionMessageSimple = [AMessages] { return AMessages; };
  vcl_ = std::make_unique<TApplication>();
  ExecuterDemarrageLanceur();
  if (AHorloge)
    QObject::connect(pas_.get(), &QTimer::timeout, [AHorloge] {
      const uint64_t echeance = TActionDifferee::ProchaineEcheanceArmee();
      if (echeance != EcheanceInfinie && echeance > AHorloge->TickCount())
        AHorloge->Avancer(echeance - AHorloge->TickCount());
    });
}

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
  QTimer::singleShot(0, [&] {
    pas_->start(1);
    ARoute();
    parcourue = true;
  });
  application.Execute();
  pas_->stop();
  return parcourue;
}

TGestionEtatApplicationQo *TPiloteLanceur::Machine() const {
  const ComPtr<IGestionEtatApplication> etats =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
          .Obtenir<IGestionEtatApplication>();
  return dynamic_cast<TGestionEtatApplicationQo *>(etats.get());
}

TFrameLanceurDozorevIzaergement *TPiloteLanceur::Hote() const {
  return static_cast<TFrameLanceurDozorevIzaergement *>(Machine()->GetFrame().get());
}

TWinControl *TPiloteLanceur::FrameCourante() const {
  return Hote()->GetFrameCourante();
}

Byte TPiloteLanceur::Etat() const {
  return Machine()->GetEtat();
}

TFicheLanceurDozorevIzaergementQo *TPiloteLanceur::Fiche() const {
  return dynamic_cast<TFicheLanceurDozorevIzaergementQo *>(Application->GetMainForm());
}

bool TPiloteLanceur::Valider() {
  QCoreApplication::processEvents();
  MettreAJourActionsInactivite();
  if (!Hote()->ActionValider->GetEnabled()) return false;
  Hote()->btnAction->Click();
  return true;
}

void TPiloteLanceur::TournerJusqua(const std::function<bool()> &ACondition) {
  while (!ACondition()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
