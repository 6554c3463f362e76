// THtmlDocument's drawing: the pass around the layout, the colour rules, the zoom, the node
// states callers set, and the drawing helpers.
#include <algorithm>
#include <climits>
#include <cmath>

#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/MiseEnPageHtml.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/graphique/Canvas.h"

// --- colours ------------------------------------------------------------------------------------

TColor THtmlDocument::CouleurSelonTheme(TColor ACouleur) const {
  // Without automatic colours, the document's colours are used as written.
  if (!FCouleursAuto) return ACouleur;
  // A TColor holds blue, green and red from its high byte down, so 0x0000FF is red and 0xFF0000 is
  // blue. These three come before the selection test, so they keep their hue in a selected
  // document, in the shade chosen for that state.
  switch (ACouleur) {
    case 0x0000FF:
      return CouleurRouge(FSelected);
    case 0x008000:
      return CouleurVerte(FSelected);
    case 0xFF0000:
      return CouleurBleue(FSelected);
    default:
      break;
  }
  if (FSelected) return CouleurTexteSelection();
  if (ACouleur == CouleurLienHtml) return CouleurLien();
  if (ACouleur == clNone || ACouleur == clBlack || ACouleur == clWindowText)
    return CouleurTexte(true);
  if (ACouleur == clGrayText) return CouleurFondGrise();
  return ACouleur;
}

TColor THtmlContent::ColorFont() const {
  if (!FDocument) return FColors[fcsFont];
  return FDocument->CouleurSelonTheme(CouleurPoliceAvantTheme());
}

// The first rule that applies wins: disabled control, selection, override, the node's own colour,
// then the document's. An override of 0 means none. FDocument must be set, which ColorFont checks
// first.
TColor THtmlContent::CouleurPoliceAvantTheme() const {
  TColor c;
  if (!FDocument->VCLEnabled())
    c = FDocument->CouleurTexteInactif();
  else if (FSelected)
    c = CouleurTexteSelection();
  else if (FDocument->OverrideFontColor() != 0)
    c = FDocument->OverrideFontColor();
  else if (FColors[fcsFont] != clNone)
    c = FColors[fcsFont];
  else
    c = FDocument->FColors[fcsFont];
  return c;
}

// Same order of rules as the font colour, except that a disabled control and an unset colour both
// give the default frame colour. The theme is applied last, to whichever was chosen.
TColor THtmlContent::ColorFrame() const {
  if (!FDocument) return FColors[fcsFrame];
  TColor c;
  if (!FDocument->VCLEnabled())
    c = FDocument->CouleurCadreDefaut();
  else if (FSelected)
    c = CouleurTexteSelection();
  else if (FDocument->OverrideFontColor() != 0)
    c = FDocument->OverrideFontColor();
  else if (FColors[fcsFrame] != clNone)
    c = FColors[fcsFrame];
  else
    c = FDocument->CouleurCadreDefaut();
  return FDocument->CouleurSelonTheme(c);
}

// The node's own rectangles if it has any, otherwise the union of its children's zones; an empty
// rectangle when nothing was laid out.
TRect THtmlContent::ZoneRect() const {
  TRect r;
  const auto unir = [&r](const TRect &x) {
    if (x.IsEmpty() && x.Width() <= 0 && x.Height() <= 0) return;
    // An empty r means that nothing has been joined yet. Without this case the origin would enter
    // the union: (10,20,50,40) joined with (60,10,80,30) gives (10,10,80,40), not a rectangle
    // starting at 0,0.
    if (r == TRect())
      r = x;
    else
      r = {std::min(r.Left, x.Left), std::min(r.Top, x.Top), std::max(r.Right, x.Right),
           std::max(r.Bottom, x.Bottom)};
  };
  if (!FRects.empty()) {
    for (const TRect &x : FRects) unir(x);
    return r;
  }
  for (const auto &e : FChildNodes) unir(e->ZoneRect());
  return r;
}

// --- node states --------------------------------------------------------------------------------

void THtmlInLine::SetValue(const QString &AValue) {
  // This setter and the three below ignore nodes other than inputs and return early on an equal
  // value, so setting the same state again notes no modification.
  if (FInLineType != hiInput || Rares().FValue == AValue) return;
  RaresModifiables().FValue = AValue;
  FUpdated = true;
  NoterModification();
}

