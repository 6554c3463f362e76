// The program's statistics form over a real list in spreadsheet mode: shown with the mode, its
// figures following the headers pressed (cells counted, numbers summed, averaged and bounded),
// the mode left when the user closes it, and where it opens beside a list in a modal window.
#include <gtest/gtest.h>

#include <algorithm>

#include <QWidget>
#include <QWindow>

#include "listgrid/fiches/FicheStatistiques.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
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

TEST_F(FicheStatistiquesListe, LaFicheSOuvreAuCoinDeLaListeDevantSaFenetreModale) {
  struct TCas {
    const char *nom;
    int moniteur;
    bool auBordDroit;  // the list's window ends at the work area's right edge
  };
  const TCas cas[] = {{"beside the list", 0, false},
                      {"kept inside the work area", 0, true},
                      {"on the screen at 192 DPI", 2, false}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    const TMonitor moniteur = Screen().GetMonitors(c.moniteur);
    const TRect zone = moniteur.WorkareaRect;
    fiche_->Hide();
    const int gauche = c.auBordDroit ? zone.Right - fiche_->GetWidth() : zone.Left + 40;
    fiche_->SetBounds(gauche, zone.Top + 40, fiche_->GetWidth(), fiche_->GetHeight());
    // The pointer away from the list: a form shown above a modal window opens beside the pointer
    // unless asked for a place.
    SetCursorPos(zone.Right - 10, zone.Bottom - 10);
    outils::PendantBoucle([&] {
      liste_->ActiverModeTableur();
      app.ProcessMessages();
      TFicheStatistiques *f = Fiche();
      if (!f) {
        ADD_FAILURE() << "no statistics form";
      } else {
        EXPECT_EQ(f->GetPopupParent(), fiche_.get());
        const QWindow *fenetre = f->GetWidget()->windowHandle();
        EXPECT_TRUE(fenetre && fenetre->transientParent() == fiche_->GetWidget()->windowHandle());
        EXPECT_EQ(f->GetCurrentPPI(), moniteur.PixelsPerInch);
        // The frame the desktop draws around the form stays inside the area too.
        const int droite = zone.Right - (fenetre ? fenetre->frameMargins().right() : 0);
        const TPoint coin = liste_->ClientToScreen(Point(liste_->GetWidth(), 0));
        EXPECT_EQ(f->GetLeft(), std::min(coin.X, droite - f->GetWidth()));
        EXPECT_EQ(f->GetTop(), coin.Y);
      }
      liste_->QuitterModeTableur();
      fiche_->SetModalResult(mrOk);
    });
    EXPECT_EQ(fiche_->ShowModal(), mrOk);
    app.ProcessMessages();
  }
}

}  // namespace fiche_statistiques_test
