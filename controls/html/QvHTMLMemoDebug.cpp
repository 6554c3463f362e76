/*
 * Turns HTML source into one indented tag per line, works out which runs of a line take a colour,
 * and sizes the debug window. The text functions keep no state between calls: a text goes in, and
 * a new text or a list of runs, placed relative to the given line, comes out. Colouring sees one
 * line at a time, so a "<" is not paired with a ">" on another line. The word list built here
 * feeds the lookup that callers pass back in as AConnu.
 */
#include "controls/html/QvHTMLMemoDebug.h"

#include <algorithm>
#include <iterator>

#include <QStringList>

#include "controls/fiches/QvForm.h"
#include "drawing/QvDPI.h"
#include "html/QvHTMLUtils.h"

namespace {
constexpr int LargeurFicheDebug = 800;
constexpr int HauteurFicheDebug = 600;

// CR LF is reduced first, otherwise its CR would count as a second break. An empty text still
// gives one empty line.
QStringList Lignes(const QString &ATexte) {
  QString t = ATexte;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return t.split(u'\n');
}
}  // namespace

QString IndenterSourceHtml(const QString &ASource) {
  QString t = ASource;
  t.remove(u'\t');
  t.replace(QStringLiteral(">"), QStringLiteral(">\n"));
  // Closing tags are parked behind character 1 so that the next replacement, which breaks before
  // each "<", does not touch them a second time.
  t.replace(QStringLiteral("</"), QStringLiteral("\n\x01"));
  t.replace(QStringLiteral("<"), QStringLiteral("\n<"));
  t.replace(QChar(1), QStringLiteral("</"));
  QStringList resultat;
  int niveau = 0;
  for (const QString &brute : Lignes(t)) {
    const QString ligne = ReduireEspaces(brute.trimmed());
    if (ligne.isEmpty()) continue;
    int retrait;
    // Tested before the self-closing case, because "</>" also has its slash last but one.
    // "<p>a<br/></p>" gives "<p>" at 0, "a" and "<br/>" at 2, then "</p>" at 2 * 1 - 2 = 0.
    if (ligne.size() >= 2 && ligne.startsWith(QStringLiteral("</"))) {
      retrait = 2 * niveau - 2;
      --niveau;
    } else if (ligne.startsWith(u'<') && ligne.size() >= 2 && ligne[ligne.size() - 2] == u'/') {
      retrait = 2 * niveau;
    } else if (ligne.startsWith(u'<')) {
      retrait = 2 * niveau;
      ++niveau;
    } else {
      retrait = 2 * niveau;
    }
    // Unmatched closing tags take the level below zero; the indentation is held at 0, while the
    // level keeps the deficit until opening tags make it up.
    resultat << QString(std::max(0, retrait), u' ') + ligne;
  }
  return resultat.join(QStringLiteral("\r\n"));
}

QString ConvertirEnLitteral(const QString &ATexte) {
  const QStringList lignes = Lignes(ATexte);
  QString resultat;
  for (int i = 0; i < lignes.size(); ++i)
    resultat += i == 0 ? QStringLiteral("  '%1'").arg(lignes[i])
                       : QStringLiteral("\r\n+ '%1'").arg(lignes[i]);
  return resultat + u';';
}

void PlacerFicheDebug(TRect &ARect, TQvCustomForm *AForm) {
  // One positive dimension is enough to take this branch.
  if (ARect.Width() > 0 || ARect.Height() > 0) {
    AForm->SetBounds(AForm->GetLeft(), AForm->GetTop(), ARect.Width(), ARect.Height());
    AForm->PlacerEn(ARect.TopLeft());
    return;
  }
  AForm->SetPosition(poMainFormCenter);
  // At 96 DPI: the form takes its monitor's DPI as it shows, and its size with it.
  AForm->SetBounds(AForm->GetLeft(), AForm->GetTop(), LargeurFicheDebug, HauteurFicheDebug);
}

