#include "platform/vcl/saisie/Saisie.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/base/ALaSortie.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/StyleHooks.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/saisie/EditeurNatif.h"

// Under a custom style the platform's edits are served by the edit hook, registered when the
// unit loads as the class library registers it.
[[maybe_unused]] const bool GStyleHookEdition =
    (TStyleManager::RegisterStyleHook(ClasseControleStyle<TCustomEdit>("TCustomEdit"),
                                      ClasseStyleHook<TEditStyleHook>("TEditStyleHook")),
     true);

namespace {
// The platform's line ends (CR LF) in the control's text, LF in the editor's.
QString VersControle(QString ATexte) {
  return ATexte.replace(u'\n', QStringLiteral("\r\n"));
}
QString VersEditeur(QString ATexte) {
  return ATexte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

class TEditeurLigne final : public TCustomEdit::TEditeurNatif {
 public:
  explicit TEditeurLigne(QWidget *AParent) : e_(new QLineEdit(AParent)) {}
  QLineEdit *e_;
  QWidget *Widget() override { return e_; }
  QWidget *CibleSouris() override { return e_; }
  QString Texte() const override { return e_->text(); }
  void DefinirTexte(const QString &ATexte) override { e_->setText(ATexte); }
  int Debut() const override {
    return e_->hasSelectedText() ? e_->selectionStart() : e_->cursorPosition();
  }
  int Longueur() const override { return e_->hasSelectedText() ? e_->selectionLength() : 0; }
  void Selectionner(int ADebut, int ALongueur) override {
    if (ALongueur <= 0) {
      e_->deselect();
      e_->setCursorPosition(ADebut);
    } else {
      e_->setSelection(ADebut, ALongueur);
    }
  }
  QString Selection() const override { return e_->selectedText(); }
  void RemplacerSelection(const QString &ATexte) override { e_->insert(ATexte); }
  void LectureSeule(bool AValeur) override { e_->setReadOnly(AValeur); }
  bool Modifie() const override { return e_->isModified(); }
  void DefinirModifie(bool AValeur) override { e_->setModified(AValeur); }
  bool PeutAnnuler() const override { return e_->isUndoAvailable(); }
  void Annuler() override { e_->undo(); }
  void Copier() override { e_->copy(); }
  void Couper() override { e_->cut(); }
  void Coller() override { e_->paste(); }
  void Indication(const QString &ATexte) override { e_->setPlaceholderText(ATexte); }
};

class TEditeurTexte final : public TEditeurDocumentQt<QPlainTextEdit> {
 public:
  explicit TEditeurTexte(QWidget *AParent) : TEditeurDocumentQt(new QPlainTextEdit(AParent)) {}
  // Positions count the control's line ends (two characters) as the platform's memo does.
  static int VersPositionControle(const QString &ATexteEditeur, int APosition) {
    return APosition + static_cast<int>(ATexteEditeur.left(APosition).count(u'\n'));
  }
  static int VersPositionEditeur(const QString &ATexteEditeur, int APosition) {
    int p = 0;
    for (int i = 0; i < ATexteEditeur.size() && p < APosition; ++i) {
      p += ATexteEditeur[i] == u'\n' ? 2 : 1;
      if (p > APosition) return i;  // inside a line end: before it
      if (p == APosition) return i + 1;
    }
    return std::min(APosition, static_cast<int>(ATexteEditeur.size()));
  }
  QString Texte() const override { return VersControle(e_->toPlainText()); }
  void DefinirTexte(const QString &ATexte) override { e_->setPlainText(VersEditeur(ATexte)); }
  int Debut() const override {
    return VersPositionControle(e_->toPlainText(), e_->textCursor().selectionStart());
  }
  int Longueur() const override {
    const QTextCursor c = e_->textCursor();
    const QString t = e_->toPlainText();
    return VersPositionControle(t, c.selectionEnd()) - VersPositionControle(t, c.selectionStart());
  }
  void Selectionner(int ADebut, int ALongueur) override {
    const QString t = e_->toPlainText();
    QTextCursor c = e_->textCursor();
    c.setPosition(VersPositionEditeur(t, ADebut));
    if (ALongueur > 0)
      c.setPosition(VersPositionEditeur(t, ADebut + ALongueur), QTextCursor::KeepAnchor);
    e_->setTextCursor(c);
  }
  QString Selection() const override {
    return VersControle(e_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
  }
  void RemplacerSelection(const QString &ATexte) override {
    e_->textCursor().insertText(VersEditeur(ATexte));
  }
};

// The Qt key of a virtual key, for the keys an editor acts on without a character.
int CleQt(Word AVk) {
  if ((AVk >= 'A' && AVk <= 'Z') || (AVk >= '0' && AVk <= '9')) return AVk;
  switch (AVk) {
    case VK_LEFT:
      return Qt::Key_Left;
    case VK_RIGHT:
      return Qt::Key_Right;
    case VK_UP:
      return Qt::Key_Up;
    case VK_DOWN:
      return Qt::Key_Down;
    case VK_HOME:
      return Qt::Key_Home;
    case VK_END:
      return Qt::Key_End;
    case VK_PRIOR:
      return Qt::Key_PageUp;
    case VK_NEXT:
      return Qt::Key_PageDown;
    case VK_DELETE:
      return Qt::Key_Delete;
    case VK_BACK:
      return Qt::Key_Backspace;
    case VK_INSERT:
      return Qt::Key_Insert;
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_TAB:
      return Qt::Key_Tab;
    default:
      return 0;
  }
}

Qt::KeyboardModifiers ModificateursQt() {
  const TShiftState s = KeyboardStateToShiftState();
  Qt::KeyboardModifiers m;
  if (s.Contains(ssShift)) m |= Qt::ShiftModifier;
  if (s.Contains(ssCtrl)) m |= Qt::ControlModifier;
  if (s.Contains(ssAlt)) m |= Qt::AltModifier;
  return m;
}

// Under a style sheet Qt resolves an editor's font again when it polishes it (on a new parent, as
// it shows) and leaves it with its parent's weight and slant: the typed text would be drawn in
// another font than the control's. The editor takes the control's font back each time.
class TGardePolice final : public QObject {
 public:
  TGardePolice(QWidget *AEditeur, const TFont &APolice) : QObject(AEditeur), FPolice(APolice) {}
  bool eventFilter(QObject *AObjet, QEvent *AEvenement) override {
    if (AEvenement->type() == QEvent::FontChange) {
      auto *editeur = static_cast<QWidget *>(AObjet);
      const QFont &police = FPolice.PoliceQt();
      if (editeur->font() != police) editeur->setFont(police);
    }
    return false;
  }

 private:
  const TFont &FPolice;
};

// Qt's scroll bars are as thick as its style makes them at 96 DPI, whatever the desktop's: an
// editor's bars (and their arrows, sized from the same measure) take the thickness the platform
// gives the control's DPI, which each bar carries as a property.
constexpr const char *ProprieteEpaisseurBarre = "velmoEpaisseurBarre";

class TStyleBarresEditeur final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric AMesure, const QStyleOption *AOption,
                  const QWidget *AWidget) const override {
    if (AMesure == PM_ScrollBarExtent && AWidget)
      if (const int e = AWidget->property(ProprieteEpaisseurBarre).toInt(); e > 0) return e;
    return QProxyStyle::pixelMetric(AMesure, AOption, AWidget);
  }
};

// One style for every editor's bars, freed with the Qt application.
QStyle *StyleBarresEditeur() {
  static QPointer<TStyleBarresEditeur> style;
  if (!style) {
    style = new TStyleBarresEditeur;
    style->setParent(qApp);
  }
  return style;
}

// The editor's bars at the thickness of the control's DPI.
void AppliquerEpaisseurBarres(QWidget *AEditeur, int APpi) {
  auto *zone = qobject_cast<QAbstractScrollArea *>(AEditeur);
  if (!zone) return;
  const int epaisseur = GetSystemMetricsForDpi(SM_CXVSCROLL, APpi);
  bool change = false;
  for (QScrollBar *barre : {zone->verticalScrollBar(), zone->horizontalScrollBar()}) {
    const QVariant avant = barre->property(ProprieteEpaisseurBarre);
    if (avant.isValid() && avant.toInt() == epaisseur) continue;
    barre->setProperty(ProprieteEpaisseurBarre, epaisseur);
    if (!avant.isValid()) barre->setStyle(StyleBarresEditeur());
    barre->updateGeometry();
    change = true;
  }
  // The editor places its bars and its text again at once.
  if (change) {
    QEvent disposition(QEvent::LayoutRequest);
    QApplication::sendEvent(zone, &disposition);
  }
}

// Hands an event to the editor itself: the application's delivery would give what the editor
// ignores to its parent, the control's widget, which gave it to the editor.
void Livrer(QWidget *AEditeur, QEvent &AEvenement) {
  static_cast<QObject *>(AEditeur)->event(&AEvenement);
}
}  // namespace

