// The picture cells: a PNG of the image cache, a character of the icon font or a shaped badge
// beside the cell's text (one layout for all three), the icon-font character alone, the badges
// with a character or a short text, and the check marks. While the grid exports, each records
// what it shows (its text, its picture, or the character's or badge's comment) instead.
#include <algorithm>

#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvFormeCaractere.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/peinture/ProcedurePeinture.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Graphique.h"

namespace {
// The codes of PlacerRectDansRect: 0 left or top, 1 right or bottom, 2 centred.
uint8_t CodeH(TAlignment A) {
  return A == taLeftJustify ? 0 : A == taRightJustify ? 1 : 2;
}
uint8_t CodeV(TVerticalAlignment A) {
  return A == taAlignTop ? 0 : A == taAlignBottom ? 1 : 2;
}

// The shapes that may grow wider than high to hold a text; LargeurBadge keeps the others square.
bool FormeRectangulaire(TypeCharShape AForme) {
  return AForme == csRect || AForme == csRoundRect;
}

// Decides how DrawGlyvonType shows a selection: a character without a background of its own is
// recoloured, one with its own background is framed.
bool AFondPropre(const TypeInfoChar &AChar) {
  return AChar.BkgColor != clNone;
}
}  // namespace

// The side shared by pictures, characters and badges: the default row height, capped at 22, less
// 2, then scaled. A default height of 18 gives 16 before scaling, and 30 gives 20.
int TPeintreCellules::GetTaillePicto() const {
  return FGrille.MisALEchelle(std::min(22, FGrille.d_->FDefaultRowHeight) - 2);
}

// The square left once the ratio's inset is taken off both sides: a size of 20 with a scaled inset
// of 2 gives 16. Only the top is shifted by the inset, not the left; DrawGlyvonType uses just the
// width and height.
TRect TPeintreCellules::GetRectCaractere(const TRect &ARect, TypeGlyvonRatio ARatio) {
  const int marge = MettreALEchelleDPI(RetraitGlyvonRatio(ARatio), FGrille.GetCurrentPPI());
  const int cote = std::max(0, GetTaillePicto() - 2 * marge);
  return Rect(ARect.Left, ARect.Top + marge, ARect.Left + cote, ARect.Top + marge + cote);
}

// A badge is a square unless its shape is rectangular and its text has at least two characters.
// Then the shape is laid out in a deliberately oversized rectangle, 1072 wide for a side of 18,
// and the width it reports is used, but not less than the side.
int TPeintreCellules::LargeurBadge(const TypeCharShape AForme, const QString &ATexte) {
  const int cote = std::max(0, GetTaillePicto() - 2 * FGrille.GetUnPixel());
  if (!FormeRectangulaire(AForme) || ATexte.size() < 2) return cote;
  TypeZonesForme zones;
  DessinerFormeCaractere(*FGrille.GetCanvasDessin(), AForme, Rect(0, 0, 4 * cote + 1000, cote),
                         zones, true, true, pLisere, sEncadree, ATexte, TCtrlColors{});
  return std::max(cote, zones.RectForme.Width());
}

// Both tables are indexed by the mark's value, so their order must follow the enumeration. An
// empty name means there is no mark to draw, and the callers test for it.
QString TPeintreCellules::NomImageCoche(TypeCocheSelec ACoche, bool APetit) {
  static const char *const noms[] = {
      nullptr,
      "CocheVerteAvecCadre",
      "CocheGriseAvecCadre",
      "CocheVideAvecCadre",
      "CocheCocheeInactiveAvecCadre",
      "CocheCocheeGriseInactiveAvecCadre",
      "cocheInactiveAvecCadre",
  };
  static const char *const petits[] = {
      nullptr,
      "CocheVerteAvecCadrePetit",
      "CocheGriseAvecCadrePetit",
      "CocheVideAvecCadrePetit",
      "CocheCocheeInactiveAvecCadrePetit",
      "CocheCocheeGriseInactiveAvecCadrePetit",
      "CocheInactiveAvecCadrePetit",
  };
  // Only the low seven bits name the mark: the high one is a flag of the callers.
  const unsigned valeur = static_cast<unsigned>(ACoche) & 0x7F;
  // A flagged value such as 0x81 counts as 1 and gives CocheVerteAvecCadre. A value past the last
  // mark returns an empty name instead of reading beyond the tables.
  if (valeur == csPasDeCoche || valeur > csCocheVideInactiveAvecCadre) return {};
  return QString::fromLatin1(APetit ? petits[valeur] : noms[valeur]);
}

