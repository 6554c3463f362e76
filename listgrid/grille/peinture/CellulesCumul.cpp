// The total cells and the group rows' own cells: their colours by style, level and state, the
// plain and editable variants, the picture variants on a group-row background, and the name of a
// cell as a spreadsheet writes it, which the statistics show.
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/peinture/ProcedurePeinture.h"
#include "platform/vcl/graphique/Canvas.h"

// Gives both colours of a total cell without touching the canvas, so the plain and editable
// variants, and the export, start from the same background.
void TPeintreCellules::CouleursTotal(TListEdTDrawState AEtat, TypeTotalStyle AStyle, TColor &AFond,
                                     TColor &ATexte) const {
  // Selection comes first and hides both the total style and the row alternation.
  if (AEtat.Contains(gdSelected)) {
    AFond = FGrille.d_->FCouleurSelection;
    ATexte = CouleurTexteSelection();
    return;
  }
  // Any style other than tsDarkTotal and tsAverage gets the light set.
  const TCouleursTotal &c = AStyle == tsDarkTotal ? FGrille.d_->FCouleurs.TotalFonce
                            : AStyle == tsAverage ? FGrille.d_->FCouleurs.TotalMoyenne
                                                  : FGrille.d_->FCouleurs.TotalClair;
  // If both alternate bits are set, gdAlternate1 wins; with neither, the first background is used.
  // The text colour is the same for all three.
  AFond = AEtat.Contains(gdAlternate1)   ? c.Fond[1]
          : AEtat.Contains(gdAlternate2) ? c.Fond[2]
                                         : c.Fond[0];
  ATexte = c.Texte;
}

// The colours are settled before the export is asked, so exported and drawn cells get the same
// pair, selection included.
void TPeintreCellules::DrawTotalCell(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                                     TVerticalAlignment AVAlign, TColor ACouleurTexte,
                                     TFontStyles AStyle, TypeTotalStyle ATotal, TAlignment AAlign,
                                     TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawTotalCell"));
  TColor fond, texte;
  CouleursTotal(AEtat, ATotal, fond, texte);
  // clNone keeps the colour of the total style; any other value replaces it, even on a selected
  // cell.
  if (ACouleurTexte != clNone) texte = ACouleurTexte;
  const int marge = FGrille.GetMargeTexte();
  if (FGrille.ExporterTexte(ARect, ARectTexte, fond, texte, AStyle, AText, marge)) return;
  TCanvas *canvas = FGrille.GetCanvasDessin();
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(fond);
  canvas->FillRect(ARect);
  canvas->GetFont()->SetColor(texte);
  canvas->GetBrush()->SetStyle(bsClear);
  DessinerTexteCellule(ARect, AText, ARectTexte, AVAlign, AStyle, OptionTexteSansEllipse, AAlign,
                       marge, AEtat);
}

// The total's background serves as the colour of the bands, while the middle of the cell takes the
// input field colour. DessinerFondEditable does the filling, the text and the export.
void TPeintreCellules::DrawEditableTotalCell(const TRect &ARect, const QString &AText,
                                             TRect &ARectTexte, TColor ACouleurTexte,
                                             TFontStyles AStyle, TypeTotalStyle ATotal,
                                             TAlignment AAlign, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawEditableTotalCell"));
  TColor fond, texte;
  CouleursTotal(AEtat, ATotal, fond, texte);
  const TColor couleur =
      ACouleurTexte == clNone ? FGrille.CouleurTexteCellule(AEtat, clNone) : ACouleurTexte;
  DessinerFondEditable(ARect, AText, ARectTexte, AStyle, couleur, AAlign, fond, AEtat);
}

