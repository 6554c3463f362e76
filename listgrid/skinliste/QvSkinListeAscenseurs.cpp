// The list's two bars: skinned panels around its scroll bars that translate pixel positions into
// the grid's first visible row or column, the bottom bar's captions and zoom buttons and their
// layout, and the list's wiring of both.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/liste/TaillePoliceListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"

// The text holds HTML tags but not the marker that goes with them; the bottom bar's constructor
// puts MarqueurHtml in front before setting it as a hint.
RESOURCESTRING(QvSkinListe_RS_HintZoom,
               u"Zoom : maintenir la touche Ctrl enfoncée puis<ul><li>Molette souris</li><li>ou "
               u"Touches du clavier +/-</li><li>0 pour revenir à 100%</li></ul>");

namespace {
// The scroll bar counts in int: a longer extent stops at its end.
int EnPixels(int64_t ALongueur) {
  // Clamping comes before the cast, so a sum beyond the int range gives the largest int instead of
  // wrapping, and a negative one gives 0.
  return int(std::clamp<int64_t>(ALongueur, 0, std::numeric_limits<int>::max()));
}
}  // namespace

// Takes a scroll bar that already exists, moves it inside this panel and routes its events here.
// The handlers capture this, so the panel must live as long as the bar can raise events.
TQvAscenseurListe::TQvAscenseurListe(TQvSkinListe *AListe, TQvScrollBar *ABarre,
                                     const QString &ANom, const QString &ANomBarre)
    : TQvCustomSkinPanel(AListe), FListe(AListe), FBarre(ABarre) {
  SetName(ANom);
  SetCaption(QString());
  SetParentColor(false);
  SetColor(CouleurFondGrise());
  SetParent(AListe);
  FBarre->SetName(ANomBarre);
  FBarre->SetParent(this);
  // An open editor stays over the cell it edits: the content never scrolls under it.
  FBarre->OnBeforeChange = [this](TComponent *, bool &AAccept) {
    if (Grille()->GetEditeurOuvert()) AAccept = false;
  };
  FBarre->OnScroll = [this](TComponent *, TScrollCode ACode, int &APosition) {
    if (Grille()->GetEditeurOuvert()) {
      // Writing the current position back keeps the thumb where it is while the content stays put.
      APosition = FBarre->GetPosition();
      return;
    }
    Defiler(ACode, APosition);
  };
  FBarre->OnBeginScroll = [this](TComponent *) {
    if (FListe->OnBeginScroll) FListe->OnBeginScroll(this);
  };
  FBarre->OnEndScroll = [this](TComponent *) {
    // Realigns the thumb on the start of the first visible item once the scroll is over, before
    // the list's own handler runs.
    MettreAJourPosition();
    if (FListe->OnEndScroll) FListe->OnEndScroll(this);
  };
}

TVelmoListe *TQvAscenseurListe::Grille() const {
  return FListe->GetGrille();
}

void TQvAscenseurListe::Paint() {
  TQvCustomSkinPanel::Paint();
  TCanvas *c = GetCanvas();
  c->GetBrush()->SetColor(CouleurBordure());
  // The whole panel takes the border colour. The child controls are laid out one pixel from the
  // edges and from each other, so what shows between them reads as thin lines.
  c->FillRect(GetClientRect());
}

void TQvAscenseurListe::DoPostResize() {
  TQvCustomSkinPanel::DoPostResize();
  DisposerControles();
}

void TQvAscenseurListe::ApresCreationFenetre() {
  DisposerControles();
}

int TQvAscenseurListe::TailleFixes() const {
  int fixes = 0;
  for (int i = 0; i < NombreFixes(); ++i) fixes += Cumul(i);
  return fixes;
}

// Size of an item as the scroll range counts it. Unlike Cumul, it may keep the line of a hidden
// item when TraitSiVide() says so: with a 1-pixel line, a zero-size item then counts 1 here and 0
// in Cumul.
int TQvAscenseurListe::CumulEtendue(int ARang) const {
  const int t = TailleElement(ARang);
  return t > 0 || TraitSiVide() ? t + Trait() : 0;
}

