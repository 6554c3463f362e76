// The parser through the tree it builds: node types, texts and fields.
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QImageWriter>

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "html/ObjetsNoeudsHtml.h"
#include "html/QvDrawHTML.h"
#include "tests/html/SourceImbriquee.h"

using namespace Qt::StringLiterals;

namespace {
// The tree as text: each node's tag, its text in quotes, its children in parentheses.
QString Decrire(const THtmlContent &n) {
  // The description calls itself once per level, so it suits the short sources of the table below;
  // the very deep documents are checked through the flat list instead.
  QString r = n.TypeToString();
  // A node's own text (a span's and a text area's ClearText are their children's).
  if (!n.EstBloc() && !THtmlDocument::TestInLineType(&n, {hiSpan, hiTextArea})) {
    // The static cast rests on EstBloc alone: a node that is not a block is taken to be a
    // THtmlInLine.
    const QString t = static_cast<const THtmlInLine &>(n).ClearText();
    // An empty text adds no quotes, so a line break reads "br" and not "br''".
    if (!t.isEmpty()) r += u'\'' + t + u'\'';
  }
  // A leaf gets no parentheses, which lets an option show its own text: select(option'un'
  // option'deux').
  if (!n.ChildNodes().empty()) {
    QStringList enfants;
    for (const auto &e : n.ChildNodes()) enfants << Decrire(*e);
    r += u'(' + enfants.join(u' ') + u')';
  }
  return r;
}

// Parses a source in a document of its own and joins the descriptions of the root's children. The
// root itself is left out, so a source that yields no node gives an empty string. Each call also
// checks the flat list against the tree.
QString Arbre(const QString &source) {
  THtmlDocument d;
  d.SetHTMLString(source);
  d.PrepareDocument();
  QStringList enfants;
  for (const auto &e : d.ChildNodes()) enfants << Decrire(*e);
  // The flat list holds every node of the tree once, and nothing else.
  std::vector<const THtmlContent *> arbre;
  // The walk uses a stack of its own and starts from the document, which is then skipped because
  // the flat list does not hold the root.
  std::vector<const THtmlContent *> pile{&d};
  while (!pile.empty()) {
    const THtmlContent *c = pile.back();
    pile.pop_back();
    if (c != &d) arbre.push_back(c);
    for (const auto &e : c->ChildNodes()) pile.push_back(e.get());
  }
  std::vector<const THtmlContent *> plate(d.FlatChildNodes().begin(), d.FlatChildNodes().end());
  // The walk and the flat list run in different orders, so both are sorted by address before they
  // are compared. A node listed twice still shows, since the two lists then differ in length.
  std::sort(arbre.begin(), arbre.end());
  std::sort(plate.begin(), plate.end());
  EXPECT_EQ(arbre, plate);
  return enfants.join(u' ');
}

// The one node of a source (the first of the flat list), in a document kept by the caller.
template <class T = THtmlContent>
T *Premier(THtmlDocument &d, const QString &source, double ratio = 1.0) {
  // The canvas ratio is set before the tree is prepared. The node returned belongs to the
  // document, so a caller that loads another source takes the new pointer and drops the old one.
  d.SetHTMLString(source);
  d.SetCanvasRatio(ratio);
  d.PrepareDocument();
  if (d.FlatChildNodes().empty()) return nullptr;
  // Null also when the first node is not a T, so callers assert on the pointer before they read
  // it.
  return dynamic_cast<T *>(d.FlatChildNodes().front());
}
}  // namespace

