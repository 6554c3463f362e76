// The source editor of the HTML debugger: colouring, suggestions and the keys.
#include <algorithm>

#include "controls/html/QvHTMLMemoDebug.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"

namespace {
// The list is sized in characters of the editor's font, so it grows with that font.
constexpr int LargeurListeEnZeros = 30;
constexpr int HauteurListeEnLignes = 6;
constexpr uint32_t DelaiColorationMs = 200;

// "=", "-" and "." are not delimiters, so a name such as font-size is completed as one word.
bool EstDelimiteurMot(QChar c) {
  static const QString delimiteurs = QStringLiteral("\n\r \"#(),/:;<>[]{}");
  return delimiteurs.contains(c);
}

// What ends a tag name being completed: after it, nothing may follow of these for the closing
// tag to be added, and before it the "<" is searched over everything else.
bool EstFinDeBalise(QChar c) {
  static const QString fins = QStringLiteral(" \"/:;>");
  return fins.contains(c);
}

// Counts spaces and no other blank; a line made of spaces alone gives its full length.
int EspacesEnTete(const QString &ALigne) {
  int n = 0;
  while (n < ALigne.size() && ALigne[n] == u' ') ++n;
  return n;
}

// Runs AAction under the hour-glass, the default cursor back also when it raises.
template <class F>
void SousSablier(F &&AAction) {
  Screen().SetCursor(crHourGlass);
  const auto fin = ALaSortie([] { Screen().SetCursor(crDefault); });
  AAction();
}

// Runs AAction with the lines frozen, then puts the selection back and thaws them, also when it
// raises.
template <class F>
void GeleSelectionGardee(TCustomRichEdit &AEdit, F &&AAction) {
  // The selection is kept as plain character positions. If AAction changes the text, the same
  // numbers are put back, whatever characters now stand there.
  const int debut = AEdit.GetSelStart();
  const int longueur = AEdit.GetSelLength();
  AEdit.GetLines()->BeginUpdate();
  const auto retablir = ALaSortie([&] {
    AEdit.SetSelStart(debut);
    AEdit.SetSelLength(longueur);
    AEdit.GetLines()->EndUpdate();
  });
  AAction();
}
}  // namespace

// Reached by Enter through ToucheListe. With an item selected, InsererSuggestion does the hiding.
void TSuggestListBoxHTMLMemoDebug::ChoisirSuggestion() {
  if (GetItemIndex() < 0) {
    Hide();
    return;
  }
  FMemo->InsererSuggestion(GetItems()->Get(GetItemIndex()));
}

// The list is owned by the editor as a component, which is why the destructor does not delete it.
// It receives the editor before construction is finished, and its constructor does no more than
// store the pointer.
TQvHTMLMemoDebug::TQvHTMLMemoDebug(TComponent *AOwner)
    : TCustomRichEdit(AOwner),
      FVocabulaire(std::make_unique<TStringList>()),
      FListe(new TSuggestListBoxHTMLMemoDebug(this, this)) {
  GetFont()->SetName(QStringLiteral("Courier New"));
  GetFont()->SetSize(9);
  SetWantReturns(true);
  SetWantTabs(false);
  SetScrollBars(TScrollStyle::ssBoth);
  SetWordWrap(false);
}

TQvHTMLMemoDebug::~TQvHTMLMemoDebug() {
  // FTimer is non-zero while a colouring is pending, so the window handle is asked for in that
  // case alone.
  if (FTimer != 0) KillTimer(GetHandle(), FTimer);
}

// The reference counters return -1 and free nothing: an interface pointer to the editor must not
// be used after its owner has destroyed it.
HRESULT TQvHTMLMemoDebug::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvHTMLMemoDebug, IHTMLMemoDebug>(this, iid, obj);
}

bool TQvHTMLMemoDebug::EditerSourceHtml(const QString &AHtml, TRect &ARect,
                                        const TApplicationSourceHtml &AOnApply) {
  // The "::" is needed: without it the name would resolve to this method, which would call itself
  // without end.
  return ::EditerSourceHtml(AHtml, ARect, AOnApply);
}

void TQvHTMLMemoDebug::ChargerVocabulaire() {
  // Filled at first need and kept for the editor's life.
  if (FVocabulaire->GetCount() == 0) FVocabulaire->AddStrings(VocabulaireHtml());
}

// ---- Layout and colouring ----

void TQvHTMLMemoDebug::Indenter() {
  GetFont()->SetName(QStringLiteral("Courier New"));
  GetFont()->SetSize(9);
  SetText(IndenterSourceHtml(GetText()));
}