// A hidden item, of size 0, takes no room at all, not even its line. A 20-pixel item with a
// 1-pixel line takes 21.
int TQvAscenseurListe::Cumul(int ARang) const {
  const int t = TailleElement(ARang);
  return t > 0 ? t + Trait() : 0;
}

// Distance from the first scrollable item to the start of ARang, so the first scrollable item is
// at 0. Fixed items are left out because they never scroll.
int TQvAscenseurListe::Decalage(int ARang) const {
  return EnPixels(SommeCumuls(NombreFixes(), ARang, false));
}

// Length of the scrollable items only. Three 20-pixel items with 1-pixel lines add up to 63, and
// dropping the final line gives 62.
int TQvAscenseurListe::TailleTotale() const {
  const int64_t total = SommeCumuls(NombreFixes(), Nombre(), true);
  // No line after the last item.
  return EnPixels(std::max<int64_t>(0, total - (total > 0 ? Trait() : 0)));
}

int64_t TQvAscenseurListe::SommeCumuls(int ADebut, int AFin, bool AEtendue) const {
  int64_t total = 0;
  for (int i = ADebut; i < AFin; ++i) total += AEtendue ? CumulEtendue(i) : Cumul(i);
  return total;
}

// Finds the item that covers a pixel offset, counted from the first scrollable item. With 20-pixel
// items and 1-pixel lines, offset 20 still belongs to the first item and 21 to the next visible
// one: a hidden item adds nothing to the sum, so it is passed over. Returns Nombre() when the
// offset lies past the end.
int TQvAscenseurListe::PremierApres(int64_t APosition) const {
  int64_t avant = 0;
  for (int i = NombreFixes(); i < Nombre(); ++i) {
    avant += Cumul(i);
    if (avant > APosition) return i;
  }
  return Nombre();
}

// Recomputes range and page from the current sizes. Both are at least 1 and the page never exceeds
// the total, so an empty list gives 1 and 1 and the bar is disabled. A disabled bar keeps its
// former range.
void TQvAscenseurListe::MettreAJourPlage() {
  const int total = std::max(1, TailleTotale());
  const int page = std::max(1, std::min(total, EtendueVisible()));
  const bool actif = page < total;
  // Must come before MettreAJourPosition, which does nothing on a disabled bar.
  FBarre->SetEnabled(actif);
  if (actif) FBarre->SetParametres(0, total, page, std::min(FBarre->GetPosition(), total));
  MettreAJourPosition();
}

void TQvAscenseurListe::MettreAJourPosition() {
  if (!FBarre->GetEnabled() || Nombre() <= 1) return;
  // Summed with the extended sizes, as TailleTotale does, so that position and range share one
  // scale. Decalage would leave out the lines kept for hidden items.
  const int position = EnPixels(SommeCumuls(NombreFixes(), PremierVisible(), true));
  FBarre->SetParametres(FBarre->GetMin(), FBarre->GetMax(), FBarre->GetPageSize(), position);
}

void TQvAscenseurListe::Haut(int &APosition) {
  APosition = 0;
  DefinirPremierVisible(NombreFixes());
}

// Looks for the first item from which everything down to the last fits in the view. With a
// 100-pixel client area, 21 pixels of fixed items and 21 pixels per item, 79 remain: three items
// leave 16, the fourth gives -5, so the third from the end becomes first. If all items fit, the
// first visible one is not changed.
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

