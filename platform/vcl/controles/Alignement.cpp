// Alignment of a windowed control's children: aligned controls take the edges of the client
// rectangle in the order top, bottom, left, right, client, then anchored controls follow the
// parent's size. Along an edge, controls come in the order they were aligned (the first one
// nearest the edge), as code that builds a form one control after another expects; a control
// given a place of its own goes where that place says, before the ones it equals when it moved.
#include <algorithm>

#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/Ecran.h"

namespace {
bool AuBord(TAlign AAlign) {
  return AAlign == alTop || AAlign == alBottom || AAlign == alLeft || AAlign == alRight;
}

// The distance of a control's place from its edge, as its bounds say.
int EcartAuBord(const TControl *AControl) {
  switch (AControl->GetAlign()) {
    case alTop:
      return AControl->GetTop();
    case alLeft:
      return AControl->GetLeft();
    case alBottom:
      return -(AControl->GetTop() + AControl->GetHeight());
    default:
      return -(AControl->GetLeft() + AControl->GetWidth());
  }
}

// Before the first shown control of its group that its place does not put it after; hidden
// ones keep their rank, their bounds being those of their last alignment.
void InsererSelonPlace(std::vector<TControl *> &AOrdre, TControl *AControl, bool AAvantEgaux) {
  const int ecart = EcartAuBord(AControl);
  auto it = std::find_if(AOrdre.begin(), AOrdre.end(), [&](TControl *autre) {
    if (autre->GetAlign() != AControl->GetAlign() || !autre->GetVisible()) return false;
    const int e = EcartAuBord(autre);
    return AAvantEgaux ? ecart <= e : ecart < e;
  });
  AOrdre.insert(it, AControl);
}
}  // namespace

void TWinControl::EntrerDansOrdreAlignes(TControl *AControl) {
  std::erase(FOrdreAlignes, AControl);
  if (!AuBord(AControl->GetAlign())) return;
  if (AControl->FPlaceDonnee)
    InsererSelonPlace(FOrdreAlignes, AControl, false);
  else
    FOrdreAlignes.push_back(AControl);
}

void TWinControl::ReclasserDansOrdreAlignes(TControl *AControl) {
  std::erase(FOrdreAlignes, AControl);
  if (AuBord(AControl->GetAlign())) InsererSelonPlace(FOrdreAlignes, AControl, true);
}

void TWinControl::DisableAlign() {
  ++FAlignLevel;
}

void TWinControl::EnableAlign() {
  if (FAlignLevel == 0) return;
  if (--FAlignLevel == 0 && FAlignEnAttente) AlignerControles(nullptr);
}

void TWinControl::Realign() {
  AlignerControles(nullptr);
}

void TWinControl::AlignerControles(TControl *AControl) {
  if (FAlignLevel > 0 || GetComponentState().Contains(csLoading) ||
      GetComponentState().Contains(csDestroying)) {
    FAlignEnAttente = true;
    return;
  }
  DisableAlign();
  FControlState.Include(csAligning);
  {
    // A failed alignment gives its level back without aligning again.
    auto niveau = ALaSortie([this] { --FAlignLevel; });
    const auto fin = ALaSortie([this] {
      FControlState.Exclude(csAligning);
      // What the moves of the children asked meanwhile is done already.
      FAlignEnAttente = false;
    });
    TRect r = GetClientRect();
    AlignControls(AControl, r);
    niveau.release();
  }
  EnableAlign();
  if (GetAutoSize()) AdjustSize();
}

void TWinControl::AdjustClientRect(TRect &Rect) {
  Rect.Left += FPadding.GetLeft();
  Rect.Top += FPadding.GetTop();
  Rect.Right -= FPadding.GetRight();
  Rect.Bottom -= FPadding.GetBottom();
}

void TWinControl::AlignControls(TControl *AControl, TRect &Rect) {
  AdjustClientRect(Rect);
  std::vector<TControl *> groupes[alCustom + 1];
  for (TControl *c : FOrdreAlignes)
    if (c->GetVisible()) groupes[c->GetAlign()].push_back(c);
  // The others in z-order, the moved control first.
  auto ajouter = [&](TControl *c) {
    if (AuBord(c->GetAlign())) return;
    if (c->GetAlign() == alNone || c->GetVisible()) groupes[c->GetAlign()].push_back(c);
  };
  if (AControl && AControl->GetParent() == this) ajouter(AControl);
  for (TControl *c : FControls)
    if (c != AControl) ajouter(c);
  for (TControl *c : FWinControls)
    if (c != AControl) ajouter(c);

  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
    for (TControl *c : groupes[a]) AlignerUn(c, a, Rect);
  if (!groupes[alCustom].empty()) AlignerPersonnalises(groupes[alCustom], Rect);
  for (TControl *c : groupes[alNone]) PositionnerAncre(c);
}

