/*
 * Builds single-line edits of fixed height with an optional button in the non-client area to the
 * right of the text, and a tip window beside them. Mouse presses and releases on that area become
 * posted messages, which WndProc turns into BoutonEnfonce and BoutonRelache. The tip and the held
 * button are two bits of one state byte and share one timer, so both go through DemarrerEtat and
 * TerminerEtat. The plain, password and masked edits add default text, revealing or clearing, and
 * validation on top. The end of the code registers the style hooks and removes them at
 * finalization.
 */
#include "controls/saisies/QvComCtrls.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QFontMetrics>
#include <QObject>
#include <QPainter>
#include <QWidget>

#include "controls/outils/OutilsControles.h"
#include "controls/saisies/QvInfoTypeWindow.h"
#include "core/objets/ClasseFinalisable.h"
#include "core/objets/QvTickCount.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/ContexteGdi.h"
#include "platform/vcl/graphique/Polices.h"

RESOURCESTRING(QvComCtrls_RS_ReadOnly, u"Ce champ ne peut pas être modifié");
RESOURCESTRING(QvComCtrls_RS_MaxLengthClip,
               u"Le nombre de caractères étant limité, seuls les %d premiers ont été pris en "
               u"compte");

// The initializer exists for its side effect: static initialization just hands over the function's
// address, and the style hooks are registered when that function is called. The constant itself is
// not read.
[[maybe_unused]] const bool GQvComCtrlsChaine = (ChainerInitProc(&DemarrerQvComCtrls), true);

// ---- The button, the tip and the timed states ----

template <class TBase>
TQvSaisieBouton<TBase>::TQvSaisieBouton(TComponent *AOwner) : TBase(AOwner) {
  InitialiserControleSaisie(this, Masquee ? StylesClientBordure : StylesBordure);
  this->SetColor(CouleurFondSaisie(false));
  this->SetAutoSize(false);
  InitialiserPoliceSaisie(this->GetFont(), clWindowText);
  this->SetHeight(HauteurFixe());
}

template <class TBase>
TQvSaisieBouton<TBase>::~TQvSaisieBouton() {
  delete FInfoBulle;
  FInfoBulle = nullptr;
  FImageBouton.reset();
  FGlyvonBouton.clear();
}

template <class TBase>
int TQvSaisieBouton<TBase>::HauteurFixe() const {
  return MettreALEchelleDPI(HauteurSaisieDefaut, this->GetCurrentPPI());
}

// The height depends on GetCurrentPPI, whose answer may have changed since the constructor ran, so
// it is applied again once the window exists.
template <class TBase>
void TQvSaisieBouton<TBase>::CreateWnd() {
  TBase::CreateWnd();
  InitialiserPoliceSaisie(this->GetFont(), clWindowText);
  this->SetHeight(HauteurFixe());
}

// The requested height is replaced whatever the base answers, while the width stays the base's
// decision. CanAutoSize does the same, so neither route can change the fixed height.
template <class TBase>
bool TQvSaisieBouton<TBase>::CanResize(int &NewWidth, int &NewHeight) {
  const bool r = TBase::CanResize(NewWidth, NewHeight);
  NewHeight = HauteurFixe();
  return r;
}

template <class TBase>
bool TQvSaisieBouton<TBase>::CanAutoSize(int &NewWidth, int &NewHeight) {
  const bool r = TBase::CanAutoSize(NewWidth, NewHeight);
  NewHeight = HauteurFixe();
  return r;
}

// Frame and button are placed from the right edge, so a new width makes what was painted before
// obsolete.
template <class TBase>
void TQvSaisieBouton<TBase>::Resize() {
  TBase::Resize();
  this->Invalidate();
}

// The insets depend on the button, so a change of image or glyph must end here; otherwise the
// client area would keep its former width. Nothing is recalculated while the component is being
// read or destroyed.
template <class TBase>
void TQvSaisieBouton<TBase>::RecalculerCadre() {
  const TComponentState etat = this->GetComponentState();
  if (etat.Contains(csReading) || etat.Contains(csDestroying)) return;
  this->NonClientChange();
}

// The bitmap is copied, so the caller keeps its own. A null or empty image removes the button.
// Image and glyph exclude each other: each setter clears the other's field, because the insets and
// the painting look at the image first.
template <class TBase>
void TQvSaisieBouton<TBase>::SetImageBouton(const TBitmap *AImage) {
  FGlyvonBouton.clear();
  if (AImage && !AImage->GetEmpty()) {
    FImageBouton = std::make_unique<TBitmap>();
    FImageBouton->Assign(*AImage);
  } else {
    FImageBouton.reset();
  }
  RecalculerCadre();
}

