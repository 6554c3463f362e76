// The custom dictionaries' form: what adding, renaming and deleting words change (and what they
// refuse), which files validation writes, and that a file that cannot be written stops the
// validation without undoing the files saved before it.
#include <gtest/gtest.h>

#include <deque>

#include <sys/stat.h>

#include <QFile>
#include <QHash>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/listes/QvListBox.h"
#include "controls/orthographe/FicheEditCustomDicts.h"
#include "controls/orthographe/ImplSpellVelmo.h"
#include "controls/saisies/QvComCtrls.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "tests/support/TestEnv.h"

namespace fiche_edit_custom_dicts_test {
// A file that cannot be opened gives the same empty bytes as an empty one, so an expected value of
// "" also stands for a file that does not exist, as for en-US.dic in the failed validation.
QByteArray Contenu(const QString &chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves only this helper: a failed open is reported, but the caller goes on. The bytes
// are on disk on return, because the destructor of f flushes and closes the file.
void Ecrire(const QString &chemin, const QByteArray &octets) {
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(octets);
}

// The inode and the modification time: a replaced file changes both.
std::pair<ino_t, timespec> Empreinte(const QString &chemin) {
  struct stat s {};
  // A file that cannot be read gives inode 0 and time 0, so two prints of a missing file are
  // equal; the unchanged-file test therefore compares the content as well.
  if (::stat(QFile::encodeName(chemin).constData(), &s) != 0) return {0, {}};
  return {s.st_ino, s.st_mtim};
}

// The using declarations let the tests send keys straight to KeyUp, whatever its access in the
// form, and build the form with its own constructors.
class FicheTest : public TFormEditCustomDicts {
 public:
  using TFormEditCustomDicts::KeyUp;
  using TFormEditCustomDicts::TFormEditCustomDicts;
};

class FicheDictionnaires : public ::testing::Test {
 protected:
  QString hunspell = testenv::NouveauDossier();
  QString personnel = testenv::NouveauDossier();
  // Answers to the word prompt, used from the front, one per prompt. Once the queue is empty the
  // prompt returns false, as if the user had cancelled.
  std::deque<QString> reponses;
  std::unique_ptr<FicheTest> fiche;

  // The dictionary files come first, then the speller built on their folders, then the prompt, and
  // last the form, whose Preparer refuses to work without a speller.
  void SetUp() override {
    // Two small languages: the form only reads and writes the custom dictionaries.
    for (const char *nom : {"en_US", "fr_FR"}) {
      Ecrire(hunspell + "/" + nom + ".aff", "SET UTF-8\n");
      // A Hunspell .dic file starts with its word count: 1, for the single word "mot".
      Ecrire(hunspell + "/" + nom + ".dic", "1\nmot\n");
    }
    // The last line has no line break on purpose of comparison: a saved file ends with one, so an
    // unwanted rewrite would show in the content. No en-US.dic is written, so that dictionary
    // starts without a file.
    Ecrire(personnel + "/fr-FR.dic", "#LID fr-FR\nalpha\nbeta\ngamma");
    TSpellVelmo::Init(CreerInterface<IVelmoSpellChecker, TVelmoSpellChecker>(hunspell, personnel));
    // This replaces a prompt shared by the whole program. The lambda captures the fixture, so
    // TearDown must put an empty function back before the fixture goes away.
    SaisieMotDictionnaire() = [this](const QString &, const QString &, QString &valeur) {
      if (reponses.empty()) return false;
      valeur = reponses.front();
      reponses.pop_front();
      return true;
    };
    fiche = std::make_unique<FicheTest>(nullptr);
    ASSERT_TRUE(fiche->Preparer());
  }
  // The form goes first, while the prompt and the speller it was prepared with still exist.
  void TearDown() override {
    fiche.reset();
    SaisieMotDictionnaire() = TSaisieMotDictionnaire();
    TSpellVelmo::SetNil();
  }
  // The language of an entry is known only once it is selected, so the loop selects each in turn
  // and stops at the match. With an unknown language the last entry stays selected. The word list
  // is then refreshed explicitly.
  void Choisir(const QString &langue) {
    for (int i = 0; i < fiche->CBDictNames->GetItems()->GetCount(); ++i) {
      fiche->CBDictNames->SetItemIndex(i);
      if (fiche->DictionnaireChoisi()->DictLangName == langue) break;
    }
    fiche->AfficherDictionnaire();
  }
  QStringList Affiches() const {
    QStringList mots;
    for (int i = 0; i < fiche->LBWords->GetCount(); ++i) mots << fiche->LBWords->GetItems()->Get(i);
    return mots;
  }
  QStringList Selectionnes() const {
    QStringList mots;
    for (int i = 0; i < fiche->LBWords->GetCount(); ++i)
      if (fiche->LBWords->GetSelected(i)) mots << fiche->LBWords->GetItems()->Get(i);
    return mots;
  }
  // Every row is set, so words absent from mots are deselected. The buttons are updated by hand
  // afterwards, and the tests read their enabled state right after this call.
  void Selectionner(const QStringList &mots) {
    for (int i = 0; i < fiche->LBWords->GetCount(); ++i)
      fiche->LBWords->SetSelected(i, mots.contains(fiche->LBWords->GetItems()->Get(i)));
    fiche->MettreAJourBoutons();
  }
};
}  // namespace fiche_edit_custom_dicts_test
using namespace fiche_edit_custom_dicts_test;

// The refusals come before the accepted word because Modified must still be false after each of
// them. " beta " is refused since it is compared without its outer spaces, which makes it the
// existing "beta".
TEST_F(FicheDictionnaires, AjouterUnMotBlancOuDejaPresentNeChangeRien) {
  Choisir("fr-FR");
  TFileDicObj *fr = fiche->DictionnaireChoisi();
  for (const char *reponse : {"   ", "beta", " beta "}) {
    SCOPED_TRACE(reponse);
    reponses = {QString::fromUtf8(reponse)};
    fiche->Ajouter();
    EXPECT_EQ(fr->FileLines, QStringList({"alpha", "beta", "gamma"}));
    EXPECT_FALSE(fr->Modified);
  }
  reponses = {" Orlance "};
  fiche->Ajouter();
  // " Orlance " is stored trimmed and at the end of the list, not in alphabetical order.
  EXPECT_EQ(fr->FileLines, QStringList({"alpha", "beta", "gamma", "Orlance"}));
  EXPECT_TRUE(fr->Modified);
  EXPECT_EQ(Affiches(), fr->FileLines);
  EXPECT_EQ(Selectionnes(), QStringList{"Orlance"});
}

TEST_F(FicheDictionnaires, RenommerEnUnMotExistantOuEnLuiMemeNeChangeRien) {
  Choisir("fr-FR");
  TFileDicObj *fr = fiche->DictionnaireChoisi();
  // The selection is made once for all the rounds: a refused rename must leave "alpha" selected,
  // or the later "delta" would have nothing to replace.
  Selectionner({"alpha"});
  EXPECT_TRUE(fiche->BtnMod->GetEnabled());
  for (const char *reponse : {"beta", "alpha", "  "}) {
    SCOPED_TRACE(reponse);
    reponses = {QString::fromUtf8(reponse)};
    fiche->Modifier();
    EXPECT_EQ(fr->FileLines, QStringList({"alpha", "beta", "gamma"}));
    EXPECT_FALSE(fr->Modified);
  }
  reponses = {"delta"};
  fiche->Modifier();
  // The new word takes the place of the old one, position 0, instead of going to the end as an
  // added word does.
  EXPECT_EQ(fr->FileLines, QStringList({"delta", "beta", "gamma"}));
  EXPECT_EQ(Affiches(), fr->FileLines);
  EXPECT_EQ(Selectionnes(), QStringList{"delta"});
  EXPECT_TRUE(fr->Modified);
}

TEST_F(FicheDictionnaires, SupprimerRetireLaSelectionEtSelectionneLeMotSuivant) {
  Choisir("fr-FR");
  TFileDicObj *fr = fiche->DictionnaireChoisi();
  Selectionner({"alpha", "beta"});
  // Renaming needs a single selected word, while deleting accepts several.
  EXPECT_FALSE(fiche->BtnMod->GetEnabled());
  EXPECT_TRUE(fiche->BtnDel->GetEnabled());
  fiche->Supprimer();
  EXPECT_EQ(fr->FileLines, QStringList{"gamma"});
  EXPECT_EQ(Affiches(), QStringList{"gamma"});
  // With "alpha" and "beta" gone, the selection moves to "gamma", the word that followed them.
  EXPECT_EQ(Selectionnes(), QStringList{"gamma"});
  EXPECT_TRUE(fr->Modified);
}

TEST_F(FicheDictionnaires, LesTouchesAjoutentSelectionnentToutEtSupprimentToutLesMots) {
  Choisir("fr-FR");
  TFileDicObj *fr = fiche->DictionnaireChoisi();
  Word touche = VK_INSERT;
  reponses = {"Orlance"};
  fiche->KeyUp(touche, TShiftState());
  EXPECT_TRUE(fr->FileLines.contains("Orlance"));
  touche = 'A';
  fiche->KeyUp(touche, TShiftState{ssCtrl});
  // Four words: the three from the file and the "Orlance" just added with the Insert key.
  EXPECT_EQ(Selectionnes().size(), 4);
  touche = VK_DELETE;
  fiche->KeyUp(touche, TShiftState());
  EXPECT_TRUE(fr->FileLines.isEmpty());
  // Emptying the dictionary disables the list and the delete button, as there is nothing left to
  // select.
  EXPECT_FALSE(fiche->LBWords->GetEnabled());
  EXPECT_FALSE(fiche->BtnDel->GetEnabled());
}

TEST_F(FicheDictionnaires, ValiderSansChangementNEcritAucunFichier) {
  const auto avant = Empreinte(personnel + "/fr-FR.dic");
  fiche->Valider();
  EXPECT_EQ(fiche->GetModalResult(), mrOk);
  const auto apres = Empreinte(personnel + "/fr-FR.dic");
  // The same inode and the same time to the nanosecond show that the file was neither replaced nor
  // rewritten, even with identical bytes.
  EXPECT_EQ(apres.first, avant.first);
  EXPECT_EQ(apres.second.tv_sec, avant.second.tv_sec);
  EXPECT_EQ(apres.second.tv_nsec, avant.second.tv_nsec);
  EXPECT_EQ(Contenu(personnel + "/fr-FR.dic"), "#LID fr-FR\nalpha\nbeta\ngamma");
  // An unchanged dictionary that had no file does not get one.
  EXPECT_FALSE(QFile::exists(personnel + "/en-US.dic"));
}

TEST_F(FicheDictionnaires, DeuxDictionnairesChangesSontEnregistresChacunSousSonEntete) {
  Choisir("fr-FR");
  reponses = {"Orlance"};
  fiche->Ajouter();
  // Changing the dictionary shown must keep the pending change of the first: one validation writes
  // both.
  Choisir("en-US");
  reponses = {"Wordy"};
  fiche->Ajouter();
  fiche->Valider();
  EXPECT_EQ(Contenu(personnel + "/fr-FR.dic"), "#LID fr-FR\nalpha\nbeta\ngamma\nOrlance\n");
  // This file did not exist before; its header line is made from the dictionary's language.
  EXPECT_EQ(Contenu(personnel + "/en-US.dic"), "#LID en-US\nWordy\n");
}

TEST_F(FicheDictionnaires, UnFichierQuiNePeutEtreEcritLeveEtLesPrecedentsRestentEnregistres) {
  // The dictionaries are saved in the order of their list: the second one is made to fail.
  fiche->CBDictNames->SetItemIndex(0);
  // The order of the list is read from the form instead of assumed, so the test holds whichever
  // language comes first.
  const QString premiere = fiche->DictionnaireChoisi()->DictLangName;
  const QString seconde = premiere == "fr-FR" ? "en-US" : "fr-FR";
  // The empty value for en-US is what Contenu returns for a file that does not exist.
  const QHash<QString, QByteArray> avant = {{"fr-FR", "#LID fr-FR\nalpha\nbeta\ngamma"},
                                            {"en-US", ""}};
  const QHash<QString, QByteArray> enregistre = {
      {"fr-FR", "#LID fr-FR\nalpha\nbeta\ngamma\nNouveau\n"}, {"en-US", "#LID en-US\nNouveau\n"}};
  Choisir(premiere);
  reponses = {"Nouveau"};
  fiche->Ajouter();
  Choisir(seconde);
  reponses = {"Nouveau"};
  fiche->Ajouter();
  // A file where the folder should be: refused whatever the rights of the user running the test.
  fiche->DictionnaireChoisi()->FilePath = personnel + "/" + premiere + ".dic/" + seconde + ".dic";
  // By the time the second dictionary is saved, the first one's .dic is a regular file, so a path
  // going through it as a folder cannot be created. The exception leaves Valider before the modal
  // result becomes mrOk.
  EXPECT_THROW(fiche->Valider(), EFCreateError);
  EXPECT_NE(fiche->GetModalResult(), mrOk);
  EXPECT_EQ(Contenu(personnel + "/" + premiere + ".dic"), enregistre[premiere]);
  // This is the second dictionary's usual path, not the redirected one: it must still hold what it
  // held before the validation.
  EXPECT_EQ(Contenu(personnel + "/" + seconde + ".dic"), avant[seconde]);
}

// No fixture here, so no speller is installed; SetNil also removes one that an earlier test could
// have left.
TEST(FicheEditCustomDicts, SansCorrecteurIlNyARienAEditer) {
  TSpellVelmo::SetNil();
  TFormEditCustomDicts fiche(nullptr);
  EXPECT_FALSE(fiche.Preparer());
}
