// The articles of the object store: the base every article object starts with (its transaction
// mark, its number, the article a backup copy saves), the typed article whose content is a
// record T, the description of T that the store works from (where the content lies, its size,
// how to copy and clear it), the allocators articles and buffers come from, and the list of
// article slots that takes part in the store's transactions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "listgrid/xi/journal/CollectionTransactionnelle.h"
#include "listgrid/xi/memoire/AllocateurRawObjects.h"
#include "platform/rtti/TypeInfo.h"

// The marks an article goes through (a transaction's stamp s gives s + 1 and s + 2).
namespace marques_xi {
constexpr int32_t HorsTransaction = 0;  // created outside any transaction
constexpr int32_t Valide = -2;          // its creating transactions are all committed
constexpr int32_t Detruit = -1;
}  // namespace marques_xi

struct TArticleXi_ {
  int32_t FMarque = marques_xi::HorsTransaction;
  int32_t FNumero = 0;
  TArticleXi_ *FOriginal = nullptr;  // a backup copy's article
};

// How the store reads, copies and clears the contents of its articles, as one block.
struct TDescriptionArticlesXi {
  const TTypeInfo *FTypeInfo = nullptr;
  bool FContenuGere = false;  // the content owns strings, arrays or interfaces
  bool FDestructeurNecessaire = false;
  int32_t FOffsetContenu = 0;  // from the start of the article object
  int32_t FTailleContenu = 0;
  void (*FCopierContenu)(void *ADestination, const void *ASource) = nullptr;
  void (*FViderContenu)(void *AContenu) = nullptr;  // back to the empty content
  TClasseAllouable FClasseArticle;                  // for the store's article allocators

  void *Contenu(TArticleXi_ *AArticle) const {
    return reinterpret_cast<std::byte *>(AArticle) + FOffsetContenu;
  }
  const void *Contenu(const TArticleXi_ *AArticle) const {
    return reinterpret_cast<const std::byte *>(AArticle) + FOffsetContenu;
  }
};

// An article whose content is a T (a described record type).
template <class T>
struct TArticle : TArticleXi_ {
  T FContenu{};

  static TDescriptionArticlesXi Description() {
    TDescriptionArticlesXi d;
    d.FTypeInfo = TypeInfo<T>();
    d.FContenuGere = !std::is_trivially_copyable_v<T>;
    {
      // Measured on an instance: a class with a base and fields of its own has no offsetof.
      const TArticle modele{};
      d.FOffsetContenu =
          int32_t(reinterpret_cast<const std::byte *>(&modele.FContenu) -
                  reinterpret_cast<const std::byte *>(static_cast<const TArticleXi_ *>(&modele)));
    }
    d.FTailleContenu = int32_t(sizeof(T));
    if constexpr (std::is_trivially_copyable_v<T>) {
      d.FCopierContenu = [](void *dst, const void *src) { std::memcpy(dst, src, sizeof(T)); };
      d.FViderContenu = [](void *c) { std::memset(c, 0, sizeof(T)); };
    } else {
      // Through the type description: the record's own assignment and empty value.
      d.FCopierContenu = [](void *dst, const void *src) { CopierValeur(TypeInfo<T>(), dst, src); };
      d.FViderContenu = [](void *c) { ViderValeur(TypeInfo<T>(), c); };
    }
    d.FClasseArticle = ClasseAllouableArticle();
    return d;
  }

 private:
  static TClasseAllouable ClasseAllouableArticle() {
    static_assert(alignof(TArticle) <= TAllocateurParBloc::AlignementElement);
    TClasseAllouable c;
    c.Taille = int32_t(sizeof(TArticle));
    c.Construire = [](void *p) { ::new (p) TArticle(); };
    c.Detruire = [](void *p) { static_cast<TArticle *>(p)->~TArticle(); };
    c.NettoyageNecessaire = !std::is_trivially_destructible_v<TArticle>;
    return c;
  }
};

// Articles, in blocks of 10.
class TAllocateurArticlesXi final : public TAllocateurRawObjects {
 public:
  explicit TAllocateurArticlesXi(const TDescriptionArticlesXi &ADescription)
      : TAllocateurRawObjects(ADescription.FClasseArticle, 10,
                              ADescription.FDestructeurNecessaire) {}
};

// Backup copies of changed articles, in blocks of 5.
class TAllocateurBackups final : public TAllocateurRawObjects {
 public:
  explicit TAllocateurBackups(const TDescriptionArticlesXi &ADescription)
      : TAllocateurRawObjects(ADescription.FClasseArticle, 5, ADescription.FDestructeurNecessaire) {
  }
};

// Temporary content buffers, one content each, in blocks of 1.
class TAllocateurBufferTmp : public TAllocateurParBloc {
 public:
  explicit TAllocateurBufferTmp(const TDescriptionArticlesXi &ADescription)
      : TAllocateurParBloc(ADescription.FTailleContenu, 1) {}
};

// Slot i holds the article numbered base + i + 1, or nil.
using TListeArticlesXi = TCollection_Transactionnelle<TArticleXi_ *>;
