// THtmlDocument after a draw: which node lies under a point, the texts of nodes, and the search
// that highlights words in place.
#include <QFile>

#include <unordered_map>

#include "drawing/GardesCanvas.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// The right and bottom edges are excluded, so two rectangles sharing an edge never both claim a
// point: with Left 0 and Right 10, X = 9 is inside and X = 10 is not. A rectangle of zero width or
// height contains nothing.
bool ContientPoint(const TRect &R, int X, int Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

bool UnRectangleContient(const THtmlContent &N, int X, int Y) {
  for (const TRect &r : N.Rects())
    if (ContientPoint(r, X, Y)) return true;
  return false;
}

// A text as the search compares it, with the position in the text of each character of it.
struct TTexteCompare {
  QString Texte;
  // Same length as Texte and never decreasing. "aßb" without case sensitivity gives "ASSB" with
  // origins 0, 1, 1, 2.
  std::vector<qsizetype> Origines;
};

// Folds one character at a time rather than the whole string, because the length may change and
// each result must stay tied to its source position. Without either sensitivity "Été" becomes
// "ETE".
TTexteCompare Normaliser(const QString &ATexte, TypeSearchSensitives ASens) {
  TTexteCompare r;
  r.Texte.reserve(ATexte.size());
  r.Origines.reserve(size_t(ATexte.size()));
  for (qsizetype i = 0; i < ATexte.size();) {
    // A surrogate pair is taken whole, since half of one can be neither decomposed nor put in
    // upper case.
    const qsizetype n = ATexte[i].isHighSurrogate() && i + 1 < ATexte.size() ? 2 : 1;
    QString c = ATexte.mid(i, n);
    if (!ASens.Contains(ssDiacriticsSensitive)) {
      c = c.normalized(QString::NormalizationForm_D);
      c.removeIf([](QChar x) { return x.unicode() >= 0x300 && x.unicode() <= 0x36F; });
      // Recomposing restores what the decomposition split for reasons other than accents, such as
      // Hangul syllables.
      c = c.normalized(QString::NormalizationForm_C);
    }
    if (!ASens.Contains(ssCaseSensitive)) c = c.toUpper();
    for (QChar x : c) {
      r.Texte += x;
      r.Origines.push_back(i);
    }
    i += n;
  }
  return r;
}
}  // namespace

// Runs successive passes over the flat list, from the most specific target to the least: inputs
// and selects, text areas, other inline nodes, blocks, then the document itself. An input
// therefore wins over the block around it wherever it stands in the list. Within a pass the list
// is read backwards, so the last matching node wins. AHtmlContent is null whenever the result is
// false.
bool THtmlDocument::HitTest(int AX, int AY, THtmlContent *&AHtmlContent) {
  AHtmlContent = nullptr;
  if (!DocumentReady()) return false;
  const auto chercher = [&](auto &&ATeste) -> bool {
    for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it) {
      try {
        if (ATeste(**it)) {
          AHtmlContent = *it;
          return true;
        }
      } catch (const std::exception &) {
        // A node that cannot answer is no hit.
      }
    }
    return false;
  };
  if (chercher([&](THtmlContent &n) {
        return TestInLineType(&n, {hiInput, hiSelect}) && UnRectangleContient(n, AX, AY);
      }))
    return true;
  // Only the first rectangle of a text area counts here; the emptiness test must come before
  // front().
  if (chercher([&](THtmlContent &n) {
        return TestInLineType(&n, {hiTextArea}) && !n.FRects.empty() &&
               ContientPoint(n.FRects.front(), AX, AY);
      }))
    return true;
  if (chercher([&](THtmlContent &n) { return !n.EstBloc() && UnRectangleContient(n, AX, AY); }))
    return true;
  if (chercher([&](THtmlContent &n) {
        return n.EstBloc() && !n.FRects.empty() && ContientPoint(n.FRects.front(), AX, AY);
      }))
    return true;
  if (!FRects.empty() && ContientPoint(FRects.front(), AX, AY)) {
    AHtmlContent = this;
    return true;
  }
  return false;
}

// Tests the single ZoneRect of a node, where HitTest goes through its rectangles, so the two can
// answer differently for the same point.
bool THtmlDocument::HitTestInline(int AX, int AY, TypeHtmlsInLine AInlineTypes,
                                  THtmlInLine *&AHtmlInLine) {
  AHtmlInLine = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it) {
    if (!TestInLineType(*it, AInlineTypes)) continue;
    if (ContientPoint((*it)->ZoneRect(), AX, AY)) {
      AHtmlInLine = static_cast<THtmlInLine *>(*it);
      return true;
    }
  }
  return false;
}

bool THtmlDocument::HitTestBlock(int AX, int AY, TypeHtmlsBlock ABlockTypes,
                                 THtmlBlock *&AHtmlBlock) {
  AHtmlBlock = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it) {
    if (!TestBlockType(*it, ABlockTypes)) continue;
    if (UnRectangleContient(**it, AX, AY)) {
      AHtmlBlock = static_cast<THtmlBlock *>(*it);
      return true;
    }
  }
  return false;
}