// Background of a group row by its depth. Levels below ALevelMax take a group colour; ALevel equal
// to or above it takes the ordinary colour of a cell that cannot be edited.
TColor TPeintreCellules::CouleurFondCumul(TListEdTDrawState AEtat, int ALevel, int ALevelMax) {
  if (AEtat.Contains(gdSelected)) return FGrille.CouleurFocus();
  // -1 stands for the grid's own number of levels. It must be replaced before the comparisons
  // below, where it would pass for a grid without levels.
  if (ALevelMax == -1) ALevelMax = FGrille.d_->FNombreNiveaux;
  // A maximum below 1 also comes in here and ends in the single shallow colour, whatever ALevel
  // is.
  if (ALevelMax < 1 || ALevel < ALevelMax) {
    // Levels count from 1, so 0 or a negative level is raised to 1 to keep the table index from
    // going below 0.
    const int niveau = std::max(ALevel, 1);
    if (ALevelMax <= 2) return FGrille.d_->FCouleurs.FondGroupePeuProfond;
    // With 4 levels, level 2 takes index 1, and level 4 does not get here as it is not below the
    // maximum.
    if (ALevelMax <= 5) return FGrille.d_->FCouleurs.FondGroupeMoyen[std::min(niveau, 4) - 1];
    // Deeper grids have five colours, and the levels from 5 on share the last: with 8 levels,
    // levels 5, 6 and 7 all take index 4.
    return FGrille.d_->FCouleurs.FondGroupeProfond[std::min(niveau, 5) - 1];
  }
  // AEtat is a copy, so the added bit does not reach the caller.
  AEtat.Include(gdNotEditable);
  return FGrille.CouleurFondCellule(AEtat);
}

// Derived from CouleurFondCumul with the same arguments, so a change to the group colours carries
// over to the text. The selection has its own text colour and skips the contrast.
TColor TPeintreCellules::CouleurTexteCumul(TListEdTDrawState AEtat, int ALevel, int ALevelMax) {
  if (AEtat.Contains(gdSelected)) return CouleurTexteSelection();
  return CouleurTexteContrastee(CouleurFondCumul(AEtat, ALevel, ALevelMax));
}

// ALevelMax comes before ALevel here, but after it in CouleurFondCumul and CouleurTexteCumul. Both
// are int, so the compiler accepts a swap without a word.
void TPeintreCellules::DrawStdCumul(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                                    TColor ACouleurTexte, TFontStyles AStyle, TAlignment AAlign,
                                    int ALevelMax, int ALevel, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawStdCumul"));
  const TColor fond = CouleurFondCumul(AEtat, ALevel, ALevelMax);
  // Here 0 asks for the contrasting colour, where DrawTotalCell uses clNone for its default.
  const TColor texte =
      ACouleurTexte == 0 ? CouleurTexteCumul(AEtat, ALevel, ALevelMax) : ACouleurTexte;
  const int marge = FGrille.GetMargeTexte();
  if (FGrille.ExporterTexte(ARect, ARectTexte, fond, texte, AStyle, AText, marge)) return;
  TCanvas *canvas = FGrille.GetCanvasDessin();
  // Kept so that the brush colour can be put back at the end; the style is not restored, and stays
  // clear after a text or solid without one.
  const TColor brosse = canvas->GetBrush()->GetColor();
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(fond);
  canvas->FillRect(ARect);
  // DrawPicCumul relies on this path: it passes an empty text to get the background alone.
  if (AText.isEmpty()) {
    ARectTexte = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  } else {
    canvas->GetFont()->SetColor(texte);
    canvas->GetBrush()->SetStyle(bsClear);
    // The state has already been turned into the two colours, so the text is drawn with an empty
    // one.
    DessinerTexteCellule(ARect, AText, ARectTexte, taVerticalCenter, AStyle,
                         OptionTexteUneLigne | OptionTexteSansEllipse, AAlign, marge, {});
  }
  canvas->GetBrush()->SetColor(brosse);
}

// The group colour goes into the bands of the field look, so the level of the row stays readable
// around the input area.
void TPeintreCellules::DrawEditableCumul(const TRect &ARect, const QString &AText,
                                         TRect &ARectTexte, TFontStyles AStyle, int ALevelMax,
                                         int ALevel, TAlignment AAlign, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawEditableCumul"));
  DessinerFondEditable(ARect, AText, ARectTexte, AStyle, FGrille.CouleurTexteCellule(AEtat, 0),
                       AAlign, CouleurFondCumul(AEtat, ALevel, ALevelMax), AEtat);
}

