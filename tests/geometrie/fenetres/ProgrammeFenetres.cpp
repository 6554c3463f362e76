// velmo-fenetres: the windows of the table on a real desktop, for a person to look at.
//
//   velmo-fenetres --liste        every window's name and how a person opens it, one a line
//   velmo-fenetres NOM            the launcher started as the demo runs it, then that window
//                                 opened and left open until the program is ended
//
// Once the window shows, a line "ouverte NOM <id X11 en hexadécimal> « titre »" goes to standard
// output (a script waits for it before taking its picture), then one line per fault the geometry
// check sees on this desktop. The launcher needs the demo's machine (the hosting simulator's
// addresses in the deployment file), as scripts/captures-bureau.sh prepares it.
#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>

#include "core/objets/ClasseFinalisable.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/HooksTraduction.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/geometrie/fenetres/Geometrie.h"
#include "tests/geometrie/fenetres/TableFenetres.h"

int main(int argc, char **argv) {
  TLigneDeCommande::DefinirArguments(argc, argv);
  const std::string argument = argc > 1 ? argv[1] : "";
  if (argument == "--liste") {
    for (const fenetres::TFenetre &f : fenetres::Fenetres())
      std::printf("%s\t%s\n", f.Nom, f.Chemin);
    return 0;
  }
  const fenetres::TFenetre *fenetre = fenetres::FenetreNommee(argument);
  if (!fenetre) {
    std::fprintf(stderr, "velmo-fenetres: --liste or the name of a window (%s unknown)\n",
                 argument.c_str());
    return 2;
  }
  InitialiserTraductions();
  int code = 0;
  try {
    const std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
    const bool vue = fenetres::ExecuterDansLanceur([&](fenetres::TContexte &c) {
      const bool montree = fenetres::OuvrirEtVoir(
          *fenetre, c,
          [&](TCustomForm &w, TCustomForm *p) {
            std::printf("ouverte %s 0x%llx « %s »\n", fenetre->Nom,
                        static_cast<unsigned long long>(w.GetWidget()->winId()),
                        qUtf8Printable(w.GetWidget()->windowTitle()));
            geometrie::TAttentesVerification attentes;
            attentes.Proprietaire = p;
            attentes.TitresInterdits = {QStringLiteral("velmo-fenetres"),
                                        QStringLiteral("BoiteDeDialogue")};
            attentes.Superpositions = fenetre->Superpositions;
            attentes.SansDefilement = fenetre->SansDefilement;
            for (const geometrie::TDefaut &d : geometrie::VerifierFenetre(w, attentes))
              std::printf("defaut %s\n", qUtf8Printable(d.Ligne()));
            std::fflush(stdout);
          },
          false);
      if (!montree) {
        std::printf("jamais montree %s\n", fenetre->Nom);
        std::fflush(stdout);
      }
    });
    code = vue ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(ClassNameOf(e)), qUtf8Printable(MessageOf(e)));
    code = 1;
  }
  TClasseFinalisable::TerminerFinalisations();
  return code;
}
