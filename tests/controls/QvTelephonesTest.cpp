// Phone numbers and the phone editor: what is kept of a typed number and how it shows, the rows
// stacked under the title for the kinds shown, the SMS consent that waits for a mobile number,
// and a write of the same digits that lays nothing out again.
#include "controls/telephones/QvTelephones.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/saisies/QvComCtrls.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

using namespace Qt::StringLiterals;

namespace qv_telephones_test {

TEST(TypeTelephone, NeGardeQueLesChiffresEtAuPlusLesDouzeDerniers) {
  struct Cas {
    QString saisi, numero, formate;
  };
  const Cas cas[] = {
      {u"+33 (0)1-23 45"_s, u"33012345"_s, u"33 01 23 45"_s},
      {u"01.23.45.67.89"_s, u"0123456789"_s, u"01 23 45 67 89"_s},
      {u"12345678901234"_s, u"345678901234"_s, u"34 56 78 90 12 34"_s},
      {u"aucun chiffre"_s, QString(), QString()},
      {QString(), QString(), QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.saisi.toStdString());
    TypeTelephone t;
    t.SetNumero(c.saisi);
    EXPECT_EQ(t.GetNumero(), c.numero);
    EXPECT_EQ(t.NumeroFormate(), c.formate);
  }
}

TEST(TypeTelephone, LIndicatifGardeTousSesChiffresEtSAfficheEntreParentheses) {
  TypeTelephone t;
  t.SetIndicatif(u"+ 33"_s);
  EXPECT_EQ(t.GetIndicatif(), u"33"_s);
  EXPECT_EQ(t.IndicatifFormate(), u"(+  33)"_s);
  t.SetIndicatif(u"0044 1234"_s);
  EXPECT_EQ(t.GetIndicatif(), u"00441234"_s) << "a country code has no length limit";
  EXPECT_EQ(ExtraireChiffres(QString()), QString());
}

// Every digit kept is shown: a code longer than the usual three is never cut to its first three.
TEST(TypeTelephone, UnIndicatifLongSAfficheEnEntier) {
  const struct {
    QString saisi, formate;
  } cas[] = {
      {u"1"_s, u"(+   1)"_s},
      {u"+1 (264)"_s, u"(+ 1264)"_s},
      {u"0044 1234"_s, u"(+ 00441234)"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.saisi.toStdString());
    TypeTelephone t;
    t.SetIndicatif(c.saisi);
    EXPECT_EQ(t.IndicatifFormate(), c.formate);
  }
}

// Counts the layouts.
class TTelephonesCompte : public TQvTelephonesEdit {
 public:
  using TQvTelephonesEdit::TQvTelephonesEdit;
  int misesEnPage = 0;

 protected:
  void MettreEnPage() override {
    ++misesEnPage;
    TQvTelephonesEdit::MettreEnPage();
  }
};

class QvTelephones : public outils::TestFiches {
 protected:
  QvTelephones() {
    FormatSettings() = TFormatSettings::French();
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 300);
    edit_ = new TTelephonesCompte(fiche_.get());
    edit_->SetParent(fiche_.get());
    edit_->SetAlign(alTop);
    fiche_->Show();
  }
  ~QvTelephones() override { FormatSettings() = sauvegarde_; }
  void Taper(const QString &texte) {
    for (QChar ch : texte) outils::Touche(fiche_.get(), ch.unicode(), Qt::NoModifier, QString(ch));
  }
  TFormatSettings sauvegarde_ = FormatSettings();
  std::unique_ptr<TForm> fiche_;
  TTelephonesCompte *edit_;
};

TEST_F(QvTelephones, LeFaxSeulSEmpileSousLeTitreEtLePanneauPrendSaHauteur) {
  EXPECT_EQ(edit_->GetTitre()->GetCaption(), u"Téléphones"_s);
  edit_->SetGenreTelephones({TGTFax});
  TQvLabel *titre = edit_->GetTitre();
  TPanelTelephoneEdition *fax = edit_->GetLigne(TGTFax);
  for (auto g : {TGTFixe, TGTMobile, TGTBureau}) EXPECT_FALSE(edit_->GetLigne(g)->GetVisible());
  ASSERT_TRUE(fax->GetVisible());
  EXPECT_EQ(fax->GetTop(), titre->GetTop() + titre->GetHeight());
  edit_->Repaint();
  EXPECT_EQ(edit_->GetHeight(), titre->GetHeight() + fax->GetHeight() + 1)
      << "aligned at the top, the panel takes the height of the title and the one row";
  EXPECT_EQ(edit_->GetWidth(), fiche_->GetClientWidth()) << "its width is the alignment's";
}

