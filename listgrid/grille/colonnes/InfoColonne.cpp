/*
 * Supplies the parts of a column descriptor that depend on its grid: measuring a default width,
 * telling which columns a group row indents or gives its arrow, and painting the title cell.
 * KaldaStringList is the link they share. Title buttons are created hidden through the grid, and
 * each painting of the title places those that fit and hides the others. Liberer takes them out of
 * the grid and so has to run while that link is valid, since the destructor here frees only the
 * statistics cells.
 */
#include "listgrid/grille/colonnes/InfoColonne.h"

#include <algorithm>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
// Title buttons.
#include "listgrid/grille/liste/ControlesCellule.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Graphique.h"

namespace {
// The text a sample cell shows; the copy keeps the descriptor's cached text untouched.
QString TexteEchantillon(const TypeInfosCell &ACellule) {
  TypeInfosCell copie = ACellule;
  return copie.ToString(iceDefault);
}

// The font style is put back whatever happens between.
class TStyleProvisoire {
 public:
  TStyleProvisoire(TFont *AFont, TFontStyles AStyle) : font_(AFont), ancien_(AFont->GetStyle()) {
    font_->SetStyle(AStyle);
  }
  ~TStyleProvisoire() { font_->SetStyle(ancien_); }
  TStyleProvisoire(const TStyleProvisoire &) = delete;
  TStyleProvisoire &operator=(const TStyleProvisoire &) = delete;

 private:
  TFont *font_;
  TFontStyles ancien_;
};
}  // namespace

TAbstractInfoColonne::~TAbstractInfoColonne() {
  delete FStatInfosCell;
  FStatInfosCell = nullptr;
}

void TAbstractInfoColonne::Initialiser() {
  TAbstractInfoColonneBase::Initialiser();
  delete FStatInfosCell;
  FStatInfosCell = new std::vector<TypeInfosCell>();
}

TCanvas *TAbstractInfoColonne::GetCanvas() {
  return KaldaStringList ? KaldaStringList->GetCanvasDessin() : nullptr;
}

void TAbstractInfoColonne::SetFixed(bool AValue) {
  TAbstractInfoColonneBase::SetFixed(AValue);
  // Only true has an effect here: going back to false neither shows the column again nor sets
  // Autorisee back.
  if (!AValue) return;
  if (KaldaStringList) KaldaStringList->Colonnes().MasquerColonne(Numero);
  Autorisee = false;
}

// Needs a grid, which its caller has tested. With a text 50 pixels wide and a margin of 4 scaled
// to 6, the answer is 50 + 2 * 6 = 62.
int TAbstractInfoColonne::LargeurAuDPI(const QString &ATexte) {
  const int dpi = KaldaStringList->GetCurrentPPI();
  return MesurerTexte(KaldaStringList->GetFont(), ATexte, dpi).cx + 2 * MettreALEchelleDPI(4, dpi);
}

// The first source available decides: the sample cell's text, then the wider of the short title
// and ChaineLargeurInitialeUC, then FNombreDefaultChar zeros, and last the fixed width, which is
// scaled but gets no added margins.
int TAbstractInfoColonne::GetLargeurDefaultAuDPI() {
  if (!KaldaStringList) return 0;
  TFont *font = KaldaStringList->GetFont();
  const QString echantillon = TexteEchantillon(ChaineTypeCol);
  if (!echantillon.isEmpty()) {
    // This is the grid's own font, so the style is lent for the measure only; the width is
    // computed before the guard puts the old style back.
    TStyleProvisoire style(font, ChaineTypeCol.FFontStyle);
    return LargeurAuDPI(echantillon);
  }
  if (ChaineLargeurInitialeUC.isEmpty()) {
    if (FNombreDefaultChar < 1)
      return MettreALEchelleDPI(FLargeurDefautDPI96, KaldaStringList->GetCurrentPPI());
    return LargeurAuDPI(QString(FNombreDefaultChar, u'0'));
  }
  TStyleProvisoire style(font, TFontStyles{fsBold});
  return std::max(LargeurAuDPI(TitreCourt), LargeurAuDPI(ChaineLargeurInitialeUC));
}

// Measures with the drawing canvas's font and adds no margins, unlike the default width. ALargeur
// is 0 whenever the answer is false.
bool TAbstractInfoColonne::LargeurTexteType(int &ALargeur) {
  ALargeur = 0;
  const QString echantillon = TexteEchantillon(ChaineTypeCol);
  if (echantillon.isEmpty() || !KaldaStringList) return false;
  TCanvas *canvas = KaldaStringList->GetCanvasDessin();
  TStyleProvisoire style(canvas->GetFont(), ChaineTypeCol.FFontStyle);
  ALargeur = canvas->TextWidth(echantillon);
  return true;
}

