// The content tree of an HTML text: inline and block nodes under one document, built by the
// document's forgiving parser, with each node's settings decoded from its tag, attributes and
// styles, and inherited from its ancestors before layout. Layout and drawing come on top of
// these fields.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringList>

#include "html/QvHTMLUtils.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/images/Images.h"
#include "platform/vcl/images/Png.h"

class THtmlDocument;
class THtmlBlock;
class THtmlInLine;
class TObjetNoeudHtml;
class TCanvas;
class TMiseEnPageHtml;
class TTableManager;

// The deepest level a node is created at: a start tag deeper than this attaches its node beside
// the node at the bound, as browsers do, so that no walk of the tree grows with hostile nesting.
constexpr int ProfondeurMaxHtml = 256;
// Every number read from an attribute or a style is held within these bounds, so that the
// products and sums of the layout stay far inside the int range.
constexpr int LimiteValeurHtml = 1'000'000;

// The attributes by their number (the order of AttributsHtml).
enum TypeAttributHtml : uint8_t {
  ahId,
  ahStyle,
  ahTObject,
  ahHref,
  ahType,
  ahValue,
  ahBorder,
  ahChecked,
  ahDisabled,
  ahDown,
  ahReadOnly,
  ahName,
  ahTitle,
  ahRows,
  ahCols,
  ahMaxLength,
  ahSize,
  ahSrc,
  ahRowSpan,
  ahColSpan,
  ahClass,
  ahOnClick,
  ahOnMouseOver,
  ahOnMouseOut,
  ahHidden,
  ahCellPadding,
  ahResourceId,
  ahGlyvonCode,
  ahGlyvonSup,
  ahGlyvonSupTxt,
  ahGlyvonSupClr,
  ahOverrideFtSize,
  ahTag
};

// The style properties by their number (the order of ProprietesStyleHtml).
enum TypeProprieteStyleHtml : uint8_t {
  psFontFamily,
  psFontSize,
  psFontStyle,
  psFontWeight,
  psTextDecoration,
  psTextAlign,
  psVerticalAlign,
  psLineHeight,
  psColor,
  psBackgroundColor,
  psWidth,
  psHeight,
  psBorderWidth,
  psBorderStyle,
  psBorderColor,
  psBorderRadius,
  psOutlineWidth,
  psOutlineStyle,
  psOutlineColor,
  psOutline,
  psMargin,
  psMarginLeft,
  psMarginTop,
  psMarginRight,
  psMarginBottom,
  psBorder,
  psBorderLeft,
  psBorderTop,
  psBorderRight,
  psBorderBottom,
  psPadding,
  psPaddingLeft,
  psPaddingTop,
  psPaddingRight,
  psPaddingBottom,
  psListStyleType,
  psTextShadow,
  psTransform,
  psOverflow,
  psTextOverflow,
  psWhiteSpace
};

class THtmlContent;
using TOnDecodeClassProc = std::function<void(const QString &AClassName, THtmlContent *AHC)>;
using TQuatreCotes = std::array<int32_t, 4>;  // by TypeBorder: top, right, bottom, left

// The memory of a document's nodes: taken from large blocks one after the other and given back
// all at once when the tree is freed, so that building and freeing a tree of many small nodes
// costs a few allocations instead of one per node. Under AddressSanitizer the free parts are
// poisoned, so that a node used after it was freed is still caught.
class TArenaNoeuds {
 public:
  TArenaNoeuds() = default;
  TArenaNoeuds(const TArenaNoeuds &) = delete;
  TArenaNoeuds &operator=(const TArenaNoeuds &) = delete;
  void *Allouer(size_t ATaille);
  // Every node allocated here must be destroyed already; the largest block is kept for the
  // next tree.
  void Vider();

 private:
  std::vector<std::unique_ptr<std::byte[]>> FBlocs;
  size_t FTailleDernier = 0;
  std::byte *FLibre = nullptr;
  size_t FReste = 0;
};

// The rectangles a layout pass leaves on a node. Nearly every node gets one or two (a word and
// the blank after it, a box and its inside): those stay in the node, so that laying out and
// freeing a tree does not cost an allocation per node; more go to the heap. The subset of
// std::vector the renderer uses, in 40 bytes where QVarLengthArray<TRect, 2> takes 56: the
// difference puts a text node in a larger slot of the arena.
class TRectsNoeud {
 public:
  TRectsNoeud() = default;
  TRectsNoeud(const TRectsNoeud &AAutre) { Remplacer(AAutre.begin(), AAutre.size()); }
  TRectsNoeud &operator=(const TRectsNoeud &AAutre) {
    if (this != &AAutre) Remplacer(AAutre.begin(), AAutre.size());
    return *this;
  }
  TRectsNoeud &operator=(std::initializer_list<TRect> ARects) {
    Remplacer(ARects.begin(), ARects.size());
    return *this;
  }
  ~TRectsNoeud() {
    if (SurLeTas()) delete[] FStock.Tas;
  }

