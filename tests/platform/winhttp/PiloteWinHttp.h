// Drives one request through the asynchronous WinHTTP calls the way a client does, and records
// every status notification, so that the tests can check the layer's answers and their order.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "platform/base/ErreursSysteme.h"
#include "platform/winhttp/WinHttp.h"

namespace testwinhttp {

struct TResultat {
  DWORD Erreur = 0;           // of the request-error notification, 0 when none
  DWORD_PTR Api = 0;          // its call identifier
  DWORD RaisonsSecurite = 0;  // of the secure-failure notification, 0 when none
  int Statut = 0;
  QString Version;
  QString Entetes;  // raw headers, CRLF form
  QByteArray Corps;
  std::vector<DWORD> Notifications;  // in the order received, up to the end of the exchange
};

class TPilote {
 public:
  // Installs the callback on the request (every notification).
  explicit TPilote(HINTERNET requete);
  ~TPilote();
  // Sends the request (body given whole, or streamed in pieces after it) and reads the answer.
  TResultat Executer(const QByteArray &corps = {}, const QString &entetes = {},
                     const std::vector<QByteArray> &morceaux = {});
  // Closes the request and waits for its closing notification; returns the notifications
  // received after the closing one (there must be none).
  std::vector<DWORD> Fermer();
  // The callback calls `appel` once, when it receives `statut` (after recording it); what `appel`
  // throws, the callback throws.
  void AppelerSur(DWORD statut, std::function<void()> appel);
  HINTERNET Requete() const { return requete_; }

 private:
  struct TNotif {
    DWORD Statut;
    QByteArray Info;
  };
  static void Rappel(HINTERNET h, DWORD_PTR ctx, DWORD statut, void *info, DWORD lg);
  bool Prendre(TNotif &n, int ms);

  HINTERNET requete_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<TNotif> file_;
  char tampon_[8192];
  bool ferme_ = false;
  DWORD appelSur_ = 0;
  std::function<void()> appel_;
};

// A GET request of connexion (with the WinHttpOpenRequest flags given) whose every notification
// goes to rappel with contexte; null when a call fails (nothing left open then).
HINTERNET OuvrirGetAvecRappel(HINTERNET connexion, const QString &chemin,
                              WINHTTP_STATUS_CALLBACK rappel, void *contexte, DWORD drapeaux = 0);

// A session handle closed at the end of the scope.
struct THandleAuto {
  HINTERNET H = nullptr;
  explicit THandleAuto(HINTERNET h) : H(h) {}
  ~THandleAuto() {
    if (H) {
      EXPECT_TRUE(WinHttpCloseHandle(H));
    }
  }
  THandleAuto(const THandleAuto &) = delete;
  operator HINTERNET() const { return H; }
};

}  // namespace testwinhttp
