// The value-entry dialog of the option editor: a small modal dialog around a frame that shows the
// one control suiting the value's kind (numeric edit, text edit, drop-down list of names, a
// column of check boxes, date edit), and the choice of that kind from a property value. Main
// thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "controls/fiches/QvSkinFrame.h"
#include "core/application/OptionsWrapper.h"
#include "core/donnees/EncodageSetOf.h"
#include "core/donnees/SauvegardeurProprietes.h"
#include "platform/base/ResourceString.h"

class TControl;
class TQvCheckBox;
class TQvComboBox;
class TQvEdit;
class TQvEditDateCalendar;
class TQvNumericEdit;
class TQvScrollBox;
class TQvSkinData;
class TWinControl;

// "Choisir une valeur de la liste": a list entry with no name chosen, or one whose value is
// negative.
DECLARE_RESOURCESTRING(SaisieDiverse_RS_ChoisirValeur);

// The kinds of value the frame edits; the value behind each is, in order: a 32-bit integer, a
// 32-bit unsigned integer, a 64-bit integer, a double, a string (QString), a set of up to 32
// bytes, a date (TDateTime).
enum TypeSaisieDiverse : uint8_t {
  sdInteger,
  sdCardinal,
  sdInt64,
  sdDouble,
  sdString,
  sdSet,
  sdDateTime
};

class TFrameDeSaisieDiverse : public TQvSkinFrame {
 public:
  // The tallest the frame gets; its scroll box scrolls the rest.
  static constexpr int HauteurMax = 800;

  explicit TFrameDeSaisieDiverse(TComponent *AOwner);
  ~TFrameDeSaisieDiverse() override;

  // Hides every control, then shows and fills the one of AGenre with the value at AValeur (of
  // the kind's type; a set of ATaille bytes, 1 to 32), and sets the frame's height. ANoms, when
  // not empty, gives the names that stand for the values (kinds 0 and 1) or the check boxes
  // (kind 5); ADecalage is added to a name's position to get its value (kind 0) or bit (kind 5).
  void Preparer(TypeSaisieDiverse AGenre, const void *AValeur, int ATaille, int ADecalage,
                const QStringList &ANoms);
  // Writes the value entered at AValeur and answers true, or answers false with GetErreur said
  // and AValeur untouched when the entry does not read.
  bool Lire(void *AValeur);
  // Why the last Lire refused the entry.
  const QString &GetErreur() const { return FErreur; }

  TypeSaisieDiverse GetGenre() const { return FGenre; }
  TWinControl *GetControle() const { return FControle; }
  const std::vector<TQvCheckBox *> &GetCases() const { return FCases; }

  TQvScrollBox *ScrollBoxSaisie = nullptr;
  TQvEdit *EditChaine = nullptr;
  TQvNumericEdit *EditNumerique = nullptr;
  TQvComboBox *ComboSaisie = nullptr;
  TQvEditDateCalendar *EditDate = nullptr;

 protected:
  void DoShowingChanged() override;

 private:
  void Montrer(TWinControl *AControle);
  void LibererCases();
  // The whole number of kinds 0 and 1 without names, from whichever edit shows it.
  bool LireEntier(int64_t AMin, int64_t AMax, int64_t &AValeur);
  // Enter released in an edit takes the focus to the dialog's OK button.
  void EditKeyUp(Word &Key);

  TypeSaisieDiverse FGenre = sdInteger;
  QStringList FNoms;
  int FDecalage = 0;
  int FTaille = 0;
  TWinControl *FControle = nullptr;
  // Owned by the scroll box, which frees them with itself; LibererCases frees them before.
  std::vector<TQvCheckBox *> FCases;
  QString FErreur;
};

// The dialog: AValeur (of AGenre's type) edited in a frame inside a general dialog captioned
// ATitre with OK and Cancel, owned by the main form, centred on AControle's rectangle when one is
// given. True when the user pressed OK and the entry read, the new value then at AValeur;
// otherwise AValeur is left as it was (an entry that does not read is said in an error box).
// Turns the main loop.
bool SaisirValeurDiverse(TQvSkinData *ASkinData, void *AValeur, const QString &ATitre, int ATaille,
                         int ADecalage, const QStringList &ANoms, TypeSaisieDiverse AGenre,
                         TControl *AControle);

// The dialog for a property value, its kind taken from the value's type (a set edited on its 32
// bytes); a Boolean, a sub-tree or a blob is not edited here: false at once, nothing shown.
// AValeur is replaced only when the dialog answers true. Turns the main loop.
bool SaisirValeurProp(TQvSkinData *ASkinData, TProprietes::TypeValeurProp &AValeur,
                      const QString &ATitre, int ADecalage, const QStringList &ANoms,
                      TControl *AControle);