  bool empty() const { return FTaille == 0; }
  size_t size() const { return FTaille; }
  // Keeps the room already taken, as std::vector does.
  void clear() { FTaille = 0; }
  void push_back(const TRect &ARect) {
    const TRect r = ARect;  // ARect may be one of ours, which growing moves
    if (FTaille == FCapacite) Reserver(size_t(FCapacite) * 2);
    Donnees()[FTaille++] = r;
  }
  void assign(size_t ANombre, const TRect &ARect) {
    const TRect r = ARect;
    FTaille = 0;
    Reserver(ANombre);
    for (size_t i = 0; i < ANombre; ++i) Donnees()[i] = r;
    FTaille = static_cast<uint32_t>(ANombre);
  }
  TRect &operator[](size_t AIndex) { return Donnees()[AIndex]; }
  const TRect &operator[](size_t AIndex) const { return Donnees()[AIndex]; }
  const TRect &at(size_t AIndex) const {
    if (AIndex >= FTaille) throw std::out_of_range("TRectsNoeud::at");
    return Donnees()[AIndex];
  }
  TRect &front() { return Donnees()[0]; }
  const TRect &front() const { return Donnees()[0]; }
  TRect &back() { return Donnees()[FTaille - 1]; }
  const TRect &back() const { return Donnees()[FTaille - 1]; }
  TRect *begin() { return Donnees(); }
  TRect *end() { return Donnees() + FTaille; }
  const TRect *begin() const { return Donnees(); }
  const TRect *end() const { return Donnees() + FTaille; }

 private:
  static constexpr uint32_t NombreInternes = 2;
  bool SurLeTas() const { return FCapacite > NombreInternes; }
  TRect *Donnees() { return SurLeTas() ? FStock.Tas : FStock.Internes; }
  const TRect *Donnees() const { return SurLeTas() ? FStock.Tas : FStock.Internes; }
  void Reserver(size_t ACapacite) {
    if (ACapacite <= FCapacite) return;
    if (ACapacite > UINT32_MAX) throw std::length_error("TRectsNoeud");
    TRect *nouveau = new TRect[ACapacite];
    std::copy(begin(), end(), nouveau);
    if (SurLeTas()) delete[] FStock.Tas;
    FStock.Tas = nouveau;
    FCapacite = static_cast<uint32_t>(ACapacite);
  }
  void Remplacer(const TRect *ARects, size_t ANombre) {
    FTaille = 0;
    Reserver(ANombre);
    std::copy(ARects, ARects + ANombre, Donnees());
    FTaille = static_cast<uint32_t>(ANombre);
  }

  // The rectangles in the node until there are more than NombreInternes; then the heap's.
  union TStock {
    TRect Internes[NombreInternes];
    TRect *Tas;
    TStock() : Internes{} {}
  } FStock;
  uint32_t FTaille = 0;
  uint32_t FCapacite = NombreInternes;
};

// What a paint shows of the caller's state beyond the document's own content, given with each
// paint as a text layout's paint context carries its selections: the parts drawn selected, each on
// a background of its own when it names one, and the form control under the pointer. They are
// inputs of the paint like the canvas and the rectangle: nothing outside the document writes a
// node to show them, and a paint kept for its replay is kept for them.
struct TSelectionHtml {
  const THtmlContent *Noeud = nullptr;  // the root of the subtree drawn selected
  // The root's background while selected, which its inline text takes as an ancestor's; clNone:
  // its own (the document's own background is SetColorBack's).
  TColor Fond = clNone;
  bool operator==(const TSelectionHtml &) const = default;
};
struct TContextePeinture {
  std::vector<TSelectionHtml> Selections;
  // The control drawn in its pointer-over look (an "input", "select" or "textarea").
  const THtmlInLine *Over = nullptr;
  bool operator==(const TContextePeinture &) const = default;
};

class THtmlContent {
 public:
  // A node made for a document lives in the document's arena; any other (a document itself)
  // on the heap. Deleting is the same for both.
  static void *operator new(size_t ATaille);
  static void *operator new(size_t ATaille, THtmlDocument &ADocument);
  static void operator delete(void *APtr, size_t ATaille);
  static void operator delete(void *APtr, THtmlDocument &ADocument);

  THtmlContent(const THtmlContent &) = delete;
  THtmlContent &operator=(const THtmlContent &) = delete;
  // Frees the subtree without recursion, however deep it is.
  virtual ~THtmlContent();

  // Tree.
  THtmlContent *GetParent() const { return FParent; }
  // Also copies the parent's alignments, text angle and URL, and forgets the cached block.
  void SetParent(THtmlContent *AParent);
  THtmlBlock *ParentBlock();
  THtmlDocument *Document() const { return FDocument; }
  const std::vector<std::unique_ptr<THtmlContent>> &ChildNodes() const { return FChildNodes; }
  int Profondeur() const { return FProfondeur; }
  bool EstBloc() const { return FEstBloc; }
  TypeBlockState State() const { return FState; }

