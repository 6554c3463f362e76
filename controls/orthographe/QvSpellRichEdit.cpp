/*
 * Implements a rich text edit with spelling marks, a length limit, a character counter, and a
 * caption bar and status bar painted outside the client area. Text changes go through Change,
 * which cuts the excess, refreshes the counter and arms timers; WndProc receives those timers and
 * runs the spelling check or the height calculation. Opening the context menu stores the bounds of
 * the word concerned, and the menu's handlers use them to replace, delete or learn it. While marks
 * are applied, OnChange is detached and undo is suspended, so that a check does not pass for an
 * edit.
 */
#include "controls/orthographe/QvSpellRichEdit.h"

#include <algorithm>

#include <QEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QWidget>

#include "controls/fiches/QvShowCaption.h"
#include "controls/orthographe/FicheEditCustomDicts.h"
#include "controls/outils/OutilsControles.h"
#include "controls/outils/OutilsShell.h"
#include "controls/outils/QvPopupMenu.h"
#include "controls/saisies/QvInfoTypeWindow.h"
#include "core/application/I_MessageSimple.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/DepotFichiers.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/ContexteGdi.h"

RESOURCESTRING(QvSpellRichEdit_RS_MaxLength, u"Le nombre de caractères est limité à %d");
RESOURCESTRING(QvSpellRichEdit_RS_AjouterAuDictionnaire, u"Ajouter au dictionnaire");
RESOURCESTRING(QvSpellRichEdit_RS_EffacerMotDuplique, u"Effacer mot dupliqué");
RESOURCESTRING(QvSpellRichEdit_RS_ParametresDictionnaires, u"Paramètres des dictionnaires");
RESOURCESTRING(QvSpellRichEdit_RS_Annuler, u"Annuler");
RESOURCESTRING(QvSpellRichEdit_RS_Couper, u"Couper");
RESOURCESTRING(QvSpellRichEdit_RS_Copier, u"Copier");
RESOURCESTRING(QvSpellRichEdit_RS_Coller, u"Coller");
RESOURCESTRING(QvSpellRichEdit_RS_Supprimer, u"Supprimer");
RESOURCESTRING(QvSpellRichEdit_RS_SelectionnerTout, u"Sélectionner tout");
RESOURCESTRING(QvSpellRichEdit_RS_CorrecteurAvance, u"Afficher le correcteur avancé");
RESOURCESTRING(QvSpellRichEdit_RS_DictionnairesPersonnalises, u"Dictionnaires personnalisés");
RESOURCESTRING(QvSpellRichEdit_RS_ParametresSaisie, u"Paramètres de Saisie");
RESOURCESTRING(QvSpellRichEdit_RS_ParametresLangues, u"Paramètres de Langues");
RESOURCESTRING(QvSpellRichEdit_RS_DictionnaireActif, u"Dictionnaire actif");
RESOURCESTRING(QvSpellRichEdit_RS_ParDefaut, u"(par défaut)");
RESOURCESTRING(QvSpellRichEdit_RS_SautDeLigne, u"Saut de ligne : Maj+Entrée");
RESOURCESTRING(QvSpellRichEdit_RS_Remplacement, u"Remplacement");

namespace {

// A canvas over a control's painter at the control's DPI. Its own font is read at that DPI too:
// a font set on it keeps its size, where a canvas at 96 DPI would draw a 192 DPI control's texts
// at half their size.
class TCanevasControle {
 public:
  TCanevasControle(QPainter &APeintre, int APixelsPerInch) : contexte_(&APeintre, APixelsPerInch) {
    canvas_.SetHandle(&contexte_);
    canvas_.GetFont()->SetPixelsPerInch(APixelsPerInch);
  }
  ~TCanevasControle() { canvas_.SetHandle(nullptr); }
  TCanevasControle(const TCanevasControle &) = delete;
  TCanevasControle &operator=(const TCanevasControle &) = delete;
  TCanvas &Canvas() { return canvas_; }

