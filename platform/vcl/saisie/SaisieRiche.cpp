/*
 * Builds a plain-text rich edit on a QTextEdit, with character attributes, line access and paste,
 * copy and menu hooks. The control reaches the document through its native editor, whose text
 * changes are reported back by a callback, or held and reported once while the line list is being
 * updated. Attributes act on the current selection, or on the typing format when there is none.
 * Underlines set on a selection while undo is suspended go to a separate overlay, which the
 * attribute getters consult before the document's own formats. Positions count one per line end,
 * while texts handed out use CR LF.
 */
#include "platform/vcl/saisie/SaisieRiche.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/base/Exceptions.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/controles/DepotFichiers.h"

#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/saisie/EditeurNatif.h"

namespace {
// The face name and the size in points as the program gave them, kept with the characters: the
// editor only knows the family that draws the face and a size in pixels.
constexpr int ProprieteNomPolice = QTextFormat::UserProperty + 1;
constexpr int ProprieteTaillePolice = QTextFormat::UserProperty + 2;

// The rich edit's numbered underline colours (0, the characters' colour, has no entry).
const QColor CouleursSoulignement[] = {
    QColor(0, 0, 0),     QColor(0, 0, 0),     QColor(0, 0, 255),
    QColor(0, 255, 255), QColor(0, 255, 0),   QColor(255, 0, 255),
    QColor(255, 0, 0),   QColor(255, 255, 0), QColor(255, 255, 255)};
// Nine entries, so the colour numbers accepted are 0 to 8, entry 0 being a filler that keeps
// number and index equal.
constexpr int NombreCouleursSoulignement =
    static_cast<int>(sizeof(CouleursSoulignement) / sizeof(CouleursSoulignement[0]));

QTextCharFormat::UnderlineStyle StyleQt(TSoulignement AValeur) {
  switch (AValeur) {
    case TSoulignement::Ondule:
      return QTextCharFormat::WaveUnderline;
    case TSoulignement::Pointille:
      return QTextCharFormat::DotLine;
    case TSoulignement::Simple:
      return QTextCharFormat::SingleUnderline;
    case TSoulignement::Aucun:
      break;
  }
  return QTextCharFormat::NoUnderline;
}

// Not an exact inverse of StyleQt: Qt styles without a counterpart here, such as a dashed line,
// read as Simple.
TSoulignement SoulignementDeQt(QTextCharFormat::UnderlineStyle AStyle) {
  switch (AStyle) {
    case QTextCharFormat::NoUnderline:
      return TSoulignement::Aucun;
    case QTextCharFormat::WaveUnderline:
      return TSoulignement::Ondule;
    case QTextCharFormat::DotLine:
      return TSoulignement::Pointille;
    default:
      return TSoulignement::Simple;
  }
}
}  // namespace

// The underlines laid over the document while its undo was suspended: one entry per document
// position (a line end included), drawn as the layout's additional formats, so they are neither
// text nor a step of the undo history. An edit shifts them with the characters; what is typed
// comes without one.
class TCustomRichEdit::TCalque final : public QSyntaxHighlighter {
 public:
  // Posee separates an unmarked position from one marked with Aucun. The second hides an underline
  // of the document and is what the getters report, while the first lets the document's format
  // through.
  struct TMarque {
    bool Posee = false;
    TSoulignement Style = TSoulignement::Aucun;
    int Couleur = CouleurSoulignementTexte;
  };

  // Owned by the document, so it goes with it.
  explicit TCalque(QTextDocument *ADocument)
      : QSyntaxHighlighter(static_cast<QObject *>(ADocument)) {
    // Shifted before the highlighter, connected next, redraws the changed lines.
    QObject::connect(ADocument, &QTextDocument::contentsChange, this,
                     [this](int APosition, int ARetires, int AAjoutes) {
                       Decaler(APosition, ARetires, AAjoutes);
                     });
    // Sized before the highlighter is attached. characterCount includes the final paragraph end,
    // so an empty document already has one entry.
    marques_.resize(static_cast<size_t>(std::max(0, ADocument->characterCount())));
    setDocument(ADocument);
  }

