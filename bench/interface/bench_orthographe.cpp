// Spell checking a long French text through the program's service (VerifierTexte: word breaks,
// the repeated-word rule, conversion, the error records) against hunspell called directly on the
// same words (the same word splitter, Hunspell::spell per word), in the same run; and the check
// of a 2,000-character field, the edit's usual case.
// Target: the service at most 1.5 times hunspell called directly, on both texts.
#include <random>

#include <benchmark/benchmark.h>
#include <hunspell.hxx>

#include <QFile>
#include <QTemporaryDir>

#include "bench/Cibles.h"

#include "controls/orthographe/ImplSpellVelmo.h"
#include "platform/orthographe/DecoupageMots.h"
#include "platform/orthographe/Langues.h"

namespace {
// Ordinary French words, with a few misspelt ones among them (about one in fifty).
QString TexteFrancais(int ANombreMots) {
  static const char *const mots[] = {
      "le",      "chat",      "mange",    "une",       "pomme",      "verte",    "dans",
      "jardin",  "maison",    "rouge",    "enfant",    "joue",       "avec",     "ballon",
      "soleil",  "brille",    "sur",      "village",   "tranquille", "depuis",   "matin",
      "nous",    "avons",     "parlé",    "longtemps", "heureux",    "voyage",   "rivière",
      "coule",   "doucement", "vers",     "mer",       "bateau",     "attend",   "port",
      "travail", "demande",   "beaucoup", "patience",  "école",      "élèves",   "apprennent",
      "lecture", "écriture",  "histoire", "ancienne",  "commence",   "toujours", "ainsi"};
  static const char *const fautes[] = {"pomee", "jardinn", "maisonn", "soleill", "ecolle"};
  // The fixed seed and the plain modulo draws give the same text at each run, so timings from
  // separate runs compare.
  std::mt19937 alea(12345);
  QString texte;
  const int n = int(std::size(mots));
  int precedent = -1;
  for (int i = 0; i < ANombreMots; ++i) {
    // The separator goes before word i, so the text starts without one; at i = 12, 24 and so on it
    // ends a sentence, which makes sentences of twelve words.
    if (i > 0) texte += (i % 12 == 0) ? QStringLiteral(". ") : QStringLiteral(" ");
    if (alea() % 50 == 0) {
      texte += QString::fromUtf8(fautes[alea() % std::size(fautes)]);
      // No index equals -1, so the word after a misspelt one is kept as drawn.
      precedent = -1;
      continue;
    }
    int k = int(alea() % unsigned(n));
    // An ordinary word never directly follows itself, which would set off the repeated-word rule:
    // with 49 words, a second 48 in a row becomes 49 % 49 = 0.
    if (k == precedent) k = (k + 1) % n;
    precedent = k;
    texte += QString::fromUtf8(mots[k]);
  }
  return texte;
}

const QString &Texte() {
  // Built at the first call and kept for the whole process, so the benchmarks share one text and
  // its generation stays outside their timed loops.
  static const QString texte = TexteFrancais(100000);
  return texte;
}

TLangueOrthographe Francais() {
  for (const TLangueOrthographe &l : LanguesOrthographe())
    if (l.Tag == QStringLiteral("fr-FR")) return l;
  // An empty Tag tells the caller that the language was not found.
  return {};
}

void BM_VerifierTexte(benchmark::State &state, const QString &texte) {
  // Declared before the service, so the folder is deleted only after the service's pointer is
  // released.
  QTemporaryDir personnel;
  ComPtr<TVelmoSpellChecker> service(
      Creer<TVelmoSpellChecker>(DossierDictionnairesHunspell(), personnel.path()));
  TFileDicObj *fr = nullptr;
  for (TFileDicObj *d : service->Dictionnaires())
    if (d->DictLangName == QStringLiteral("fr-FR")) fr = d;
  if (!fr) {
    state.SkipWithError("dictionnaire fr-FR absent");
    return;
  }
  service->ChoisirDictionnaire(fr);
  // Kept across iterations; the counter after the loop reads what the last check left in it.
  TSpellingErrors erreurs;
  for (auto _ : state) {
    service->VerifierTexte(texte, erreurs);
    benchmark::DoNotOptimize(erreurs.data());
  }
  state.counters["erreurs"] = double(erreurs.size());
}

void HunspellDirect(benchmark::State &state, const QString &texte) {
  const TLangueOrthographe fr = Francais();
  if (fr.Tag.isEmpty()) {
    state.SkipWithError("dictionnaire fr-FR absent");
    return;
  }
  // The constructor reads both dictionary files, so loading stays out of the timed loop; the
  // encoded paths live until it returns.
  Hunspell hunspell(QFile::encodeName(fr.CheminAff).constData(),
                    QFile::encodeName(fr.CheminDic).constData());
  TDecoupeurMots decoupeur(fr.Tag);
  // Both buffers outlive the iterations, so their capacity is reused instead of being allocated
  // again.
  std::vector<TMotTexte> mots;
  std::string mot;
  for (auto _ : state) {
    decoupeur.Mots(texte, mots);
    size_t inconnus = 0;
    for (const TMotTexte &m : mots) {
      // The view avoids copying the word as a QString; the UTF-8 conversion is timed as part of
      // the reference.
      const QByteArray utf8 = QStringView(texte).mid(m.Debut, m.Longueur).toUtf8();
      mot.assign(utf8.constData(), size_t(utf8.size()));
      if (!hunspell.spell(mot)) ++inconnus;
    }
    // Using the count keeps the compiler from dropping the loop's result.
    benchmark::DoNotOptimize(inconnus);
  }
}

void BM_HunspellDirect(benchmark::State &state) {
  HunspellDirect(state, Texte());
}

void BM_HunspellDirectChamp2000Caracteres(benchmark::State &state) {
  HunspellDirect(state, Texte().left(2000));
}

void BM_VerifierTexte100000Mots(benchmark::State &state) {
  BM_VerifierTexte(state, Texte());
}

void BM_VerifierChamp2000Caracteres(benchmark::State &state) {
  // The same cut as on the direct side, so both check the same words, including a last one that
  // may be cut short.
  QString champ = Texte().left(2000);
  BM_VerifierTexte(state, champ);
}
}  // namespace

BENCHMARK(BM_HunspellDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VerifierTexte100000Mots)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HunspellDirectChamp2000Caracteres)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifierChamp2000Caracteres)->Unit(benchmark::kMicrosecond);

namespace {
// Initialising this constant runs the lambda, which declares both limits: if hunspell alone takes
// 100 ms, the service may take up to 150 ms.
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_VerifierTexte100000Mots"}, {"BM_HunspellDirect"}, 1.5);
  cibles::Ratio({"BM_VerifierChamp2000Caracteres"}, {"BM_HunspellDirectChamp2000Caracteres"}, 1.5);
  return 0;
}();
}  // namespace
