/*
 * Builds, owns and frees the node tree of an HTML document, and gives new nodes the settings their
 * tag implies. Nodes come from the document's arena, are linked by SetParent, receive their tag
 * defaults and are then handed to their parent by Adopter, which also lists them in the document's
 * flat list. Settings a node owns are kept apart from those it shows after inheriting, so that a
 * style change can undo inheritance over the whole tree. Changes raise the document's generation
 * counter. Clearing relies on the flat list to delete nodes without recursion before the arena
 * takes its memory back.
 */
#include "html/QvDrawHTML.h"

#include <sanitizer/asan_interface.h>
#include "html/TableauHtml.h"

#include "core/donnees/FragmentSgml.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/MiseEnPageHtml.h"
#include "html/ObjetsNoeudsHtml.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(QvDrawHTML_RS_DocumentAbsent, u"Impossible d'affecter un document !");
RESOURCESTRING(QvDrawHTML_RS_AjoutInterdit, u"Ajout noeud interdit !");

// --- defaults of the tags ---------------------------------------------------------------------

void THtmlInLine::AppliquerDefauts() {
  THtmlInLine &n = *this;
  // The tags closed here are leaves: CanHaveChildren answers false for them, so adding a child
  // throws. This switch is separate from the next one because hiHr and hiInput need both this
  // state and a setting of their own.
  switch (n.FInLineType) {
    case hiText:
    case hiBr:
    case hiHr:
    case hiInput:
    case hiImg:
    case hiGlyvon:
      n.FState = closed;
      break;
    default:
      break;
  }
  switch (n.FInLineType) {
    case hiA:
      n.FUrlType = FDocument->UrlType();
      break;
    case hiSub:
      n.FVAlign = vaAlignBottom;
      break;
    case hiSup:
      n.FVAlign = vaAlignTop;
      break;
    case hiStrong:
    case hiB:
      n.FFontWeight = fwBold;
      n.FFontStyles.Include(fsBold);
      break;
    case hiEm:
    case hiI:
      n.FFontStyle = ftsItalic;
      n.FFontStyles.Include(fsItalic);
      break;
    case hiDfn:
    case hiCite:
    case hiVar:
    case hiAddress:
      n.FFontStyles.Include(fsItalic);
      break;
    case hiHr:
      n.FColors[fcsFrame] = cl3DDkShadow;
      break;
    case hiDel:
      // Replaces the whole style set, where bold and italic tags add to it.
      n.FFontStyles = TFontStyles{fsStrikeOut};
      break;
    case hiIns:
      n.FFontStyles = TFontStyles{fsUnderline};
      break;
    case hiMark:
      n.FColors[fcsBkg] = 0x00FFFF;
      break;
    case hiPre:
      n.FPreStyle = true;
      n.FFontName = QStringLiteral("Courier New");
      break;
    case hiCode:
    case hiKbd:
    case hiSamp:
      n.FFontName = QStringLiteral("Courier New");
      break;
    case hiInput:
      n.FBorderPixels.fill(1);
      break;
    default:
      break;
  }
}

void THtmlBlock::AppliquerDefauts() {
  THtmlBlock &n = *this;
  switch (n.FBlockType) {
    case hbTh:
    case hbCaption:
      n.FHAlign = haCenter;
      break;
    case hbH1:
    case hbH2:
    case hbH3:
    case hbH4:
    case hbH5:
    case hbH6: {
      static constexpr int Pas[] = {8, 6, 4, 2, 1, 0};
      n.FFontWeight = fwBold;
      n.FFontStyles.Include(fsBold);
      // The index needs hbH1 to hbH6 to be consecutive in the enum: hbH3 gives index 2, hence a
      // size step of 4, and hbH6 gives index 5, hence 0.
      n.FDeltaFtSize = Pas[n.FBlockType - hbH1];
      break;
    }
    case hbFieldSet:
      n.FBorderPixels.fill(1);
      n.FBorderStyles.fill(psSolid);
      // Border colours live in the separately allocated rare fields, so a field set always pays
      // for that allocation.
      n.RaresModifiables().FBorderColors.fill(CouleurBordure());
      n.FPaddings = {7, 0, 7, 7};
      break;
    default:
      break;
  }
}

