/*
 * Builds a form that shows the words of one custom dictionary at a time and edits them in memory.
 * Preparer has to succeed before the form is shown: it gets the service, reloads its dictionaries
 * and fills the combo, whose index then picks the dictionary to work on. Adding, changing and
 * deleting update the dictionary's words and the list box side by side and mark the dictionary as
 * modified, which is what Valider goes by when saving. Buttons and shortcut keys lead to the same
 * methods, and the word itself is asked for through a replaceable function.
 */
#include "controls/orthographe/FicheEditCustomDicts.h"

#include <memory>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/listes/QvListBox.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(FicheEditCustomDicts_RS_PasDeCorrecteur,
               u"Il n'y a pas de correcteur orthographique chargé");
RESOURCESTRING(FicheEditCustomDicts_RS_PasDeDictionnaire,
               u"Il n'y a pas de dictionnaires recensés");
RESOURCESTRING(FicheEditCustomDicts_RS_Titre,
               u"Edition des dictionnaires personnalisés du système");
RESOURCESTRING(FicheEditCustomDicts_RS_ListeDictionnaires, u"Liste des dictionnaires installés");
RESOURCESTRING(FicheEditCustomDicts_RS_TitreAjouter,
               u"Ajouter un mot dans le dictionnaire personnalisé");
RESOURCESTRING(FicheEditCustomDicts_RS_TitreModifier,
               u"Modifier le mot du dictionnaire personnalisé");
RESOURCESTRING(FicheEditCustomDicts_RS_Mot, u"Mot");
RESOURCESTRING(FicheEditCustomDicts_RS_ParDefaut, u"(par défaut)");

namespace {
// The virtual key code of a letter is the character code of its capital, whatever the case typed.
constexpr Word ToucheA = 'A';
constexpr Word ToucheF2 = 0x71;

// AParent is both owner and parent, so the button is freed with it and the caller keeps a plain
// pointer.
TQvButton *Bouton(TWinControl *AParent, const QString &ACaption, TAlign AAlign) {
  auto *b = new TQvButton(AParent);
  b->SetParent(AParent);
  b->SetCaption(ACaption);
  b->SetAlign(AAlign);
  b->SetHeight(25);
  b->SetAlignWithMargins(true);
  return b;
}

// The default input box: a prompt, an edit and the OK and cancel buttons.
bool SaisirMot(const QString &ATitre, const QString &AInvite, QString &AValeur) {
  auto fiche = std::make_unique<TQvSkinForm>(nullptr, 1, ATitre);
  fiche->SetClientWidth(320);
  fiche->SetClientHeight(90);
  fiche->SetPosition(poOwnerFormCenter);
  auto *invite = new TLabel(fiche.get());
  invite->SetParent(fiche.get());
  invite->SetCaption(AInvite);
  invite->SetAlign(alTop);
  invite->SetAlignWithMargins(true);
  auto *saisie = new TEdit(fiche.get());
  saisie->SetParent(fiche.get());
  saisie->SetAlign(alTop);
  saisie->SetAlignWithMargins(true);
  saisie->SetText(AValeur);
  auto *bas = new TPanel(fiche.get());
  bas->SetParent(fiche.get());
  bas->SetAlign(alBottom);
  bas->SetHeight(33);
  bas->SetBevelOuter(bvNone);
  TQvButton *annuler = Bouton(bas, QStringLiteral("&Annuler"), alRight);
  annuler->SetModalResult(mrCancel);
  annuler->SetCancel(true);
  TQvButton *ok = Bouton(bas, QStringLiteral("OK"), alRight);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  // AValeur is written only after OK, so a cancelled box leaves the caller's text as it was.
  if (fiche->ShowModal() != mrOk) return false;
  AValeur = saisie->GetText();
  return true;
}
}  // namespace

// The static is returned by reference: assigning to the result replaces the box for both Ajouter
// and Modifier.
TSaisieMotDictionnaire &SaisieMotDictionnaire() {
  static TSaisieMotDictionnaire saisie = &SaisirMot;
  return saisie;
}

