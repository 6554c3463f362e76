// What the user types or pastes into the numeric edit: the input's first bytes choose the value
// type, the bounds, the decimals, the separator and the caret; the rest is the text.
// Properties: the cleaned text keeps the caret and selection inside it, stays within the digit
// limit (and the decimals for real numbers), and reads back as the value it gives, or that value
// is NaN; a value read is written as a text that reads again.
#include <cmath>

#include "controls/saisies/RegleSaisieNumerique.h"
#include "fuzz/EnvironnementFuzz.h"

namespace {
struct TBornes {
  double min, max;
};
constexpr TBornes Bornes[] = {{0, 0},     {0, 100},   {-50, 50},     {5, 0},
                              {0, 23.59}, {-1000, 0}, {0.5, 999999}, {-999999999, 999999999}};

int ChiffresEntiers(const QString &texte, QChar sep) {
  qsizetype fin = sep.isNull() ? -1 : texte.indexOf(sep);
  if (fin < 0) fin = texte.size();
  int n = 0;
  for (qsizetype i = 0; i < fin; ++i)
    if (texte[i] != u'-') ++n;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 4) return 0;
  TReglesSaisieNumerique r;
  r.Reglages = TFormatSettings::French();
  r.ValueType = static_cast<TypeValueType>(donnees[0] & 3);
  const TBornes b = Bornes[(donnees[0] >> 2) & 7];
  r.MinValue = b.min;
  r.MaxValue = b.max;
  r.ShowDigits = (donnees[0] & 0x20) != 0;
  r.Decimal = donnees[1] & 15;
  const QChar separateurs[] = {QChar(), QChar(u'h'), QChar(u':'), QChar(u'/')};
  r.CustomSeparator = separateurs[(donnees[1] >> 4) & 3];
  if (r.ValueType == vtInteger) r.CustomSeparator = QChar();
  r.ChiffresEntiers = CalculerChiffresEntiers(r);
  const int curseur = donnees[2] % 64;
  const QString texte = fuzz::Texte(donnees + 3, taille - 3);

  const TSaisieNettoyee n = NettoyerSaisie(texte, curseur, r);
  fuzz::Verifier(n.Curseur >= 0 && n.Curseur <= n.Texte.size(), "curseur dans le texte", n.Texte);
  fuzz::Verifier(n.LongueurSelection >= 0 && n.Curseur + n.LongueurSelection <= n.Texte.size(),
                 "sélection dans le texte", n.Texte);
  const QChar sep = r.Separateur();
  fuzz::Verifier(ChiffresEntiers(n.Texte, sep) <= r.ChiffresEntiers, "limite des chiffres",
                 n.Texte);
  if (r.ValueType == vtFloat && !sep.isNull() && n.Texte.contains(sep))
    fuzz::Verifier(n.Texte.size() - n.Texte.indexOf(sep) - 1 <= r.Decimal, "décimales", n.Texte);
  double relu = 0;
  if (!std::isnan(n.Valeur)) {
    fuzz::Verifier(LireTexte(n.Texte, r, relu) && relu == n.Valeur, "le texte relu est la valeur",
                   n.Texte);
    const TValeurAppliquee a = AppliquerValeur(n.Valeur, r, true);
    fuzz::Verifier(LireTexte(FormaterValeur(a.Valeur, r), r, relu), "la valeur écrite se relit",
                   FormaterValeur(a.Valeur, r));
  }
  // Reading any text never fails badly; what reads is finite.
  if (LireTexte(texte, r, relu)) fuzz::Verifier(std::isfinite(relu), "valeur finie", texte);
  TexteErreurs(n.Erreurs, r);
  return 0;
}
