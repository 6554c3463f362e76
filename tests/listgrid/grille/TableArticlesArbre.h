// The store table the tests of a list bound to its store share (the grid's binding, the skinned
// list's selection by keys): articles of a tree of three levels, the deployable ones group rows
// of their level titled by their name, siblings by Ordre, each with a business key.
#pragma once
#include <QString>

#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/rtti/Descriptions.h"

struct TArticleArbreEssai {
  QString Nom;
  uint32_t Parent = 0;
  bool Deployable = false;
  bool Deploye = true;
  bool Visible = false;
  int32_t Rang = 0;
  uint32_t Cle = 0;
  int32_t Ordre = 0;
  int32_t Niveau = 0;
};

RTTI_DECLARER_TYPE(TArticleArbreEssai);

// Siblings by Ordre (times the direction of criterion 1).
class TTableArticlesArbre : public TXiTableAffListe<TArticleArbreEssai> {
 public:
  int32_t ComparerContenus(const TArticleArbreEssai &A, const TArticleArbreEssai &B) override {
    return (A.Ordre - B.Ordre) * GetSensTri(1);
  }
  bool GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) override {
    AInfo = TypeInfoCumul{};
    if (!NumeroValide(ANumero)) return false;
    const TArticleArbreEssai &a = Contenu(ANumero);
    if (!a.Deployable) return false;
    AInfo = TypeInfoCumul::CreateLevel(a.Deploye, a.Niveau, 3, dcLigne);
    AInfo.Texte = a.Nom;
    AInfo.OptionsCumul.Include(ocSelectionnable);
    AInfo.NumeroArticle = static_cast<uint32_t>(ANumero);
    return true;
  }
  // 0 when no article bears the name.
  int32_t Numero(const QString &ANom) const {
    for (int32_t n : GetNumerosArticles())
      if (Contenu(n).Nom == ANom) return n;
    return 0;
  }
};