  // Identity.
  // The title with its four SGML entities resolved (it is kept escaped).
  QString Title() const;
  // The live object "tobject" names, nil when it names none.
  TObjetNoeudHtml *NodeData() const;
  uint64_t NumeroNodeData() const { return Rares().FNodeData; }

  // Virtual operations of the tree, in the order of the class's table.
  virtual int PaddingLeft() const { return FPaddings[bLeft]; }
  virtual int PaddingRight() const { return FPaddings[bRight]; }
  virtual int PaddingTop() const { return FPaddings[bTop]; }
  virtual int PaddingBottom() const { return FPaddings[bBottom]; }
  // Raises "Impossible d'affecter un document !" without document; else whether the node is
  // open.
  virtual bool CanHaveChildren() const;
  virtual bool HasBorders() const;
  // AValeur is lower-cased by the caller.
  virtual void ApplyStyleProperty(TypeProprieteStyleHtml APropriete, const QString &AValeur);
  // Once per node: takes from the ancestors, nearest first, what the node left open.
  virtual void InheritStyles();
  virtual bool InheritsFontColor() const = 0;
  virtual void ApplyAttribute(TypeAttributHtml AAttribut, const QString &AValeur);
  virtual QString InfosToString() const;
  // Raises "Ajout noeud interdit !" when the node takes no children.
  virtual THtmlInLine *AddInlineChild(TypeHtmlInLine AInLineType);
  virtual QString TypeToString() const = 0;
  virtual QString DebugLine(bool AAvecAncetres) const;

  // One declaration of a "style" attribute: applied when the node's tag takes styles and the
  // property is one of the subset's.
  void ApplyStyleDeclaration(const QString &APropriete, const QString &AValeur);
  // The node's own font and background colours, as a "color" or "background-color" would set
  // them (clNone: none of its own).
  void SetColorFont(TColor AValue);
  void SetColorBack(TColor AValue);

  // The colours the node is drawn with, after the document's rules (disabled, selected,
  // override) and its theme mapping.
  TColor ColorFont() const;
  // ColorFont before the theme's mapping (a node of a document only).
  TColor CouleurPoliceAvantTheme() const;
  TColor ColorFrame() const;
  TColor ColorBack() const { return FColors[fcsBkg]; }
  // The union of the node's rectangles, else of its children's zones; empty when neither.
  TRect ZoneRect() const;

  // What few nodes set: identity, events, the shadow's offset and colour, percentages of the
  // box, border colours, radius and drawn frame, outline, line height by percentage or factor,
  // and the settings of form controls, pictures and glyphs. Held apart so that the tree a layout
  // pass walks stays small; a node without them reads the defaults.
  struct TChampsRares {
    QString FId;
    QString FResourceName;
    QString FNodeClass;
    QString FTitle;
    QString FOnClick, FOnMouseOver, FOnMouseOut;
    int64_t FNodeTag = 0;
    uint64_t FNodeData = 0;
    int FShadowCx = 0, FShadowCy = 0;
    TColor FShadowColor = clNone;
    int FBorderRadius = 0;
    TQuatreCotes FMarginsPerCent{}, FPaddingsPerCent{};
    TBorderColors FBorderColors{clNone, clNone, clNone, clNone};
    TBorderPixels FOutlinePixels{};
    TBorderColors FOutlineColors{clNone, clNone, clNone, clNone};
    TBorderStyles FOutlineStyles{psClear, psClear, psClear, psClear};
    int FLineHeightPerCent = 0;
    double FLineHeightFactor = 0;
    TRect FBorderRect;  // where an inline container with borders drew them
    // Inline nodes only.
    QString FValue;
    QString FName;
    int FMaxLength = 1024;
    int FRows = 0, FCols = 0, FSize = 0;
    // The picture of an "img", the first that is set; the node owns them.
    std::unique_ptr<TWICImage> FWicImage;
    std::unique_ptr<TPngImage> FPngImage;
    std::unique_ptr<TJPEGImage> FJpegImage;
    std::unique_ptr<TBitmap> FBitmap;
    TypeInfoChar FInfoChar;  // the icon-font character
  };
  const TChampsRares &Rares() const { return FRares ? *FRares : RaresParDefaut(); }

