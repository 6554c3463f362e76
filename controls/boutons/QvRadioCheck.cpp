/*
 * Lays out, paints and hit-tests a check box or radio button whose caption is an HTML document.
 * TControleCaseHtml forwards the toolkit's messages, mouse events and paints to TLibelleCaseHtml,
 * where a caption change rebuilds the document and Reagencer lays it out. Dessiner serves two
 * passes: measuring sizes the control, painting fills the buffer that Peindre or the style hook
 * copies to the window. The mouse code tests against the rectangles it leaves. A left press is
 * remembered until Click asks ClicAvale whether the caption takes it. The radio button holds its
 * own checked state and pushes it to the native button and the tab stop.
 */
#include "controls/boutons/QvRadioCheck.h"

#include <algorithm>
#include <cstdlib>

#include "controls/outils/CurseursProgramme.h"
#include "controls/outils/OutilsShell.h"
#include "core/objets/ClasseFinalisable.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/GdiPlus.h"

namespace {
// Stands for the accelerator's "&" between the plain caption and its HTML.
constexpr char16_t MarqueurAccelerateur = u'\u255A';
// Delay before the hint is asked for again, so that its text can follow the pointer to another
// element of the same control.
constexpr int ReaffichageBulleTitreMs = 300;

// The caption without its "&" rules ("&&" is one "&", the first single "&" marks the next
// character, later ones and a last one go), and the index of the marked character (-1: none).
QString SansEsperluettes(const QString &ACaption, qsizetype &AMarque) {
  QString r;
  r.reserve(ACaption.size());
  AMarque = -1;
  for (qsizetype i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] != u'&') {
      r += ACaption[i];
      continue;
    }
    if (i + 1 < ACaption.size() && ACaption[i + 1] == u'&') {
      r += u'&';
      ++i;
    } else if (i + 1 < ACaption.size() && AMarque < 0) {
      // The index counts in the output, before the marked character is appended: "A&&B &Go&" gives
      // "A&B Go" and 4, the position of the G.
      AMarque = r.size();
    }
  }
  return r;
}

// The plain caption as the document's HTML: its accelerator underlined, in Arial.
QString LibelleVersHtml(const QString &ACaption) {
  qsizetype marque = -1;
  const QString texte = SansEsperluettes(ACaption, marque);
  QString html;
  // A marked line break has nothing to underline, so such a caption is converted whole.
  const bool soulignable =
      marque >= 0 && marque < texte.size() && texte[marque] != u'\r' && texte[marque] != u'\n';
  if (soulignable) {
    // A character outside the basic plane is two code units: both go in the span.
    const qsizetype longueur = texte[marque].isHighSurrogate() && marque + 1 < texte.size() ? 2 : 1;
    html = TexteVersHtmlMultiligne(texte.left(marque)) +
           Format(QStringLiteral("<span style=\"text-decoration: underline;\">%s</span>"),
                  TexteVersHtmlMultiligne(texte.mid(marque, longueur))) +
           TexteVersHtmlMultiligne(texte.mid(marque + longueur));
  } else {
    html = TexteVersHtmlMultiligne(texte);
  }
  // In HTML, pre keeps the runs of spaces and the line breaks that a plain caption may hold.
  return Format(QStringLiteral("<pre style=\"font-family: %s;\">%s</pre>"), QStringLiteral("Arial"),
                html);
}

