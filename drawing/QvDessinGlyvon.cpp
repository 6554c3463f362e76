/*
 * Lays out and draws a text or icon glyph in a box, with an optional sign in its corner. The
 * descriptor entry points first turn the sign into a glyph, colour and background style with
 * CombinerGlyphe, then hand everything to DessinerTexteOuGlyphe, which measures, aligns and draws.
 * Measuring takes the same path and stops before the first stroke, so both agree on the layout.
 * The canvas is the shared state: its font colour draws the main text and may colour the sign, so
 * it must be set before the call, and scope guards put back what the routines change.
 */
#include "drawing/QvDessinGlyvon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/Arrondis.h"
#include "drawing/GardesCanvas.h"
#include "drawing/PoliceGlyvon.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/TracePngEcran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {

// A sign's glyph and background style. The table below is indexed by the sign's enum value, so a
// row inserted or moved without the same change in the enum shifts the signs after it.
struct TCombinaison {
  TypeCodeChar Code;
  uint8_t Style;
};

constexpr uint8_t R = FondSigneRectangle;
constexpr uint8_t E = FondSigneEllipse;
// Several functions below have a parameter or local of this same name that hides the constant and
// holds a height.
constexpr uint8_t H = FondSigneAucun;

// By sign, in the order of TypeGlyvonSuperposition.
constexpr std::array<TCombinaison, fsPartage + 1> Combinaisons = {{
    {0, H},                            // fsNone
    {C_icon_fermeture_widget, H},      // fsCheckNone
    {C_icon_ok, H},                    // fsCheckPartial
    {C_icon_ok, H},                    // fsCheckAll
    {C_icon_remove, E},                // fsDelete
    {C_icon_lock, E},                  // fsLock
    {C_icon_unlock, E},                // fsUnlock
    {C_icon_asterisk, E},              // fsAsterisk
    {C_icon_question, R},              // fsQuestion
    {C_icon_exclamation, R},           // fsExclamation
    {C_icon_exclamation_sign, E},      // fsExclamationRond
    {C_icon_info_widget, R},           // fsInformation
    {C_icon_arobase, E},               // fsMail
    {C_icon_piece_jointe, E},          // fsPJ
    {C_icon_user, E},                  // fsIndividu
    {C_icon_info_sondage_publier, E},  // fsNet
    {C_icon_pastille_evaluation, E},   // fsPastille
    {C_icon_ne_pas_deranger, E},       // fsNePasDeranger
    {C_icon_radio_off, E},             // fsCircle
    {C_icon_plus, E},                  // fsAjouter
    {C_icon_lien_entrepartie, E},      // fsLien
    {C_icon_star, E},                  // fsEtoile
    {C_icon_repeat, E},                // fsRepeat
    {C_icon_refresh, E},               // fsRefresh
    {C_icon_resize_vertical, E},       // fsResizeV
    {C_icon_resize_horizontal, E},     // fsResizeH
    {C_icon_arrow_left, E},            // fsArrowLeft
    {C_icon_arrow_right, E},           // fsArrowRight
    {C_icon_arrow_up, E},              // fsArrowUp
    {C_icon_arrow_down, E},            // fsArrowDown
    {C_icon_cle, E},                   // fsConfig
    {C_icon_vs, R},                    // fsVS
    {C_icon_time, E},                  // fsHeure
    {C_icon_cog, E},                   // fsParam
    {C_icon_competence_absent, E},     // fsAbsent
    {C_icon_entreprise, R},            // fsEntreprise
    {C_icon_reply, E},                 // fsReply
    {C_icon_pencil, R},                // fsEditer
    {C_icon_search, E},                // fsLoupe
    {C_icon_eleve, E},                 // fsEleve
    {C_icon_kalda_permanence, H},      // fsSablier
    {C_icon_alternance, R},            // fsAlternance
    {C_icon_percent, E},               // fsPourCent
    {C_icon_list, R},                  // fsListe
    {C_icon_bell, E},                  // fsCloche
    {C_icon_livret_competence, E},     // fsLaurier
    {C_icon_medkit, R},                // fsPremierSecours
    {C_icon_sens_interdit, E},         // fsSensInterdit
    {C_icon_fiche_t_vide, R},          // fsFicheTVide
    {C_icon_fiche_T, R},               // fsFicheTPleine
    {C_icon_bullhorn, E},              // fsMegaphone
    {C_icon_ballon_foot, E},           // fsJeuExterieur
    {C_icon_comment_vide, E},          // fsBulleVide
    {C_icon_fleche_num_bas, E},        // fsDeploye
    {C_icon_fleche_num_gauche, E},     // fsReploye
    {C_icon_fiche_cours_partage, E},   // fsPartage
}};

