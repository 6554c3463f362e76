/*
 * Checks e-mail addresses and shows the result through the font colour and, in an edit, a hint.
 * Both font methods pass their check to Colorer, which hands the answer back, and
 * EditerDesAdresses uses that answer to decide on the hint.
 */
#include "mail/fiches/UtilitaireAdresseEmail.h"

#include "controls/outils/OutilsAdresseMail.h"
#include "platform/vcl/graphique/Polices.h"
#include "platform/vcl/saisie/Saisie.h"

RESOURCESTRING(OutilsAdresseMail_RS_AdresseMailIncorrecte, u"Adresse e-mail est mal formée.");
RESOURCESTRING(OutilsAdresseMail_RS_AdressesMailIncorrectes,
               u"Au moins une des adresses e-mail est mal formée.");

namespace {
bool Colorer(bool ACorrecte, TFont *AFont, bool AEstPourEdition) {
  // A correct address with AEstPourEdition false leaves the font alone, so a red set earlier
  // stays.
  if (!ACorrecte)
    AFont->SetColor(TUtilitaireAdresseEmail::CouleurAdresseIncorrecte);
  else if (AEstPourEdition)
    AFont->SetColor(clWindowText);
  return ACorrecte;
}
}  // namespace

bool TUtilitaireAdresseEmail::SetFontPourAdresseMail(const QString &AAdresseMail, TFont *AFont,
                                                     bool AEstPourEdition) {
  return Colorer(TOutilsAdresseMail::EstCorrectementFormee(AAdresseMail), AFont, AEstPourEdition);
}

bool TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(const QString &AAdressesMail,
                                                           TFont *AFont, bool AEstPourEdition) {
  return Colorer(TOutilsAdresseMail::SontCorrectementFormees(AAdressesMail), AFont,
                 AEstPourEdition);
}

void TUtilitaireAdresseEmail::EditerDesAdresses(const QString &AAdresseMail, TCustomEdit *AEdit) {
  // Clears what an earlier malformed text left, since a correct one sets no hint below.
  AEdit->SetHint(QString());
  AEdit->SetShowHint(false);
  AEdit->SetText(AAdresseMail);
  // The list check is used even for a single address; only the wording of the hint depends on the
  // ";".
  if (!SetFontPourMultiAdressesMail(AAdresseMail, AEdit->GetFont(), true)) {
    AEdit->SetHint(AAdresseMail.contains(u';')
                       ? QString(OutilsAdresseMail_RS_AdressesMailIncorrectes)
                       : QString(OutilsAdresseMail_RS_AdresseMailIncorrecte));
    AEdit->SetShowHint(true);
  }
  AEdit->Invalidate();
}
