// The drawn row of clickable zones.
#include <algorithm>
#include <cmath>

#include "drawing/GardesCanvas.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// A number with up to 3 decimals, trailing zeros dropped, in the regional settings.
QString Nombre(double AValeur) {
  QString s = Format(QStringLiteral("%.3f"), AValeur);
  const QChar separateur = FormatSettings().DecimalSeparator;
  // Zeros are removed only when a separator is present, so those of a whole number such as 100
  // survive. With a comma as separator, 12.5 goes from "12,500" to "12,5", and 12 goes from
  // "12,000" to "12," and then "12".
  if (s.contains(separateur)) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(separateur)) s.chop(1);
  }
  return s;
}

bool Visible(const TZoneRect &AZone) {
  return !AZone.FStates.Contains(zsInvisible);
}
}  // namespace

// The client and border colours are given values here because Peindre uses both directly, with no
// fallback.
TDrawZoneRects::TDrawZoneRects(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne,
                               TCanvas *ACanvasAlterne, TCanvas *ACanvas)
    : TDrawControl(AListe, ACurseur, AToujoursAlterne, ACanvasAlterne, ACanvas) {
  TCtrlColors couleurs = TCtrlColors::CreateOne(CouleurControleAucune);
  couleurs.FClientColor = CouleurFondFiche();
  couleurs.FBorderColor = CouleurBordure();
  SetCouleurs(couleurs);
}

TDrawZoneRects::~TDrawZoneRects() = default;

// The index returned and FNumero count from 0, the displayed number from 1: the third zone returns
// 2 and shows "3".
int TDrawZoneRects::AjouterZone(double AValeur, TColor ACouleur, const QString &AHint) {
  TZoneRect z;
  z.FValue = AValeur;
  z.FColor = ACouleur;
  z.FHint = AHint;
  z.FNumero = static_cast<uint32_t>(FZones.size());
  z.FNumeroAffiche = static_cast<int>(FZones.size()) + 1;
  z.FNumCaption = QString::number(z.FNumeroAffiche);
  FZones.push_back(z);
  return static_cast<int>(FZones.size()) - 1;
}

// Two equal colours switch the alternation off, as CouleurZone tests whether they differ. They
// matter in width mode 2 only.
void TDrawZoneRects::SetCouleursAlternees(TColor APremiere, TColor ASeconde) {
  FCouleur1 = APremiere;
  FCouleur2 = ASeconde;
}

// Shares are taken of the sum of absolute values, while each value keeps its sign: -1 and 3 give
// "-25%" and "75%". Whole shares are written without a decimal, others with one, so 1 and 2 give
// "33.3%" and "66.7%" with a point as separator. With a zero total, the captions become the zone
// numbers if numbering is on and otherwise stay as they were.
void TDrawZoneRects::CalculerLibellesDepuisValeurs() {
  FTotal = 0;
  for (const TZoneRect &z : FZones) FTotal += std::fabs(z.FValue);
  for (TZoneRect &z : FZones) {
    if (FTotal > 0) {
      const double part = z.FValue * 100 / FTotal;
      z.FCaption = (part == std::floor(part) ? Format(QStringLiteral("%.0f"), part)
                                             : Format(QStringLiteral("%.1f"), part)) +
                   u'%';
    } else if (FNumerotation) {
      z.FCaption = QString::number(z.FNumeroAffiche);
    }
  }
}

int TDrawZoneRects::LargeurCalculee() {
  const int n = NombreZones();
  // The extra pixel per zone matches the step of w + 1 that Disposer uses in this mode.
  if (FModeLargeur == 1 && GetCanvas())
    return n * (GetCanvas()->TextWidth(FTexteReference.isEmpty() ? QStringLiteral("0")
                                                                 : FTexteReference) +
                1);
  return n * 2 * std::max(1, FTailleRef.cx);
}

int TDrawZoneRects::GetHauteur() {
  return FHauteur != 0 ? FHauteur : 2 * MettreALEchelle(AuRatio(2)) + FTailleRef.cy;
}

