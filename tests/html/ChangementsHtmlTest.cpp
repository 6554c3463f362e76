// A change made through the document's public interface after a paint: the next paint shows,
// pixel for pixel, what a document given the same change before its first paint shows; and what
// the paint's context says of the caller's state (a control under the pointer) shows without
// touching the node's own colours.
#include <gtest/gtest.h>

#include <functional>

#include <QImage>

#include "core/systeme/OptionsDynamiques.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

using namespace Qt::StringLiterals;

namespace changements_html_test {

constexpr int W = 200, H = 90;

QImage Peindre(THtmlDocument &ADoc, TBitmap &AImage, const TContextePeinture &AContexte = {}) {
  TypeDrawErrors erreurs;
  ADoc.Draw(*AImage.GetCanvas(), Rect(0, 0, W, H), {}, erreurs, AContexte);
  return AImage.Image().copy();
}

template <class T>
T *Premier(THtmlDocument &ADoc, const std::function<bool(const THtmlContent &)> &AEst) {
  for (THtmlContent *n : ADoc.FlatChildNodes())
    if (AEst(*n)) return static_cast<T *>(n);
  return nullptr;
}

THtmlInLine *Inline(THtmlDocument &ADoc, TypeHtmlInLine AType) {
  return Premier<THtmlInLine>(
      ADoc, [&](const THtmlContent &n) { return THtmlDocument::TestInLineType(&n, {AType}); });
}

THtmlInLine *Texte(THtmlDocument &ADoc, const QString &ATexte) {
  return Premier<THtmlInLine>(ADoc, [&](const THtmlContent &n) {
    return THtmlDocument::TestInLineType(&n, {hiText}) &&
           static_cast<const THtmlInLine &>(n).ClearText() == ATexte;
  });
}

class ChangementsHtml : public ::testing::Test {
 protected:
  void TearDown() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = false; }
};

// The inherited settings of an inline container's text, a table's measure kept between passes
// (for its width, whatever its content or line spacing), an aligned block's lines and a heading
// cell's theme colours were each worked out once, before the change.
TEST_F(ChangementsHtml, UnChangementApresUnePeintureDonneLImageDUnDocumentNeuf) {
  const QString span = u"<span>ab <b>cd</b></span> ef"_s;
  const auto styleDuSpan = [](const char *APropriete, const char *AValeur) {
    return [=](THtmlDocument &d) {
      Inline(d, hiSpan)->ApplyStyleDeclaration(QString::fromLatin1(APropriete),
                                               QString::fromLatin1(AValeur));
    };
  };
  const struct {
    const char *nom;
    QString source;
    std::function<void(THtmlDocument &)> changer;
  } cas[] = {
      {"couleur d'un conteneur", span, styleDuSpan("color", "#c03010")},
      {"fond d'un conteneur", span, styleDuSpan("background-color", "#f0e0a0")},
      {"taille d'un conteneur", span, styleDuSpan("font-size", "14pt")},
      {"graisse d'un conteneur", span, styleDuSpan("font-weight", "bold")},
      {"couleur du document", span, [](THtmlDocument &d) { d.SetColorFont(0x2050C0); }},
      {"texte d'une cellule", u"<table border=\"1\"><tr><td>a<td>b</table>"_s,
       [](THtmlDocument &d) { Texte(d, u"b"_s)->SetClearText(u"bien plus long"_s); }},
      {"interligne d'une table", u"<table border=\"1\"><tr><td>a<td>b</table>"_s,
       [](THtmlDocument &d) { d.SetLineSpacing(lsLarge); }},
      {"texte d'un bloc centre", u"<p style=\"text-align:center\">ab</p>"_s,
       [](THtmlDocument &d) { Texte(d, u"ab"_s)->SetClearText(u"abcdef ghij"_s); }},
      {"theme d'une cellule d'en-tete", u"<table><tr><th>titre</th></tr></table>"_s,
       [](THtmlDocument &) { OptionsLibrairies().GestionThemesVCL.ModeSombre = true; }},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
    TBitmap image(W, H);
    image.SetPixelFormat(pf32bit);
    THtmlDocument peint;
    peint.SetHTMLString(c.source);
    const QImage avant = Peindre(peint, image);
    c.changer(peint);
    const QImage apres = Peindre(peint, image);

    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
    THtmlDocument neuf;
    neuf.SetHTMLString(c.source);
    neuf.PrepareDocument();
    c.changer(neuf);
    const QImage attendue = Peindre(neuf, image);
    EXPECT_NE(attendue, avant) << "the change shows";
    EXPECT_EQ(apres, attendue);
  }
}