template <class TBase>
void TQvSaisieBouton<TBase>::SetBoutonGlyvon(const QString &AGlyvon, TColor ACouleur) {
  FImageBouton.reset();
  FGlyvonBouton = AGlyvon;
  FCouleurGlyvonBouton = ACouleur;
  RecalculerCadre();
}

template <class TBase>
void TQvSaisieBouton<TBase>::SupprimerBouton() {
  FImageBouton.reset();
  FGlyvonBouton.clear();
  RecalculerCadre();
}

// Tells whether room is reserved for a button, which is not the same as drawing it: BoutonVisible
// can leave the room blank without moving the text.
template <class TBase>
bool TQvSaisieBouton<TBase>::AvecBouton() const {
  if (this->GetComponentState().Contains(csDestroying)) return false;
  if (FImageBouton) return !FImageBouton->GetEmpty();
  return !FGlyvonBouton.isEmpty();
}

template <class TBase>
void TQvSaisieBouton<TBase>::SetCadrePermanent(bool AValeur) {
  FCadrePermanent = AValeur;
  this->Invalidate();
}
template <class TBase>
void TQvSaisieBouton<TBase>::SetCadreEpais(bool AValeur) {
  FCadreEpais = AValeur;
  this->Invalidate();
}
template <class TBase>
void TQvSaisieBouton<TBase>::SetCouleurCadre(TColor AValeur) {
  FCouleurCadre = AValeur;
  this->Invalidate();
}

template <class TBase>
int TQvSaisieBouton<TBase>::LargeurGlyvon() const {
  // The glyph's room: twice the height of "0" in the input font at the edit's DPI, narrowed to
  // what the glyph needs. It changes only with the glyph, the DPI and the faces registered (the
  // input font itself is fixed).
  const int ppi = this->GetCurrentPPI();
  const uint32_t faces = GenerationFaces();
  if (FPpiLargeurGlyvon == ppi && FFacesLargeurGlyvon == faces && FGlyvonMesure == FGlyvonBouton)
    return FLargeurGlyvonMesuree;
  TBitmap brouillon;
  brouillon.SetSize(1, 1);
  TCanvas *c = brouillon.GetCanvas();
  // The resolution first: the input font's size in points is then read at the edit's DPI.
  TFont police;
  police.SetPixelsPerInch(ppi);
  InitialiserPoliceSaisie(&police, clWindowText);
  c->SetFont(police);
  const int h = c->TextHeight(QStringLiteral("0"));
  TSize taille{2 * h, h};
  // The measure narrows taille in place. If "0" is 16 pixels high, the glyph is offered 32 by 16,
  // and one that needs 20 gives a width of 20.
  MesurerCaractereGlyvon(*c, taille, FGlyvonBouton);
  FGlyvonMesure = FGlyvonBouton;
  FLargeurGlyvonMesuree = taille.cx;
  FPpiLargeurGlyvon = ppi;
  FFacesLargeurGlyvon = faces;
  return taille.cx;
}

template <class TBase>
TRect TQvSaisieBouton<TBase>::GetInsetsNonClients() const {
  TRect r = TBase::GetInsetsNonClients();
  if (!AvecBouton()) return r;
  const int bord = this->Bord();
  const int largeurTotale = this->GetWidth() - r.Left - r.Right;
  int retrait = 0;
  if (FImageBouton) {
    // The margin left above and below the image is also given to its sides. With a fixed height of
    // 24, a border of 2 and a 16 by 16 image, the client height is 20 and the inset 16 + 4 = 20, a
    // square place.
    const int hauteurClient = HauteurFixe() - 2 * bord;
    retrait = FImageBouton->GetWidth() + std::max(0, hauteurClient - FImageBouton->GetHeight());
  } else {
    retrait = LargeurGlyvon() + 2 * bord;
  }
  // Limited to the width that remains, so a very narrow edit ends with an empty client area and
  // not a negative one.
  r.Right += std::clamp(retrait, 0, std::max(0, largeurTotale));
  return r;
}

