/*
 * Stands in for the screen canvas while a cell is painted and records what the painter draws.
 * PrepareNextCellExportCSV must come before each cell; the text calls then end in AjouterTexte,
 * the picture calls in UpdateRect and EnregistrerImage. The mode decides whether texts are
 * collected, measured or both. GetWidth and GetTexte give the result once the cell is painted.
 */
#include "listgrid/grille/export/CanvasExportCSV.h"

#include <algorithm>

#include "core/texte/Chaine.h"
#include "drawing/QvPNGImage.h"
#include "html/QvHTMLUtils.h"
#include "platform/vcl/graphique/Graphique.h"

namespace {

// A text as the painter's HTML shows it: entities for the special characters, line breaks as
// "<br />".
QString EnHtml(const QString &ATexte) {
  return TexteVersHtmlMultiligneLF(ATexte);
}

}  // namespace

TCanvasExportCSV::TCanvasExportCSV(TCanvas *ACanvas, int ACellPadding, int APicPadding,
                                   TModeExport AMode)
    : FCellPadding(ACellPadding), FPicPadding(APicPadding), FModeExport(AMode) {
  if (ACanvas) {
    FFont.Assign(*ACanvas->GetFont());
    // The grid's canvas measures, in the font it had now: the painter may change fonts on this
    // canvas, and the grid's own canvas may have moved on since.
    FTextExtentProc = [this, ACanvas](const QString &ATexte, TSize &ATaille) {
      TFont *police = ACanvas->GetFont();
      police->SetSize(FFont.GetSize());
      police->SetName(FFont.GetName());
      police->SetStyle(FFont.GetStyle());
      ATaille = ACanvas->TextExtent(ATexte);
    };
  }
  ViderInfos();
}

TCanvasExportCSV::~TCanvasExportCSV() {
  SetHandle(nullptr);
}

void TCanvasExportCSV::PrepareNextCellExportCSV(const TRect &ARect) {
  ViderInfos();
  FCellRect = ARect;
}

void TCanvasExportCSV::ViderInfos() {
  FTextes.clear();
  FGraphic = nullptr;
  FRect = TRect();
  // A painter may have changed the font for its own cell; the next one starts from FFont again.
  SetFont(FFont);
  FMinOffset = 0;
}

TSize TCanvasExportCSV::AjouterTexte(int X, int Y, const QString &ATexte) {
  TSize taille{0, 0};
  QString t = Trim(ATexte);
  // A blank text adds neither a separator nor any size.
  if (t.isEmpty()) return taille;
  const auto mesurer = [&] {
    taille = TextExtent(t);
    if (taille.cx > 0) UpdateRect(Rect(X, Y, X + taille.cx, Y + taille.cy));
  };
  switch (FModeExport) {
    case meCSV:
    case meInfosCell:
      // Pieces are joined by one space: "12" then "kg" gives "12 kg". Nothing is measured in these
      // modes, so the size returned is 0 by 0.
      FTextes = FTextes.isEmpty() ? t : Trim(FTextes) + u' ' + t;
      break;
    case meCalcSize:
      mesurer();
      break;
    case meCalcInfoCell:
      if (FEncodeHtml) {
        t = EnHtml(t);
      } else {
        mesurer();
      }
      FTextes = FTextes.isEmpty() ? t : FTextes + u' ' + t;
      break;
  }
  return taille;
}

void TCanvasExportCSV::AjouterHtml(const QString &AHtml) {
  if (FModeExport != meCalcInfoCell) return;
  FInfoCell = TypeInfosCell::CreateHtmlStd(AHtml);
  if (!FEncodeHtml) {
    FEncodeHtml = true;
    // Text collected so far is still plain and is converted once, at the switch; a second pass
    // would escape its entities again.
    FTextes = EnHtml(FTextes);
  }
  FTextes = FTextes.isEmpty() ? AHtml : FTextes + u' ' + AHtml;
}

