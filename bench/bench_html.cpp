// The HTML renderer against QTextDocument on the same HTML in the same run: parse and measure a
// document of N paragraphs with mixed inline markup (bold, italic, coloured spans, links) at a
// width of 800, for N = 600, 2,400 and 10^4; and paint one laid-out page of 800 x 1,000 into a
// QImage against QTextDocument::drawContents of the same page.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include "html/QvDrawHTML.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"

namespace {

constexpr int LargeurPage = 800;
constexpr int HauteurPage = 1000;

// Both renderers get identical input, since the text depends only on the count. The markup follows
// (p + w) % 8, and 24 words make three full turns: every paragraph holds three bold, three italic,
// three coloured and three linked words, and twelve plain ones.
QString Document(int AParagraphes) {
  static const char *const Mots[] = {"renderer", "layout", "paragraph", "word",    "line",
                                     "colour",   "link",   "bold",      "measure", "draw"};
  QString s;
  s.reserve(AParagraphes * 260);
  for (int p = 0; p < AParagraphes; ++p) {
    s += QStringLiteral("<p>");
    for (int w = 0; w < 24; ++w) {
      // The step of 3 shares no factor with 10, so ten words in a row are all different. For p =
      // 1, w = 0 the index is 7 and the case is 1: the word "bold" in bold tags.
      const QString mot = QString::fromLatin1(Mots[(p * 7 + w * 3) % 10]);
      switch ((p + w) % 8) {
        case 1:
          s += QStringLiteral("<b>") + mot + QStringLiteral("</b> ");
          break;
        case 3:
          s += QStringLiteral("<i>") + mot + QStringLiteral("</i> ");
          break;
        case 5:
          s += QStringLiteral("<span style=\"color:#C03010\">") + mot + QStringLiteral("</span> ");
          break;
        case 7:
          s += QStringLiteral("<a href=\"#p") + QString::number(p) + QStringLiteral("\">") + mot +
               QStringLiteral("</a> ");
          break;
        default:
          s += mot + u' ';
          break;
      }
    }
    s += QStringLiteral("</p>");
  }
  return s;
}

void BM_Html_AnalyseEtMesure(benchmark::State &state) {
  const QString source = Document(static_cast<int>(state.range(0)));
  TBitmap image(4, 4);
  for (auto _ : state) {
    // Made anew in each pass so that parsing is timed along with measuring, as for the
    // QTextDocument below.
    THtmlDocument doc;
    doc.SetHTMLString(source);
    TypeDrawErrors erreurs;
    const TRect r =
        doc.Draw(*image.GetCanvas(), Rect(0, 0, LargeurPage, 65535), {doCalcSize}, erreurs);
    benchmark::DoNotOptimize(r);
  }
  // Gives the library the N against which it fits the three times to a straight line.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Html_AnalyseEtMesure)
    ->Arg(600)
    ->Arg(2400)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_QTextDocument_AnalyseEtMesure(benchmark::State &state) {
  const QString source = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 8));
    doc.setHtml(source);
    doc.setTextWidth(LargeurPage);
    // QTextDocument lays out lazily; asking for its size forces the whole layout to finish inside
    // the timed pass.
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QTextDocument_AnalyseEtMesure)
    ->Arg(600)
    ->Arg(2400)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One page: the document holds what fills it, laid out once before the loop.
constexpr int ParagraphesPage = 40;

void BM_Html_PeindrePage(benchmark::State &state) {
  THtmlDocument doc;
  doc.SetHTMLString(Document(ParagraphesPage));
  TBitmap image(LargeurPage, HauteurPage);
  TypeDrawErrors erreurs;
  // Parsing and measuring are done here, so that the passes below, which call Draw without
  // doCalcSize, time the painting.
  doc.Draw(*image.GetCanvas(), Rect(0, 0, LargeurPage, HauteurPage), {doCalcSize}, erreurs);
  for (auto _ : state) {
    doc.Draw(*image.GetCanvas(), Rect(0, 0, LargeurPage, HauteurPage), {}, erreurs);
    benchmark::DoNotOptimize(image.GetCanvas()->GetPixel(1, 1));
  }
}
BENCHMARK(BM_Html_PeindrePage)->Unit(benchmark::kMillisecond);

void BM_QTextDocument_PeindrePage(benchmark::State &state) {
  QTextDocument doc;
  doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 8));
  doc.setHtml(Document(ParagraphesPage));
  doc.setTextWidth(LargeurPage);
  // The result is dropped on purpose: the call completes the layout before the loop, so that the
  // first pass does not pay for it.
  doc.documentLayout()->documentSize();
  QImage image(LargeurPage, HauteurPage, QImage::Format_RGB32);
  for (auto _ : state) {
    // drawContents paints over what is already there; without the fill, smoothed glyph edges would
    // build up from pass to pass. The fill counts in the measured time.
    image.fill(Qt::white);
    QPainter p(&image);
    doc.drawContents(&p, QRectF(0, 0, LargeurPage, HauteurPage));
    p.end();
    benchmark::DoNotOptimize(image.pixel(1, 1));
  }
}
BENCHMARK(BM_QTextDocument_PeindrePage)->Unit(benchmark::kMillisecond);

}  // namespace
