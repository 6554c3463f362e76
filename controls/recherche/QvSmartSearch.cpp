/*
 * Runs a search-as-you-type edit and its drop-down list, with the keyboard focus kept in the edit.
 * A text change posts MsgRecherche; the edit then lets its owner update the elements, has the
 * drop-down score them and fill the list, and reports the results. Selection takes a second posted
 * path: SelectionnerIndex posts to the drop-down, whose WndProc moves the list's index and
 * notifies the edit, which takes the item's text only on validation. Because both steps are
 * posted, code that has just asked for a search or a selection still sees the old state. Elements
 * must be changed through GetElements, which drops the normalised copies.
 */
#include "controls/recherche/QvSmartSearch.h"

#include <algorithm>

#include <QApplication>
#include <QScopedValueRollback>
#include <QWidget>

#include "controls/outils/OutilsControles.h"
#include "core/objets/ClasseFinalisable.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/StyleHooks.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/saisie/EditeurNatif.h"
#include "platform/vcl/standards/FenetreConseil.h"

namespace {
// The platform's Trim: every character up to the space goes at both ends.
QString Rogner(const QString &ATexte) {
  qsizetype debut = 0, fin = ATexte.size();
  while (debut < fin && ATexte[debut].unicode() <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1].unicode() <= u' ') --fin;
  // A text made up only of such characters leaves both ends equal and gives an empty string.
  return ATexte.mid(debut, fin - debut);
}

TClasseControleStyle ClasseQvSmartSearch() {
  return ClasseControleStyle<TQvSmartSearch>("TQvSmartSearch");
}
TClasseStyleHook ClasseEditionStyleHook() {
  return ClasseStyleHook<TQvEditStyleHook>("TQvEditStyleHook");
}

// The variable exists for its initialiser, which hands DemarrerQvSmartSearch to the init chain
// during static initialisation; the comma operator then supplies the value.
[[maybe_unused]] const bool GQvSmartSearchChaine = (ChainerInitProc(&DemarrerQvSmartSearch), true);
}  // namespace

// Closes the shown drop-down when the application loses the activation.
class TGuetteurDesactivation final : public QObject {
 public:
  explicit TGuetteurDesactivation(TQvSmartSearch *AEdit) : FEdit(AEdit) {
    qApp->installEventFilter(this);
  }
  ~TGuetteurDesactivation() override {
    // The application object may already be gone when a late destruction gets here, hence the
    // test.
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *, QEvent *AEvenement) override {
    // Closing the list goes through Masquer, which destroys this very filter, so nothing after the
    // call may touch a member. Exceptions are caught here because they must not travel through
    // Qt's event dispatch, and the event itself is passed on.
    if (AEvenement->type() == QEvent::ApplicationDeactivate)
      AppelSansException([this] { FEdit->FermerListe(false); }, TraiterExceptionEnCoursApplication);
    return false;
  }

 private:
  TQvSmartSearch *FEdit;
};

// The visible list of the drop-down: it never takes the focus (the edit keeps the keyboard) and
// hands its presses, releases, hovers and item drawing to the drop-down.
class TListeResultats final : public TQvListBox {
 public:
  explicit TListeResultats(TQvListBoxForm *AForme) : TQvListBox(AForme), FForme(AForme) {
    SetName(QStringLiteral("ListBox"));
    SetStyle(lbOwnerDrawVariable);
    SetMultiSelect(false);
    SetBorderStyle(bsNone);
    SetTabStop(false);
    // With the mouse captured, the release that validates reaches the list even if the pointer has
    // left it.
    FControlStyle.Include(csCaptureMouse);
  }

 protected:
  void MeasureItem(int, int &Height) override { Height = FForme->HauteurElement(); }
  void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) override {
    FForme->DessinerElement(Index, Rect, State);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    // Told first, so that a focus change caused by the press finds the mouse marked as down and
    // does not close the list. The call below goes to TControl and skips the list box's own press
    // handling.
    FForme->AppuiListe();
    const int i = ItemAtPos(Point(X, Y), true);
    if (Button == mbLeft && i >= 0) SetItemIndex(i);
    TControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TControl::MouseMove(Shift, X, Y);
    // The selection follows the pointer only when hints are enabled; Afficher copies that setting
    // from the edit.
    if (GetShowHint()) FForme->SurvolListe(ItemAtPos(Point(X, Y), true));
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TQvListBox::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) FForme->RelachementListe();
  }

 private:
  TQvListBoxForm *FForme;
};