// The system metrics serve as a distance to each side: with a width of 4, a release from 4 pixels
// left to 4 pixels right of the press is still near it.
bool EstDansDistanceDoubleClic(const TPoint &A, const TPoint &B) {
  return std::abs(A.X - B.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(A.Y - B.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}
}  // namespace

// ---- What both controls share ----

TLibelleCaseHtml::TLibelleCaseHtml(TButtonControl &AControle, bool ARadio)
    : FControle(AControle),
      FRadio(ARadio),
      TailleCible(TypeTailleCibleDPI::Create(&AControle)),
      Document(std::make_unique<THtmlDocument>()),
      Tampon(std::make_unique<TBitmap>()) {
  Document->SetDocMargin(0);
  Document->SetLineSpacing(lsMemo);
  InitialiserPoliceDefaut(FControle.GetFont());
  FControle.SetParentFont(false);
  InitialiserControleSaisie(&FControle, {seClient});
  FControle.SetBounds(FControle.GetLeft(), FControle.GetTop(), 17, 17);
  RectLibelle = TRect(17, 0, 17, FControle.GetHeight());
  FControle.SetParentColor(true);
}

TLibelleCaseHtml::~TLibelleCaseHtml() = default;

// Turning the option off leaves the control at its present size; turning it on measures at once.
void TLibelleCaseHtml::SetAutoSizeCase(bool AValeur) {
  if (AValeur == FAutoSizeCase) return;
  FAutoSizeCase = AValeur;
  if (AValeur) Reagencer();
}

void TLibelleCaseHtml::SetHTMLCaption(bool AValeur) {
  HTMLCaption = AValeur;
  ConstruireLibelle();
}

// The target is read by the measuring pass only, so with auto size off a new value changes no size
// until auto size is turned on.
void TLibelleCaseHtml::SetTargetWidth(int AValeur) {
  TailleCible.SetLargeur(AValeur);
  Reagencer();
}

void TLibelleCaseHtml::SetTargetHeight(int AValeur) {
  TailleCible.SetHauteur(AValeur);
  Reagencer();
}

void TLibelleCaseHtml::SetWordWrap(bool AValeur) {
  if (AValeur == FWordWrap) return;
  FWordWrap = AValeur;
  Reagencer();
  FControle.Invalidate();
}

void TLibelleCaseHtml::SetAlignment(TAlignment AValeur) {
  if (AValeur == FAlignment) return;
  FAlignment = AValeur;
  Reagencer();
  FControle.Invalidate();
}

void TLibelleCaseHtml::ChargerHtml(const QString &AHtml) {
  Document->SetHTMLString(AHtml);
  Document->SetDocMargin(0);
  Document->SetLineSpacing(lsMemo);
}

void TLibelleCaseHtml::ConstruireLibelle() {
  const QString &libelle = FControle.GetCaption();
  ChargerHtml(HTMLCaption ? libelle : LibelleVersHtml(libelle));
  // The pointer leads into the content that ChargerHtml has just replaced, so it must be dropped
  // before the mouse code can use it again.
  LienSurvole = nullptr;
  Reagencer();
  FControle.Invalidate();
}

void TLibelleCaseHtml::MiseEnPage(bool AMesure) {
  // Measuring can call SetBounds, whose Resize asks for another layout; the flag ends that nested
  // call. Dessiner reads the parent's paddings and client size, so a parent is required, and
  // SetParent and Loaded ask again once the control is ready.
  if (FEnMiseEnPage || !FControle.GetParent() ||
      FControle.GetComponentState().Contains(csLoading) ||
      FControle.GetComponentState().Contains(csDestroying))
    return;
  FEnMiseEnPage = true;
  struct TFin {
    bool &drapeau;
    ~TFin() { drapeau = false; }
  } fin{FEnMiseEnPage};
  if (AMesure) {
    // One pixel is enough here: the measuring pass uses the canvas for text metrics and returns
    // before it paints.
    Tampon->SetSize(1, 1);
    Dessiner(*Tampon->GetCanvas(), true);
    return;
  }
  // The buffer keeps at least one pixel each way, even for a control of zero width or height.
  // Copying it to the window is left to the caller.
  Tampon->SetSize(std::max(1, FControle.GetWidth()), std::max(1, FControle.GetHeight()));
  if (FFondParStyle) DessinerFondParent(&FControle, *Tampon->GetCanvas());
  Dessiner(*Tampon->GetCanvas(), false);
}

void TLibelleCaseHtml::Dessiner(TCanvas &ACanvas, bool AMesure) {
  TButtonControl &c = FControle;
  const int ppi = c.GetCurrentPPI();
  const auto s = [ppi](int v) { return MettreALEchelleDPI(v, ppi); };
  // Box and gap add up to 16 before scaling for both kinds, 12 + 4 for the radio button and 11 + 5
  // for the check box, so captions stacked in a column start together.
  const int tailleCase = s(FRadio ? 12 : 11);
  const int decalage = s(FRadio ? 4 : 5);
  const int espacement = s(2);
  const int margeV = s(1);
  const int hauteurMin = s(17);
  TWinControl *parent = c.GetParent();
  TMargins &pad = parent->GetPadding();
  TMargins &marges = c.GetMargins();
  const TAlign align = c.GetAlign();
  const bool margesAlign = c.GetAlignWithMargins();
  // The room in one direction: a control stretched across it by its alignment has its own size
  // (or, before its window, the parent's less paddings and margins); otherwise its size when
  // painting, and when measuring the target, else up to the parent's far padding.
  const auto disponible = [&](bool AEtire, int ATaille, int ACible, int APosition, int AClient,
                              int APadAvant, int APadApres, int AMargeAvant, int AMargeApres) {
    // Before the window exists the stretched size comes from the parent: a client width of 300
    // with paddings of 5 and 5 and margins of 3 and 3 leaves 300 - 10 - 6 = 284.
    if (AEtire)
      return c.HandleAllocated()
                 ? ATaille
                 : AClient - APadAvant - APadApres - (margesAlign ? AMargeAvant + AMargeApres : 0);
    if (!AMesure) return ATaille;
    if (ACible != 0) return ACible;
    // A control 17 wide at 50 in a client width of 200 with a far padding of 10 gets 140. At 195
    // the remainder is -5, and its own 17 is used instead.
    return std::max(ATaille, AClient - APosition - APadApres);
  };
  const int largeur = disponible(
      align == alTop || align == alBottom, c.GetWidth(), TailleCible.GetLargeur(), c.GetLeft(),
      parent->GetClientWidth(), pad.GetLeft(), pad.GetRight(), marges.GetLeft(), marges.GetRight());
  const int hauteur =
      disponible(align == alLeft || align == alRight, c.GetHeight(), TailleCible.GetHauteur(),
                 c.GetTop(), parent->GetClientHeight(), pad.GetTop(), pad.GetBottom(),
                 marges.GetTop(), marges.GetBottom());
  const QString &html = Document->HTMLString();
  // Without wrapping the caption is laid out on a line as long as it may need.
  const int64_t largeLigne =
      std::max<int64_t>(largeur, int64_t(std::abs(c.GetFont()->GetHeight())) * html.size());
  // The unwrapped line allows one font height per character of the HTML, tags included, which is
  // generous: height 13 and 100 characters give 1300. The product is taken in 64 bits and capped
  // at a quarter of the int range, which leaves room for the offsets added later.
  const TRect mise =
      FWordWrap
          ? TRect(0, 0, largeur, hauteur)
          : TRect(0, 0, static_cast<int>(std::min<int64_t>(largeLigne, INT32_MAX / 4)), hauteurMin);

  // The buffer is laid out at the control's DPI, the document's sizes with it.
  ACanvas.GetFont()->SetPixelsPerInch(c.GetCurrentPPI());
  ACanvas.GetFont()->Assign(*c.GetFont());
  // Font, colour and enabled state are handed over on each pass, so the document follows the
  // control without being told of their changes.
  Document->SetDefaultFont(c.GetFont()->GetName(), c.GetFont()->GetSize(), c.GetFont()->GetStyle());
  Document->SetColorBack(c.GetColor());
  Document->SetVCLEnabled(c.GetEnabled());
  const bool aGauche = FAlignment == taLeftJustify;
  RectCase = TRect(0, 0, tailleCase, tailleCase);
  const int debutLibelle = tailleCase + decalage;
  // The text area stays at least one pixel wide, even when the control is narrower than the box
  // and its gap.
  TRect zoneTexte(debutLibelle, 0, std::max(debutLibelle + 1, mise.Right), mise.Bottom);
  TypeDrawOptions options{doCalcSize, doForceFontSize, doCompactMode, doViewerMode,
                          doDoNotEraseBkg};
  TypeDrawErrors erreurs;
  const TRect texte = html.isEmpty() ? TRect(debutLibelle, 0, debutLibelle, 0)
                                     : Document->Draw(ACanvas, zoneTexte, options, erreurs);

  if (AMesure) {
    // With unscaled sizes, text ending at 80 across and 15 down gives a width of 82 and a height
    // of 17, the minimum; text ending 30 down gives 32. An empty caption leaves only the box's
    // width.
    const int l = html.isEmpty() ? tailleCase : texte.Right + espacement;
    const int h = std::max(hauteurMin, texte.Bottom + 2 * margeV);
    int nl = c.GetWidth(), nh = c.GetHeight();
    // An aligned control has its stretched direction set by the parent, so only the other one is
    // taken from the caption, and alClient takes none.
    switch (align) {
      case alTop:
      case alBottom:
        nh = h;
        break;
      case alLeft:
      case alRight:
        nl = l;
        break;
      case alClient:
        break;
      default:
        nl = l;
        nh = h;
        break;
    }
    // Unchanged bounds are not set again. The rectangles below are computed after this call
    // because the box at the right edge needs the new width.
    if (nl != c.GetWidth() || nh != c.GetHeight()) c.SetBounds(c.GetLeft(), c.GetTop(), nl, nh);
  }

  RectLibelle = html.isEmpty() ? TRect(debutLibelle, margeV, debutLibelle, texte.Bottom + margeV)
                               : TRect(texte.Left - espacement, texte.Top + margeV,
                                       texte.Right + espacement, texte.Bottom + margeV);
  // The document gets the whole layout width, not just the measured text, so that painting breaks
  // lines where measuring did.
  FRectTexte = TRect(debutLibelle, margeV, zoneTexte.Right, texte.Bottom + margeV);
  if (aGauche) {
    // Moves the caption to the left edge. Text measured from 16 to 80 has its rectangle from 14 to
    // 82, so both rectangles move by -14; in a control 82 wide a box of 11 then stands from 71 to
    // 82.
    const int vers = -RectLibelle.Left;
    RectLibelle.Offset(vers, 0);
    FRectTexte.Offset(vers, 0);
    RectCase.Offset(c.GetWidth() - tailleCase, 0);
  }
  // The measuring pass ends here with the caption rectangle already up to date, so hit tests need
  // not wait for a paint to know it.
  if (AMesure || !(c.GetVisible())) return;

  // The paint.
  EtatCase = CalculerEtat();
  FocusPrecedent = c.Focused();
  ACanvas.GetBrush()->SetStyle(bsSolid);
  ACanvas.GetBrush()->SetColor(c.GetColor());
  // Under the style hook the buffer already holds the parent's background, which a fill would
  // cover.
  if (!FFondParStyle) ACanvas.FillRect(TRect(0, 0, c.GetWidth(), c.GetHeight()));
  const int hauteurZero = ACanvas.TextExtent(QStringLiteral("0")).cy;
  // Centres the box on the first line: with text 15 high, a box of 11 and a caption top of 1, (11
  // - 15) / 2 is -2 and the box starts at 3, two pixels inside the line at each end. A box taller
  // than the text stops at 0 rather than leave the control.
  RectCase.Offset(0, std::max(0, RectLibelle.Top - (tailleCase - hauteurZero) / 2));
  {
    // The GDI+ object ends with this block, before the canvas is drawn on again for the text and
    // the focus frame.
    std::unique_ptr<TGPGraphics> graphics = CreerGraphicsGdiPlus(ACanvas);
    if (FRadio)
      DessinerBoutonRadio(*graphics, ACanvas, RectCase, EtatCase);
    else
      DessinerCaseACocher(*graphics, ACanvas, RectCase, EtatCase);
  }
  if (!html.isEmpty()) {
    // Without doCalcSize the same call paints instead of only measuring.
    options.Exclude(doCalcSize);
    Document->Draw(ACanvas, FRectTexte, options, erreurs);
  }
  // The clear brush keeps the frame from filling over the caption, and the pen goes back to solid
  // for the next user of the canvas.
  if (FocusPrecedent && RectLibelle.Width() > 0) {
    ACanvas.GetPen()->SetStyle(psDot);
    ACanvas.GetPen()->SetColor(c.GetFont()->GetColor());
    ACanvas.GetBrush()->SetStyle(bsClear);
    ACanvas.Rectangle(RectLibelle);
    ACanvas.GetPen()->SetStyle(psSolid);
  }
}

void TLibelleCaseHtml::Peindre() {
  // A paint asked while the control sizes itself waits for the paint that the new size brings.
  if (FEnMiseEnPage) return;
  // A matching style hook paints through the same buffer and copies it itself, so the direct path
  // below must not run as well.
  if (const auto crochet = CreerStyleHook(&FControle))
    if (auto *h = dynamic_cast<THtmlRadioCheckBoxStyleHook *>(crochet.get())) {
      h->Peindre();
      return;
    }
  MiseEnPage(false);
  FControle.GetCanvas()->Draw(0, 0, Tampon.get());
}

// Hit tests need a loaded document. Repaint works at once, where Invalidate would leave the caller
// querying too early.
void TLibelleCaseHtml::AssurerDessin() {
  if (!Document->DocumentLoaded()) FControle.Repaint();
}

// Without a handler or an element under the point the answer is false, so nothing is swallowed.
// Presses and moves ignore the answer; only a left release uses it, by way of ClicAvale.
bool TLibelleCaseHtml::FireHitNode(const THitNodeEvent &AEvent, TShiftState AShift,
                                   const TPoint &APoint) {
  if (!AEvent) return false;
  std::vector<THtmlBlock *> blocs;
  std::vector<THtmlInLine *> elements;
  Document->GetContentsAt(APoint, blocs, elements);
  if (blocs.empty() && elements.empty()) return false;
  return AEvent(&FControle, AShift, blocs, elements);
}

void TLibelleCaseHtml::SurvolA(const TPoint &APoint) {
  THtmlContent *noeud = nullptr;
  // Cleared first, so that a point outside the caption or over plain text leaves no link behind.
  // An input element gets the hand cursor but never counts as a link.
  LienSurvole = nullptr;
  bool main = false;
  if (RectLibelle.Contains(APoint) && Document->HitTest(APoint.X, APoint.Y, noeud) && noeud) {
    THtmlContent *lien = THtmlDocument::GetAHrefParent(noeud);
    if (lien && !lien->URL().isEmpty()) {
      LienSurvole = lien;
      main = true;
    } else {
      main = THtmlDocument::TestInLineType(noeud, {hiInput});
    }
  }
  FControle.SetCursor(main ? CurseurClic : crDefault);
}

void TLibelleCaseHtml::SourisEnfoncee(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  AssurerDessin();
  // The press point is kept for every button, since TesterRelache compares each release with it,
  // while only the left button announces a click.
  PointAppui = TPoint(X, Y);
  if (AButton == mbLeft) FAppuiSouris = true;
  FireHitNode(HitNodeMouseDown, AShift, PointAppui);
}

void TLibelleCaseHtml::SourisDeplacee(TShiftState AShift, int X, int Y) {
  AssurerDessin();
  SurvolA(TPoint(X, Y));
  FireHitNode(HitNodeMouseMove, AShift, TPoint(X, Y));
}

void TLibelleCaseHtml::SourisRelachee(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // A left release is judged in ClicAvale, which needs the flag still up, so Click has to come
  // before this call. Clearing it here keeps a press that ended without a click from marking a
  // later keyboard click as the mouse's.
  if (AButton == mbLeft) {
    FAppuiSouris = false;
    return;
  }
  TesterRelache(TPoint(X, Y), AShift, false);
}

bool TLibelleCaseHtml::TesterRelache(const TPoint &APoint, TShiftState AShift, bool ALienPermis) {
  // A release outside the caption or too far from the press is a drag, not a click on an element.
  if (!RectLibelle.Contains(APoint) || !EstDansDistanceDoubleClic(APoint, PointAppui)) return false;
  AssurerDessin();
  SurvolA(APoint);
  if (ALienPermis && LienSurvole) {
    // Without a handler the link opens and the click does not toggle.
    bool executer = true, cocher = false;
    if (OnBeforeBrowse) OnBeforeBrowse(&FControle, LienSurvole, executer, cocher);
    // Only http, https and mailto addresses reach the desktop; a host name gets "http://".
    if (executer && LienSurvole) OuvrirLienShell(LienSurvole->URL());
    // The answer depends on cocher alone: a link kept closed still swallows the click unless the
    // handler asks for the toggle.
    return !cocher;
  }
  return FireHitNode(HitNodeMouseUp, AShift, APoint);
}

// The flag is used up by one click. A click notification carries no position, so the pointer's
// present one is converted to the control's coordinates.
bool TLibelleCaseHtml::ClicAvale() {
  if (!FAppuiSouris) return false;
  FAppuiSouris = false;
  return TesterRelache(FControle.ScreenToClient(GetCursorPos()), KeyboardStateToShiftState(), true);
}

void TLibelleCaseHtml::BulleTitre(THintInfo &AInfo) {
  AssurerDessin();
  std::vector<THtmlBlock *> blocs;
  std::vector<THtmlInLine *> elements;
  Document->GetContentsAt(AInfo.CursorPos, blocs, elements);
  // Inline elements come before blocks, so the title of a link wins over that of the paragraph
  // around it. With no title at all the control's own hint stays.
  for (THtmlInLine *e : elements)
    if (!e->Rares().FTitle.isEmpty()) {
      AInfo.HintStr = e->Title();
      AInfo.ReshowTimeout = ReaffichageBulleTitreMs;
      return;
    }
  for (THtmlBlock *b : blocs)
    if (!b->Rares().FTitle.isEmpty()) {
      AInfo.HintStr = b->Title();
      AInfo.ReshowTimeout = ReaffichageBulleTitreMs;
      return;
    }
}

bool TLibelleCaseHtml::TraiterMessage(TMessage &Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      ConstruireLibelle();
      return true;
    case CM_FONTCHANGED:
      // The explicit copy is needed because HTMLString gives a reference to the document's own
      // text, which the reload is about to replace.
      ChargerHtml(QString(Document->HTMLString()));
      LienSurvole = nullptr;
      Reagencer();
      FControle.Invalidate();
      return false;
    case CM_ENABLEDCHANGED:
    // The enabled state changes the drawing of the box, and entering or leaving shows or removes
    // the focus frame.
    case CM_ENTER:
    case CM_EXIT:
      FControle.Invalidate();
      return false;
    case CM_HINTSHOW:
      if (auto *info = reinterpret_cast<THintInfo *>(Message.LParam)) BulleTitre(*info);
      return false;
    default:
      return false;
  }
}

