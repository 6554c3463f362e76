// Block allocators: fixed-size elements carved from blocks obtained in growing batches, released
// elements kept on a free list threaded through themselves, all memory given back at once. The
// store takes its many small records (tree nodes, journal operations, articles) from them.
// Single-threaded, no lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include <sanitizer/asan_interface.h>

// The header at the start of every block, followed directly by the elements.
struct alignas(std::max_align_t) TypeBlocMemoire {
  void *Adresse;  // the first element, that is this header's end
  int32_t NbElems;
  TypeBlocMemoire *BlocPrecedent;
};

// Where an allocator stood: what RendreDepuis goes back to.
struct TPositionAllocateur {
  const TypeBlocMemoire *Bloc = nullptr;
  const std::byte *ElementLibre = nullptr;
  const std::byte *Recyclage = nullptr;
  int32_t NbElemsAlloues = 0;
  int32_t NbElemsAvantNouvelleAlloc = 0;
  int32_t NbElementsProchaineAlloc = 0;
  uint32_t Generation = 0;
};

class TAllocateurParBloc {
 public:
  // Every element starts on this boundary, so that any record may live in one.
  static constexpr int32_t AlignementElement = alignof(std::max_align_t);
  // Blocks grow by half plus one element up to about this size, then keep it.
  static constexpr std::size_t OctetsBlocMax = std::size_t(1) << 20;

  // Nothing is obtained before the first allocation. AOctetsBlocMax: where the blocks' growth
  // stops (a first block larger than it keeps its size).
  TAllocateurParBloc(int32_t ATailleBloc, int32_t ANbElementsPremierBloc,
                     std::size_t AOctetsBlocMax = OctetsBlocMax);
  virtual ~TAllocateurParBloc();
  TAllocateurParBloc(const TAllocateurParBloc &) = delete;
  TAllocateurParBloc &operator=(const TAllocateurParBloc &) = delete;

  // Grows the element by ATaille bytes and answers the former size, the offset of the added
  // space. Raises EInvalidOperation once a block exists (the elements handed out are too small).
  int32_t EtendreBloc(int32_t ATaille);

  // One element, contents not cleared.
  void *Allouer() {
    std::byte *e;
    if (FAddrRecyclage) {
      e = FAddrRecyclage;
      ASAN_UNPOISON_MEMORY_REGION(e, ZoneEmpoisonnee());
      FAddrRecyclage = *reinterpret_cast<std::byte **>(e);
    } else {
      if (FNbElemsAvantNouvelleAlloc == 0) NouveauBloc();
      e = FAddrElementLibre;
      ASAN_UNPOISON_MEMORY_REGION(e, FTailleBloc);
      FAddrElementLibre += FTailleBloc;
      --FNbElemsAvantNouvelleAlloc;
    }
    ++FNbElemsAlloues;
    if (FOffsetOwner) *reinterpret_cast<TAllocateurParBloc **>(e + FOffsetOwner) = this;
    return e;
  }

  // Takes an element back; it is the next one handed out. With an owner slot, an element that
  // is not handed out (released twice, or foreign) raises EInvalidPointer instead of corrupting
  // the free list.
  void Liberer(void *AElement) {
    auto *e = static_cast<std::byte *>(AElement);
    if (FOffsetOwner) {
      auto &owner = *reinterpret_cast<TAllocateurParBloc **>(e + FOffsetOwner);
      if (owner != this) ElementEtranger();
      owner = nullptr;
    }
    *reinterpret_cast<std::byte **>(e) = FAddrRecyclage;
    FAddrRecyclage = e;
    --FNbElemsAlloues;
    ASAN_POISON_MEMORY_REGION(e, ZoneEmpoisonnee());
  }

  // Gives every block back; the next block has the first block's size again.
  virtual void Clear();

  // Where the allocator stands now, for RendreDepuis.
  TPositionAllocateur Position() const {
    return {FDernierBloc,    FAddrElementLibre,          FAddrRecyclage,
            FNbElemsAlloues, FNbElemsAvantNouvelleAlloc, FNbElementsProchaineAlloc,
            generation_};
  }
  // Takes back at once, without writing to any of them, the ANbRendus elements still handed out
  // of those handed out since APosition, when they are all of them: the free list was empty at
  // APosition, so every element handed out since came from the blocks' unused ends, and none handed
  // out before has been released since. The allocator then hands out the same elements again in
  // the same order; the blocks obtained since are kept for it. Answers false, changing nothing,
  // when that cannot be told (the elements are then released one by one).
  bool RendreDepuis(const TPositionAllocateur &APosition, int32_t ANbRendus);
  // Whether RendreDepuis would take them back: a caller that must still read the elements
  // releases them as it goes when it would not.
  bool RendrePossible(const TPositionAllocateur &APosition, int32_t ANbRendus) const;
  // With nothing handed out: forgets the free list, every block kept, so that the elements come
  // in block order again and a position taken next allows RendreDepuis.
  void Recommencer();

  int32_t NbElemsAlloues() const { return FNbElemsAlloues; }
  int32_t TailleBloc() const { return FTailleBloc; }
  int32_t OffsetOwner() const { return FOffsetOwner; }
  int32_t NbElementsProchaineAlloc() const { return FNbElementsProchaineAlloc; }
  const TypeBlocMemoire *DernierBloc() const { return FDernierBloc; }
  // Bytes obtained from the memory manager (headers included).
  std::size_t OctetsObtenus() const { return octetsObtenus_; }
  // Whether the owner slot of an element holds an allocator (the element is handed out).
  bool EstPossede(const void *AElement) const {
    return *reinterpret_cast<TAllocateurParBloc *const *>(static_cast<const std::byte *>(AElement) +
                                                          FOffsetOwner) != nullptr;
  }

 protected:
  // The bytes of a released element that nobody may touch: all but the owner slot, which
  // DetruireTousLesObjets reads on every element.
  int32_t ZoneEmpoisonnee() const { return FOffsetOwner ? FOffsetOwner : FTailleBloc; }
  void NouveauBloc();
  [[noreturn]] static void ElementEtranger();

  TypeBlocMemoire *FDernierBloc = nullptr;
  // Blocks given back by RendreDepuis, the next to be handed out first (linked by BlocPrecedent).
  TypeBlocMemoire *FBlocsReserve = nullptr;
  int32_t FNbElemsAlloues = 0;
  int32_t FTailleBloc;
  int32_t FOffsetOwner = 0;
  int32_t FNbElementsProchaineAlloc;
  int32_t FNbElemsAvantNouvelleAlloc = 0;
  std::size_t FOctetsBlocMax;
  std::byte *FAddrRecyclage = nullptr;
  std::byte *FAddrElementLibre = nullptr;

 private:
  std::size_t octetsObtenus_ = 0;
  // Changed by Clear: a position taken before names blocks that are gone.
  uint32_t generation_ = 0;
};

// Nodes of the B+ tree: elements handed out cleared.
class TAllocNodes : public TAllocateurParBloc {
 public:
  using TAllocateurParBloc::TAllocateurParBloc;
  void *ZeroAlloc();
};
