// The debug button that opens an HTML cell's source, a drawn cell button (ControlesCellule.h).
// Main thread only.
#pragma once
#include <QString>

#include "drawing/QvDrawControls.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "platform/base/ResourceString.h"

class THtmlDocument;

DECLARE_RESOURCESTRING(QvSkinListe_RS_VoirSourceHtml);  // "Voir le source HTML de la cellule"

// Made by a paint in the HTML debug mode, named "DebugHtml"; its click shows the source its
// document had when it was painted, and applies an edit to the document while the grid still
// paints it (a cell's own document; the grid's shared one has moved on to other cells).
class THtmlDebugButton : public TCellButton {
 public:
  THtmlDebugButton(TVelmoListe *AListe, THtmlDocument *ADocument, const QString &ASource);
  THtmlDocument *GetDocument() const { return FDocument; }
  const QString &GetSource() const { return FSource; }

 private:
  THtmlDocument *FDocument;  // the cell's, not owned
  QString FSource;
};
