// The HTML viewer: one document of the HTML subset drawn into a drawing zone that scrolls
// under a vertical bar, with mouse selection and copy of its text, links opened through the
// shell's link check, hover effects from the document's onclick/onmouseover/onmouseout
// attributes, in-place editing of its form inputs, zoom with Ctrl and the wheel, and a pop-up
// menu of debug commands. Everything drawn over the document (selection, link underline,
// hover effects, debug outlines) goes on the zone's screen image after the buffer was copied
// there, so hover and selection never draw the document again.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "controls/html/I_HTMLDebug.h"
#include "controls/skin/QvSkinnable.h"
#include "core/parametres/I_InfoDebug.h"
#include "platform/base/Set.h"
#include "platform/vcl/controles/Defilement.h"

class TBitmap;
class TEdit;
class TMemo;
class TListBox;
class TMenuItem;
class TPopupMenu;
class TQvDrawingZone;
class THtmlDocument;
class THtmlContent;
class THtmlBlock;
class THtmlInLine;
struct TContextePeinture;

enum TypeNodeOverEffectItem : uint8_t { noeSelection, noeSelectionSkin, noeCustom, noeEncadre };
DECLARER_BORNES_ENUM(TypeNodeOverEffectItem, noeSelection, noeEncadre);
using TypeNodeOverEffect = TSet<TypeNodeOverEffectItem>;

enum TypePrepareEdit : uint8_t { peEraseAll, peSelectAll, peSelectEnd };

// One selected piece of text and its rectangle in zone coordinates.
struct TRectTextInfo {
  QString FTxtInfo;
  TRect FTxtRect;
};
// The selected pieces, ordered by the top of their rectangle, then by its left.
class TListTxtInfo : public std::vector<TRectTextInfo> {
 public:
  void Trier();
};

class TQvCustomHTMLViewer;
using TQvHTMLViewerNotifyEvent = std::function<void(TQvCustomHTMLViewer *ASender)>;
using TQvHTMLViewerInlineEvent =
    std::function<void(TQvCustomHTMLViewer *ASender, THtmlInLine *AHtmlInline)>;
using TQvHTMLViewerHitTestEvent = std::function<void(
    TQvCustomHTMLViewer *ASender, TShiftState AShift, const std::vector<THtmlBlock *> &AHtmlBlocks,
    const std::vector<THtmlInLine *> &AHtmlInlines)>;
using TQvHTMLViewerNodeMouseOverEvent =
    std::function<void(TQvCustomHTMLViewer *ASender, TShiftState AShift, const QString &AProcId,
                       THtmlContent *AHtmlContent, TypeNodeOverEffect &ANodeEffect)>;
using TQvHTMLViewerNodeMouseEvent =
    std::function<void(TQvCustomHTMLViewer *ASender, TShiftState AShift, const QString &AProcId,
                       THtmlContent *AHtmlContent)>;
using TQvHTMLViewerCanCheck = std::function<void(
    TQvCustomHTMLViewer *ASender, THtmlInLine *AHtmlInline, bool &AAccept, bool AChecked)>;
using TQvHTMLViewerCanEdit = std::function<void(
    TQvCustomHTMLViewer *ASender, THtmlInLine *AHtmlInline, bool &AAccept, const QString &AText)>;
using TQvHTMLViewerPrepareEdit =
    std::function<void(TQvCustomHTMLViewer *ASender, THtmlInLine *AHtmlInline, const QString &AText,
                       TypePrepareEdit &APrepareEdit)>;
using TQvHTMLViewerBeforeBrowse =
    std::function<void(TQvCustomHTMLViewer *ASender, THtmlContent *AHC, bool &AExecute)>;
using TQvHTMLViewerOnHint = std::function<void(
    TQvCustomHTMLViewer *ASender, const std::vector<THtmlContent *> &AHCs, QString &AHint)>;
using TQvHTMLViewerCustomCursor = std::function<int(
    TQvCustomHTMLViewer *ASender, int ANewCursor, const std::vector<THtmlBlock *> &AHtmlBlocks,
    const std::vector<THtmlInLine *> &AHtmlInlines)>;

// The viewer's window timers.
enum TypeMinuterieViewer : uint8_t {
  mvRedimension = 1,
  mvEditeur = 2,
  mvZoom = 3,
  mvSurvol = 5,
  mvDefilement = 6
};

// The zoom factor as the viewer writes it over the document: "X 2", "X 0.50".
QString LibelleZoom(double AZoom);