// --- The drop-down ---

TQvListBoxForm::TQvListBoxForm(TQvSmartSearch *ASmartSearch, TComparateurResultats AComparer)
    : TQvCustomSkinPanel(ASmartSearch),
      FElements(std::make_unique<TStringList>()),
      FResultats(std::make_unique<TSearchResults>(std::move(AComparer))),
      FSmartSearch(ASmartSearch) {
  PreparerSurgissante(*this);
  SetVisible(false);
  SetColor(CouleurFondFiche());
  TFont *police = GetFont();
  police->SetStyle(TFontStyles{fsBold, fsItalic});
  police->SetColor(CouleurTexte(false));
  FListBox = new TListeResultats(this);
  FListBox->SetParent(this);
}

TQvListBoxForm::~TQvListBoxForm() = default;

TQvListBox *TQvListBoxForm::GetListBox() const {
  return FListBox;
}

int TQvListBoxForm::HauteurElement() const {
  return MettreALEchelle(FSmartSearch->GetDropDownItemHeight());
}

int TQvListBoxForm::Marge() const {
  return MettreALEchelle(2);
}

bool TQvListBoxForm::EstAffichee() const {
  return GetVisible();
}

void TQvListBoxForm::NormaliserElements() {
  const int n = FElements->GetCount();
  // The copies are reused while their number matches the elements'. A text replaced by another
  // leaves the number unchanged, so this test alone would miss it; TQvSmartSearch::GetElements
  // calls InvaliderNormalises for that reason.
  if (!FElementsNormalises.empty() && static_cast<int>(FElementsNormalises.size()) == n) return;
  FElementsNormalises.clear();
  FRangsTextes.clear();
  FElementsNormalises.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) FElementsNormalises.push_back(Normaliser(FElements->Get(i)));
  FRangsTextes = RangsTextes(*FElements);
}

void TQvListBoxForm::Rechercher(const QString &ATexte) {
  TStrings &items = *FListBox->GetItems();
  // In custom mode nothing is scored or limited: the elements go into the list as they are, and
  // the search text serves for highlighting.
  if (FSmartSearch->GetSearchDepth() == sdCustom) {
    FTexteRecherche = ATexte;
    FMotsRecherche = DecouperMotsRecherche(Normaliser(Rogner(ATexte)));
    items.Assign(*FElements);
    MettreAJourVisibilite();
    return;
  }
  const QString t = Rogner(ATexte);
  // A text that is too short hides the drop-down directly, without the focus call in Masquer. Only
  // an emptied text that had items posts -2, which tells the edit that the selection is gone; with
  // a minimum of 3, "ab" clears the list but posts nothing.
  if (t.isEmpty() || t.size() < FSmartSearch->GetMinSearchLength()) {
    if (t.isEmpty() && items.GetCount() > 0) SelectionnerIndex(-2, true);
    items.Clear();
    SetVisible(false);
    FGuetteur.reset();
    return;
  }
  FTexteRecherche = t;
  FResultats->Clear();
  FResultats->SetCapacity(FElements->GetCount());
  NormaliserElements();
  EvaluerElements(*FElements, FElementsNormalises, t, FSmartSearch->GetSearchDepth(),
                  FSmartSearch->GetMaxResults(), *FResultats, &FRangsTextes);
  FMotsRecherche = DecouperMotsRecherche(Normaliser(t));
  // At most MaxResults items: the scan past them only looks for the exact text.
  const int max = FSmartSearch->GetMaxResults();
  items.BeginUpdate();
  {
    // The inner scope ends the update, even on an exception, before MettreAJourVisibilite counts
    // the items and lays them out.
    const auto fin = ALaSortie([&items] { items.EndUpdate(); });
    items.Clear();
    bool exactVu = false;
    for (int i = 0; i < FResultats->Count(); ++i) {
      const TResultInfo &r = (*FResultats)[i];
      // The exact text normalises to the search text, which scores 99 or 100: in the default
      // order, by score first, none comes after a lower score.
      if (i >= max && FResultats->ParDefaut() && r.FMatchLevel < 99) break;
      // Result i becomes item i, and DessinerElement relies on this to find the word mask of a
      // row.
      if (i < max) items.AddObject(r.FString, r.FObject);
      exactVu = exactVu || r.FString == t;
      // With a maximum of 10 and the exact text at index 3, the loop ends at index 9, just after
      // adding the tenth item.
      if (i + 1 >= max && exactVu) break;
    }
  }
  MettreAJourVisibilite();
}