// Turns a scroll request into a first visible item, then writes that item's offset into APosition
// so that the thumb lands on an item boundary. The view always starts on a whole item, whatever
// pixel the bar asked for.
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
          // Hidden items skipped on the way have no width in the offsets, so removing the size and
          // line of item i alone gives its own offset.
          APosition = off - TailleElement(i) - Trait();
          return;
        }
      return Haut(APosition);
    }
    case scLineDown: {
      if (f >= n) return;
      while (f < n - 1 && TailleElement(f) == 0) ++f;
      // Sums the fixed items and everything from f onwards. As soon as the sum exceeds the client
      // area, something remains out of view and one step is possible; otherwise the end is already
      // showing and Bas settles the position.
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
      // When no more than one page lies before the first visible item, the page up goes straight
      // to the start.
      if (off <= c - fixes) return Haut(APosition);
      int somme = 0;
      for (int i = f - 1; i >= n0; --i) {
        somme += Cumul(i);
        if (somme > c - fixes) {
          // Item i is the one that no longer fits, so the new page starts just after it, and its
          // size is taken back out of the sum. With 21 pixels per item, a 100-pixel page and an
          // offset of 210, five items make 105: the position becomes 210 - 84 = 126, six items
          // from the start.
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
          // Stops at the end when what would follow this page is no more than a view away, so that
          // the last page stays full.
          if (TailleTotale() - c <= off + somme) return Bas(APosition);
          // Item i is the one cut by the edge of the view; it becomes the first of the next page
          // and can be read whole. The lower bound matters when the first scrollable item alone
          // exceeds the page: i would then be that same item, and the page down would not leave
          // it.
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
      // Max less page size plus 1 is the furthest position the thumb reaches, so it means the end
      // even if no item starts there.
      if (APosition >= FBarre->GetMax() - FBarre->GetPageSize() + 1) return Bas(APosition);
      const int trouve = PremierApres(APosition);
      if (trouve >= n) return;
      if (trouve == n0) return Haut(APosition);
      // If everything from the item found already fits, starting there would leave a blank after
      // the last item; Bas picks an earlier start. Otherwise the thumb snaps: with 21 pixels per
      // item, a request for 50 finds the third item and becomes 42.
      if (SommeCumuls(trouve, n, false) <= c - fixes) return Bas(APosition);
      DefinirPremierVisible(trouve);
      APosition = Decalage(trouve);
      return;
    }
    case scTop:
      return Haut(APosition);
    case scBottom:
      return Bas(APosition);
    case scEndScroll:
      return;
  }
}

TQvAscenseurVListe::TQvAscenseurVListe(TQvSkinListe *AListe, TQvScrollBar *ABarre)
    : TQvAscenseurListe(AListe, ABarre, QStringLiteral("AscenseurV"), QStringLiteral("ScrollV")) {
  SetWidth(AListe->GetLargeurAscenseurV());
}

// Creates the button on first request and keeps it in its slot, so later calls return the same
// one. BoutonsDansLOrdre reads the slots directly and therefore never creates a button.
TQvFlatBoutonImage *TQvAscenseurVListe::GetBoutonInterne(TypeBoutonInterne AType) {
  TQvFlatBoutonImage *&b = FBoutons[AType];
  if (b) return b;
  b = CreerBoutonInterne(Liste(), this, AType);
  if (AType == bExport) Liste()->PreparerMenuExport(b);
  return b;
}

// This order drives both the stacking from top to bottom and the tab order. Buttons not yet
// created and hidden ones are left out, so they leave no gap.
std::vector<TWinControl *> TQvAscenseurVListe::BoutonsDansLOrdre() const {
  std::vector<TWinControl *> boutons;
  const auto ajouter = [&](TWinControl *b) {
    if (b && b->GetVisible()) boutons.push_back(b);
  };
  for (TypeBoutonInterne g :
       {bRecherche, bCle, bCrayon, bPlus, bPoubelle, bDeploiement, bStat, bCumulEnListe})
    ajouter(FBoutons[g]);
  // The no-grouping button first, then the levels from 1 to N.
  for (int slot = NombreSlotsNiveaux - 1; slot >= 0; --slot)
    ajouter(Liste()->GetBoutonNiveau(slot));
  for (TQvFlatBoutonImage *b : BoutonsSupplementaires()) ajouter(b);
  for (TypeBoutonInterne g : {bExport, bImport, bFlecheHaut, bFlecheBas, bVisuTableAff})
    ajouter(FBoutons[g]);
  return boutons;
}

// Must give the same y as DisposerControles reaches after its last button. A panel 18 wide has
// 16-pixel square buttons, each followed by 1 pixel: with three of them the bar starts at 1 + 3 *
// 17 = 52.
int TQvAscenseurVListe::HautBarre() const {
  return 1 + int(BoutonsDansLOrdre().size()) * (std::max(0, GetWidth() - 2) + 1);
}