// Gives the zones their rectangles according to FModeLargeur: a fixed width taken from a reference
// text (1), equal shares (2), or widths proportional to the values (the other modes). The
// proportional layout reads FTotal, so the total must be computed beforehand, as Peindre does;
// while it is zero the zones keep their previous rectangles.
void TDrawZoneRects::Disposer() {
  const int n = NombreZones();
  // Emptied first, so that a control included earlier leaves no active area behind when the
  // current layout doesn't place one.
  FRectControleInclus = TRect{};
  if (n == 0) return;
  TRect r = GetRect();
  r.Bottom -= 1;
  const int largeurTotale = r.Width();
  switch (FModeLargeur) {
    case 1: {
      TCanvas *c = GetCanvas();
      const int w =
          c ? c->TextWidth(FTexteReference.isEmpty() ? QStringLiteral("0") : FTexteReference)
            : FTailleRef.cx;
      for (int i = 0; i < n; ++i)
        FZones[static_cast<size_t>(i)].FRect =
            Rect(r.Left + i * (w + 1), r.Top, r.Left + i * (w + 1) + w, r.Bottom);
      break;
    }
    case 2: {
      const bool inclus = FControleInclus.get() != nullptr;
      // The included control takes a square as wide as the row is high, and the zones share the
      // rest. With a width of 100, a height of 19 and four zones, each gets 81 / 4 = 20 and the
      // control starts at 80. The pixel lost in the division stays unused on the right.
      const int w = std::max(2, (largeurTotale - (inclus ? r.Height() : 0)) / n);
      for (int i = 0; i < n; ++i)
        FZones[static_cast<size_t>(i)].FRect =
            Rect(r.Left + i * w, r.Top, r.Left + (i + 1) * w, r.Bottom);
      if (inclus) {
        const int gauche = r.Left + n * w;
        FRectControleInclus = Rect(gauche, r.Top, gauche + r.Height(), r.Bottom);
        FControleInclus->SetBounds(gauche, r.Top, r.Height(), r.Height());
      }
      break;
    }
    default: {
      if (FTotal <= 0) break;
      int gauche = r.Left;
      for (int i = 0; i < n; ++i) {
        TZoneRect &z = FZones[static_cast<size_t>(i)];
        const int w = std::max(
            2, static_cast<int>(std::lround(std::fabs(z.FValue) / FTotal * largeurTotale)));
        z.FRect = Rect(gauche, r.Top, gauche + w, r.Bottom);
        // Stepping back one pixel makes neighbours share a border instead of drawing a double one.
        // Values 1 and 3 over 100 pixels give widths of 25 and 75, and the second zone starts at
        // 24. The minimum width of 2 keeps this step positive even for a zero value.
        gauche += w - 1;
      }
      break;
    }
  }
}

// The first match wins, so a column shared by two proportional zones belongs to the left one.
// Disabled and invisible zones answer -1, as if nothing were there. The rectangles must be up to
// date, hence the Disposer call in the methods that use this one.
int TDrawZoneRects::ZoneA(int X, int Y) {
  for (int i = 0; i < NombreZones(); ++i) {
    const TZoneRect &z = FZones[static_cast<size_t>(i)];
    if (!z.FRect.Contains(Point(X, Y))) continue;
    if (z.FStates.Contains(zsDisabled) || z.FStates.Contains(zsInvisible)) return -1;
    return i;
  }
  return -1;
}

// In width mode 2 the greyed look of disabled and zsFerie zones takes priority over selection.
// Next comes the alternation, where odd indexes take the second colour and unselected zones are
// toned down to pastel. Without alternation, a selected zone uses its own colour, or FCouleur1 if
// it has none. The index isn't checked, so it has to be valid.
TColor TDrawZoneRects::CouleurZone(int AIndex) {
  const TZoneRect &z = FZones[static_cast<size_t>(AIndex)];
  if (FModeLargeur != 2) return z.FColor;
  if (z.FStates.Contains(zsDisabled) || z.FStates.Contains(zsFerie)) return CouleurGrisee(true);
  const bool choisie = z.FStates.Contains(zsSelected);
  if (FCouleur1 != FCouleur2) {
    const TColor c = AIndex % 2 == 1 ? FCouleur2 : FCouleur1;
    return choisie ? c : CouleurPastel(c);
  }
  if (!choisie) return CouleurFondClaire();
  return z.FColor != clNone ? z.FColor : FCouleur1;
}

