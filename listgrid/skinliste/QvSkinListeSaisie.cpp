// The skinned list's input beside its grid: the mouse over its own surface (the drawn controls,
// double clicks, cursors and title clicks of the fixed areas), the wheel, the context menu, the
// keyboard shortcuts, the hints of cells, titles and fixed cells, the drop rectangle of a file
// dragged over the list, and the wiring that makes a drag over any child a drag over the list.
#include <algorithm>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/DessinTexte.h"

RESOURCESTRING(QvSkinListe_RS_HintRedimensionnerColonne,
               u"Double-cliquer pour redimensionner automatiquement la colonne");
RESOURCESTRING(QvSkinListe_RS_HintNaviguerLien,
               u"Maintenir la touche ctrl enfoncée, et cliquer pour naviguer");

namespace {

constexpr uint8_t OpaciteVoileDepot = 96;

}  // namespace

// Looks for a drawn control of the fixed right columns or fixed bottom rows under a point of the
// list. Each control's position counts from its own area's origin, so the origin is subtracted
// first: with the bottom rows starting at Y 400, a point at Y 410 is tested at 10. The first hit
// in the grid's order wins, and null means none. Clicks ask for enabled controls only; hovering
// and hints accept disabled ones too.
TDrawControl *TQvSkinListe::ControleFixeEn(TPoint APoint, bool AActifSeulement) {
  TVelmoListe *g = GetGrille();
  const TPoint droite = GetOrigineFixedRightCols(), bas = GetOrigineFixedBottomRows();
  for (const ComPtr<TDrawControl> &c : g->GetControlesDessines()) {
    if (!c || !c->GetVisible() || (AActifSeulement && !c->GetEnabled())) continue;
    const TypeDrawCtrlKind s = g->Controles().SurfaceDeControle(c.get());
    if (s == dckFixedBottomCells && c->ContientPoint(APoint.X - bas.X, APoint.Y - bas.Y))
      return c.get();
    if (s == dckFixedRightCells && c->ContientPoint(APoint.X - droite.X, APoint.Y - droite.Y))
      return c.get();
  }
  return nullptr;
}

// Turns a point of the list into the coordinates of the control's area. A surface other than the
// bottom rows is taken for the right columns, so pass only a control that ControleFixeEn returned.
TPoint TQvSkinListe::PointControleFixe(TDrawControl *AControle, TPoint APoint) {
  const TPoint o = GetGrille()->Controles().SurfaceDeControle(AControle) == dckFixedBottomCells
                       ? GetOrigineFixedBottomRows()
                       : GetOrigineFixedRightCols();
  return TPoint{APoint.X - o.X, APoint.Y - o.Y};
}

