// The program's check box and radio button. Both keep the toolkit's button for the keyboard and
// the focus (its state, its click notification, its tab stop) but paint themselves whole: the box
// or circle anti-aliased, the caption as an HTML document of the program's subset (the caption
// taken as HTML, or a plain caption with its accelerator underlined). Links of the caption open
// on the desktop, titles become hints, elements report mouse events to the owner, and the
// controls size themselves to their caption within a target size that follows the DPI.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawTypes.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/StyleHooks.h"
#include "platform/vcl/standards/BoutonRadio.h"

class TBitmap;
class THtmlBlock;
class THtmlContent;
class THtmlDocument;
class THtmlInLine;
struct THintInfo;

// The blocks and the inline elements of the caption under the pointer; true swallows the click
// (for the mouse-up event).
using THitNodeEvent = std::function<bool(TComponent *ASender, const TShiftState &AShiftState,
                                         const std::vector<THtmlBlock *> &AHtmlBlocks,
                                         const std::vector<THtmlInLine *> &AHtmlInlines)>;
// Asked before a link of the caption opens: AExecute false keeps it closed, ACheck true lets
// the click toggle the control too.
using TOnBeforeBrowse =
    std::function<void(TComponent *ASender, THtmlContent *AHC, bool &AExecute, bool &ACheck)>;

// What the check box and the radio button share: the caption document, the layout and paint,
// the mouse over links and elements, and the hints of titles.
class THtmlRadioCheckBoxStyleHook;

class TLibelleCaseHtml {
  friend class THtmlRadioCheckBoxStyleHook;

 public:
  TLibelleCaseHtml(const TLibelleCaseHtml &) = delete;
  TLibelleCaseHtml &operator=(const TLibelleCaseHtml &) = delete;

  bool GetHTMLCaption() const { return HTMLCaption; }
  // Rebuilds the caption document.
  void SetHTMLCaption(bool AValeur);
  // The target size in pixels at the DPI it is set at (0: none); re-lays the control out.
  int GetTargetWidth() const { return TailleCible.GetLargeur(); }
  void SetTargetWidth(int AValeur);
  int GetTargetHeight() const { return TailleCible.GetHauteur(); }
  void SetTargetHeight(int AValeur);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  // taRightJustify: the caption right of the box; taLeftJustify: the box at the right edge.
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  const TRect &GetRectLibelle() const { return RectLibelle; }
  const TRect &GetRectCase() const { return RectCase; }
  THtmlDocument &GetDocument() { return *Document; }
  // The link element under the pointer, nullptr when none.
  THtmlContent *GetLienSurvole() const { return LienSurvole; }

  THitNodeEvent HitNodeMouseDown;
  THitNodeEvent HitNodeMouseMove;
  THitNodeEvent HitNodeMouseUp;
  TOnBeforeBrowse OnBeforeBrowse;

 protected:
  TLibelleCaseHtml(TButtonControl &AControle, bool ARadio);
  ~TLibelleCaseHtml();

  // The state the box is drawn in.
  virtual TypeEtatCaseACocher CalculerEtat() const = 0;
  bool GetAutoSizeCase() const { return FAutoSizeCase; }
  void SetAutoSizeCase(bool AValeur);
  // The caption document from the caption: as HTML, or the plain text with its accelerator.
  void ConstruireLibelle();
  // Lays out (and with AutoSize sizes) the control.
  void Reagencer() { MiseEnPage(FAutoSizeCase); }
  // Measures (sizing the control) or paints into the buffer and copies it to the control.
  void MiseEnPage(bool AMesure);
  void Peindre();
  void SourisEnfoncee(TMouseButton AButton, TShiftState AShift, int X, int Y);
  void SourisDeplacee(TShiftState AShift, int X, int Y);
  void SourisRelachee(TMouseButton AButton, TShiftState AShift, int X, int Y);
  // The click notification: true when the caption swallows it (no toggle). Only a click of the
  // mouse is looked at; the keyboard's always goes through.
  bool ClicAvale();
  // The messages both controls handle the same way; true when nothing else should.
  bool TraiterMessage(TMessage &Message);

 private:
  void Dessiner(TCanvas &ACanvas, bool AMesure);
  // Parses AHtml with the caption's margin and line spacing.
  void ChargerHtml(const QString &AHtml);
  // The link or the answer of HitNodeMouseUp for a release at APoint; true swallows the click.
  bool TesterRelache(const TPoint &APoint, TShiftState AShift, bool ALienPermis);
  bool FireHitNode(const THitNodeEvent &AEvent, TShiftState AShift, const TPoint &APoint);
  void AssurerDessin();
  void SurvolA(const TPoint &APoint);
  void BulleTitre(THintInfo &AInfo);