class TQvCustomHTMLViewer : public TScrollingWinControl,
                            public TSkinnableDelegue,
                            public ICommandesDebug {
 public:
  explicit TQvCustomHTMLViewer(TComponent *AOwner);
  ~TQvCustomHTMLViewer() override;

  // IInterface: the control is not counted; ISkinnable and ICommandesDebug answer.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override { return ListeCommandesDebug(); }
  // One command per menu item that has a handler, named by its caption, its position as Tag.
  std::unique_ptr<TDbgCommandList> ListeCommandesDebug();

  THtmlDocument *GetDocument() const { return FDocument.get(); }
  TQvDrawingZone *GetZone() const { return FZone; }
  // Drops every node the viewer remembers and closes an open editor without writing back,
  // then parses and lays the text out; false when it makes no node.
  bool SetHTMLString(const QString &AHTML);
  QString GetHTMLString() const;

  // Scroll modes: 0 to the top, 1 to the bottom, other values keep the position.
  virtual void RecalculerDocument(int AModeDefilement);
  virtual TCanvas *GetCanvasZone();
  bool GetDispose() const { return FDispose; }

  // The largest size the viewer takes after its document (0: none), in pixels at its current
  // DPI; a change of DPI scales them with the viewer.
  void SetDimensionsMax(int AMaxWidth, int AMaxHeight);
  int GetLargeurMax() const { return FLargeurMax; }
  int GetHauteurMax() const { return FHauteurMax; }

  bool GetAutoScroll() const { return FAutoScrollViewer; }
  void SetAutoScroll(bool AValeur);
  bool GetRemoveScroll() const { return FRemoveScroll; }
  void SetRemoveScroll(bool AValeur);
  bool GetCompactMode() const { return FCompactMode; }
  void SetCompactMode(bool AValeur) { FCompactMode = AValeur; }
  bool GetEditable() const { return FEditable; }
  void SetEditable(bool AValeur);
  bool GetSelectText() const { return FSelectText; }
  void SetSelectText(bool AValeur) { FSelectText = AValeur; }
  int GetCursorEdit() const { return FCursorEdit; }
  void SetCursorEdit(int AValeur) { FCursorEdit = AValeur; }
  bool GetHTMLFontSize() const { return FHTMLFontSize; }
  void SetHTMLFontSize(bool AValeur) { FHTMLFontSize = AValeur; }

  // The selection.
  const TListTxtInfo &GetSelection() const { return FSelection; }
  QString TexteSelection() const;
  void SelectionnerTout();
  void EffacerSelection();
  // Closes the open editor, writing its text back by the commit rules.
  void TerminerEdition();
  // The open editor, nullptr when none.
  TWinControl *GetEditeurActif() const { return FEditeurActif; }
  THtmlInLine *GetLienSurvole() const { return FLienSurvole; }
  // Shows the buffer again and draws the overlay.
  void Repaint() override;
  void RepeindreSurcouche();
  // Lays out again with the viewer's font and colours.
  void AppliquerPoliceEtCouleurs();
  TPopupMenu *GetMenuDebug() const { return FMenu; }

  TQvHTMLViewerInlineEvent OnButtonClick;
  TQvHTMLViewerCanCheck OnCanCheck;
  TQvHTMLViewerCanEdit OnCanEdit;
  TQvHTMLViewerPrepareEdit OnPrepareEdit;
  TQvHTMLViewerInlineEvent OnInlineChanged;
  TQvHTMLViewerBeforeBrowse OnBeforeBrowse;
  TNotifyEvent OnBeforePopup;
  TNotifyEvent OnDocumentLoaded;
  TQvHTMLViewerNotifyEvent OnPostScroll;
  TQvHTMLViewerNotifyEvent OnPostZoom;
  TQvHTMLViewerHitTestEvent OnHitTestClick, OnHitTestMove, OnHitTestMouseDown, OnHitTestMouseUp;
  TQvHTMLViewerNodeMouseOverEvent NodeOnMouseOver;
  TQvHTMLViewerNodeMouseEvent NodeOnMouseOut;
  TQvHTMLViewerNodeMouseEvent NodeOnMouseClick;
  TQvHTMLViewerCustomCursor NodeOnCustomCursor;
  TQvHTMLViewerOnHint OnHint;
  std::function<void(const QString &AClassName, THtmlContent *AHC)> OnDecodeClass;
  TNotifyEvent OnAfterDraw;

  void SetParent(TWinControl *AParent) override;

 protected:
  TQvCustomSkinnable *SkinHolder() const override { return FSkin.get(); }
  void Loaded() override;
  void WndProc(TMessage &Message) override;
  void Resize() override;
  void ChangeScale(int M, int D) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void PaintWindow(QPainter &APainter) override;

 private:
  bool ChargerDocument();
  void OublierNoeuds();
  void DessinerDocument(TQvDrawingZone *ASender, TCanvas *ACanvas);
  void DemarrerMinuterie(TypeMinuterieViewer AId, uint32_t AIntervalle);
  void ArreterMinuterie(TypeMinuterieViewer AId);
  void Minuterie(UINT_PTR AId);
  void NotifierDefilement();
  void DefinirPosition(int APosition);
  void AfficherZoom();
  void ChangerCurseur(int ACurseur, TPoint APoint);
  bool GrandDebug() const;

  // Mouse and hover (QvHTMLViewerSouris.cpp).
  void ZoneMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void ZoneMouseMove(TShiftState Shift, int X, int Y);
  void ZoneMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void ZoneHint(int X, int Y, QString &AHint);
  void CliquerNoeud(THtmlContent *ANoeud);
  // The blocks and inlines at the point, handed to AEvenement when it is assigned.
  void SignalerContenus(const TQvHTMLViewerHitTestEvent &AEvenement, TShiftState Shift,
                        TPoint APoint);
  // What the document's paints show of the viewer's state: the hovered input in its
  // pointer-over look.
  TContextePeinture ContextePeinture() const;
  void EffacerSaisieSurvolee();
  bool EffacerLienSurvole();
  void EtapeSurvol(THtmlContent *ANoeud, TShiftState Shift);
  void EtapeSortie(THtmlContent *ANoeud, TShiftState Shift);
  void DessinerEffet(THtmlContent *ANoeud);
  void QuitterSurvol();
  void CalculerSelection(TPoint A, TPoint B, TListTxtInfo &L) const;
  void OuvrirEditeur(THtmlInLine *ANoeud);
  void PlacerEditeur(TWinControl *AEditeur, const TRect &ARect);
  void ToucheEditeur(TComponent *Sender, Word &Key, TShiftState Shift);

  // The debug menu (QvHTMLViewerDebug.cpp).
  friend class TZoneViewerHtml;
  void CreerMenuDebug();
  void AvantMenu();
  void AfficherParents();
  void SauverDansFichier();

  std::unique_ptr<THtmlDocument> FDocument;
  TQvDrawingZone *FZone = nullptr;
  std::unique_ptr<TBitmap> FBitmapSelection;
  std::unique_ptr<TQvCustomSkinnable> FSkin;

  TPoint FAncre, FPointAppui;
  TRect FDernierRectTexte;
  TListTxtInfo FSelection;

  TWinControl *FEditeurActif = nullptr;
  THtmlInLine *FInlineEdite = nullptr;
  THtmlInLine *FBoutonEnfonce = nullptr;
  TEdit *FEdit = nullptr;
  TMemo *FMemo = nullptr;
  TListBox *FListe = nullptr;

  THtmlInLine *FLienSurvole = nullptr;
  THtmlInLine *FSaisieSurvolee = nullptr;
  THtmlContent *FDernierNoeud = nullptr;
  THtmlContent *FNoeudSurvol = nullptr;
  THtmlContent *FNoeudSortie = nullptr;
  TypeNodeOverEffect FEffet;

  std::array<UINT_PTR, 7> FMinuteries{};
  bool FDispose = false;
  int FLargeurMax = 0, FHauteurMax = 0;

  bool FAutoScrollViewer = true;
  bool FRemoveScroll = false;
  bool FCompactMode = false;
  bool FEditable = true;
  bool FSelectText = true;
  int FCursorEdit = 0;
  bool FHTMLFontSize = true;

  TPopupMenu *FMenu = nullptr;
  TMenuItem *FItemBlocs = nullptr, *FItemInlines = nullptr, *FItemDebugger = nullptr,
            *FItemNavigation = nullptr, *FItemCopier = nullptr;
  std::vector<TMenuItem *> FItemsDebug;
  TPoint FPointMenu;
};

class TQvHTMLViewer : public TQvCustomHTMLViewer {
 public:
  using TQvCustomHTMLViewer::TQvCustomHTMLViewer;
};