  // The settings, as the tag, the attributes, the styles and (once laid out) the ancestors gave
  // them; read only: a node changes through its attributes, its styles and the setters, each of
  // which the document hears of.
  bool Hidden() const { return FHidden; }
  const QString &FontName() const { return FFontName; }
  int FontSize() const { return FFontSize; }
  TypeParamUnit FontSizeUnit() const { return FFontSizeUnit; }
  int DeltaFtSize() const { return FDeltaFtSize; }
  TFontStyles FontStyles() const { return FFontStyles; }
  TypeFontWeight FontWeight() const { return FFontWeight; }
  TypeFontStyle FontStyle() const { return FFontStyle; }
  TypeTextDecorations TextDecoration() const { return FTextDecoration; }
  bool OverrideFtSize() const { return FOverrideFtSize; }
  TypeOnOffNot Shadow() const { return FShadow; }
  bool PreStyle() const { return FPreStyle; }
  const TColorsArray &Colors() const { return FColors; }
  TypeHAlignment HAlign() const { return FHAlign; }
  TypeVAlignment VAlign() const { return FVAlign; }
  TypeOverflowAttribute Overflow() const { return FOverflow; }
  TypeTxtOverflowAttr TextOverflow() const { return FTextOverflow; }
  TypeWhiteSpace WhiteSpace() const { return FWhiteSpace; }
  TypeOlAttribute OlType() const { return FOlType; }
  TypeUlAttribute UlType() const { return FUlType; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int WidthPerCent() const { return FWidthPerCent; }
  int HeightPerCent() const { return FHeightPerCent; }
  // The node a percentage height refers to.
  const THtmlContent *HeightRef() const { return FHeightRef; }
  int TextAngle() const { return FTextAngle; }
  const TQuatreCotes &Margins() const { return FMargins; }
  const TQuatreCotes &Paddings() const { return FPaddings; }
  const TBorderPixels &BorderPixels() const { return FBorderPixels; }
  const TBorderStyles &BorderStyles() const { return FBorderStyles; }
  int LineHeight() const { return FLineHeight; }
  const QString &URL() const { return FURL; }
  bool AttributesDecoded() const { return FAttributesDecoded; }
  bool StylesInherited() const { return FStylesInherited; }
  // Set by the input setters when a state changes (the caller clears it).
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool AValue) { FUpdated = AValue; }

  // What the last layout pass left: the rectangles the node covers (a text node one per word
  // drawn), whether it fitted, and whether the paint's context drew it selected.
  const TRectsNoeud &Rects() const { return FRects; }
  bool FullyVisible() const { return FFullyVisible; }
  bool Selected() const { return FSelected; }

 protected:
  THtmlContent(bool AEstBloc, THtmlDocument *ADocument);
  // Appends a new child (made by the caller) to the children and the document's flat list.
  void Adopter(std::unique_ptr<THtmlContent> AEnfant);
  // Counts a change of the node in the document's generation: a paint whose inputs did not change
  // since the last one draws again what that one drew, without laying the tree out.
  void NoterModification();
  // Before a change of a setting the ancestors pass down (a style, an attribute, a colour):
  // the settings the nodes inherited are given back to them, so that every node takes the change
  // at the next pass as a document given it before its first pass does. Notes the change.
  void NoterChangementStyle();
  // The canvas ratio of the document (1 without document).
  double CanvasRatio() const;
  // ApplyStyleProperty's steps, each true when the property is one of its own.
  bool AppliquerStylePolice(TypeProprieteStyleHtml APropriete, const QString &AValeur);
  bool AppliquerStyleTexte(TypeProprieteStyleHtml APropriete, const QString &AValeur);
  bool AppliquerStyleBoite(TypeProprieteStyleHtml APropriete, const QString &AValeur);
  TColor CouleurTexteDocument() const;
  TColor CouleurTexteInactifDocument() const;
  // Whether the tag of the node takes a "style" attribute.
  virtual bool AccepteStyle() const = 0;
  static const TChampsRares &RaresParDefaut();
  // Gives the node its own rare fields (with the defaults) the first time it is asked.
  TChampsRares &RaresModifiables();
  // Changes a rare field through a copy, kept only when it differs: a declaration that leaves
  // the default does not give the node rare fields of its own.
  template <typename T, typename F>
  void ModifierChampRare(T TChampsRares::*AChamp, F AModifier) {
    T valeur = Rares().*AChamp;
    AModifier(valeur);
    if (valeur != Rares().*AChamp) RaresModifiables().*AChamp = valeur;
  }

  // Before the layout first inherits the node's styles: its own are kept (FPropres). Then given
  // back.
  void GarderStylesPropres();
  void RendreStylesPropres();
  void ChangerCouleur(TypeFontColorStyle ACouleur, TColor AValue);