// Pins how the parser treats broken sources. A comment ends at the first '>', so "<!-- a > b -->c"
// leaves " b -->c"; in "<!a><<!b>!c>d" dropping "<!b>" joins a new "<!c>", which goes too. Text
// straight inside a row moves before the table, while text straight inside the table is dropped. A
// div leaves the span that holds it, and a second <p> nests in one left open.
TEST(ArbreHtml, LesCasLimitesDuParseurDonnentLArbreAttendu) {
  const struct {
    const char16_t *source;
    const char16_t *arbre;
  } cas[] = {
      {u"a < b", u"txt'a < b'"},
      {u"x<3", u"txt'x<3'"},
      {u"<b>bold</B>after", u"b(txt'bold') txt'after'"},
      {u"<p>one</p></div>two", u"p(txt'one') txt'two'"},
      {u"<span style='color:red'>x</span>", u"span(txt'x')"},
      {u"Tom & Jerry", u"txt'Tom & Jerry'"},
      {u"Tom &amp; Jerry", u"txt'Tom & Jerry'"},
      {u"&bogus; &lt;", u"txt'&bogus; <'"},
      {u"<table><tr>x<td>y</td></tr></table>", u"txt'x' table(tr(td(txt'y')))"},
      {u"<table>x<tr><td>y</td></tr></table>", u"table(tr(td(txt'y')))"},
      {u"<div><table><tr><td><table><tr>z<td>w</td></tr></table></td></tr></table></div>",
       u"div(table(tr(td(txt'z' table(tr(td(txt'w')))))))"},
      {u"<!-- a > b -->c", u"txt' b -->c'"},
      {u"<!a><<!b>!c>d", u"txt'd'"},
      {u"<!-- open", u"txt'<!-- open'"},
      {u"<foo x=\"1\">t</foo>", u"txt't'"},
      {u"<br/>a<br>b", u"br txt'a' br txt'b'"},
      {u"<div/>in", u"div(txt'in')"},
      {u"<p>a<p>b", u"p(txt'a' p(txt'b'))"},
      {u"<p>a</p><p>b</p>", u"p(txt'a') p(txt'b')"},
      {u"<span>a<div>b</div>c</span>", u"span(txt'a' txt'c') div(txt'b')"},
      {u"<select><option>un</option><option>deux</option></select>",
       u"select(option'un' option'deux')"},
      {u"<textarea>l1\n\tl2<b>x</b></textarea>", u"textarea(txt'l1l2' txt'x')"},
      {u"<pre>a\r\nb</pre>", u"pre(txt'a\rb')"},
      {u"  \n\t ", u""},
      {u"a\n \t b   c", u"txt'a b c'"},
      {u"<", u"txt'<'"},
      {u"<div", u""},
      {u"</", u""},
      {u"<i>a</i >b", u"i(txt'a') txt'b'"},
  };
  for (const auto &c : cas) {
    // The failing source is named in the message, as the rows share one assertion.
    SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
    EXPECT_EQ(Arbre(QString::fromUtf16(c.source)), QString::fromUtf16(c.arbre));
  }
}

// PrepareDocument answers whether the source gave a node: neither an empty source nor an unknown
// tag alone does, and the document then stays not ready. The same object must still accept a good
// source afterwards.
TEST(ArbreHtml, UnDocumentVideNeDonneAucunNoeud) {
  THtmlDocument d;
  EXPECT_FALSE(d.PrepareDocument());
  d.SetHTMLString(u"<foo>"_s);
  EXPECT_FALSE(d.PrepareDocument());
  EXPECT_FALSE(d.DocumentReady());
  d.SetHTMLString(u"x"_s);
  EXPECT_TRUE(d.PrepareDocument());
  EXPECT_EQ(d.State(), closed);
  // Once parsed the document is closed, and adding a child throws instead of changing the finished
  // tree.
  EXPECT_THROW(d.AddInlineChild(hiSpan), Exception);
}

// "checked", "disabled" and "readonly" count by their presence, but "down" needs a value, and even
// "0" turns it on. A value in single quotes or without quotes is not read, and the "checked"
// written after it is lost as well. Names ignore case, while values keep theirs.
TEST(ArbreHtml, LesAttributsSansValeurEtLesValeursMalQuotees) {
  THtmlDocument d;
  const struct {
    const char16_t *source;
    bool checked, down, disabled, readOnly;
    const char16_t *valeur;
  } cas[] = {
      {u"<input checked>", true, false, false, false, u""},
      {u"<input down>", false, false, false, false, u""},
      {u"<input down=\"0\" value=\"v\">", false, true, false, false, u"v"},
      {u"<input disabled readonly/>", false, false, true, true, u""},
      {u"<input value='v' checked>", false, false, false, false, u""},
      {u"<input value=v checked>", false, false, false, false, u""},
      {u"<INPUT CHECKED VALUE=\"A b\">", true, false, false, false, u"A b"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
    // One document serves every row, so a flag left over from the previous source would show here.
    auto *n = Premier<THtmlInLine>(d, QString::fromUtf16(c.source));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Checked(), c.checked);
    EXPECT_EQ(n->Down(), c.down);
    EXPECT_EQ(n->Disabled(), c.disabled);
    EXPECT_EQ(n->IsReadOnly(), c.readOnly);
    EXPECT_EQ(n->Rares().FValue, QString::fromUtf16(c.valeur));
  }
}

