// The layout pass of THtmlDocument: lines, words, blocks, lists, pictures, glyphs and controls.
#include "html/MiseEnPageHtml.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "drawing/Arrondis.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDraw6Etats.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/Numerotations.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"

RESOURCESTRING(MiseEnPageHtml_RS_ContenuNul, u"Null content !");

namespace {
// The frame of a control that is neither disabled nor under the mouse; CouleurCadre chooses
// between this colour, the selection colour and the document's disabled frame. Text areas use it
// directly, so their frame does not react to the mouse.
constexpr TColor CouleurCadreControle = 0x776E6B;
// A block's content has reached nothing yet: below every coordinate a pass uses.
constexpr int SansAtteinte = INT_MIN / 4;
// Used for the marker of an item without a font colour of its own, and for the triangle of a
// select's button.
constexpr TColor CouleurPuceDefaut = 0x4B4B4B;

// The characters after which a line may break. DisposerTexte keeps a run of them with the word
// before, so "un, deux" is laid out as "un, " then "deux" and a line does not start with the
// comma. A CR is in the list because it ends a piece and forces a line break as well. The three
// numbers are the inverted exclamation mark, the closing guillemet and the inverted question mark.
bool EstCaractereCoupure(QChar c) {
  switch (c.unicode()) {
    case u' ':
    case u'\r':
    case u'!':
    case u')':
    case u',':
    case u'-':
    case u'.':
    case u':':
    case u'?':
    case u']':
    case u'}':
    case 161:
    case 187:
    case 191:
      return true;
    default:
      return false;
  }
}

// True for an empty text too: a piece made of a CR alone is empty once the CR is cut off, and is
// then skipped like blanks at the start of a line. Only the plain space counts; a no-break space
// is content.
bool QueDesEspaces(QStringView s) {
  for (QChar c : s)
    if (c != u' ') return false;
  return true;
}

// Null for a block, so a caller tests and casts in one step. The cast is valid only while whatever
// is not a block is a THtmlInLine.
THtmlInLine *EnLigne(THtmlContent &n) {
  return n.EstBloc() ? nullptr : static_cast<THtmlInLine *>(&n);
}

// An empty rectangle adds nothing instead of stretching the result to its corner.
// DisposerConteneur relies on this: it starts the node's border rectangle empty, then merges one
// line after another into it.
TRect Union(const TRect &A, const TRect &B) {
  if (A.IsEmpty()) return B;
  if (B.IsEmpty()) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
          std::max(A.Bottom, B.Bottom)};
}
}  // namespace

// Drops what a layout wrote on the node: rectangles, border box, viewer texts and the state kept
// for a repaint. The measured rectangles of a block stay, because OublierMesure calls this after a
// measure and PeindreFondBloc still wants the heights that measure found.
void TMiseEnPageHtml::OublierDisposition(THtmlContent &n) {
  n.FRects.clear();
  if (n.FRares) n.FRares->FBorderRect = TRect();
  n.FFullyVisible = true;
  n.FEtatDessin.Valide = false;
  if (THtmlInLine *l = EnLigne(n)) l->FTextArray.clear();
}

// The full cleaning, for a node met for the first time in a pass or left out of it: here the
// measured rectangles and the marker of a block go too, since they belong to an earlier pass.
void TMiseEnPageHtml::NettoyerNoeud(THtmlContent &n) {
  OublierDisposition(n);
  if (!EnLigne(n)) {
    static_cast<THtmlBlock &>(n).FCalcRects.clear();
    static_cast<THtmlBlock &>(n).FMarkerRect = TRect();
  }
}

// --- set-up -----------------------------------------------------------------------------------

int TMiseEnPageHtml::RealSize(int AValeur) const {
  return static_cast<int>(std::trunc(AValeur * FZoom));
}

// For lengths given in screen units, scaled by the canvas ratio as well as the zoom; RealSize
// applies the zoom alone. Both cut toward zero: 3 at ratio 1.25 and zoom 1 gives 3.75, so 3, and 1
// at zoom 0.5 and ratio 1 gives 0. That is why strokes are brought back to at least 1 where they
// are computed.
int TMiseEnPageHtml::RealDPISize(int AValeur) const {
  return static_cast<int>(std::trunc(AValeur * FRatio * FZoom));
}

// Puts the pass in its starting state. The order matters: zoom and ratio are read before any
// length is scaled, the default font is set before "M" and the space are measured, and the
// settings' signature is built from those measures. The node lists come last, ready for Ecrire.
void TMiseEnPageHtml::Initialiser(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions) {
  FCanvas = &ACanvas;
  FOptions = AOptions;
  FDest = ADest;
  FZoom = FDoc.ZoomFactor();
  FRatio = FDoc.GetCanvasRatio();
  // One entry for each line spacing setting, so LineSpacing() has to stay within 0 to 3. The last
  // entry adds no spacing, which is why later code guards against a spacing of 0.
  static constexpr int Espacements[] = {3, 6, 12, 0};
  FEspacementLignes = RealDPISize(Espacements[FDoc.LineSpacing()]);
  FDoc.FLineSpacingPx = FEspacementLignes;
  FEspaceComposant = RealDPISize(3);
  FPaddingSaisie = RealDPISize(1);
  FEtat = TEtat();
  FEtat.X = ADest.Left;
  FEtat.Y = ADest.Top;
  FEtat.MaxX = ADest.Left;
  FEtat.Gauche = ADest.Left;
  FEtat.Droite = ADest.Right;
  FEtat.Bas = ADest.Bottom;
  FEtat.Calcul = AOptions.Contains(doCalcSize);
  FRejeu.Valide = false;
  FRejeu.Operations.clear();
  // Painting operations are recorded for a replay only by a plain painting pass, not by one that
  // measures or cuts pages. NonRejouable is called during the pass by the content that cannot be
  // replayed.
  FRejeu.Enregistre = !AOptions.Contains(doCalcSize) && !AOptions.Contains(doMultiPages);
  FNoeudCourant = nullptr;
  FNomApplique = nullptr;
  FTaille = {};
  FCouleurPolice = {};
  FFondDefaut = FDoc.CouleurFondDefaut();
  FNoeudFond = FParentFond = nullptr;
  FTouches.clear();
  TFont &f = *ACanvas.GetFont();
  // The document takes the canvas font as its default when it has none, and keeps it: later passes
  // find the two fields filled and no longer look at the canvas.
  if (FDoc.FDefaultFontName.isEmpty()) FDoc.FDefaultFontName = f.GetName();
  if (FDoc.FDefaultFontSize <= 0) FDoc.FDefaultFontSize = f.GetSize();
  // In print mode the resolution already set on the canvas font is kept. This must come before
  // SetSize, which turns points into a height using the resolution.
  if (!AOptions.Contains(doPrintMode)) f.SetPixelsPerInch(Round(96 * FRatio));
  f.SetName(FDoc.FDefaultFontName);
  f.SetStyle(FDoc.FDefaultFontStyles);
  f.SetSize(std::max(1, static_cast<int>(std::trunc(FDoc.FDefaultFontSize * FZoom))));
  // Measured with the default font at its zoomed size. The height is the unit of checkboxes, list
  // indents and markers; the width of "M" is that of fields, buttons and text areas.
  const TSize m = ACanvas.TextExtent(QStringLiteral("M"));
  FHauteurDefaut = m.cy;
  FLargeurM = m.cx;
  FLargeurMinSaisie = 5 * m.cx;
  FLargeurMinBouton = 2 * m.cx;
  FEspace = ACanvas.TextExtent(QStringLiteral(" "));
  FEspaces.clear();
  ++FPasse;
  // Gathers the settings that change the width or height of a line. If one differs from the last
  // pass, FEpoque goes up, and the lines recorded in aligned blocks no longer match it, so
  // DisposerInterieurAligne measures them again. A new setting that affects widths must be added
  // here, or stale offsets would be read back.
  QString signature = QString::number(FZoom) + u'|' + QString::number(FRatio) + u'|' +
                      FDoc.FDefaultFontName + u'|' + QString::number(FDoc.FDefaultFontSize) + u'|' +
                      f.GetName() + u'|' + QString::number(m.cx) + u'|' + QString::number(m.cy) +
                      u'|' + QString::number(FEspacementLignes);
  for (TypeDrawOption o : {doForceFontSize, doCompactMode, doPrintMode})
    signature += AOptions.Contains(o) ? u'1' : u'0';
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    signature += FDoc.FDefaultFontStyles.Contains(s) ? u'1' : u'0';
  if (signature != FSignatureReglages || FDoc.Generation() != FGenerationEpoque ||
      GenerationFaces() != FFacesEpoque) {
    FSignatureReglages = signature;
    FGenerationEpoque = FDoc.Generation();
    FFacesEpoque = GenerationFaces();
    ++FEpoque;
  }
  // The mark tells the nodes reached by this pass from the others without clearing a flag on the
  // whole tree. 0 is kept for nodes not written yet, so the counter restarts at 1.
  if (++FMarque == 0) {
    // The marks wrapped: a node last written 65,535 passes ago must not pass for written now.
    for (THtmlContent *n : FDoc.FFlatChildNodes) n->FMarquePasse = 0;
    FDoc.FMarquePasse = 0;
    FMarque = 1;
  }
  // Decides what is left to clean from earlier passes. Fresh nodes hold nothing. If the lists are
  // still valid, the nodes of the last pass become the old ones, which TerminerPasse compares with
  // the new ones. Otherwise the pointers must not be followed, and the nodes the document holds
  // now are cleaned at once.
  if (FDoc.FNoeudsVierges) {
    FAnciens.clear();
  } else if (FDoc.FNoeudsEcritsConnus) {
    FAnciens.insert(FAnciens.end(), FEcrits.begin(), FEcrits.end());
  } else {
    // Nodes were freed or moved: the lists may name nodes that are gone.
    FAnciens.clear();
    for (THtmlContent *n : FDoc.FFlatChildNodes) NettoyerNoeud(*n);
  }
  // Emptied before Ecrire adds the document as the first entry; the reverse order would lose it.
  FEcrits.clear();
  FDoc.FNoeudsVierges = false;
  FDoc.FNoeudsEcritsConnus = true;
  Ecrire(FDoc);
  FDoc.FRects.clear();
  FDoc.FFullyVisible = true;
}

// The first contact with a node in a pass cleans it and lists it; later contacts return at once. A
// node is met several times in one pass, by measures, by the real layout and on return from its
// children, and must keep what was written since the first.
void TMiseEnPageHtml::Ecrire(THtmlContent &AHC) {
  if (AHC.FMarquePasse == FMarque) return;
  AHC.FMarquePasse = FMarque;
  NettoyerNoeud(AHC);
  FEcrits.push_back(&AHC);
}

// Resolves a node's styles from its parent, once. Passes go down from the document, so the parent
// is resolved already. The node's own styles are saved first, because the selection's background
// and the inherited values are then written over the same fields.
void TMiseEnPageHtml::Heriter(THtmlContent &AHC) {
  if (AHC.FHeritageFait) return;
  if (!AHC.FParent) {
    // The document: nothing above it to take from.
    AHC.FStylesInherited = true;
    return;
  }
  AHC.GarderStylesPropres();
  if (const TColor fond = FDoc.FondSelection(AHC); fond != clNone) AHC.FColors[fcsBkg] = fond;
  if (!AHC.FStylesInherited) AHC.InheritStyles();
  AHC.FHeritageFait = true;
  FDoc.FStylesHerites = true;
}

// Cleans the nodes that the last pass reached and this one did not. If the old list is the
// beginning of the new one, there is nothing to clean. With A, B, C before and A, B now, the old
// list is longer, the loop runs, and C alone lacks the current mark.
void TMiseEnPageHtml::TerminerPasse() {
  // Most passes reach again the nodes the last one reached, in the same order.
  const bool memes = FAnciens.size() <= FEcrits.size() &&
                     std::equal(FAnciens.begin(), FAnciens.end(), FEcrits.begin());
  if (!memes) {
    for (THtmlContent *n : FAnciens)
      if (n->FMarquePasse != FMarque) NettoyerNoeud(*n);
  }
  FAnciens.clear();
}

bool TMiseEnPageHtml::DisposerDocument() {
  SetCurrentContent(FDoc);
  return DisposerEnfants(FDoc);
}

// One complete layout, painting or measuring according to the options. The result is true when the
// content fitted; it is false when a step ran out of height or a page cut was thrown. Other
// exceptions go on to the caller, but the node lists are closed first so that the next pass starts
// from consistent ones.
bool TMiseEnPageHtml::PasseEntiere(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions) {
  Initialiser(ACanvas, ADest, AOptions);
  // Set after Initialiser, which empties the document's rectangles. As for a block, there are two,
  // outer then inner, here with no height yet.
  FDoc.FRects = {TRect(ADest.Left, ADest.Top, ADest.Right, ADest.Top),
                 TRect(ADest.Left, ADest.Top, ADest.Right, ADest.Top)};
  bool fini = true;
  try {
    fini = DisposerDocument();
  } catch (const EMultiPageException &) {
    fini = false;
  } catch (...) {
    TerminerPasse();
    throw;
  }
  TerminerPasse();
  GarderRejeu(ACanvas, ADest, AOptions, fini);
  return fini;
}

// --- common state -----------------------------------------------------------------------------