void TQvListBoxForm::MettreAJourVisibilite() {
  if (!FSmartSearch->GetAcceptDropDown()) return;
  if (FListBox->GetCount() == 0) {
    if (EstAffichee()) Masquer();
  } else {
    Afficher();
  }
}

void TQvListBoxForm::Afficher() {
  FListBox->SetShowHint(FSmartSearch->GetShowHint());
  Disposer();
  // With auto-completion nothing is preselected, so the typed text stands until the user picks an
  // item.
  if (FSmartSearch->GetAutoComplete()) {
    SelectionnerIndex(-1, true);
    return;
  }
  TStrings &items = *FListBox->GetItems();
  const QString texte = FSmartSearch->GetText();
  int i = -1;
  // Otherwise the item equal to the text, ignoring case, is preselected, or failing that the
  // first: for "par" in a list of "Paris" and "PAR", index 1. Enter then has an item to take
  // without an arrow key.
  for (int k = 0; k < items.GetCount() && i < 0; ++k)
    if (items.Get(k).compare(texte, Qt::CaseInsensitive) == 0) i = k;
  SelectionnerIndex(std::max(i, 0), true);
}

void TQvListBoxForm::Masquer() {
  SetVisible(false);
  FGuetteur.reset();
  ::DonnerLeFocus(FSmartSearch);
  if (FSmartSearch->GetAutoComplete()) SelectionnerIndex(-1, true);
}

// WParam tells keyboard or program (1) from hover (0), and LParam carries the index, where -1
// means no item and -2 an emptied search. The list's index changes only when the message is
// handled.
void TQvListBoxForm::SelectionnerIndex(int AIndex, bool AClavier) {
  PostMessage(GetHandle(), MsgSelection, AClavier ? 1 : 0, AIndex);
}

void TQvListBoxForm::Valider() {
  // Auto-completion ends a word instead of taking an item: "rue" becomes "rue " with the cursor at
  // 4, ready for the next word. FChangementInterne is not set here, so a Change raised by the new
  // text starts a search.
  if (FSmartSearch->GetAutoComplete()) {
    FListBox->GetItems()->Clear();
    const QString texte = FSmartSearch->GetText();
    if (!texte.isEmpty()) {
      FSmartSearch->SetText(texte + u' ');
      FSmartSearch->SetSelStart(static_cast<int>(texte.size()) + 1);
    }
    return;
  }
  FSmartSearch->AppliquerSelection();
}

