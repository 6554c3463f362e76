// Controls of the toolkit stand-in: realigning N aligned children (linear in N), a full-screen
// paint through a control (window surface, canvas) against the same drawing with QPainter on a
// QImage, clipped as the control's paint is and unclipped, the same paint asked by the platform
// straight to the window's backing store against through a kept image, and colouring the N lines of
// a frozen rich edit one by one (linear in N).
// Target: a paint through a control at most 1.5 times the plain QPainter drawing; the
// colouring linear in N (its cost per line within 20 % from 500 lines to 4,000).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/saisie/SaisieRiche.h"

namespace {
QApplication &Application() {
  return ApplicationBanc("bench_controles");
}

void BM_RealignerEnfantsAlignes(benchmark::State &state) {
  Application();
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 4000, 4000);
  parent.DisableAlign();
  const TAlign aligns[] = {alTop, alLeft, alBottom, alRight};
  for (int i = 0; i < state.range(0); ++i) {
    auto *c = new TWinControl(&parent);
    c->SetBounds(0, 0, 1, 1);
    c->SetAlign(aligns[i % 4]);
    c->SetParent(&parent);
  }
  parent.EnableAlign();
  int largeur = 4000;
  for (auto _ : state) {
    largeur = largeur == 4000 ? 4001 : 4000;
    parent.SetWidth(largeur);  // every child moves or resizes
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RealignerEnfantsAlignes)->RangeMultiplier(2)->Range(125, 2000)->Complexity();

// As the HTML source editor colours a source: per line, a run made bold and coloured.
void BM_ColorierLignesGelees(benchmark::State &state) {
  Application();
  TWinControl fenetre(nullptr);
  fenetre.SetBounds(0, 0, 800, 600);
  auto *edit = new TRichEdit(&fenetre);
  edit->SetParent(&fenetre);
  edit->SetBounds(0, 0, 780, 580);
  edit->SetWordWrap(false);
  fenetre.Show();
  QString texte;
  for (int i = 0; i < state.range(0); ++i)
    texte += QStringLiteral("  <span style=\"color: red\">ligne %1</span>\r\n").arg(i);
  edit->SetText(texte);
  TTextAttributes *a = edit->GetSelAttributes();
  for (auto _ : state) {
    edit->GetLines()->BeginUpdate();
    for (int i = 0, debut = 0; i < edit->GetLines()->GetCount(); ++i) {
      const int longueur = static_cast<int>(edit->GetLines()->Get(i).size());
      edit->SetSelStart(debut + 2);
      edit->SetSelLength(5);
      a->SetStyle(TFontStyles{fsBold});
      a->SetColor(i % 2 ? clBlue : clRed);
      debut += longueur + 1;
    }
    edit->GetLines()->EndUpdate();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ColorierLignesGelees)
    ->RangeMultiplier(2)
    ->Range(500, 4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

constexpr int Largeur = 1920;
constexpr int Hauteur = 1080;

// The same drawing both ways: a filled background, 200 rectangles and 200 lines. The control
// keeps the area its canvas could draw on (the clip of the paint) so that the figure says whether
// the window surface drew the whole screen or only the part of it the platform's screen covers.
class TPleinEcran : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Peintures = 0;
  TRect Zone;

 protected:
  void Paint() override {
    TCanvas *c = GetCanvas();
    ++Peintures;
    Zone = c->GetClipRect();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(GetClientRect());
    c->GetBrush()->SetColor(clBlue);
    for (int i = 0; i < 200; ++i) c->FillRect(Bounds(i * 9, i * 5, 40, 30));
    c->GetPen()->SetColor(clRed);
    for (int i = 0; i < 200; ++i) {
      c->MoveTo(0, i * 5);
      c->LineTo(Largeur - 1, Hauteur - 1 - i * 5);
    }
  }
};

void BM_PeintureEcranCompletControle(benchmark::State &state) {
  Application();
  TPleinEcran c(nullptr);
  c.SetBounds(0, 0, Largeur, Hauteur);
  c.Show();
  c.Peintures = 0;
  for (auto _ : state) {
    c.Invalidate();
    c.Update();  // Paint into the window surface, now
  }
  // A paint clipped to less than the whole control (the offscreen platform's screen is smaller
  // than a full screen unless told otherwise) would do less work than the reference.
  const int64_t pixels = int64_t(c.Zone.Width()) * c.Zone.Height();
  state.counters["pixels_peints"] = static_cast<double>(pixels);
  state.counters["peintures_par_tour"] =
      static_cast<double>(c.Peintures) / static_cast<double>(state.iterations());
  if (pixels != int64_t(Largeur) * Hauteur || c.Peintures != state.iterations())
    state.SkipWithError("la surface n'a pas peint tout l'écran à chaque tour");
}
BENCHMARK(BM_PeintureEcranCompletControle)->Unit(benchmark::kMillisecond);

// The same paint as the platform asks for it (the widget repainted into the window's backing
// store): a control that nothing reads draws straight there; one that keeps its image (here after
// a copy of it) draws into the image, which the widget then copies to the backing store.
void PeindreParLaFenetre(benchmark::State &state, bool AImageGardee) {
  Application();
  TPleinEcran c(nullptr);
  c.SetBounds(0, 0, Largeur, Hauteur);
  c.Show();
  // The window exposed: until then the platform paints nothing.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  if (AImageGardee) c.CopieSurface();
  c.Peintures = 0;
  for (auto _ : state) {
    c.Invalidate();
    c.GetWidget()->repaint();
  }
  const int64_t pixels = int64_t(c.Zone.Width()) * c.Zone.Height();
  state.counters["pixels_peints"] = static_cast<double>(pixels);
  state.counters["peintures_par_tour"] =
      static_cast<double>(c.Peintures) / static_cast<double>(state.iterations());
  if (c.GetSurfaceConservee() != AImageGardee || c.Peintures != state.iterations() ||
      pixels != int64_t(Largeur) * Hauteur)
    state.SkipWithError("la fenêtre n'a pas peint tout l'écran à chaque tour comme demandé");
}

void BM_PeintureEcranCompletFenetreDirecte(benchmark::State &state) {
  PeindreParLaFenetre(state, false);
}
BENCHMARK(BM_PeintureEcranCompletFenetreDirecte)->Unit(benchmark::kMillisecond);

void BM_PeintureEcranCompletFenetreImageGardee(benchmark::State &state) {
  PeindreParLaFenetre(state, true);
}
BENCHMARK(BM_PeintureEcranCompletFenetreImageGardee)->Unit(benchmark::kMillisecond);

// The reference drawn into an image of the window surface's own format (the offscreen
// platform's surface is opaque, Format_RGB32), and into a premultiplied one as before.
//
// Why the control was twice as fast as the bare painter: a control paints clipped to the region
// to paint (the whole client area here), and Qt's raster engine draws one-pixel lines about three
// times faster when the painter has a clip than when it has none, even one that covers the whole
// image (measured apart: 200 such lines 1.2-2.0 ms clipped against 3.9-5.7 ms without). The fills
// cost the same both ways; the lines are nearly all of the time. The clipped reference is the
// same drawing with the same painter state; the unclipped ones show what a bare painter pays.
void PeindreQPainter(benchmark::State &state, QImage::Format AFormat, bool ADecoupe = false) {
  Application();
  QImage image(Largeur, Hauteur, AFormat);
  for (auto _ : state) {
    QPainter p(&image);
    if (ADecoupe) p.setClipRect(0, 0, Largeur, Hauteur);
    p.fillRect(0, 0, Largeur, Hauteur, Qt::white);
    for (int i = 0; i < 200; ++i) p.fillRect(i * 9, i * 5, 40, 30, Qt::blue);
    p.setPen(QPen(Qt::red, 0));  // one-pixel lines, as the canvas pen of width 1
    for (int i = 0; i < 200; ++i) p.drawLine(0, i * 5, Largeur - 1, Hauteur - 1 - i * 5);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_PeintureEcranCompletQPainter(benchmark::State &state) {
  PeindreQPainter(state, QImage::Format_ARGB32_Premultiplied);
}
BENCHMARK(BM_PeintureEcranCompletQPainter)->Unit(benchmark::kMillisecond);

void BM_PeintureEcranCompletQPainterRgb32(benchmark::State &state) {
  PeindreQPainter(state, QImage::Format_RGB32);
}
BENCHMARK(BM_PeintureEcranCompletQPainterRgb32)->Unit(benchmark::kMillisecond);

// The fair reference: clipped to the whole image, as the control's paint is to its client area.
void BM_PeintureEcranCompletQPainterRgb32Decoupe(benchmark::State &state) {
  PeindreQPainter(state, QImage::Format_RGB32, true);
}
BENCHMARK(BM_PeintureEcranCompletQPainterRgb32Decoupe)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// Each paint through a control against the same drawing clipped as the control's paint is; the
// colouring's cost per line at 4,000 lines against its cost at 500 (linear: within 20 %).
[[maybe_unused]] const int GCibles = [] {
  for (const char *peinture :
       {"BM_PeintureEcranCompletControle", "BM_PeintureEcranCompletFenetreDirecte",
        "BM_PeintureEcranCompletFenetreImageGardee"})
    cibles::Ratio({peinture}, {"BM_PeintureEcranCompletQPainterRgb32Decoupe"}, 1.5);
  cibles::Ratio({"BM_ColorierLignesGelees/4000", {}, false, 1.0 / 4000},
                {"BM_ColorierLignesGelees/500", {}, false, 1.0 / 500}, 1.2);
  return 0;
}();
}  // namespace