void TMiseEnPageHtml::SetCurrentContent(THtmlContent &AHC, bool ARetour) {
  // On return to a node already entered (ARetour), its styles and its place in the lists are
  // settled, and only the font and brush need setting. On entry, a sub-pass also notes the node in
  // FTouches so that OublierMesure can undo what was written on it.
  if (!ARetour) {
    Heriter(AHC);
    Ecrire(AHC);
    if (FEtat.SousPasse) FTouches.push_back(&AHC);
  }
  FNoeudCourant = &AHC;
  TCanvas &c = *FCanvas;
  TFont &f = *c.GetFont();
  if (AHC.Document() == &FDoc) {
    // The theme's mapping of the colour, worked out once per run of nodes of the same colour.
    const TColor brute = AHC.CouleurPoliceAvantTheme();
    if (!FCouleurPolice.Valide || FCouleurPolice.Brute != brute)
      FCouleurPolice = {brute, FDoc.CouleurSelonTheme(brute), true};
    f.SetColor(FCouleurPolice.Themee);
  } else {
    f.SetColor(AHC.ColorFont());
  }
  TBrush &b = *c.GetBrush();
  // The document itself does not fill behind its texts, nor does a node without a background: with
  // a clear brush the pieces are drawn transparent and PeindreMorceau paints no ground.
  if (&AHC == &FDoc || AHC.FColors[fcsBkg] == clNone) {
    b.SetStyle(bsClear);
  } else {
    b.SetColor(AHC.FColors[fcsBkg]);
    b.SetStyle(bsSolid);
  }
  const TTaillePolice source{AHC.FFontSize, AHC.FDeltaFtSize, AHC.FFontSizeUnit,
                             AHC.FOverrideFtSize};
  // The point size is worked out again only when the node's four size fields differ from the last
  // ones. Pixels become points first: 16 px at ratio 1 is 16 * 72 / 96 = 12 points. A forced size
  // then drops a size that is not imposed, the default fills the gap, the delta is added, and the
  // zoom comes last. The floor on the ratio avoids a division by zero.
  if (!FTaille.Valide || !(FTaille.Source == source)) {
    int t = source.Taille;
    if (source.Unite == puPx && t > 0)
      t = std::max(1, Round(t * 72.0 / (96.0 * std::max(FRatio, 0.01))));
    if (FOptions.Contains(doForceFontSize) && !source.Imposee) t = 0;
    if (t <= 0) t = FDoc.FDefaultFontSize;
    t = std::clamp(t + source.Delta, 1, 4096);
    FTaille = {source, std::max(1, static_cast<int>(std::trunc(t * FZoom))), true};
  }
  const int taille = FTaille.Points;
  const QString &nom = AHC.FFontName.isEmpty() ? FDoc.FDefaultFontName : AHC.FFontName;
  FNomApplique = &nom;
  TFontStyles styles = AHC.FFontStyles;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (FDoc.FDefaultFontStyles.Contains(s)) styles.Include(s);
  // The canvas size in points is derived from the height and the resolution, so it is read again
  // only when one of these has changed.
  if (f.GetHeight() != FTailleCanevas.Hauteur || f.GetPixelsPerInch() != FTailleCanevas.Ppp)
    FTailleCanevas = {f.GetHeight(), f.GetPixelsPerInch(), f.GetSize()};
  // Most nodes share their name's text with their parent's: the same text is the same name.
  const QString &nomCanevas = f.GetName();
  const bool memeNom =
      (nomCanevas.constData() == nom.constData() && nomCanevas.size() == nom.size()) ||
      nomCanevas == nom;
  // The font is touched only when name, style or size differs. When it is left alone, FEspace is
  // still the right one, since it goes with the font on the canvas; code that changes the font by
  // hand must put it back or call SetCurrentContent again.
  if (FTailleCanevas.Points != taille || f.GetStyle() != styles || !memeNom) {
    f.SetName(nom);
    f.SetStyle(styles);
    f.SetSize(taille);
    // The space of each font of the pass, measured once: resolving a font costs more than
    // the words of a short run.
    auto it = std::find_if(FEspaces.begin(), FEspaces.end(), [&](const TEspacePolice &e) {
      return e.Taille == taille && e.Styles == styles && e.Nom == nom;
    });
    if (it == FEspaces.end()) {
      // Bounds the list: at 32 fonts it is emptied and fills again. The iterator is taken anew
      // after the insertion, which may have moved the elements.
      if (FEspaces.size() >= 32) FEspaces.clear();
      FEspaces.push_back({nom, taille, styles, c.TextExtent(QStringLiteral(" "))});
      it = FEspaces.end() - 1;
    }
    FEspace = it->Espace;
  }
  // Entering a node raises the open line to at least the height of its font, so a line that mixes
  // sizes takes the tallest.
  FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, FEspace.cy);
}

// The height of the open line, read from the current node's block, so the right node must be
// current when a line is closed. Without one there is no font or block to read, and the call
// throws.
int TMiseEnPageHtml::GetLineHeight() {
  if (!FNoeudCourant) throw EContentException(MiseEnPageHtml_RS_ContenuNul);
  THtmlBlock *b = FNoeudCourant->EstBloc() ? static_cast<THtmlBlock *>(FNoeudCourant)
                                           : FNoeudCourant->ParentBlock();
  // The extra room above and below comes from the controls on the line; it counts in the
  // percentage and factor cases too, but not when the block fixes its line height in pixels.
  const int contenu = std::max(FEtat.HauteurLigne, FEspace.cy) + FEtat.ExtraHaut + FEtat.ExtraBas;
  if (!b) return contenu + FEspacementLignes;
  // A fixed height wins, then the percentage, then the factor, then the natural height. With
  // content 20 and spacing 6, 150% gives 30, because the spacing is left out; factor 1.5 gives
  // trunc(26 * 1.5) = 39; with neither the line is 26. The caps and the 64-bit product keep huge
  // values from overflowing.
  if (b->FLineHeight > 0) return RealSize(b->FLineHeight);
  if (b->Rares().FLineHeightPerCent > 0)
    return static_cast<int>(int64_t(contenu) * std::min(b->Rares().FLineHeightPerCent, 10000) /
                            100);
  if (b->Rares().FLineHeightFactor > 0)
    return static_cast<int>(
        std::trunc((contenu + FEspacementLignes) * std::min(b->Rares().FLineHeightFactor, 100.0)));
  return contenu + FEspacementLignes;
}

// Closes the open line: records its alignment during a measure, or moves to the next recorded line
// during the read back, then checks the room and moves the pen down. AFinBloc marks the end of a
// block and ACoupure a requested break. When the height does not fit, the result is false and the
// pen stays where it was.
bool TMiseEnPageHtml::NewLine(bool AFinBloc, bool ACoupure) {
  const int hauteur = GetLineHeight();
  if (FEtat.Enregistre && FEtat.Lignes) {
    THtmlBlock::TypeLineInfo info;
    const int reste = std::max(0, FEtat.Droite - FEtat.X);
    switch (FEtat.AlignLigne) {
      case haRight:
        info.LineOffsetX = reste;
        break;
      case haCenter:
        info.LineOffsetX = reste / 2;
        break;
      case haJustify:
        // A line is stretched only if the flow of words ended it and it has at least one gap. With
        // 10 pixels left and 4 words there are 3 gaps of 3 pixels and a remainder of 1, which
        // AvancerApresMorceau hands out one pixel at a time from the first gap.
        if (!AFinBloc && !ACoupure && FEtat.MotsLigne > 1) {
          info.WordSpacingX = reste / (FEtat.MotsLigne - 1);
          info.LineModulo = reste % (FEtat.MotsLigne - 1);
          info.Mots = FEtat.MotsLigne;
        }
        break;
      default:
        break;
    }
    FEtat.Lignes->push_back(info);
  }
  if (FEtat.Lecture && FEtat.Lignes) {
    ++FEtat.IndexLigne;
    FEtat.Decalage = 0;
    if (FEtat.IndexLigne < FEtat.Lignes->size()) {
      auto &info = (*FEtat.Lignes)[FEtat.IndexLigne];
      // The remainder is used up while the line is read back, so the reading works on a copy; the
      // recorded value stays good for the next paint.
      info.TmpLineModulo = info.LineModulo;
      FEtat.Decalage = info.LineOffsetX;
    }
  } else {
    FEtat.Decalage = 0;
  }
  FEtat.MotsLigne = 0;
  // While cutting pages, a line that would pass the bottom of the current page is not laid out.
  // Its top is suggested as the cut, and the exception unwinds the nested layouts up to
  // PasseEntiere.
  if (FOptions.Contains(doMultiPages) && !FDoc.Pages.empty()) {
    const size_t page = static_cast<size_t>(std::max(0, FDoc.PageNumber));
    if (page < FDoc.Pages.size() && FEtat.Y + hauteur > FDoc.Pages[page].Bottom) {
      FDoc.SuggestedCuts.push_back(FEtat.Y);
      throw EMultiPageException(QStringLiteral("page"));
    }
  }
  if (FEtat.Y + hauteur > FEtat.Bas) return false;
  FEtat.X = FEtat.Gauche;
  FEtat.Y += hauteur;
  FEtat.HauteurLigne = 0;
  // These belong to the closed line. They are cleared after the height was computed from them, so
  // that a tall control does not enlarge the line below.
  FEtat.ExtraHaut = FEtat.ExtraBas = 0;
  FEtat.PremierDeLigne = true;
  FEtat.SansEspaces = true;
  return true;
}

// A line as high as the space of the current font. Both arguments are true, so it is not recorded
// as a line to justify.
bool TMiseEnPageHtml::LigneVide() {
  FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, FEspace.cy);
  return NewLine(true, true);
}

// Content that is cut makes its ancestors incomplete too, so the mark climbs to the root.
void TMiseEnPageHtml::MarquerNonVisible(THtmlContent &AHC) {
  for (THtmlContent *n = &AHC; n; n = n->GetParent()) n->FFullyVisible = false;
  FDoc.FFullyVisible = false;
}

// Keeps where the node starts, the state of the line there and the colour behind it, so that
// Redessiner can paint this node alone. A sub-pass saves nothing: a measure has no final place,
// and a repaint must not overwrite the state it starts from.
void TMiseEnPageHtml::SauverEtatDessin(THtmlContent &AHC) {
  if (FEtat.SousPasse) return;
  auto &e = AHC.FEtatDessin;
  e.Valide = true;
  e.X = FEtat.X;
  e.Y = FEtat.Y;
  e.HauteurLigne = FEtat.HauteurLigne;
  e.ExtraHaut = FEtat.ExtraHaut;
  e.ExtraBas = FEtat.ExtraBas;
  e.PremierDeLigne = FEtat.PremierDeLigne;
  e.SansEspaces = FEtat.SansEspaces;
  e.Gauche = FEtat.Gauche;
  e.Droite = FEtat.Droite;
  e.Bas = FEtat.Bas;
  const TColor fondParent = FondHerite(AHC.GetParent());
  FNoeudFond = &AHC;
  // The node's effective background is remembered, so that its first child finds its parent's
  // without climbing the tree.
  FFondNoeud = AHC.FColors[fcsBkg] != clNone ? AHC.FColors[fcsBkg] : fondParent;
  e.Fond = FCanvas->GetBrush()->GetStyle() == bsClear ? clNone : FCanvas->GetBrush()->GetColor();
  if (e.Fond == clNone) e.Fond = fondParent;
  if (e.Fond == clNone) e.Fond = FFondDefaut;
}

// The nearest background from the node upward, or clNone. Two one-entry memories avoid most
// climbs: the last node asked about, which serves the following siblings, and the last node saved,
// which serves a first child.
TColor TMiseEnPageHtml::FondHerite(const THtmlContent *ANoeud) {
  if (!ANoeud) return clNone;
  if (ANoeud == FParentFond) return FFondParent;
  TColor fond = clNone;
  if (ANoeud == FNoeudFond) {
    fond = FFondNoeud;
  } else {
    for (const THtmlContent *p = ANoeud; p; p = p->GetParent()) {
      if (p->FColors[fcsBkg] != clNone) {
        fond = p->FColors[fcsBkg];
        break;
      }
    }
  }
  FParentFond = ANoeud;
  FFondParent = fond;
  return fond;
}

// Cleans only the nodes noted since ADebut, then drops them from the list, so a measure nested in
// another leaves the outer one's entries in place.
void TMiseEnPageHtml::OublierMesure(size_t ADebut) {
  for (size_t i = ADebut; i < FTouches.size(); ++i) OublierDisposition(*FTouches[i]);
  FTouches.resize(ADebut);
}

// Runs AFaire without painting and returns the bottom it reached, open line included. State and
// nodes are put back as if nothing had been laid out, except the measured rectangles of blocks and
// the line records the caller asked for. A page cut goes through without restoring, since it ends
// the pass; another failure yields the height reached so far.
template <class F>
int TMiseEnPageHtml::Mesurer(THtmlContent &AHC, F AFaire) {
  const TEtat sauve = FEtat;
  FEtat.Calcul = true;
  FEtat.SousPasse = true;
  FEtat.Lecture = false;
  const size_t touches = FTouches.size();
  FTouches.push_back(&AHC);
  try {
    AFaire();
  } catch (const EMultiPageException &) {
    throw;
  } catch (const std::exception &) {
    // A failed measure leaves the real pass to find the fault again.
  }
  // Computed before the state is restored, because both the position and the height of the open
  // line belong to the measure.
  const int y = FEtat.Y + (FEtat.PremierDeLigne ? 0 : GetLineHeight());
  FEtat = sauve;
  OublierMesure(touches);
  // The canvas still holds the font and brush of the last node measured; the real layout needs
  // those of the node it was busy with.
  SetCurrentContent(AHC);
  return y;
}

// --- dispatch ---------------------------------------------------------------------------------

bool TMiseEnPageHtml::DisposerEnfants(THtmlContent &AHC) {
  // Stops at the first child that does not fit. The child has marked itself and its ancestors as
  // cut, so callers just pass the false on.
  for (const auto &e : AHC.ChildNodes())
    if (!Disposer(*e)) return false;
  return true;
}

