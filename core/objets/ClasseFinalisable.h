// Class-level clean-up of the process-wide singletons.
//
// Each singleton class derives from TClasseFinalisable, frees its single instance in a static
// Finaliser() and registers itself once, when it first creates that instance:
//
//   TClasseFinalisable::EnregistrerFinalisation<TSingletonFoo>(cfFinalisationPrecoce);
//
// The lists run newest registration first: the early list when the application object is
// destroyed, the late list at process end (TerminerFinalisations), and each thread's own list
// when that thread ends its execution.
#pragma once
#include <vector>

// Marks the classes that only carry class methods; instances are still allowed.
class TClasseNonInstanciable {};

enum TypeGenreClasseFinalisable {
  cfFinalisationPrecoce = 0,
  cfFinalisationTardive = 1,
  cfFinalisationThread = 2,
};

// A class reference reduced to what the lists need of it: its Finaliser.
using TypeClasseFinalisable = void (*)();
using TypeClassesFinalisables = std::vector<TypeClasseFinalisable>;

class TClasseFinalisable : public TClasseNonInstanciable {
 public:
  // Rounds in which a Finaliser registered further classes, beyond which a list is abandoned.
  static constexpr int MaxToursCroissants = 100;

  static void EnregistrerFinalisation(TypeClasseFinalisable AClasse,
                                      TypeGenreClasseFinalisable AGenre);
  template <class C>
  static void EnregistrerFinalisation(TypeGenreClasseFinalisable AGenre) {
    EnregistrerFinalisation(&C::Finaliser, AGenre);
  }

  // Early: the early list, then the calling thread's list. Late: early, the calling thread's,
  // then the late list. Thread: the calling thread's list only.
  static void FinaliserTout(TypeGenreClasseFinalisable AGenre);

  // Process end: runs the late finalisation once and releases the storage of the lists.
  static void TerminerFinalisations();

  // Entries still waiting in a list (what an abandoned run leaves behind).
  static int NombreEnAttente(TypeGenreClasseFinalisable AGenre);
};
