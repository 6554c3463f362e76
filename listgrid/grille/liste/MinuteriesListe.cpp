// The grid's window timers and what each tick does: the pointer leaving the grid, the blinking
// frame around chosen rectangles, the auto-scroll of a drag near the edges, and the end of a
// toast. The type-ahead search's timer is the keyboard's. Every timer runs only while its work
// lasts, so that a shown grid left alone wakes nobody.
#include <algorithm>
#include <iterator>

#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
constexpr TColor VertClignotement = 0x008000;

// The dashes of a frame's edge, ALongueur pixels from its start: dash and gap APas long each,
// the first dash starting APhase pixels in (the one before it shows its end at the start).
template <class F>
void Tirets(int ALongueur, int APas, int APhase, F ADessiner) {
  for (int debut = APhase - 2 * APas * ((APhase + 2 * APas - 1) / (2 * APas)); debut < ALongueur;
       debut += 2 * APas) {
    const int a = std::max(0, debut);
    const int b = std::min(ALongueur, debut + APas);
    if (a < b) ADessiner(a, b);
  }
}
}  // namespace

void TVelmoListePrive::DemarrerTimer(UINT_PTR AId, uint32_t APeriode) {
  ArreterTimer(AId);
  if (SetTimer(FGrille.GetHandle(), AId, APeriode) == 0) return;
  if (AId < std::size(FPeriodesTimers)) FPeriodesTimers[AId] = APeriode;
}

void TVelmoListePrive::ArreterTimer(UINT_PTR AId) {
  if (AId < std::size(FPeriodesTimers)) FPeriodesTimers[AId] = 0;
  if (FGrille.HandleAllocated()) KillTimer(FGrille.GetHandle(), AId);
}

uint32_t TVelmoListe::PeriodeTimer(UINT_PTR AId) const {
  if (AId == TimerRecherche) return d_->FRechercheClavier.Delai();
  return AId < std::size(d_->FPeriodesTimers) ? d_->FPeriodesTimers[AId] : 0;
}

void TVelmoListe::DemarrerSuiviSortie() {
  d_->FMarqueDessinee = true;
  d_->DemarrerTimer(TimerSortie, 150);
}

void TVelmoListePrive::DemarrerClignotement() {
  FPasClignotement = std::max(1, static_cast<int>(FTailleChiffre.cy / 2));
  DemarrerTimer(FGrille.TimerClignotement, 120);
}

void TVelmoListePrive::ArreterClignotement() {
  ArreterTimer(FGrille.TimerClignotement);
}

void TVelmoListePrive::DessinerClignotement() {
  const int pas = FPasClignotement;
  if (pas <= 0) return;
  TCanvas *canvas = FGrille.GetCanvasControle();
  TBrush *brosse = canvas->GetBrush();
  brosse->SetStyle(bsSolid);
  const int p = FPhaseClignotement;
  for (const TRect &r : FRectsClignotants) {
    brosse->SetColor(clWhite);
    canvas->FillRect(Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Top + 1));
    canvas->FillRect(Rect(r.Right - 1, r.Top - 1, r.Right + 1, r.Bottom + 1));
    canvas->FillRect(Rect(r.Left - 1, r.Bottom - 1, r.Right + 1, r.Bottom + 1));
    canvas->FillRect(Rect(r.Left - 1, r.Top - 1, r.Left + 1, r.Bottom + 1));
    brosse->SetColor(VertClignotement);
    // Clockwise: along the top, down the right, back along the bottom, up the left. The corner
    // pixels are the horizontal edges': a side's dashes stop one pixel short of them.
    const int l = r.Width(), h = std::max(0, r.Height() - 2);
    Tirets(l, pas, p,
           [&](int a, int b) { canvas->FillRect(Rect(r.Left + a, r.Top, r.Left + b, r.Top + 1)); });
    Tirets(h, pas, p, [&](int a, int b) {
      canvas->FillRect(Rect(r.Right - 1, r.Top + 1 + a, r.Right, r.Top + 1 + b));
    });
    Tirets(l, pas, p, [&](int a, int b) {
      canvas->FillRect(Rect(r.Right - b, r.Bottom - 1, r.Right - a, r.Bottom));
    });
    Tirets(h, pas, p, [&](int a, int b) {
      canvas->FillRect(Rect(r.Left, r.Bottom - 1 - b, r.Left + 1, r.Bottom - 1 - a));
    });
  }
}

bool TVelmoListePrive::TraiterTimer(UINT_PTR AId) {
  switch (AId) {
    case FGrille.TimerSortie: {
      const TPoint pos = GetCursorPos();
      if (FGrille.GetClientRect().Contains(FGrille.ScreenToClient(pos))) return true;
      ArreterTimer(FGrille.TimerSortie);
      FControleSurvole = nullptr;
      FGrille.RestaurerEcran();
      if (FListe) FListe->NotifierSortieGrille(FListe->ScreenToClient(pos));
      return true;
    }
    case FGrille.TimerClignotement:
      if (FEnPeinture || FDansRappelListe || FGrille.EnExport() ||
          (FEtatSouris >= 1 && FEtatSouris <= 5))
        return true;
      if (FPasClignotement <= 0) return true;
      FPhaseClignotement = (FPhaseClignotement + 1) % (2 * FPasClignotement);
      DessinerClignotement();
      return true;
    case FGrille.TimerDefilement: {
      const TDragControlVelmo *objet = FObjetGlisser;
      if (!objet || objet->GetLookDragAction() == dlaSuppression ||
          objet->GetLookDragAction() == dlaAucun)
        return true;
      TInfosDessin infos;
      FGrille.CalculerInfosDessin(infos);
      const TPoint p = FGrille.ScreenToClient(GetCursorPos());
      const TRect interieur =
          Rect(infos.LimiteFixeX, infos.LimiteFixeY, infos.LimiteGrilleX, infos.LimiteGrilleY);
      const int ppp = FGrille.GetCurrentPPI();
      const TRect exterieur =
          Rect(0, 0, infos.LimiteGrilleX + GetSystemMetricsForDpi(SM_CXVSCROLL, ppp),
               infos.LimiteGrilleY + GetSystemMetricsForDpi(SM_CYHSCROLL, ppp));
      if (!exterieur.Contains(p) || interieur.Contains(p)) return true;
      TListCoord origine = FHautGauche;
      if (infos.DerniereColVisible != infos.DerniereColComplete || FHautGauche.X != FFixedCols) {
        if (p.X < interieur.Left) --origine.X;
        if (p.X >= interieur.Right) ++origine.X;
      }
      if (p.Y < interieur.Top) --origine.Y;
      if (p.Y >= interieur.Bottom) ++origine.Y;
      const TListCoord max = FGrille.HautGaucheMax(
          TListCoord{std::max(0, FColCount - 1), std::max(0, FRowCount - 1)}, infos);
      origine.X = std::clamp(origine.X, FFixedCols, std::max(FFixedCols, max.X));
      origine.Y = std::clamp(origine.Y, FFixedRows, std::max(FFixedRows, max.Y));
      if (origine != FHautGauche) FGrille.DeplacerHautGauche(origine.X, origine.Y);
      return true;
    }
    case FGrille.TimerToast:
      // Stopped whatever the toast's state: a toast gone by itself leaves no timer behind.
      ArreterTimer(FGrille.TimerToast);
      MasquerToastGrille();
      return true;
    default:
      return false;
  }
}
