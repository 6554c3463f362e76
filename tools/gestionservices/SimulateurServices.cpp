/*
 * Plays the service manager on D-Bus from a single event loop. Calls on the manager object reach
 * the callbacks of TAppelsSimulateur, which find or create a TUnite by name, read or change the
 * unit folder, and start or signal the unit's process. From then on the unit's state moves through
 * events: a notification datagram, the end of the child, or a timer. Clients see the result by
 * reading properties, which come straight from the TUnite fields. Executer sets everything up in a
 * fixed order and the destructor undoes it.
 */
#include "tools/gestionservices/SimulateurServices.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/base/Exceptions.h"
#include "platform/base/Frontiere.h"
#include "platform/scm/unites/FichierUnite.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char *Nom = "org.freedesktop.systemd1";
constexpr const char *CheminGestionnaire = "/org/freedesktop/systemd1";
constexpr const char *PrefixeUnites = "/org/freedesktop/systemd1/unit";
// 90 seconds in microseconds, used when a unit file gives no delay of its own.
constexpr uint64_t DelaiParDefautUs = 90ull * 1000 * 1000;

// The object path of a unit: sd-bus escapes what a path may not hold, so "a.service" ends in
// "a_2eservice". TrouverUnite does the reverse. The encoded string is allocated for the caller,
// hence the copy and the free; a failure gives an empty path.
std::string CheminObjet(const QString &ANomUnite) {
  char *chemin = nullptr;
  if (sd_bus_path_encode(PrefixeUnites, ANomUnite.toUtf8().constData(), &chemin) < 0 || !chemin)
    return std::string();
  std::string r(chemin);
  std::free(chemin);
  return r;
}

// Accepts only names ending in ".service" or ".timer", and applies the service name rule to what
// precedes the suffix: "a.timer" is checked as "a". Names are later joined to folder paths, so
// callbacks check them before any file access.
bool NomUniteValide(const QString &ANom) {
  for (const char *suffixe : {".service", ".timer"}) {
    const QLatin1StringView s(suffixe);
    if (ANom.endsWith(s)) return NomServiceValide(ANom.chopped(s.size()));
  }
  return false;
}

QString Dossier() {
  return DossierUnitesSysteme();
}

}  // namespace

// The state of one unit. Its address is handed to event sources and property callbacks as a raw
// pointer, so it must not move; FUnites holds it through a unique_ptr for that reason.
struct TSimulateurServices::TUnite {
  TSimulateurServices *Simulateur = nullptr;
  QString Nom;
  std::string Chemin;
  std::string Description;
  std::string EtatChargement = "not-found";
  // Goes from "inactive" to "activating", "active" and "deactivating", then to "inactive" or
  // "failed" when the process ends.
  std::string EtatActif = "inactive";
  QString ExecStart;
  uint64_t DelaiDemarrageUs = DelaiParDefautUs;
  uint64_t DelaiArretUs = DelaiParDefautUs;
  // 0 when no process runs; FinEnfant puts it back to 0, which is what allows the next start.
  pid_t Pid = 0;
  int32_t StatutSortie = 0;
  // Tells a notified status of 0 from no notification at all.
  bool StatutNotifie = false;
  int32_t StatutNotifieValeur = 0;
  uint32_t Prolongations = 0;
  sd_event_source *Enfant = nullptr;
  sd_event_source *Minuterie = nullptr;

  ~TUnite() {
    sd_event_source_disable_unref(Enfant);
    sd_event_source_disable_unref(Minuterie);
  }

  // Reads the unit file again into the fields. Neither the process nor the active state is
  // touched, so a reload leaves a running service as it is.
  void Charger() {
    QFile f(Dossier() + u'/' + Nom);
    if (!f.open(QIODevice::ReadOnly)) {
      EtatChargement = "not-found";
      return;
    }
    try {
      // At most one byte over the limit is read, so an oversized file is not loaded whole and
      // still reaches Lire as too long.
      const TFichierUnite fichier = TFichierUnite::Lire(f.read(TFichierUnite::TailleMaximale + 1));
      EtatChargement = "loaded";
      Description = LireSpecificateurs(fichier.Valeur(u"Unit"_s, u"Description"_s)).toStdString();
      if (Nom.endsWith(u".service")) {
        // This may raise after the state was set to "loaded"; the handler below then replaces it
        // with "bad-setting".
        const TDefinitionService d = TDefinitionService::DepuisFichier(fichier);
        ExecStart = fichier.Valeur(u"Service"_s, u"ExecStart"_s);
        // Seconds become microseconds, and 0 means the default: 30 gives 30000000, 0 gives
        // 90000000. The cast comes first so that the product is computed on 64 bits.
        DelaiDemarrageUs =
            d.DelaiDemarrageS ? uint64_t(d.DelaiDemarrageS) * 1000000 : DelaiParDefautUs;
        DelaiArretUs = d.DelaiArretS ? uint64_t(d.DelaiArretS) * 1000000 : DelaiParDefautUs;
      }
    } catch (const Exception &) {
      EtatChargement = "bad-setting";
    }
  }

