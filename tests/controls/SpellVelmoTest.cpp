/*
 * Exercises the spelling service on real Hunspell dictionaries and on personal word files kept in
 * a temporary folder. A service is created on that folder, a dictionary is chosen, and only then
 * are texts checked or words added. Words go to the current language's file, which a later service
 * on the same folder reads back. The last tests cover the global access point and the message for
 * a language that did not load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "controls/orthographe/I_SpellRichEditDialog.h"
#include "controls/orthographe/I_SpellVelmo.h"
#include "controls/orthographe/ImplSpellVelmo.h"
#include "platform/orthographe/Erreurs.h"
#include "platform/orthographe/Langues.h"
#include "tests/support/TestEnv.h"

namespace spell_velmo_test {
// Returns raw bytes, so line ends and encoding are compared exactly. A file that cannot be opened
// gives an empty result.
QByteArray ContenuFichier(const QString &chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CorrecteurVelmo : public ::testing::Test {
 protected:
  // Created anew for each test. Services made within one test share it, which is how a second one
  // finds the words of the first.
  QString dossier = testenv::NouveauDossier();

  ComPtr<TVelmoSpellChecker> Service() {
    return ComPtr<TVelmoSpellChecker>(
        Creer<TVelmoSpellChecker>(DossierDictionnairesHunspell(), dossier));
  }
  // The pointer comes from the service's own list and is not the caller's to delete. An unknown
  // language records a failure and returns null.
  static TFileDicObj *Dictionnaire(IVelmoSpellChecker *s, const QString &langue) {
    for (TFileDicObj *d : s->Dictionnaires())
      if (d->DictLangName == langue) return d;
    ADD_FAILURE() << "pas de dictionnaire " << langue.toStdString();
    return nullptr;
  }
  static ComPtr<TVelmoSpellChecker> EnFrancais(ComPtr<TVelmoSpellChecker> s) {
    s->ChoisirDictionnaire(Dictionnaire(s.get(), "fr-FR"));
    return s;
  }
};
}  // namespace spell_velmo_test
using namespace spell_velmo_test;

// The default dictionary, the system's language or else French, leads the list the dictionary
// form opens on, after a first listing as after a reload.
TEST_F(CorrecteurVelmo, LeDictionnaireParDefautEstLePremierDeLaListe) {
  const auto service = Service();
  for (const bool recharger : {false, true}) {
    SCOPED_TRACE(recharger);
    service->RecenserDictionnaires(recharger);
    const QList<TFileDicObj *> liste = service->Dictionnaires();
    ASSERT_GE(liste.size(), 2);
    EXPECT_TRUE(liste.front()->Default) << liste.front()->DictLangName.toStdString();
    EXPECT_EQ(std::count_if(liste.begin(), liste.end(), [](auto *d) { return d->Default; }), 1);
    // Keeps the language only: "fr_FR" becomes "fr", to match "fr-FR" cut at its hyphen, so a
    // regional variant still counts as installed.
    const QString systeme = QLocale::system().name().section(u'_', 0, 0);
    const bool langueInstallee = std::any_of(liste.begin(), liste.end(), [&](auto *d) {
      return d->DictLangName.section(u'-', 0, 0) == systeme;
    });
    EXPECT_EQ(liste.front()->DictLangName.section(u'-', 0, 0),
              langueInstallee ? systeme : QStringLiteral("fr"));
  }
}

TEST_F(CorrecteurVelmo, LesErreursDuTexteSontDonneesEnPositionsUtf16AvecLeurAction) {
  auto service = EnFrancais(Service());
  // The emoji takes two UTF-16 units, so the second "pomme" starts at 22; counting whole
  // characters would give 21.
  const QString texte = QStringLiteral("😀 Je mange une pomme pomme verte et un kiwii");
  TSpellingErrors erreurs;
  ASSERT_TRUE(service->VerifierTexte(texte, erreurs));
  ASSERT_EQ(erreurs.size(), 2u);
  // Of a repeated word, the second occurrence is the one reported, with deletion as its action.
  EXPECT_EQ(erreurs[0].Start, Cardinal(texte.lastIndexOf("pomme")));
  EXPECT_EQ(erreurs[0].Length, 5u);
  EXPECT_EQ(erreurs[0].CorrectiveAction, CORRECTIVE_ACTION_DELETE);
  EXPECT_EQ(erreurs[1].Start, Cardinal(texte.indexOf("kiwii")));
  EXPECT_EQ(erreurs[1].Word, "kiwii");
  EXPECT_EQ(erreurs[1].CorrectiveAction, CORRECTIVE_ACTION_GET_SUGGESTIONS);
  QStringList suggestions;
  ASSERT_TRUE(service->Suggestions("kiwii", suggestions));
  EXPECT_TRUE(suggestions.contains("kiwi"));
}

TEST_F(CorrecteurVelmo, UnMotAjouteEstEcritSousLEnteteEtReconnuParUnNouveauService) {
  {
    // The inner scope lets go of this service before the next is created, so the word can only be
    // recognised from the file.
    auto service = EnFrancais(Service());
    service->AjouterMot("Orlance");
    TSpellingErrors erreurs;
    ASSERT_TRUE(service->VerifierTexte("Orlance mange une pomme", erreurs));
    EXPECT_TRUE(erreurs.empty());
    EXPECT_EQ(ContenuFichier(dossier + "/fr-FR.dic"), "#LID fr-FR\nOrlance\n");
    // Adding it again changes nothing in the file.
    service->AjouterMot("Orlance");
    EXPECT_EQ(ContenuFichier(dossier + "/fr-FR.dic"), "#LID fr-FR\nOrlance\n");
  }
  auto nouveau = EnFrancais(Service());
  TSpellingErrors erreurs;
  ASSERT_TRUE(nouveau->VerifierTexte("Orlance mange une pomme", erreurs));
  EXPECT_TRUE(erreurs.empty());
  QString langue;
  nouveau->LangueCourante(langue);
  EXPECT_EQ(langue, "fr-FR");
  // Personal words belong to one language: the word added in French is still an error in English.
  nouveau->ChoisirDictionnaire(Dictionnaire(nouveau.get(), "en-US"));
  nouveau->LangueCourante(langue);
  EXPECT_EQ(langue, "en-US");
  ASSERT_TRUE(nouveau->VerifierTexte("Orlance eats an apple", erreurs));
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_EQ(erreurs[0].Word, "Orlance");
}

TEST_F(CorrecteurVelmo, LesMotsChangesDansLaListeDuDictionnaireSontPrisEnCompte) {
  auto service = EnFrancais(Service());
  TFileDicObj *fr = Dictionnaire(service.get(), "fr-FR");
  // Edits the list directly, without AjouterMot or a reload; the next check has to notice both the
  // addition and the removal.
  fr->FileLines << "Orlance";
  TSpellingErrors erreurs;
  ASSERT_TRUE(service->VerifierTexte("Orlance", erreurs));
  EXPECT_TRUE(erreurs.empty());
  fr->FileLines.removeAll("Orlance");
  ASSERT_TRUE(service->VerifierTexte("Orlance", erreurs));
  EXPECT_EQ(erreurs.size(), 1u);
}

TEST_F(CorrecteurVelmo, UnFichierEndommageNestNiChargeNiEcrase) {
  // The byte C3 opens a two-byte UTF-8 sequence that 28 cannot continue, so the last line is
  // invalid.
  const QByteArray endommage = "#LID fr-FR\nOrlance\nmauvais\xC3\x28\n";
  {
    QFile f(dossier + "/fr-FR.dic");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(endommage);
  }
  auto service = EnFrancais(Service());
  EXPECT_FALSE(service->ErreurDictionnaire("fr-FR").isEmpty());
  TSpellingErrors erreurs;
  ASSERT_TRUE(service->VerifierTexte("Orlance", erreurs));
  // The whole file is left out, even its valid lines: "Orlance" is unknown.
  EXPECT_EQ(erreurs.size(), 1u);
  // Adding a word would rewrite the file, so it throws, and the damaged bytes stay as they were
  // for the user to recover.
  EXPECT_THROW(service->AjouterMot("Zorglub"), EDictionnairePersonnel);
  EXPECT_EQ(ContenuFichier(dossier + "/fr-FR.dic"), endommage);
}

TEST_F(CorrecteurVelmo, EnregistrerDeuxFoisNeRepetePasLEntete) {
  TFileDicObj d;
  // The header is held apart from the words; saving must not slip it into FileLines, or the second
  // save would write it twice.
  d.DicFileHeaderLangID = "#LID fr-FR";
  d.FilePath = dossier + "/fr-FR.dic";
  d.FileLines = QStringList{"Orlance"};
  d.Modified = true;
  d.SaveDic();
  d.SaveDic();
  EXPECT_FALSE(d.Modified);
  EXPECT_EQ(d.FileLines, QStringList{"Orlance"});
  EXPECT_EQ(ContenuFichier(d.FilePath), "#LID fr-FR\nOrlance\n");
}

TEST(SpellVelmo, LeServiceEstTrouveApresInitEtPlusApresSetNil) {
  ComPtr<IVelmoSpellChecker> service;
  EXPECT_FALSE(TSpellVelmo::TryGet(service));
  TSpellVelmo::Init(CreerInterface<IVelmoSpellChecker, TVelmoSpellChecker>(
      DossierDictionnairesHunspell(), testenv::NouveauDossier()));
  EXPECT_TRUE(TSpellVelmo::TryGet(service));
  EXPECT_TRUE(service);
  // Empties the global slot, so a later TryGet fails even though a service was obtained before.
  TSpellVelmo::SetNil();
  EXPECT_FALSE(TSpellVelmo::TryGet(service));
  ComPtr<ICorrecteurAvance> avance;
  EXPECT_FALSE(TSpellRichEditDialog::TryGet(avance));
}

TEST(SpellVelmo, LeMessageDeLangueNonChargeeTientEnTroisLignes) {
  // The three lines are separated by br tags; the adjacent literals join into one string, so a tag
  // split between two of them is still whole.
  EXPECT_EQ(TGenHTML::SpellCheckerNotSupported(QStringLiteral("français (France)"), QString()),
            QStringLiteral("Le chargement du correcteur pour la langue « français (France) » a "
                           "échoué.<br />Soit la langue a été installée sans son module de "
                           "correcteur orthographique soit des mises à jour sont en attente.<br "
                           "/>Rendez-vous dans les <a href=\"\">Paramètres des langues</a> du "
                           "système pour régler le problème."));
}