namespace {
// Sides are written as top, right, bottom, left, whatever their order in the array.
QString CotesVersTexte(const char *ANom, const TQuatreCotes &ACotes) {
  return Format(QStringLiteral("%s[%d,%d,%d,%d]"), QString::fromLatin1(ANom), ACotes[bTop],
                ACotes[bRight], ACotes[bBottom], ACotes[bLeft]);
}
}  // namespace

// --- THtmlContent ----------------------------------------------------------------------------

THtmlContent::THtmlContent(bool AEstBloc, THtmlDocument *ADocument)
    : FDocument(ADocument), FEstBloc(AEstBloc) {}

// --- node memory --------------------------------------------------------------------------------

namespace {
// Before each node: the arena it came from, nil for the heap (16 bytes keep the alignment).
struct alignas(16) TEnteteNoeud {
  TArenaNoeuds *Arena;
};
// Both operators new return the address just after the header, so a header of another size would
// shift nodes off their 16-byte alignment.
static_assert(sizeof(TEnteteNoeud) == 16);

}  // namespace

void *TArenaNoeuds::Allouer(size_t ATaille) {
  // Rounds up to a multiple of 16 so that the next allocation stays aligned: 40 becomes 55 & ~15,
  // which is 48.
  ATaille = (ATaille + 15) & ~size_t(15);
  // When the current block is too short, its unused tail is abandoned until Vider; a request is
  // never split over two blocks.
  if (FReste < ATaille) {
    // Blocks grow with the tree, from 64 KiB to 1 MiB.
    size_t taille = std::clamp<size_t>(FTailleDernier * 2, size_t(64) << 10, size_t(1) << 20);
    // A request larger than the computed size gets a block of exactly its own size. Otherwise a 64
    // KiB block is followed by one of 128 KiB.
    taille = std::max(taille, ATaille);
    // Not zeroed: every node constructs its own fields.
    FBlocs.push_back(std::unique_ptr<std::byte[]>(new std::byte[taille]));
    FTailleDernier = taille;
    FLibre = FBlocs.back().get();
    FReste = taille;
    // Under AddressSanitizer, free arena space is marked unusable and opened up piece by piece as
    // it is handed out, so an overrun into it is reported.
    ASAN_POISON_MEMORY_REGION(FLibre, FReste);
  }
  void *p = FLibre;
  FLibre += ATaille;
  FReste -= ATaille;
  ASAN_UNPOISON_MEMORY_REGION(p, ATaille);
  return p;
}

// Runs no destructor: nodes must have been destroyed before this call. One block is kept so that a
// document filled again need not allocate at once.
void TArenaNoeuds::Vider() {
  if (FBlocs.empty()) return;
  // The last block is the one kept because FTailleDernier holds its size, which the new FReste
  // depends on. It is moved out first, or the clear would free it.
  std::unique_ptr<std::byte[]> garde = std::move(FBlocs.back());
  FBlocs.clear();
  FBlocs.push_back(std::move(garde));
  FLibre = FBlocs.back().get();
  FReste = FTailleDernier;
  ASAN_POISON_MEMORY_REGION(FLibre, FReste);
}

// Plain new puts the node on the heap and records a null arena, which is how operator delete later
// knows to free it singly.
void *THtmlContent::operator new(size_t ATaille) {
  auto *e = static_cast<TEnteteNoeud *>(::operator new(sizeof(TEnteteNoeud) + ATaille));
  e->Arena = nullptr;
  return e + 1;
}

// Takes the node from the document's arena. The header points into the document, so the node must
// be destroyed before the document's arena is.
void *THtmlContent::operator new(size_t ATaille, THtmlDocument &ADocument) {
  auto *e = static_cast<TEnteteNoeud *>(ADocument.FArena.Allouer(sizeof(TEnteteNoeud) + ATaille));
  e->Arena = &ADocument.FArena;
  return e + 1;
}

