// The viewer's mouse: selection of text, links, hover effects, the document's inputs and their
// in-place editors, and the hint of the point.
#include <algorithm>
#include <cmath>

#include "controls/html/QvHTMLViewer.h"
#include "controls/outils/OutilsShell.h"
#include "controls/skin/QvSkinData.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvDrawingZone.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Listes.h"

namespace {
// Handed to DemarrerMinuterie for mvSurvol, which is armed again while the pointer moves over a
// hovered input, after an effect is drawn and after an exit.
constexpr uint32_t DelaiSurvolSouris = 200;
constexpr uint32_t DelaiOuvertureEditeur = 50;
constexpr uint8_t AlphaEffet = 30;

// The inputs that sink under a press in ZoneMouseDown and raise OnButtonClick from CliquerNoeud.
bool EstBouton(const THtmlInLine *AInline) {
  return AInline->InputType() == iaSubmit || AInline->InputType() == iaButton ||
         AInline->InputType() == iaFlat;
}

// The nearest node, from ANoeud up, whose attribute AChamp is not empty.
THtmlContent *NoeudAvec(THtmlContent *ANoeud, QString THtmlContent::TChampsRares::*AChamp) {
  for (THtmlContent *n = ANoeud; n; n = n->GetParent())
    if (!(n->Rares().*AChamp).isEmpty()) return n;
  return nullptr;
}
}  // namespace

// Sorts into reading order, by top and then by left. Tops are compared exactly: a rectangle at top
// 10, left 50 comes before one at top 12, left 0. TexteSelection counts on this order for its line
// breaks.
void TListTxtInfo::Trier() {
  std::stable_sort(begin(), end(), [](const TRectTextInfo &A, const TRectTextInfo &B) {
    if (A.FTxtRect.Top != B.FTxtRect.Top) return A.FTxtRect.Top < B.FTxtRect.Top;
    return A.FTxtRect.Left < B.FTxtRect.Left;
  });
}

// ---- selection ----

void TQvCustomHTMLViewer::EffacerSelection() {
  // The default point stands for "no anchor" in the mouse code below. Callers repaint the overlay
  // themselves.
  FSelection.clear();
  FAncre = TPoint();
  FDernierRectTexte = TRect();
}

// Fills L with the text rectangles a drag from A to B takes, by one of two rules. On one line, a
// rectangle counts when it meets the span between the two X. Over several lines, the first is
// taken from P1 rightwards, the last up to P2, and those between whole. A drag from (50,10) to
// (20,30) over lines at 5 to 15 and 25 to 35 takes Right > 50 on the first and Left <= 20 on the
// second.
void TQvCustomHTMLViewer::CalculerSelection(TPoint A, TPoint B, TListTxtInfo &L) const {
  L.clear();
  const TPoint P1 = A.Y < B.Y ? A : B;
  const TPoint P2 = A.Y < B.Y ? B : A;
  // The extra pixel keeps the band from being empty when both points have the same Y.
  const TRect bande(0, P1.Y, GetWidth(), P2.Y + 1);
  const int gauche = std::min(P1.X, P2.X), droite = std::max(P1.X, P2.X);
  bool multiligne = false;
  for (THtmlContent *n : FDocument->FlatChildNodes()) {
    auto *t = dynamic_cast<THtmlInLine *>(n);
    if (!t || t->InLineType() != hiText || t->TextAngle() != 0 ||
        t->ClearText().trimmed().isEmpty())
      continue;
    for (size_t i = 0; i < t->Rects().size(); ++i) {
      const TRect &r = t->Rects()[i];
      TRect commun;
      if (!IntersectRect(commun, r, bande)) continue;
      const bool premiere = r.Top <= P1.Y && P1.Y < r.Bottom;
      const bool apresDebut = premiere && r.Right > P1.X;
      const bool derniere = r.Top <= P2.Y && P2.Y < r.Bottom;
      const bool avantFin = derniere && r.Left <= P2.X;
      const bool dedans = r.Top > bande.Top && r.Bottom < bande.Bottom;
      // A rectangle strictly inside the band, or on just one of the two end lines, shows that the
      // drag spans several lines. The change is one way, and what the one-line rule had gathered
      // is dropped.
      if (!multiligne && (dedans || premiere != derniere)) {
        multiligne = true;
        L.clear();
      }
      const bool ajouter =
          multiligne ? apresDebut || avantFin || dedans : r.Right >= gauche && r.Left <= droite;
      if (!ajouter) continue;
      if (std::any_of(L.begin(), L.end(), [&r](const TRectTextInfo &p) { return p.FTxtRect == r; }))
        continue;
      // A rectangle without a matching text is kept with an empty one, which TexteSelection skips.
      const QString texte = i < static_cast<size_t>(t->TextArray().size())
                                ? t->TextArray()[static_cast<int>(i)]
                                : QString();
      L.push_back({texte, r});
    }
  }
  L.Trier();
}

