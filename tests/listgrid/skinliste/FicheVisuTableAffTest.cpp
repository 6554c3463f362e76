// The program's table view over a list bound to a real store table: the selected row's record
// field by field, following the selection, an object's number typed selecting its row (or saying
// why not), opened once, and closed by the user or with the list.
#include <gtest/gtest.h>

#include <memory>

#include "controls/boutons/QvStdCtrls.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/fiches/FicheVisuTableAff.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/rtti/Descriptions.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Listes.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

struct TArticleVisuTable {
  QString Nom;
  int32_t Quantite = 0;
  int32_t Rang = 0;  // the table's display rank
};

RTTI_DECLARER_TYPE(TArticleVisuTable);
RTTI_DECRIRE_TYPE(TArticleVisuTable, t) {
  DecrireRecord<TArticleVisuTable>(t, "TArticleVisuTable")
      .Champ("Nom", &TArticleVisuTable::Nom)
      .Champ("Quantite", &TArticleVisuTable::Quantite)
      .Champ("Rang", &TArticleVisuTable::Rang);
}

namespace fiche_visu_table_aff_test {

using outils_skinliste::SkinListe;

class TTableVisu : public TXiTableAffListe<TArticleVisuTable> {
 public:
  int32_t ComparerContenus(const TArticleVisuTable &A, const TArticleVisuTable &B) override {
    return A.Quantite - B.Quantite;
  }
};

class VisuTableAffListe : public SkinListe {
 protected:
  VisuTableAffListe() {
    // The store's tables and the list's forms, as the program's start-up gives them.
    EnregistrerUnitesListes();
    AjouterColonnes(2);
    liste_->SetColCount(2);
    table_ = std::make_unique<TTableVisu>();
    table_->DefinirChamps(QString(), QString(), QString(), QStringLiteral("Rang"), QString());
    for (const auto &[nom, quantite] :
         {std::pair{"pomme", 3}, std::pair{"poire", 5}, std::pair{"prune", 8}}) {
      TArticleVisuTable a;
      a.Nom = QString::fromUtf8(nom);
      a.Quantite = quantite;
      numeros_.push_back(table_->Ajouter(a));
    }
    table_->ChampTriCourant()->MettreAJour();
    Grille()->SetInterfaceurListe(ComPtr<IInterfaceurListe>(table_->GetInterfaceur()));
    liste_->SetNbLignes(table_->GetIndexAffichage()->GetNombre(), 0, 0);
  }
  ~VisuTableAffListe() override {
    liste_->FermerVisuTableAff();
    Grille()->SetInterfaceurListe(nullptr);
    LibererUnitesListes();
  }
  TFicheVisuTableAff *Vue() const {
    IGestionFicheVisuTableAff *v = liste_->GetVisuTableAff();
    return v ? dynamic_cast<TFicheVisuTableAff *>(v->GetFiche()) : nullptr;
  }
  // The view's lines of the record's own fields (the rank the table keeps comes last).
  QStringList Lignes() const {
    QStringList r;
    TStrings *items = Vue()->Champs->GetItems();
    for (int i = 0; i < items->GetCount(); ++i) r.append(items->Get(i));
    EXPECT_EQ(r.size(), 3);
    return r.mid(0, 2);
  }
  // A click on the object's row.
  void Selectionner(int32_t ANumero) {
    const int ligne =
        table_->GetIndexAffichage()->RangDuNumero(ANumero) + Grille()->GetFixedRows() - 1;
    const TRect r = Grille()->CellRect(Grille()->GetColCount() - 1, ligne);
    outils::Clic(Grille(), outils_skinliste::Centre(r));
  }
  std::unique_ptr<TTableVisu> table_;
  std::vector<int32_t> numeros_;
};

TEST_F(VisuTableAffListe, LaVueMontreLEnregistrementSelectionneEtLeSuit) {
  Selectionner(numeros_[1]);
  liste_->OuvrirVisuTableAff();
  ASSERT_NE(Vue(), nullptr);
  EXPECT_TRUE(Vue()->GetVisible());
  EXPECT_EQ(Lignes(), (QStringList{"Nom : poire", "Quantite : 5"}));
  EXPECT_EQ(Vue()->GetCaption(), QStringLiteral("Article %1").arg(numeros_[1]));
  Selectionner(numeros_[2]);
  EXPECT_EQ(Lignes(), (QStringList{"Nom : prune", "Quantite : 8"}));
  // Opened again: the same form, brought forward.
  TFicheVisuTableAff *vue = Vue();
  liste_->OuvrirVisuTableAff();
  EXPECT_EQ(Vue(), vue);
}

TEST_F(VisuTableAffListe, UnNumeroTapeSelectionneSaLigneOuDitPourquoiNon) {
  Selectionner(numeros_[0]);
  liste_->OuvrirVisuTableAff();
  ASSERT_NE(Vue(), nullptr);
  struct Cas {
    QString tape;
    int32_t selectionne;  // the object selected afterwards
    QString message;
  };
  const Cas cas[] = {
      {QString::number(numeros_[2]), numeros_[2], QString()},
      {QStringLiteral("999"), numeros_[2],
       QStringLiteral("Cet article n'est pas affiché dans la liste.")},
      {QStringLiteral("abc"), numeros_[2], QStringLiteral("Taper un numéro d'article.")},
      {QString::number(numeros_[0]), numeros_[0], QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.tape.toStdString());
    Vue()->EditNumero->SetText(c.tape);
    Vue()->BtnSelectionner->Click();
    EXPECT_EQ(Vue()->LabelMessage->GetCaption(), c.message);
    const std::vector<uint32_t> lignes = liste_->GetLignesSelectionnees();
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(table_->GetIndexAffichage()->NumeroDuRang(static_cast<int32_t>(lignes[0])),
              c.selectionne);
    EXPECT_EQ(Vue()->GetObjetAffiche(), static_cast<uint32_t>(c.selectionne));
  }
}

// The user closes the view: the list lets it go (the form goes once its close is over) and opens
// a new one next time.
TEST_F(VisuTableAffListe, FermeeParLUtilisateurLaVueSeRouvre) {
  Selectionner(numeros_[0]);
  liste_->OuvrirVisuTableAff();
  ASSERT_NE(Vue(), nullptr);
  Vue()->Close();
  EXPECT_EQ(liste_->GetVisuTableAff(), nullptr);
  app.ProcessMessages();
  liste_->OuvrirVisuTableAff();
  ASSERT_NE(Vue(), nullptr);
  EXPECT_EQ(Lignes(), (QStringList{"Nom : pomme", "Quantite : 3"}));
}

}  // namespace fiche_visu_table_aff_test