  // Fields (the names the renderer gives them), the ones a layout pass reads first.
  TypeBlockState FState = opened;
  bool FHidden = false;
  bool FReservedDoNotUse = false;
  TypeParamUnit FFontSizeUnit = puNotDefined;
  bool FDeltaFtSizeSubSup = false;
  TFontStyles FFontStyles;
  TypeTextDecorations FTextDecoration{tdInherit};
  TypeFontWeight FFontWeight = fwInherit;
  TypeFontStyle FFontStyle = ftsInherit;
  bool FOverrideFtSize = false;
  TypeOnOffNot FShadow = NotDefined;
  bool FPreStyle = false;
  TypeHAlignment FHAlign = haInherit;
  TypeVAlignment FVAlign = vaInherit;
  TypeOverflowAttribute FOverflow = oaInherit;
  TypeTxtOverflowAttr FTextOverflow = toaInherit;
  TypeWhiteSpace FWhiteSpace = whsInherit;
  TypeOlAttribute FOlType = Numeric;
  TypeUlAttribute FUlType = ulNone;
  bool FSelected = false;
  bool FFullyVisible = true;
  bool FUpdated = false;
  bool FAttributesDecoded = false;
  bool FStylesInherited = false;
  // The layout inherited the node's styles and holds its own in FPropres.
  bool FHeritageFait = false;
  // The settings InheritStyles writes to, as the node had them before the layout first took its
  // ancestors' (StylesInherited included: a "font-size" inherits as it is read). Where the node
  // left a setting open, the open value is all there is to keep: a font name, a shadow and the
  // node a percentage height refers to are only ever inherited into an open one. Kept in the
  // node, whose lines the pass has at hand, in 40 bytes.
  struct TStylesPropres {
    int FontSize = 0, DeltaFtSize = 0, HeightPerCent = 0, CellPadding = 0;
    TColor CouleurPolice = clNone, Fond = clNone;
    TypeParamUnit FontSizeUnit = puNotDefined;
    TFontStyles FontStyles;
    TypeTextDecorations TextDecoration;
    TypeFontWeight FontWeight = fwInherit;
    TypeFontStyle FontStyle = ftsInherit;
    TypeOverflowAttribute Overflow = oaInherit;
    TypeTxtOverflowAttr TextOverflow = toaInherit;
    TypeWhiteSpace WhiteSpace = whsInherit;
    TypeOlAttribute OlType = Numeric;
    TypeUlAttribute UlType = ulNone;
    TypeOnOffNot Shadow = NotDefined;
    bool DeltaFtSizeSubSup = false, OverrideFtSize = false, PreStyle = false;
    bool StylesInherited = false, SansNomPolice = true;
  } FPropres;
  int FFontSize = 0;
  int FDeltaFtSize = 0;
  QString FFontName;
  TColorsArray FColors{clNone, clNone, clNone};
  int FWidth = 0, FHeight = 0;
  int FWidthPerCent = 0, FHeightPerCent = 0;
  int FTextAngle = 0;
  THtmlContent *FHeightRef = nullptr;  // the node a percentage height refers to
  TQuatreCotes FMargins{}, FPaddings{};
  TBorderPixels FBorderPixels{};
  TBorderStyles FBorderStyles{psClear, psClear, psClear, psClear};
  int FLineHeight = 0;
  QString FURL;

  TRectsNoeud FRects;
  // Where the node was last laid out, for repainting it alone.
  struct TEtatDessin {
    bool Valide = false;
    bool PremierDeLigne = true, SansEspaces = true;
    int X = 0, Y = 0, HauteurLigne = 0, ExtraHaut = 0, ExtraBas = 0;
    TColor Fond = clNone;
    int Gauche = 0, Droite = 0, Bas = 0;  // the room of the line (its top is Y)
  } FEtatDessin;

  THtmlContent *FParent = nullptr;
  THtmlBlock *FParentBlock = nullptr;
  THtmlDocument *FDocument = nullptr;
  std::vector<std::unique_ptr<THtmlContent>> FChildNodes;
  std::unique_ptr<TChampsRares> FRares;
  int FProfondeur = 0;
  bool FEstBloc;
  bool FAbandonne = false;  // dropped by the table repair
  // The mark of the layout pass that wrote to the node last (0: none since the marks wrapped).
  uint16_t FMarquePasse = 0;

  friend class THtmlDocument;
  friend class TMiseEnPageHtml;
  friend class TTableManager;
  // The tests' way to the internals (defined by the tests alone).
  friend struct TAccesTestsHtml;
};

class THtmlInLine : public THtmlContent {
 public:
  THtmlInLine(TypeHtmlInLine AType, THtmlDocument *ADocument);
  ~THtmlInLine() override;

  TypeHtmlInLine InLineType() const { return FInLineType; }
  TypeInputAttribute InputType() const { return FInputType; }
  TypeUrlType UrlType() const { return FUrlType; }
  bool IsReadOnly() const { return FReadOnly; }
  // Also true when the whole document is disabled.
  bool Disabled() const;
  // The value cut to MaxLength when that is positive.
  QString Value() const;
  // The setters act on "input" nodes only and mark the node updated when the state changes.
  void SetValue(const QString &AValue);
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue);
  void SetDisabled(bool AValue);
  bool Down() const { return FDown; }
  void SetDown(bool AValue);
  // The text the node shows (see the node kinds in the source); writing it acts on a "span",
  // a text, a "select", a "text" input and a "textarea" only.
  QString ClearText() const;
  void SetClearText(const QString &AValue);
  // The words the last pass drew, in viewer mode.
  const QStringList &TextArray() const { return FTextArray; }

  bool CanHaveChildren() const override;
  bool InheritsFontColor() const override;
  void ApplyAttribute(TypeAttributHtml AAttribut, const QString &AValeur) override;
  QString InfosToString() const override;
  // A "textarea" takes text only: any other child is not created (nil).
  THtmlInLine *AddInlineChild(TypeHtmlInLine AInLineType) override;
  QString TypeToString() const override;
  QString DebugLine(bool AAvecAncetres) const override;

 protected:
  bool AccepteStyle() const override;

  TypeHtmlInLine FInLineType;
  TypeInputAttribute FInputType = iaText;
  TypeUrlType FUrlType = utDefault;
  bool FDown = false, FChecked = false, FDisabled = false, FReadOnly = false;
  QString FClearText;
  QStringList FTextArray;  // the words drawn, in viewer mode

 private:
  // The defaults of the node's tag, after the common ones and the parent's copies.
  void AppliquerDefauts();
  void DecoderImageSrc(const QString &AValeur);
  void ChargerImageRessource(const QString &ANom);

  friend class THtmlContent;
  friend class THtmlDocument;
  friend class TMiseEnPageHtml;
  friend struct TAccesTestsHtml;
};

