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

uint8_t TVelmoListe::ZoneDimensionEn(int X, int Y) {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord c = MouseCoord(infos, X, Y);
  if (c.X < 0 || c.Y < 0) return 0;
  const TRect r = CellRect(c.X, c.Y, true);
  const int marge = MisALEchelle(3);
  if (d_->FOptions.Contains(goColSizing) && c.Y < d_->FFixedRows && r.Right - X <= marge) return 2;
  if (d_->FOptions.Contains(goRowSizing) && c.X < d_->FFixedCols && r.Bottom - Y <= marge) return 1;
  return 0;
}

bool TVelmoListe::MenuContextuelGrille(TMessage &Message) {
  TPopupMenu *menu = GetPopupMenu();
  if (!menu && d_->FListe) menu = d_->FListe->GetPopupMenu();
  if (GetComponentState().Contains(csDesigning) || !menu || Message.Result != 0) return false;
  TPoint p{LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)};
  const bool clavier = p.X == -1 && p.Y == -1;
  const bool modeCellule = d_->FOptions.Contains(goCellSelect);
  // The menu acts on the selection: it opens over it or at its first cell, never elsewhere.
  TListCoord cible{-1, -1};
  if (clavier || !GetClientRect().Contains(ScreenToClient(p))) {
    if (modeCellule && !d_->FSelection.Cellules().empty())
      cible = d_->FSelection.Cellules().front();
    else if (!modeCellule && !d_->FSelection.Lignes().IsEmpty())
      cible = TListCoord{0, int(int64_t(d_->FSelection.Lignes()[0]) + d_->FFixedRows - 1)};
    if (cible.Y < 0) return true;
    p = ClientToScreen(CellRect(cible.X, cible.Y, true).BottomRight());
  } else {
    const TPoint client = ScreenToClient(p);
    cible = MouseCoord(client.X, client.Y);
    const bool choisie =
        cible.X >= 0 && cible.Y >= d_->FFixedRows &&
        (modeCellule ? std::find(d_->FSelection.Cellules().begin(), d_->FSelection.Cellules().end(),
                                 cible) != d_->FSelection.Cellules().end()
                     : Selection().EstLigneSelectionnee(uint32_t(cible.Y - d_->FFixedRows + 1)));
    if (!choisie) return true;
  }
  // The menu's commands may change the rows: with keys, the selection is read now so that it
  // comes back by its keys after them.
  if (d_->FInterfaceurListe && d_->FInterfaceurListe->AvecCles()) EnregistrerIdentites();
  bool traite = false;
  DoContextPopup(ScreenToClient(p), traite);
  if (!traite && menu->GetAutoPopup()) {
    if (TWinControl *fiche = GetParentForm(this)) fiche->Perform(CM_CANCELMODE, 0, 0);
    menu->SetPopupComponent(this);
    menu->Popup(p.X, p.Y);
  }
  Message.Result = 1;
  return true;
}

void TVelmoListe::ControleChange(TMessage &Message) {
  TCustomControl::WndProc(Message);
  if (d_->FListe && d_->FListe->SansSuiviFenetresEnfants) return;
  auto *controle = reinterpret_cast<TControl *>(Message.WParam);
  // The drop-down list of the drawn controls is the grid's own and leaves the hover alone, when
  // it comes and as long as it stays.
  TAutoCloseListBoxAbstractLinker *deroulante = Controles().GetListeDeroulante();
  const TControl *liste = deroulante ? deroulante->GetListBox() : nullptr;
  if (Message.LParam != 0) {
    if (deroulante && controle != liste) d_->FAvecFenetresEnfants = true;
    return;
  }
  // Told before the control leaves: it is still counted and is not a remaining child.
  d_->FAvecFenetresEnfants = false;
  for (int i = 0; i < GetControlCount(); ++i)
    if (GetControls(i) != controle && GetControls(i) != liste) d_->FAvecFenetresEnfants = true;
}

bool TVelmoListe::TraiterMessageGrille(TMessage &Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      // The grid's timers, the toast's included, are ticked by TraiterTimer.
      return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      Invalidate();
      return true;
    case WM_ERASEBKGND:
      if (!d_->FBitmapHorsEcran || d_->FBitmapHorsEcran->GetWidth() <= 0 ||
          d_->FBitmapHorsEcran->GetHeight() <= 0)
        return false;
      // Within a paint the window's surface is the paint's painter's: the screen is restored
      // through it, as a canvas of its own could not draw there.
      if (auto *peintre = reinterpret_cast<QPainter *>(Message.WParam))
        PeindreAvecCanvas(*static_cast<TControlCanvas *>(GetCanvasControle()), *peintre,
                          GetCurrentPPI(), [this] { RestaurerEcran(); });
      else
        RestaurerEcran();
      Message.Result = 1;
      return true;
    case WM_NCHITTEST:
      TCustomControl::WndProc(Message);
      d_->FPointHitTest = TPoint{LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)};
      return true;
    case WM_SETCURSOR: {
      if ((Message.LParam & 0xFFFF) != static_cast<LPARAM>(HTCLIENT)) return false;
      uint8_t genre = 0;
      if (FEtatSouris == 1 || FEtatSouris == 2) {
        genre = FEtatSouris;
      } else {
        const TPoint p =
            ScreenToClient(d_->FPointHitTest.X >= 0 ? d_->FPointHitTest : GetCursorPos());
        genre = ZoneDimensionEn(p.X, p.Y);
      }
      FGenreCurseur = genre;
      SetCursor(genre == 1 ? crVSplit : genre == 2 ? crHSplit : NormalCursor);
      TCustomControl::WndProc(Message);
      return true;
    }
    case WM_LBUTTONDBLCLK: {
      TCustomControl::WndProc(Message);
      if (FEtatSouris == 2) {
        FSansSurMouseUp = true;
        // GetHandle, not a test of it: a grid told of a double click before its window was
        // made would otherwise drop the fit.
        PostMessage(GetHandle(), MessageAjusterColonne, 0,
                    MakeLParam(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)));
      }
      if (d_->FListe && d_->FListe->OnDblClick) d_->FListe->OnDblClick(d_->FListe);
      return true;
    }
    case MessageAjusterColonne:
      if (d_->FNumDimension >= 0 && d_->FNumDimension < d_->FColCount)
        Colonnes().AjusterLargeurColonne(d_->FNumDimension, true);
      return true;
    case WM_CONTEXTMENU:
      return MenuContextuelGrille(Message);
    case CM_CONTROLCHANGE:
      ControleChange(Message);
      return true;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::WndProc(Message);
      TNotifyEvent *evenement = nullptr;
      if (d_->FListe)
        evenement =
            Message.Msg == CM_MOUSEENTER ? &d_->FListe->OnMouseEnter : &d_->FListe->OnMouseLeave;
      if (evenement && *evenement) (*evenement)(d_->FListe);
      return true;
    }
    default:
      return false;
  }
}
