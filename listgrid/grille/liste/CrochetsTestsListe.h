// The grid's states a test puts it in, or reads, without driving the grid there: a paint in
// progress, the owner's code running from the grid, an open in-place editor. Each has a name, so
// that the state itself stays private to the grid and a test breaks at compile time when the
// state it meant goes. For tests only; main thread, like the grid.
#pragma once

class TAutoCloseListBoxAbstractLinker;
class TVelmoListe;

struct TCrochetsTestsListe {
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
