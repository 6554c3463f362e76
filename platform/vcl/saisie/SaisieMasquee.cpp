/*
 * Joins two holders of one text: the mask engine, which knows what each position contains, and the
 * inherited edit, which shows it. Keys and characters are handed to the engine with the current
 * selection, then Ecrire copies the engine's edit text back and places the caret; Change handles
 * the opposite direction. FEcriture tells the two directions apart, and FSaisieDepuisEntree,
 * cleared on entry and set by accepted input, decides whether leaving the control validates.
 */
#include "platform/vcl/saisie/SaisieMasquee.h"

#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/vcl/classes/Clipbrd.h"

RESOURCESTRING(SaisieMasquee_RS_SaisieIncomplete,
               u"La saisie est incomplète : une position obligatoire est restée vide.");

TCustomMaskEdit::TCustomMaskEdit(TComponent *AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const QString &AValeur) {
  if (AValeur == FEditMask) return;
  // Read under the old mask, because after the move below GetText would ask the new engine, which
  // does not hold this text yet.
  const QString texte = GetText();
  TMasqueSaisie masque;
  QString erreur;
  // Reading into a local keeps FMasque, FEditMask and the shown text unchanged when the mask is
  // refused.
  if (!masque.Lire(AValeur, erreur))
    throw EMasqueSaisie(Format(QStringLiteral("Masque de saisie invalide : %s"), erreur));
  FMasque = std::move(masque);
  FEditMask = AValeur;
  if (IsMasked()) {
    FMasque.SetTexte(texte);
    Ecrire(0);
  } else {
    TCustomEdit::SetText(texte);
  }
}

void TCustomMaskEdit::SetEditText(const QString &AValeur) {
  if (!IsMasked()) {
    TCustomEdit::SetText(AValeur);
    return;
  }
  FMasque.SetTexteEdition(AValeur);
  Ecrire(0);
}

QString TCustomMaskEdit::GetText() const {
  return IsMasked() ? FMasque.GetTexte() : TCustomEdit::GetText();
}

void TCustomMaskEdit::SetText(const QString &AValeur) {
  if (!IsMasked()) {
    TCustomEdit::SetText(AValeur);
    return;
  }
  FMasque.SetTexte(AValeur);
  Ecrire(0);
}

void TCustomMaskEdit::Ecrire(int ACaret) {
  FEcriture = true;
  {
    // The flag drops even if SetText throws; left set, it would stop Change from reading later
    // texts back.
    const auto fin = ALaSortie([this] { FEcriture = false; });
    TCustomEdit::SetText(FMasque.GetTexteEdition());
  }
  SetSelStart(ACaret);
}

void TCustomMaskEdit::Change() {
  if (IsMasked() && !FEcriture) {
    // A text that came another way than the engine: its positions are read back.
    FMasque.SetTexteEdition(TCustomEdit::GetText());
    // The engine may normalise what it read. The rewrite then brings its own change notification,
    // so returning here avoids a second one.
    if (FMasque.GetTexteEdition() != TCustomEdit::GetText()) {
      Ecrire(GetSelStart());
      return;
    }
  }
  TCustomEdit::Change();
}

void TCustomMaskEdit::KeyDown(Word &Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // A key set to 0 was consumed by the inherited handling.
  if (Key == 0 || !IsMasked()) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool maj = Shift.Contains(ssShift);
  const int debut = GetSelStart();
  const int longueur = GetSelLength();
  const auto modifier = [this](int ACaret) {
    FSaisieDepuisEntree = true;
    Ecrire(ACaret);
  };
  const auto effacer = [&](bool AArriere) {
    if (!GetReadOnly()) modifier(FMasque.Effacer(debut, longueur, AArriere));
  };
  if (Key == VK_BACK) {
    effacer(true);
  } else if ((Key == VK_DELETE && maj) || (Key == 'X' && ctrl)) {
    CopyToClipboard();
    if (longueur > 0) effacer(false);
  } else if (Key == VK_DELETE) {
    effacer(false);
  } else if ((Key == 'V' && ctrl) || (Key == VK_INSERT && maj)) {
    if (!GetReadOnly()) modifier(FMasque.Coller(debut, longueur, Clipboard()->GetAsText()));
  } else if (!((Key == 'Z' || Key == 'Y') && ctrl)) {
    // Moves, selection and copy stay the editor's; its undo would bring back texts that the
    // engine did not make.
    return;
  }
  // Undo and redo also reach this line, with nothing done, and so do editing keys on a read-only
  // edit.
  Key = 0;
}

void TCustomMaskEdit::KeyPress(QChar &Key) {
  TCustomEdit::KeyPress(Key);
  if (Key.isNull() || !IsMasked() || !Key.isPrint()) return;
  if (!GetReadOnly()) {
    bool refuse = false;
    const int p = FMasque.Frapper(GetSelStart(), GetSelLength(), Key, refuse);
    if (!refuse) {
      FSaisieDepuisEntree = true;
      Ecrire(p);
    }
  }
  // Refused characters are swallowed too, otherwise the editor would insert them itself.
  Key = QChar();
}

void TCustomMaskEdit::DoEnter() {
  FSaisieDepuisEntree = false;
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  // Validation runs first so that its exception skips the inherited exit.
  if (IsMasked() && FSaisieDepuisEntree) ValidateEdit();
  TCustomEdit::DoExit();
}

void TCustomMaskEdit::ValidateEdit() {
  if (IsMasked() && !FMasque.EstValide()) ValidateError();
}

void TCustomMaskEdit::ValidateError() {
  SetSelStart(std::max(0, FMasque.PremiereInvalide()));
  throw EMasqueSaisie(LoadResString(SaisieMasquee_RS_SaisieIncomplete));
}
