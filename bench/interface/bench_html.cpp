// The HTML renderer against QTextDocument on the same HTML in the same run: parse and measure a
// document of N paragraphs with mixed inline markup (bold, italic, coloured spans, links) at a
// width of 800, for N = 600, 2,400 and 10^4; and paint one laid-out page of 800 x 1,000 into a
// QImage against QTextDocument::drawContents of the same page (ours into a bitmap's image, of 32
// bits as the viewer's buffer, and of 24). The same for a table of N rows of
// five cells (a few words with a bold word and a coloured span, border 1, width 100 %), for
// its variant with a row span and a column span every tenth row, and for a text inside 2,000
// nested inline tags. Both sides draw with the same face (Liberation Sans 8), break lines between
// words only, run under the program's heap policy (bench/TasProgramme.h) and warm up before their
// samples; the counter "hauteur" is the height each side measured, so that a side which dropped
// its text cannot pass for a fast one. The sides lay out the same lines, but ours is the taller by
// its own rules: a line of this face 15 pixels high against Qt's 13, and 15 pixels above and
// below each paragraph against Qt's 12 between paragraphs and none at the document's edges. A
// paint after the first draws what is kept from an earlier layout on both sides: QTextDocument its
// layout from setTextWidth, ours the texts and fills of its last pass, while nothing changed; both
// fill the whole page first with the same routine of Qt's rasteriser.
// Targets: each parse and measure, and each page's paint, at most Qt's time.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include "bench/Cibles.h"
#include "bench/TasProgramme.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {

constexpr int LargeurPage = 800;
constexpr int HauteurPage = 1000;
// The face QTextDocument gets; ours would otherwise keep its own default ("Arial", drawn by the
// same family under another name).
const char *const Face = "Liberation Sans";
constexpr int TaillePolice = 8;