// A heading cell selected on a background of its own takes no padding from its table: the
// table measured with the padding the cell had before may not stand.
TEST_F(ChangementsHtml, UneCelluleSelectionneeSurUnFondApresUnRembourrageDeSaTable) {
  const QString source = u"<table><tr><th>ss</th></tr></table>"_s;
  const auto rembourrer = [](THtmlDocument &d) {
    d.FlatChildNodes().at(0)->ApplyAttribute(ahCellPadding, u"2"_s);
  };
  const auto selection = [](THtmlDocument &d) {
    TContextePeinture c;
    c.Selections.push_back({d.FlatChildNodes().at(2), 0x2050C0});
    return c;
  };
  TBitmap image(W, H);
  image.SetPixelFormat(pf32bit);
  THtmlDocument peint;
  peint.SetHTMLString(source);
  Peindre(peint, image);
  rembourrer(peint);
  Peindre(peint, image);
  const QImage apres = Peindre(peint, image, selection(peint));

  THtmlDocument neuf;
  neuf.SetHTMLString(source);
  neuf.PrepareDocument();
  rembourrer(neuf);
  EXPECT_EQ(apres, Peindre(neuf, image, selection(neuf)));
}

// A heading cell's centred lines measured by a paint whose bottom cut them are not all its
// lines: a taller paint afterwards shows every line, as a first paint at that height does.
TEST_F(ChangementsHtml, UneCelluleCoupeeParUnePeintureBasseSeMontreEntiereEnsuite) {
  const QString source = u"<th>ab?</p>4p>ab le ab le ab le ab le"_s;
  TBitmap image(W, H);
  image.SetPixelFormat(pf32bit);
  const auto peindre = [&](THtmlDocument &ADoc, int AHauteur) {
    image.GetCanvas()->GetBrush()->SetStyle(bsSolid);
    image.GetCanvas()->GetBrush()->SetColor(clWhite);
    image.GetCanvas()->FillRect(Rect(0, 0, W, H));
    TypeDrawErrors erreurs;
    ADoc.Draw(*image.GetCanvas(), Rect(0, 0, 55, AHauteur), {}, erreurs, {});
    return image.Image().copy();
  };
  THtmlDocument peint;
  peint.SetHTMLString(source);
  const QImage basse = peindre(peint, 43);
  const QImage haute = peindre(peint, 75);

  THtmlDocument neuf;
  neuf.SetHTMLString(source);
  const QImage attendue = peindre(neuf, 75);
  EXPECT_NE(attendue, basse) << "the low paint cuts lines";
  EXPECT_EQ(haute, attendue);
}

// The pointer over a text input frames it in the selection colour; its value keeps the node's
// colour, never the selection's text colour (white on the input's white background).
TEST_F(ChangementsHtml, UneSaisieSurvoleeGardeSaValeurLisible) {
  THtmlDocument doc;
  doc.SetHTMLString(u"<input type=\"text\" value=\"valeur\">"_s);
  TBitmap image(W, H);
  image.SetPixelFormat(pf32bit);
  const QImage repos = Peindre(doc, image);
  TContextePeinture survol;
  survol.Over = Inline(doc, hiInput);
  const QImage survolee = Peindre(doc, image, survol);
  const TRect boite = doc.FlatChildNodes().at(0)->Rects().at(0);
  ASSERT_GT(boite.Width(), 6);
  EXPECT_NE(survolee, repos) << "the frame shows the pointer";
  // Inside the frame, the value and its background are the same.
  const QRect dedans(boite.Left + 2, boite.Top + 2, boite.Width() - 4, boite.Height() - 4);
  EXPECT_EQ(survolee.copy(dedans), repos.copy(dedans));
  EXPECT_EQ(Peindre(doc, image), repos) << "the pointer gone, the picture is the first";
}

}  // namespace changements_html_test
