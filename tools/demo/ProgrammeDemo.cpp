// The demo's program, called by demo.sh:
//
//   velmo-demo preparer "<the simulator's ready line>"   the demo machine set up for it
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

#include "core/objets/ClasseFinalisable.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/HooksTraduction.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"
#include "security/certificats/Certificat.h"
#include "tools/demo/ClientDemo.h"
#include "tools/demo/MachineDemo.h"
#include "tools/demo/ParcoursDemo.h"
#include "tools/demo/SortieDemo.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velmo-demo preparer LIGNE_PRETE | ouvrir ADRESSE | parcours "
               "ADRESSE_CONTROLE\n");
  return 2;
}

int Ouvrir(const QString &AAdresse) {
  AfficherDemo(QStringLiteral("Demo desktop opener: ") + AAdresse);
  const ComPtr<ICertificat> certificat = CertificatClientDemo();
  if (certificat)
    AfficherDemo(QStringLiteral("  certificate presented: ") +
                 certificat->GetNomSujet(CERT_X500_NAME_STR));
  else
    AfficherDemo(QStringLiteral("  no client certificate in the demo's \"MY\" store"));
  const TReponseDemo r = ObtenirDemo(AAdresse, certificat);
  AfficherDemo(QStringLiteral("  the console answered %1: %2")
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
