// The small controls of the grid's unit: the drawn button of a cell with its popup menu, the
// debug button that opens an HTML cell's source, and the image button of the list's button bar
// that may give the focus back to the grid. Main thread only.
#pragma once
#include "controls/boutons/QvFlatBoutonImage.h"
#include "drawing/QvDrawControls.h"

class THtmlDocument;
class TQvCustomSkinListe;

class TCellButton : public TDrawButton {
 public:
  using TDrawButton::TDrawButton;
  // The button's menu, remembered so that the button can open it itself.
  void SetPopupMenu(TPopupMenu *AValeur) {
    FMenu = AValeur;
    TDrawButton::SetPopupMenu(AValeur);
  }
  TPopupMenu *GetPopupMenu() const { return FMenu; }

 protected:
  // The button's menu, when it is the program's popup menu, at the screen point. Turns the main
  // loop.
  void OuvrirPopup(const TPoint &APoint) override;

 private:
  TPopupMenu *FMenu = nullptr;
};

// Made by a paint in the HTML debug mode; whoever makes it sets the click that shows the source.
class THtmlDebugButton : public TCellButton {
 public:
  THtmlDebugButton(TVelmoListe *AListe, THtmlDocument *ADocument);
  THtmlDocument *GetDocument() const { return FDocument; }

 private:
  THtmlDocument *FDocument;  // the cell's, not owned
};

class TQvSkinListeBoutonImage : public TQvFlatBoutonImage {
 public:
  // Owned by the list, without face and without automatic size; AFocus: the grid takes the
  // focus back after a click.
  TQvSkinListeBoutonImage(TQvCustomSkinListe *AListe, bool AFocus);
  void Click() override;
  TQvCustomSkinListe *GetListe() const { return FListe; }
  bool GetFocus() const { return FFocus; }

 private:
  TQvCustomSkinListe *FListe;
  bool FFocus;
};
