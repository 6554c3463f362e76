// How an edit shows e-mail addresses: a malformed address, or a list holding one, is written in
// red with a hint that says so; a correct one in the window-text colour. Main thread only.
#pragma once
#include <QString>

#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Couleurs.h"

class TCustomEdit;
class TFont;

DECLARE_RESOURCESTRING(OutilsAdresseMail_RS_AdresseMailIncorrecte);
DECLARE_RESOURCESTRING(OutilsAdresseMail_RS_AdressesMailIncorrectes);

class TUtilitaireAdresseEmail {
 public:
  // The red of a malformed address.
  static constexpr TColor CouleurAdresseIncorrecte = TColor(1966300);

  // Checks one address: a malformed one turns the font red; a correct one gives it the
  // window-text colour when AEstPourEdition, else leaves it. Answers the check.
  static bool SetFontPourAdresseMail(const QString &AAdresseMail, TFont *AFont,
                                     bool AEstPourEdition);
  // The same for a ";"-separated list.
  static bool SetFontPourMultiAdressesMail(const QString &AAdressesMail, TFont *AFont,
                                           bool AEstPourEdition);
  // Puts the text in the edit, coloured for editing; a list that fails the check gets the hint
  // of one malformed address (no ";") or of a list holding one, shown.
  static void EditerDesAdresses(const QString &AAdresseMail, TCustomEdit *AEdit);
};