// Lays out one node at the pen and returns false when the layout must stop. A hidden node takes no
// room and counts as a success, so its siblings follow.
bool TMiseEnPageHtml::Disposer(THtmlContent &AHC) {
  if (AHC.FHidden) return true;
  if (AHC.EstBloc()) return DisposerBloc(static_cast<THtmlBlock &>(AHC));
  THtmlInLine &n = static_cast<THtmlInLine &>(AHC);
  // Before the state is saved, because the saved brush colour and line height must already be the
  // node's own.
  SetCurrentContent(n);
  SauverEtatDessin(n);
  switch (n.FInLineType) {
    case hiText:
      return n.FTextAngle != 0 ? DisposerTexteTourne(n) : DisposerTexte(n);
    case hiBr:
      return DisposerBr(n);
    case hiHr:
      return DisposerHr(n);
    case hiImg:
      return DisposerImage(n);
    case hiGlyvon:
      return DisposerGlyvon(n);
    case hiInput:
    case hiSelect:
    case hiTextArea:
      return DisposerControle(n);
    default:
      return DisposerConteneur(n);
  }
}

// --- text -------------------------------------------------------------------------------------

bool TMiseEnPageHtml::DisposerTexte(THtmlInLine &AHC) {
  // The text is cut into pieces, a word with its separators, and each is measured, placed and
  // painted by itself. Nothing is kept about line breaks: the same text run again from the same
  // state breaks at the same places, which is what lets a recorded measure be read back line by
  // line.
  TCanvas &c = *FCanvas;
  const QString &texte = AHC.FClearText;
  const bool nowrap = AHC.FWhiteSpace == whsNoWrap;
  const bool ellipse = AHC.FTextOverflow != toaClip;
  const bool cache = AHC.FOverflow == oaHidden;
  FEtat.AlignLigne = AHC.ParentBlock() ? AHC.ParentBlock()->FHAlign : haLeft;
  const qsizetype n = texte.size();
  qsizetype debut = 0;
  bool ligneForcee = false;  // the last piece was wider than the line, or ended with CR
  while (debut < n) {
    // A piece is a run of ordinary characters, then the separators that follow, up to and
    // including a first CR. "Bonjour, tout le\rmonde" gives "Bonjour, ", "tout ", "le" with a
    // forced break, and "monde". A text that starts with separators gives a first piece made of
    // them alone.
    qsizetype fin = debut;
    while (fin < n && !EstCaractereCoupure(texte[fin])) ++fin;
    bool retour = false;
    while (fin < n && EstCaractereCoupure(texte[fin])) {
      if (texte[fin] == u'\r') {
        retour = true;
        ++fin;
        break;
      }
      ++fin;
    }
    QString morceau = texte.mid(debut, fin - debut);
    debut = fin;
    if (retour) morceau.chop(1);
    // A forced break waits for the next piece, or for the end of the text. It does nothing if the
    // pen already stands at the start of a line, so two CRs in a row make one break and not a
    // blank line.
    if (ligneForcee && !FEtat.PremierDeLigne) {
      if (!NewLine()) {
        MarquerNonVisible(AHC);
        return false;
      }
    }
    ligneForcee = false;
    // Blanks at the start of a line are dropped, except in preformatted text. A piece of blanks
    // alone disappears, but the CR it may have carried still counts.
    if (FEtat.SansEspaces && !AHC.FPreStyle) {
      if (QueDesEspaces(morceau)) {
        if (retour) ligneForcee = true;
        continue;
      }
      qsizetype k = 0;
      while (k < morceau.size() && morceau[k] == u' ') ++k;
      morceau.remove(0, k);
    }
    if (morceau.isEmpty()) {
      if (retour) ligneForcee = true;
      continue;
    }
    // Measured as the drawing places it: a single line without prefixes nor tabs is the
    // advance of the whole text, which is what DrawText measures it with.
    const UINT drapeauxBase = DT_NOPREFIX | DT_NOCLIP;
    const int largeur = c.LargeurTexte(morceau);
    const int largeurLigne = FEtat.Droite - FEtat.Gauche;
    const int reste = FEtat.Droite - FEtat.X;
    // A piece wider than a whole line starts on a line of its own, where DrawText folds or cuts
    // it; another one moves down only when the rest of the line is too short for it.
    const bool tropLong = largeur > largeurLigne;
    if ((tropLong && !FEtat.PremierDeLigne) || (!tropLong && largeur > reste)) {
      const int h = GetLineHeight();
      // Finds out whether this is the last line. With Y at 70, a height of 20 and a bottom at 100,
      // this line ends at 90 and fits, the next would end at 110 and does not; the piece is then
      // cut here instead of being moved to a line that cannot be shown.
      const bool tientIci = FEtat.Y + h <= Bas();
      const bool suivanteTient = FEtat.Y + 2 * h <= Bas();
      if (tientIci && !suivanteTient && !nowrap) {
        // The last line that fits keeps the piece, cut at the right edge.
        MarquerNonVisible(AHC);
        if (!ellipse || FOptions.Contains(doMultiPages)) return false;
        TRect r(FEtat.X + FEtat.Decalage, FEtat.Y, FEtat.Droite + FEtat.Decalage,
                FEtat.Y + FEspace.cy);
        if (r.Width() > 0) {
          TRect calc = r;
          DrawText(c, morceau, calc, drapeauxBase | DT_CALCRECT | DT_WORD_ELLIPSIS);
          if (Peindre()) TexteRejouable(morceau, r, drapeauxBase | DT_WORD_ELLIPSIS);
          AHC.FRects.push_back(calc);
        }
        return false;
      }
      // With nowrap no new line is asked for, thanks to the short circuit, and the piece goes on
      // past the edge on the same line.
      if (!nowrap && !NewLine()) {
        MarquerNonVisible(AHC);
        return false;
      }
    }
    // The line is already full, so the rest of the text is dropped. The result is still true: the
    // nodes that follow, perhaps on a new line, must be laid out.
    if (nowrap && ellipse && FEtat.X >= FEtat.Droite) {
      MarquerNonVisible(AHC);
      PriseSurLaPlace();
      FEtat.X = FEtat.Droite;
      return true;
    }
    UINT drapeaux = drapeauxBase;
    // DT_WORDBREAK folds a piece too wide for the line; when the text overflow is not a clip, an
    // ellipsis takes its place. A nowrap text that is not hidden gets neither and stays in one
    // row.
    if (!nowrap || cache) drapeaux |= ellipse ? DT_WORD_ELLIPSIS : DT_WORDBREAK;
    const int xDessin = FEtat.X + FEtat.Decalage;
    TRect r(xDessin, FEtat.Y, 0, FEtat.Y + FEspace.cy);
    if (nowrap)
      r.Right = FEtat.Droite + FEtat.Decalage;
    else
      r.Right = std::min(xDessin + largeur + FEspace.cx, FEtat.Droite + FEtat.Decalage);
    // DrawText needs a rectangle with some width even when the pen stands at or past the right
    // edge.
    if (r.Right <= r.Left) r.Right = r.Left + 1;
    // Sub- and superscript.
    const int decalageVertical = std::abs(c.GetFont()->GetHeight() + FEspace.cy);
    // With the negative height a font has when set by its size, the sum is what the cell has
    // beyond the letter height: -13 and a cell of 16 give 3. A superscript rises by half of that,
    // 1 pixel, and a subscript goes down by 3 and makes the line at least 19 high so as not to
    // touch the next one.
    if (AHC.FVAlign == vaAlignTop) {
      r.Offset(0, -decalageVertical / 2);
    } else if (AHC.FVAlign == vaAlignBottom) {
      r.Offset(0, decalageVertical);
      FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, FEspace.cy + decalageVertical);
    }
    TRect calc = r;
    if (!(drapeaux & DT_WORDBREAK) && (!(drapeaux & DT_WORD_ELLIPSIS) || largeur <= r.Width())) {
      // One line that is not cut (a text holds no line feed): its advance by one line height,
      // as DrawText would answer.
      calc.Right = calc.Left + largeur;
      calc.Bottom = calc.Top + FEspace.cy;
    } else {
      DrawText(c, morceau, calc, drapeaux | DT_CALCRECT);
    }
    // With an ellipsis the drawn text stays within its rectangle, whereas the measured width may
    // be that of the uncut text; the kept rectangle must not claim more than is shown.
    if (calc.Width() > r.Width() && (drapeaux & DT_WORD_ELLIPSIS)) calc.Right = r.Right;
    if (nowrap && ellipse && calc.Right > FEtat.Droite + FEtat.Decalage) MarquerNonVisible(AHC);
    if (Peindre()) PeindreMorceau(AHC, morceau, r, calc, drapeaux);
    AHC.FRects.push_back(calc);
    // Goes with the rectangle just added. A sub-pass adds nothing, or a repaint would list the
    // texts of the node twice.
    if (FOptions.Contains(doViewerMode) && !FEtat.SousPasse) AHC.FTextArray.append(morceau);
    AvancerApresMorceau(largeur, tropLong);
    if (tropLong) ligneForcee = true;
    if (nowrap && ellipse && FEtat.X > FEtat.Droite) {
      MarquerNonVisible(AHC);
      PriseSurLaPlace();
      FEtat.X = FEtat.Droite;
      return true;
    }
    if (retour) ligneForcee = true;
  }
  // A break still waiting at the end of the text is made here, so that the next node starts below.
  if (ligneForcee && !FEtat.PremierDeLigne) {
    if (!NewLine()) {
      MarquerNonVisible(AHC);
      return false;
    }
  }
  return true;
}

// A piece of text painted in ARect: its shadow first when it has one, its background over
// ACalcul (within the line) when the brush fills.
void TMiseEnPageHtml::PeindreMorceau(THtmlInLine &AHC, const QString &AMorceau, TRect ARect,
                                     const TRect &ACalcul, uint32_t ADrapeaux) {
  TCanvas &c = *FCanvas;
  TBrush &b = *c.GetBrush();
  // Read before the shadow is drawn, because the shadow clears the brush.
  const bool fond = b.GetStyle() != bsClear;
  if (AHC.FShadow == SetOn) {
    NonRejouable();
    TFont &f = *c.GetFont();
    const TColor couleur = f.GetColor();
    f.SetColor(AHC.Rares().FShadowColor == clNone ? clGray : AHC.Rares().FShadowColor);
    b.SetStyle(bsClear);
    TRect ombre = ARect;
    ombre.Offset(RealDPISize(AHC.Rares().FShadowCx), RealDPISize(AHC.Rares().FShadowCy));
    DrawText(c, AMorceau, ombre, ADrapeaux);
    f.SetColor(couleur);
  }
  // The ground is filled on its own, up to the right edge of the line, and the text is then drawn
  // with a clear brush over it. The solid style is given back at the end, since the next piece of
  // the same node is painted without a new SetCurrentContent and reads the style again.
  if (fond) {
    b.SetStyle(bsSolid);
    TRect plein = ACalcul;
    plein.Right = std::min(plein.Right, FEtat.Droite + FEtat.Decalage);
    FondRejouable(plein);
    b.SetStyle(bsClear);
  }
  TexteRejouable(AMorceau, ARect, ADrapeaux);
  if (fond) b.SetStyle(bsSolid);
}

// The line after a piece laid out ALargeur wide: the pen past it (at the right edge when it was
// wider than the line), and the justification's spacing of the line being read again.
void TMiseEnPageHtml::AvancerApresMorceau(int ALargeur, bool ATropLong) {
  FEtat.TexteVisible = true;
  FEtat.PremierDeLigne = false;
  FEtat.SansEspaces = false;
  ++FEtat.MotsLigne;
  if (ATropLong) {
    PriseSurLaPlace();
    FEtat.X = FEtat.Droite;
  } else {
    FEtat.X += ALargeur;
  }
  FEtat.MaxX = std::max(FEtat.MaxX, FEtat.X);
  // While recorded lines are read back, the shift grows after each word except the last of the
  // line. With a spacing of 3, a remainder of 1 and 4 words, it grows by 4, 3 and 3, in all the 10
  // pixels that were left, so the last word ends at the right edge.
  if (FEtat.Lecture && FEtat.Lignes && FEtat.IndexLigne < FEtat.Lignes->size()) {
    auto &info = (*FEtat.Lignes)[FEtat.IndexLigne];
    if (FEtat.MotsLigne < info.Mots) {
      FEtat.Decalage += info.WordSpacingX + (info.TmpLineModulo > 0 ? 1 : 0);
      if (info.TmpLineModulo > 0) --info.TmpLineModulo;
    }
  }
}

