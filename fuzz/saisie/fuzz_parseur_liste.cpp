// The search of a typed text within a column (Chercher) under French regional settings. The
// input's first byte is the column's kind; the rest is UTF-16 text, two bytes a character: its
// first line is the typed text, each further line a cell read as the user would type it
// (InfosCellDepuisTexte), made a search key as the grid hands them. Properties: the answer is a
// position of the range or -1; the key a column gives for a text or a date is its cell's; the
// column's keys (TClesRecherche) give the same answer as its cells; a search on from where a
// shorter start of the typed text was found gives the same answer as from the start of the range;
// in a column searched by text, a cell starting with the normalised typed text is found when one
// exists, and the answer is such a cell.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <QLocale>

#include "core/texte/Chaine.h"
#include "fuzz/EnvironnementFuzz.h"
#include "listgrid/recherche/ClesRecherche.h"
#include "listgrid/recherche/ParseurListe.h"
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "platform/base/Format.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  FormatSettings() = TFormatSettings::French();
  return 0;
}

namespace {

bool ChercheParTexte(TypeDrawCell AGenre) {
  return AGenre != dwNombre && AGenre != dwTime && AGenre != dwDuree && AGenre != dwDate &&
         AGenre != dwValTexte;
}

bool MemeReponse(const TMatchParse &A, const TMatchParse &B) {
  const bool memeDistance =
      A.Distance == B.Distance || (std::isnan(A.Distance) && std::isnan(B.Distance));
  return A.Index == B.Index && A.Methode == B.Methode && memeDistance &&
         A.Profondeur == B.Profondeur && A.Avant == B.Avant && A.TypeCell == B.TypeCell &&
         A.Ponderation == B.Ponderation;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 1) return 0;
  const auto genre = static_cast<TypeDrawCell>(donnees[0] % (dwDrawCtrl + 1));
  std::u16string unites((taille - 1) / 2, u'\0');
  if (!unites.empty()) std::memcpy(unites.data(), donnees + 1, unites.size() * 2);
  const QStringList lignes = QString::fromStdU16String(unites).split(u'\n');

  const QString texte = lignes.first();
  std::vector<TypeInfosCell> cellules;
  for (qsizetype i = 1; i < lignes.size(); ++i) {
    TypeInfosCell c;
    InfosCellDepuisTexte(lignes[i], c);
    NormaliserTexteRecherche(c);
    cellules.push_back(c);
  }
  const auto fin = static_cast<int32_t>(cellules.size()) - 1;

  TMatchParse r;
  Chercher(texte, cellules, 0, fin, genre, r);
  const QString contexte = QString::number(genre) + u'\n' + lignes.join(u'\n');
  fuzz::Verifier(r.Index == -1 || (r.Index >= 0 && r.Index <= fin), "une position de la plage",
                 contexte);
  // A column answering its keys itself gives the keys of the cells it would describe: a text as
  // a standard cell, a date (any value read from the input) as a date cell.
  for (qsizetype i = 1; i < lignes.size(); ++i) {
    TypeInfosCell std_ = TypeInfosCell::CreateStd(lignes[i], taLeftJustify, QString());
    const TypeCleRecherche a = TypeCleRecherche::Std(lignes[i]);
    const TypeCleRecherche b = TypeCleRecherche::DeCellule(std_);
    fuzz::Verifier(
        a.Genre == b.Genre && a.Texte == b.Texte && a.Compte == b.Compte && a.Valeur == b.Valeur,
        "la clé d'un texte est celle de sa cellule", contexte);
    const TypeInfosCell &lue = cellules[size_t(i - 1)];
    TypeInfosCell date = TypeInfosCell::CreateDate(lue.FValue, lue.FDateFormat);
    const TypeCleRecherche c = TypeCleRecherche::Date(lue.FValue, lue.FDateFormat);
    const TypeCleRecherche d = TypeCleRecherche::DeCellule(date);
    fuzz::Verifier(c.Genre == d.Genre && c.Texte == d.Texte && c.Compte == d.Compte &&
                       (c.Valeur == d.Valeur || (std::isnan(c.Valeur) && std::isnan(d.Valeur))),
                   "la clé d'une date est celle de sa cellule", contexte);
  }
  const TClesRecherche cles(cellules);
  TMatchParse rc;
  Chercher(texte, cles, 0, fin, genre, rc);
  fuzz::Verifier(MemeReponse(rc, r),
                 "les clés de la colonne donnent la même réponse que ses cellules", contexte);

  const QString compare = TexteCherche(texte);
  for (qsizetype n = 1; n < texte.size(); ++n) {
    TMatchParse debut, suite;
    Chercher(texte.left(n), cles, 0, fin, genre, debut);
    if (debut.Methode != apStartsWith || !compare.startsWith(TexteCherche(texte.left(n)))) continue;
    Chercher(texte, cles, 0, fin, genre, suite, debut.Index);
    fuzz::Verifier(MemeReponse(suite, rc), "la suite d'un texte trouve comme depuis le début",
                   contexte);
  }

  if (!ChercheParTexte(genre)) return 0;
  const QString cherche = SupprimerAccents(QLocale().toLower(texte)).left(20);
  if (cherche.isEmpty()) return 0;
  bool existe = false;
  for (TypeInfosCell &c : cellules)
    if (c.ToString(iceParseur).startsWith(cherche)) existe = true;
  if (!existe) return 0;
  fuzz::Verifier(
      r.Index >= 0 && r.Methode == apStartsWith &&
          cellules[static_cast<size_t>(r.Index)].ToString(iceParseur).startsWith(cherche),
      "une cellule qui commence par le texte est trouvée", contexte);
  return 0;
}
