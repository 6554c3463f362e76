// The contact block of the about box (offscreen): the maker's lines for the application's
// country and product from the machine's contact file, and its links reaching a recording
// desktop opener (web site, and a mail to the support address).
#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>

#include "controls/boutons/QvLabel.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/systeme/InfosVelmo.h"
#include "drawing/QvJeuxCouleurs.h"
#include "launcher/fiches/Fiche_APropos.h"
#include "platform/systeme/OuvreurBureau.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace testaproposcontact {

using namespace Qt::StringLiterals;

// Gives each test a machine folder of its own, reached through an environment variable. The
// contact file and the application information must both be in place before the form is created,
// because the labels are checked right after construction; hence Ecrire and Installer come first
// in each test.
class AProposContact : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString racine = testenv::NouveauDossier(u"machine"_s);
    // The folder is made here so that Ecrire only has to open a file in it; QFile does not create
    // missing folders.
    QDir().mkpath(racine + u"/etc/velmo"_s);
    machine_.emplace("VELMO_MACHINE_ROOT", racine.toUtf8());
  }
  void TearDown() override {
    // The dictionary is a singleton and outlives the fixture: information left in it would be
    // found by the next test in the same process.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IInformationApplication::IID);
    machine_.reset();
  }
  // Only the country and the product matter to the contact block, so the other values are fixed.
  void Installer(TypePaysDistribution APays, TypeProduitVelmo AProduit) {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IInformationApplication>(
        CreerInterface<IInformationApplication, TInformationApplication>(
            u"ABC"_s, Byte(0), APays, Byte(1), TypeVersion{1, 0, 0, 1}, GAI_Monoposte, AProduit));
  }
  // The file closes when f goes out of scope, so its content is on disk before the form is
  // created. A failed assertion leaves only this function; the test itself goes on.
  void Ecrire(const QByteArray &AContenu) {
    QFile f(CheminFichierInfosVelmo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AContenu);
  }
  // Optional so that it can be set in SetUp, once the folder's name is known, and ended explicitly
  // in TearDown.
  std::optional<testenv::TVariableEnvironnement> machine_;
};

// France has two support addresses, a general one and one for a single product, so a test can tell
// which was chosen. Canada's web entry is a file address, for the test on refused links.
const QByteArray Contacts =
    R"({"Pays": {"FRANCE": {"Nom": "Velmo SA", "Adresse2": "13000 Marseille",
        "Telephone": "04 00 00 00 00", "Fax": "04 00 00 00 01", "SiteWEB": "https://www.velmo.test",
        "AdresseMailSAV": "sav@velmo.test", "AdresseMailSAVPrimaire": "primaire@velmo.test"},
      "CANADA": {"Nom": "Distrib", "AdresseMailSAV": "kalda@distrib.test",
        "SiteWEB": "file:///etc/passwd"}}})";

TEST_F(AProposContact, LaBoiteMontreLesCoordonneesEtSesLiensAtteignentLOuvreur) {
  Ecrire(Contacts);
  Installer(FRANCE, PQV_SCRIVANE_PRIMAIRE);
  // Declared before the opener, whose lambda holds a reference to it, so the list is still alive
  // whenever the opener records something.
  QStringList ouverts;
  // While this object lives, targets are noted in the list instead of reaching the desktop;
  // returning true tells the form that the opening succeeded.
  TRemplacementOuvreurBureau ouvreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  TApplication application;
  TFicheAPropos fiche(nullptr);
  EXPECT_EQ(fiche.LabelCommentaires->GetCaption(),
            u"Pour toute information, veuillez contacter :"_s);
  EXPECT_EQ(fiche.LabelSociete->GetCaption(), u"Velmo SA"_s);
  EXPECT_EQ(fiche.LabelVille->GetCaption(), u"13000 Marseille"_s);
  EXPECT_EQ(fiche.LabelTelephone->GetCaption(), u"Tél. :"_s);
  EXPECT_EQ(fiche.LabelNumeroTelephone->GetCaption(), u"04 00 00 00 00"_s);
  EXPECT_EQ(fiche.LabelFax->GetCaption(), u"Fax :"_s);
  EXPECT_EQ(fiche.LabelNumeroFax->GetCaption(), u"04 00 00 00 01"_s);
  EXPECT_EQ(fiche.LabelSiteWeb->GetCaption(), u"Site web :"_s);
  EXPECT_EQ(fiche.LabelWeb->GetCaption(), u"https://www.velmo.test"_s);
  EXPECT_EQ(fiche.LabelEMail->GetCaption(), u"E-mail :"_s);
  // The support address of the application's own product, not the country's first one.
  EXPECT_EQ(fiche.LabelAdresseEMail->GetCaption(), u"primaire@velmo.test"_s);
  // The handlers are called by hand below, so they must be set; the assertion comes before the
  // calls.
  ASSERT_TRUE(static_cast<bool>(fiche.LabelWeb->OnClick));
  ASSERT_TRUE(static_cast<bool>(fiche.LabelAdresseEMail->OnClick));
  fiche.LabelWeb->OnClick(fiche.LabelWeb);
  fiche.LabelAdresseEMail->OnClick(fiche.LabelAdresseEMail);
  // The web address is passed on as it is shown, while the mail address gets its "mailto:" prefix
  // only when clicked, since the label shows it bare. The order is that of the two clicks.
  EXPECT_EQ(ouverts, (QStringList{u"https://www.velmo.test"_s, u"mailto:primaire@velmo.test"_s}));
  // The values stand in a column of their own, right of the names.
  EXPECT_GE(fiche.LabelAdresseEMail->GetLeft(),
            fiche.LabelEMail->GetLeft() + fiche.LabelEMail->GetWidth());
}