// Joins the pieces in sorted order, with a line break where the top changes: a and b at top 10,
// then c at top 30, give ab, a break and c.
QString TQvCustomHTMLViewer::TexteSelection() const {
  QString texte;
  int hautPrecedent = 0;
  bool premier = true;
  for (const TRectTextInfo &p : FSelection) {
    if (p.FTxtInfo.isEmpty()) continue;
    if (!premier && p.FTxtRect.Top != hautPrecedent && hautPrecedent > 0)
      texte += QStringLiteral("\r\n");
    texte += p.FTxtInfo;
    hautPrecedent = p.FTxtRect.Top;
    premier = false;
  }
  return texte;
}

// Works as a drag across the document's first rectangle, corner to corner, so it leaves out the
// same texts as a selection by mouse.
void TQvCustomHTMLViewer::SelectionnerTout() {
  if (!FDocument->DocumentReady() || FDocument->Rects().empty()) return;
  EffacerSelection();
  const TRect r = FDocument->Rects().front();
  CalculerSelection(r.TopLeft(), TPoint(r.Right, r.Bottom), FSelection);
  RepeindreSurcouche();
}

// ---- hover ----

TContextePeinture TQvCustomHTMLViewer::ContextePeinture() const {
  // The context reflects FSaisieSurvolee at the moment of the call, so that field must be up to
  // date before a node is redrawn.
  TContextePeinture c;
  c.Over = FSaisieSurvolee;
  return c;
}

void TQvCustomHTMLViewer::EffacerSaisieSurvolee() {
  if (!FSaisieSurvolee) return;
  THtmlInLine *n = FSaisieSurvolee;
  // Cleared before the redraw, or ContextePeinture would still name the node as hovered.
  FSaisieSurvolee = nullptr;
  FDocument->ReDrawNode(n, ContextePeinture());
  RepeindreSurcouche();
}

bool TQvCustomHTMLViewer::EffacerLienSurvole() {
  if (!FLienSurvole) return false;
  FLienSurvole = nullptr;
  RepeindreSurcouche();
  return true;
}

void TQvCustomHTMLViewer::QuitterSurvol() {
  FDernierNoeud = nullptr;
  FNoeudSurvol = nullptr;
  FEffet = TypeNodeOverEffect();
  if (THtmlContent *sortie = FNoeudSortie) {
    // Forgotten before the handler runs, so that a handler leading back here does not signal the
    // exit twice.
    FNoeudSortie = nullptr;
    EtapeSortie(sortie, KeyboardStateToShiftState());
  }
  if (FLienSurvole)
    EffacerLienSurvole();
  else if (FSaisieSurvolee)
    EffacerSaisieSurvolee();
}