namespace {
constexpr TColor CouleurBalise = static_cast<TColor>(0xFF0000);  // RGB 0, 0, 255
constexpr TColor CouleurValeur = static_cast<TColor>(0x800080);  // RGB 128, 0, 128

// A tag's characters: from its "<" to its ">", or to the line's end while it stays open.
struct TypeMatch {
  int Start;
  // Inclusive. Where a tag is cut short by the next "<", this is that "<", so two neighbouring
  // spans share one index.
  int Stop;
};

// Pairs of AOuvrant and AFermant from the first character that is not a space, each pair from
// after the previous one; with spans, only the pairs that lie within one span.
bool ColorierPaires(const QString &ALigne, QChar AOuvrant, QChar AFermant, TColor ACouleur,
                    const std::vector<TypeMatch> *ASpans, std::vector<TZoneColoree> &AZones) {
  bool trouve = false;
  // Skipping the indentation matters for the space-to-"=" pairs: a pair opened by a leading space
  // would start outside every span, be refused, and use up the first attribute's "=".
  qsizetype p = 0;
  while (p < ALigne.size() && ALigne[p] == u' ') ++p;
  for (;;) {
    const qsizetype o = ALigne.indexOf(AOuvrant, p);
    if (o < 0) break;
    const qsizetype f = ALigne.indexOf(AFermant, o + 1);
    if (f < 0) break;
    bool dansUnSpan = !ASpans;
    if (ASpans) {
      // Spans follow one another: the one that may hold o is the last starting at or before it.
      const auto m = std::upper_bound(ASpans->begin(), ASpans->end(), o,
                                      [](qsizetype p, const TypeMatch &s) { return p < s.Start; });
      dansUnSpan = m != ASpans->begin() && o <= std::prev(m)->Stop && f <= std::prev(m)->Stop;
    }
    if (dansUnSpan) {
      // Both delimiters belong to the run: in <a href="x"> the space at 2 and the "=" at 7 give
      // start 2, length 6.
      AZones.push_back({static_cast<int>(o), static_cast<int>(f - o + 1), ACouleur, false});
      trouve = true;
    }
    p = f + 1;
  }
  return trouve;
}

// The words must be null-terminated, as fromUtf16 gets no length.
template <std::size_t N>
void Ajouter(QStringList &AListe, const std::array<const char16_t *, N> &ATable) {
  for (const char16_t *mot : ATable) AListe << QString::fromUtf16(mot);
}
}  // namespace

std::vector<TZoneColoree> ColorationLigneHtml(const QString &ALigne,
                                              const std::function<bool(const QString &)> &AConnu) {
  std::vector<TZoneColoree> zones;
  // A line with no "<" followed by a ">" gets no run at all, and its tag names are not looked up.
  if (!ColorierPaires(ALigne, u'<', u'>', CouleurBalise, nullptr, zones)) return zones;
  std::vector<TypeMatch> spans;
  bool ouvert = false;
  for (int i = 0; i < ALigne.size(); ++i) {
    if (ALigne[i] == u'<') {
      if (ouvert) spans.back().Stop = i;
      spans.push_back({i, static_cast<int>(ALigne.size()) - 1});
      ouvert = true;
    } else if (ALigne[i] == u'>' && ouvert) {
      spans.back().Stop = i;
      ouvert = false;
    }
  }
  // Each pass runs only if the one before found something, and the order settles overlaps. In <a
  // alt="x y" b="z"> the second red run goes from the space inside the value (9) to the "=" (14);
  // the purple run 7 to 11 then covers the part that belongs to the value.
  if (ColorierPaires(ALigne, u' ', u'=', clRed, &spans, zones) &&
      ColorierPaires(ALigne, u'"', u'"', CouleurValeur, &spans, zones))
    ColorierPaires(ALigne, u'<', u' ', CouleurBalise, &spans, zones);
  for (const TypeMatch &m : spans) {
    int fin = m.Start + 1;
    while (fin < ALigne.size() && ALigne[fin] != u' ' && ALigne[fin] != u'/' && ALigne[fin] != u'>')
      ++fin;
    const QString mot = ALigne.mid(m.Start + 1, fin - m.Start - 1);
    // A closing tag's name follows its slash: nothing to look up.
    if (!mot.isEmpty() && !AConnu(mot))
      zones.push_back({m.Start + 1, fin - m.Start - 1, clRed, true});
  }
  return zones;
}

// Words are appended as they come, so a word shared by two tables appears twice, and the order
// here is the order handed to the editor's list.
QStringList VocabulaireHtml() {
  QStringList v;
  Ajouter(v, TexteHtmlBlock);
  Ajouter(v, TexteHtmlInLine);
  Ajouter(v, ProprietesStyleHtml);
  Ajouter(v, AttributsHtml);
  Ajouter(v, PrefixesImageHtml);
  Ajouter(v, TexteTextDecoration);
  Ajouter(v, TexteFontStyle);
  Ajouter(v, TexteFontSize);
  Ajouter(v, TexteFontWeight);
  Ajouter(v, TexteOlAttribute);
  Ajouter(v, TexteUlAttribute);
  Ajouter(v, TexteInputAttribute);
  Ajouter(v, TexteHAlignment);
  Ajouter(v, TexteVAlignment);
  Ajouter(v, TexteOverflowAttribute);
  Ajouter(v, TexteTxtOverflowAttr);
  Ajouter(v, TexteWhiteSpace);
  return v;
}
