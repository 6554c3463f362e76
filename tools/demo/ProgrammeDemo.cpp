// The demo's program, called by demo.sh:
//
//   velmo-demo preparer "<the simulator's ready line>"   the demo machine set up for it
//   velmo-demo fabricant "<the maker simulator's ready line>"
//                                                        the maker's contact file pointing at
//                                                        it, and its authority trusted
//   velmo-demo assistance <control address>              a support request sent to the maker
//                                                        simulator and checked there
//   velmo-demo ouvrir <address>                          the demo's desktop opener: fetches the
//                                                        console page with the installed
//                                                        certificate and prints the answer
//   velmo-demo parcours <control address>                the launcher offscreen, on its own road
//
// Every folder it touches comes from the environment demo.sh gives (HOME, XDG folders,
// VELMO_MACHINE_ROOT).
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QUrl>

#include "core/objets/ClasseFinalisable.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/HooksTraduction.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"
#include "security/certificats/Certificat.h"
#include "tools/demo/AssistanceDemo.h"
#include "tools/demo/ClientDemo.h"
#include "tools/demo/MachineDemo.h"
#include "tools/demo/ParcoursDemo.h"
#include "tools/demo/SortieDemo.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velmo-demo preparer LIGNE_PRETE | fabricant LIGNE_PRETE | ouvrir ADRESSE "
               "| parcours ADRESSE_CONTROLE | assistance ADRESSE_CONTROLE\n");
  return 2;
}

int Ouvrir(const QString &AAdresse) {
  AfficherDemo(QStringLiteral("Demo desktop opener: ") + AAdresse);
  // The about box's links: a mail would go to the desktop's mail program, and the maker's web
  // site is outside the demo, which reaches loopback only.
  if (AAdresse.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) {
    AfficherDemo(QStringLiteral("  a mail to %1 would open in the desktop's mail program")
                     .arg(AAdresse.mid(7)));
    return 0;
  }
  const QString hote = QUrl(AAdresse).host();
  if (hote != QStringLiteral("127.0.0.1") && hote != QStringLiteral("::1")) {
    AfficherDemo(QStringLiteral("  outside the demo (loopback only): not fetched"));
    return 0;
  }
  const ComPtr<ICertificat> certificat = CertificatClientDemo();
  if (certificat)
    AfficherDemo(QStringLiteral("  certificate presented: ") +
                 certificat->GetNomSujet(CERT_X500_NAME_STR));
  else
    AfficherDemo(QStringLiteral("  no client certificate in the demo's \"MY\" store"));
  const TReponseDemo r = ObtenirDemo(AAdresse, certificat);
  AfficherDemo(QStringLiteral("  the page answered %1: %2")
                   .arg(r.Statut, QString::fromUtf8(r.Corps).simplified()));
  return r.Statut == QStringLiteral("200") ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  TLigneDeCommande::DefinirArguments(argc, argv);
  InitialiserTraductions();
  const QString commande = TLigneDeCommande::ParamStr(1);
  const QString valeur = TLigneDeCommande::ParamStr(2);
  if (argc != 3) return Usage();
  int code = 0;
  try {
    if (commande == QStringLiteral("preparer")) {
      PreparerMachineDemo(valeur);
    } else if (commande == QStringLiteral("fabricant")) {
      PreparerFabricantDemo(valeur);
    } else if (commande == QStringLiteral("assistance")) {
      code = EnvoyerAssistanceDemo(valeur);
    } else if (commande == QStringLiteral("ouvrir")) {
      code = Ouvrir(valeur);
    } else if (commande == QStringLiteral("parcours")) {
      // Nobody can see a window: the launcher draws offscreen.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      const std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
      code = ParcourirDemo(valeur);
    } else {
      return Usage();
    }
  } catch (const std::exception &e) {
    AfficherDemo(QStringLiteral("demo failed: ") + MessageOf(e));
    code = 1;
  }
  TClasseFinalisable::TerminerFinalisations();
  return code;
}
