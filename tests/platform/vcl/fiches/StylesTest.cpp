/*
 * Loads colour styles written as JSON and checks what activating one changes: the system colours,
 * the application's style sheet and the message that forms receive. The first test takes a style
 * from its file to activation and back; the second feeds in texts that must be refused. The active
 * style is shared by the whole process, so the first test returns to "Windows" before it ends.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/vcl/fiches/Styles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace {
using outils::TestFiches;

using Styles = TestFiches;

TEST_F(Styles, ChangerDeStyleChangeClHighlightEtRepeintLesFiches) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  const QString chemin = dossier.filePath("sombre.json");
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Styles stay loaded for the process: each run of the test loads its own.
  static int essai = 0;
  const QString nom = QString("Sombre essai %1").arg(++essai);
  f.write(QString(R"({"nom": "%1", "couleurs": {"clHighlight": "#102030"},
                     "feuilleDeStyle": "QMenu { background: #202020; }"})")
              .arg(nom)
              .toUtf8());
  f.close();
  ASSERT_TRUE(TStyleManager::IsValidStyle(chemin));
  // Read before the style is loaded, to compare with the colours during and after it.
  const TColorRef avant = ColorToRGB(clHighlight);
  const TColorRef fondAvant = ColorToRGB(clBtnFace);
  std::unique_ptr<TForm> fiche(outils::NouvelleFiche(nullptr, "f"));
  int changements = 0;
  // The previous handler is copied into the lambda before being replaced, so every message still
  // reaches it after the count.
  fiche->WindowProc = [&, defaut = fiche->WindowProc](TMessage &m) {
    if (m.Msg == CM_SYSCOLORCHANGE) ++changements;
    defaut(m);
  };
  TStyleServicesHandle style = TStyleManager::LoadFromFile(chemin);
  EXPECT_THROW(TStyleManager::LoadFromFile(chemin), EDuplicateStyleException);
  // The upper-case name shows that the lookup ignores case.
  TStyleManager::SetStyle(nom.toUpper());
  EXPECT_EQ(TStyleManager::ActiveStyle(), style);
  EXPECT_TRUE(TStyleManager::IsCustomStyleActive());
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(ColorToRGB(clBtnFace), fondAvant) << "a colour not given keeps the default";
  EXPECT_EQ(qApp->styleSheet(), "QMenu { background: #202020; }");
  // Exactly one: neither loading the style nor the refused duplicate may notify the form.
  EXPECT_EQ(changements, 1);

  ASSERT_TRUE(TStyleManager::TrySetStyle("Windows"));
  EXPECT_EQ(ColorToRGB(clHighlight), avant);
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_FALSE(TStyleManager::TrySetStyle("Inconnu"));
}

TEST_F(Styles, UnTexteQuiNEstPasUnStyleEstRefuse) {
  // In order: not JSON, no name, a colour name that a style may not set, and a value that is not a
  // colour.
  for (const char *texte :
       {"pas du json", R"({"couleurs": {}})", R"({"nom": "X", "couleurs": {"clRed": "#FF0000"}})",
        R"({"nom": "X", "couleurs": {"clHighlight": "pas une couleur"}})"}) {
    SCOPED_TRACE(texte);
    EXPECT_THROW(TStyleManager::Charger(texte), ECustomStyleException);
  }
}
}  // namespace
