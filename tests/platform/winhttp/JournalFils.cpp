/*
 * Records a request's notifications with the thread each came on, and runs one GET whose waits are
 * either driven by the calling thread or slept through. The callback appends to Statuts under M
 * and signals Cv, and the waits search that same list. Entries are not removed here, so a wait for
 * a status that came earlier ends at once.
 */
#include "tests/platform/winhttp/JournalFils.h"

#include <optional>

#include "tests/platform/winhttp/PiloteWinHttp.h"

namespace testwinhttp {

void TJournalFils::Rappel(HINTERNET, DWORD_PTR ctx, DWORD statut, void *, DWORD) {
  auto &j = *reinterpret_cast<TJournalFils *>(ctx);
  // The journal may be gone once its waiter is woken.
  QAbstractEventDispatcher *const boucle = j.Boucle;
  {
    std::unique_lock<std::mutex> l(j.M);
    j.Statuts.emplace_back(statut, std::this_thread::get_id());
    j.Cv.notify_all();
    // The wait releases M, so the test can still read the journal while this thread is held. After
    // 20 s it goes on by itself.
    if (statut == j.Retenir) {
      j.Retenu = true;
      j.Cv.notify_all();
      (void)j.Cv.wait_for(l, DelaiMaxPilotage, [&] { return j.Relacher; });
    }
  }
  if (boucle) boucle->wakeUp();
}

bool TJournalFils::RecuSousVerrou(DWORD statut) const {
  for (const auto &s : Statuts)
    if (s.first == statut) return true;
  return false;
}

std::function<bool()> TJournalFils::Fin(DWORD statut) {
  // The predicate locks M itself, so it must not run on a thread that already holds M.
  return [this, statut] {
    std::lock_guard<std::mutex> l(M);
    return RecuSousVerrou(statut);
  };
}

bool TJournalFils::Attendre(DWORD statut) {
  std::unique_lock<std::mutex> l(M);
  return Cv.wait_for(l, DelaiMaxPilotage, [&] { return RecuSousVerrou(statut); });
}

std::vector<DWORD> TJournalFils::Liste() {
  std::lock_guard<std::mutex> l(M);
  std::vector<DWORD> res;
  for (const auto &s : Statuts) res.push_back(s.first);
  return res;
}

std::pair<int, int> TJournalFils::SurCeFilEtAilleurs() {
  std::lock_guard<std::mutex> l(M);
  int ici = 0, ailleurs = 0;
  for (const auto &s : Statuts) ++(s.second == std::this_thread::get_id() ? ici : ailleurs);
  return {ici, ailleurs};
}

HINTERNET OuvrirRequeteJournalisee(HINTERNET connexion, const QString &chemin, TJournalFils &j) {
  return OuvrirGetAvecRappel(connexion, chemin, &TJournalFils::Rappel, &j);
}

QByteArray EchangerGet(HINTERNET requete, TJournalFils &j, bool piloter, bool &toutPilote) {
  toutPilote = true;
  // A drive that fails falls back to the sleeping wait: the exchange can still finish, but
  // toutPilote stays false.
  auto attendre = [&](DWORD statut) {
    if (piloter) {
      const bool pilote = WinHttpPiloterAttente(requete, j.Fin(statut));
      toutPilote = toutPilote && pilote;
      if (pilote) return true;
    }
    return j.Attendre(statut);
  };
  std::optional<TPilotageAttente> annonce;
  if (piloter) annonce.emplace();
  // At most 63 bytes are read, which leaves the last zero to end the string built below.
  char tampon[64] = {};
  if (!WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, 0) ||
      !attendre(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE) ||
      !WinHttpReceiveResponse(requete, nullptr) ||
      !attendre(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE) ||
      !WinHttpQueryDataAvailable(requete, nullptr) ||
      !attendre(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE) ||
      !WinHttpReadData(requete, tampon, sizeof tampon - 1, nullptr) ||
      !attendre(WINHTTP_CALLBACK_STATUS_READ_COMPLETE))
    return {};
  return QByteArray(tampon);
}

}  // namespace testwinhttp