void THtmlContent::operator delete(void *APtr, size_t ATaille) {
  if (!APtr) return;
  TEnteteNoeud *e = static_cast<TEnteteNoeud *>(APtr) - 1;
  if (!e->Arena) {
    ::operator delete(e);
    return;
  }
  // The arena takes its memory back as a whole; until then, a use of the node is caught.
  ASAN_POISON_MEMORY_REGION(e, sizeof(TEnteteNoeud) + ATaille);
}

// The language calls this form when a constructor throws inside new (document). Arena space is
// then left as it is until Vider; only heap memory is freed.
void THtmlContent::operator delete(void *APtr, THtmlDocument &) {
  if (!APtr) return;
  TEnteteNoeud *e = static_cast<TEnteteNoeud *>(APtr) - 1;
  if (!e->Arena) ::operator delete(e);
}

// Saves the node's own settings before inherited values cover them. RendreStylesPropres is the
// reverse, so a field that inheritance may overwrite has to be handled in both.
void THtmlContent::GarderStylesPropres() {
  static_assert(sizeof(TStylesPropres) <= 40, "kept in every node");
  TStylesPropres &p = FPropres;
  p.FontSize = FFontSize;
  p.DeltaFtSize = FDeltaFtSize;
  p.HeightPerCent = FHeightPerCent;
  // Only blocks have a cell padding; the cast is valid only when FEstBloc is set.
  p.CellPadding = FEstBloc ? static_cast<const THtmlBlock *>(this)->FCellPadding : 0;
  p.CouleurPolice = FColors[fcsFont];
  p.Fond = FColors[fcsBkg];
  p.FontSizeUnit = FFontSizeUnit;
  p.FontStyles = FFontStyles;
  p.TextDecoration = FTextDecoration;
  p.FontWeight = FFontWeight;
  p.FontStyle = FFontStyle;
  p.Overflow = FOverflow;
  p.TextOverflow = FTextOverflow;
  p.WhiteSpace = FWhiteSpace;
  p.OlType = FOlType;
  p.UlType = FUlType;
  p.Shadow = FShadow;
  p.DeltaFtSizeSubSup = FDeltaFtSizeSubSup;
  p.OverrideFtSize = FOverrideFtSize;
  p.PreStyle = FPreStyle;
  p.StylesInherited = FStylesInherited;
  // The name itself is not copied, which keeps the record small. Only its absence is noted, and
  // restoring clears the name in that case and otherwise leaves it alone.
  p.SansNomPolice = FFontName.isEmpty();
}

void THtmlContent::RendreStylesPropres() {
  const TStylesPropres &p = FPropres;
  FHeritageFait = false;
  // Restored ahead of the early return below, so the background goes back to the node's own even
  // when the other settings stay.
  FColors[fcsBkg] = p.Fond;
  // A node that inherited as its "font-size" was read took nothing more at its layout.
  if (p.StylesInherited) return;
  FFontSize = p.FontSize;
  FDeltaFtSize = p.DeltaFtSize;
  FHeightPerCent = p.HeightPerCent;
  FHeightRef = nullptr;
  if (FEstBloc) static_cast<THtmlBlock *>(this)->FCellPadding = p.CellPadding;
  FColors[fcsFont] = p.CouleurPolice;
  FFontSizeUnit = p.FontSizeUnit;
  FFontStyles = p.FontStyles;
  FTextDecoration = p.TextDecoration;
  FFontWeight = p.FontWeight;
  FFontStyle = p.FontStyle;
  FOverflow = p.Overflow;
  FTextOverflow = p.TextOverflow;
  FWhiteSpace = p.WhiteSpace;
  FOlType = p.OlType;
  FUlType = p.UlType;
  // The node had no shadow of its own but shows one, so the offsets and colour that came with it
  // are reset too. This test must precede the assignment of FShadow, which would make it false.
  if (p.Shadow == NotDefined && FShadow != NotDefined && FRares) {
    FRares->FShadowCx = FRares->FShadowCy = 0;
    FRares->FShadowColor = clNone;
  }
  FShadow = p.Shadow;
  FDeltaFtSizeSubSup = p.DeltaFtSizeSubSup;
  FOverrideFtSize = p.OverrideFtSize;
  FPreStyle = p.PreStyle;
  FStylesInherited = false;
  if (p.SansNomPolice) FFontName.clear();
}