namespace {
bool DessinCumulPrisEnCompte(const TypeInfoCumul &AInfo) {
  return AInfo.DessinCumul == dcCellule || AInfo.DessinCumul == dcCustom;
}
}  // namespace

// An arrow needs a level from 1 to FLevelMax - 1, so the deepest level has none. Without the
// levels column and with CustomColIndex at -1, level 2 of 3 answers for column 1 (2 == 1 + 1).
// With the levels column, column 0 is ruled out and level 2 answers for column 2 whatever
// CustomColIndex holds.
bool TAbstractInfoColonne::EstColonneFlecheCumul(uint32_t, int ACol, const TypeInfoCumul &AInfo) {
  if (!DessinCumulPrisEnCompte(AInfo)) return false;
  const bool niveaux = KaldaStringList && KaldaStringList->Colonnes().GetAvecColonneNiveaux();
  if (niveaux && ACol == 0) return false;
  const bool dansNiveaux = AInfo.FLevel > 0 && AInfo.FLevel < AInfo.FLevelMax;
  if (AInfo.CustomColIndex == -1 && dansNiveaux && AInfo.FLevel == ACol + 1) return true;
  return niveaux && dansNiveaux && ACol == AInfo.FLevel;
}

// Without the levels column and with CustomColIndex at -1, level 3 indents columns 0 and 1, and
// level 1 none. With the levels column, column 0 is left out and level 3 indents columns 1 and 2.
// A positive CustomColIndex also indents the columns before it.
bool TAbstractInfoColonne::EstColonneRetraitCumul(uint32_t, int ACol, const TypeInfoCumul &AInfo) {
  if (!DessinCumulPrisEnCompte(AInfo)) return false;
  const bool niveaux = KaldaStringList && KaldaStringList->Colonnes().GetAvecColonneNiveaux();
  if (niveaux && ACol == 0) return false;
  if (AInfo.CustomColIndex == -1 && AInfo.FLevel > 1 && ACol < AInfo.FLevel - 1) return true;
  if (niveaux && AInfo.FLevel > 1 && ACol <= AInfo.FLevel - 1) return true;
  return AInfo.CustomColIndex > 0 && ACol < AInfo.CustomColIndex;
}

void TAbstractInfoColonne::DessinerCelluleTitre(int ACol, int ARow, TRect &ARect,
                                                TListEdTDrawState) {
  if (KaldaStringList) {
    // Taken by reference so that PeintureOk is not set on a copy; the first group matching both
    // the row and the name wins.
    for (TGroupeColonne &g : KaldaStringList->Colonnes().GetGroupesColonnes()) {
      if (g.Row != ARow || !g.NomsColonnes.Contains(Nom)) continue;
      // The group's title spans its columns: it is drawn once over its whole area.
      (void)ACol;
      g.PeintureOk = true;
      // With true, the call stops once the buttons are placed, so the group's text is not painted
      // here.
      DessinerTitreAvecBoutons(g.Rect, g.Titre, true, g.BtnParametres, g.BtnAction, g.BtnPopup,
                               g.Titre);
      return;
    }
  }
  DessinerTitre(ARect, TitreLong, TitreCourt);
}

void TAbstractInfoColonne::DessinerFixedRightColTitre(int, int, const TRect &ATitleRect,
                                                      TListEdTDrawState) {
  DessinerTitre(ATitleRect, TitreLong, TitreCourt);
}

void TAbstractInfoColonne::DessinerTitre(const TRect &ARect, const QString &ATitreLong,
                                         const QString &ATitreCourt) {
  DessinerTitreAvecBoutons(ARect, ATitreLong, false, FBtnTitleParametre, FBtnTitleAction,
                           FBtnTitlePopupMenu, ATitreCourt);
}

