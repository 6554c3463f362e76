// The spell checker of one language over a hunspell dictionary: whether a word is known, the
// suggestions for a word in hunspell's order, words added for the session (the custom
// dictionary's), and the faults of a text with the corrective action the platform's spell
// checking gives them: suggestions for an unknown word, deletion for a word repeated right after
// itself. Words go to hunspell in the dictionary's own encoding, converted one at a time.
#pragma once
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/orthographe/Langues.h"

// The corrective actions of the platform's spell checking.
constexpr int CORRECTIVE_ACTION_NONE = 0;
constexpr int CORRECTIVE_ACTION_GET_SUGGESTIONS = 1;
constexpr int CORRECTIVE_ACTION_REPLACE = 2;
constexpr int CORRECTIVE_ACTION_DELETE = 3;

// One fault of a checked text; Start and Length in UTF-16 code units.
struct TFauteOrthographe {
  int Start = 0;
  int Length = 0;
  QString Word;
  int CorrectiveAction = CORRECTIVE_ACTION_NONE;
};

// One thread at a time (hunspell's handle is not shared between threads).
class TCorrecteurOrthographe {
 public:
  // Loads the language's dictionary (a few hundred milliseconds for the large ones). Raises
  // EOrthographe when its files cannot be read or its encoding is unknown.
  explicit TCorrecteurOrthographe(const TLangueOrthographe &ALangue);
  ~TCorrecteurOrthographe();
  TCorrecteurOrthographe(const TCorrecteurOrthographe &) = delete;
  TCorrecteurOrthographe &operator=(const TCorrecteurOrthographe &) = delete;

  const QString &Langue() const;
  // A word with a character the dictionary's encoding cannot hold is unknown.
  bool Correct(const QString &AMot);
  // Empty for such a word, and for a word longer than hunspell looks at.
  QStringList Suggestions(const QString &AMot);
  // Known from now on, for this checker's life; a word the encoding cannot hold is ignored.
  void AjouterMot(const QString &AMot);
  // Forgets a word added by AjouterMot (the custom dictionary lost it).
  void RetirerMot(const QString &AMot);
  // The faults of ATexte, in text order.
  std::vector<TFauteOrthographe> Verifier(const QString &ATexte);

 private:
  struct TEtat;
  std::unique_ptr<TEtat> etat_;
};