void TQvSkinListe::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The spreadsheet headers lie outside the grid and the fixed areas: theirs first.
  if (EnteteTableurMouseDown(Button, Shift, X, Y)) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
    return;
  }
  TVelmoListe *g = GetGrille();
  // Forgetting the hovered cell makes the next MouseMove ask the column for its cursor again, even
  // over the same cell.
  FCelluleSurvolee = TListCoord{-1, -1};
  // The screen's cursor is kept here and put back at the end, whatever the control or the
  // double-click handlers set in between.
  const int curseur = Screen().GetCursor();
  const TPoint ecran = ClientToScreen(TPoint{0, 0});
  for (const ComPtr<TDrawControl> &c : g->GetControlesDessines())
    if (c) c->SetPointSouris(ecran);
  const TPoint p{X, Y};
  TDrawControl *controle = Button == mbLeft ? ControleFixeEn(p, true) : nullptr;
  if (controle) {
    controle->MouseDown(Button, Shift, X, Y);
  } else if (Shift.Contains(ssDouble)) {
    // Reached only when no enabled control took the press, so a double click on a button is not
    // also a double click on the cell beneath it.
    TListCoord cellule;
    if (TAbstractInfoColonne *col = GetFixedBottomCellEnPoint(p, cellule))
      col->DoubleClickFixedBottomRow(cellule.X, cellule.Y);
    else if (TAbstractInfoColonne *droite = GetFixedRightCellEnPoint(p, cellule))
      droite->DoubleClickFixedRightCol(cellule.X, cellule.Y);
  }
  Screen().SetCursor(curseur);
  // Raised once, after the list's own handling (the inherited handling would raise it too).
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TQvSkinListe::MouseMove(TShiftState Shift, int X, int Y) {
  if (EnteteTableurMouseMove(Shift, X, Y)) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
    return;
  }
  const TPoint p{X, Y};
  if (TDrawControl *controle = ControleFixeEn(p, false)) {
    // The areas are painted again only when the pointer enters another control, not at each move
    // inside the same one.
    if (controle != FControleChaud) {
      // Painting the areas again takes the previous control's hover off.
      RedessinerZonesFixes();
      Invalidate();
      FControleChaud = controle;
      controle->MouseEnter();
    }
    const TPoint local = PointControleFixe(controle, p);
    controle->MouseMove(Shift, local.X, local.Y);
    TCustomControl::SetCursor(controle->GetCurseurPoint(local.X, local.Y));
    return;
  }
  if (FControleChaud) {
    // The control is told of the leave before the areas are painted again, so that the new
    // painting can show it without its hover.
    FControleChaud->MouseLeave();
    FControleChaud = nullptr;
    RedessinerZonesFixes();
    Invalidate();
  }
  int curseur = GetGrille()->GetNormalCursor();
  TListCoord cellule;
  if (TAbstractInfoColonne *col = GetFixedBottomCellEnPoint(p, cellule)) {
    if (cellule != FCelluleSurvolee) {
      FCelluleSurvolee = cellule;
      curseur = col->GetFixedBottomCursor(X, Y, cellule.X, cellule.Y);
    }
  } else if (TAbstractInfoColonne *droite = GetFixedRightCellEnPoint(p, cellule)) {
    if (cellule != FCelluleSurvolee) {
      FCelluleSurvolee = cellule;
      curseur = droite->GetFixedRightCursor(X, Y, cellule.X, cellule.Y);
    }
  }
  TCustomControl::SetCursor(curseur);
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TQvSkinListe::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Runs for each button and before the rest, so that a header action begun by MouseDown ends
  // wherever the button is released.
  EnteteTableurMouseUp(Button);
  TVelmoListe *g = GetGrille();
  const TPoint p{X, Y};
  if (Button == mbLeft) {
    if (TDrawControl *controle = ControleFixeEn(p, true)) {
      const TPoint local = PointControleFixe(controle, p);
      // The click follows only if the control answers true to the release; otherwise neither its
      // Click nor OnDrawControlClick runs.
      if (controle->MouseUp(Button, Shift, local.X, local.Y)) {
        controle->Click(Shift);
        if (OnDrawControlClick) {
          TListCoord cellule;
          TAbstractInfoColonne *col = GetFixedRightCellEnPoint(p, cellule);
          // Stays 0 when the control is in a bottom row or beside a title, where there is no
          // article. Otherwise the grid row becomes a rank counted from 1: with 2 fixed rows, row
          // 4 asks for the article at rank 3.
          uint32_t numero = 0;
          if (col && cellule.Y >= g->GetFixedRows() && cellule.Y < g->GetRowCount())
            numero =
                uint32_t(g->Liaison().ArticleAffiche(uint32_t(cellule.Y - g->GetFixedRows() + 1)));
          if (!col) col = GetFixedBottomCellEnPoint(p, cellule);
          OnDrawControlClick(this, controle, numero,
                             int(g->Controles().SurfaceDeControle(controle)), col);
        }
      }
    }
  }
  // A click on a right column's title is a click on that column's title: it sorts.
  for (const TypeFixedRightCol &droite : FixedRightCols) {
    // An entry without a column has no name to sort by.
    if (!droite.FInfoColonne) continue;
    // Bounded by both counts, since the column's cell list may hold fewer entries than the grid
    // has fixed rows.
    for (int r = 0; r < g->GetFixedRows() && r < int(droite.Cells.size()); ++r)
      if (droite.Cells[size_t(r)].TitleRect.Contains(p)) {
        g->CliquerTitre(droite.FInfoColonne->Nom, X, Y);
        // Leaves the loop over the rows only: one column's title counts once per release, even
        // when several of its rectangles hold the point.
        break;
      }
  }
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TQvSkinListe::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The wheel over the list's own surface scrolls the grid as it would over the grid.
  if (WheelDelta < 0) return GetGrille()->DoMouseWheelDown(Shift, MousePos);
  if (WheelDelta > 0) return GetGrille()->DoMouseWheelUp(Shift, MousePos);
  return false;
}

