// The program's statistics form over a real list in spreadsheet mode: shown with the mode, its
// figures following the headers pressed (cells counted, numbers summed, averaged and bounded),
// and the mode left when the user closes it.
#include <gtest/gtest.h>

#include "listgrid/fiches/FicheStatistiques.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "tests/listgrid/skinliste/EntetesTableur.h"
#include "tests/listgrid/skinliste/ListeTriable.h"

namespace fiche_statistiques_test {

using outils_skinliste::ListeTriable;

// Object n costs n / 10.
class TColonnePrix : public TInfoColonne {
 public:
  TColonnePrix() : TInfoColonne(QStringLiteral("Prix"), 70, QString()) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &AInfos) override {
    AInfos = TypeInfosCell::CreateNombre(ANumero / 10.0, 2);
    return true;
  }
};

class FicheStatistiquesListe : public ListeTriable {
 protected:
  FicheStatistiquesListe() : ListeTriable(0) {
    TVelmoListe *g = Grille();
    auto *prix = new TColonnePrix;
    auto *nom = new outils_skinliste::TColonneLettre(1);
    int numero = 0;
    for (TAbstractInfoColonne *c :
         {static_cast<TAbstractInfoColonne *>(prix), static_cast<TAbstractInfoColonne *>(nom)}) {
      c->KaldaStringList = g;
      c->Numero = ++numero;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
    }
    liste_->SetColCount(2);
    liste_->SetFixedCols(0);
    Lier({10, 20, 30, 40});
    EnregistrerFabriqueFicheStatistiques();
  }
  ~FicheStatistiquesListe() override {
    liste_->QuitterModeTableur();
    FabriqueFicheStatistiques() = nullptr;
  }
  TFicheStatistiques *Fiche() const {
    IGestionFicheStatistiques *g = liste_->GetFicheStatistiques();
    return g ? dynamic_cast<TFicheStatistiques *>(g->GetFiche()) : nullptr;
  }
  TPoint EnteteColonne(int ACol) { return outils_skinliste::PointEnteteColonne(Grille(), ACol); }
  // A figure as a number, whatever the regional separators.
  double Nombre(TFicheStatistiques::TypeChiffre AChiffre) const {
    QString t = Fiche()->Valeur(AChiffre);
    t.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    EXPECT_TRUE(ok) << Fiche()->Valeur(AChiffre).toStdString();
    return v;
  }
};

TEST_F(FicheStatistiquesListe, LaFicheSuitLesEntetesPressesEtSeFermeAvecLeMode) {
  liste_->ActiverModeTableur();
  ASSERT_TRUE(liste_->EnModeTableur());
  ASSERT_NE(Fiche(), nullptr);
  EXPECT_TRUE(Fiche()->GetVisible());
  EXPECT_EQ(Fiche()->Valeur(TFicheStatistiques::scSomme), QStringLiteral("-"));

  struct Cas {
    const char *nom;
    int colonne;
    Qt::KeyboardModifiers touches;
    int cellules, nombres;
    double somme, moyenne, minimum, maximum;
  };
  const Cas cas[] = {
      {"the price column", 0, Qt::NoModifier, 4, 4, 10, 2.5, 1, 4},
      {"and the text column with Ctrl", 1, Qt::ControlModifier, 8, 4, 10, 2.5, 1, 4},
      {"the text column alone", 1, Qt::NoModifier, 4, 0, 0, 0, 0, 0},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    outils::Souris(liste_, QEvent::MouseButtonPress, EnteteColonne(c.colonne), Qt::LeftButton,
                   c.touches);
    outils::Souris(liste_, QEvent::MouseButtonRelease, EnteteColonne(c.colonne), Qt::LeftButton,
                   c.touches);
    EXPECT_EQ(Nombre(TFicheStatistiques::scCellules), c.cellules);
    EXPECT_EQ(Nombre(TFicheStatistiques::scNombre), c.nombres);
    if (c.nombres == 0) {
      EXPECT_EQ(Fiche()->Valeur(TFicheStatistiques::scSomme), QStringLiteral("-"));
      continue;
    }
    EXPECT_DOUBLE_EQ(Nombre(TFicheStatistiques::scSomme), c.somme);
    EXPECT_DOUBLE_EQ(Nombre(TFicheStatistiques::scMoyenne), c.moyenne);
    EXPECT_DOUBLE_EQ(Nombre(TFicheStatistiques::scMinimum), c.minimum);
    EXPECT_DOUBLE_EQ(Nombre(TFicheStatistiques::scMaximum), c.maximum);
  }

  // The user closes the form: the mode ends, and the form goes once its close is over.
  Fiche()->Close();
  EXPECT_FALSE(liste_->EnModeTableur());
  EXPECT_EQ(liste_->GetFicheStatistiques(), nullptr);
  app.ProcessMessages();
  // Entered again, a new form shows.
  liste_->ActiverModeTableur();
  ASSERT_NE(Fiche(), nullptr);
  EXPECT_TRUE(Fiche()->GetVisible());
}

}  // namespace fiche_statistiques_test
