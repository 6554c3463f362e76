// The grid's cell painting as a part of its own, as a table view leaves the drawing of a cell
// to its delegate: the painters of the basic, group-row, total, picture, character, shape,
// check-mark and HTML cells and of the titles, the group-row arrow and buttons they lay out,
// and the heights a text or HTML cell needs. Held by the grid's state and reached by
// TVelmoListe::Peintre(); the column descriptors of the screens call these painters from their
// own drawing. The paint pipeline, the colours, the export hook and the trace stay the grid's
// (peinture/PeintureListe.cpp, peinture/CouleursCellule.cpp, peinture/ExportPeinture.cpp),
// which these painters draw through. Main thread only, like the grid.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "drawing/CodesGlyvon.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "drawing/StylesCellule.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Crayons.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"

class TAbstractInfoColonne;
class TBitmap;
class TCanvas;
class TGraphic;
class THtmlContent;
class THtmlDocument;
class TVelmoListe;
struct TInfosDessin;

class TPeintreCellules {
 public:
  explicit TPeintreCellules(TVelmoListe &AGrille) : FGrille(AGrille) {}
  TPeintreCellules(const TPeintreCellules &) = delete;
  TPeintreCellules &operator=(const TPeintreCellules &) = delete;

  // Painting: the basic cells (peinture/CellulesBase.cpp, peinture/TexteCellule.cpp).
  void FillStdCell(const TRect &ARect, TListEdTDrawState AEtat);
  // AIndent -1: the text margin.
  void DrawStdCell(const TRect &ARect, const QString &AText, TRect &ARectTexte, int AIndent,
                   TVerticalAlignment AVAlign, TBrushStyle AStyleBrosse, TColor ACouleurTexte,
                   TFontStyles AStyle, TAlignment AAlign, TListEdTDrawState AEtat);
  void DrawFixedCell(const TRect &ARect, const QString &AText, TRect &ARectTexte, int AIndent,
                     TVerticalAlignment AVAlign, TBrushStyle AStyleBrosse, TColor ACouleurTexte,
                     TFontStyles AStyle, TAlignment AAlign, TListEdTDrawState AEtat);
  void DrawShadeCell(const TRect &ARect, const QString &AText, TRect &ARectTexte, int AIndent,
                     TFontStyles AStyle, TAlignment AAlign, TListEdTDrawState AEtat);
  void DessinerFondEditable(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                            TFontStyles AStyle, TColor ACouleurTexte, TAlignment AAlign,
                            TColor ACouleurBande, TListEdTDrawState AEtat);
  void DrawDeactivatedCell(const TRect &ARect);
  // " Erreur " in red in a red rounded frame, " X " when the word does not fit.
  void DessinerCelluleErreur(const TRect &ARect);
  // The text of every text cell: margins, single or several lines, the search words
  // highlighted. AOptions are those of DessinerTexteBorne.
  void DessinerTexteCellule(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                            TVerticalAlignment AVAlign, TFontStyles AStyle, uint8_t AOptions,
                            TAlignment AAlign, int AIndent, TListEdTDrawState AEtat);
  // A band one pixel high (screen DPI) under the titles.
  void DessinerSeparateur(int ALeft, int ATop, int ARight);
  // Group rows, cell kinds and pictures (peinture/FlecheCumul.cpp, PeindreCellule.cpp,
  // CellulesCumul.cpp, CellulesImages.cpp, CellulesHtml.cpp).
  // Group-row arrow and buttons; x in client pixels, laid out by the last paint.
  // Whether the last paint drew the column (not scrolled out, not past the last one drawn).
  bool ColonneDessinee(const TInfosDessin &AInfos, int ACol) const;
  // Two thirds of the digit height, one less expanded.
  int TailleFleche(bool ADeploye) const;
  int GaucheFleche(const TypeInfoCumul &AInfos, bool AAvecMarge);
  int DroiteFleche(const TypeInfoCumul &AInfos);
  int LargeurBouton();
  int GaucheBouton(const TypeInfoCumul &AInfos, TypeBoutonCumul AKind);
  int DroiteBouton(const TypeInfoCumul &AInfos, TypeBoutonCumul AKind);
  int FinBoutons(const TypeInfoCumul &AInfos);
  // The index of the button under X, bounds included, with its kind; -1 when none.
  int BoutonEnX(const TypeInfoCumul &AInfos, int X, TypeBoutonCumul &AKind);
  // Both edges included.
  bool SurFleche(const TypeInfoCumul &AInfos, int X);
  // ARect: the cell up to the arrow's right (empty at the arrow for a title row).
  void DessinerFleche(TCanvas &ACanvas, uint32_t ARecord, TRect &ARect, bool AChaud,
                      TListEdTDrawState AEtat, const TypeInfoCumul &AInfos, const TRect &ACellRect);
  void DessinerBoutons(const TRect &ARect, const TypeInfoCumul &AInfos, TRect &ARectBoutons,
                       TListEdTDrawState AEtat);
  void DessinerGlyphe(TCanvas &ACanvas, const TRect &ARect, bool AActif, TypeCodeChar ANum,
                      TListEdTDrawState AEtat);
  // The icon-font glyph a group-row button shows.
  static TypeCodeChar CodeBoutonCumul(TypeBoutonCumul AKind);
  // The central cell painter's steps; the owner's OnDrawCell follows each cell.
  void PeindreCellule(const TInfosDessin &AInfos, int ACol, TypeInfosCell &ACell,
                      TListEdTDrawState AEtat, TRect ARect, int ARow);
  void DessinerInfosCellule(TRect ARect, TypeInfosCell &ACell, bool AGarderFond,
                            TListEdTDrawState AEtat);
  // APlacement 0 left, 1 right, 2 centre; ALibre loses what the elements take.
  void DessinerElements(const TElementInfos &AElements, int APlacement, TListEdTDrawState AEtat,
                        TRect &ALibre, int ALimite);
  // Totals and group rows' own cells.
  void CouleursTotal(TListEdTDrawState AEtat, TypeTotalStyle AStyle, TColor &AFond,
                     TColor &ATexte) const;
  // ACouleurTexte clNone: the style's colour.
  void DrawTotalCell(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                     TVerticalAlignment AVAlign, TColor ACouleurTexte, TFontStyles AStyle,
                     TypeTotalStyle ATotal, TAlignment AAlign, TListEdTDrawState AEtat);
  void DrawEditableTotalCell(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                             TColor ACouleurTexte, TFontStyles AStyle, TypeTotalStyle ATotal,
                             TAlignment AAlign, TListEdTDrawState AEtat);
  // ALevelMax -1: the grid's number of levels.
  TColor CouleurFondCumul(TListEdTDrawState AEtat, int ALevel, int ALevelMax);
  TColor CouleurTexteCumul(TListEdTDrawState AEtat, int ALevel, int ALevelMax);
  // ACouleurTexte 0: the colour that contrasts with the background.
  void DrawStdCumul(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                    TColor ACouleurTexte, TFontStyles AStyle, TAlignment AAlign, int ALevelMax,
                    int ALevel, TListEdTDrawState AEtat);
  void DrawEditableCumul(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                         TFontStyles AStyle, int ALevelMax, int ALevel, TAlignment AAlign,
                         TListEdTDrawState AEtat);
  // The rectangles a picture cell used.
  struct TRectsImageTexte {
    TRect Texte;
    TRect Image;
    bool Etroite = false;     // too narrow for picture, text and margins
    bool TitreCoupe = false;  // a title's text had to be cut
  };
  void DrawPicCumul(const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie,
                    const QString &AText, TVerticalAlignment APicVAlign, TAlignment APicHAlign,
                    TAlignment ATextAlign, TColor ACouleurTexte, int ALevelMax, int ALevel,
                    TListEdTDrawState AEtat);
  void DrawPicEditableCumul(const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie,
                            const QString &AText, TVerticalAlignment APicVAlign,
                            TAlignment APicHAlign, TAlignment ATextAlign, int ALevelMax, int ALevel,
                            TListEdTDrawState AEtat);
  // Without picture, a plain shade cell.
  void DrawPicShadeCell(const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie,
                        const QString &AText, TVerticalAlignment APicVAlign, TAlignment APicHAlign,
                        TAlignment ATextAlign, TListEdTDrawState AEtat);
  // Column letters as a spreadsheet counts them, then the data-row number.
  QString NomCellule(TListCoord ACoord) const;
  // Pictures, icon-font characters, badges and check marks.
  int GetTaillePicto() const;
  // The icon-font glyph square of that ratio at ARect's left, one margin below its top.
  TRect GetRectCaractere(const TRect &ARect, TypeGlyvonRatio ARatio);
  // The picture (a bitmap, else a shape, else a character) beside the text; the text alone
  // without any.
  void DessinerImageEtTexte(const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie,
                            bool AMarges, TBrushStyle AStyleBrosse, TColor ACouleurTexte,
                            TFontStyles AStyle, TAlignment ATextAlign, const QString &AText,
                            TListEdTDrawState AEtat, TVerticalAlignment APicVAlign,
                            TAlignment APicHAlign, const TShapeInfos *AForme,
                            const TypeInfoChar *ACaractere);
  void DrawPicCell(const TRect &ARect, TGraphic *AImage, TRectsImageTexte &ASortie,
                   TBrushStyle AStyleBrosse, TColor ACouleurTexte, TFontStyles AStyle,
                   TAlignment ATextAlign, const QString &AText, TVerticalAlignment APicVAlign,
                   TAlignment APicHAlign, TListEdTDrawState AEtat);
  void DrawGlyvonCell(const TRect &ARect, const TypeInfoChar &AChar, TRectsImageTexte &ASortie,
                      TBrushStyle AStyleBrosse, TColor ACouleurTexte, TFontStyles AStyle,
                      TAlignment ATextAlign, const QString &AText, TVerticalAlignment APicVAlign,
                      TAlignment APicHAlign, TListEdTDrawState AEtat);
  void DrawShapeCell(const TRect &ARect, const TShapeInfos &AForme, TRectsImageTexte &ASortie,
                     TBrushStyle AStyleBrosse, TColor ACouleurTexte, TFontStyles AStyle,
                     TAlignment ATextAlign, const QString &AText, TVerticalAlignment APicVAlign,
                     TAlignment APicHAlign, TListEdTDrawState AEtat);
  // AFond clNone: the state's background.
  void DrawGlyvonType(const TRect &ARect, const TypeInfoChar &AChar, TRect &ARectSortie,
                      TColor AFond, TVerticalAlignment AVAlign, TAlignment AHAlign,
                      TListEdTDrawState AEtat);
  void DrawShapeGlyvon(const TRect &ARect, const TypeInfoChar &AChar, TRect &ARectSortie,
                       TVerticalAlignment AVAlign, TAlignment AHAlign, const TCtrlColors &AColors,
                       const TShapeInfos &AForme, bool AOption);
  void DrawShapeText(const TRect &ARect, const QString &AText, TRect &ARectSortie,
                     TVerticalAlignment AVAlign, TAlignment AHAlign, const TCtrlColors &AColors,
                     const TShapeInfos &AForme, TypeCharShape AShape);
  // The image-cache name of a check mark (the high bit of the value ignored); empty for none.
  static QString NomImageCoche(TypeCocheSelec ACoche, bool APetit);
  // The mark centred in the band of the cell's top one picture square high.
  void DrawStdCoche(const TRect &ARect, TypeCocheSelec ACoche, TRect &ARectSortie, bool APetit);
  void DrawStdCocheTitle(const TRect &ARect, TypeCocheSelec ACoche, TRect &ARectSortie);
  // HTML cells. AMode of DessinerHtml: 0 text, 1 prepared document, 2 plain-text layout.
  THtmlDocument *GetDocumentHtml();
  void PreparerDocumentHtml(THtmlDocument &ADocument);
  void DrawStdHTML(const TRect &ARect, const QString &AHtml, TRect &ARectSortie, bool ATransparent,
                   TListEdTDrawState AEtat);
  // ASurligne: the node of ADocument shown selected instead of the whole document.
  void DrawStdHTMLCache(const TRect &ARect, THtmlDocument *ADocument, TRect &ARectSortie,
                        bool ATransparent, THtmlContent *ASurligne, TListEdTDrawState AEtat);
  void DessinerHtml(const TRect &ARect, THtmlDocument *ADocument, TRect &ARectSortie,
                    bool ATransparent, int AMode, THtmlContent *ASurligne, TListEdTDrawState AEtat);
  // The documents cells brought that were painted; a freed one leaves at once.
  const std::vector<THtmlDocument *> &GetDocumentsHtmlPeints() const;
  // Heights a row needs, margins included, never below the default row height. HauteurHtml
  // answers whether the layout had no error and showed every part.
  bool HauteurHtml(int ALargeur, const QString &AHtml, int &AHauteur);
  int HauteurHtmlMesuree(int ALargeur, const QString &AHtml);
  int HauteurTexte(int ALargeur, const QString &ATexte);
  // One text margin below two lines, two above.
  int AjouterMargesHauteur(int AHauteur) const;
  // The painter's steps.
  void AppelColonne(const TRect &ARect, const std::function<void()> &AAppel);
  void PeindreCelluleDonnees(const TInfosDessin &AInfos, TAbstractInfoColonne *ACol, int ACol_,
                             TypeInfosCell &ACell, TListEdTDrawState AEtat, TRect ARect, int ARow);
  void PeindreCelluleStandard(TAbstractInfoColonne *ACol, uint32_t ANumero, int ACol_,
                              TypeInfosCell &ACell, TListEdTDrawState AEtat, TRect ARect, int ARow);
  void PeindreTexteCumul(const TRect &ARect, TypeInfosCell &ACell, const TypeInfoCumul &ACumul,
                         TListEdTDrawState AEtat, TAlignment AAlign);
  void PrendreCelluleCumul(int ACol, TypeInfosCell &ACell, const TypeInfoCumul &ACumul,
                           bool AGroupe, TListEdTDrawState AEtat, TRect &ARect);
  int FinColonneNiveau() const;
  int LargeurBadge(TypeCharShape AForme, const QString &ATexte);
  TRect PlacerBadge(const TRect &ARect, int ALargeur, TVerticalAlignment AVAlign,
                    TAlignment AHAlign);
  // What a picture title laid out: the text and picture areas, and whether the text was cut.
  struct TRectsTitre {
    TRect RectTexte;
    TRect RectImage;
    bool Coupe = false;
  };
  // Title painters (peinture/TitresListe.cpp). A column's own title painter that raises an
  // ordinary error leaves the error cell; the paint goes on.
  void DessinerTitreColonne(TAbstractInfoColonne *AColonne, int ACol, int ARow,
                            TListEdTDrawState AEtat, TRect ARect);
  // Background, a frame unless ACouleurCadre is clNone, then the bold text; only the text is
  // recorded while exporting.
  void DrawTitleExt(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                    TVerticalAlignment AVAlign, TAlignment AAlign, TColor ACouleurCadre);
  // Centred; the short title when the long one does not fit (or, measuring widths with column
  // sizing, always).
  void DrawTitle(const TRect &ARect, const QString &ATitreLong, TRect &ARectTexte,
                 const QString &ATitreCourt);
  // A title with a bitmap or an icon-font character beside its text; the text goes when the
  // picture leaves it less than two lines' width.
  void DessinerTitreImage(const TRect &ARect, TBitmap *ABitmap, TRectsTitre &ARects,
                          const QString &ATitreCourt, const QString &ATitreLong,
                          TPicTextPosition APosition, const TypeInfoChar &ACaractere);
  void DrawPicTitle(const TRect &ARect, TBitmap *ABitmap, TRectsTitre &ARects,
                    const QString &ATitreCourt, const QString &ATitreLong,
                    TPicTextPosition APosition);
  void DrawGlyvonTitle(const TRect &ARect, const TypeInfoChar &ACaractere, TRectsTitre &ARects,
                       const QString &ATitreCourt, const QString &ATitreLong,
                       TPicTextPosition APosition);
  // The sort arrow of criterion 1 or 2 at the bottom of a title.
  void DessinerFlecheTri(const TRect &ARect, int ACritere);
  // Three quarters of a digit's height made odd; ATop where the arrow starts.
  int TailleFlecheTri(const TRect &ARect, int &ATop) const;

 private:
  TVelmoListe &FGrille;
};