// Paints the effect straight on the zone's canvas. noeEncadre adds a frame to one of the two
// selection effects and draws nothing on its own.
void TQvCustomHTMLViewer::DessinerEffet(THtmlContent *ANoeud) {
  if (!FEffet.Contains(noeSelection) && !FEffet.Contains(noeSelectionSkin)) return;
  const TColor couleur = FEffet.Contains(noeSelection) || !FSkin->GetQvSkinData()
                             ? CouleurSelection()
                             : FSkin->GetQvSkinData()->GetJeuCouleurs().CouleurFoncee;
  TRect r = ANoeud->ZoneRect();
  TCanvas &c = *FZone->GetCanvas();
  RemplirRectTransparent(c, AlphaEffet, r, couleur, clNone);
  if (FEffet.Contains(noeEncadre)) {
    // The frame lies outside the tint: a node at (10,10,50,30) gets one at (7,7,52,32).
    r = TRect(r.Left - 3, r.Top - 3, r.Right + 2, r.Bottom + 2);
    c.GetBrush()->SetColor(couleur);
    c.FrameRect(r);
  }
}

// The handler says through FEffet what to draw. The set is emptied first so that the last effect
// does not carry over; if it stays empty, nothing is painted and no timer starts.
void TQvCustomHTMLViewer::EtapeSurvol(THtmlContent *ANoeud, TShiftState Shift) {
  if (!NodeOnMouseOver) return;
  FEffet = TypeNodeOverEffect();
  NodeOnMouseOver(this, Shift, ANoeud->Rares().FOnMouseOver, ANoeud, FEffet);
  if (FEffet == TypeNodeOverEffect()) return;
  DessinerEffet(ANoeud);
  DemarrerMinuterie(mvSurvol, DelaiSurvolSouris);
}

void TQvCustomHTMLViewer::EtapeSortie(THtmlContent *ANoeud, TShiftState Shift) {
  if (NodeOnMouseOut) NodeOnMouseOut(this, Shift, ANoeud->Rares().FOnMouseOut, ANoeud);
  DemarrerMinuterie(mvSurvol, DelaiSurvolSouris);
}

// ---- the mouse on the zone ----

void TQvCustomHTMLViewer::ZoneMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  try {
    // Ends an open edit before the focus moves, so that the hit test below works on the document
    // as the edit leaves it.
    TerminerEdition();
    try {
      if (CanFocus()) SetFocus();
    } catch (...) {
      // A viewer that cannot take the focus still takes the press.
    }
    if (FBoutonEnfonce) FBoutonEnfonce = nullptr;
    if (Button == mbLeft) {
      if (FAncre != TPoint()) FZone->AfficherTampon();
      // FAncre is dropped by a move without the left button or by a cleared selection, while
      // FPointAppui stays for the click test in ZoneMouseUp.
      FAncre = FPointAppui = TPoint(X, Y);
      THtmlInLine *n = nullptr;
      if (FDocument->HitTestInline(X, Y, TypeHtmlsInLine{hiInput}, n) && !n->Disabled() &&
          EstBouton(n)) {
        n->SetDown(true);
        FBoutonEnfonce = n;
        FDocument->ReDrawNode(n, ContextePeinture());
        RepeindreSurcouche();
      }
    }
  } catch (...) {
    // After a failure above, OnMouseDown still runs before the exception goes on to the caller,
    // but OnHitTestMouseDown is not raised.
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
    throw;
  }
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  SignalerContenus(OnHitTestMouseDown, Shift, TPoint(X, Y));
}