// Answers in window coordinates, where the client area begins after the border; its right edge is
// therefore the client width plus the border. With a client height of 20, a border of 2 and a
// 16-pixel image, the margin is 2 and the image starts 4 pixels beyond the client width and 4 from
// the top. Without a button the rectangle is empty.
template <class TBase>
TRect TQvSaisieBouton<TBase>::GetRectBouton() const {
  const int bord = this->Bord();
  const int largeurClient = this->GetClientWidth();
  if (FImageBouton && !FImageBouton->GetEmpty()) {
    const int marge = std::max(0, (this->GetClientHeight() - FImageBouton->GetHeight()) / 2);
    const int x = largeurClient + marge + bord, y = marge + bord;
    return TRect(x, y, x + FImageBouton->GetWidth(), y + FImageBouton->GetHeight());
  }
  if (!FGlyvonBouton.isEmpty())
    return TRect(largeurClient + bord, bord, this->GetWidth() - bord, this->GetHeight() - bord);
  return TRect();
}

template <class TBase>
void TQvSaisieBouton<TBase>::PeindreNonClient(QPainter &APeintre) {
  const int l = this->GetWidth(), h = this->GetHeight();
  const bool focus = this->Focused();
  if (this->Bord() > 0 && (FCadrePermanent || focus)) {
    // Two pixels for a masked edit, a permanent frame, or a thick frame with the focus; otherwise
    // one. The four bars stay inside the window's bounds.
    const bool epais = Masquee || FCadrePermanent || (FCadreEpais && focus);
    const QColor c = CouleurQt(Masquee ? CouleurSelection() : FCouleurCadre);
    const int e = epais ? 2 : 1;
    APeintre.fillRect(QRect(0, 0, l, e), c);
    APeintre.fillRect(QRect(0, h - e, l, e), c);
    APeintre.fillRect(QRect(0, 0, e, h), c);
    APeintre.fillRect(QRect(l - e, 0, e, h), c);
  }
  const TRect rb = GetRectBouton();
  // Filled before the visibility test, so a button that has just become invisible is erased.
  APeintre.fillRect(rb.VersQt(), CouleurQt(CouleurFondSaisie(true)));
  if (!BoutonVisible()) return;
  TContexteGdi contexte(&APeintre, this->GetCurrentPPI());
  TCanvas canvas;
  canvas.SetHandle(&contexte);
  TRect place;
  if (FImageBouton) {
    DessinerBitmapDansRect(canvas, rb, FImageBouton.get(), place, 2, 2);
  } else {
    TRect boite = rb;
    boite.Inflate(-1, -1);
    TFont police;
    police.SetPixelsPerInch(this->GetCurrentPPI());
    InitialiserPoliceSaisie(
        &police, FCouleurGlyvonBouton == clNone ? CouleurTexte(true) : FCouleurGlyvonBouton);
    canvas.SetFont(police);
    DessinerCaractereGlyvonDansRect(canvas, boite, FGlyvonBouton, place, CouleurFondSaisie(true),
                                    clNone, efsNormal, fcNone, taVerticalCenter, fsNone,
                                    taVerticalCenter, taCenter);
  }
  canvas.SetHandle(nullptr);
}

// Both states share one timer and one elapsed time: starting either gives the other a fresh delay
// too. The timer is created once, for the first state that needs it.
template <class TBase>
void TQvSaisieBouton<TBase>::DemarrerEtat(uint8_t AEtat) {
  FEtatsTemporises |= AEtat;
  if (!FTimerActif) FTimerActif = SetTimer(this->GetHandle(), IdMinuterie, 100) != 0;
  FTempsEcoule = 0;
}

template <class TBase>
void TQvSaisieBouton<TBase>::TerminerEtat(uint8_t AEtat) {
  const uint8_t fin = FEtatsTemporises & AEtat;
  // The bits are cleared before BoutonRelache runs, so a handler that comes back here does not end
  // the same hold again.
  FEtatsTemporises &= static_cast<uint8_t>(~AEtat);
  if (AEtat & EtatInfoBulle) {
    delete FInfoBulle;
    FInfoBulle = nullptr;
  }
  // The timer stops when the last state ends; while the other state is still on, it must keep
  // ticking.
  if (FEtatsTemporises == 0 && FTimerActif) {
    KillTimer(this->GetHandle(), IdMinuterie);
    FTimerActif = false;
  }
  // Only a hold that was on ends in a release: a late release message after the timer ended
  // the hold does not tell it twice.
  if (fin & EtatBoutonEnfonce) BoutonRelache();
}