// Collects every node under the point in flat-list order, not just one winner, and empties both
// vectors first. A node without rectangles is judged by its ZoneRect instead.
void THtmlDocument::GetContentsAt(TPoint APt, std::vector<THtmlBlock *> &ABlocks,
                                  std::vector<THtmlInLine *> &AInlines) {
  ABlocks.clear();
  AInlines.clear();
  for (THtmlContent *n : FFlatChildNodes) {
    const bool dedans = n->FRects.empty() ? ContientPoint(n->ZoneRect(), APt.X, APt.Y)
                                          : UnRectangleContient(*n, APt.X, APt.Y);
    if (!dedans) continue;
    if (n->EstBloc())
      ABlocks.push_back(static_cast<THtmlBlock *>(n));
    else
      AInlines.push_back(static_cast<THtmlInLine *>(n));
  }
}

// The node itself may be the answer. The climb stops at the first block, so a link that encloses a
// block is not found from inside that block; null gives null.
THtmlContent *THtmlDocument::GetAHrefParent(THtmlContent *AHC) {
  for (THtmlContent *n = AHC; n && !n->EstBloc(); n = n->GetParent())
    if (TestInLineType(n, {hiA})) return n;
  return nullptr;
}

// Walks the subtree with an explicit stack, so deep nesting costs no recursion. Texts are joined
// without a separator: "a" followed by a bold "b" gives "ab".
QString THtmlDocument::GetNodeText(const THtmlContent *AHC) {
  QString r;
  std::vector<const THtmlContent *> pile;
  if (AHC) pile.push_back(AHC);
  while (!pile.empty()) {
    const THtmlContent *n = pile.back();
    pile.pop_back();
    if (TestInLineType(n, {hiText})) r += static_cast<const THtmlInLine *>(n)->FClearText;
    const auto &enfants = n->ChildNodes();
    // Pushed last to first so that the first child is popped first, which keeps the texts in
    // reading order.
    for (auto it = enfants.rbegin(); it != enfants.rend(); ++it) pile.push_back(it->get());
  }
  return r;
}