enum TypeTableLayout : uint8_t { tlCollapsed, tlExpanded, tlFixed };

class THtmlBlock : public THtmlContent {
 public:
  THtmlBlock(TypeHtmlBlock AType, THtmlDocument *ADocument);
  ~THtmlBlock() override;

  TypeHtmlBlock BlockType() const { return FBlockType; }
  // How the table was fitted to its width; tlFixed while it has no grid.
  TypeTableLayout TableLayout() const { return FTableLayout; }
  int RowSpan() const { return FRowSpan; }
  int ColSpan() const { return FColSpan; }
  int CellPadding() const { return FCellPadding; }
  // Raises "Ajout noeud interdit !" when the node takes no children.
  THtmlBlock *AddBlockChild(TypeHtmlBlock ABlockType);

  bool InheritsFontColor() const override { return true; }
  void ApplyStyleProperty(TypeProprieteStyleHtml APropriete, const QString &AValeur) override;
  void ApplyAttribute(TypeAttributHtml AAttribut, const QString &AValeur) override;
  QString TypeToString() const override;

  // One line of an aligned block, recorded by its measuring pass.
  struct TypeLineInfo {
    int LineOffsetX = 0;
    int WordSpacingX = 0;
    int LineModulo = 0;
    int TmpLineModulo = 0;
    int Mots = 0;  // the words of the line, the last of which takes no spacing
  };
  // What the last pass left: the content its measure found (an aligned block's, a block's under
  // a background), a list item's marker, a table's grid (built at its first layout and kept as
  // long as the block).
  const std::vector<TRect> &CalcRects() const { return FCalcRects; }
  const TRect &MarkerRect() const { return FMarkerRect; }
  const TTableManager *TableManager() const { return FTableManager.get(); }

 protected:
  bool AccepteStyle() const override;

  TypeHtmlBlock FBlockType;
  TypeTableLayout FTableLayout = tlFixed;
  int FRowSpan = 0, FColSpan = 0;
  int FCellPadding = 1;
  // The lines of an aligned block, measured for FMeasuredRect's width at the layout's epoch
  // FEpoqueLignes (none while it is 0).
  std::vector<TypeLineInfo> FLineInfos;
  TRect FMeasuredRect;
  uint64_t FEpoqueLignes = 0;
  TRect FMarkerRect;
  std::vector<TRect> FCalcRects;
  std::unique_ptr<TTableManager> FTableManager;

 private:
  void AppliquerDefauts();

  friend class THtmlContent;
  friend class THtmlDocument;
  friend class TMiseEnPageHtml;
  friend class TTableManager;
  friend struct TAccesTestsHtml;
};

enum TypeDrawOption : uint8_t {
  doCalcSize,
  doForceFontSize,
  doCompactMode,
  doPrintMode,
  doMultiPages,
  doViewerMode,
  doDoNotEraseBkg
};
DECLARER_BORNES_ENUM(TypeDrawOption, doCalcSize, doDoNotEraseBkg);
using TypeDrawOptions = TSet<TypeDrawOption>;
enum TypeDrawError : uint8_t { deNotFinished };
DECLARER_BORNES_ENUM(TypeDrawError, deNotFinished, deNotFinished);
using TypeDrawErrors = TSet<TypeDrawError>;
enum TypeLineSpacing : uint8_t { lsTiny, lsNormal, lsLarge, lsMemo };
enum TypeSearchSensitive : uint8_t { ssCaseSensitive, ssDiacriticsSensitive };
DECLARER_BORNES_ENUM(TypeSearchSensitive, ssCaseSensitive, ssDiacriticsSensitive);
using TypeSearchSensitives = TSet<TypeSearchSensitive>;

class THtmlDocument : public THtmlBlock {
 public:
  THtmlDocument();
  ~THtmlDocument() override;

