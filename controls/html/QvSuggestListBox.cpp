/*
 * Turns the list's input into a call to ChoisirSuggestion, at once for Return and through a
 * message the window posts to itself for a double click.
 */
#include "controls/html/QvSuggestListBox.h"

#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/standards/FenetreConseil.h"

namespace {
// The choice of a double click, posted so that it runs after the mouse messages of the click.
constexpr uint32_t MessageChoisirSuggestion = WM_USER + 0x51;
}  // namespace

TSuggestListBox::TSuggestListBox(TComponent *AOwner) : TCustomListBox(AOwner) {
  PreparerSurgissante(*this);
  SetVisible(false);
  SetTabStop(false);
}

void TSuggestListBox::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case MessageChoisirSuggestion:
      ChoisirSuggestion();
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // The list closes, and the message still goes on to the base class, unlike the posted
      // choice, which ends here.
      Hide();
      break;
    default:
      break;
  }
  TCustomListBox::WndProc(Message);
}

void TSuggestListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) Choisir(ItemAtPos(Point(X, Y), true), Shift, true);
  // Calls TControl directly, passing over the press handling of TCustomListBox.
  TControl::MouseDown(Button, Shift, X, Y);
}

void TSuggestListBox::DblClick() {
  TCustomListBox::DblClick();
  PostMessage(GetHandle(), MessageChoisirSuggestion, 0, 0);
}

void TSuggestListBox::KeyDown(Word &Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    // Cleared first, so that the key counts as handled.
    Key = 0;
    ChoisirSuggestion();
    return;
  }
  TCustomListBox::KeyDown(Key, Shift);
}