template <class TBase>
void TQvSaisieBouton<TBase>::TopMinuterie() {
  FTempsEcoule += 100;
  // Ticks come every 100 ms, so the fiftieth without a new start ends both states.
  if (FTempsEcoule >= 5000) {
    TerminerEtat(EtatInfoBulle | EtatBoutonEnfonce);
    return;
  }
  if (FEtatsTemporises & EtatInfoBulle) {
    bool fin = !FInfoBulle || (!Masquee && !this->GetShowing());
    if (!fin) {
      const TPoint o = this->GetClientOrigin(), t = FInfoBulle->GetClientOrigin();
      // The tip does not follow the edit. Once their distance differs from the one noted when the
      // tip was shown, one of them has moved and the tip is removed.
      fin = TPoint(t.X - o.X, t.Y - o.Y) != FDecalageInfoBulle;
    }
    if (fin) TerminerEtat(EtatInfoBulle);
  }
  if (FEtatsTemporises & EtatBoutonEnfonce) {
    const int dpi = this->GetCurrentPPI();
    const TPoint p = GetCursorPos();
    // The hold ends when the pointer strays from the press point by more than the double-click
    // tolerance on either axis. With a tolerance of 4, a move of 4 pixels keeps it and 5 ends it.
    if (std::abs(p.X - FPointClicBouton.X) > GetSystemMetricsForDpi(SM_CXDOUBLECLK, dpi) ||
        std::abs(p.Y - FPointClicBouton.Y) > GetSystemMetricsForDpi(SM_CYDOUBLECLK, dpi))
      TerminerEtat(EtatBoutonEnfonce);
  }
}

template <class TBase>
void TQvSaisieBouton<TBase>::BoutonEnfonce() {
  if (OnButtonDown) OnButtonDown(this);
}

template <class TBase>
void TQvSaisieBouton<TBase>::BoutonRelache() {
  FPointClicBouton = TPoint(0, 0);
  if (OnButtonUp) OnButtonUp(this);
}

template <class TBase>
void TQvSaisieBouton<TBase>::AfficherInfoBulle(const QString &ATexte) {
  if (!this->Focused()) return;
  const QString texte = ATexte.trimmed();
  // An empty text is the way to remove a tip: KeyPress calls here after each key, with or without
  // a message.
  if (texte.isEmpty()) {
    TerminerEtat(EtatInfoBulle);
    return;
  }
  TWinControl *fiche = GetParentForm(this);
  if (!fiche || !fiche->GetShowing()) return;
  const TPoint origine = this->GetClientOrigin();
  const int bord = this->Bord();
  const int dpi = this->GetCurrentPPI();
  int x = origine.X;
  if (Masquee) {
    x += bord > 0 ? this->GetWidth() + 20
                  : MesurerTexte(this->GetFont(), this->GetText(), dpi).cx + 2;
  } else if (bord > 0) {
    x += this->GetWidth() + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
  } else {
    const TSize legende = MesurerTexte(this->GetFont(), this->GetText(), dpi);
    // Without a border the tip goes just after the text, but no further than it would with one.
    // For an edit 100 wide, a scroll bar of 17 and a text 40 by 15, the offset is 55; a text 140
    // wide would give 155 and is held to 117.
    x += std::min(GetSystemMetricsForDpi(SM_CXVSCROLL, dpi) + this->GetWidth(),
                  legende.cx + legende.cy);
  }
  const TPoint ancrage(x, origine.Y - bord);
  const TPoint coin = this->ClientToScreen(TPoint(this->GetClientWidth(), this->GetClientHeight()));
  const TMonitor moniteur = Screen().MonitorFromPoint(coin, mdNull);
  // The edit's bottom right client corner is on no screen, so there is nowhere to show the tip.
  if (!moniteur.Ecran) return;
  if (!FInfoBulle) FInfoBulle = new TInfoTipWindow(this);
  TPoint position;
  FInfoBulle->DisplayHint(texte, moniteur.BoundsRect, position, ancrage);
  // Uses the position DisplayHint gives back, not the requested anchor, since TopMinuterie
  // compares it with where the tip really is.
  FDecalageInfoBulle = TPoint(position.X - origine.X, position.Y - origine.Y);
  DemarrerEtat(EtatInfoBulle);
}

