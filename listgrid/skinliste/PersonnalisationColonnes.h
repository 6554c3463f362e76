// The column customisation dialog "Personnalisation de la liste" as a skinned list reaches it:
// the moments it tells its form of, what it hands the dialog, what comes back, and the
// process-wide slot through which the program provides the dialog.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "listgrid/types/colonnes/DescriptifColonne.h"
#include "platform/vcl/graphique/Geometrie.h"

class TComponent;

// Before the dialog shows, after it was confirmed, and the reset of the widths to their
// defaults.
enum TypeActionPersoColonne { pcAvantModale, pcApresModale, pcParDefaut };
// True takes the action over (only pcParDefaut listens to the answer).
using TActionPersoColonneEvent =
    std::function<bool(TComponent *Sender, TypeActionPersoColonne AAction)>;

struct TParametresPersonnalisation {
  std::vector<TypeDescriptifColonne> Colonnes;
  int NombreVisibles = 0;
  bool AvecLibellesCourts = false;
  int Options = 0;
  // The dialog's top-left corner on the screen; (0, 0) or (-1, -1): none, the dialog is centred
  // on the main form.
  TPoint Position;
  QString Titre;
  // Empty: no reset button.
  std::function<void()> Reinitialiser;
};

// Names in the chosen order, each shown or not.
struct TResultatPersonnalisation {
  std::vector<std::pair<QString, bool>> Colonnes;
  TPoint Position;
};

class IDialoguePersonnalisationColonnes {
 public:
  virtual ~IDialoguePersonnalisationColonnes() = default;
  // Runs modally; true when confirmed, AResultat then filled. Turns the main loop.
  virtual bool Executer(const TParametresPersonnalisation &AParametres,
                        TResultatPersonnalisation &AResultat) = 0;
};

// Makes the dialog for a form (the list's parent form, may be null). Main thread only.
using TServicePersonnalisationColonnes =
    std::function<std::unique_ptr<IDialoguePersonnalisationColonnes>(TComponent *AFiche)>;
TServicePersonnalisationColonnes &ServicePersonnalisationColonnes();