  // Null means unmarked or out of range, which covers the position -1 that PositionLue gives for a
  // caret at the start of the document.
  const TMarque *Lire(int APosition) const {
    if (APosition < 0 || APosition >= static_cast<int>(marques_.size())) return nullptr;
    const TMarque &m = marques_[static_cast<size_t>(APosition)];
    return m.Posee ? &m : nullptr;
  }

  // Style and/or colour over [ADebut, AFin), redrawn once.
  void Poser(int ADebut, int AFin, const TSoulignement *AStyle, const int *ACouleur) {
    // A null AStyle or ACouleur leaves that half of an existing mark as it is. The end is cut to
    // the marks held, but ADebut must not be negative; the callers pass the start of a selection.
    AFin = std::min(AFin, static_cast<int>(marques_.size()));
    if (ADebut >= AFin) return;
    for (int i = ADebut; i < AFin; ++i) {
      TMarque &m = marques_[static_cast<size_t>(i)];
      if (!m.Posee) {
        m.Posee = true;
        m.Style = TSoulignement::Aucun;
        m.Couleur = CouleurSoulignementTexte;
      }
      if (AStyle) m.Style = *AStyle;
      if (ACouleur) m.Couleur = *ACouleur;
    }
    QTextDocument *d = document();
    // The walk starts at the line holding ADebut and stops at the first line that begins at or
    // after AFin, so lines outside the range are not redrawn.
    for (QTextBlock b = d->findBlock(ADebut); b.isValid() && b.position() < AFin; b = b.next())
      rehighlightBlock(b);
  }

 protected:
  // Neighbouring characters with equal marks are formatted as one run. If positions 2 to 4 of a
  // line match, i is 2 and j stops at 5, setFormat covers 3 characters, and i becomes 4 so that
  // the loop goes on at 5. The mark of a line end is not drawn, since ATexte does not contain it.
  void highlightBlock(const QString &ATexte) override {
    const int debut = currentBlock().position();
    for (int i = 0; i < ATexte.size(); ++i) {
      const TMarque *m = Lire(debut + i);
      if (!m) continue;
      int j = i + 1;
      while (j < ATexte.size()) {
        const TMarque *n = Lire(debut + j);
        if (!n || n->Style != m->Style || n->Couleur != m->Couleur) break;
        ++j;
      }
      QTextCharFormat f;
      f.setUnderlineStyle(StyleQt(m->Style));
      // For colour 0 no underline colour is set, and Qt then draws the line in the text's colour.
      if (m->Couleur > CouleurSoulignementTexte)
        f.setUnderlineColor(CouleursSoulignement[m->Couleur]);
      setFormat(i, j - i, f);
      i = j - 1;
    }
  }

 private:
  // Removed characters take their marks with them and added ones come in unmarked. With 10 marks,
  // replacing 3 characters at position 4 by 2 erases marks 4 to 6, inserts two blank ones and
  // leaves 9. The clamps keep the erased range inside the vector when Qt reports more characters
  // than are held.
  void Decaler(int APosition, int ARetires, int AAjoutes) {
    const auto n = static_cast<int>(marques_.size());
    const int p = std::clamp(APosition, 0, n);
    const int r = std::clamp(ARetires, 0, n - p);
    marques_.erase(marques_.begin() + p, marques_.begin() + p + r);
    marques_.insert(marques_.begin() + p, static_cast<size_t>(std::max(0, AAjoutes)), TMarque());
    // The document's own count is the truth: a new text starts from nothing.
    const auto total = static_cast<size_t>(std::max(0, document()->characterCount()));
    if (marques_.size() != total) marques_.assign(total, TMarque());
  }
  std::vector<TMarque> marques_;
};

namespace {
// The QTextEdit that asks the rich edit's OLE callback before data goes in or out.
class TQTextEditRiche final : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;
  // Asked at each use instead of keeping a copy, so that a callback changed through SetOleCallback
  // is seen at once. It is empty until the rich edit's constructor fills it in, hence the fallback
  // to Rien.
  std::function<const std::shared_ptr<IRichEditOleCallback> &()> Callback;

