// After a draw: the node under a point, the texts of nodes, and the search that highlights
// words in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "html/QvDrawHTML.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

using namespace Qt::StringLiterals;

namespace recherche_html_test {

// Parses and draws in the constructor, because the positions that the hit tests rely on come from
// a draw. The bitmap and the rectangle share the size 300 by 200, so a point beyond them lies
// outside the document.
struct TDocumentDessine {
  TBitmap Image{300, 200};
  THtmlDocument Doc;
  explicit TDocumentDessine(const QString &ASource) {
    Doc.SetHTMLString(ASource);
    TypeDrawErrors erreurs;
    Doc.Draw(*Image.GetCanvas(), Rect(0, 0, 300, 200), {}, erreurs);
  }
  // Returns the first text node whose whole text equals ATexte, spaces included, which is why one
  // test asks for "avant " with its final space. Returns null if there is none.
  THtmlInLine *Texte(const QString &ATexte) {
    for (THtmlContent *n : Doc.FlatChildNodes())
      if (THtmlDocument::TestInLineType(n, {hiText}) &&
          static_cast<THtmlInLine *>(n)->ClearText() == ATexte)
        return static_cast<THtmlInLine *>(n);
    return nullptr;
  }
};

TEST(RechercheHtml, LePointDesigneLeTexteLeLienLeBlocOuLeDocument) {
  TDocumentDessine d(u"<p>avant <a href=\"x\"><b>lien</b></a></p><ul><li>item</li></ul>"_s);
  THtmlInLine *lien = d.Texte(u"lien"_s);
  ASSERT_TRUE(lien && !lien->Rects().empty());
  // One pixel in from the corner keeps the point clear of the rectangle's edge.
  const TRect r = lien->Rects()[0];
  THtmlContent *trouve = nullptr;
  ASSERT_TRUE(d.Doc.HitTest(r.Left + 1, r.Top + 1, trouve));
  // The hit gives the deepest node, the text, and not the b or the a around it. GetAHrefParent
  // then climbs from it to the link, and gives null for a text outside any link.
  EXPECT_EQ(trouve, lien);
  THtmlContent *a = THtmlDocument::GetAHrefParent(trouve);
  ASSERT_TRUE(a);
  EXPECT_TRUE(THtmlDocument::TestInLineType(a, {hiA}));
  EXPECT_EQ(THtmlDocument::GetAHrefParent(d.Texte(u"avant "_s)), nullptr);
  THtmlInLine *enLigne = nullptr;
  // The set of types acts as a filter: asking for hiA skips the deeper text and b at the same
  // point.
  ASSERT_TRUE(d.Doc.HitTestInline(r.Left + 1, r.Top + 1, {hiA}, enLigne));
  EXPECT_EQ(enLigne, a);

  // Empty space: the document itself (its bottom margin, below every block).
  ASSERT_FALSE(d.Doc.Rects().empty());
  ASSERT_TRUE(d.Doc.HitTest(290, d.Doc.Rects()[0].Bottom - 1, trouve));
  EXPECT_EQ(trouve, &d.Doc);
  // A miss must also reset the output, which still holds the document from the hit just before.
  EXPECT_FALSE(d.Doc.HitTest(400, 400, trouve));
  EXPECT_EQ(trouve, nullptr);

  const TRect item = d.Texte(u"item"_s)->Rects().at(0);
  THtmlBlock *bloc = nullptr;
  ASSERT_TRUE(d.Doc.HitTestBlock(item.Left + 1, item.Top + 1, {hbLi}, bloc));
  EXPECT_EQ(bloc->BlockType(), hbLi);
  // The link's point lies in the paragraph, outside the list, so no hbLi is found there.
  EXPECT_FALSE(d.Doc.HitTestBlock(r.Left + 1, r.Top + 1, {hbLi}, bloc));
  std::vector<THtmlBlock *> blocs;
  std::vector<THtmlInLine *> enLignes;
  // Blocks and inline nodes come back in separate lists, the blocks from the outside in.
  d.Doc.GetContentsAt(TPoint{item.Left + 1, item.Top + 1}, blocs, enLignes);
  ASSERT_EQ(blocs.size(), 2u);  // the list and its item
  EXPECT_EQ(blocs[0]->BlockType(), hbUl);
  EXPECT_EQ(blocs[1]->BlockType(), hbLi);
  ASSERT_EQ(enLignes.size(), 1u);
  EXPECT_EQ(enLignes[0]->ClearText(), u"item"_s);

  THtmlDocument vide;
  EXPECT_FALSE(vide.HitTest(1, 1, trouve));
}

// Each step goes on from the state the previous one left, so their order matters. A new source, a
// parse or a search replaces nodes, and until the next draw the old positions must not lead to
// nodes that are gone. The point comes from the first layout and still fits the second, since both
// sources open with a link at the start of a paragraph.
TEST(RechercheHtml, UneRechercheDePointNeRendJamaisUnNoeudDUneAnalysePrecedente) {
  TDocumentDessine d(u"<p><a href=\"x\">ancien</a></p><ul><li>liste</li></ul>"_s);
  const TRect r = d.Texte(u"ancien"_s)->Rects().at(0);
  const int x = r.Left + 1, y = r.Top + 1;
  TypeDrawErrors erreurs;
  const struct {
    const char *nom;
    std::function<void()> etape;
    const char *touche;  // the text hit at the point afterwards, or none
  } etapes[] = {
      {"nouvelle source", [&] { d.Doc.SetHTMLString(u"<p><a href=\"y\">nouveau</a></p>"_s); },
       nullptr},
      {"analysée", [&] { ASSERT_TRUE(d.Doc.PrepareDocument()); }, nullptr},
      {"dessinée", [&] { d.Doc.Draw(*d.Image.GetCanvas(), Rect(0, 0, 300, 200), {}, erreurs); },
       "nouveau"},
      {"cherchée", [&] { d.Doc.SearchWords({u"nouveau"_s}, {}); }, nullptr},
      {"dessinée de nouveau",
       [&] { d.Doc.Draw(*d.Image.GetCanvas(), Rect(0, 0, 300, 200), {}, erreurs); }, "nouveau"},
  };
  for (const auto &e : etapes) {
    SCOPED_TRACE(e.nom);
    // An ASSERT inside a step leaves the lambda and not the test, so the checks below still run.
    e.etape();
    const std::vector<THtmlContent *> &noeuds = d.Doc.FlatChildNodes();
    // Compares addresses without reading the node, so it can be asked about a pointer whose node
    // has been destroyed.
    const auto actuel = [&](const THtmlContent *n) {
      return std::find(noeuds.begin(), noeuds.end(), n) != noeuds.end();
    };
    THtmlContent *trouve = nullptr;
    // A hit is allowed at every step, provided it is the document or a node of the present tree.
    // Rows without touche leave open whether anything is found.
    if (d.Doc.HitTest(x, y, trouve)) {
      EXPECT_TRUE(trouve == &d.Doc || actuel(trouve));
    }
    if (e.touche) {
      ASSERT_TRUE(trouve && THtmlDocument::TestInLineType(trouve, {hiText}));
      EXPECT_EQ(static_cast<THtmlInLine *>(trouve)->ClearText(), QString::fromUtf8(e.touche));
    }
    THtmlInLine *enLigne = nullptr;
    if (d.Doc.HitTestInline(x, y, {hiA, hiText}, enLigne)) {
      EXPECT_TRUE(actuel(enLigne));
    }
    THtmlBlock *bloc = nullptr;
    if (d.Doc.HitTestBlock(x, y, {hbUl, hbLi, hbP}, bloc)) {
      EXPECT_TRUE(actuel(bloc));
    }
    std::vector<THtmlBlock *> blocs;
    std::vector<THtmlInLine *> enLignes;
    d.Doc.GetContentsAt(TPoint{x, y}, blocs, enLignes);
    for (const THtmlBlock *b : blocs) EXPECT_TRUE(actuel(b));
    for (const THtmlInLine *l : enLignes) EXPECT_TRUE(actuel(l));
  }
}

TEST(RechercheHtml, LeTexteDUnNoeudJointCeuxDeSesDescendants) {
  THtmlDocument d;
  // Parsing is enough here: the text of a node does not depend on a draw.
  d.SetHTMLString(u"<p>un <b>deux <i>trois</i></b> quatre</p>"_s);
  ASSERT_TRUE(d.PrepareDocument());
  EXPECT_EQ(THtmlDocument::GetNodeText(d.FlatChildNodes().at(0)), u"un deux trois quatre"_s);
  EXPECT_EQ(THtmlDocument::GetNodeText(nullptr), QString());
}

// The two options are independent. With case alone, accents are ignored, so "Ete" finds "Été" but
// "ETE" does not. With diacritics alone, case is ignored, so "été" finds both words.
TEST(RechercheHtml, LaRechercheSuitLaCasseEtLesDiacritiquesDemandees) {
  const struct {
    QString mot;
    TypeSearchSensitives sens;
    QStringList trouves;
  } cas[] = {
      {u"ete"_s, {}, {u"Été"_s, u"été"_s}},
      {u"ete"_s, {ssDiacriticsSensitive}, {}},
      {u"été"_s, {ssDiacriticsSensitive}, {u"Été"_s, u"été"_s}},
      {u"été"_s, {ssDiacriticsSensitive, ssCaseSensitive}, {u"été"_s}},
      {u"Ete"_s, {ssCaseSensitive}, {u"Été"_s}},
      {u"ETE"_s, {ssCaseSensitive}, {}},
      {u"x"_s, {}, {}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.mot.toStdString());
    // A search changes the tree, so each row starts from a fresh document. SearchWords is called
    // straight after the source is set, with no separate parse.
    THtmlDocument d;
    d.SetHTMLString(u"<p>Été</p><p>un été chaud</p>"_s);
    const auto trouves = d.SearchWords({c.mot}, c.sens);
    QStringList textes;
    for (THtmlInLine *t : trouves) {
      textes << t->ClearText();
      // Each match is a text node of its own inside a span, which carries the highlight. Its text
      // is spelled as in the document, not as in the word searched for.
      ASSERT_TRUE(THtmlDocument::TestInLineType(t->GetParent(), {hiSpan}));
    }
    // Both lists are sorted so that the order of the matches does not count.
    textes.sort();
    QStringList attendus = c.trouves;
    attendus.sort();
    EXPECT_EQ(textes, attendus);
    EXPECT_EQ(d.WordsSelected(), !c.trouves.isEmpty());
  }
}

TEST(RechercheHtml, UneOccurrenceCoupeSonNoeudEtUneNouvelleRechercheEffaceLaPrecedente) {
  THtmlDocument d;
  d.SetHTMLString(u"<p>un chat, deux chats</p>"_s);
  const auto trouves = d.SearchWords({u"chat"_s}, {});
  ASSERT_EQ(trouves.size(), 2u);
  const THtmlContent *p = d.FlatChildNodes().at(0);
  // Spans are written in brackets so that one list shows both the cuts and what is highlighted.
  // Parts of words match too: "chats" is cut into "chat" and a remaining "s".
  QStringList enfants;
  for (const auto &e : p->ChildNodes()) {
    if (THtmlDocument::TestInLineType(e.get(), {hiSpan}))
      enfants << u'[' + THtmlDocument::GetNodeText(e.get()) + u']';
    else
      enfants << static_cast<THtmlInLine &>(*e).ClearText();
  }
  EXPECT_EQ(enfants, (QStringList{u"un "_s, u"[chat]"_s, u", deux "_s, u"[chat]"_s, u"s"_s}));
  // The flat list holds the tree, in its order.
  size_t n = 0;
  // Walks the tree with its own stack and leaves out the root, which the flat list does not
  // contain. A split that added nodes to the tree but not to the list would make the counts
  // differ.
  std::vector<const THtmlContent *> pile{&d};
  while (!pile.empty()) {
    const THtmlContent *c = pile.back();
    pile.pop_back();
    if (c != &d) ++n;
    for (const auto &e : c->ChildNodes()) pile.push_back(e.get());
  }
  EXPECT_EQ(n, d.FlatChildNodes().size());

  // The two spans of the first search must be gone: one span is expected afterwards, not three.
  const auto autres = d.SearchWords({u"deux"_s}, {});
  ASSERT_EQ(autres.size(), 1u);
  size_t spans = 0;
  for (THtmlContent *c : d.FlatChildNodes())
    if (THtmlDocument::TestInLineType(c, {hiSpan})) ++spans;
  EXPECT_EQ(spans, 1u);

  // The highlighted document still lays out.
  TBitmap image(200, 100);
  TypeDrawErrors erreurs;
  // The draw has to keep the nodes made by the search, since autres still points to them and is
  // read just after.
  d.Draw(*image.GetCanvas(), Rect(0, 0, 200, 100), {}, erreurs);
  EXPECT_FALSE(autres[0]->Rects().empty());
}

// The colour of a table's outline tells how its width was settled: lime for tlFixed, blue when
// stretched to 100%, red when its long cells had to be squeezed. Cells and paragraphs have one
// colour each, and inline nodes are outlined in lime.
TEST(RechercheHtml, LesBorduresDeDebogageSuiventLeGenreDesNoeuds) {
  const QString mots = u"mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot"_s;
  const struct {
    const char *nom;
    QString table;
    bool blocs, enLignes;
    TypeTableLayout disposition;
    TColor table_, cellule, paragraphe, mot;  // clNone: not outlined
  } cas[] = {
      {"naturelle", u"<table><tr><td>x</td></tr></table>"_s, true, false, tlFixed, clLime, clNavy,
       clAqua, clNone},
      {"élargie", u"<table style=\"width:100%\"><tr><td>x</td></tr></table>"_s, true, false,
       tlExpanded, clBlue, clNavy, clAqua, clNone},
      {"resserrée", u"<table><tr><td>"_s + mots + u"</td><td>"_s + mots + u"</td></tr></table>"_s,
       true, false, tlCollapsed, clRed, clNavy, clAqua, clNone},
      {"noeuds en ligne", u"<table><tr><td>x</td></tr></table>"_s, false, true, tlFixed, clNone,
       clNone, clNone, clLime},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // The paragraph gives each row a text that is exactly "mot". The long cell texts don't equal
    // it, so Texte finds the right node.
    TDocumentDessine e(c.table + u"<p>mot</p>"_s);
    const auto *table = static_cast<const THtmlBlock *>(e.Doc.FlatChildNodes().at(0));
    ASSERT_TRUE(THtmlDocument::TestBlockType(table, {hbTable}));
    EXPECT_EQ(table->TableLayout(), c.disposition);
    // From the table down to its first row, then to that row's first cell.
    const THtmlContent *cellule = table->ChildNodes().at(0)->ChildNodes().at(0).get();
    const THtmlInLine *mot = e.Texte(u"mot"_s);
    const THtmlContent *p = mot->GetParent();
    e.Doc.ShowDebugBorders(*e.Image.GetCanvas(), c.blocs, c.enLignes);
    // Named colours may be system ones, so they are turned into plain RGB before being compared
    // with a pixel.
    const auto rgb = [](TColor x) { return TColor(ColorToRGB(x)); };
    // ASinon is the colour the outline would have if it were drawn. When none is expected, the
    // test checks that this colour is absent, as the pixel may hold anything else.
    const auto verifier = [&](const char *ANoeud, const TRect &r, TColor ACouleur, TColor ASinon) {
      SCOPED_TRACE(ANoeud);
      // An outline passes through the top left corner of its rectangle, so one pixel is enough to
      // detect it.
      const TColor pixel = e.Image.GetCanvas()->GetPixel(r.Left, r.Top);
      if (ACouleur != clNone) {
        EXPECT_EQ(pixel, rgb(ACouleur));
      } else {
        EXPECT_NE(pixel, rgb(ASinon));
      }
    };
    verifier("table", table->Rects()[0], c.table_, clLime);
    verifier("cellule", cellule->Rects()[0], c.cellule, clNavy);
    verifier("paragraphe", p->Rects()[0], c.paragraphe, clAqua);
    verifier("mot", mot->Rects()[0], c.mot, clLime);
  }
}

TEST(RechercheHtml, LaSourceSEcritEnUtf8) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  THtmlDocument d;
  d.SetHTMLString(u"<p>Été ✓</p>"_s);
  const QString chemin = dossier.filePath(u"source.html"_s);
  // The source can be saved without having been parsed or drawn.
  ASSERT_TRUE(d.SaveToFile(chemin));
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The bytes are read back raw and decoded as UTF-8, so another encoding would show in the
  // accents or the check mark.
  EXPECT_EQ(QString::fromUtf8(f.readAll()), u"<p>Été ✓</p>"_s);
  // A missing folder is not created: the save reports failure through its result.
  EXPECT_FALSE(d.SaveToFile(dossier.filePath(u"absent/source.html"_s)));
}

}  // namespace recherche_html_test