THtmlContent::~THtmlContent() {
  // Children are taken apart one level at a time, so that no destructor recurses.
  std::vector<std::unique_ptr<THtmlContent>> pile = std::move(FChildNodes);
  // A popped node gives its children to the stack before it is destroyed at the end of the turn,
  // so its own destructor finds an empty list. Nesting thousands deep therefore uses heap memory
  // and not call stack.
  while (!pile.empty()) {
    std::unique_ptr<THtmlContent> n = std::move(pile.back());
    pile.pop_back();
    for (auto &e : n->FChildNodes) pile.push_back(std::move(e));
    n->FChildNodes.clear();
  }
}

void THtmlContent::NoterModification() {
  if (FDocument) ++FDocument->FGeneration;
}

// Undoes inheritance across the document, since descendants may be showing the setting that is
// about to change. Call it before writing the new value: restoring afterwards could overwrite that
// value with the saved one.
void THtmlContent::NoterChangementStyle() {
  NoterModification();
  if (FDocument && FDocument->FStylesHerites) FDocument->OublierHeritage();
}

void THtmlContent::SetColorFont(TColor AValue) {
  ChangerCouleur(fcsFont, AValue);
}

void THtmlContent::SetColorBack(TColor AValue) {
  ChangerCouleur(fcsBkg, AValue);
}

// Once inheritance is done, font and background are compared with their saved copies; the
// remaining colour has none and is compared as it stands.
void THtmlContent::ChangerCouleur(TypeFontColorStyle ACouleur, TColor AValue) {
  // Against the node's own colour: the one it shows may be an ancestor's.
  const TColor propre = !FHeritageFait        ? FColors[ACouleur]
                        : ACouleur == fcsFont ? FPropres.CouleurPolice
                        : ACouleur == fcsBkg  ? FPropres.Fond
                                              : FColors[ACouleur];
  // Example: a node without a colour of its own shows red from its parent. Setting it to red is
  // still a change, because the red must remain if the parent turns blue.
  if (propre == AValue) return;
  // Must come before the assignment, as it may restore FColors from the saved settings.
  NoterChangementStyle();
  FColors[ACouleur] = AValue;
}

void THtmlContent::SetParent(THtmlContent *AParent) {
  // A node that moves takes, with its subtree, other settings from its new ancestors; a new one
  // takes them at its first pass.
  if (FParent)
    NoterChangementStyle();
  else
    NoterModification();
  FParent = AParent;
  // The cached block belonged to the former ancestors; ParentBlock looks it up again on demand.
  FParentBlock = nullptr;
  if (!AParent) return;
  // Copied once, at attachment: a later change of these on the parent does not reach the child
  // through here. Tag defaults are applied after this call so that they win, as with the top
  // alignment of hiSup.
  FVAlign = AParent->FVAlign;
  FHAlign = AParent->FHAlign;
  FTextAngle = AParent->FTextAngle;
  FURL = AParent->FURL;
}

THtmlBlock *THtmlContent::ParentBlock() {
  if (!FParentBlock) {
    THtmlContent *p = FParent;
    while (p && !p->FEstBloc) p = p->FParent;
    // Falls back to the document when no ancestor is a block. Without a document either, the
    // result is null and the search is repeated at the next call.
    FParentBlock = p ? static_cast<THtmlBlock *>(p) : FDocument;
  }
  return FParentBlock;
}

const THtmlContent::TChampsRares &THtmlContent::RaresParDefaut() {
  static const TChampsRares defaut;
  return defaut;
}