// Opens the list's own popup menu at a screen position. The inherited handling keeps the cases
// where the popup is already handled, there is no menu, or the form is being designed.
void TQvSkinListe::DoContextPopup(const TPoint &MousePos, bool &Handled) {
  TPopupMenu *menu = TControl::GetPopupMenu();
  if (Handled || !menu || GetComponentState().Contains(csDesigning)) {
    TQvCustomSkinListe::DoContextPopup(MousePos, Handled);
    return;
  }
  TPoint ecran = MousePos;
  // A menu key gives no point: the menu opens over the current cell.
  if (ecran.X == -1 && ecran.Y == -1) {
    // The cell's rectangle is in the grid's coordinates, so the grid converts it and not the list;
    // the menu opens at the cell's bottom left corner.
    TVelmoListe *g = GetGrille();
    const TRect r = g->CellRect(g->GetCourante().X, g->GetCourante().Y);
    ecran = g->ClientToScreen(TPoint{r.Left, r.Bottom});
  } else {
    ecran = ClientToScreen(MousePos);
  }
  menu->Popup(ecran.X, ecran.Y);
  // Tells the caller that the menu has been shown, so that it does not go on looking for another
  // one.
  Handled = true;
}

void TQvSkinListe::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      FCelluleSurvolee = TListCoord{-1, -1};
      break;
    case CM_MOUSELEAVE:
      // The inherited handling goes first, then the hover state is dropped: the hovered cell, the
      // spreadsheet headers and the grid's overlay.
      TQvCustomSkinListe::WndProc(Message);
      FCelluleSurvolee = TListCoord{-1, -1};
      OublierEntetesTableur();
      GetGrille()->RestaurerEcran();
      Invalidate();
      return;
    case CM_HINTSHOW:
      // The inherited handling fills the hint first, because HintSurface completes a cell's hint
      // only if the text is still empty.
      TQvCustomSkinListe::WndProc(Message);
      if (auto *info = reinterpret_cast<THintInfo *>(Message.LParam)) HintSurface(*info);
      return;
    default:
      break;
  }
  TQvCustomSkinListe::WndProc(Message);
}

// Gives the hint of the list's own surface. A drawn control under the pointer decides alone, and
// its text replaces one already set; a bottom or right cell only fills in a missing text.
void TQvSkinListe::HintSurface(THintInfo &AInfo) {
  TVelmoListe *g = GetGrille();
  const TPoint p = AInfo.CursorPos;
  std::array<TColor, 3> couleurs{clNone, clNone, clNone};
  if (TDrawControl *controle = ControleFixeEn(p, false)) {
    const TPoint local = PointControleFixe(controle, p);
    QString texte;
    controle->GetHintPoint(local.X, local.Y, texte);
    g->FormaterHintHtml(texte, couleurs, AInfo.HintStr, {});
    // A hint that is shown is asked for again after 400 ms, so that it follows the pointer from
    // one control or cell to the next; 0 asks for no repeat.
    AInfo.ReshowTimeout = AInfo.HintStr.isEmpty() ? 0 : 400;
    return;
  }
  if (AInfo.HintStr.isEmpty()) {
    TListCoord cellule;
    QString texte;
    if (TAbstractInfoColonne *col = GetFixedBottomCellEnPoint(p, cellule))
      texte = col->HintFixedBottomRow(cellule.Y);
    else if (TAbstractInfoColonne *droite = GetFixedRightCellEnPoint(p, cellule))
      texte = droite->HintFixedRightCol(cellule.Y);
    if (!texte.isEmpty()) g->FormaterHintHtml(texte, couleurs, AInfo.HintStr, {});
  }
  AInfo.ReshowTimeout = AInfo.HintStr.isEmpty() ? 0 : 400;
}

