// The debug button that opens an HTML cell's source, a drawn cell button (ControlesCellule.h).
// Main thread only.
#pragma once
#include "drawing/QvDrawControls.h"
#include "listgrid/grille/liste/ControlesCellule.h"

class THtmlDocument;

// Made by a paint in the HTML debug mode; whoever makes it sets the click that shows the source.
class THtmlDebugButton : public TCellButton {
 public:
  THtmlDebugButton(TVelmoListe *AListe, THtmlDocument *ADocument);
  THtmlDocument *GetDocument() const { return FDocument; }

 private:
  THtmlDocument *FDocument;  // the cell's, not owned
};
