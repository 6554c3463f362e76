// The frame of one in-place edit, shared by the text and duration fields: the form's key preview
// off, the field registered as the edit in progress, the application's exception handler
// replaced, the messages handled until the edit ends; then everything put back and the field
// freed, whatever happened.
#pragma once
#include <functional>
#include <memory>

#include "platform/vcl/graphique/Geometrie.h"

class TChampsSaisieSurPlace;
class TComponent;
class TCustomForm;
class TWinControl;

class TSessionSaisie {
 public:
  // Takes AChamp over (made with AHote as owner): its state becomes esInit, it is registered.
  TSessionSaisie(TWinControl *AHote, TChampsSaisieSurPlace *AChamp);
  // Puts everything back (Terminer when not done yet) and frees the field. Never turns the loop.
  // A host, field or form freed meanwhile is left alone.
  ~TSessionSaisie();
  TSessionSaisie(const TSessionSaisie &) = delete;
  TSessionSaisie &operator=(const TSessionSaisie &) = delete;

  // Places the field over ARect (the cell's editor bounds when the host is a grid), shows it and
  // gives it the focus when it can take it.
  void Placer(const TRect &ARect);
  // Handles messages while the state is esInit; AApresMessage runs after each. An exception of a
  // step ends the edit as esError and is shown as usual; the application terminating cancels it.
  // Turns the main loop.
  void Tourner(const std::function<void()> &AApresMessage = {});
  // The field hidden and the previous exception handler back.
  void Terminer();
  // Null once the field was freed (its host freed during the edit): the edit ended as
  // esAnnulation and nothing of it may be read.
  TChampsSaisieSurPlace *Champ() const { return FChamp; }

 private:
  // Hears the host, the field and the form being freed while the edit runs.
  class TSentinelle;
  void Liberation(TComponent *AComposant);

  TWinControl *FHote;
  TChampsSaisieSurPlace *FChamp;
  std::unique_ptr<TSentinelle> FSentinelle;
  TCustomForm *FFiche = nullptr;
  bool FApercuClavier = false;
  bool FTermine = false;
  std::function<void(const std::exception &)> FGestionnairePrecedent;
};