void TDrawZoneRects::Peindre() {
  PreparerCanvas();
  TCanvas &c = *GetCanvas();
  TGardeCrayonPinceau garde(c);
  TGardePolice gardePolice(c);
  const bool libelles = FLibellesDepuisValeurs;
  if (libelles) {
    CalculerLibellesDepuisValeurs();
  } else {
    // Even when the captions are supplied by the caller, the total is needed by Disposer for the
    // proportional widths and by GetHintPoint for the shares.
    FTotal = 0;
    for (const TZoneRect &z : FZones) FTotal += std::fabs(z.FValue);
  }
  Disposer();
  if (FZones.empty()) return;
  const TRect r = GetRect();
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(FCouleurs.FClientColor);
  c.FillRect(Rect(r.Left, r.Top, std::min(r.Right, FZones.back().FRect.Right), r.Bottom));
  const int largeur0 = c.TextWidth(QStringLiteral("0"));
  const TFontStyles normal = c.GetFont()->GetStyle();
  for (int i = 0; i < NombreZones(); ++i) {
    const TZoneRect &z = FZones[static_cast<size_t>(i)];
    // Zones are laid out from left to right, so once one starts past the edge the following ones
    // do too.
    if (z.FRect.Left > r.Right) break;
    if (!Visible(z)) continue;
    const TColor fond = CouleurZone(i);
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(fond);
    c.GetPen()->SetStyle(psSolid);
    c.GetPen()->SetWidth(1);
    c.GetPen()->SetColor(FCouleurs.FBorderColor);
    if (FModeLargeur == 2)
      c.FillRect(z.FRect);
    else
      c.Rectangle(z.FRect);
    // A zone no wider than a "0" keeps its colour but gets no text or glyph.
    if (z.FRect.Width() <= largeur0) continue;
    c.GetBrush()->SetStyle(bsClear);
    // The zsFerie branch below changes the font to bold maroon, so style and colour are set again
    // for each zone.
    c.GetFont()->SetStyle(normal);
    c.GetFont()->SetColor(CouleurTexteContrastee(fond));
    // A caption takes precedence over a glyph, and a glyph over the number.
    if (!z.FCaption.isEmpty()) {
      DessinerTexteCentreV(c, z.FRect, z.FCaption, clNone, OptionTexteUneLigne, taCenter);
    } else if (z.FGlyvon.Initialized()) {
      const TRect boite =
          Rect(z.FRect.Left + 2, z.FRect.Top + 2, z.FRect.Right - 2, z.FRect.Bottom - 2);
      // The glyph goes into a square whose side is the smaller dimension of the inset box, so it
      // isn't stretched in a wide zone.
      const int cote = std::min(boite.Width(), boite.Height());
      TRect place;
      PlacerRectDansRect(cote, cote, boite, place, 2, 2);
      TypeInfoChar info = z.FGlyvon;
      info.FRatio = rMoyen;
      TRect dessine;
      DessinerCaractereGlyvon(c, place, info, dessine, clNone, taVerticalCenter, taCenter);
    } else if (FNumerotation) {
      // Proportional zones show their number only with room for four digits. Zones of equal width
      // have no such threshold and shorten the number instead.
      if (FModeLargeur == 0 && z.FRect.Width() >= 4 * largeur0) {
        DessinerTexteCentreV(c, z.FRect, z.FNumCaption, clNone, OptionTexteUneLigne, taCenter);
      } else if (FModeLargeur == 2) {
        if (z.FStates.Contains(zsFerie)) {
          TFontStyles gras = normal;
          gras.Include(fsBold);
          c.GetFont()->SetStyle(gras);
          c.GetFont()->SetColor(clMaroon);
          DessinerTexteCentreV(c, z.FRect, QStringLiteral("F"), clNone, OptionTexteUneLigne,
                               taCenter);
        } else {
          // Below the width of two digits only the last one is shown, so zone 12 reads "2".
          const QString texte =
              z.FRect.Width() < 2 * largeur0 ? z.FNumCaption.right(1) : z.FNumCaption;
          DessinerTexteCentreV(c, z.FRect, texte, clNone, OptionTexteUneLigne, taCenter);
        }
      }
    }
  }
  if (FControleInclus) FControleInclus->Dessiner(false, FTailleRef);
}