// ---- Edit ----

TCustomEdit::TCustomEdit(TComponent *AOwner) : TCustomEdit(AOwner, false) {}

TCustomEdit::TCustomEdit(TComponent *AOwner, bool AMultiligne) : TWinControl(AOwner) {
  if (AMultiligne) {
    auto *e = new TEditeurTexte(GetWidget());
    e->e_->setFrameShape(QFrame::NoFrame);
    QObject::connect(e->e_, &QPlainTextEdit::textChanged, e->e_, [this]() {
      // Nothing leaves a Qt signal: what a handler throws goes to the application.
      AppelSansException([this] { TexteDeLEditeur(); }, TraiterExceptionEnCoursApplication);
    });
    FEditeur.reset(e);
  } else {
    auto *e = new TEditeurLigne(GetWidget());
    e->e_->setFrame(false);
    QObject::connect(e->e_, &QLineEdit::textChanged, e->e_, [this]() {
      AppelSansException([this] { TexteDeLEditeur(); }, TraiterExceptionEnCoursApplication);
    });
    FEditeur.reset(e);
  }
  MonterEditeur();
}

TCustomEdit::TCustomEdit(TComponent *AOwner, const TFabriqueEditeur &AFabrique)
    : TWinControl(AOwner) {
  FEditeur = AFabrique(GetWidget(), [this]() {
    AppelSansException([this] { TexteDeLEditeur(); }, TraiterExceptionEnCoursApplication);
  });
  MonterEditeur();
}

