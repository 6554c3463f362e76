// The words of a text as the checker sees them: ICU's word breaks for the language, keeping the
// runs of letters only (numbers, blanks, punctuation and pictographs are no words to check).
// Positions and lengths count UTF-16 code units, as QString and the rich edit do.
#pragma once
#include <memory>
#include <vector>

#include <QString>

struct TMotTexte {
  int Debut = 0;
  int Longueur = 0;
};

// One text at a time: a decoupeur belongs to one thread.
class TDecoupeurMots {
 public:
  // ALangue: a language tag ("fr-FR"); the root rules when ICU does not know it. Raises
  // EOrthographe when ICU cannot make the iterator.
  explicit TDecoupeurMots(const QString &ALangue);
  ~TDecoupeurMots();
  TDecoupeurMots(const TDecoupeurMots &) = delete;
  TDecoupeurMots &operator=(const TDecoupeurMots &) = delete;

  // The words of ATexte in order; AMots is cleared first (its room is kept for the next text).
  void Mots(const QString &ATexte, std::vector<TMotTexte> &AMots);

 private:
  struct TEtat;
  std::unique_ptr<TEtat> etat_;
};