// The message carries screen coordinates. The press point is kept, shifted by the border, as the
// origin for TopMinuterie's distance test. A press on the button is posted, so its handlers run
// after this mouse message is finished.
template <class TBase>
void TQvSaisieBouton<TBase>::AppuiNonClient(const TMessage &Message) {
  const int bord = this->Bord();
  FPointClicBouton = TPoint(LoWordSigne(Message.LParam) + bord, HiWordSigne(Message.LParam) + bord);
  // Client coordinates shifted by the border are the window's.
  if (GetRectBouton().Contains(this->ScreenToClient(FPointClicBouton)))
    PostMessage(this->GetHandle(), MsgBoutonEnfonce, 0, 0);
}

template <class TBase>
void TQvSaisieBouton<TBase>::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      TBase::WndProc(Message);
      // The painter travels in WParam. The base has already painted its part; without a button,
      // the frame is left to the base as well.
      if (auto *p = reinterpret_cast<QPainter *>(Message.WParam); p && AvecBouton()) {
        p->save();
        PeindreNonClient(*p);
        p->restore();
      }
      return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (AvecBouton()) {
        AppuiNonClient(Message);
        return;
      }
      break;
    case WM_NCLBUTTONUP:
      if (AvecBouton()) {
        Message.Result = 0;
        // Posted like the press, so it is handled after it. A release without a hold is harmless,
        // because TerminerEtat reports only a bit that was on.
        PostMessage(this->GetHandle(), MsgBoutonRelache, 0, 0);
        if (!Masquee) ::DonnerLeFocus(this);
        return;
      }
      break;
    case MsgBoutonEnfonce:
      // A disabled edit starts no hold, so the release that follows tells nothing.
      if (this->GetEnabled()) {
        TerminerEtat(EtatInfoBulle);
        BoutonEnfonce();
        DemarrerEtat(EtatBoutonEnfonce);
      }
      return;
    case MsgBoutonRelache:
      TerminerEtat(EtatBoutonEnfonce);
      return;
    case WM_TIMER:
      if (Message.WParam == IdMinuterie) {
        TopMinuterie();
        return;
      }
      break;
    case WM_LBUTTONDBLCLK:
      FDoubleClicTick = TickCountActuel();
      break;
    case WM_LBUTTONDOWN:
      TBase::WndProc(Message);
      // A press soon after a double click is a triple click and selects the whole text. The base
      // goes first because its own handling of the press would undo the selection. With a
      // double-click time of 500 ms, a press 300 ms later selects and one 700 ms later does not.
      if (FDoubleClicTick != 0 && TickCountActuel() - FDoubleClicTick <= GetDoubleClickTime())
        this->SelectAll();
      FDoubleClicTick = 0;
      return;
    case CN_KEYDOWN:
      if (Message.WParam == VK_RETURN) {
        Message.Result = 1;
        // OnModalResult may change the value: 0 stops the key here, 1 (also the case without a
        // handler) runs DoExit, and another value skips DoExit. Except for 0, the message then
        // goes on to the base.
        TModalResult resultat = 1;
        if (OnModalResult) OnModalResult(this, resultat);
        if (resultat == 0) return;
        if (resultat == 1) this->DoExit();
      }
      break;
    case CM_ENTER:
      TBase::WndProc(Message);
      FEntree = true;
      return;
    case CM_EXIT:
      TBase::WndProc(Message);
      // The states end while FEntree is still true: the password edit's release acts only if
      // BoutonVisible, which asks GetEntree, so the other order could leave the password revealed.
      TerminerEtat(EtatInfoBulle | EtatBoutonEnfonce);
      FEntree = false;
      return;
    default:
      break;
  }
  TBase::WndProc(Message);
}

// The template's members are defined here and not in the header, so another base needs its own
// line to link.
template class TQvSaisieBouton<TCustomEdit>;
template class TQvSaisieBouton<TCustomMaskEdit>;

// ---- The edit ----

namespace {
// Paints the default text over the native editor in place of its own paint.
class TFiltrePeintureDefaut final : public QObject {
 public:
  explicit TFiltrePeintureDefaut(TQvCustomEdit *AEdit) : edit_(AEdit) {}
  bool eventFilter(QObject *AObjet, QEvent *AEvenement) override {
    if (AEvenement->type() != QEvent::Paint) return false;
    return ResultatSansException(
        true,
        [&] {
          // The painter lives only within this lambda. When the answer is false the native editor
          // paints next, and a widget accepts one active painter at a time.
          QPainter p(static_cast<QWidget *>(AObjet));
          return edit_->PeindreTexteParDefaut(p);
        },
        TraiterExceptionEnCoursApplication);
  }

