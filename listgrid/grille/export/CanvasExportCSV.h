// The canvas the list grid paints a cell on when it wants to know what the cell shows rather than
// show it: the text as the user reads it (copy to the clipboard, statistics), the width the cell
// needs (automatic column width), or the texts, HTML and PNG pictures the cell is made of. The
// grid runs its one cell painter on it; it draws nothing (it never acquires a device context, so
// lines, shapes and fills are lost) and records the texts and pictures drawn on it.
//
// Texts are measured on the grid's canvas with the grid's font as it was when the recording
// canvas was created, whatever the painter does to this canvas's font meanwhile.
//
// Main thread only, one per operation of the grid.
#pragma once
#include <cstdint>
#include <functional>

#include <QString>

#include "listgrid/types/cellules/InfosCellule.h"
#include "platform/vcl/graphique/Canvas.h"

class TGraphic;

// What the canvas records.
enum TModeExport : uint8_t {
  meCSV,           // the trimmed texts, joined by one blank
  meCalcSize,      // the area covered by texts and pictures
  meCalcInfoCell,  // texts (plain or HTML), the area, and the cell's HTML and PNG pictures
  meInfosCell,     // the texts, as meCSV
};

class TCanvasExportCSV : public TCanvas {
 public:
  // ACanvas: the grid's canvas, whose font is copied now and which measures texts later (none:
  // texts are measured on this canvas's own font).
  TCanvasExportCSV(TCanvas *ACanvas, int ACellPadding, int APicPadding, TModeExport AMode);
  ~TCanvasExportCSV() override;

  // A new cell begins in ARect.
  void PrepareNextCellExportCSV(const TRect &ARect);
  // The cell's texts, picture and area forgotten, the font back to the copy taken at creation.
  // Whether texts are HTML, and the cell description, stay.
  void ViderInfos();
  // Records a text drawn at (X, Y); its size when it was measured, else 0 x 0.
  TSize AjouterTexte(int X, int Y, const QString &ATexte);
  // Records an HTML fragment (only when describing cells): the texts become HTML from then on.
  void AjouterHtml(const QString &AHtml);
  // Adds an area drawn on to the covered area.
  void UpdateRect(const TRect &ARect);
  int GetWidth() const;
  // The texts recorded; when describing a cell with HTML, behind the HTML marker and the width.
  QString GetTexte() const;

  TGraphic *Graphic() const { return FGraphic; }
  const TypeInfosCell &InfoCell() const { return FInfoCell; }
  TModeExport ModeExport() const { return FModeExport; }
  int CellPadding() const { return FCellPadding; }
  const TRect &ZoneCouverte() const { return FRect; }

  void TextOut(int X, int Y, const QString &Text) override;
  // Both forms record the text at the rectangle's top left.
  void TextRect(const TRect &ARect, int X, int Y, const QString &Text) override;
  void TextRect(TRect &ARect, QString &AText, uint32_t AFormat) override;
  TSize TextExtent(const QString &Text) override;
  int TextHeight(const QString &Text) override { return TextExtent(Text).cy; }
  void Draw(int X, int Y, TGraphic *AGraphic) override;
  void Draw(int X, int Y, TGraphic *AGraphic, uint8_t AOpacity) override;
  void StretchDraw(const TRect &ARect, TGraphic *AGraphic) override;

 protected:
  // Never a context: nothing is drawn.
  void RequiredState(TCanvasState) override {}

 private:
  // A PNG of the program's resources becomes a picture of the cell, after the texts when some
  // were recorded, before them otherwise.
  void EnregistrerImage(TGraphic *AGraphic);

  QString FTextes;
  TGraphic *FGraphic = nullptr;  // not owned
  TFont FFont;
  TRect FRect;
  int FMinOffset = 0;
  TRect FCellRect;
  std::function<void(const QString &ATexte, TSize &ATaille)> FTextExtentProc;
  bool FEncodeHtml = false;
  int FCellPadding = 0;
  int FPicPadding = 0;
  TModeExport FModeExport;
  TypeInfosCell FInfoCell;
};