void TQvListBoxForm::Disposer() {
  const TPoint origine = FSmartSearch->ClientToScreen(Point(0, 0));
  const TRect moniteur = Screen().MonitorFromWindow(FSmartSearch).BoundsRect;
  // The drop-down overlaps the edit's bottom edge by one pixel. Its wanted height is the rows plus
  // the margin: 5 rows of 20 with a margin of 2 make 102.
  int haut = origine.Y + FSmartSearch->GetHeight() - 1;
  int gauche = origine.X - 2;
  const int ih = HauteurElement();
  const int m = Marge();
  const int n = FListBox->GetCount();
  int hauteur = n * ih + m;
  int largeur = FSmartSearch->GetWidth();
  if (FSmartSearch->GetAutosizeListWidth()) {
    TCanvas &c = *FListBox->GetCanvas();
    c.SetFont(*FListBox->GetFont());
    for (int i = 0; i < n; ++i)
      largeur = std::max(largeur, c.TextWidth(FListBox->GetItems()->Get(i)) + 2 * m);
  }
  // More rows than the maximum occur only in custom mode, where the list is not cut; the scroll
  // bar then gets its own width and does not cover the texts.
  if (n > FSmartSearch->GetMaxResults()) largeur += GetSystemMetrics(SM_CXVSCROLL);
  // The height is limited to the larger of the spaces above and below, then the drop-down flips
  // above if it does not fit below. On a monitor ending at 1080, with the edit at 1000 and 24
  // high, the top is 1023; 102 more would reach 1125, so the top becomes 898.
  hauteur = std::min(hauteur, std::max(origine.Y - moniteur.Top, moniteur.Bottom - haut));
  if (haut + hauteur > moniteur.Bottom) haut = origine.Y - hauteur;
  if (gauche + largeur > moniteur.Right) gauche = moniteur.Right - largeur;
  if (GetLeft() != gauche || GetTop() != haut || GetWidth() != largeur || GetHeight() != hauteur)
    SetBounds(gauche, haut, largeur, hauteur);
  // The list inside the thin frame of the drop-down.
  FListBox->SetBounds(m / 2, m / 2, std::max(0, largeur - m), std::max(0, hauteur - m));
  if (!GetVisible()) {
    SetVisible(true);
    BringToFront();
  }
  // The watcher is made once per showing, as Disposer also runs again on selection changes while
  // the list is visible; hiding destroys it.
  if (!FGuetteur) FGuetteur = std::make_unique<TGuetteurDesactivation>(FSmartSearch);
}

void TQvListBoxForm::AppuiListe() {
  FSourisEnfoncee = true;
}

// The edit is notified while the list still holds its items and index, because with
// auto-completion the validation that follows empties the list.
void TQvListBoxForm::RelachementListe() {
  if (FSmartSearch->GetAutoComplete())
    FSmartSearch->Perform(TQvSmartSearch::MsgSelectionListe, 1, FListBox->GetItemIndex());
  FSmartSearch->FermerListe(true);
}

void TQvListBoxForm::SurvolListe(int AIndex) {
  if (AIndex >= 0 && AIndex != FListBox->GetItemIndex()) SelectionnerIndex(AIndex, false);
}

void TQvListBoxForm::WndProc(TMessage &Message) {
  if (Message.Msg == MsgSelection) {
    const int index = static_cast<int>(Message.LParam);
    // An unchanged index needs no notice, except -2: the list may already be at -1 then, and the
    // edit must still clear its selection.
    if (index == FListBox->GetItemIndex() && index != -2) return;
    // The list can have shrunk between posting and handling, so the index is limited again: 7
    // posted for a list that now has 3 items selects 2, and an empty list gives -1.
    FListBox->SetItemIndex(index < 0 ? -1 : std::min(index, FListBox->GetCount() - 1));
    FSmartSearch->Perform(TQvSmartSearch::MsgSelectionListe, Message.WParam, Message.LParam);
    return;
  }
  TQvCustomSkinPanel::WndProc(Message);
}

