// The drop-down list of suggestions an editor shows under its caret: a pop-up tool window that
// never takes the activation nor the focus from the editor, which keeps the keyboard and moves
// the list's selection itself. Derived lists say what choosing does. Main thread only.
#pragma once
#include "platform/vcl/standards/Listes.h"

class TSuggestListBox : public TCustomListBox {
 public:
  // Owned by AOwner (the editor), hidden at first.
  explicit TSuggestListBox(TComponent *AOwner);
  // Runs the choice of the selected item.
  virtual void ChoisirSuggestion() = 0;

 protected:
  void WndProc(TMessage &Message) override;
  // A press selects without taking the focus; a double click chooses once the click is over.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(Word &Key, TShiftState Shift) override;
};
