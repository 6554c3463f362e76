// Debug dictionaries, debug commands and the process-wide buffer of debugger evaluations.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include <QRect>

#include "core/parametres/I_InfoDebug.h"
#include "core/parametres/TamponEvaluationsDebogueur.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ProcessusFils.h"

// The first test checks how debug texts are joined and merged, how a command passes itself to its
// callback, and two formatting helpers. The second works on the buffer of evaluations, which is
// shared by the whole process, so its expected keys are relative to the first key obtained, not
// absolute. Finalization cannot be undone for the tests that follow, so it is tried in a child
// process that reports by its exit code.
TEST(InfoDebug, DictionnairesEtCommandes) {
  TypeDicoDebug d;
  d.AppendOrSetValueDbg(dgErreur, QStringLiteral("a"));
  d.AppendOrSetValueDbg(dgErreur, QStringLiteral("b"));
  d.AppendOrSetValueDbg(dgInfos, QStringLiteral("i"));
  EXPECT_EQ(d[dgErreur], QStringLiteral("a<br>b"));

  std::unique_ptr<TypeDicoDebug> nul;
  // Merging a null dictionary is allowed and leaves the two keys as they were.
  d.MergeAndFreeDico(nul);
  EXPECT_EQ(d.size(), 2u);
  auto autre = std::make_unique<TypeDicoDebug>();
  autre->AppendOrSetValueDbg(dgInfos, QStringLiteral("j"));
  autre->AppendOrSetValueDbg(dgRecommande, QStringLiteral("r"));
  // The merge consumes its argument and leaves the pointer null. A key present on both sides is
  // joined, "i" then "j", and a new key is simply added.
  d.MergeAndFreeDico(autre);
  EXPECT_EQ(autre, nullptr);
  EXPECT_EQ(d[dgInfos], QStringLiteral("i<br>j"));
  EXPECT_EQ(d[dgRecommande], QStringLiteral("r"));

  TDbgCommandList l;
  int tag = 0;
  l.AddCommand(
      QStringLiteral("Vider"), [&](const TDbgCommand &c) { tag = c.Tag; }, 42, nullptr);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_FALSE(l[0].Event);
  // The command is passed to its own callback, which is how the lambda can read the tag 42.
  l[0].Execute(l[0]);
  EXPECT_EQ(tag, 42);

  // QRect takes a width and a height; the text shows the corner at 1+10 and 2+20, one more than
  // QRect's own right() and bottom().
  EXPECT_EQ(RectangleEnChaine(QRect(1, 2, 10, 20)), QStringLiteral("(1,2) (11,22)"));
  EXPECT_EQ(HtmlErreurDebug(QStringLiteral("x")),
            QStringLiteral("<div style=\"color: red; font-weight: bold;\">x</div>"));
}

TEST(TamponEvaluationsDebogueur, ClesTaillesEtThreads) {
  using T = TTamponEvaluationsDebogueur;
  // Key 0 stands for the empty text, whose size is already 2.
  EXPECT_EQ(T::TailleEvaluation(0), 2);
  EXPECT_EQ(T::GetEvaluation(0), QString());
  const int premiere = T::AjouterEvaluation(QStringLiteral("a'bc"));
  EXPECT_GT(premiere, 0);
  EXPECT_EQ(T::AjouterEvaluation(QString()), 0);
  EXPECT_EQ(T::AjouterEvaluation(QStringLiteral("x")), premiere + 1)
      << "an empty text takes no key";
  // The size exceeds the four characters stored: the 2 counted for an empty text, 4 characters and
  // 1 more for the apostrophe make 7.
  EXPECT_EQ(T::TailleEvaluation(premiere), 7);
  EXPECT_EQ(T::GetEvaluation(premiere), QStringLiteral("a'bc"));
  EXPECT_THROW(T::GetEvaluation(premiere + 1000), EListError);
  EXPECT_THROW(T::TailleEvaluation(-1), EListError);

  // Stored from several threads at once: every key distinct, every text found under its key.
  std::vector<std::vector<int>> cles(4);
  // Each thread appends to its own vector in cles, so the buffer is the only thing they share and
  // change.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        cles[t].push_back(T::AjouterEvaluation(QStringLiteral("%1-%2").arg(t).arg(i)));
    });
  for (auto &t : threads) t.join();
  std::set<int> toutes;
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 200; ++i) {
      toutes.insert(cles[t][i]);
      EXPECT_EQ(T::GetEvaluation(cles[t][i]), QStringLiteral("%1-%2").arg(t).arg(i));
    }
  EXPECT_EQ(toutes.size(), 800u);

  // After the early finalization every use raises (in another process: this one keeps its buffer).
  const pid_t fils = test2p::Lancer([] {
    // The exit code tells the outcomes apart: 0 for the expected message, 1 when nothing was
    // raised, 2 for another message.
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
    try {
      T::AjouterEvaluation(QStringLiteral("trop tard"));
      return 1;
    } catch (const Exception &e) {
      return e.Message() == QStringLiteral("Le tampon d'évaluations a déjà été détruit.") ? 0 : 2;
    }
  });
  EXPECT_EQ(test2p::Attendre(fils), 0);
}