// ---- The toolkit buttons with the shared caption ----

template <class TBase>
TControleCaseHtml<TBase>::TControleCaseHtml(TComponent *AOwner, bool ARadio)
    : TBase(AOwner), TLibelleCaseHtml(*this, ARadio) {}

template <class TBase>
void TControleCaseHtml<TBase>::WndProc(TMessage &Message) {
  // A caption change ends here and the base class does not see it; the other messages go on to it.
  if (TraiterMessage(Message)) return;
  TBase::WndProc(Message);
}

template <class TBase>
void TControleCaseHtml<TBase>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SourisEnfoncee(Button, Shift, X, Y);
  TBase::MouseDown(Button, Shift, X, Y);
}

template <class TBase>
void TControleCaseHtml<TBase>::MouseMove(TShiftState Shift, int X, int Y) {
  SourisDeplacee(Shift, X, Y);
  TBase::MouseMove(Shift, X, Y);
}

template <class TBase>
void TControleCaseHtml<TBase>::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SourisRelachee(Button, Shift, X, Y);
  TBase::MouseUp(Button, Shift, X, Y);
}

// A layout without a parent does nothing, so this is where a control created alone gets its first
// real one.
template <class TBase>
void TControleCaseHtml<TBase>::SetParent(TWinControl *AParent) {
  TBase::SetParent(AParent);
  if (AParent) Reagencer();
}

