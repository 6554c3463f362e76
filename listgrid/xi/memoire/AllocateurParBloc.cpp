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
  if (FDernierBloc) throw EInvalidOperation(AllocateurParBloc_RS_ExtensionTardive);
  int32_t ancienne = FTailleBloc;
  FTailleBloc = Arrondir(FTailleBloc + ATaille);
  return ancienne;
}

void TAllocateurParBloc::ElementEtranger() {
  throw EInvalidPointer(AllocateurParBloc_RS_ElementEtranger);
}

void TAllocateurParBloc::NouveauBloc() {
  int32_t n = FNbElementsProchaineAlloc;
  std::size_t octets = sizeof(TypeBlocMemoire) + std::size_t(FTailleBloc) * std::size_t(n);
  auto *bloc = static_cast<TypeBlocMemoire *>(::operator new(octets));
  bloc->Adresse = bloc + 1;
  bloc->NbElems = n;
  bloc->BlocPrecedent = FDernierBloc;
  FDernierBloc = bloc;
  octetsObtenus_ += octets;
  FAddrElementLibre = static_cast<std::byte *>(bloc->Adresse);
  FNbElemsAvantNouvelleAlloc = n;
  // Growth stops at blocks of FOctetsBlocMax: the part of the last block not yet handed out is
  // then a small share of what a large store holds, where it would be up to a third of it.
  const int32_t plafond = std::max(n, int32_t(FOctetsBlocMax / std::size_t(FTailleBloc)));
  FNbElementsProchaineAlloc = std::min(n + n / 2 + 1, plafond);
  // Never handed out yet: nobody may read it.
  ASAN_POISON_MEMORY_REGION(bloc->Adresse, std::size_t(FTailleBloc) * std::size_t(n));
}

void TAllocateurParBloc::Clear() {
  while (FDernierBloc) {
    TypeBlocMemoire *bloc = FDernierBloc;
    FDernierBloc = bloc->BlocPrecedent;
    FNbElementsProchaineAlloc = bloc->NbElems;
    ASAN_UNPOISON_MEMORY_REGION(bloc->Adresse,
                                std::size_t(FTailleBloc) * std::size_t(bloc->NbElems));
    ::operator delete(bloc);
  }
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
