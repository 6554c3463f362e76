// Hints marked as HTML are laid out by the HTML document within their width, plain ones by the
// toolkit's window, and the application's hint window class becomes the HTML one.
#include <gtest/gtest.h>

#include "controls/html/BulleHtml.h"
#include "html/QvDrawHTML.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace bulle_html_test {
class BulleHtml : public outils::TestFiches {};

TEST_F(BulleHtml, UneBulleMarqueeEstMiseEnPageParLeDocumentDansSaLargeur) {
  THintWindowHtml bulle(nullptr);
  const QString html = QStringLiteral(
      "<velmohtml!>[120]<b>Gras</b> et un texte assez long "
      "pour passer à la ligne plusieurs fois");
  const TRect r = bulle.CalcHintRect(1000, html, nullptr);
  EXPECT_LE(r.Width(), 124);
  const TRect ligne =
      bulle.CalcHintRect(1000, QStringLiteral("<velmohtml!>[120]<b>Gras</b>"), nullptr);
  EXPECT_GT(r.Height(), 2 * ligne.Height()) << "the long text wraps within 120 pixels";
  bulle.ActivateHint(TRect(10, 10, 10 + r.Width(), 10 + r.Height()), html);
  ASSERT_NE(bulle.GetDocumentHtml(), nullptr);
  EXPECT_TRUE(bulle.GetDocumentHtml()->HTMLString().startsWith(QStringLiteral("<b>Gras</b>")));
  bulle.Repaint();

  const QString simple = QStringLiteral("<b>pas du HTML</b>");
  THintWindow ordinaire(nullptr);
  EXPECT_EQ(bulle.CalcHintRect(300, simple, nullptr), ordinaire.CalcHintRect(300, simple, nullptr));
  bulle.ActivateHint(TRect(10, 10, 200, 30), simple);
  EXPECT_EQ(bulle.GetDocumentHtml(), nullptr);
  bulle.ReleaseHandle();
}

TEST_F(BulleHtml, LInstallationEnFaitLaClasseDesBullesDeLApplication) {
  InstallerBulleHtml();
  ASSERT_TRUE(app.HintWindowClass);
  std::unique_ptr<THintWindow> bulle(app.HintWindowClass());
  EXPECT_NE(dynamic_cast<THintWindowHtml *>(bulle.get()), nullptr);
}
}  // namespace bulle_html_test
