/*
 * Helpers for focus, dialog ownership and the layout of aligned children. Two size routines call
 * each other to go down through nested containers: one measures the children, the other adds the
 * container's own margins and padding. Stacking works the other way round, moving the controls
 * outwards from one edge of their parent. Both sides ask a container for its special layout
 * rectangle when it offers one. No state is kept between calls.
 */
#include "controls/outils/OutilsControles.h"

#include <algorithm>
#include <climits>

#include "controls/fiches/I_QvForm.h"
#include "controls/outils/I_ClientRectAtypique.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

bool DonnerLeFocus(TWinControl *AControl) {
  if (!AControl) return false;
  // A control that already has the focus is left alone, and one being destroyed or designed is
  // never asked to take it.
  if (!AControl->Focused() && !AControl->GetComponentState().Contains(csDestroying) &&
      !AControl->GetComponentState().Contains(csDesigning) && AControl->GetShowing() &&
      AControl->GetEnabled() && AControl->CanFocus()) {
    try {
      AControl->SetFocus();
    } catch (const EInvalidOperation &) {
    }
  }
  // Read back instead of assumed, because the request may have been skipped or refused.
  return AControl->Focused();
}

bool EstFicheModale(TCustomForm *AForm) {
  if (!AForm) return false;
  if (auto *qv = dynamic_cast<IQvForm *>(AForm)) return qv->EstModale();
  return AForm->GetFormState().Contains(fsModal);
}

TCustomForm *ObtenirFichePremierPlan(TCustomForm *AExclue) {
  TCustomForm *principale = Application ? Application->GetMainForm() : nullptr;
  if (principale) {
    // The screen's list is front-most first: what stands in front of the main form comes
    // before it, nearest last.
    TCustomForm *resultat = principale;
    // Stays -1 when the main form is not in the screen's list; the next loop then does not run and
    // the main form is the answer.
    int indice = -1;
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (Screen().GetForms(i) == principale) indice = i;
    for (int i = indice - 1; i >= 0; --i) {
      TCustomForm *f = Screen().GetForms(i);
      // The walk goes from the main form towards the front and each match replaces the last, so
      // the front-most one wins. With modal A, plain B, modal C, then the main form, C is taken
      // first and A is returned.
      if (f != AExclue && f->GetShowing() && EstFicheModale(f)) resultat = f;
    }
    return resultat;
  }
  TCustomForm *active = Screen().GetActiveForm();
  if (active && active != AExclue && active->GetShowing() && EstFicheModale(active)) return active;
  return nullptr;
}

namespace {
// Outer width of a control: its margins count only when it aligns with them, so 100 wide with
// margins of 3 on both sides gives 106.
int AvecMargesH(TControl *C) {
  return C->GetWidth() +
         (C->GetAlignWithMargins() ? C->GetMargins().GetLeft() + C->GetMargins().GetRight() : 0);
}
int AvecMargesV(TControl *C) {
  return C->GetHeight() +
         (C->GetAlignWithMargins() ? C->GetMargins().GetTop() + C->GetMargins().GetBottom() : 0);
}
}  // namespace

void CalculerTailleContenu(TWinControl *AConteneur, bool ARecursif, TSize &ATaille) {
  ATaille = TSize();
  if (!AConteneur) return;
  int haut = 0, bas = 0, gauche = 0, droite = 0;
  int largeurTravers = 0, hauteurTravers = 0, largeurClient = 0, hauteurClient = 0;
  int droiteLibre = 0, basLibre = 0;
  for (int i = 0; i < AConteneur->GetControlCount(); ++i) {
    TControl *c = AConteneur->GetControls(i);
    if (!c->GetVisible()) continue;
    int largeur = AvecMargesH(c);
    int hauteur = AvecMargesV(c);
    // A child container's own content, when larger, stands for its cross sizes.
    int largeurContenu = largeur, hauteurContenu = hauteur;
    auto *sous = dynamic_cast<TWinControl *>(c);
    // Only a windowed child that has children of its own is measured inside, which also ends the
    // recursion.
    const bool contribue = ARecursif && sous && sous->GetControlCount() > 0;
    if (contribue) {
      TSize t;
      CalculerTailleContenuAvecMarges(sous, true, t);
      // The content can only enlarge the child: a panel 200 wide whose content needs 260 counts as
      // 260, one whose content needs 150 stays at 200.
      largeurContenu = std::max(largeur, t.cx);
      hauteurContenu = std::max(hauteur, t.cy);
    }
    switch (c->GetAlign()) {
      case alTop:
      case alBottom:
        (c->GetAlign() == alTop ? haut : bas) += hauteur;
        largeurTravers = contribue ? std::max(largeurTravers, largeurContenu) : largeur;
        break;
      case alLeft:
      case alRight:
        (c->GetAlign() == alLeft ? gauche : droite) += largeur;
        hauteurTravers = contribue ? std::max(hauteurTravers, hauteurContenu) : hauteur;
        break;
      case alClient:
        largeurClient = contribue ? std::max(largeurClient, largeurContenu) : largeur;
        hauteurClient = contribue ? std::max(hauteurClient, hauteurContenu) : hauteur;
        break;
      case alNone:
        // Free-placed children count by their far edge from the container's origin, so the empty
        // space before them is included and their margins are not.
        droiteLibre = std::max(droiteLibre, c->GetLeft() + c->GetWidth());
        basLibre = std::max(basLibre, c->GetTop() + c->GetHeight());
        break;
      // Children with another alignment add nothing to the size.
      default:
        break;
    }
  }
  ATaille.cx = std::max(largeurTravers, gauche + largeurClient + droite);
  // When strips at top or bottom meet columns at the sides, the columns stand between the strips,
  // so the strip heights are added to the tallest column. A top strip of 30, a left column of 100
  // and a client child of 80 give 130.
  if (gauche + droite == 0 || haut + bas == 0)
    ATaille.cy = std::max(hauteurTravers, haut + hauteurClient + bas);
  else
    ATaille.cy = std::max(hauteurTravers, hauteurClient) + haut + bas;
  if (droiteLibre > 0 || basLibre > 0) {
    if (auto *atypique = dynamic_cast<IClientRectAtypique *>(AConteneur)) {
      TRect r;
      atypique->GetClientRectAtypique(r);
      // Far edges are client coordinates; taking off the rectangle's origin turns them into an
      // extent inside it. An edge at 90 with the rectangle starting at 20 needs 70.
      droiteLibre -= r.Left;
      basLibre -= r.Top;
    }
    ATaille.cx = std::max(ATaille.cx, droiteLibre);
    ATaille.cy = std::max(ATaille.cy, basLibre);
  }
}

