// A sister of the sister-closing tests: a windowless program that listens to the session's
// broadcast messages as the launcher does and answers the stop request named after its own file.
//
//   soeur_lanceur <obeit|ignore>
//
// obeit: ends with code 0 when the request comes. ignore: writes "arret" and goes on.
// Writes "pret" once it listens; dies with the process that started it.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <QApplication>

#include "launcher/autresapplications/GestionMessagesWindowsInterProcessus.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/MessagesDiffuses.h"

int main(int argc, char **argv) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc != 2) return 2;
  const bool obeit = std::strcmp(argv[1], "obeit") == 0;
  QApplication qt(argc, argv);
  TApplication application;
  const uint32_t arret = EnregistrerMessageInterProcessus(CheminModule(), OIP_ArretDemande);
  if (arret == 0) return 3;
  application.OnMessage = [&](TMsg &AMsg, bool &AHandled) {
    if (AMsg.message != arret) return;
    AHandled = true;
    if (obeit) {
      application.Terminate();
    } else {
      std::printf("arret\n");
      std::fflush(stdout);
    }
  };
  TRecepteurMessagesDiffuses recepteur;
  std::printf("pret\n");
  std::fflush(stdout);
  application.Run();
  return 0;
}