void TQvHTMLMemoDebug::MettreEnFormeSource(bool AColorier) {
  SousSablier([&] {
    // Indenting comes first because the colouring works on positions in the new text. The freeze
    // sits inside the hour-glass, so the thaw also happens under it.
    GeleSelectionGardee(*this, [&] {
      Indenter();
      if (AColorier) ColorierTout();
    });
  });
}

// Clears the formatting of the whole text, then colours line by line. It moves the selection as it
// goes and does not put it back; MettreEnFormeSource does that around it.
void TQvHTMLMemoDebug::ColorierTout() {
  ChargerVocabulaire();
  SelectAll();
  TTextAttributes *a = GetSelAttributes();
  a->SetName(QStringLiteral("Courier New"));
  a->SetColor(clBlack);
  a->SetStyle(TFontStyles());
  a->SetSoulignement(TSoulignement::Aucun);
  int offset = 0;
  TStrings *lignes = GetLines();
  for (int i = 0; i < lignes->GetCount(); ++i) {
    const QString ligne = lignes->Get(i);
    ColorierLigne(offset, ligne);
    // A line break counts as one character in the control's positions: after "<p>" at 0 the next
    // line starts at 4. This relies on word wrap being off, since a wrapped line would have no
    // break to count.
    offset += static_cast<int>(ligne.size()) + 1;
  }
  FSurlignage = true;
}

void TQvHTMLMemoDebug::ColorierLigne(int AOffset, const QString &ALigne) {
  TTextAttributes *a = GetSelAttributes();
  SetSelStart(AOffset);
  SetSelLength(static_cast<int>(ALigne.size()));
  // The whole line goes back to plain first. Characters that no run covers any more, for example
  // once a ">" has been deleted, would otherwise keep their old colour.
  a->SetStyle(TFontStyles());
  a->SetColor(clBlack);
  a->SetSoulignement(TSoulignement::Aucun);
  // Needed here too, as this method can be called on its own; with an empty vocabulary every tag
  // name would be marked unknown.
  ChargerVocabulaire();
  const auto connu = [this](const QString &AMot) { return FVocabulaire->IndexOf(AMot) >= 0; };
  for (const TZoneColoree &z : ColorationLigneHtml(ALigne, connu)) {
    SetSelStart(AOffset + z.Debut);
    SetSelLength(z.Longueur);
    a->SetStyle(TFontStyles{fsBold});
    a->SetColor(z.Couleur);
    if (z.Inconnu) a->SetSoulignement(TSoulignement::Ondule);
  }
}

void TQvHTMLMemoDebug::RecolorierLigneCourante() {
  // One edit of the document and one drawing for the whole line.
  GeleSelectionGardee(*this, [&] {
    // The line is the one holding the selection's start when the timer fires. An index past the
    // last item of GetLines() is treated as an empty line.
    const int ligne = LineFromChar(GetSelStart());
    ColorierLigne(LineIndex(ligne),
                  ligne < GetLines()->GetCount() ? GetLines()->Get(ligne) : QString());
  });
}

// ---- Suggestions ----

void TQvHTMLMemoDebug::CacherListe() {
  if (FListe->GetVisible()) FListe->Hide();
}

