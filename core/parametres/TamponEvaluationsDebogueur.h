// Texts that a debugger evaluation produced, kept for the whole process under integer keys, so
// that a debugger can fetch them by number. Usable from any thread.
#pragma once
#include <QString>

#include "core/objets/ClasseFinalisable.h"

class TResourceString;
// "Le tampon d'évaluations a déjà été détruit."
extern const TResourceString TamponEvaluationsDebogueur_RS_DejaDetruit;

class TTamponEvaluationsDebogueur : public TClasseFinalisable {
 public:
  TTamponEvaluationsDebogueur() = delete;

  // 0 for an empty text (not stored); otherwise the text's key, from 1, never reused.
  static int AjouterEvaluation(const QString &AEvaluation);
  // The stored text (a copy of its own); empty for 0. A key never given raises EListError.
  static QString GetEvaluation(int AIndice);
  // The length of the text once written as a single-quoted literal (quotes doubled); 2 for 0.
  static int TailleEvaluation(int AIndice);

  // Early class finalization; any use afterwards raises.
  static void Finaliser();
};
