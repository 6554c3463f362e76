/*
 * Lists the hunspell languages found in a folder as dictionaries, each paired with a personal word
 * file, and checks text with one active corrector at a time. A census fills the dictionary list,
 * the language table and the load errors; the first call that needs a corrector builds it from
 * that table. Synchroniser then keeps the corrector's added words equal to the active dictionary's
 * list, and runs before each check so that edits made directly on a TFileDicObj take effect. The
 * service owns the dictionary objects and hands out plain pointers to them.
 */
#include "controls/orthographe/ImplSpellVelmo.h"

#include <algorithm>

#include <QLocale>
#include <QSet>

#include "platform/base/ALaSortie.h"
#include "platform/orthographe/Correcteur.h"
#include "platform/orthographe/DictionnairePersonnel.h"
#include "platform/orthographe/Erreurs.h"
#include "platform/orthographe/Langues.h"

namespace {
QString NomLangue(const QString &ALangue) {
  const QLocale locale(ALangue);
  // QLocale falls back to the C locale for a tag it does not know; the raw tag is then shown
  // instead of a name.
  if (locale.language() == QLocale::C) return ALangue;
  QString nom = locale.nativeLanguageName();
  // A tag with a region names it ("français (Belgique)"); a bare language does not.
  if (ALangue.contains(u'-')) nom += QStringLiteral(" (%1)").arg(locale.nativeTerritoryName());
  return nom;
}
}  // namespace

TVelmoSpellChecker::TVelmoSpellChecker(const QString &ADossierHunspell,
                                       const QString &ADossierPersonnel)
    : TObjetInterfacable(true),
      FDossierHunspell(ADossierHunspell),
      FDossierPersonnel(ADossierPersonnel) {}

TVelmoSpellChecker::TVelmoSpellChecker()
    : TVelmoSpellChecker(DossierDictionnairesHunspell(), DossierDictionnairesPersonnels()) {}

TVelmoSpellChecker::~TVelmoSpellChecker() = default;

std::unique_ptr<TFileDicObj> TVelmoSpellChecker::NouveauDictionnaire(const QString &ALangue) const {
  auto d = std::make_unique<TFileDicObj>();
  d->DictLangName = ALangue;
  d->UIName = NomLangue(ALangue);
  d->FilePath = CheminDictionnairePersonnel(FDossierPersonnel, ALangue);
  return d;
}

// With ARecharger false, a language already listed keeps its TFileDicObj, so pointers given out by
// Dictionnaires() and edits in memory survive, and only newly found languages are read. With true,
// every object is rebuilt and the old ones are destroyed when this method returns, so earlier
// pointers must be dropped.
void TVelmoSpellChecker::RecenserDictionnaires(bool ARecharger) {
  const std::vector<TLangueOrthographe> langues = LanguesOrthographe(FDossierHunspell);
  std::vector<std::unique_ptr<TFileDicObj>> anciens = std::move(FDictionnaires);
  FDictionnaires.clear();
  FLangues.clear();
  for (const TLangueOrthographe &langue : langues) {
    FLangues.insert(langue.Tag, langue);
    if (!ARecharger && FRecense) {
      auto garde = std::find_if(anciens.begin(), anciens.end(),
                                [&](const auto &d) { return d && d->DictLangName == langue.Tag; });
      if (garde != anciens.end()) {
        FDictionnaires.push_back(std::move(*garde));
        continue;
      }
    }
    std::unique_ptr<TFileDicObj> d = NouveauDictionnaire(langue.Tag);
    // Cleared before reading, so that an error from an earlier attempt does not block AjouterMot
    // once the file reads correctly.
    FErreurs.remove(langue.Tag);
    try {
      TDictionnairePersonnel fichier = ChargerDictionnairePersonnel(d->FilePath);
      d->FileLines = std::move(fichier.Mots);
      // A file still to be made gets the header naming its language.
      d->DicFileHeaderLangID = fichier.Entete.isEmpty() && d->FileLines.isEmpty()
                                   ? EnteteDictionnairePersonnel(langue.Tag)
                                   : fichier.Entete;
    } catch (const EDictionnairePersonnel &e) {
      // Nothing of a damaged file is used, and AjouterMot will not overwrite it.
      FErreurs.insert(langue.Tag, e.Message());
    }
    FDictionnaires.push_back(std::move(d));
  }
  FRecense = true;
  const TFileDicObj *defaut = DictionnaireParDefaut();
  for (const auto &d : FDictionnaires) d->Default = d.get() == defaut;
  // The system's default language leads its list, as the user's languages come first: the
  // dictionary form opens on the first one, which was American English for a French user.
  std::stable_partition(FDictionnaires.begin(), FDictionnaires.end(),
                        [](const auto &d) { return d->Default; });
  Synchroniser();
}

TFileDicObj *TVelmoSpellChecker::DictionnaireDe(const QString &ALangue) const {
  for (const auto &d : FDictionnaires)
    if (d->DictLangName == ALangue) return d.get();
  return nullptr;
}