// Allocates the rare fields on first write; code that only reads should go through Rares() and
// spare the node that memory.
THtmlContent::TChampsRares &THtmlContent::RaresModifiables() {
  if (!FRares) FRares = std::make_unique<TChampsRares>();
  return *FRares;
}

QString THtmlContent::Title() const {
  return DesechapperSgml(Rares().FTitle, true);
}

TObjetNoeudHtml *THtmlContent::NodeData() const {
  return ObjetNoeudHtml(Rares().FNodeData);
}

bool THtmlContent::CanHaveChildren() const {
  if (!FDocument) throw Exception(QvDrawHTML_RS_DocumentAbsent);
  return FState == opened;
}

// A side counts only if it has both a width and a visible style: 1 pixel with psClear is no
// border.
bool THtmlContent::HasBorders() const {
  for (int i = 0; i < 4; ++i)
    if (FBorderPixels[i] > 0 && FBorderStyles[i] != psClear) return true;
  return false;
}

// Takes ownership of the child and registers it with the document. FDocument is used unchecked
// here; the Add methods have already called CanHaveChildren, which throws when it is null.
void THtmlContent::Adopter(std::unique_ptr<THtmlContent> AEnfant) {
  NoterModification();
  // A new node of a selected subtree is drawn selected too.
  FDocument->FSelectionsEcrites = false;
  AEnfant->FProfondeur = FProfondeur + 1;
  // The raw pointer is listed before ownership moves in the last line, after which AEnfant is
  // empty. Appending keeps the list in creation order, which may differ from tree order.
  FDocument->FFlatChildNodes.push_back(AEnfant.get());
  if (THtmlDocument::TestBlockType(this, {hbTable, hbTr}))
    FDocument->FEnfantsTableaux.push_back(AEnfant.get());
  FChildNodes.push_back(std::move(AEnfant));
}

THtmlInLine *THtmlContent::AddInlineChild(TypeHtmlInLine AInLineType) {
  if (!CanHaveChildren()) throw Exception(QvDrawHTML_RS_AjoutInterdit);
  std::unique_ptr<THtmlInLine> n(new (*FDocument) THtmlInLine(AInLineType, FDocument));
  // The order matters: parent first, then defaults, which may override what was copied from the
  // parent, and adoption last, once the node is complete.
  n->SetParent(this);
  n->AppliquerDefauts();
  THtmlInLine *r = n.get();
  Adopter(std::move(n));
  return r;
}

double THtmlContent::CanvasRatio() const {
  return FDocument ? FDocument->GetCanvasRatio() : 1.0;
}

TColor THtmlContent::CouleurTexteDocument() const {
  return FDocument ? FDocument->FColors[fcsFont] : clWindowText;
}

TColor THtmlContent::CouleurTexteInactifDocument() const {
  return FDocument ? FDocument->CouleurTexteInactif() : clGrayText;
}

QString THtmlContent::InfosToString() const {
  QStringList l;
  if (!FFontName.isEmpty() || FFontSize != 0)
    l << Format(QStringLiteral("[%s %d]"), FFontName, FFontSize);
  if (!FFontStyles.Empty()) l << StyleFonteVersCss(FFontStyles);
  for (int i = 0; i < 3; ++i) {
    const TColor c = FColors[i];
    // Colours equal to the document's are left out as uninformative, except when the document
    // describes itself.
    if (c != clNone && (!FDocument || FDocument == this || c != FDocument->FColors[i]))
      l << Format(QStringLiteral("%s %s"), QString::fromUtf16(TexteFontColorStyle[i]),
                  CouleurVersHtml(c));
  }
  if (FWidth > 0) l << Format(QStringLiteral("width:%d"), FWidth);
  if (FWidthPerCent > 0) l << Format(QStringLiteral("width:%d%%"), FWidthPerCent);
  const auto nonNul = [](const TQuatreCotes &c) { return c != TQuatreCotes{}; };
  if (nonNul(FBorderPixels)) l << CotesVersTexte("BordPx", FBorderPixels);
  if (nonNul(FMargins)) l << CotesVersTexte("MargPx", FMargins);
  if (nonNul(Rares().FMarginsPerCent)) l << CotesVersTexte("Marg%", Rares().FMarginsPerCent);
  if (nonNul(FPaddings)) l << CotesVersTexte("PaddPx", FPaddings);
  if (nonNul(Rares().FPaddingsPerCent)) l << CotesVersTexte("Padd%", Rares().FPaddingsPerCent);
  if (!FRects.empty()) {
    const TRect &r = FRects.front();
    l << CotesVersTexte("DrawRect", {r.Top, r.Right, r.Bottom, r.Left});
  }
  if (FHAlign != haInherit)
    l << QStringLiteral("align: ") + QString::fromUtf16(TexteHAlignment[FHAlign]);
  return l.join(QStringLiteral(", "));
}