// Works by shrinking: w loses the space of each button that fits, zone is w less the margins and
// the picture, and the text is centred in what remains. Only then is the content's left edge
// known, so the left buttons get a provisional place first and are moved at the end.
void TAbstractInfoColonne::DessinerTitreAvecBoutons(const TRect &ARect, const QString &ATexte,
                                                    bool ADuGroupe, TDrawButton *ABtnParametre,
                                                    TDrawButton *ABtnAction, TDrawButton *ABtnPopup,
                                                    const QString &ATexteCourt) {
  if (!KaldaStringList) return;
  TCanvas *canvas = KaldaStringList->GetCanvasDessin();
  TRect w = ARect;
  TPicTextPosition position = GetTitrePicTxtPosition();
  const int marge = KaldaStringList->GetMargeTexte();
  if (ABtnParametre || ABtnAction || ABtnPopup) {
    // A centred text would run under a button: the text goes beside the picture instead.
    if (position == ptpLeftPicCenterTxt) position = ptpCenterPicRightTxt;
    if (position == ptpRightPicCenterTxt) position = ptpCenterPicLeftTxt;
    // Buttons are squares as high as a digit, or as the cell if that is lower. In a cell 30 high
    // with digits of 16, haut falls 7 below the top.
    const int cote = std::min(ARect.Height(), canvas->TextHeight(QStringLiteral("0")));
    const int haut = w.Top + (w.Height() - cote) / 2;
    // A button that does not fit is hidden rather than left where an earlier layout put it.
    if (ABtnAction) {
      w.Right -= KaldaStringList->MisALEchelle(2);
      if (cote < w.Width()) {
        ABtnAction->SetRect(Rect(w.Right - cote, haut, w.Right, haut + cote));
        ABtnAction->SetVisible(true);
        w.Right -= cote;
      } else {
        ABtnAction->SetVisible(false);
      }
    }
    // The popup button is served first, so it is the one kept when there is room for only one.
    for (TDrawButton *b : {ABtnPopup, ABtnParametre}) {
      if (!b) continue;
      if (cote < w.Width()) {
        b->SetRect(Rect(w.Left, haut, w.Left + cote, haut + cote));
        b->SetVisible(true);
        w.Left += cote;
      } else {
        b->SetVisible(false);
      }
    }
  }
  if (ADuGroupe) return;
  // The content: picture beside the text, or the text alone, the short one when the long one
  // does not fit.
  TRect rectTexte, rectImage;
  bool avecTexte = false, avecImage = false;
  TRect zone = w;
  zone.Left += marge;
  zone.Right -= marge;
  if (TGraphic *image = GetImage()) {
    const int x = position == ptpRightPicCenterTxt || position == ptpCenterPicLeftTxt
                      ? std::max(zone.Left, zone.Right - image->GetWidth())
                      : zone.Left;
    rectImage =
        Rect(x, zone.Top + (zone.Height() - image->GetHeight()) / 2, x + image->GetWidth(), 0);
    rectImage.Bottom = rectImage.Top + image->GetHeight();
    canvas->Draw(rectImage.Left, rectImage.Top, image);
    avecImage = true;
    // Judged by where the picture landed, not by position: a right-hand picture that fills the
    // zone counts as a left one.
    if (x == zone.Left)
      zone.Left = rectImage.Right + marge;
    else
      zone.Right = rectImage.Left - marge;
  }
  QString texte = ATexte;
  if (canvas->TextWidth(texte) > zone.Width() && !ATexteCourt.isEmpty()) texte = ATexteCourt;
  if (!texte.isEmpty()) {
    const TSize t = canvas->TextExtent(texte);
    // The zone's width can be negative once margins and picture are taken off: 4 pixels less two
    // margins of 3 gives -2, hence 0 here.
    const int largeur = std::min(t.cx, std::max(0, zone.Width()));
    const int x = zone.Left + std::max(0, (zone.Width() - largeur) / 2);
    const int y = zone.Top + (zone.Height() - t.cy) / 2;
    rectTexte = Rect(x, y, x + largeur, y + t.cy);
    canvas->TextRect(rectTexte, x, y, texte);
    avecTexte = true;
  }
  if (!avecTexte && !avecImage) return;
  // The left buttons sit against the content rather than against the cell's edge.
  int reference;
  // With both items inside the cell the leftmost one counts: text at 60 and picture at 40 give 40.
  if (avecTexte && avecImage) {
    const bool texteADroite = rectTexte.Left > ARect.Left,
               imageADroite = rectImage.Left > ARect.Left;
    if (texteADroite && imageADroite)
      reference = std::min(rectTexte.Left, rectImage.Left);
    else
      reference = texteADroite ? rectTexte.Left : rectImage.Left;
  } else {
    reference = avecTexte ? rectTexte.Left : rectImage.Left;
  }
  const bool popupVisible = ABtnPopup && ABtnPopup->GetVisible();
  if (popupVisible) {
    const TRect r = ABtnPopup->GetRect();
    const int x = std::max(ARect.Left, reference - r.Width() - marge);
    ABtnPopup->SetRect(Rect(x, r.Top, x + r.Width(), r.Bottom));
  }
  if (ABtnParametre && ABtnParametre->GetVisible()) {
    const TRect r = ABtnParametre->GetRect();
    // With content at 60, sides of 16 and a margin of 4, the popup button stands at 40 and this
    // one at 60 - 16 - 4 - 16 - 4 = 20. The settings button thus ends left of the popup button,
    // the reverse of their provisional order.
    int x = reference - r.Width() - marge;
    if (popupVisible) x -= ABtnPopup->GetRect().Width() + marge;
    x = std::max(ARect.Left, x);
    ABtnParametre->SetRect(Rect(x, r.Top, x + r.Width(), r.Bottom));
  }
}