// The web label's target comes from the contact file, so its scheme is checked before anything is
// opened. With a file address the click goes through the handler, but nothing reaches the opener.
TEST_F(AProposContact, UnLienQuiNEstNiWebNiMailNEstPasOuvert) {
  Ecrire(Contacts);
  Installer(CANADA, PQV_KALDA);
  QStringList ouverts;
  TRemplacementOuvreurBureau ouvreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  TApplication application;
  TFicheAPropos fiche(nullptr);
  EXPECT_EQ(fiche.LabelAdresseEMail->GetCaption(), u"kalda@distrib.test"_s);
  fiche.LabelWeb->OnClick(fiche.LabelWeb);
  // On failure the message lists the targets that were opened.
  EXPECT_TRUE(ouverts.isEmpty()) << ouverts.join(u' ').toStdString();
}

// The content is valid JSON, but "Pays" is a number where an object of countries is expected.
// Building the form must survive that and leave the labels empty.
TEST_F(AProposContact, UnFichierMalFormeLaisseLeBlocVideEtLaBoiteSOuvre) {
  Ecrire("{\"Pays\": 7}");
  Installer(FRANCE, PQV_KALDA);
  TApplication application;
  TFicheAPropos fiche(nullptr);
  EXPECT_TRUE(fiche.LabelSociete->GetCaption().isEmpty());
  EXPECT_TRUE(fiche.LabelAdresseEMail->GetCaption().isEmpty());
}

// Each country covers a different shape: France gives the usual lines, Belgium has an extra
// address line and a very long web address that sets the column width, and Canada has no fax and
// only a product-specific support address.
const QByteArray ContactsPays =
    R"({"Pays": {"FRANCE": {"Nom": "Velmo SA", "Adresse2": "13000 Marseille",
        "Telephone": "04 00 00 00 00", "Fax": "04 00 00 00 01", "SiteWEB": "https://www.velmo.test",
        "AdresseMailSAV": "sav@velmo.test"},
      "BELGIQUE": {"Nom": "Distributeur BE", "Adresse1": "Rue 1", "Adresse2": "1000 Bruxelles",
        "Telephone": "+32 2 000 00 00", "Fax": "+32 2 000 00 01",
        "SiteWEB": "http://www.un-distributeur-au-nom-bien-plus-long-que-les-autres.be.test/accueil",
        "AdresseMailSAV": "sav@distrib.be.test"},
      "CANADA": {"Nom": "Distrib CA", "Adresse2": "Montréal", "Telephone": "+1 514 000 0000",
        "SiteWEB": "https://distrib.ca.test", "AdresseMailSAV": "kalda@distrib.ca.test"}}})";

