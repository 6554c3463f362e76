// The matching and ranking of the search-as-you-type edit: the normalised form of a text, the
// split of a search text into words, the scored results with their highlight masks, and the two
// passes that score a list of elements against a search text. Pure functions over the element
// texts and their normalised forms, computed once per element list by the caller.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/texte/Generics_Liste.h"

class TStrings;

// How far the matching goes: the whole search text only; its words in order; its words in any
// order; no matching at all (the owner filters the elements itself).
enum TypeSearchDepth { sdExactContains, sdPosDependant, sdPosIndependant, sdCustom };

enum TMatchType { mtPerfect, mtMediumPos, mtLow };

struct TResultInfo {
  void *FObject = nullptr;
  QString FString;
  int FMatchLevel = 0;
  TMatchType FMatchType = mtPerfect;
  // One entry per character of the element's normalised text: 1 inside a matched part.
  TypeListe<int32_t> FWordMask;
};

// Negative when the first ranks before the second.
using TComparateurResultats = std::function<int(const TResultInfo &, const TResultInfo &)>;

// The results of one search, kept in the order of their comparer once sorted.
class TSearchResults {
 public:
  // An empty comparer stands for ComparateurParDefaut.
  explicit TSearchResults(TComparateurResultats AComparer = {});

  // Score descending, then the texts ascending by ordinal comparison with ASCII case folding.
  static int ComparateurParDefaut(const TResultInfo &A, const TResultInfo &B);

  int Count() const { return static_cast<int>(FItems.size()); }
  // Whether the order is ComparateurParDefaut's (no comparer was given).
  bool ParDefaut() const { return FParDefaut; }
  const TResultInfo &operator[](int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  void Add(TResultInfo AInfo) { FItems.push_back(std::move(AInfo)); }
  // With the rank of the text among the element list's texts (RangsTextes): the default order
  // then compares numbers instead of texts.
  void Add(TResultInfo AInfo, int32_t ARangTexte);
  void Clear() {
    FItems.clear();
    FRangsTextes.clear();
  }
  void SetCapacity(int ACapacite) { FItems.reserve(static_cast<size_t>(ACapacite)); }
  // Stable: results the comparer finds equal keep their order of discovery.
  void Sort();

 private:
  void TrierParDefaut();

  // The default comparer, which the sort runs on compact keys (set before FComparer takes the
  // given one).
  bool FParDefaut;
  TComparateurResultats FComparer;
  std::vector<TResultInfo> FItems;
  // Alongside FItems when every result came with its text's rank.
  std::vector<int32_t> FRangsTextes;
};

// The rank of each element's text in the default order of texts (equal texts, equal ranks):
// computed once per element list, it spares the sort of each search the reading of the texts.
std::vector<int32_t> RangsTextes(const TStrings &AElements);

// Upper case with the system locale's casing, then without accents: the one rule that serves
// the elements and the search text.
QString Normaliser(const QString &ATexte);

// The words of a normalised search text: runs of blanks (any character up to the space)
// separate them, a part between double quotes is one word (a doubled quote inside stands for
// one quote, a quote left open runs to the end). Empty words are dropped: an empty word would
// match every element.
QStringList DecouperMotsRecherche(const QString &ARequete);

// Scores every element against ATexte (already trimmed, not empty) and sorts AResultats:
// pass 1 the whole text (exact, then contained within the first 49 positions); pass 2, only
// while fewer than AMaxResults results exist and ADepth allows it, the words in order (at least
// one character between consecutive words), or with sdPosIndependant in any order without two
// words sharing a character. ANormalises holds Normaliser of each element, in the same order;
// ARangsTextes, when given, RangsTextes of the same elements.
void EvaluerElements(const TStrings &AElements, const std::vector<QString> &ANormalises,
                     const QString &ATexte, TypeSearchDepth ADepth, int AMaxResults,
                     TSearchResults &AResultats,
                     const std::vector<int32_t> *ARangsTextes = nullptr);

// The highlighted ranges of an item shown without a score: every occurrence of each normalised
// search word in the normalised item text, as (start, length) pairs of 0-based positions.
std::vector<std::pair<int, int>> OccurrencesMots(const QString &ATexteNormalise,
                                                 const QStringList &AMots);

// The runs of ones of a mask as (start, length) pairs of 0-based positions.
std::vector<std::pair<int, int>> PlagesMasque(const TypeListe<int32_t> &AMasque);

// Which characters of ATexte to highlight, one flag per character, for ranges found on
// Normaliser(ATexte) ((start, length) pairs of 0-based positions). Normalising changes a text's
// length ("ß" gives "SS", a decomposed accent goes, a ligature opens): each character the user
// sees (a grapheme cluster) is highlighted whole when a part of its normalised form is in a range.
std::vector<uint8_t> CaracteresSurlignes(const QString &ATexte,
                                         const std::vector<std::pair<int, int>> &APlages);
