/*
 * Asks the user for one typed value in a modal dialog. The value travels as an untyped pointer
 * plus a kind: SaisirValeurDiverse has Preparer load it into a control, shows the dialog and,
 * after OK, has Lire write the entry back through the same pointer. Lire relies on the kind,
 * names, offset and size that Preparer stored, so Preparer has to run first. SaisirValeurProp
 * picks the kind from a property value and works on a copy, which replaces the original only on
 * success.
 */
#include "admin/options/SaisieDiverse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "admin/options/LectureSaisieDiverse.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/calendrier/QvCalendar.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/outils/OutilsControles.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/saisies/RegleSaisieNumerique.h"
#include "controls/skin/QvSkinData.h"
#include "core/application/I_MessageSimple.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"

RESOURCESTRING(SaisieDiverse_RS_ChoisirValeur, u"Choisir une valeur de la liste");

namespace {
constexpr int MargeCase = 3;

// The value of a numeric edit as a whole number within [AMin, AMax].
int64_t EntierBorne(double AValeur, int64_t AMin, int64_t AMax) {
  if (std::isnan(AValeur)) return 0;
  const double t = std::trunc(AValeur);
  // The bounds are tested before the cast, since converting a double outside the range of int64_t
  // is undefined. With bounds 0 and 100, 7.9 gives 7, -3.5 gives 0 and 250 gives 100.
  if (t <= static_cast<double>(AMin)) return AMin;
  if (t >= static_cast<double>(AMax)) return AMax;
  return static_cast<int64_t>(t);
}

// Copying bytes means the caller's storage needs no particular alignment. T has to be trivially
// copyable, which is why the QString kind goes through a cast instead.
template <class T>
T Valeur(const void *AValeur) {
  T v;
  std::memcpy(&v, AValeur, sizeof v);
  return v;
}
template <class T>
void Ecrire(void *AValeur, const T &v) {
  std::memcpy(AValeur, &v, sizeof v);
}
}  // namespace

TFrameDeSaisieDiverse::TFrameDeSaisieDiverse(TComponent *AOwner) : TQvSkinFrame(AOwner) {
  SetWidth(300);
  // The dialog that hosts the frame sizes it to its children, never beyond this.
  GetConstraints().SetMaxHeight(HauteurMax);
  ScrollBoxSaisie = new TQvScrollBox(this);
  ScrollBoxSaisie->SetParent(this);
  ScrollBoxSaisie->SetAlign(alClient);
  ScrollBoxSaisie->GetHorzScrollBar().SetVisible(false);

  // Controls stay hidden until Preparer picks one. The margins enabled here are those Preparer
  // adds up for the frame's height.
  const auto enHaut = [this](TControl *c) {
    c->SetParent(ScrollBoxSaisie);
    c->SetAlign(alTop);
    c->SetAlignWithMargins(true);
    c->SetVisible(false);
  };
  EditChaine = new TQvEdit(ScrollBoxSaisie);
  enHaut(EditChaine);
  EditChaine->OnKeyUp = [this](TComponent *, Word &Key, TShiftState) { EditKeyUp(Key); };
  EditNumerique = new TQvNumericEdit(ScrollBoxSaisie);
  enHaut(EditNumerique);
  EditNumerique->SetDecimal(14);
  EditNumerique->SetIncrement(1);
  EditNumerique->SetLargeIncrement(10);
  EditNumerique->SetSupportUpDownKeys(false);
  EditNumerique->OnKeyUp = [this](TComponent *, Word &Key, TShiftState) { EditKeyUp(Key); };
  ComboSaisie = new TQvComboBox(ScrollBoxSaisie);
  enHaut(ComboSaisie);
  ComboSaisie->SetStyle(csDropDownList);
  EditDate = new TQvEditDateCalendar(ScrollBoxSaisie);
  enHaut(EditDate);
  EditDate->SetJoursInterdits({});
  EditDate->SetTodayDefault(false);
}

TFrameDeSaisieDiverse::~TFrameDeSaisieDiverse() = default;

// Has to run before new boxes are made, or the old ones would stay in the scroll box and count in
// the height. Deleting a component also removes it from its owner, so the scroll box does not free
// it twice.
void TFrameDeSaisieDiverse::LibererCases() {
  for (TQvCheckBox *c : FCases) delete c;
  FCases.clear();
}

// The control recorded here receives the focus in DoShowingChanged and tells LireEntier which edit
// holds the number.
void TFrameDeSaisieDiverse::Montrer(TWinControl *AControle) {
  FControle = AControle;
  AControle->SetVisible(true);
}