void TCustomEdit::MonterEditeur() {
  QWidget *w = FEditeur->Widget();
  // The control's widget takes the mouse and the focus; the editor gets what the control
  // leaves of them.
  w->setFocusPolicy(Qt::NoFocus);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  FEditeur->CibleSouris()->setAttribute(Qt::WA_TransparentForMouseEvents);
  FControlStyle.Include(csSetCaption);
  FControlStyle.Exclude(csClickEvents);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
  AppliquerApparence();
  w->installEventFilter(new TGardePolice(w, *GetFont()));
  w->show();
}

TCustomEdit::~TCustomEdit() {
  // The editor's signals reach nothing from now on.
  QObject::disconnect(FEditeur->Widget(), nullptr, nullptr, nullptr);
}

QWidget *TCustomEdit::GetEditeurNatif() const {
  return FEditeur->Widget();
}

void TCustomEdit::TexteDeLEditeur() {
  const QString t = FEditeur->Texte();
  if (t != GetText()) {
    FSynchro = true;
    const auto fin = ALaSortie([this] { FSynchro = false; });
    TWinControl::SetText(t);
  }
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::AppliquerApparence() {
  QWidget *w = FEditeur->Widget();
  QPalette p = w->palette();
  p.setColor(QPalette::Base, CouleurQt(GetColor()));
  p.setColor(QPalette::Window, CouleurQt(GetColor()));
  TColor texte = GetFont()->GetColor();
  // Under a custom style the edit's hook tells the text colour.
  if (const auto crochet = CreerStyleHook(this))
    if (const auto *edition = dynamic_cast<const TEditStyleHook *>(crochet.get()))
      texte = edition->GetFontColor();
  p.setColor(QPalette::Text, CouleurQt(texte));
  p.setColor(QPalette::Highlight, CouleurQt(clHighlight));
  p.setColor(QPalette::HighlightedText, CouleurQt(clHighlightText));
  w->setPalette(p);
  w->setFont(GetFont()->PoliceQt());
  if (auto *l = qobject_cast<QLineEdit *>(w)) {
    Qt::Alignment a = Qt::AlignVCenter;
    a |= FAlignment == taCenter         ? Qt::AlignHCenter
         : FAlignment == taRightJustify ? Qt::AlignRight
                                        : Qt::AlignLeft;
    l->setAlignment(a);
    l->setEchoMode(FPasswordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    l->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  }
  FEditeur->LectureSeule(FReadOnly);
  FEditeur->Indication(FTextHint);
  AppliquerEpaisseurBarres(w, GetCurrentPPI());
}

void TCustomEdit::SetReadOnly(bool AValeur) {
  FReadOnly = AValeur;
  AppliquerApparence();
}

void TCustomEdit::SetMaxLength(int AValeur) {
  FMaxLength = std::max(0, AValeur);
  AppliquerApparence();
}

void TCustomEdit::SetPasswordChar(QChar AValeur) {
  FPasswordChar = AValeur;
  AppliquerApparence();
}

void TCustomEdit::SetCharCase(TEditCharCase AValeur) {
  if (AValeur == FCharCase) return;
  FCharCase = AValeur;
  if (AValeur == ecUpperCase) SetText(GetText().toUpper());
  if (AValeur == ecLowerCase) SetText(GetText().toLower());
}

void TCustomEdit::SetAlignment(TAlignment AValeur) {
  FAlignment = AValeur;
  AppliquerApparence();
}

void TCustomEdit::SetTextHint(const QString &AValeur) {
  FTextHint = AValeur;
  AppliquerApparence();
}

void TCustomEdit::SetBorderStyle(TBorderStyle AValeur) {
  if (AValeur == FBorderStyle) return;
  FBorderStyle = AValeur;
  NonClientChange();
}

bool TCustomEdit::GetModified() const {
  return FEditeur->Modifie();
}
void TCustomEdit::SetModified(bool AValeur) {
  FEditeur->DefinirModifie(AValeur);
}
int TCustomEdit::GetSelStart() const {
  return FEditeur->Debut();
}
void TCustomEdit::SetSelStart(int AValeur) {
  FEditeur->Selectionner(AValeur, 0);
}
int TCustomEdit::GetSelLength() const {
  return FEditeur->Longueur();
}
void TCustomEdit::SetSelLength(int AValeur) {
  FEditeur->Selectionner(FEditeur->Debut(), AValeur);
}
QString TCustomEdit::GetSelText() const {
  return FEditeur->Selection();
}
void TCustomEdit::SetSelText(const QString &AValeur) {
  FEditeur->RemplacerSelection(AValeur);
}
void TCustomEdit::SelectAll() {
  FEditeur->Selectionner(0, static_cast<int>(GetText().size()));
}
void TCustomEdit::ClearSelection() {
  if (FEditeur->Longueur() > 0) FEditeur->RemplacerSelection(QString());
}
bool TCustomEdit::GetCanUndo() const {
  return FEditeur->PeutAnnuler();
}
void TCustomEdit::Undo() {
  FEditeur->Annuler();
}
void TCustomEdit::CopyToClipboard() {
  FEditeur->Copier();
}
void TCustomEdit::CutToClipboard() {
  FEditeur->Couper();
}
void TCustomEdit::PasteFromClipboard() {
  FEditeur->Coller();
}

TRect TCustomEdit::GetInsetsNonClients() const {
  const int b = Bord();
  return Rect(b, b, b, b);
}

void TCustomEdit::AppliquerBornes() {
  TWinControl::AppliquerBornes();
  PlacerEditeur();
}

void TCustomEdit::NonClientChange() {
  TWinControl::NonClientChange();
  PlacerEditeur();
}

void TCustomEdit::PlacerEditeur() {
  // Over the client area, which the non-client insets leave.
  const TRect i = GetInsetsNonClients();
  const TRect c = GetClientRect();
  // A change of DPI scales the bounds: the bars follow it here, also for a control whose font is
  // its parent's (no font change of its own tells it).
  AppliquerEpaisseurBarres(FEditeur->Widget(), GetCurrentPPI());
  FEditeur->Widget()->setGeometry(i.Left, i.Top, std::max(0, c.Width()), std::max(0, c.Height()));
}

void TCustomEdit::PaintWindow(QPainter &APainter) {
  APainter.fillRect(GetClientRect().VersQt(), CouleurQt(GetColor()));
}

void TCustomEdit::KeyPress(QChar &Key) {
  TWinControl::KeyPress(Key);
  if (FCharCase == ecUpperCase) Key = Key.toUpper();
  if (FCharCase == ecLowerCase) Key = Key.toLower();
}

void TCustomEdit::DoEnter() {
  // Entered by the keyboard or by program (a click places the caret itself).
  if (FAutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
      return;
    case WM_NCPAINT:
      if (auto *p = reinterpret_cast<QPainter *>(Message.WParam); p && Bord() > 0) {
        // A sunken frame: shadow and dark shadow above and left, light and face below and right.
        const int l = GetWidth(), h = GetHeight();
        p->save();
        p->fillRect(QRect(0, 0, l, 1), CouleurQt(clBtnShadow));
        p->fillRect(QRect(0, 0, 1, h), CouleurQt(clBtnShadow));
        p->fillRect(QRect(1, 1, l - 2, 1), CouleurQt(cl3DDkShadow));
        p->fillRect(QRect(1, 1, 1, h - 2), CouleurQt(cl3DDkShadow));
        p->fillRect(QRect(0, h - 1, l, 1), CouleurQt(clBtnHighlight));
        p->fillRect(QRect(l - 1, 0, 1, h), CouleurQt(clBtnHighlight));
        p->fillRect(QRect(1, h - 2, l - 2, 1), CouleurQt(cl3DLight));
        p->fillRect(QRect(l - 2, 1, 1, h - 2), CouleurQt(cl3DLight));
        p->restore();
      }
      return;
    case CM_TEXTCHANGED:
      if (!FSynchro && FEditeur->Texte() != GetText()) FEditeur->DefinirTexte(GetText());
      return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_SYSCOLORCHANGE:
      AppliquerApparence();
      FEditeur->Widget()->setEnabled(GetEnabled());
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // As the platform's edit: it takes the focus and places the caret, then the control's
      // mouse events follow.
      if (!Focused() && CanFocus()) SetFocus();
      [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      TransmettreSouris(Message);
      break;
    case WM_SETFOCUS: {
      QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
      Livrer(FEditeur->Widget(), e);
      break;
    }
    case WM_KILLFOCUS: {
      QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
      Livrer(FEditeur->Widget(), e);
      break;
    }
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

void TCustomEdit::DefaultHandler(TMessage &Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_CHAR:
      TWinControl::DefaultHandler(Message);
      if (Message.WParam != 0) TransmettreTouche(Message);
      return;
    default:
      TWinControl::DefaultHandler(Message);
  }
}

void TCustomEdit::TransmettreSouris(const TMessage &AMessage) {
  QWidget *cible = FEditeur->CibleSouris();
  const QPoint client(LoWordSigne(AMessage.LParam), HiWordSigne(AMessage.LParam));
  const QPoint local = cible->mapFrom(FEditeur->Widget(), client);
  Qt::MouseButtons boutons;
  if (AMessage.WParam & MK_LBUTTON) boutons |= Qt::LeftButton;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton bouton = Qt::NoButton;
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
      type = QEvent::MouseButtonPress;
      bouton = Qt::LeftButton;
      boutons |= Qt::LeftButton;
      break;
    case WM_LBUTTONDBLCLK:
      type = QEvent::MouseButtonDblClick;
      bouton = Qt::LeftButton;
      boutons |= Qt::LeftButton;
      break;
    case WM_LBUTTONUP:
      type = QEvent::MouseButtonRelease;
      bouton = Qt::LeftButton;
      boutons &= ~Qt::MouseButtons(Qt::LeftButton);
      break;
    default:
      break;
  }
  QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(cible->mapToGlobal(local)), bouton,
                boutons, ModificateursQt());
  Livrer(cible, e);
}

void TCustomEdit::TransmettreTouche(const TMessage &AMessage) {
  QWidget *w = FEditeur->Widget();
  if (AMessage.Msg == WM_KEYDOWN) {
    // The key's action (moves, deletions, shortcuts); its character comes with WM_CHAR.
    const int cle = CleQt(static_cast<Word>(AMessage.WParam));
    if (cle == 0) return;
    QKeyEvent e(QEvent::KeyPress, cle, ModificateursQt(), QString());
    Livrer(w, e);
    return;
  }
  const QChar c(static_cast<char16_t>(AMessage.WParam));
  // Only what types: control characters were the keys' actions already.
  if (!c.isPrint() && c != u'\t') return;
  QKeyEvent e(QEvent::KeyPress, 0, ModificateursQt() & ~Qt::ControlModifier, QString(c));
  Livrer(w, e);
}

// ---- Memo ----

namespace {
// The memo's lines over its text.
class TLignesMemo final : public TStrings {
 public:
  explicit TLignesMemo(TCustomMemo *AMemo) : memo_(AMemo) {}
  int GetCount() const override { return static_cast<int>(Lignes().size()); }
  QString Get(int AIndex) const override {
    const QStringList l = Lignes();
    VerifierIndex(AIndex, static_cast<int>(l.size()));
    return l[AIndex];
  }
  void Put(int AIndex, const QString &S) override {
    QStringList l = Lignes();
    VerifierIndex(AIndex, static_cast<int>(l.size()));
    l[AIndex] = S;
    Ecrire(l);
  }
  void Insert(int AIndex, const QString &S) override {
    QStringList l = Lignes();
    if (AIndex != l.size()) VerifierIndex(AIndex, static_cast<int>(l.size()));
    l.insert(AIndex, S);
    Ecrire(l);
  }
  void Delete(int AIndex) override {
    QStringList l = Lignes();
    VerifierIndex(AIndex, static_cast<int>(l.size()));
    l.removeAt(AIndex);
    Ecrire(l);
  }
  void Clear() override { memo_->SetText(QString()); }

 private:
  QStringList Lignes() const {
    QString t = memo_->GetText();
    if (t.isEmpty()) return {};
    QStringList l = t.split(QStringLiteral("\r\n"));
    if (l.back().isEmpty()) l.removeLast();
    return l;
  }
  void Ecrire(const QStringList &ALignes) { memo_->SetText(ALignes.join(QStringLiteral("\r\n"))); }
  TCustomMemo *memo_;
};
}  // namespace

TCustomMemo::TCustomMemo(TComponent *AOwner)
    : TCustomEdit(AOwner, true), FLines(std::make_unique<TLignesMemo>(this)) {
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
  AppliquerDefilement();
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetWordWrap(bool AValeur) {
  if (AValeur == FWordWrap) return;
  FWordWrap = AValeur;
  AppliquerDefilement();
}

void TCustomMemo::SetScrollBars(TScrollStyle AValeur) {
  if (AValeur == FScrollBars) return;
  FScrollBars = AValeur;
  AppliquerDefilement();
}

void TCustomMemo::AppliquerDefilement() {
  auto *e = static_cast<QPlainTextEdit *>(GetEditeurNatif());
  // A horizontal bar means lines are not wrapped, as in the platform's memo.
  const bool retour =
      FWordWrap && FScrollBars != TScrollStyle::ssHorizontal && FScrollBars != TScrollStyle::ssBoth;
  e->setLineWrapMode(retour ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  e->setHorizontalScrollBarPolicy(FScrollBars == TScrollStyle::ssHorizontal ||
                                          FScrollBars == TScrollStyle::ssBoth
                                      ? Qt::ScrollBarAlwaysOn
                                      : Qt::ScrollBarAlwaysOff);
  e->setVerticalScrollBarPolicy(FScrollBars == TScrollStyle::ssVertical ||
                                        FScrollBars == TScrollStyle::ssBoth
                                    ? Qt::ScrollBarAlwaysOn
                                    : Qt::ScrollBarAlwaysOff);
}

void TCustomMemo::WndProc(TMessage &Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    TCustomEdit::WndProc(Message);
    if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    return;
  }
  TCustomEdit::WndProc(Message);
}
