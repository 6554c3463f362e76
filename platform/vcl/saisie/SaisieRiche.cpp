#include "platform/vcl/saisie/SaisieRiche.h"

#include <algorithm>
#include <functional>

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/vcl/saisie/EditeurNatif.h"
#include "platform/vcl/classes/ListeChaines.h"

namespace {
// The face name and the size in points as the program gave them, kept with the characters: the
// editor only knows the family that draws the face and a size in pixels.
constexpr int ProprieteNomPolice = QTextFormat::UserProperty + 1;
constexpr int ProprieteTaillePolice = QTextFormat::UserProperty + 2;

}  // namespace

// The native editor: positions are the document's (one per line end), texts have CR LF.
class TCustomRichEdit::TEditeurRiche final : public TEditeurDocumentQt<QTextEdit> {
 public:
  TEditeurRiche(QWidget *AParent, std::function<void()> AChangement)
      : TEditeurDocumentQt(new QTextEdit(AParent)), changement_(std::move(AChangement)) {
    e_->setFrameShape(QFrame::NoFrame);
    e_->setAcceptRichText(false);
    QObject::connect(e_, &QTextEdit::textChanged, e_, [this]() {
      if (gele_)
        enAttente_ = true;
      else
        changement_();
    });
  }

  // Frozen: nothing drawn and no change told until thawed, which tells one change if any. The
  // changes meanwhile are one edit of the document, laid out once at the end (laid out one by
  // one, colouring a long text line by line took time growing with the square of its length).
  void Geler(bool AValeur) {
    if (AValeur) {
      gele_ = true;
      e_->viewport()->setUpdatesEnabled(false);
      edition_ = QTextCursor(e_->document());
      edition_.beginEditBlock();
      return;
    }
    // The document tells its changes when the edit ends: still frozen then.
    edition_.endEditBlock();
    edition_ = QTextCursor();
    gele_ = false;
    e_->viewport()->setUpdatesEnabled(true);
    if (enAttente_) {
      enAttente_ = false;
      changement_();
    }
    e_->viewport()->update();
  }
  bool Gele() const { return gele_; }
  int Fin() const { return std::max(0, e_->document()->characterCount() - 1); }

  QString Texte() const override {
    return e_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
  }
  void DefinirTexte(const QString &ATexte) override {
    // A new text starts a new document: the edit of a frozen one closes before it, and the
    // next opens after.
    if (gele_) edition_.endEditBlock();
    e_->setPlainText(VersEditeur(ATexte));
    if (gele_) {
      edition_ = QTextCursor(e_->document());
      edition_.beginEditBlock();
    }
  }
  int Debut() const override { return e_->textCursor().selectionStart(); }
  int Longueur() const override {
    const QTextCursor c = e_->textCursor();
    return c.selectionEnd() - c.selectionStart();
  }
  void Selectionner(int ADebut, int ALongueur) override {
    QTextCursor c = e_->textCursor();
    const int debut = std::clamp(ADebut, 0, Fin());
    c.setPosition(debut);
    if (ALongueur > 0)
      c.setPosition(std::clamp(debut + ALongueur, 0, Fin()), QTextCursor::KeepAnchor);
    e_->setTextCursor(c);
  }
  QString Selection() const override {
    return e_->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                   QStringLiteral("\r\n"));
  }
  void RemplacerSelection(const QString &ATexte) override {
    e_->textCursor().insertText(VersEditeur(ATexte));
  }

 private:
  static QString VersEditeur(QString ATexte) {
    return ATexte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  }
  std::function<void()> changement_;
  bool gele_ = false;
  bool enAttente_ = false;
  QTextCursor edition_;
};

// ---- Lines ----