// The base class scales first, so the layout reads the scaled font and bounds.
template <class TBase>
void TControleCaseHtml<TBase>::ChangeScale(int M, int D) {
  TBase::ChangeScale(M, D);
  Reagencer();
}

template <class TBase>
void TControleCaseHtml<TBase>::Resize() {
  TBase::Resize();
  Reagencer();
}

template <class TBase>
void TControleCaseHtml<TBase>::Loaded() {
  TBase::Loaded();
  Reagencer();
}

// The header declares these two instantiations extern, and the member bodies are visible only
// here, so another base class needs its own line in both places.
template class TControleCaseHtml<TCheckBox>;
template class TControleCaseHtml<TRadioButton>;

// ---- Check box ----

TQvCustomCheckBox::TQvCustomCheckBox(TComponent *AOwner) : TControleCaseHtml(AOwner, false) {}

void TQvCustomCheckBox::SetCheckedSansEvenement(bool AValeur) {
  // The handler is set aside and OnClick emptied explicitly, as a move need not leave its source
  // empty. The destructor of retour puts it back even if SetChecked throws.
  TNotifyEvent gestionnaire = std::move(OnClick);
  OnClick = nullptr;
  struct TRetour {
    TNotifyEvent &evenement, &garde;
    ~TRetour() { evenement = std::move(garde); }
  } retour{OnClick, gestionnaire};
  SetChecked(AValeur);
}

