/*
 * Works in pixels along one axis, while the grid only moves by whole rows or columns. The base
 * class sums the item sizes to get the bar's range and to turn each scroll code into a first
 * visible item; the two derived classes supply the sizes and counts from the grid. Fixed items
 * take room from the page but are not part of the range. Defiler moves the grid and rewrites the
 * bar's position together, and BrancherAscenseurs links it to the bars' events.
 */
#include <algorithm>

#include "controls/boutons/QvStdCtrls.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/QvSkinListe.h"
#include "listgrid/grille/liste/VelmoListe.h"

RESOURCESTRING(QvSkinListe_RS_HintZoom,
               u"Zoom : maintenir la touche Ctrl enfoncée puis<ul><li>Molette souris</li><li>ou "
               u"Touches du clavier +/-</li><li>0 pour revenir à 100%</li></ul>");

namespace {
constexpr int ZoomMax = 6;
}  // namespace

TQvAscenseurListe::TQvAscenseurListe(TQvCustomSkinListe *AListe, TQvScrollBar *ABarre)
    : FListe(AListe), FBarre(ABarre) {}

TVelmoListe *TQvAscenseurListe::Grille() const {
  return FListe->GetGrille();
}

// A hidden item has size 0 and loses its line too: with a line of 1, a row of 20 counts 21 and a
// hidden one 0.
int TQvAscenseurListe::Cumul(int ARang) const {
  const int t = TailleElement(ARang);
  return t > 0 ? t + Trait() : 0;
}

// Pixels scrolled past when ARang comes first; 0 for the first item after the fixed ones.
int TQvAscenseurListe::Decalage(int ARang) const {
  int total = 0;
  for (int i = NombreFixes(); i < ARang; ++i) total += Cumul(i);
  return total;
}

int TQvAscenseurListe::TailleTotale() const {
  int total = 0;
  // Three rows of 20 with a line of 1 add up to 63, then give 62.
  for (int i = NombreFixes(); i < Nombre(); ++i) total += Cumul(i);
  // No line after the last item.
  return std::max(0, total - (total > 0 ? Trait() : 0));
}

// With a client height of 100, a fixed row of 21 and ten rows of 21, line included, the range is
// 209 and the page 79, so the bar is enabled. The minimum of 1 gives an empty list a page equal to
// its range, which disables the bar.
void TQvAscenseurListe::MettreAJourPlage() {
  int fixes = 0;
  for (int i = 0; i < NombreFixes(); ++i) fixes += Cumul(i);
  const int total = std::max(1, TailleTotale());
  const int page = std::max(1, std::min(total, std::max(0, TailleClient() - fixes)));
  const bool actif = page < total;
  FBarre->SetEnabled(actif);
  if (actif) FBarre->SetParametres(0, total, page, std::min(Decalage(PremierVisible()), total));
}

void TQvAscenseurListe::MettreAJourPosition() {
  if (!FBarre->GetEnabled()) return;
  FBarre->SetParametres(FBarre->GetMin(), FBarre->GetMax(), FBarre->GetPageSize(),
                        Decalage(PremierVisible()));
}

void TQvAscenseurListe::Haut(int &APosition) {
  APosition = 0;
  DefinirPremierVisible(NombreFixes());
}

// Goes back from the last item until the room is used up. With 79 pixels and rows of 21, the rest
// goes 58, 37, 16, -5: the fourth row from the end does not fit, so the last three are shown. When
// everything fits, the grid stays where it is.
void TQvAscenseurListe::Bas(int &APosition) {
  APosition = FBarre->GetMax() - FBarre->GetPageSize() + Trait();
  int fixes = 0;
  for (int i = 0; i < NombreFixes(); ++i) fixes += Cumul(i);
  int reste = TailleClient() - fixes;
  for (int i = Nombre() - 1; i >= NombreFixes(); --i) {
    reste -= Cumul(i);
    if (reste < 0) {
      DefinirPremierVisible(i + 1);
      return;
    }
  }
}