// Takes the word around the caret, checks that the caret is inside a tag, then offers the
// vocabulary entries that begin with that word. The word's bounds are stored in FDebutMot and
// FFinMot for InsererSuggestion, which replaces everything between them, including what follows
// the caret.
void TQvHTMLMemoDebug::RafraichirSuggestions() {
  const TPoint caret = GetCaretPos();
  const QString ligne = caret.Y < GetLines()->GetCount() ? GetLines()->Get(caret.Y) : QString();
  // The caret's column is limited to the line's length before it is used as an index.
  const int colonne = std::min(caret.X, static_cast<int>(ligne.size()));
  int debut = colonne, fin = colonne;
  while (debut > 0 && !EstDelimiteurMot(ligne[debut - 1])) --debut;
  while (fin < ligne.size() && !EstDelimiteurMot(ligne[fin])) ++fin;
  FDebutMot = debut;
  FFinMot = fin;
  const QString mot = ligne.mid(debut, fin - debut);
  if (mot.isEmpty()) {
    FDebutMot = FFinMot = -1;
    CacherListe();
    return;
  }
  // Only inside a tag: the last "<" or ">" before the caret says which.
  int i = colonne - 1;
  while (i >= 0 && ligne[i] != u'<' && ligne[i] != u'>') --i;
  // Outside a tag the list is left as it is, neither filled nor hidden.
  if (i < 0 || ligne[i] == u'>') return;

  ChargerVocabulaire();
  QStringList propositions;
  for (int k = 0; k < FVocabulaire->GetCount(); ++k)
    if (FVocabulaire->Get(k).startsWith(mot, Qt::CaseSensitive))
      propositions << FVocabulaire->Get(k);
  if (propositions.isEmpty()) {
    CacherListe();
    return;
  }
  TStrings *elements = FListe->GetItems();
  elements->BeginUpdate();
  elements->Clear();
  elements->AddStrings(propositions);
  elements->EndUpdate();

  // The one-pixel bitmap serves as a canvas on which to measure the editor's font.
  TBitmap mesure(1, 1);
  mesure.GetCanvas()->GetFont()->Assign(*GetFont());
  const int largeurZero = mesure.GetCanvas()->TextWidth(QStringLiteral("0"));
  const int hauteurLigne = mesure.GetCanvas()->TextHeight(QStringLiteral("0"));
  const int largeur = LargeurListeEnZeros * largeurZero;
  const int hauteur = HauteurListeEnLignes * hauteurLigne;
  // Under the caret's line, or above it when the list would pass the editor's bottom.
  TPoint p = PosFromChar(GetSelStart());
  // With a client height of 200, lines of 15 and a list of 90, a caret line at 100 would end at
  // 205, so the list goes up to 10; at 90 it ends at 195 and goes under the line, at 105.
  if (p.Y + hauteurLigne + hauteur > GetClientHeight())
    p.Y -= hauteur;
  else
    p.Y += hauteurLigne;
  const TPoint ecran = ClientToScreen(p);
  FListe->SetFont(*GetFont());
  FListe->SetBounds(ecran.X, ecran.Y, largeur, hauteur);
  // The first item is preselected, so Enter can take it straight away.
  FListe->SetItemIndex(0);
  FListe->Show();
}

// Replaces the word found by the last RafraichirSuggestions; with no word stored, it just hides
// the list and takes the focus back. With "<di" and "div" the line becomes "<div></div>" and the
// caret lands at 1 + 3 + 1 = 5, between the two tags. In "<p cla" the space before the word stops
// the search for "<", so the word alone is replaced.
void TQvHTMLMemoDebug::InsererSuggestion(const QString &AText) {
  FListe->Hide();
  if (CanFocus()) SetFocus();
  if (FDebutMot < 0) return;
  const int numero = GetCaretPos().Y;
  if (numero >= GetLines()->GetCount()) return;
  const QString ligne = GetLines()->Get(numero);
  // The stored bounds may no longer fit the line. The start is limited first, which keeps the
  // range given to the second clamp valid.
  const int debut = std::clamp(FDebutMot, 0, static_cast<int>(ligne.size()));
  const int fin = std::clamp(FFinMot, debut, static_cast<int>(ligne.size()));
  const QString avant = ligne.left(debut);
  const QString apres = ligne.mid(fin);
  // An opening tag being typed gets its closing tag: nothing of a tag's end follows the word,
  // and a "<" comes before it with nothing of a tag's end between.
  bool balise = std::none_of(apres.begin(), apres.end(), EstFinDeBalise);
  if (balise) {
    int i = debut - 1;
    while (i >= 0 && !EstFinDeBalise(ligne[i]) && ligne[i] != u'<') --i;
    balise = i >= 0 && ligne[i] == u'<';
  }
  const QString insere = balise ? AText + QStringLiteral("></%1>").arg(AText) : AText;
  GetLines()->Put(numero, avant + insere + apres);
  // The caret after the word, within the new tag pair when one was made.
  SetSelStart(LineIndex(numero) + debut + static_cast<int>(AText.size()) + (balise ? 1 : 0));
  // The word is used up: another call inserts nothing until the suggestions are refreshed.
  FDebutMot = FFinMot = -1;
}

// ---- Keys ----

bool TQvHTMLMemoDebug::ToucheListe(Word AKey) {
  switch (AKey) {
    case VK_RETURN:
      FListe->ChoisirSuggestion();
      return true;
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
      FListe->Hide();
      return true;
    case VK_UP:
    case VK_DOWN: {
      const int n = FListe->GetCount();
      const int i = FListe->GetItemIndex() + (AKey == VK_UP ? -1 : 1);
      // The selection stops at both ends instead of wrapping round. The test on n also keeps clamp
      // from getting an upper bound of -1.
      if (n > 0) FListe->SetItemIndex(std::clamp(i, 0, n - 1));
      return true;
    }
    default:
      return false;
  }
}

