/*
 * Follows option values from bound variables through a tree of named values to an XML file and
 * back. BindOptions ties variables to paths; Initialiser fills the tree from the variables,
 * editing changes the tree, Valider copies it back, and ToFile and FromFile link it with the disk.
 * The fixture sets the command line and replaces the message box by a recorder, because both
 * decide whether an existing file is read. Objects with the same options name share one file, so
 * what a test writes has to be deleted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/application/OptionsWrapper.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/texte/LigneDeCommande.h"
#include "core/texte/Traceur.h"
#include "platform/base/Exceptions.h"
#include "platform/rtti/Descriptions.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "tests/support/TestEnv.h"

using namespace Qt::StringLiterals;

namespace options_wrapper_test {
enum TJourEssai : uint8_t { jeLun, jeMar, jeMer };
enum TLettreEssai : uint8_t { leA, leB, leC };
}  // namespace options_wrapper_test
// TJourEssai is the element type of a set and declares its bounds, ordinals 0 to 2; TLettreEssai
// is bound alone and declares none.
DECLARER_BORNES_ENUM(options_wrapper_test::TJourEssai, jeLun, jeMer);
RTTI_DECLARER_TYPE(options_wrapper_test::TJourEssai);
RTTI_DECLARER_TYPE(options_wrapper_test::TLettreEssai);
// Names stand in enumerator order, so ordinal 2, jeMer, reads as "mer".
RTTI_DECRIRE_TYPE(options_wrapper_test::TJourEssai, t) {
  DecrireEnumeration<options_wrapper_test::TJourEssai>(t, "TJourEssai", {"lun", "mar", "mer"});
}
RTTI_DECRIRE_TYPE(options_wrapper_test::TLettreEssai, t) {
  DecrireEnumeration<options_wrapper_test::TLettreEssai>(t, "TLettreEssai", {"a", "b", "c"});
}

namespace options_wrapper_test {
using TJoursEssai = TSet<TJourEssai>;

// One option of each kind the edge cases name, bound to members.
class TOptionsEssai : public TOptionsWrapper {
 public:
  // The options name becomes the file name: "Essai" is saved as Essai.xml.
  TOptionsEssai() : TOptionsWrapper(u"TOptionsEssai"_s) { SetNomOptions(u"Essai"_s); }
  int32_t Entier = 7;
  // Differs from the default leA given in BindOptions, so the option counts as changed before any
  // edit.
  TLettreEssai Lettre = leB;
  TJoursEssai Jours{jeLun, jeMer};
  TJoursEssai JoursSansNoms{jeLun, jeMer};
  double Reel = 0.1;
  QString Texte = u"abc"_s;
  bool Drapeau = true;
  // Larger than 2147483647, so a detour through a signed 32-bit integer would show in the text.
  uint32_t Cardinal = 4000000000u;

  // The mode is handed on unchanged to each binding, so one list serves whichever pass the base
  // class asks for.
  void BindOptions(TypeModeLiaison AMode) override {
    Bind(u"Entier"_s, Entier, 7, u"Un entier"_s, AMode);
    BindEnum(u"Lettre"_s, Lettre, leA, u"Une lettre"_s, TypeInfo<TLettreEssai>(), AMode);
    BindSet(u"Groupe.Jours"_s, Jours, TJoursEssai{}, u"Des jours"_s, TypeInfo<TJoursEssai>(),
            AMode);
    // Without type information the elements have no names: the same set that reads "[lun, mer]"
    // above reads "[0,2]" here.
    BindSet(u"Groupe.JoursSansNoms"_s, JoursSansNoms, TJoursEssai{}, u"Des numéros"_s, nullptr,
            AMode);
    // The default lies 1e-14 away from the variable's 0.1, close enough for the option to count as
    // unchanged.
    Bind(u"Reel"_s, Reel, 0.1 + 1e-14, u"Un réel"_s, AMode);
    Bind(u"Texte"_s, Texte, u"abc"_s, u"Un texte"_s, AMode);
    Bind(u"Drapeau"_s, Drapeau, true, u"Un drapeau"_s, AMode);
    Bind(u"Cardinal"_s, Cardinal, 1u, u"Un cardinal"_s, AMode);
  }
};

// Searches by path because numbers depend on the sorted tree, not on the order of the bindings.
// Answers -1 for an unknown path.
int NumeroOption(const TOptionsWrapper &w, const QString &path) {
  for (int i = 0; i < w.GetNbOptions(); ++i)
    if (w.GetStrIdentifiant(i) == path) return i;
  return -1;
}

// The editor of the option editor: answers what the test says and remembers what it was asked.
class TSaisieEssai : public TObjetInterfacable, public IOptionSaisiesDiverses {
  INTERFACES_OBJET(TSaisieEssai, TObjetInterfacable, IOptionSaisiesDiverses);

 public:
  TSaisieEssai() : TObjetInterfacable(true) {}
  bool SaisirValeur(TProprietes::TypeValeurProp &AValeur, const QString &ATitre, TComponent *,
                    const QStringList &AListeEnum, int AMinEnum) override {
    // The request is recorded before the refusal below, so a test can read the title and names
    // even when Accepter is false.
    ++Appels;
    Titre = ATitre;
    Noms = AListeEnum;
    // A refusal leaves AValeur as the caller passed it.
    if (!Accepter) return false;
    AValeur = Reponse;
    return true;
  }
  int Appels = 0;
  QString Titre;
  QStringList Noms;
  bool Accepter = true;
  TProprietes::TypeValeurProp Reponse;
};

class OptionsWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a parameter, the release-build question is not asked.
    TLigneDeCommande::DefinirArguments(QStringList{u"programme"_s, u"-essai"_s});
    app_ = std::make_unique<TApplication>();
    // Questions are recorded instead of shown. The answer is read from reponse_ at the time of the
    // call, so a test can change it between two reads.
    app_->FonctionMessageBox = [this](const QString &t, const QString &c, unsigned f) {
      questions_.push_back({t, c, f});
      return reponse_;
    };
  }
  void TearDown() override {
    // A fresh object bears the name "Essai" even if the test renamed its own, so this finds the
    // file that would otherwise leak into the next test.
    TOptionsEssai().DeleteFile();
    app_.reset();
    TLigneDeCommande::DefinirArguments(QStringList{u"programme"_s});
  }
  static void Ecrire(const QString &fichier, const QByteArray &contenu) {
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    QFile f(fichier);
    // A failed ASSERT leaves only this helper, not the calling test, and it needs a function that
    // returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
  }
  static QByteArray Lire(const QString &fichier) {
    QFile f(fichier);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  struct TQuestion {
    QString Texte, Titre;
    unsigned Drapeaux;
  };
  std::vector<TQuestion> questions_;
  int reponse_ = IDYES;
  std::unique_ptr<TApplication> app_;
};

TEST_F(OptionsWrapper, LesTextesEtLesValeursParDefautDesOptionsSuiventLeursGenres) {
  TOptionsEssai w;
  w.Initialiser();
  ASSERT_EQ(w.GetNbOptions(), 8);
  struct Cas {
    QString path, type, valeur;
    bool parDefaut;
  };
  const Cas cas[] = {
      {u"Lettre"_s, u"TLettreEssai"_s, u"b"_s, false},
      {u"Entier"_s, u"Integer"_s, u"7"_s, true},
      {u"Groupe.Jours"_s, u"set of TJourEssai"_s, u"[lun, mer]"_s, false},
      {u"Groupe.JoursSansNoms"_s, u"Set"_s, u"[0,2]"_s, false},
      {u"Texte"_s, u"STRING"_s, u"abc"_s, true},
      {u"Reel"_s, u"Double"_s, FloatToStr(0.1), true},  // within the tree's tolerance
      {u"Drapeau"_s, u"Boolean"_s, u"TRUE"_s, true},
      {u"Cardinal"_s, u"Cardinal"_s, u"4000000000"_s, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.path.toStdString());
    const int n = NumeroOption(w, c.path);
    ASSERT_GE(n, 0);
    EXPECT_EQ(w.GetStrType(n), c.type);
    EXPECT_EQ(w.GetStrValeur(n), c.valeur);
    EXPECT_EQ(w.GetEstValeurParDefaut(n), c.parDefaut);
  }
  // Numbers follow the tree's order: names sorted at each level, a child tree's leaves in place.
  EXPECT_EQ(w.GetStrIdentifiant(0), u"Cardinal"_s);
  // The sorted order is Cardinal 0, Drapeau 1, Entier 2, then the two leaves of Groupe at 3 and 4,
  // then Lettre 5, Reel 6 and Texte 7.
  EXPECT_EQ(w.GetStrIdentifiant(3), u"Groupe.Jours"_s);
  EXPECT_EQ(w.GetStrDescription(3), u"Des jours"_s);
  // Out of range: the empty path, and no information for it.
  EXPECT_EQ(w.GetStrIdentifiant(8), QString());
  try {
    w.GetStrDescription(8);
    ADD_FAILURE() << "pas d'exception";
  } catch (const EStringListError &e) {
    // The message names -1 and not 8: the number is first turned into a path, and it is the lookup
    // of the empty path that fails.
    EXPECT_EQ(e.Message(), u"Index de liste hors limites (-1)"_s);
  }
}

TEST_F(OptionsWrapper, UnBooleenSeBasculeSansEditeurLesAutresPassentParLui) {
  TOptionsEssai w;
  w.Initialiser();
  auto *saisie = Creer<TSaisieEssai>();
  w.SetOptionSaisiesDiverses(ComPtr<IOptionSaisiesDiverses>(saisie));

  const int drapeau = NumeroOption(w, u"Drapeau"_s);
  EXPECT_TRUE(w.EditerOptionNumero(drapeau, nullptr));
  EXPECT_EQ(saisie->Appels, 0);
  // The toggle shows in the tree at once, true becoming false, which also takes the option away
  // from its default.
  EXPECT_FALSE(static_cast<bool>(w.GetValeurOptions().GetAvecException(u"Drapeau"_s)));
  EXPECT_FALSE(w.GetEstValeurParDefaut(drapeau));

  const int entier = NumeroOption(w, u"Entier"_s);
  // The reply has the option's own type, int32_t, and is stored in the tree as it is.
  saisie->Reponse = TProprietes::TypeValeurProp(int32_t{12});
  EXPECT_TRUE(w.EditerOptionNumero(entier, nullptr));
  EXPECT_EQ(saisie->Titre, u"Modification de Entier (Integer)"_s);
  EXPECT_EQ(w.GetStrValeur(entier), u"12"_s);
  EXPECT_FALSE(w.GetEstValeurParDefaut(entier));
  // Refused: still true, nothing stored.
  saisie->Accepter = false;
  EXPECT_TRUE(w.EditerOptionNumero(entier, nullptr));
  EXPECT_EQ(w.GetStrValeur(entier), u"12"_s);
  const int lettre = NumeroOption(w, u"Lettre"_s);
  EXPECT_TRUE(w.EditerOptionNumero(lettre, nullptr));
  // The editor still refuses here, but the names it was offered have been recorded: the
  // enumeration's three names in order.
  EXPECT_EQ(saisie->Noms, (QStringList{u"a"_s, u"b"_s, u"c"_s}));

  // Puts the tree back from false to true and from 12 to 7.
  for (int n : {drapeau, entier}) {
    EXPECT_TRUE(w.AffecterValeurParDefautAOptionNumero(n));
    EXPECT_TRUE(w.GetEstValeurParDefaut(n));
  }
  // The variables only follow on Valider.
  EXPECT_EQ(w.Entier, 7);
  w.Valider();
  EXPECT_EQ(w.Entier, 7);
  EXPECT_TRUE(w.Drapeau);
}

TEST_F(OptionsWrapper, LeFichierRendLesValeursAuxVariablesEtUnDossierImpossibleNeLeveRien) {
  TOptionsEssai w;
  w.Entier = 42;
  // Accents, quotes and the characters < > & must survive the trip through XML.
  w.Texte = u"été, à l'ouest <>&"_s;
  w.Jours = TJoursEssai{jeMar};
  // The variables are set before this call because it is what carries them into the tree that
  // ToFile writes.
  w.Initialiser();
  w.ToFile();
  ASSERT_TRUE(QFileInfo::exists(w.FichierSauvegarde()));
  EXPECT_TRUE(w.FichierSauvegarde().endsWith(u"/Essai.xml"_s));

  TOptionsEssai relu;
  EXPECT_TRUE(relu.FromFile());
  EXPECT_EQ(relu.Entier, 42);
  EXPECT_EQ(relu.Texte, w.Texte);
  EXPECT_EQ(relu.Jours, TJoursEssai{jeMar});
  // Nothing was asked although a file was read, thanks to the extra argument set in SetUp.
  EXPECT_TRUE(questions_.empty());

  // A file where the options' folder should be: the save gives up quietly.
  const QString bloquant = QFileInfo(w.FichierSauvegarde()).absolutePath() + u"/Bloque"_s;
  Ecrire(bloquant, "fichier");
  // The slash makes Bloque a folder in the save path, but a plain file already has that name, so
  // the folder cannot be created.
  w.SetNomOptions(u"Bloque/Options"_s);
  w.ToFile();
  EXPECT_FALSE(QFileInfo::exists(w.FichierSauvegarde()));
  // TearDown deletes Essai.xml only, so the blocking file is removed here.
  QFile::remove(bloquant);
}

TEST_F(OptionsWrapper, SansParametreLaQuestionDecideDeLaLecture) {
  // Drops the extra argument given by SetUp, so reading an existing file now raises the question.
  TLigneDeCommande::DefinirArguments(QStringList{u"programme"_s});
  TOptionsEssai w;
  EXPECT_FALSE(w.FromFile());  // no file: nothing asked
  EXPECT_TRUE(questions_.empty());

  w.Entier = 99;
  w.Initialiser();
  w.ToFile();
  const QByteArray avant = Lire(w.FichierSauvegarde());
  TOptionsEssai relu;
  reponse_ = IDNO;
  // Answering no changes neither side: the object keeps its initial 7 and the file its bytes,
  // which hold 99.
  EXPECT_FALSE(relu.FromFile());
  EXPECT_EQ(relu.Entier, 7);
  EXPECT_EQ(Lire(w.FichierSauvegarde()), avant);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0].Texte,
            u"Voulez-vous lire le fichier xml (TOptionsEssai) d'options alors que le logiciel a "
            u"été compilé en mode release\r\net que le fichier xml ne contient pas forcément les "
            u"options de production ?"_s);
  EXPECT_EQ(questions_[0].Titre, QString());
  EXPECT_EQ(questions_[0].Drapeaux, MB_YESNO | MB_ICONERROR);

  reponse_ = IDYES;
  EXPECT_TRUE(relu.FromFile());
  EXPECT_EQ(relu.Entier, 99);
}

TEST_F(OptionsWrapper, UnFichierIlliblePourLArbreOuLesVariablesEstSupprimeEtTrace) {
  const QString fichierTrace = testenv::NouveauDossier() + u"/options.log"_s;
  // Sends the wrapper's trace to a file in a new folder, so the count at the end sees the lines of
  // this test alone.
  TTraceSimple trace(NomTraceOptionsWrapper, fichierTrace, false);
  trace.Activer(1);
  struct Cas {
    const char *nom;
    QByteArray contenu;
  };
  // The cases fail at different depths: broken XML, a String element for an int32_t variable, an
  // element name that is no known type (Integer is the known one), and values that do not parse.
  const Cas cas[] = {
      {"pas du XML", "<Options><Integer"},
      {"un texte dans un entier",
       R"(<?xml version="1.0"?><Options><String nom="Entier">x</String></Options>)"},
      {"un type inconnu", R"(<Options><Entier nom="Entier" val="3"/></Options>)"},
      {"un entier mal écrit", R"(<Options><Integer nom="Entier" val="3x"/></Options>)"},
      {"un booléen mal écrit", R"(<Options><Boolean nom="Drapeau" val="peut-etre"/></Options>)"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TOptionsEssai w;
    Ecrire(w.FichierSauvegarde(), c.contenu);
    EXPECT_FALSE(w.FromFile());
    EXPECT_FALSE(QFileInfo::exists(w.FichierSauvegarde()));
    // A failed read leaves the variable at its initial 7.
    EXPECT_EQ(w.Entier, 7);
  }
  const QString lignes = QString::fromUtf8(Lire(fichierTrace));
  // One deletion is traced for each of the five cases.
  EXPECT_EQ(lignes.count(u"supprimé"_s), 5) << lignes.toStdString();
}

// Two wrappers declared for the start-up load, over program variables.
int32_t GValeurChargee = 1;
// Globals, because Declarer takes a class and no object: the test has no instance to ask after the
// load, but it can look at these.
int32_t GValeurEndommagee = 1;
class TOptionsChargees : public TOptionsWrapper {
 public:
  TOptionsChargees() : TOptionsWrapper(u"TOptionsChargees"_s) { SetNomOptions(u"Chargees"_s); }
  void BindOptions(TypeModeLiaison AMode) override {
    Bind(u"Valeur"_s, GValeurChargee, 1, QString(), AMode);
  }
};
class TOptionsEndommagees : public TOptionsWrapper {
 public:
  TOptionsEndommagees() : TOptionsWrapper(u"TOptionsEndommagees"_s) {
    SetNomOptions(u"Endommagees"_s);
  }
  void BindOptions(TypeModeLiaison AMode) override {
    Bind(u"Valeur"_s, GValeurEndommagee, 1, QString(), AMode);
  }
};

TEST_F(OptionsWrapper, LeChargementAuDemarrageLitChaqueClasseDeclareeMalgreUnFichierEndommage) {
  // Declared first, its damaged file must not keep the other from loading.
  TOptionsWrapper::Declarer<TOptionsEndommagees>();
  TOptionsWrapper::Declarer<TOptionsChargees>();
  // Holds only if no other class is waiting to be loaded in the test program at this point.
  ASSERT_EQ(TOptionsWrapper::NombreClassesDeclarees(), 2);
  const QString endommage = TOptionsEndommagees().FichierSauvegarde();
  // The element name Inconnu is not a known type, so this file is rejected, and its 5 must not
  // reach the variable.
  Ecrire(endommage, R"(<Options><Inconnu nom="Valeur" val="5"/></Options>)");
  GValeurChargee = 33;
  {
    TOptionsChargees w;
    w.Initialiser();
    w.ToFile();
  }
  // Back to 1 after the save, so that 33 can come only from the file.
  GValeurChargee = 1;

  app_->Initialize();  // the toolkit's start-up routines, the options' load among them
  EXPECT_EQ(GValeurChargee, 33);
  EXPECT_EQ(GValeurEndommagee, 1);
  EXPECT_FALSE(QFileInfo::exists(endommage));
  // The load empties the list of declared classes, including the one whose file was damaged.
  EXPECT_EQ(TOptionsWrapper::NombreClassesDeclarees(), 0);
  // The fixture cleans up Essai.xml only; the damaged file is already gone.
  TOptionsChargees().DeleteFile();
}
}  // namespace options_wrapper_test
