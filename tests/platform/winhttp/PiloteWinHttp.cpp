/*
 * Drives one asynchronous request from the test's thread. The callback only queues notifications
 * under m_; Executer takes them in order and answers each with the next call: send, write the
 * pieces, receive, ask for data, then read until nothing is left. Closing drains the same queue up
 * to the closing notification. OuvrirGetAvecRappel stands apart, for tests that bring their own
 * callback and context.
 */
#include "tests/platform/winhttp/PiloteWinHttp.h"

#include <chrono>

#include <gtest/gtest.h>

namespace testwinhttp {

TPilote::TPilote(HINTERNET requete) : requete_(requete) {
  // The handle keeps this object's address, so the object must stay in place until the closing
  // notification has come.
  DWORD_PTR ctx = reinterpret_cast<DWORD_PTR>(this);
  EXPECT_TRUE(WinHttpSetOption(requete_, WINHTTP_OPTION_CONTEXT_VALUE, &ctx, sizeof ctx));
  EXPECT_NE(WinHttpSetStatusCallback(requete_, &TPilote::Rappel,
                                     WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0),
            WINHTTP_INVALID_STATUS_CALLBACK);
}

TPilote::~TPilote() {
  if (!ferme_) Fermer();
}

void TPilote::Rappel(HINTERNET, DWORD_PTR ctx, DWORD statut, void *info, DWORD lg) {
  auto *p = reinterpret_cast<TPilote *>(ctx);
  // The information is copied because it is read later, on another thread. For a read completion
  // the byte count is stored as decimal text: 7 bytes give "7", which Executer turns back into a
  // number.
  TNotif n{statut, {}};
  // A read completion points at the caller's buffer, which the test reads itself.
  if (info && statut != WINHTTP_CALLBACK_STATUS_READ_COMPLETE)
    n.Info = QByteArray(static_cast<const char *>(info), lg);
  else if (statut == WINHTTP_CALLBACK_STATUS_READ_COMPLETE)
    n.Info = QByteArray::number(lg);
  std::function<void()> appel;
  {
    std::lock_guard<std::mutex> l(p->m_);
    p->file_.push_back(n);
    p->cv_.notify_all();
    // Swapping empties appel_, so the function runs once. It runs after m_ is released, since it
    // may make a call whose notification comes back here on the same thread.
    if (p->appel_ && statut == p->appelSur_) appel.swap(p->appel_);
  }
  if (appel) appel();
}

void TPilote::AppelerSur(DWORD statut, std::function<void()> appel) {
  std::lock_guard<std::mutex> l(m_);
  appelSur_ = statut;
  appel_ = std::move(appel);
}

// With ms at 0 it takes only what is already queued. On a timeout n is left as it was.
bool TPilote::Prendre(TNotif &n, int ms) {
  std::unique_lock<std::mutex> l(m_);
  if (!cv_.wait_for(l, std::chrono::milliseconds(ms), [&] { return !file_.empty(); })) return false;
  n = file_.front();
  file_.pop_front();
  return true;
}

namespace {
// Only a guard against a hang: a loaded machine under the sanitizers can take tens of seconds to
// set up a first TLS connection, and the test must still pass.
constexpr int kGardeMs = 5 * 60 * 1000;

QString Entete(HINTERNET h, DWORD niveau) {
  DWORD lg = 0;
  // Fails by design: it gives the size the value needs.
  (void)WinHttpQueryHeaders(h, niveau, {}, nullptr, &lg, nullptr);
  // Sizes are in bytes, two per character: a needed size of 8 gives 5 units, and a returned length
  // of 6 gives 3 characters. The extra unit keeps the buffer from being empty.
  std::vector<char16_t> tampon(lg / 2 + 1);
  if (!WinHttpQueryHeaders(h, niveau, {}, tampon.data(), &lg, nullptr)) return {};
  return QString::fromUtf16(tampon.data(), lg / 2);
}
}  // namespace

TResultat TPilote::Executer(const QByteArray &corps, const QString &entetes,
                            const std::vector<QByteArray> &morceaux) {
  TResultat r;
  // The announced length covers the pieces written later: a body of 3 bytes with pieces of 4 and 5
  // announces 12, of which 3 go with the send.
  DWORD total = static_cast<DWORD>(corps.size());
  for (const QByteArray &m : morceaux) total += static_cast<DWORD>(m.size());
  size_t prochain = 0;
  if (!WinHttpSendRequest(requete_, entetes, DWORD(-1),
                          corps.isEmpty() ? nullptr : corps.constData(),
                          static_cast<DWORD>(corps.size()), total, 0)) {
    r.Erreur = GetLastError();
    return r;
  }
  // One call per completion. With two pieces, the send's completion writes the first, its
  // completion writes the second, and that one's asks for the response.
  auto ecrireOuRecevoir = [&] {
    if (prochain < morceaux.size()) {
      const QByteArray &m = morceaux[prochain++];
      EXPECT_TRUE(WinHttpWriteData(requete_, m.constData(), static_cast<DWORD>(m.size()), nullptr));
    } else {
      EXPECT_TRUE(WinHttpReceiveResponse(requete_, nullptr));
    }
  };
  for (;;) {
    TNotif n;
    if (!Prendre(n, kGardeMs)) {
      ADD_FAILURE() << "no notification within " << kGardeMs / 1000 << " s";
      return r;
    }
    r.Notifications.push_back(n.Statut);
    switch (n.Statut) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
        ecrireOuRecevoir();
        break;
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        r.Statut = Entete(requete_, WINHTTP_QUERY_STATUS_CODE).toInt();
        r.Version = Entete(requete_, WINHTTP_QUERY_VERSION);
        r.Entetes = Entete(requete_, WINHTTP_QUERY_RAW_HEADERS_CRLF);
        EXPECT_TRUE(WinHttpQueryDataAvailable(requete_, nullptr));
        break;
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
        DWORD dispo = 0;
        memcpy(&dispo, n.Info.constData(), sizeof dispo);
        if (dispo == 0) return r;
        EXPECT_TRUE(WinHttpReadData(requete_, tampon_, sizeof tampon_, nullptr));
        break;
      }
      // From the first read on, each completion starts the next read and a count of 0 ends the
      // body. The bytes are appended first because the next read reuses tampon_.
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: {
        const int lus = n.Info.toInt();
        if (lus == 0) return r;
        r.Corps.append(tampon_, lus);
        EXPECT_TRUE(WinHttpReadData(requete_, tampon_, sizeof tampon_, nullptr));
        break;
      }
      // The reasons are kept and the loop goes on; a later notification ends it.
      case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        EXPECT_EQ(n.Info.size(), qsizetype(sizeof(DWORD)));
        memcpy(&r.RaisonsSecurite, n.Info.constData(),
               std::min<size_t>(sizeof(DWORD), static_cast<size_t>(n.Info.size())));
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        WINHTTP_ASYNC_RESULT res{};
        memcpy(&res, n.Info.constData(), sizeof res);
        r.Erreur = res.dwError;
        r.Api = res.dwResult;
        return r;
      }
      default:
        break;
    }
  }
}

