// What the spell-checking edit shares with its owners: the character counter it shows (which an
// owner's handler may change) and the optional advanced corrector, found through its own
// process-wide holder. Main thread only.
#pragma once
#include <functional>

#include <QString>

#include "platform/base/Interface.h"
#include "platform/vcl/graphique/Geometrie.h"

class TComponent;
class TWinControl;

// The counter's colours: the skin's default text colour, red, green, blue, orange and inactive
// text colour.
enum TypeMemoFontColor { mfcDefault, mfcRed, mfcGreen, mfcBlue, mfcOrange, mfcGrayed };

struct TCountCharInfo {
  int FTxtLength = 0;  // the count shown
  QString FCaption;    // the counter's text
  TypeMemoFontColor FCaptionClr = mfcDefault;
};

// Lets the owner change the counter of AText.
using TOnCountCharProc =
    std::function<void(TComponent *Sender, const QString &AText, TCountCharInfo &AInfos)>;

// The advanced corrector: takes the edit, its maximum length, its counter handler, its current
// text and its screen rectangle; answers true with the corrected text in ATexteCorrige. Turns the
// main loop (it shows its own window).
struct ICorrecteurAvance : IInterface {
  DECLARE_IID(IInterface, "{8E2F4C61-0B7A-4D35-A9C8-3F6E1D0B2A47}");
  virtual bool Corriger(TWinControl *AEdit, int AMaxLength, const TOnCountCharProc &AOnCountChar,
                        const QString &ATexte, const TRect &ARect, QString &ATexteCorrige) = 0;
};

// The holder of the advanced corrector; this system registers none, so the slot stays empty
// unless a program fills it. Released at the early finalisation of the program.
class TSpellRichEditDialog {
 public:
  static bool TryGet(ComPtr<ICorrecteurAvance> &AService);
  static void Init(const ComPtr<ICorrecteurAvance> &AService);
  static void SetNil();
  static void Finaliser() { SetNil(); }
};
