// What the translation tests share: a language module built in memory, and a fixture that gives
// every test the same starting point (no chosen language, a neutral locale environment, a bare
// command line) and puts the locale variables back as they were after it.
#pragma once
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include <gtest/gtest.h>

#include "core/objets/RestrictionsApiWindows.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/LanguesPreferees.h"
#include "core/traduction/ModuleDeRessources.h"
#include "tests/support/VariableEnvironnement.h"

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
  void SetUp() override {
    locale_.emplace();
    for (const char *v : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"})
      locale_->Definir(v, std::nullopt);
    Reinitialiser();
  }
  void TearDown() override {
    Reinitialiser();
    // The locale variables the test changed come back as they were, and are read again.
    locale_.reset();
    ReevaluerLanguesUtilisateur();
  }
  static void Reinitialiser() {
    EvaluerRestrictionsApiWindows();
    DefinirLocale("C");
    DefinirLanguesPreferees({});
    TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("programme")});
  }
  std::optional<testenv::TEnvironnement> locale_;
};
