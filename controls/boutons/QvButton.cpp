// The push button that sizes itself to its caption and keeps its alignment group packed.
#include <algorithm>
#include <vector>

#include "controls/boutons/QvStdCtrls.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"

namespace {
// Pixels at 96 DPI, scaled by AjusterTaille and AlignerGroupe before use.
constexpr int MargeLateraleBouton = 15;
constexpr int MargeVerticaleBouton = 8;
constexpr int EcartGroupeBoutons = 6;
}  // namespace

TQvButton::TQvButton(TComponent *AOwner) : TButton(AOwner) {
  InitialiserBouton(this);
  InitialiserPoliceDefaut(GetFont());
  SetParentFont(false);
}

void TQvButton::SetAutoSize(bool AValeur) {
  FAutoSizeBouton = AValeur;
  if (AValeur) AjusterTaille();
}

// Measures the caption and sets the size from it, not below the default width and height. The side
// margin counts twice, the vertical one once for top and bottom together: at 96 DPI a text 80 wide
// asks for 110.
void TQvButton::AjusterTaille() {
  if (GetComponentState().Contains(csLoading) || !FAutoSizeBouton) return;
  const int ppi = GetCurrentPPI();
  const auto s = [ppi](int v) { return MettreALEchelleDPI(v, ppi); };
  TSize texte;
  MesurerTexteRect(GetFont(), GetCaption(), Rect(0, 0, GetWidth(), 0), texte, ppi, DT_NOPREFIX);
  const int largeur = std::max(2 * s(MargeLateraleBouton) + texte.cx, s(LargeurBoutonDefaut));
  const int hauteur = std::max(s(MargeVerticaleBouton) + texte.cy, s(HauteurBoutonDefaut));
  // A right-justified button keeps its right edge: left 100 and width 80 growing to 110 gives left
  // 70.
  const int gauche =
      FGroupeAlignement == taRightJustify ? GetLeft() + GetWidth() - largeur : GetLeft();
  SetBounds(gauche, GetTop(), largeur, hauteur);
  if (FGroupeAlignementIndex != -1) AlignerGroupe();
}

// Copies the side straight into the fields of the group's other buttons; nothing moves before
// AlignerGroupe next runs.
void TQvButton::SetGroupeAlignement(TLeftRight AValeur) {
  FGroupeAlignement = AValeur;
  if (FGroupeAlignementIndex == -1 || !GetParent()) return;
  TWinControl *parent = GetParent();
  for (int i = 0; i < parent->GetControlCount(); ++i)
    if (auto *b = dynamic_cast<TQvButton *>(parent->GetControls(i));
        b && b != this && b->FGroupeAlignementIndex == FGroupeAlignementIndex)
      b->FGroupeAlignement = AValeur;
}

void TQvButton::SetGroupeAlignementIndex(int AValeur) {
  FGroupeAlignementIndex = AValeur;
  if (AValeur != -1) AlignerGroupe();
}

// The group is whatever siblings share the index, collected anew at each call, so no list has to
// be kept up.
void TQvButton::AlignerGroupe() {
  TWinControl *parent = GetParent();
  if (!parent || FGroupeAlignementIndex == -1) return;
  std::vector<TQvButton *> groupe;
  for (int i = 0; i < parent->GetControlCount(); ++i)
    if (auto *b = dynamic_cast<TQvButton *>(parent->GetControls(i));
        b && b->FGroupeAlignementIndex == FGroupeAlignementIndex)
      groupe.push_back(b);
  // A right-justified group keeps its right edges: ordered by them, a button that grew past its
  // left neighbour's left edge is still packed on its right.
  const bool aDroite = FGroupeAlignement != taLeftJustify;
  const auto bord = [aDroite](const TQvButton *b) {
    return aDroite ? b->GetLeft() + b->GetWidth() : b->GetLeft();
  };
  std::stable_sort(groupe.begin(), groupe.end(),
                   [&bord](const TQvButton *a, const TQvButton *b) { return bord(a) < bord(b); });
  const int ecart = MettreALEchelleDPI(EcartGroupeBoutons, GetCurrentPPI());
  const int n = static_cast<int>(groupe.size());
  if (!aDroite) {
    // The first button is the anchor. Going left to right, each button moved is placed from a
    // neighbour already in place: left 10 and width 50 put the next at 66 with a gap of 6.
    for (int i = 1; i < n; ++i) {
      TQvButton *b = groupe[i];
      if (b == this || b->GetLeft() >= GetLeft())
        b->SetLeft(groupe[i - 1]->GetLeft() + groupe[i - 1]->GetWidth() + ecart);
    }
  } else {
    // The mirror image: the rightmost button is the anchor and the loop runs leftwards.
    for (int i = n - 2; i >= 0; --i) {
      TQvButton *b = groupe[i];
      if (b == this || bord(b) <= bord(this))
        b->SetLeft(groupe[i + 1]->GetLeft() - ecart - b->GetWidth());
    }
  }
}

void TQvButton::Click() {
  if (!GetActionLink()) {
    TButton::Click();
    return;
  }
  // The action may take long or open a dialog: a second click meanwhile must not run it again.
  SetEnabled(false);
  Repaint();
  // The destructor also runs when the action throws, so the button does not stay disabled.
  struct TReactivation {
    TQvButton *bouton;
    ~TReactivation() {
      bouton->SetEnabled(true);
      bouton->Repaint();
    }
  } reactivation{this};
  TButton::Click();
}

void TQvButton::ChangeScale(int M, int D) {
  TButton::ChangeScale(M, D);
  if (FAutoSizeBouton) AjusterTaille();
}

// TButton::Loaded ends the csLoading state, in which AjusterTaille returns at once; the sizing put
// off during loading happens here.
void TQvButton::Loaded() {
  TButton::Loaded();
  AjusterTaille();
}

void TQvButton::WndProc(TMessage &Message) {
  TButton::WndProc(Message);
  // Comes after the base has handled the message, so that the new caption or font is measured.
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) AjusterTaille();
}