TEST_F(QvTelephones, LaCaseSMSResteInactiveJusquAUnNumeroDeMobile) {
  bool accepte = false;
  int clics = 0;
  edit_->AccepteSMSChanged = [&](bool a) {
    accepte = a;
    ++clics;
  };
  edit_->SetGestionSMS(true);
  edit_->SetAccepteSMS(true);
  TQvCheckBox *sms = edit_->GetLigne(TGTMobile)->GetCaseSMS();
  EXPECT_TRUE(sms->GetVisible());
  EXPECT_FALSE(sms->GetEnabled());
  EXPECT_FALSE(sms->GetChecked()) << "no consent shows without a number";
  EXPECT_FALSE(edit_->GetLigne(TGTFixe)->GetCaseSMS()->GetVisible());
  EXPECT_EQ(edit_->GetLigne(TGTFixe)->GetCaseSMS()->GetWidth(), 0);

  QList<QPair<TypeGenreTelephone, QString>> changements;
  edit_->NumeroDuGenreChanged = [&](TypeGenreTelephone g, const QString &v) {
    changements.append({g, v});
  };
  edit_->GetLigne(TGTMobile)->GetEditNumero()->SetFocus();
  Taper(u"06"_s);
  EXPECT_TRUE(sms->GetEnabled());
  EXPECT_TRUE(sms->GetChecked()) << "the consent given before shows with the number";
  EXPECT_EQ(edit_->GetNumero(TGTMobile), u"06"_s);
  ASSERT_FALSE(changements.isEmpty());
  EXPECT_EQ(changements.last().first, TGTMobile);
  EXPECT_EQ(ExtraireChiffres(changements.last().second), u"06"_s);

  outils::Clic(sms, TPoint(6, sms->GetHeight() / 2));
  EXPECT_EQ(clics, 1);
  EXPECT_FALSE(accepte);
  EXPECT_FALSE(edit_->GetAccepteSMS());
}

TEST_F(QvTelephones, EcrireLesMemesChiffresNeRemetRienEnPage) {
  QStringList changements;
  edit_->NumeroDuGenreChanged = [&](TypeGenreTelephone, const QString &v) {
    changements << ExtraireChiffres(v);
  };
  edit_->SetNumero(TGTBureau, u"01 23 45 67 89"_s);
  const int apres = edit_->misesEnPage;
  EXPECT_EQ(edit_->GetNumero(TGTBureau), u"0123456789"_s);
  EXPECT_EQ(ExtraireChiffres(edit_->GetLigne(TGTBureau)->GetEditNumero()->GetText()),
            u"0123456789"_s);
  EXPECT_EQ(changements, QStringList{u"0123456789"_s}) << "a new value is reported";
  edit_->SetNumero(TGTBureau, u"01-23-45-67-89"_s);
  EXPECT_EQ(edit_->misesEnPage, apres);
  EXPECT_EQ(changements.size(), 1);
  edit_->SetIndicatif(TGTBureau, u"+33"_s);
  EXPECT_EQ(edit_->misesEnPage, apres + 1);
  EXPECT_EQ(edit_->GetIndicatif(TGTBureau), u"33"_s);
}

// A four-digit code given to the panel shows whole in its row's edit, and the edit's text does
// not come back cut as a new value.
TEST_F(QvTelephones, UnIndicatifDeQuatreChiffresResteEntier) {
  QStringList changements;
  edit_->IndicatifDuGenreChanged = [&](TypeGenreTelephone, const QString &v) {
    changements << ExtraireChiffres(v);
  };
  edit_->SetIndicatif(TGTBureau, u"+1 (264)"_s);
  TQvEditMask *code = edit_->GetLigne(TGTBureau)->GetEditIndicatif();
  EXPECT_EQ(ExtraireChiffres(code->GetText()), u"1264"_s);
  EXPECT_EQ(edit_->GetIndicatif(TGTBureau), u"1264"_s);
  EXPECT_FALSE(changements.contains(u"126"_s)) << changements.join(u'|').toStdString();
  EXPECT_GE(code->GetWidth(), MesurerTexte(code->GetFont(), u"+ 1264"_s, DPIEcran()).cx);
}