TEST(ArbreHtml, LesChampsDIdentiteEtLesTextesDeDebogage) {
  THtmlDocument d;
  QString classeDecodee;
  // The hook is set before the source is loaded, because the class is handed to it while Premier
  // prepares the tree.
  d.OnDecodeClass = [&](const QString &classe, THtmlContent *) { classeDecodee = classe; };
  auto *n = Premier(d,
                    u"<div id=\"z\" class=\"k\" title=\"a &amp;lt; b &quot;\" tag=\"-12\" "
                    u"onclick=\"f()\" hidden overrideftsize>x</div>"_s);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Rares().FId, u"z");
  EXPECT_EQ(n->Rares().FNodeClass, u"k");
  EXPECT_EQ(classeDecodee, u"k");
  // Entities are decoded once: "&amp;lt;" becomes "&lt;" and must not go on to become "<".
  EXPECT_EQ(n->Title(), u"a &lt; b \"");
  EXPECT_EQ(n->Rares().FNodeTag, -12);
  EXPECT_EQ(n->Rares().FOnClick, u"f()");
  EXPECT_TRUE(n->Hidden());
  EXPECT_TRUE(n->OverrideFtSize());
  EXPECT_EQ(n->TypeToString(), u"div");
  EXPECT_EQ(d.TypeToString(), u"html");
  // The text node's path lists its ancestors from the root, one a line and each indented further.
  // The ID is empty because "z" belongs to the div and not to its text.
  EXPECT_EQ(n->ChildNodes()[0]->DebugLine(true),
            u"<html>\n   <div>\nID:  "
            u" => @x");

  ASSERT_NE(
      Premier(d, u"<table><tr><th style=\"width: 30%; margin: 1px 2px\">h</th></tr></table>"_s),
      nullptr);
  // The flat list runs table, tr, th, so index 2 is the heading cell. The two margins given fill
  // the first two places and the others stay 0; the centring comes from the cell's kind, as the
  // source asks for none.
  EXPECT_EQ(d.FlatChildNodes()[2]->InfosToString(), u"width:30%, MargPx[1,2,0,0], align: center");
}

// A tag names an object by a number written in hexadecimal, not by its address. The number is
// looked up when NodeData is read, so a node that outlives its object gets null instead of a
// dangling pointer.
TEST(ArbreHtml, UnObjetNommeParTobjectNeSeResoutQueVivant) {
  THtmlDocument d;
  auto objet = std::make_unique<TObjetNoeudHtml>();
  const uint64_t numero = objet->NumeroNoeudHtml();
  // Asking again must give the same number, or a tag written earlier would stop finding its
  // object.
  EXPECT_EQ(objet->NumeroNoeudHtml(), numero);
  auto *n = Premier(d, u"<span tobject=\""_s + QString::number(numero, 16) + u"\">x</span>"_s);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->NodeData(), objet.get());
  // The object goes without the document being told; the next read must notice by itself.
  objet.reset();
  EXPECT_EQ(n->NodeData(), nullptr);
  // An address, a forged or unreadable number: nothing.
  for (const char16_t *texte : {u"7fff12345678", u"ffffffffffffffff", u"zz", u"0"}) {
    SCOPED_TRACE(QString::fromUtf16(texte).toStdString());
    n = Premier(d, u"<span tobject=\""_s + QString::fromUtf16(texte) + u"\">x</span>"_s);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->NodeData(), nullptr);
  }
  // The new object may well land at the address just freed. Its number still differs, so an old
  // tag cannot reach it by accident.
  auto autre = std::make_unique<TObjetNoeudHtml>();
  EXPECT_NE(autre->NumeroNoeudHtml(), numero);  // numbers are never given twice
}

