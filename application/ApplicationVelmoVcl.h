// The application object of the kinds with windows: it connects the toolkit's application object
// (Application) to the framework. First phase: the regional short-date format, the idle services
// and the message filter on an application-events component, the quit hook, the toolkit's
// initialisation (the chained start-up routines: the translation check, the options' load), the
// main form on the task bar, the message-pumping wait under IAttente and the loop flag. Run
// phase: the kind's forms, the message loop with the main-loop condition, one last main-loop
// pass from idle, TerminerExecution in every case. Last phase: the wait, then the windows.
#pragma once
#include <memory>

#include <QString>

#include "application/ApplicationVelmo.h"
#include "platform/vcl/boucle/Forms.h"

class TApplicationEvents;
class TCustomForm;

class TApplicationVelmoVcl : public TApplicationVelmo {
 public:
  using TApplicationVelmo::TApplicationVelmo;
  ~TApplicationVelmoVcl() override;

  // The process short-date format in the regional order of the user's locale, '/' standing for
  // the regional separator: "yyyy/mm/dd", "dd/mm/yyyy" or "mm/dd/yyyy".
  virtual void AppliquerFormatDateRegional();
  // The format AppliquerFormatDateRegional gives for a short-date format.
  static QString FormatDateRegional(const QString &AShortDateFormat);

  // Creates a form owned by the toolkit's application (the first one becomes the main form)
  // and gives it the theme's colour, the default font and the DPI scaling.
  template <class T>
  void CreerFiche(T *&AFiche) {
    Application->CreateForm(AFiche);
    PreparerFiche(AFiche);
  }

 protected:
  void Initialiser() override;
  // Turns the main loop.
  void Executer() override;
  void Finaliser() override;
  // The first two show the message, when there is one, as an error; a failure while closing is
  // silent.
  void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) override;
  void TraiterExceptionExecuter(const QString &AClasse, const QString &AMessage) override;
  void TraiterExceptionFinaliser(const QString &AClasse, const QString &AMessage) override {}

  // Every message taken from the queue: the end of the session reaches no window, a setting
  // change applies the regional date format again and goes on.
  virtual void TraiterMessageApplication(TMsg &AMsg, bool &AHandled);
  // The kind's forms, before the message loop. EAbort ends the application silently; another
  // Exception shows its message as an information first.
  virtual void CreerFiches() {}
  // The end of the run phase: stops the application services. Kinds that override it free their
  // own forms first.
  virtual void TerminerExecution();
  // Called once when the toolkit takes the quit message from the queue.
  virtual void SurQuitter() {}

  TApplicationEvents *GetApplicationEvents() const { return FApplicationEvents.get(); }

 private:
  void PreparerFiche(TComponent *AFiche);

  std::unique_ptr<TApplicationEvents> FApplicationEvents;
};