void CalculerTailleContenuAvecMarges(TWinControl *AConteneur, bool ARecursif, TSize &ATaille) {
  CalculerTailleContenu(AConteneur, ARecursif, ATaille);
  // The size has already been reset to zero by the call above, so a null container yields an empty
  // size.
  if (!AConteneur) return;
  if (AConteneur->GetAlignWithMargins()) {
    TMargins &m = AConteneur->GetMargins();
    ATaille.cx += m.GetLeft() + m.GetRight();
    ATaille.cy += m.GetTop() + m.GetBottom();
  }
  TMargins &p = AConteneur->GetPadding();
  ATaille.cx += p.GetLeft() + p.GetRight();
  ATaille.cy += p.GetTop() + p.GetBottom();
}

int OrdonnerControles(const std::vector<TControl *> &AControles) {
  std::vector<TControl *> controles;
  for (TControl *c : AControles)
    if (c && c->GetParent()) controles.push_back(c);
  if (controles.empty()) return 0;
  TWinControl *parent = controles.front()->GetParent();
  const TAlign alignement = controles.front()->GetAlign();
  if (alignement != alTop && alignement != alBottom && alignement != alLeft &&
      alignement != alRight)
    return 0;
  // Checked before anything is moved, so a mixed list leaves the controls and their tab orders
  // untouched.
  for (TControl *c : controles)
    if (c->GetParent() != parent || c->GetAlign() != alignement) return 0;

  // The running edge where the next control goes. It grows for top and left and shrinks for bottom
  // and right, where the first control given ends up nearest the edge.
  int position = 0;
  if (auto *atypique = dynamic_cast<IClientRectAtypique *>(parent)) {
    TRect r;
    atypique->GetClientRectAtypique(r);
    position = alignement == alTop      ? r.Top
               : alignement == alBottom ? r.Bottom
               : alignement == alLeft   ? r.Left
                                        : r.Right;
  } else {
    TMargins &p = parent->GetPadding();
    position = alignement == alTop      ? p.GetTop()
               : alignement == alBottom ? parent->GetClientHeight() - p.GetBottom()
               : alignement == alLeft   ? p.GetLeft()
                                        : parent->GetClientWidth() - p.GetRight();
  }

  std::vector<TWinControl *> fenetres;
  int premierOrdre = INT_MAX;
  for (TControl *c : controles)
    if (auto *w = dynamic_cast<TWinControl *>(c); w && w->GetVisible()) {
      fenetres.push_back(w);
      premierOrdre = std::min(premierOrdre, w->GetTabOrder());
    }
  // Tab orders 4, 2 and 7 become 2, 3 and 4 in the given order. Without a visible windowed control
  // the loop does not run, and the INT_MAX start value is never used.
  for (size_t i = 0; i < fenetres.size(); ++i)
    fenetres[i]->SetTabOrder(premierOrdre + static_cast<int>(i));

  // Placed all at once: each move would otherwise realign the others before their turn.
  parent->DisableAlign();
  // Its destructor pairs the DisableAlign above on every way out, including an exception thrown
  // while a control is moved.
  struct TReactivation {
    TWinControl *p;
    ~TReactivation() { p->EnableAlign(); }
  } reactivation{parent};
  for (TControl *c : controles) {
    // Hidden controls keep their place and take no room in the stack.
    if (!c->GetVisible()) continue;
    const bool marges = c->GetAlignWithMargins();
    TMargins &m = c->GetMargins();
    switch (alignement) {
      case alTop:
        c->SetTop(position + (marges ? m.GetTop() : 0));
        // From 10, a control 20 high with margins of 3 goes to 13 and moves the edge to 36.
        position = c->GetTop() + c->GetHeight() + (marges ? m.GetBottom() : 0);
        break;
      case alBottom:
        c->SetTop(position - c->GetHeight() - (marges ? m.GetBottom() : 0));
        // From 300, a control 40 high with a bottom margin of 5 and a top margin of 3 goes to 255
        // and moves the edge to 252.
        position = c->GetTop() - (marges ? m.GetTop() : 0);
        break;
      case alLeft:
        c->SetLeft(position + (marges ? m.GetLeft() : 0));
        position = c->GetLeft() + c->GetWidth() + (marges ? m.GetRight() : 0);
        break;
      default:
        c->SetLeft(position - c->GetWidth() - (marges ? m.GetRight() : 0));
        position = c->GetLeft() - (marges ? m.GetLeft() : 0);
        break;
    }
  }
  return position;
}
