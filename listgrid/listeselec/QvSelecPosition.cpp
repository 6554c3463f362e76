// Where the selection dialog goes: against its anchor, on the anchor's monitor, and up into the
// work area when the frame grows past its bottom.
#include <algorithm>

#include "controls/outils/OutilsControles.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "listgrid/listeselec/QvSelec.h"
#include "platform/vcl/controles/Ecran.h"

namespace {
// The gap between the anchor and the dialog, and the least height a cut leaves.
constexpr int Ecart = 5;
constexpr int HauteurMinimaleCoupee = 20;
}  // namespace

TRect TQvSelec::PlacementContreAncre(const TRect &AAncre, const TRect &AZone, int ALargeur,
                                     int AHauteur) {
  int x = AAncre.Right + Ecart;
  int y = AAncre.Bottom + Ecart;
  const int ox = x + ALargeur - AZone.Right;
  const int oy = y + AHauteur - AZone.Bottom;
  if (ox > 0 && oy <= 0) {
    x -= ox;
  } else if (ox <= 0 && oy > 0) {
    y -= oy;
  } else if (ox > 0 && oy > 0) {
    if (ALargeur > AHauteur) {
      x = std::max(AZone.Left, AAncre.Left - ALargeur - Ecart);
      y -= oy;
    } else {
      y = std::max(AZone.Top, AAncre.Top - AHauteur - Ecart);
      x -= ox;
    }
  }
  int hauteur = AHauteur;
  if (y < AZone.Top) {
    hauteur = std::max(HauteurMinimaleCoupee, AHauteur - (AZone.Top - y));
    y = AZone.Top;
  }
  return Bounds(x, y, ALargeur, hauteur);
}

TRect TQvSelec::ZoneTravailReference() const {
  if (TControl *parent = GetParent())
    if (TCustomForm *fiche = GetParentCustomForm(parent)) return fiche->GetMonitor().WorkareaRect;
  if (!FRectAncreInitial.IsEmpty()) return Screen().MonitorFromRect(FRectAncreInitial).WorkareaRect;
  if (TCustomForm *devant = ObtenirFichePremierPlan(nullptr))
    return devant->GetMonitor().WorkareaRect;
  return GetMonitor().WorkareaRect;
}

void TQvSelec::PlacerContreAncre() {
  if (FRectAncre.IsEmpty()) return;
  const bool retaillage = FRetaillageActif;
  FRetaillageActif = false;
  const TRect r = PlacementContreAncre(FRectAncre, ZoneTravailReference(), GetWidth(), GetHeight());
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // The corner asked at creation would otherwise take the dialog back at its first showing.
  PlacerEn(TPoint(GetLeft(), GetTop()));
  FRectAncre = TRect();
  FRetaillageActif = retaillage;
}

void TQvSelec::AjusterAuMoniteur(int AHauteurMinimale) {
  if (!GetVisible() || !PanelPrincipal->GetParent() || !FListe || !FRetaillageActif) return;
  FRetaillageActif = false;
  const TRect zone = ZoneTravailReference();
  const int depassement = GetTop() + GetHeight() - zone.Bottom;
  if (depassement > 0) {
    bool fait = false;
    if (FDejaAjuste && FListe->GetHeight() - depassement >= AHauteurMinimale) {
      // The frame gives up rows first; the dialog follows through the frame's asked size.
      FListe->Actualiser(FListe->GetHeight() - depassement);
      fait = GetTop() + GetHeight() <= zone.Bottom;
    }
    if (!fait) {
      if (FRectAncre.IsEmpty())
        FRectAncre = Bounds(GetLeft() - 6, GetTop() - depassement - 6, 1, 1);
      PlacerContreAncre();
      const int hauteurCadre = GetHeight() - HauteurNonClient();
      if (FListe->GetHeight() != hauteurCadre) FListe->SetHeight(hauteurCadre);
    }
    FDejaAjuste = true;
  }
  FRetaillageActif = true;
}

TContraintesMoniteur TQvSelec::ContraindreAuMoniteur() {
  if (FRectAncreInitial.IsEmpty() || GetParent() || !GetVisible())
    return TQvSkinForm::ContraindreAuMoniteur();
  const TRect zone = ZoneTravailReference();
  const TRect r = GetBoundsRect();
  if (r.Left >= zone.Left && r.Top >= zone.Top && r.Right <= zone.Right && r.Bottom <= zone.Bottom)
    return {};
  return TQvSkinForm::ContraindreAuMoniteur();
}
