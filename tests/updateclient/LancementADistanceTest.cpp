/*
 * Checks what the launch object reads from the command line: whether the program was first started
 * from a remote disk, the path of the original executable, and the command line rebuilt without
 * the local copy's own switches. A test sets the arguments with DefinirArguments and then queries
 * the singleton. The object keeps its first reading, so it must be finalised before new arguments
 * can change its answers.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/objets/ClasseFinalisable.h"
#include "core/texte/LigneDeCommande.h"
#include "updateclient/lancement/LancementADistance.h"

namespace {

class LancementADistance : public ::testing::Test {
 protected:
  // The singleton and the argument list both outlive a test; going back to the bare program name
  // leaves no switch behind for the next one.
  void TearDown() override {
    TSingletonLancementADistance::Finaliser();
    TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("velmo")});
  }
};

}  // namespace

TEST_F(LancementADistance, LesCommutateursDeLaCopieLocaleDisentDouVientLeProgramme) {
  struct Cas {
    const char *nom;
    QStringList arguments;
    bool initialementDistant;
    QString exeOriginal;
    QString ligneOriginale;
  };
  const QString unc = QStringLiteral("//serveur/partage/Velmo/velmo");
  // The arguments leave out the program name, which the loop puts in front. Each item of the
  // rebuilt line is followed by a space: in the first case the two switches with a value lose that
  // value too, so only "-maj" remains after the path.
  const Cas cas[] = {
      {"copie locale d'un programme lancé d'un partage",
       {"/CopieLocale", "-ExeOriginal", unc, "/Contexte", "ctx 1", "-maj"},
       true,
       unc,
       unc + QStringLiteral(" -maj ")},
      {"les paramètres après -- sont gardés et ceux de la copie ôtés aussi là",
       {"-CopieLocale", "-ExeOriginal", unc, "--", "a b", "/Contexte", "x", "-CopieLocale", "fin"},
       true,
       unc,
       unc + QStringLiteral(" -- a b fin ")},
      {"un commutateur en minuscules n'est pas reconnu",
       {"-copielocale", "-exeoriginal", unc},
       false,
       QString(),
       QStringLiteral(" -copielocale -exeoriginal ") + unc + u' '},
      {"un chemin de lecteur réseau est rendu tel qu'il a été passé",
       {"/CopieLocale", "/ExeOriginal", "/mnt/partage/velmo"},
       true,
       QStringLiteral("/mnt/partage/velmo"),
       QStringLiteral("/mnt/partage/velmo ")},
      {"lancé d'un disque local sans commutateur", {}, false, QString(), QStringLiteral(" ")},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Without this the object built for the previous case would answer with that case's arguments.
    TSingletonLancementADistance::Finaliser();
    TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("velmo")} + c.arguments);
    EXPECT_EQ(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant(),
              c.initialementDistant);
    EXPECT_EQ(TSingletonLancementADistance::ExeOriginalDistant(), c.exeOriginal);
    EXPECT_EQ(TSingletonLancementADistance::LigneDeCommandeOriginale(), c.ligneOriginale);
  }
}

TEST_F(LancementADistance, LeCommutateurDeDebogageSimuleUnDisqueDistant) {
  TLigneDeCommande::DefinirArguments(
      QStringList{QStringLiteral("velmo"), QStringLiteral("-DebugSimulerDistant")});
  // The debug switch acts on the present launch only; the initial one still counts as local
  // because -CopieLocale is absent.
  EXPECT_TRUE(TSingletonLancementADistance::GetLancementADistance().EstLanceSurDisqueDistant());
  EXPECT_FALSE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
}

TEST_F(LancementADistance, LaFinalisationPrecoceLibereLObjetQuiSeReconstruitEnsuite) {
  TLigneDeCommande::DefinirArguments(
      QStringList{QStringLiteral("velmo"), QStringLiteral("-CopieLocale")});
  EXPECT_TRUE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("velmo")});
  // Read once: the object stands until the early finalisation.
  EXPECT_TRUE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  // The answer turns false only if the object is rebuilt from the bare argument list set above.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_FALSE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
}