TypeEtatCaseACocher TQvCustomCheckBox::CalculerEtat() const {
  TypeEtatCaseACocher e;
  e.Coche = GetState() == cbChecked;
  e.Partiel = GetState() == cbGrayed;
  e.Actif = GetEnabled();
  return e;
}

void TQvCustomCheckBox::Click() {
  if (ClicAvale()) return;
  TCheckBox::Click();
}

// ---- Radio button ----

TQvRadioButton::TQvRadioButton(TComponent *AOwner) : TControleCaseHtml(AOwner, true) {}

void TQvRadioButton::SetChecked(bool AValeur) {
  if (AValeur == CocheInterne) return;
  // Must be stored before SetTabStop: the tab stop's change message calls SetChecked again with
  // the same value, and the test above then ends it.
  CocheInterne = AValeur;
  SetTabStop(AValeur);
  // Without a window the state waits in CocheInterne until CreateWnd applies it.
  if (HandleAllocated()) SetCocheNative(AValeur);
  Invalidate();
  if (AValeur) {
    std::vector<TQvRadioButton *> groupe;
    if (ListeGroupe) {
      // A copy is walked, since unchecking the others runs code that might change the list.
      groupe = *ListeGroupe;
    } else if (TWinControl *parent = GetParent()) {
      for (int i = 0; i < parent->GetControlCount(); ++i)
        if (auto *b = dynamic_cast<TQvRadioButton *>(parent->GetControls(i))) groupe.push_back(b);
    }
    for (TQvRadioButton *b : groupe)
      if (b && b != this && b->GroupeIndex == GroupeIndex) b->SetChecked(false);
  } else if (auto *action = dynamic_cast<TCustomAction *>(GetAction());
             action && action->GetGroupIndex() > 0) {
    // Only unchecking is passed to a grouped action here; checking goes on to the click instead.
    action->SetChecked(false);
  }
  Changed();
  // The click comes last, so a handler finds the rest of the group already unchecked. Buttons
  // unchecked above do not click.
  if (AValeur && FClicsDesactives == 0) CliquerCoche();
}