// Draws over the existing picture using the rectangles of the last layout. An index of -1 is
// accepted and does nothing, which lets MouseMove pass "no zone" without testing it.
void TDrawZoneRects::EncadrerZone(int AIndex, TColor ACouleur) {
  if (AIndex < 0 || AIndex >= NombreZones()) return;
  TCanvas *c = GetCanvas();
  if (!c) return;
  TGardeCrayonPinceau garde(*c);
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(ACouleur);
  c->FrameRect(FZones[static_cast<size_t>(AIndex)].FRect);
}

void TDrawZoneRects::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TDrawControl::MouseDown(AButton, AShift, X, Y);
  // Forwarded before the tests below, so the included control receives its click even when the
  // zones themselves can't be selected.
  if (FControleInclus && FRectControleInclus.Contains(Point(X, Y)))
    FControleInclus->MouseDown(AButton, AShift, X, Y);
  if (!EstActif() || FModeSelection == 0) return;
  Disposer();
  // Remembered until the release: it is the anchor of a drag in MouseMove and the zone reported to
  // OnZoneClick.
  FAppuyee = ZoneA(X, Y);
  if (FAppuyee < 0) return;
  TZoneRect &z = FZones[static_cast<size_t>(FAppuyee)];
  switch (FModeSelection) {
    case 1:
    case 2:
      // Modes 1 and 2 start from a single selected zone, while higher modes toggle the pressed
      // zone and leave the others as they are.
      for (TZoneRect &autre : FZones) autre.FStates.Exclude(zsSelected);
      z.FStates.Include(zsSelected);
      break;
    default:
      if (z.FStates.Contains(zsSelected))
        z.FStates.Exclude(zsSelected);
      else
        z.FStates.Include(zsSelected);
      break;
  }
  // Copied after the press has taken effect, so the drag in MouseMove starts from a list that
  // already holds the new state of the pressed zone.
  if (FModeSelection >= 2) FZonesCopie = FZones;
  // The zone's state as it now is: a toggle that unselects says so.
  if (OnSelect) OnSelect(this, FAppuyee, z.FStates.Contains(zsSelected), FAppuyee);
  Redessiner();
}

void TDrawZoneRects::MouseMove(TShiftState AShift, int X, int Y) {
  TDrawControl::MouseMove(AShift, X, Y);
  Disposer();
  if (FControleInclus)
    FControleInclus->Dessiner(FRectControleInclus.Contains(Point(X, Y)), FTailleRef);
  const int zone = ZoneA(X, Y);
  if (AShift.Contains(ssLeft) && FAppuyee >= 0) {
    // Dragging off the zones keeps the last selection rather than cancelling it.
    if (zone < 0 || !EstActif() || FModeSelection == 0) return;
    // The range takes the state the press gave its first zone, so a drag begun by unselecting a
    // zone unselects the others it covers. Mode 1 has no range: the selection simply follows the
    // pointer.
    const bool etat = FModeSelection == 1
                          ? true
                          : FZones[static_cast<size_t>(FAppuyee)].FStates.Contains(zsSelected);
    if (FModeSelection == 1) {
      for (TZoneRect &autre : FZones) autre.FStates.Exclude(zsSelected);
      FZones[static_cast<size_t>(zone)].FStates.Include(zsSelected);
    } else {
      // From the list as it was at the press, so that a range shrinking back gives zones up.
      for (size_t k = 0; k < FZones.size() && k < FZonesCopie.size(); ++k)
        FZones[k].FStates = FZonesCopie[k].FStates;
      // The drag may go either way from the anchor. If zone 2 is pressed, reaching 5 covers 2 to
      // 5; coming back to 3 covers 2 and 3, while 4 and 5 have regained their copied states.
      const int debut = std::min(FAppuyee, zone), fin = std::max(FAppuyee, zone);
      for (int k = debut; k <= fin; ++k) {
        TZoneStates &s = FZones[static_cast<size_t>(k)].FStates;
        if (s.Contains(zsDisabled) || s.Contains(zsInvisible)) continue;
        if (etat)
          s.Include(zsSelected);
        else
          s.Exclude(zsSelected);
      }
    }
    if (OnSelect) OnSelect(this, FAppuyee, etat, zone);
    Redessiner();
    // The frame is drawn after Redessiner because it lies on top of the zones: an outer line in
    // the selection colour and a white one a pixel further in.
    const int debut = std::min(FAppuyee, zone), fin = std::max(FAppuyee, zone);
    if (TCanvas *c = GetCanvas()) {
      TGardeCrayonPinceau garde(*c);
      const TRect cadre = Rect(FZones[static_cast<size_t>(debut)].FRect.Left,
                               FZones[static_cast<size_t>(debut)].FRect.Top,
                               FZones[static_cast<size_t>(fin)].FRect.Right,
                               FZones[static_cast<size_t>(fin)].FRect.Bottom);
      c->GetBrush()->SetStyle(bsSolid);
      c->GetBrush()->SetColor(CouleurSelection());
      c->FrameRect(cadre);
      c->GetBrush()->SetColor(clWhite);
      c->FrameRect(Rect(cadre.Left + 1, cadre.Top + 1, cadre.Right - 1, cadre.Bottom - 1));
    }
    return;
  }
  if (zone == FSurvolee) return;
  // The hover mark is moved by redrawing two frames, with no repaint of the row: the old zone gets
  // the normal border colour back, then the new one gets the contrasting colour.
  EncadrerZone(FSurvolee, FCouleurs.FBorderColor);
  FSurvolee = zone;
  EncadrerZone(FSurvolee, CouleurTexteContrastee(FCouleurs.FBorderColor));
}