  // Replaces the running timer, so that a unit has one deadline at most. The delay counts from now
  // and is not added to what was left. The pointer is cleared first, so a failed creation leaves
  // no dangling source.
  void ArmerMinuterie(uint64_t ADelaiUs) {
    sd_event_source_disable_unref(Minuterie);
    Minuterie = nullptr;
    sd_event_add_time_relative(Simulateur->FEvenements, &Minuterie, CLOCK_MONOTONIC, ADelaiUs, 0,
                               &TUnite::FinDelai, this);
  }

  static int FinDelai(sd_event_source *, uint64_t, void *AUnite) {
    // A start or a stop that did not end in time: the process is killed, as systemd does.
    auto *u = static_cast<TUnite *>(AUnite);
    // Only the signal is sent here; the state changes when the loop reports the child's end to
    // FinEnfant.
    if (u->Pid > 0) ::kill(u->Pid, SIGKILL);
    return 0;
  }

  // Called by the loop when the process ends. A notified status wins over the real exit code, and
  // the unit ends "inactive" only if the process ended cleanly and the retained status is 0. With
  // exit code 0 but EXIT_STATUS=5 received, it ends "failed" with 5.
  static int FinEnfant(sd_event_source *, const siginfo_t *AInfo, void *AUnite) {
    auto *u = static_cast<TUnite *>(AUnite);
    const bool arret = u->EtatActif == "deactivating";
    const bool sortie = AInfo->si_code == CLD_EXITED;
    u->StatutSortie = u->StatutNotifie ? u->StatutNotifieValeur : sortie ? AInfo->si_status : 0;
    // Death by SIGTERM is clean only during a stop. A process killed by SIGKILL at the deadline
    // ends "failed", with status 0 unless it notified another.
    const bool propre =
        (sortie && AInfo->si_status == 0) || (arret && !sortie && AInfo->si_status == SIGTERM);
    u->EtatActif = propre && u->StatutSortie == 0 ? "inactive" : "failed";
    u->Pid = 0;
    // Both sources go with the process; a timer left armed could otherwise kill the next process
    // of this unit.
    sd_event_source_disable_unref(u->Enfant);
    u->Enfant = nullptr;
    sd_event_source_disable_unref(u->Minuterie);
    u->Minuterie = nullptr;
    return 0;
  }

  // Applies one datagram, which may hold several assignments, one per line, handled in order.
  // Unknown lines are ignored.
  void Notifier(const QByteArray &AMessage) {
    for (const QByteArray &ligne : AMessage.split('\n')) {
      if (ligne == "READY=1") {
        // READY=1 counts only during a start, so a late one cannot bring a stopping unit back to
        // "active". Dropping the timer lifts the start deadline.
        if (EtatActif == "activating") {
          EtatActif = "active";
          sd_event_source_disable_unref(Minuterie);
          Minuterie = nullptr;
        }
      } else if (ligne.startsWith("EXTEND_TIMEOUT_USEC=")) {
        // Counted in any state, even when the value is not a number; the deadline itself moves
        // only during a start or a stop.
        ++Prolongations;
        bool ok = false;
        // 20 is the length of "EXTEND_TIMEOUT_USEC=". A value of 5000000 sets the deadline five
        // seconds from now.
        const qulonglong us = ligne.mid(20).toULongLong(&ok);
        if (ok && (EtatActif == "activating" || EtatActif == "deactivating")) ArmerMinuterie(us);
      } else if (ligne == "STOPPING=1") {
        // A service that announces its own stop gets no SIGTERM from a later StopUnit, as Arreter
        // skips units already in this state.
        if (EtatActif == "active" || EtatActif == "activating") EtatActif = "deactivating";
      } else if (ligne.startsWith("EXIT_STATUS=")) {
        bool ok = false;
        const int v = ligne.mid(12).toInt(&ok);
        if (ok) {
          // Kept until the process ends, when FinEnfant uses it; Demarrer clears it for the next
          // run.
          StatutNotifie = true;
          StatutNotifieValeur = v;
        }
      }
    }
  }
};

