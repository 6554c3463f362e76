// The update-service simulator as a program for the tests and the demo run:
//   simulateur_svcmaj [--scenario FICHIER] [--tube NOM] [--sans-majeure] [--pas-pret] [--service]
// It prints "pret <pipe>" once it listens, then one JSON line per call and callback, and takes
// commands on its standard input: "annoncer <version>", "progression <fait> <total>",
// "deconnecter", "pret". It ends at the end of its input. With --service it runs as the service
// manager's service instead: it tells the manager it runs once it listens, reads no input, and
// ends on SIGTERM or SIGINT, telling the manager it stops. Arguments it does not understand, or a
// scenario file it cannot read, end it with its usage line and the exit code 2.
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/scm/StatusService.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "serialisation/parametres/SerialisateurParametre.h"
#include "tests/peers/ServicePair.h"
#include "tools/serveur/ProgrammeSimulateur.h"
#include "tools/svcmaj/SimulateurSvcMaj.h"

using namespace simsvcmaj;

namespace {

void Ecrire(const QByteArray &ALigne) {
  std::fwrite(ALigne.constData(), 1, static_cast<size_t>(ALigne.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The commands read by the input thread, served by the main loop.
struct TCommandes {
  TMutex verrou;
  std::deque<std::string> lignes VELMO_GUARDED_BY(verrou);
  bool fin VELMO_GUARDED_BY(verrou) = false;
};

void Servir(TSimulateurSvcMaj &ASimulateur, const std::string &ALigne) {
  const QStringList mots = QString::fromStdString(ALigne).split(u' ', Qt::SkipEmptyParts);
  if (mots.isEmpty()) return;
  try {
    TypeVersion v;
    if (mots[0] == u"annoncer" && mots.size() == 2 && TypeVersion::TryDepuisChaine(mots[1], v)) {
      ASimulateur.Annoncer(v);
    } else if (mots[0] == u"progression" && mots.size() == 3) {
      ASimulateur.Progression(mots[1].toInt(), mots[2].toInt());
    } else if (mots[0] == u"deconnecter" && mots.size() == 1) {
      ASimulateur.Deconnecter();
    } else if (mots[0] == u"pret" && mots.size() == 1) {
      ASimulateur.Pret();
    } else {
      Ecrire(R"({"commande":"inconnue"})");
    }
  } catch (const Exception &e) {
    Ecrire(QByteArray(R"({"echec":")") + e.Message().toUtf8().replace('"', '\'') + "\"}");
  }
}

// What the service tells its manager: running, then stopped.
void SignalerEtat(DWORD AEtat) {
  static int jeton = 0;
  SERVICE_STATUS etat;
  etat.dwCurrentState = AEtat;
  if (!SetServiceStatus(&jeton, etat))
    std::fprintf(stderr, "simulateur_svcmaj: the service manager was not told (%u)\n",
                 static_cast<unsigned>(GetLastError()));
}

int Executer(int argc, char **argv) {
  TOptionsSimulateur options;
  QString fichierScenario, usage;
  bool service = false;
  if (const int code = simserveur::LireArguments(
          argc, argv, QStringLiteral("simulateur_svcmaj"),
          {{QStringLiteral("--scenario"), fichierScenario, QStringLiteral("FICHIER")},
           {QStringLiteral("--tube"), options.NomTube, QStringLiteral("NOM")},
           {QStringLiteral("--sans-majeure"), options.SansMajeure},
           {QStringLiteral("--pas-pret"), options.PasPret},
           {QStringLiteral("--service"), service}},
          usage))
    return code;
  TScenario scenario;
  if (!fichierScenario.isEmpty()) {
    const std::optional<QByteArray> json =
        simserveur::LireFichierScenario(fichierScenario, TailleMaxScenario, usage);
    if (!json) return 2;
    scenario = LireScenario(*json);
  }
  // As a service, the stopping signals go to the thread that waits for them alone: every thread
  // started from here on inherits the mask.
  sigset_t arret;
  if (service && !simserveur::BloquerSignauxArret(arret))
    throw Exception(QStringLiteral("signaux d'arrêt non bloqués"));
  DeclarerServicePair();
  auto *attenteObjet = Creer<TAttentePair>();
  ComPtr<IAttente> attente(static_cast<IAttente *>(attenteObjet));
  TSimulateurSvcMaj simulateur(scenario, options, attente, Ecrire);
  Ecrire("pret " + simulateur.NomTube().toUtf8());

  TCommandes commandes;
  if (service) {
    SignalerEtat(SERVICE_RUNNING);
    std::thread signaux([&commandes, attenteObjet, arret] {
      int signal = 0;
      sigwait(&arret, &signal);
      TVerrou v(commandes.verrou);
      commandes.fin = true;
      attenteObjet->Reveiller();
    });
    signaux.detach();
  } else {
    std::thread lecteur([&] {
      std::string ligne;
      while (std::getline(std::cin, ligne)) {
        TVerrou v(commandes.verrou);
        commandes.lignes.push_back(ligne);
        attenteObjet->Reveiller();
      }
      TVerrou v(commandes.verrou);
      commandes.fin = true;
      attenteObjet->Reveiller();
    });
    lecteur.detach();
  }
  attenteObjet->AttendreQue([&] {
    for (;;) {
      std::string ligne;
      {
        TVerrou v(commandes.verrou);
        if (commandes.lignes.empty()) return commandes.fin;
        ligne = std::move(commandes.lignes.front());
        commandes.lignes.pop_front();
      }
      Servir(simulateur, ligne);
    }
  });
  if (service) SignalerEtat(SERVICE_STOPPED);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  try {
    return Executer(argc, argv);
  } catch (const Exception &e) {
    std::fprintf(stderr, "simulateur_svcmaj: %s\n", e.Message().toUtf8().constData());
  }
  return 1;
}
