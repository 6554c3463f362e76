// The custom dictionary reader (the user's word lists, UTF-8 or UTF-16 with a byte-order mark).
// Property: a file is refused with EDictionnairePersonnel or read into words that are neither
// empty nor padded with blanks, within the limits; what is read, written back and read again is
// the same dictionary.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/orthographe/DictionnairePersonnel.h"
#include "platform/orthographe/Erreurs.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TDictionnairePersonnel d;
  try {
    d = LireDictionnairePersonnel(fuzz::Octets(donnees, taille));
  } catch (const EDictionnairePersonnel &) {
    return 0;
  }
  fuzz::Verifier(d.Mots.size() <= NombreMaxMotsDictionnaire, "le nombre de mots est borné");
  fuzz::Verifier(d.Entete.isEmpty() || d.Entete.startsWith(QStringLiteral("#LID ")),
                 "l'entête est une ligne #LID", d.Entete);
  for (const QString &mot : d.Mots) {
    fuzz::Verifier(!mot.isEmpty() && mot == mot.trimmed() && mot.front().unicode() != 0xFEFF &&
                       mot.back().unicode() != 0xFEFF,
                   "un mot est non vide et sans blancs autour", mot);
    fuzz::Verifier(mot.size() <= LongueurMaxLigneDictionnaire && !mot.contains(u'\n') &&
                       !mot.contains(QChar(0)),
                   "un mot tient sur une ligne bornée", mot);
  }
  const TDictionnairePersonnel relu =
      LireDictionnairePersonnel(FormerDictionnairePersonnel(d.Entete, d.Mots));
  fuzz::Verifier(relu.Entete == d.Entete, "l'entête survit à l'écriture", d.Entete);
  fuzz::Verifier(relu.Mots == d.Mots, "les mots survivent à l'écriture", d.Mots.join(u'|'));
  return 0;
}