TFormEditCustomDicts::TFormEditCustomDicts(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, FicheEditCustomDicts_RS_Titre) {
  SetClientWidth(484);
  SetClientHeight(221);
  GetConstraints().SetMinWidth(500);
  GetConstraints().SetMinHeight(260);
  SetResizeable(true);
  SetMaximiser(false);
  SetPosition(poOwnerFormCenter);
  GetPadding().SetBounds(5, 5, 5, 5);
  // The form has to receive the keys while the list or the combo has the focus, or the shortcuts
  // in KeyUp would not work there.
  SetKeyPreview(true);

  PanelTop = new TPanel(this);
  PanelTop->SetParent(this);
  PanelTop->SetAlign(alTop);
  PanelTop->SetHeight(48);
  PanelTop->SetBevelOuter(bvNone);
  LblDictNames = new TLabel(PanelTop);
  LblDictNames->SetParent(PanelTop);
  LblDictNames->SetAlign(alTop);
  LblDictNames->SetCaption(FicheEditCustomDicts_RS_ListeDictionnaires);
  CBDictNames = new TQvComboBox(PanelTop);
  CBDictNames->SetParent(PanelTop);
  CBDictNames->SetAlign(alTop);
  CBDictNames->SetStyle(csDropDownList);
  CBDictNames->OnChange = [this](TComponent *) { AfficherDictionnaire(); };

  TPanel *bas = new TPanel(this);
  bas->SetParent(this);
  bas->SetAlign(alBottom);
  bas->SetHeight(33);
  bas->SetBevelOuter(bvNone);
  BtnCancel = Bouton(bas, QStringLiteral("&Annuler"), alRight);
  BtnCancel->SetCancel(true);
  BtnCancel->SetModalResult(mrCancel);
  BtnOK = Bouton(bas, QStringLiteral("&Valider"), alRight);
  BtnOK->SetDefault(true);
  // The button has no modal result of its own: Valider sets it after the saves, so an exception
  // from one of them leaves the form without mrOk.
  BtnOK->OnClick = [this](TComponent *) { Valider(); };

  PanelCmd = new TPanel(this);
  PanelCmd->SetParent(this);
  PanelCmd->SetAlign(alRight);
  PanelCmd->SetWidth(100);
  PanelCmd->SetBevelOuter(bvNone);
  // Stacked from the top in this order: each new alTop control goes under the previous ones.
  BtnAdd = Bouton(PanelCmd, QStringLiteral("Ajouter..."), alTop);
  BtnAdd->OnClick = [this](TComponent *) { Ajouter(); };
  BtnMod = Bouton(PanelCmd, QStringLiteral("Modifier"), alTop);
  BtnMod->SetTop(100);
  BtnMod->OnClick = [this](TComponent *) { Modifier(); };
  BtnDel = Bouton(PanelCmd, QStringLiteral("Supprimer"), alTop);
  BtnDel->SetTop(200);
  BtnDel->OnClick = [this](TComponent *) { Supprimer(); };

  LBWords = new TQvListBox(this);
  LBWords->SetParent(this);
  LBWords->SetAlign(alClient);
  LBWords->SetMultiSelect(true);
  LBWords->OnClick = [this](TComponent *) { MettreAJourBoutons(); };
  // FDictionnaires is still empty here, so the three editing buttons and the list start disabled.
  MettreAJourBoutons();
}

TFormEditCustomDicts::~TFormEditCustomDicts() = default;

bool TFormEditCustomDicts::Preparer() {
  if (!TSpellVelmo::TryGet(FService)) {
    MessageSimpleInformation(FicheEditCustomDicts_RS_PasDeCorrecteur);
    return false;
  }
  // Reading the files again drops the edits that a cancelled form left in the service's objects.
  FService->RecenserDictionnaires(true);
  // Must follow the reload, since pointers obtained before it are no longer valid.
  FDictionnaires = FService->Dictionnaires();
  if (FDictionnaires.isEmpty()) {
    MessageSimpleInformation(FicheEditCustomDicts_RS_PasDeDictionnaire);
    return false;
  }
  TStrings *noms = CBDictNames->GetItems();
  noms->Clear();
  // The combo gets one item per dictionary in the same order, because DictionnaireChoisi uses its
  // index directly in FDictionnaires; sorting the combo would pick the wrong one.
  for (const TFileDicObj *d : FDictionnaires)
    noms->Add(d->Default ? d->UIName + u' ' + QString(FicheEditCustomDicts_RS_ParDefaut)
                         : d->UIName);
  CBDictNames->SetItemIndex(0);
  // Called directly, so the first dictionary's words show without counting on the combo's
  // OnChange.
  AfficherDictionnaire();
  return true;
}

TFileDicObj *TFormEditCustomDicts::DictionnaireChoisi() const {
  const int i = CBDictNames->GetItemIndex();
  return i >= 0 && i < FDictionnaires.size() ? FDictionnaires[i] : nullptr;
}

void TFormEditCustomDicts::AfficherDictionnaire() {
  TStrings *mots = LBWords->GetItems();
  mots->Clear();
  if (const TFileDicObj *d = DictionnaireChoisi())
    for (const QString &mot : d->FileLines) mots->Add(mot);
  MettreAJourBoutons();
}

// Reads both the words and the selection, so callers run it last. One selected word enables
// changing and deleting, three enable deleting only.
void TFormEditCustomDicts::MettreAJourBoutons() {
  const int selection = LBWords->GetSelCount();
  BtnAdd->SetEnabled(DictionnaireChoisi() != nullptr);
  BtnMod->SetEnabled(selection == 1);
  BtnDel->SetEnabled(selection >= 1);
  const bool garnie = LBWords->GetCount() > 0;
  LBWords->SetEnabled(garnie);
  LBWords->SetColor(CouleurFondSaisie(!garnie));
}

