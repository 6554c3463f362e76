// The window messages the grid answers itself before the toolkit: focus changes repaint it (the
// selection colour follows the focus), the erase shows the bitmap, the hit test's point chooses
// the sizing cursor, a double click on a column's edge fits the column once the click is over,
// the pointer entering and leaving reaches the owner, the context menu opens only over the
// selection, the grid notes when windows are placed over it, and the toast's timer.
#include <algorithm>

#include <QPainter>

#include "controls/listes/QvListBox.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"

uint8_t TVelmoListePrive::ZoneDimensionEn(int X, int Y) {
  TInfosDessin infos;
  FGrille.CalculerInfosDessin(infos);
  const TListCoord c = FGrille.MouseCoord(infos, X, Y);
  if (c.X < 0 || c.Y < 0) return 0;
  const TRect r = FGrille.CellRect(c.X, c.Y, true);
  const int marge = FGrille.MisALEchelle(3);
  if (FOptions.Contains(goColSizing) && c.Y < FFixedRows && r.Right - X <= marge) return 2;
  if (FOptions.Contains(goRowSizing) && c.X < FFixedCols && r.Bottom - Y <= marge) return 1;
  return 0;
}

bool TVelmoListePrive::MenuContextuelGrille(TMessage &Message) {
  TPopupMenu *menu = FGrille.GetPopupMenu();
  if (!menu && FListe) menu = FListe->GetPopupMenu();
  if (FGrille.GetComponentState().Contains(csDesigning) || !menu || Message.Result != 0)
    return false;
  TPoint p{LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)};
  const bool clavier = p.X == -1 && p.Y == -1;
  const bool modeCellule = FOptions.Contains(goCellSelect);
  // The menu acts on the selection: it opens over it or at its first cell, never elsewhere.
  TListCoord cible{-1, -1};
  if (clavier || !FGrille.GetClientRect().Contains(FGrille.ScreenToClient(p))) {
    if (modeCellule && !FSelection.Cellules().empty())
      cible = FSelection.Cellules().front();
    else if (!modeCellule && !FSelection.Lignes().IsEmpty())
      cible = TListCoord{0, int(int64_t(FSelection.Lignes()[0]) + FFixedRows - 1)};
    if (cible.Y < 0) return true;
    p = FGrille.ClientToScreen(FGrille.CellRect(cible.X, cible.Y, true).BottomRight());
  } else {
    const TPoint client = FGrille.ScreenToClient(p);
    cible = FGrille.MouseCoord(client.X, client.Y);
    const bool choisie =
        cible.X >= 0 && cible.Y >= FFixedRows &&
        (modeCellule
             ? std::find(FSelection.Cellules().begin(), FSelection.Cellules().end(), cible) !=
                   FSelection.Cellules().end()
             : FGrille.Selection().EstLigneSelectionnee(uint32_t(cible.Y - FFixedRows + 1)));
    if (!choisie) return true;
  }
  // The menu's commands may change the rows: with keys, the selection is read now so that it
  // comes back by its keys after them.
  if (FInterfaceurListe && FInterfaceurListe->AvecCles()) FGrille.Liaison().EnregistrerIdentites();
  bool traite = false;
  FGrille.DoContextPopup(FGrille.ScreenToClient(p), traite);
  if (!traite && menu->GetAutoPopup()) {
    if (TWinControl *fiche = GetParentForm(&FGrille)) fiche->Perform(CM_CANCELMODE, 0, 0);
    menu->SetPopupComponent(&FGrille);
    menu->Popup(p.X, p.Y);
  }
  Message.Result = 1;
  return true;
}

