// What a person sees of a window, checked from its geometry alone: every visible control inside
// its parent and the window on its monitor, no two visible siblings over one another (unless the
// window lays one over the other on purpose), every caption fitting its control at the font and
// DPI it is drawn with, each label beside (or above) the field it names, a group's title above its
// content, a list's columns inside the list and as wide as their titles, a modal window transient
// for its owner, titled and centred on it, a modeless one opened over a modal window transient for
// that window, and the middle of every button reaching that button.
// Each fault is one line naming its kind and the control's path, so that a table can expect a
// known one by kind and path.
#pragma once
#include <QString>
#include <QStringList>

#include <vector>

class TControl;
class TCustomForm;

namespace geometrie {

// The kinds of fault, as the lines and the table's expectations name them.
inline constexpr const char *HorsParent = "hors-parent";
inline constexpr const char *HorsEcran = "hors-ecran";
inline constexpr const char *Chevauchement = "chevauchement";
inline constexpr const char *TexteCoupe = "texte-coupe";
inline constexpr const char *LibelleLoin = "libelle-loin";
inline constexpr const char *TitreSousContenu = "titre-sous-contenu";
inline constexpr const char *Colonne = "colonne";
inline constexpr const char *NonTransitoire = "non-transitoire";
inline constexpr const char *SansTitre = "sans-titre";
inline constexpr const char *NonCentree = "non-centree";
inline constexpr const char *ClicPerdu = "clic-perdu";
inline constexpr const char *EchelleDpi = "echelle-dpi";

struct TDefaut {
  QString Genre;   // one of the kinds above
  QString Chemin;  // the control's path from the window, names (or classes) joined by "/"
  QString Detail;  // what was measured
  QString Ligne() const { return Genre + u' ' + Chemin + QStringLiteral(" : ") + Detail; }
};

// Two controls the window lays one over the other on purpose (paths as in the faults, each
// matched as the end of a path).
struct TSuperposition {
  QString A, B;
};

struct TAttentesVerification {
  // The DPI the window must be drawn at (its controls' GetCurrentPPI), 0 for any.
  int Dpi = 0;
  // The form that was active when the window opened: a modal window must be transient for it and
  // centred on it, any window when it is modal; nullptr for a window of its own.
  TCustomForm *Proprietaire = nullptr;
  // Names a window must never carry as its title (the program's file name, a class's default).
  QStringList TitresInterdits;
  std::vector<TSuperposition> Superpositions;
};

// The path of a control from its window, as the faults name it.
QString CheminControle(const TControl *AControle);

// Every fault of the window as it stands now (shown, laid out, at its DPI).
std::vector<TDefaut> VerifierFenetre(TCustomForm &AFenetre, const TAttentesVerification &AAttentes);

}  // namespace geometrie