void TQvCustomHTMLViewer::ZoneMouseMove(TShiftState Shift, int X, int Y) {
  // While an editor is open the move is dropped whole: no hover, no cursor change, no
  // OnHitTestMove and no OnMouseMove.
  if (FEditeurActif) return;
  const TPoint p(X, Y);
  if (Shift.Contains(ssLeft)) {
    // Turns false when the pointer is still in the text rectangle of the previous step: the
    // selection takes whole rectangles, so a move inside one is not worth a new computation.
    bool suite = true;
    THtmlInLine *t = nullptr;
    if (FDocument->HitTestInline(X, Y, TypeHtmlsInLine{hiText}, t)) {
      for (const TRect &r : t->Rects())
        if (r.Contains(p)) {
          if (r == FDernierRectTexte) suite = false;
          FDernierRectTexte = r;
          break;
        }
    }
    if (suite && FSelectText && FAncre != TPoint() && p != FAncre) {
      TListTxtInfo nouvelle;
      CalculerSelection(FAncre, p, nouvelle);
      // Comparing the rectangles in sorted order is enough, and an unchanged selection costs no
      // repaint.
      bool differente = nouvelle.size() != FSelection.size();
      for (size_t i = 0; !differente && i < nouvelle.size(); ++i)
        differente = nouvelle[i].FTxtRect != FSelection[i].FTxtRect;
      if (differente) {
        FSelection = std::move(nouvelle);
        RepeindreSurcouche();
      }
    }
  } else {
    // Without the left button no drag is under way. The anchor goes but FSelection stays, so the
    // selected text outlives the release.
    FAncre = TPoint();
    FDernierRectTexte = TRect();
    THtmlContent *n = nullptr;
    if (FDocument->HitTest(X, Y, n) && n) {
      if (n == FSaisieSurvolee) {
        DemarrerMinuterie(mvSurvol, DelaiSurvolSouris);
      } else {
        // Lets go of the previous target first. A hovered link is dropped on reaching another link
        // as well as on reaching a node without one.
        if (FSaisieSurvolee)
          EffacerSaisieSurvolee();
        else if ((!n->URL().isEmpty() && n != FLienSurvole) || (n->URL().isEmpty() && FLienSurvole))
          EffacerLienSurvole();
        auto *in = dynamic_cast<THtmlInLine *>(n);
        if (!n->URL().isEmpty()) {
          if (FLienSurvole != in) {
            FLienSurvole = in;
            RepeindreSurcouche();
          }
          ChangerCurseur(FCursorEdit, p);
        } else if (!in || in->InLineType() != hiText) {
          // Buttons and checkboxes count too, being hiInput. A disabled or read-only input, or one
          // in a viewer that is not editable, gets the default cursor and no hover.
          const bool saisie = in && FEditable && !in->Disabled() && !in->IsReadOnly() &&
                              (in->InLineType() == hiInput || in->InLineType() == hiSelect ||
                               in->InLineType() == hiTextArea);
          if (saisie) {
            ChangerCurseur(FCursorEdit, p);
            FSaisieSurvolee = in;
            FDocument->ReDrawNode(in, ContextePeinture());
            RepeindreSurcouche();
            DemarrerMinuterie(mvSurvol, DelaiSurvolSouris);
          } else {
            ChangerCurseur(crDefault, p);
          }
        } else if (FSelectText) {
          ChangerCurseur(crIBeam, p);
        }
        // A text run stands for its parent, so passing between two runs of the same parent is no
        // change of node and signals no over or out step.
        THtmlContent *m = n;
        if (in && in->InLineType() == hiText && n->GetParent()) m = n->GetParent();
        if (m != FDernierNoeud) {
          FDernierNoeud = m;
          // The attribute may sit on an ancestor: two children of one node that carries it give
          // the same survol, and moving between them does not start the step again.
          THtmlContent *survol = NoeudAvec(m, &THtmlContent::TChampsRares::FOnMouseOver);
          if (survol != FNoeudSurvol) {
            FNoeudSurvol = survol;
            if (FEffet != TypeNodeOverEffect()) {
              FEffet = TypeNodeOverEffect();
              RepeindreSurcouche();
            } else if (survol) {
              EtapeSurvol(survol, Shift);
            }
          }
          THtmlContent *sortie = NoeudAvec(m, &THtmlContent::TChampsRares::FOnMouseOut);
          if (sortie != FNoeudSortie) {
            // The exit goes to the node remembered from an earlier move, not to the one now under
            // the pointer, which waits in FNoeudSortie for its own exit.
            if (FNoeudSortie) EtapeSortie(FNoeudSortie, Shift);
            FNoeudSortie = sortie;
          }
        }
      }
    } else {
      if (FSaisieSurvolee)
        EffacerSaisieSurvolee();
      else
        EffacerLienSurvole();
      FDernierNoeud = nullptr;
      FNoeudSurvol = nullptr;
      if (FEffet != TypeNodeOverEffect()) {
        FEffet = TypeNodeOverEffect();
        RepeindreSurcouche();
      }
      if (THtmlContent *sortie = FNoeudSortie) {
        FNoeudSortie = nullptr;
        EtapeSortie(sortie, Shift);
      }
      ChangerCurseur(crDefault, p);
    }
  }
  SignalerContenus(OnHitTestMove, Shift, p);
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TQvCustomHTMLViewer::ZoneMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (THtmlInLine *b = FBoutonEnfonce) {
    // The release of any mouse button raises the pressed one, wherever the pointer is; whether
    // this makes a click is settled further down.
    FBoutonEnfonce = nullptr;
    b->SetDown(false);
    FDocument->ReDrawNode(b, ContextePeinture());
    RepeindreSurcouche();
  }
  const TPoint p(X, Y);
  // Kept because EffacerSelection resets FAncre, while the test for OnHitTestClick still needs the
  // place of the press.
  const TPoint ancre = FAncre;
  if (Button == mbLeft) {
    // The system's double-click distances, at the viewer's DPI, are the tolerance of a click. With
    // both at 4, a press at (100,50) and a release at (103,52) make a click; a release at (106,50)
    // does not.
    const int cx = GetSystemMetricsForDpi(SM_CXDOUBLECLK, GetCurrentPPI());
    const int cy = GetSystemMetricsForDpi(SM_CYDOUBLECLK, GetCurrentPPI());
    const bool clic = std::abs(X - FPointAppui.X) <= cx && std::abs(Y - FPointAppui.Y) <= cy;
    // A short move clears the selection and with it the anchor, which lets the next test through.
    // After a real drag the anchor is still set, so no node is clicked and the selection stays.
    if (FAncre != TPoint() && std::abs(FAncre.X - X) <= cx && std::abs(FAncre.Y - Y) <= cy) {
      EffacerSelection();
      RepeindreSurcouche();
    }
    if (FAncre == TPoint() && clic) {
      THtmlContent *n = nullptr;
      if (FDocument->HitTest(X, Y, n) && n) CliquerNoeud(n);
    }
    if (ancre != TPoint() && std::abs(ancre.X - X) < cx && std::abs(ancre.Y - Y) < cy)
      SignalerContenus(OnHitTestClick, Shift, p);
  }
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  SignalerContenus(OnHitTestMouseUp, Shift, p);
}