// Fills AHint for a grid cell and returns true on every path: an empty AHint is what means no
// hint. Titles take their text from OnHintTitre, then from the column. Other cells take it from
// SurAccederHint, then from the displayed text, and show it mainly when the cell cuts it.
bool TQvSkinListe::DonnerHintCellule(int ACol, int ARow, QString &AHint) {
  AHint.clear();
  TVelmoListe *g = GetGrille();
  if (ACol < 0 || ARow < 0 || ACol >= g->GetColCount() || ARow >= g->GetRowCount()) return true;
  const int fixes = g->GetFixedRows();
  // Rank of the row counted from 1 after the fixed rows: with 2 fixed rows, row 2 gives 1. The two
  // handlers below receive this rank, not the grid row.
  const int n = ARow - fixes + 1;
  const bool avecCreation = g->GetEdTOptions().Contains(AvecCreation);
  std::array<TColor, 3> couleurs{clNone, clNone, clNone};
  TAbstractInfoColonne *colonne = g->Colonnes().GetColonneAfficheeParRang(ACol);
  if (ARow < fixes) {
    // The creation row is the last of the fixed rows, and it has no title hint.
    if (avecCreation && ARow == fixes - 1) return true;
    // The resize cursor shows over a title's edge: its double click fits the column.
    if (g->GetOptions().Contains(goColSizing) && g->GetCursor() == crHSplit) {
      AHint = LoadResString(QvSkinListe_RS_HintRedimensionnerColonne);
      return true;
    }
    if (!GetShowHintTitre()) return true;
    QString texte;
    if (OnHintTitre) OnHintTitre(this, ACol, ARow, texte);
    if (texte.isEmpty() && colonne) texte = colonne->HintCelluleTitre();
    if (!texte.isEmpty()) g->FormaterHintHtml(texte, couleurs, AHint, {});
    return true;
  }
  const QString nom = colonne ? colonne->Nom : g->Colonnes().GetNomColonneAffichee(ACol + 1);
  TRect rect = g->CellRect(ACol, ARow);
  // Only the visible part of the cell counts: a cell from 150 to 300 in a grid 250 wide has 100
  // pixels, so a text cut by the grid's edge gets its hint.
  rect.Right = std::min(rect.Right, g->GetClientWidth());
  const int disponible = rect.Width() - g->GetMargeTexte();
  int supplement = 0;
  QString texte;
  if (SurAccederHint) texte = SurAccederHint(this, ACol + 1, n, nom, supplement);
  IInterfaceurListe *a = g->GetInterfaceurListe();
  if (texte.isEmpty() && a && a->GetIndexAffichage()) {
    TypeInfosCell infos;
    if (g->InfosCellule(ACol, ARow, infos, rect)) {
      texte = infos.FTexte;
      // A mail or link cell shows its hint even when the text fits, since the hint also explains
      // the ctrl click. The text is escaped because it is placed inside markup built here.
      if (!texte.isEmpty() && (infos.FDrawCell == dwMail || infos.FDrawCell == dwLink)) {
        const QString html =
            QStringLiteral("<font color=\"%1\">%2</font><br /><i>%3</i>")
                .arg(CouleurVersHtml(g->GetFont()->GetColor()), EncoderTexteHtml(texte),
                     EncoderTexteHtml(LoadResString(QvSkinListe_RS_HintNaviguerLien)));
        g->FormaterHintHtmlBrut(html, couleurs, AHint, 0, {});
        return true;
      }
    }
  }
  bool force = SurForcerHint ? SurForcerHint(this, n, nom) : false;
  const QString rogne = texte.trimmed();
  // Tested before the forcing, so a blank text gives no hint even when SurForcerHint asks for one.
  if (rogne.isEmpty()) return true;
  if (!force) {
    TSize taille;
    MesurerTexteRect(g->GetFont(), texte, Rect(0, 0, std::max(1, disponible), 0), taille,
                     GetCurrentPPI(), DT_CALCRECT | DT_NOPREFIX);
    const TSize ligne = MesurerTexte(g->GetFont(), QStringLiteral("0"), GetCurrentPPI());
    // Too wide once the handler's extra width is added: 90 + 16 exceeds 100. Too tall only if the
    // text has more than one line as well: 30 high in a row of 20 with lines of 15 counts, but a
    // single line in a very low row does not.
    force =
        taille.cx + supplement > disponible || (taille.cy > ligne.cy && taille.cy > rect.Height());
  }
  // A cell whose text fits shows no hint unless a handler forces it.
  if (force) g->FormaterHintHtml(texte, couleurs, AHint, {});
  return true;
}