void TQvAscenseurListe::Defiler(TScrollCode ACode, int &APosition) {
  const int n0 = NombreFixes(), n = Nombre(), c = TailleClient();
  int f = PremierVisible();
  int fixes = 0;
  for (int i = 0; i < n0; ++i) fixes += Cumul(i);
  switch (ACode) {
    case scLineUp: {
      if (f <= n0) return Haut(APosition);
      const int off = Decalage(f);
      for (int i = f - 1; i >= n0; --i)
        if (TailleElement(i) > 0) {
          DefinirPremierVisible(i);
          // This is also Decalage(i), because the items jumped over between i and f have no size.
          APosition = off - TailleElement(i) - Trait();
          return;
        }
      return Haut(APosition);
    }
    case scLineDown: {
      if (f >= n) return;
      while (f < n - 1 && TailleElement(f) == 0) ++f;
      // Moves on by one item only while something overflows the client area; otherwise the end is
      // reached. With 100 pixels and 21 fixed, three remaining rows of 21 make 84 and fit, a
      // fourth makes 105.
      int somme = fixes;
      for (int i = f; i < n; ++i) {
        somme += Cumul(i);
        if (somme > c) {
          DefinirPremierVisible(f + 1);
          APosition = Decalage(f) + TailleElement(f) + Trait();
          return;
        }
      }
      return Bas(APosition);
    }
    case scPageUp: {
      const int off = Decalage(f);
      // Less than a page lies above, so the top is reached.
      if (off <= c - fixes) return Haut(APosition);
      int somme = 0;
      for (int i = f - 1; i >= n0; --i) {
        somme += Cumul(i);
        if (somme > c - fixes) {
          // Item i no longer fits in the page and is taken back out of the sum. From offset 147,
          // with 79 pixels of room and rows of 21, the sum stops at 84 and the position becomes
          // 147 - 63 = 84.
          const int position = off - (somme - TailleElement(i) - Trait());
          if (position <= 0) return Haut(APosition);
          DefinirPremierVisible(i + 1);
          APosition = position;
          return;
        }
      }
      return Haut(APosition);
    }
    case scPageDown: {
      const int off = Decalage(f);
      int somme = 0;
      for (int i = f; i < n; ++i) {
        somme += Cumul(i);
        if (somme > c - fixes) {
          if (TailleTotale() - c <= off + somme) return Bas(APosition);
          // The item that overflowed the page becomes the first one, so a row cut at the bottom is
          // shown again at the top. If the very first scrollable item overflows alone, the maximum
          // still moves on to the next.
          const int premier = std::max(n0 + 1, i);
          DefinirPremierVisible(premier);
          APosition = Decalage(premier);
          return;
        }
      }
      return Bas(APosition);
    }
    case scPosition:
    case scTrack: {
      if (APosition >= FBarre->GetMax() - FBarre->GetPageSize() + 1) return Bas(APosition);
      int avant = 0, trouve = -1;
      for (int i = n0; i < n; ++i) {
        // Finds the item under the pixel: with rows of 21, position 50 falls in the third, which
        // starts at 42, and 42 is written back. A hidden item adds nothing and is never chosen.
        if (avant + Cumul(i) > APosition) {
          trouve = i;
          break;
        }
        avant += Cumul(i);
      }
      if (trouve < 0) return;
      if (trouve == n0) return Haut(APosition);
      int suite = 0;
      for (int i = trouve; i < n; ++i) suite += Cumul(i);
      // When all that follows fits in the page, going to the end avoids an empty area under the
      // last item.
      if (suite <= c - fixes) return Bas(APosition);
      DefinirPremierVisible(trouve);
      APosition = avant;
      return;
    }
    case scTop:
      return Haut(APosition);
    case scBottom:
      return Bas(APosition);
    // The position is realigned by the bar's OnEndScroll handler instead.
    case scEndScroll:
      return;
  }
}

int TQvAscenseurVListe::TailleElement(int ARang) const {
  if (ARang < 0 || ARang >= Grille()->GetRowCount()) return 0;
  return Grille()->HauteurLigne(ARang);
}