void TQvListBoxForm::DessinerElement(int AIndex, const TRect &ARect, TOwnerDrawState AState) {
  TCanvas &c = *FListBox->GetCanvas();
  const bool selection = AState.Contains(odSelected);
  const TColor fond = selection ? CouleurSelection() : CouleurFondClaire();
  c.GetFont()->SetColor(selection ? CouleurTexteSelection() : CouleurTexte(true));
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(fond);
  c.FillRect(ARect);
  const QString texte = FListBox->GetItems()->Get(AIndex);
  void *objet = FListBox->GetItems()->GetObject(AIndex);
  TGraphic *image = nullptr;
  TypeInfoChar glyvon;
  bool parDefaut = true;
  // The handler runs after the background is filled. It may supply an image or a glyph for the
  // default drawing, or draw the rest of the row itself and clear parDefaut. If both are supplied,
  // the image is used.
  if (FSmartSearch->OnDropDownDrawItem)
    FSmartSearch->OnDropDownDrawItem(FSmartSearch, &c, AIndex, texte, objet, ARect, AState, image,
                                     glyvon, parDefaut);
  if (!parDefaut) return;
  const int m = Marge();
  const int ih = ARect.Height();
  int x = ARect.Left + m;
  const TRect carre(x, ARect.Top, x + ih, ARect.Bottom);
  if (image) {
    TRect place;
    DessinerBitmapDansRect(c, carre, image, place, 2, 2);
    x += ih + m;
  } else if (glyvon.FCodeChar != 0 || !glyvon.FGlyvonString.isEmpty()) {
    TRect place;
    c.GetBrush()->SetStyle(bsClear);
    DessinerCaractereGlyvon(c, carre, glyvon, place, clNone, taVerticalCenter, taCenter);
    x += ih + m;
  }
  // The height of "0" stands in for the text's own, so all texts sit at the same height in rows of
  // equal size: a row of 20 and a digit of 14 put the text 3 below the top.
  const int hauteur0 = c.TextHeight(QStringLiteral("0"));
  const int y = ARect.Top + (ih - hauteur0) / 2;
  if (FSmartSearch->GetHighLightWords() && !selection) {
    // A scored row has its matched positions in its mask. Rows beyond the results have none, so
    // the search words are looked for in the normalised text.
    const std::vector<std::pair<int, int>> plages =
        AIndex < FResultats->Count() ? PlagesMasque((*FResultats)[AIndex].FWordMask)
                                     : OccurrencesMots(Normaliser(texte), FMotsRecherche);
    const std::vector<uint8_t> surligne = CaracteresSurlignes(texte, plages);
    // The backgrounds are painted character by character first, and the whole text then goes over
    // them with a clear brush; in the reverse order they would cover it.
    int cx = x;
    for (qsizetype k = 0; k < texte.size(); ++k) {
      const int l = c.TextWidth(QString(texte[k]));
      c.GetBrush()->SetStyle(bsSolid);
      c.GetBrush()->SetColor(surligne[static_cast<size_t>(k)] ? CouleurSurlignageRecherche : fond);
      c.FillRect(TRect(cx, y, cx + l, y + hauteur0));
      cx += l;
    }
  }
  c.GetBrush()->SetStyle(bsClear);
  c.TextOut(x, y, texte);
}

// --- The edit ---

TQvSmartSearch::TQvSmartSearch(TComponent *AOwner) : TQvSmartSearch(AOwner, {}) {}

TQvSmartSearch::TQvSmartSearch(TComponent *AOwner, TComparateurResultats AComparer)
    : TQvCustomEdit(AOwner) {
  // The text never starts as the control's name.
  FControlStyle.Exclude(csSetCaption);
  FListe = new TQvListBoxForm(this, std::move(AComparer));
  SetShowResetButton(true);
}

TQvSmartSearch::~TQvSmartSearch() {
  // The drop-down goes first: it calls into the edit, which is no longer whole once the
  // component destructor would free it.
  delete std::exchange(FListe, nullptr);
}

HRESULT TQvSmartSearch::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvSmartSearch, IAccesSmartSearch>(this, iid, obj);
}

TStringList *TQvSmartSearch::GetElements() {
  // Each access counts as a possible change, because the caller receives the list itself. A
  // pointer kept and used after a later search escapes this, so fetch the list again before
  // changing it.
  FListe->InvaliderNormalises();
  return FListe->GetElements();
}

// Filling goes in the order DebutMiseAJourElements, ViderElements, AjouterElement for each
// element, FinMiseAJourElements. The begin and end calls must be paired, or the list stays in its
// updating state.
void TQvSmartSearch::DebutMiseAJourElements() {
  GetElements()->BeginUpdate();
}

void TQvSmartSearch::ViderElements() {
  GetElements()->Clear();
}

void TQvSmartSearch::FinMiseAJourElements() {
  GetElements()->EndUpdate();
}

void TQvSmartSearch::AjouterElement(const QString &AText, void *AObject) {
  GetElements()->AddObject(AText, AObject);
}

void TQvSmartSearch::SetDropDownItemHeight(int AValeur) {
  // The minimum of 16 applies before scaling; HauteurElement scales the stored value at each use.
  FDropDownItemHeight = std::max(AValeur, 16);
}

void TQvSmartSearch::AppliquerBouton(bool AAvec) {
  if (AAvec)
    SetBoutonGlyvon(QString(QChar(GlyvonReinitialiser)), CouleurTexte(true));
  else
    SupprimerBouton();
}

void TQvSmartSearch::SetShowResetButton(bool AValeur) {
  FShowResetButton = AValeur;
  AppliquerBouton(AValeur);
}

