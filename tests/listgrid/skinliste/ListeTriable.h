// A skinned list over a small generated store for the sort, layout, copy and spreadsheet tests:
// objects numbered 10, 20, ... listed in a display order the adapter sorts again by the direction
// of criterion 1, and columns "C1".."Cn" whose cell of object n reads "<letter><n>".
#pragma once
#include <algorithm>
#include <vector>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/xi/index/IndexXi.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace outils_skinliste {

// Sorts its objects by number, in criterion 1's direction, whenever the grid asks.
class TAdaptateurTriable : public outils_grille::TAdaptateurVide {
 public:
  outils_grille::TIndexVecteur index;
  TypeSensTri sens;
  int tris = 0;
  TypeSensTri GetSensTri() override { return sens; }
  void SetSensTri(TypeSensTri A) override { sens = A; }
  TIndexXi *GetIndexAffichage() override { return &index; }
  TActualisationXi GetActualisation() override {
    return [this] {
      ++tris;
      std::sort(index.numeros.begin(), index.numeros.end(),
                [this](int32_t a, int32_t b) { return sens.Sens1 < 0 ? a > b : a < b; });
    };
  }
};

class TColonneLettre : public TInfoColonne {
 public:
  TColonneLettre(int ARang)
      : TInfoColonne(QStringLiteral("C%1").arg(ARang + 1), 50, QString()), rang_(ARang) {
    TitreLong = QStringLiteral("T%1").arg(ARang + 1);
  }
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &AInfos) override {
    AInfos = TypeInfosCell::CreateStd(QString(QChar(u'A' + rang_)) + QString::number(ANumero),
                                      taLeftJustify, QString());
    return true;
  }

 private:
  int rang_;
};

class ListeTriable : public SkinListe {
 protected:
  explicit ListeTriable(int AColonnes = 5) {
    TVelmoListe *g = Grille();
    for (int k = 0; k < AColonnes; ++k) {
      auto *c = new TColonneLettre(k);
      c->KaldaStringList = g;
      c->Numero = k + 1;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
    }
    liste_->SetColCount(AColonnes);
    liste_->SetFixedCols(0);
  }
  ~ListeTriable() override {
    if (interface_ && fiche_) Grille()->SetInterfaceurListe(nullptr);
  }
  // The objects in that display order, one data row each.
  void Lier(std::vector<int32_t> ANumeros) {
    interface_ = CreerInterface<IInterfaceurListe, TAdaptateurTriable>();
    adaptateur_ = dynamic_cast<TAdaptateurTriable *>(interface_.get());
    adaptateur_->index.numeros = std::move(ANumeros);
    Grille()->SetInterfaceurListe(interface_);
    liste_->SetNbLignes(int(adaptateur_->index.numeros.size()), 0, 0);
  }
  int Ligne(int32_t ANumero) {
    return adaptateur_->index.RangDuNumero(ANumero) + Grille()->GetFixedRows() - 1;
  }

  ComPtr<IInterfaceurListe> interface_;
  TAdaptateurTriable *adaptateur_ = nullptr;
};

}  // namespace outils_skinliste