void TFrameDeSaisieDiverse::Preparer(TypeSaisieDiverse AGenre, const void *AValeur, int ATaille,
                                     int ADecalage, const QStringList &ANoms) {
  FGenre = AGenre;
  FNoms = ANoms;
  FDecalage = ADecalage;
  FTaille = std::clamp(ATaille, 0, TailleMaxSaisieSet);
  FErreur.clear();
  FControle = nullptr;
  for (TControl *c : {static_cast<TControl *>(EditChaine), static_cast<TControl *>(EditNumerique),
                      static_cast<TControl *>(ComboSaisie), static_cast<TControl *>(EditDate)})
    c->SetVisible(false);
  LibererCases();

  switch (AGenre) {
    case sdInteger:
    case sdCardinal:
      if (!FNoms.isEmpty()) {
        ComboSaisie->GetItems()->Clear();
        ComboSaisie->GetItems()->AddStrings(FNoms);
        // Works in 64 bits so that subtracting the offset cannot overflow. With offset 5, a value
        // of 7 selects entry 2; the offset does not apply to sdCardinal. A value without a name
        // gives -1, no selection, which Lire refuses until the user picks an entry.
        const int64_t position = AGenre == sdInteger ? int64_t(Valeur<int32_t>(AValeur)) - FDecalage
                                                     : int64_t(Valeur<uint32_t>(AValeur));
        ComboSaisie->SetItemIndex(
            position >= 0 && position < FNoms.size() ? static_cast<int>(position) : -1);
        Montrer(ComboSaisie);
      } else {
        const int64_t valeur = AGenre == sdInteger ? int64_t(Valeur<int32_t>(AValeur))
                                                   : int64_t(Valeur<uint32_t>(AValeur));
        if (std::abs(valeur) <= int64_t(ValeurAbsolueMax)) {
          // Type and limits come before the value, because the same edit may still carry those of
          // an earlier preparation.
          EditNumerique->SetValueType(vtInteger);
          EditNumerique->SetMinValue(AGenre == sdInteger ? -ValeurAbsolueMax : 0);
          EditNumerique->SetMaxValue(ValeurAbsolueMax);
          EditNumerique->SetValue(static_cast<double>(valeur));
          Montrer(EditNumerique);
        } else {
          // The numeric edit holds nine digits: a larger value is shown, and read back, as text
          // rather than cut.
          EditChaine->SetText(QString::number(valeur));
          Montrer(EditChaine);
        }
      }
      break;
    case sdInt64:
      // Shown as text because a double is exact for every whole number only up to 2^53, so the
      // numeric edit could alter a larger value.
      EditChaine->SetText(QString::number(Valeur<int64_t>(AValeur)));
      Montrer(EditChaine);
      break;
    case sdDouble:
      EditNumerique->SetValueType(vtFloat);
      EditNumerique->SetMinValue(-std::numeric_limits<double>::max());
      EditNumerique->SetMaxValue(std::numeric_limits<double>::max());
      EditNumerique->SetValue(Valeur<double>(AValeur));
      Montrer(EditNumerique);
      break;
    case sdString:
      EditChaine->SetText(*static_cast<const QString *>(AValeur));
      Montrer(EditChaine);
      break;
    case sdSet: {
      TypeSetOctets set{};
      std::memcpy(set.data(), AValeur, static_cast<std::size_t>(FTaille));
      if (!FNoms.isEmpty()) {
        // Stacked from the top by hand: the scroll box scrolls over the controls it does not
        // align, so the boxes keep their place and their column scrolls.
        const int largeur = std::max(0, ScrollBoxSaisie->GetClientWidth() - 4 * MargeCase);
        // Each box advances by its height plus 6, the same amount the height loop below adds for
        // it. Boxes 17 high start at 3, 26 and 49, and that loop totals 69.
        int haut = MargeCase;
        for (int i = 0; i < FNoms.size(); ++i) {
          auto *c = new TQvCheckBox(ScrollBoxSaisie);
          c->SetParent(ScrollBoxSaisie);
          c->SetBounds(2 * MargeCase, haut, largeur, c->GetHeight());
          c->SetAnchors(TAnchors{akLeft, akTop, akRight});
          c->GetMargins().SetBounds(2 * MargeCase, MargeCase, 2 * MargeCase, MargeCase);
          c->SetCaption(FNoms[i]);
          // The element is the position plus the offset, wrapped into 0 to 255; adding 256 before
          // the second remainder handles negative sums. With offset -1 the first box stands for
          // element 255. Lire uses the same formula.
          c->SetChecked(DansSetOctets(set, (((i + FDecalage) % 256) + 256) % 256));
          haut += c->GetHeight() + 2 * MargeCase;
          FCases.push_back(c);
        }
        FControle = FCases.front();
      } else {
        QString texte;
        if (!TEncodageSetOf::EncoderSetOfEnCHaine(texte, set)) texte.clear();
        EditChaine->SetText(texte);
        Montrer(EditChaine);
      }
      break;
    }
    case sdDateTime:
      EditDate->SetDate(Valeur<TDateTime>(AValeur));
      Montrer(EditDate);
      break;
  }

  // Every shown control is stacked at the top with its margins: the frame is their sum, the
  // scroll box scrolling what goes beyond the largest height.
  int hauteur = 0;
  for (int i = 0; i < ScrollBoxSaisie->GetControlCount(); ++i) {
    TControl *c = ScrollBoxSaisie->GetControls(i);
    if (!c->GetVisible()) continue;
    hauteur += c->GetHeight() + c->GetMargins().GetTop() + c->GetMargins().GetBottom();
  }
  // A few pixels for the box's frame.
  SetHeight(std::min(hauteur + 4, HauteurMax));
}

