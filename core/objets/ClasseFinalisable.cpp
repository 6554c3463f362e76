#include "core/objets/ClasseFinalisable.h"

#include "platform/base/AnalyseThreads.h"

namespace {

// Registrations normally come from the main thread, but a singleton first used by a worker
// registers from there; the lock covers only the list itself, never a running Finaliser.
TMutex &VerrouListes() {
  static TMutex m;
  return m;
}

// The body under the lock when there is one (the thread's own list has none).
template <class TCorps>
auto SousVerrou(TMutex *verrou, TCorps corps) {
  if (!verrou) return corps();
  TVerrou g(*verrou);
  return corps();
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
  TMutex *verrou = partagee ? &VerrouListes() : nullptr;
  int toursCroissants = 0;
  for (;;) {
    TypeClasseFinalisable classe;
    std::size_t tailleApres = 0;
    const bool vide = SousVerrou(verrou, [&] {
      if (liste.empty()) return true;
      classe = liste.back();
      liste.pop_back();
      tailleApres = liste.size();
      return false;
    });
    if (vide) return;

    try {
      if (classe) classe();
    } catch (...) {
      // One singleton failing to clean up must not keep the others from doing so.
    }

    const bool agrandie = SousVerrou(verrou, [&] { return liste.size() > tailleApres; });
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
  TVerrou g(VerrouListes());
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
  TVerrou g(VerrouListes());
  TypeClassesFinalisables().swap(ListePrecoce());
  TypeClassesFinalisables().swap(ListeTardive());
  TypeClassesFinalisables().swap(ListeThread());
}

int TClasseFinalisable::NombreEnAttente(TypeGenreClasseFinalisable AGenre) {
  if (AGenre == cfFinalisationThread) return static_cast<int>(ListeThread().size());
  TVerrou g(VerrouListes());
  return static_cast<int>(
      (AGenre == cfFinalisationPrecoce ? ListePrecoce() : ListeTardive()).size());
}