// Writes a picture as an img tag and parses that tag back. The sides 7 and 5 differ so that a swap
// of width and height would show.
TEST(ArbreHtml, UneImageEcriteParPngVersBaliseImgHtmlSeRelitDeLaMemeTaille) {
  TPngImage png;
  png.CreateBlank(2, 8, 7, 5);
  png.SetPixel(3, 2, clRed);
  const QString balise = PngVersBaliseImgHtml(&png, 0, TRect(1, 2, 3, 4), u"i1"_s, u"t"_s);
  ASSERT_FALSE(balise.isEmpty());
  THtmlDocument d;
  auto *img = Premier<THtmlInLine>(d, balise);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->InLineType(), hiImg);
  EXPECT_EQ(img->Rares().FId, u"i1");
  EXPECT_EQ(img->Title(), u"t");
  ASSERT_TRUE(img->Rares().FWicImage);
  EXPECT_EQ(img->Rares().FWicImage->GetWidth(), 7);
  EXPECT_EQ(img->Rares().FWicImage->GetHeight(), 5);
  // The rectangle is given as left 1, top 2, right 3, bottom 4, and the node keeps top, right,
  // bottom, left: hence 2, 3, 4, 1.
  EXPECT_EQ(img->Margins(), (TQuatreCotes{2, 3, 4, 1}));
  // Without a picture the answer is an empty string, not a tag without a source.
  EXPECT_TRUE(PngVersBaliseImgHtml(nullptr, 0, TRect(), QString(), QString()).isEmpty());
}

TEST(ArbreHtml, ChaqueFormatDImageSeDecodeParLesLecteursDImages) {
  // Qt writes no GIF: a 1 x 1 one is given as it is.
  const QByteArray gif =
      QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
  const struct {
    int format;  // index of the data-URI prefix
    const char *ecriture;
    int largeur, hauteur;
  } cas[] = {
      {0, "png", 9, 4}, {1, "jpeg", 9, 4}, {2, nullptr, 1, 1}, {3, "tiff", 9, 4}, {4, "bmp", 9, 4}};
  // Only the size is compared after decoding, which holds for a lossy JPEG as well as for the
  // exact formats.
  QImage image(9, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  THtmlDocument d;
  for (const auto &c : cas) {
    SCOPED_TRACE(c.format);
    QByteArray octets = gif;
    // A null writer name marks the GIF row, which keeps the ready-made bytes and its own 1 x 1
    // size.
    if (c.ecriture) {
      octets.clear();
      QBuffer flux(&octets);
      ASSERT_TRUE(flux.open(QIODevice::WriteOnly));
      ASSERT_TRUE(QImageWriter(&flux, c.ecriture).write(image));
    }
    const QString src =
        QString::fromUtf16(PrefixesImageHtml[c.format]) + QString::fromLatin1(octets.toBase64());
    auto *img = Premier<THtmlInLine>(d, u"<img src=\""_s + src + u"\">"_s);
    ASSERT_NE(img, nullptr);
    // The BMP ends in FBitmap and the other formats in FWicImage. Both are read as TGraphic, and a
    // picture stored in the wrong field gives null here.
    const TGraphic *g = c.format == 4 ? static_cast<const TGraphic *>(img->Rares().FBitmap.get())
                                      : static_cast<const TGraphic *>(img->Rares().FWicImage.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetWidth(), c.largeur);
    EXPECT_EQ(g->GetHeight(), c.hauteur);
  }
}

class TCacheImagesHtml : public TObjetInterfacable, public IGestionCacheImages {
  INTERFACES_OBJET(TCacheImagesHtml, TObjetInterfacable, IGestionCacheImages);

 public:
  TCacheImagesHtml() : TObjetInterfacable(true) { FImage.CreateBlank(2, 8, 6, 3); }
  TQvPngImage *GetImage(const QString &AName) override {
    // The picture stays the cache's own member: the pointer handed out is good only while the
    // cache lives, and null says the name is unknown.
    return AName == u"EnCache" ? &FImage : nullptr;
  }
  void BaliseImageHtml(const QString &, const TRect &, QString &, const QString &,
                       const QString &) override {}
  void AjouterTraitementImage(const QString &, std::shared_ptr<ITraitementImage>) override {}
  QString CleImage(const QString &) override { return {}; }
  void Purger() override {}

 private:
  TQvPngImage FImage;
};

TEST(ArbreHtml, UneImageParResourceidVientDuCacheOuNExistePas) {
  THtmlDocument d;
  // Without the image-cache service, and without such a resource, there is no picture.
  auto *img = Premier<THtmlInLine>(d, u"<img resourceid=\"EnCache\">"_s);
  ASSERT_NE(img, nullptr);
  // The resource name is kept on the node even when no picture answers to it.
  EXPECT_EQ(img->Rares().FResourceName, u"EnCache");
  EXPECT_FALSE(img->Rares().FPngImage || img->Rares().FBitmap || img->Rares().FJpegImage ||
               img->Rares().FWicImage);

  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The dictionary is shared by the whole process, so the service added here serves each document
  // parsed until it is taken out at the end of the test.
  services.Ajouter<IGestionCacheImages>(CreerInterface<IGestionCacheImages, TCacheImagesHtml>());
  img = Premier<THtmlInLine>(d, u"<img resourceid=\"EnCache\">"_s);
  ASSERT_TRUE(img && img->Rares().FPngImage);
  EXPECT_EQ(img->Rares().FPngImage->GetWidth(), 6);
  EXPECT_EQ(img->Rares().FPngImage->GetHeight(), 3);
  // Printing shows a cached PNG as a bitmap on the background.
  d.SetHTMLString(u"<img resourceid=\"EnCache\">"_s);
  // Print mode has to be set between loading the source and preparing it, since the kind of
  // picture is settled while the tree is built. Premier prepares at once and cannot be used for
  // this step.
  d.SetPrintMode(true);
  d.PrepareDocument();
  img = static_cast<THtmlInLine *>(d.FlatChildNodes().front());
  ASSERT_TRUE(img->Rares().FBitmap);
  EXPECT_EQ(img->Rares().FBitmap->GetWidth(), 6);
  EXPECT_FALSE(img->Rares().FPngImage);
  img = Premier<THtmlInLine>(d, u"<img resourceid=\"Absente\">"_s);
  ASSERT_NE(img, nullptr);
  EXPECT_FALSE(img->Rares().FPngImage || img->Rares().FBitmap || img->Rares().FJpegImage ||
               img->Rares().FWicImage);
  // Taken out so that later tests find no cache service, as the first half of this one expects.
  services.SupprimerExtension(IGestionCacheImages::IID);
}

// A picture that cannot be read, a metafile or a type that is no image leaves the img node in the
// tree with all four picture fields empty.
TEST(ArbreHtml, UneImageIllisibleOuUnMetafichierEstAbandonne) {
  THtmlDocument d;
  // The 40 filler bytes place " EMF" at offset 40, where the header of an enhanced metafile
  // carries its signature.
  const QString emf =
      QString::fromLatin1(QByteArray(40, 'x').append(" EMF").append(20, 'y').toBase64());
  for (const QString &src : {u"data:image/png;base64,AAAA"_s, u"data:image/x-emf;base64,"_s + emf,
                             u"data:image/x-wmf;base64,183Gmg=="_s,
                             u"data:text/plain;base64,QQ=="_s, u"data:image/bmp;base64,Qk0="_s}) {
    SCOPED_TRACE(src.toStdString());
    auto *img = Premier<THtmlInLine>(d, u"<img src=\""_s + src + u"\">"_s);
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->Rares().FWicImage || img->Rares().FBitmap || img->Rares().FPngImage ||
                 img->Rares().FJpegImage);
  }
}

