// The rich edit: lines over the native document, positions counting a line end as one
// character, attributes of the selection (colour, bold, a wavy underline) drawn where they were
// set, the place of a character, and frozen updates telling one change at the end; the
// underlines laid while the undo is suspended, the OLE callback's say on pasting and on the
// context menu, the word-break moves and the bars kept in the non-client area.
#include <gtest/gtest.h>

#include <vector>

#include <QMenu>
#include <QMimeData>
#include <QTextEdit>

#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/DepotFichiers.h"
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

// Pixels of the colour under the characters [ADebut, AFin) of the first line, below their top.
int PixelsSous(TRichEdit *r, const QImage &image, int ADebut, int AFin,
               bool (*AEstCouleur)(const QColor &)) {
  const int x0 = r->PosFromChar(ADebut).X, x1 = r->PosFromChar(AFin).X;
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
      if (AEstCouleur(QColor(image.pixel(x, y)))) ++n;
  return n;
}
// The wavy line is drawn smoothed: its pixels are red blended with the background.
bool Rouge(const QColor &c) {
  return c.red() - std::max(c.green(), c.blue()) > 80 && std::abs(c.green() - c.blue()) < 40;
}
bool Magenta(const QColor &c) {
  return std::min(c.red(), c.blue()) - c.green() > 80 && std::abs(c.red() - c.blue()) < 40;
}

TEST(SaisieRiche, UnSoulignementPoseAnnulationSuspendueSeDessineSansEntrerDansLHistorique) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  r->SetText(QStringLiteral("MMMM MMMM MMMM"));
  r->SetFocus();
  r->SetSelStart(14);
  outils::Touche(r, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  ASSERT_EQ(r->GetText(), QStringLiteral("MMMM MMMM MMMMx"));

  ITextDocument *doc = r->GetDocumentTexte();
  TTextAttributes *a = r->GetSelAttributes();
  doc->Undo(tomSuspend);
  r->SetSelStart(0);
  r->SetSelLength(4);
  a->SetSoulignement(TSoulignement::Pointille);
  a->SetCouleurSoulignement(CouleurSoulignementMagenta);
  r->SetSelStart(5);
  r->SetSelLength(4);
  a->SetSoulignement(TSoulignement::Ondule);
  a->SetCouleurSoulignement(CouleurSoulignementRouge);
  doc->Undo(tomResume);
  r->SetSelStart(0);
  r->SetSelLength(4);
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Pointille);
  EXPECT_EQ(a->GetCouleurSoulignement(), CouleurSoulignementMagenta);
  EXPECT_EQ(r->GetText(), QStringLiteral("MMMM MMMM MMMMx")) << "formatting, not text";

  r->SetSelStart(15);
  QImage image = standards::Capture(*r);
  EXPECT_GT(PixelsSous(r, image, 0, 4, Magenta), 5);
  EXPECT_EQ(PixelsSous(r, image, 0, 4, Rouge), 0);
  EXPECT_GT(PixelsSous(r, image, 5, 9, Rouge), 5);
  EXPECT_EQ(PixelsSous(r, image, 5, 9, Magenta), 0);
  EXPECT_EQ(PixelsSous(r, image, 10, 14, Rouge) + PixelsSous(r, image, 10, 14, Magenta), 0);

  // The one undo step left is the typing; the underlines stay.
  r->Undo();
  EXPECT_EQ(r->GetText(), QStringLiteral("MMMM MMMM MMMM"));
  EXPECT_FALSE(r->GetCanUndo());
  r->SetSelStart(5);
  r->SetSelLength(4);
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Ondule);

  // They follow their characters when text goes in before them.
  r->SetSelStart(0);
  r->SetSelText(QStringLiteral("ab"));
  r->SetSelStart(7);
  r->SetSelLength(4);
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Ondule);
  EXPECT_EQ(a->GetCouleurSoulignement(), CouleurSoulignementRouge);
  r->SetSelStart(0);
  r->SetSelLength(2);
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Aucun) << "what is typed comes without one";

  // Cleared the same way, they no longer show.
  doc->Undo(tomSuspend);
  r->SelectAll();
  a->SetSoulignement(TSoulignement::Aucun);
  doc->Undo(tomResume);
  r->SetSelStart(0);
  image = standards::Capture(*r);
  EXPECT_EQ(PixelsSous(r, image, 0, 16, Rouge) + PixelsSous(r, image, 0, 16, Magenta), 0);
}

TEST(SaisieRiche, LesValeursHorsDomaineDuDocumentEtDesCouleursLevent) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  r->SetText(QStringLiteral("abc"));
  EXPECT_THROW(r->GetDocumentTexte()->Undo(tomResume), EOleError) << "nothing suspended";
  EXPECT_THROW(r->GetDocumentTexte()->Undo(-3), EOleError);
  r->SelectAll();
  EXPECT_THROW(r->GetSelAttributes()->SetCouleurSoulignement(9), ERangeError);
  EXPECT_THROW(r->GetSelAttributes()->SetCouleurSoulignement(-1), ERangeError);
  // Outside a suspension the underline is the characters' own formatting, undone as such.
  r->GetSelAttributes()->SetSoulignement(TSoulignement::Pointille);
  r->GetSelAttributes()->SetCouleurSoulignement(CouleurSoulignementBleu);
  EXPECT_EQ(r->GetSelAttributes()->GetSoulignement(), TSoulignement::Pointille);
  EXPECT_EQ(r->GetSelAttributes()->GetCouleurSoulignement(), CouleurSoulignementBleu);
  EXPECT_TRUE(r->GetCanUndo());
}

