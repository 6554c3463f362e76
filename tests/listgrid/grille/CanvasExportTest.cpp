// The recording canvas: texts joined for the copy, the area covered for the column width, texts
// and HTML for the cell description, pictures as elements of the cell on the side they were
// drawn, and nothing recorded by lines, shapes and fills. Texts are measured on a bitmap's canvas
// in Arial 8 (drawn by Liberation Sans).
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/QvPNGImage.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {

class CanvasExport : public ::testing::Test {
 protected:
  void SetUp() override {
    FSource.SetSize(50, 20);
    FSource.GetCanvas()->GetFont()->SetName(QStringLiteral("Arial"));
    FSource.GetCanvas()->GetFont()->SetSize(8);
  }
  TCanvas *Source() { return FSource.GetCanvas(); }
  TSize Taille(const QString &ATexte) { return Source()->TextExtent(ATexte); }
  std::unique_ptr<TCanvasExportCSV> Canvas(TModeExport AMode, int APicPadding = 0) {
    auto c = std::make_unique<TCanvasExportCSV>(Source(), 2, APicPadding, AMode);
    c->PrepareNextCellExportCSV(Rect(0, 0, 200, 18));
    return c;
  }

  TBitmap FSource;
};

TEST_F(CanvasExport, LesTextesSontRognesEtJointsParUnBlanc) {
  struct TCas {
    std::vector<QString> Textes;
    QString Attendu;
  };
  const std::vector<TCas> cas = {
      {{"a ", " b"}, "a b"},
      {{"  ", "\t", "\r\n"}, ""},
      {{" un\t", "", "deux  ", " trois"}, "un deux trois"},
  };
  for (const TModeExport mode : {meCSV, meInfosCell}) {
    for (const TCas &c : cas) {
      auto canvas = Canvas(mode);
      for (const QString &t : c.Textes) canvas->TextOut(3, 4, t);
      EXPECT_EQ(canvas->GetTexte(), c.Attendu) << c.Textes.size();
      EXPECT_EQ(canvas->GetWidth(), 0) << "nothing measured";
    }
  }
  // Every way a painter writes text is recorded.
  auto canvas = Canvas(meCSV);
  canvas->TextRect(Rect(0, 0, 10, 10), 5, 5, QStringLiteral("un"));
  TRect r = Rect(0, 0, 10, 10);
  QString texte = QStringLiteral("deux");
  canvas->TextRect(r, texte, DT_SINGLELINE);
  canvas->TextOut(0, 0, QStringLiteral("trois"));
  EXPECT_EQ(canvas->GetTexte(), QStringLiteral("un deux trois"));
  // The next cell starts empty.
  canvas->PrepareNextCellExportCSV(Rect(0, 18, 200, 36));
  EXPECT_TRUE(canvas->GetTexte().isEmpty());
}

TEST_F(CanvasExport, LaLargeurSuitLaPlaceDesTextes) {
  const QString a = QStringLiteral("Bonjour"), b = QStringLiteral("tout le monde");
  const TSize ta = Taille(a), tb = Taille(b);
  const int h0 = Taille(QStringLiteral("0")).cy;
  struct TCas {
    const char *Nom;
    TPoint PositionB;
    int Attendue;
  };
  const std::vector<TCas> cas = {
      // Drawn over each other: the painter shifts one, so both are counted, a digit's height
      // apart.
      {"au meme endroit", {4, 2}, ta.cx + tb.cx + h0},
      {"cote a cote", {4 + ta.cx + 6, 2}, ta.cx + 6 + tb.cx},
      {"l'un sous l'autre", {4, 2 + ta.cy}, std::max(ta.cx, tb.cx)},
  };
  for (const TCas &c : cas) {
    auto canvas = Canvas(meCalcSize);
    const TSize mesure = canvas->AjouterTexte(4, 2, a);
    EXPECT_EQ(mesure.cx, ta.cx) << c.Nom;
    canvas->TextOut(c.PositionB.X, c.PositionB.Y, b);
    // The leftmost X drawn counts from the cell's left.
    EXPECT_EQ(canvas->GetWidth(), c.Attendue + 4) << c.Nom;
    EXPECT_TRUE(canvas->GetTexte().isEmpty()) << c.Nom;
  }
  // Blanks are not measured.
  auto canvas = Canvas(meCalcSize);
  EXPECT_EQ(canvas->AjouterTexte(4, 2, QStringLiteral("   ")).cx, 0);
  EXPECT_EQ(canvas->GetWidth(), 0);
}

TEST_F(CanvasExport, LaMesureGardeLaPoliceDeLaSourceALaCreation) {
  const QString t = QStringLiteral("Largeur mesurée");
  const TSize attendue = Taille(t);
  auto canvas = Canvas(meCalcSize);
  // The painter changes fonts on the recording canvas; the grid's canvas moves on too.
  canvas->GetFont()->SetSize(20);
  Source()->GetFont()->SetSize(16);
  Source()->GetFont()->SetStyle({fsBold});
  EXPECT_EQ(canvas->TextExtent(t).cx, attendue.cx);
  EXPECT_EQ(canvas->TextWidth(t), attendue.cx);
  EXPECT_EQ(canvas->TextHeight(t), attendue.cy);
  // A new cell gives the painter the font of the creation back.
  canvas->PrepareNextCellExportCSV(Rect(0, 0, 100, 18));
  EXPECT_EQ(canvas->GetFont()->GetSize(), 8);
  EXPECT_EQ(canvas->GetFont()->GetName(), QStringLiteral("Arial"));
}

TEST_F(CanvasExport, UnTexteAvantUnFragmentHtmlEstEncodeDerriereLeMarqueur) {
  auto canvas = Canvas(meCalcInfoCell);
  canvas->TextOut(0, 0, QStringLiteral(" a<b & \"c\" "));
  EXPECT_EQ(canvas->GetTexte(), QStringLiteral("a<b & \"c\"")) << "plain until HTML comes";
  const int largeur = canvas->ZoneCouverte().Width();
  EXPECT_GT(largeur, 0);
  canvas->AjouterHtml(QStringLiteral("<b>gras</b>"));
  canvas->TextOut(0, 0, QStringLiteral("x>y"));
  EXPECT_EQ(
      canvas->GetTexte(),
      QStringLiteral("<velmohtml!>[%1]a&lt;b &amp; &quot;c&quot; <b>gras</b> x&gt;y").arg(largeur))
      << "a text after the HTML is encoded and not measured";
  EXPECT_EQ(canvas->InfoCell().FDrawCell, dwHtml);
  // HTML is only recorded when a cell is described.
  for (const TModeExport mode : {meCSV, meCalcSize, meInfosCell}) {
    auto autre = Canvas(mode);
    autre->TextOut(0, 0, QStringLiteral("a<b"));
    autre->AjouterHtml(QStringLiteral("<b>gras</b>"));
    EXPECT_FALSE(autre->GetTexte().contains(QStringLiteral("gras"))) << int(mode);
    EXPECT_FALSE(autre->InfoCell().Initialized()) << int(mode);
  }
}

TEST_F(CanvasExport, LignesFormesEtRemplissagesNeChangentRien) {
  const std::vector<std::function<void(TCanvas &)>> dessins = {
      [](TCanvas &c) {
        c.MoveTo(0, 0);
        c.LineTo(300, 40);
      },
      [](TCanvas &c) { c.Rectangle(0, 0, 300, 40); },
      [](TCanvas &c) { c.Ellipse(0, 0, 300, 40); },
      [](TCanvas &c) { c.RoundRect(0, 0, 300, 40, 4, 4); },
      [](TCanvas &c) { c.FillRect(Rect(0, 0, 300, 40)); },
      [](TCanvas &c) { c.FrameRect(Rect(0, 0, 300, 40)); },
      [](TCanvas &c) { c.SetPixel(250, 30, clRed); },
  };
  for (const TModeExport mode : {meCSV, meCalcSize, meCalcInfoCell, meInfosCell}) {
    auto canvas = Canvas(mode);
    canvas->TextOut(10, 2, QStringLiteral("texte"));
    const QString texte = canvas->GetTexte();
    const int largeur = canvas->GetWidth();
    const TRect zone = canvas->ZoneCouverte();
    for (const auto &dessiner : dessins) dessiner(*canvas);
    EXPECT_EQ(canvas->GetTexte(), texte) << int(mode);
    EXPECT_EQ(canvas->GetWidth(), largeur) << int(mode);
    EXPECT_EQ(canvas->ZoneCouverte(), zone) << int(mode);
    EXPECT_FALSE(canvas->HandleAllocated()) << int(mode);
    EXPECT_EQ(canvas->GetHandle(), nullptr) << int(mode);
  }
}

TEST_F(CanvasExport, UnPngDesRessourcesVaAGaucheAvantLeTexteADroiteApres) {
  TQvPngImage fleche;
  fleche.SetSize(16, 12);
  fleche.SetNomRessource(QStringLiteral("Fleche"));
  TPngImage anonyme;
  anonyme.SetSize(16, 12);

  auto avant = Canvas(meCalcInfoCell, 3);
  avant->Draw(4, 2, &fleche);
  avant->TextOut(24, 2, QStringLiteral("texte"));
  ASSERT_EQ(avant->InfoCell().FLeftElementInfos->size(), 1u);
  EXPECT_TRUE(avant->InfoCell().FRightElementInfos->empty());
  const TElementInfo &e = (*avant->InfoCell().FLeftElementInfos)[0];
  EXPECT_EQ(e.FKind, pkPng);
  EXPECT_EQ(e.FText, QStringLiteral("Fleche"));
  EXPECT_TRUE(e.FHint.isEmpty());
  EXPECT_EQ(e.FVAlign, taVerticalCenter);
  EXPECT_EQ(avant->Graphic(), &fleche);

  auto apres = Canvas(meCalcInfoCell, 3);
  apres->TextOut(4, 2, QStringLiteral("texte"));
  apres->Draw(60, 2, &fleche, 128);
  EXPECT_TRUE(apres->InfoCell().FLeftElementInfos->empty());
  ASSERT_EQ(apres->InfoCell().FRightElementInfos->size(), 1u);
  EXPECT_EQ((*apres->InfoCell().FRightElementInfos)[0].FText, QStringLiteral("Fleche"));

  // The area of a picture takes the padding on its right; one not from the resources is no
  // element of the cell.
  auto taille = Canvas(meCalcSize, 3);
  taille->Draw(4, 2, &anonyme);
  EXPECT_EQ(taille->GetWidth(), 4 + 16 + 3);
  EXPECT_EQ(taille->Graphic(), &anonyme);
  EXPECT_FALSE(taille->InfoCell().Initialized());
  taille->StretchDraw(Rect(4, 14, 60, 20), &anonyme);
  EXPECT_EQ(taille->GetWidth(), 60);

  // Copying records the picture drawn but no area.
  auto copie = Canvas(meCSV, 3);
  copie->Draw(4, 2, &fleche);
  EXPECT_EQ(copie->Graphic(), &fleche);
  EXPECT_EQ(copie->GetWidth(), 0);
  EXPECT_FALSE(copie->InfoCell().Initialized());
}

}  // namespace