// The D-Bus side: method and property callbacks, none of which lets an exception out.
struct TAppelsSimulateur {
  using TUnite = TSimulateurServices::TUnite;

  static TSimulateurServices &S(void *A) { return *static_cast<TSimulateurServices *>(A); }

  // Appends one line such as "StartUnit a.service", opening the file for each call. Callers come
  // here after the administrator check and the reading of names, so refused calls leave no line. A
  // file that cannot be opened is ignored.
  static void Journaliser(TSimulateurServices &AS, const char *AMethode, const QString &AArgument) {
    if (AS.FOptions.Journal.isEmpty()) return;
    QFile f(AS.FOptions.Journal);
    if (f.open(QIODevice::Append)) f.write(QByteArray(AMethode) + ' ' + AArgument.toUtf8() + '\n');
  }

  // Tells whether the sender's effective uid, or its real uid when the effective one is
  // unavailable, is among the administrators. Failing to get credentials counts as no, and an
  // empty set refuses everyone, root included.
  static bool Administrateur(TSimulateurServices &AS, sd_bus_message *AMessage) {
    sd_bus_creds *creds = nullptr;
    if (sd_bus_query_sender_creds(
            AMessage, SD_BUS_CREDS_EUID | SD_BUS_CREDS_UID | SD_BUS_CREDS_AUGMENT, &creds) < 0)
      return false;
    uid_t uid = 0;
    int r = sd_bus_creds_get_euid(creds, &uid);
    if (r < 0) r = sd_bus_creds_get_uid(creds, &uid);
    sd_bus_creds_unref(creds);
    return r >= 0 && AS.FOptions.Administrateurs.contains(uid);
  }

  // sd_bus_error_set returns a negative code; returned from a callback, it makes sd-bus send the
  // error as the reply.
  static int Refuser(sd_bus_error *AErreur) {
    return sd_bus_error_set(AErreur, SD_BUS_ERROR_ACCESS_DENIED, "Access denied");
  }

  // Finds the unit or creates and loads it on first use. Entries stay until the simulator ends,
  // and their file is read again only by Recharger. A name without a file gets an entry too, whose
  // LoadState is "not-found".
  static TUnite *Unite(TSimulateurServices &AS, const QString &ANom) {
    auto it = AS.FUnites.find(ANom);
    if (it != AS.FUnites.end()) return it->second.get();
    auto u = std::make_unique<TUnite>();
    u->Simulateur = &AS;
    u->Nom = ANom;
    u->Chemin = CheminObjet(ANom);
    u->Charger();
    return AS.FUnites.emplace(ANom, std::move(u)).first->second.get();
  }

  // Runs a callback's body so that no exception crosses sd-bus's C code: one that escapes the body
  // is traced and becomes an "internal error" reply with -EIO.
  template <class Corps>
  static int Proteger(sd_bus_error *AErreur, Corps &&ACorps) {
    return ResultatSansException(-EIO, std::forward<Corps>(ACorps), [&] {
      TracerExceptionEnCours("simulateur de services");
      sd_bus_error_set(AErreur, SD_BUS_ERROR_FAILED, "internal error");
    });
  }

  // Reads and checks one unit name: 1 on success, negative on failure with the error already
  // filled for an invalid name. The text belongs to the message, so it is copied.
  static int LireNom(sd_bus_message *AMessage, QString &ANom, sd_bus_error *AErreur) {
    const char *nom = nullptr;
    const int r = sd_bus_message_read(AMessage, "s", &nom);
    if (r < 0) return r;
    ANom = QString::fromUtf8(nom);
    if (!NomUniteValide(ANom))
      return sd_bus_error_setf(AErreur, SD_BUS_ERROR_INVALID_ARGS, "Unit name %s is not valid.",
                               nom);
    return 1;
  }

