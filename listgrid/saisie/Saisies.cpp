/*
 * Decides which keys end an in-place edit and runs the editing of a text over a rectangle or a
 * grid cell. A field's KeyDown hands the key to TraiterToucheSaisie, which asks a key function
 * whether it validates and under which final key. The outcome goes into the state shared through
 * TSingletonGestionSaisies, which leaving the field also sets if nothing has before. Once the loop
 * is over, SaisirTexteSurControle reads that state to accept the text or drop it.
 */
#include "listgrid/saisie/Saisies.h"

#include <iterator>

#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/saisie/SessionSaisie.h"
#include "platform/vcl/controles/Controls.h"

// ADernier is the last index of AListe, not its length. A key must be in the list and also meet
// the conditions on modifiers and cursor below; when the answer is false, ATouche is left as it
// was.
bool ClasserToucheValidation(const Word *AListe, int ADernier, Word AKey,
                             TypeToucheDeValidation &ATouche, bool ACurseurALaFin,
                             bool ACurseurAuDebut, TShiftState AShift) {
  bool dansListe = false;
  for (int i = 0; i <= ADernier && !dansListe; ++i) dansListe = AListe[i] == AKey;
  if (!dansListe) return false;
  const bool shift = AShift.Contains(ssShift);
  const bool ctrl = AShift.Contains(ssCtrl);
  switch (AKey) {
    case VK_TAB:
      ATouche = shift ? tvTabulationArriere : tvTabulationAvant;
      return true;
    case VK_RETURN:
      // Shift+Enter does not validate, so it stays available to the field.
      if (shift) return false;
      ATouche = tvRetour;
      return true;
    case VK_PRIOR:
      ATouche = tvPageHaut;
      return true;
    case VK_NEXT:
      ATouche = tvPageBas;
      return true;
    case VK_END:
    case VK_HOME:
      // Without Ctrl, Home and End keep moving the cursor within the text.
      if (!ctrl) return false;
      ATouche = AKey == VK_END ? tvFin : tvDebut;
      return true;
    case VK_LEFT:
      // Left leaves the field from the start of the text, or from anywhere with Ctrl; elsewhere it
      // moves the cursor. Right mirrors this at the end of the text.
      if (!ctrl && !ACurseurAuDebut) return false;
      ATouche = tvFlecheGauche;
      return true;
    case VK_RIGHT:
      if (!ctrl && !ACurseurALaFin) return false;
      ATouche = tvFlecheDroite;
      return true;
    case VK_UP:
    case VK_DOWN:
      if (shift) return false;
      ATouche = AKey == VK_UP ? tvFlecheHaut : tvFlecheBas;
      return true;
    // A listed key with no case above does not validate: adding a key to a list also needs a case
    // here.
    default:
      return false;
  }
}

namespace touches_saisie {
// Takes the length from the array itself, so the last index cannot disagree with the list. Mind
// the order of the two cursor flags, both bool: the start comes first here, the end comes first in
// ClasserToucheValidation.
template <size_t N>
bool Classer(const Word (&AListe)[N], Word AKey, TShiftState AShift, bool ACurseurAuDebut,
             TypeToucheDeValidation &AToucheFinale, bool ACurseurALaFin) {
  return ClasserToucheValidation(AListe, int(N) - 1, AKey, AToucheFinale, ACurseurALaFin,
                                 ACurseurAuDebut, AShift);
}
}  // namespace touches_saisie

bool ToucheValidationTexte(Word AKey, TShiftState AShift, bool ACurseurAuDebut,
                           TypeToucheDeValidation &AToucheFinale, bool ACurseurALaFin) {
  static constexpr Word touches[] = {VK_RETURN};
  return touches_saisie::Classer(touches, AKey, AShift, ACurseurAuDebut, AToucheFinale,
                                 ACurseurALaFin);
}

bool ToucheValidationDuree(Word AKey, TShiftState AShift, bool ACurseurAuDebut,
                           TypeToucheDeValidation &AToucheFinale, bool ACurseurALaFin) {
  static constexpr Word touches[] = {VK_RETURN, VK_TAB};
  return touches_saisie::Classer(touches, AKey, AShift, ACurseurAuDebut, AToucheFinale,
                                 ACurseurALaFin);
}

bool ToucheValidationCreation(Word AKey, TShiftState AShift, bool ACurseurAuDebut,
                              TypeToucheDeValidation &AToucheFinale, bool ACurseurALaFin) {
  static constexpr Word touches[] = {VK_RETURN, VK_TAB, VK_RIGHT};
  if (!touches_saisie::Classer(touches, AKey, AShift, ACurseurAuDebut, AToucheFinale,
                               ACurseurALaFin))
    return false;
  // Tab, Shift+Tab and Right are all reported as Enter, so the caller cannot tell which key
  // validated.
  AToucheFinale = tvRetour;
  return true;
}

