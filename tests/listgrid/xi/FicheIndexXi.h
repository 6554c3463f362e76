// The record the tests of indexes and derived fields store: the store's test record plus a parent
// number and a rank field, and a store of it with the helpers those tests share.
#pragma once
#include <memory>

#include <QString>
#include <QStringList>

#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/xi/index/IndexComparaison.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/rtti/Descriptions.h"

struct TFicheIndexXi {
  QString Nom;
  int32_t A = 0;
  int32_t B = 0;
  bool Actif = false;
  int32_t Parent = 0;
  int32_t Rang = 0;
  bool operator==(const TFicheIndexXi &) const = default;
};

RTTI_DECLARER_TYPE(TFicheIndexXi);

class TXiIndexEssai : public TCustomXi {
 public:
  TXiIndexEssai() : TCustomXi(TArticle<TFicheIndexXi>::Description()) {}
  TFicheIndexXi &Fiche(int32_t ANumero) const {
    return *static_cast<TFicheIndexXi *>(GetContenu(ANumero));
  }
  int32_t Ajouter(const TFicheIndexXi &AFiche) { return AjouterArticle(&AFiche); }
};

// A sorted index of AXi on the fields AChamps, declared by CreerDeclarationIndex.
inline TIndexComparaison_ *CreerIndexEssai(TCustomXi &AXi, const QStringList &AChamps,
                                           const QString &AChampBool, bool AUnique) {
  auto comparateur = std::make_unique<TComparateurChamps>();
  comparateur->CreerDepuisChamps(AChamps, AXi.GetInfosChamps());
  std::unique_ptr<TFiltreIndex> filtre;
  TDeclarationIndex declaration;
  AXi.CreerDeclarationIndex(AChampBool, AUnique, filtre, declaration);
  return Creer<TIndexComparaison_>(&AXi, std::move(filtre), declaration, std::move(comparateur));
}

// Library options changed for one test only.
class TOptionsIndexXi {
 public:
  TOptionsIndexXi() : sauve_(OptionsLibrairies()) {}
  ~TOptionsIndexXi() { OptionsLibrairies() = sauve_; }

 private:
  TypeOptionsLibrairies sauve_;
};