// Home goes to the first character after the indentation. Once the caret is there this returns
// false and the ordinary Home takes over, so two presses from the end of "    <p>" go to column 4,
// then to column 0.
bool TQvHTMLMemoDebug::DebutIntelligent() {
  const TPoint caret = GetCaretPos();
  if (caret.X == 0 || caret.Y >= GetLines()->GetCount()) return false;
  const int n = EspacesEnTete(GetLines()->Get(caret.Y));
  if (n == 0 || n == caret.X) return false;
  SetCaretPos(TPoint(n, caret.Y));
  return true;
}

// Backspace over a run of spaces. A selection, or at most one space before the caret, is left to
// the ordinary key.
bool TQvHTMLMemoDebug::DesindenterIntelligent() {
  if (GetSelLength() > 0) return false;
  const TPoint caret = GetCaretPos();
  if (caret.Y >= GetLines()->GetCount()) return false;
  const QString ligne = GetLines()->Get(caret.Y);
  const int colonne = std::min(caret.X, static_cast<int>(ligne.size()));
  int n = 0;
  while (n < colonne && ligne[colonne - 1 - n] == u' ') ++n;
  if (n <= 1) return false;
  int retrait;
  // Only spaces lie before the caret: 6 of them under a line indented by 4 lose 2, and all 6 go if
  // the line above has 6 or more or if there is no line above. After text, one space is kept: "ab"
  // and 4 spaces lose 3.
  if (n == colonne) {
    // Back to the indentation of the line above when it is smaller.
    const int p = caret.Y > 0 ? EspacesEnTete(GetLines()->Get(caret.Y - 1)) : n;
    retrait = p < n ? n - p : n;
  } else {
    retrait = n - 1;
  }
  const int position = GetSelStart();
  SetSelStart(position - retrait);
  SetSelLength(retrait);
  SetSelText(QString());
  return true;
}

// Runs once the line break is in the text, so the caret is already on the new line and the
// indentation is read from the line above.
void TQvHTMLMemoDebug::IndenterAutomatiquement() {
  const TPoint caret = GetCaretPos();
  if (caret.X != 0 || caret.Y == 0 || caret.Y - 1 >= GetLines()->GetCount()) return;
  const int n = EspacesEnTete(GetLines()->Get(caret.Y - 1));
  if (n > 0) SetSelText(QString(n, u' '));
}

void TQvHTMLMemoDebug::KeyDown(Word &Key, TShiftState Shift) {
  // The inherited handling comes first, and a key it has set to 0 is left alone. Setting Key to 0
  // below marks it as used in the same way.
  TCustomRichEdit::KeyDown(Key, Shift);
  if (Key == 0 || FListe->GetVisible()) return;
  if ((Key == VK_BACK && DesindenterIntelligent()) || (Key == VK_HOME && DebutIntelligent()))
    Key = 0;
}

void TQvHTMLMemoDebug::ApresCaractere(QChar ACaractere) {
  const char16_t c = ACaractere.unicode();
  // These only narrow or drop a list already shown: they never open one.
  const bool retouche = c == u'\b' || c == 0x1B || (c >= u'!' && c <= u'(');
  if (retouche) {
    if (FListe->GetVisible()) RafraichirSuggestions();
  } else if (c == u'\r') {
    IndenterAutomatiquement();
  } else {
    RafraichirSuggestions();
  }
  // Setting a timer under the same id restarts it, so a burst of typing leads to one colouring.
  if (FSurlignage) FTimer = SetTimer(GetHandle(), IdTimerColoration, DelaiColorationMs);
}

void TQvHTMLMemoDebug::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      // The list's keys come before anyone's, the form's preview included.
      if (FListe->GetVisible() && ToucheListe(static_cast<Word>(Message.WParam))) {
        Message.WParam = 0;
        Message.Result = 1;
        return;
      }
      break;
    case WM_CHAR: {
      const QChar c(static_cast<char16_t>(Message.WParam));
      // The character goes into the text first: the suggestions and the automatic indentation read
      // the line and the caret as they are after it.
      TCustomRichEdit::WndProc(Message);
      ApresCaractere(c);
      return;
    }
    case WM_TIMER:
      if (Message.WParam == IdTimerColoration) {
        // A window timer repeats until it is killed; stopping it here makes it fire once per
        // pause.
        KillTimer(GetHandle(), IdTimerColoration);
        FTimer = 0;
        RecolorierLigneCourante();
        return;
      }
      break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
    case CM_CANCELMODE:
      // The list closes, and the message still goes on to the inherited handling.
      CacherListe();
      break;
    default:
      break;
  }
  TCustomRichEdit::WndProc(Message);
}