// Lays out a turned text as one box, without folding it. Blanks around it are trimmed, and an
// empty text takes no room.
bool TMiseEnPageHtml::DisposerTexteTourne(THtmlInLine &AHC) {
  NonRejouable();
  TCanvas &c = *FCanvas;
  QString texte = AHC.FClearText.trimmed();
  if (texte.isEmpty()) return true;
  const TSize e = c.TextExtent(texte);
  const double angle = -AHC.FTextAngle * M_PI / 180.0;  // counter-clockwise on screen
  const double cs = std::cos(angle), sn = std::sin(angle);
  // The text's whole height is added in both directions, which is at least what the turned cell
  // takes. A text of 100 by 20 at 90 degrees gets 20 in width and 120 in height.
  const int largeur = Round(std::abs(e.cx * cs) + e.cy);
  const int hauteur = Round(e.cy + std::abs(e.cx * sn));
  if (!FEtat.PremierDeLigne && FEtat.X + largeur > FEtat.Droite && !NewLine()) {
    MarquerNonVisible(AHC);
    return false;
  }
  const TRect boite(FEtat.X + FEtat.Decalage, FEtat.Y, FEtat.X + FEtat.Decalage + largeur,
                    FEtat.Y + hauteur);
  if (Peindre()) {
    // The corners of the turned cell, from its top-left corner.
    const double xs[] = {0, e.cx * cs, e.cy * sn, e.cx * cs + e.cy * sn};
    const double ys[] = {0, -e.cx * sn, e.cy * cs, -e.cx * sn + e.cy * cs};
    // The text turns around its own top-left corner, so the smallest corner coordinates tell how
    // far to move that point for the cell to start at the box's corner. For 100 by 20 at 90
    // degrees the corners span -20 to 0 across and 0 to 100 down: the text starts 20 to the right
    // of the box's left edge and runs downward.
    const double minX = *std::min_element(std::begin(xs), std::end(xs));
    const double minY = *std::min_element(std::begin(ys), std::end(ys));
    TFont &f = *c.GetFont();
    const int orientation = f.GetOrientation();
    // The font's orientation is in tenths of a degree, counter-clockwise, hence the sign and the
    // factor.
    f.SetOrientation(-AHC.FTextAngle * 10);
    const TBrushStyle style = c.GetBrush()->GetStyle();
    c.GetBrush()->SetStyle(bsClear);
    c.TextOut(boite.Left - Round(minX), boite.Top - Round(minY), texte);
    c.GetBrush()->SetStyle(style);
    f.SetOrientation(orientation);
  }
  AHC.FRects.push_back(boite);
  FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, hauteur);
  FEtat.X += largeur;
  FEtat.MaxX = std::max(FEtat.MaxX, FEtat.X);
  FEtat.PremierDeLigne = false;
  FEtat.SansEspaces = false;
  FEtat.TexteVisible = true;
  ++FEtat.MotsLigne;
  return true;
}

// --- inline containers --------------------------------------------------------------------------

TMiseEnPageHtml::TEtatCanevas TMiseEnPageHtml::EtatCanevas() const {
  // The name is kept as a pointer to the text held by a node or by the document, so a snapshot
  // copies no string; it holds good only while those names stay unchanged, within the pass.
  const TFont &f = *FCanvas->GetFont();
  const TBrush &b = *FCanvas->GetBrush();
  return {FNomApplique, f.GetHeight(), f.GetStyle(), f.GetColor(), b.GetColor(), b.GetStyle()};
}

// Back from the children, gives the node its font and brush again. If the canvas is as it was on
// entry, resetting it would be wasted work, and only the side effects of SetCurrentContent are
// repeated: the current node, the applied name and the minimum line height.
void TMiseEnPageHtml::RevenirAuConteneur(THtmlInLine &AHC, const TEtatCanevas &AEntree) {
  const TEtatCanevas e = EtatCanevas();
  // The node's own state again: SetCurrentContent would change nothing on the canvas.
  if (AEntree.Nom && e.Hauteur == AEntree.Hauteur && e.Styles == AEntree.Styles &&
      e.Couleur == AEntree.Couleur && e.Fond == AEntree.Fond && e.StyleFond == AEntree.StyleFond &&
      FCanvas->GetFont()->GetName() == *AEntree.Nom) {
    FNoeudCourant = &AHC;
    FNomApplique = AEntree.Nom;
    FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, FEspace.cy);
    return;
  }
  SetCurrentContent(AHC, true);
}

// An inline element takes its left edge, its children, then its right edge; an edge that no longer
// fits starts a new line. The frames come last, because they are built from the rectangles the
// descendants have just written.
bool TMiseEnPageHtml::DisposerConteneur(THtmlInLine &AHC) {
  const bool enfants = !AHC.ChildNodes().empty();
  TEtatCanevas entree;
  if (enfants) entree = EtatCanevas();
  const auto taille = [this](int ABrut) { return ABrut == 0 ? 0 : RealSize(ABrut); };
  const int gauche = taille(AHC.FPaddings[bLeft] + AHC.FMargins[bLeft] + AHC.FBorderPixels[bLeft]);
  const int droite =
      taille(AHC.FPaddings[bRight] + AHC.FMargins[bRight] + AHC.FBorderPixels[bRight]);
  if (gauche > 0) {
    if (!FEtat.PremierDeLigne && FEtat.X + gauche > FEtat.Droite && !NewLine()) {
      MarquerNonVisible(AHC);
      return false;
    }
    FEtat.X += gauche;
  }
  const bool bordures = AHC.HasBorders();
  if (bordures) NonRejouable();
  // Starts as an empty box at the pen, which also clears the one left by a measure; Union ignores
  // it when the first line is merged.
  if (bordures) AHC.RaresModifiables().FBorderRect = TRect(FEtat.X, FEtat.Y, FEtat.X, FEtat.Y);
  // Without children, nothing changed the canvas since the node was entered; the line the left
  // edge may have begun again raises its height as the node's own state would.
  if (enfants) {
    if (!DisposerEnfants(AHC)) return false;
    RevenirAuConteneur(AHC, entree);
  } else {
    FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, FEspace.cy);
  }
  if (droite > 0) {
    if (!FEtat.PremierDeLigne && FEtat.X + droite > FEtat.Droite && !NewLine()) {
      MarquerNonVisible(AHC);
      return false;
    }
    FEtat.X += droite;
  }
  if (bordures) {
    // The word rectangles of the descendants, merged line by line.
    std::vector<TRect> lignes;
    // A stack of its own walks the descendants. The order in which words come out does not matter,
    // since they are then grouped by their top. The rectangles of a block inside are left out, but
    // the words it holds are counted.
    std::vector<const THtmlContent *> pile;
    for (const auto &e : AHC.ChildNodes()) pile.push_back(e.get());
    std::vector<TRect> mots;
    while (!pile.empty()) {
      const THtmlContent *n = pile.back();
      pile.pop_back();
      if (!n->EstBloc()) mots.insert(mots.end(), n->FRects.begin(), n->FRects.end());
      for (const auto &e : n->ChildNodes()) pile.push_back(e.get());
    }
    for (const TRect &m : mots) {
      auto it = std::find_if(lignes.begin(), lignes.end(),
                             [&](const TRect &l) { return l.Top == m.Top; });
      if (it == lignes.end())
        lignes.push_back(m);
      else
        *it = Union(*it, m);
    }
    // The frame stands outside the words by the padding, half the border and one more pixel. With
    // padding 3 and a border of 2 at zoom 1, demi is 2 and a line grows by 5 on the left.
    const int demi = RealSize(AHC.FBorderPixels[bLeft]) / 2 + 1;
    for (TRect &l : lignes) {
      l.Left -= RealSize(AHC.FPaddings[bLeft]) + demi;
      l.Right += RealSize(AHC.FPaddings[bRight]) + demi;
      l.Top -= RealSize(AHC.FPaddings[bTop]) + demi;
      l.Bottom += RealSize(AHC.FPaddings[bBottom]) + demi;
      AHC.RaresModifiables().FBorderRect = Union(AHC.Rares().FBorderRect, l);
      if (Peindre()) DessinerBordures(AHC, l);
    }
    FEtat.X += 2;
  }
  FEtat.MaxX = std::max(FEtat.MaxX, FEtat.X);
  return true;
}

// The rectangle spans the whole line, and its height is read first, because NewLine resets what
// the height is computed from.
bool TMiseEnPageHtml::DisposerBr(THtmlInLine &AHC) {
  const int h = GetLineHeight();
  AHC.FRects.push_back(TRect(FEtat.Gauche, FEtat.Y, FEtat.Droite, FEtat.Y + h));
  if (!NewLine(false, true)) {
    MarquerNonVisible(AHC);
    return false;
  }
  return true;
}

// A rule stands on a line of its own: the open line is closed before it and a new one begun after
// it. It is two strokes thick, a dark one over a light one.
bool TMiseEnPageHtml::DisposerHr(THtmlInLine &AHC) {
  NonRejouable();
  if (!FEtat.PremierDeLigne && !NewLine(false, true)) {
    MarquerNonVisible(AHC);
    return false;
  }
  const int hauteurPropre = AHC.FHeight > 0 ? RealSize(AHC.FHeight) : GetLineHeight();
  const int haut = RealSize(AHC.FMargins[bTop]);
  const int bas = RealSize(AHC.FMargins[bBottom]);
  const int h = hauteurPropre + haut + bas;
  if (FEtat.Y + h > Bas()) {
    MarquerNonVisible(AHC);
    return false;
  }
  // Across the room, or centred in it.
  PriseSurLaPlace();
  int gauche = FEtat.Gauche, droite = FEtat.Droite;
  if (AHC.FWidth > 0) {
    // A given width is limited to the room and centred: 100 in a room of 400 starts 150 from the
    // left. The side margins count only when no width is given.
    const int l = std::min(RealSize(AHC.FWidth), droite - gauche);
    gauche += (droite - gauche - l) / 2;
    droite = gauche + l;
  } else {
    gauche += RealSize(AHC.FMargins[bLeft]);
    droite -= RealSize(AHC.FMargins[bRight]);
  }
  const int trait = std::max(1, RealDPISize(1));
  // Centres the two strokes in the rule's own height: with 20 high and strokes of 1, the first is
  // 9 below the top margin.
  const int y = FEtat.Y + haut + (hauteurPropre - 2 * trait) / 2;
  const TRect r(gauche, FEtat.Y, droite, FEtat.Y + h);
  AHC.FRects.push_back(r);
  if (Peindre()) {
    TCanvas &c = *FCanvas;
    TBrush &b = *c.GetBrush();
    const TBrushStyle style = b.GetStyle();
    b.SetStyle(bsSolid);
    b.SetColor(AHC.ColorFrame());
    c.FillRect(TRect(gauche, y, droite, y + trait));
    b.SetColor(FDoc.CouleurSelonTheme(cl3DLight));
    c.FillRect(TRect(gauche, y + trait, droite, y + 2 * trait));
    b.SetStyle(style);
  }
  // The line spacing is taken off because GetLineHeight adds it back to a line of natural height,
  // so the pen goes down by h.
  FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, h - FEspacementLignes);
  FEtat.PremierDeLigne = false;
  FEtat.MaxX = std::max(FEtat.MaxX, droite);
  return NewLine(false, true) || (MarquerNonVisible(AHC), false);
}

// --- pictures and glyphs ------------------------------------------------------------------------

bool TMiseEnPageHtml::PlacerBoite(THtmlContent &AHC, int ALargeur, bool AEspaceAvant) {
  // Moves the pen to the left edge of the box, after a gap from what precedes it or on a new line
  // without the gap. It records nothing; the caller adds the rectangle and moves the pen past the
  // box. At the start of a line a box that is too wide is let through, so callers that care limit
  // the width beforehand.
  int avant = AEspaceAvant && !FEtat.PremierDeLigne ? FEspaceComposant : 0;
  if (!FEtat.PremierDeLigne && FEtat.X + avant + ALargeur > FEtat.Droite) {
    if (!NewLine()) {
      MarquerNonVisible(AHC);
      return false;
    }
    avant = 0;
  }
  FEtat.X += avant;
  return true;
}

// The first format present is used, in the order PNG, JPEG, bitmap, WIC. A missing dimension
// follows the proportions of the picture: a width of 50 at zoom 2 for a picture of 200 by 100
// gives 100 by 50.
bool TMiseEnPageHtml::DisposerImage(THtmlInLine &AHC) {
  NonRejouable();
  const THtmlContent::TChampsRares &rares = AHC.Rares();
  TGraphic *image = rares.FPngImage    ? static_cast<TGraphic *>(rares.FPngImage.get())
                    : rares.FJpegImage ? static_cast<TGraphic *>(rares.FJpegImage.get())
                    : rares.FBitmap    ? static_cast<TGraphic *>(rares.FBitmap.get())
                    : rares.FWicImage  ? static_cast<TGraphic *>(rares.FWicImage.get())
                                       : nullptr;
  // No picture takes no room and does not stop the layout. The test also comes before the
  // divisions by the picture's width and height below.
  if (!image || image->GetEmpty()) return true;
  const int iw = image->GetWidth(), ih = image->GetHeight();
  int w = 0, h = 0;
  if (AHC.FWidth > 0 && AHC.FHeight > 0) {
    w = RealSize(AHC.FWidth);
    h = RealSize(AHC.FHeight);
  } else if (AHC.FWidth > 0) {
    w = RealSize(AHC.FWidth);
    h = static_cast<int>(int64_t(w) * ih / iw);
  } else if (AHC.FHeight > 0) {
    h = RealSize(AHC.FHeight);
    w = static_cast<int>(int64_t(h) * iw / ih);
  } else {
    // Without a given size, a PNG follows the zoom only, while the other formats also follow the
    // ratio of the canvas.
    const double f = rares.FPngImage ? FZoom : FZoom * FRatio;
    w = static_cast<int>(std::trunc(iw * f));
    h = static_cast<int>(std::trunc(ih * f));
  }
  const int mg = RealSize(AHC.FMargins[bLeft]), md = RealSize(AHC.FMargins[bRight]);
  const int mh = RealSize(AHC.FMargins[bTop]), mb = RealSize(AHC.FMargins[bBottom]);
  // A picture is neither shrunk nor cut: if it is wider than the whole line or too high for what
  // is left, the layout stops there.
  if (w + mg + md > FEtat.Droite - FEtat.Gauche || FEtat.Y + h + mh + mb > Bas()) {
    MarquerNonVisible(AHC);
    return false;
  }
  if (!PlacerBoite(AHC, w + mg + md, false)) return false;
  const TRect r = Bounds(FEtat.X + FEtat.Decalage + mg, FEtat.Y + mh, w, h);
  if (Peindre()) {
    try {
      if (w == iw && h == ih)
        FCanvas->Draw(r.Left, r.Top, image);
      else
        FCanvas->StretchDraw(r, image);
    } catch (const std::exception &) {
      // A picture that fails to draw leaves its room empty.
    }
  }
  AHC.FRects.push_back(r);
  FEtat.X += w + mg + md;
  FEtat.MaxX = std::max(FEtat.MaxX, FEtat.X);
  FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, h + mh + mb);
  FEtat.PremierDeLigne = false;
  FEtat.SansEspaces = false;
  return true;
}

