/*
 * Gives a label its font, colours and cursor from a style, and offers its caption as a hint when
 * the text is cut off. The setters, and for hyperlinks also hover and font changes, lead to
 * AppliquerStyle, while WndProc keeps FSurvole as the pointer enters and leaves. HintSuitLibelle
 * starts true and ends with the first call of SetHint.
 */
#include "controls/boutons/QvLabel.h"

#include "controls/outils/CurseursProgramme.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/AidesControles.h"

TQvCustomLabel::TQvCustomLabel(TComponent *AOwner) : TCustomLabel(AOwner) {
  SetTransparent(true);
  SetParentColor(false);
  SetParentFont(false);
  SetWidth(20);
  SetShowAccelChar(false);
  AppliquerStyle(false);
  SetStyleElements(StylesBordure);
}

void TQvCustomLabel::SetLblStyle(TypeLblStyle AValeur) {
  LblStyle = AValeur;
  AppliquerStyle(FSurvole);
}

void TQvCustomLabel::SetHint(const QString &AValeur) {
  HintSuitLibelle = false;
  TControl::SetHint(AValeur);
}

void TQvCustomLabel::SetCurseurAuto(bool AValeur) {
  CurseurAuto = AValeur;
  AppliquerStyle(FSurvole);
}

void TQvCustomLabel::AppliquerStyle(bool AVecSurvol) {
  // Changing the font below can come back through CM_FONTCHANGED, which restyles a hyperlink; the
  // flag stops that loop, and fin clears it on every way out.
  if (ApplicationStyle) return;
  ApplicationStyle = true;
  struct TFin {
    bool &drapeau;
    ~TFin() { drapeau = false; }
  } fin{ApplicationStyle};
  TFont *police = GetFont();
  switch (LblStyle) {
    case lDefault:
      InitialiserPolice(police, {}, 8, CouleurTexte(GetEnabled()));
      break;
    case lHyperText: {
      // Only the standard text colour is replaced, so a link given another colour keeps it.
      if (police->GetColor() == clWindowText) police->SetColor(CouleurLien());
      TFontStyles style = police->GetStyle();
      if (AVecSurvol && GetEnabled())
        style.Include(fsUnderline);
      else
        style.Exclude(fsUnderline);
      police->SetStyle(style);
      break;
    }
    case LMainInformation:
      InitialiserPolice(police, {fsBold}, 8, CouleurTexte(GetEnabled()));
      break;
    case lDark:
      InitialiserPolice(police, {}, 8, CouleurTexte(true));
      SetColor(CouleurFondGrise());
      break;
    case lWarning:
      InitialiserPolice(police, {fsBold}, 8, CouleurRouge(false));
      break;
  }
  // lDark alone is opaque, or its grey background would not show.
  SetTransparent(LblStyle != lDark);
  if (CurseurAuto) SetCursor(LblStyle == lHyperText ? CurseurClic : crDefault);
  GetCanvas()->SetFont(*police);
  Invalidate();
}

// Width decides first. A 90 by 13 caption in a 100 by 10 label fits if "0" also measures 13 high;
// wrapped to 26 high it does not.
bool TQvCustomLabel::LibelleTientEntier() {
  const QString &libelle = GetCaption();
  const TRect client = GetClientRect();
  const TRect mesure = CalculerTexteEcran(*GetFont(), libelle, client, FormatTexte());
  if (mesure.Width() > GetWidth()) return false;
  if (mesure.Height() <= GetHeight()) return true;
  // One line that is only taller than the label still shows whole.
  const TRect ligne = CalculerTexteEcran(*GetFont(), QStringLiteral("0"), client, FormatTexte());
  return mesure.Height() <= ligne.Height();
}

void TQvCustomLabel::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FSurvole = Message.Msg == CM_MOUSEENTER;
      if (LblStyle == lHyperText) AppliquerStyle(FSurvole);
      break;
    case CM_FONTCHANGED:
      TCustomLabel::WndProc(Message);
      if (LblStyle == lHyperText) AppliquerStyle(FSurvole);
      return;
    case CM_TEXTCHANGED:
      // Calls the base directly, because this class's SetHint would clear HintSuitLibelle.
      if (HintSuitLibelle) TControl::SetHint(GetCaption());
      break;
    case CM_HINTSHOW: {
      auto *info = reinterpret_cast<THintInfo *>(Message.LParam);
      if (!info) break;
      // An emptied text shows no hint; OnHint runs afterwards and can still fill it in.
      if (HintSuitLibelle && GetHint() == GetCaption() && LibelleTientEntier())
        info->HintStr.clear();
      if (OnHint) OnHint(*info);
      break;
    }
    default:
      break;
  }
  TCustomLabel::WndProc(Message);
}
