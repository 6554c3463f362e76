#include "listgrid/xi/memoire/AllocateurParBloc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(AllocateurParBloc_RS_ExtensionTardive,
               u"Impossible d'agrandir les éléments d'un allocateur qui a déjà alloué !");
RESOURCESTRING(AllocateurParBloc_RS_ElementEtranger,
               u"Élément libéré qui n'est pas alloué par cet allocateur !");

static_assert(sizeof(TypeBlocMemoire) % TAllocateurParBloc::AlignementElement == 0);
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= TAllocateurParBloc::AlignementElement);

namespace {
// Element sizes are kept a multiple of the alignment so that every element of a block is aligned.
int32_t Arrondir(int32_t taille) {
  constexpr int32_t a = TAllocateurParBloc::AlignementElement;
  return (taille + a - 1) / a * a;
}
}  // namespace

TAllocateurParBloc::TAllocateurParBloc(int32_t ATailleBloc, int32_t ANbElementsPremierBloc,
                                       std::size_t AOctetsBlocMax)
    : FTailleBloc(
          Arrondir(ATailleBloc < int32_t(sizeof(void *)) ? int32_t(sizeof(void *)) : ATailleBloc)),
      FNbElementsProchaineAlloc(ANbElementsPremierBloc < 1 ? 1 : ANbElementsPremierBloc),
      FOctetsBlocMax(AOctetsBlocMax) {}

TAllocateurParBloc::~TAllocateurParBloc() {
  TAllocateurParBloc::Clear();
}

int32_t TAllocateurParBloc::EtendreBloc(int32_t ATaille) {
  if (FDernierBloc || FBlocsReserve) throw EInvalidOperation(AllocateurParBloc_RS_ExtensionTardive);
  int32_t ancienne = FTailleBloc;
  FTailleBloc = Arrondir(FTailleBloc + ATaille);
  return ancienne;
}

void TAllocateurParBloc::ElementEtranger() {
  throw EInvalidPointer(AllocateurParBloc_RS_ElementEtranger);
}

void TAllocateurParBloc::NouveauBloc() {
  TypeBlocMemoire *bloc = FBlocsReserve;
  int32_t n;
  if (bloc) {
    // Obtained before and given back by RendreDepuis, still poisoned: the same blocks in the
    // same order, so the growth goes on as it did.
    FBlocsReserve = bloc->BlocPrecedent;
    n = bloc->NbElems;
  } else {
    n = FNbElementsProchaineAlloc;
    std::size_t octets = sizeof(TypeBlocMemoire) + std::size_t(FTailleBloc) * std::size_t(n);
    bloc = static_cast<TypeBlocMemoire *>(::operator new(octets));
    bloc->Adresse = bloc + 1;
    bloc->NbElems = n;
    octetsObtenus_ += octets;
  }
  bloc->BlocPrecedent = FDernierBloc;
  FDernierBloc = bloc;
  FAddrElementLibre = static_cast<std::byte *>(bloc->Adresse);
  FNbElemsAvantNouvelleAlloc = n;
  // Growth stops at blocks of FOctetsBlocMax: the part of the last block not yet handed out is
  // then a small share of what a large store holds, where it would be up to a third of it.
  const int32_t plafond = std::max(n, int32_t(FOctetsBlocMax / std::size_t(FTailleBloc)));
  FNbElementsProchaineAlloc = std::min(n + n / 2 + 1, plafond);
  // Never handed out yet: nobody may read it.
  ASAN_POISON_MEMORY_REGION(bloc->Adresse, std::size_t(FTailleBloc) * std::size_t(n));
}

bool TAllocateurParBloc::RendrePossible(const TPositionAllocateur &APosition,
                                        int32_t ANbRendus) const {
  if (APosition.Generation != generation_ || APosition.Recyclage != nullptr ||
      FNbElemsAlloues - ANbRendus != APosition.NbElemsAlloues)
    return false;
  // The block of the position must still be in the chain: one taken before an earlier
  // RendreDepuis to an older position may be in the reserve now.
  const TypeBlocMemoire *bloc = FDernierBloc;
  while (bloc != APosition.Bloc) {
    if (!bloc) return false;
    bloc = bloc->BlocPrecedent;
  }
  return bloc != FDernierBloc || APosition.ElementLibre <= FAddrElementLibre;
}

bool TAllocateurParBloc::RendreDepuis(const TPositionAllocateur &APosition, int32_t ANbRendus) {
  if (!RendrePossible(APosition, ANbRendus)) return false;
  // The blocks obtained since go to the reserve, the oldest on top: it is the next one needed.
  while (FDernierBloc != APosition.Bloc) {
    TypeBlocMemoire *b = FDernierBloc;
    FDernierBloc = b->BlocPrecedent;
    ASAN_POISON_MEMORY_REGION(b->Adresse, std::size_t(FTailleBloc) * std::size_t(b->NbElems));
    b->BlocPrecedent = FBlocsReserve;
    FBlocsReserve = b;
  }
  FAddrElementLibre = const_cast<std::byte *>(APosition.ElementLibre);
  FNbElemsAvantNouvelleAlloc = APosition.NbElemsAvantNouvelleAlloc;
  FNbElementsProchaineAlloc = APosition.NbElementsProchaineAlloc;
  FAddrRecyclage = nullptr;
  FNbElemsAlloues = APosition.NbElemsAlloues;
  if (FAddrElementLibre)
    ASAN_POISON_MEMORY_REGION(FAddrElementLibre,
                              std::size_t(FTailleBloc) * std::size_t(FNbElemsAvantNouvelleAlloc));
  return true;
}

void TAllocateurParBloc::Recommencer() {
  if (FNbElemsAlloues != 0 || !FDernierBloc) return;
  TPositionAllocateur debut = Position();
  debut.Bloc = nullptr;
  debut.ElementLibre = nullptr;
  debut.Recyclage = nullptr;
  debut.NbElemsAvantNouvelleAlloc = 0;
  const TypeBlocMemoire *premier = FDernierBloc;
  while (premier->BlocPrecedent) premier = premier->BlocPrecedent;
  debut.NbElementsProchaineAlloc = premier->NbElems;
  // Nothing is handed out: all of it is back since the allocator's start.
  RendreDepuis(debut, 0);
}

void TAllocateurParBloc::Clear() {
  // The next block has the size of the oldest: the chain's last one, or the reserve's top when
  // every block went back to it.
  const TypeBlocMemoire *premier = FBlocsReserve;
  for (const TypeBlocMemoire *b = FDernierBloc; b; b = b->BlocPrecedent) premier = b;
  if (premier) FNbElementsProchaineAlloc = premier->NbElems;
  for (TypeBlocMemoire **chaine : {&FDernierBloc, &FBlocsReserve}) {
    while (TypeBlocMemoire *bloc = *chaine) {
      *chaine = bloc->BlocPrecedent;
      ASAN_UNPOISON_MEMORY_REGION(bloc->Adresse,
                                  std::size_t(FTailleBloc) * std::size_t(bloc->NbElems));
      ::operator delete(bloc);
    }
  }
  ++generation_;
  FAddrRecyclage = nullptr;
  FAddrElementLibre = nullptr;
  FNbElemsAvantNouvelleAlloc = 0;
  FNbElemsAlloues = 0;
  octetsObtenus_ = 0;
}

void *TAllocNodes::ZeroAlloc() {
  void *e = Allouer();
  std::memset(e, 0, std::size_t(FTailleBloc));
  return e;
}
