// The bottom bar's captions (texts written by the list or by the application, their colours)
// and the free text zone under the grid.
#include "controls/boutons/QvLabel.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

TInfosLibelle::TInfosLibelle(TQvSkinListe *AListe, TQvLabel *ALabel)
    : FSkinListe(AListe), FLabel(ALabel) {}

TAlignment TInfosLibelle::GetAlignment() const {
  return FLabel->GetAlignment();
}

void TInfosLibelle::SetAlignment(TAlignment A) {
  FLabel->SetAlignment(A);
}

QString TInfosLibelle::GetCaption() const {
  return FLabel->GetCaption();
}

// The bar is laid out again around the new text. While Automatique is set and the caption is
// visible, the next AppliquerLibelles replaces this text.
void TInfosLibelle::SetCaption(const QString &A) {
  FLabel->SetCaption(A);
  FSkinListe->GetAscenseurH().DisposerControles();
}

bool TInfosLibelle::GetVisible() const {
  return FLabel->GetVisible();
}

// Goes through the bar's visibility and not just its layout, since a caption may be what keeps the
// bar shown.
void TInfosLibelle::SetVisible(bool A) {
  FLabel->SetVisible(A);
  FSkinListe->GetAscenseurH().MettreAJourVisibilite();
}

void TInfosLibelle::SetAutosize(bool A) {
  FAutosize = A;
  FSkinListe->GetAscenseurH().DisposerControles();
}

QString TInfosLibelle::GetHint() const {
  return FLabel->GetHint();
}

void TInfosLibelle::SetHint(const QString &A) {
  FLabel->SetHint(A);
  FLabel->SetShowHint(true);
}

// CouleurAucune means no custom colour: AppliquerLibelles then chooses the background itself.
void TInfosLibelle::SetCustomColor(TColor A) {
  if (A == FCustomColor) return;
  FCustomColor = A;
  FSkinListe->MettreAJourLibelles();
}

void TInfosLibelle::SetFontColor(TColor A) {
  if (A == FCustomFontColor) return;
  FCustomFontColor = A;
  FSkinListe->MettreAJourLibelles();
}

// Refreshes the text and colours of the visible captions; a hidden one keeps its old state. The
// test on FLibelleExtraction covers both, so the two captions must exist together.
void TQvSkinListe::AppliquerLibelles() {
  if (!FLibelleExtraction) return;
  TVelmoListe *g = GetGrille();
  if (TInfosLibelle *i = FLibelleExtraction.get(); i->GetVisible()) {
    TQvLabel *l = i->GetLabel();
    if (i->Automatique) l->SetCaption(LibelleExtraction());
    const TColor fond =
        i->GetCustomColor() == CouleurAucune ? FAscenseurH->GetColor() : i->GetCustomColor();
    l->SetColor(fond);
    // Without a colour of its own, the text contrasts with the background just chosen, custom or
    // not.
    l->GetFont()->SetColor(i->GetFontColor() == clNone ? CouleurTexteContrastee(fond)
                                                       : i->GetFontColor());
  }
  if (TInfosLibelle *i = FLibelleSelection.get(); i->GetVisible()) {
    TQvLabel *l = i->GetLabel();
    // A custom colour wins over the selection state; otherwise selected rows or cells give the
    // focus colour, and no selection gives grey.
    if (i->GetCustomColor() != CouleurAucune) {
      l->SetColor(i->GetCustomColor());
      l->GetFont()->SetColor(CouleurTexteContrastee(i->GetCustomColor()));
    } else if (g->NbLignesSelectionnees() > 0 || g->CellulesSelectionnees().size() > 0) {
      l->SetColor(g->CouleurFocus());
      l->GetFont()->SetColor(CouleurTexteSelection());
    } else {
      l->SetColor(0x808080);
      l->GetFont()->SetColor(clBlack);
    }
    if (i->Automatique) l->SetCaption(LibelleSelection());
  }
  // Comes last, because the new texts may need other widths.
  FAscenseurH->DisposerControles();
}

// A list without a parent or hidden is not laid out now; the zone's height is computed by the next
// Disposer.
void TInfosZoneLibre::SetVisible(bool A) {
  if (A == FVisible) return;
  FVisible = A;
  if (FSkinListe->GetParent() && FSkinListe->GetVisible()) FSkinListe->Realigner();
}

void TInfosZoneLibre::SetCaption(const QString &A) {
  // Compared before trimming: the same text with blanks around is stored (trimmed) again.
  if (A == FCaption) return;
  FCaption = A.trimmed();
  if (FSkinListe->GetParent() && FSkinListe->GetVisible()) FSkinListe->Realigner();
}
