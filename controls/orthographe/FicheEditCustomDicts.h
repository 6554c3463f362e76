// The form where the user adds, changes and deletes the words of the custom dictionaries that
// the spell checker service lists. The words are saved only on validation, and only those of the
// dictionaries changed. Main thread only.
#pragma once
#include <functional>

#include <QList>

#include "controls/fiches/QvSkinForm.h"
#include "controls/orthographe/I_SpellVelmo.h"

class TLabel;
class TPanel;
class TQvButton;
class TQvComboBox;
class TQvListBox;

// "Il n'y a pas de correcteur orthographique chargé"
DECLARE_RESOURCESTRING(FicheEditCustomDicts_RS_PasDeCorrecteur);
// "Il n'y a pas de dictionnaires recensés"
DECLARE_RESOURCESTRING(FicheEditCustomDicts_RS_PasDeDictionnaire);

// Asks for a word: ATitre, the prompt AInvite, AValeur in and out; false when the user cancels.
// Turns the main loop.
using TSaisieMotDictionnaire =
    std::function<bool(const QString &ATitre, const QString &AInvite, QString &AValeur)>;
// The input box the form uses: by default a small modal box with an edit, OK and cancel; tests
// put their own answers in it.
TSaisieMotDictionnaire &SaisieMotDictionnaire();

class TFormEditCustomDicts : public TQvSkinForm {
 public:
  explicit TFormEditCustomDicts(TComponent *AOwner);
  ~TFormEditCustomDicts() override;

  TPanel *PanelTop = nullptr;
  TLabel *LblDictNames = nullptr;
  TQvComboBox *CBDictNames = nullptr;
  TQvListBox *LBWords = nullptr;
  TPanel *PanelCmd = nullptr;
  TQvButton *BtnAdd = nullptr;
  TQvButton *BtnMod = nullptr;
  TQvButton *BtnDel = nullptr;
  TQvButton *BtnOK = nullptr;
  TQvButton *BtnCancel = nullptr;

  // Fills the form from the registered service (its dictionary list reloaded). Without service,
  // or without dictionaries, tells the user and answers false: there is nothing to edit.
  bool Preparer();
  // The dictionary chosen in the combo; nullptr when none is.
  TFileDicObj *DictionnaireChoisi() const;
  // Shows the words of the chosen dictionary.
  void AfficherDictionnaire();
  void MettreAJourBoutons();
  void Ajouter();
  void Modifier();
  void Supprimer();
  // Saves every modified dictionary and closes with mrOk. Raises EFCreateError on the first
  // file that cannot be written: those saved before it stay saved.
  void Valider();

 protected:
  void KeyUp(Word &Key, TShiftState Shift) override;

 private:
  ComPtr<IVelmoSpellChecker> FService;
  QList<TFileDicObj *> FDictionnaires;
};

// Opens the form modally; true when it was validated. Turns the main loop.
bool EditerDictionnairesPersonnels(TComponent *AOwner);