void TQvRadioButton::SetCheckedSansEvenement(bool AValeur) {
  // A counter rather than a flag, so that a nested call ending does not enable clicks while an
  // outer one still runs.
  ++FClicsDesactives;
  struct TFin {
    int &n;
    ~TFin() { --n; }
  } fin{FClicsDesactives};
  SetChecked(AValeur);
}

// Gives one notification on either path. From SetChecked the button is already checked and the
// first call returns at once; from Click the counter holds back the click of SetChecked.
// TButtonControl::Click is named outright so that ClicAvale is not asked twice.
void TQvRadioButton::CliquerCoche() {
  SetCheckedSansEvenement(true);
  TButtonControl::Click();
}

TypeEtatCaseACocher TQvRadioButton::CalculerEtat() const {
  TypeEtatCaseACocher e;
  e.Coche = CocheInterne;
  e.Actif = GetEnabled();
  return e;
}

void TQvRadioButton::Click() {
  if (ClicAvale()) return;
  CliquerCoche();
}

void TQvRadioButton::CreateWnd() {
  TRadioButton::CreateWnd();
  // A newly created window knows nothing of the stored state, so it is sent again.
  SetCocheNative(CocheInterne);
}

void TQvRadioButton::WndProc(TMessage &Message) {
  if (Message.Msg == CM_TABSTOPCHANGED) {
    TControleCaseHtml::WndProc(Message);
    // Checked state and tab stop move together both ways: giving the button the tab stop checks
    // it, taking it away unchecks it.
    SetChecked(GetTabStop());
    return;
  }
  TControleCaseHtml::WndProc(Message);
}

