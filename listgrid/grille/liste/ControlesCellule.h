// The cell variants of the drawn controls that the grid's factories make: a button that opens
// its popup menu under itself, grouped buttons, a combo box and an invisible click zone. Main
// thread only.
#pragma once
#include "drawing/QvDrawControls.h"
#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"

// A control that declares this interface keeps the grid's normal font even when it is placed in
// the title rows.
struct IControleSansPoliceTitre : IInterface {
  DECLARE_IID(IInterface, "{494F3CD1-65C5-499A-BDF0-0565C8972947}");
};

class TCellButton : public TDrawButton {
 public:
  using TDrawButton::TDrawButton;

 protected:
  // The popup menu set on the button, under it.
  void OuvrirPopup(const TPoint &APoint) override;
};

class TCellGroupedButton : public TDrawGroupButtons {
 public:
  using TDrawGroupButtons::TDrawGroupButtons;
};

class TCellComboBox : public TDrawCombobox {
 public:
  using TDrawCombobox::TDrawCombobox;
};

class TCellZoneClick : public TTransparentZoneClick {
 public:
  using TTransparentZoneClick::TTransparentZoneClick;
};

// The default hints of the title buttons, and the notices of the list's copies.
DECLARE_RESOURCESTRING(QvSkinListe_RS_ParametresHint);
DECLARE_RESOURCESTRING(QvSkinListe_RS_PopupHint);
DECLARE_RESOURCESTRING(QvSkinListe_RS_ClipboardList);
DECLARE_RESOURCESTRING(QvSkinListe_RS_ClipboardCumul);
DECLARE_RESOURCESTRING(QvSkinListe_RS_ClipboardCountOk);

// The drawn controls' classes, registered once so that the grid finds and removes them by class.
void EnregistrerClassesControlesCellule();
