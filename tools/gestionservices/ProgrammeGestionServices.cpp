// velmo-gestionservices: the service manager simulator as a program.
//   velmo-gestionservices --bus <D-Bus address> --dossier <folder of its notification socket>
//                         [--administrateurs <uid>[,<uid>...]] [--sans-minuteries]
//                         [--journal <file>]
// The unit files are those of $VELMO_MACHINE_ROOT/etc/systemd/system.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "tools/gestionservices/SimulateurServices.h"

// Turns the command line into TOptionsSimulateurServices, then hands over to Executer, whose
// result becomes the exit code. An unknown option, a malformed uid or a missing --bus or --dossier
// ends the program with 2 before the simulator is built.
int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  TOptionsSimulateurServices options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &a = arguments[i];
    // Empty when the option is the last argument, so a trailing --bus or --dossier is caught by
    // the check after the loop.
    const QString suivant = i + 1 < arguments.size() ? arguments[i + 1] : QString();
    if (a == u"--bus") {
      options.AdresseBus = suivant;
      ++i;
    } else if (a == u"--dossier") {
      options.DossierNotification = suivant;
      ++i;
    } else if (a == u"--journal") {
      options.Journal = suivant;
      ++i;
    } else if (a == u"--administrateurs") {
      // Empty parts are dropped: "1000,,1001" gives two uids. A repeated option adds to the set
      // instead of replacing it.
      for (const QString &uid : suivant.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = uid.toUInt(&ok);
        if (!ok) {
          std::fprintf(stderr, "uid incorrect : %s\n", qPrintable(uid));
          return 2;
        }
        options.Administrateurs.insert(static_cast<uid_t>(v));
      }
      ++i;
    } else if (a == u"--sans-minuteries") {
      options.SansMinuteries = true;
    } else {
      std::fprintf(stderr, "option inconnue : %s\n", qPrintable(a));
      return 2;
    }
  }
  if (options.AdresseBus.isEmpty() || options.DossierNotification.isEmpty()) {
    std::fprintf(stderr, "--bus et --dossier sont nécessaires\n");
    return 2;
  }
  TSimulateurServices simulateur(std::move(options));
  return simulateur.Executer();
}
