// The colours a cell is painted in: the colour roles of the grid's colour set, the background and
// the font colour of a draw state, and the alternate row bands.
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

namespace {
uint8_t Octet(TListEdTDrawState AEtat) {
  uint8_t o = 0;
  for (int i = gdSelected; i <= gdDeactivate; ++i)
    if (AEtat.Contains(static_cast<TEdTDrawState>(i))) o |= uint8_t(1u << i);
  return o;
}
}  // namespace

void TVelmoListe::SetJeuxCouleurs(const TJeuxCouleurs &AJeu) {
  d_->FJeuCouleurs = AJeu;
  d_->FCouleurs = RemplirCouleursListe(AJeu, ModeSombre(), d_->FCouleurFond);
  d_->Redessiner();
}

TColor TVelmoListe::CouleurFondCellule(TListEdTDrawState AEtat) const {
  if (AEtat.Contains(gdSelected)) return d_->FCouleurSelection;
  return CouleurSelonEtat(Octet(AEtat), d_->FCouleurs.Etats);
}

TColor TVelmoListe::CouleurTexteCellule(TListEdTDrawState AEtat, TColor ACouleur) const {
  const bool selectionne = AEtat.Contains(gdSelected);
  if (!ModeSombre()) {
    if (selectionne) return CouleurTexteSelection();
    return ACouleur == clNone ? CouleurTexte(true) : ACouleur;
  }
  // The dark theme keeps the meaning of the plain signal colours, in its own shades.
  if (ACouleur == 0 || ACouleur == clNone || ACouleur == clWindowText)
    return selectionne ? CouleurTexteSelection() : CouleurTexte(true);
  if (ACouleur == 0x0000FF) return CouleurRouge(selectionne);
  if (ACouleur == 0x008000) return CouleurVerte(selectionne);
  if (ACouleur == 0xFF0000) return CouleurBleue(selectionne);
  return ACouleur;
}

TColor TVelmoListe::CouleurFocus() {
  if (d_->FEditeurOuvert) return CouleurSelection();
  if (TWinControl *fiche = GetParentForm(this)) {
    for (TControl *c = fiche->GetActiveControl(); c; c = c->GetParent())
      if (c == this || c == d_->FListe) return CouleurSelection();
  }
  return Gris8;
}

TListEdTDrawState TVelmoListe::EtatAlterne(int ARow, TListEdTDrawState AEtat) const {
  AEtat.Include((ARow - d_->FFixedRows) % 2 == 0 ? gdAlternate1 : gdAlternate2);
  return AEtat;
}

void TVelmoListe::EtatDepuisCellule(const TypeInfosCell &ACell, TListEdTDrawState &AEtat) const {
  if (ACell.Alterne) AEtat.Include(static_cast<TEdTDrawState>(d_->FAlternance));
  if (ACell.NonEditable) AEtat.Include(gdNotEditable);
}
