// The table of every form, frame and dialog of the program, each opened as the program opens it
// from inside the launcher's running application (its real main form, services and the demo's
// data), with the content a person meets: long French texts, lists of a few hundred rows. The
// geometry test and the program velmo-fenetres both read it: a window added to the program joins
// it here, and only here.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/geometrie/fenetres/Geometrie.h"

class TCustomForm;
class TFicheLanceurDozorevIzaergementQo;
class TPiloteLanceur;

namespace fenetres {

// What an opening needs: the launcher as it runs.
struct TContexte {
  TPiloteLanceur &Pilote;
  TFicheLanceurDozorevIzaergementQo &Principale;
  // Whether the window being opened has been seen: an opening that shows its window only while
  // it works (a wait form) works until then.
  const bool *FenetreVue = nullptr;
  // Whether a window seen stays open (the pictures' program, ended from outside): an opening
  // that closes its window itself once seen (a spreadsheet mode's statistics) keeps it then.
  bool GarderOuverte = false;
};

// A fault a window still shows (listed in DefautsConnus.cpp), named until its owner mends it: the
// kind, the end of the control's path, the DPI it shows at (0: every one), and why it is still
// there. A known fault that no longer shows is printed by the test, so that its line goes.
struct TDefautConnu {
  const char *Genre;
  const char *Chemin;
  int Dpi;
  const char *Raison;
};

struct TFenetre {
  // Its name on the command line and in the pictures.
  const char *Nom = "";
  // What a person does to open it, for the listing.
  const char *Chemin = "";
  // Opens it as the program does: a modal window runs its loop inside this call.
  std::function<void(TContexte &)> Ouvrir = nullptr;
  // Which of the newly shown forms is the window (nullptr: the first new one). For a window
  // shown in the main form (a step of the launcher), the main form itself.
  std::function<bool(TCustomForm *)> EstLaFenetre = nullptr;
  bool DansLaPrincipale = false;
  std::vector<geometrie::TSuperposition> Superpositions = {};
  // Everything it holds shows at once on the 1600x1000 screen at every DPI, without scrolling.
  bool SansDefilement = false;
  std::vector<TDefautConnu> Connus = {};
};

const std::vector<TFenetre> &Fenetres();
const TFenetre *FenetreNommee(const std::string &ANom);

// Opens AFenetre, then runs AVoir on its window once it shows, laid out at its DPI, with the
// form that was active when it opened (nullptr for the main form's own states). With AFermer the
// window is then closed (a modal one ends its loop, so that the opening returns); without, a modal
// window stays open in its loop and this call does not return while it shows. False when the
// window never showed.
bool OuvrirEtVoir(const TFenetre &AFenetre, TContexte &AContexte,
                  const std::function<void(TCustomForm &, TCustomForm *)> &AVoir,
                  bool AFermer = true);

// The launcher's application as the demo runs it, for AChemin in its loop: the program's own
// services and the skinned boxes. Answers whether the road ran.
bool ExecuterDansLanceur(const std::function<void(TContexte &)> &AChemin);

}  // namespace fenetres