void TCanvasExportCSV::UpdateRect(const TRect &ARect) {
  if (FRect.IsEmpty()) {
    FRect = ARect;
    FMinOffset = ARect.Left;
    return;
  }
  const int h = TextHeight(QStringLiteral("0"));
  TRect inter;
  const bool seCoupent = IntersectRect(inter, ARect, FRect);
  if (seCoupent && inter.Width() > 0 && inter.Height() > 0) {
    // Drawn over what is there: the painter will lay them side by side, a digit's height apart.
    FRect.Right += ARect.Width() + h;
    FRect.Bottom += ARect.Height() - inter.Height();
  } else {
    TRect reunion;
    UnionRect(reunion, ARect, FRect);
    // Only the size grows, the left edge stays: 30..50 joined by 0..20 becomes 30..80, while
    // FMinOffset drops to 0.
    FRect.Right = FRect.Left + reunion.Width();
    FRect.Bottom = FRect.Top + reunion.Height();
  }
  FMinOffset = std::min(FMinOffset, ARect.Left);
}

int TCanvasExportCSV::GetWidth() const {
  // Counts the margin before the leftmost drawing: a cell at 100 with text from 104 to 154 gives
  // 50 + 104 - 100 = 54.
  return FRect.Width() + FMinOffset - FCellRect.Left;
}

QString TCanvasExportCSV::GetTexte() const {
  if (FModeExport == meCalcInfoCell && FEncodeHtml)
    return AjouterMarqueurHtml(FTextes, FRect.Width());
  return FTextes;
}

void TCanvasExportCSV::TextOut(int X, int Y, const QString &Text) {
  AjouterTexte(X, Y, Text);
}

void TCanvasExportCSV::TextRect(const TRect &ARect, int, int, const QString &Text) {
  AjouterTexte(ARect.Left, ARect.Top, Text);
}

void TCanvasExportCSV::TextRect(TRect &ARect, QString &AText, uint32_t) {
  AjouterTexte(ARect.Left, ARect.Top, AText);
}

TSize TCanvasExportCSV::TextExtent(const QString &Text) {
  if (!FTextExtentProc) return TCanvas::TextExtent(Text);
  TSize taille{0, 0};
  FTextExtentProc(Text, taille);
  return taille;
}

void TCanvasExportCSV::Draw(int X, int Y, TGraphic *AGraphic) {
  // Kept in every mode, even when null; only the two size modes go on to count the picture.
  FGraphic = AGraphic;
  if (!AGraphic || (FModeExport != meCalcSize && FModeExport != meCalcInfoCell)) return;
  UpdateRect(Rect(X, Y, X + AGraphic->GetWidth() + FPicPadding, Y + AGraphic->GetHeight()));
  EnregistrerImage(AGraphic);
}

void TCanvasExportCSV::Draw(int X, int Y, TGraphic *AGraphic, uint8_t) {
  Draw(X, Y, AGraphic);
}

void TCanvasExportCSV::StretchDraw(const TRect &ARect, TGraphic *AGraphic) {
  FGraphic = AGraphic;
  if (!AGraphic || (FModeExport != meCalcSize && FModeExport != meCalcInfoCell)) return;
  // The target rectangle counts here, not the picture's own size, and no padding is added.
  UpdateRect(ARect);
  EnregistrerImage(AGraphic);
}

void TCanvasExportCSV::EnregistrerImage(TGraphic *AGraphic) {
  const auto *png = dynamic_cast<const TQvPngImage *>(AGraphic);
  // The cell refers to a picture by its resource name, so one without a name, or not a PNG, counts
  // for its size only.
  if (!png || png->NomRessource().isEmpty()) return;
  FInfoCell.AddElementsToCell(
      {TElementInfo::CreatePng(png->NomRessource(), QString(), taVerticalCenter)},
      FTextes.isEmpty() ? taLeftJustify : taRightJustify);
}