void TQvSmartSearch::SetAlwaysShowButton(bool AValeur) {
  FAlwaysShowButton = AValeur;
  // Whether the button shows with an empty text: the reset button itself stays as
  // ShowResetButton says.
  AppliquerBouton(FShowResetButton);
}

bool TQvSmartSearch::BoutonVisible() {
  return FShowResetButton && (FAlwaysShowButton || !GetText().isEmpty());
}

void TQvSmartSearch::BoutonEnfonce() {
  TQvCustomEdit::BoutonEnfonce();
  if (!GetTexteParDefaut().isEmpty()) SetSelStart(0);
  SetText(QString());
  // With the last text cleared as well, a search posted by the change finds both texts blank and,
  // without auto-completion, returns before reporting. The owner is therefore told of the empty
  // result here.
  FDernierTexte.clear();
  if (OnSearchDone) {
    FListe->GetResultats().Clear();
    FListe->GetListBox()->GetItems()->Clear();
    OnSearchDone(this, QString(), FListe->GetResultats());
  }
}

void TQvSmartSearch::LancerRecherche() {
  if (GetComponentState().Contains(csDesigning)) return;
  PostMessage(GetHandle(), MsgRecherche, 0, 0);
  Invalidate();
}

void TQvSmartSearch::FermerListe(bool AValider) {
  // FListe is null from the start of destruction on, since the destructor empties the pointer
  // before deleting the drop-down.
  if (!FListe || !FListe->EstAffichee()) return;
  FListe->Masquer();
  FListe->SetSourisEnfoncee(false);
  // Validation comes after hiding, so an OnItemSelected handler runs with the drop-down already
  // closed and the focus back in the edit.
  if (AValider) FListe->Valider();
}

void TQvSmartSearch::AppliquerSelection() {
  TQvListBox *liste = FListe->GetListBox();
  const int i = liste->GetItemIndex();
  if (i < 0) {
    FTexteSelection.clear();
    FObjetSelection = nullptr;
  } else {
    if (!FAutoComplete) {
      // The text set here is a choice, not typing: the flag keeps Change from starting a search
      // that would open the list again, and the rollback restores it even on an exception.
      const QScopedValueRollback interne(FChangementInterne, true);
      SetText(liste->GetItems()->Get(i));
    }
    FTexteSelection = GetText();
    FObjetSelection = liste->GetItems()->GetObject(i);
  }
  SetSelStart(static_cast<int>(GetText().size()));
  SetSelLength(0);
  // Also raised when no item is selected, with an empty FTexteSelection and a null
  // FObjetSelection; handlers must expect both.
  if (OnItemSelected) OnItemSelected(this);
}

void TQvSmartSearch::Change() {
  if (!FChangementInterne) LancerRecherche();
  TQvCustomEdit::Change();
}

void TQvSmartSearch::Rechercher() {
  const QString texte = GetText();
  // Going from blank to blank is skipped, but going from "ab" to blank still runs once, which
  // clears the list and the selection.
  if (Rogner(FDernierTexte).isEmpty() && Rogner(texte).isEmpty() && !FAutoComplete) return;
  const int curseur = GetSelStart();
  FDernierTexte = texte;
  // Raised before the scoring, so the owner can change the elements to suit the text and have them
  // searched in this same pass.
  if (OnUpdateValueNeeded) OnUpdateValueNeeded(this, texte);
  FListe->Rechercher(texte);
  SetSelStart(curseur);
  if (OnSearchDone) OnSearchDone(this, texte, FListe->GetResultats());
}

void TQvSmartSearch::NoticeSelection(WPARAM AClavier, int AIndex) {
  // Moving to an item only lays the drop-down out again; the edit's text is left alone until
  // validation. An index of -1 counts only from the keyboard path with auto-completion, while -2
  // clears the selection in both modes.
  if (AIndex >= 0) {
    if (FListe->EstAffichee()) FListe->Disposer();
  } else if (AIndex == -1) {
    if (FAutoComplete && AClavier == 1) AppliquerSelection();
  } else if (AIndex == -2) {
    if (OnDropDownChange) {
      int hauteur = 0;
      OnDropDownChange(this, QString(), nullptr, nullptr, hauteur);
    }
    AppliquerSelection();
  }
}