 private:
  TQvCustomEdit *edit_;
};
}  // namespace

TQvCustomEdit::TQvCustomEdit(TComponent *AOwner) : TQvSaisieBouton<TCustomEdit>(AOwner) {
  FFiltrePeinture = std::make_unique<TFiltrePeintureDefaut>(this);
  GetEditeurNatif()->installEventFilter(FFiltrePeinture.get());
}

// The filter calls back into this edit, so it is taken off before the edit's own parts are
// destroyed.
TQvCustomEdit::~TQvCustomEdit() {
  GetEditeurNatif()->removeEventFilter(FFiltrePeinture.get());
}

void TQvCustomEdit::SetReadOnly(bool AValeur) {
  TCustomEdit::SetReadOnly(AValeur);
  SetColor(CouleurFondSaisie(AValeur));
}

void TQvCustomEdit::SetTexteParDefaut(const QString &AValeur) {
  FTexteParDefaut = AValeur;
  if (HandleAllocated()) GetEditeurNatif()->update();
}

void TQvCustomEdit::AfficherCommeLibelle() {
  // Without this test a second call would move the edit down by another 3 pixels.
  if (FAfficheCommeLibelle) return;
  FAfficheCommeLibelle = true;
  SetStyleElements(GetStyleElements() - TStyleElements{seClient});
  SetReadOnly(true);
  // Must follow SetReadOnly, which sets the read-only background itself.
  SetColor(CouleurFondFiche());
  SetBorderStyle(bsNone);
  SetTop(GetTop() + 3);
}

bool TQvCustomEdit::DonnerLeFocus() {
  return ::DonnerLeFocus(this);
}

namespace {
// The default text's font: Arial, italic, 8 points at the edit's DPI, in the inactive colour.
void PoliceTexteParDefaut(TFont &APolice, int APpi) {
  APolice.SetPixelsPerInch(APpi);
  InitialiserPolice(&APolice, TFontStyles{fsItalic}, 8, CouleurTexte(false));
}
}  // namespace

TRect TQvCustomEdit::RectTexteParDefaut() const {
  if (FTexteParDefaut.isEmpty()) return TRect();
  const int ppi = GetCurrentPPI();
  TFont police;
  PoliceTexteParDefaut(police, ppi);
  const int largeur = QFontMetrics(police.PoliceQt()).horizontalAdvance(FTexteParDefaut);
  const int hauteur = police.Metriques().Height;
  // The native editor, which paints inside the frame, centres its line of text vertically and
  // begins it at its caret's place: the default text reads where the typed text will.
  const QWidget *editeur = GetEditeurNatif();
  const TRect r(0, 0, editeur->width() - MettreALEchelleDPI(2, ppi), editeur->height());
  const QRect curseur = editeur->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The caret gives the start for left alignment; the two lines below override it. In a usable
  // width of 98 with a text of 40 and a right margin of 3, right alignment starts at 55 and
  // centring at 29.
  int x = curseur.isValid() ? curseur.center().x() : r.Left + MettreALEchelleDPI(4, ppi);
  if (GetAlignment() == taRightJustify) x = r.Right - largeur - MettreALEchelleDPI(3, ppi);
  if (GetAlignment() == taCenter) x = r.Left + (r.Width() - largeur) / 2;
  // A text wider than the editor starts at its left edge, so its beginning stays readable.
  return Bounds(std::max(0, x), (r.Height() - hauteur) / 2, largeur, hauteur);
}

bool TQvCustomEdit::PeindreTexteParDefaut(QPainter &APeintre) {
  // False lets the native editor do its own painting; true means that the default text has
  // replaced it.
  if (!GetText().isEmpty() || FTexteParDefaut.isEmpty()) return false;
  const int ppi = GetCurrentPPI();
  TContexteGdi contexte(&APeintre, ppi);
  TCanvas canvas;
  canvas.SetHandle(&contexte);
  // The canvas's font takes the default text's size at this DPI, not at the screen's.
  canvas.GetFont()->SetPixelsPerInch(ppi);
  TFont police;
  PoliceTexteParDefaut(police, ppi);
  canvas.SetFont(police);
  // The edit's own colour, as the native editor paints it: an empty edit its owner shows in the
  // window colour does not turn grey for being empty.
  canvas.GetBrush()->SetColor(GetColor());
  canvas.FillRect(TRect(0, 0, GetEditeurNatif()->width(), GetEditeurNatif()->height()));
  canvas.GetBrush()->SetStyle(bsClear);
  const TRect r = RectTexteParDefaut();
  canvas.TextOut(r.Left, r.Top, FTexteParDefaut);
  canvas.SetHandle(nullptr);
  return true;
}