TEST_F(QvTelephones, UnGenreNiMontreNiRempliNAPasDeLigneEtEnPrendUneEnOrdre) {
  // The title and the rows of the kinds shown at first: fixed, mobile, office.
  EXPECT_EQ(edit_->GetControlCount(), 4);
  QStringList changements;
  edit_->NumeroDuGenreChanged = [&](TypeGenreTelephone g, const QString &v) {
    if (g == TGTFax) changements << ExtraireChiffres(v);
  };
  edit_->SetNumero(TGTFax, u"0102030405"_s);
  EXPECT_EQ(changements, QStringList{u"0102030405"_s}) << "reported as for a shown kind";
  EXPECT_EQ(edit_->GetControlCount(), 5);
  EXPECT_FALSE(edit_->GetLigne(TGTFax)->GetVisible());
  edit_->SetGenreTelephones({TGTFax, TGTFixe});
  TPanelTelephoneEdition *fax = edit_->GetLigne(TGTFax);
  TPanelTelephoneEdition *fixe = edit_->GetLigne(TGTFixe);
  ASSERT_TRUE(fax->GetVisible());
  EXPECT_EQ(ExtraireChiffres(fax->GetEditNumero()->GetText()), u"0102030405"_s);
  EXPECT_LT(fixe->GetTop(), fax->GetTop()) << "stacked by kind, not by creation";
  EXPECT_LT(fixe->GetTabOrder(), fax->GetTabOrder());
}
// A kind without a value gets its row when the panel first shows, and the SMS box is made when it
// first shows: whatever was set before (kinds, digits, the SMS option and consent) is on screen
// then, the rows in the order of the kinds whatever their creation order, the box right of the
// number edit.
class QvTelephonesAvantAffichage : public outils::TestFiches {
 protected:
  QvTelephonesAvantAffichage() { FormatSettings() = TFormatSettings::French(); }
  ~QvTelephonesAvantAffichage() override { FormatSettings() = sauvegarde_; }
  TFormatSettings sauvegarde_ = FormatSettings();
};

TEST_F(QvTelephonesAvantAffichage, CeQuiEstDonneAvantSeMontreAvecLesLignes) {
  struct Cas {
    const char *nom;
    bool panneauCache;  // else the form is hidden
  };
  for (const Cas &c : {Cas{"form shown later", false}, Cas{"panel shown later", true}}) {
    SCOPED_TRACE(c.nom);
    auto fiche = std::make_unique<TForm>(nullptr);
    fiche->SetBounds(40, 40, 500, 300);
    auto *edit = new TQvTelephonesEdit(fiche.get());
    edit->SetParent(fiche.get());
    edit->SetAlign(alTop);
    if (c.panneauCache) {
      edit->SetVisible(false);
      fiche->Show();
    }
    edit->SetGenreTelephones({TGTFixe, TGTMobile});
    edit->SetGestionSMS(true);
    edit->SetAccepteSMS(true);
    edit->SetNumero(TGTMobile, u"06 12 34 56 78"_s);
    edit->SetIndicatif(TGTMobile, u"+33"_s);
    if (c.panneauCache)
      edit->SetVisible(true);
    else
      fiche->Show();
    ASSERT_TRUE(edit->GetShowing());
    EXPECT_EQ(edit->GetControlCount(), 3) << "the title and the two kinds shown, no office row";
    TPanelTelephoneEdition *fixe = edit->GetLigne(TGTFixe);
    TPanelTelephoneEdition *mobile = edit->GetLigne(TGTMobile);
    ASSERT_TRUE(fixe->GetVisible());
    ASSERT_TRUE(mobile->GetVisible());
    EXPECT_EQ(fixe->GetTop(), edit->GetTitre()->GetTop() + edit->GetTitre()->GetHeight());
    EXPECT_LT(fixe->GetTop(), mobile->GetTop());
    EXPECT_LT(fixe->GetTabOrder(), mobile->GetTabOrder());
    EXPECT_EQ(ExtraireChiffres(mobile->GetEditIndicatif()->GetText()), u"33"_s);
    EXPECT_EQ(ExtraireChiffres(mobile->GetEditNumero()->GetText()), u"0612345678"_s);
    TQvCheckBox *sms = mobile->GetCaseSMS();
    EXPECT_TRUE(sms->GetVisible());
    EXPECT_TRUE(sms->GetEnabled());
    EXPECT_TRUE(sms->GetChecked()) << "the consent given before shows with the number";
    EXPECT_GT(sms->GetWidth(), 0);
    TQvEditMask *numero = mobile->GetEditNumero();
    EXPECT_GE(sms->GetLeft(), numero->GetLeft() + numero->GetWidth())
        << "made after the edits, the box still comes right of them";
    EXPECT_FALSE(fixe->GetCaseSMS()->GetVisible());
  }
}
// A form at a monitor's DPI, as the toolkit brings it there when it shows.
class TFicheADpi : public TForm {
 public:
  using TForm::TForm;
  using TWinControl::AdopterDpi;
};