// The lines are the document's blocks; a last empty block (after a final line end) is no line.
class TCustomRichEdit::TLignes final : public TStrings {
 public:
  explicit TLignes(TCustomRichEdit *AEdit, TEditeurRiche *AEditeur)
      : edit_(AEdit), editeur_(AEditeur) {}
  int GetCount() const override {
    const QTextDocument *d = Document();
    const int n = d->blockCount();
    return d->lastBlock().length() <= 1 ? n - 1 : n;
  }
  QString Get(int AIndex) const override {
    VerifierIndex(AIndex, GetCount());
    return Document()->findBlockByNumber(AIndex).text();
  }
  void Put(int AIndex, const QString &S) override {
    VerifierIndex(AIndex, GetCount());
    const QTextBlock b = Document()->findBlockByNumber(AIndex);
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(UneLigne(S));
  }
  void Insert(int AIndex, const QString &S) override {
    const int n = GetCount();
    if (AIndex != n) VerifierIndex(AIndex, n);
    QTextDocument *d = Document();
    if (AIndex < n) {
      QTextCursor(d->findBlockByNumber(AIndex)).insertText(UneLigne(S) + u'\n');
    } else if (d->lastBlock().length() <= 1) {
      QTextCursor(d->lastBlock()).insertText(UneLigne(S));
    } else {
      QTextCursor c(d);
      c.movePosition(QTextCursor::End);
      c.insertText(u'\n' + UneLigne(S));
    }
  }
  void Delete(int AIndex) override {
    VerifierIndex(AIndex, GetCount());
    const QTextBlock b = Document()->findBlockByNumber(AIndex);
    QTextCursor c(Document());
    if (b.next().isValid()) {
      c.setPosition(b.position());
      c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
    } else {
      // The last line takes the line end before it.
      c.setPosition(std::max(0, b.position() - 1));
      c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
  }
  void Clear() override { edit_->SetText(QString()); }

 protected:
  void SetUpdateState(bool AUpdating) override { editeur_->Geler(AUpdating); }

 private:
  // Line ends inside a line make it several, as the platform's rich edit does.
  static QString UneLigne(QString S) {
    return S.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  }
  QTextDocument *Document() const { return editeur_->e_->document(); }
  TCustomRichEdit *edit_;
  TEditeurRiche *editeur_;
};

// ---- Rich edit ----

TCustomRichEdit::TCustomRichEdit(TComponent *AOwner)
    : TCustomEdit(AOwner, TFabriqueEditeur([](QWidget *AParent, std::function<void()> AChangement) {
                    return std::unique_ptr<TEditeurNatif>(
                        std::make_unique<TEditeurRiche>(AParent, std::move(AChangement)));
                  })) {
  FLines = std::make_unique<TLignes>(this, &static_cast<TEditeurRiche &>(Editeur()));
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
  AppliquerDefilement();
}

TCustomRichEdit::~TCustomRichEdit() = default;

TStrings *TCustomRichEdit::GetLines() {
  return FLines.get();
}

QTextEdit *TCustomRichEdit::EditeurTexte() const {
  return static_cast<TEditeurRiche &>(Editeur()).e_;
}

QTextCursor TCustomRichEdit::CurseurSelection() const {
  return EditeurTexte()->textCursor();
}

bool TCustomRichEdit::GetGele() const {
  return static_cast<TEditeurRiche &>(Editeur()).Gele();
}

void TCustomRichEdit::SetWordWrap(bool AValeur) {
  if (AValeur == FWordWrap) return;
  FWordWrap = AValeur;
  AppliquerDefilement();
}

void TCustomRichEdit::SetScrollBars(TScrollStyle AValeur) {
  if (AValeur == FScrollBars) return;
  FScrollBars = AValeur;
  AppliquerDefilement();
}

void TCustomRichEdit::AppliquerDefilement() {
  QTextEdit *e = EditeurTexte();
  const bool horizontale =
      FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth;
  const bool verticale =
      FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth;
  // A horizontal bar means lines run on, as in the platform's rich edit.
  e->setLineWrapMode(FWordWrap && !horizontale ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  e->setHorizontalScrollBarPolicy(horizontale ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setVerticalScrollBarPolicy(verticale ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

TPoint TCustomRichEdit::PosFromChar(int APosition) const {
  QTextEdit *e = EditeurTexte();
  const int fin = std::max(0, e->document()->characterCount() - 1);
  QTextCursor c(e->document());
  c.setPosition(std::clamp(APosition, 0, fin));
  const QPoint p = e->viewport()->mapTo(GetWidget(), e->cursorRect(c).topLeft());
  const TRect i = GetInsetsNonClients();
  return TPoint(p.x() - i.Left, p.y() - i.Top);
}

int TCustomRichEdit::LineFromChar(int APosition) const {
  const QTextDocument *d = EditeurTexte()->document();
  return d->findBlock(std::clamp(APosition, 0, std::max(0, d->characterCount() - 1))).blockNumber();
}

int TCustomRichEdit::LineIndex(int ALine) const {
  const QTextBlock b = EditeurTexte()->document()->findBlockByNumber(ALine);
  return b.isValid() ? b.position() : -1;
}

TPoint TCustomRichEdit::GetCaretPos() const {
  const QTextCursor c = EditeurTexte()->textCursor();
  return TPoint(c.positionInBlock(), c.blockNumber());
}

void TCustomRichEdit::SetCaretPos(const TPoint &AValeur) {
  const QTextBlock b = EditeurTexte()->document()->findBlockByNumber(AValeur.Y);
  if (!b.isValid()) return;
  SetSelStart(b.position() + std::clamp(AValeur.X, 0, b.length() - 1));
}

void TCustomRichEdit::WndProc(TMessage &Message) {
  TCustomEdit::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) {
    if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
  }
}

// ---- Character attributes ----

namespace {
// The format of the selection's first character, or of what is typed next at the caret.
QTextCharFormat FormatLu(const TCustomRichEdit *AEdit) {
  const QTextCursor s = AEdit->CurseurSelection();
  if (!s.hasSelection()) return AEdit->EditeurTexte()->currentCharFormat();
  QTextCursor c(s.document());
  c.setPosition(s.selectionStart() + 1);
  return c.charFormat();
}

void Ecrire(TCustomRichEdit *AEdit, const QTextCharFormat &AFormat) {
  QTextCursor s = AEdit->CurseurSelection();
  if (s.hasSelection())
    s.mergeCharFormat(AFormat);
  else
    AEdit->EditeurTexte()->mergeCurrentCharFormat(AFormat);
}
}  // namespace

TColor TTextAttributes::GetColor() const {
  const QTextCharFormat f = FormatLu(FEdit);
  return f.hasProperty(QTextFormat::ForegroundBrush) ? CouleurDepuisQt(f.foreground().color())
                                                     : FEdit->GetFont()->GetColor();
}

void TTextAttributes::SetColor(TColor AValeur) {
  QTextCharFormat f;
  f.setForeground(CouleurQt(AValeur));
  Ecrire(FEdit, f);
}

TFontStyles TTextAttributes::GetStyle() const {
  const QTextCharFormat f = FormatLu(FEdit);
  const TFontStyles defaut = FEdit->GetFont()->GetStyle();
  TFontStyles s;
  auto lire = [&](int APropriete, bool AValeur, TFontStyle AStyle) {
    if (f.hasProperty(APropriete) ? AValeur : defaut.Contains(AStyle)) s.Include(AStyle);
  };
  lire(QTextFormat::FontWeight, f.fontWeight() >= QFont::Bold, fsBold);
  lire(QTextFormat::FontItalic, f.fontItalic(), fsItalic);
  lire(QTextFormat::TextUnderlineStyle, f.underlineStyle() != QTextCharFormat::NoUnderline,
       fsUnderline);
  lire(QTextFormat::FontStrikeOut, f.fontStrikeOut(), fsStrikeOut);
  return s;
}

void TTextAttributes::SetStyle(TFontStyles AValeur) {
  QTextCharFormat f;
  f.setFontWeight(AValeur.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(AValeur.Contains(fsItalic));
  f.setFontStrikeOut(AValeur.Contains(fsStrikeOut));
  if (!AValeur.Contains(fsUnderline))
    f.setUnderlineStyle(QTextCharFormat::NoUnderline);
  else if (GetSoulignement() == TSoulignement::Aucun)
    f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  Ecrire(FEdit, f);
}

TSoulignement TTextAttributes::GetSoulignement() const {
  const QTextCharFormat f = FormatLu(FEdit);
  if (!f.hasProperty(QTextFormat::TextUnderlineStyle))
    return FEdit->GetFont()->GetStyle().Contains(fsUnderline) ? TSoulignement::Simple
                                                              : TSoulignement::Aucun;
  switch (f.underlineStyle()) {
    case QTextCharFormat::NoUnderline:
      return TSoulignement::Aucun;
    case QTextCharFormat::WaveUnderline:
      return TSoulignement::Ondule;
    default:
      return TSoulignement::Simple;
  }
}

void TTextAttributes::SetSoulignement(TSoulignement AValeur) {
  QTextCharFormat f;
  f.setUnderlineStyle(AValeur == TSoulignement::Ondule   ? QTextCharFormat::WaveUnderline
                      : AValeur == TSoulignement::Simple ? QTextCharFormat::SingleUnderline
                                                         : QTextCharFormat::NoUnderline);
  Ecrire(FEdit, f);
}

QString TTextAttributes::GetName() const {
  const QTextCharFormat f = FormatLu(FEdit);
  return f.hasProperty(ProprieteNomPolice) ? f.stringProperty(ProprieteNomPolice)
                                           : FEdit->GetFont()->GetName();
}

void TTextAttributes::SetName(const QString &AValeur) {
  QTextCharFormat f;
  f.setFontFamilies(QStringList{FamilleSubstituee(AValeur)});
  f.setProperty(ProprieteNomPolice, AValeur);
  Ecrire(FEdit, f);
}

int TTextAttributes::GetSize() const {
  const QTextCharFormat f = FormatLu(FEdit);
  return f.hasProperty(ProprieteTaillePolice) ? f.intProperty(ProprieteTaillePolice)
                                              : FEdit->GetFont()->GetSize();
}

void TTextAttributes::SetSize(int AValeur) {
  // The characters' em height at the control's resolution, as its own font is drawn.
  TFont police;
  police.SetPixelsPerInch(FEdit->GetFont()->GetPixelsPerInch());
  police.SetSize(AValeur);
  QTextCharFormat f;
  f.setProperty(QTextFormat::FontPixelSize, std::abs(police.GetHeight()));
  f.setProperty(ProprieteTaillePolice, AValeur);
  Ecrire(FEdit, f);
}