int TQvAscenseurVListe::HauteurMinimale() const {
  return HautBarre() + 2 * GetBarre()->GetWidth();
}

void TQvAscenseurVListe::DisposerControles() {
  const int cote = std::max(0, GetWidth() - 2);
  int y = 1;
  int ordre = 0;
  for (TWinControl *b : BoutonsDansLOrdre()) {
    b->SetBounds(1, y, cote, cote);
    b->SetTabOrder(ordre++);
    y += cote + 1;
  }
  TQvScrollBar *barre = GetBarre();
  if (!barre->GetVisible()) return;
  // The bar takes the height left under the buttons, less one pixel for the bottom border, and
  // nothing when the buttons fill the panel.
  barre->SetBounds(1, y, cote, std::max(0, GetHeight() - y - 1));
  barre->SetTabOrder(ordre);
}

// The panel shows as long as one of its controls is visible. The controls are laid out again each
// time, since a button may have come or gone, but the list is realigned only when the panel itself
// appears or disappears. During a list update the work is handed to DiffererBarres.
void TQvAscenseurVListe::MettreAJourVisibilite() {
  if (Liste()->EnMiseAJour()) return Liste()->DiffererBarres();
  bool visible = false;
  for (int i = 0; i < GetControlCount(); ++i) visible = visible || GetControls(i)->GetVisible();
  DisposerControles();
  if (visible == GetVisible()) return;
  SetVisible(visible);
  Liste()->Realigner();
}

int TQvAscenseurVListe::TailleElement(int ARang) const {
  if (ARang < 0 || ARang >= Grille()->GetRowCount()) return 0;
  return Grille()->HauteurLigne(ARang);
}

int64_t TQvAscenseurVListe::SommeCumuls(int ADebut, int AFin, bool) const {
  // A hidden row keeps no line: the extent and the offsets count rows alike.
  return Grille()->HauteurCumulee(std::max(ADebut, 0), std::min(AFin, Nombre()), Trait());
}

int TQvAscenseurVListe::PremierApres(int64_t APosition) const {
  return Grille()->LigneAuDecalage(APosition, Trait());
}