// Takes the same branches as Preparer, by kind and then by whether there are names, so a change of
// control in one has to be made in the other. Writing comes last in each branch, after its checks.
bool TFrameDeSaisieDiverse::Lire(void *AValeur) {
  FErreur.clear();
  switch (FGenre) {
    case sdInteger:
      if (!FNoms.isEmpty()) {
        const int index = ComboSaisie->GetItemIndex();
        // Reverses the subtraction made in Preparer: entry 2 with offset 5 gives 7. A sum that is
        // negative or above the 32-bit maximum is refused, so the cast below cannot change it.
        const int64_t valeur = int64_t(index) + FDecalage;
        if (index < 0 || valeur < 0 || valeur > std::numeric_limits<int32_t>::max()) {
          FErreur = SaisieDiverse_RS_ChoisirValeur;
          return false;
        }
        Ecrire(AValeur, static_cast<int32_t>(valeur));
      } else {
        int64_t v = 0;
        if (!LireEntier(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                        v))
          return false;
        Ecrire(AValeur, static_cast<int32_t>(v));
      }
      return true;
    case sdCardinal:
      if (!FNoms.isEmpty()) {
        const int index = ComboSaisie->GetItemIndex();
        if (index < 0) {
          FErreur = SaisieDiverse_RS_ChoisirValeur;
          return false;
        }
        Ecrire(AValeur, static_cast<uint32_t>(index));
      } else {
        int64_t v = 0;
        if (!LireEntier(0, std::numeric_limits<uint32_t>::max(), v)) return false;
        Ecrire(AValeur, static_cast<uint32_t>(v));
      }
      return true;
    case sdInt64: {
      int64_t v = 0;
      if (!LireEntier64Saisi(EditChaine->GetText(), v, FErreur)) return false;
      Ecrire(AValeur, v);
      return true;
    }
    case sdDouble:
      Ecrire(AValeur, EditNumerique->GetValue());
      return true;
    case sdString:
      *static_cast<QString *>(AValeur) = EditChaine->GetText();
      return true;
    case sdSet: {
      TypeSetOctets set{};
      if (!FNoms.isEmpty()) {
        if (FTaille <= 0) {
          FErreur = Format(LectureSaisieDiverse_RS_TailleInvalide, FTaille);
          return false;
        }
        for (std::size_t i = 0; i < FCases.size(); ++i)
          if (FCases[i]->GetChecked())
            InclureSetOctets(set, ((static_cast<int>(i) + FDecalage) % 256 + 256) % 256);
      } else if (!LireSetSaisi(EditChaine->GetText(), FTaille, set, FErreur)) {
        return false;
      }
      // Only the announced size is written, since the caller's set may be shorter than the buffer.
      std::memcpy(AValeur, set.data(), static_cast<std::size_t>(FTaille));
      return true;
    }
    case sdDateTime:
      Ecrire(AValeur, EditDate->GetDate());
      return true;
  }
  return false;
}

// The two edits treat an out-of-range number differently: the text reader can refuse it and give a
// reason, while a number from the numeric edit is truncated and brought to the nearest bound, so
// that path always succeeds.
bool TFrameDeSaisieDiverse::LireEntier(int64_t AMin, int64_t AMax, int64_t &AValeur) {
  if (FControle == EditChaine)
    return LireEntierBorneSaisi(EditChaine->GetText(), AMin, AMax, AValeur, FErreur);
  AValeur = EntierBorne(EditNumerique->GetValue(), AMin, AMax);
  return true;
}

void TFrameDeSaisieDiverse::DoShowingChanged() {
  TQvSkinFrame::DoShowingChanged();
  // A control can take the focus only once its window is showing, so this waits for that change
  // instead of being done in Preparer.
  if (GetShowing() && FControle) DonnerLeFocus(FControle);
}