TEST(SaisieRiche, LesDeplacementsParMotSArretentAuxDebutsDeMots) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  // 0123456789012345678
  // "l'été,  très\r\nbeau" : positions count the line end as one.
  r->SetText(QStringLiteral("l'été,  très\r\nbeau"));
  struct Cas {
    int code, depuis, attendu;
  };
  const Cas cas[] = {
      // An apostrophe belongs to its word; the comma is a word of its own.
      {WB_MOVEWORDLEFT, 4, 0},   {WB_MOVEWORDLEFT, 6, 5},    {WB_MOVEWORDLEFT, 8, 5},
      {WB_MOVEWORDLEFT, 7, 5},   {WB_MOVEWORDLEFT, 0, 0},    {WB_MOVEWORDLEFT, 13, 8},
      {WB_MOVEWORDRIGHT, 2, 5},  {WB_MOVEWORDRIGHT, 5, 8},   {WB_MOVEWORDRIGHT, 6, 8},
      {WB_MOVEWORDRIGHT, 9, 13}, {WB_MOVEWORDRIGHT, 15, 17}, {WB_MOVEWORDRIGHT, 99, 17},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(testing::Message() << c.code << " depuis " << c.depuis);
    EXPECT_EQ(r->FindWordBreak(c.code, c.depuis), c.attendu);
  }
  EXPECT_THROW(r->FindWordBreak(1, 0), EArgumentException);
}

namespace {
// Answers as told and notes what it was asked.
class TRappelEssai final : public IRichEditOleCallback {
 public:
  HRESULT Reponse = S_OK;
  std::vector<QString> Offres;
  std::vector<TRecoOperation> Operations;
  std::vector<Word> Menus;
  TCustomRichEdit *Edit = nullptr;
  HRESULT QueryAcceptData(const QMimeData *AData, Word &AFormat, TRecoOperation AReco,
                          bool) override {
    EXPECT_EQ(AFormat, CF_UNICODETEXT);
    Offres.push_back(AData->text());
    Operations.push_back(AReco);
    if (Reponse == S_FALSE && Edit) Edit->SetSelText(AData->text().toUpper());
    return Reponse;
  }
  HRESULT GetClipboardData(int, int, TRecoOperation, QMimeData *&AData) override {
    AData = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContextMenu(Word ASelType, QMenu *&AMenu) override {
    Menus.push_back(ASelType);
    AMenu = nullptr;
    return S_FALSE;
  }
};
}  // namespace

TEST(SaisieRiche, LeRappelDecideDuCollage) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  auto rappel = std::make_shared<TRappelEssai>();
  rappel->Edit = r;
  r->SetOleCallback(rappel);
  Clipboard()->SetAsText(QStringLiteral("ab"));
  struct Cas {
    HRESULT reponse;
    QString texte;
  };
  // S_OK: the edit pastes; S_FALSE: the callback did (here in capitals); an error other than
  // "not implemented": nothing goes in.
  const Cas cas[] = {{S_OK, QStringLiteral("ab")},
                     {E_NOTIMPL, QStringLiteral("ab")},
                     {S_FALSE, QStringLiteral("AB")},
                     {E_FAIL, QString()}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.reponse);
    r->Clear();
    rappel->Reponse = c.reponse;
    r->PasteFromClipboard();
    EXPECT_EQ(r->GetText(), c.texte);
  }
  EXPECT_EQ(rappel->Offres, std::vector<QString>(4, QStringLiteral("ab")));
  EXPECT_EQ(rappel->Operations, std::vector<TRecoOperation>(4, RECO_PASTE));

  // The context menu is asked for with the kind of selection; S_FALSE leaves it to the edit.
  r->SetText(QStringLiteral("abc"));
  r->SetSelStart(1);
  r->SetSelLength(1);
  r->Perform(WM_CONTEXTMENU, 0, MakeLParam(30, 40));
  r->SetSelLength(0);
  r->Perform(WM_CONTEXTMENU, 0, MakeLParam(30, 40));
  EXPECT_EQ(rappel->Menus, (std::vector<Word>{SEL_TEXT, SEL_EMPTY}));

  r->SetOleCallback(nullptr);
  r->Clear();
  r->PasteFromClipboard();
  EXPECT_EQ(r->GetText(), QStringLiteral("ab"));
}

TEST(SaisieRiche, LesBarresNonClientesRepondentCommeLeBord) {
  auto f = standards::Fenetre();
  TRichEdit *r = NouvelEditRiche(f.get());
  r->SetBorderStyle(bsNone);
  const int hauteurClient = r->GetClientHeight();
  r->SetMargesBarres(15, 20, 1);
  EXPECT_EQ(r->GetClientHeight(), hauteurClient - 37);
  EXPECT_EQ(r->GetClientWidth(), r->GetWidth() - 2);
  const TPoint coin = r->ClientToScreen(TPoint(0, 0));
  const int x = coin.X + 10;
  struct Cas {
    int y;
    LRESULT attendu;
  };
  // Above and below the text: the bars, answered as border.
  const Cas cas[] = {{coin.Y - 5, HTBORDER},
                     {coin.Y + 5, HTCLIENT},
                     {coin.Y + r->GetClientHeight() + 5, HTBORDER}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(r->Perform(WM_NCHITTEST, 0, MakeLParam(x, c.y)), c.attendu);
  }
  // The text's widget leaves the bars free.
  EXPECT_EQ(r->EditeurTexte()->height(), r->GetClientHeight());
  r->SetMargesBarres(0, 0);
  EXPECT_EQ(r->GetClientHeight(), hauteurClient);
  // A click maps to the character under it, the bars taken into account.
  r->SetMargesBarres(15, 20, 1);
  r->SetText(QStringLiteral("abcdef"));
  const TPoint d = r->PosFromChar(3);
  EXPECT_EQ(r->CharFromPos(TPoint(d.X + 1, d.Y + 2)), 3);
}
}  // namespace saisie_riche_test
