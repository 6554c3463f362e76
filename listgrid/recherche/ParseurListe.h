// The search of what the user types in a list: within one column's cells, the row that best
// matches the typed text, read as a number, a time, a duration, a (partial) date or a text.
// Several kinds of match are proposed as candidates, then the best one is chosen.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "listgrid/recherche/ClesRecherche.h"
#include "listgrid/types/cellules/InfosCellule.h"

// How a candidate matched, from the closest to the loosest.
enum TypeMethodeParseur : uint8_t {
  apValeur,              // equal value
  apValeurPresque,       // first value above the sought one
  apValeurTexte,         // never produced
  apValeurTextePresque,  // first value-text above the sought value
  apStartsWith,          // the cell's text starts with the sought text
  apOrd,                 // text ordering by the first differing character
  apPire                 // fallback
};

struct TMatchParse {
  TypeMethodeParseur Methode = apPire;
  uint8_t Ponderation = 0;
  int32_t Index = -1;
  double Distance = 0;     // always positive or zero
  int32_t Profondeur = 0;  // apOrd: 1-based position of the first differing character
  bool Avant = true;
  TypeDrawCell TypeCell = dwDefault;
};

// Searches the cells ADebut to AFin (both included) of ACellules, a column whose values are of
// kind AGenre, for ATexte; AResultat is the best candidate, its Index -1 when there is none.
// The cells' texts are compared as they are: the grid hands its search keys
// (NormaliserTexteRecherche), while the typed text is lowered and stripped of its accents here
// and cut to 20 characters. A range that ends before it starts holds no cell; a range reaching
// outside the list raises ERangeError before anything is read. "Today" (for a day typed in a
// column of empty dates) is the process clock's.
void Chercher(const QString &ATexte, std::vector<TypeInfosCell> &ACellules, int32_t ADebut,
              int32_t AFin, TypeDrawCell AGenre, TMatchParse &AResultat);
// The same over the column's keys, made once while the user types: the same answer as over the
// cells the keys were made from, reading a few bytes a cell.
void Chercher(const QString &ATexte, const TClesRecherche &ACles, int32_t ADebut, int32_t AFin,
              TypeDrawCell AGenre, TMatchParse &AResultat);
// The same, knowing that no row of ADebut to ADepuis - 1 starts with the text as compared
// (TexteCherche): the rows before ADepuis are read only when no row from there starts with it.
// While the user types on, the row the previous text was found at is such a place.
void Chercher(const QString &ATexte, const TClesRecherche &ACles, int32_t ADebut, int32_t AFin,
              TypeDrawCell AGenre, TMatchParse &AResultat, int32_t ADepuis);
// The first row of ADepuis to AFin whose key's text starts with ACherche (a typed text as
// TexteCherche gives it), AResultat the candidate the search gives for it: in a column of a text
// kind (no number, time, duration, value-text or date) that row is the search's answer over any
// range from ADepuis on, whatever the rows after it hold. False, AResultat untouched, when no
// row does; the range must lie within the keys.
bool ChercherDebutTexte(const QString &ACherche, const TClesRecherche &ACles, int32_t ADepuis,
                        int32_t AFin, TMatchParse &AResultat);
// Whether cells of kind AGenre are searched at all (pictures, icons, check marks and cells of no
// kind are not), and whether they are compared by their value (numbers, times, durations, value
// texts, dates: the answer may lie below the first row starting with the text) rather than as
// text.
bool EstGenreCherchable(TypeDrawCell AGenre);
bool EstGenreParValeur(TypeDrawCell AGenre);
// The typed text as the search compares it with the cells' texts: lowered, without accents,
// cut to 20 characters.
QString TexteCherche(const QString &ATexte);
