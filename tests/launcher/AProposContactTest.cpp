// The contact block of the about box (offscreen): the maker's lines for the application's
// country and product from the machine's contact file, and its links reaching a recording
// desktop opener (web site, and a mail to the support address).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "controls/boutons/QvLabel.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/systeme/InfosVelmo.h"
#include "launcher/fiches/Fiche_APropos.h"
#include "platform/systeme/OuvreurBureau.h"
#include "platform/vcl/boucle/Forms.h"
#include "tests/support/TestEnv.h"

namespace testaproposcontact {

using namespace Qt::StringLiterals;

class AProposContact : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString racine = testenv::NouveauDossier(u"machine"_s);
    QDir().mkpath(racine + u"/etc/velmo"_s);
    ancienne_ = qgetenv("VELMO_MACHINE_ROOT");
    qputenv("VELMO_MACHINE_ROOT", racine.toUtf8());
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IInformationApplication::IID);
    qputenv("VELMO_MACHINE_ROOT", ancienne_);
  }
  void Installer(TypePaysDistribution APays, TypeProduitVelmo AProduit) {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IInformationApplication>(
        CreerInterface<IInformationApplication, TInformationApplication>(
            u"ABC"_s, Byte(0), APays, Byte(1), TypeVersion{1, 0, 0, 1}, GAI_Monoposte, AProduit));
  }
  void Ecrire(const QByteArray &AContenu) {
    QFile f(CheminFichierInfosVelmo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AContenu);
  }
  QByteArray ancienne_;
};

const QByteArray Contacts =
    R"({"Pays": {"FRANCE": {"Nom": "Velmo SA", "Adresse2": "13000 Marseille",
        "Telephone": "04 00 00 00 00", "Fax": "04 00 00 00 01", "SiteWEB": "https://www.velmo.test",
        "AdresseMailSAV": "sav@velmo.test", "AdresseMailSAVPrimaire": "primaire@velmo.test"},
      "CANADA": {"Nom": "Distrib", "AdresseMailSAV": "kalda@distrib.test",
        "SiteWEB": "file:///etc/passwd"}}})";

TEST_F(AProposContact, LaBoiteMontreLesCoordonneesEtSesLiensAtteignentLOuvreur) {
  Ecrire(Contacts);
  Installer(FRANCE, PQV_SCRIVANE_PRIMAIRE);
  QStringList ouverts;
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
  ASSERT_TRUE(static_cast<bool>(fiche.LabelWeb->OnClick));
  ASSERT_TRUE(static_cast<bool>(fiche.LabelAdresseEMail->OnClick));
  fiche.LabelWeb->OnClick(fiche.LabelWeb);
  fiche.LabelAdresseEMail->OnClick(fiche.LabelAdresseEMail);
  EXPECT_EQ(ouverts, (QStringList{u"https://www.velmo.test"_s, u"mailto:primaire@velmo.test"_s}));
  // The values stand in a column of their own, right of the names.
  EXPECT_GE(fiche.LabelAdresseEMail->GetLeft(),
            fiche.LabelEMail->GetLeft() + fiche.LabelEMail->GetWidth());
}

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
  EXPECT_TRUE(ouverts.isEmpty()) << ouverts.join(u' ').toStdString();
}

TEST_F(AProposContact, UnFichierMalFormeLaisseLeBlocVideEtLaBoiteSOuvre) {
  Ecrire("{\"Pays\": 7}");
  Installer(FRANCE, PQV_KALDA);
  TApplication application;
  TFicheAPropos fiche(nullptr);
  EXPECT_TRUE(fiche.LabelSociete->GetCaption().isEmpty());
  EXPECT_TRUE(fiche.LabelAdresseEMail->GetCaption().isEmpty());
}

}  // namespace testaproposcontact