  // Serves both LoadUnit and GetUnit, so either creates the unit. That must come before reading
  // properties, since TrouverUnite finds known units only.
  static int ChargerUnite(sd_bus_message *AMessage, void *AS, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      QString nom;
      if (const int r = LireNom(AMessage, nom, AErreur); r < 0) return r;
      return sd_bus_reply_method_return(AMessage, "o", Unite(S(AS), nom)->Chemin.c_str());
    });
  }

  static int Recharger(sd_bus_message *AMessage, void *AS, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      TSimulateurServices &s = S(AS);
      if (!Administrateur(s, AMessage)) return Refuser(AErreur);
      Journaliser(s, "Reload", QString());
      // Only units already known are read again; the others are loaded when first named.
      for (auto &[nom, u] : s.FUnites) u->Charger();
      return sd_bus_reply_method_return(AMessage, "");
    });
  }

  static QStringList DossiersSouhaits() {
    return QDir(Dossier()).entryList({u"*.wants"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
  }

  static int EtatFichier(sd_bus_message *AMessage, void *, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      QString nom;
      if (const int r = LireNom(AMessage, nom, AErreur); r < 0) return r;
      const QFileInfo fichier(Dossier() + u'/' + nom);
      // exists() follows links, so a link whose target is gone needs the second test to count as a
      // unit file.
      if (!fichier.exists() && !fichier.isSymLink())
        return sd_bus_error_setf(AErreur, "org.freedesktop.systemd1.NoSuchUnit", "No such unit");
      return sd_bus_reply_method_return(AMessage, "s", EtatActivation(nom, DossiersSouhaits()));
    });
  }

  // What GetUnitFileState and ListUnitFiles say of an existing unit file.
  static const char *EtatActivation(const QString &ANom, const QStringList &ASouhaits) {
    const QFileInfo fichier(Dossier() + u'/' + ANom);
    // Tested before the links, so a masked unit stays "masked" even if a ".wants" folder still
    // names it.
    if (fichier.isSymLink() && fichier.symLinkTarget() == u"/dev/null") return "masked";
    for (const QString &d : ASouhaits)
      if (QFileInfo(Dossier() + u'/' + d + u'/' + ANom).isSymLink()) return "enabled";
    return "disabled";
  }

  // Reads the array of names, stopping at the first invalid one with an error. The read returns 0
  // at the end of the array, which ends the loop; a negative result is passed on.
  static int LireListe(sd_bus_message *AMessage, QStringList &AListe, sd_bus_error *AErreur) {
    int r = sd_bus_message_enter_container(AMessage, 'a', "s");
    if (r < 0) return r;
    const char *nom = nullptr;
    while ((r = sd_bus_message_read(AMessage, "s", &nom)) > 0) {
      AListe << QString::fromUtf8(nom);
      if (!NomUniteValide(AListe.back()))
        return sd_bus_error_setf(AErreur, SD_BUS_ERROR_INVALID_ARGS, "Unit name %s is not valid.",
                                 nom);
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(AMessage);
  }

  // Enables each unit by linking it into the ".wants" folder of the target its file names under
  // WantedBy. The work is done on disk alone: no unit is loaded or started.
  static int Activer(sd_bus_message *AMessage, void *AS, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      TSimulateurServices &s = S(AS);
      if (!Administrateur(s, AMessage)) return Refuser(AErreur);
      QStringList noms;
      if (const int r = LireListe(AMessage, noms, AErreur); r < 0) return r;
      Journaliser(s, "EnableUnitFiles", noms.join(u' '));
      for (const QString &nom : noms) {
        if (nom.endsWith(u".timer") && s.FOptions.SansMinuteries)
          return sd_bus_error_set(AErreur, SD_BUS_ERROR_NOT_SUPPORTED, "Timers are not supported");
        QFile f(Dossier() + u'/' + nom);
        if (!f.open(QIODevice::ReadOnly))
          return sd_bus_error_setf(AErreur, SD_BUS_ERROR_FILE_NOT_FOUND, "No such file");
        QString cible;
        try {
          cible = TFichierUnite::Lire(f.read(TFichierUnite::TailleMaximale + 1))
                      .Valeur(u"Install"_s, u"WantedBy"_s);
        } catch (const Exception &) {
          return sd_bus_error_set(AErreur, SD_BUS_ERROR_INVALID_ARGS, "Bad unit file");
        }
        // A target is checked through the service rule by swapping its 7-character suffix:
        // "multi-user.target" is tested as "multi-user.service". An empty WantedBy fails here,
        // before a folder is made from it.
        if (!NomUniteValide(cible.endsWith(u".target") ? cible.chopped(7) + u".service"_s : cible))
          return sd_bus_error_set(AErreur, SD_BUS_ERROR_INVALID_ARGS, "Bad install section");
        const QString souhaits = Dossier() + u'/' + cible + u".wants"_s;
        QDir().mkpath(souhaits);
        // QFile::link does not overwrite, so a link from an earlier call must go first.
        QFile::remove(souhaits + u'/' + nom);
        // The target is relative to the ".wants" folder: "../a.service" leads back to the unit
        // folder, even when the machine root is reached by another path.
        QFile::link(u"../"_s + nom, souhaits + u'/' + nom);
      }
      return sd_bus_reply_method_return(AMessage, "ba(sss)", 1, 0);
    });
  }

  // Removes the names from every ".wants" folder. The unit files stay, and a unit that was not
  // enabled is no error.
  static int Desactiver(sd_bus_message *AMessage, void *AS, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      TSimulateurServices &s = S(AS);
      if (!Administrateur(s, AMessage)) return Refuser(AErreur);
      QStringList noms;
      if (const int r = LireListe(AMessage, noms, AErreur); r < 0) return r;
      Journaliser(s, "DisableUnitFiles", noms.join(u' '));
      for (const QString &nom : noms)
        for (const QString &d : DossiersSouhaits())
          QFile::remove(Dossier() + u'/' + d + u'/' + nom);
      return sd_bus_reply_method_return(AMessage, "a(sss)", 0);
    });
  }

  // Answers with a new job path, starting at 1. No object is served there, so a client follows the
  // outcome through ActiveState.
  static int RepondreTache(TSimulateurServices &AS, sd_bus_message *AMessage) {
    const std::string tache = "/org/freedesktop/systemd1/job/" + std::to_string(++AS.FNumeroTache);
    return sd_bus_reply_method_return(AMessage, "o", tache.c_str());
  }

  // Starts the unit's command as a child and answers at once, while the unit is still
  // "activating". READY=1 later makes it "active"; without it the start timer kills the process.
  static int Demarrer(sd_bus_message *AMessage, void *AS, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      TSimulateurServices &s = S(AS);
      if (!Administrateur(s, AMessage)) return Refuser(AErreur);
      QString nom;
      if (const int r = LireNom(AMessage, nom, AErreur); r < 0) return r;
      Journaliser(s, "StartUnit", nom);
      TUnite *u = Unite(s, nom);
      if (u->EtatChargement != "loaded" || !nom.endsWith(u".service"))
        return sd_bus_error_setf(AErreur, "org.freedesktop.systemd1.NoSuchUnit", "Unit not loaded");
      // A unit has one process at most: a second start is answered as a job but launches nothing.
      if (u->Pid > 0) return RepondreTache(s, AMessage);
      QStringList arguments;
      // A command that cannot be parsed leaves the list empty and gets the same answer as a
      // missing one.
      try {
        arguments = ArgumentsExecStart(u->ExecStart);
      } catch (const Exception &) {
      }
      if (arguments.isEmpty())
        return sd_bus_error_set(AErreur, SD_BUS_ERROR_INVALID_ARGS, "No command to start");
      std::vector<std::string> args;
      for (const QString &a : arguments) args.push_back(a.toStdString());
      std::vector<char *> argv;
      // The pointers are taken once args is full, because growing the vector could move the
      // strings and leave them dangling.
      for (std::string &a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      const std::string notification = "NOTIFY_SOCKET=" + s.FCheminNotification;
      const pid_t pid = ::fork();
      if (pid < 0) return sd_bus_error_set_errno(AErreur, errno);
      if (pid == 0) {
        // The mask blocked by Executer passes through fork and exec. Without this reset the
        // service would start with SIGTERM blocked, and a stop could end only by SIGKILL. If execv
        // fails, the child exits with 203, which FinEnfant records as "failed".
        sigset_t vide;
        sigemptyset(&vide);
        sigprocmask(SIG_SETMASK, &vide, nullptr);
        ::putenv(const_cast<char *>(notification.c_str()));
        ::execv(argv[0], argv.data());
        ::_exit(203);
      }
      u->Pid = pid;
      // What the previous run left must be cleared, or its notified status would decide the
      // outcome of this one.
      u->StatutSortie = 0;
      u->StatutNotifie = false;
      u->Prolongations = 0;
      u->EtatActif = "activating";
      sd_event_source_disable_unref(u->Enfant);
      u->Enfant = nullptr;
      sd_event_add_child(s.FEvenements, &u->Enfant, pid, WEXITED, &TUnite::FinEnfant, u);
      u->ArmerMinuterie(u->DelaiDemarrageUs);
      return RepondreTache(s, AMessage);
    });
  }

  // Sends SIGTERM and starts the stop deadline, then answers without waiting for the end. A unit
  // with no process gets a job answer too.
  static int Arreter(sd_bus_message *AMessage, void *AS, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      TSimulateurServices &s = S(AS);
      if (!Administrateur(s, AMessage)) return Refuser(AErreur);
      QString nom;
      if (const int r = LireNom(AMessage, nom, AErreur); r < 0) return r;
      Journaliser(s, "StopUnit", nom);
      TUnite *u = Unite(s, nom);
      // A repeated stop neither signals again nor pushes the deadline back.
      if (u->Pid > 0 && u->EtatActif != "deactivating") {
        u->EtatActif = "deactivating";
        ::kill(u->Pid, SIGTERM);
        u->ArmerMinuterie(u->DelaiArretUs);
      }
      return RepondreTache(s, AMessage);
    });
  }

  static int ListerFichiers(sd_bus_message *AMessage, void *, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      sd_bus_message *brut = nullptr;
      int r = sd_bus_message_new_method_return(AMessage, &brut);
      if (r < 0) return r;
      // Releases the reply on every way out, including the early returns on error.
      std::unique_ptr<sd_bus_message, decltype(&sd_bus_message_unref)> reponse(
          brut, &sd_bus_message_unref);
      if ((r = sd_bus_message_open_container(brut, 'a', "(ss)")) < 0) return r;
      const QStringList fichiers =
          QDir(Dossier()).entryList({u"*.service"_s, u"*.timer"_s}, QDir::Files, QDir::Name);
      // Read once for the whole list, not once per file.
      const QStringList souhaits = DossiersSouhaits();
      for (const QString &f : fichiers)
        if ((r = sd_bus_message_append(brut, "(ss)", (Dossier() + u'/' + f).toUtf8().constData(),
                                       EtatActivation(f, souhaits))) < 0)
          return r;
      if ((r = sd_bus_message_close_container(brut)) < 0) return r;
      return sd_bus_send(nullptr, brut, nullptr);
    });
  }

  // Maps an object path to its TUnite for both property tables: 1 with the unit stored, 0 when no
  // such object exists. An exception also gives 0.
  static int TrouverUnite(sd_bus *, const char *AChemin, const char *, void *AS, void **AUnite,
                          sd_bus_error *) {
    return ResultatSansException(0, [&] {
      char *nom = nullptr;
      if (sd_bus_path_decode(AChemin, PrefixeUnites, &nom) <= 0 || !nom) return 0;
      const QString n = QString::fromUtf8(nom);
      std::free(nom);
      auto it = S(AS).FUnites.find(n);
      if (it == S(AS).FUnites.end()) return 0;
      *AUnite = it->second.get();
      return 1;
    });
  }

  // Answers the properties of both tables. The D-Bus type letters must match those declared there,
  // and a property added to a table needs its branch here.
  static int Propriete(sd_bus *, const char *, const char *, const char *APropriete,
                       sd_bus_message *AReponse, void *AUnite, sd_bus_error *AErreur) {
    return Proteger(AErreur, [&] {
      const TUnite &u = *static_cast<TUnite *>(AUnite);
      const std::string p(APropriete);
      if (p == "Id") return sd_bus_message_append(AReponse, "s", u.Nom.toUtf8().constData());
      if (p == "Description") return sd_bus_message_append(AReponse, "s", u.Description.c_str());
      if (p == "LoadState") return sd_bus_message_append(AReponse, "s", u.EtatChargement.c_str());
      if (p == "ActiveState") return sd_bus_message_append(AReponse, "s", u.EtatActif.c_str());
      if (p == "MainPID") return sd_bus_message_append(AReponse, "u", uint32_t(u.Pid));
      if (p == "ExecMainStatus") return sd_bus_message_append(AReponse, "i", u.StatutSortie);
      if (p == "TimeoutStartUSec") return sd_bus_message_append(AReponse, "t", u.DelaiDemarrageUs);
      if (p == "TimeoutStopUSec") return sd_bus_message_append(AReponse, "t", u.DelaiArretUs);
      if (p == "NombreProlongationsDelai")
        return sd_bus_message_append(AReponse, "u", u.Prolongations);
      return -EINVAL;
    });
  }

  // Reads one datagram and passes it to the unit whose process sent it. Errors and empty messages
  // return 0, as a negative result would make sd-event disable the source.
  static int Notification(sd_event_source *, int AFd, uint32_t, void *AS) {
    return ResultatSansException(0, [&] {
      char tampon[4096];
      // Room for one set of sender credentials, aligned for the header that the CMSG macros read
      // in it.
      alignas(cmsghdr) char controle[CMSG_SPACE(sizeof(ucred))];
      iovec iov{tampon, sizeof(tampon)};
      msghdr m{};
      m.msg_iov = &iov;
      m.msg_iovlen = 1;
      m.msg_control = controle;
      m.msg_controllen = sizeof(controle);
      const ssize_t n = ::recvmsg(AFd, &m, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
      if (n <= 0) return 0;
      pid_t pid = 0;
      for (cmsghdr *c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
          ucred cred{};
          std::memcpy(&cred, CMSG_DATA(c), sizeof(cred));
          pid = cred.pid;
        }
      // The sender's pid must be the unit's main process; messages from its children or any other
      // process are dropped.
      for (auto &[nom, u] : S(AS).FUnites)
        if (pid > 0 && u->Pid == pid) u->Notifier(QByteArray(tampon, int(n)));
      return 0;
    });
  }
};