QString Document(int AParagraphes) {
  static const char *const Mots[] = {"renderer", "layout", "paragraph", "word",    "line",
                                     "colour",   "link",   "bold",      "measure", "draw"};
  QString s;
  s.reserve(AParagraphes * 260);
  for (int p = 0; p < AParagraphes; ++p) {
    s += QStringLiteral("<p>");
    for (int w = 0; w < 24; ++w) {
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

TRect MesureHtml(TBitmap &AImage, const QString &ASource) {
  THtmlDocument doc;
  doc.SetHTMLString(ASource);
  doc.SetDefaultFont(QString::fromLatin1(Face), TaillePolice, {});
  TypeDrawErrors erreurs;
  return doc.Draw(*AImage.GetCanvas(), Rect(0, 0, LargeurPage, 65535), {doCalcSize}, erreurs);
}

void MesurerHtml(benchmark::State &state, const QString &ASource) {
  TBitmap image(4, 4);
  TRect r;
  for (auto _ : state) benchmark::DoNotOptimize(r = MesureHtml(image, ASource));
  state.SetComplexityN(state.range(0));
  state.counters["hauteur"] = r.Height();
}

// QTextDocument with our renderer's rules where they are a choice: the same face, and lines broken
// between words only. Its default also breaks a word wider than its line anywhere, where ours
// gives such a word a line of its own (as DrawText's word break does): on documents of long words
// Qt's side then laid out up to 2.5 times as many lines as ours.
void Regler(QTextDocument &ADoc) {
  ADoc.setDefaultFont(QFont(QString::fromLatin1(Face), TaillePolice));
  QTextOption option = ADoc.defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  ADoc.setDefaultTextOption(option);
}

QSizeF MesureQTextDocument(const QString &ASource) {
  QTextDocument doc;
  Regler(doc);
  doc.setHtml(ASource);
  doc.setTextWidth(LargeurPage);
  return doc.documentLayout()->documentSize();
}

void MesurerQTextDocument(benchmark::State &state, const QString &ASource) {
  QSizeF taille;
  for (auto _ : state) benchmark::DoNotOptimize(taille = MesureQTextDocument(ASource));
  state.SetComplexityN(state.range(0));
  state.counters["hauteur"] = taille.height();
}

// The first page of a document laid out once before the loop, into a bitmap of 32 bits as the
// viewer's buffer is, or of 24.
void PeindreHtml(benchmark::State &state, const QString &ASource, TPixelFormat AFormat = pf32bit) {
  THtmlDocument doc;
  doc.SetHTMLString(ASource);
  doc.SetDefaultFont(QString::fromLatin1(Face), TaillePolice, {});
  TBitmap image(LargeurPage, HauteurPage);
  image.SetPixelFormat(AFormat);
  TypeDrawErrors erreurs;
  const TRect mesure =
      doc.Draw(*image.GetCanvas(), Rect(0, 0, LargeurPage, 65535), {doCalcSize}, erreurs);
  state.counters["hauteur"] = mesure.Height();
  for (auto _ : state) {
    doc.Draw(*image.GetCanvas(), Rect(0, 0, LargeurPage, HauteurPage), {}, erreurs);
    benchmark::DoNotOptimize(image.GetCanvas()->GetPixel(1, 1));
  }
}

void PeindreQTextDocument(benchmark::State &state, const QString &ASource) {
  QTextDocument doc;
  Regler(doc);
  doc.setHtml(ASource);
  doc.setTextWidth(LargeurPage);
  state.counters["hauteur"] = doc.documentLayout()->documentSize().height();
  QImage image(LargeurPage, HauteurPage, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    doc.drawContents(&p, QRectF(0, 0, LargeurPage, HauteurPage));
    p.end();
    benchmark::DoNotOptimize(image.pixel(1, 1));
  }
}

// Every case warms up first (the process's first case would otherwise also pay for the font
// database, the glyph caches and the heap's growth; and a large document's single timed
// iteration, all it gets in the default time, would be the first at its size, its heap still
// taking fresh pages from the system, which some virtual machines make several times dearer than
// the work). MinWarmUpTime is honoured only beside a MinTime of the benchmark's own; the warm-up
// is one call of the benchmark's function at least, so the function itself lays nothing out
// before its loop (that was one more layout of the largest documents in each call).
void Chaud(benchmark::internal::Benchmark *b) {
  b->MinTime(0.5)->MinWarmUpTime(0.2);
}

// The three sizes of every parse-and-measure benchmark, with the growth fitted.
void Tailles(benchmark::internal::Benchmark *b) {
  b->Arg(600)->Arg(2400)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
  Chaud(b);
}

void Page(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond);
  Chaud(b);
}

// A table of N rows of five cells; with ASpans, every tenth row starts with a cell spanning two
// rows and ends with one spanning two columns (the next row has one cell less at each end).
QString Table(int ARangees, bool ASpans = false) {
  static const char *const Mots[] = {"cell", "row", "column", "span", "width", "grid", "table"};
  QString s;
  s.reserve(ARangees * 420);
  s += QStringLiteral("<table border=\"1\" style=\"width:100%\">");
  for (int r = 0; r < ARangees; ++r) {
    s += QStringLiteral("<tr>");
    const bool fusion = ASpans && r % 10 == 0 && r + 1 < ARangees;
    const bool sousFusion = ASpans && r % 10 == 1;
    const int cellules = fusion ? 4 : sousFusion ? 4 : 5;
    for (int c = 0; c < cellules; ++c) {
      if (fusion && c == 0)
        s += QStringLiteral("<td rowspan=\"2\">");
      else if (fusion && c == cellules - 1)
        s += QStringLiteral("<td colspan=\"2\">");
      else
        s += QStringLiteral("<td>");
      const auto mot = [&](int k) { return QString::fromLatin1(Mots[(r * 3 + c * 5 + k) % 7]); };
      s += mot(0) + QStringLiteral(" <b>") + mot(1) + QStringLiteral("</b> ") + mot(2) +
           QStringLiteral(" <span style=\"color:#2050C0\">") + mot(3) + QStringLiteral("</span> ") +
           QString::number(r);
      s += QStringLiteral("</td>");
    }
    s += QStringLiteral("</tr>");
  }
  s += QStringLiteral("</table>");
  return s;
}

// One page: the document holds what fills it.
constexpr int ParagraphesPage = 40;

void BM_Html_AnalyseEtMesure(benchmark::State &state) {
  MesurerHtml(state, Document(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Html_AnalyseEtMesure)->Apply(Tailles);

void BM_QTextDocument_AnalyseEtMesure(benchmark::State &state) {
  MesurerQTextDocument(state, Document(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_QTextDocument_AnalyseEtMesure)->Apply(Tailles);

void BM_Html_PeindrePage(benchmark::State &state) {
  PeindreHtml(state, Document(ParagraphesPage));
}
BENCHMARK(BM_Html_PeindrePage)->Apply(Page);

void BM_Html_PeindrePage24Bits(benchmark::State &state) {
  PeindreHtml(state, Document(ParagraphesPage), pf24bit);
}
BENCHMARK(BM_Html_PeindrePage24Bits)->Apply(Page);

void BM_QTextDocument_PeindrePage(benchmark::State &state) {
  PeindreQTextDocument(state, Document(ParagraphesPage));
}
BENCHMARK(BM_QTextDocument_PeindrePage)->Apply(Page);

void BM_Html_Table_AnalyseEtMesure(benchmark::State &state) {
  MesurerHtml(state, Table(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Html_Table_AnalyseEtMesure)->Apply(Tailles);

void BM_QTextDocument_Table_AnalyseEtMesure(benchmark::State &state) {
  MesurerQTextDocument(state, Table(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_QTextDocument_Table_AnalyseEtMesure)->Apply(Tailles);

void BM_Html_TableFusions_AnalyseEtMesure(benchmark::State &state) {
  MesurerHtml(state, Table(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_Html_TableFusions_AnalyseEtMesure)->Apply(Tailles);

void BM_QTextDocument_TableFusions_AnalyseEtMesure(benchmark::State &state) {
  MesurerQTextDocument(state, Table(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_QTextDocument_TableFusions_AnalyseEtMesure)->Apply(Tailles);

// The first page of the 600-row table.
void BM_Html_Table_PeindrePage(benchmark::State &state) {
  PeindreHtml(state, Table(600));
}
BENCHMARK(BM_Html_Table_PeindrePage)->Apply(Page);

void BM_Html_Table_PeindrePage24Bits(benchmark::State &state) {
  PeindreHtml(state, Table(600), pf24bit);
}
BENCHMARK(BM_Html_Table_PeindrePage24Bits)->Apply(Page);

void BM_QTextDocument_Table_PeindrePage(benchmark::State &state) {
  PeindreQTextDocument(state, Table(600));
}
BENCHMARK(BM_QTextDocument_Table_PeindrePage)->Apply(Page);

// A text inside ANiveaux nested inline tags, each of its own kind among four, closed at the end.
QString Imbrique(int ANiveaux) {
  static const char *const Ouvertures[] = {"<span>", "<b>", "<i>",
                                           "<span style=\"color:#2050C0\">"};
  static const char *const Fermetures[] = {"</span>", "</b>", "</i>", "</span>"};
  QString s;
  for (int i = 0; i < ANiveaux; ++i) s += QString::fromLatin1(Ouvertures[i % 4]);
  s += QStringLiteral("text at the bottom of the nesting");
  for (int i = ANiveaux - 1; i >= 0; --i) s += QString::fromLatin1(Fermetures[i % 4]);
  return s;
}

void BM_Html_Imbrique_AnalyseEtMesure(benchmark::State &state) {
  MesurerHtml(state, Imbrique(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Html_Imbrique_AnalyseEtMesure)->Arg(2000)->Apply(Page);

void BM_QTextDocument_Imbrique_AnalyseEtMesure(benchmark::State &state) {
  MesurerQTextDocument(state, Imbrique(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_QTextDocument_Imbrique_AnalyseEtMesure)->Arg(2000)->Apply(Page);

void BM_Html_Imbrique_PeindrePage(benchmark::State &state) {
  PeindreHtml(state, Imbrique(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Html_Imbrique_PeindrePage)->Arg(2000)->Apply(Page);

void BM_QTextDocument_Imbrique_PeindrePage(benchmark::State &state) {
  PeindreQTextDocument(state, Imbrique(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_QTextDocument_Imbrique_PeindrePage)->Arg(2000)->Apply(Page);

// Lists nested three deep: N items, each holding a list of three, each of those one of two.
QString ListesImbriquees(int AElements) {
  QString s = QStringLiteral("<ul>");
  for (int i = 0; i < AElements; ++i) {
    s += QStringLiteral("<li>item <b>%1</b> of the list<ol>").arg(i);
    for (int j = 0; j < 3; ++j) {
      s += QStringLiteral("<li>second level %1<ul>").arg(j);
      for (int k = 0; k < 2; ++k) s += QStringLiteral("<li>third level item %1</li>").arg(k);
      s += QStringLiteral("</ul></li>");
    }
    s += QStringLiteral("</ol></li>");
  }
  return s + QStringLiteral("</ul>");
}
void BM_Html_Listes_AnalyseEtMesure(benchmark::State &state) {
  MesurerHtml(state, ListesImbriquees(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Html_Listes_AnalyseEtMesure)->Arg(600)->Apply(Page);
void BM_QTextDocument_Listes_AnalyseEtMesure(benchmark::State &state) {
  MesurerQTextDocument(state, ListesImbriquees(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_QTextDocument_Listes_AnalyseEtMesure)->Arg(600)->Apply(Page);

// AElements chains of lists, each ADepth deep, an item of two words at each level.
QString ListesProfondes(int AElements, int ADepth) {
  QString s;
  for (int i = 0; i < AElements; ++i) {
    for (int d = 0; d < ADepth; ++d) s += QStringLiteral("<ul><li>level %1").arg(d);
    for (int d = 0; d < ADepth; ++d) s += QStringLiteral("</li></ul>");
  }
  return s;
}
void BM_Html_ListesProfondes_AnalyseEtMesure(benchmark::State &state) {
  MesurerHtml(state, ListesProfondes(200, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Html_ListesProfondes_AnalyseEtMesure)->Arg(8)->Apply(Page);
void BM_QTextDocument_ListesProfondes_AnalyseEtMesure(benchmark::State &state) {
  MesurerQTextDocument(state, ListesProfondes(200, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_QTextDocument_ListesProfondes_AnalyseEtMesure)->Arg(8)->Apply(Page);
void BM_Html_Listes_PeindrePage(benchmark::State &state) {
  PeindreHtml(state, ListesImbriquees(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Html_Listes_PeindrePage)->Arg(600)->Apply(Page);
void BM_QTextDocument_Listes_PeindrePage(benchmark::State &state) {
  PeindreQTextDocument(state, ListesImbriquees(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_QTextDocument_Listes_PeindrePage)->Arg(600)->Apply(Page);
}  // namespace

namespace {
// Each of ours against QTextDocument on the same source.
[[maybe_unused]] const int GCibles = [] {
  for (const std::string document : {"", "Table_", "TableFusions_"})
    for (const std::string n : {"600", "2400", "10000"})
      cibles::Ratio({"BM_Html_" + document + "AnalyseEtMesure/" + n},
                    {"BM_QTextDocument_" + document + "AnalyseEtMesure/" + n}, 1.0);
  cibles::Ratio({"BM_Html_Imbrique_AnalyseEtMesure/2000"},
                {"BM_QTextDocument_Imbrique_AnalyseEtMesure/2000"}, 1.0);
  for (const std::string document : {"", "Table_"})
    for (const std::string format : {"", "24Bits"})
      cibles::Ratio({"BM_Html_" + document + "PeindrePage" + format},
                    {"BM_QTextDocument_" + document + "PeindrePage"}, 1.0);
  cibles::Ratio({"BM_Html_Imbrique_PeindrePage/2000"},
                {"BM_QTextDocument_Imbrique_PeindrePage/2000"}, 1.0);
  // Nested lists were the one kind of page far behind the others: a third of Qt's, like them.
  for (const std::string cas : {"Listes_AnalyseEtMesure/600", "ListesProfondes_AnalyseEtMesure/8",
                                "Listes_PeindrePage/600"})
    cibles::Ratio({"BM_Html_" + cas}, {"BM_QTextDocument_" + cas}, 1.0 / 3);
  return 0;
}();
}  // namespace
