// Computed Boolean fields: a Boolean field of every article that holds the value of a function of
// the article, optionally computed parents first so that the function can read the refreshed
// value of the parent. A refresh writes, through the store's ModifierArticle, only the articles
// whose value changes, so hooks and journals see no useless change.
//
// Parents are visited without recursion: a chain of any depth is refreshed, and a loop of parent
// links stops where it closes, its articles computed as roots (with a trace line).
#pragma once
#include <cstdint>
#include <functional>

#include <QString>

#include "core/objets/ObjetInterfacable.h"

class TCustomXi;
class TInfoChamp;

// The value of the field for article ANumero.
using TFonctionChampBool = std::function<bool(int32_t ANumero)>;

struct IMajChampBool : IInterface {
  DECLARE_IID(IInterface, "{e91f686f-54af-44e2-a6e2-406450699c37}");
  // Refreshes the field of every article.
  virtual void MettreAJour() = 0;
};

class TCalculChampBool : public TInterfacedObject, public IMajChampBool {
  INTERFACES_OBJET(TCalculChampBool, TInterfacedObject, IMajChampBool);

 public:
  // AChampBool: a Boolean field of the store's articles.
  TCalculChampBool(TCustomXi *AXi, const TInfoChamp *AChampBool, TFonctionChampBool AFonction);
  ~TCalculChampBool() override;

  // A write a hook refuses leaves that article's former value and the refresh goes on.
  void MettreAJour() override;

 protected:
  // Computes and, when it changed, writes the value of one article.
  void Calculer(int32_t ANumero);
  void LibererTampon();

  TCustomXi *FXi;
  const TInfoChamp *FChampBool;
  TFonctionChampBool FFonction;
  void *FTampon = nullptr;  // only during a refresh
};

class TCalculChampBoolAvecParente : public TCalculChampBool {
 public:
  // AChampParent: the 32-bit integer field holding the parent's number (0 for a root).
  TCalculChampBoolAvecParente(TCustomXi *AXi, const TInfoChamp *AChampBool,
                              const TInfoChamp *AChampParent, TFonctionChampBool AFonction);

  void MettreAJour() override;

 private:
  const TInfoChamp *FChampParent;
};

// The field names are looked up in any case; EExceptionErreurCreationIndex when a field is
// missing or not of the expected type.
void CreerCalculChampBool(TCustomXi *AXi, const QString &AChampBool, ComPtr<IMajChampBool> &AMaj,
                          TFonctionChampBool AFonction);
void CreerCalculChampBoolAvecParente(TCustomXi *AXi, const QString &AChampBool,
                                     const QString &AChampParent, ComPtr<IMajChampBool> &AMaj,
                                     TFonctionChampBool AFonction);