// Settles a click by rank: an input first, then a link, then the nearest FOnClick up the tree. An
// input ends the search even when it is disabled or the viewer is not editable.
void TQvCustomHTMLViewer::CliquerNoeud(THtmlContent *ANoeud) {
  auto *in = dynamic_cast<THtmlInLine *>(ANoeud);
  const bool saisie = in && (in->InLineType() == hiInput || in->InLineType() == hiSelect ||
                             in->InLineType() == hiTextArea);
  if (saisie) {
    if (in->Disabled() || !FEditable) return;
    if (in->InLineType() != hiInput) {
      OuvrirEditeur(in);
      return;
    }
    switch (in->InputType()) {
      case iaText:
        OuvrirEditeur(in);
        return;
      case iaSubmit:
      case iaButton:
      case iaFlat:
        RepeindreSurcouche();
        if (OnButtonClick) OnButtonClick(this, in);
        return;
      case iaCheckbox:
      case iaRadio:
      case iaToggleSwitch: {
        // A radio can just be turned on, while the other two flip: a checked checkbox asks for
        // false. OnCanCheck gets the wanted state before anything changes and can refuse it.
        const bool etat = in->InputType() == iaRadio ? true : !in->Checked();
        bool accepte = true;
        if (OnCanCheck) OnCanCheck(this, in, accepte, etat);
        if (!accepte) return;
        // The nodes are matched by FName over the whole document and the clicked one is among
        // them, so it must be checked after the loop.
        if (in->InputType() == iaRadio)
          for (THtmlContent *c : FDocument->FlatChildNodes()) {
            auto *autre = dynamic_cast<THtmlInLine *>(c);
            if (autre && autre->Rares().FName == in->Rares().FName) {
              autre->SetChecked(false);
              FDocument->ReDrawNode(autre, ContextePeinture());
            }
          }
        in->SetChecked(etat);
        FDocument->ReDrawNode(in, ContextePeinture());
        RepeindreSurcouche();
        if (OnInlineChanged) OnInlineChanged(this, in);
        return;
      }
      default:
        return;
    }
  }
  if (!ANoeud->URL().isEmpty()) {
    bool executer = true;
    THtmlContent *lien = THtmlDocument::GetAHrefParent(ANoeud);
    if (OnBeforeBrowse) OnBeforeBrowse(this, lien ? lien : ANoeud, executer);
    // Only the shell's link check decides what reaches the desktop.
    if (executer) OuvrirLienShell(ANoeud->URL());
    return;
  }
  if (THtmlContent *clic = NoeudAvec(ANoeud, &THtmlContent::TChampsRares::FOnClick))
    if (NodeOnMouseClick)
      NodeOnMouseClick(this, KeyboardStateToShiftState(), clic->Rares().FOnClick, clic);
}