// Per country, for the launcher's own product: the lines, the two columns' widths, the form's
// width when it shows, and what its links open.
TEST_F(AProposContact, ChaquePaysDonneSesLignesSesColonnesEtSesLiens) {
  Ecrire(ContactsPays);
  struct Cas {
    const char *nom;
    TypePaysDistribution pays;
    // Expected captions; an empty string means that the label must be empty, as for Canada's fax
    // and mail.
    QString societe, ville, telephone, fax, web, mail;
    QStringList ouverts;
  } cas[] = {
      {"France",
       FRANCE,
       u"Velmo SA"_s,
       u"13000 Marseille"_s,
       u"04 00 00 00 00"_s,
       u"04 00 00 00 01"_s,
       u"https://www.velmo.test"_s,
       u"sav@velmo.test"_s,
       {u"https://www.velmo.test"_s, u"mailto:sav@velmo.test"_s}},
      {"Belgique",
       BELGIQUE,
       u"Distributeur BE"_s,
       u"1000 Bruxelles"_s,
       u"+32 2 000 00 00"_s,
       u"+32 2 000 00 01"_s,
       u"http://www.un-distributeur-au-nom-bien-plus-long-que-les-autres.be.test/accueil"_s,
       u"sav@distrib.be.test"_s,
       {u"http://www.un-distributeur-au-nom-bien-plus-long-que-les-autres.be.test/accueil"_s,
        u"mailto:sav@distrib.be.test"_s}},
      // Its support address is for another product only: the mail value stays empty and opens
      // nothing.
      {"Canada",
       CANADA,
       u"Distrib CA"_s,
       u"Montréal"_s,
       u"+1 514 000 0000"_s,
       QString(),
       u"https://distrib.ca.test"_s,
       QString(),
       {u"https://distrib.ca.test"_s}},
  };
  // One application serves all the passes, while the form is built anew in each so that it reads
  // the country just installed.
  TApplication application;
  // Filled during the first pass and compared during the Belgian one, so France has to stay ahead
  // of Belgium in the table.
  int largeurFrance = 0;
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Installer(c.pays, PQV_DOZOREVIZAQO);
    QStringList ouverts;
    TRemplacementOuvreurBureau ouvreur([&](const QString &ACible) {
      ouverts << ACible;
      return true;
    });
    TFicheAPropos fiche(nullptr);
    EXPECT_EQ(fiche.GetCaption(), u"A propos"_s);
    EXPECT_EQ(fiche.LabelSociete->GetCaption(), c.societe);
    EXPECT_EQ(fiche.LabelVille->GetCaption(), c.ville);
    EXPECT_EQ(fiche.LabelNumeroTelephone->GetCaption(), c.telephone);
    EXPECT_EQ(fiche.LabelNumeroFax->GetCaption(), c.fax);
    EXPECT_EQ(fiche.LabelWeb->GetCaption(), c.web);
    EXPECT_EQ(fiche.LabelAdresseEMail->GetCaption(), c.mail);
    // The product name and the company, telephone and fax values are bold; the links are told
    // apart by colour and underline instead.
    for (TQvLabel *gras : {fiche.LabelNomProduit, fiche.LabelSociete, fiche.LabelNumeroTelephone,
                           fiche.LabelNumeroFax})
      EXPECT_TRUE(gras->GetFont()->GetStyle().Contains(fsBold)) << gras->GetCaption().toStdString();
    for (TQvLabel *lien : {fiche.LabelWeb, fiche.LabelAdresseEMail}) {
      EXPECT_EQ(lien->GetFont()->GetColor(), clBlue);
      EXPECT_TRUE(lien->GetFont()->GetStyle().Contains(fsUnderline));
    }

    // The names line up on the widest one; every value fits the values' column, the mail with
    // its margins; the form spans the two columns with the block's margins.
    TQvLabel *const noms[] = {fiche.LabelTelephone, fiche.LabelFax, fiche.LabelSiteWeb,
                              fiche.LabelEMail};
    TQvLabel *const valeurs[] = {fiche.LabelNumeroTelephone, fiche.LabelNumeroFax, fiche.LabelWeb,
                                 fiche.LabelAdresseEMail};
    // Text width at 96 DPI, measured with each label's own font, because bold and plain labels of
    // the same text differ in width.
    const auto largeur = [](TQvLabel *l) {
      return static_cast<int>(MesurerTexte(l->GetFont(), l->GetCaption(), 96).cx);
    };
    int plusLargeNom = 0;
    for (TQvLabel *n : noms) plusLargeNom = std::max(plusLargeNom, largeur(n));
    // All the names share one left edge and the width of the widest, so the column does not depend
    // on which caption is longest.
    for (TQvLabel *n : noms) {
      EXPECT_EQ(n->GetLeft(), noms[0]->GetLeft());
      EXPECT_EQ(n->GetWidth(), plusLargeNom);
    }
    const TMargins &marges = fiche.LabelAdresseEMail->GetMargins();
    // The search starts from the mail label, the only one whose margins count. A mail of 150 with
    // margins of 3 and 3 asks for 156, so a telephone number of 155 would not widen the column.
    int plusLargeValeur = largeur(fiche.LabelAdresseEMail) + marges.GetLeft() + marges.GetRight();
    for (TQvLabel *v : valeurs) {
      EXPECT_GT(v->GetLeft(), noms[0]->GetLeft() + plusLargeNom);
      EXPECT_EQ(v->GetLeft(), valeurs[0]->GetLeft());
      plusLargeValeur = std::max(plusLargeValeur, largeur(v));
    }
    // Every value label gets the full column width, including the short ones, so the comparison is
    // an equality.
    for (TQvLabel *v : valeurs) EXPECT_EQ(v->GetWidth(), plusLargeValeur);
    // The left margin of the names is repeated on the right. With names at 10, values at 80 and a
    // widest value of 300, the block takes 80 + 300 + 10 = 390.
    const int bloc = valeurs[0]->GetLeft() + plusLargeValeur + noms[0]->GetLeft();
    // The form takes the wider of the contact block and the product name with 40 pixels around it.
    // For a block of 390 and a name of 200, that is max(390, 240) = 390.
    EXPECT_EQ(fiche.GetLargeur(), std::max(bloc, largeur(fiche.LabelNomProduit) + 40));
    fiche.Show();
    // Showing the form is what applies the computed width, so the client width is read only after
    // Show.
    EXPECT_EQ(fiche.GetClientWidth(), fiche.GetLargeur());
    // The close button must follow the new width and stay within the form.
    EXPECT_LE(fiche.btnFermer->GetLeft() + fiche.btnFermer->GetWidth(), fiche.GetClientWidth());
    fiche.Hide();
    if (c.pays == FRANCE) largeurFrance = fiche.GetLargeur();
    // A longer value widens the form.
    if (c.pays == BELGIQUE) {
      EXPECT_GT(fiche.GetLargeur(), largeurFrance);
    }

    fiche.LabelWeb->OnClick(fiche.LabelWeb);
    fiche.LabelAdresseEMail->OnClick(fiche.LabelAdresseEMail);
    // For Canada only the web address is expected: the click on the empty mail label must add
    // nothing to the list.
    EXPECT_EQ(ouverts, c.ouverts);
    // Removed before the next pass installs another country. TearDown removes it once more after
    // the last pass, when it is already gone.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IInformationApplication::IID);
  }
}