// The layout behind DrawPicCell, DrawGlyvonCell and DrawShapeCell. It draws one item, the badge
// before the character before the picture, and hands the cell to DrawStdCell when none is usable.
// ASortie receives the rectangles of the text and the item, plus Etroite when they don't fit side
// by side.
void TPeintreCellules::DessinerImageEtTexte(
    const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie, bool AMarges,
    TBrushStyle AStyleBrosse, TColor ACouleurTexte, TFontStyles AStyle, TAlignment ATextAlign,
    const QString &AText, TListEdTDrawState AEtat, TVerticalAlignment APicVAlign,
    TAlignment APicHAlign, const TShapeInfos *AForme, const TypeInfoChar *ACaractere) {
  // Cleared first, so that a caller reusing the structure doesn't read the previous cell's
  // rectangles or narrow flag.
  ASortie = TRectsImageTexte{};
  const bool avecForme = AForme && AForme->Initialized();
  const bool avecCaractere = !avecForme && ACaractere && ACaractere->Initialized();
  const bool avecImage = !avecForme && !avecCaractere && AImage && !AImage->GetEmpty();
  if (!avecForme && !avecCaractere && !avecImage) {
    DrawStdCell(ARect, AText, ASortie.Texte, -1, taVerticalCenter, AStyleBrosse, ACouleurTexte,
                AStyle, ATextAlign, AEtat);
    return;
  }
  TCanvas *canvas = FGrille.GetCanvasDessin();
  const int pm = AMarges ? FGrille.GetMargeTexte() : 0;
  const int g = FGrille.GetEcartImage();
  const QString texte = AText.trimmed();
  // A badge without a text is exported as its hint. Its width still comes from FText alone, so it
  // stays a square.
  const QString texteForme =
      avecForme ? (AForme->FText.isEmpty() ? AForme->FHint : AForme->FText) : QString();
  const int largeurForme = avecForme ? LargeurBadge(AForme->FShape, AForme->FText) : 0;

  if (FGrille.EnExport()) {
    TRect r = ARect;
    // The same order as on screen: the item comes first when it is on the left, or when it is
    // centred and the text is right-aligned.
    const bool texteDAbord =
        !(APicHAlign == taLeftJustify || (APicHAlign == taCenter && ATextAlign == taRightJustify));
    const TColor couleur = FGrille.CouleurTexteCellule(AEtat, ACouleurTexte);
    if (texteDAbord && !texte.isEmpty()) {
      FGrille.ExporterTexte(r, ASortie.Texte, clWhite, couleur, AStyle, texte, pm);
      // The picture follows the text, never over it, or measuring would take the two for one.
      r.Left = ASortie.Texte.Right + g;
    }
    if (avecImage) {
      // The picture keeps its natural size here, and its rectangle includes a gap on the right.
      // When text follows, a second gap is added: from 0, with a width of 16 and a gap of 4, the
      // rectangle ends at 20 and the text starts at 24.
      ASortie.Image =
          Rect(r.Left, r.Top, r.Left + AImage->GetWidth() + g, r.Top + AImage->GetHeight());
      canvas->Draw(r.Left, r.Top, AImage);
    } else {
      // The width reserved for a character is the row's height, while a badge takes its computed
      // width.
      ASortie.Image = avecCaractere ? Rect(r.Left, r.Top, r.Left + r.Height() + g, r.Bottom)
                                    : Rect(r.Left, r.Top, r.Left + largeurForme + g, r.Bottom);
      // The information pass only reports the rectangle, and the size pass just leaves it in
      // ASortie; only the remaining export writes the comment or the badge's text.
      if (FGrille.EnCalculInfoCellule())
        FGrille.d_->FCanevasExport->UpdateRect(ASortie.Image);
      else if (!FGrille.EnCalculTaille()) {
        TRect ignore;
        FGrille.ExporterTexte(ASortie.Image, ignore, clWhite, couleur, AStyle,
                              avecCaractere ? ACaractere->HintCommentaire : texteForme, 0);
      }
    }
    if (!texteDAbord && !texte.isEmpty()) {
      const TRect apres = Rect(ASortie.Image.Right + g, r.Top, r.Right, r.Bottom);
      FGrille.ExporterTexte(apres, ASortie.Texte, clWhite, couleur, AStyle, texte, 0);
    }
    return;
  }

  TProcedurePeinture procedure(FGrille, QStringLiteral("DessinerImageEtTexte"));
  // A clear brush means the caller has already painted the background, which must stay.
  if (AStyleBrosse != bsClear) FillStdCell(ARect, AEtat);
  // The style is set before the text is measured below, because bold text is wider.
  canvas->GetFont()->SetStyle(AStyle);
  canvas->GetFont()->SetColor(FGrille.CouleurTexteCellule(AEtat, ACouleurTexte));
  canvas->GetBrush()->SetStyle(AStyleBrosse);
  int tw = texte.isEmpty() ? 0 : canvas->TextWidth(texte);
  TRect image = Rect(ARect.Left, ARect.Top + 1, ARect.Right, ARect.Bottom - 1);
  int pw = 0;
  if (avecImage) {
    pw = AImage->GetWidth();
    // A picture higher than the cell is counted at its reduced width: 40 by 32 in a cell 16 high
    // gives 20. The test on the cell's height avoids dividing by zero.
    if (AImage->GetHeight() > ARect.Height() && ARect.Height() > 0)
      pw = static_cast<int>(pw / (static_cast<double>(AImage->GetHeight()) / ARect.Height()));
  } else if (avecCaractere) {
    // The digit height plus two gaps, limited to the height available: 13 with gaps of 4 gives 21,
    // cut to 18 in a rectangle 18 high.
    pw = std::min(FGrille.d_->FTailleChiffre.cy + 2 * g, image.Height());
  } else {
    pw = largeurForme;
  }
  TAlignment alignementImage = APicHAlign;
  if (!texte.isEmpty()) {
    const int largeur = ARect.Width();
    // When the two don't fit, the item is held to two thirds of the cell so that some room is left
    // for the text. In a cell 30 wide, an item of 30 beside a text of 50 is cut to 20.
    if (largeur < tw + pw + 2 * pm + g) {
      ASortie.Etroite = true;
      pw = std::min(pw, 2 * largeur / 3);
    }
    TRect rectTexte = ARect;
    TAlignment alignTexte = ATextAlign;
    if (APicHAlign == taLeftJustify) {
      image.Left = ARect.Left + pm;
      image.Right = image.Left + pw;
      rectTexte.Left = image.Right + g;
      rectTexte.Right = ARect.Right - pm;
    } else if (APicHAlign == taRightJustify) {
      image.Right = ARect.Right - pm;
      image.Left = image.Right - pw;
      rectTexte.Left = ARect.Left + pm;
      rectTexte.Right = image.Left - g;
    } else {
      // The text and item are centred as one group. For a cell 100 wide from 0, a text of 40, an
      // item of 16 and a gap of 4, x is 20: the text ends at 60 and the item covers 64 to 80.
      tw = std::min(tw, largeur - pw - 2 * pm - g);
      const int x = ARect.Left + (largeur - (tw + pw + g)) / 2;
      // With right-aligned text the item leads: in the same example it covers 20 to 36 and the
      // text starts at 40. In both orders the text rectangle runs out to the cell's margin, so the
      // text is aligned towards the item to stay against it.
      if (ATextAlign == taRightJustify) {
        image.Left = x;
        rectTexte.Left = x + pw + g;
        rectTexte.Right = ARect.Right - pm;
        alignTexte = taLeftJustify;
      } else {
        rectTexte.Left = ARect.Left + pm;
        rectTexte.Right = x + tw;
        image.Left = x + tw + g;
        alignTexte = taRightJustify;
      }
      image.Right = image.Left + pw;
    }
    // The rectangle has already been placed and sized for the item, so the requested alignment
    // must not be applied a second time inside it.
    alignementImage = taLeftJustify;
    // DrawStdCell below receives only the text's part of the cell. A fixed cell is therefore
    // painted over its full area first, without text, so that the item's side gets the same look.
    if (AEtat.Contains(gdFixed) && !AEtat.Contains(gdNotEditable)) {
      TRect ignore;
      DrawFixedCell(ARect, QString(), ignore, -1, APicVAlign, AStyleBrosse, ACouleurTexte, AStyle,
                    ATextAlign, AEtat);
    }
    DrawStdCell(rectTexte, texte, ASortie.Texte, 0, APicVAlign, AStyleBrosse, ACouleurTexte, AStyle,
                alignTexte, AEtat);
  } else {
    // An item alone keeps its margins only while there is room: in a cell 20 wide with an item of
    // 16 and a margin of 3, each side gets 2, which leaves exactly 16.
    pw = std::min(pw, ARect.Width());
    const int cote = std::max(0, std::min(pm, (ARect.Width() - pw) / 2));
    image = Rect(ARect.Left + cote, ARect.Top + 1, ARect.Right - cote, ARect.Bottom - 1);
  }
  if (avecImage) {
    TRect dessine;
    DessinerBitmapDansRect(*canvas, image, AImage, dessine, CodeV(APicVAlign),
                           CodeH(alignementImage));
    ASortie.Image = dessine;
  } else if (avecCaractere) {
    // Passing clNone lets DrawGlyvonType take the background from the cell's state. It also adds
    // the character's hint itself, so only the badge branch adds one here.
    DrawGlyvonType(image, *ACaractere, ASortie.Image, clNone, APicVAlign, alignementImage, AEtat);
  } else {
    TRect place;
    // The same height LargeurBadge used as its side; both dimensions are then limited to the
    // rectangle available.
    const int hauteur = std::max(0, GetTaillePicto() - 2 * FGrille.GetUnPixel());
    PlacerRectDansRect(std::min(pw, image.Width()), std::min(hauteur, image.Height()), image, place,
                       CodeV(APicVAlign), CodeH(alignementImage));
    TypeZonesForme zones;
    DessinerFormeCaractere(*canvas, AForme->FShape, place, zones, true, false, AForme->FPerimetre,
                           AForme->FSurface, AForme->FText, AForme->FColors);
    ASortie.Image = place;
    // A badge's hint answers over the whole cell, whereas a character's covers only the place
    // where it is drawn.
    if (!AForme->FHint.isEmpty())
      FGrille.FBullesDessinees.push_back(TypeDrawHint::CreateHint(AForme->FHint, ARect, true));
  }
}