// ---- editors ----

void TQvCustomHTMLViewer::ToucheEditeur(TComponent *Sender, Word &Key, TShiftState) {
  // Return closes the one-line editor but is left to the memo. Escape goes through TerminerEdition
  // too, so the typed text is still offered to the node.
  const bool ferme = Key == VK_ESCAPE || (Key == VK_RETURN && Sender == FEdit);
  if (!ferme) return;
  Key = 0;
  TerminerEdition();
}

// Opens FEdit for an input, FMemo for a text area and FListe otherwise. Each control is created on
// first use, owned by the viewer and reused, so whatever depends on the node is set again at each
// opening.
void TQvCustomHTMLViewer::OuvrirEditeur(THtmlInLine *ANoeud) {
  TFont police;
  police.Assign(*GetFont());
  if (!ANoeud->FontName().isEmpty()) police.SetName(ANoeud->FontName());
  const int taille = ANoeud->FontSize() > 0 ? ANoeud->FontSize() : GetFont()->GetSize();
  // The editor's text follows the zoom: size 10 at a factor of 1.5 gives 15.
  police.SetSize(static_cast<int>(std::lround(taille * FDocument->ZoomFactor())));
  if (!ANoeud->FontStyles().Empty()) police.SetStyle(ANoeud->FontStyles());
  auto preparer = [&](const QString &ATexte) {
    TypePrepareEdit mode = peSelectEnd;
    if (OnPrepareEdit) OnPrepareEdit(this, ANoeud, ATexte, mode);
    return mode;
  };
  TWinControl *editeur = nullptr;
  TRect r;
  if (ANoeud->InLineType() == hiInput) {
    if (!FEdit) {
      FEdit = new TEdit(this);
      FEdit->SetParent(this);
      FEdit->SetVisible(false);
      FEdit->SetBorderStyle(bsNone);
      FEdit->OnKeyDown = [this](TComponent *S, Word &K, TShiftState Sh) {
        ToucheEditeur(S, K, Sh);
      };
      FEdit->OnExit = [this](TComponent *) { TerminerEdition(); };
    }
    FEdit->SetFont(police);
    FEdit->SetMaxLength(ANoeud->Rares().FMaxLength);
    FEdit->SetReadOnly(ANoeud->IsReadOnly());
    FEdit->SetText(ANoeud->Value());
    FEdit->SetSelStart(static_cast<int>(FEdit->GetText().size()));
    switch (preparer(FEdit->GetText())) {
      case peEraseAll:
        FEdit->SetText(QString());
        break;
      case peSelectAll:
        FEdit->SelectAll();
        break;
      case peSelectEnd:
        FEdit->SetSelStart(static_cast<int>(FEdit->GetText().size()));
        break;
    }
    editeur = FEdit;
    r = ANoeud->Rects().size() > 1 ? ANoeud->Rects()[1] : ANoeud->ZoneRect();
  } else if (ANoeud->InLineType() == hiTextArea) {
    if (!FMemo) {
      FMemo = new TMemo(this);
      FMemo->SetParent(this);
      FMemo->SetVisible(false);
      FMemo->SetScrollBars(TScrollStyle::ssVertical);
      FMemo->SetWordWrap(true);
      FMemo->SetWantTabs(false);
      FMemo->OnKeyDown = [this](TComponent *S, Word &K, TShiftState Sh) {
        ToucheEditeur(S, K, Sh);
      };
      FMemo->OnExit = [this](TComponent *) { TerminerEdition(); };
    }
    FMemo->SetFont(police);
    FMemo->SetMaxLength(ANoeud->Rares().FMaxLength);
    // In the VCL a maximum length of 0 means no limit, so a text area with a maximum of 0 is made
    // read-only instead.
    FMemo->SetReadOnly(ANoeud->IsReadOnly() || ANoeud->Rares().FMaxLength == 0);
    FMemo->SetText(ANoeud->ClearText());
    const TypePrepareEdit mode = preparer(FMemo->GetText());
    if (mode == peEraseAll) FMemo->SetText(QString());
    if (mode == peSelectAll) FMemo->SelectAll();
    if (mode == peSelectEnd) FMemo->SetSelStart(static_cast<int>(FMemo->GetText().size()));
    editeur = FMemo;
    r = ANoeud->Rects().empty() ? ANoeud->ZoneRect() : ANoeud->Rects().front();
  } else {
    if (!FListe) {
      FListe = new TListBox(this);
      FListe->SetParent(this);
      FListe->SetVisible(false);
      FListe->OnClick = [this](TComponent *) {
        // A click writes the item into the node and closes the list here, since TerminerEdition
        // commits just the edit and the memo.
        THtmlInLine *n = FInlineEdite;
        const int i = FListe->GetItemIndex();
        if (!n || i < 0) return;
        n->SetClearText(FListe->GetItems()->Get(i));
        FDocument->ReDrawNode(n, ContextePeinture());
        FListe->SetVisible(false);
        FEditeurActif = nullptr;
        FInlineEdite = nullptr;
        ArreterMinuterie(mvEditeur);
        RepeindreSurcouche();
      };
    }
    FListe->SetFont(police);
    FListe->GetItems()->Clear();
    TCanvas &c = *FZone->GetCanvas();
    c.SetFont(police);
    int largeur = c.TextWidth(QStringLiteral("   "));
    for (const auto &enfant : ANoeud->ChildNodes()) {
      auto *option = dynamic_cast<THtmlInLine *>(enfant.get());
      if (!option || option->InLineType() != hiOption) continue;
      const QString t = THtmlDocument::GetNodeText(option);
      FListe->GetItems()->Add(t);
      largeur = std::max(largeur, c.TextWidth(t));
    }
    const TRect premier = ANoeud->Rects().empty() ? ANoeud->ZoneRect() : ANoeud->Rects().front();
    const int un = MettreALEchelleDPI(1, GetCurrentPPI());
    // At least as wide as the node, at most the client width less a margin. With un at 1, texts of
    // 180 and a node of 120 give 180 in a client width of 400, but 146 in one of 150.
    largeur = std::min(std::max(largeur, premier.Width()), GetClientWidth() - 4 * un);
    const int hauteur = (FListe->GetCount() + 1) * FListe->GetItemHeight();
    r = Bounds(premier.Left, premier.Bottom, largeur, hauteur);
    // A list that would pass the right edge is moved left: from 300 to 480 in a client width of
    // 400, it shifts by -82 and ends at 398.
    if (r.Right > GetClientWidth() - 2 * un) r.Offset(GetClientWidth() - 2 * un - r.Right, 0);
    editeur = FListe;
  }
  FSaisieSurvolee = nullptr;
  // The node and its editor are set together before the editor shows and cleared together on
  // closing, so that its handlers find both.
  FInlineEdite = ANoeud;
  FEditeurActif = editeur;
  // From document to client coordinates: a top of 500 with the bar at 420 gives 80.
  r.Offset(0, -GetVertScrollBar().GetPosition());
  PlacerEditeur(editeur, r);
  if (editeur == FMemo && FMemo->GetSelLength() == 0) FMemo->SetSelLength(0);
}

