// The window messages the grid answers itself before the toolkit: focus changes repaint it (the
// selection colour follows the focus), the erase shows the bitmap, the hit test's point chooses
// the sizing cursor, a double click on a column's edge fits the column once the click is over,
// the pointer entering and leaving reaches the owner, and the toast's timer.
#include <algorithm>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/graphique/Bitmap.h"

uint8_t TVelmoListe::ZoneDimensionEn(int X, int Y) {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord c = MouseCoord(infos, X, Y);
  if (c.X < 0 || c.Y < 0) return 0;
  const TRect r = CellRect(c.X, c.Y, true);
  const int marge = MisALEchelle(3);
  if (FOptions.Contains(goColSizing) && c.Y < FFixedRows && r.Right - X <= marge) return 2;
  if (FOptions.Contains(goRowSizing) && c.X < FFixedCols && r.Bottom - Y <= marge) return 1;
  return 0;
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
      if (!FBitmapHorsEcran || FBitmapHorsEcran->GetWidth() <= 0 ||
          FBitmapHorsEcran->GetHeight() <= 0)
        return false;
      RestaurerEcran();
      Message.Result = 1;
      return true;
    case WM_NCHITTEST:
      TCustomControl::WndProc(Message);
      FPointHitTest = TPoint{LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)};
      return true;
    case WM_SETCURSOR: {
      if ((Message.LParam & 0xFFFF) != static_cast<LPARAM>(HTCLIENT)) return false;
      uint8_t genre = 0;
      if (FEtatSouris == 1 || FEtatSouris == 2) {
        genre = FEtatSouris;
      } else {
        const TPoint p = ScreenToClient(FPointHitTest.X >= 0 ? FPointHitTest : GetCursorPos());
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
        if (HandleAllocated())
          PostMessage(GetHandle(), MessageAjusterColonne, 0,
                      MakeLParam(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)));
      }
      if (FListe && FListe->OnDblClick) FListe->OnDblClick(FListe);
      return true;
    }
    case MessageAjusterColonne:
      if (FNumDimension >= 0 && FNumDimension < FColCount)
        AjusterLargeurColonne(FNumDimension, true);
      return true;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::WndProc(Message);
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