// The font of a prepared text applied to the canvas.
void AppliquerPolice(TCanvas &ACanvas, const TypeDrawInfo &AInfo) {
  // The colour is left alone: the main text keeps the caller's font colour, and the sign's colour
  // is set separately after this call.
  TFont &police = *ACanvas.GetFont();
  police.SetName(AInfo.FontName);
  police.SetHeight(AInfo.FontHeight);
  police.SetStyle(AInfo.FontStyles);
}

// A plain text in bold Arial whose ink fills the box's height, or its width when the ink is
// wider than high.
TypeDrawInfo PreparerTexte(TCanvas &ACanvas, const QString &ATexte, int W, int H) {
  TypeDrawInfo info;
  info.Texte = ATexte;
  TFont &police = *ACanvas.GetFont();
  police.SetStyle(TFontStyles{fsBold});
  police.SetName(QStringLiteral("Arial"));
  info.FontName = police.GetName();
  info.FontStyles = police.GetStyle();
  info.Size = {W, H};
  AjusterHauteurPoliceALargeur(ACanvas, info.Size, ATexte);
  MesurerContourTexte(ACanvas, ATexte, info.Size, info.Origin);
  // Held in single precision, as the sizes were always computed.
  float f = info.Size.cy > 0 ? static_cast<float>(static_cast<double>(H) / info.Size.cy) : 1.0f;
  // The width limits the factor only when the ink is wider than high. Ink of 30 x 10 in a box of
  // 40 x 20 gives 2 by height and 1.33 by width; the smaller is kept and the size becomes 40 x 13.
  // An ink height of 0 leaves the factor at 1 before this test, avoiding a division by zero.
  if (info.Size.cx > info.Size.cy && info.Size.cx > 0)
    f = std::min(static_cast<float>(static_cast<double>(W) / info.Size.cx), f);
  const double facteur = f;
  // The ink offset is scaled with the size and the font height, since the drawing subtracts it to
  // bring the ink, not the text's cell, to the placed corner.
  info.Origin = {static_cast<int>(info.Origin.X * facteur),
                 static_cast<int>(info.Origin.Y * facteur)};
  info.Size = {static_cast<int>(info.Size.cx * facteur), static_cast<int>(info.Size.cy * facteur)};
  info.FontHeight = static_cast<int>(facteur * police.GetHeight());
  TDebuggerListeImage::TraceTexteBrut(ATexte);
  return info;
}

// A glyph text in the icon font at the largest height that fits the box's width.
TypeDrawInfo PreparerGlyphe(TCanvas &ACanvas, const QString &ATexte, int W, int H) {
  TypeDrawInfo info;
  info.Texte = ATexte;
  TFont &police = *ACanvas.GetFont();
  // The style is cleared because the canvas may still carry bold, from the caller or from a plain
  // text prepared just before.
  police.SetStyle(TFontStyles{});
  police.SetName(QString::fromUtf16(NomPoliceGlyvon));
  info.Size = {W, H};
  AjusterHauteurPoliceALargeur(ACanvas, info.Size, ATexte);
  info.FontName = police.GetName();
  info.FontStyles = police.GetStyle();
  // The fitted height serves both as font height and as height of the layout. No ink outline is
  // measured for a glyph, unlike a plain text.
  info.FontHeight = info.Size.cy;
  TDebuggerListeImage::TraceGlyvonChar(ATexte);
  return info;
}