// The box at a monitor's DPI, as the toolkit brings a form there before it shows.
class TAProposADpi : public TFicheAPropos {
 public:
  using TFicheAPropos::AppliquerLargeur;
  using TFicheAPropos::TFicheAPropos;
  using TWinControl::AdopterDpi;
};

// Widened as it shows at its monitor's DPI, the box shows every line of its text whole at that
// DPI (a text does not grow exactly with the DPI), inside the form, and no two lines of a panel
// over one another: the names' column right of the values', the address under the company.
TEST_F(AProposContact, ChaqueLigneTientEntiereEtSeuleATousLesDpi) {
  Ecrire(ContactsPays);
  // Belgium has the longest web address of the three, so it puts the most strain on the width.
  Installer(BELGIQUE, PQV_DOZOREVIZAQO);
  TApplication application;
  // These are scales of 100, 150 and 200 percent, with 96 as the base.
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    TAProposADpi fiche(nullptr);
    // The DPI is adopted before the width is applied, because the width comes from text measured
    // at the form's current DPI.
    fiche.AdopterDpi(dpi);
    // If the form kept another DPI, every measure below would be compared with the wrong scale, so
    // the test stops here.
    ASSERT_EQ(fiche.GetCurrentPPI(), dpi);
    fiche.AppliquerLargeur();
    for (TPanel *panneau : {fiche.PanelPrincipal, fiche.PanelInformations}) {
      // Only labels placed directly in the panel are gathered. They share the panel's coordinates,
      // which is what makes comparing their rectangles with one another meaningful; this is also
      // why the panels are handled separately.
      std::vector<TQvLabel *> lignes;
      for (int i = 0; i < panneau->GetControlCount(); ++i)
        if (auto *l = dynamic_cast<TQvLabel *>(panneau->GetControls(i))) lignes.push_back(l);
      for (TQvLabel *l : lignes) {
        SCOPED_TRACE(l->GetCaption().toStdString());
        // Measured at the DPI under test. Scaling the 96 DPI width would not do, since glyph
        // widths are rounded at each size.
        const TSize texte = MesurerTexte(l->GetFont(), l->GetCaption(), dpi);
        const TMargins &marges = l->GetMargins();
        // The mail label alone must also hold its margins, as in the column width checked in the
        // test above.
        EXPECT_GE(
            l->GetWidth(),
            texte.cx + (l == fiche.LabelAdresseEMail ? marges.GetLeft() + marges.GetRight() : 0));
        EXPECT_GE(l->GetHeight(), texte.cy);
        EXPECT_LE(l->GetLeft() + l->GetWidth(), fiche.GetClientWidth());
        for (TQvLabel *autre : lignes) {
          // A label overlaps its own rectangle, so it is left out of the comparison.
          if (autre == l) continue;
          const TRect a = l->GetBoundsRect(), b = autre->GetBoundsRect();
          // The comparisons are strict, so labels that only touch do not overlap: with one ending
          // at 20 and the next starting at 20, 20 < 20 is false. Both axes must cross for a
          // collision.
          const bool chevauche =
              a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
          EXPECT_FALSE(chevauche) << "over " << autre->GetCaption().toStdString();
        }
      }
    }
  }
}

}  // namespace testaproposcontact
