// What the user types or pastes into the date edit and the phone editor: the input's first byte
// chooses the regional date order, the range and the forbidden days; the rest is the text.
// Properties: any text reads to a reason and never fails; a date taken is inside the range and on
// no forbidden day, and its display text reads back to it; every refusal but an incomplete year
// has a message. A phone number keeps only digits, at most 12, and its display shows exactly
// them; a country code keeps every digit.
#include "controls/calendrier/LectureDateSaisie.h"
#include "controls/telephones/Type_Telephone.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Format.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 1) return 0;
  const uint8_t choix = donnees[0];
  const QString texte = fuzz::Texte(donnees + 1, taille - 1);

  TFormatSettings reglages = TFormatSettings::French();
  static const char *const formats[] = {"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "dd/mm/yyyy"};
  const QString format = QString::fromLatin1(formats[choix & 3]);
  reglages.DateSeparator = (choix & 4) ? u'-' : u'/';
  FormatSettings() = reglages;
  TRestrictionsCalendrier r;
  if (choix & 8) {
    r.DateMin = EncodeDate(1900, 12, 31);
    r.DateMax = EncodeDate(2100, 12, 31);
  }
  if (choix & 16) r.JoursInterdits = {Sat, Sun};
  if (choix & 32) r.AjouterPlage(EncodeDate(2024, 5, 10), EncodeDate(2024, 5, 1));

  const TLectureDate lu = LireDateSaisie(texte, format, r);
  const QString message = MessageRefusDate(lu.Refus, lu.Date, format, r);
  fuzz::Verifier(message.isEmpty() == (lu.Refus == rdAucun || lu.Refus == rdIncomplet),
                 "un refus dit pourquoi", texte);
  if (lu.Refus == rdAucun) {
    const int32_t jour = JourEntier(lu.Date);
    fuzz::Verifier(!r.EstRefuse(jour), "une date prise est permise", texte);
    const QString affiche = FormatDateTime(format, lu.Date);
    const TLectureDate relu = LireDateSaisie(affiche, format, r);
    fuzz::Verifier(relu.Refus == rdAucun && JourEntier(relu.Date) == jour,
                   "le texte affiché se relit en la même date", affiche);
  }

  TypeTelephone t;
  t.SetNumero(texte);
  const QString numero = t.GetNumero();
  fuzz::Verifier(numero.size() <= NombreMaxChiffresTelephone, "au plus douze chiffres", texte);
  fuzz::Verifier(ExtraireChiffres(numero) == numero, "rien que des chiffres", texte);
  fuzz::Verifier(ExtraireChiffres(t.NumeroFormate()) == numero,
                 "l'affichage montre exactement les chiffres gardés", texte);
  t.SetIndicatif(texte);
  fuzz::Verifier(t.GetIndicatif() == ExtraireChiffres(texte), "l'indicatif garde ses chiffres",
                 texte);
  return 0;
}
