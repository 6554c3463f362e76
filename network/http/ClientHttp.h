// HTTP sessions, connections and requests over the WinHTTP layer. A request of an asynchronous
// session (the default) runs asynchronously: the status callback only queues each notification
// and wakes the waiting thread, which handles the queue while it waits through IAttente (on the
// main thread that wait keeps the windows alive). A request of a synchronous session runs on the
// caller's thread, each WinHTTP call driving the transfer until it is over, as plain libcurl
// does: no thread is woken for the other side, which is what a busy machine makes dear.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "network/http/ExceptionWinhttp.h"
#include "network/http/Type_InfoProxyHttp.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Set.h"
#include "platform/winhttp/WinHttp.h"

struct ICertificat;
struct TBoiteNotificationsHttp;

DECLARE_RESOURCESTRING(ClientHttp_RS_RequeteInterrompue);
DECLARE_RESOURCESTRING(ClientHttp_RS_VersionHttpIncorrecteSquid_SS);
DECLARE_RESOURCESTRING(ClientHttp_RS_VersionHttpIncorrecte_S);

struct TypeInfoCreationSessionClientsHttp {
  QString UserAgent;
  TypeInfoProxyHttp InfoProxy;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool SansSupportTls1_3 = false;
  bool AnciennesVersionsTLS = false;
  // The requests run on the caller's thread without its wait (for threads whose wait keeps no
  // window alive): the wait is never called, an interruption takes effect between two WinHTTP
  // calls, and the session's time-outs bound each call.
  bool Synchrone = false;
};

class TSessionClientsHttp {
 public:
  explicit TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp &AInfoCreation);
  virtual ~TSessionClientsHttp();
  TSessionClientsHttp(const TSessionClientsHttp &) = delete;
  TSessionClientsHttp &operator=(const TSessionClientsHttp &) = delete;

  // Changes the proxy and the old-TLS switch of the session; requests already open keep theirs.
  void Reconfigurer(const TypeInfoProxyHttp &AInfoProxy, bool AAnciennesVersionsTLS);

  virtual void DebuterRequete() {}
  virtual void TerminerRequete() {}
  // The proxy of one request (may be empty); True: the request sets it itself as a named proxy.
  // An override may wait through AAttente, which on the main thread turns the main loop.
  virtual bool TryGetProxy(const QString &ANomServeur, Word APortTcp, QString &AProxy,
                           const ComPtr<IAttente> &AAttente, bool AHttps) {
    return false;
  }
  // The credentials to present to a proxy; False: none.
  virtual bool DemanderInfoAuthProxy(const QString &AProxy, Cardinal ASchemas,
                                     TypeInfoAuthHttp &AInfoAuth, Cardinal APremierSchema) {
    return false;
  }

  const TypeInfoCreationSessionClientsHttp &GetInfoCreation() const { return FInfoCreation; }
  HINTERNET GetHandle() const { return FHandle; }

 private:
  void AppliquerVersionsTls();

  TypeInfoCreationSessionClientsHttp FInfoCreation;
  HINTERNET FHandle = nullptr;
};

class TClientHttp {
 public:
  TClientHttp(TSessionClientsHttp *ASession, const QString &ANomServeur, Word APortTcp);
  ~TClientHttp();
  TClientHttp(const TClientHttp &) = delete;
  TClientHttp &operator=(const TClientHttp &) = delete;

  TSessionClientsHttp *GetSession() const { return FSession; }
  const QString &GetNomServeur() const { return FNomServeur; }
  Word GetPortTcp() const { return FPortTcp; }
  HINTERNET GetConnexion() const { return FConnexion; }

 private:
  TSessionClientsHttp *FSession;
  QString FNomServeur;
  Word FPortTcp;
  HINTERNET FConnexion = nullptr;
};

struct TypeNotificationCallbackWinHttp {
  Cardinal Genre = 0;
  QByteArray Parametre;
  // A read's count of bytes (READ_COMPLETE), which are in the buffer the read was given.
  DWORD Lus = 0;
};

enum TypeFonctionHttpDesactivable { fhdCookies, fhdRedirects, fhdAuthentication, fhdKeepAlive };
DECLARER_BORNES_ENUM(TypeFonctionHttpDesactivable, fhdCookies, fhdKeepAlive);
using TypeFonctionsHttpDesactivable = TSet<TypeFonctionHttpDesactivable>;

// The next piece of body, given the number of bytes already written.
using TGetDonneesAEnvoyer = std::function<QByteArray(UInt64 AOctetsEcrits)>;

class TConditionFinDAttenteRequeteHttp : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionFinDAttenteRequeteHttp, TObjetInterfacable, IConditionFinDAttente);

 public:
  TConditionFinDAttenteRequeteHttp(const std::atomic<bool> *ANotificationEnAttente,
                                   const std::atomic<bool> *AInterrompue)
      : TObjetInterfacable(true),
        FNotificationEnAttente(ANotificationEnAttente),
        FInterrompue(AInterrompue) {}
  bool EstAtteinte(bool AForcer, bool AArretApplication) override;
  // Whether the wait ended it because the application stops.
  bool GetArretDemande() const { return FArretDemande; }

 private:
  const std::atomic<bool> *FNotificationEnAttente;
  const std::atomic<bool> *FInterrompue;
  bool FArretDemande = false;
};