namespace {

// The title buttons' glyphs: the gear and the small downward chevron of the icon font.
constexpr TypeCodeChar GlypheParametres = 0xF013;
constexpr TypeCodeChar GlypheOptions = 0xF107;

}  // namespace

void TAbstractInfoColonne::DeclarerBtnTitreAction(const TypeInfoChar &AInfo, const QString &AHint,
                                                  const QString &ATexte, TClicBouton AOnClick,
                                                  void *) {
  if (!KaldaStringList) return;
  // Declared again, the button keeps its glyph and click and takes the new hint.
  if (FBtnTitleAction)
    FBtnTitleAction->SetHint(AHint);
  else
    FBtnTitleAction = KaldaStringList->Controles().CreerBoutonCaractere(
        QString(), AInfo, dckInnerCells, 0, 0, std::move(AOnClick), AHint);
  // Done for a repeated declaration too: the button is hidden until a painting of the title finds
  // room for it.
  FBtnTitleAction->SetTexte(ATexte);
  FBtnTitleAction->SetVisible(false);
}

void TAbstractInfoColonne::DeclarerBtnTitreParametre(const QString &AHint, TClicBouton AOnClick,
                                                     void *) {
  if (!KaldaStringList) return;
  const QString hint = AHint.isEmpty() ? LoadResString(QvSkinListe_RS_ParametresHint) : AHint;
  // Declared again, only the hint changes: the new AOnClick is dropped and the button stays as the
  // last painting left it.
  if (FBtnTitleParametre) {
    FBtnTitleParametre->SetHint(hint);
    return;
  }
  FBtnTitleParametre = KaldaStringList->Controles().CreerBoutonCode(
      QString(), GlypheParametres, dckInnerCells, 0, 0, std::move(AOnClick), hint);
  FBtnTitleParametre->SetVisible(false);
}

void TAbstractInfoColonne::DeclarerBtnTitrePopup(TPopupMenu *APopupMenu, const QString &AHint,
                                                 TClicBouton AOnClick, void *) {
  if (!KaldaStringList) return;
  const QString hint = AHint.isEmpty() ? LoadResString(QvSkinListe_RS_PopupHint) : AHint;
  // As for the settings button, a second call only renews the hint; its menu and click are
  // ignored.
  if (FBtnTitlePopupMenu) {
    FBtnTitlePopupMenu->SetHint(hint);
    return;
  }
  FBtnTitlePopupMenu = KaldaStringList->Controles().CreerBoutonCode(
      QString(), GlypheOptions, dckInnerCells, 0, 0, std::move(AOnClick), hint);
  FBtnTitlePopupMenu->SetPopupMenu(APopupMenu);
  FBtnTitlePopupMenu->SetVisible(false);
}

// The pointer is passed by reference so that the field itself becomes null: a second call then
// does nothing, and a later painting sees no button.
void TAbstractInfoColonne::OublierBouton(TDrawButton *&ABouton) {
  if (ABouton && KaldaStringList) KaldaStringList->SupprimerControleDessine(ABouton);
  ABouton = nullptr;
}

// Can be called twice, everything being null after the first. The statistics vector stays null
// until Initialiser makes another.
void TAbstractInfoColonne::Liberer() {
  delete FStatInfosCell;
  FStatInfosCell = nullptr;
  OublierBouton(FBtnTitlePopupMenu);
  OublierBouton(FBtnTitleParametre);
  OublierBouton(FBtnTitleAction);
}

std::unique_ptr<TInfoColonne> TInfoColonne::CreateNom(const QString &ANom,
                                                      const QString &ADefaultHintCelluleTitre,
                                                      int ALargeur) {
  return std::make_unique<TInfoColonne>(ANom, ALargeur, ADefaultHintCelluleTitre);
}