  // Lays the document out in ARect and paints it on ACanvas (only measures with doCalcSize),
  // showing the caller's selections and pointer as AContexte says; answers the rectangle used.
  // The sizes are at the DPI of the canvas's font (PixelsPerInch). The canvas's font, its
  // resolution, the brush and the pen are given back.
  TRect Draw(TCanvas &ACanvas, const TRect &ARect, TypeDrawOptions AOptions,
             TypeDrawErrors &AErrors, const TContextePeinture &AContexte = {});
  // Repaints one node where the last draw left it, alone, in AContexte. After a change that
  // makes the document work the inherited settings out again (a style, a selection's
  // background, the theme), nothing is repainted until the next draw.
  void ReDrawNode(THtmlContent *AHC, const TContextePeinture &AContexte = {});
  // Called after Reset and HTMLString, which restore "Arial" 8.
  void SetDefaultFont(const QString &AFontName, int AFontSize, TFontStyles AFontStyles);
  const QString &DefaultFontName() const { return FDefaultFontName; }
  int DefaultFontSize() const { return FDefaultFontSize; }
  TFontStyles DefaultFontStyles() const { return FDefaultFontStyles; }
  double ZoomFactor() const { return FZoomFactor; }
  // From 0.25 to 8 only; within 0.1 of a whole number it is taken as that number.
  void SetZoomFactor(double AValue);
  int DocMargin() const { return FDocMargin; }
  void SetDocMargin(int AValue) { FDocMargin = AValue; }
  TypeLineSpacing LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(TypeLineSpacing AValue) { FLineSpacing = AValue; }
  int LineSpacingPx() const { return FLineSpacingPx; }
  void SetOverrideFontColor(TColor AValue) { FOverrideFontColor = AValue; }
  TColor OverrideFontColor() const { return FOverrideFontColor; }
  bool DocumentLoaded() const { return FDocumentLoaded; }
  int64_t LastDrawingTime() const { return FLastDrawingTime; }
  TCanvas *Canvas() const { return FCanvas; }
  TypeDrawOptions DrawOptions() const { return FDrawOptions; }
  // Counts the changes of the tree and of its nodes.
  uint64_t Generation() const { return FGeneration; }
  // Pagination state: cuts found by the last multi-page draw, the pages and the current page.
  std::vector<int> SuggestedCuts;
  std::vector<TRect> Pages;
  int PageNumber = 0;

  // The colour mapping of the theme (only with CouleursAuto).
  TColor CouleurSelonTheme(TColor ACouleur) const;

  // The node under a point after a draw: inputs and selects first, then text areas, then any
  // inline node, then any block, then the document itself; false when none holds it.
  bool HitTest(int AX, int AY, THtmlContent *&AHtmlContent);
  // The last inline node of those types whose zone holds the point.
  bool HitTestInline(int AX, int AY, TypeHtmlsInLine AInlineTypes, THtmlInLine *&AHtmlInLine);
  // The last block of those types one of whose rectangles holds the point.
  bool HitTestBlock(int AX, int AY, TypeHtmlsBlock ABlockTypes, THtmlBlock *&AHtmlBlock);
  // Every node one of whose rectangles (or, without any, whose zone) holds the point.
  void GetContentsAt(TPoint APt, std::vector<THtmlBlock *> &ABlocks,
                     std::vector<THtmlInLine *> &AInlines);
  // The node or its nearest "a" ancestor before the first block; nil when none.
  static THtmlContent *GetAHrefParent(THtmlContent *AHC);
  // The texts of the node's text nodes and its descendants', in tree order.
  static QString GetNodeText(const THtmlContent *AHC);
  // Parses again, then highlights every occurrence of the words in a span of its own; answers
  // the text nodes of the occurrences, found from the last text node to the first and left to
  // right in each, in the reverse of that order (the list does not own them).
  std::vector<THtmlInLine *> SearchWords(const QStringList &AWords,
                                         TypeSearchSensitives ASearchSensitives);
  bool WordsSelected() const { return FWordsSelected; }
  // Outlines, after a real draw, the blocks (tables coloured by their layout, cells, the
  // others and their measured rectangles) and the inline nodes.
  void ShowDebugBorders(TCanvas &ACanvas, bool ABlocks, bool AInlines);
  // Writes the source as UTF-8 text (a debugging aid); false when the file cannot be written.
  bool SaveToFile(const QString &AFileName) const;

  // Drawing helpers with the canvas's pen and brush: anti-aliased unless printing.
  void Ellipse(const TRect &ARect, uint8_t AAlpha);
  void Line(TPoint APt1, TPoint APt2);
  void Rectangle(const TRect &ARect);
  void RoundRectangle(const TRect &ARect, int ARadius);

  // Clears the tree and the source and restores the defaults.
  void Reset();
  const QString &HTMLString() const { return FHTMLString; }
  // Resets first; nothing is parsed until PrepareDocument.
  void SetHTMLString(const QString &AValue);
  // Parses the source; true when at least one node exists afterwards.
  bool PrepareDocument();
  bool DocumentReady() const { return !FFlatChildNodes.empty(); }
  const std::vector<THtmlContent *> &FlatChildNodes() const { return FFlatChildNodes; }

  // Device pixels per CSS pixel: set by each draw; source lengths are read at it.
  double GetCanvasRatio() const { return FCanvasRatio; }
  void SetCanvasRatio(double AValue) { FCanvasRatio = AValue; }
  TypeUrlType UrlType() const { return FUrlType; }
  void SetUrlType(TypeUrlType AValue) { FUrlType = AValue; }
  bool CouleursAuto() const { return FCouleursAuto; }
  void SetCouleursAuto(bool AValue);
  bool VCLEnabled() const { return FVCLEnabled; }
  void SetVCLEnabled(bool AValue) { FVCLEnabled = AValue; }
  bool PrintMode() const { return FPrintMode; }
  void SetPrintMode(bool AValue) { FPrintMode = AValue; }
  int64_t PrepareTime() const { return FPrepareTime; }