QString THtmlContent::DebugLine(bool AAvecAncetres) const {
  QString r;
  if (AAvecAncetres) {
    std::vector<const THtmlContent *> chaine;
    for (const THtmlContent *p = FParent; p; p = p->FParent) chaine.push_back(p);
    int niveau = 0;
    // The chain was gathered from the parent upwards, so it is read backwards to print the
    // outermost ancestor first, three spaces deeper per level.
    for (auto it = chaine.rbegin(); it != chaine.rend(); ++it, ++niveau)
      r += QString(niveau * 3, u' ') + u'<' + (*it)->TypeToString() + QStringLiteral(">\n");
  }
  r += Format(QStringLiteral("ID: %s "), Rares().FId);
  if (!FFullyVisible) r += QStringLiteral(" OVERFLW!");
  if (FOverflow == oaHidden) r += QStringLiteral("Overflow: hidden");
  return r;
}

void THtmlContent::ApplyStyleDeclaration(const QString &APropriete, const QString &AValeur) {
  // Runs even if the tag then refuses the style or the property is unknown; both cases are
  // otherwise ignored silently.
  NoterChangementStyle();
  if (!AccepteStyle()) return;
  const int i = IndexTexteHtml(ProprietesStyleHtml, APropriete);
  // The value is lower-cased as a whole, so "Arial" arrives as "arial".
  if (i >= 0) ApplyStyleProperty(static_cast<TypeProprieteStyleHtml>(i), AValeur.toLower());
}

// --- THtmlInLine ------------------------------------------------------------------------------

THtmlInLine::THtmlInLine(TypeHtmlInLine AType, THtmlDocument *ADocument)
    : THtmlContent(false, ADocument), FInLineType(AType) {}

THtmlInLine::~THtmlInLine() = default;

bool THtmlInLine::Disabled() const {
  return FDisabled || (FDocument && !FDocument->VCLEnabled());
}

QString THtmlInLine::Value() const {
  const TChampsRares &r = Rares();
  // The limit shortens only what is returned: with a maximum of 3, "abcd" reads as "abc" while the
  // stored text stays whole. Zero or less means no limit.
  return r.FMaxLength > 0 ? r.FValue.left(r.FMaxLength) : r.FValue;
}

bool THtmlInLine::CanHaveChildren() const {
  if (!THtmlContent::CanHaveChildren()) return false;
  return FInLineType != hiText && FInLineType != hiInput;
}

THtmlInLine *THtmlInLine::AddInlineChild(TypeHtmlInLine AInLineType) {
  // A text area accepts only text. Another tag yields null instead of an exception, so callers
  // must test the result; a closed text area still reaches the base method and throws.
  if (FInLineType == hiTextArea && AInLineType != hiText && CanHaveChildren()) return nullptr;
  return THtmlContent::AddInlineChild(AInLineType);
}

bool THtmlInLine::InheritsFontColor() const {
  return FInLineType != hiInput && FInLineType != hiTextArea;
}