// The glyph's description is copied, then completed with the node's colours and alignment, so the
// node's own stays untouched. It is measured in a box one line high and twice as wide, and the
// measured width, at least 1, becomes its place on the line.
bool TMiseEnPageHtml::DisposerGlyvon(THtmlInLine &AHC) {
  NonRejouable();
  TCanvas &c = *FCanvas;
  TypeInfoChar info = AHC.Rares().FInfoChar;
  info.FontColor = AHC.ColorFont();
  info.BkgColor = AHC.FColors[fcsBkg];
  info.FSupVAlign = AHC.FVAlign == vaAlignBottom ? taAlignBottom : taAlignTop;
  if (info.FCodeChar == 0 && info.FGlyvonString.isEmpty()) return true;
  const int h = FEspace.cy;
  const TRect boite(0, 0, 2 * h, h);
  TRect mesure;
  MesurerCaractereGlyvonDansRect(c, boite, info, mesure);
  const int avant = RealSize(AHC.FMargins[bLeft] + AHC.FPaddings[bLeft] + AHC.FBorderPixels[bLeft]);
  const int apres =
      RealSize(AHC.FMargins[bRight] + AHC.FPaddings[bRight] + AHC.FBorderPixels[bRight]);
  const int w = std::max(1, mesure.Width());
  if (!PlacerBoite(AHC, avant + w + apres, false)) return false;
  FEtat.X += avant;
  const TRect place(FEtat.X + FEtat.Decalage, FEtat.Y, FEtat.X + FEtat.Decalage + w, FEtat.Y + h);
  TRect dessine = place;
  if (Peindre()) {
    DessinerCaractereGlyvon(c, place, info, dessine, AHC.FColors[fcsBkg], taAlignTop,
                            taLeftJustify);
    // Drawing the glyph may leave another font or brush on the canvas, and what follows on the
    // line expects the node's.
    SetCurrentContent(AHC);
  }
  AHC.FRects.push_back(place);
  FEtat.X += w + apres;
  FEtat.MaxX = std::max(FEtat.MaxX, FEtat.X);
  FEtat.PremierDeLigne = false;
  FEtat.SansEspaces = false;
  return true;
}

// --- form controls ------------------------------------------------------------------------------

bool TMiseEnPageHtml::DisposerControle(THtmlInLine &AHC) {
  // Controls depend on the mouse and on their checked, pressed or disabled state, so a pass that
  // contains one cannot be replayed from its recorded operations. A hidden input still counts
  // here, though it takes no room.
  NonRejouable();
  if (AHC.FInLineType == hiTextArea) return DisposerTextArea(AHC);
  if (AHC.FInLineType == hiSelect) return DisposerSelect(AHC);
  switch (AHC.FInputType) {
    case iaHidden:
      return true;
    case iaCheckbox:
    case iaRadio:
    case iaToggleSwitch:
      return DisposerCase(AHC);
    default:
      return DisposerSaisieOuBouton(AHC);
  }
}

bool TMiseEnPageHtml::DisposerCase(THtmlInLine &AHC) {
  // The stroke lies between 1 and the line spacing. The inner max keeps the upper bound at 1 when
  // the spacing is 0, since std::clamp needs its bounds in order.
  const int trait = std::clamp(RealDPISize(1), 1, std::max(1, FEspacementLignes));
  TSize taille;
  switch (AHC.FInputType) {
    case iaCheckbox:
      taille = {RealDPISize(11), RealDPISize(11)};
      break;
    case iaRadio:
      taille = {RealDPISize(13), RealDPISize(13)};
      break;
    default:
      taille = {2 * FHauteurDefaut, FHauteurDefaut};
      break;
  }
  if (!PlacerBoite(AHC, taille.cx, true)) return false;
  const int extra = RealSize(AHC.FPaddings[bTop]) + trait;
  FEtat.ExtraHaut = std::max(FEtat.ExtraHaut, extra);
  FEtat.ExtraBas = std::max(FEtat.ExtraBas, RealSize(AHC.FPaddings[bBottom]) + trait);
  // Centred on the default line height: a box of 11 in a line of 16 starts 2 lower. A switch is
  // exactly that high and does not move.
  const int y = FEtat.Y + (FHauteurDefaut - taille.cy) / 2;
  TRect boite = Bounds(FEtat.X + FEtat.Decalage, y, taille.cx, taille.cy);
  if (FEtat.Y + std::max(taille.cy, FHauteurDefaut) > Bas()) {
    MarquerNonVisible(AHC);
    return false;
  }
  if (Peindre()) {
    TypeEtatCaseACocher etat;
    etat.Coche = AHC.FChecked;
    etat.Actif = !AHC.Disabled();
    etat.Survole = Survole(AHC);
    TCanvas &c = *FCanvas;
    TypeEtatCanvas sauve;
    SauverEtatCanvas(c, sauve);
    TRect r;
    if (AHC.FInputType == iaToggleSwitch) {
      // Without a GDI+ surface the switch is not drawn, but it keeps its place, so the layout is
      // the same.
      if (auto g = CreerGraphicsGdiPlus(c)) DessinerInterrupteur(*g, c, boite, trait, etat);
    } else if (AHC.FInputType == iaCheckbox) {
      DessinerCaseACocherGDI(c, boite.Left, boite.Top, r, etat, taille.cx);
    } else {
      DessinerBoutonRadioGDI(c, boite.Left, boite.Top, r, etat, taille.cx);
    }
    RestaurerEtatCanvas(c, sauve);
  }
  AHC.FRects.push_back(boite);
  // A second, larger rectangle is added after the drawn one. The order matters: Redessiner takes
  // the first as the box to erase.
  TRect large = boite;
  large.Inflate(FEspaceComposant, FPaddingSaisie + trait);
  AHC.FRects.push_back(large);
  FEtat.X += taille.cx + RealSize(AHC.FMargins[bRight]) + FEspaceComposant;
  FEtat.MaxX = std::max(FEtat.MaxX, FEtat.X);
  FEtat.PremierDeLigne = false;
  FEtat.SansEspaces = false;
  return true;
}

// The first half of placing a control: line and gap, extra room above and below, then the test
// against the bottom. It hands back the box at the pen without moving past it; the caller paints,
// then calls FermerControle with the same box. On false the node is already marked as cut.
bool TMiseEnPageHtml::OuvrirControle(THtmlInLine &AHC, int ALargeur, int AHauteur, int ATrait,
                                     TRect &ABoite) {
  if (!PlacerBoite(AHC, ALargeur, true)) return false;
  FEtat.ExtraHaut = std::max(FEtat.ExtraHaut, RealSize(AHC.FPaddings[bTop]) + ATrait);
  FEtat.ExtraBas = std::max(FEtat.ExtraBas, RealSize(AHC.FPaddings[bBottom]) + ATrait);
  FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, AHauteur);
  if (FEtat.Y + AHauteur > Bas()) {
    MarquerNonVisible(AHC);
    return false;
  }
  ABoite = Bounds(FEtat.X + FEtat.Decalage, FEtat.Y, ALargeur, AHauteur);
  return true;
}

// Records the box and moves the pen past it, its right margin and the gap. PremierDeLigne goes
// false here, which makes the next control leave its gap and an enclosing block close the line.
void TMiseEnPageHtml::FermerControle(THtmlInLine &AHC, const TRect &ABoite) {
  AHC.FRects.push_back(ABoite);
  FEtat.X += ABoite.Width() + RealSize(AHC.FMargins[bRight]) + FEspaceComposant;
  FEtat.MaxX = std::max(FEtat.MaxX, BorneADroite(FEtat.X));
  FEtat.PremierDeLigne = false;
  FEtat.SansEspaces = false;
}

// Disabled comes first, so a disabled control does not light up under the mouse.
TColor TMiseEnPageHtml::CouleurCadre(const THtmlInLine &AHC) const {
  if (AHC.Disabled()) return FDoc.CouleurCadreDefaut();
  return Survole(AHC) ? CouleurSelection() : CouleurCadreControle;
}

// One routine for text fields, chips and the buttons: the size is computed the same way, and the
// drawing then differs. The whole layout is done even when nothing is painted, so measure and
// paint find the same box.
bool TMiseEnPageHtml::DisposerSaisieOuBouton(THtmlInLine &AHC) {
  TCanvas &c = *FCanvas;
  const int trait = std::clamp(RealDPISize(1), 1, std::max(1, FEspacementLignes));
  const QString valeur = AHC.Value();
  const bool texte = AHC.FInputType == iaText;
  const int h = AHC.FHeight > 0 ? RealSize(AHC.FHeight) : FEspace.cy + 2 * FPaddingSaisie;
  int w = 0;
  // The given width comes first, then the number of characters times the width of "M", then the
  // width of the value. The product is made in 64 bits and capped, which leaves room for the
  // additions that follow. With 10 characters and an "M" of 12 the text takes 120, and the two
  // side spaces are added below.
  if (AHC.FWidth > 0)
    w = RealSize(AHC.FWidth);
  else if (AHC.Rares().FSize > 0)
    w = static_cast<int>(std::min<int64_t>(int64_t(AHC.Rares().FSize) * FLargeurM, INT_MAX / 4));
  else
    w = c.TextWidth(valeur);
  const bool glyphe = AHC.Rares().FInfoChar.FCodeChar != 0;
  int largeurGlyphe = 0;
  if (glyphe) {
    TRect m;
    const int hg = std::max(1, h - 2 * FPaddingSaisie);
    MesurerCaractereGlyvonDansRect(c, TRect(0, 0, 2 * hg, hg), AHC.Rares().FInfoChar, m);
    largeurGlyphe = m.Width();
    w += largeurGlyphe + (valeur.isEmpty() ? 0 : FEspaceComposant);
  }
  w += 2 * FEspaceComposant;
  // A chip has rounded ends, so it gains its height in width, half at each end; the text zone is
  // moved in by half a height on the left to match.
  if (AHC.FInputType == iaChips) w += h;
  w = std::max(w, texte ? FLargeurMinSaisie : FLargeurMinBouton);
  // Wider than the line, the control is reduced to it, and the text is then cut by the ellipsis.
  if (w > FEtat.Droite - FEtat.Gauche) {
    PriseSurLaPlace();
    w = FEtat.Droite - FEtat.Gauche;
  }
  TRect boite;
  if (!OuvrirControle(AHC, w, h, trait, boite)) return false;
  if (Peindre()) {
    TypeEtatCanvas sauve;
    SauverEtatCanvas(c, sauve);
    const bool inactif = AHC.Disabled();
    const TColor cadre = CouleurCadre(AHC);
    const TColor police = inactif ? FDoc.CouleurTexteInactif() : AHC.ColorFont();
    TRect zoneTexte = boite;
    zoneTexte.Left += FEspaceComposant;
    zoneTexte.Right -= FEspaceComposant;
    if (texte) {
      c.GetBrush()->SetStyle(bsSolid);
      c.GetBrush()->SetColor(AHC.FColors[fcsBkg] != clNone ? AHC.FColors[fcsBkg]
                                                           : FDoc.CouleurFondDefaut());
      c.GetPen()->SetColor(cadre);
      c.GetPen()->SetWidth(trait);
      c.GetPen()->SetStyle(psSolid);
      c.Rectangle(boite);
    } else if (AHC.FInputType == iaChips) {
      c.GetBrush()->SetStyle(bsSolid);
      c.GetBrush()->SetColor(AHC.FColors[fcsBkg] != clNone ? AHC.FColors[fcsBkg]
                             : ModeSombre()                ? TColor(0x808080)
                                                           : TColor(0xC0C0C0));
      c.GetPen()->SetStyle(Survole(AHC) ? psSolid : psClear);
      c.GetPen()->SetColor(cadre);
      DessinerPilule(c, boite, 255);
      zoneTexte.Left += h / 2;
    } else {
      const bool survole = Survole(AHC);
      // The disabled state hides the others; after it, the mouse and the pressed state combine.
      const EnumFBITypeImage etat = inactif                ? FBITI_Disabled
                                    : survole && AHC.FDown ? FBITI_DownMouseOn
                                    : survole              ? FBITI_MouseOn
                                    : AHC.FDown            ? FBITI_Down
                                                           : FBITI_Normal;
      DessinerFondBouton(c, boite, etat, AHC.FColors[fcsBkg], police, clNone,
                         AHC.FInputType != iaFlat);
    }
    UINT drapeaux = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (glyphe) {
      // The glyph goes to the left only when the control is aligned right, otherwise to the right.
      // The text zone loses the glyph's width and a gap on that side, which is also the room added
      // to the width above.
      const bool aGauche = AHC.FHAlign == haRight;
      TRect zg = zoneTexte;
      if (aGauche) {
        zg.Right = zg.Left + largeurGlyphe;
        zoneTexte.Left = zg.Right + FEspaceComposant;
      } else {
        zg.Left = zg.Right - largeurGlyphe;
        zoneTexte.Right = zg.Left - FEspaceComposant;
      }
      TypeInfoChar info = AHC.Rares().FInfoChar;
      info.PictoState = inactif ? efsDisabled : AHC.FDown ? efsDown : efsNormal;
      TRect r;
      DessinerCaractereGlyvon(c, zg, info, r, clNone, taVerticalCenter, taCenter);
    } else if (!texte) {
      drapeaux |= DT_CENTER;
    }
    c.GetFont()->SetColor(police);
    c.GetBrush()->SetStyle(bsClear);
    if (zoneTexte.Width() > 0) DrawText(c, valeur, zoneTexte, drapeaux);
    RestaurerEtatCanvas(c, sauve);
    // The canvas was restored to its state before the drawing; this sets the node's font and brush
    // again and notes the node as current.
    SetCurrentContent(AHC);
  }
  FermerControle(AHC, boite);
  return true;
}

