// The search in the displayed rows of a skinned list over 10^5 rows of generated French names:
// opening the search (the rows written as text and fed to the search edit), then each keystroke
// of "d", "du", "dup", "dupo", "dupont j" typed into the list's edit, measured from the text's
// change through the posted search to the rows hidden, side by side in one run with the same
// keystroke typed into a bare search edit holding the same 10^5 texts. Target: the list's
// keystroke at most 1.5x the bare edit's.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/ApplicationBanc.h"
#include "controls/recherche/QvSmartSearch.h"
#include "listgrid/QvSkinListe.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
using namespace Qt::StringLiterals;
constexpr int NombreNoms = 100000;

QApplication &ApplicationQt() {
  return ApplicationBanc("bench_recherche_liste");
}

// "Nom Prénom" or "Nom-Nom Prénom", drawn with a fixed generator.
const QStringList &Noms() {
  static const QStringList noms = [] {
    const QStringList familles = {
        u"Dupont"_s,   u"Durand"_s,  u"Lefèvre"_s,  u"Girard"_s,    u"Bérenger"_s, u"Côté"_s,
        u"Mélançon"_s, u"Dubois"_s,  u"Leroy"_s,    u"Moreau"_s,    u"Lefebvre"_s, u"Gauthier"_s,
        u"Rousseau"_s, u"Benoît"_s,  u"Noël"_s,     u"Chevalier"_s, u"Fournier"_s, u"Lemaître"_s,
        u"Boucher"_s,  u"Pâris"_s,   u"Dupontel"_s, u"Duval"_s,     u"Hébert"_s,   u"Gérard"_s,
        u"Thibault"_s, u"Mercier"_s, u"Bégin"_s,    u"Lévesque"_s,  u"Ménard"_s,   u"Dumont"_s};
    const QStringList prenoms = {u"Jean"_s,   u"Élodie"_s, u"Jérôme"_s, u"Hélène"_s, u"François"_s,
                                 u"Cécile"_s, u"Loïc"_s,   u"Zoé"_s,    u"Agnès"_s,  u"Anaïs"_s,
                                 u"Mathéo"_s, u"Léa"_s,    u"Chloé"_s,  u"Noémie"_s, u"Joël"_s};
    QStringList n;
    n.reserve(NombreNoms);
    uint32_t graine = 12345;
    auto suivant = [&graine](uint32_t m) {
      graine = graine * 1103515245u + 12345u;
      return (graine >> 8) % m;
    };
    for (int i = 0; i < NombreNoms; ++i) {
      QString famille = familles[suivant(familles.size())];
      if (suivant(4) == 0) famille += u'-' + familles[suivant(familles.size())];
      n << famille + u' ' + prenoms[suivant(prenoms.size())];
    }
    return n;
  }();
  return noms;
}

// Data row n shows name n - 1.
class TColonneNoms : public TInfoColonne {
 public:
  TColonneNoms() : TInfoColonne(u"Nom"_s, u"Nom"_s, u"Nom"_s, 200, QString(), false, nullptr) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    const int i = static_cast<int>(ANumero) - 1;
    ACell = TypeInfosCell::CreateStd(i >= 0 && i < NombreNoms ? Noms()[i] : QString(),
                                     taLeftJustify, {});
    return true;
  }
};

void Vider() {
  QCoreApplication::sendPostedEvents();
}

// The list and, on another form, the bare edit, under one application.
struct TBanc {
  TBanc() {
    fiche.SetBounds(40, 40, 600, 400);
    liste = new TQvSkinListe(&fiche);
    liste->SetParent(&fiche);
    liste->SetBounds(0, 0, 580, 380);
    TVelmoListe *g = liste->GetGrille();
    g->SetColCount(1);
    g->SetFixedCols(0);
    g->InscrireColonne(new TColonneNoms);
    liste->SetNbLignes(NombreNoms, 0, 0);
    fiche.Show();

    ficheEdit.SetBounds(40, 40, 400, 200);
    edit = new TQvSmartSearch(&ficheEdit);
    edit->SetParent(&ficheEdit);
    edit->SetBounds(10, 10, 200, 20);
    // As the list sets its edit: no drop-down, every result kept.
    edit->SetAcceptDropDown(false);
    edit->SetMinSearchLength(1);
    edit->SetMaxResults(NombreNoms + 1);
    edit->DebutMiseAJourElements();
    for (int i = 0; i < NombreNoms; ++i)
      edit->AjouterElement(Noms()[i], reinterpret_cast<void *>(intptr_t(i + 1)));
    edit->FinMiseAJourElements();
    ficheEdit.Show();
  }
  // The Qt application comes before every widget.
  QApplication &qt = ApplicationQt();
  TApplication app;
  TForm fiche{nullptr};
  TForm ficheEdit{nullptr};
  TQvSkinListe *liste = nullptr;
  TQvSmartSearch *edit = nullptr;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

const QStringList Frappes = {u"d"_s, u"du"_s, u"dup"_s, u"dupo"_s, u"dupont j"_s};

void Taper(TQvSmartSearch *AEdit, const QString &ATexte) {
  AEdit->SetText(ATexte);
  Vider();
}

// Opening: the rows written as text and fed to the edit.
void BM_OuvertureRecherche(benchmark::State &state) {
  TBanc &b = Banc();
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.liste->LancerRecherche());
    state.PauseTiming();
    b.liste->FermerRecherche(false);
    Vider();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OuvertureRecherche)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FrappeListe(benchmark::State &state) {
  TBanc &b = Banc();
  if (!b.liste->RechercheActive()) b.liste->LancerRecherche();
  TQvSmartSearch *edit = b.liste->GetEditRecherche();
  const int k = static_cast<int>(state.range(0));
  const QString avant = k == 0 ? QString() : Frappes[k - 1];
  for (auto _ : state) {
    state.PauseTiming();
    Taper(edit, QString());
    Taper(edit, avant);
    state.ResumeTiming();
    Taper(edit, Frappes[k]);
  }
  state.SetLabel(Frappes[k].toStdString());
  state.counters["lignes_masquees"] = double(b.liste->LignesMasquees().size());
}
BENCHMARK(BM_FrappeListe)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_FrappeEdit(benchmark::State &state) {
  TBanc &b = Banc();
  const int k = static_cast<int>(state.range(0));
  const QString avant = k == 0 ? QString() : Frappes[k - 1];
  for (auto _ : state) {
    state.PauseTiming();
    Taper(b.edit, QString());
    Taper(b.edit, avant);
    state.ResumeTiming();
    Taper(b.edit, Frappes[k]);
  }
  state.SetLabel(Frappes[k].toStdString());
  state.counters["resultats"] = b.edit->GetListe()->GetResultats().Count();
}
BENCHMARK(BM_FrappeEdit)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
}  // namespace
