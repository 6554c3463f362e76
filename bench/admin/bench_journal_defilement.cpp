// The event-log viewer scrolled row by row over one page of 10^5 events (a single part is shown
// whole), each step repainted, against a QTableView over a table model holding the same texts
// scrolled and repainted the same way. Target: at most 1.5 times the view's time per step.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include "bench/Cibles.h"

#include "admin/journal/FrameJournalDesEvenements.h"
#include "bench/ApplicationBanc.h"
#include "controls/images/ImplGestionCacheImages.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {

constexpr int Evenements = 100000;

QApplication &Application() {
  return ApplicationBanc("bench_journal_defilement");
}

QString Date(int i) {
  return QStringLiteral("2026-12-01T%1:%2:%3")
      .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
      .arg(i / 60 % 60, 2, 10, QChar(u'0'))
      .arg(i % 60, 2, 10, QChar(u'0'));
}

QString Message(int i) {
  return QStringLiteral("Evenement numero %1 du service de mise a jour").arg(i);
}

// One part holding every event, without a following part.
class TSourceUnePartie final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceUnePartie, TObjetInterfacable, ISourceJournalEvenements);

 public:
  TSourceUnePartie() : TObjetInterfacable(true) {
    FXml = QStringLiteral("<ROOT><EVENTS>");
    for (int i = 0; i < Evenements; ++i)
      FXml += QStringLiteral(
                  "<EVENT><DATE>%1</DATE><STATUT>%2</STATUT><CATEGORIE>maj</CATEGORIE>"
                  "<MESSAGE>%3</MESSAGE></EVENT>")
                  .arg(Date(i))
                  .arg(i % 3)
                  .arg(Message(i));
    FXml += QStringLiteral("</EVENTS></ROOT>");
  }
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t APartie) override {
    return APartie == 0 ? TDomDocument::ChargerXml(FXml) : TDomDocument::Creer();
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }

 private:
  QString FXml;
};

void BM_JournalDefilement(benchmark::State &AState) {
  Application();
  // The program's image cache, as the application registers it: the level column draws its
  // pictures from it.
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  services.Ajouter<IGestionCacheImages>(
      ComPtr<IGestionCacheImages>(Creer<TGestionCacheImages>(0, false)));
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 800, 500);
  auto *frame = CreerSkinFrame<TFrameJournalDesEvenements>(&fiche);
  frame->SetParent(&fiche);
  frame->SetAlign(alClient);
  fiche.Show();
  auto *objet = Creer<TSourceUnePartie>();
  const ComPtr<ISourceJournalEvenements> source(static_cast<ISourceJournalEvenements *>(objet));
  frame->Initialiser(source, {}, {}, nullptr, nullptr, nullptr);
  TVelmoListe *g = frame->ListeEvenements->GetGrille();
  g->Repaint();
  const int premiere = g->GetFixedRows();
  for (auto _ : AState) {
    int haut = g->GetTopRow() + 1;
    if (haut >= g->GetRowCount() - 30) haut = premiere;
    g->DeplacerHautGauche(g->GetLeftCol(), haut);
    g->Repaint();
    benchmark::DoNotOptimize(g->GetTopRow());
  }
  AState.counters["lignes"] = frame->NombreEvenements();
  services.SupprimerExtension(IGestionCacheImages::IID);
}
BENCHMARK(BM_JournalDefilement)->Unit(benchmark::kMicrosecond);

void BM_QTableViewDefilement(benchmark::State &AState) {
  Application();
  QStandardItemModel modele(Evenements, 4);
  const QString niveaux[] = {QStringLiteral("Information"), QStringLiteral("Avertissement"),
                             QStringLiteral("Erreur")};
  // The latest event on top, as the viewer lists them.
  for (int r = 0; r < Evenements; ++r) {
    const int i = Evenements - 1 - r;
    modele.setItem(r, 0, new QStandardItem(Date(i)));
    modele.setItem(r, 1, new QStandardItem(niveaux[i % 3]));
    modele.setItem(r, 2, new QStandardItem(QStringLiteral("maj")));
    modele.setItem(r, 3, new QStandardItem(Message(i)));
  }
  QTableView vue;
  vue.setModel(&modele);
  vue.resize(800, 500);
  vue.show();
  // The offscreen platform does not paint a repaint request: the view is rendered into an image.
  QImage image(vue.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  vue.viewport()->render(&image);
  QScrollBar *barre = vue.verticalScrollBar();
  for (auto _ : AState) {
    int v = barre->value() + 1;
    if (v >= barre->maximum()) v = 0;
    barre->setValue(v);
    vue.viewport()->render(&image);
    benchmark::DoNotOptimize(barre->value());
  }
}
BENCHMARK(BM_QTableViewDefilement)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_JournalDefilement"}, {"BM_QTableViewDefilement"}, 1.5), 0);
}  // namespace