// The box is as wide as the widest of the shown text and the options, so choosing another option
// does not change the layout. The options are measured here and not laid out as children.
bool TMiseEnPageHtml::DisposerSelect(THtmlInLine &AHC) {
  TCanvas &c = *FCanvas;
  const int trait = std::clamp(RealDPISize(1), 1, std::max(1, FEspacementLignes));
  int w = c.TextWidth(AHC.FClearText);
  for (const auto &e : AHC.ChildNodes())
    if (!e->EstBloc()) w = std::max(w, c.TextWidth(static_cast<THtmlInLine &>(*e).ClearText()));
  const int bouton = FEspace.cy + 2 * trait;
  const int h = FEspace.cy + 2 * FPaddingSaisie;
  w += 2 * FEspaceComposant + bouton;
  if (w > FEtat.Droite - FEtat.Gauche) {
    PriseSurLaPlace();
    w = FEtat.Droite - FEtat.Gauche;
  }
  TRect boite;
  if (!OuvrirControle(AHC, w, h, trait, boite)) return false;
  if (Peindre()) {
    TypeEtatCanvas sauve;
    SauverEtatCanvas(c, sauve);
    const bool inactif = AHC.Disabled();
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(AHC.FColors[fcsBkg] != clNone ? AHC.FColors[fcsBkg]
                                                         : FDoc.CouleurFondDefaut());
    c.GetPen()->SetStyle(psSolid);
    c.GetPen()->SetWidth(trait);
    c.GetPen()->SetColor(CouleurCadre(AHC));
    c.Rectangle(boite);
    // The button zone lies inside the frame, one stroke from the top, right and bottom. Its
    // two-tone ground appears only under the mouse, while the triangle is drawn in both cases.
    TRect b(boite.Right - bouton, boite.Top + trait, boite.Right - trait, boite.Bottom - trait);
    if (Survole(AHC)) {
      c.GetBrush()->SetColor(0xF8F8F8);
      c.FillRect(TRect(b.Left, b.Top, b.Right, (b.Top + b.Bottom) / 2));
      c.GetBrush()->SetColor(0xE2E2E2);
      c.FillRect(TRect(b.Left, (b.Top + b.Bottom) / 2, b.Right, b.Bottom));
    }
    TRect t;
    const int cote = std::max(3, bouton / 3);
    DessinerTriangle(c, (b.Left + b.Right - cote) / 2, (b.Top + b.Bottom - cote / 2) / 2, t,
                     CouleurPuceDefaut, CouleurPuceDefaut, 3, cote);
    c.GetBrush()->SetStyle(bsClear);
    c.GetFont()->SetColor(inactif ? FDoc.CouleurTexteInactif() : AHC.ColorFont());
    TRect zt(boite.Left + FEspaceComposant, boite.Top, b.Left - FEspaceComposant, boite.Bottom);
    if (zt.Width() > 0)
      DrawText(c, AHC.ClearText(), zt, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    RestaurerEtatCanvas(c, sauve);
    SetCurrentContent(AHC);
  }
  FermerControle(AHC, boite);
  return true;
}

// A text area starts on a line of its own, but what follows may stand beside it. It has its own
// placing code, without the extra room above and below that OuvrirControle adds.
bool TMiseEnPageHtml::DisposerTextArea(THtmlInLine &AHC) {
  TCanvas &c = *FCanvas;
  if (!FEtat.PremierDeLigne && !NewLine()) {
    MarquerNonVisible(AHC);
    return false;
  }
  // Without a number of columns, 25 are assumed. 40 columns with an "M" of 10 ask for 400; in a
  // line of 300 the box is 300 wide.
  const int64_t colonnes =
      AHC.Rares().FCols > 0 ? int64_t(AHC.Rares().FCols) * FLargeurM : 25 * FLargeurM;
  if (colonnes > FEtat.Droite - FEtat.Gauche) PriseSurLaPlace();
  const int w = static_cast<int>(std::min<int64_t>(colonnes, FEtat.Droite - FEtat.Gauche));
  // Two lines more than the rows asked for: 3 rows with a line of 16 make 80. Without rows the box
  // is two lines high. The cap keeps the later additions to Y within an int.
  const int h = static_cast<int>(std::min<int64_t>(
      AHC.Rares().FRows > 0 ? int64_t(AHC.Rares().FRows + 2) * FHauteurDefaut : 2 * FHauteurDefaut,
      INT_MAX / 4));
  if (FEtat.Y + h > Bas()) {
    MarquerNonVisible(AHC);
    return false;
  }
  const TRect boite = Bounds(FEtat.X + FEtat.Decalage, FEtat.Y, w, h);
  if (Peindre()) {
    TypeEtatCanvas sauve;
    SauverEtatCanvas(c, sauve);
    const bool inactif = AHC.Disabled();
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(inactif                         ? TColor(0xF5F5F5)
                           : AHC.FColors[fcsBkg] != clNone ? AHC.FColors[fcsBkg]
                                                           : FDoc.CouleurFondDefaut());
    c.GetPen()->SetStyle(psSolid);
    c.GetPen()->SetWidth(1);
    c.GetPen()->SetColor(inactif ? FDoc.CouleurCadreDefaut() : CouleurCadreControle);
    c.Rectangle(boite);
    c.GetBrush()->SetStyle(bsClear);
    c.GetFont()->SetColor(inactif ? FDoc.CouleurTexteInactif() : FDoc.CouleurTexteDefaut());
    TRect zt(boite.Left + RealDPISize(6), boite.Top + RealDPISize(3), boite.Right - RealDPISize(6),
             boite.Bottom - RealDPISize(3));
    if (zt.Width() > 0 && zt.Height() > 0)
      DrawText(c, AHC.ClearText(), zt, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    RestaurerEtatCanvas(c, sauve);
    SetCurrentContent(AHC);
  }
  AHC.FRects.push_back(boite);
  FEtat.HauteurLigne = std::max(FEtat.HauteurLigne, h);
  FEtat.X += w + FEspaceComposant;
  FEtat.MaxX = std::max(FEtat.MaxX, BorneADroite(FEtat.X));
  FEtat.PremierDeLigne = false;
  FEtat.SansEspaces = false;
  return true;
}

// --- blocks -------------------------------------------------------------------------------------

void TMiseEnPageHtml::DessinerBordures(const THtmlContent &AHC, const TRect &ARect) {
  NonRejouable();
  TCanvas &c = *FCanvas;
  TypeEtatCanvas sauve;
  SauverEtatCanvas(c, sauve);
  const int largeurAvant = c.GetPen()->GetWidth();
  c.GetBrush()->SetStyle(bsClear);
  const auto &px = AHC.FBorderPixels;
  const auto &st = AHC.FBorderStyles;
  const auto &co = AHC.Rares().FBorderColors;
  // When the four sides agree in width, style and colour, one rectangle is drawn, with round
  // corners if a radius is set. Otherwise each side is its own line, without the radius.
  const bool uniforme = px[0] == px[1] && px[1] == px[2] && px[2] == px[3] && st[0] == st[1] &&
                        st[1] == st[2] && st[2] == st[3] && co[0] == co[1] && co[1] == co[2] &&
                        co[2] == co[3];
  if (uniforme) {
    if (px[0] > 0 && st[0] != psClear) {
      const int w = std::max(1, RealSize(px[0]));
      c.GetPen()->SetWidth(w);
      c.GetPen()->SetStyle(st[0]);
      c.GetPen()->SetColor(FDoc.CouleurSelonTheme(co[0]));
      TRect r = ARect;
      // A pen is centred on its path, so the rectangle is brought in by half the width to keep the
      // stroke within ARect.
      r.Inflate(-w / 2, -w / 2);
      if (AHC.Rares().FBorderRadius > 0)
        FDoc.RoundRectangle(r, RealSize(AHC.Rares().FBorderRadius));
      else
        c.Rectangle(r);
    }
  } else {
    // Side number i runs from corner i to the next, clockwise from the top left, so the width,
    // style and colour arrays must be in the order top, right, bottom, left. The 1 taken off keeps
    // the right and bottom lines inside the rectangle, whose far edges are excluded.
    const TPoint coins[] = {{ARect.Left, ARect.Top},
                            {ARect.Right - 1, ARect.Top},
                            {ARect.Right - 1, ARect.Bottom - 1},
                            {ARect.Left, ARect.Bottom - 1}};
    for (int cote = 0; cote < 4; ++cote) {
      if (px[cote] <= 0 || st[cote] == psClear) continue;
      c.GetPen()->SetWidth(std::max(1, RealSize(px[cote])));
      c.GetPen()->SetStyle(st[cote]);
      c.GetPen()->SetColor(FDoc.CouleurSelonTheme(co[cote]));
      c.MoveTo(coins[cote].X, coins[cote].Y);
      const TPoint fin = coins[(cote + 1) % 4];
      c.LineTo(fin.X, fin.Y);
    }
  }
  // The first entry alone decides the outline, which is drawn around the border, outside it, and
  // does not enter the layout.
  const auto &opx = AHC.Rares().FOutlinePixels;
  if (opx[0] > 0 && AHC.Rares().FOutlineStyles[0] != psClear) {
    const int w = std::max(1, RealSize(opx[0]));
    c.GetPen()->SetWidth(w);
    c.GetPen()->SetStyle(AHC.Rares().FOutlineStyles[0]);
    c.GetPen()->SetColor(FDoc.CouleurSelonTheme(AHC.Rares().FOutlineColors[0]));
    TRect r = ARect;
    r.Inflate(w / 2 + 1, w / 2 + 1);
    c.Rectangle(r);
  }
  c.GetPen()->SetWidth(largeurAvant);
  RestaurerEtatCanvas(c, sauve);
}

// Draws an item's marker on its first line, so it is called before the content moves the pen.
// AGauche is the left edge of the item before OuvrirListe made room for the marker;
// EspaceMarqueurs, set by the list, leads from there to the marker's right edge.
void TMiseEnPageHtml::DessinerMarqueur(THtmlBlock &AItem, int AGauche) {
  TCanvas &c = *FCanvas;
  const int puce = RendreImpair(std::max(1, FHauteurDefaut / 3), true);
  const int y = FEtat.Y;
  const TColor couleur = AItem.FColors[fcsFont] == clNone ? CouleurPuceDefaut : AItem.ColorFont();
  TypeEtatCanvas sauve;
  SauverEtatCanvas(c, sauve);
  THtmlBlock *liste = FEtat.Liste;
  if (liste && liste->FBlockType == hbOl) {
    TypeNumerotation format = n123;
    bool minuscule = false;
    switch (liste->FOlType) {
      case ABCUpper:
        format = nABC;
        break;
      case ABCLower:
        format = nABC;
        minuscule = true;
        break;
      case RomanUpper:
        format = NRoman;
        break;
      case RomanLower:
        format = NRoman;
        minuscule = true;
        break;
      default:
        break;
    }
    QString numero = TNumerotation::IntToTypeNumerotation(FEtat.NumeroItem, format);
    if (minuscule) numero = numero.toLower();
    const QString texte = numero + u'.';
    // Numbers are aligned on their right edge, so the dots stand under each other. The edge is one
    // bullet width before the text, because OuvrirListe adds that width twice for an ordered list.
    const int fin = AGauche + FEtat.EspaceMarqueurs + puce;
    TRect r(fin - c.TextWidth(texte), y, fin, y + FEspace.cy);
    c.GetBrush()->SetStyle(bsClear);
    TexteRejouable(texte, r, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
    AItem.FMarkerRect = r;
  } else {
    TypeUlAttribute style = liste ? liste->FUlType : ulNone;
    if (style == ulNone) {
      // Without a style of its own, a list takes its shape from its depth: a disc at level 1, a
      // square at 2, and after the arrow at level 5 the disc again at 6. The max covers an item
      // outside a counted list.
      static constexpr TypeUlAttribute ParNiveau[] = {Disc, Square, Circle, Dash, Arrow};
      style = ParNiveau[(std::max(1, FEtat.NiveauListe) - 1) % 5];
    }
    const int droite = AGauche + FEtat.EspaceMarqueurs;
    const TRect r(droite - puce, y + (FEspace.cy - puce) / 2, droite,
                  y + (FEspace.cy - puce) / 2 + puce);
    PuceRejouable(style, r, couleur);
    AItem.FMarkerRect = r;
  }
  RestaurerEtatCanvas(c, sauve);
}

// A bullet in ARect, the canvas's pen and brush given back.
void TMiseEnPageHtml::PeindrePuce(TypeUlAttribute AForme, const TRect &ARect, TColor ACouleur) {
  TCanvas &c = *FCanvas;
  TypeEtatCanvas sauve;
  SauverEtatCanvas(c, sauve);
  const int puce = ARect.Width();
  c.GetPen()->SetWidth(std::max(1, RealDPISize(1)));
  c.GetPen()->SetStyle(psSolid);
  c.GetPen()->SetColor(ACouleur);
  c.GetBrush()->SetColor(ACouleur);
  c.GetBrush()->SetStyle(bsSolid);
  TRect forme;
  switch (AForme) {
    case Disc:
      FDoc.Ellipse(ARect, 255);
      break;
    case Square:
      c.FillRect(ARect);
      break;
    case Circle:
      // The same ellipse as the disc, but with a clear brush, so only its outline shows.
      c.GetBrush()->SetStyle(bsClear);
      FDoc.Ellipse(ARect, 255);
      break;
    case Dash:
      DessinerFormeLegende(c, ARect.Left, ARect.Top + puce / 2 - 1, forme, ACouleur, clWhite, 2,
                           puce);
      break;
    default:
      DessinerFleche(c, ARect.Left, ARect.Top, forme, ACouleur, clBlack, 1, puce);
      break;
  }
  c.GetPen()->SetWidth(1);
  RestaurerEtatCanvas(c, sauve);
}

// Lays out the legend ahead of the rest of the field set, and lowers AContenu.Top to its bottom
// when that is further down. DisposerInterieurBloc then starts the other children there and skips
// the legend.
bool TMiseEnPageHtml::DisposerLegende(THtmlBlock &AFieldSet, THtmlBlock &ALegende,
                                      TRect &AContenu) {
  NonRejouable();
  // The legend sits in the field set's box narrowed by a button space on each side, its middle
  // on the top border.
  // Its room is narrower than the box by more than its reach tells.
  PriseSurLaPlace();
  const TEtat sauve = FEtat;
  FEtat.Gauche = AContenu.Left + FHauteurDefaut;
  FEtat.Droite = std::max(FEtat.Gauche + 1, AContenu.Right - FHauteurDefaut);
  FEtat.X = FEtat.Gauche;
  FEtat.Y = AFieldSet.FRects.empty() ? AContenu.Top : AFieldSet.FRects[0].Top;
  FEtat.PremierDeLigne = true;
  const bool ok = DisposerBloc(ALegende);
  const int bas = FEtat.Y;
  const TEtat apres = FEtat;
  FEtat = sauve;
  // Of the legend's state only its reach to the right is kept, so that the field set is seen to be
  // wide enough for it; pen, edges and line state are those from before.
  FEtat.MaxX = std::max(FEtat.MaxX, apres.MaxX);
  AContenu.Top = std::max(AContenu.Top, bas);
  return ok;
}

// One block's layout as its steps share it: where it sits in the text, its boxes, and what its
// content starts with.
struct TMiseEnPageHtml::TDispositionBloc {
  bool Compact = false;
  bool ParentSansBlanc = false;  // inside a paragraph, an item or a quotation
  bool Paragraphe = false;
  // A table and the cell the table routine lays out leave their borders and background to it.
  bool ParLeTableau = false;
  // Margins, borders (0 where none is drawn, by TypeBorder) and the block's own height.
  int Mg = 0, Md = 0, Mh = 0, Mb = 0;
  int Bords[4] = {};
  bool Bordures = false;
  bool Cache = false;  // a hidden overflow cuts the content at the block's own height
  // 0 means that the block has no height of its own. It counts from the top of the outer box to
  // its bottom, margins included.
  int HauteurPropre = 0;
  // Without height until FermerBloc knows where the content ends.
  TRect Exterieur;
  // Its bottom is the limit the content may reach, not the end of the content.
  TRect Contenu;
  THtmlBlock *ItemListe = nullptr;  // the block as a list item, whose marker is drawn
  // The left edge before the marker's room was taken, needed to draw the marker.
  int GaucheItem = 0;
  THtmlBlock *Legende = nullptr;  // a field set's legend, laid out first on the top border
  bool Aligne = false;            // right, centred or justified lines
};

namespace {
// Blocks of the head and scripts take no room.
bool EstBlocSansRendu(TypeHtmlBlock AType) {
  switch (AType) {
    case hbHead:
    case hbMeta:
    case hbScript:
    case hbLink:
      return true;
    default:
      return false;
  }
}

// Headings differ from other blocks at both ends: a blank line comes before one that begins at the
// start of a line, and FinirInterieurBloc closes it with a new line in every case.
bool EstTitre(TypeHtmlBlock AType) {
  switch (AType) {
    case hbH1:
    case hbH2:
    case hbH3:
    case hbH4:
    case hbH5:
    case hbH6:
      return true;
    default:
      return false;
  }
}
}  // namespace

// Lays out a block in stages: the break before it, its boxes, the list state, the background, the
// content, then its closing. The content runs with the edges, bottom and reach of the block set in
// FEtat; the state from before is then restored, and only what the surroundings need is carried
// out of it.
bool TMiseEnPageHtml::DisposerBloc(THtmlBlock &AHC) {
  if (EstBlocSansRendu(AHC.FBlockType)) return true;
  SetCurrentContent(AHC);
  SauverEtatDessin(AHC);
  TDispositionBloc d;
  d.Compact = FOptions.Contains(doCompactMode);
  d.ParentSansBlanc = THtmlDocument::TestBlockType(AHC.GetParent(), {hbP, hbLi, hbBlockquote});
  d.Paragraphe = AHC.FBlockType == hbP || AHC.FBlockType == hbBlockquote;
  d.ParLeTableau = AHC.FBlockType == hbTable || &AHC == FCelluleTableau;
  const auto echec = [&]() {
    MarquerNonVisible(AHC);
    return false;
  };
  // The break moves the pen, so it must come before the boxes, which start at the pen's Y.
  if (!OuvrirBloc(AHC, d)) return echec();
  MesurerBoitesBloc(AHC, d);
  AHC.FRects.assign(2, d.Exterieur);

  // Counted before the state is saved, so the number survives the restore below and the next item
  // goes on from it. OuvrirListe changes the list, its level and its counter after the save:
  // leaving a nested list gives back the outer list and its numbering by itself.
  if (AHC.FBlockType == hbLi && FEtat.Liste) ++FEtat.NumeroItem;
  const TEtat etatAvant = FEtat;
  OuvrirListe(AHC, d);
  FEtat.Gauche = d.Contenu.Left;
  FEtat.Droite = d.Contenu.Right;
  FEtat.Bas = d.Contenu.Bottom;
  FEtat.X = d.Contenu.Left;
  FEtat.Y = d.Contenu.Top;
  // The content's own reach, below any reach until it places something.
  FEtat.MaxX = SansAtteinte;
  FEtat.PremierDeLigne = true;
  FEtat.SansEspaces = true;
  FEtat.TexteVisible = false;
  FEtat.HauteurLigne = 0;

  if (AHC.FBlockType == hbFieldSet && !AHC.ChildNodes().empty() &&
      THtmlDocument::TestBlockType(AHC.ChildNodes().front().get(), {hbLegend}))
    d.Legende = static_cast<THtmlBlock *>(AHC.ChildNodes().front().get());
  // Lines are recorded for the outermost aligned block only. During a measure nothing is to be
  // aligned, and while an aligned block is being read back, the blocks inside it take their
  // offsets from its records.
  d.Aligne = (AHC.FHAlign == haRight || AHC.FHAlign == haCenter || AHC.FHAlign == haJustify) &&
             !FEtat.Calcul && !FEtat.Lecture && AHC.FBlockType != hbTable;

  // Before the content, which is drawn over it. A table and its cells are left out, as the table
  // routine paints their ground.
  if (AHC.FColors[fcsBkg] != clNone && !FEtat.Calcul && !d.ParLeTableau) PeindreFondBloc(AHC, d);
  bool ok = DisposerInterieurAligne(AHC, d);
  // The line that did not fit must not be counted either, hence the flag: the height of the block
  // is fixed and FermerBloc applies it.
  if (!ok && d.Cache) {
    // What the height hides does not stop the pass.
    ok = true;
    FEtat.PremierDeLigne = true;
  }
  const int basContenu = FEtat.Y + (FEtat.PremierDeLigne ? 0 : GetLineHeight());
  // Left for PeindreFondBloc: when an enclosing block has been measured, the inner ones find their
  // height here, if they end up at the same place.
  if (FEtat.Calcul && ok)
    AHC.FCalcRects = {TRect(d.Contenu.Left, d.Contenu.Top, d.Contenu.Right, basContenu)};
  const int atteinte = FEtat.MaxX;
  const TEtat etatContenu = FEtat;
  FEtat = etatAvant;
  // A block that holds something reaches past it by its own room on the right (padding, border,
  // margin): across that reach its content keeps the width it was laid out across. A cell's
  // table adds the cell's room itself.
  if (atteinte != SansAtteinte)
    FEtat.MaxX = std::max(
        FEtat.MaxX, atteinte + (&AHC == FCelluleTableau ? 0 : d.Exterieur.Right - d.Contenu.Right));
  FEtat.DernierBloc = &AHC;
  // The lines read or recorded inside go on counting outside.
  FEtat.IndexLigne = etatContenu.IndexLigne;
  FEtat.Decalage = etatContenu.Decalage;
  FEtat.MotsLigne = etatContenu.MotsLigne;
  FEtat.TexteVisible = etatAvant.TexteVisible || etatContenu.TexteVisible;
  if (!ok) return echec();
  if (!FermerBloc(AHC, d, basContenu)) return echec();
  return true;
}

// The line break, or the blank line, a block starts with.
bool TMiseEnPageHtml::OuvrirBloc(THtmlBlock &AHC, const TDispositionBloc &AD) {
  if (AD.Paragraphe) {
    if (!FEtat.PremierDeLigne && !NewLine(true)) return false;
    // A paragraph leaves a blank line after itself, so the next one adds none, and two in a row
    // are one blank line apart. Inside a paragraph, an item or a quotation, and in compact mode,
    // there is none either.
    const bool apresParagraphe =
        THtmlDocument::TestBlockType(FEtat.DernierBloc, {hbP, hbBlockquote});
    return apresParagraphe || AD.ParentSansBlanc || AD.Compact || LigneVide();
  }
  if (EstTitre(AHC.FBlockType)) return FEtat.PremierDeLigne ? LigneVide() : NewLine(true);
  return FEtat.PremierDeLigne || NewLine(true);
}

// The boxes: outer from the current point, content inside margins, borders and paddings.
void TMiseEnPageHtml::MesurerBoitesBloc(THtmlBlock &AHC, TDispositionBloc &AD) {
  AD.Mg = RealSize(AHC.FMargins[bLeft]);
  AD.Md = RealSize(AHC.FMargins[bRight]);
  AD.Mh = RealSize(AHC.FMargins[bTop]);
  AD.Mb = RealSize(AHC.FMargins[bBottom]);
  AD.Bordures = AHC.HasBorders() && !AD.ParLeTableau;
  // A side without a drawn style takes no room, whatever its width. With an outer edge at 0, a
  // margin of 10, a border of 2 and a padding of 5, the content starts at 17.
  for (const TypeBorder b : {bTop, bRight, bBottom, bLeft})
    AD.Bords[b] =
        AD.Bordures && AHC.FBorderStyles[b] != psClear ? RealSize(AHC.FBorderPixels[b]) : 0;
  AD.Exterieur = TRect(FEtat.Gauche, FEtat.Y, FEtat.Droite, FEtat.Y);
  const TRect &e = AD.Exterieur;
  TRect &contenu = AD.Contenu;
  contenu = TRect(e.Left + AD.Mg + AD.Bords[bLeft] + RealSize(AHC.FPaddings[bLeft]),
                  e.Top + AD.Mh + AD.Bords[bTop] + RealSize(AHC.FPaddings[bTop]),
                  e.Right - AD.Md - AD.Bords[bRight] - RealSize(AHC.FPaddings[bRight]), FEtat.Bas);
  const bool imprime = FOptions.Contains(doPrintMode);
  // An overflow is cut only if the block has a height, and not in print mode, where the content is
  // laid out in full.
  AD.Cache = AHC.FOverflow == oaHidden && AHC.FHeight > 0 && !imprime;
  if (AHC.FHeight > 0) {
    AD.HauteurPropre = RealSize(AHC.FHeight);
  } else if (AHC.FHeightPerCent > 0 && AHC.FHeightRef) {
    // A percentage of the reference's outer height, at most 100: 50 of a height of 300 gives 150.
    // If the reference has no rectangle yet, the height is 0, the same as none.
    AD.HauteurPropre = AHC.FHeightRef->FRects.empty()
                           ? 0
                           : static_cast<int>(int64_t(AHC.FHeightRef->FRects[0].Height()) *
                                              std::min(AHC.FHeightPerCent, 100) / 100);
  }
  if (AD.Cache)
    contenu.Bottom = std::min(FEtat.Bas, e.Top + AD.HauteurPropre - AD.Mb - AD.Bords[bBottom] -
                                             RealSize(AHC.FPaddings[bBottom]));
  // When margins and paddings eat up the width, one pixel is left, so that the content still has a
  // positive width to be laid out in.
  if (contenu.Right <= contenu.Left) {
    PriseSurLaPlace();
    contenu.Right = contenu.Left + 1;
  }
  if (AHC.FBlockType == hbBlockquote) {
    // A quotation is set in by three lines of its current font, or less when the room is narrow,
    // so that one pixel of width remains.
    const int retrait = 3 * GetLineHeight();
    if (contenu.Left + retrait > contenu.Right - 1) PriseSurLaPlace();
    contenu.Left = std::min(contenu.Left + retrait, contenu.Right - 1);
  }
}

// Lists: the markers' room and the numbering.
void TMiseEnPageHtml::OuvrirListe(THtmlBlock &AHC, TDispositionBloc &AD) {
  TRect &contenu = AD.Contenu;
  // Kept before the left edge moves. For a bullet 5 wide and a default line of 16, a list's
  // content starts 16 in, the bullet ends 5 further and the item's text starts at 26; an ordered
  // list replaces the first 5 by the room for its numbers and adds one more bullet width.
  AD.GaucheItem = contenu.Left;
  if (AHC.FBlockType == hbUl || AHC.FBlockType == hbOl) {
    FEtat.Liste = &AHC;
    FEtat.NumeroItem = 0;
    ++FEtat.NiveauListe;
    FEtat.EspaceMarqueurs = AHC.FBlockType == hbOl
                                ? EspaceNumeros(AHC)
                                : RendreImpair(std::max(1, FHauteurDefaut / 3), true);
    contenu.Left = std::min(contenu.Left + FHauteurDefaut, contenu.Right - 1);
  } else if (AHC.FBlockType == hbLi && FEtat.Liste) {
    AD.ItemListe = &AHC;
    const int puce = RendreImpair(std::max(1, FHauteurDefaut / 3), true);
    contenu.Left += FEtat.EspaceMarqueurs + puce;
    if (FEtat.Liste->FBlockType == hbOl) contenu.Left += puce;
    contenu.Left = std::min(contenu.Left, contenu.Right - 1);
  }
}

// The room of an ordered list's numbers: half as wide again as its largest one.
int TMiseEnPageHtml::EspaceNumeros(const THtmlBlock &AListe) {
  // Only the direct items count, as a nested list has its own numbering. With 12 items the text
  // measured is "12"; if it is 16 wide the room is 24, which also leaves place for the dot. A last
  // Roman number can be shorter than earlier ones, X after VIII, so it is measured twice over. An
  // empty list counts as one item.
  int items = 0;
  for (const auto &e : AListe.ChildNodes())
    if (THtmlDocument::TestBlockType(e.get(), {hbLi})) ++items;
  QString texte;
  switch (AListe.FOlType) {
    case ABCUpper:
    case ABCLower:
      texte = TNumerotation::IntToTypeNumerotation(std::max(1, items), nABC);
      break;
    case RomanUpper:
    case RomanLower:
      texte = TNumerotation::IntToTypeNumerotation(std::max(1, items), NRoman);
      texte += texte;
      break;
    default:
      texte = QString::number(std::max(1, items));
      break;
  }
  return FCanvas->TextWidth(texte) * 3 / 2;
}

// The content: the item's marker, the legend, then the table or the children; false when the
// pass must stop.
bool TMiseEnPageHtml::DisposerInterieurBloc(THtmlBlock &AHC, const TDispositionBloc &AD) {
  // This method may run several times for one block, for its background, for its lines, then for
  // real, so what it draws must depend on Peindre and what it changes in FEtat must be undone by
  // Mesurer.
  if (AD.ItemListe && Peindre()) DessinerMarqueur(*AD.ItemListe, AD.GaucheItem);
  TRect c = AD.Contenu;
  if (AD.Legende) {
    if (!DisposerLegende(AHC, *AD.Legende, c)) return false;
    FEtat.Y = c.Top;
  }
  bool r = true;
  bool premier = true;
  if (AHC.FBlockType == hbTable) {
    r = DisposerTableau(AHC, c);
  } else {
    for (const auto &e : AHC.ChildNodes()) {
      // The legend is the first child and has just been laid out; a second layout would show it
      // twice.
      if (premier && AD.Legende) {
        premier = false;
        continue;
      }
      premier = false;
      if (!Disposer(*e)) {
        r = false;
        break;
      }
    }
  }
  // The children left their own node current. The last line is closed with the line height of this
  // block, so the block must be current again first.
  SetCurrentContent(AHC);
  if (!r) return false;
  return FinirInterieurBloc(AHC, AD.Compact);
}

// The end of the content: the line it leaves open is closed.
bool TMiseEnPageHtml::FinirInterieurBloc(THtmlBlock &AHC, bool ACompact) {
  switch (AHC.FBlockType) {
    case hbP:
    case hbBlockquote:
      // In compact mode a paragraph without visible text takes no line; the pen just goes back to
      // the left edge.
      if (ACompact && !FEtat.TexteVisible) {
        FEtat.X = FEtat.Gauche;
        return true;
      }
      return FEtat.PremierDeLigne || NewLine(true);
    // A nested list at the end of an item has closed its own last line, and a second break would
    // add an empty one.
    case hbLi: {
      const THtmlContent *dernier =
          AHC.ChildNodes().empty() ? nullptr : AHC.ChildNodes().back().get();
      return THtmlDocument::TestBlockType(dernier, {hbUl, hbOl}) || FEtat.PremierDeLigne ||
             NewLine(true);
    }
    default:
      if (EstTitre(AHC.FBlockType)) return NewLine(true);
      return FEtat.PremierDeLigne || NewLine(true);
  }
}

// The content of a block aligned right, centred or justified: its lines measured once per width
// (each line's offset and word spacing), then read back by the real pass.
bool TMiseEnPageHtml::DisposerInterieurAligne(THtmlBlock &AHC, const TDispositionBloc &AD) {
  if (!AD.Aligne) return DisposerInterieurBloc(AHC, AD);
  const TRect &contenu = AD.Contenu;
  // The recorded lines stay good while the epoch, the width and the left edge are the same, so a
  // repaint does not measure again. They are cleared before a new measure, since NewLine adds at
  // the end.
  if (AHC.FEpoqueLignes != FEpoque || AHC.FMeasuredRect.Width() != contenu.Width() ||
      AHC.FMeasuredRect.Left != contenu.Left) {
    AHC.FLineInfos.clear();
    bool complet = false;
    Mesurer(AHC, [&]() {
      FEtat.Lignes = &AHC.FLineInfos;
      FEtat.Enregistre = true;
      complet = DisposerInterieurBloc(AHC, AD);
      // If the content stopped halfway, its last line is still open and would have no record; the
      // read back needs one for it as well.
      if (!FEtat.PremierDeLigne) NewLine(true);
    });
    AHC.FMeasuredRect = contenu;
    // Lines cut at this pass's bottom are not the block's: a taller paint measures them again.
    AHC.FEpoqueLignes = complet ? FEpoque : 0;
  }
  // Saved because an enclosing block may be recording or reading lines of its own. They are put
  // back at the end whether or not the content fitted.
  const auto lignesAvant = FEtat.Lignes;
  const bool enregistreAvant = FEtat.Enregistre;
  FEtat.Lignes = &AHC.FLineInfos;
  FEtat.Enregistre = false;
  FEtat.Lecture = true;
  FEtat.IndexLigne = 0;
  FEtat.Decalage = 0;
  // NewLine prepares a line when the one before it is closed, so the first line has to be prepared
  // here.
  if (!AHC.FLineInfos.empty()) {
    AHC.FLineInfos[0].TmpLineModulo = AHC.FLineInfos[0].LineModulo;
    FEtat.Decalage = AHC.FLineInfos[0].LineOffsetX;
  }
  const bool r = DisposerInterieurBloc(AHC, AD);
  FEtat.Lecture = false;
  FEtat.Decalage = 0;
  FEtat.Lignes = lignesAvant;
  FEtat.Enregistre = enregistreAvant;
  return r;
}

// The height first, then the background under the real pass. A block measured at this very
// place by an enclosing measure keeps that height, so nested backgrounds stay linear.
void TMiseEnPageHtml::PeindreFondBloc(THtmlBlock &AHC, const TDispositionBloc &AD) {
  const TRect &contenu = AD.Contenu;
  const TRect &e = AD.Exterieur;
  // The test compares the left, top and right edges, not the bottom, which is the result looked
  // for. Without it, each level of nested backgrounds would measure its content again, and the
  // work would double with the depth.
  const bool dejaMesure = !AHC.FCalcRects.empty() && AHC.FCalcRects[0].Left == contenu.Left &&
                          AHC.FCalcRects[0].Top == contenu.Top &&
                          AHC.FCalcRects[0].Right == contenu.Right;
  const int bas = dejaMesure ? AHC.FCalcRects[0].Bottom
                             : Mesurer(AHC, [&]() { DisposerInterieurBloc(AHC, AD); });
  int basFond = bas + RealSize(AHC.FPaddings[bBottom]);
  // A height of its own is a minimum for the ground, or its exact height when the overflow is
  // hidden. FermerBloc applies the same rule, so ground and border end together.
  if (AD.HauteurPropre > 0 && (AD.Cache || basFond < e.Top + AD.HauteurPropre - AD.Mb))
    basFond = e.Top + AD.HauteurPropre - AD.Mb;
  // The ground stops at the bottom available, but not above its own top, which keeps the rectangle
  // from turning over when the block starts too low.
  TRect zone(e.Left + AD.Mg, e.Top + AD.Mh, e.Right - AD.Md,
             std::min(basFond, std::max(FEtat.Bas, e.Top + AD.Mh)));
  TBrush &b = *FCanvas->GetBrush();
  b.SetStyle(bsSolid);
  b.SetColor(AHC.FColors[fcsBkg]);
  FondRejouable(zone);
  b.SetStyle(bsClear);
}

// The block's end: its own height, its borders, its rectangles, and the blank line after a
// paragraph; false when it goes past the bottom.
bool TMiseEnPageHtml::FermerBloc(THtmlBlock &AHC, TDispositionBloc &AD, int ABasContenu) {
  TRect &exterieur = AD.Exterieur;
  int bas = ABasContenu + RealSize(AHC.FPaddings[bBottom]) + AD.Bords[bBottom];
  // With a top at 100, a height of 50 and a bottom margin of 5, the inner box ends at 145 and the
  // outer one at 150: the height covers the margins. A longer content pushes the bottom down
  // unless the overflow is hidden.
  if (AD.HauteurPropre > 0) {
    const int basPropre = exterieur.Top + AD.HauteurPropre - AD.Mb;
    if (AD.Cache || bas < basPropre) bas = basPropre;
  }
  exterieur.Bottom = bas + AD.Mb;
  TRect interieur(exterieur.Left + AD.Mg, exterieur.Top + AD.Mh, exterieur.Right - AD.Md, bas);
  const int demi =
      std::max({AD.Bords[bTop], AD.Bords[bLeft], AD.Bords[bRight], AD.Bords[bBottom]}) / 2;
  // Asked for by an outline too, even without borders. The frame is drawn on the box before it is
  // reduced by half the widest border.
  if (Peindre() && (AD.Bordures || AHC.Rares().FOutlinePixels[0] > 0))
    DessinerBordures(AHC, interieur);
  interieur.Inflate(-demi, -demi);
  // Replaces the provisional pair: the outer box first, then the inner one. Percentage heights
  // read the first, so the order must stay.
  AHC.FRects = {exterieur, interieur};
  // What follows starts on a fresh line at the left edge. As PremierDeLigne is true, a block next
  // to this one adds no break of its own.
  FEtat.X = FEtat.Gauche;
  FEtat.Y = exterieur.Bottom;
  FEtat.PremierDeLigne = true;
  FEtat.SansEspaces = true;
  FEtat.HauteurLigne = 0;
  FEtat.ExtraHaut = FEtat.ExtraBas = 0;
  // The boxes are recorded by now, so a block that goes past the bottom still has its rectangles
  // although the layout stops.
  if (FEtat.Y > FEtat.Bas) return false;
  if (AD.Paragraphe && !AD.Compact && !AD.ParentSansBlanc) return LigneVide();
  return true;
}

// --- repainting one node
// --------------------------------------------------------------------------

void TMiseEnPageHtml::Redessiner(THtmlContent &AHC) {
  // The theme may have changed since the pass.
  FCouleurPolice = {};
  // Repaints one node where the last pass put it, without laying out its surroundings: the state
  // kept by SauverEtatDessin is loaded, the old place is filled with the colour behind it, and the
  // usual layout runs from there. It needs a node whose state was kept by a real pass.
  const auto &e = AHC.FEtatDessin;
  TCanvas &c = *FCanvas;
  const TEtat sauve = FEtat;
  FEtat.X = e.X;
  FEtat.Y = e.Y;
  FEtat.HauteurLigne = e.HauteurLigne;
  FEtat.ExtraHaut = e.ExtraHaut;
  FEtat.ExtraBas = e.ExtraBas;
  FEtat.PremierDeLigne = e.PremierDeLigne;
  FEtat.SansEspaces = e.SansEspaces;
  FEtat.Gauche = e.Gauche;
  FEtat.Droite = e.Droite;
  FEtat.Bas = e.Bas;
  FEtat.Calcul = false;
  // Keeps Disposer from saving its state over the one read here and from adding the viewer's texts
  // again, while Calcul, set false above, still lets it paint.
  FEtat.SousPasse = true;
  FEtat.Lecture = false;
  FEtat.Enregistre = false;
  TBrush &b = *c.GetBrush();
  b.SetStyle(bsSolid);
  b.SetColor(e.Fond);
  // A radio button is erased one pixel wider on each side, as its round edge may go beyond the
  // box.
  const bool radio = !AHC.EstBloc() && static_cast<THtmlInLine &>(AHC).FInputType == iaRadio;
  if (!AHC.FRects.empty()) {
    TRect r = AHC.FRects.front();
    if (radio) r.Inflate(1, 1);
    c.FillRect(r);
  }
  // Disposer adds rectangles to the list, so it must start empty. The old ones come back if it
  // wrote none, and the node keeps a place for the next repaint.
  const TRectsNoeud anciens = AHC.FRects;
  AHC.FRects.clear();
  try {
    Disposer(AHC);
  } catch (const std::exception &) {
    // A repaint that fails leaves the last picture.
  }
  if (AHC.FRects.empty()) AHC.FRects = anciens;
  FEtat = sauve;
  // Emptied without cleaning the nodes: unlike a measure, what this layout wrote is to be kept.
  FTouches.clear();
}
