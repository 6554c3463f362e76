// The program: the hosting-console launcher.
#include <cstdio>
#include <memory>

#include <QApplication>

#include "application/ApplicationVelmo.h"
#include "apps/ApplicationSelonLigneDeCommande.h"
#include "apps/DemarrageLanceur.h"
#include "apps/MesureDemarrage.h"
#include "core/objets/ClasseFinalisable.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/HooksTraduction.h"
#include "platform/base/Exceptions.h"
#include "platform/base/PolitiqueTas.h"
#include "platform/vcl/boucle/Forms.h"

int main(int argc, char **argv) {
  // Before the first large allocation; a refusal leaves the library's own policy, which works.
  // A start touches some 3.4 MB of the main thread's heap before its first frame shows (the
  // toolkit, the services, the main form, the window's backing store): the first 3 MB are made
  // resident at once rather than page by page.
  (void)AppliquerPolitiqueTas(3u * 1024 * 1024);
  TLigneDeCommande::DefinirArguments(argc, argv);
  // Before the first resource string is loaded.
  InitialiserTraductions();
  int code = 0;
  try {
    // Qt before the application object: the icon font the first phase adds is registered with
    // Qt's font database, which exists only once the Qt application does.
    const std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
    const auto toolkit = std::make_unique<TApplication>();
    ExecuterDemarrageLanceur();
    InstallerMesureDemarrageSiDemandee();
    ExecuterPuisLiberer(CreerApplicationSelonLigneDeCommande());
    code = CodeSortieProcessus();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(ClassNameOf(e)), qUtf8Printable(MessageOf(e)));
    code = 1;
  }
  TClasseFinalisable::TerminerFinalisations();
  return code;
}