// The editor is shown before it is given the focus, which a hidden control cannot take.
void TQvCustomHTMLViewer::PlacerEditeur(TWinControl *AEditeur, const TRect &ARect) {
  AEditeur->SetBoundsRect(ARect);
  AEditeur->SetVisible(true);
  AEditeur->BringToFront();
  try {
    if (AEditeur->CanFocus()) AEditeur->SetFocus();
  } catch (...) {
    // An editor that cannot take the focus stays open; timer 2 closes it.
  }
  DemarrerMinuterie(mvEditeur, DelaiOuvertureEditeur);
}

// Closes the open editor after offering its text to the node if it differs. Keys, loss of focus
// and a mouse press all lead here; with no editor open it just lets go of the hovered input.
void TQvCustomHTMLViewer::TerminerEdition() {
  if (FSaisieSurvolee) EffacerSaisieSurvolee();
  TWinControl *editeur = FEditeurActif;
  THtmlInLine *n = FInlineEdite;
  if (!editeur) return;
  // Forgotten first: hiding the editor takes its focus away, which closes it again.
  FEditeurActif = nullptr;
  FInlineEdite = nullptr;
  ArreterMinuterie(mvEditeur);
  bool relayout = false, change = false;
  if (n && editeur->GetVisible() && (editeur == FEdit || editeur == FMemo)) {
    const QString texte = editeur->GetText();
    const QString actuel = editeur == FEdit ? n->Value() : n->ClearText();
    if (texte != actuel) {
      bool accepte = true;
      if (OnCanEdit) OnCanEdit(this, n, accepte, texte);
      if (accepte) {
        // Measured before the change and again after the redraw: a box that moved or changed size
        // calls for AppliquerPoliceEtCouleurs, otherwise repainting the overlay is enough.
        const TRect avant = n->ZoneRect();
        if (editeur == FEdit)
          n->SetValue(texte);
        else
          n->SetClearText(texte);
        FDocument->ReDrawNode(n, ContextePeinture());
        relayout = n->ZoneRect() != avant;
        change = true;
      }
    }
  }
  editeur->SetVisible(false);
  if (relayout)
    AppliquerPoliceEtCouleurs();
  else
    RepeindreSurcouche();
  // Raised last, once the editor is hidden and forgotten, so that the handler finds no edit in
  // progress.
  if (change && OnInlineChanged) OnInlineChanged(this, n);
}