TypeDrawInfo Preparer(TCanvas &ACanvas, const QString &ATexte, int W, int H) {
  return EstTexteGlyvon(ATexte) ? PreparerGlyphe(ACanvas, ATexte, W, H)
                                : PreparerTexte(ACanvas, ATexte, W, H);
}

// The caller sets the canvas's pen and brush to the background colour first; the shapes take their
// colour from there. FondSigneAucun reaches the default case and paints nothing.
void DessinerFondSigne(TCanvas &ACanvas, const TRect &ASigne, uint8_t AStyle) {
  const float x = static_cast<float>(ASigne.Left);
  const float y = static_cast<float>(ASigne.Top);
  const float w = static_cast<float>(ASigne.Width());
  const float h = static_cast<float>(ASigne.Height());
  switch (AStyle) {
    case FondSigneRectangle:
      ACanvas.Rectangle(ASigne.Left - 1, ASigne.Top - 1, ASigne.Right + 1, ASigne.Bottom + 1);
      break;
    case FondSigneRectangleLarge:
      ACanvas.Rectangle(ASigne.Left - 1, ASigne.Top, ASigne.Right + 1, ASigne.Bottom + 1);
      break;
    case FondSigneEllipse: {
      auto graphics = CreerGraphicsGdiPlus(ACanvas);
      // A sign of 10 x 10 at (20, 20) gets an ellipse of 11 x 11 starting at (19.5, 19.5).
      graphics->FillEllipse(*PinceauGdiPlus(ACanvas, HachureSolide, 0), x - w * 0.05f,
                            y - h * 0.05f, w * 1.1f, h * 1.1f);
      break;
    }
    case FondSigneCercle: {
      // Half the diagonal of a square on the longer side, cut to whole pixels: for a sign of 10 x
      // 10, 7.07 becomes 7 and the circle is 14 wide around the sign's centre.
      const float rayon = static_cast<float>(static_cast<int>(std::max(w, h) * std::sqrt(2.0) / 2));
      auto graphics = CreerGraphicsGdiPlus(ACanvas);
      graphics->FillEllipse(*PinceauGdiPlus(ACanvas, HachureSolide, 0), x + w / 2 - rayon,
                            y + h / 2 - rayon, 2 * rayon, 2 * rayon);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void TypeDrawInfo::HAlign(TAlignment AAlignH, bool ASquare) {
  // ZoneRect must already hold the box to align in. With ASquare a narrow glyph gets a wider
  // place, so that a sign set at its right edge covers less of it: a size of 8 x 18 with font
  // height 20 gives a width of 18.
  const int w = ASquare ? std::max(std::min(FontHeight, Size.cy), Size.cx) : Size.cx;
  switch (AAlignH) {
    case taLeftJustify:
      ZoneRect.Right = ZoneRect.Left + w;
      break;
    case taRightJustify:
      ZoneRect.Left = ZoneRect.Right - w;
      break;
    case taCenter:
      // The box's width is read before Left moves, and Right then follows the new Left. In a box
      // from 0 to 40, a width of 18 gives 11 to 29; a width above the box's overhangs on both
      // sides.
      ZoneRect.Left = ZoneRect.Left + Round((ZoneRect.Width() - w) / 2.0);
      ZoneRect.Right = ZoneRect.Left + w;
      break;
  }
}

void TypeDrawInfo::VAlign(TVerticalAlignment AAlignV) {
  switch (AAlignV) {
    case taAlignTop:
      ZoneRect.Bottom = ZoneRect.Top + Size.cy;
      break;
    case taAlignBottom:
      ZoneRect.Top = ZoneRect.Bottom - Size.cy;
      break;
    case taVerticalCenter:
      ZoneRect.Top = ZoneRect.Top + Round((ZoneRect.Height() - Size.cy) / 2.0);
      break;
  }
}

bool EstTexteGlyvon(const QString &ATexte) {
  // One such character sends the whole text to the icon font. The test is on UTF-16 units, and
  // surrogates lie below U+E000, so a character outside the basic plane does not count by itself.
  return std::any_of(ATexte.begin(), ATexte.end(), [](QChar c) { return c.unicode() > 0xE000; });
}

TColor CouleurGlyvon(TypeGlyvonColor ACouleur, TypeGlyvonState AEtat) {
  if (AEtat == efsDisabled) return CouleurPicto(false);
  const bool clair = AEtat == efsDown;
  // Only the remainder counts, so two colour values 128 apart get the same colour. Disabled has
  // already been answered above, whatever the colour.
  switch (ACouleur % 128) {
    case fcRed:
      return CouleurRouge(clair);
    case fcGreen:
      return CouleurVerte(clair);
    case fcBlue:
      return CouleurBleue(clair);
    case fcLightBlue:
      return CouleurBleuClair(clair);
    case fcOrange:
      return CouleurOrange(clair);
    case fcGrayed:
      return CouleurGrisee(clair);
    default:
      return clair ? CouleurFondFenetre() : CouleurPicto(true);
  }
}

TypeGlyvonColor CouleurImposeeSigne(TypeGlyvonSuperposition ASigne) {
  switch (ASigne) {
    case fsCheckNone:
    case fsDelete:
    case fsVS:
      return fcRed;
    case fsCheckPartial:
      return fcGrayed;
    case fsCheckAll:
      return fcGreen;
    default:
      return fcNone;
  }
}

bool EstSigneRougeParDefaut(TypeGlyvonSuperposition ASigne) {
  // Unlike the imposed colours, this red is only a fallback: CombinerGlyphe applies it after the
  // descriptor's own colour, so a lock given fcGreen is green.
  return ASigne == fsLock || ASigne == fsNePasDeranger;
}

bool EstCaractereSuperpose(const TypeInfoChar &AInfo) {
  // This asks about the sign's colour, not its presence: fsAjouter with fcNone answers false,
  // while the same sign with a colour answers true.
  return AInfo.SuperposClr != fcNone || CouleurImposeeSigne(AInfo.FSuperposition) != fcNone ||
         EstSigneRougeParDefaut(AInfo.FSuperposition);
}

void CombinerGlyphe(TCanvas &ACanvas, TypeGlyvonSuperposition ASigne, TypeGlyvonColor ACouleurSigne,
                    TypeCodeChar &ACode, TColor &ACouleur, uint8_t &AStyle, TypeGlyvonState AEtat) {
  // A value past the end of the table gives code 0 and no background, as fsNone does, instead of
  // reading outside the array.
  const bool connu = ASigne < Combinaisons.size();
  ACode = connu ? Combinaisons[ASigne].Code : 0;
  AStyle = connu ? Combinaisons[ASigne].Style : FondSigneAucun;
  // The base colour is tested first and wins even over an imposed one: fsDelete then takes the
  // canvas's font colour, which must therefore be set before this call.
  if (ACouleurSigne == fcBaseColor) {
    ACouleur = AEtat == efsDisabled ? CouleurPicto(false) : ACanvas.GetFont()->GetColor();
    return;
  }
  TypeGlyvonColor couleur = CouleurImposeeSigne(ASigne);
  // The imposed colour comes first, then the descriptor's, then the default red. fsDelete with
  // fcGreen is red; fsLock with fcNone is red; fsAjouter with fcNone stays fcNone and takes the
  // default case of CouleurGlyvon.
  if (couleur == fcNone) couleur = ACouleurSigne;
  if (couleur == fcNone && EstSigneRougeParDefaut(ASigne)) couleur = fcRed;
  ACouleur = CouleurGlyvon(couleur, AEtat);
}

bool MesurerCaractereGlyvon(TCanvas &ACanvas, TSize &ASize, const QString &ATexte) {
  TGardePolice garde(ACanvas);
  TFont &police = *ACanvas.GetFont();
  police.SetName(QString::fromUtf16(NomPoliceGlyvon));
  police.SetStyle(EstTexteGlyvon(ATexte) ? TFontStyles{} : TFontStyles{fsBold});
  return AjusterHauteurPoliceALargeur(ACanvas, ASize, ATexte);
}

std::unique_ptr<TBitmap> BitmapCaractereGlyvon(const TypeInfoChar &AInfo, TSize ASize,
                                               TColor ACouleurCle) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(ASize.cx, ASize.cy);
  TCanvas &canvas = *bitmap->GetCanvas();
  canvas.GetBrush()->SetColor(ACouleurCle);
  canvas.FillRect(Rect(0, 0, ASize.cx, ASize.cy));
  TRect place;
  // The key colour is also the sign's background, so the sign stands in a transparent cut-out of
  // the main glyph. Anything else drawn in exactly that colour becomes transparent too, so the key
  // must differ from the descriptor's colours.
  DessinerCaractereGlyvon(canvas, Rect(0, 0, ASize.cx, ASize.cy), AInfo, place, ACouleurCle,
                          taVerticalCenter, taCenter);
  bitmap->SetTransparentColor(ACouleurCle);
  bitmap->SetTransparent(true);
  return bitmap;
}

void DessinerTexteOuGlyphe(TCanvas &ACanvas, const TRect &ABoite, const QString &ATexte,
                           TRect &ARect, bool AMesureSeule, TColor ACouleurFond,
                           TColor ACouleurFondSigne, TVerticalAlignment AVAlignSigne,
                           uint8_t AStyleSigne, TColor ACouleurSigne, const QString &ATexteSigne,
                           TypeCodeChar ACodeSigne, TVerticalAlignment AVAlign,
                           TAlignment AHAlign) {
  // Set first so that an empty text answers the whole box. ARect must not be the same object as
  // ABoite: the box is read again for the background after ARect has received the placed
  // rectangle.
  ARect = ABoite;
  if (ATexte.isEmpty()) return;
  // Taken for measuring as well, since preparing a text changes the canvas's font even when
  // nothing is drawn.
  TGardePolice gardePolice(ACanvas);
  TGardeCrayonPinceau gardeCrayon(ACanvas);
  // Kept before any brush change: it is the last choice for the sign's background when both given
  // colours are clNone.
  const TColor pinceauInitial = ACanvas.GetBrush()->GetColor();
  const int W = ABoite.Width();
  const int H = ABoite.Height();
  TypeDrawInfo principal = Preparer(ACanvas, ATexte, W, H);
  principal.ZoneRect = ABoite;
  TypeDrawInfo signe;
  bool avecSigne = false;
  uint8_t styleSigne = AStyleSigne;
  // A sign text wins over a sign glyph and imposes the rectangle background. Either is fitted in
  // half the box: 40 x 30 leaves 20 x 15.
  if (!ATexteSigne.isEmpty()) {
    signe = PreparerTexte(ACanvas, ATexteSigne, W / 2, H / 2);
    styleSigne = FondSigneRectangle;
    avecSigne = true;
  } else if (ACodeSigne != 0) {
    signe = PreparerGlyphe(ACanvas, QString(QChar(ACodeSigne)), W / 2, H / 2);
    avecSigne = true;
  }
  principal.VAlign(AVAlign);
  if (avecSigne) {
    principal.HAlign(AHAlign, true);
    // The sign is placed from the main text's rectangle, not from the box, so the main text must
    // be aligned both ways before this copy. The sign then keeps the right edge and moves along
    // the height as AVAlignSigne asks.
    signe.ZoneRect = principal.ZoneRect;
    signe.HAlign(taRightJustify, false);
    signe.VAlign(AVAlignSigne);
  } else {
    principal.HAlign(AHAlign, false);
  }
  ARect = principal.ZoneRect;
  // Only the main text's rectangle is reported, widened for a sign by the square alignment; the
  // sign's own rectangle stays internal.
  if (AMesureSeule) return;

  // Preparing the sign left its font on the canvas, so the main text's font has to be put back
  // before drawing.
  AppliquerPolice(ACanvas, principal);
  // The background fills the whole box, not just the placed rectangle; clNone leaves what is
  // already on the canvas.
  if (ACouleurFond != clNone) {
    ACanvas.GetBrush()->SetColor(ACouleurFond);
    ACanvas.FillRect(ABoite);
  }
  ACanvas.GetBrush()->SetStyle(bsClear);
  // With an ink offset of (3, 2) and a place at (10, 10), the text starts at (7, 8) and its ink at
  // (10, 10).
  ACanvas.TextOut(principal.ZoneRect.Left - principal.Origin.X,
                  principal.ZoneRect.Top - principal.Origin.Y, ATexte);
  if (!avecSigne) return;

  TColor fondSigne = ACouleurFondSigne;
  if (fondSigne == clNone) fondSigne = ACouleurFond;
  if (fondSigne == clNone) fondSigne = pinceauInitial;
  ACanvas.GetBrush()->SetColor(fondSigne);
  // The pen takes the same colour so that the rectangle styles show no outline of another colour.
  ACanvas.GetPen()->SetColor(fondSigne);
  DessinerFondSigne(ACanvas, signe.ZoneRect, styleSigne);
  ACanvas.GetBrush()->SetStyle(bsClear);
  // Twice as large as the sign, so that no part of the text is clipped.
  TRect zone = signe.ZoneRect;
  // Shifted by the ink offset, as for the main text, so that the ink falls on the background just
  // painted.
  zone.Offset(-signe.Origin.X, -signe.Origin.Y);
  zone.SetWidth(2 * zone.Width());
  zone.SetHeight(2 * zone.Height());
  AppliquerPolice(ACanvas, signe);
  ACanvas.GetFont()->SetColor(ACouleurSigne);
  uint8_t options = OptionTexteUneLigne | OptionTexteSansEllipse;
  // Without a background shape, a halo in the background colour sets the sign apart from the glyph
  // under it. DT_NOPREFIX below keeps an ampersand in a sign text as a plain character.
  if (styleSigne == FondSigneAucun) options |= OptionTexteHalo;
  DessinerTexteAvecHalo(ACanvas, zone, signe.Texte, fondSigne, options, DT_NOPREFIX);
}

namespace {

// The descriptor's sign combined, then its layout drawn or measured.
void DisposerDescripteur(TCanvas &ACanvas, const TRect &ABoite, const TypeInfoChar &AInfo,
                         TRect &ARect, bool AMesureSeule, TColor ACouleurFondSigne,
                         TVerticalAlignment AVAlign, TAlignment AHAlign) {
  TypeCodeChar code = 0;
  TColor couleur = clNone;
  uint8_t style = FondSigneAucun;
  // Called even when the sign is a text: the text replaces the glyph, but its colour still comes
  // from the descriptor's sign, sign colour and state.
  CombinerGlyphe(ACanvas, AInfo.FSuperposition, AInfo.SuperposClr, code, couleur, style,
                 AInfo.PictoState);
  // A descriptor without a glyph has nothing to draw (its one character would be U+0000).
  const QString texte = AInfo.Initialized() ? AInfo.CharsString() : QString();
  DessinerTexteOuGlyphe(ACanvas, ABoite, texte, ARect, AMesureSeule, AInfo.BkgColor,
                        ACouleurFondSigne, AInfo.FSupVAlign, style, couleur,
                        AInfo.FSuperpositionText, code, AVAlign, AHAlign);
}

}  // namespace

void DessinerCaractereGlyvon(TCanvas &ACanvas, const TRect &ABoite, const TypeInfoChar &AInfo,
                             TRect &ARect, TColor ACouleurFondSigne, TVerticalAlignment AVAlign,
                             TAlignment AHAlign) {
  // Needed besides the guard in DessinerTexteOuGlyphe, which starts after the colour change below
  // and so would give back the descriptor's colour instead of the caller's.
  TGardePolice garde(ACanvas);
  if (AInfo.FontColor != clNone) ACanvas.GetFont()->SetColor(AInfo.FontColor);
  DisposerDescripteur(ACanvas, ABoite, AInfo, ARect, false, ACouleurFondSigne, AVAlign, AHAlign);
}

void MesurerCaractereGlyvonDansRect(TCanvas &ACanvas, const TRect &ABoite,
                                    const TypeInfoChar &AInfo, TRect &ARect) {
  // The position holds for this alignment only; a caller drawing with another one can rely on the
  // width but must not reuse the place.
  DisposerDescripteur(ACanvas, ABoite, AInfo, ARect, true, clNone, taAlignTop, taLeftJustify);
}

void DessinerCaractereGlyvonDansRect(TCanvas &ACanvas, const TRect &ABoite, const QString &ATexte,
                                     TRect &ARect, TColor ACouleurFond, TColor ACouleurFondSigne,
                                     TypeGlyvonState AEtat, TypeGlyvonColor ACouleurSigne,
                                     TVerticalAlignment AVAlignSigne,
                                     TypeGlyvonSuperposition ASigne, TVerticalAlignment AVAlign,
                                     TAlignment AHAlign) {
  TypeCodeChar code = 0;
  TColor couleur = clNone;
  uint8_t style = FondSigneAucun;
  // The state acts on the sign alone. The main text keeps the canvas's font colour, so a caller
  // wanting a disabled or pressed look for it sets that colour first.
  CombinerGlyphe(ACanvas, ASigne, ACouleurSigne, code, couleur, style, AEtat);
  DessinerTexteOuGlyphe(ACanvas, ABoite, ATexte, ARect, false, ACouleurFond, ACouleurFondSigne,
                        AVAlignSigne, style, couleur, QString(), code, AVAlign, AHAlign);
}

void DessinerCaractereGlyvonForme(TCanvas &ACanvas, const TRect &ARect, const TypeInfoChar &AInfo,
                                  TypeZonesForme &AZones, const TShapeInfos &AForme, bool AGdiPlus,
                                  bool ASigneSurForme) {
  TGardePolice garde(ACanvas);
  ACanvas.GetFont()->SetName(QString::fromUtf16(NomPoliceGlyvon));
  const QString glyphe = AInfo.Initialized() ? AInfo.CharsString() : QString();
  const bool signe = AInfo.FSuperposition != fsNone || !AInfo.FSuperpositionText.isEmpty();
  // Without a sign to place, the shape routine draws the glyph itself with the badge's colours;
  // the descriptor's own font and background colours are not used.
  if (!signe || !ASigneSurForme) {
    DessinerFormeCaractere(ACanvas, AForme.FShape, ARect, AZones, AGdiPlus, false,
                           AForme.FPerimetre, AForme.FSurface, glyphe, AForme.FColors);
    return;
  }
  // The shape alone, then the descriptor with its sign in the square of the badge's text box.
  DessinerFormeCaractere(ACanvas, AForme.FShape, ARect, AZones, AGdiPlus, false, AForme.FPerimetre,
                         AForme.FSurface, QString(), AForme.FColors);
  // Read only after the shape call, which receives AZones to fill in. A text box from (10, 10) to
  // (30, 22) has a side of 20 and its centre at (20, 16), so the square runs from (10, 6) to (30,
  // 26).
  const int cote = std::max(AZones.RectTexte.Width(), AZones.RectTexte.Height());
  const int cx = (AZones.RectTexte.Left + AZones.RectTexte.Right) / 2;
  const int cy = (AZones.RectTexte.Top + AZones.RectTexte.Bottom) / 2;
  const TRect boite = Bounds(cx - cote / 2, cy - cote / 2, cote, cote);
  // A copy, so the caller's descriptor keeps its colours. The background must be clNone here, or
  // the fill of the square would cover the shape just drawn.
  TypeInfoChar info = AInfo;
  info.FontColor = AForme.FColors.FFontColor;
  info.BkgColor = clNone;
  TRect place;
  // The badge's brush colour goes behind the sign, which then looks cut out of the badge.
  DessinerCaractereGlyvon(ACanvas, boite, info, place, AZones.CouleurPinceau, taVerticalCenter,
                          taCenter);
}
