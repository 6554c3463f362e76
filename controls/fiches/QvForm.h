// The base form of the program: every top-level window derives from it. Over the toolkit's form
// it adds the placement of a window that opens (after the form in front of it, at a requested
// corner, always inside a work area), the border rules (Resizeable, SansBordure, Escape closes,
// a close without OnCloseQuery), a caption drawn in the client area and a deferred
// resize-finished event. Main thread only.
//
// The placement road on Qt: VisibleChanging (with ContraindreAuMoniteur) and DoShow run from the
// toolkit's visibility change before the widget is shown; the toolkit then sends WM_SHOWWINDOW,
// whose first occurrence runs AppliquerPosition, and every one posts the fit into the work area
// (MessageAjustement) that runs once the showing is over; CM_VISIBLECHANGED, after the widget
// is shown, runs ContraindreAuMoniteur again.
#pragma once
#include "controls/fiches/ComportementsCommuns.h"
#include "controls/fiches/I_QvForm.h"
#include "platform/vcl/fiches/Fiches.h"

// The private messages of the form: the fit into its monitor's work area, and the check of the
// scroll bars after a content change (PosterMessageDiffere).
constexpr uint32_t MessageAjustement = 0x3400;
constexpr uint32_t MessageDiffere = 0x3401;

// What ContraindreAuMoniteur did to a form: moved horizontally (1), moved vertically (2), its
// width cut (4), its height cut (8).
enum TContrainteMoniteur {
  DeplaceeHorizontalement,
  DeplaceeVerticalement,
  LargeurCoupee,
  HauteurCoupee
};
DECLARER_BORNES_ENUM(TContrainteMoniteur, DeplaceeHorizontalement, HauteurCoupee);
using TContraintesMoniteur = TSet<TContrainteMoniteur>;

class TQvCustomForm : public TForm, public IQvForm {
 public:
  // An owner that is the application gives the main form as owner when there is one; an
  // owner form becomes the popup parent. InitialiserFiche runs (the base's: each derived form
  // runs its own from its constructor).
  explicit TQvCustomForm(TComponent *AOwner);
  ~TQvCustomForm() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // While set, CloseQuery answers true without OnCloseQuery; cleared at each show.
  void SetFermetureSansConfirmation(bool AValeur) override { FFermetureSansConfirmation = AValeur; }
  bool GetFermetureSansConfirmation() override { return FFermetureSansConfirmation; }
  // Whether the form is being shown modally.
  bool EstModale() override { return GetFormState().Contains(fsModal); }

  // poDefault, poDefaultPosOnly and poDefaultSizeOnly become poDesigned, poDesktopCenter
  // becomes poScreenCenter.
  void SetPosition(TPosition AValeur);
  bool GetResizeable() const { return FResizeable; }
  // The system menu alone, then a sizeable border (with the maximise box when Maximiser) or a
  // fixed single one; nothing more while SansBordure.
  void SetResizeable(bool AValeur);
  bool GetSansBordure() const { return FSansBordure; }
  // True: no border at all; false: the border Resizeable implies.
  void SetSansBordure(bool AValeur);
  bool GetMaximiser() const { return FMaximiser; }
  void SetMaximiser(bool AValeur);

  // Asks for the top-left corner at a screen point: at once once shown (kept inside a work
  // area), else at the first show. Ignored while maximised.
  void PlacerEn(const TPoint &APoint);
  // Centres on AForm through PlacerEn; without one, on the main form, or in the own monitor's
  // work area when there is no shown main form.
  void CentrerSur(TCustomForm *AForm);
  void CentrerSurParent() { CentrerSur(GetPopupParent()); }
  // Sets the corner at (X, Y) moved back inside the work area of the form's monitor (once
  // shown), else the reference form's, the main form's or its own.
  void PlacerDansZone(int X, int Y);
  // The left button starts moving the window (borderless windows' mouse-down handlers).
  void DemarrerDeplacementFiche(TMouseButton AButton);
  // Posts MessageDiffere to the form (descendants after their content changed size).
  virtual void PosterMessageDiffere();
  // Keeps the form inside the reference work area (its popup parent's monitor, else the front
  // form's, else its own; before the first show a requested corner's): a side longer than the
  // area is cut to it and gets a scroll bar over the former client size (the other side grows
  // by the bar, within the area), a bar no longer needed goes, and a form that is not centred
  // moves back inside. Nothing for an embedded form.
  virtual TContraintesMoniteur ContraindreAuMoniteur();

