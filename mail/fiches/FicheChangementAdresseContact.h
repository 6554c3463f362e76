// The dialog that replaces the recipient address of a support letter: one edit, "Valider" and
// "Annuler". It closes only while its text is one well-formed address, whichever button closes
// it, so that the letter never gets an address it cannot send to. Main thread only.
#pragma once
#include <QString>

#include "controls/fiches/QvSkinForm.h"

class TQvButton;
class TQvEdit;
class TQvLabel;

DECLARE_RESOURCESTRING(FicheChangementAdresseContact_RS_EmailDest);

class TFicheChangementAdresseContact : public TQvSkinForm {
 public:
  explicit TFicheChangementAdresseContact(TComponent *AOwner);

  // The address shown when the dialog opens.
  void DefinirAdresse(const QString &AAdresse) { FAdresse = AAdresse; }
  // The address typed, read after an OK result.
  const QString &GetAdresse() const { return FAdresse; }

  TQvLabel *LabelEmailContact = nullptr;
  TQvEdit *edtEmailContact = nullptr;
  TQvButton *btnOk = nullptr;
  TQvButton *btnCancel = nullptr;

 private:
  QString FAdresse;
};