// Style declarations on tags not listed here are dropped by ApplyStyleDeclaration, so a new inline
// type takes none until it is added.
bool THtmlInLine::AccepteStyle() const {
  switch (FInLineType) {
    case hiSpan:
    case hiA:
    case hiHr:
    case hiInput:
    case hiSelect:
    case hiTextArea:
    case hiPre:
    case hiImg:
    case hiGlyvon:
      return true;
    default:
      return false;
  }
}

QString THtmlInLine::TypeToString() const {
  return QString::fromUtf16(TexteHtmlInLine[FInLineType]);
}

QString THtmlInLine::InfosToString() const {
  QString r = THtmlContent::InfosToString();
  if (!Rares().FName.isEmpty()) r += Format(QStringLiteral(", name=%s"), Rares().FName);
  if (!Rares().FValue.isEmpty()) r += Format(QStringLiteral(", value=%s"), Rares().FValue);
  if (FInLineType == hiInput &&
      (FInputType == iaCheckbox || FInputType == iaRadio || FInputType == iaToggleSwitch))
    r += Format(QStringLiteral(", checked=%d, disabled=%d"), int(FChecked), int(FDisabled));
  return r;
}

QString THtmlInLine::DebugLine(bool AAvecAncetres) const {
  return THtmlContent::DebugLine(AAvecAncetres) + Format(QStringLiteral(" => @%s"), FURL) +
         FClearText;
}

// --- THtmlBlock -------------------------------------------------------------------------------

THtmlBlock::THtmlBlock(TypeHtmlBlock AType, THtmlDocument *ADocument)
    : THtmlContent(true, ADocument), FBlockType(AType) {}

THtmlBlock *THtmlBlock::AddBlockChild(TypeHtmlBlock ABlockType) {
  if (!CanHaveChildren()) throw Exception(QvDrawHTML_RS_AjoutInterdit);
  std::unique_ptr<THtmlBlock> n(new (*FDocument) THtmlBlock(ABlockType, FDocument));
  n->SetParent(this);
  n->AppliquerDefauts();
  THtmlBlock *r = n.get();
  Adopter(std::move(n));
  return r;
}

THtmlBlock::~THtmlBlock() = default;

// The reverse of the inline rule: a block type accepts styles unless it is listed here.
bool THtmlBlock::AccepteStyle() const {
  switch (FBlockType) {
    case hbHead:
    case hbMeta:
    case hbScript:
    case hbLink:
    case hbCaption:
      return false;
    default:
      return true;
  }
}

QString THtmlBlock::TypeToString() const {
  return QString::fromUtf16(TexteHtmlBlock[FBlockType]);
}

// --- THtmlDocument ----------------------------------------------------------------------------

THtmlDocument::THtmlDocument() : THtmlBlock(hbDiv, this) {
  // The base was given this document as its own FDocument, so the shared node methods work on the
  // root as well. Reset runs in the body, once the members it clears exist.
  Reset();
}

THtmlDocument::~THtmlDocument() {
  // Called first, while the pages and the tree are still there for the handler to read.
  if (OnDestroy) OnDestroy(this);
  SuggestedCuts.clear();
  Pages.clear();
  // Cannot be left to the base destructor: the arena is a member of this class and would be gone
  // before the base released the nodes.
  EffacerNoeuds();
}

void THtmlDocument::EffacerNoeuds() {
  // The flat list holds every node of the tree once, in the order they were made, which is the
  // order of their memory in the arena: freed in that order, a large tree is read front to
  // back instead of in the scattered order of a walk.
  for (auto &e : FChildNodes) (void)e.release();
  FChildNodes.clear();
  // The child pointers are released, not followed, so a node is deleted once, through this list. A
  // node absent from the list would never be destroyed.
  for (THtmlContent *n : FFlatChildNodes) {
    for (auto &e : n->FChildNodes) (void)e.release();
    n->FChildNodes.clear();
    delete n;
  }
  FFlatChildNodes.clear();
  FEnfantsTableaux.clear();
  // With the tree and the list now empty, this only resets the flags and raises the generation.
  StructureModifiee();
  FNoeudsVierges = true;
  FStylesHerites = false;
  // Must stay last: the nodes and the headers read by operator delete lie in this memory.
  FArena.Vider();
}