// The pressed zone is set aside and cleared before the base class and OnZoneClick run, so neither
// sees a drag still in progress. The click is reported for the zone where the press began,
// wherever the button is released. The result is that of the base class.
bool TDrawZoneRects::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  const int appuyee = FAppuyee;
  FAppuyee = -1;
  FSurvolee = -1;
  const bool enAttente = TDrawControl::MouseUp(AButton, AShift, X, Y);
  if (appuyee >= 0) {
    Redessiner();
    if (OnZoneClick) OnZoneClick(this, appuyee);
  }
  if (FControleInclus) FControleInclus->MouseUp(AButton, AShift, X, Y);
  return enAttente;
}

// Forgetting the pressed zone means a drag that left the control doesn't resume on return, even
// with the button still down.
void TDrawZoneRects::MouseEnter() {
  FAppuyee = FSurvolee = -1;
}

// A release after the pointer has left finds no pressed zone, so OnZoneClick isn't raised.
void TDrawZoneRects::MouseLeave() {
  FAppuyee = FSurvolee = -1;
}

bool TDrawZoneRects::PointDans(int X, int Y) {
  if (FZones.empty() || !FVisible) return false;
  Disposer();
  // Spans from the first zone to the last, less one pixel on each side. The gaps between
  // fixed-width zones therefore count as inside, unlike in ZoneA.
  const TRect etendue = Rect(FZones.front().FRect.Left + 1, FZones.front().FRect.Top + 1,
                             FZones.back().FRect.Right - 1, FZones.back().FRect.Bottom - 1);
  return etendue.Contains(Point(X, Y)) ||
         (FControleInclus && FRectControleInclus.Contains(Point(X, Y)));
}

int TDrawZoneRects::GetCurseurPoint(int X, int Y) {
  Disposer();
  return EstActif() && FModeSelection != 0 && ZoneA(X, Y) >= 0 ? crHandPoint : 0;
}

void TDrawZoneRects::GetHintPoint(int X, int Y, QString &ATexte) {
  ATexte.clear();
  Disposer();
  if (FControleInclus && FRectControleInclus.Contains(Point(X, Y))) {
    FControleInclus->GetHintPoint(X, Y, ATexte);
    return;
  }
  const int zone = ZoneA(X, Y);
  if (zone < 0) return;
  const TZoneRect &z = FZones[static_cast<size_t>(zone)];
  ATexte = z.FHint;
  // A zone worth 1 in a total of 4 with the hint "Nord" gives "Nord 25% (1/4)". The total is a sum
  // of absolute values, so a negative zone shows a negative share.
  if (FTotal > 0)
    ATexte += Format(QStringLiteral(" %s (%s/%s)"), Nombre(z.FValue * 100 / FTotal) + u'%',
                     Nombre(z.FValue), Nombre(FTotal));
}
