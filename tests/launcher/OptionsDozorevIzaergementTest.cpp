#include <gtest/gtest.h>

#include <cstddef>

#include <QFileInfo>

#include "core/objets/ObjetInterfacable.h"
#include "core/texte/LigneDeCommande.h"
#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/application/OptionsWrapperDozorevIzaergement.h"
#include "platform/rtti/TypeInfo.h"

using namespace Qt::StringLiterals;

namespace {

// The editor of the option editor: answers one value.
class TSaisieOptionsConsole : public TObjetInterfacable, public IOptionSaisiesDiverses {
  INTERFACES_OBJET(TSaisieOptionsConsole, TObjetInterfacable, IOptionSaisiesDiverses);

 public:
  TSaisieOptionsConsole() : TObjetInterfacable(true) {}
  // Ignores which option is being edited and hands over Reponse, so the test must set Reponse
  // before each edit that goes through the editor.
  bool SaisirValeur(TProprietes::TypeValeurProp &AValeur, const QString &, TComponent *,
                    const QStringList &, int) override {
    AValeur = Reponse;
    return true;
  }
  // Its kind has to suit the option edited next: a text, the bytes of a set or a 32-bit integer.
  TProprietes::TypeValeurProp Reponse;
};

// Searches by full path, such as SimulerGeneMdp.TailleMinMdp, and returns -1 when no option has
// it.
int NumeroOptionConsole(const TOptionsWrapper &w, const QString &path) {
  for (int i = 0; i < w.GetNbOptions(); ++i)
    if (w.GetStrIdentifiant(i) == path) return i;
  return -1;
}

class OptionsConsole : public ::testing::Test {
 protected:
  void TearDown() override { OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut(); }
};

// Pins down each option's path, type name, default, description and place in memory, so that
// adding, moving or retyping a field of the record makes this test fail until the table follows.
TEST_F(OptionsConsole, LesTreizeOptionsAvecTypeDefautDescriptionEtPlace) {
  using R = TypeOptionsDozorevIzaergement;
  using S = TypeOptionsSimulerGeneMdp;
  // Offsets are counted from the start of the outer record, so each field of the nested record
  // adds its own offset to this one.
  const std::size_t sim = offsetof(R, SimulerGeneMdp);
  struct Cas {
    QString path, type, defaut, description;
    std::size_t offset, taille;
  };
  // The rows must follow the order of the fields in the record, because they are compared by index
  // with Options().
  const Cas cas[] = {
      {u"debug"_s, u"Boolean"_s, u"FALSE"_s, u"active le mode de debug"_s, offsetof(R, debug), 1},
      {u"UrlWSInstallationHebergement"_s, u"STRING"_s, u""_s, u"url du serviceWeb d'installation"_s,
       offsetof(R, UrlWSInstallationHebergement), sizeof(QString)},
      {u"UrlWSUrlDozorevIzaergement"_s, u"STRING"_s, u""_s,
       u"url du serviceWeb d'acces à la console"_s, offsetof(R, UrlWSUrlDozorevIzaergement),
       sizeof(QString)},
      {u"EffacerCertificatExpire"_s, u"Boolean"_s, u"TRUE"_s,
       u"effacer le certificat s'il est expiré"_s, offsetof(R, EffacerCertificatExpire), 1},
      {u"DoublerUtilisationToken"_s, u"Boolean"_s, u"FALSE"_s,
       u"Utilise deux fois le token de connexion"_s, offsetof(R, DoublerUtilisationToken), 1},
      {u"NePasInstallerCertificat"_s, u"Boolean"_s, u"FALSE"_s,
       u"Ne pas télécharger ni installer le certificat"_s, offsetof(R, NePasInstallerCertificat),
       1},
      {u"SimulerGeneMdp.Simuler"_s, u"Boolean"_s, u"FALSE"_s,
       u"Ne pas appeler le sw DemanderGenerationMotdePasseTelechargementCertificat"_s,
       sim + offsetof(S, Simuler), 1},
      {u"SimulerGeneMdp.EmailUtilise"_s, u"STRING"_s, u""_s, u"Email de contact"_s,
       sim + offsetof(S, EmailUtilise), sizeof(QString)},
      {u"SimulerGeneMdp.IdentifiantEnvoiMail"_s, u"STRING"_s, u""_s, u"Identifiant du mail"_s,
       sim + offsetof(S, IdentifiantEnvoiMail), sizeof(QString)},
      {u"SimulerGeneMdp.ForcerPersonnalisationMdP"_s, u"Boolean"_s, u"FALSE"_s,
       u"True pour changer le mot de passe"_s, sim + offsetof(S, ForcerPersonnalisationMdP), 1},
      {u"SimulerGeneMdp.ErreurCodeActivation"_s, u"STRING"_s, u""_s,
       u"Erreur récupération code d'activation"_s, sim + offsetof(S, ErreurCodeActivation),
       sizeof(QString)},
      {u"SimulerGeneMdp.TailleMinMdp"_s, u"Integer"_s, u"0"_s,
       u"Taille minimale du nouveau mot de passe"_s, sim + offsetof(S, TailleMinMdp), 4},
      {u"SimulerGeneMdp.OptionsMdp"_s, u"TypeOptionsGenerationMotDePasse"_s, u"[]"_s,
       u"Options pour le nouveau mot de passe"_s, sim + offsetof(S, OptionsMdp), 1},
  };
  TOptionsWrapperDozorevIzaergement w;
  EXPECT_EQ(w.GetNomOptions(), u"Options Console Hebergement"_s);
  w.Initialiser();
  // Asserted, like the size below, because the loop reads Options() at the index of each of the
  // thirteen rows.
  ASSERT_EQ(w.GetNbOptions(), 13);
  ASSERT_EQ(w.Options().size(), 13u);
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    const Cas &c = cas[i];
    SCOPED_TRACE(c.path.toStdString());
    // The walk keeps the record's order.
    EXPECT_EQ(w.Options()[i].Nom, c.path);
    EXPECT_EQ(w.Options()[i].Offset, c.offset);
    EXPECT_EQ(w.Options()[i].Taille, c.taille);
    // The number is looked up by path and not taken from i, so the test does not assume that the
    // editor numbers its options in record order.
    const int n = NumeroOptionConsole(w, c.path);
    ASSERT_GE(n, 0);
    EXPECT_EQ(w.GetStrType(n), c.type);
    EXPECT_EQ(w.GetStrValeur(n), c.defaut);
    EXPECT_EQ(w.GetStrDescription(n), c.description);
    EXPECT_TRUE(w.GetEstValeurParDefaut(n));
  }
}

