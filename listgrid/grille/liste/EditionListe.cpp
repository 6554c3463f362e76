// In-place editing of the grid's cells: the editor area over a cell, the edit sequences that
// move from an edited cell to the next by the key that ended the edit, and the creation row that
// is filled column by column.
#include <algorithm>
#include <cstdlib>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

namespace {

// Runs its action when the scope ends, also when an edit procedure raises.
template <class F>
class TALaFin {
 public:
  explicit TALaFin(F AAction) : action_(std::move(AAction)) {}
  ~TALaFin() { action_(); }
  TALaFin(const TALaFin &) = delete;
  TALaFin &operator=(const TALaFin &) = delete;

 private:
  F action_;
};

}  // namespace

bool TVelmoListe::PeutModifier(TListCoord ACoord) {
  return d_->FEdTOptions.Contains(AvecModification) &&
         (!d_->FListe || d_->FListe->RelaiRequeteModification(ACoord));
}

bool TVelmoListe::PeutCreer(TListCoord ACoord) {
  return d_->FEdTOptions.Contains(AvecCreation) && ACoord.Y == d_->FFixedRows - 1 &&
         (!d_->FListe || d_->FListe->RelaiRequeteCreation(ACoord));
}

void TVelmoListe::OuvrirZoneEditeur(TListCoord ACoord) {
  d_->FEditeurOuvert = true;
  d_->FCelluleEditee = ACoord;
  d_->FRectEditeurDemande = false;
  TInfosFusion fusion;
  d_->FRectEditeur =
      InfosFusion(ACoord, fusion, true) ? fusion.Rect : CellRect(ACoord.X, ACoord.Y, false);
  if (d_->FListe && d_->FListe->OnEditCustomRect)
    d_->FListe->OnEditCustomRect(d_->FListe, ACoord.X, d_->FRectEditeur, ACoord.Y);
  const TPoint hautGauche = ClientToScreen(TPoint(d_->FRectEditeur.Left, d_->FRectEditeur.Top));
  d_->FRectEditeurEcran = Rect(hautGauche.X, hautGauche.Y, hautGauche.X + d_->FRectEditeur.Width(),
                               hautGauche.Y + d_->FRectEditeur.Height());
  Invalidate();
}

void TVelmoListe::FermerZoneEditeur() {
  if (!d_->FEditeurOuvert && !d_->FRectEditeurDemande && !d_->FEditionEnCours) return;
  d_->FEditeurOuvert = false;
  d_->FRectEditeurDemande = false;
  d_->FEditionEnCours = false;
  d_->FCelluleEditee = TListCoord{-1, -1};
  d_->FRectEditeur = TRect();
  d_->FRectEditeurEcran = TRect();
}

void TVelmoListe::AppliquerEdition(TAbstractInfoColonne *AColonne, int ACol, bool &AContinuer,
                                   TypeToucheDeValidation &ACode, int ARow) {
  // The owner's popup menu would open over the editor on a right click: it is away for the
  // edit and comes back whatever the edit procedure does.
  TPopupMenu *menu = d_->FListe ? d_->FListe->GetPopupMenu() : nullptr;
  if (menu) d_->FListe->SetPopupMenu(nullptr);
  const TALaFin remettreMenu([this, menu] {
    if (menu && d_->FListe) d_->FListe->SetPopupMenu(menu);
  });
  // The cells painted as HTML are laid out again once the value changed.
  for (THtmlDocument *d : std::vector<THtmlDocument *>(d_->FDocumentsHtml.Documents()))
    d_->FDocumentsHtml.Retirer(d, true);
  AColonne->AppliquerProcedureEdition(ACol, ARow, ACode, AContinuer);
  Invalidate();
}

