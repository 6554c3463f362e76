// Every window of the program's table opened as a person opens it, inside the running launcher
// with the demo's data, on a 1600x1000 screen at the DPI of this run, and checked from its
// geometry (tests/geometrie/fenetres/Geometrie.h), each of its pop-up menus opened and looked at
// from its pixels. A fault the table names as known for the window is expected; any other fails;
// a known one that no longer shows is printed. A picture of each window is kept beside the
// program for a person to look at (never compared).
#include <gtest/gtest.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "core/systeme/I_InformationApplication.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/geometrie/fenetres/Geometrie.h"
#include "tests/geometrie/fenetres/TableFenetres.h"
#include "tests/support/ModuleLanguesMemoire.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/hebergement/FixtureHebergement.h"

using namespace Qt::StringLiterals;

namespace geometrie_test {

// VELMO_GEOMETRIE_FENETRES="a,b" looks at those windows of the table only (while mending them).
bool Choisie(const char *ANom) {
  const QByteArray choix = qgetenv("VELMO_GEOMETRIE_FENETRES");
  return choix.isEmpty() || choix.split(',').contains(QByteArray(ANom));
}

int DpiEssai() {
  const QByteArray dpi = qgetenv("VELMO_GEOMETRIE_DPI");
  return dpi == "144" || dpi == "192" ? dpi.toInt() : 96;
}

// The faults against the window's known ones at this DPI: each fault must be known.
void Comparer(const fenetres::TFenetre &AFenetre, const std::vector<geometrie::TDefaut> &ADefauts,
              int ADpi) {
  std::vector<bool> connuVu(AFenetre.Connus.size(), false);
  for (const geometrie::TDefaut &d : ADefauts) {
    bool connu = false;
    for (size_t i = 0; i < AFenetre.Connus.size(); ++i) {
      const fenetres::TDefautConnu &k = AFenetre.Connus[i];
      if ((k.Dpi == 0 || k.Dpi == ADpi) && d.Genre == QLatin1StringView(k.Genre) &&
          d.Chemin.endsWith(QString::fromUtf8(k.Chemin))) {
        connu = connuVu[i] = true;
      }
    }
    EXPECT_TRUE(connu) << d.Ligne().toStdString();
  }
  for (size_t i = 0; i < AFenetre.Connus.size(); ++i) {
    const fenetres::TDefautConnu &k = AFenetre.Connus[i];
    // Mended meanwhile: said, so that its line goes, without failing the windows' owners.
    if ((k.Dpi == 0 || k.Dpi == ADpi) && !connuVu[i])
      std::printf("%s : défaut connu plus vu, sa ligne peut partir de la table : %s %s (%s)\n",
                  AFenetre.Nom, k.Genre, k.Chemin, k.Raison);
  }
}

class Geometrie : public testhebergement::THebergementTest {
 protected:
  void SetUp() override {
    THebergementTest::SetUp();
    testenv::AttacherModuleLanguesMemoire();
    UtiliserHorlogeManuelle().FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs());
    // The update settings ask a service manager: never the machine's.
    const QString sansBus = testenv::NouveauDossier(u"sansbus"_s) + u"/bus"_s;
    sansBus_.emplace("VELMO_SCM_BUS", u"unix:path="_s + sansBus);
  }
  void TearDown() override {
    sansBus_.reset();
    THebergementTest::TearDown();
  }
  std::optional<testenv::TVariableEnvironnement> sansBus_;
};

TEST_F(Geometrie, ChaqueFenetreTientEntiereEtLisibleALEcran) {
  const int dpi = DpiEssai();
  const QString captures =
      QCoreApplication::applicationDirPath() + u"/captures-geometrie/%1dpi"_s.arg(dpi);
  QDir().mkpath(captures);
  const QStringList titresInterdits = {
      QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
      u"LanceurDozorevIzaergementQo"_s, u"BoiteDeDialogue"_s, u"velmo-fenetres"_s};
  const bool parcouru = fenetres::ExecuterDansLanceur([&](fenetres::TContexte &c) {
    for (const fenetres::TFenetre &f : fenetres::Fenetres()) {
      if (!Choisie(f.Nom)) continue;
      SCOPED_TRACE(f.Nom);
      std::vector<geometrie::TDefaut> defauts;
      const bool vue = fenetres::OuvrirEtVoir(f, c, [&](TCustomForm &w, TCustomForm *p) {
        geometrie::TAttentesVerification attentes;
        attentes.Dpi = dpi;
        attentes.Proprietaire = p;
        attentes.TitresInterdits = titresInterdits;
        attentes.Superpositions = f.Superpositions;
        attentes.SansDefilement = f.SansDefilement;
        defauts = geometrie::VerifierFenetre(w, attentes);
        for (geometrie::TDefaut &d : geometrie::VerifierMenusFenetre(w, dpi))
          defauts.push_back(std::move(d));
        const QString image = captures + u'/' + QString::fromLatin1(f.Nom) + u".png"_s;
        w.GetWidget()->grab().save(image);
        std::printf("%s : %s\n", f.Nom, qPrintable(image));
      });
      EXPECT_TRUE(vue) << "the window never showed";
      Comparer(f, defauts, dpi);
    }
    Application->Terminate();
  });
  EXPECT_TRUE(parcouru);
}

}  // namespace geometrie_test