void THtmlInLine::SetChecked(bool AValue) {
  if (FInLineType != hiInput || FChecked == AValue) return;
  FChecked = AValue;
  FUpdated = true;
  NoterModification();
}

void THtmlInLine::SetDisabled(bool AValue) {
  if (FInLineType != hiInput || FDisabled == AValue) return;
  FDisabled = AValue;
  FUpdated = true;
  NoterModification();
}

void THtmlInLine::SetDown(bool AValue) {
  if (FInLineType != hiInput || FDown == AValue) return;
  FDown = AValue;
  FUpdated = true;
  NoterModification();
}

QString THtmlInLine::ClearText() const {
  switch (FInLineType) {
    case hiSpan: {
      QString r;
      std::vector<const THtmlContent *> pile;
      // Children are pushed last to first, here and in the loop below, so that they are popped in
      // document order and the texts join up as they are read.
      for (auto it = FChildNodes.rbegin(); it != FChildNodes.rend(); ++it)
        pile.push_back(it->get());
      while (!pile.empty()) {
        const THtmlContent *n = pile.back();
        pile.pop_back();
        if (THtmlDocument::TestInLineType(n, {hiText}))
          r += static_cast<const THtmlInLine *>(n)->FClearText;
        const auto &enfants = n->ChildNodes();
        for (auto it = enfants.rbegin(); it != enfants.rend(); ++it) pile.push_back(it->get());
      }
      return r;
    }
    case hiTextArea: {
      QString r = FClearText;
      for (const auto &e : FChildNodes)
        if (!e->EstBloc()) r += static_cast<const THtmlInLine &>(*e).FClearText;
      // Stored text marks a line end with a lone CR, as SetClearText and the parser remove the LF;
      // the caller gets CR LF back.
      r.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
      return r;
    }
    default:
      return FClearText;
  }
}

void THtmlInLine::SetClearText(const QString &AValue) {
  NoterModification();
  switch (FInLineType) {
    case hiSpan:
      // The first direct text child takes the whole new text and the others keep theirs. A span
      // without such a child is left as it is.
      for (const auto &e : FChildNodes) {
        if (THtmlDocument::TestInLineType(e.get(), {hiText})) {
          static_cast<THtmlInLine &>(*e).SetClearText(AValue);
          break;
        }
      }
      break;
    case hiText:
    case hiSelect: {
      QString t = AValue;
      t.remove(u'\t');
      t.remove(u'\n');
      t.remove(u'\r');
      QString r;
      r.reserve(t.size());
      // Adds a space only if the result does not already end with one. Tabs and line ends were
      // removed, not replaced, so "a", tab, two spaces, "b" becomes "a b", while "a", line feed,
      // "b" becomes "ab".
      for (QChar c : t)
        if (c != u' ' || !r.endsWith(u' ')) r += c;
      FClearText = r;
      break;
    }
    case hiInput:
      // Only a text input takes the new text, as its value; double spaces are kept here.
      if (FInputType == iaText) {
        QString t = AValue;
        t.remove(u'\t');
        t.remove(u'\n');
        t.remove(u'\r');
        RaresModifiables().FValue = t;
      }
      break;
    case hiTextArea: {
      QString t = AValue;
      t.remove(u'\t');
      t.remove(u'\n');
      // ClearText joins this field and the children, so leaving the old text here would bring it
      // back in front of the new one.
      FClearText.clear();
      if (FDocument) {
        std::unique_ptr<THtmlInLine> n(new (*FDocument) THtmlInLine(hiText, FDocument));
        n->SetParent(this);
        // No end tag will come for a node made after the parse, so it is created closed.
        n->FState = closed;
        n->FClearText = t;
        n->FProfondeur = FProfondeur + 1;
        FChildNodes.clear();
        FChildNodes.push_back(std::move(n));
        // The old children have just been destroyed, so the flat list must not be used again
        // before this call.
        FDocument->StructureModifiee();
      } else {
        FChildNodes.clear();
        FClearText = t;
      }
      break;
    }
    default:
      break;
  }
}

// --- settings -----------------------------------------------------------------------------------

void THtmlDocument::SetDefaultFont(const QString &AFontName, int AFontSize,
                                   TFontStyles AFontStyles) {
  // In the replay's key: no change to note.
  FDefaultFontName = AFontName;
  FDefaultFontSize = AFontSize;
  FDefaultFontStyles = AFontStyles;
}

