// The edit-mask engine of the masked edit: reads the class library's mask syntax and keeps the
// contents of the mask's positions. A mask has up to three fields separated by ';': the mask
// itself, "1" or "0" (literals kept in Text or not, 1 when absent) and the blank character
// ('_' when absent). In the mask, '!' keeps optional positions as leading blanks when a text is
// given, '>' and '<' force the case of the positions that follow and "<>" stops forcing it, '\'
// makes the next character a literal; 'L' (letter), 'A' (letter or digit), 'C' (any character),
// '0' (digit) are required positions, 'l', 'a', 'c', '9' and '#' (digit or sign) optional ones;
// ':' and '/' stand for the regional time and date separators; any other character is a literal.
// Typing overwrites one position at a time and passes over literals; a character a position
// refuses is dropped. Qt's own input mask is not used: its syntax and rules differ.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/base/Exceptions.h"

// A mask that does not read, or a text that leaves a required position blank.
DECLARE_EXCEPTION(EMasqueSaisie, Exception);

enum class TClasseMasque : uint8_t {
  Litteral,
  Lettre,
  LettreOuChiffre,
  Quelconque,
  Chiffre,
  Signe
};
enum class TCasseMasque : uint8_t { Libre, Majuscules, Minuscules };

struct TPositionMasque {
  TClasseMasque Classe = TClasseMasque::Litteral;
  bool Requise = false;
  TCasseMasque Casse = TCasseMasque::Libre;
  // The literal's character.
  QChar Litteral;
};

class TMasqueSaisie {
 public:
  // Bounds what a mask may make the edit hold.
  static constexpr int MaxPositions = 1024;

  // Reads AMasque; on a malformed one answers false with the reason in AErreur and keeps the
  // mask it had. An empty text is no mask at all.
  bool Lire(const QString &AMasque, QString &AErreur);
  bool EstVide() const { return positions_.empty(); }
  int GetNombrePositions() const { return static_cast<int>(positions_.size()); }
  const TPositionMasque &GetPosition(int AIndex) const { return positions_[AIndex]; }
  bool GetGarderLitteraux() const { return garderLitteraux_; }
  QChar GetBlanc() const { return blanc_; }

  // The text as the edit shows it: literals, typed characters, blanks as the blank character.
  QString GetTexteEdition() const;
  // The text as the program reads it: blanks as spaces, literals only when they are kept.
  QString GetTexte() const;
  // Position by position; a blank character, a space or a character the position refuses
  // leaves it blank; literals are the mask's whatever the text holds there.
  void SetTexteEdition(const QString &ATexte);
  // A text as GetTexte gives it. When literals are kept, each group of positions between two
  // literals takes the text up to the matching literal, placed after leading blanks with '!',
  // else before trailing ones; without literals, positions are filled in order.
  void SetTexte(const QString &ATexte);
  void Vider();
  // The first required position left blank, -1 when there is none.
  int PremiereInvalide() const;
  bool EstValide() const { return PremiereInvalide() < 0; }

  // Editing at a selection [ADebut, ADebut + ALongueur) of the edit text; each answers the
  // caret's new place. A typed character overwrites the selection's first position able to take
  // it: the selection is blanked first, the caret passes over literals, a character equal to
  // the literal the caret just passed is taken there, and one equal to the next literal jumps
  // past it; ARefuse tells that it was dropped.
  int Frapper(int ADebut, int ALongueur, QChar ACaractere, bool &ARefuse);
  // Backspace (AArriere) or Delete: blanks the selection, else the position before or after.
  int Effacer(int ADebut, int ALongueur, bool AArriere);
  // Types each character of a pasted text in turn over the blanked selection.
  int Coller(int ADebut, int ALongueur, const QString &ATexte);

 private:
  // The character as position AIndex takes it (case forced), null when refused.
  QChar Accepter(int AIndex, QChar ACaractere) const;
  void Blanchir(int ADebut, int ALongueur);
  int SauterLitteraux(int APosition) const;
  // Whether the position before APosition is the literal ACaractere.
  bool LitteralPasse(int APosition, QChar ACaractere) const;
  // With '!', the typed characters of the group of positions ending before AFin are moved to its
  // end.
  void AlignerGroupe(int AFin);

  std::vector<TPositionMasque> positions_;
  // Null for a blank position (and for literals).
  std::vector<QChar> valeurs_;
  bool garderLitteraux_ = true;
  bool blancsEnTete_ = false;
  QChar blanc_ = u'_';
};