  TypePCaptionFormat GetShowCaptionFormat() const { return FCommun.Format; }
  void SetShowCaptionFormat(TypePCaptionFormat AValeur) {
    FCommun.Changer(FCommun.Format, AValeur);
  }
  TAlignment GetShowCaptionHAlign() const { return FCommun.HAlign; }
  void SetShowCaptionHAlign(TAlignment AValeur) { FCommun.Changer(FCommun.HAlign, AValeur); }
  TVerticalAlignment GetShowCaptionVAlign() const { return FCommun.VAlign; }
  void SetShowCaptionVAlign(TVerticalAlignment AValeur) {
    FCommun.Changer(FCommun.VAlign, AValeur);
  }
  const QString &GetShowCaption() const { return FCommun.Texte; }
  void SetShowCaption(const QString &AValeur) { FCommun.Changer(FCommun.Texte, AValeur); }
  const TRect &GetRectCaption() const { return FCommun.GetRectCaption(); }

  // Once after a burst of size changes (window timer 1, 1 ms), or when the form shows while
  // one is pending.
  TNotifyEvent OnPostResize;
  bool PostResizeEnAttente() const { return FCommun.PostResizeEnAttente(); }
  TNotifyEvent OnBoutonAideTitreClick;
  TEvenementDefilement &OnDefilementHorizontal = FCommun.OnDefilementHorizontal;
  TEvenementDefilement &OnDefilementVertical = FCommun.OnDefilementVertical;

  // Minimum size 100 x 100 at the form's DPI, the hooks cleared, OnCreate, then
  // InitialiserPositionDefaut.
  void DoCreate() override;
  void SetParent(TWinControl *AParent) override;
  bool CloseQuery() override;

  // The form that was in front when this one showed (nullptr when none or freed since).
  TCustomForm *GetFicheReference() const { return FFicheReference; }

 protected:
  virtual void DoPostResize();
  // The common form style, key preview, normal style, poDesigned, not resizeable, with its
  // border, no requested corner, border width 1, no auto-scroll.
  virtual void InitialiserFiche();
  virtual void AvantAffichage() {}
  virtual void InitialiserPositionDefaut() {}
  // The corner PlacerEn asked for ((0, 0) when none), and whether the form was shown once.
  TPoint GetPointPlacement() const { return FPointPlacement; }
  bool GetPremierAffichageFait() const { return FPremierAffichageFait; }
  virtual void AppliquerPosition();
  // Under an active style with the styled border: the border goes and the wheel scrolls the
  // form from then on.
  virtual void RetirerBordureStyle();
  virtual bool FicheReferenceModale();
  virtual void PeutAjusterTaille(bool &AAutorise);

  void DoShow() override;
  void VisibleChanging() override;
  void WndProc(TMessage &Message) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  // Whether Escape is the form's to act on (closing it, cancelling a box): not while the focused
  // control claims the key for itself (a list's open search, a dropped-down list, an edit in
  // place), which the key reaches after the form's preview.
  bool EchapPourLaFiche();
  void PaintWindow(QPainter &APainter) override;
  void Resize() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  void AlignControls(TControl *AControl, TRect &Rect) override;
  void ChangeScale(int M, int D) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  void MemoriserPlacement();
  void AppliquerPlacement(const TPoint &P);
  void AjusterALaZoneDeTravail();
  TRect ZoneTravailReference(const TRect &ABornes);
  void SupprimerBarreHorizontale();
  void SupprimerBarreVerticale();
  void BarresSelonContenu();

  TComportementsCommuns FCommun{this, [this] { DoPostResize(); }};
  bool FDefilementParMolette = false;
  bool FResizeable = false;
  bool FSansBordure = false;
  bool FMaximiser = false;
  bool FPremierAffichageFait = false;
  TPosition FPositionMemorisee = poDesigned;
  TCustomForm *FFicheReference = nullptr;
  TPoint FPointPlacement;
  bool FPlacementDemande = false;
  bool FFermetureSansConfirmation = false;
};

class TQvForm : public TQvCustomForm {
 public:
  using TQvCustomForm::TQvCustomForm;
};