void TQvCustomEdit::KeyPress(QChar &Key) {
  TCustomEdit::KeyPress(Key);
  const QChar touche = Key;
  QStringList messages;
  const TShiftState etat = KeyboardStateToShiftState();
  // No modifier and no mouse button is down. On a read-only edit, shortcuts such as Ctrl+C
  // therefore raise no message, nor do Escape, Return and Tab.
  const bool libre =
      (etat * TShiftState{ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle}).Empty();
  if (GetReadOnly()) {
    if (libre && touche != QChar(VK_ESCAPE) && touche != QChar(VK_RETURN) &&
        touche != QChar(VK_TAB))
      messages << LoadResString(QvComCtrls_RS_ReadOnly);
  } else if (touche == QChar(22) && GetMaxLength() > 0) {
    // Character 22 is Ctrl+V. The selection is subtracted because the paste replaces it: 8
    // characters, 5 on the clipboard and 2 selected make 11, which exceeds a limit of 10 and shows
    // the message.
    const int total =
        static_cast<int>(GetText().size() + Clipboard()->GetAsText().size()) - GetSelLength();
    if (GetMaxLength() < total)
      messages << Format(LoadResString(QvComCtrls_RS_MaxLengthClip), GetMaxLength());
  }
  AfficherInfoBulle(messages.join(QStringLiteral("\r\n")));
}

void TQvCustomEdit::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_KEYUP:
      TQvSaisieBouton<TCustomEdit>::WndProc(Message);
      // The key may have emptied the text, and the default text has to appear in its place.
      if (GetText().isEmpty() && !FTexteParDefaut.isEmpty()) GetEditeurNatif()->update();
      return;
    case WM_KILLFOCUS:
      TQvSaisieBouton<TCustomEdit>::WndProc(Message);
      if (OnKillFocus) OnKillFocus(this);
      return;
    default:
      TQvSaisieBouton<TCustomEdit>::WndProc(Message);
  }
}

// ---- The password edit ----

TQvEditPassword::TQvEditPassword(TComponent *AOwner) : TQvEdit(AOwner) {
  SetPasswordChar(u'*');
  SetModeBouton(0);
}

// Mode 0 reveals the password while the button is held; mode 1 clears the text on release. Another
// value is stored but keeps the previous glyph, and the button then has no effect of its own.
void TQvEditPassword::SetModeBouton(uint8_t AValeur) {
  FModeBouton = AValeur;
  if (AValeur == 0) SetBoutonGlyvon(QString(QChar(0xF06E)), clNone);
  if (AValeur == 1) SetBoutonGlyvon(QString(QChar(0xF00D)), clNone);
}

// The button has a use only on a non-empty text in the entered edit. With FRevelerAuFocus the
// focus does the revealing, so the button is not shown.
bool TQvEditPassword::BoutonVisible() {
  return !GetText().isEmpty() && GetEntree() && !FRevelerAuFocus;
}

void TQvEditPassword::CurseurALaFin() {
  SetSelStart(static_cast<int>(GetText().size()));
}

void TQvEditPassword::BoutonEnfonce() {
  TQvEdit::BoutonEnfonce();
  if (BoutonVisible() && FModeBouton == 0) {
    // Kept for the release, which puts it back. A null password character shows the text in clear.
    FCaracterePrecedent = GetPasswordChar();
    SetPasswordChar(QChar());
    CurseurALaFin();
  }
}

void TQvEditPassword::BoutonRelache() {
  TQvEdit::BoutonRelache();
  if (!BoutonVisible()) return;
  if (FModeBouton == 0) {
    SetPasswordChar(FCaracterePrecedent.isNull() ? QChar(u'*') : FCaracterePrecedent);
    CurseurALaFin();
  } else if (FModeBouton == 1) {
    SetText(QString());
  }
}

void TQvEditPassword::Change() {
  TQvEdit::Change();
  // BoutonVisible depends on whether the text is empty, so typing the first character or deleting
  // the last must repaint the button.
  if (Focused()) Invalidate();
}

