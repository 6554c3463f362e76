// The support-letter form opened and closed, against a plain Qt Widgets dialog with as many
// edits (offscreen).
//
// BM_FicheCourrierAssistance builds the letter form, prepares it for a letter (database to
// choose, one attachment), shows it, lets the loop paint it, then hides and frees it.
// BM_DialogueQtNu does the same with a QDialog holding the same number of line edits and one
// text edit in a form layout. Each runs 20 repetitions of a fifth of a second; compare the
// medians (target: the letter form at most 3 times the plain dialog).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QTextEdit>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "mail/fiches/FicheCourrierAssistance.h"
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/vcl/boucle/Forms.h"
#include "tests/mail/BancCourrierAssistance.h"

namespace {
// The single-line edits of the letter form: name, e-mail, school, contact, recipient, subject,
// database file, days, and the code and number of the two phones.
constexpr int NombreEdits = 12;

// Kept to the end of the process: destroyed at exit, after the controls' static state, it
// crashed the program once the letter form had run.
QApplication &AppQt() {
  return ApplicationBanc("bench_fiche_courrier");
}

void BM_FicheCourrierAssistance(benchmark::State &state) {
  AppQt();
  testenv::Initialiser();
  {
    banccourrierassistance::TBancCourrier banc;
    TCourrierAssistanceUtile lettre(banc.Information(), nullptr, nullptr, nullptr, {});
    lettre.Init();
    for (auto _ : state) {
      auto fiche = std::make_unique<TFicheEnvoiCourrierAssistance>(nullptr);
      fiche->Preparer(&lettre, objBaseJointeAChoisir, nullptr);
      fiche->Show();
      QApplication::processEvents();
      fiche->Hide();
      fiche.reset();
    }
  }
  testenv::Terminer();
}
BENCHMARK(BM_FicheCourrierAssistance)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

void BM_DialogueQtNu(benchmark::State &state) {
  AppQt();
  for (auto _ : state) {
    auto dialogue = std::make_unique<QDialog>();
    auto *disposition = new QFormLayout(dialogue.get());
    for (int i = 0; i < NombreEdits; ++i)
      disposition->addRow(QStringLiteral("Champ %1").arg(i), new QLineEdit(dialogue.get()));
    disposition->addRow(QStringLiteral("Description"), new QTextEdit(dialogue.get()));
    dialogue->show();
    QApplication::processEvents();
    dialogue->hide();
    dialogue.reset();
  }
}
BENCHMARK(BM_DialogueQtNu)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_FicheCourrierAssistance"}, {"BM_DialogueQtNu"}, 3), 0);
}  // namespace
