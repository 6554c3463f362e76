// TCanvas: the toolkit's drawing surface over a device context (HDC), with its font, pen and
// brush, GDI's edge rules for shapes and lines, text output in the Windows cell model, and
// drawing of graphics. A bitmap's canvas makes its context on demand; a control's is handed one
// for each paint. A derived canvas may take over the text and picture operations and the
// acquiring of its context (RequiredState): one that never acquires a context records what is
// drawn on it, and its lines, shapes and fills draw nothing.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include <QString>

#include "platform/base/Set.h"
#include "platform/vcl/graphique/ContexteGdi.h"
#include "platform/vcl/graphique/Crayons.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"

class QFontMetrics;
class TGraphic;

// What a drawing operation needs of the canvas before it draws.
enum TCanvasStates : uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
DECLARER_BORNES_ENUM(TCanvasStates, csHandleValid, csBrushValid);
using TCanvasState = TSet<TCanvasStates>;

class TCanvas {
 public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas &) = delete;
  TCanvas &operator=(const TCanvas &) = delete;

  TFont *GetFont() { return &FFont; }
  TPen *GetPen() { return &FPen; }
  TBrush *GetBrush() { return &FBrush; }
  // Copies the values (the canvas keeps its own objects).
  void SetFont(const TFont &AValue) { FFont.Assign(AValue); }
  void SetPen(const TPen &AValue) { FPen.Assign(AValue); }
  void SetBrush(const TBrush &AValue) { FBrush.Assign(AValue); }
  TPoint GetPenPos() const;
  void SetPenPos(const TPoint &AValue) { FPenPos.Placer(AValue); }

  // The context, acquired on demand through RequiredState; nullptr when none can be made.
  HDC GetHandle();
  // Binds the canvas to a context it does not own (nullptr unbinds it).
  void SetHandle(HDC AValue);
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Lines: the end point is not drawn (GDI), so joined lines draw each pixel once.
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Polyline(std::span<const TPoint> APoints);
  // Shapes cover Left..Right-1 x Top..Bottom-1: outlined with the pen, filled with the brush.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect &R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect &R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  // Closed and filled with alternate filling.
  void Polygon(std::span<const TPoint> APoints);
  // The brush only, no pen.
  void FillRect(const TRect &R);
  // A one-pixel frame in the brush's colour.
  void FrameRect(const TRect &R);
  TColor GetPixel(int X, int Y);
  void SetPixel(int X, int Y, TColor AColor);

  // Text at (X, Y) = top-left of the cell; with a solid brush the cell is filled first.
  virtual void TextOut(int X, int Y, const QString &Text);
  // The same, clipped to ARect (the brush fills ARect first when solid).
  virtual void TextRect(const TRect &ARect, int X, int Y, const QString &Text);
  // Text laid out in ARect with DrawText's format flags (DT_*); with DT_CALCRECT, ARect receives
  // the laid-out rectangle. AText is left as given.
  virtual void TextRect(TRect &ARect, QString &AText, uint32_t AFormat);
  // Width of the advance and height of the cell.
  virtual TSize TextExtent(const QString &Text);
  int TextWidth(const QString &Text) { return TextExtent(Text).cx; }
  virtual int TextHeight(const QString &Text) { return TextExtent(Text).cy; }

  virtual void Draw(int X, int Y, TGraphic *AGraphic);
  // AOpacity: 255 opaque, 0 invisible.
  virtual void Draw(int X, int Y, TGraphic *AGraphic, uint8_t AOpacity);
  virtual void StretchDraw(const TRect &ARect, TGraphic *AGraphic);
  void CopyRect(const TRect &ADest, TCanvas *ACanvas, const TRect &ASource);

  // The bounds of the clipping, the whole surface when nothing clips.
  TRect GetClipRect();

  // Serialises drawing from several threads on one canvas.
  void Lock();
  void Unlock();
  bool TryLock();
  // The holds of Lock and TryLock not yet released; read under the lock, so another thread gets
  // it once the holder has let go.
  int GetLockCount() const;

  // The painter with the canvas's pen and brush applied, for the stand-in's own drawing
  // (GDI+); nullptr without a context. Whoever changes its state restores it.
  QPainter *PeintrePret();
  // The same set for text: the font and its colour as pen, no brush.
  QPainter *PeintreTextePret() { return PeintreTexte(true); }
  // The same without the font, for text drawn with DessinerLigne only.
  QPainter *PeintreLignePret() { return PeintreTexte(false); }
  // One line of text in the current font, the left of its baseline at (X, ABaseLigne), on the
  // painter set by PeintreLignePret or PeintreTextePret: the same pixels as QPainter::drawText
  // of the text, but the shaping of the last texts drawn is kept per font until the font's face
  // changes, so repainting the same words does not shape them again.
  void DessinerLigne(QPainter &P, int X, int ABaseLigne, const QString &Text);
  // The Qt metrics of the current font (cached until the font changes).
  const QFontMetrics &MetriquesQt();
  // The advance of a text in the current font; the last texts measured are remembered until
  // the font changes (a form repaints the same captions again and again).
  int LargeurTexte(const QString &Text);
  // The bytes kept by the pixels of the texts drawn (bounded: forgotten as a whole when full).
  size_t OctetsEmpreintes() const;

 protected:
  // Makes the context when RequiredState finds none (a bitmap makes one on its image).
  virtual void CreateHandle() {}
  // Every drawing operation asks for the context here first; without one it draws nothing. A
  // canvas that must never draw takes this over with an empty body.
  virtual void RequiredState(TCanvasState AEtat);
  // Called before a change, and after it (the toolkit's OnChanging/OnChange).
  virtual void Changing();
  virtual void Changed();

 public:
  std::function<void(TCanvas *Sender)> OnChange;
  std::function<void(TCanvas *Sender)> OnChanging;

 private:
  // The painter set for shapes (pen, brush, raster operation) or for text (font, its colour).
  QPainter *PeintreFormes();
  QPainter *PeintreTexte(bool AAvecPolice);
  void LigneSansDernierPoint(QPainter &P, TPoint A, TPoint B);
  void DessinerTexte(QPainter &P, int X, int Y, const QString &Text);
  // The width of a text in the current font when it was measured before, without measuring it.
  std::optional<int> LargeurConnue(const QString &Text);
  // Whether TextOut drew this text in the current font before (since the canvas last forgot its
  // measures); it is marked drawn from now on.
  bool TexteRedessine(const QString &Text);

  enum class TEtatPeintre : uint8_t { Inconnu, Formes, Texte };

  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  // Where the pen stands. After TextOut it stands past the text, whose width is measured when
  // the place is read: a text drawn once, such as a number that changes at each paint, is then
  // shaped once, by its drawing, instead of a second time for a width nobody reads.
  class TPositionCrayon {
   public:
    void Placer(TPoint APoint) {
      FPoint = APoint;
      FTexte.clear();
    }
    void PlacerApres(TPoint ADebut, int ALargeur) { Placer({ADebut.X + ALargeur, ADebut.Y}); }
    // The width is that of the text in the font as it was drawn, whatever the font becomes.
    void PlacerApres(TPoint ADebut, const QString &ATexte, const QFont &APolice) {
      FPoint = ADebut;
      FTexte = ATexte;
      FPolice = APolice;
    }
    TPoint Lire() const;

   private:
    mutable TPoint FPoint;
    mutable QString FTexte;
    QFont FPolice;
  };
  TPositionCrayon FPenPos;
  HDC FHandle = nullptr;
  bool FCrayonAJour = false;
  bool FPinceauAJour = false;
  // The colour of the painter's pen while it draws text.
  TColor FCouleurPeintre = clNone;
  bool FCouleurPeintreValide = false;
  TEtatPeintre FEtat = TEtatPeintre::Inconnu;
  // The font last given to the painter (its face and decorations), so that text drawn in turns
  // with shapes, or only recoloured, does not set it again; none when unknown.
  std::shared_ptr<const TPoliceResolue> FFacePeintre;
  bool FSoulignePeintre = false, FBarrePeintre = false;
  // The texts measured and shaped per font and the pixels they left, with the thread they were
  // shaped on (TextesCanvas.cpp): made at the first text, and kept out of this header, which
  // most of the tree includes.
  struct TTextes;
  struct TSupprimeTextes {
    void operator()(TTextes *ATextes) const noexcept;
  };
  std::unique_ptr<TTextes, TSupprimeTextes> FTextes;
  TTextes &Textes();
  // The font changed: its metrics and its table of texts are looked up again.
  void PoliceChangee();
  // The mutex of Lock and the count of its holds (Canvas.cpp).
  struct TVerrou;
  std::unique_ptr<TVerrou> FVerrou;
};