void THtmlDocument::SetZoomFactor(double AValue) {
  // Written as a negation so that a NaN is refused as well; a refused value leaves the zoom
  // unchanged.
  if (!(AValue >= 0.25 && AValue <= 8)) return;
  const double entier = std::round(AValue);
  // Snaps to a whole factor within a tenth: 1.08 becomes 1, while 1.25 stays. The lowest value,
  // 0.25, is too far from 0 to be snapped to it.
  FZoomFactor = std::abs(AValue - entier) <= 0.1 ? entier : AValue;
}

// --- drawing ------------------------------------------------------------------------------------

namespace {
// The canvas's font, brush colour and pen as a draw found them, put back however it ends.
class TGardeDessinHtml {
 public:
  explicit TGardeDessinHtml(TCanvas &ACanvas) : FCanvas(ACanvas) {
    FPolice.SetPixelsPerInch(ACanvas.GetFont()->GetPixelsPerInch());
    FPolice.Assign(*ACanvas.GetFont());
    FCouleurPinceau = ACanvas.GetBrush()->GetColor();
    FCrayon.Assign(*ACanvas.GetPen());
  }
  ~TGardeDessinHtml() {
    // The layout sets the font's resolution to the drawing's: the caller's comes back with it.
    FCanvas.GetFont()->SetPixelsPerInch(FPolice.GetPixelsPerInch());
    FCanvas.SetFont(FPolice);
    FCanvas.GetBrush()->SetColor(FCouleurPinceau);
    FCanvas.SetPen(FCrayon);
  }
  // A copy would put the canvas back a second time, at the wrong moment.
  TGardeDessinHtml(const TGardeDessinHtml &) = delete;
  TGardeDessinHtml &operator=(const TGardeDessinHtml &) = delete;

 private:
  TCanvas &FCanvas;
  TFont FPolice;
  TColor FCouleurPinceau;
  TPen FCrayon;
};
}  // namespace