// Moves the focus without closing the dialog, so the value is not yet accepted. When the frame is
// not inside such a dialog, nothing happens.
void TFrameDeSaisieDiverse::EditKeyUp(Word &Key) {
  if (Key != VK_RETURN) return;
  if (TQvCustomBoiteDeDialogue *boite = TQvCustomBoiteDeDialogue::BoiteDeDialogueParente(this))
    boite->FocaliserBouton(QvBOK);
}

bool SaisirValeurDiverse(TQvSkinData *ASkinData, void *AValeur, const QString &ATitre, int ATaille,
                         int ADecalage, const QStringList &ANoms, TypeSaisieDiverse AGenre,
                         TControl *AControle) {
  // Until the dialog hosts it, the frame is this function's; then the dialog frees it.
  std::unique_ptr<TFrameDeSaisieDiverse> frame(CreerSkinFrame<TFrameDeSaisieDiverse>(nullptr));
  auto boite = std::make_unique<TQvBoiteDeDialogueGenerale>(
      Application ? Application->GetMainForm() : nullptr, TQvBDBoutons{QvBOK, QvBCancel}, ATitre,
      frame.get());
  // The raw pointer stays usable until the function returns, since boite lives that long; Lire and
  // GetErreur depend on it after ShowModal.
  TFrameDeSaisieDiverse *contenu = frame.release();
  if (ASkinData) boite->GetQvSkinInformations()->SetQvSkinData(ASkinData);
  contenu->Preparer(AGenre, AValeur, ATaille, ADecalage, ANoms);
  const TAlign alignement = contenu->GetAlign();
  boite->SetTailleContenu(contenu->GetWidth(), contenu->GetHeight());
  contenu->SetAlign(alignement);
  if (AControle) {
    const TRect r = AControle->GetClientRect();
    const TPoint coin = AControle->ClientToScreen(TPoint(r.Left, r.Top));
    // Without poDesigned the form's own placement rule could override these coordinates. The
    // dialog's size must already be set: over an area 600 wide starting at 100, a dialog 300 wide
    // gets its left edge at 100 + 150 = 250.
    boite->SetPosition(poDesigned);
    boite->PlacerEn(TPoint(coin.X + (r.Width() - boite->GetWidth()) / 2,
                           coin.Y + (r.Height() - boite->GetHeight()) / 2));
  }
  const TModalResult resultat = boite->ShowModal();
  if (resultat != mrOk) return false;
  // The dialog is already closed at this point, so a refused entry is reported and lost; the user
  // has to start again.
  if (contenu->Lire(AValeur)) return true;
  MessageSimpleErreur(contenu->GetErreur(), ATitre);
  return false;
}

bool SaisirValeurProp(TQvSkinData *ASkinData, TProprietes::TypeValeurProp &AValeur,
                      const QString &ATitre, int ADecalage, const QStringList &ANoms,
                      TControl *AControle) {
  const auto saisir = [&](void *v, int taille, TypeSaisieDiverse genre) {
    return SaisirValeurDiverse(ASkinData, v, ATitre, taille, ADecalage, ANoms, genre, AControle);
  };
  TProprietes::TypeValeurProp nouvelle = AValeur;
  bool ok = false;
  switch (AValeur.TypeProp) {
    case TProprietes::tvInteger:
      ok = saisir(&nouvelle.VInteger, 0, sdInteger);
      break;
    case TProprietes::tvCardinal:
      ok = saisir(&nouvelle.VCardinal, 0, sdCardinal);
      break;
    case TProprietes::tvInt64:
      ok = saisir(&nouvelle.VInt64, 0, sdInt64);
      break;
    case TProprietes::tvDouble:
      ok = saisir(&nouvelle.VDouble, 0, sdDouble);
      break;
    case TProprietes::tvString: {
      // Stored as UTF-8 but edited as a QString, hence the temporary and the conversion back once
      // accepted.
      QString texte = QString::fromUtf8(AValeur.VString);
      ok = saisir(&texte, 0, sdString);
      if (ok) nouvelle.VString = texte.toUtf8();
      break;
    }
    case TProprietes::tvSet:
      ok = saisir(nouvelle.VSet.data(), TailleMaxSaisieSet, sdSet);
      break;
    case TProprietes::tvTDateTime:
      // The date is held in VDouble and accessed byte for byte as a TDateTime, so both must share
      // one representation.
      ok = saisir(&nouvelle.VDouble, 0, sdDateTime);
      break;
    case TProprietes::tvBoolean:
    case TProprietes::tvProprietes:
    case TProprietes::tvBlob:
      return false;
  }
  if (ok) AValeur = nouvelle;
  return ok;
}