namespace {

// The signatures must agree with what the callbacks read and append, since sd-bus checks incoming
// calls against them.
const sd_bus_vtable VtableGestionnaire[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("LoadUnit", "s", "o", &TAppelsSimulateur::ChargerUnite, 0),
    SD_BUS_METHOD("GetUnit", "s", "o", &TAppelsSimulateur::ChargerUnite, 0),
    SD_BUS_METHOD("Reload", "", "", &TAppelsSimulateur::Recharger, 0),
    SD_BUS_METHOD("GetUnitFileState", "s", "s", &TAppelsSimulateur::EtatFichier, 0),
    SD_BUS_METHOD("EnableUnitFiles", "asbb", "ba(sss)", &TAppelsSimulateur::Activer, 0),
    SD_BUS_METHOD("DisableUnitFiles", "asb", "a(sss)", &TAppelsSimulateur::Desactiver, 0),
    SD_BUS_METHOD("StartUnit", "ss", "o", &TAppelsSimulateur::Demarrer, 0),
    SD_BUS_METHOD("StopUnit", "ss", "o", &TAppelsSimulateur::Arreter, 0),
    SD_BUS_METHOD("ListUnitFiles", "", "a(ss)", &TAppelsSimulateur::ListerFichiers, 0),
    SD_BUS_VTABLE_END};

// With no change flag set, property changes are not announced; clients have to read them again.
const sd_bus_vtable VtableUnite[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Id", "s", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_PROPERTY("Description", "s", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_PROPERTY("LoadState", "s", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_PROPERTY("ActiveState", "s", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_VTABLE_END};

const sd_bus_vtable VtableService[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MainPID", "u", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_PROPERTY("ExecMainStatus", "i", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_PROPERTY("TimeoutStartUSec", "t", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_PROPERTY("TimeoutStopUSec", "t", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_PROPERTY("NombreProlongationsDelai", "u", &TAppelsSimulateur::Propriete, 0, 0),
    SD_BUS_VTABLE_END};

// Ends sd_event_loop with 0, which Executer turns into a normal exit code.
int FinDemandee(sd_event_source *ASource, const signalfd_siginfo *, void *) {
  return sd_event_exit(sd_event_source_get_event(ASource), 0);
}

}  // namespace

TSimulateurServices::TSimulateurServices(TOptionsSimulateurServices AOptions)
    : FOptions(std::move(AOptions)) {}

// Kills and reaps the remaining services first, so none outlives the simulator, then frees the
// units with their event sources, the socket and its file, the bus and the loop. Each step also
// copes with an Executer that failed early.
TSimulateurServices::~TSimulateurServices() {
  for (auto &[nom, u] : FUnites)
    if (u->Pid > 0) {
      ::kill(u->Pid, SIGKILL);
      ::waitpid(u->Pid, nullptr, 0);
    }
  FUnites.clear();
  if (FSocketNotification >= 0) ::close(FSocketNotification);
  if (!FCheminNotification.empty()) ::unlink(FCheminNotification.c_str());
  sd_bus_flush_close_unref(FBus);
  sd_event_unref(FEvenements);
}

// The order matters: signals are blocked before the loop uses them, the socket path exists before
// any service can start, and the objects are registered before the name is requested.
int TSimulateurServices::Executer() {
  sigset_t signaux;
  sigemptyset(&signaux);
  sigaddset(&signaux, SIGCHLD);
  sigaddset(&signaux, SIGTERM);
  sigaddset(&signaux, SIGINT);
  // sd-event receives these signals through a descriptor, which requires them to be blocked;
  // SIGCHLD serves the child sources added by Demarrer.
  if (sigprocmask(SIG_BLOCK, &signaux, nullptr) < 0) return 1;
  if (sd_event_default(&FEvenements) < 0) return 1;
  if (sd_event_add_signal(FEvenements, nullptr, SIGTERM, &FinDemandee, nullptr) < 0 ||
      sd_event_add_signal(FEvenements, nullptr, SIGINT, &FinDemandee, nullptr) < 0)
    return 1;

  FCheminNotification = (FOptions.DossierNotification + u"/notification"_s).toStdString();
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  // The equal case is refused too, to keep room for the final zero. With the 108 bytes of Linux
  // the longest path is 107; the copy below omits the zero, which the cleared structure supplies.
  if (FCheminNotification.size() >= sizeof(adresse.sun_path)) {
    std::fprintf(stderr, "chemin de notification trop long\n");
    return 1;
  }
  std::memcpy(adresse.sun_path, FCheminNotification.c_str(), FCheminNotification.size());
  ::unlink(FCheminNotification.c_str());
  FSocketNotification = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int un = 1;
  // SO_PASSCRED makes the kernel attach the sender's pid, without which Notification could match
  // no unit.
  if (FSocketNotification < 0 ||
      ::bind(FSocketNotification, reinterpret_cast<sockaddr *>(&adresse), sizeof(adresse)) < 0 ||
      ::setsockopt(FSocketNotification, SOL_SOCKET, SO_PASSCRED, &un, sizeof(un)) < 0 ||
      sd_event_add_io(FEvenements, nullptr, FSocketNotification, EPOLLIN,
                      &TAppelsSimulateur::Notification, this) < 0) {
    std::fprintf(stderr, "socket de notification : %s\n", std::strerror(errno));
    return 1;
  }

  const QByteArray adresseBus = FOptions.AdresseBus.toUtf8();
  if (sd_bus_new(&FBus) < 0 || sd_bus_set_address(FBus, adresseBus.constData()) < 0 ||
      sd_bus_set_bus_client(FBus, 1) < 0 || sd_bus_start(FBus) < 0) {
    std::fprintf(stderr, "bus injoignable : %s\n", adresseBus.constData());
    return 1;
  }
  // A client that sees the name appear therefore finds the objects already in place. With no
  // flags, the request fails if another process holds the name.
  if (sd_bus_add_object_vtable(FBus, nullptr, CheminGestionnaire,
                               "org.freedesktop.systemd1.Manager", VtableGestionnaire, this) < 0 ||
      sd_bus_add_fallback_vtable(FBus, nullptr, PrefixeUnites, "org.freedesktop.systemd1.Unit",
                                 VtableUnite, &TAppelsSimulateur::TrouverUnite, this) < 0 ||
      sd_bus_add_fallback_vtable(FBus, nullptr, PrefixeUnites, "org.freedesktop.systemd1.Service",
                                 VtableService, &TAppelsSimulateur::TrouverUnite, this) < 0 ||
      sd_bus_request_name(FBus, Nom, 0) < 0 || sd_bus_attach_event(FBus, FEvenements, 0) < 0) {
    std::fprintf(stderr, "nom %s indisponible\n", Nom);
    return 1;
  }
  std::printf("PRET\n");
  // Output to a pipe is buffered, so without the flush a parent waiting for this line would not
  // see it while the loop runs.
  std::fflush(stdout);
  return sd_event_loop(FEvenements) < 0 ? 1 : 0;
}