// ---- Style hooks and the unit's start ----

THtmlRadioCheckBoxStyleHook::THtmlRadioCheckBoxStyleHook(TWinControl *AControl,
                                                         TLibelleCaseHtml &ALibelle)
    : TCheckBoxStyleHook(AControl), FBmpBuffer(ALibelle.Tampon.get()), FLibelle(ALibelle) {}

void THtmlRadioCheckBoxStyleHook::Peindre() {
  MettreAJourEtat();
  PeindreControleDansTampon();
  FLibelle.FControle.GetCanvas()->Draw(0, 0, FBmpBuffer);
}

void THtmlRadioCheckBoxStyleHook::PeindreControleDansTampon() {
  // The flag stands for this one layout. Layouts asked outside a paint fill with the control's own
  // colour, and the next styled paint redoes the buffer.
  FLibelle.FFondParStyle = FControl->GetStyleElements().Contains(seClient);
  struct TFin {
    bool &drapeau;
    ~TFin() { drapeau = false; }
  } fin{FLibelle.FFondParStyle};
  FLibelle.MiseEnPage(false);
}

void THtmlRadioCheckBoxStyleHook::MettreAJourEtat() {
  FLibelle.EtatCase = FLibelle.CalculerEtat();
}

// AControl must be a TQvCustomCheckBox, since the cast is dereferenced; the registration below
// pairs the hook with that class.
THtmlCheckBoxStyleHook::THtmlCheckBoxStyleHook(TWinControl *AControl)
    : THtmlRadioCheckBoxStyleHook(AControl, *dynamic_cast<TQvCustomCheckBox *>(AControl)),
      FCB(dynamic_cast<TQvCustomCheckBox *>(AControl)) {}