// Goes from the closest match to the loosest: for a system locale fr_BE it looks for fr-BE, then
// the first dictionary whose language part is fr, then fr-FR, then the head of the list. Null only
// when the list is empty.
TFileDicObj *TVelmoSpellChecker::DictionnaireParDefaut() const {
  if (FDictionnaires.empty()) return nullptr;
  const QString systeme = QLocale::system().name().replace(u'_', u'-');
  if (TFileDicObj *d = DictionnaireDe(systeme)) return d;
  const QString langueSysteme = systeme.section(u'-', 0, 0);
  for (const auto &d : FDictionnaires)
    if (d->DictLangName.section(u'-', 0, 0) == langueSysteme) return d.get();
  // The program speaks French first.
  if (TFileDicObj *d = DictionnaireDe(QStringLiteral("fr-FR"))) return d;
  return FDictionnaires.front().get();
}

// Applies only the difference between the words last handed over and the current ones: going from
// a, b to b, c removes a and adds c. The sets also drop duplicates. When the active language is no
// longer listed, the words given earlier are withdrawn.
void TVelmoSpellChecker::Synchroniser() {
  if (!FCorrecteur) return;
  TFileDicObj *d = DictionnaireDe(FCorrecteur->Langue());
  const QStringList mots = d ? d->FileLines : QStringList();
  if (d && mots.isSharedWith(FMotsDonnes)) return;
  const QSet<QString> avant(FMotsDonnes.cbegin(), FMotsDonnes.cend());
  const QSet<QString> apres(mots.cbegin(), mots.cend());
  for (const QString &mot : avant)
    if (!apres.contains(mot)) FCorrecteur->RetirerMot(mot);
  for (const QString &mot : apres)
    if (!avant.contains(mot)) FCorrecteur->AjouterMot(mot);
  FMotsDonnes = mots;
}

void TVelmoSpellChecker::ChoisirDictionnaire(TFileDicObj *ADictionnaire) {
  if (!ADictionnaire) return;
  if (!FRecense) RecenserDictionnaires(false);
  std::unique_ptr<TCorrecteurOrthographe> correcteur;
  try {
    const auto langue = FLangues.constFind(ADictionnaire->DictLangName);
    if (langue == FLangues.cend()) return;
    correcteur = std::make_unique<TCorrecteurOrthographe>(*langue);
  } catch (const EOrthographe &) {
    // The active language stays: the caller sees it did not change and says why.
    return;
  }
  FCorrecteur = std::move(correcteur);
  // The new corrector has received no words yet. Forgetting the previous list makes Synchroniser
  // hand over the whole dictionary instead of a difference.
  FMotsDonnes.clear();
  Synchroniser();
}

// Calls that need a corrector pass through here. False means that no language is listed or that
// the default one did not load; the failure is not remembered, so the next call tries again.
bool TVelmoSpellChecker::AssurerCorrecteur() {
  if (FCorrecteur) {
    Synchroniser();
    return true;
  }
  if (!FRecense) RecenserDictionnaires(false);
  ChoisirDictionnaire(DictionnaireParDefaut());
  return bool(FCorrecteur);
}

bool TVelmoSpellChecker::EstActif() {
  return AssurerCorrecteur();
}

void TVelmoSpellChecker::LangueCourante(QString &ALangue) {
  ALangue = FCorrecteur ? FCorrecteur->Langue() : QString();
}

QList<TFileDicObj *> TVelmoSpellChecker::Dictionnaires() {
  if (!FRecense) RecenserDictionnaires(false);
  QList<TFileDicObj *> liste;
  for (const auto &d : FDictionnaires) liste.append(d.get());
  return liste;
}

void TVelmoSpellChecker::AjouterMot(const QString &AMot) {
  const QString mot = AMot.trimmed();
  if (mot.isEmpty() || !AssurerCorrecteur()) return;
  TFileDicObj *d = DictionnaireDe(FCorrecteur->Langue());
  if (!d) return;
  if (FErreurs.contains(d->DictLangName))
    throw EDictionnairePersonnel(FErreurs.value(d->DictLangName));
  if (!d->FileLines.contains(mot)) {
    d->FileLines.append(mot);
    // If SaveDic throws, the guard takes the word off again, so the list does not keep a word the
    // file lacks. Once the save succeeds the guard is released.
    auto retirer = ALaSortie([&] { d->FileLines.removeLast(); });
    d->SaveDic();
    retirer.release();
  }
  Synchroniser();
}

bool TVelmoSpellChecker::Suggestions(const QString &AMot, QStringList &ASuggestions) {
  ASuggestions.clear();
  if (!AssurerCorrecteur()) return false;
  ASuggestions = FCorrecteur->Suggestions(AMot);
  return true;
}

bool TVelmoSpellChecker::VerifierTexte(const QString &ATexte, TSpellingErrors &AErreurs) {
  AErreurs.clear();
  if (!AssurerCorrecteur()) return false;
  for (const TFauteOrthographe &f : FCorrecteur->Verifier(ATexte))
    AErreurs.push_back({Cardinal(f.Start), Cardinal(f.Length), f.CorrectiveAction, f.Word});
  return true;
}

void InscrireCorrecteurOrthographe() {
  TSpellVelmo::Init(CreerInterface<IVelmoSpellChecker, TVelmoSpellChecker>());
}
