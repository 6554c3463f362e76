// What the translation tests share: a language module built in memory, and a fixture that gives
// every test the same starting point (no chosen language, a neutral locale environment, a bare
// command line).
#pragma once
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

#include <gtest/gtest.h>

#include "core/objets/RestrictionsApiWindows.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/LanguesPreferees.h"
#include "core/traduction/ModuleDeRessources.h"

// Readable texts in the failure messages.
inline void PrintTo(const QString &ATexte, std::ostream *AFlux) {
  *AFlux << '"' << ATexte.toStdString() << '"';
}

inline TypeHandleModule ModuleEnMemoire(
    std::initializer_list<std::pair<uint16_t, QString>> AChaines) {
  auto m = std::make_shared<TModuleLangues>();
  m->NomFichier = QStringLiteral("memoire.langues");
  m->Version = TypeVersion{1, 0, 0, 0};
  for (const auto &[langue, texte] : AChaines) m->Chaines.emplace_back(langue, texte.toUtf8());
  return m;
}

inline void DefinirLocale(const char *ALang, const char *ALanguage = nullptr) {
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  if (ALanguage)
    ::setenv("LANGUAGE", ALanguage, 1);
  else
    ::unsetenv("LANGUAGE");
  ::setenv("LANG", ALang, 1);
  ReevaluerLanguesUtilisateur();
}

class TraductionTest : public ::testing::Test {
 protected:
  void SetUp() override { Reinitialiser(); }
  void TearDown() override { Reinitialiser(); }
  static void Reinitialiser() {
    EvaluerRestrictionsApiWindows();
    DefinirLocale("C");
    DefinirLanguesPreferees({});
    TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("programme")});
  }
};