// At every DPI, whether the rows were made before the form took its DPI or inside it, each
// row holds its edits whole (no edit runs out of its row) and each edit is wide enough for its
// whole mask at that DPI: a row sized for another DPI cuts the edits or leaves them narrow.
TEST_F(QvTelephonesAvantAffichage, ChaqueLigneTientSesSaisiesEntieresATousLesDpi) {
  struct Cas {
    int dpi;
    bool lignesAvantDpi;  // else made once the form is at its DPI
  };
  for (const Cas &c :
       {Cas{96, false}, Cas{144, true}, Cas{144, false}, Cas{192, true}, Cas{192, false}}) {
    SCOPED_TRACE(testing::Message() << c.dpi << (c.lignesAvantDpi ? " before" : " after"));
    TFicheADpi fiche(nullptr);
    fiche.SetBounds(40, 40, 600, 300);
    auto *edit = new TQvTelephonesEdit(&fiche);
    edit->SetParent(&fiche);
    edit->SetBounds(10, 10, 200, 80);
    edit->SetGenreTelephones({TGTFixe, TGTMobile});
    if (c.lignesAvantDpi)
      for (auto g : {TGTFixe, TGTMobile}) (void)edit->GetLigne(g);
    fiche.AdopterDpi(c.dpi);
    ASSERT_EQ(fiche.GetCurrentPPI(), c.dpi);
    edit->SetIndicatif(TGTMobile, u"+33"_s);
    edit->SetNumero(TGTMobile, u"06 12 34 56 78"_s);
    for (auto g : {TGTFixe, TGTMobile}) {
      SCOPED_TRACE(int(g));
      TPanelTelephoneEdition *ligne = edit->GetLigne(g);
      ASSERT_EQ(ligne->GetCurrentPPI(), c.dpi);
      EXPECT_GE(ligne->GetHeight(), MulDiv(20, c.dpi, 96));
      const struct {
        TQvEditMask *saisie;
        QString texte;
      } saisies[] = {{ligne->GetEditIndicatif(), u"+ 33"_s},
                     {ligne->GetEditNumero(), u"–– –– –– –– –– ––"_s}};
      for (const auto &s : saisies) {
        SCOPED_TRACE(s.texte.toStdString());
        EXPECT_GE(s.saisie->GetTop(), 0);
        EXPECT_LE(s.saisie->GetTop() + s.saisie->GetHeight(), ligne->GetHeight());
        EXPECT_GE(s.saisie->GetClientWidth(), MesurerTexte(s.saisie->GetFont(), s.texte, c.dpi).cx);
      }
      // The glyph's room left of the code edit is 20 pixels at 96 DPI, at the row's DPI; the
      // number edit right of the code edit, and the row's need right of both.
      TQvEditMask *indicatif = ligne->GetEditIndicatif(), *numero = ligne->GetEditNumero();
      EXPECT_GE(indicatif->GetLeft(), MulDiv(20, c.dpi, 96));
      EXPECT_LE(indicatif->GetLeft(), MulDiv(24, c.dpi, 96));
      EXPECT_GT(numero->GetLeft(), indicatif->GetLeft() + indicatif->GetWidth());
      EXPECT_GE(ligne->LargeurNecessaire(), numero->GetLeft() + numero->GetWidth());
    }
  }
}

}  // namespace qv_telephones_test
