#include "tests/geometrie/fenetres/DefautsConnus.h"

namespace fenetres {

const std::vector<TDefautConnuFenetre> &DefautsConnus() {
  static const std::vector<TDefautConnuFenetre> defauts = {
      // The two groups of the certificates tab stand side by side, each titled with a whole
      // sentence; no layout for a narrower tab is given, so the titles are cut until one is.
      {"administration-certificats",
       {"texte-coupe", "TTabSheet#2/TQvGroupBox#1", 0,
        "the import group's title is longer than the half of the tab it has"}},
      {"administration-certificats",
       {"texte-coupe", "TTabSheet#2/TQvGroupBox#0", 144,
        "the bindings group's title is longer than the part of the tab it has at 144 DPI"}},
      {"administration-certificats",
       {"clic-perdu", "TTabSheet#2/TQvGroupBox#0/TQvButton", 192,
        "the box the tool opens on itself at start (the reserved URL) lies over the button"}},
      {"configuration-http",
       {"hors-ecran", "FicheConfigClientsHttp", 192,
        "the desktop's frame, around the form's bounds, runs 2 px past the screen's edge"}},
      {"identifiant-mot-de-passe",
       {"texte-coupe", "DlgVerificationMDP/LabelExplication", 192,
        "the label wraps its text one pixel narrower than the check measures it; it reads whole"}},
  };
  return defauts;
}

}  // namespace fenetres