HINTERNET OuvrirGetAvecRappel(HINTERNET connexion, const QString &chemin,
                              WINHTTP_STATUS_CALLBACK rappel, void *contexte, DWORD drapeaux) {
  HINTERNET r =
      WinHttpOpenRequest(connexion, QStringLiteral("GET"), chemin, {}, {}, nullptr, drapeaux);
  if (!r) return nullptr;
  DWORD_PTR ctx = reinterpret_cast<DWORD_PTR>(contexte);
  // On failure the handle is closed here, so the caller owns one only when the result is not null.
  if (!WinHttpSetOption(r, WINHTTP_OPTION_CONTEXT_VALUE, &ctx, sizeof ctx) ||
      WinHttpSetStatusCallback(r, rappel, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0) ==
          WINHTTP_INVALID_STATUS_CALLBACK) {
    (void)WinHttpCloseHandle(r);
    return nullptr;
  }
  return r;
}

std::vector<DWORD> TPilote::Fermer() {
  // Set first, so the destructor does not close the handle again.
  ferme_ = true;
  EXPECT_TRUE(WinHttpCloseHandle(requete_));
  std::vector<DWORD> apres;
  bool fermeture = false;
  TNotif n;
  // Only what was delivered before the closing notification was taken is looked at: waiting
  // longer would not prove that nothing ever follows it.
  while (Prendre(n, fermeture ? 0 : kGardeMs)) {
    // If the queue holds a read completion, the closing and then another status, only that last
    // one is returned. An empty result means nothing was found after the closing.
    if (fermeture) apres.push_back(n.Statut);
    if (n.Statut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) fermeture = true;
  }
  EXPECT_TRUE(fermeture) << "no closing notification";
  return apres;
}

}  // namespace testwinhttp
