// The grid's states a test puts it in, or reads, without driving the grid there: a paint in
// progress, the owner's code running from the grid, an open in-place editor. Each has a name, so
// that the state itself stays private to the grid and a test breaks at compile time when the
// state it meant goes. For tests only; main thread, like the grid.
#pragma once
#include <cstdint>
#include <vector>

#include <QStringList>

#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvasExportCSV;
class TDragControlVelmo;
class TDrawControl;
class TAutoCloseListBoxAbstractLinker;
class TVelmoListe;
struct TypeInfosCell;

struct TCrochetsTestsListe {
  // Lengths: half the gap a list-breaker column leaves at its right, the extent of "0" in the
  // grid font (its height set alone), the column the creation row's long caption starts in.
  static int EcartRupture(const TVelmoListe &AGrille);
  static void DefinirEcartRupture(TVelmoListe &AGrille, int AEcart);
  static TSize TailleChiffre(const TVelmoListe &AGrille);
  static void DefinirHauteurChiffre(TVelmoListe &AGrille, int AHauteur);
  static void DefinirColonneLibelleCreation(TVelmoListe &AGrille, int ACol);
  // The zoom allowed, a right click selecting.
  static void AutoriserZoom(TVelmoListe &AGrille, bool AAutorise);
  static bool SelectionClicDroit(const TVelmoListe &AGrille);
  // Colours and marks tests read pixels against: the grid lines, the fixed cells' lines, the
  // selection; a mark drawn on the window, the veil over a disabled grid, the blinking frame's
  // dash length and phase.
  static void DefinirCouleurTraits(TVelmoListe &AGrille, TColor ACouleur);
  static TColor CouleurTraitsFixes(const TVelmoListe &AGrille);
  static void DefinirCouleurTraitsFixes(TVelmoListe &AGrille, TColor ACouleur);
  static TColor CouleurSelection(const TVelmoListe &AGrille);
  static void DefinirCouleurSelection(TVelmoListe &AGrille, TColor ACouleur);
  static bool MarqueDessinee(const TVelmoListe &AGrille);
  static void DefinirVoileDesactive(TVelmoListe &AGrille, bool AVoile);
  static void DefinirPasClignotement(TVelmoListe &AGrille, int APas);
  static int PhaseClignotement(const TVelmoListe &AGrille);
  static void DefinirPhaseClignotement(TVelmoListe &AGrille, int APhase);
  // An export pass running on ACanvas (null: none), as an export lends it.
  static void DefinirCanevasExport(TVelmoListe &AGrille, TCanvasExportCSV *ACanvas);
  // The statistics cells of a column, and the words a search highlights in the cells.
  static void DefinirCellulesRecherche(TVelmoListe &AGrille, std::vector<TypeInfosCell> ACellules);
  static void DefinirMotsRecherche(TVelmoListe &AGrille, const QStringList &AMots);
  // The mouse: the sizing cursor shown, the sizing mark's position, the owner's mouse-up
  // skipped once, a drag running, the cell it started from, the hosted control under the pointer.
  static uint8_t GenreCurseur(const TVelmoListe &AGrille);
  static void DefinirPosDimension(TVelmoListe &AGrille, int APos);
  static bool SansSurMouseUp(const TVelmoListe &AGrille);
  static void DefinirObjetGlisser(TVelmoListe &AGrille, TDragControlVelmo *AObjet);
  static TListCoord CelluleSource(const TVelmoListe &AGrille);
  static TDrawControl *ControleSurvole(const TVelmoListe &AGrille);
  // The selection's keys frozen; a column's cell description being read.
  static bool IdentitesGelees(const TVelmoListe &AGrille);
  static void SimulerLectureInfosCellule(TVelmoListe &AGrille, bool AEnCours);
  // A paint in progress: hosted controls of the cells hold their own drawing, the blinking frame
  // waits.
  static void SimulerPeinture(TVelmoListe &AGrille, bool AEnCours);
  static bool EnPeinture(const TVelmoListe &AGrille);
  // How deep the paint in progress is nested in another; 0 outside a paint.
  static int ReentreesPeinture(const TVelmoListe &AGrille);
  // The owner's code running from the grid: paints and hosted controls held.
  static void SimulerRappelListe(TVelmoListe &AGrille, bool AEnCours);
  static bool DansRappelListe(const TVelmoListe &AGrille);
  // An in-place editor open, without its window: scrolling and hover hold still.
  static void SimulerEditeurOuvert(TVelmoListe &AGrille, bool AOuvert);
  // The hosted controls' drop-down list, made as the first combo makes it, without a combo.
  static TAutoCloseListBoxAbstractLinker &ListeDeroulante(TVelmoListe &AGrille);
};
