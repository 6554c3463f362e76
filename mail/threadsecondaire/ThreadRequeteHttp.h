// One HTTP request on a thread of its own, over a sessions object of its own and a blocking wait
// (it pumps no messages). The main thread reads what it kept only once it has finished; an
// exception that ends it stays with it for the job that collects it.
#pragma once
#include <QByteArray>
#include <QString>

#include "core/objets/Thread.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"

class TThreadRequeteHttp final : public TThread {
 public:
  // The largest answer kept: past it the request ends with an exception, so that a server cannot
  // make the program hold a body of any size.
  static constexpr qint64 kTailleMaxReponse = 16 * 1024 * 1024;

  // Suspended; copies every argument and takes a new sessions object from ASessionsHttp. The
  // time-outs are in milliseconds, as the HTTP request takes them.
  TThreadRequeteHttp(const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const QString &AUrl,
                     const QString &AMethode, const QString &AEntetes, const QByteArray &ARequete,
                     int32_t AnResolveTimeout, int32_t AnConnectTimeout, int32_t AnSendTimeout,
                     int32_t AnReceiveTimeout);
  ~TThreadRequeteHttp() override;

  const QByteArray &GetReponse() const { return FReponse; }
  const QString &GetTypeMimeReponse() const { return FTypeMimeReponse; }
  const QString &GetSetCookieReponse() const { return FSetCookieReponse; }
  const QString &GetStatutReponse() const { return FStatutReponse; }
  const QString &GetStrStatutReponse() const { return FStrStatutReponse; }
  // The answer's Retry-After value (empty without one): when a refusal may be asked again.
  const QString &GetRetryAfterReponse() const { return FRetryAfterReponse; }
  const QString &GetEntetes() const { return FEntetes; }
  // Before the start: a lower bound for a request whose answer is known to be small.
  void SetTailleMaxReponse(qint64 ATaille) { FTailleMaxReponse = ATaille; }

 protected:
  void Execute() override;

 private:
  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  QString FUrl;
  QString FMethode;
  QString FEntetes;
  QByteArray FRequete;
  QByteArray FReponse;
  QString FTypeMimeReponse;
  QString FSetCookieReponse;
  QString FStatutReponse;
  QString FStrStatutReponse;
  QString FRetryAfterReponse;
  int32_t FnResolveTimeout;
  int32_t FnConnectTimeout;
  int32_t FnSendTimeout;
  int32_t FnReceiveTimeout;
  qint64 FTailleMaxReponse = kTailleMaxReponse;
};
