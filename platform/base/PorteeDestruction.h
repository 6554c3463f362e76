// The destruction of a component as a scope of the calling thread, which the main loop refuses
// (debug builds). A component's destructor must not turn the main loop: a handler run from there
// meets objects half destroyed, or frees one a second time. Every delete of a component of the
// class library enters the scope around the destructors (platform/vcl/classes/Classes.h), and
// every turn of the main thread's loop checks it (CreerApplicationQt and TApplication's loop in
// platform/vcl/boucle/Forms.h): a turn from inside stops the process, naming the component whose
// destructor was running. Release builds keep no state and check nothing.
#pragma once

class TPorteeDestruction {
 public:
  // AQuoi: the type of what is destroyed (std::type_info::name()), kept as given and named by the
  // check.
  explicit TPorteeDestruction(const char *AQuoi);
  ~TPorteeDestruction();
  TPorteeDestruction(const TPorteeDestruction &) = delete;
  TPorteeDestruction &operator=(const TPorteeDestruction &) = delete;

 private:
#ifndef NDEBUG
  friend void VerifierHorsDestruction(const char *fichier, int ligne);
  const char *FQuoi;
  // The scope this one is nested in: a destructor that frees other components nests scopes.
  const TPorteeDestruction *FEnglobante;
#endif
};

// Stops the process (debug builds) when the calling thread is inside a destruction scope, with
// the file and line of the check, the component whose destructor was running and, when another
// one's destruction freed it, the outermost.
void VerifierHorsDestruction(const char *fichier, int ligne);
#define VELMO_VERIFIER_HORS_DESTRUCTION() VerifierHorsDestruction(__FILE__, __LINE__)

#ifdef NDEBUG
inline TPorteeDestruction::TPorteeDestruction(const char *) {}
inline TPorteeDestruction::~TPorteeDestruction() = default;
inline void VerifierHorsDestruction(const char *, int) {}
#endif