// Parses if needed, applies the context, paints the background, then replays the last layout or
// runs a whole pass. Returns the rectangle the content used, which may be taller or narrower than
// ARect; with doCalcSize the background is not painted.
TRect THtmlDocument::Draw(TCanvas &ACanvas, const TRect &ARect, TypeDrawOptions AOptions,
                          TypeDrawErrors &AErrors, const TContextePeinture &AContexte) {
  // Comes first, so that each return below, and an exception, gives the canvas back as it was
  // found.
  TGardeDessinHtml garde(ACanvas);
  FCanvas = &ACanvas;
  AErrors = TypeDrawErrors();
  const uint64_t debut = Horloge().TickCount();
  TRect resultat = ARect;
  // Zero height is the answer when there is no document to lay out.
  resultat.Bottom = resultat.Top;
  FDrawOptions = AOptions;
  FDrawRect = ARect;
  // Stays false during the pass and after a mere measure; only a completed drawing sets it.
  FDocumentLoaded = false;
  FPrintMode = AOptions.Contains(doPrintMode);
  const bool mesure = AOptions.Contains(doCalcSize);
  // The canvas's font is at the DPI of the device or control drawn into: a view on a monitor at
  // another DPI than the main form's draws at its own.
  FCanvasRatio = ACanvas.GetFont()->GetPixelsPerInch() / 96.0;
  // Must come before AppliquerContexte, which looks up the selected nodes in the parsed tree.
  if (!DocumentReady()) PrepareDocument();
  AppliquerContexte(AContexte);
  if (!mesure && !AOptions.Contains(doDoNotEraseBkg)) {
    TBrush &b = *ACanvas.GetBrush();
    // The caller's brush style is read before it is overwritten below: a clear brush asks for the
    // default background even if the document has its own colour.
    const TColor fond = FColors[fcsBkg] == clNone || b.GetStyle() == bsClear ? CouleurFondDefaut()
                                                                             : FColors[fcsBkg];
    b.SetStyle(bsSolid);
    b.SetColor(fond);
    ACanvas.FillRect(ARect);
    if (OnBackgroundReady) OnBackgroundReady(this, &ACanvas, ARect);
    // A clear brush keeps the text drawn next from filling its background.
    ACanvas.GetBrush()->SetStyle(bsClear);
  }
  if (!DocumentReady()) {
    FLastDrawingTime = static_cast<int64_t>(Horloge().TickCount() - debut);
    return resultat;
  }
  // A margin of -1 stands for the default of 3. At 144 DPI and zoom 1 that gives 3 * 1.5 = 4.5,
  // truncated to 4 pixels.
  const int marge = static_cast<int>(
      std::trunc((FDocMargin == -1 ? 3 : FDocMargin) * FCanvasRatio * FZoomFactor));
  TRect dest = ARect;
  dest.Inflate(-marge, -marge);
  // A measure has no bottom: its caller wants the whole height, however tall.
  if (mesure) dest.Bottom = INT_MAX / 4;
  // Margins wider than the rectangle would turn it inside out: 0 to 10 with a margin of 6 gives 6
  // to 4, corrected to 6 to 7.
  if (dest.Right <= dest.Left) dest.Right = dest.Left + 1;
  // Kept from one draw to the next, as Rejouer and ReDrawNode rely on what an earlier pass left in
  // it.
  if (!FMiseEnPage) FMiseEnPage = std::make_unique<TMiseEnPageHtml>(*this);
  TMiseEnPageHtml &mp = *FMiseEnPage;
  if (AOptions.Contains(doMultiPages)) SuggestedCuts.clear();
  // Rejouer returns false when it cannot reuse the earlier layout, and only then is a whole pass
  // made. Either way, fini tells whether all the content was placed.
  const bool fini = mp.Rejouer(ACanvas, dest, AOptions) ? mp.RejeuFini()
                                                        : mp.PasseEntiere(ACanvas, dest, AOptions);
  if (!fini) AErrors.Include(deNotFinished);
  int bas = mp.Y();
  if (!SuggestedCuts.empty()) bas = std::max(bas, SuggestedCuts.back());
  // Y is the top of the current line, so a line already begun adds its height: Y 100, line height
  // 18 and margin 4 end at 122.
  if (!AOptions.Contains(doMultiPages) && mp.LigneCommencee()) bas += mp.GetLineHeight();
  // Negative margins may pull the content above where it started: the measure stays a rectangle.
  resultat.Bottom = std::max(resultat.Top, bas + marge);
  // When nothing went beyond the left edge, a finished pass counts as having no width, and an
  // unfinished one goes as far as the current position.
  const int large = mp.MaxX() > dest.Left ? mp.MaxX() : (fini ? ARect.Left : mp.X());
  resultat.Right = std::max(resultat.Left, large + marge);
  FRects = {TRect(ARect.Left, ARect.Top, ARect.Right, resultat.Bottom),
            TRect(dest.Left, dest.Top, resultat.Right, mp.Y())};
  FLastDrawingTime = static_cast<int64_t>(Horloge().TickCount() - debut);
  FDocumentLoaded = !mesure;
  return resultat;
}

// Repaints one node from the state its last drawing saved. It works on the canvas of the last
// Draw, which must still exist, and does nothing for a node not laid out or starting outside the
// last drawn rectangle.
void THtmlDocument::ReDrawNode(THtmlContent *AHC, const TContextePeinture &AContexte) {
  if (!AHC || !FCanvas || !FMiseEnPage || AHC->FRects.empty() || !AHC->FEtatDessin.Valide) return;
  if (!FDrawRect.Contains(TPoint{AHC->FEtatDessin.X, AHC->FEtatDessin.Y})) return;
  // May discard the inherited styles, which is why they are tested only afterwards.
  AppliquerContexte(AContexte);
  // The settings the last pass worked out are gone: only a whole pass has them again.
  if (!FStylesHerites) return;
  TGardeDessinHtml garde(*FCanvas);
  FMiseEnPage->Redessiner(*AHC);
}

// --- the paint's context ------------------------------------------------------------------------