// Handles the list's shortcuts before the grid sees the key. Setting AKey to 0 marks the key as
// used; a shortcut that could not act leaves it, and the grid handles it as usual.
void TQvSkinListe::ToucheGrilleEnfoncee(Word &AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE && RechercheActive()) {
    FermerRecherche(true);
    return;
  }
  // The shortcuts act on the key's press, with the modifiers that press carried: a chord typed
  // quickly, or sent by a tool, often lets Ctrl go before the letter, so that the letter's
  // release carries no Ctrl any more.
  if (!AShift.Contains(ssCtrl)) return;
  TVelmoListe *g = GetGrille();
  const bool zoomPermis = g->GetZoomAutorise() && !ZoomBloque;
  const bool maj = AShift.Contains(ssShift);
  bool fait = false;
  switch (AKey) {
    case 'A':
      // Outside this mode the key is left to the grid.
      fait = ModeStatistiques;
      if (fait) SelectionnerTout();
      break;
    case 'C':
      CopierParClavier(!maj);
      fait = true;
      break;
    case VK_INSERT:
      // The desktop's other copy chord; Shift+Insert pastes, so with Shift it is not a copy.
      fait = !maj;
      if (fait) CopierParClavier(true);
      break;
    case 'F':
      // The order matters: LancerRecherche runs last, only when the search button exists and is
      // enabled and no search is open. If it finds nothing to search it returns false, and the key
      // stays with the grid.
      fait = GetAvecBouton(bRecherche) && GetBoutonInterne(bRecherche)->GetEnabled() &&
             !RechercheActive() && LancerRecherche();
      break;
    case '0':
    case VK_NUMPAD0:
      fait = zoomPermis;
      if (fait) g->ReinitialiserZoom(true);
      break;
    case VK_ADD:
    case VK_SUBTRACT:
      fait = zoomPermis;
      if (fait) g->ChangerZoom(AKey == VK_ADD ? 1 : -1);
      break;
    default:
      break;
  }
  // A shortcut that acted is not also a move of the grid (which would take the focus back from
  // the search edit it just gave it).
  if (fait) AKey = 0;
}

void TQvSkinListe::ToucheGrilleRelachee(Word &, TShiftState) {
  if (!FGlissementEntete) OublierEntetesTableur();
}

// Gives the rectangle to mark for a file held over the grid, or an empty one where there is no
// target: outside the cells and on the titles. OnFileCustomDrag is called only for a possible
// target.
TRect TQvSkinListe::GetRectDepotFichier(TPoint APoint) {
  TVelmoListe *g = GetGrille();
  const TListCoord cellule = g->MouseCoord(APoint.X, APoint.Y);
  if (cellule.X < 0 || cellule.Y < 0) return TRect{};
  TRect r = g->CellRect(cellule.X, cellule.Y);
  const int fixes = g->GetFixedRows();
  // The creation row is a single target: the mark covers the whole line, up to the end of the
  // columns or the grid's edge, whichever comes first.
  if (g->GetEdTOptions().Contains(AvecCreation) && cellule.Y == fixes - 1) {
    TInfosDessin infos;
    g->CalculerInfosDessin(infos);
    r.Left = 0;
    r.Right = std::min(infos.LimiteGrilleX, g->GetClientWidth());
  } else if (cellule.Y < fixes) {
    return TRect{};
  }
  if (OnFileCustomDrag) OnFileCustomDrag(this, APoint, cellule.X, cellule.Y, r);
  return r;
}

void TQvSkinListe::FichierGlisseEntree() {
  // With no rectangle remembered, the first hover over a target counts as a change and paints its
  // mark.
  FRectDepotFichier = TRect{};
}

void TQvSkinListe::FichierGlisseSurvol(TPoint APoint, bool AAccepte) {
  TVelmoListe *g = GetGrille();
  const TRect r = GetRectDepotFichier(APoint);
  // A new answer over the same rectangle changes the veil's colour too.
  const bool change = r != FRectDepotFichier || AAccepte != FDepotAccepte;
  // The old mark goes with the hover overlay painted again.
  if ((r.IsEmpty() && !FRectDepotFichier.IsEmpty()) || change) g->RestaurerEcran();
  // The veil is transparent, so painting it again over itself would darken it at each move. It is
  // painted only on a change, after the old one has been removed.
  if (!r.IsEmpty() && change)
    RemplirRectTransparent(*g->GetCanvas(), OpaciteVoileDepot, r,
                           AAccepte ? CouleurVerte(true) : CouleurRouge(true), clNone);
  FRectDepotFichier = r;
  FDepotAccepte = AAccepte;
}

