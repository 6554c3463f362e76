// Typed cells from typed or pasted text (InfosCellDepuisTexte) under French regional settings,
// then the cell's text for each use and its search key. The input is UTF-16 text, two bytes a
// character. Properties: the kind is one the reading rules can give (undescribed only for an
// empty text); a number cell's text reads back as a number cell of the same value to within
// its decimals (up to 1e308, beyond which 15 significant digits may name more than the largest
// double); the regional settings are left as they were.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/EnvironnementFuzz.h"
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "platform/base/Format.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  FormatSettings() = TFormatSettings::French();
  return 0;
}

namespace {

bool GenrePossible(TypeDrawCell AGenre) {
  switch (AGenre) {
    case dwDefault:
    case dwTexte:
    case dwNombre:
    case dwValTexte:
    case dwDate:
    case dwTime:
    case dwDuree:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  std::u16string unites(taille / 2, u'\0');
  if (!unites.empty()) std::memcpy(unites.data(), donnees, unites.size() * 2);
  const QString texte = QString::fromStdU16String(unites);

  TypeInfosCell cellule;
  InfosCellDepuisTexte(texte, cellule);
  fuzz::Verifier(GenrePossible(cellule.FDrawCell), "un genre que les règles donnent", texte);
  fuzz::Verifier((cellule.FDrawCell == dwDefault) == texte.isEmpty(),
                 "non décrite pour un texte vide seulement", texte);
  fuzz::Verifier(FormatSettings().DecimalSeparator == u',' &&
                     FormatSettings().ThousandSeparator == QChar(0x00A0),
                 "les réglages régionaux restent", texte);

  for (TypeInfoCellExport usage : {iceDefault, iceStat, iceParseur, iceCsv}) {
    TypeInfosCell copie = cellule;
    (void)copie.ToString(usage);
  }
  TypeInfosCell recherche = cellule;
  NormaliserTexteRecherche(recherche);

  // Above 1e308 the 15 significant digits of the text may name more than the largest double.
  if (cellule.FDrawCell == dwNombre && std::fabs(cellule.FValue) <= 1e308) {
    TypeInfosCell copie = cellule;
    const QString ecrit = copie.ToString(iceDefault);
    TypeInfosCell relu;
    InfosCellDepuisTexte(ecrit, relu);
    fuzz::Verifier(relu.FDrawCell == dwNombre, "un nombre écrit se relit en nombre",
                   texte + u'\n' + ecrit);
    // The text keeps the cell's decimals (18 at most) of 15 significant digits: both roundings
    // add up, each half a unit of its last digit.
    const int decimales = std::clamp(cellule.FPrecision, 0, 18);
    const double tolerance =
        0.5 * std::pow(10.0, -decimales) * (1 + 1e-9) + std::fabs(cellule.FValue) * 1e-14;
    fuzz::Verifier(std::fabs(relu.FValue - cellule.FValue) <= tolerance,
                   "un nombre écrit se relit à sa précision près", texte + u'\n' + ecrit);
  }
  return 0;
}