// Like DrawGlyvonCell and DrawShapeCell, it passes just its own kind of item and null for the
// others, which is what selects the branch in DessinerImageEtTexte. All three ask for margins.
void TPeintreCellules::DrawPicCell(const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie,
                                   TBrushStyle AStyleBrosse, TColor ACouleurTexte,
                                   TFontStyles AStyle, TAlignment ATextAlign, const QString &AText,
                                   TVerticalAlignment APicVAlign, TAlignment APicHAlign,
                                   TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawPicCell"));
  DessinerImageEtTexte(ARect, AImage, ASortie, true, AStyleBrosse, ACouleurTexte, AStyle,
                       ATextAlign, AText, AEtat, APicVAlign, APicHAlign, nullptr, nullptr);
}

void TPeintreCellules::DrawGlyvonCell(const TRect &ARect, const TypeInfoChar &AChar,
                                      TRectsImageTexte &ASortie, TBrushStyle AStyleBrosse,
                                      TColor ACouleurTexte, TFontStyles AStyle,
                                      TAlignment ATextAlign, const QString &AText,
                                      TVerticalAlignment APicVAlign, TAlignment APicHAlign,
                                      TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawGlyvonCell"));
  DessinerImageEtTexte(ARect, nullptr, ASortie, true, AStyleBrosse, ACouleurTexte, AStyle,
                       ATextAlign, AText, AEtat, APicVAlign, APicHAlign, nullptr, &AChar);
}