  TButtonControl &FControle;
  bool FRadio;
  bool FAutoSizeCase = true;
  TypeEtatCaseACocher EtatCase;
  bool FocusPrecedent = false;
  TypeTailleCibleDPI TailleCible;
  TRect RectLibelle;
  TRect RectCase;
  // Where the document is drawn: the caption rectangle without its spacing.
  TRect FRectTexte;
  std::unique_ptr<THtmlDocument> Document;
  std::unique_ptr<TBitmap> Tampon;
  bool HTMLCaption = false;
  TPoint PointAppui;
  THtmlContent *LienSurvole = nullptr;
  bool FWordWrap = false;
  TAlignment FAlignment = taRightJustify;
  bool FEnMiseEnPage = false;
  // A left press of the mouse is down: the click that follows comes from the mouse.
  bool FAppuiSouris = false;
  // The style hook painted the parent's background into the buffer: the paint keeps it.
  bool FFondParStyle = false;
};

// A toolkit button (TCheckBox or TRadioButton) with the shared caption: the re-layouts, the
// paint and the mouse go through TLibelleCaseHtml.
template <class TBase>
class TControleCaseHtml : public TBase, public TLibelleCaseHtml {
 public:
  TControleCaseHtml(TComponent *AOwner, bool ARadio);
  bool GetAutoSize() const { return GetAutoSizeCase(); }
  void SetAutoSize(bool AValeur) override { SetAutoSizeCase(AValeur); }
  void SetParent(TWinControl *AParent) override;
  void ChangeScale(int M, int D) override;

 protected:
  void Paint() override { Peindre(); }
  void WndProc(TMessage &Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void Loaded() override;
};
extern template class TControleCaseHtml<TCheckBox>;
extern template class TControleCaseHtml<TRadioButton>;

class TQvCustomCheckBox : public TControleCaseHtml<TCheckBox> {
 public:
  explicit TQvCustomCheckBox(TComponent *AOwner);
  // Checked without OnClick.
  void SetCheckedSansEvenement(bool AValeur);

 protected:
  TypeEtatCaseACocher CalculerEtat() const override;
  void Click() override;
};

class TQvCheckBox : public TQvCustomCheckBox {
 public:
  using TQvCustomCheckBox::TQvCustomCheckBox;
};

class TQvRadioButton : public TControleCaseHtml<TRadioButton> {
 public:
  explicit TQvRadioButton(TComponent *AOwner);
  bool GetChecked() const override { return CocheInterne; }
  // Checking unchecks the other buttons of the group (ListeGroupe, else the sibling radio
  // buttons) that have the same GroupeIndex, then clicks unless clicks are disabled.
  void SetChecked(bool AValeur) override;
  // Checked with clicks disabled.
  void SetCheckedSansEvenement(bool AValeur);
  int GetGroupeIndex() const { return GroupeIndex; }
  void SetGroupeIndex(int AValeur) { GroupeIndex = AValeur; }
  // The buttons of the group, set by the owner (who keeps the list alive); nullptr: the siblings.
  void SetListeGroupe(const std::vector<TQvRadioButton *> *AListe) { ListeGroupe = AListe; }

 protected:
  TypeEtatCaseACocher CalculerEtat() const override;
  void Click() override;
  void WndProc(TMessage &Message) override;
  void CreateWnd() override;

 private:
  // Checks silently, then OnClick (or the action).
  void CliquerCoche();

  bool CocheInterne = false;
  const std::vector<TQvRadioButton *> *ListeGroupe = nullptr;
  int GroupeIndex = 0;
  int FClicsDesactives = 0;
};

// Under a custom style: the parent's background painted into the control's buffer, the control
// over it, then the buffer copied to the window.
class THtmlRadioCheckBoxStyleHook : public TCheckBoxStyleHook {
 public:
  THtmlRadioCheckBoxStyleHook(TWinControl *AControl, TLibelleCaseHtml &ALibelle);
  // The control's paint, through the buffer.
  void Peindre();

 protected:
  virtual void PeindreControleDansTampon();
  virtual void MettreAJourEtat();
  // The control's buffer.
  TBitmap *FBmpBuffer;

 private:
  TLibelleCaseHtml &FLibelle;
};

class THtmlCheckBoxStyleHook : public THtmlRadioCheckBoxStyleHook {
 public:
  explicit THtmlCheckBoxStyleHook(TWinControl *AControl);

 protected:
  TQvCustomCheckBox *FCB;
};

class THtmlRadioStyleHook : public THtmlRadioCheckBoxStyleHook {
 public:
  explicit THtmlRadioStyleHook(TWinControl *AControl);

 protected:
  TQvRadioButton *FRB;
};

// The unit's start-up (chained into the application's): the style hooks of the check box and
// the radio button are registered, and its finalizer, which unregisters them, is recorded.
void DemarrerQvRadioCheck();
void FinaliserQvRadioCheck();
