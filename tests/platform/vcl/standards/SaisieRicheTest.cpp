// The rich edit: lines over the native document, positions counting a line end as one
// character, attributes of the selection (colour, bold, a wavy underline) drawn where they were
// set, the place of a character, and frozen updates telling one change at the end.
#include <gtest/gtest.h>

#include <vector>

#include <QTextEdit>

#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/saisie/SaisieRiche.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace saisie_riche_test {
TRichEdit *NouvelEditRiche(TWinControl *AParent) {
  auto *r = new TRichEdit(AParent);
  r->SetParent(AParent);
  r->SetBounds(0, 0, 280, 180);
  r->SetWordWrap(false);
  r->GetFont()->SetName(QStringLiteral("Courier New"));
  r->GetFont()->SetSize(10);
  return r;
}

TEST(SaisieRiche, LesLignesEtLesPositionsComptentUnCaracterePourUneFinDeLigne) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  r->SetText(QStringLiteral("un\r\ndeux\r\n"));
  EXPECT_EQ(r->GetLines()->GetCount(), 2) << "a last empty line is no line";
  EXPECT_EQ(r->GetLines()->Get(1), QStringLiteral("deux"));
  r->SetSelStart(3);
  r->SetSelLength(4);
  EXPECT_EQ(r->GetSelText(), QStringLiteral("deux"));
  EXPECT_EQ(r->LineFromChar(3), 1);
  EXPECT_EQ(r->LineIndex(1), 3);
  EXPECT_EQ(r->LineIndex(3), -1);
  r->SetCaretPos(TPoint(2, 1));
  EXPECT_EQ(r->GetSelStart(), 5);
  EXPECT_EQ(r->GetCaretPos(), TPoint(2, 1));

  r->GetLines()->Put(0, QStringLiteral("zéro"));
  r->GetLines()->Insert(1, QStringLiteral("mi"));
  r->GetLines()->Add(QStringLiteral("fin"));
  EXPECT_EQ(r->GetText(), QStringLiteral("zéro\r\nmi\r\ndeux\r\nfin"));
  r->GetLines()->Delete(3);
  r->GetLines()->Delete(0);
  EXPECT_EQ(r->GetLines()->VersListe(),
            (QStringList{QStringLiteral("mi"), QStringLiteral("deux")}));
  EXPECT_THROW(r->GetLines()->Get(2), EStringListError);

  // Typing reaches the native editor; Enter makes a new line.
  r->SetFocus();
  r->SetCaretPos(TPoint(2, 0));
  outils::Touche(r, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  outils::Touche(r, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(r->GetText(), QStringLiteral("mi\r\nx\r\ndeux"));
  EXPECT_EQ(r->GetCaretPos(), TPoint(1, 1));
}

TEST(SaisieRiche, LesAttributsDeLaSelectionSontLusRelusEtDessinesLaOuIlsSontPoses) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  r->SetText(QStringLiteral("MMMM\r\nMMMM"));
  r->SetSelStart(5);
  r->SetSelLength(4);
  TTextAttributes *a = r->GetSelAttributes();
  a->SetColor(clRed);
  a->SetStyle(TFontStyles{fsBold});
  a->SetSoulignement(TSoulignement::Ondule);
  EXPECT_EQ(a->GetColor(), clRed);
  EXPECT_TRUE(a->GetStyle().Contains(fsBold));
  EXPECT_TRUE(a->GetStyle().Contains(fsUnderline));
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Ondule);
  a->SetName(QStringLiteral("Arial"));
  a->SetSize(12);
  EXPECT_EQ(a->GetName(), QStringLiteral("Arial"));
  EXPECT_EQ(a->GetSize(), 12);
  a->SetStyle(TFontStyles{fsBold, fsUnderline});
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Ondule) << "the underline kind is kept";

  // The first line keeps the control's font.
  r->SetSelStart(0);
  r->SetSelLength(4);
  EXPECT_EQ(a->GetColor(), r->GetFont()->GetColor());
  EXPECT_TRUE(a->GetStyle().Empty());
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Aucun);
  EXPECT_EQ(a->GetName(), QStringLiteral("Courier New"));

  // Red ink lies only on the second line (the letters and their wavy line).
  r->SetSelStart(0);
  const QImage image = standards::Capture(*r);
  const int basPremiere = r->PosFromChar(5).Y;
  int rougesHaut = 0, rougesBas = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.red() > 160 && c.green() < 90 && c.blue() < 90)
        ++(y < basPremiere ? rougesHaut : rougesBas);
    }
  EXPECT_EQ(rougesHaut, 0);
  EXPECT_GT(rougesBas, 20);
}

TEST(SaisieRiche, LaPlaceDUnCaractereSuitLesLignesEtLesColonnes) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  r->SetText(QStringLiteral("abcd\r\nefgh"));
  const TPoint a = r->PosFromChar(0), c = r->PosFromChar(2), e = r->PosFromChar(5);
  EXPECT_EQ(c.Y, a.Y);
  EXPECT_GT(c.X, a.X);
  EXPECT_EQ(e.X, a.X);
  EXPECT_GT(e.Y, a.Y);
  EXPECT_EQ(r->PosFromChar(100), r->PosFromChar(9)) << "past the end: after the last character";
}

TEST(SaisieRiche, DesLignesGeleesNeDessinentRienEtDonnentUnSeulChangementALaFin) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  r->SetText(QStringLiteral("a\r\nb"));
  std::vector<QString> changes;
  r->OnChange = [&](TComponent *) { changes.push_back(r->GetText()); };
  r->GetLines()->BeginUpdate();
  EXPECT_TRUE(r->GetGele());
  EXPECT_FALSE(r->EditeurTexte()->viewport()->updatesEnabled());
  r->SetText(QStringLiteral("w\r\nb"));
  EXPECT_EQ(r->GetLines()->Get(0), QStringLiteral("w"));
  r->GetLines()->Put(0, QStringLiteral("x"));
  r->SetSelStart(0);
  r->SetSelLength(1);
  r->GetSelAttributes()->SetColor(clBlue);
  r->GetLines()->Add(QStringLiteral("c"));
  EXPECT_TRUE(changes.empty());
  r->GetLines()->EndUpdate();
  EXPECT_FALSE(r->GetGele());
  EXPECT_TRUE(r->EditeurTexte()->viewport()->updatesEnabled());
  EXPECT_EQ(changes, (std::vector<QString>{QStringLiteral("x\r\nb\r\nc")}));
  r->SetSelStart(0);
  EXPECT_EQ(r->GetSelAttributes()->GetColor(), clBlue);
  // The frozen changes were one edit: one undo takes them back together.
  r->Undo();
  EXPECT_EQ(r->GetText(), QStringLiteral("w\r\nb"));
}
}  // namespace saisie_riche_test