void TPeintreCellules::DrawShapeCell(const TRect &ARect, const TShapeInfos &AForme,
                                     TRectsImageTexte &ASortie, TBrushStyle AStyleBrosse,
                                     TColor ACouleurTexte, TFontStyles AStyle,
                                     TAlignment ATextAlign, const QString &AText,
                                     TVerticalAlignment APicVAlign, TAlignment APicHAlign,
                                     TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawShapeCell"));
  DessinerImageEtTexte(ARect, nullptr, ASortie, true, AStyleBrosse, ACouleurTexte, AStyle,
                       ATextAlign, AText, AEtat, APicVAlign, APicHAlign, &AForme, nullptr);
}

// Draws an icon-font character placed in ARect by the two alignments and reports its square.
// During export it returns a rectangle without width and draws nothing; DessinerImageEtTexte
// records the comment itself in that case.
void TPeintreCellules::DrawGlyvonType(const TRect &ARect, const TypeInfoChar &AChar,
                                      TRect &ARectSortie, TColor AFond, TVerticalAlignment AVAlign,
                                      TAlignment AHAlign, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawGlyvonType"));
  ARectSortie = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
  if (FGrille.EnExport()) return;
  // Works on a copy, since the colours are changed for this draw only and AChar belongs to the
  // caller.
  TypeInfoChar caractere = AChar;
  const bool choisie = AEtat.Contains(gdSelected);
  TListEdTDrawState sansChoix = AEtat;
  sansChoix.Exclude(gdSelected);
  // Without its own background the character sits on the cell's, so it takes the selected font
  // colour and its overlay is recoloured to match. With one, it keeps its unselected colour, and
  // the frame below shows the selection.
  if (!AFondPropre(caractere)) {
    caractere.FontColor = FGrille.CouleurTexteCellule(AEtat, caractere.FontColor);
    if (choisie)
      caractere.UpdateSuperposition(caractere.FSuperposition, fcBaseColor, caractere.FSupVAlign);
  } else {
    caractere.FontColor = FGrille.CouleurTexteCellule(sansChoix, caractere.FontColor);
  }
  const TColor fond = AFond == clNone ? FGrille.CouleurFondCellule(AEtat) : AFond;
  const TRect carre = GetRectCaractere(ARect, caractere.FRatio);
  TRect place;
  PlacerRectDansRect(carre.Width(), carre.Height(), ARect, place, CodeV(AVAlign), CodeH(AHAlign));
  TCanvas *canvas = FGrille.GetCanvasDessin();
  DessinerCaractereGlyvon(*canvas, place, caractere, ARectSortie, fond, taVerticalCenter, taCenter);
  // The placed square replaces the rectangle reported by the drawing, so the hint and the caller
  // get the same area whatever the character's outline.
  ARectSortie = place;
  if (AFondPropre(caractere) && choisie) {
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetColor(CouleurTexteSelection());
    // The clear brush makes Rectangle draw an outline only; a filled one would cover the
    // character. The frame lies one pixel outside: a square from 10 to 26 is framed from 9 to 27.
    // The brush style is put back afterwards.
    const TBrushStyle brosse = canvas->GetBrush()->GetStyle();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(Rect(place.Left - 1, place.Top - 1, place.Right + 1, place.Bottom + 1));
    canvas->GetBrush()->SetStyle(brosse);
  }
  if (!caractere.HintCommentaire.isEmpty())
    FGrille.FBullesDessinees.push_back(
        TypeDrawHint::CreateHint(caractere.HintCommentaire, ARectSortie, true));
}