bool TraiterToucheSaisie(TCustomEdit *AChamp, Word &AKey, TShiftState AShift,
                         TypeFonctionToucheValidation AFonction, bool AAnnulerSiVide,
                         TypeToucheDeValidation &AToucheFinale) {
  // Handled before the key function is asked, so Escape cancels even when AFonction is null.
  // AToucheFinale is not changed.
  if (AKey == VK_ESCAPE) {
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    AKey = 0;
    return true;
  }
  // A selection counts as neither start nor end, so an arrow first undoes it instead of leaving
  // the field. In an empty text both flags are true.
  const bool sansSelection = AChamp->GetSelLength() == 0;
  const int curseur = AChamp->GetSelStart();
  const bool auDebut = sansSelection && curseur == 0;
  const bool aLaFin = sansSelection && curseur == AChamp->GetText().size();
  if (!AFonction || !AFonction(AKey, AShift, auDebut, AToucheFinale, aLaFin)) return false;
  // The validating key is refused on an empty text: the state does not change, the edit goes on
  // and the key returns to the caller's usual handling.
  if (AAnnulerSiVide && AChamp->GetText().isEmpty()) return false;
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  // A zero key code marks the key as consumed for whatever handles it next.
  AKey = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------

TChampsSaisieSurPlace::TChampsSaisieSurPlace(TComponent *AOwner) : TQvEdit(AOwner) {}

HRESULT TChampsSaisieSurPlace::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TChampsSaisieSurPlace, IControleDynamiqueSaisie>(this, iid, obj);
}

namespace touches_saisie {
// The keys the fields keep from dialog navigation.
bool ToucheSpeciale(WPARAM AKey) {
  return AKey == VK_TAB || AKey == VK_RETURN || AKey == VK_ESCAPE || AKey == VK_LEFT ||
         AKey == VK_RIGHT;
}
}  // namespace touches_saisie

void TChampsSaisieSurPlace::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    // A result of 1 answers that the field wants the key, without which dialog navigation could
    // take it before KeyDown.
    case CM_WANTSPECIALKEY:
      if (!touches_saisie::ToucheSpeciale(Message.WParam)) break;
      Message.Result = 1;
      return;
    case CN_KEYDOWN:
      // The own edit would end itself on Enter before the field's key handling sees it: the
      // special keys go straight to KeyDown, which decides.
      if (!touches_saisie::ToucheSpeciale(Message.WParam)) break;
      Message.Result = 0;
      return;
    // The base class takes in the new font first, then the grid's font is imposed over it.
    case CM_FONTCHANGED:
      TQvEdit::WndProc(Message);
      PrendrePoliceGrille();
      return;
    default:
      break;
  }
  TQvEdit::WndProc(Message);
}

void TChampsSaisieSurPlace::PrendrePoliceGrille() {
  auto *grille = dynamic_cast<TVelmoListe *>(GetParent());
  // Under a parent that is not a TVelmoListe the field keeps the font it was given. The flag stops
  // the nested calls that the changes below set off.
  if (!grille || FPoliceEnCours) return;
  // Setting the font changes it again: the second pass finds it as wanted.
  FPoliceEnCours = true;
  // Clears the flag on every way out, an exception included; left set, it would block later font
  // changes.
  struct Fin {
    bool &b;
    ~Fin() { b = false; }
  } fin{FPoliceEnCours};
  TFont *police = GetFont();
  const int taille = grille->GetFont()->GetSize();
  // Each property is written only when it differs, which spares needless change notifications.
  if (police->GetName() != QStringLiteral("Arial")) police->SetName(QStringLiteral("Arial"));
  if (police->GetSize() != taille) police->SetSize(taille);
  if (!police->GetStyle().Empty()) police->SetStyle(TFontStyles{});
}

// ---------------------------------------------------------------------------------------------

TChampsSaisieSimple::TChampsSaisieSimple(TComponent *AOwner) : TChampsSaisieSurPlace(AOwner) {}

void TChampsSaisieSimple::SetFonctionTouches(TypeFonctionToucheValidation AFonction) {
  // Null stands for the default, where Enter alone validates.
  FFonctionTouches = AFonction ? AFonction : ToucheValidationTexte;
}

void TChampsSaisieSimple::KeyDown(Word &Key, TShiftState Shift) {
  if (TraiterToucheSaisie(this, Key, Shift, FFonctionTouches, FAnnulerSiVide, FToucheFinale))
    return;
  TChampsSaisieSurPlace::KeyDown(Key, Shift);
}

void TChampsSaisieSimple::KeyPress(QChar &Key) {
  if (FFiltreTouches) {
    if (Key == QChar(22)) {
      // The paste goes in as it is; the change that follows filters the whole text.
    } else {
      // The filter refuses a character by making it null, and may also replace it. Control
      // characters such as backspace (8) go through it too, so it must leave them alone for them
      // to keep working.
      FFiltreTouches(Key);
      if (Key.isNull()) return;
    }
  }
  TChampsSaisieSurPlace::KeyPress(Key);
}