void TWinControl::AlignerUn(TControl *AControl, TAlign AAlign, TRect &ARect) {
  int ml = 0, mt = 0, mr = 0, mb = 0;
  if (AControl->GetAlignWithMargins()) {
    TMargins &m = AControl->GetMargins();
    ml = m.GetLeft();
    mt = m.GetTop();
    mr = m.GetRight();
    mb = m.GetBottom();
  }
  // Outer sizes, margins included.
  int largeur = ARect.Width();
  int hauteur = ARect.Height();
  if (largeur < 0 || AAlign == alLeft || AAlign == alRight)
    largeur = AControl->GetWidth() + ml + mr;
  if (hauteur < 0 || AAlign == alTop || AAlign == alBottom)
    hauteur = AControl->GetHeight() + mt + mb;
  int gauche = ARect.Left;
  int haut = ARect.Top;
  switch (AAlign) {
    case alTop:
      ARect.Top += hauteur;
      break;
    case alBottom:
      ARect.Bottom -= hauteur;
      haut = ARect.Bottom;
      break;
    case alLeft:
      ARect.Left += largeur;
      break;
    case alRight:
      ARect.Right -= largeur;
      gauche = ARect.Right;
      break;
    default:
      break;
  }
  PlacerParAlignement(AControl, gauche + ml, haut + mt, std::max(0, largeur - ml - mr),
                      std::max(0, hauteur - mt - mb));
  // A control that refused the size (constraints, CanResize) keeps its own; the others take
  // what it left.
  const int dl = largeur - (AControl->GetWidth() + ml + mr);
  const int dh = hauteur - (AControl->GetHeight() + mt + mb);
  switch (AAlign) {
    case alTop:
      ARect.Top -= dh;
      break;
    case alBottom:
      ARect.Bottom += dh;
      break;
    case alLeft:
      ARect.Left -= dl;
      break;
    case alRight:
      ARect.Right += dl;
      break;
    case alClient:
      ARect.Right += dl;
      ARect.Bottom += dh;
      break;
    default:
      break;
  }
}

void TWinControl::PositionnerAncre(TControl *AControl) {
  const TAnchors ancres = AControl->GetAnchors();
  if (ancres == TAnchors{akLeft, akTop}) return;
  const TRect client = GetClientRect();
  const TSize origine = AControl->FAncrageParent;
  if (origine.cx == 0 || origine.cy == 0) {
    // Placed before its parent had a size: the rule starts from now.
    AControl->MettreAJourAncrage();
    return;
  }
  const TRect b = AControl->FAncrageBornes;
  int gauche = b.Left, haut = b.Top, largeur = b.Width(), hauteur = b.Height();
  const int dx = client.Width() - origine.cx;
  const int dy = client.Height() - origine.cy;
  if (ancres.Contains(akRight)) {
    if (ancres.Contains(akLeft))
      largeur += dx;
    else
      gauche += dx;
  } else if (!ancres.Contains(akLeft)) {
    gauche = MulDiv(b.Left + b.Width() / 2, client.Width(), origine.cx) - largeur / 2;
  }
  if (ancres.Contains(akBottom)) {
    if (ancres.Contains(akTop))
      hauteur += dy;
    else
      haut += dy;
  } else if (!ancres.Contains(akTop)) {
    haut = MulDiv(b.Top + b.Height() / 2, client.Height(), origine.cy) - hauteur / 2;
  }
  PlacerParAlignement(AControl, gauche, haut, std::max(0, largeur), std::max(0, hauteur));
}

// Bounds given by the alignment do not change the control's rule of anchoring.
void TWinControl::PlacerParAlignement(TControl *AControl, int ALeft, int ATop, int AWidth,
                                      int AHeight) {
  AControl->FAncrageEnCours = true;
  const auto fin = ALaSortie([AControl] { AControl->FAncrageEnCours = false; });
  AControl->SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TWinControl::CustomAlignInsertBefore(TControl *C1, TControl *C2) {
  return OnAlignInsertBefore && OnAlignInsertBefore(this, C1, C2);
}

void TWinControl::CustomAlignPosition(TControl *Control, int &NewLeft, int &NewTop, int &NewWidth,
                                      int &NewHeight, TRect &AlignRect) {
  if (OnAlignPosition)
    OnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
}

void TWinControl::AlignerPersonnalises(std::vector<TControl *> &AControles, TRect &ARect) {
  // Each control goes before the first one it must precede; the others keep their order.
  std::vector<TControl *> ordre;
  for (TControl *c : AControles) {
    auto it = std::find_if(ordre.begin(), ordre.end(),
                           [&](TControl *autre) { return CustomAlignInsertBefore(c, autre); });
    ordre.insert(it, c);
  }
  for (TControl *c : ordre) {
    int l = c->GetLeft(), t = c->GetTop(), w = c->GetWidth(), h = c->GetHeight();
    CustomAlignPosition(c, l, t, w, h, ARect);
    PlacerParAlignement(c, l, t, w, h);
  }
}
