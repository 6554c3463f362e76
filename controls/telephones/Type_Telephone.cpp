/*
 * Reduces phone texts to their digits for storage and lays those digits out through edit masks for
 * display. The setters filter the text they receive; the two formatting methods pass the stored
 * digits to FormaterSelonMasque. That function lets the mask engine place the characters, then
 * turns the unfilled places into spaces.
 */
#include "controls/telephones/Type_Telephone.h"

#include "platform/base/Format.h"
#include "platform/vcl/saisie/MasqueSaisie.h"

QString ExtraireChiffres(const QString &ATexte) {
  QString chiffres;
  // Digits of other scripts are dropped too, as only ASCII 0 to 9 pass.
  for (const QChar c : ATexte)
    if (c >= u'0' && c <= u'9') chiffres += c;
  return chiffres;
}

namespace {
// Whether the mask part of AMasque holds a '!' that is no escaped literal.
bool BlancsEnTete(const QString &AMasque) {
  for (qsizetype i = 0; i < AMasque.size(); ++i) {
    // What follows the first ';' is the mask's options, where a '!' has no such meaning.
    if (AMasque[i] == u';') return false;
    if (AMasque[i] == u'\\') {
      ++i;
      continue;
    }
    if (AMasque[i] == u'!') return true;
  }
  return false;
}
}  // namespace

QString FormaterSelonMasque(const QString &AMasque, const QString &ATexte) {
  TMasqueSaisie masque;
  QString erreur;
  if (!masque.Lire(AMasque, erreur)) return ATexte;
  QString texte = ATexte;
  // Pads on the left so that the text ends in the last places: ten digits in the twelve-place
  // number mask get two leading spaces.
  if (BlancsEnTete(AMasque) && !masque.GetGarderLitteraux()) {
    int places = 0;
    for (int i = 0; i < masque.GetNombrePositions(); ++i)
      if (masque.GetPosition(i).Classe != TClasseMasque::Litteral) ++places;
    if (texte.size() < places) texte = QString(places - texte.size(), u' ') + texte;
  }
  masque.SetTexte(texte);
  QString edition = masque.GetTexteEdition();
  // Literals are skipped, so one equal to the blank character survives. NumeroFormate relies on
  // the spaces: trimmed() would not remove an en dash.
  for (int i = 0; i < masque.GetNombrePositions() && i < edition.size(); ++i)
    if (masque.GetPosition(i).Classe != TClasseMasque::Litteral && edition[i] == masque.GetBlanc())
      edition[i] = u' ';
  return edition;
}

void TypeTelephone::SetNumero(const QString &ATexte) {
  FNumero = ExtraireChiffres(ATexte);
  if (FNumero.size() > NombreMaxChiffresTelephone)
    FNumero = FNumero.right(NombreMaxChiffresTelephone);
}

void TypeTelephone::SetIndicatif(const QString &ATexte) {
  FIndicatif = ExtraireChiffres(ATexte);
}

QString TypeTelephone::NumeroFormate() const {
  return FormaterSelonMasque(QString::fromUtf16(MasqueTelephone), FNumero).trimmed();
}

QString MasqueIndicatif(qsizetype AChiffres) {
  const QString masque = QString::fromUtf16(MasqueIndicatifTelephone);
  if (AChiffres <= 3) return masque;
  QString large = masque;
  // The ';' ties the match to the end of the mask part; five digits give "99999;".
  large.replace(QStringLiteral("999;"), QString(AChiffres, u'9') + u';');
  return large;
}

QString TypeTelephone::IndicatifFormate() const {
  return Format(QStringLiteral("(%s)"),
                FormaterSelonMasque(MasqueIndicatif(FIndicatif.size()), FIndicatif));
}