 protected:
  bool canInsertFromMimeData(const QMimeData *ASource) const override {
    return ASource->hasText() && QTextEdit::canInsertFromMimeData(ASource);
  }
  void insertFromMimeData(const QMimeData *ASource) override {
    // Qt uses this same method for a paste and for a drop; depot_, set around dropEvent, tells
    // them apart.
    const TRecoOperation reco = depot_ ? RECO_DROP : RECO_PASTE;
    if (const auto &c = Callback ? Callback() : Rien(); c) {
      Word format = CF_UNICODETEXT;
      // S_FALSE: the callback took the data in itself; an error: the edit takes nothing.
      const HRESULT r = ResultatSansException<HRESULT>(
          E_FAIL, [&] { return c->QueryAcceptData(ASource, format, reco, true); });
      // E_NOTIMPL counts as no opinion and goes on to the normal insertion. An exception thrown by
      // the callback becomes E_FAIL and so takes nothing.
      if (r == S_FALSE || (r < 0 && r != E_NOTIMPL)) return;
    }
    // Plain text only: the rich edit is used in plain-text mode.
    if (ASource->hasText()) textCursor().insertText(ASource->text());
  }
  // Qt takes ownership of the returned object. Data that comes with a result other than S_OK is
  // deleted here, and the standard data is made instead.
  QMimeData *createMimeDataFromSelection() const override {
    if (const auto &c = Callback ? Callback() : Rien(); c) {
      QMimeData *donnees = nullptr;
      const QTextCursor s = textCursor();
      const HRESULT r = ResultatSansException<HRESULT>(E_FAIL, [&] {
        return c->GetClipboardData(s.selectionStart(), s.selectionEnd() - s.selectionStart(),
                                   RECO_COPY, donnees);
      });
      if (r == S_OK && donnees) return donnees;
      delete donnees;
    }
    return QTextEdit::createMimeDataFromSelection();
  }
  void dropEvent(QDropEvent *AEvenement) override {
    depot_ = true;
    QTextEdit::dropEvent(AEvenement);
    depot_ = false;
  }

 private:
  // A static empty pointer, because callers receive a reference that must outlive the call.
  static const std::shared_ptr<IRichEditOleCallback> &Rien() {
    static const std::shared_ptr<IRichEditOleCallback> aucun;
    return aucun;
  }
  bool depot_ = false;
};
}  // namespace