 private:
  TContexteGdi contexte_;
  TCanvas canvas_;
};

// The glyphs of the dictionary button and of the dictionary menu's items.
const QString GlyvonDictionnaire = QString(QChar(0xF013));
constexpr TypeCodeChar GlyvonDictionnairesPersonnels = 0xE919;
constexpr TypeCodeChar GlyvonParametresSaisie = 0xF040;
constexpr TypeCodeChar GlyvonParametresLangues = 0xF0AC;

// The same text whatever its line ends (the clipboard's CR LF, the editor's paragraph marks).
bool MemeTexte(QString A, QString B) {
  for (QString *t : {&A, &B}) {
    // The CR LF pair goes first: replacing lone CRs earlier would turn each pair into two line
    // ends, and the same text copied through the clipboard would compare as different.
    t->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t->replace(u'\r', u'\n');
    t->replace(QChar::ParagraphSeparator, u'\n');
  }
  return A == B;
}

// The longest link looked for around a point: the search never reads further in the user's
// text, however long a line without blanks is.
constexpr int LongueurMaxLien = 2048;

// The http, https or mailto address written in ALigne over the character at APosition: a run
// of non-blank characters starting with the scheme (without case), opening marks before it and
// closing punctuation after it left out. False when there is none.
bool LienDansLigne(const QString &ALigne, int APosition, int &ADebut, int &ALongueur) {
  const int n = static_cast<int>(ALigne.size());
  if (APosition < 0 || APosition >= n || ALigne.at(APosition).isSpace()) return false;
  int debut = APosition, fin = APosition + 1;
  while (debut > 0 && !ALigne.at(debut - 1).isSpace()) {
    if (APosition - debut >= LongueurMaxLien) return false;
    --debut;
  }
  while (fin < n && !ALigne.at(fin).isSpace()) {
    // The left part is counted as well, so the whole run is limited to 2048 characters. A longer
    // one gives no link rather than a truncated address.
    if (fin - debut >= LongueurMaxLien) return false;
    ++fin;
  }
  static const QString ouvrants = QStringLiteral("(<[\"'\u00AB");
  static const QString fermants = QStringLiteral(".,;:!?)>]\"'\u00BB");
  while (debut < fin && ouvrants.contains(ALigne.at(debut))) ++debut;
  while (fin > debut && fermants.contains(ALigne.at(fin - 1))) --fin;
  const QStringView mot = QStringView(ALigne).mid(debut, fin - debut);
  bool schema = false;
  // The run must be longer than the scheme, so a scheme with nothing after it is not a link.
  for (const QString &s :
       {QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("mailto:")})
    schema = schema || (mot.size() > s.size() && mot.startsWith(s, Qt::CaseInsensitive));
  // A point on the punctuation stripped above is not on the link, although it belongs to the same
  // run of characters.
  if (!schema || APosition < debut || APosition >= fin) return false;
  ADebut = debut;
  ALongueur = fin - debut;
  return true;
}

// Characters kept at the ends of the word under the context menu besides letters and digits.
bool CaractereDeMot(QChar c) {
  return c.isLetterOrNumber() || c.isMark() || c == u'\'' || c == u'\u2019' || c == u'-' ||
         c == u'_';
}

bool ContientLettreOuChiffre(const QString &ATexte) {
  return std::any_of(ATexte.begin(), ATexte.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

TColor CouleurCompteur(TypeMemoFontColor ACouleur) {
  switch (ACouleur) {
    case mfcRed:
      return CouleurRouge(false);
    case mfcGreen:
      return CouleurVerte(false);
    case mfcBlue:
      return CouleurBleue(false);
    case mfcOrange:
      return CouleurOrange(false);
    case mfcGrayed:
      return CouleurTexte(false);
    case mfcDefault:
      break;
  }
  return CouleurTexte(true);
}

// Paints the placeholder over the native editor in place of its own paint while empty.
class TFiltreIndicatif final : public QObject {
 public:
  explicit TFiltreIndicatif(std::function<bool(QPainter &)> APeindre)
      : peindre_(std::move(APeindre)) {}
  // Returning true keeps the event from the viewport, so the editor's own paint is skipped; false
  // lets it go on as usual.
  bool eventFilter(QObject *AObjet, QEvent *AEvenement) override {
    if (AEvenement->type() != QEvent::Paint) return false;
    return ResultatSansException(
        false,
        [&] {
          QPainter p(static_cast<QWidget *>(AObjet));
          return peindre_(p);
        },
        TraiterExceptionEnCoursApplication);
  }

 private:
  std::function<bool(QPainter &)> peindre_;
};
}  // namespace

// ---- The OLE callback ----

HRESULT TRichEditOleCallback::QueryAcceptData(const QMimeData *AData, Word &AFormat,
                                              TRecoOperation AReco, bool) {
  AFormat = CF_UNICODETEXT;
  if (!FRichEdit || FRichEdit->GetReadOnly() || AReco == RECO_DROP) return S_FALSE;
  // Without a data object the clipboard's text is used. CollerTexte fits it to the length limit
  // before it goes in.
  FRichEdit->CollerTexte(AData ? AData->text() : Clipboard()->GetAsText());
  // The edit never pastes by itself: the filtered text went in already.
  return S_FALSE;
}

HRESULT TRichEditOleCallback::GetClipboardData(int ADebut, int ALongueur, TRecoOperation AReco,
                                               QMimeData *&AData) {
  AData = nullptr;
  // The edit still copies by itself; what it copies is remembered to tell, when the window
  // goes, whether the clipboard still holds its text.
  if (FRichEdit && (AReco == RECO_COPY || AReco == RECO_CUT))
    FRichEdit->FTexteCopie = FRichEdit->EditeurTexte()->toPlainText().mid(ADebut, ALongueur);
  return E_NOTIMPL;
}

HRESULT TRichEditOleCallback::GetContextMenu(Word, QMenu *&AMenu) {
  AMenu = nullptr;
  return S_FALSE;
}

// ---- Menus ----

struct TQvSpellRichEdit::TElementsMenu {
  // These pointers let PreparerMenuContextuel show, hide and enable the fixed items at each
  // opening without rebuilding the menu.
  TMenuItem *Ajouter = nullptr;
  TMenuItem *Effacer = nullptr;
  TMenuItem *Parametres = nullptr;
  TMenuItem *Annuler = nullptr;
  TMenuItem *Couper = nullptr;
  TMenuItem *Copier = nullptr;
  TMenuItem *Coller = nullptr;
  TMenuItem *Supprimer = nullptr;
  TMenuItem *SelectionnerTout = nullptr;
  TMenuItem *SeparateurAvance = nullptr;
  TMenuItem *Avance = nullptr;
  // The suggestions and the separator before them, removed at each opening.
  std::vector<TMenuItem *> Suggestions;
};

namespace {
// AParent is both the owner and the parent menu of the new item. An item made without a handler is
// a separator, a submenu or an entry whose handler is set later.
TMenuItem *NouvelElement(TMenuItem *AParent, const QString &ACaption,
                         TNotifyEvent AClic = nullptr) {
  auto *e = new TMenuItem(AParent);
  e->SetCaption(ACaption);
  e->OnClick = std::move(AClic);
  AParent->Add(e);
  return e;
}

// The item's picture: the icon-font glyph in the theme's colour, as the other menus show them.
TMenuItem *AvecGlyvon(TMenuItem *AElement, TypeCodeChar ACode) {
  TypeInfoChar glyphe;
  glyphe.CreateBasic(ACode, clNone, efsNormal, rGrand);
  AElement->SetBitmap(BitmapMenuGlyvon(glyphe).get());
  return AElement;
}
}  // namespace

TQvSpellRichEdit::TQvSpellRichEdit(TComponent *AOwner)
    : TCustomRichEdit(AOwner), FElements(std::make_unique<TElementsMenu>()) {
  SetBorderStyle(bsNone);
  GetFont()->SetName(QStringLiteral("Segoe UI Emoji"));
  GetFont()->SetSize(8);
  GetFont()->SetColor(CouleurTexte(true));
  SetScrollBars(TScrollStyle::ssVertical);
  SetShowHint(true);
  // Two pixels of margin left and right, none above and below.
  QTextDocument *d = EditeurTexte()->document();
  d->setDocumentMargin(0);
  QTextFrameFormat cadre = d->rootFrame()->frameFormat();
  cadre.setLeftMargin(2);
  cadre.setRightMargin(2);
  d->rootFrame()->setFrameFormat(cadre);
  // Created once for the life of the control, but attached in CreateWnd, because DestroyWnd
  // detaches it each time the window goes.
  FOleCallback = std::make_shared<TRichEditOleCallback>(this);
  FFiltrePeinture = std::make_unique<TFiltreIndicatif>(
      [this](QPainter &APeintre) { return PeindreIndicatif(APeintre); });
  EditeurTexte()->viewport()->installEventFilter(FFiltrePeinture.get());
  // One caret move can raise both signals. SelectionPeutEtreChangee compares with the last known
  // selection, so the move is reported once.
  for (auto signal : {&QTextEdit::selectionChanged, &QTextEdit::cursorPositionChanged})
    FConnexionsSelection.push_back(
        QObject::connect(EditeurTexte(), signal, [this] { SelectionPeutEtreChangee(); }));
  ConstruireMenus();
  SetColor(CouleurFondEffective());
  AppliquerMarges();
}

TQvSpellRichEdit::~TQvSpellRichEdit() {
  // The editor outlives this part of the object: its last signals must not reach it.
  for (const QMetaObject::Connection &c : FConnexionsSelection) QObject::disconnect(c);
  EditeurTexte()->viewport()->removeEventFilter(FFiltrePeinture.get());
  // The callback is shared and may outlive this object; with FRichEdit null it neither pastes into
  // the edit nor records a copy.
  FOleCallback->FRichEdit = nullptr;
  SetOleCallback(nullptr);
  delete FInfoBulle;
}

void TQvSpellRichEdit::ConstruireMenus() {
  FMenuContextuel = new TQvPopupMenu(this);
  FMenuDictionnaire = new TQvPopupMenu(this);
  TMenuItem *racine = FMenuContextuel->GetItems();
  TElementsMenu &m = *FElements;
  // FMotMenu was set when the menu opened. The new check clears all the marks and puts back only
  // the remaining faults, so other occurrences of the learned word lose theirs too.
  m.Ajouter = NouvelElement(racine, QvSpellRichEdit_RS_AjouterAuDictionnaire, [this](TComponent *) {
    ComPtr<IVelmoSpellChecker> service;
    if (FMotMenu.isEmpty() || !ServiceActif(service)) return;
    service->AjouterMot(FMotMenu);
    VerifierOrthographe();
  });
  m.Effacer = NouvelElement(racine, QvSpellRichEdit_RS_EffacerMotDuplique, [this](TComponent *) {
    // TrouverMotMenu leaves -1 here when it finds no word; zero is a valid start, for the first
    // word of the text.
    if (FDebutMotMenu < 0) return;
    SetSelStart(FDebutMotMenu);
    SetSelLength(FLongueurMotMenu);
    SetSelText(QString());
  });
  // Has no handler because it is a submenu. PreparerMenuContextuel fills it when the status bar is
  // hidden, since the dictionary button is hidden with it.
  m.Parametres = NouvelElement(racine, QvSpellRichEdit_RS_ParametresDictionnaires);
  NouvelElement(racine, cLineCaption);
  m.Annuler = NouvelElement(racine, QvSpellRichEdit_RS_Annuler, [this](TComponent *) { Undo(); });
  NouvelElement(racine, cLineCaption);
  m.Couper =
      NouvelElement(racine, QvSpellRichEdit_RS_Couper, [this](TComponent *) { CutToClipboard(); });
  m.Copier =
      NouvelElement(racine, QvSpellRichEdit_RS_Copier, [this](TComponent *) { CopyToClipboard(); });
  m.Coller = NouvelElement(racine, QvSpellRichEdit_RS_Coller,
                           [this](TComponent *) { PasteFromClipboard(); });
  m.Supprimer = NouvelElement(racine, QvSpellRichEdit_RS_Supprimer,
                              [this](TComponent *) { ClearSelection(); });
  NouvelElement(racine, cLineCaption);
  m.SelectionnerTout = NouvelElement(racine, QvSpellRichEdit_RS_SelectionnerTout,
                                     [this](TComponent *) { SelectAll(); });
  m.SeparateurAvance = NouvelElement(racine, cLineCaption);
  m.Avance = NouvelElement(racine, QvSpellRichEdit_RS_CorrecteurAvance, [this](TComponent *) {
    ComPtr<ICorrecteurAvance> avance;
    if (!TSpellRichEditDialog::TryGet(avance)) return;
    bool corrigeOk = false;
    QString corrige;
    {
      // Opening the dialog can take the focus away, which would otherwise report the edit as
      // finished. The guard puts OnEndEdit back even if Corriger throws, and does so before the
      // corrected text is set.
      const auto retablir = qScopeGuard([this, finEdition = OnEndEdit] { OnEndEdit = finEdition; });
      OnEndEdit = nullptr;
      const TPoint o = ClientToScreen(TPoint(0, 0));
      corrigeOk = avance->Corriger(this, FMaxLength, OnCountChar, GetText(),
                                   TRect(o.X, o.Y, o.X + GetWidth(), o.Y + GetHeight()), corrige);
    }
    if (corrigeOk) TCustomRichEdit::SetText(corrige);
  });
}

// EstActif may have to load a dictionary the first time, as TVelmoSpellChecker does, so this test
// is not always a cheap one.
bool TQvSpellRichEdit::ServiceActif(ComPtr<IVelmoSpellChecker> &AService) const {
  return TSpellVelmo::TryGet(AService) && AService->EstActif();
}

// True only when checking is both requested and possible. The request itself stays in the field,
// so it is kept while no service is active.
bool TQvSpellRichEdit::GetSpellCheckingVelmo() const {
  ComPtr<IVelmoSpellChecker> service;
  return FSpellCheckingVelmo && ServiceActif(service);
}

void TQvSpellRichEdit::SetSpellCheckingVelmo(bool AValeur) {
  if (AValeur == FSpellCheckingVelmo) return;
  FSpellCheckingVelmo = AValeur;
  if (!AValeur) {
    // The faults shown go with the checking.
    ITextDocument *doc = GetDocumentTexte();
    const int debut = GetSelStart(), longueur = GetSelLength();
    const TNotifyEvent changement = OnChange;
    OnChange = nullptr;
    // Removing underlines is formatting, not an edit: it must leave no undo step, and the
    // selection is put back before undo recording resumes.
    doc->Undo(tomSuspend);
    SelectAll();
    GetSelAttributes()->SetSoulignement(TSoulignement::Aucun);
    SetSelStart(debut);
    SetSelLength(longueur);
    doc->Undo(tomResume);
    OnChange = changement;
  } else {
    DemarrerVerification();
  }
  Invalidate();
}

// ---- Text ----

QString TQvSpellRichEdit::GetText() const {
  const QString t = TCustomRichEdit::GetText();
  return FAutoTrim ? t.trimmed() : t;
}

void TQvSpellRichEdit::SetText(const QString &AValeur) {
  const QString t = FAutoTrim ? AValeur.trimmed() : AValeur;
  // Recorded before the base call, because a Change raised by that call compares GetText() with
  // this value to recognise an edit.
  FDernierTexte = t;
  TCustomRichEdit::SetText(t);
}

// Makes the text a new starting point: OnChange stays silent and the state goes back to unchanged,
// so leaving the control does not raise OnEndEdit until the text changes again.
void TQvSpellRichEdit::SetTextSansChangement(const QString &AValeur) {
  {
    const auto retablir = qScopeGuard([this, changement = OnChange] { OnChange = changement; });
    OnChange = nullptr;
    SetText(AValeur);
  }
  FEtatEdition = TEtatEdition::Inchange;
}

void TQvSpellRichEdit::SetAutoTrim(bool AValeur) {
  FAutoTrim = AValeur;
  if (AValeur && TCustomRichEdit::GetText() != TCustomRichEdit::GetText().trimmed())
    TCustomRichEdit::SetText(TCustomRichEdit::GetText().trimmed());
}

int TQvSpellRichEdit::Longueur() const {
  // Qt counts a final paragraph separator even in an empty document, whose characterCount is 1.
  // Without it, each line end between paragraphs still counts as one character.
  return std::max(0, EditeurTexte()->document()->characterCount() - 1);
}

// ---- Properties ----

void TQvSpellRichEdit::SetAutoSize(bool AValeur) {
  if (AValeur == FAutoSize) return;
  FAutoSize = AValeur;
  if (AValeur) SetHideScrollBars(true);
  if (AValeur) SetScrollBars(TScrollStyle::ssNone);
  RecalculerHauteur(false);
}

void TQvSpellRichEdit::SetHideScrollBars(bool AValeur) {
  FHideScrollBars = AValeur;
  // ssNone wins over the hiding option. Otherwise hiding means that the bar appears only when the
  // text overflows, and not hiding means that it is permanently there.
  EditeurTexte()->setVerticalScrollBarPolicy(GetScrollBars() == TScrollStyle::ssNone
                                                 ? Qt::ScrollBarAlwaysOff
                                             : AValeur ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOn);
}

void TQvSpellRichEdit::SetCaption(const QString &AValeur) {
  if (AValeur == FCaption) return;
  FCaption = AValeur;
  AppliquerMarges();
  Invalidate();
}

void TQvSpellRichEdit::SetShowCaption(bool AValeur) {
  if (AValeur == FShowCaption) return;
  FShowCaption = AValeur;
  AppliquerMarges();
}

void TQvSpellRichEdit::SetShowBorder(bool AValeur) {
  if (AValeur == FShowBorder) return;
  FShowBorder = AValeur;
  AppliquerMarges();
}

void TQvSpellRichEdit::SetShowCharCount(bool AValeur) {
  if (AValeur == FShowCharCount) return;
  FShowCharCount = AValeur;
  AppliquerMarges();
}

void TQvSpellRichEdit::SetMaxLength(int AValeur) {
  FMaxLength = std::max(0, AValeur);
  // Only the counter follows at once; a text already over the new limit is cut at its next change,
  // by CouperAuMaximum.
  PreparerCompteur();
  Invalidate();
}

void TQvSpellRichEdit::SetMaxVisibleLines(int AValeur) {
  FMaxVisibleLines = std::max(0, AValeur);
  RecalculerHauteur(false);
}

// Advisory limit: the counter and the status bar use it when FMaxLength is 0, but it does not cut
// the text or refuse a key.
void TQvSpellRichEdit::SetMaximumIndicatif(int AValeur) {
  FMaximumIndicatif = std::max(0, AValeur);
  PreparerCompteur();
  Invalidate();
}

void TQvSpellRichEdit::SetTexteIndicatif(const QString &AValeur) {
  FTexteIndicatif = AValeur;
  EditeurTexte()->viewport()->update();
}

void TQvSpellRichEdit::SetTexteEtat(const QString &ATexte, TColor ACouleur) {
  FTexteEtat = ATexte;
  FCouleurTexteEtat = ACouleur;
  Invalidate();
}

void TQvSpellRichEdit::SetCouleurFond(TColor AValeur) {
  FCouleurFond = AValeur;
  SetColor(CouleurFondEffective());
}

TColor TQvSpellRichEdit::CouleurFondEffective() const {
  // clNone means that no colour was imposed; the theme's input colour is then used, which depends
  // on the read-only state.
  return FCouleurFond != clNone ? FCouleurFond : CouleurFondSaisie(GetReadOnly());
}

void TQvSpellRichEdit::AjouterBoutonLegende(const QString &AGlyvon, TNotifyEvent AOnClick) {
  TBoutonBarre b;
  b.Glyvon = AGlyvon;
  b.OnClick = std::move(AOnClick);
  FBoutonsLegende.push_back(std::move(b));
  Invalidate();
}

// ---- Sizes ----

int TQvSpellRichEdit::HauteurLigne() const {
  const TFont *police = const_cast<TQvSpellRichEdit *>(this)->GetFont();
  return std::max(1, MesurerTexte(police, QStringLiteral("0"), GetCurrentPPI()).cy);
}

int TQvSpellRichEdit::HauteurBarre() const {
  const TFont *source = const_cast<TQvSpellRichEdit *>(this)->GetFont();
  TFont police;
  // A copy is used so that the control's font is not altered. The size is set again after the DPI
  // so that the pixel height follows it, and the absolute value is taken because a font height may
  // be negative: a height of -11 gives a bar of 15 pixels.
  police.Assign(*source);
  police.SetPixelsPerInch(GetCurrentPPI());
  police.SetSize(source->GetSize());
  return std::abs(police.GetHeight()) + 4;
}

bool TQvSpellRichEdit::BarreEtatVisible() const {
  // An edit too low for it loses the status bar: with lines of 15 pixels, the height must exceed
  // 45.
  return FShowCharCount && GetHeight() > 3 * HauteurLigne();
}

bool TQvSpellRichEdit::BarreLegendeVisible() const {
  return FShowCaption;
}

bool TQvSpellRichEdit::BoutonDictionnaireVisible() const {
  return BarreEtatVisible() && GetSpellCheckingVelmo();
}

TRect TQvSpellRichEdit::RectBoutonDictionnaire() const {
  // A square in the bottom right corner, inside the border, in window coordinates. For an edit of
  // 200 by 100 with a border of 1 and a bar of 15, it runs from (184, 84) to (199, 99).
  const int cadre = GetCadre(), h = HauteurBarre();
  const int bas = GetHeight() - cadre;
  return TRect(GetWidth() - cadre - h, bas - h, GetWidth() - cadre, bas);
}

void TQvSpellRichEdit::AppliquerMarges() {
  const int barre = HauteurBarre();
  // The bars take their room from the client area, so this must run again after a change of font,
  // size, border or visibility. The height matters too, since it decides whether the status bar
  // shows.
  SetMargesBarres(BarreLegendeVisible() ? barre : 0, BarreEtatVisible() ? barre : 0,
                  FShowBorder ? 1 : 0);
  Invalidate();
}

// Counts displayed lines, wrapped ones included; a block not laid out yet counts as one. Three
// lines are the minimum: one line of 15 pixels with a border and a counter bar of 19 gives 3 x 15
// + 4 + 19 = 68.
int TQvSpellRichEdit::HauteurVoulue(bool ANouvelleLigne) const {
  const QTextDocument *d = EditeurTexte()->document();
  int lignes = 0;
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
    lignes += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
  if (FMaxVisibleLines > 0) lignes = std::min(lignes, FMaxVisibleLines);
  if (ANouvelleLigne && !GetReadOnly()) ++lignes;
  int h = std::max(3, lignes) * HauteurLigne();
  if (FShowBorder) h += 4;
  if (FShowCharCount) h += HauteurBarre();
  if (!FCaption.isEmpty()) h += HauteurBarre();
  return h;
}

// OnResizeRequest is raised even without FAutoSize, so that the owner can do the sizing; the edit
// sets its own height only with FAutoSize.
void TQvSpellRichEdit::RecalculerHauteur(bool ANouvelleLigne) {
  if (FDimensionnement) return;
  const int h = HauteurVoulue(ANouvelleLigne);
  if (h == GetHeight()) return;
  if (OnResizeRequest) OnResizeRequest(this);
  if (!FAutoSize) return;
  // Ignores nested requests while SetHeight runs. The guard clears the flag even if SetHeight
  // throws.
  FDimensionnement = true;
  const auto fin = qScopeGuard([this] { FDimensionnement = false; });
  SetHeight(h);
}

void TQvSpellRichEdit::Resize() {
  TCustomRichEdit::Resize();
  AppliquerMarges();
  // A new width changes the wrapping and so the wanted height. Measuring is left to the timer
  // instead of being done in the middle of the resize.
  if (HandleAllocated()) SetTimer(GetHandle(), IdMinuterieHauteur, DelaiHauteur);
}

// ---- Window ----

void TQvSpellRichEdit::CreateWnd() {
  TCustomRichEdit::CreateWnd();
  // What depends on the window is set up again at each creation: the callback was detached by
  // DestroyWnd, and the check needs a handle for its timer.
  SetOleCallback(FOleCallback);
  SetColor(CouleurFondEffective());
  PreparerCompteur();
  DemarrerVerification();
}

void TQvSpellRichEdit::DestroyWnd() {
  // Raised only when the clipboard still holds the text last copied or cut here, compared without
  // regard to line ends.
  if (!FTexteCopie.isEmpty() && OnSaveClipboard && MemeTexte(Clipboard()->GetAsText(), FTexteCopie))
    OnSaveClipboard(this);
  FTexteCopie.clear();
  SetOleCallback(nullptr);
  // Must come before the base class destroys the window, because the tip's timer is stopped
  // through its handle.
  FermerInfoBulle();
  TCustomRichEdit::DestroyWnd();
}

// ---- Changes ----

void TQvSpellRichEdit::Change() {
  // Cutting comes first, so that the state, the counter and OnChange below see a text within the
  // limit.
  CouperAuMaximum();
  // Compares the text itself, so a change of formatting alone does not mark the edit as modified
  // and OnEndEdit is not raised for it.
  if (FEtatEdition != TEtatEdition::Change && GetText() != FDernierTexte)
    FEtatEdition = TEtatEdition::Change;
  PreparerCompteur();
  DemarrerVerification();
  if (HandleAllocated()) SetTimer(GetHandle(), IdMinuterieHauteur, DelaiHauteur);
  Invalidate();
  TCustomRichEdit::Change();
}

void TQvSpellRichEdit::CouperAuMaximum() {
  if (FMaxLength <= 0 || FCoupure || Longueur() <= FMaxLength) return;
  const int curseur = GetSelStart();
  {
    // Removing the excess can raise Change again; the flag stops that inner call from cutting in
    // its turn.
    FCoupure = true;
    const auto fin = qScopeGuard([this] { FCoupure = false; });
    QTextCursor c(EditeurTexte()->document());
    c.setPosition(FMaxLength);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // The caret stays where it was unless that place was cut off: with a limit of 10, a caret at
    // 14 ends at 10.
    SetSelStart(std::min(curseur, FMaxLength));
  }
  AfficherInfoBulle(Format(LoadResString(QvSpellRichEdit_RS_MaxLength), FMaxLength));
}

// Arms the same timer at each change, so the check waits for DelaiOrthographe instead of running
// inside the keystroke. Refusing while a check is running keeps the underlining, itself a change
// of the document, from scheduling checks without end.
void TQvSpellRichEdit::DemarrerVerification() {
  ComPtr<IVelmoSpellChecker> service;
  if (FVerificationEnCours || !FSpellCheckingVelmo || !HandleAllocated() || !ServiceActif(service))
    return;
  SetTimer(GetHandle(), IdMinuterieOrthographe, DelaiOrthographe);
}

void TQvSpellRichEdit::VerifierOrthographe() {
  // The timer repeats until it is killed, so it is stopped before the tests that may leave early.
  if (HandleAllocated()) KillTimer(GetHandle(), IdMinuterieOrthographe);
  ComPtr<IVelmoSpellChecker> service;
  if (FVerificationEnCours || !FSpellCheckingVelmo || !ServiceActif(service)) return;
  if (!GetEnabled() || GetReadOnly()) return;
  // The document's text: one character per line end, as the positions count. Blanks trimmed
  // at the start shift the faults' positions back to the document's.
  const QString document = EditeurTexte()->toPlainText();
  QString texte = document;
  int decalage = 0;
  if (FAutoTrim) {
    while (decalage < texte.size() && texte.at(decalage).isSpace()) ++decalage;
    texte = texte.trimmed();
  }
  TSpellingErrors erreurs;
  // The faults are obtained before anything is suspended, so a refusal here leaves the edit as it
  // was.
  if (!service->VerifierTexte(texte, erreurs)) return;

  FVerificationEnCours = true;
  const TNotifyEvent changement = OnChange;
  OnChange = nullptr;
  const int debut = GetSelStart(), longueur = GetSelLength();
  ITextDocument *doc = GetDocumentTexte();
  GetLines()->BeginUpdate();
  doc->Undo(tomSuspend);
  // Runs on every exit, exceptions included. The selection is put back while undo is still
  // suspended, and FVerificationEnCours falls last so that the signals raised by this restoration
  // are still ignored.
  const auto fin = ALaSortie([&] {
    SetSelStart(debut);
    SetSelLength(longueur);
    doc->Undo(tomResume);
    GetLines()->EndUpdate();
    OnChange = changement;
    FVerificationEnCours = false;
  });
  TTextAttributes *a = GetSelAttributes();
  SelectAll();
  // Old marks are all removed first, since a word corrected since the last check has no entry in
  // erreurs that would clear it.
  a->SetSoulignement(TSoulignement::Aucun);
  for (const TSpellingErrorRec &e : erreurs) {
    if (e.CorrectiveAction == CORRECTIVE_ACTION_NONE) continue;
    // With two leading blanks trimmed, a fault at 0 in the checked text is underlined from
    // position 2 of the document.
    SetSelStart(decalage + static_cast<int>(e.Start));
    SetSelLength(static_cast<int>(e.Length));
    const bool supprimer = e.CorrectiveAction == CORRECTIVE_ACTION_DELETE;
    a->SetSoulignement(supprimer ? TSoulignement::Pointille : TSoulignement::Ondule);
    a->SetCouleurSoulignement(supprimer ? CouleurSoulignementMagenta : CouleurSoulignementRouge);
  }
}

// ---- Counter ----

void TQvSpellRichEdit::PreparerCompteur() {
  const int n = Longueur();
  const int maximum = FMaxLength > 0 ? FMaxLength : FMaximumIndicatif;
  FCompteur.FTxtLength = n;
  FCompteur.FCaption =
      maximum > 0 ? QStringLiteral("%1/%2").arg(n).arg(maximum) : QString::number(n);
  // Red begins above nine tenths of the limit, in integer arithmetic: for a limit of 100, 90
  // characters compare 900 with 900 and stay grey, while 91 compare 910 with 900 and turn red.
  FCompteur.FCaptionClr = maximum > 0 && n * 10 > maximum * 9 ? mfcRed : mfcGrayed;
  FCompteurChange = false;
  if (OnCountChar) {
    // The copy shows whether the handler altered the counter. If it did, PeindreBarreEtat leaves
    // out the caret position, which goes with the standard count.
    const TCountCharInfo avant = FCompteur;
    OnCountChar(this, GetText(), FCompteur);
    FCompteurChange = avant.FTxtLength != FCompteur.FTxtLength ||
                      avant.FCaption != FCompteur.FCaption ||
                      avant.FCaptionClr != FCompteur.FCaptionClr;
  }
}

// ---- Pasting and the length limit ----

void TQvSpellRichEdit::CollerTexte(const QString &ATexte) {
  if (GetReadOnly()) return;
  QString t = ATexte;
  // The document counts a line end as one character, so a CR LF pair must not use up two places of
  // the limit.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  bool coupe = false;
  if (FMaxLength > 0) {
    // The selection is about to be replaced, so its length counts as free room: with a limit of
    // 100, 95 characters present and 3 selected, 8 can be pasted.
    const int place = FMaxLength - Longueur() + GetSelLength();
    if (place <= 0) {
      AfficherInfoBulle(Format(LoadResString(QvSpellRichEdit_RS_MaxLength), FMaxLength));
      return;
    }
    if (t.size() > place) {
      t.truncate(place);
      // Never half of a surrogate pair.
      if (!t.isEmpty() && t.back().isHighSurrogate()) t.chop(1);
      coupe = true;
    }
  }
  SetSelText(t);
  if (coupe) AfficherInfoBulle(Format(LoadResString(QvSpellRichEdit_RS_MaxLength), FMaxLength));
}

void TQvSpellRichEdit::KeyDown(Word &Key, TShiftState Shift) {
  const bool seul = !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  switch (Key) {
    case VK_INSERT:
      // Only Insert alone toggles overwriting. With Shift, Ctrl or Alt the key goes on to the base
      // class, as Ctrl+Insert and Shift+Insert are the usual copy and paste keys.
      if (seul && !Shift.Contains(ssShift)) {
        FRemplacement = !FRemplacement;
        EditeurTexte()->setOverwriteMode(FRemplacement);
        Invalidate();
        Key = 0;
        return;
      }
      break;
    case VK_RETURN: {
      // Without WantReturns, plain Return is swallowed and only Shift+Return makes a line break.
      const bool saut = GetWantReturns() || Shift.Contains(ssShift);
      if (!saut) {
        Key = 0;
        return;
      }
      // With a selection the line end replaces at least one character and cannot lengthen the
      // text, so the limit is tested only when nothing is selected.
      if (FMaxLength > 0 && GetSelLength() == 0 && Longueur() >= FMaxLength) {
        AfficherInfoBulle(Format(LoadResString(QvSpellRichEdit_RS_MaxLength), FMaxLength));
        Key = 0;
        return;
      }
      // Called before the line exists, hence the argument asking for one line more.
      RecalculerHauteur(true);
      if (Shift.Contains(ssShift)) {
        // A line break, as Return makes it (the native editor would make a soft one).
        SetSelText(QStringLiteral("\r"));
        Key = 0;
        return;
      }
      break;
    }
    case VK_TAB:
      if (GetWantTabs() && FMaxLength > 0 && GetSelLength() == 0 && Longueur() >= FMaxLength) {
        AfficherInfoBulle(Format(LoadResString(QvSpellRichEdit_RS_MaxLength), FMaxLength));
        Key = 0;
        return;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // The status bar shows the caret's position, so it has to be repainted when an arrow key
      // moves the caret.
      Invalidate();
      break;
    default:
      break;
  }
  TCustomRichEdit::KeyDown(Key, Shift);
}

void TQvSpellRichEdit::KeyPress(QChar &Key) {
  // Backspace and the control characters (Ctrl+A, C, V, X, Z) are never refused.
  if (Key.unicode() >= 32 && FMaxLength > 0 && GetSelLength() == 0 && Longueur() >= FMaxLength) {
    bool refuse = true;
    if (FRemplacement) {
      // Overwriting replaces a character, except at the end of a line.
      const QTextCursor c = CurseurSelection();
      refuse = c.atBlockEnd();
    }
    if (refuse) {
      AfficherInfoBulle(Format(LoadResString(QvSpellRichEdit_RS_MaxLength), FMaxLength));
      Key = QChar();
      return;
    }
  }
  TCustomRichEdit::KeyPress(Key);
}

// ---- Tip ----

void TQvSpellRichEdit::AfficherInfoBulle(const QString &ATexte) {
  FermerInfoBulle();
  if (ATexte.isEmpty() || !GetShowing()) return;
  const int ligne = HauteurLigne();
  const TPoint caret = PosFromChar(GetSelStart());
  // The anchor lies one line below the caret, so that the tip does not cover the text being typed;
  // the monitor is chosen from this point.
  const TPoint ancrage = ClientToScreen(TPoint(caret.X, caret.Y + ligne));
  const TMonitor moniteur = Screen().MonitorFromPoint(ancrage, mdNearest);
  FInfoBulle = new TInfoTipWindow(nullptr);
  FInfoBulle->FControl = this;
  FInfoBulle->GetFont()->SetHeight(GetFont()->GetHeight());
  TPoint position;
  FInfoBulle->DisplayHint(ATexte, moniteur.BoundsRect, position, ancrage);
  FTempsInfoBulle = 0;
  // TopInfoBulle closes the tip as soon as the caret is no longer here.
  FPositionInfoBulle = GetSelStart();
  if (HandleAllocated()) SetTimer(GetHandle(), IdMinuterieInfoBulle, DelaiInfoBulle);
}

// Also called when no tip is open. The pointer is reset because AfficherInfoBulle, TopInfoBulle
// and the destructor look at it later.
void TQvSpellRichEdit::FermerInfoBulle() {
  if (HandleAllocated()) KillTimer(GetHandle(), IdMinuterieInfoBulle);
  delete FInfoBulle;
  FInfoBulle = nullptr;
}

void TQvSpellRichEdit::TopInfoBulle() {
  // Time is counted in timer periods, not read from a clock, so the tip lasts a whole number of
  // them. Losing the focus or moving the caret closes it earlier.
  FTempsInfoBulle += static_cast<int>(DelaiInfoBulle);
  if (!FInfoBulle || FTempsInfoBulle >= DureeInfoBulle || GetSelStart() != FPositionInfoBulle ||
      !Focused())
    FermerInfoBulle();
}

// ---- Context menu ----

void TQvSpellRichEdit::RetirerSuggestions() {
  for (TMenuItem *e : FElements->Suggestions) delete e;
  FElements->Suggestions.clear();
}

void TQvSpellRichEdit::TrouverMotMenu(const TPoint &APointEcran, bool AClavier) {
  FMotMenu.clear();
  FDebutMotMenu = -1;
  FLongueurMotMenu = 0;
  // A selection holding a letter or a digit decides where the word is sought: at its start.
  // Otherwise the caret is moved under the pointer, or the selection is reduced to its start when
  // the menu was asked for from the keyboard.
  if (GetSelLength() == 0 || !ContientLettreOuChiffre(GetSelText())) {
    if (AClavier)
      SetSelStart(GetSelStart());
    else
      SetSelStart(CharFromPos(ScreenToClient(APointEcran)));
  }
  const QTextDocument *d = EditeurTexte()->document();
  const int fin = Longueur();
  const int c = GetSelStart();
  auto mot = [&](int i) { return i >= 0 && i < fin && CaractereDeMot(d->characterAt(i)); };
  // A caret between two blanks is on no word.
  if (!mot(c) && !mot(c - 1)) return;
  // Moves left only when a word character precedes the caret; from the first letter of a word, the
  // move would reach the word before.
  int gauche = mot(c - 1) ? FindWordBreak(WB_MOVEWORDLEFT, c) : c;
  // The break on the right may take in blanks or punctuation, so the two loops below trim both
  // ends until each is a word character.
  int droite = FindWordBreak(WB_MOVEWORDRIGHT, gauche);
  while (gauche < droite && !CaractereDeMot(d->characterAt(gauche))) ++gauche;
  while (droite > gauche && !CaractereDeMot(d->characterAt(droite - 1))) --droite;
  if (gauche >= droite) return;
  // The word stays selected, so the cut, copy and delete items act on it. PreparerMenuContextuel
  // therefore calls this method before it reads the selection length.
  SetSelStart(gauche);
  SetSelLength(droite - gauche);
  FDebutMotMenu = gauche;
  FLongueurMotMenu = droite - gauche;
  FMotMenu = GetSelText();
}

void TQvSpellRichEdit::PreparerMenuContextuel(const TPoint &APointEcran, bool AClavier) {
  TElementsMenu &m = *FElements;
  RetirerSuggestions();
  TrouverMotMenu(APointEcran, AClavier);
  ComPtr<IVelmoSpellChecker> service;
  const bool orthographe = FSpellCheckingVelmo && ServiceActif(service);
  CORRECTIVE_ACTION action = CORRECTIVE_ACTION_NONE;
  if (orthographe && !FMotMenu.isEmpty()) {
    TSpellingErrors erreurs;
    // Checks again because the underlines do not tell which action a fault calls for. The text is
    // not trimmed here, so positions compare directly with the word's; only a fault with exactly
    // the same bounds counts.
    if (service->VerifierTexte(EditeurTexte()->toPlainText(), erreurs)) {
      for (const TSpellingErrorRec &e : erreurs)
        if (static_cast<int>(e.Start) == FDebutMotMenu &&
            static_cast<int>(e.Length) == FLongueurMotMenu)
          action = e.CorrectiveAction;
    }
  }
  m.Ajouter->SetVisible(action != CORRECTIVE_ACTION_NONE && action != CORRECTIVE_ACTION_DELETE);
  m.Effacer->SetVisible(action == CORRECTIVE_ACTION_DELETE);
  const bool avecBarre = BarreEtatVisible();
  m.Parametres->SetVisible(orthographe && !avecBarre);
  if (orthographe && !avecBarre) {
    ReconstruireMenuDictionnaire(m.Parametres);
  }
  const bool lectureSeule = GetReadOnly();
  const bool selection = GetSelLength() > 0;
  m.Annuler->SetEnabled(GetCanUndo());
  m.Couper->SetEnabled(!lectureSeule && selection);
  m.Copier->SetEnabled(selection);
  m.Coller->SetEnabled(!lectureSeule && !Clipboard()->GetAsText().isEmpty());
  m.Supprimer->SetEnabled(!lectureSeule && selection);
  m.SelectionnerTout->SetEnabled(GetSelLength() < Longueur());
  const bool avance = orthographe && !OnCountChar;
  m.SeparateurAvance->SetVisible(avance);
  m.Avance->SetVisible(avance);

  // The suggestions, after a separator; each replaces the word and puts the caret after it.
  QStringList suggestions;
  // An action other than CORRECTIVE_ACTION_NONE was found through the service, so service is set
  // whenever this call is reached.
  if (action != CORRECTIVE_ACTION_NONE && action != CORRECTIVE_ACTION_DELETE &&
      service->Suggestions(FMotMenu, suggestions) && !suggestions.isEmpty()) {
    TMenuItem *racine = FMenuContextuel->GetItems();
    m.Suggestions.push_back(NouvelElement(racine, cLineCaption));
    for (const QString &s : suggestions) {
      // The suggestion is captured by value, because the list is gone by the time the item is
      // clicked.
      m.Suggestions.push_back(NouvelElement(racine, s, [this, s](TComponent *) {
        if (FDebutMotMenu < 0) return;
        SetSelStart(FDebutMotMenu);
        SetSelLength(FLongueurMotMenu);
        SetSelText(s);
        SetSelStart(FDebutMotMenu + static_cast<int>(s.size()));
        // The replacement may have another length, so the stored bounds no longer describe a word
        // and are marked invalid.
        FDebutMotMenu = -1;
      }));
    }
  }
}

// ---- Dictionary menu ----

void TQvSpellRichEdit::ReconstruireMenuDictionnaire(TMenuItem *racine) {
  // Emptied before the tests, so a menu that cannot be filled stays empty; OuvrirMenuDictionnaire
  // then opens nothing.
  racine->Clear();
  ComPtr<IVelmoSpellChecker> service;
  if (!ServiceActif(service) || !GetParentForm(this) || !GetShowing()) return;
  AvecGlyvon(NouvelElement(racine, QvSpellRichEdit_RS_DictionnairesPersonnalises,
                           [this](TComponent *) {
                             // The word lists may have changed in the form. The check that follows
                             // makes the service bring its corrector up to date before the marks
                             // are redrawn.
                             EditerDictionnairesPersonnels(ObtenirFichePremierPlan(nullptr));
                             VerifierOrthographe();
                           }),
             GlyvonDictionnairesPersonnels);
  // The rich edit has no spelling of its own here, so its typing settings are never offered.
  AvecGlyvon(NouvelElement(racine, QvSpellRichEdit_RS_ParametresSaisie), GlyvonParametresSaisie)
      ->SetVisible(false);
  // The desktop opener takes only web and mail links: no page installs a dictionary.
  AvecGlyvon(NouvelElement(racine, QvSpellRichEdit_RS_ParametresLangues), GlyvonParametresLangues)
      ->SetVisible(false);
  // The handlers below capture raw TFileDicObj pointers. Passing false keeps the objects of
  // languages already listed, where a full reload would destroy those that another menu still
  // points to.
  service->RecenserDictionnaires(false);
  QString langue;
  service->LangueCourante(langue);
  TMenuItem *actif = NouvelElement(racine, QvSpellRichEdit_RS_DictionnaireActif);
  for (TFileDicObj *dic : service->Dictionnaires()) {
    QString nom = dic->UIName;
    if (dic->Default) nom += QStringLiteral(" ") + QString(QvSpellRichEdit_RS_ParDefaut);
    TMenuItem *e = NouvelElement(actif, nom);
    e->SetRadioItem(true);
    e->SetChecked(dic->DictLangName == langue);
    e->OnClick = [this, dic, e](TComponent *) { ChoisirDictionnaire(dic, e); };
  }
}

void TQvSpellRichEdit::ChoisirDictionnaire(TFileDicObj *ADictionnaire, TMenuItem *AElement) {
  ComPtr<IVelmoSpellChecker> service;
  if (!ServiceActif(service)) return;
  service->ChoisirDictionnaire(ADictionnaire);
  QString langue;
  service->LangueCourante(langue);
  // The service signals a failure only by keeping the former language, so the active one is
  // compared with the one requested. On failure the marks stay as they are, since nothing changed.
  if (langue != ADictionnaire->DictLangName) {
    AElement->SetChecked(false);
    MessageSimpleErreur(TGenHTML::SpellCheckerNotSupported(ADictionnaire->UIName, QString()),
                        QString());
    return;
  }
  AElement->SetChecked(true);
  VerifierOrthographe();
}

void TQvSpellRichEdit::OuvrirMenuDictionnaire() {
  ReconstruireMenuDictionnaire(FMenuDictionnaire->GetItems());
  if (FMenuDictionnaire->GetItems()->GetCount() == 0) return;
  const TRect r = RectBoutonDictionnaire();
  // The button's rectangle is in window coordinates and ClientToScreen takes client ones, so the
  // insets are subtracted first. SourisNonClient makes the opposite conversion.
  const TRect i = GetInsetsNonClients();
  const TPoint p = ClientToScreen(TPoint(r.Left - i.Left, r.Bottom - i.Top));
  FMenuDictionnaire->Popup(p.X, p.Y);
}

// ---- Non-client area ----

void TQvSpellRichEdit::PeindreNonClient(QPainter &APeintre) {
  const int l = GetWidth(), h = GetHeight();
  const int cadre = GetCadre();
  if (cadre > 0) {
    const QColor c = CouleurQt(CouleurBordureSaisie());
    APeintre.fillRect(QRect(0, 0, l, cadre), c);
    APeintre.fillRect(QRect(0, h - cadre, l, cadre), c);
    APeintre.fillRect(QRect(0, 0, cadre, h), c);
    APeintre.fillRect(QRect(l - cadre, 0, cadre, h), c);
  }
  const int barre = HauteurBarre();
  if (BarreLegendeVisible())
    PeindreBarreLegende(APeintre, TRect(cadre, cadre, l - cadre, cadre + GetMargeHaut()));
  // The bar is drawn no taller than the bottom margin in force, so it does not spill over the text
  // if the margin is smaller than HauteurBarre.
  if (BarreEtatVisible())
    PeindreBarreEtat(
        APeintre, TRect(cadre, h - cadre - std::min(barre, GetMargeBas()), l - cadre, h - cadre));
}

void TQvSpellRichEdit::PeindreBarreEtat(QPainter &APeintre, const TRect &ARect) {
  APeintre.fillRect(ARect.VersQt(), CouleurQt(CouleurFondGrise()));
  APeintre.fillRect(QRect(ARect.Left, ARect.Top, ARect.Width(), 1), CouleurQt(CouleurBordure()));
  TCanevasControle surface(APeintre, GetCurrentPPI());
  TCanvas &canvas = surface.Canvas();
  TFont police;
  police.Assign(*GetFont());
  police.SetPixelsPerInch(GetCurrentPPI());
  police.SetSize(GetFont()->GetSize());
  // Right edge of the free space. Each element placed from the right moves it left, so the drawing
  // order sets the priority: button, line-break hint, counter, then position. The texts on the
  // left get what remains.
  int droite = ARect.Right - 2;
  if (BoutonDictionnaireVisible()) {
    const TRect rb = RectBoutonDictionnaire();
    FBoutonDictionnaire.Rect = rb;
    if (FBoutonDictionnaire.Survole || FBoutonDictionnaire.Enfonce)
      APeintre.fillRect(rb.VersQt(), CouleurQt(FBoutonDictionnaire.Enfonce ? CouleurSelection()
                                                                           : CouleurFondClaire()));
    police.SetColor(CouleurTexte(true));
    canvas.SetFont(police);
    TRect boite = rb, place;
    boite.Inflate(-1, -1);
    DessinerCaractereGlyvonDansRect(canvas, boite, GlyvonDictionnaire, place, CouleurFondGrise(),
                                    clNone, efsNormal, fcNone, taVerticalCenter, fsNone,
                                    taVerticalCenter, taCenter);
    droite = rb.Left - 2;
  } else {
    FBoutonDictionnaire.Rect = TRect();
  }
  canvas.GetBrush()->SetStyle(bsClear);
  // Skips a text that does not fit and leaves droite alone, so a shorter one may still find room.
  // With droite at 100, a text 30 wide is drawn at 70 and the next must end at 64.
  auto ecrireADroite = [&](const QString &ATexte, TColor ACouleur) {
    police.SetColor(ACouleur);
    canvas.SetFont(police);
    const TSize t = canvas.TextExtent(ATexte);
    if (droite - t.cx < ARect.Left + 2) return false;
    canvas.TextOut(droite - t.cx, ARect.Top + (ARect.Height() - t.cy) / 2 + 1, ATexte);
    droite -= t.cx + 6;
    return true;
  };
  if (!GetWantReturns()) {
    const QString saut = QvSpellRichEdit_RS_SautDeLigne;
    // The hint is the most dispensable text: it is drawn only if it stays within the right half of
    // the bar.
    if (droite - canvas.TextWidth(saut) > ARect.Left + ARect.Width() / 2)
      ecrireADroite(saut, CouleurTexte(false));
  }
  ecrireADroite(FCompteur.FCaption, CouleurCompteur(FCompteur.FCaptionClr));
  const int maximum = FMaxLength > 0 ? FMaxLength : FMaximumIndicatif;
  if (maximum > 0 && !FCompteurChange) {
    const int position = GetSelStart();
    const QString texte = QStringLiteral("%1 -").arg(position);
    // An indicative limit can be passed, so a caret beyond it gets a red background: with a limit
    // of 50, from position 51 on. It is filled before the text is drawn over it.
    if (FMaxLength == 0 && FMaximumIndicatif > 0 && FMaximumIndicatif < position) {
      const TSize t = canvas.TextExtent(texte);
      APeintre.fillRect(QRect(droite - t.cx - 1, ARect.Top + 1, t.cx + 2, ARect.Height() - 1),
                        CouleurQt(CouleurRouge(true)));
    }
    ecrireADroite(texte, CouleurTexte(false));
  }
  int gauche = ARect.Left + 3;
  // A text that would run into those written from the right is left out whole rather than clipped.
  auto ecrireAGauche = [&](const QString &ATexte, TColor ACouleur) {
    if (ATexte.isEmpty()) return;
    police.SetColor(ACouleur);
    canvas.SetFont(police);
    const TSize t = canvas.TextExtent(ATexte);
    if (gauche + t.cx > droite) return;
    canvas.TextOut(gauche, ARect.Top + (ARect.Height() - t.cy) / 2 + 1, ATexte);
    gauche += t.cx + 6;
  };
  if (FRemplacement) ecrireAGauche(QvSpellRichEdit_RS_Remplacement, CouleurTexte(true));
  ecrireAGauche(FTexteEtat, FCouleurTexteEtat == clNone ? CouleurTexte(true) : FCouleurTexteEtat);
}

void TQvSpellRichEdit::PeindreBarreLegende(QPainter &APeintre, const TRect &ARect) {
  TCanevasControle surface(APeintre, GetCurrentPPI());
  TCanvas &canvas = surface.Canvas();
  const int h = ARect.Height();
  int droite = ARect.Right;
  // Buttons are laid out from the right as squares of the bar's height, the first one added being
  // rightmost: in a bar 20 high ending at 200, they cover 180 to 200, then 160 to 180.
  // SourisNonClient tests the pointer against these stored rectangles.
  for (TBoutonBarre &b : FBoutonsLegende) {
    b.Rect = TRect(droite - h, ARect.Top, droite, ARect.Bottom);
    droite -= h;
  }
  TRect rc;
  DessinerShowCaption(canvas, CouleurFondFiche(),
                      TRect(ARect.Left, ARect.Top, droite, ARect.Bottom), rc, pcfDefault,
                      taVerticalCenter, taLeftJustify, FCaption);
  TFont police;
  police.Assign(*GetFont());
  police.SetPixelsPerInch(GetCurrentPPI());
  police.SetSize(GetFont()->GetSize());
  police.SetColor(CouleurTexte(true));
  canvas.SetFont(police);
  for (const TBoutonBarre &b : FBoutonsLegende) {
    APeintre.fillRect(b.Rect.VersQt(), CouleurQt(b.Enfonce   ? CouleurSelection()
                                                 : b.Survole ? CouleurFondClaire()
                                                             : CouleurFondFiche()));
    TRect boite = b.Rect, place;
    boite.Inflate(-1, -1);
    DessinerCaractereGlyvonDansRect(canvas, boite, b.Glyvon, place, CouleurFondFiche(), clNone,
                                    efsNormal, fcNone, taVerticalCenter, fsNone, taVerticalCenter,
                                    taCenter);
  }
}

void TQvSpellRichEdit::SourisNonClient(const TMessage &Message) {
  const TRect i = GetInsetsNonClients();
  // The message carries screen coordinates. Adding the insets to the client point gives the window
  // coordinates in which the buttons' rectangles are kept.
  const TPoint client =
      ScreenToClient(TPoint(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)));
  const TPoint p(client.X + i.Left, client.Y + i.Top);
  std::vector<TBoutonBarre *> boutons;
  if (BoutonDictionnaireVisible()) {
    // Computed again here, because the edit may have been resized since the last paint stored it.
    FBoutonDictionnaire.Rect = RectBoutonDictionnaire();
    boutons.push_back(&FBoutonDictionnaire);
  }
  for (TBoutonBarre &b : FBoutonsLegende)
    if (BarreLegendeVisible()) boutons.push_back(&b);
  bool redessiner = false;
  for (TBoutonBarre *b : boutons) {
    const bool dedans = b->Rect.Contains(p);
    switch (Message.Msg) {
      case WM_NCMOUSEMOVE:
        redessiner |= dedans != b->Survole;
        b->Survole = dedans;
        break;
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:
        redessiner |= dedans != b->Enfonce;
        b->Enfonce = dedans;
        break;
      case WM_NCLBUTTONUP: {
        // A click needs both the press and the release on the same button; releasing elsewhere
        // only raises the button again.
        const bool agir = b->Enfonce && dedans;
        redessiner |= b->Enfonce;
        b->Enfonce = false;
        if (agir) {
          // Asked for here because the return below skips the repaint shared by the other cases,
          // and the button must no longer look pressed.
          Invalidate();
          if (b == &FBoutonDictionnaire)
            OuvrirMenuDictionnaire();
          else if (b->OnClick)
            b->OnClick(this);
          return;
        }
        break;
      }
      default:
        break;
    }
  }
  if (redessiner) Invalidate();
}

bool TQvSpellRichEdit::PeindreIndicatif(QPainter &APeintre) {
  if (FTexteIndicatif.isEmpty() || Longueur() > 0) return false;
  TCanevasControle surface(APeintre, GetCurrentPPI());
  TCanvas &canvas = surface.Canvas();
  TFont police;
  police.Assign(*GetFont());
  police.SetPixelsPerInch(GetCurrentPPI());
  police.SetSize(8);
  police.SetStyle(TFontStyles{fsItalic});
  canvas.SetFont(police);
  const TRect r(2, 0, GetClientWidth() - 2, GetClientHeight());
  canvas.GetBrush()->SetColor(CouleurFondEffective());
  // The native paint is skipped when this returns true, so the background has to be filled here
  // before the text.
  canvas.FillRect(TRect(0, 0, GetClientWidth(), GetClientHeight()));
  canvas.GetBrush()->SetStyle(bsClear);
  const int largeur = canvas.TextWidth(FTexteIndicatif);
  int x = r.Left;
  if (GetAlignment() == taRightJustify) x = r.Right - largeur;
  if (GetAlignment() == taCenter) x = r.Left + (r.Width() - largeur) / 2;
  canvas.TextOut(x, r.Top, FTexteIndicatif);
  return true;
}

// ---- Messages ----

QString TQvSpellRichEdit::LienEn(const TPoint &APointClient) const {
  if (!FEnableURLs) return {};
  // The nearest boundary may be the one after the character under the point, and past a
  // line's end the nearest character lies left of it: only a point over the character counts.
  int position = CharFromPos(APointClient);
  if (position > 0 && PosFromChar(position).X > APointClient.X &&
      LineFromChar(position - 1) == LineFromChar(position))
    --position;
  // The position after the last character is a valid caret place but holds no character.
  if (position >= Longueur()) return {};
  const TPoint coin = PosFromChar(position);
  if (APointClient.X < coin.X || APointClient.Y < coin.Y) return {};
  const TPoint suivant = PosFromChar(position + 1);
  // The next character gives a right edge only when it is on the same line; at the end of a
  // wrapped line it starts lower down.
  if (suivant.Y == coin.Y && APointClient.X >= suivant.X) return {};
  const QTextBlock bloc = EditeurTexte()->document()->findBlock(position);
  if (!bloc.isValid()) return {};
  int debut = 0, longueur = 0;
  const QString ligne = bloc.text();
  // The search works within the paragraph: position 25 in a block starting at 20 is its character
  // 5.
  if (!LienDansLigne(ligne, position - bloc.position(), debut, longueur)) return {};
  return ligne.mid(debut, longueur);
}

void TQvSpellRichEdit::SelectionPeutEtreChangee() {
  // The spelling check moves the selection around and puts it back: not the user's doing.
  if (FVerificationEnCours) return;
  // Used as a pair of start and length, not as a place on the screen.
  const TPoint selection(GetSelStart(), GetSelLength());
  if (selection == FDerniereSelection) return;
  // Stored before the handler runs, so a handler that triggers this method again is compared with
  // the new selection.
  FDerniereSelection = selection;
  if (OnSelectionChange) OnSelectionChange(this);
}

void TQvSpellRichEdit::TerminerEdition() {
  // Leaving the control can bring both WM_KILLFOCUS and CM_CANCELMODE here. The state leaves
  // Change before OnEndEdit is raised, so each edit is reported once.
  if (FEtatEdition != TEtatEdition::Change) return;
  FEtatEdition = TEtatEdition::Termine;
  FDernierTexte = GetText();
  if (OnEndEdit) OnEndEdit(this);
}

void TQvSpellRichEdit::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      TCustomRichEdit::WndProc(Message);
      // WParam carries a QPainter here, where Win32 would pass a region; without one the frame and
      // bars are not drawn. Saving and restoring keeps the painter's settings unchanged for the
      // caller.
      if (auto *p = reinterpret_cast<QPainter *>(Message.WParam)) {
        p->save();
        PeindreNonClient(*p);
        p->restore();
      }
      return;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
      SourisNonClient(Message);
      Message.Result = 0;
      return;
    case WM_TIMER:
      switch (Message.WParam) {
        case IdMinuterieOrthographe:
          VerifierOrthographe();
          return;
        case IdMinuterieHauteur:
          // Makes the repeating timer serve once; Change and Resize arm it again when needed.
          KillTimer(GetHandle(), IdMinuterieHauteur);
          RecalculerHauteur(false);
          return;
        case IdMinuterieInfoBulle:
          TopInfoBulle();
          return;
        default:
          break;
      }
      break;
    case WM_CONTEXTMENU:
      if (GetEnabled() && !GetReadOnly()) {
        FermerInfoBulle();
        const int x = LoWordSigne(Message.LParam), y = HiWordSigne(Message.LParam);
        // Windows sends -1, -1 when the menu is asked for from the keyboard. It then opens one
        // line below the caret instead of at the pointer.
        const bool clavier = x == -1 && y == -1;
        TPoint p(x, y);
        if (clavier) {
          const TPoint caret = PosFromChar(GetSelStart());
          p = ClientToScreen(TPoint(caret.X, caret.Y + HauteurLigne()));
        }
        PreparerMenuContextuel(p, clavier);
        FMenuContextuel->SetPopupComponent(this);
        FMenuContextuel->Popup(p.X, p.Y);
        Message.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONUP: {
      // The base class goes first, so that the selection tested next is the final one.
      TCustomRichEdit::WndProc(Message);
      // A click, not the end of a selection drawn with the mouse.
      if (GetSelLength() != 0) return;
      const QString lien = LienEn(TPoint(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)));
      if (lien.isEmpty()) return;
      // Set before OnLinkClick so that the handler can read which link was clicked. The link is
      // then opened, with or without a handler.
      FLienClique = lien;
      if (OnLinkClick) OnLinkClick(this);
      OuvrirLienShell(lien);
      return;
    }
    case CM_HINTSHOW:
      TCustomRichEdit::WndProc(Message);
      if (auto *info = reinterpret_cast<THintInfo *>(Message.LParam); info && FShowURLHint) {
        const QString lien = LienEn(info->CursorPos);
        if (!lien.isEmpty()) {
          info->HintStr = lien;
          // Asked again as soon as the pointer moves: the next point may be off the link.
          info->CursorRect = TRect(info->CursorPos.X, info->CursorPos.Y, info->CursorPos.X + 1,
                                   info->CursorPos.Y + 1);
        }
      }
      return;
    case WM_KILLFOCUS:
      TCustomRichEdit::WndProc(Message);
      FermerInfoBulle();
      if (OnKillFocus) OnKillFocus(this);
      TerminerEdition();
      return;
    case CM_CANCELMODE:
      // Another control takes over (a wheel on a numeric edit, a drop-down): the user has left
      // this edit as surely as by a focus change.
      TCustomRichEdit::WndProc(Message);
      // LParam names the control taking over; when it is this edit itself, the user is still
      // editing and nothing ends.
      if (reinterpret_cast<TControl *>(Message.LParam) != this) {
        FermerInfoBulle();
        TerminerEdition();
      }
      return;
    case CM_SHOWINGCHANGED:
      TCustomRichEdit::WndProc(Message);
      if (GetShowing()) {
        // Shown: its window exists from now on (the callback, the first check).
        HandleNeeded();
        SetSelStart(0);
      }
      return;
    case CM_FONTCHANGED:
      TCustomRichEdit::WndProc(Message);
      // The height of both bars comes from the font, and so does the line height that decides
      // whether the status bar shows.
      AppliquerMarges();
      return;
    default:
      break;
  }
  TCustomRichEdit::WndProc(Message);
}