void TVelmoListePrive::ControleChange(TMessage &Message) {
  FGrille.TCustomControl::WndProc(Message);
  if (FListe && FListe->SansSuiviFenetresEnfants) return;
  auto *controle = reinterpret_cast<TControl *>(Message.WParam);
  // The drop-down list of the drawn controls is the grid's own and leaves the hover alone, when
  // it comes and as long as it stays.
  TAutoCloseListBoxAbstractLinker *deroulante = FGrille.Controles().GetListeDeroulante();
  const TControl *liste = deroulante ? deroulante->GetListBox() : nullptr;
  if (Message.LParam != 0) {
    if (deroulante && controle != liste) FAvecFenetresEnfants = true;
    return;
  }
  // Told before the control leaves: it is still counted and is not a remaining child.
  FAvecFenetresEnfants = false;
  for (int i = 0; i < FGrille.GetControlCount(); ++i)
    if (FGrille.GetControls(i) != controle && FGrille.GetControls(i) != liste)
      FAvecFenetresEnfants = true;
}

bool TVelmoListePrive::TraiterMessageGrille(TMessage &Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      // The grid's timers, the toast's included, are ticked by TraiterTimer.
      return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FGrille.TCustomControl::WndProc(Message);
      FGrille.Invalidate();
      return true;
    case WM_ERASEBKGND:
      if (!FBitmapHorsEcran || FBitmapHorsEcran->GetWidth() <= 0 ||
          FBitmapHorsEcran->GetHeight() <= 0)
        return false;
      // Within a paint the window's surface is the paint's painter's: the screen is restored
      // through it, as a canvas of its own could not draw there.
      if (auto *peintre = reinterpret_cast<QPainter *>(Message.WParam))
        PeindreAvecCanvas(*static_cast<TControlCanvas *>(FGrille.GetCanvasControle()), *peintre,
                          FGrille.GetCurrentPPI(), [this] { FGrille.RestaurerEcran(); });
      else
        FGrille.RestaurerEcran();
      Message.Result = 1;
      return true;
    case WM_NCHITTEST:
      FGrille.TCustomControl::WndProc(Message);
      FPointHitTest = TPoint{LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)};
      return true;
    case WM_SETCURSOR: {
      if ((Message.LParam & 0xFFFF) != static_cast<LPARAM>(HTCLIENT)) return false;
      uint8_t genre = 0;
      if (FEtatSouris == 1 || FEtatSouris == 2) {
        genre = FEtatSouris;
      } else {
        const TPoint p =
            FGrille.ScreenToClient(FPointHitTest.X >= 0 ? FPointHitTest : GetCursorPos());
        genre = ZoneDimensionEn(p.X, p.Y);
      }
      FGenreCurseur = genre;
      FGrille.SetCursor(genre == 1 ? crVSplit : genre == 2 ? crHSplit : FNormalCursor);
      FGrille.TCustomControl::WndProc(Message);
      return true;
    }
    case WM_LBUTTONDBLCLK: {
      FGrille.TCustomControl::WndProc(Message);
      if (FEtatSouris == 2) {
        FSansSurMouseUp = true;
        // GetHandle, not a test of it: a grid told of a double click before its window was
        // made would otherwise drop the fit.
        PostMessage(FGrille.GetHandle(), FGrille.MessageAjusterColonne, 0,
                    MakeLParam(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)));
      }
      if (FListe && FListe->OnDblClick) FListe->OnDblClick(FListe);
      return true;
    }
    case FGrille.MessageAjusterColonne:
      if (FNumDimension >= 0 && FNumDimension < FColCount)
        FGrille.Colonnes().AjusterLargeurColonne(FNumDimension, true);
      return true;
    case WM_CONTEXTMENU:
      return MenuContextuelGrille(Message);
    case CM_CONTROLCHANGE:
      ControleChange(Message);
      return true;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      FGrille.TCustomControl::WndProc(Message);
      TNotifyEvent *evenement = nullptr;
      if (FListe)
        evenement = Message.Msg == CM_MOUSEENTER ? &FListe->OnMouseEnter : &FListe->OnMouseLeave;
      if (evenement && *evenement) (*evenement)(FListe);
      return true;
    }
    default:
      return false;
  }
}
