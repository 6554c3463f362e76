#include "core/objets/ClasseFinalisable.h"

#include <mutex>

namespace {

// Registrations normally come from the main thread, but a singleton first used by a worker
// registers from there; the lock covers only the list itself, never a running Finaliser.
std::mutex &VerrouListes() {
  static std::mutex m;
  return m;
}

TypeClassesFinalisables &ListePrecoce() {
  static TypeClassesFinalisables l;
  return l;
}

TypeClassesFinalisables &ListeTardive() {
  static TypeClassesFinalisables l;
  return l;
}

TypeClassesFinalisables &ListeThread() {
  thread_local TypeClassesFinalisables l;
  return l;
}

bool FinalisationsTerminees = false;

void ExecuterListe(TypeClassesFinalisables &liste, bool partagee) {
  std::unique_lock<std::mutex> verrou(VerrouListes(), std::defer_lock);
  auto verrouiller = [&] {
    if (partagee) verrou.lock();
  };
  auto deverrouiller = [&] {
    if (partagee) verrou.unlock();
  };
  int toursCroissants = 0;
  for (;;) {
    verrouiller();
    if (liste.empty()) {
      deverrouiller();
      return;
    }
    TypeClasseFinalisable classe = liste.back();
    liste.pop_back();
    const std::size_t tailleApres = liste.size();
    deverrouiller();

    try {
      if (classe) classe();
    } catch (...) {
      // One singleton failing to clean up must not keep the others from doing so.
    }

    verrouiller();
    const bool agrandie = liste.size() > tailleApres;
    deverrouiller();
    // A Finaliser that keeps registering new classes would otherwise never let the run end.
    if (agrandie && ++toursCroissants > TClasseFinalisable::MaxToursCroissants) return;
  }
}

}  // namespace

void TClasseFinalisable::EnregistrerFinalisation(TypeClasseFinalisable AClasse,
                                                 TypeGenreClasseFinalisable AGenre) {
  if (AGenre == cfFinalisationThread) {
    ListeThread().push_back(AClasse);
    return;
  }
  std::lock_guard<std::mutex> g(VerrouListes());
  (AGenre == cfFinalisationPrecoce ? ListePrecoce() : ListeTardive()).push_back(AClasse);
}

void TClasseFinalisable::FinaliserTout(TypeGenreClasseFinalisable AGenre) {
  switch (AGenre) {
    case cfFinalisationPrecoce:
      ExecuterListe(ListePrecoce(), true);
      ExecuterListe(ListeThread(), false);
      break;
    case cfFinalisationTardive:
      ExecuterListe(ListePrecoce(), true);
      ExecuterListe(ListeThread(), false);
      ExecuterListe(ListeTardive(), true);
      break;
    case cfFinalisationThread:
      ExecuterListe(ListeThread(), false);
      break;
  }
}

void TClasseFinalisable::TerminerFinalisations() {
  if (FinalisationsTerminees) return;
  FinalisationsTerminees = true;
  FinaliserTout(cfFinalisationTardive);
  std::lock_guard<std::mutex> g(VerrouListes());
  TypeClassesFinalisables().swap(ListePrecoce());
  TypeClassesFinalisables().swap(ListeTardive());
  TypeClassesFinalisables().swap(ListeThread());
}

int TClasseFinalisable::NombreEnAttente(TypeGenreClasseFinalisable AGenre) {
  if (AGenre == cfFinalisationThread) return static_cast<int>(ListeThread().size());
  std::lock_guard<std::mutex> g(VerrouListes());
  return static_cast<int>(
      (AGenre == cfFinalisationPrecoce ? ListePrecoce() : ListeTardive()).size());
}