void TQvEditPassword::WndProc(TMessage &Message) {
  // The base runs first, so FFocusPresent still has its earlier value for a CM_ENTER raised from
  // inside WM_SETFOCUS.
  TQvEdit::WndProc(Message);
  if (!FRevelerAuFocus) return;
  switch (Message.Msg) {
    case WM_SETFOCUS:
      FFocusPresent = true;
      break;
    case WM_KILLFOCUS:
      // Recreating the window takes the focus away for a moment. Counting that as a loss would let
      // the next CM_ENTER or CM_EXIT post another change of the password character.
      if (!GetControlState().Contains(csRecreating)) FFocusPresent = false;
      break;
    case CM_ENTER:
      // WParam tells the two requests apart below: 1 hides the password again, while 2 reveals it.
      if (!FFocusPresent) PostMessage(GetHandle(), MsgBoutonEnfonce, 2, 0);
      break;
    case CM_EXIT:
      if (!FFocusPresent) PostMessage(GetHandle(), MsgBoutonEnfonce, 1, 0);
      break;
    case MsgBoutonEnfonce:
      if (Message.WParam == 1) {
        SetPasswordChar(FCaracterePrecedent.isNull() ? QChar(u'*') : FCaracterePrecedent);
      } else {
        // Skipped when the text is already in clear; otherwise a second reveal would replace the
        // saved character with null.
        if (!GetPasswordChar().isNull()) FCaracterePrecedent = GetPasswordChar();
        SetPasswordChar(QChar());
      }
      break;
    default:
      break;
  }
}

// ---- The masked edit ----

void TQvCustomMaskEdit::ValidateEdit() {
  if (!OnValidateEdit) {
    TCustomMaskEdit::ValidateEdit();
    return;
  }
  // Starts as refused: a handler must set it to true, and one that leaves it alone ends in
  // ValidateError. The handler replaces the base's mask check instead of adding to it.
  bool valide = false;
  OnValidateEdit(this, valide);
  if (!valide) ValidateError();
}

// ---- The edits' style hook and the unit's start ----

void TQvEditStyleHook::FontChanged() {
  // Set before the base runs, so that it works with the control's current font colour.
  FFontColor = FControl->GetFont()->GetColor();
  TEditStyleHook::FontChanged();
}

namespace {
const TClasseStyleHook &ClasseQvEditStyleHook() {
  static const TClasseStyleHook c = ClasseStyleHook<TQvEditStyleHook>("TQvEditStyleHook");
  return c;
}
// The edits the hook serves, in the unit's order.
std::vector<TClasseControleStyle> EditionsAvecStyleHook() {
  // Start and finalization both walk this list, so an edit added here is registered and
  // unregistered together.
  return {ClasseControleStyle<TQvEdit>("TQvEdit"),
          ClasseControleStyle<TQvNumericEdit>("TQvNumericEdit"),
          ClasseControleStyle<TQvEditMask>("TQvEditMask"),
          ClasseControleStyle<TQvEditPassword>("TQvEditPassword")};
}

TClasseControleStyle ClasseQvComboBox() {
  return ClasseControleStyle<TQvComboBox>("TQvComboBox");
}
TClasseStyleHook ClasseQvComboBoxStyleHook() {
  return ClasseStyleHook<TQvComboBoxStyleHook>("TQvComboBoxStyleHook");
}
}  // namespace

void DemarrerQvComCtrls() {
  for (const TClasseControleStyle &c : EditionsAvecStyleHook())
    TStyleManager::RegisterStyleHook(c, ClasseQvEditStyleHook());
  TStyleManager::RegisterStyleHook(ClasseQvComboBox(), ClasseQvComboBoxStyleHook());
  // Registered with the hooks, so the removal is scheduled only if the start has run.
  TClasseFinalisable::EnregistrerFinalisation(&FinaliserQvComCtrls, cfFinalisationPrecoce);
}

// Must mirror DemarrerQvComCtrls pair for pair, or a hook would stay registered.
void FinaliserQvComCtrls() {
  for (const TClasseControleStyle &c : EditionsAvecStyleHook())
    TStyleManager::UnRegisterStyleHook(c, ClasseQvEditStyleHook());
  TStyleManager::UnRegisterStyleHook(ClasseQvComboBox(), ClasseQvComboBoxStyleHook());
}
