// The group box whose caption is a check box: the box sits at the top-left corner over the
// frame's line, and the frame's own caption is made of blanks as wide as the box so that the
// gap in the line fits it. Main thread only.
#pragma once
#include "controls/panneaux/QvGroupBox.h"
#include "platform/vcl/controles/StdCtrls.h"

class TQvCheckBox;

class TQvCustomCheckBoxGroupBox : public TQvCustomGroupBox {
 public:
  // The check box (owned, a child) captioned with the group box's name, at (0, 0).
  explicit TQvCustomCheckBoxGroupBox(TComponent *AOwner);
  // Frees the check box first.
  ~TQvCustomCheckBoxGroupBox() override;

  // The check box's caption; the frame's gap follows its width.
  QString GetCaption() const;
  void SetCaption(const QString &AValue);
  bool GetCBChecked() const;
  void SetCBChecked(bool AValue);
  TCheckBoxState GetCBState() const;
  void SetCBState(TCheckBoxState AValue);
  bool GetCBAllowGrayed() const;
  void SetCBAllowGrayed(bool AValue);
  // The check box's click event.
  TNotifyEvent GetOnCBClick() const;
  void SetOnCBClick(TNotifyEvent AEvent);
  // Checks or unchecks without the click event, then repaints.
  void SetCBCheckedSansEvenement(bool AValue);
  // The group box's tag, and the check box's.
  void SetTag(intptr_t AValue);
  TQvCheckBox *GetCaseACocher() const { return FCaseACocher; }

 private:
  TQvCheckBox *FCaseACocher;
};

class TQvCheckBoxGroupBox : public TQvCustomCheckBoxGroupBox {
 public:
  using TQvCustomCheckBoxGroupBox::TQvCustomCheckBoxGroupBox;
};