// The native editor: positions are the document's (one per line end), texts have CR LF.
class TCustomRichEdit::TEditeurRiche final : public TEditeurDocumentQt<QTextEdit> {
 public:
  TEditeurRiche(QWidget *AParent, std::function<void()> AChangement)
      : TEditeurDocumentQt(new TQTextEditRiche(AParent)), changement_(std::move(AChangement)) {
    e_->setFrameShape(QFrame::NoFrame);
    e_->setAcceptRichText(false);
    // While frozen, a change leaves just a flag, so a hundred changed lines end in a single call
    // of changement_ when Geler(false) runs.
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
      // The cursor is a member because the edit block stays open between the two calls, and its
      // end must match its beginning.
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
      // Cleared before the call, so that a handler which freezes the editor again starts without
      // an old pending change.
      enAttente_ = false;
      changement_();
    }
    e_->viewport()->update();
  }
  bool Gele() const { return gele_; }
  // Made on first use, so a document without overlay underlines carries no highlighter. The
  // QPointer becomes null if the document takes the overlay down with it, and the next call then
  // makes a new one.
  TCalque &Calque() {
    if (!calque_) calque_ = new TCalque(e_->document());
    return *calque_;
  }
  // The last caret position: for "abc" Qt counts 4 characters, the final paragraph end included,
  // and this gives 3.
  int Fin() const { return std::max(0, e_->document()->characterCount() - 1); }

  QString Texte() const override {
    // Lengths of this text do not match document positions when there are several lines: "a", CR,
    // LF, "b" has 4 characters, yet "b" stands at position 2.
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
  // Both ends are clamped to the document: in "abc", start 2 with length 5 selects position 2 up
  // to 3. A length of zero or less just places the caret.
  void Selectionner(int ADebut, int ALongueur) override {
    QTextCursor c = e_->textCursor();
    const int debut = std::clamp(ADebut, 0, Fin());
    c.setPosition(debut);
    if (ALongueur > 0)
      c.setPosition(std::clamp(debut + ALongueur, 0, Fin()), QTextCursor::KeepAnchor);
    e_->setTextCursor(c);
  }
  // Qt marks the line ends of a selected text with the paragraph separator character, not with a
  // line feed as toPlainText does.
  QString Selection() const override {
    return e_->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                   QStringLiteral("\r\n"));
  }
  void RemplacerSelection(const QString &ATexte) override {
    e_->textCursor().insertText(VersEditeur(ATexte));
  }

 private:
  // CR LF must be replaced first; the other way round, each pair would turn into two line ends.
  static QString VersEditeur(QString ATexte) {
    return ATexte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  }
  std::function<void()> changement_;
  QPointer<TCalque> calque_;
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
  // A block's length includes its end, so an empty block has length 1. An empty document has one
  // block and gives 0 lines; "a" followed by a line end has two blocks and gives 1.
  int GetCount() const override {
    const QTextDocument *d = Document();
    const int n = d->blockCount();
    return d->lastBlock().length() <= 1 ? n - 1 : n;
  }
  QString Get(int AIndex) const override {
    VerifierIndex(AIndex, GetCount());
    return Document()->findBlockByNumber(AIndex).text();
  }
  // The selection stops before the block's end, so the text is replaced while the line keeps its
  // line end and its neighbours stay separate.
  void Put(int AIndex, const QString &S) override {
    VerifierIndex(AIndex, GetCount());
    const QTextBlock b = Document()->findBlockByNumber(AIndex);
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(UneLigne(S));
  }
  // An index equal to the count appends. If the document is empty or ends with a line end, the
  // last empty block receives the text; otherwise a line end is added first. Appending "b" thus
  // gives two lines both after "a" and after "a" with a line end.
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
  // An update of the list freezes the editor, so the changes made in between are laid out and
  // reported together.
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
  // The cast relies on the factory above having just made a TEditeurRiche; other code here that
  // casts Editeur() depends on the same fact.
  FLines = std::make_unique<TLignes>(this, &static_cast<TEditeurRiche &>(Editeur()));
  FDocumentTexte = std::make_unique<ITextDocument>(this);
  // The return type must be spelled out: a deduced one would be a copy, and the function would
  // hand out a reference to a temporary already destroyed.
  static_cast<TQTextEditRiche *>(EditeurTexte())->Callback =
      [this]() -> const std::shared_ptr<IRichEditOleCallback> & { return FOleCallback; };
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

TCustomRichEdit::TCalque &TCustomRichEdit::Calque() const {
  return static_cast<TEditeurRiche &>(Editeur()).Calque();
}

void TCustomRichEdit::SetOleCallback(std::shared_ptr<IRichEditOleCallback> ACallback) {
  FOleCallback = std::move(ACallback);
}

