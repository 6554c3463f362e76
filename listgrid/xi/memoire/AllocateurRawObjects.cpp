/*
 * Builds objects in place inside elements of the base allocator and destroys them singly or all
 * together. When destruction matters, the constructor reserves an owner slot that Allouer fills
 * and Liberer clears, and the sweep over the blocks reads it to find the live objects. Clearing
 * therefore destroys first and frees the blocks afterwards.
 */
#include "listgrid/xi/memoire/AllocateurRawObjects.h"

#include <cstring>

#include "platform/base/ALaSortie.h"

TAllocateurRawObjects::TAllocateurRawObjects(const TClasseAllouable &AClass,
                                             int32_t ATailleBlocInitial,
                                             bool ADestructeurNecessaire)
    : TAllocateurParBloc(AClass.Taille, ATailleBlocInitial),
      FClass(AClass),
      FDestructeurNecessaire(ADestructeurNecessaire),
      FCleanupNecessaire(AClass.NettoyageNecessaire) {
  // With 16-byte alignment and 8-byte pointers, a 40-byte class gets its slot at offset 48 and
  // elements of 64 bytes.
  if ((FDestructeurNecessaire || FCleanupNecessaire) && FOffsetOwner == 0)
    FOffsetOwner = EtendreBloc(int32_t(sizeof(void *)));
}

TAllocateurRawObjects::~TAllocateurRawObjects() {
  // The base destructor only frees blocks, so live objects must be destroyed here, while FClass
  // still exists.
  TAllocateurRawObjects::Clear();
}

void *TAllocateurRawObjects::AllouerObjet() {
  void *e = Allouer();
  std::memset(e, 0, std::size_t(FClass.Taille));
  if (FClass.Construire) {
    // If the constructor throws, this guard gives the element back; release disarms it once the
    // object is built.
    auto liberer = ALaSortie([this, e] { Liberer(e); });
    FClass.Construire(e);
    liberer.release();
  }
  return e;
}

void TAllocateurRawObjects::DetruireObjet(void *AObjet) {
  if (FDestructeurNecessaire || FCleanupNecessaire) {
    FClass.Detruire(AObjet);
    // The destructor of a class that knows its allocator may have given the element back.
    if (!EstPossede(AObjet)) return;
  }
  Liberer(AObjet);
}

void TAllocateurRawObjects::DetruireTousLesObjets() {
  if (!FDernierBloc || FOffsetOwner == 0) return;
  for (TypeBlocMemoire *bloc = FDernierBloc; bloc; bloc = bloc->BlocPrecedent) {
    // In the current block, only the elements handed out at least once.
    int32_t n = bloc == FDernierBloc ? bloc->NbElems - FNbElemsAvantNouvelleAlloc : bloc->NbElems;
    auto *e = static_cast<std::byte *>(bloc->Adresse);
    for (int32_t i = 0; i < n; ++i, e += FTailleBloc)
      if (EstPossede(e)) DetruireObjet(e);
  }
}

void TAllocateurRawObjects::Clear() {
  if (FNbElemsAlloues > 0 && (FDestructeurNecessaire || FCleanupNecessaire))
    DetruireTousLesObjets();
  TAllocateurParBloc::Clear();
}