// Without a handler the search for contents is spared. With one, the event is raised even if
// nothing lies under the point.
void TQvCustomHTMLViewer::SignalerContenus(const TQvHTMLViewerHitTestEvent &AEvenement,
                                           TShiftState Shift, TPoint APoint) {
  if (!AEvenement) return;
  std::vector<THtmlBlock *> blocs;
  std::vector<THtmlInLine *> inlines;
  FDocument->GetContentsAt(APoint, blocs, inlines);
  AEvenement(this, Shift, blocs, inlines);
}

// ---- hint ----

void TQvCustomHTMLViewer::ZoneHint(int X, int Y, QString &AHint) {
  std::vector<THtmlContent *> noeuds;
  // Walked backwards, so that among the nodes under the point the title of the one latest in the
  // list wins. OnHint comes last and runs even when no title was found.
  const auto &plats = FDocument->FlatChildNodes();
  for (auto it = plats.rbegin(); it != plats.rend(); ++it)
    if ((*it)->ZoneRect().Contains(TPoint(X, Y))) noeuds.push_back(*it);
  AHint.clear();
  for (THtmlContent *n : noeuds)
    if (!n->Title().isEmpty()) {
      AHint = n->Title();
      break;
    }
  if (OnHint) OnHint(this, noeuds, AHint);
}
