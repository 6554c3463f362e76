// The overlay of the type-ahead search drawn on the window over the shown bitmap: the searched
// column framed over the rows the search covers, arrows where the range goes on beyond the
// frame, the marker of the row found (a red band for an approximate match) and a tag with the
// typed text.
#include <algorithm>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// Draws straight on the control's canvas from the state held in FRechercheClavier. The framed
// column is that of the first sort criterion, and the frame comes from the search range clamped to
// the data rows and cut to the visible ones. The frame, the marker row and the tag are worked out
// in that order, each from the rectangles of CellRect. ArreterRecherche ends the search and has
// the window repainted.
const char *const NomsMethodes[] = {
    "apValeur",     "apValeurPresque", "apValeurTexte", "apValeurTextePresque",
    "apStartsWith", "apOrd",           "apPire"};

bool MethodeApprochee(TypeMethodeParseur AMethode) {
  return AMethode == apValeurPresque || AMethode == apValeurTextePresque || AMethode == apOrd ||
         AMethode == apPire;
}
}  // namespace

void TVelmoListePrive::DessinerSurcoucheRecherche() {
  const TRechercheClavier &recherche = FRechercheClavier;
  if (!recherche.Affichee() || !FListe || FListe->NombreTris() == 0) return;
  const int position =
      FGrille.Colonnes().GetPositionAfficheeParNumero(FListe->CriteresTri()[0].FNumeroColonne);
  // Positions count from 1, so one outside 1 to FColCount has no cell to frame. At least one data
  // row is needed too, or the upper bounds of the clamps below would fall under the lower ones.
  if (position <= 0 || position > FColCount || FRowCount <= FFixedRows) return;
  const int col = position - 1;
  TInfosDessin infos;
  FGrille.CalculerInfosDessin(infos);
  TCanvas *canvas = FGrille.GetCanvasControle();
  canvas->GetFont()->Assign(*FGrille.GetFont());
  canvas->GetFont()->SetSize(canvas->GetFont()->GetSize() + 2);
  canvas->GetFont()->SetStyle(TFontStyles{fsBold});

  // With 1 fixed row and 10 rows in all, a range of 0 to 50 becomes 1 to 9. Clamping the end from
  // debut upwards keeps it from coming before the start.
  const int debut = std::clamp(recherche.Debut(), FFixedRows, FRowCount - 1);
  const int fin = std::clamp(recherche.Fin(), debut, FRowCount - 1);
  const int haut = FGrille.GetTopRow();
  const int derniereVisible = std::max(haut, haut + FGrille.NbCellulesVisibles().Y - 1);
  const TRect colonne = FGrille.CellRect(col, haut, true);
  if (colonne.IsEmpty()) return;
  int y1;
  // A range over every data row is framed from the top of the window, titles included.
  if (debut <= FFixedRows && fin >= FRowCount - 1)
    y1 = 0;
  else
    y1 = FGrille.CellRect(col, std::max(debut, haut), false).Top;
  const bool finVisible = fin <= derniereVisible;
  const int y2 = FGrille.CellRect(col, std::min(fin, derniereVisible), false).Bottom;
  const TColor focus = FGrille.CouleurFocus();
  const TColor contraste = CouleurTexteContrastee(focus);
  const TRect cadre = Rect(colonne.Left, y1, colonne.Right, y2);
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->GetPen()->SetColor(contraste);
  canvas->GetPen()->SetWidth(1);
  canvas->Rectangle(cadre.Left - 2, cadre.Top - 2, cadre.Right + 1, cadre.Bottom + 1);
  canvas->GetPen()->SetColor(focus);
  canvas->GetPen()->SetWidth(2);
  canvas->Rectangle(cadre.Left, cadre.Top, cadre.Right, cadre.Bottom);
  canvas->GetPen()->SetWidth(1);
  const int taille = std::max(3, canvas->TextHeight(recherche.Texte()));
  const int milieu = (cadre.Left + cadre.Right - taille) / 2;
  TRect ignore;
  if (debut <= 1 || debut > haut)
    DessinerTriangle(*canvas, milieu, cadre.Top, ignore, focus, contraste, 3, taille);
  if (finVisible && fin != FRowCount - 1)
    DessinerTriangle(*canvas, milieu, cadre.Bottom - taille, ignore, focus, contraste, 2, taille);

  // The marker: the first selected row, else the middle of the visible rows.
  int ligne = -1;
  // LigneSelectionnee numbers data rows from 1, so FFixedRows - 1 is added: with 2 fixed rows,
  // selected row 3 is grid row 4.
  if (FOptions.Contains(goCellSelect) && !FSelection.Cellules().empty())
    ligne = FSelection.Cellules().front().Y;
  else if (FGrille.NbLignesSelectionnees() > 0)
    ligne = static_cast<int>(FGrille.LigneSelectionnee(1)) + FFixedRows - 1;
  // No selection leaves -1, which lands here with the rows scrolled out of view: visible rows 10
  // to 21 give row 15.
  if (ligne < haut || ligne > derniereVisible) ligne = (haut + derniereVisible) / 2;
  const TRect r = FGrille.CellRect(col, ligne, false);
  TColor couleur;
  TPoint pointe;
  if (MethodeApprochee(recherche.Resultat().Methode)) {
    couleur = CouleurRouge(false);
    // The band lies on an edge of the row, not across it. In ascending order Avant puts it at the
    // top; a descending sort swaps the edges, and without an adapter the order counts as
    // ascending.
    const bool descendant = FInterfaceurListe && FInterfaceurListe->GetSensTri().Sens1 == -1;
    const int y = recherche.Resultat().Avant == descendant ? r.Bottom - 3 : r.Top;
    RemplirRectTransparent(*canvas, 255, Rect(r.Left, y, r.Right, y + 3), couleur,
                           CouleurTexteContrastee(couleur));
    pointe = TPoint{r.Right, y + 1};
  } else {
    couleur = CouleurVerte(false);
    pointe = TPoint{r.Right, (r.Top + r.Bottom) / 2};
  }
  QString texte = recherche.Texte();
  QString complement;
  if (OptionsLibrairies().debug)
    complement =
        recherche.Etat() == TRechercheClavier::Grille
            ? QString::fromLatin1(NomsMethodes[std::min<int>(recherche.Resultat().Methode, 6)])
            : QStringLiteral("Code externe produit");
  // Room for the tag is its text plus twice the arrow size: a cell ending at 300 with 80 of text
  // and a size of 20 needs 420, so a client width of 400 sends the tag to the left edge.
  const bool aDroite =
      r.Right + canvas->TextWidth(texte + QLatin1Char(' ') + complement) + 2 * taille <=
      FGrille.GetClientWidth();
  // The order is mirrored on the left side so that the typed text stays next to the cell.
  if (!complement.isEmpty())
    texte = aDroite ? texte + QLatin1Char(' ') + complement : complement + QLatin1Char(' ') + texte;
  if (!aDroite) pointe.X = r.Left;
  canvas->GetFont()->SetColor(CouleurTexteContrastee(couleur));
  if (auto graphiques = CreerGraphicsGdiPlus(*canvas)) {
    TRect etiquette;
    DessinerEtiquetteFleche(*graphiques, *canvas, pointe, etiquette, couleur, couleur, !aDroite,
                            texte, 0);
  }
}

void TVelmoListe::ArreterRecherche() {
  if (!d_->FRechercheClavier.Arreter()) return;
  if (HandleAllocated()) Invalidate();
  RestaurerEcran();
}