void TQvAscenseurVListe::DefinirPremierVisible(int ARang) {
  // Refuses fixed rows and ranks past the end. With no scrollable row, Haut asks for a rank equal
  // to the row count, and the top row stays as it was.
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

// Page size for the bar, worked out from the list's client area rather than the grid's: it takes
// off the bottom bar or a 2-pixel margin, the free zone and the fixed rows. Defiler measures with
// TailleClient, which comes from the grid.
int TQvAscenseurVListe::EtendueVisible() const {
  const TQvSkinListe *l = Liste();
  const int bas = l->EstAscenseurHVisible() ? l->GetHauteurAscenseurH() + 1 : 2;
  return std::max(0, l->GetClientHeight() - bas - l->GetHauteurZoneLibre() - TailleFixes());
}

int TQvAscenseurVListe::Trait() const {
  const TListOptions o = Grille()->GetOptions();
  // One thickness serves fixed and scrollable rows alike: either option is enough for it to count
  // everywhere.
  return o.Contains(goHorzLine) || o.Contains(goFixedHorzLine) ? Grille()->GetListLineWidth() : 0;
}

TQvAscenseurHListe::TQvAscenseurHListe(TQvSkinListe *AListe, TQvScrollBar *ABarre)
    : TQvAscenseurListe(AListe, ABarre, QStringLiteral("AscenseurH"), QStringLiteral("ScrollH")) {
  const int h = AListe->GetHauteurAscenseurH();
  SetHeight(h);
  // The selection caption reads on grey, the extraction one on the border grey; the list then
  // applies each caption's own colours.
  for (auto [label, nom, fond, texte] :
       {std::tuple{&FLabelExtraction, "Extraction", CouleurBordure(), TColor(clBlack)},
        std::tuple{&FLabelSelection, "Selection", TColor(0x808080), TColor(clWhite)}}) {
    *label = new TQvLabel(this);
    (*label)->SetName(QString::fromLatin1(nom));
    (*label)->SetCaption(QString());
    (*label)->SetAutoSize(false);
    (*label)->SetAlignment(taCenter);
    (*label)->SetTransparent(false);
    (*label)->SetWidth(h);
    (*label)->SetColor(fond);
    (*label)->GetFont()->SetColor(texte);
    (*label)->SetParent(this);
  }
  const QString aide = QString::fromUtf16(MarqueurHtml) + LoadResString(QvSkinListe_RS_HintZoom);
  for (auto [bouton, pas] :
       {std::pair{AListe->GetBoutonZoomMoins(), -1}, std::pair{AListe->GetBoutonZoomPlus(), 1}}) {
    bouton->SetHint(aide);
    bouton->SetShowHint(true);
    bouton->SetBounds(0, 1, std::max(0, h - 2), std::max(0, h - 2));
    bouton->SetParent(this);
    // The step needs its own copy in the capture, because a structured binding cannot be captured
    // by name alone in C++17.
    bouton->OnClick = [this, pas = pas](TComponent *) { Grille()->ChangerZoom(pas); };
  }
}

bool TQvAscenseurHListe::ZoomPermis() const {
  return Grille()->GetZoomAutorise() && !Liste()->ZoomBloque;
}

// Places everything from left to right: captions, extra buttons, zoom buttons, then the scroll bar
// in what remains. x is the next free pixel throughout, so the order of the blocks is the order on
// screen.
void TQvAscenseurHListe::DisposerControles() {
  const int l = GetWidth(), h = GetHeight();
  int x = 1;
  for (TQvLabel *label : {FLabelSelection, FLabelExtraction}) {
    if (!label->GetVisible()) continue;
    // Measured at the label's resolution: its canvas may still hold the font it was made with.
    const int ppi = label->GetCurrentPPI();
    const int largeur =
        MesurerTexte(label->GetFont(), label->GetCaption(), ppi).cx + MettreALEchelleDPI(10, ppi);
    label->SetBounds(x, 1, largeur, h - 2);
    x += largeur;
  }
  TQvScrollBar *barre = GetBarre();
  // Room to keep for the extra buttons and a usable scroll bar: four times the bar's height when
  // enabled, three when disabled.
  int reserve = 0;
  for (TQvFlatBoutonImage *b : BoutonsSupplementaires()) reserve += b->GetWidth() + 1;
  if (barre->GetVisible()) reserve += barre->GetHeight() * (barre->GetEnabled() ? 4 : 3);
  // The captions give way before the scroll bar does.
  if (l - x < reserve) x = l - reserve;
  for (TQvFlatBoutonImage *b : BoutonsSupplementaires()) {
    b->SetBounds(x, 1, h - 2, h - 2);
    x += b->GetWidth() + 1;
  }
  int place;
  if (barre->GetVisible()) {
    x = std::max(BordGaucheMinimal, x);
    place = l - x - (UnPixelEnMoins ? 1 : 0);
  } else {
    place = l - x;
  }
  TQvFlatBoutonImage *moins = Liste()->GetBoutonZoomMoins(), *plus = Liste()->GetBoutonZoomPlus();
  if (ZoomPermis()) {
    // The zoom buttons show only if the bar keeps more than its reserve once they are in. This
    // runs at each layout, so they go when the panel narrows and return when it widens.
    if (moins->GetWidth() + plus->GetWidth() < place - reserve) {
      moins->SetBounds(x + 1, 1, moins->GetWidth(), h - 2);
      plus->SetBounds(x + 1 + moins->GetWidth() + 1, 1, plus->GetWidth(), h - 2);
      moins->SetVisible(true);
      plus->SetVisible(true);
      // The scroll bar starts past the buttons and their gaps and still ends at the edge.
      const int apres = plus->GetBoundsRect().Right + 1;
      place -= apres - x;
      x = apres;
    } else {
      moins->SetVisible(false);
      plus->SetVisible(false);
    }
  }
  if (barre->GetVisible()) barre->SetBounds(x, 1, std::max(0, place), h - 2);
}

void TQvAscenseurHListe::MettreAJourVisibilite() {
  if (Liste()->EnMiseAJour()) return Liste()->DiffererBarres();
  const bool zoom = ZoomPermis();
  // Set before DisposerControles, which can still hide the zoom buttons for lack of room but does
  // not touch them when zoom is not permitted.
  Liste()->GetBoutonZoomMoins()->SetVisible(zoom);
  Liste()->GetBoutonZoomPlus()->SetVisible(zoom);
  // Zoom buttons do not count: alone, they do not keep the panel on screen.
  const bool visible =
      GetBarre()->GetVisible() || FLabelExtraction->GetVisible() || FLabelSelection->GetVisible();
  DisposerControles();
  if (visible == GetVisible()) return;
  SetVisible(visible);
  Liste()->Realigner();
}

void TQvAscenseurHListe::Paint() {
  TQvAscenseurListe::Paint();
  TQvScrollBar *barre = GetBarre();
  if (!barre->GetVisible()) return;
  // Finds the right edge of the last visible control before the bar. The gap up to the bar is then
  // painted grey, over the border colour laid by the base class, leaving one pixel of border above
  // and below. With no such control the grey starts at 1.
  int droite = 0;
  for (int i = 0; i < GetControlCount(); ++i) {
    TControl *c = GetControls(i);
    if (c != barre && c->GetVisible() && c->GetLeft() < barre->GetLeft())
      droite = std::max(droite, c->GetBoundsRect().Right);
  }
  TCanvas *c = GetCanvas();
  c->GetBrush()->SetColor(CouleurFondGrise());
  c->FillRect(Rect(droite + 1, 1, barre->GetLeft(), GetHeight() - 1));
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

// Width counterpart of the vertical page size: the list's client width less the vertical bar or a
// 2-pixel margin, and less the fixed columns.
int TQvAscenseurHListe::EtendueVisible() const {
  const TQvSkinListe *l = Liste();
  const int cote = l->EstAscenseurVVisible() ? l->GetLargeurAscenseurV() + 1 : 2;
  return std::max(0, l->GetClientWidth() - cote - TailleFixes());
}

int TQvAscenseurHListe::Trait() const {
  const TListOptions o = Grille()->GetOptions();
  return o.Contains(goVertLine) || o.Contains(goFixedVertLine) ? Grille()->GetListLineWidth() : 0;
}

// The panels come first: the caption objects are built on labels that the bottom panel's
// constructor creates. Both scroll bars move from the list into their panel here.
void TQvSkinListe::BrancherAscenseurs() {
  FAscenseurV = new TQvAscenseurVListe(this, GetBarreVerticale());
  FAscenseurH = new TQvAscenseurHListe(this, GetBarreHorizontale());
  FLibelleExtraction = std::make_unique<TInfosLibelle>(this, FAscenseurH->GetLabelExtraction());
  FLibelleSelection = std::make_unique<TInfosLibelle>(this, FAscenseurH->GetLabelSelection());
  FZoneLibre = std::make_unique<TInfosZoneLibre>(this);
}

void TQvSkinListe::MettreAJourBarres() {
  // The grid raises its first top-left change while the list is being made.
  if (!GetGrille() || !FAscenseurV) return;
  FAscenseurH->MettreAJourPlage();
  // A hidden vertical panel is skipped, so its range stays as it was until a call made while it is
  // visible.
  if (FAscenseurV->GetVisible()) FAscenseurV->MettreAJourPlage();
  // Each zoom button greys out at its own end of the scale, 1 for minus and ZoomListeMax for plus.
  // ZoomBloque also disables plus here, but not minus.
  GetBoutonZoomMoins()->SetEnabled(GetGrille()->GetZoom() > 1);
  GetBoutonZoomPlus()->SetEnabled(!ZoomBloque && GetGrille()->GetZoom() < ZoomListeMax);
  // The right columns follow the grid's rows as it scrolls.
  if (!FixedRightCols.empty() || !FixedBottomRows.empty()) {
    FZonesFixesSales = true;
    Invalidate();
  }
}
