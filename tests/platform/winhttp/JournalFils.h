// A request's notifications recorded with the thread each came on, for the tests of who drives a
// request's transfers (the worker, the waiting caller, the caller's event loop).
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QString>

#include "platform/winhttp/WinHttp.h"

namespace testwinhttp {

constexpr auto DelaiMaxPilotage = std::chrono::seconds(20);

// The callback of one status may be held until the test lets it go; the event loop of the thread
// that made the journal is woken at each notification, as a client's callback wakes its wait
// (when the worker brings the answer, nothing else would).
struct TJournalFils {
  std::mutex M;
  std::condition_variable Cv;
  std::vector<std::pair<DWORD, std::thread::id>> Statuts;
  DWORD Retenir = 0;
  bool Retenu = false, Relacher = false;
  QAbstractEventDispatcher *const Boucle = QAbstractEventDispatcher::instance();

  static void Rappel(HINTERNET, DWORD_PTR ctx, DWORD statut, void *, DWORD);
  // Under M.
  bool RecuSousVerrou(DWORD statut) const;
  // Whether the status came (takes M): the end of a drive or of a loop's wait.
  std::function<bool()> Fin(DWORD statut);
  // Waits asleep for the status, which another thread must then bring.
  bool Attendre(DWORD statut);
  std::vector<DWORD> Liste();
  // The threads the notifications came on, this one counted apart.
  std::pair<int, int> SurCeFilEtAilleurs();
};

// A GET of connexion whose notifications go to j.
HINTERNET OuvrirRequeteJournalisee(HINTERNET connexion, const QString &chemin, TJournalFils &j);

// One GET read whole, its waits either driven by this thread or asleep (the worker drives). The
// body read, and whether each driven wait was driven here.
QByteArray EchangerGet(HINTERNET requete, TJournalFils &j, bool piloter, bool &toutPilote);

}  // namespace testwinhttp
