// Objects of one class allocated inside block-allocator elements and destroyed correctly: an
// element is built by the class's default constructor in place, destroyed by an explicit call of
// its destructor, and everything still alive is destroyed when the allocator is cleared.
#pragma once
#include <new>
#include <type_traits>

#include "listgrid/xi/memoire/AllocateurParBloc.h"
#include "platform/rtti/Classe.h"

// What the allocator needs of a class: the registered class reference (nil when the class is not
// registered), the instance size, and building and destroying an instance in place.
struct TClasseAllouable {
  TClass Classe = nullptr;
  int32_t Taille = 0;
  void (*Construire)(void *) = nullptr;
  void (*Detruire)(void *) = nullptr;
  // The instance owns something (strings, interfaces, arrays) that only its destructor gives back.
  bool NettoyageNecessaire = false;
};

template <class T>
TClasseAllouable ClasseAllouable() {
  static_assert(alignof(T) <= TAllocateurParBloc::AlignementElement);
  TClasseAllouable c;
  c.Classe = ClasseDe<T>();
  c.Taille = int32_t(sizeof(T));
  c.Construire = [](void *p) { ::new (p) T(); };
  c.Detruire = [](void *p) { static_cast<T *>(p)->~T(); };
  c.NettoyageNecessaire = !std::is_trivially_destructible_v<T>;
  return c;
}

class TAllocateurRawObjects : public TAllocateurParBloc {
 public:
  // With ADestructeurNecessaire or a class that needs its clean-up, each element gets an owner
  // slot, so that the live objects can be told from the released ones.
  TAllocateurRawObjects(const TClasseAllouable &AClass, int32_t ATailleBlocInitial,
                        bool ADestructeurNecessaire);
  ~TAllocateurRawObjects() override;

  // A fresh instance (zero-filled storage, then the default constructor).
  virtual void *AllouerObjet();
  template <class T>
  T *AllouerObjet() {
    return static_cast<T *>(AllouerObjet());
  }
  // Destroys one object and takes its element back, unless its destructor already gave the
  // element back (its owner slot is then nil).
  virtual void DetruireObjet(void *AObjet);
  // Destroys every live object: only elements ever handed out whose owner slot is set.
  void DetruireTousLesObjets();
  void Clear() override;
  // RendreDepuis and RendrePossible for objects that need no destructor; the others are
  // destroyed one by one.
  bool RendreObjetsDepuis(const TPositionAllocateur &APosition, int32_t ANbRendus) {
    return SansDestruction() && RendreDepuis(APosition, ANbRendus);
  }
  bool RendreObjetsPossible(const TPositionAllocateur &APosition, int32_t ANbRendus) const {
    return SansDestruction() && RendrePossible(APosition, ANbRendus);
  }
  bool SansDestruction() const { return !FDestructeurNecessaire && !FCleanupNecessaire; }

  const TClasseAllouable &Classe() const { return FClass; }
  bool DestructeurNecessaire() const { return FDestructeurNecessaire; }
  bool CleanupNecessaire() const { return FCleanupNecessaire; }

 protected:
  TClasseAllouable FClass;
  bool FDestructeurNecessaire;
  bool FCleanupNecessaire;
};