TEST_F(OptionsConsole, UneEcritureParLeWrapperAtteintLEnregistrementVivant) {
  TOptionsWrapperDozorevIzaergement w;
  w.Initialiser();
  // The raw pointer is kept so that Reponse can be changed between edits, after the wrapper has
  // been given its reference.
  auto *saisie = Creer<TSaisieOptionsConsole>();
  w.SetOptionSaisiesDiverses(ComPtr<IOptionSaisiesDiverses>(saisie));
  // A Boolean toggles; a set and a text go through the editor.
  w.EditerOptionNumero(NumeroOptionConsole(w, u"debug"_s), nullptr);
  saisie->Reponse = TProprietes::TypeValeurProp(QString(u"https://127.0.0.1:1/ws"_s));
  w.EditerOptionNumero(NumeroOptionConsole(w, u"UrlWSInstallationHebergement"_s), nullptr);
  // Bits 1 and 3 are set, a byte value of 10, which must read back below as a set of exactly two
  // options.
  QByteArray options(1, char(0b01010));
  saisie->Reponse = TProprietes::TypeValeurProp::DeSet(options.constData(), 1);
  w.EditerOptionNumero(NumeroOptionConsole(w, u"SimulerGeneMdp.OptionsMdp"_s), nullptr);
  saisie->Reponse = TProprietes::TypeValeurProp(int32_t(8));
  w.EditerOptionNumero(NumeroOptionConsole(w, u"SimulerGeneMdp.TailleMinMdp"_s), nullptr);
  // The edits are validated before the record is read.
  w.Valider();

  const TypeOptionsDozorevIzaergement &o = OptionsDozorevIzaergement();
  EXPECT_TRUE(o.debug);
  EXPECT_EQ(o.UrlWSInstallationHebergement, u"https://127.0.0.1:1/ws"_s);
  EXPECT_EQ(o.SimulerGeneMdp.OptionsMdp,
            (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUnChiffre,
                                             OGMDP_AvecMelangeMinusculeMajuscule}));
  EXPECT_EQ(o.SimulerGeneMdp.TailleMinMdp, 8);
  // The neighbours are untouched and the defaults stay the defaults.
  EXPECT_TRUE(o.EffacerCertificatExpire);
  // The edit must reach only the live record: the defaults function still gives false, and the
  // wrapper therefore reports debug as changed.
  EXPECT_FALSE(OptionsDozorevIzaergementParDefaut().debug);
  EXPECT_FALSE(w.GetEstValeurParDefaut(NumeroOptionConsole(w, u"debug"_s)));
}

// Saves changed options to the file, wipes the live record, then checks that the startup loading
// brings them back.
TEST_F(OptionsConsole, LeChargementDeDemarrageRemplitLEnregistrementVivantDepuisLeFichier) {
  // With a parameter, the release-build question is not asked.
  TLigneDeCommande::DefinirArguments(QStringList{u"programme"_s, u"-essai"_s});
  TOptionsWrapperDozorevIzaergement w;
  // The values are set before Initialiser() so that the wrapper takes them up and ToFile() writes
  // them.
  OptionsDozorevIzaergement().debug = true;
  OptionsDozorevIzaergement().SimulerGeneMdp.EmailUtilise = u"a@b.test"_s;
  w.Initialiser();
  w.ToFile();
  // Without this reset the checks below would pass even if nothing were loaded from the file.
  OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();

  TOptionsWrapper::ChargerOptionsDeclarees();
  EXPECT_TRUE(OptionsDozorevIzaergement().debug);
  EXPECT_EQ(OptionsDozorevIzaergement().SimulerGeneMdp.EmailUtilise, u"a@b.test"_s);
  EXPECT_TRUE(QFileInfo(w.FichierSauvegarde()).fileName() == u"Options Console Hebergement.xml"_s);
  // Removes the saved file and then restores the bare command line, so later tests do not start
  // from either. The checks above are EXPECTs, so this cleanup runs even when one of them fails.
  w.DeleteFile();
  TLigneDeCommande::DefinirArguments(QStringList{u"programme"_s});
}

}  // namespace