namespace {
enum class TClasseMot { Blanc, Mot, Ponctuation };
// Apostrophes, hyphens and underscores belong to words, so "l'arc-en-ciel" is crossed as one word
// by FindWordBreak.
TClasseMot ClasseMot(QChar c) {
  if (c.isSpace() || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
    return TClasseMot::Blanc;
  if (c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'\'' || c == u'\u2019' || c == u'-')
    return TClasseMot::Mot;
  return TClasseMot::Ponctuation;
}
}  // namespace

// A move crosses one run of characters of the same class, plus blanks: before the run going left,
// after it going right. In "un mot, ici", left from 8 skips the blank and stops at 6, before the
// comma. Right from 3 stops at 6, and right from 6 passes the comma and the blank to reach 8. Any
// other code throws.
int TCustomRichEdit::FindWordBreak(int ACode, int APosition) const {
  const QTextDocument *d = EditeurTexte()->document();
  const int fin = std::max(0, d->characterCount() - 1);
  int p = std::clamp(APosition, 0, fin);
  auto classe = [d](int i) { return ClasseMot(d->characterAt(i)); };
  switch (ACode) {
    case WB_MOVEWORDLEFT: {
      while (p > 0 && classe(p - 1) == TClasseMot::Blanc) --p;
      if (p == 0) return 0;
      const TClasseMot c = classe(p - 1);
      while (p > 0 && classe(p - 1) == c) --p;
      return p;
    }
    case WB_MOVEWORDRIGHT: {
      // Starting on a blank, there is no run to cross and the move goes straight to the next
      // non-blank character.
      if (p < fin && classe(p) != TClasseMot::Blanc) {
        const TClasseMot c = classe(p);
        while (p < fin && classe(p) == c) ++p;
      }
      while (p < fin && classe(p) == TClasseMot::Blanc) ++p;
      return p;
    }
    default:
      throw EArgumentException(QStringLiteral("Code de coupure de mot inconnu : %1").arg(ACode));
  }
}

void TCustomRichEdit::SetMargesBarres(int AHaut, int ABas, int ACadre) {
  AHaut = std::max(0, AHaut);
  ABas = std::max(0, ABas);
  ACadre = std::max(0, ACadre);
  // Compared after the clamping, so a negative value given for a margin that is already 0 does not
  // cause a new layout of the non-client area.
  if (AHaut == FMargeHaut && ABas == FMargeBas && ACadre == FCadre) return;
  FMargeHaut = AHaut;
  FMargeBas = ABas;
  FCadre = ACadre;
  NonClientChange();
}

// The point is relative to the client area. Adding the insets makes it relative to the control's
// widget, from which Qt maps it to the viewport; PosFromChar goes the opposite way.
int TCustomRichEdit::CharFromPos(const TPoint &APoint) const {
  QTextEdit *e = EditeurTexte();
  const TRect i = GetInsetsNonClients();
  const QPoint p = e->viewport()->mapFrom(GetWidget(), QPoint(APoint.X + i.Left, APoint.Y + i.Top));
  return e->cursorForPosition(p).position();
}

TRect TCustomRichEdit::GetInsetsNonClients() const {
  TRect r = TCustomEdit::GetInsetsNonClients();
  // The frame is taken on both sides, hence the limit of half the smaller dimension.
  const int cadre = std::min(FCadre, std::max(0, std::min(GetWidth(), GetHeight()) / 2));
  r.Left += cadre;
  r.Right += cadre;
  r.Top += cadre;
  r.Bottom += cadre;
  // Never more than the control holds: the client area keeps at least nothing.
  const int libre = std::max(0, GetHeight() - r.Top - r.Bottom);
  // The top margin is served before the bottom one. With a height of 20, insets of 2 at top and
  // bottom and two margins of 10, 16 are free: the top takes 10, the bottom gets the remaining 6,
  // and the insets add up to exactly 20.
  const int haut = std::min(FMargeHaut, libre);
  r.Top += haut;
  r.Bottom += std::min(FMargeBas, libre - haut);
  return r;
}

// The two special values are tested before ACount is read as a number of steps. Suspensions are
// counted, so each one needs its own resume, and a resume too many throws. Qt's undo history is
// not switched off by them. A plain count returns the steps really undone: asking for 5 when 2 are
// available gives 2.
int ITextDocument::Undo(int ACount) {
  if (ACount == tomSuspend) {
    ++FSuspensions;
    return 0;
  }
  if (ACount == tomResume) {
    if (FSuspensions == 0) throw EOleError(QStringLiteral("L'annulation n'était pas suspendue"));
    --FSuspensions;
    return 0;
  }
  if (ACount < 0) throw EOleError(QStringLiteral("Valeur d'annulation invalide : %1").arg(ACount));
  int faits = 0;
  QTextDocument *d = FEdit->EditeurTexte()->document();
  while (faits < ACount && d->isUndoAvailable()) {
    d->undo();
    ++faits;
  }
  return faits;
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
  // A bar is either permanently shown or absent, whatever the length of the text.
  e->setHorizontalScrollBarPolicy(horizontale ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setVerticalScrollBarPolicy(verticale ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// An out-of-range position is clamped to the document. The result may lie outside the client area
// when the character is scrolled out of view.
TPoint TCustomRichEdit::PosFromChar(int APosition) const {
  QTextEdit *e = EditeurTexte();
  const int fin = std::max(0, e->document()->characterCount() - 1);
  QTextCursor c(e->document());
  c.setPosition(std::clamp(APosition, 0, fin));
  const QPoint p = e->viewport()->mapTo(GetWidget(), e->cursorRect(c).topLeft());
  const TRect i = GetInsetsNonClients();
  return TPoint(p.x() - i.Left, p.y() - i.Top);
}

// Lines are the document's blocks, so a long line wrapped on screen still counts as one.
int TCustomRichEdit::LineFromChar(int APosition) const {
  const QTextDocument *d = EditeurTexte()->document();
  return d->findBlock(std::clamp(APosition, 0, std::max(0, d->characterCount() - 1))).blockNumber();
}

int TCustomRichEdit::LineIndex(int ALine) const {
  const QTextBlock b = EditeurTexte()->document()->findBlockByNumber(ALine);
  return b.isValid() ? b.position() : -1;
}

// X is the column within the line and Y the line number, both counted from 0.
TPoint TCustomRichEdit::GetCaretPos() const {
  const QTextCursor c = EditeurTexte()->textCursor();
  return TPoint(c.positionInBlock(), c.blockNumber());
}

void TCustomRichEdit::SetCaretPos(const TPoint &AValeur) {
  const QTextBlock b = EditeurTexte()->document()->findBlockByNumber(AValeur.Y);
  if (!b.isValid()) return;
  // The block's length includes its end, so length minus 1 is the column after the last character;
  // a larger X lands there.
  SetSelStart(b.position() + std::clamp(AValeur.X, 0, b.length() - 1));
}

void TCustomRichEdit::WndProc(TMessage &Message) {
  if (Message.Msg == WM_CONTEXTMENU && FOleCallback) {
    QMenu *menu = nullptr;
    const Word type = GetSelLength() > 0 ? SEL_TEXT : SEL_EMPTY;
    if (FOleCallback->GetContextMenu(type, menu) == S_OK && menu) {
      // The menu handed over by the callback is owned here and destroyed once exec has returned.
      const std::unique_ptr<QMenu> possede(menu);
      int x = LoWordSigne(Message.LParam), y = HiWordSigne(Message.LParam);
      // Both coordinates at -1 mean that the menu was asked for by the keyboard, so it opens at
      // the start of the selection instead of at a mouse position.
      if (x == -1 && y == -1) {
        const TPoint p = ClientToScreen(PosFromChar(GetSelStart()));
        x = p.X;
        y = p.Y;
      }
      menu->exec(QPoint(x, y));
      Message.Result = 1;
      return;
    }
  }
  TCustomEdit::WndProc(Message);
  // Done after the inherited handling, whose answer is kept and extended with these flags.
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
  // Qt's charFormat describes the character before the cursor. For a selection from 3 to 6 the
  // cursor goes to 4 in order to read character 3.
  c.setPosition(s.selectionStart() + 1);
  return c.charFormat();
}

// Merging changes just the properties present in AFormat, so a setter leaves the other attributes
// of the characters alone.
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
  // A property absent from the characters is taken from the control's font; one that is present
  // wins even when it says no, so normal text in a bold control does not read as bold.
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

// Bold, italic and strike-out are written both ways, so a style missing from the set is removed
// from the characters.
void TTextAttributes::SetStyle(TFontStyles AValeur) {
  QTextCharFormat f;
  f.setFontWeight(AValeur.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(AValeur.Contains(fsItalic));
  f.setFontStrikeOut(AValeur.Contains(fsStrikeOut));
  // An existing underline is kept when fsUnderline is asked for: a wavy one stays wavy instead of
  // becoming a single line.
  if (!AValeur.Contains(fsUnderline))
    f.setUnderlineStyle(QTextCharFormat::NoUnderline);
  else if (GetSoulignement() == TSoulignement::Aucun)
    f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  Ecrire(FEdit, f);
}

namespace {
// The first character the attributes are read from (the one before the caret when nothing is
// selected).
int PositionLue(const TCustomRichEdit *AEdit) {
  const QTextCursor s = AEdit->CurseurSelection();
  return s.hasSelection() ? s.selectionStart() : s.position() - 1;
}
}  // namespace

TSoulignement TTextAttributes::GetSoulignement() const {
  // The overlay comes first because it is drawn over the document's own underline.
  if (const auto *m = FEdit->Calque().Lire(PositionLue(FEdit))) return m->Style;
  const QTextCharFormat f = FormatLu(FEdit);
  if (!f.hasProperty(QTextFormat::TextUnderlineStyle))
    return FEdit->GetFont()->GetStyle().Contains(fsUnderline) ? TSoulignement::Simple
                                                              : TSoulignement::Aucun;
  return SoulignementDeQt(f.underlineStyle());
}

void TTextAttributes::SetSoulignement(TSoulignement AValeur) {
  const QTextCursor s = FEdit->CurseurSelection();
  // Without a selection the underline goes to the typing format even while suspended, since the
  // overlay marks existing characters.
  if (FEdit->FDocumentTexte->GetSuspendu() && s.hasSelection()) {
    FEdit->Calque().Poser(s.selectionStart(), s.selectionEnd(), &AValeur, nullptr);
    return;
  }
  QTextCharFormat f;
  f.setUnderlineStyle(StyleQt(AValeur));
  Ecrire(FEdit, f);
}

int TTextAttributes::GetCouleurSoulignement() const {
  if (const auto *m = FEdit->Calque().Lire(PositionLue(FEdit))) return m->Couleur;
  const QTextCharFormat f = FormatLu(FEdit);
  if (!f.hasProperty(QTextFormat::TextUnderlineColor)) return CouleurSoulignementTexte;
  const QColor c = f.underlineColor();
  // The search starts at 1, so black reads back as 1 and not as the filler entry 0. A colour
  // outside the table reads as the text's colour.
  for (int i = 1; i < NombreCouleursSoulignement; ++i)
    if (CouleursSoulignement[i] == c) return i;
  return CouleurSoulignementTexte;
}

void TTextAttributes::SetCouleurSoulignement(int AValeur) {
  // Checked before storing, because the overlay later uses the stored number as an index into the
  // colour table.
  if (AValeur < 0 || AValeur >= NombreCouleursSoulignement)
    throw ERangeError(QStringLiteral("Couleur de soulignement inconnue : %1").arg(AValeur));
  const QTextCursor s = FEdit->CurseurSelection();
  if (FEdit->FDocumentTexte->GetSuspendu() && s.hasSelection()) {
    FEdit->Calque().Poser(s.selectionStart(), s.selectionEnd(), nullptr, &AValeur);
    return;
  }
  QTextCharFormat f;
  // Merging cannot remove a property, so an invalid colour is written over the earlier one; it
  // matches no table entry and reads back as the text's colour.
  if (AValeur == CouleurSoulignementTexte)
    f.setUnderlineColor(QColor());
  else
    f.setUnderlineColor(CouleursSoulignement[AValeur]);
  Ecrire(FEdit, f);
}

QString TTextAttributes::GetName() const {
  const QTextCharFormat f = FormatLu(FEdit);
  return f.hasProperty(ProprieteNomPolice) ? f.stringProperty(ProprieteNomPolice)
                                           : FEdit->GetFont()->GetName();
}

void TTextAttributes::SetName(const QString &AValeur) {
  QTextCharFormat f;
  // The families the font stand-in draws that face with (a face and its fallback).
  TFont police;
  police.SetName(AValeur);
  f.setFontFamilies(police.PoliceQt().families());
  // Stored beside the families so that GetName returns the name as given, whichever family draws
  // it.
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
  // The sign of the height is dropped because Qt expects a positive pixel size. The size in points
  // is stored with it, so GetSize needs no conversion back that could round differently.
  f.setProperty(QTextFormat::FontPixelSize, std::abs(police.GetHeight()));
  f.setProperty(ProprieteTaillePolice, AValeur);
  Ecrire(FEdit, f);
}
