// The small modal form that asks the user for a multi-line text (the comment joined to an error
// report, for instance): an optional label, the spell-checking edit, a line of indication under
// it and the buttons "Valider" and "Annuler". Main thread only.
#pragma once
#include "controls/fiches/QvSkinForm.h"
#include "platform/base/ResourceString.h"

class TLabel;
class TPanel;
class TQvButton;
class TQvSpellRichEdit;

DECLARE_RESOURCESTRING(SaisirMemo_RS_Valider);
DECLARE_RESOURCESTRING(SaisirMemo_RS_Annuler);
// "Pour insérer un retour à la ligne taper Maj. + Entrée"
DECLARE_RESOURCESTRING(SaisirMemo_RS_RetourALaLigne);

class TFicheMemo : public TQvSkinForm {
 public:
  // The height the text keeps whatever the size the user gives the form.
  static constexpr int HauteurTexteMinimale = 60;

  // Caption "Mémo", label "Mémo :", resizeable; Enter validates until FEntreeRetourLigne is set.
  explicit TFicheMemo(TComponent *AOwner);

  // The line under the text: AIndication (in italics when there is one), then, when Enter
  // validates, the way to type a new line. The bottom panel takes the height of the lines.
  void PreparerIndication(const QString &AIndication, bool AEntreeRetourLigne);
  // The caret at the end of the text, now if the form shows, else as soon as it is up.
  void PlacerCurseurEnFin();

  TPanel *PanelTitreEtMemo = nullptr;
  TPanel *PanelTitre = nullptr;
  TLabel *LabelMemo = nullptr;
  TQvSpellRichEdit *MemoTexte = nullptr;
  TPanel *PanelBas = nullptr;
  TLabel *LabelRetourALaLigne = nullptr;
  TPanel *PanelBoutons = nullptr;
  TQvButton *BtnAnnule = nullptr;
  TQvButton *BtnValider = nullptr;
  // True: Enter types a new line; false: Enter alone validates, Shift+Enter types a new line.
  bool FEntreeRetourLigne = false;

 protected:
  void DoShow() override;
  void Activate() override;
  bool CanResize(int &NewWidth, int &NewHeight) override;

 private:
  void MemoTexteKeyDown(Word &Key, TShiftState Shift);
  void AjusterPanelTitre();
  void AppliquerCurseurEnFin();

  bool FCurseurEnFin = false;
};

// Asks for a text in a modal TFicheMemo. ALibelle empty hides the label; AGauche and AHaut both
// 0 centre the form on the main form; ALongueurMax 0 is no limit; AModifiable false shows the
// text for reading only. ATexte is the initial text and receives the text typed when the user
// validates (true); cancelling leaves it as it was (false). Turns the main loop.
bool SaisirMemo(const QString &ACaption, const QString &ALibelle, int AGauche, int AHaut,
                int ALongueurMax, QString &ATexte, bool AModifiable, const QString &AIndication,
                bool AEntreeRetourLigne);