// Places a badge of the given width at the standard height. On the left or right it is moved
// inwards by the margin less one unit, 2 pixels for a margin of 3 and a unit of 1; centred badges
// are not moved.
TRect TPeintreCellules::PlacerBadge(const TRect &ARect, int ALargeur, TVerticalAlignment AVAlign,
                                    TAlignment AHAlign) {
  const int hauteur = std::max(0, GetTaillePicto() - 2 * FGrille.GetUnPixel());
  TRect place;
  PlacerRectDansRect(ALargeur, hauteur, ARect, place, CodeV(AVAlign), CodeH(AHAlign));
  const int decalage = FGrille.GetMargeTexte() - FGrille.GetUnPixel();
  if (AHAlign == taLeftJustify) place.Offset(decalage, 0);
  if (AHAlign == taRightJustify) place.Offset(-decalage, 0);
  // A badge too wide for its cell is brought back to the left edge, so its start stays in the
  // cell: one placed at -5 in a cell starting at 0 moves by 5.
  if (place.Left < ARect.Left) place.Offset(ARect.Left - place.Left, 0);
  return place;
}

// Draws a character inside a square badge and reports the badge's place, which is also the area of
// the character's hint. During export the place comes back empty and no hint is added.
void TPeintreCellules::DrawShapeGlyvon(const TRect &ARect, const TypeInfoChar &AChar,
                                       TRect &ARectSortie, TVerticalAlignment AVAlign,
                                       TAlignment AHAlign, const TCtrlColors &AColors,
                                       const TShapeInfos &AForme, bool AOption) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawShapeGlyvon"));
  ARectSortie = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  if (FGrille.EnExport()) return;
  const int cote = std::max(0, GetTaillePicto() - 2 * FGrille.GetUnPixel());
  ARectSortie = PlacerBadge(ARect, cote, AVAlign, AHAlign);
  // The shape is copied so that AColors can replace its colours without touching the caller's.
  TShapeInfos forme = AForme;
  forme.FColors = AColors;
  TypeZonesForme zones;
  DessinerCaractereGlyvonForme(*FGrille.GetCanvasDessin(), ARectSortie, AChar, zones, forme, true,
                               AOption);
  if (!AChar.HintCommentaire.isEmpty())
    FGrille.FBullesDessinees.push_back(
        TypeDrawHint::CreateHint(AChar.HintCommentaire, ARectSortie, true));
}

