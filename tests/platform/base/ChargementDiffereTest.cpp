// A library loaded at its first call: found whole, or refused with an error naming what is
// missing, at the first call and at every later one, and a table never half filled.
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/ChargementDiffere.h"

namespace {

struct TCasEchec {
  const char *Nom;
  const char *Bibliotheque;
  std::vector<const char *> Symboles;
  DWORD Code;
  std::vector<const char *> Cites;  // what the message names
};

TEST(ChargementDiffere, UneBibliothequeIncompleteEstRefuseeEnNommantCeQuiManque) {
  const TCasEchec cas[] = {
      {"bibliothèque absente",
       "libvelmo-absente.so.7",
       {"cos"},
       ERROR_MOD_NOT_FOUND,
       {"libvelmo-absente.so.7"}},
      {"fonction absente après d'autres trouvées",
       "libm.so.6",
       {"cos", "velmo_absente", "sin"},
       ERROR_PROC_NOT_FOUND,
       {"velmo_absente", "libm.so.6"}},
  };
  for (const TCasEchec &c : cas) {
    SCOPED_TRACE(c.Nom);
    std::vector<void *> table(c.Symboles.size(), nullptr);
    chargement::TBibliothequeDifferee bibliotheque(c.Bibliotheque, c.Symboles.data(),
                                                   c.Symboles.size(), table.data());
    // The same refusal at the first call and at the next ones: the missing library does not
    // become a null table the caller would call through.
    for (int appel = 0; appel < 2; ++appel) {
      SCOPED_TRACE(appel);
      try {
        bibliotheque.Table();
        ADD_FAILURE() << "no error";
      } catch (const EOSError &e) {
        EXPECT_EQ(e.ErrorCode(), c.Code);
        for (const char *cite : c.Cites)
          EXPECT_TRUE(e.Message().contains(QString::fromUtf8(cite))) << e.Message().toStdString();
      }
      EXPECT_EQ(bibliotheque.TableSiChargee(), nullptr);
    }
  }
}

// Threads that all make the first call at once get the one table, every address found.
TEST(ChargementDiffere, LesPremiersAppelsSimultanesTrouventLaMemeTableComplete) {
  const char *symboles[] = {"cos", "sin", "sqrt"};
  void *table[3] = {};
  chargement::TBibliothequeDifferee libm("libm.so.6", symboles, 3, table);
  EXPECT_EQ(libm.TableSiChargee(), nullptr);

  std::vector<void *const *> vues(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < vues.size(); ++i)
    threads.emplace_back([&, i] { vues[i] = libm.Table(); });
  for (std::thread &t : threads) t.join();
  for (void *const *vue : vues) EXPECT_EQ(vue, table);
  EXPECT_EQ(libm.TableSiChargee(), table);
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(table[0])(0.0), 1.0);
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(table[1])(0.0), 0.0);
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(table[2])(9.0), 3.0);
}

}  // namespace