// Each word is searched in the tree as the previous words left it. A match must lie within one
// text node: "foo" is not found when "fo" and "o" are in separate nodes.
std::vector<THtmlInLine *> THtmlDocument::SearchWords(const QStringList &AWords,
                                                      TypeSearchSensitives ASearchSensitives) {
  std::vector<THtmlInLine *> resultat;
  PrepareDocument();
  for (const QString &motSource : AWords) {
    const QString mot = Normaliser(motSource, ASearchSensitives).Texte;
    // An empty word would match everywhere without advancing, and the loop below would never end.
    if (mot.isEmpty()) continue;
    // Each text node with occurrences becomes a run of siblings; the parents are rebuilt once.
    std::unordered_map<THtmlContent *, std::vector<std::unique_ptr<THtmlContent>>> remplacements;
    std::vector<THtmlContent *> textes;
    for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
      if (TestInLineType(*it, {hiText}) && (*it)->GetParent()) textes.push_back(*it);
    for (THtmlContent *noeud : textes) {
      auto *t = static_cast<THtmlInLine *>(noeud);
      // A copy is needed: FClearText is overwritten below while later cuts still read the full
      // text.
      const QString texte = t->FClearText;
      const TTexteCompare compare = Normaliser(texte, ASearchSensitives);
      qsizetype p = compare.Texte.indexOf(mot);
      if (p < 0) continue;
      THtmlContent *parent = t->GetParent();
      std::vector<std::unique_ptr<THtmlContent>> suite;
      const auto nouveauTexte = [&](const QString &ATexte, THtmlContent *AParent) {
        std::unique_ptr<THtmlInLine> n(new (*this) THtmlInLine(hiText, this));
        n->SetParent(AParent);
        n->FState = closed;
        n->FClearText = ATexte;
        n->FProfondeur = AParent->Profondeur() + 1;
        return n;
      };
      qsizetype debut = 0;  // in the node's text
      bool avant = false;   // the node keeps a text before the first occurrence
      std::unique_ptr<THtmlContent> proprietaire;
      while (p >= 0) {
        const qsizetype o = compare.Origines[size_t(p)];
        // The end is the origin of the next compared character, so source characters that folded
        // to nothing stay with the occurrence. For "e", U+0301, "x" searched for "e", the compared
        // text is "EX" with origins 0 and 2, and the occurrence runs from 0 to 2, accent included.
        const qsizetype finNorm = p + mot.size();
        const qsizetype f = finNorm < qsizetype(compare.Origines.size())
                                ? compare.Origines[size_t(finNorm)]
                                : texte.size();
        if (o > debut || (debut == 0 && o > 0)) {
          if (suite.empty() && debut == 0) {
            t->FClearText = texte.mid(0, o);
            avant = true;
          } else {
            suite.push_back(nouveauTexte(texte.mid(debut, o - debut), parent));
          }
        }
        std::unique_ptr<THtmlInLine> span(new (*this) THtmlInLine(hiSpan, this));
        span->SetParent(parent);
        span->FState = closed;
        span->FProfondeur = t->Profondeur();
        span->FColors[fcsFrame] = clNone;
        span->FColors[fcsBkg] = CouleurSelection();
        span->FColors[fcsFont] = CouleurTexteSelection();
        auto occurrence = nouveauTexte(texte.mid(o, f - o), span.get());
        // The raw pointer is taken before the move; the span owns the node, and the caller only
        // borrows it.
        resultat.push_back(static_cast<THtmlInLine *>(occurrence.get()));
        span->FChildNodes.push_back(std::move(occurrence));
        suite.push_back(std::move(span));
        debut = f;
        // The search resumes after the occurrence, so matches never overlap: "aa" is found once in
        // "aaa".
        p = compare.Texte.indexOf(mot, finNorm);
      }
      const QString reste = texte.mid(debut);
      // A null entry stands for the original node, which its parent still owns. Searching "le" in
      // "le chat, le chien" gives span, " chat, ", span, then the original node holding " chien".
      // In "un le x" the original node keeps "un " and comes first.
      std::vector<std::unique_ptr<THtmlContent>> nouveaux;
      if (avant) {
        nouveaux.push_back(nullptr);  // the node itself, first
        for (auto &n : suite) nouveaux.push_back(std::move(n));
        if (!reste.isEmpty()) nouveaux.push_back(nouveauTexte(reste, parent));
      } else {
        // Nothing before: the node itself carries what follows, after the spans.
        t->FClearText = reste;
        for (auto &n : suite) nouveaux.push_back(std::move(n));
        nouveaux.push_back(nullptr);
      }
      remplacements[t] = std::move(nouveaux);
    }
    if (remplacements.empty()) continue;
    std::unordered_map<THtmlContent *, bool> parentsFaits;
    for (auto &[t, nouveaux] : remplacements) {
      THtmlContent *parent = t->GetParent();
      // Several changed texts can share a parent, and one rebuild handles them all. A second would
      // find their replacement lists already moved out.
      if (!parentsFaits.emplace(parent, true).second) continue;
      std::vector<std::unique_ptr<THtmlContent>> enfants;
      for (auto &e : parent->FChildNodes) {
        auto it = remplacements.find(e.get());
        if (it == remplacements.end()) {
          enfants.push_back(std::move(e));
          continue;
        }
        // Each list holds exactly one null, so the original node is moved back once, into its new
        // place.
        for (auto &n : it->second) enfants.push_back(n ? std::move(n) : std::move(e));
      }
      parent->FChildNodes = std::move(enfants);
    }
    StructureModifiee();
  }
  std::reverse(resultat.begin(), resultat.end());
  FWordsSelected = !resultat.empty();
  return resultat;
}

// Writes the stored HTML string as UTF-8, not a text rebuilt from the nodes. An existing file is
// overwritten, and a short write returns false.
bool THtmlDocument::SaveToFile(const QString &AFileName) const {
  QFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray octets = FHTMLString.toUtf8();
  return f.write(octets) == octets.size();
}

void THtmlDocument::ShowDebugBorders(TCanvas &ACanvas, bool ABlocks, bool AInlines) {
  if (!FDocumentLoaded) return;
  TGardeCrayonPinceau garde(ACanvas);
  TPen &crayon = *ACanvas.GetPen();
  // With a clear brush, Rectangle draws only the outline and leaves the content visible.
  ACanvas.GetBrush()->SetStyle(bsClear);
  const auto cadrer = [&](const TRect &R, TColor ACouleur, int ALargeur, TPenStyle AStyle) {
    crayon.SetColor(ACouleur);
    crayon.SetWidth(ALargeur);
    crayon.SetStyle(AStyle);
    ACanvas.Rectangle(R);
  };
  for (THtmlContent *n : FFlatChildNodes) {
    if (n->FRects.empty()) continue;
    if (n->EstBloc() && ABlocks) {
      const auto *b = static_cast<THtmlBlock *>(n);
      if (b->FBlockType == hbTable) {
        // Indexed by the table's layout value, which must stay within 0 to 2; a new layout needs a
        // colour here.
        static constexpr TColor ParDisposition[] = {clRed, clBlue, clLime};
        cadrer(n->FRects[0], ParDisposition[b->FTableLayout], 2, psSolid);
      } else if (b->FBlockType == hbTd || b->FBlockType == hbTh) {
        cadrer(n->FRects[0], clNavy, 1, psSolid);
      } else {
        cadrer(n->FRects[0], clAqua, 1, psSolid);
      }
      // Width 1 matters: a wider pen would not draw the dots.
      for (const TRect &r : b->FCalcRects) cadrer(r, clLime, 1, psDot);
    } else if (!n->EstBloc() && AInlines) {
      for (const TRect &r : n->FRects) cadrer(r, clLime, 1, psSolid);
    }
  }
}