void TQvAscenseurVListe::DefinirPremierVisible(int ARang) {
  // Fixed rows cannot scroll, and Haut passes a rank equal to Nombre() when there are only fixed
  // ones.
  if (ARang < NombreFixes() || ARang >= Nombre()) return;
  Grille()->SetTopRow(ARang);
}

int TQvAscenseurVListe::NombreFixes() const {
  return Grille()->GetFixedRows();
}
int TQvAscenseurVListe::Nombre() const {
  return Grille()->GetRowCount();
}
int TQvAscenseurVListe::PremierVisible() const {
  return Grille()->GetTopRow();
}
int TQvAscenseurVListe::TailleClient() const {
  return Grille()->GetClientHeight();
}

int TQvAscenseurVListe::Trait() const {
  const TListOptions o = Grille()->GetOptions();
  // Either option is enough for the line to be counted on every visible row, fixed or not.
  return o.Contains(goHorzLine) || o.Contains(goFixedHorzLine) ? Grille()->GetListLineWidth() : 0;
}

int TQvAscenseurHListe::TailleElement(int ARang) const {
  if (ARang < 0 || ARang >= Grille()->GetColCount()) return 0;
  return Grille()->LargeurColonne(ARang);
}

void TQvAscenseurHListe::DefinirPremierVisible(int ARang) {
  if (ARang < NombreFixes() || ARang >= Nombre()) return;
  Grille()->SetLeftCol(ARang);
}

int TQvAscenseurHListe::NombreFixes() const {
  return Grille()->GetFixedCols();
}
int TQvAscenseurHListe::Nombre() const {
  return Grille()->GetColCount();
}
int TQvAscenseurHListe::PremierVisible() const {
  return Grille()->GetLeftCol();
}
int TQvAscenseurHListe::TailleClient() const {
  return Grille()->GetClientWidth();
}

int TQvAscenseurHListe::Trait() const {
  const TListOptions o = Grille()->GetOptions();
  return o.Contains(goVertLine) || o.Contains(goFixedVertLine) ? Grille()->GetListLineWidth() : 0;
}

// The handlers hold plain pointers to the list and its two scrollers, so the bars must not raise
// events once these are destroyed.
void TQvSkinListe::BrancherAscenseurs() {
  FAscenseurV = std::make_unique<TQvAscenseurVListe>(this, GetBarreVerticale());
  FAscenseurH = std::make_unique<TQvAscenseurHListe>(this, GetBarreHorizontale());
  for (TQvButton *b : {GetBoutonZoomMoins(), GetBoutonZoomPlus()}) {
    b->SetHint(QString::fromUtf16(MarqueurHtml) + LoadResString(QvSkinListe_RS_HintZoom));
    b->SetShowHint(true);
  }
  for (TQvAscenseurListe *a : {static_cast<TQvAscenseurListe *>(FAscenseurV.get()),
                               static_cast<TQvAscenseurListe *>(FAscenseurH.get())}) {
    TQvScrollBar *b = a->GetBarre();
    b->OnScroll = [a](TComponent *, TScrollCode ACode, int &APosition) {
      a->Defiler(ACode, APosition);
    };
    b->OnBeginScroll = [this](TComponent *ASender) {
      // Tested at each event, so a form may set or clear its handler at any time.
      if (OnBeginScroll) OnBeginScroll(ASender);
    };
    b->OnEndScroll = [this, a](TComponent *ASender) {
      // The thumb is put back on an item's start before the form's handler runs.
      a->MettreAJourPosition();
      if (OnEndScroll) OnEndScroll(ASender);
    };
  }
}

void TQvSkinListe::MettreAJourBarres() {
  // The grid raises its first top-left change while the list is being made.
  if (!GetGrille() || !FAscenseurV) return;
  FAscenseurV->MettreAJourPlage();
  FAscenseurH->MettreAJourPlage();
  GetBoutonZoomMoins()->SetEnabled(GetGrille()->GetZoom() > 1);
  // ZoomBloque only prevents enlarging; reducing stays possible down to 1.
  GetBoutonZoomPlus()->SetEnabled(!ZoomBloque && GetGrille()->GetZoom() < ZoomMax);
}
