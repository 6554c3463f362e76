// Compiled by tests/support/verifier-analyse-threads.sh with clang's thread-safety analysis, never
// linked: as it stands every access holds what guards it and it compiles; each FAUTE_* define
// plants one access that does not, which must fail the build.
#include "platform/base/AnalyseThreads.h"
#include "platform/base/VerificateurThread.h"

namespace {

struct TPartage {
  TMutex M;
  int Etat VELMO_GUARDED_BY(M) = 0;
  int *Tampon VELMO_PT_GUARDED_BY(M) = nullptr;
  // Touched by the worker thread only.
  TVerificateurThread Travailleur;
  int Local VELMO_GUARDED_BY(Travailleur) = 0;

  void Modifier() VELMO_REQUIRES(M) { ++Etat; }
};

void Appelant(TPartage &p) {
#ifdef FAUTE_ECRITURE_SANS_VERROU
  p.Etat = 1;
#endif
#ifdef FAUTE_LECTURE_SANS_VERROU
  if (p.Etat > 0) return;
#endif
#ifdef FAUTE_POINTE_SANS_VERROU
  *p.Tampon = 1;
#endif
#ifdef FAUTE_APPEL_SANS_VERROU
  p.Modifier();
#endif
#ifdef FAUTE_VERROU_RELACHE
  TVerrouUnique l(p.M);
  l.Deverrouiller();
  p.Etat = 1;
#else
  {
    TVerrou l(p.M);
    p.Etat = 1;
    *p.Tampon = 2;
    p.Modifier();
  }
  TVerrouUnique u(p.M);
  p.Etat = 2;
  u.Deverrouiller();
  u.Verrouiller();
  p.Etat = 3;
#endif
}

void Travailleur(TPartage &p) {
#ifdef FAUTE_HORS_DE_SON_THREAD
  ++p.Local;
#else
  VELMO_VERIFIER_THREAD(p.Travailleur);
  ++p.Local;
#endif
}

// A table read by many threads at once and written by one, and a count kept under a mutex the
// same thread may take again.
struct TLue {
  TMutexPartage M;
  int Valeur VELMO_GUARDED_BY(M) = 0;
  TMutexRecursif R;
  int Compte VELMO_GUARDED_BY(R) = 0;
};

int Lecteur(TLue &t) {
#ifdef FAUTE_ECRITURE_EN_LECTURE
  TVerrouPartage l(t.M);
  t.Valeur = 1;
  return 0;
#elif defined(FAUTE_LECTURE_PARTAGEE_SANS_VERROU)
  return t.Valeur;
#elif defined(FAUTE_RECURSIF_SANS_VERROU)
  return ++t.Compte;
#else
  {
    TVerrouExclusif e(t.M);
    t.Valeur = 1;
  }
  {
    TVerrouRecursif r(t.R);
    ++t.Compte;
  }
  TVerrouPartage l(t.M);
  return t.Valeur;
#endif
}

}  // namespace

void Utiliser(TPartage &p, TLue &t) {
  Appelant(p);
  Travailleur(p);
  Lecteur(t);
}