// Works in two passes: DrawStdCumul paints the background with an empty text, then DrawPicCell
// lays picture and text over it with a clear brush. The reverse order would cover the picture.
void TPeintreCellules::DrawPicCumul(const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie,
                                    const QString &AText, TVerticalAlignment APicVAlign,
                                    TAlignment APicHAlign, TAlignment ATextAlign,
                                    TColor ACouleurTexte, int ALevelMax, int ALevel,
                                    TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawPicCumul"));
  // Receives the empty rectangle of the first pass; the caller's rectangles come from DrawPicCell
  // through ASortie.
  TRect ignore;
  DrawStdCumul(ARect, QString(), ignore, ACouleurTexte, {}, ATextAlign, ALevelMax, ALevel, AEtat);
  const TColor texte =
      ACouleurTexte == 0 ? CouleurTexteCumul(AEtat, ALevel, ALevelMax) : ACouleurTexte;
  // The selection is already in the painted background and in the text colour, both worked out
  // from the full state, so the second pass is given a state without it.
  TListEdTDrawState sansChoix = AEtat;
  sansChoix.Exclude(gdSelected);
  DrawPicCell(ARect, AImage, ASortie, bsClear, texte, {}, ATextAlign, AText, APicVAlign, APicHAlign,
              sansChoix);
}

// Same two passes as DrawPicCumul, but over the field look, and the second pass receives the state
// unchanged.
void TPeintreCellules::DrawPicEditableCumul(const TRect &ARect, TGraphic *AImage,
                                            TRectsImageTexte &ASortie, const QString &AText,
                                            TVerticalAlignment APicVAlign, TAlignment APicHAlign,
                                            TAlignment ATextAlign, int ALevelMax, int ALevel,
                                            TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawPicEditableCumul"));
  TRect ignore;
  DrawEditableCumul(ARect, QString(), ignore, {}, ALevelMax, ALevel, ATextAlign, AEtat);
  DrawPicCell(ARect, AImage, ASortie, bsClear, FGrille.CouleurTexteCellule(AEtat, 0), {},
              ATextAlign, AText, APicVAlign, APicHAlign, AEtat);
}

void TPeintreCellules::DrawPicShadeCell(const TRect &ARect, TGraphic *AImage,
                                        TRectsImageTexte &ASortie, const QString &AText,
                                        TVerticalAlignment APicVAlign, TAlignment APicHAlign,
                                        TAlignment ATextAlign, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawPicShadeCell"));
  // Without a picture the greyed text cell does the whole job, and its text rectangle goes
  // straight into ASortie.Texte.
  if (!AImage) {
    DrawShadeCell(ARect, AText, ASortie.Texte, -1, {}, ATextAlign, AEtat);
    return;
  }
  TRect ignore;
  // The empty text makes this pass paint the greyed background alone; the text comes with the
  // picture in the next call.
  DrawShadeCell(ARect, QString(), ignore, -1, {}, ATextAlign, AEtat);
  DrawPicCell(ARect, AImage, ASortie, bsClear, FGrille.d_->FCouleurs.TexteOmbre, {}, ATextAlign,
              AText, APicVAlign, APicHAlign, AEtat);
}

QString TPeintreCellules::NomCellule(TListCoord ACoord) const {
  // Letters as a spreadsheet counts them (Z, then AA, AB): every column keeps a name of its own.
  QString lettres;
  // There is no zero digit, hence the n - 1 at each step. Column 27 starts with n = 28: 27 % 26 =
  // 1 gives B, then n = 27 / 26 = 1 gives A in front, so AB. Column 25 gives Z and stops, as 25 /
  // 26 is 0.
  for (int n = ACoord.X + 1; n > 0; n = (n - 1) / 26) lettres.prepend(QChar(u'A' + (n - 1) % 26));
  // Row numbers start at 1 below the fixed rows: with 2 fixed rows, row 2 is written 1. The column
  // is not shifted in this way.
  return lettres + QString::number(ACoord.Y - FGrille.d_->FFixedRows + 1);
}
