// Four small controls on the toolkit's bases: the push button that sizes itself to its caption
// and keeps its alignment group packed, the scroll bar that tells the beginning and the end of a
// scrolling gesture and can veto a change, the progress bar that prints its caption or its
// percentage over the bar, and the panel that looks like a read-only edit field.
#pragma once
#include <functional>

#include "controls/saisies/I_ControleFacadeEdition.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/Progression.h"

using TLeftRight = TAlignment;

class TQvButton : public TButton {
 public:
  explicit TQvButton(TComponent *AOwner);
  // The button's own auto size (the toolkit's stays off).
  bool GetAutoSize() const { return FAutoSizeBouton; }
  void SetAutoSize(bool AValeur) override;
  TLeftRight GetGroupeAlignement() const { return FGroupeAlignement; }
  // Also given to every other button of the group (which does not move).
  void SetGroupeAlignement(TLeftRight AValeur);
  int GetGroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  // Joining a group (not -1) packs it.
  void SetGroupeAlignementIndex(int AValeur);
  // Width max(2 x 15 + text, 69) and height max(8 + text, 22) at the button's DPI; the right
  // edge stays for a right-justified group, else the left one; then the group is packed.
  void AjusterTaille();
  // Packs the buttons of this one's group 6 scaled pixels apart, from this one outward.
  void AlignerGroupe();
  // With an action, the button is disabled for the time of the click, also when it raises.
  void Click() override;
  void ChangeScale(int M, int D) override;

 protected:
  void WndProc(TMessage &Message) override;
  void Loaded() override;

 private:
  bool FAutoSizeBouton = true;
  TLeftRight FGroupeAlignement = taRightJustify;
  int FGroupeAlignementIndex = -1;
};

using TOnBeforeChange = std::function<void(TComponent *ASender, bool &AAccept)>;

class TQvScrollBar : public TScrollBar {
 public:
  explicit TQvScrollBar(TComponent *AOwner);
  // Range, page size and position at once; the page size shrinks first when it would exceed the
  // new maximum.
  void SetParametres(int AMin, int AMax, int APageSize, int APosition);
  bool GetDefilementEnCours() const { return FDefilementEnCours; }

  TNotifyEvent OnBeginScroll;
  TNotifyEvent OnEndScroll;
  // Asked before OnChange; a refusal keeps OnChange from firing (the position stays moved).
  TOnBeforeChange OnBeforeChange;
  // Told of every scroll code, after the gesture's own handling.
  TScrollEvent OnScroll;

  // The end timer's id and delay: a gesture of steps ends that long after its last step.
  static constexpr UINT_PTR IdMinuterieFin = 1;
  static constexpr uint32_t DelaiFinDefilementMs = 250;

 protected:
  virtual void DoBeginScroll();
  virtual void DoEndScroll();
  void Change() override;
  void WndProc(TMessage &Message) override;
  void CreateWnd() override;

 private:
  void GererDefilement(TComponent *ASender, TScrollCode ACode, int &APosition);
  void ArmerFin();

  TScrollCode FDernierCode = scEndScroll;
  UINT_PTR FTimerFinDefilement = 0;
  bool FDefilementEnCours = false;
};

class TQvProgressBar : public TProgressBar {
 public:
  explicit TQvProgressBar(TComponent *AOwner);
  bool GetShowPerCent() const { return FShowPerCent; }
  void SetShowPerCent(bool AValeur);
  // What is printed over the bar: the caption, else the percentage done ("%d%%"), else nothing.
  QString TexteProgression() const;

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;

 private:
  bool FShowPerCent = true;
};

class TQvPanelEdit : public TPanel, public IControleFacadeEdition {
 public:
  explicit TQvPanelEdit(TComponent *AOwner);
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void GetRectTexte(TRect &ARect) override;

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  bool CanResize(int &NewWidth, int &NewHeight) override;
  bool CanAutoSize(int &NewWidth, int &NewHeight) override;
};