void TFormEditCustomDicts::Ajouter() {
  TFileDicObj *d = DictionnaireChoisi();
  if (!d) return;
  QString mot;
  if (!SaisieMotDictionnaire()(FicheEditCustomDicts_RS_TitreAjouter, FicheEditCustomDicts_RS_Mot,
                               mot))
    return;
  mot = mot.trimmed();
  // The comparison is exact, so words that differ only in case are two entries. An empty or known
  // word is dropped without a message and leaves Modified alone.
  if (mot.isEmpty() || d->FileLines.contains(mot)) return;
  d->FileLines.append(mot);
  d->Modified = true;
  const int index = LBWords->GetItems()->Add(mot);
  // The list allows several selections, so the others are cleared row by row and the new word is
  // left as the only one. Its row is the index Add returned, wherever the list put it.
  for (int i = 0; i < LBWords->GetCount(); ++i) LBWords->SetSelected(i, i == index);
  LBWords->SetItemIndex(index);
  MettreAJourBoutons();
}

void TFormEditCustomDicts::Modifier() {
  TFileDicObj *d = DictionnaireChoisi();
  if (!d) return;
  int index = -1;
  for (int i = 0; i < LBWords->GetCount() && index < 0; ++i)
    if (LBWords->GetSelected(i)) index = i;
  if (index < 0) return;
  const QString ancien = LBWords->GetItems()->Get(index);
  QString mot = ancien;
  if (!SaisieMotDictionnaire()(FicheEditCustomDicts_RS_TitreModifier, FicheEditCustomDicts_RS_Mot,
                               mot))
    return;
  mot = mot.trimmed();
  if (mot.isEmpty() || mot == ancien || d->FileLines.contains(mot)) return;
  // The place in FileLines is searched by word and not taken from the row, so the two lists need
  // not be in the same order.
  const qsizetype position = d->FileLines.indexOf(ancien);
  if (position >= 0) d->FileLines[position] = mot;
  d->Modified = true;
  // Inserting first keeps the row: at index 2 the new word takes row 2, the old one moves to 3 and
  // is deleted there.
  LBWords->GetItems()->Insert(index, mot);
  LBWords->GetItems()->Delete(index + 1);
  LBWords->SetSelected(index, true);
  MettreAJourBoutons();
}

void TFormEditCustomDicts::Supprimer() {
  TFileDicObj *d = DictionnaireChoisi();
  if (!d) return;
  int plusBas = -1;
  // Going from the last row up, a deletion does not shift the rows still to visit, and plusBas
  // ends as the lowest one removed. With rows 1 and 3 of five selected, 3 goes first, then 1, and
  // row 1 now holds the former row 2.
  for (int i = LBWords->GetCount() - 1; i >= 0; --i) {
    if (!LBWords->GetSelected(i)) continue;
    // Removes a single occurrence, to match the single row deleted when a word is there twice.
    d->FileLines.removeOne(LBWords->GetItems()->Get(i));
    LBWords->GetItems()->Delete(i);
    plusBas = i;
  }
  if (plusBas < 0) return;
  d->Modified = true;
  // Selects the word that moved into the lowest freed row, so that Delete can be pressed again;
  // nothing is selected when no row is left at that place.
  if (plusBas < LBWords->GetCount()) {
    LBWords->SetSelected(plusBas, true);
    LBWords->SetItemIndex(plusBas);
  }
  MettreAJourBoutons();
}

void TFormEditCustomDicts::Valider() {
  // Goes through all the dictionaries and not just the one shown, as the user may have edited
  // several. SaveDic clears the mark, so validating again after a failure skips those already
  // written.
  for (TFileDicObj *d : FDictionnaires)
    if (d->Modified) d->SaveDic();
  SetModalResult(mrOk);
}

// The shortcuts do not look at whether the buttons are enabled, so the three methods check for
// themselves that there is a dictionary and a selection to work on.
void TFormEditCustomDicts::KeyUp(Word &Key, TShiftState Shift) {
  TQvSkinForm::KeyUp(Key, Shift);
  if (Key == VK_INSERT) {
    Ajouter();
  } else if (Key == VK_DELETE) {
    Supprimer();
  } else if (Key == ToucheA && Shift.Contains(ssCtrl)) {
    LBWords->SelectAll();
    MettreAJourBoutons();
  } else if (Key == ToucheF2) {
    Modifier();
  }
}

// False covers both a form that had nothing to edit, and so was not shown, and one that the user
// cancelled.
bool EditerDictionnairesPersonnels(TComponent *AOwner) {
  auto fiche = std::make_unique<TFormEditCustomDicts>(AOwner);
  if (!fiche->Preparer()) return false;
  return fiche->ShowModal() == mrOk;
}
