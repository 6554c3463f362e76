// The small intrusive queue of the framework: each element carries its own link, so queuing and
// handing over a whole queue never allocate. Despite its name it is first in, first out.
// It has no lock: the queues that cross threads are guarded by their owners.
#pragma once

class TObjetEmpilable {
 public:
  TObjetEmpilable() = default;
  TObjetEmpilable(const TObjetEmpilable &) = delete;
  TObjetEmpilable &operator=(const TObjetEmpilable &) = delete;
  virtual ~TObjetEmpilable() = default;

  TObjetEmpilable *GetSuivant() const { return FSuivant; }

 private:
  friend class TPileObjetsEmpilables;
  TObjetEmpilable *FSuivant = nullptr;  // nil at the tail and outside any queue
};

class TPileObjetsEmpilables {
 public:
  TPileObjetsEmpilables() = default;
  TPileObjetsEmpilables(const TPileObjetsEmpilables &) = delete;
  TPileObjetsEmpilables &operator=(const TPileObjetsEmpilables &) = delete;
  // Destroys the elements still queued.
  ~TPileObjetsEmpilables();

  // Appends at the tail; nil is ignored.
  void Empiler(TObjetEmpilable *AObjetEmpilable);
  // Takes the head, unless the queue is empty or its head is APasLui (then nothing changes).
  bool TryDepiler(TObjetEmpilable *&AObjetEmpilable, TObjetEmpilable *APasLui = nullptr);
  // Forgets every element, destroying them head first when asked.
  void Vider(bool ADetruireObjets);
  bool EstVide() const { return FPremierObjetEmpilable == nullptr; }
  // Moves the whole content of APile to the tail of this queue in constant time.
  void TransfererDepuis(TPileObjetsEmpilables &APile);

 private:
  TObjetEmpilable *FPremierObjetEmpilable = nullptr;
  TObjetEmpilable *FDernierObjetEmpilable = nullptr;
};