class TRequeteHttp {
 public:
  // Asks the session for the request's proxy (TryGetProxy, with AAttente): an override that waits
  // through it turns the main loop.
  TRequeteHttp(TClientHttp *AClient, const ComPtr<IAttente> &AAttente, const QString &AMethode,
               const QString &AParamUrl, bool AHttps, bool APragmaNoCache,
               const QString &AVersionHttp = QStringLiteral("HTTP/1.1"));
  // Closes the request and returns at once: the layer keeps what the status callback reaches
  // until the closing notification, so nothing is waited for here.
  ~TRequeteHttp();
  TRequeteHttp(const TRequeteHttp &) = delete;
  TRequeteHttp &operator=(const TRequeteHttp &) = delete;

  void SetInfoAuthProxy(const TypeInfoAuthHttp &AInfoAuthProxy);
  void SetInfoAuthServeur(const TypeInfoAuthHttp &AInfoAuthServeur);
  void AffecterTimeOuts(int AnResolveTimeout, int AnConnectTimeout, int AnSendTimeout,
                        int AnReceiveTimeout);
  void DesactiverFonctionsHttp(const TypeFonctionsHttpDesactivable &AFonctions);
  void DesactiverCookies();
  // The largest body read (0: no limit); past it Executer raises EExceptionWinhttp 12184, so that
  // a server cannot make the program hold an answer of any size.
  void SetTailleMaxReponse(qint64 ATaille) { FTailleMaxReponse = ATaille; }
  // The certificate and its private key are presented when the server asks for one.
  void AjouterCertificatClient(const ComPtr<ICertificat> &ACertificat);
  // Sends the request and reads the whole answer, waiting through the IAttente given at creation
  // (a synchronous session's request runs on this thread without it). Turns the main loop. (When
  // that wait is the main thread's message-pumping one; a blocking wait just blocks.)
  void Executer(const QByteArray &ADonnees = {}, const QString &AEntetesSupplementaires = {},
                bool AVerifierVersionHttp = true, Cardinal ATailleTotale = 0,
                const TGetDonneesAEnvoyer &ADonneesAEnvoyerCallback = nullptr);
  // The header at a WinHTTP query level (19 status, 18 version, 22 raw headers), or an empty
  // text when the query fails. A long value is read whole.
  QString LireEntete(Cardinal ANiveau);
  // The answer's Set-Cookie values, joined by ", ": the layer has no level of its own for it.
  QString LireSetCookie();
  // Ends a waiting Executer with the interruption EAbort; may be called from any thread.
  void Interrompre();

  const QByteArray &GetReponse() const { return FReponse; }
  HINTERNET GetRequete() const { return FRequete; }
  const QString &GetProxy() const { return FProxy; }

  // How many times a request is sent again on 12032 before the error is raised.
  static constexpr int kNombreMaxRenvois = kNombreMaxRenvoisWinHttp;

 private:
  static void Rappel(HINTERNET AHandle, DWORD_PTR AContexte, DWORD AStatut, void *AInfo,
                     DWORD ALongueur) noexcept;
  std::vector<TypeNotificationCallbackWinHttp> PrendreNotifications();
  void Envoyer();
  // The exchange, up to the whole answer, through the status notifications or through the calls
  // of a synchronous session.
  void EchangerAsynchrone(UInt64 ATotal, const TGetDonneesAEnvoyer &ADonneesAEnvoyerCallback);
  void EchangerSynchrone(UInt64 ATotal, const TGetDonneesAEnvoyer &ADonneesAEnvoyerCallback);
  // The error of a failed call, as raised: the reasons of a refused certificate added.
  EExceptionWinhttp ErreurEchange(DWORD AErreur, DWORD_PTR AApi, DWORD ARaisonsEchecSecurite);

  TClientHttp *FClient;
  HINTERNET FRequete = nullptr;
  ComPtr<IAttente> FAttente;
  std::shared_ptr<TBoiteNotificationsHttp> FBoite;
  std::atomic<bool> FInterrompue{false};
  QString FProxy;
  // The proxy credentials last presented: a 407 asks with them, so that credentials the proxy
  // has just refused are not offered again and again.
  TypeInfoAuthHttp FInfoAuthProxy;
  QByteArray FTamponReadData;
  QByteArray FTamponWriteData;
  QByteArray FReponse;
  qint64 FTailleMaxReponse = 0;
  QString FVersionHttpAttendue;
  // The current call of Executer.
  QByteArray FDonnees;
  QString FEntetes;
  Cardinal FTailleTotale = 0;
  UInt64 FOctetsEcrits = 0;
};