bool TQvSmartSearch::ToucheRecherche(Word AKey) {
  const bool affichee = FListe->EstAffichee();
  TQvListBox *liste = FListe->GetListBox();
  const int n = liste->GetCount();
  const int i = liste->GetItemIndex();
  // A key passed on reaches the native edit without the edit's key-down handling.
  switch (AKey) {
    // True means the key is consumed. Enter is consumed even without a drop-down, so it never
    // reaches the native edit from here.
    case VK_RETURN:
      if (affichee) FermerListe(true);
      return true;
    case VK_ESCAPE:
      // Without the drop-down the key goes on its usual way (the owner's key events, the
      // form's cancel, the native edit): a key sent back to the native edit would come through
      // this handling again, endlessly.
      if (!affichee) return false;
      SetSelStart(static_cast<int>(GetText().size()));
      SetSelLength(0);
      FermerListe(false);
      return true;
    case VK_PRIOR:
      // A page is FMaxResults rows, held within the list: with 10 per page and 12 items, Page Down
      // from index 3 goes to 11 and Page Up from 3 goes to 0.
      if (affichee && n > 0) FListe->SelectionnerIndex(std::max(i - FMaxResults, 0), true);
      return true;
    case VK_NEXT:
      if (affichee && n > 0) FListe->SelectionnerIndex(std::min(i + FMaxResults, n - 1), true);
      return true;
    case VK_UP:
      if (affichee) {
        // Up on the first item, or with none selected, closes the list without taking anything.
        if (i < 1)
          FermerListe(false);
        else
          FListe->SelectionnerIndex(i - 1, true);
      }
      return true;
    case VK_DOWN:
      if (!FAcceptDropDown) return false;
      if (affichee) {
        if (n > 0) FListe->SelectionnerIndex(std::min(i + 1, n - 1), true);
      } else if (n > 0) {
        FListe->Afficher();
      }
      return true;
    default:
      return false;
  }
}

void TQvSmartSearch::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case MsgRecherche:
      Rechercher();
      return;
    case MsgSelectionListe:
      NoticeSelection(Message.WParam, static_cast<int>(Message.LParam));
      return;
    case MsgPerteFocus:
      // The list stays open if the focus went to the drop-down or its list, or if a press on the
      // list is under way; closing then would lose the click before its release.
      if (!FListe->GetListBox()->Focused() && !FListe->Focused() && !FListe->GetSourisEnfoncee())
        FermerListe(false);
      return;
    case WM_KILLFOCUS:
      TQvCustomEdit::WndProc(Message);
      // Posted, so the check runs once the focus has settled on its new control; during
      // WM_KILLFOCUS itself the new owner is not yet reliable.
      PostMessage(GetHandle(), MsgPerteFocus, 0, 0);
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      TQvCustomEdit::WndProc(Message);
      FermerListe(false);
      return;
    case WM_CONTEXTMENU:
      Message.Result = 1;
      return;
    case CN_KEYDOWN:
      // While the drop-down is shown, Enter and Escape are its own, not the form's buttons'.
      if (FListe->EstAffichee() && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        // A zero result lets the key go on as WM_KEYDOWN, where ToucheRecherche handles it.
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
      if (ToucheRecherche(static_cast<Word>(Message.WParam))) {
        // The key is zeroed as well as marked handled, so that code looking at the message
        // afterwards finds no key to act on.
        Message.WParam = 0;
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TQvCustomEdit::WndProc(Message);
}

void DemarrerQvSmartSearch() {
  TStyleManager::RegisterStyleHook(ClasseQvSmartSearch(), ClasseEditionStyleHook());
  // The finaliser is registered together with the style hook, so the unregistration runs in the
  // early finalisation phase.
  TClasseFinalisable::EnregistrerFinalisation(&FinaliserQvSmartSearch, cfFinalisationPrecoce);
}

void FinaliserQvSmartSearch() {
  // Must name the same pair of classes as the registration in DemarrerQvSmartSearch; change the
  // two together.
  TStyleManager::UnRegisterStyleHook(ClasseQvSmartSearch(), ClasseEditionStyleHook());
}
