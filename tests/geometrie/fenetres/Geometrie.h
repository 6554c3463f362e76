// What a person sees of a window, checked from its geometry alone: every visible control inside
// its parent and the window on its monitor, no two visible siblings over one another (unless the
// window lays one over the other on purpose), every caption fitting its control at the font and
// DPI it is drawn with, each label beside (or above) the field it names, a group's title above its
// content, a list's columns inside the list and as wide as their titles, a modal window transient
// for its owner, titled and centred on it, a modeless one opened over a modal window transient for
// that window, the middle of every button reaching that button, an empty edit's default text at
// the edit's DPI on the typed text's line, an image button's picture inside the button, a native
// editor's scroll bars as thick as the platform's at the control's DPI, and (when the window asks
// it) no scrolling container that scrolls.
// Its pop-up menus, each opened and looked at from its pixels: a border of the DPI's width that
// stands apart from the menu and from the window, and check marks of the DPI's size.
// Each fault is one line naming its kind and the control's path, so that a table can expect a
// known one by kind and path.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/vcl/graphique/Couleurs.h"

class QMenu;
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
inline constexpr const char *TexteParDefaut = "texte-par-defaut";
inline constexpr const char *ImageHorsBouton = "image-hors-bouton";
inline constexpr const char *BarreMince = "barre-mince";
inline constexpr const char *ContenuCache = "contenu-cache";
inline constexpr const char *BordureMenu = "bordure-menu";
inline constexpr const char *CocheMenu = "coche-menu";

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
  // The window shows all it holds at once: none of its scrolling containers scrolls (a dialog
  // whose groups must all be read without scrolling, even on a short screen at a high DPI).
  bool SansDefilement = false;
};

// The path of a control from its window, as the faults name it.
QString CheminControle(const TControl *AControle);

// Every fault of the window as it stands now (shown, laid out, at its DPI).
std::vector<TDefaut> VerifierFenetre(TCustomForm &AFenetre, const TAttentesVerification &AAttentes);

// A pop-up menu shown now at ADpi over a window of the colour AFond, from its pixels: on each side
// a border at least one pixel wide per 96 DPI, in a colour apart from the menu's own and from
// AFond (else the menu blends into the window); each checked item's mark, the first shape from
// the item's left, at least half the menu check-mark size (SM_CXMENUCHECK at ADpi) wide and high.
// The faults' path is AChemin.
std::vector<TDefaut> VerifierMenu(QMenu &AMenu, int ADpi, TColor AFond, const QString &AChemin);

// AOuvrir run to show a menu (it returns once the menu closed), and the menu looked at by
// VerifierMenu from its own loop, then closed with nothing chosen; none when no menu showed.
std::vector<TDefaut> OuvrirEtVerifierMenu(const std::function<void()> &AOuvrir, int ADpi,
                                          TColor AFond, const QString &AChemin);

// Every pop-up menu the window offers, opened in turn as a person opens it (a control's context
// menu at the control, a menu button's menu below it, a mirrored menu's drop-down below its
// button), checked by VerifierMenu against the window's colour and closed with nothing chosen.
// The path of a menu's faults is its control's, with "/menu".
std::vector<TDefaut> VerifierMenusFenetre(TCustomForm &AFenetre, int ADpi);

}  // namespace geometrie