THtmlRadioStyleHook::THtmlRadioStyleHook(TWinControl *AControl)
    : THtmlRadioCheckBoxStyleHook(AControl, *dynamic_cast<TQvRadioButton *>(AControl)),
      FRB(dynamic_cast<TQvRadioButton *>(AControl)) {}

namespace {
// Initialising this constant chains the start-up routine before the application runs it; the comma
// expression merely supplies a value to store.
[[maybe_unused]] const bool GQvRadioCheckChaine = (ChainerInitProc(&DemarrerQvRadioCheck), true);

TClasseControleStyle ClasseCaseACocher() {
  return ClasseControleStyle<TQvCustomCheckBox>("TQvCustomCheckBox");
}
TClasseControleStyle ClasseRadio() {
  return ClasseControleStyle<TQvRadioButton>("TQvRadioButton");
}
}  // namespace

void DemarrerQvRadioCheck() {
  TStyleManager::RegisterStyleHook(
      ClasseCaseACocher(), ClasseStyleHook<THtmlCheckBoxStyleHook>("THtmlCheckBoxStyleHook"));
  TStyleManager::RegisterStyleHook(ClasseRadio(),
                                   ClasseStyleHook<THtmlRadioStyleHook>("THtmlRadioStyleHook"));
  // Recorded after both registrations, so the finalizer has a complete pair to undo.
  TClasseFinalisable::EnregistrerFinalisation(&FinaliserQvRadioCheck, cfFinalisationPrecoce);
}

// Names the same class and hook pairs as the start-up; a hook added there must be removed here
// too.
void FinaliserQvRadioCheck() {
  TStyleManager::UnRegisterStyleHook(
      ClasseCaseACocher(), ClasseStyleHook<THtmlCheckBoxStyleHook>("THtmlCheckBoxStyleHook"));
  TStyleManager::UnRegisterStyleHook(ClasseRadio(),
                                     ClasseStyleHook<THtmlRadioStyleHook>("THtmlRadioStyleHook"));
}