  // The theme's colours as the document uses them.
  TColor CouleurTexteDefaut() const;
  TColor CouleurTexteInactif() const;
  TColor CouleurCadreDefaut() const;
  TColor CouleurFondDefaut() const;

  static bool TestBlockType(const THtmlContent *AHC, TypeHtmlsBlock ATypes);
  static bool TestInLineType(const THtmlContent *AHC, TypeHtmlsInLine ATypes);
  // Takes a node out of a table or row it may not sit in: before the nearest table above its
  // parent (true), or dropped with its subtree when there is none (false). Part of the repair
  // pass of the parse, which rebuilds the children lists and the flat list once at its end.
  bool EjectTableNode(THtmlContent *AHC);

  QString TypeToString() const override { return QStringLiteral("html"); }

  TOnDecodeClassProc OnDecodeClass;
  std::function<void(THtmlDocument *ASender, TCanvas *ACanvas, const TRect &ADrawingRect)>
      OnBackgroundReady;
  std::function<void(THtmlDocument *Sender)> OnDestroy;

 private:
  void Analyser(const QString &ASource);
  void RepairTables();
  void EffacerNoeuds();
  // After nodes were freed, moved or put elsewhere than at the end of the parse: the flat list
  // follows the tree again, the layout forgets the nodes its passes wrote to, the selections are
  // written to the new tree, and the generation counts the change. The one way the tree's
  // structure changes after its parse (a node that moves under another parent also changes what
  // it inherits: SetParent).
  void StructureModifiee();
  // Every node the layout gave its ancestors' settings gets its own back (NoterChangementStyle).
  void OublierHeritage();
  // Before a paint: AContexte's selections written to the nodes (Selected) and their
  // backgrounds into the styles when they are not those of the last paint.
  void AppliquerContexte(const TContextePeinture &AContexte);
  // The background AContexte's selections give ANoeud (clNone: none).
  TColor FondSelection(const THtmlContent &ANoeud) const;

  QString FHTMLString;
  // Every node of the tree exactly once, in tree order: whatever adds a node to the tree or
  // takes one out updates it, since freeing the tree goes by this list.
  std::vector<THtmlContent *> FFlatChildNodes;
  // The children of tables and rows in the order they were made, which is the flat list's
  // order: the only nodes the table repair may have to move, so that it walks them alone.
  std::vector<THtmlContent *> FEnfantsTableaux;
  // No node holds what a layout pass leaves on it (rectangles, drawing state): true from the
  // moment the nodes are freed until the next pass, so the first pass over a new tree does not
  // walk it once more only to clear what is already clear.
  bool FNoeudsVierges = true;
  // The layout knows every node its passes wrote to since it last cleared them: false once nodes
  // are freed or moved, so that the next pass clears the whole tree instead of following node
  // addresses that may be gone.
  bool FNoeudsEcritsConnus = false;
  // Some node holds settings the layout took from its ancestors (FHeritageFait).
  bool FStylesHerites = false;
  // The context of the last paint, and whether its selections are written to the nodes.
  TContextePeinture FContexte;
  bool FSelectionsEcrites = false;
  bool FNoeudsSelectionnes = false;  // some node is Selected
  // The selections' backgrounds and the theme the nodes' inherited settings were worked out
  // with: another set, or theme, works them out again.
  std::vector<TSelectionHtml> FFondsSelections;
  bool FSombreHerite = false;
  uint64_t FGeneration = 0;
  double FCanvasRatio = 1.0;
  TypeUrlType FUrlType = utDefault;
  bool FCouleursAuto = true;
  bool FVCLEnabled = true;
  bool FPrintMode = false;
  TColor FOverrideFontColor = 0;
  int64_t FPrepareTime = 0;
  double FZoomFactor = 1.0;
  int FDocMargin = -1;
  TypeLineSpacing FLineSpacing = lsTiny;
  int FLineSpacingPx = 3;
  bool FDocumentLoaded = false;
  bool FWordsSelected = false;
  int64_t FLastDrawingTime = 0;
  TCanvas *FCanvas = nullptr;
  TypeDrawOptions FDrawOptions;
  TRect FDrawRect;
  std::unique_ptr<TMiseEnPageHtml> FMiseEnPage;
  QString FDefaultFontName;
  int FDefaultFontSize = 8;
  TFontStyles FDefaultFontStyles;
  TArenaNoeuds FArena;  // the nodes of the tree
  // The table repair's plan: each moved node with the table it goes before.
  std::vector<std::pair<THtmlContent *, THtmlContent *>> FEjections;

  friend class THtmlContent;
  friend class THtmlInLine;
  friend class TMiseEnPageHtml;
  friend struct TAccesTestsHtml;
};
