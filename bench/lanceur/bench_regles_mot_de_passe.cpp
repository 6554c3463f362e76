// A keystroke in the password-change step: the check of the password against the rules and the
// rules viewer redrawn with its marks, against the bare HTML document laying out and drawing the
// same HTML into a bitmap of the viewer's size. The keystrokes alternate between a password that
// breaks one rule and one that keeps them all, so every one changes the marks. Target: the
// keystroke within 1.5 times the bare document. Measured: 1.49-1.51 times on a busy core (it
// was 2.5 while each keystroke showed the 24-bit buffer three times, each through Qt's slow
// 32-bit conversion, 1.8 while the 32-bit buffer was shown through Qt's conversion to RGB32,
// which shares the work out to its thread pool, and 1.55 while the drawing measured the rules
// table again at the viewer's measured width). What remains is mostly the viewer's measuring
// pass before the drawing (the table is measured there only) and the one showing of the buffer
// (a read of its alpha, then the copy).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>

#include "bench/Cibles.h"

#include "controls/images/ImplGestionCacheImages.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "html/QvDrawHTML.h"
#include "launcher/motdepasse/UtilitaireMotDePasseFrame.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
const TypeOptionsGenerationMotDePasse OptionsRegles{
    OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};
const QString Frappes[] = {QStringLiteral("abcd1234"), QStringLiteral("Abcd1234")};

// The Qt and toolkit applications, the image cache of the marks, and a shown form.
struct TBancRegles {
  TBancRegles() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qt = CreerApplicationQt(argc, argv);
    toolkit = std::make_unique<TApplication>();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IGestionCacheImages>(
        CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
    fiche = std::make_unique<TForm>(nullptr);
    fiche->SetBounds(0, 0, 420, 300);
    fiche->Show();
  }
  static TBancRegles &Instance() {
    static TBancRegles banc;
    return banc;
  }
  int argc = 1;
  char nom[32] = "bench_regles_mot_de_passe";
  char *argv[2] = {nom, nullptr};
  std::unique_ptr<QApplication> qt;
  std::unique_ptr<TApplication> toolkit;
  std::unique_ptr<TForm> fiche;
};

void BM_FrappeReglesMotDePasse(benchmark::State &state) {
  TBancRegles &banc = TBancRegles::Instance();
  TViewerContraintesMDP *viewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
      banc.fiche.get(), 8, OptionsRegles, false, false);
  int i = 0;
  for (auto _ : state) {
    // The viewer measures the new text, paints it into its zone and repaints its overlay.
    const bool ok = TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
        8, OptionsRegles, Frappes[i++ & 1], {}, false, false, viewer);
    benchmark::DoNotOptimize(ok);
  }
  delete viewer;
}
BENCHMARK(BM_FrappeReglesMotDePasse)->Unit(benchmark::kMicrosecond);

void BM_DocumentHtmlNuMemesRegles(benchmark::State &state) {
  TBancRegles &banc = TBancRegles::Instance();
  // The two HTML texts the keystrokes give, taken from a viewer.
  TViewerContraintesMDP *viewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
      banc.fiche.get(), 8, OptionsRegles, false, false);
  QString sources[2];
  for (int k = 0; k < 2; ++k) {
    TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(8, OptionsRegles, Frappes[k], {}, false,
                                                            false, viewer);
    sources[k] = viewer->GetHTMLString();
  }
  const int largeur = viewer->GetWidth(), hauteur = viewer->GetHeight();
  delete viewer;
  TBitmap image(largeur, hauteur);
  int i = 0;
  for (auto _ : state) {
    THtmlDocument doc;
    doc.SetHTMLString(sources[i++ & 1]);
    TypeDrawErrors erreurs;
    const TRect r = doc.Draw(*image.GetCanvas(), Rect(0, 0, largeur, hauteur), {}, erreurs);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_DocumentHtmlNuMemesRegles)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_FrappeReglesMotDePasse"}, {"BM_DocumentHtmlNuMemesRegles"}, 1.5), 0);
}  // namespace
