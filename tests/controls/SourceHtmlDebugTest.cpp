// The source debugger's text rules: one tag per line indented by level, and the string literal.
#include <gtest/gtest.h>

#include "controls/html/QvHTMLMemoDebug.h"

namespace source_html_debug_test {
TEST(SourceHtmlDebug, UneLigneDeBalisesDonneSixLignesIndentees) {
  EXPECT_EQ(IndenterSourceHtml(QStringLiteral("<div><p>a</p><br/></div>")),
            QStringLiteral("<div>\r\n  <p>\r\n    a\r\n  </p>\r\n  <br/>\r\n</div>"));
  // Tabs go, runs of spaces become one, empty lines are dropped.
  EXPECT_EQ(IndenterSourceHtml(QStringLiteral("\t<b>un   deux</b>\r\n\r\n")),
            QStringLiteral("<b>\r\n  un deux\r\n</b>"));
  // A stray closing tag never indents below column 0.
  EXPECT_EQ(IndenterSourceHtml(QStringLiteral("</i>x")), QStringLiteral("</i>\r\nx"));
}

TEST(SourceHtmlDebug, LeLitteralCiteChaqueLigneEtGardeLesApostrophes) {
  EXPECT_EQ(ConvertirEnLitteral(QStringLiteral("<p>\r\n  l'a\r\n</p>")),
            QStringLiteral("  '<p>'\r\n+ '  l'a'\r\n+ '</p>';"));
}
}  // namespace source_html_debug_test