// Draws a short text in a badge wide enough for it, as LargeurBadge measures. The shape, text and
// colours come from the separate parameters; AForme supplies only its perimeter and surface.
// During export it returns an empty rectangle.
void TPeintreCellules::DrawShapeText(const TRect &ARect, const QString &AText, TRect &ARectSortie,
                                     TVerticalAlignment AVAlign, TAlignment AHAlign,
                                     const TCtrlColors &AColors, const TShapeInfos &AForme,
                                     TypeCharShape AShape) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawShapeText"));
  ARectSortie = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  if (FGrille.EnExport()) return;
  ARectSortie = PlacerBadge(ARect, LargeurBadge(AShape, AText), AVAlign, AHAlign);
  TypeZonesForme zones;
  DessinerFormeCaractere(*FGrille.GetCanvasDessin(), AShape, ARectSortie, zones, true, false,
                         AForme.FPerimetre, AForme.FSurface, AText, AColors);
}

// Draws a check mark through DrawPicCell with an empty text, which takes the layout for a picture
// alone. The output rectangle stays empty when there is no mark to show.
void TPeintreCellules::DrawStdCoche(const TRect &ARect, TypeCocheSelec ACoche, TRect &ARectSortie,
                                    bool APetit) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawStdCoche"));
  ARectSortie = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  TCanvas *canvas = FGrille.GetCanvasDessin();
  // With a level column, a cell starting inside column 0 is first filled with the grid's
  // background. This comes before the test on the name, so the area is repainted even when there
  // is no mark.
  if (FGrille.Colonnes().GetAvecColonneNiveaux() && !FGrille.EnExport() &&
      ARect.Left < FGrille.LargeurColonne(0)) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FGrille.d_->FCouleurFond);
    canvas->FillRect(ARect);
  }
  const QString nom = NomImageCoche(ACoche, APetit);
  if (nom.isEmpty()) return;
  // The mark is centred in a band at the top of the cell, one picture size high, so in a tall row
  // it stays near the first line. The clear brush passed below keeps the background already
  // painted.
  const TRect bande = Rect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + GetTaillePicto());
  TRectsImageTexte sortie;
  DrawPicCell(bande, ChercherImageCache(nom), sortie, bsClear, clNone, {}, taLeftJustify, QString(),
              taVerticalCenter, taCenter, {});
  ARectSortie = sortie.Image;
}

// Title version of DrawStdCoche: it uses the normal-size marks, centres them over the whole height
// of the cell and doesn't repaint the level column.
void TPeintreCellules::DrawStdCocheTitle(const TRect &ARect, TypeCocheSelec ACoche,
                                         TRect &ARectSortie) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawStdCocheTitle"));
  ARectSortie = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  const QString nom = NomImageCoche(ACoche, false);
  if (nom.isEmpty()) return;
  TRectsImageTexte sortie;
  DrawPicCell(ARect, ChercherImageCache(nom), sortie, bsClear, clNone, {}, taLeftJustify, QString(),
              taVerticalCenter, taCenter, {});
  ARectSortie = sortie.Image;
}