void TQvSkinListe::FichierGlisseFin() {
  FRectDepotFichier = TRect{};
  GetGrille()->RestaurerEcran();
}

// Climbs the parents of the control up to the list. The climb starts at the parent, so the list
// itself is not internal; null or a component that is not a control gives false.
bool TQvSkinListe::EstControleInterne(TComponent *AControle) const {
  auto *c = dynamic_cast<TControl *>(AControle);
  for (TWinControl *p = c ? c->GetParent() : nullptr; p; p = p->GetParent())
    if (p == this) return true;
  return false;
}

// Gives the list's drag handlers to the components owned by AControle, then to those owned by its
// windowed children. Call it with the list itself: only that call wires the grid. It replaces the
// handlers already set, and reaches only components that exist at that moment.
void TQvSkinListe::CablerGlisserDeposer(TComponent *AControle) {
  if (!AControle) return;
  if (AControle == this) {
    TVelmoListe *g = GetGrille();
    g->OnDragOver = [this](TComponent *S, TComponent *Src, int X, int Y, TDragState St, bool &Acc) {
      RelaiDragOver(S, Src, X, Y, St, Acc);
    };
    g->OnDragDrop = [this](TComponent *S, TComponent *Src, int X, int Y) {
      RelaiDragDrop(S, Src, X, Y);
    };
    g->OnEndDrag = [this](TComponent *S, TComponent *T, int X, int Y) { RelaiEndDrag(S, T, X, Y); };
  }
  for (int i = 0; i < AControle->GetComponentCount(); ++i) {
    TComponent *composant = AControle->GetComponents(i);
    auto *c = dynamic_cast<TControl *>(composant);
    // The grid was wired above; components that are not controls take no part in a drag.
    if (!c || c == GetGrille()) continue;
    c->OnDragOver = [this](TComponent *S, TComponent *Src, int X, int Y, TDragState St, bool &Acc) {
      RelaiDragOver(S, Src, X, Y, St, Acc);
    };
    c->OnDragDrop = [this](TComponent *S, TComponent *Src, int X, int Y) {
      RelaiDragDrop(S, Src, X, Y);
    };
    c->OnEndDrag = [this](TComponent *S, TComponent *T, int X, int Y) { RelaiEndDrag(S, T, X, Y); };
    if (dynamic_cast<TWinControl *>(c)) CablerGlisserDeposer(c);
  }
}

void TQvSkinListe::RelaiDragOver(TComponent *Sender, TComponent *Source, int X, int Y,
                                 TDragState State, bool &Accept) {
  // A drag begun in the grid or another child is presented as coming from the list, so handlers
  // need to know only the list.
  if (EstControleInterne(Source)) Source = this;
  TPoint p{X, Y};
  // The point is relative to the child under the pointer and goes through the screen to reach the
  // list's coordinates: 5, 5 in a child placed at 10, 30 becomes 15, 35.
  if (auto *c = dynamic_cast<TControl *>(Sender); c && c != this)
    p = ScreenToClient(c->ClientToScreen(p));
  // The answer starts as a refusal, so a value left by the caller cannot pass for an acceptance.
  Accept = false;
  TQvCustomSkinListe::DragOver(dynamic_cast<TControl *>(Source), p.X, p.Y, State, Accept);
}

void TQvSkinListe::RelaiDragDrop(TComponent *, TComponent *Source, int X, int Y) {
  // The same replacement as in RelaiDragOver, so that the drop names the same source as the hover
  // that accepted it.
  if (EstControleInterne(Source)) Source = this;
  TQvCustomSkinListe::DragDrop(dynamic_cast<TControl *>(Source), X, Y);
}

void TQvSkinListe::RelaiEndDrag(TComponent *, TComponent *Target, int X, int Y) {
  // A drag that ended on a child is reported as ended on the list; a null target, when nothing
  // took the drop, stays null.
  if (EstControleInterne(Target)) Target = this;
  TQvCustomSkinListe::DoEndDrag(dynamic_cast<TControl *>(Target), X, Y);
}