void THtmlDocument::AppliquerContexte(const TContextePeinture &AContexte) {
  // The theme gives a heading cell its colours as it inherits.
  const bool sombre = ModeSombre();
  // Inheritance is forgotten only on a real change, here and for the backgrounds below, so that a
  // repaint in the same context can reuse it.
  if (sombre != FSombreHerite) {
    OublierHeritage();
    FSombreHerite = sombre;
  }
  const auto fonds = [](const TContextePeinture &C) {
    std::vector<TSelectionHtml> r;
    for (const TSelectionHtml &s : C.Selections)
      if (s.Fond != clNone) r.push_back(s);
    return r;
  };
  std::vector<TSelectionHtml> nouveauxFonds = fonds(AContexte);
  // Selections without a background are left out of the comparison: moving one of them does not
  // cost the inherited styles.
  if (nouveauxFonds != FFondsSelections) {
    OublierHeritage();
    FFondsSelections = std::move(nouveauxFonds);
  }
  const auto racines = [](const TContextePeinture &C) {
    std::vector<const THtmlContent *> r;
    for (const TSelectionHtml &s : C.Selections) r.push_back(s.Noeud);
    return r;
  };
  // The roots are compared as pointers, in order. FSelectionsEcrites being false forces the marks
  // to be written even if the roots are the same.
  if (!FSelectionsEcrites || racines(AContexte) != racines(FContexte)) {
    // Nothing to write to a large tree nobody selects.
    if (FNoeudsSelectionnes) {
      FSelected = false;
      for (THtmlContent *n : FFlatChildNodes) n->FSelected = false;
      FNoeudsSelectionnes = false;
    }
    if (!AContexte.Selections.empty()) {
      // A root the caller kept from an earlier tree is none of this one's.
      std::vector<const THtmlContent *> noeuds(FFlatChildNodes.begin(), FFlatChildNodes.end());
      // The flat list does not hold the document itself, which may be a selected root too.
      noeuds.push_back(this);
      // Sorted for the binary searches below. A caller's pointer is only compared until it is
      // found here, so one from an earlier tree is never followed.
      std::sort(noeuds.begin(), noeuds.end());
      std::vector<THtmlContent *> pile;
      for (const TSelectionHtml &s : AContexte.Selections)
        if (std::binary_search(noeuds.begin(), noeuds.end(), s.Noeud))
          pile.push_back(const_cast<THtmlContent *>(s.Noeud));
      // Must be read before the loop empties the stack.
      FNoeudsSelectionnes = !pile.empty();
      while (!pile.empty()) {
        THtmlContent *n = pile.back();
        pile.pop_back();
        // Selecting a root selects its whole subtree.
        n->FSelected = true;
        for (const auto &e : n->FChildNodes) pile.push_back(e.get());
      }
    }
    FSelectionsEcrites = true;
  }
  // Stored last, as the comparison of roots above needs the previous context.
  FContexte = AContexte;
}

TColor THtmlDocument::FondSelection(const THtmlContent &ANoeud) const {
  // Matches the selected root only, not its descendants. Entries without a background were
  // filtered out beforehand, so clNone means that the node has none.
  for (const TSelectionHtml &s : FFondsSelections)
    if (s.Noeud == &ANoeud) return s.Fond;
  return clNone;
}

// --- helpers ------------------------------------------------------------------------------------

void THtmlDocument::Ellipse(const TRect &ARect, uint8_t AAlpha) {
  if (!FCanvas) return;
  TCanvas &c = *FCanvas;
  // Printing, or failing to get a GDI+ surface, falls back to the canvas's own ellipse, which
  // takes no account of AAlpha.
  if (!FPrintMode) {
    if (auto g = CreerGraphicsGdiPlus(c)) {
      if (c.GetBrush()->GetStyle() != bsClear)
        RemplirEllipseGdiPlus(*g, c, ARect, HachureSolide, AAlpha);
      if (c.GetPen()->GetStyle() != psClear) DessinerEllipseGdiPlus(*g, c, ARect);
      return;
    }
  }
  c.Ellipse(ARect);
}

void THtmlDocument::Line(TPoint APt1, TPoint APt2) {
  if (!FCanvas) return;
  TCanvas &c = *FCanvas;
  if (!FPrintMode) {
    if (auto g = CreerGraphicsGdiPlus(c)) {
      DessinerLigneGdiPlus(*g, c, APt1, APt2);
      return;
    }
  }
  // This fallback also moves the canvas's current position to APt2.
  c.MoveTo(APt1.X, APt1.Y);
  c.LineTo(APt2.X, APt2.Y);
}

void THtmlDocument::Rectangle(const TRect &ARect) {
  if (FCanvas) FCanvas->Rectangle(ARect);
}

void THtmlDocument::RoundRectangle(const TRect &ARect, int ARadius) {
  if (!FCanvas) return;
  TCanvas &c = *FCanvas;
  // GDI+ needs a device handle; without one, or when printing, the canvas draws the shape itself.
  if (!FPrintMode && c.GetHandle()) {
    DessinerRectangleArrondiGdiPlus(c, ARect, 255, 10);
    return;
  }
  c.RoundRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, ARadius, ARadius);
}