// The source nests 100'000 times but the tree stops deepening at ProfondeurMaxHtml. The innermost
// text must still be there, reading must not exhaust the stack, and neither must freeing.
TEST(ArbreHtml, UnDocumentProfondDeCentMilleNiveauxSeLitEtSeLibere) {
  const struct {
    const char *ouverture, *fermeture;
  } motifs[] = {{"<span>", "</span>"},
                {"<div>", "</div>"},
                {"<ul><li>", "</li></ul>"},
                {"<table><tr><td>", "</td></tr></table>"}};
  for (const auto &motif : motifs) {
    SCOPED_TRACE(motif.ouverture);
    const QString source = SourceImbriquee(motif.ouverture, motif.fermeture, 100'000);
    auto d = std::make_unique<THtmlDocument>();
    d->SetHTMLString(source);
    ASSERT_TRUE(d->PrepareDocument());
    int profondeurMax = 0;
    for (THtmlContent *n : d->FlatChildNodes()) {
      profondeurMax = std::max(profondeurMax, n->Profondeur());
      // Run on each node of the deep tree, so that style inheritance is tried at the greatest
      // depth too.
      n->InheritStyles();
    }
    EXPECT_EQ(profondeurMax, ProfondeurMaxHtml);
    const auto &plate = d->FlatChildNodes();
    EXPECT_TRUE(std::any_of(plate.begin(), plate.end(), [](THtmlContent *n) {
      return n->TypeToString() == u"txt" && static_cast<THtmlInLine *>(n)->ClearText() == u"fond";
    }));
    d.reset();  // freed without recursion
  }
}
