// Which articles an index holds, and how: the declaration of an index answers, for an article's
// content, whether the article is left out, held under a key that must be unique, or held with
// equal keys allowed. The two plain declarations hold every article; the Boolean-field filter
// holds the articles whose flag has one value.
#pragma once
#include <cstddef>
#include <cstdint>

enum TypeModeIndexation : uint8_t {
  modeNonIndexe = 0,  // not in the index
  modeUnique = 1,     // its key must differ from that of every other modeUnique article
  modeNonUnique = 2,  // equal keys allowed
};

// The object a declaration reads its settings from; the index that uses it owns it.
class TFiltreIndex {
 public:
  virtual ~TFiltreIndex() = default;
};

// A declaration: a function of its object and an article's content (a plain function pointer, so
// that the index can tell the two plain declarations apart and call it without indirection).
struct TDeclarationIndex {
  using TFonction = TypeModeIndexation (*)(const TFiltreIndex *AObjet, const void *AContenu);
  TFonction FFonction = nullptr;
  const TFiltreIndex *FObjet = nullptr;

  TypeModeIndexation operator()(const void *AContenu) const { return FFonction(FObjet, AContenu); }
};

struct TAuxDeclIndex {
  static TypeModeIndexation DeclIndexUnique(const TFiltreIndex *, const void *) {
    return modeUnique;
  }
  static TypeModeIndexation DeclIndexNonUnique(const TFiltreIndex *, const void *) {
    return modeNonUnique;
  }
  // One of the two above: every article is held, under the same mode.
  static bool EstSimple(const TDeclarationIndex &ADeclaration) {
    return ADeclaration.FFonction == &DeclIndexUnique ||
           ADeclaration.FFonction == &DeclIndexNonUnique;
  }
};

// The mode of an article by the value of one of its Boolean fields.
class TFiltreChampBool : public TFiltreIndex {
 public:
  TFiltreChampBool(std::size_t AOffset, TypeModeIndexation ASiFaux, TypeModeIndexation ASiVrai)
      : FOffset(AOffset), FVals{ASiFaux, ASiVrai} {}

  TypeModeIndexation Filtrer(const void *AContenu) const {
    // Any byte but 0 is True, as the field's own reading has it.
    return FVals[static_cast<const unsigned char *>(AContenu)[FOffset] != 0 ? 1 : 0];
  }
  // The declaration function whose object is a TFiltreChampBool.
  static TypeModeIndexation Declaration(const TFiltreIndex *AObjet, const void *AContenu) {
    return static_cast<const TFiltreChampBool *>(AObjet)->Filtrer(AContenu);
  }

  std::size_t FOffset;
  TypeModeIndexation FVals[2];  // for False, for True
};
