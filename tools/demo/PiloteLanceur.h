// The launcher's product application run in this process and driven through its frames as a
// person would: the controls filled, the step validated through the host's button. The
// end-to-end tests and the demo's run without a desktop share it.
//
//   TPiloteLanceur pilote(messages);
//   pilote.Executer(information, [&] {
//     pilote.Etape<TFrameConfigurationConnexionQo>()->EditNumeroHebergement->SetText(...);
//     pilote.Valider();
//   });
#pragma once
#include <functional>
#include <memory>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "launcher/utilisateurs/EtatLanceur.h"
#include "platform/vcl/controles/Controls.h"

class QTimer;
class TApplication;
class THorlogeManuelle;
class TGestionEtatApplicationQo;
class TFrameLanceurDozorevIzaergement;
class TFicheLanceurDozorevIzaergementQo;
struct IGestionMessageSimple;
struct IInformationApplication;

class TPiloteLanceur {
 public:
  // Resets the launcher's process-wide state (options, exit code, application services), makes
  // the toolkit's application and runs the program's start-up registrations; the launcher's
  // messages go to AMessages. With AHorloge, a main-loop timer moves that manual clock to the
  // deadline of each armed poll while a road runs; without one, the polls take real time.
  // The Qt application must exist. Main thread only.
  TPiloteLanceur(const ComPtr<IGestionMessageSimple> &AMessages,
                 THorlogeManuelle *AHorloge = nullptr);
  // Puts that state back as a fresh process has it.
  ~TPiloteLanceur();
  TPiloteLanceur(const TPiloteLanceur &) = delete;
  TPiloteLanceur &operator=(const TPiloteLanceur &) = delete;

  // Runs the product's application; ARoute runs from inside its message loop, once the
  // identification shows. False when the loop ended before the road was run or finished. A road
  // that gives up calls Application->Terminate(), or the loop goes on; one that raises ends the
  // application, and its exception comes out of Executer. Turns the main loop.
  bool Executer(const ComPtr<IInformationApplication> &AInformation,
                const std::function<void()> &ARoute);

  // The state machine, its host frame, the step it shows (nullptr when of another kind).
  TGestionEtatApplicationQo *Machine() const;
  TFrameLanceurDozorevIzaergement *Hote() const;
  template <class T>
  T *Etape() const {
    return dynamic_cast<T *>(FrameCourante());
  }
  TWinControl *FrameCourante() const;
  TEtatLanceur Etat() const;
  TFicheLanceurDozorevIzaergementQo *Fiche() const;

  // The text of a box the application showed before the identification (a failed start), which
  // the pilot closed since nobody would; empty when none.
  const QString &BoiteAvantParcours() const { return boiteAvantParcours_; }

  // Clicks the host's button once its action is enabled, as a person would; false, and nothing
  // clicked, while it is disabled. The step's work runs before it returns. Turns the main loop.
  [[nodiscard]] bool Valider();
  // Turns the main loop until ACondition holds.
  void TournerJusqua(const std::function<bool()> &ACondition);

 private:
  bool IdentificationMontree() const;
  void FermerBoiteAvantParcours();

  std::unique_ptr<TApplication> vcl_;
  std::unique_ptr<QTimer> pas_;
  bool avecHorloge_;
  QString boiteAvantParcours_;
};