void TVelmoListe::DeplacementApresEdition(TypeToucheDeValidation ACode, int &ADx, int &ADy) const {
  ADx = 0;
  ADy = 0;
  if (d_->FModeEdition == 4) {
    if (ACode == tvRetour || ACode == tvTabulationAvant) ADx = 1;
    return;
  }
  switch (ACode) {
    case tvRetour:
    case tvFlecheBas:
    case tvPageBas:
      ADy = 1;
      break;
    case tvTabulationAvant:
    case tvFin:
    case tvFlecheDroite:
      ADx = 1;
      break;
    case tvTabulationArriere:
    case tvDebut:
    case tvFlecheGauche:
      ADx = -1;
      break;
    case tvFlecheHaut:
    case tvPageHaut:
      ADy = -1;
      break;
    default:
      break;
  }
}

bool TVelmoListe::EstCelluleEditee(int ACol, int ARow) {
  if (!d_->FEditeurOuvert || d_->FCelluleEditee.Y != ARow) return false;
  return CelluleMaitre(TListCoord{ACol, ARow}).X == d_->FCelluleEditee.X;
}

bool TVelmoListe::EstCelluleSousEditeur(int ACol, int ARow) {
  return d_->FRectEditeurDemande && EstCelluleEditee(ACol, ARow);
}

namespace {

void Pas(TQvCustomSkinListe *AListe, const TVelmoListe &AGrille, TypeToucheDeValidation ACode,
         int &ADx, int &ADy) {
  if (AListe && AListe->SurContinuerEdition) {
    ADx = 0;
    ADy = 0;
    AListe->SurContinuerEdition(AListe, int(ACode), ADx, ADy);
  } else {
    AGrille.DeplacementApresEdition(ACode, ADx, ADy);
  }
}

}  // namespace

bool TVelmoListe::SequenceEdition(TListCoord ACoord) {
  TListCoord m = CelluleMaitre(ACoord);
  if (!PeutModifier(m)) return false;
  const bool cles = d_->FInterfaceurListe && d_->FInterfaceurListe->AvecCles();
  if (cles) {
    Liaison().EnregistrerIdentites();
    Liaison().GelerIdentites();
  }
  if (CanFocus()) SetFocus();
  const int gauche = d_->FHautGauche.X;
  MontrerCellule(m);
  DemanderModification(m.X, m.Y);
  d_->FModeEdition = 16;
  auto editable = [this](int I) {
    TAbstractInfoColonne *c = Colonnes().ColonneAffichee(I);
    return c && c->EditableAvecProcedureEdition();
  };
  bool continuer = editable(m.X);
  d_->FEditionEnCours = true;
  bool resultat = false;
  // However the sequence ends, the editor is closed and the grid leaves the edit mode.
  TALaFin fin([&] {
    FermerZoneEditeur();
    if (d_->FListe && d_->FListe->SurTerminerEdition) d_->FListe->SurTerminerEdition(d_->FListe);
    if (d_->FHautGauche.X != gauche) DeplacerHautGauche(gauche, d_->FHautGauche.Y);
    if (cles) Liaison().DegelerEtRestaurer();
    Invalidate();
    d_->FModeEdition = 0;
  });
  while (continuer && GetShowing()) {
    DeplacerCourante(m.X, m.Y, true);
    TypeToucheDeValidation code = tvAucune;
    OuvrirZoneEditeur(m);
    {
      TALaFin fermer([this] { FermerZoneEditeur(); });
      AppliquerEdition(Colonnes().ColonneAffichee(m.X), m.X, continuer, code, m.Y);
    }
    if (code == tvRetour) resultat = true;
    // The next edit starts with the edited value shown: moving to a cell of the same row (and
    // in cell mode to any cell) changes no row selection, which alone would paint the grid.
    // Controls drawn in cells show it only once the list repainted; the grid is a window of its
    // own, which the owner's repaint does not paint.
    if (d_->FListe && d_->FListe->ControlesDansCellules) d_->FListe->Repaint();
    Repaint();
    if (!continuer || !GetShowing()) break;
    int dx = 0, dy = 0;
    Pas(d_->FListe, *this, code, dx, dy);
    if (dx > 0) {
      TInfosFusion fusion;
      if (InfosFusion(m, fusion, true)) dx += fusion.Etendue - 1;
    }
    int i = m.X + dx;
    if (i >= d_->FColCount || i < 0) break;
    int ligne = m.Y;
    if (dy == 0) {
      if (dx == 0) break;
    } else {
      const int sens = dy < 0 ? -1 : 1;
      int reste = std::abs(dy);
      ligne = -1;
      for (int r = m.Y + sens; r >= d_->FFixedRows && r < d_->FRowCount; r += sens)
        if (HauteurLigne(r) > 0 && --reste == 0) {
          ligne = r;
          break;
        }
      if (ligne < 0) break;
    }
    if (std::abs(dx) == 1) {
      while (i >= 0 && i < d_->FColCount && !editable(i)) i += dx;
      if (i < 0 || i >= d_->FColCount) break;
    } else if (!editable(i)) {
      break;
    }
    m = TListCoord{i, ligne};
    DeplacerCourante(m.X, m.Y, true);
    if (d_->FOptions.Contains(goCellSelect)) {
      d_->FSelection.Cellules().assign(1, m);
      TInfosDessin infos;
      CalculerInfosDessin(infos);
      if (m.Y < d_->FHautGauche.Y || m.Y > infos.DerniereLigneComplete) MontrerCellule(m);
    } else {
      Selection().SelectionnerLigne(m);
      MontrerSelection();
    }
  }
  return resultat;
}