// Rebuilds the flat list in document order with an explicit stack. Children are pushed last to
// first so that the first is popped first: A holding B and C, followed by D, gives A, B, C, D.
void THtmlDocument::StructureModifiee() {
  FFlatChildNodes.clear();
  std::vector<THtmlContent *> pile;
  for (auto it = FChildNodes.rbegin(); it != FChildNodes.rend(); ++it) pile.push_back(it->get());
  while (!pile.empty()) {
    THtmlContent *n = pile.back();
    pile.pop_back();
    FFlatChildNodes.push_back(n);
    for (auto it = n->FChildNodes.rbegin(); it != n->FChildNodes.rend(); ++it)
      pile.push_back(it->get());
  }
  FNoeudsEcritsConnus = false;
  FSelectionsEcrites = false;
  ++FGeneration;
}

void THtmlDocument::OublierHeritage() {
  if (!FStylesHerites) return;
  for (THtmlContent *n : FFlatChildNodes)
    if (n->FHeritageFait) n->RendreStylesPropres();
  // The document is not in its own flat list and has to be restored separately.
  if (FHeritageFait) RendreStylesPropres();
  FStylesHerites = false;
  // What a pass measured from the settings it gave (a table's measure, an aligned block's lines)
  // goes with them: a cell on a background of its own takes no padding from its table.
  ++FGeneration;
}

void THtmlDocument::Reset() {
  FPrepareTime = 0;
  FLastDrawingTime = 0;
  FDocumentLoaded = false;
  SuggestedCuts.clear();
  Pages.clear();
  PageNumber = 0;
  FTextOverflow = toaEllipsis;
  FWhiteSpace = whsNormal;
  FDefaultFontName = QStringLiteral("Arial");
  FDefaultFontSize = 8;
  FDefaultFontStyles = TFontStyles();
  FHTMLString.clear();
  FColors[fcsFont] = clWindowText;
  // Deletes the nodes made so far, so pointers to them kept by callers are dangling after a Reset.
  EffacerNoeuds();
  FState = opened;
  FVCLEnabled = true;
  FOverrideFontColor = 0;
}

void THtmlDocument::SetHTMLString(const QString &AValue) {
  // Has to come first because Reset empties FHTMLString. The text is only stored here; no node is
  // built from it.
  Reset();
  FHTMLString = AValue;
}

// Discards the current text and tree, so choose the colour mode before giving the document its
// HTML.
void THtmlDocument::SetCouleursAuto(bool AValue) {
  FCouleursAuto = AValue;
  Reset();
}

TColor THtmlDocument::CouleurTexteDefaut() const {
  return FCouleursAuto ? CouleurTexteFenetre() : clBlack;
}

TColor THtmlDocument::CouleurTexteInactif() const {
  return FCouleursAuto ? CouleurTexte(false) : clGrayText;
}

TColor THtmlDocument::CouleurCadreDefaut() const {
  return FCouleursAuto ? CouleurFondGrise() : clGray;
}

TColor THtmlDocument::CouleurFondDefaut() const {
  return FCouleursAuto ? CouleurFondFenetre() : clWhite;
}

bool THtmlDocument::TestBlockType(const THtmlContent *AHC, TypeHtmlsBlock ATypes) {
  // The order of the tests matters: null gives false, and FEstBloc must be known before the cast
  // to THtmlBlock, since FBlockType exists only there.
  return AHC && AHC->FEstBloc && ATypes.Contains(static_cast<const THtmlBlock *>(AHC)->FBlockType);
}

bool THtmlDocument::TestInLineType(const THtmlContent *AHC, TypeHtmlsInLine ATypes) {
  return AHC && !AHC->FEstBloc &&
         ATypes.Contains(static_cast<const THtmlInLine *>(AHC)->FInLineType);
}