void TChampsSaisieSimple::Change() {
  // The flag keeps the SetText made by FiltrerTexte from filtering again.
  if (FFiltreTouches && !FFiltrageEnCours) FiltrerTexte();
  TChampsSaisieSurPlace::Change();
}

void TChampsSaisieSimple::FiltrerTexte() {
  if (!FFiltreTouches) return;
  const QString avant = GetText();
  QString texte = avant;
  // Goes from the end so that a removal does not shift the characters still to visit. With a
  // filter that keeps digits, "1a2b" loses b, then a, and becomes "12".
  for (qsizetype i = texte.size() - 1; i >= 0; --i) {
    QChar c = texte[i];
    FFiltreTouches(c);
    if (c.isNull())
      texte.remove(i, 1);
    else
      texte[i] = c;
  }
  // Without this exit each accepted keystroke would rewrite the text and disturb the cursor.
  if (texte == avant) return;
  const int curseur = GetSelStart();
  FFiltrageEnCours = true;
  struct Fin {
    bool &b;
    ~Fin() { b = false; }
  } fin{FFiltrageEnCours};
  SetText(texte);
  // The cursor keeps its index, brought back to the end if the text became shorter: 4 in "1a2b"
  // becomes 2 in "12".
  SetSelStart(std::min<int>(curseur, int(texte.size())));
}

void TChampsSaisieSimple::DoExit() {
  // Only an edit still under way becomes a validation by leaving; one already validated by key or
  // cancelled keeps its state.
  if (TSingletonGestionSaisies::GetEtatSaisie() == esInit)
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
  TChampsSaisieSurPlace::DoExit();
}

// ---------------------------------------------------------------------------------------------

bool SaisirTexteSurControle(TWinControl *AHote, const TRect &ARect, int ALongueurMax,
                            bool AAnnulerSiInchange, const TypeProcKeyOverride &AFiltre,
                            QString &ATexte, TypeToucheDeValidation &AToucheFinale,
                            TypeFonctionToucheValidation AFonctionTouches, bool AAnnulerSiVide,
                            bool AAutoSelect) {
  if (!AHote) return false;
  auto *champ = new TChampsSaisieSimple(AHote);
  champ->SetVisible(false);
  champ->SetParent(AHote);
  champ->SetBorderStyle(bsNone);
  InitialiserPoliceDefaut(champ->GetFont());
  TSessionSaisie session(AHote, champ);
  champ->SetHeight(ARect.Height());
  champ->SetMaxLength(ALongueurMax);
  // Set before the filter is installed, so the starting text goes in unfiltered; it is filtered as
  // a whole at the first change.
  champ->SetText(ATexte);
  champ->SetAutoSelect(AAutoSelect);
  champ->SetAnnulerSiVide(AAnnulerSiVide);
  champ->SetFonctionTouches(AFonctionTouches);
  champ->SetFiltreTouches(AFiltre);
  session.Placer(ARect);
  session.Tourner();
  session.Terminer();
  // The host went during the edit, and the field with it: nothing was typed for anyone.
  if (!session.Champ()) {
    AToucheFinale = tvAucune;
    return false;
  }
  AToucheFinale = champ->GetToucheFinale();
  const QString texte = champ->GetText();
  TEtatSaisie etat = TSingletonGestionSaisies::GetEtatSaisie();
  // Only leaving the field or being forced out turns an empty or unchanged text into a cancel.
  // Enter on an unchanged text is still a validation and answers true.
  if ((etat == esValidationParClickAilleurs || etat == esValidationParSortirSiEnSaisie) &&
      ((AAnnulerSiVide && texte.isEmpty()) || (AAnnulerSiInchange && texte == ATexte))) {
    etat = esAnnulation;
    // Written back so that code reading the shared state afterwards agrees with the false returned
    // here.
    TSingletonGestionSaisies::SetEtatSaisie(etat);
  }
  // ATexte is left as it was on a cancel or an error, whereas AToucheFinale has already been set.
  if (etat == esAnnulation || etat == esError) return false;
  ATexte = texte;
  return true;
}

bool EditerCelluleListe(TVelmoListe *AGrille, int ACol, int ARow,
                        const TypeProcKeyOverride &AFiltre, QString &ATexte,
                        TypeToucheDeValidation &AToucheFinale,
                        TypeFonctionToucheValidation AFonctionTouches, bool AAnnulerSiVide,
                        bool AAutoSelect, int ALongueurMax) {
  if (!AGrille) return false;
  // The grid's value for "filling the creation row".
  constexpr uint8_t ModeCreation = 4;
  // In the creation row an unchanged text is accepted on leaving, and ToucheValidationCreation
  // replaces the caller's AFonctionTouches.
  const bool enCreation = AGrille->GetModeEdition() == ModeCreation;
  const TRect rect = AGrille->CellRect(ACol, ARow);
  return SaisirTexteSurControle(
      AGrille, rect, ALongueurMax, !enCreation, AFiltre, ATexte, AToucheFinale,
      enCreation ? ToucheValidationCreation : AFonctionTouches, AAnnulerSiVide, AAutoSelect);
}