void TVelmoListe::SequenceCreation(int ACol) {
  TListCoord c{ACol, d_->FFixedRows - 1};
  if (!PeutCreer(c)) {
    Click();
    return;
  }
  if (d_->FOrdreCreation.empty()) {
    Selection().ViderPourCreation();
    d_->FModeEdition = 4;
    DeplacerCourante(c.X, c.Y, true);
    Click();
    return;
  }
  auto borner = [this](TListCoord &C) {
    C.X = std::clamp(C.X, 0, std::max(0, d_->FColCount - 1));
    C.Y = std::clamp(C.Y, 0, std::max(0, d_->FRowCount - 1));
  };
  borner(c);
  d_->FModeEdition = 4;
  d_->FEditionEnCours = true;
  TALaFin fin([&] {
    FermerZoneEditeur();
    if (d_->FListe && d_->FListe->SurTerminerEdition) d_->FListe->SurTerminerEdition(d_->FListe);
    d_->FModeEdition = 0;
    Invalidate();
  });
  bool continuer = true;
  while (continuer) {
    Selection().ViderPourCreation();
    size_t i = 0;
    bool trouve = false;
    while (continuer && i < d_->FOrdreCreation.size()) {
      const int numero = d_->FOrdreCreation[i];
      if (numero == 0 || numero > Colonnes().GetNbColonnes()) break;
      TAbstractInfoColonne *col = Colonnes().GetColonnesAffichees()->GetByNumero(numero);
      const int index = col ? Colonnes().GetColonnesAffichees()->IndexOf(col) : -1;
      int dx = 1;
      if (col && index >= 0 && index < d_->FColCount && col->EditableAvecProcedureEdition()) {
        trouve = true;
        DeplacerCourante(index, d_->FFixedRows - 1, true);
        MontrerSiPasDerniere(TListCoord{index, d_->FFixedRows - 1});
        TypeToucheDeValidation code = tvAucune;
        OuvrirZoneEditeur(TListCoord{index, d_->FFixedRows - 1});
        {
          TALaFin fermer([this] { FermerZoneEditeur(); });
          AppliquerEdition(col, index, continuer, code, d_->FFixedRows - 1);
        }
        if (!continuer) break;
        int dy = 0;
        Pas(d_->FListe, *this, code, dx, dy);
      }
      // A step that does not move forward would edit the same column for ever.
      i += size_t(std::max(1, dx));
    }
    if (!trouve) continuer = false;
    if (continuer)
      continuer = d_->FListe && d_->FListe->SurTerminerCreation
                      ? d_->FListe->SurTerminerCreation(d_->FListe)
                      : true;
    borner(c);
    DeplacerCourante(c.X, c.Y, true);
    MontrerCellule(c);
  }
}

TListCoord TVelmoListe::GetCelluleEditee() const {
  return d_->FCelluleEditee;
}
