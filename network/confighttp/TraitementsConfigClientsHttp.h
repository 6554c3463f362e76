// The configuration treatments: small objects queued on the configuration thread, each with a
// worker of its own, run on a pooled thread, for the slow WinHTTP work (resolve a proxy with a
// script, detect the script's address, make a test request). When the configuration thread next
// calls a treatment after its worker ended, the treatment copies the results and marks itself
// finished; the thread that asked waits for that mark
// (TConditionFinDAttenteTraitementConfigClientsHttp) and reads the results from the treatment's
// interface.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <optional>
#include <vector>

#include <QSet>
#include <QString>
#include <QStringList>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/Thread.h"
#include "network/confighttp/ThreadConfigClientsHttp.h"
#include "network/confighttp/Type_ResultatTestConfigClientsHttp.h"
#include "network/http/ClientHttp.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(TraitementAutoProxy_RS_AutoProxyUrl_S);
DECLARE_RESOURCESTRING(TraitementAutoProxy_RS_AutoProxyWpad);
DECLARE_RESOURCESTRING(TraitementAutoProxy_RS_UrlEvaluee_S);
DECLARE_RESOURCESTRING(TraitementAutoProxy_RS_ProxiesObtenus_S);
DECLARE_RESOURCESTRING(TraitementTestElemConfigClientsHttp_RS_CodeHttp_SS);

// The time-outs (ms) of the address tests and of the script downloads of these treatments, one
// set for all of them: a search whose candidates are all black holes still ends within them.
// Tests shorten them.
struct TDelaisTraitementsConfigClientsHttp {
  int Resolution = 10000;
  int Connexion = 10000;
  int Envoi = 10000;
  int Reception = 10000;
};
TDelaisTraitementsConfigClientsHttp DelaisTraitementsConfigClientsHttp();
void DefinirDelaisTraitementsConfigClientsHttp(const TDelaisTraitementsConfigClientsHttp &ADelais);
// Gives a WinHTTP session those time-outs (its requests and its script downloads follow them).
void AppliquerDelaisTraitements(HINTERNET ASession);

// ---- framework -------------------------------------------------------------------------------

class TTraitementConfigClientsHttp : public TObjetInterfacable,
                                     public ITraitementConfigClientsHttp {
  INTERFACES_OBJET(TTraitementConfigClientsHttp, TObjetInterfacable, ITraitementConfigClientsHttp);

 public:
  explicit TTraitementConfigClientsHttp(const ComPtr<IReveilThread> &AReveilThread)
      : TObjetInterfacable(true), FReveilThread(AReveilThread) {}
  void Traiter(TypeConfigClientsHttp &AConfig) override {}
  bool EstAcheve() override { return FAcheve.load(); }

 protected:
  // Marks the treatment finished and wakes its waiter.
  void Achever();

 private:
  std::atomic<bool> FAcheve{false};
  ComPtr<IReveilThread> FReveilThread;
};

// A treatment's worker: its work runs on a thread of the workers' pool (threads are made only
// when none is free and end after a while without work, so a search does not pay a thread per
// candidate each time); once done it wakes the configuration thread, so that the treatment's
// Traiter runs at once. Its owner waits for it (AttendreFin) before freeing it.
class TThreadTraitementConfigClientsHttp {
 public:
  explicit TThreadTraitementConfigClientsHttp(TThreadConfigClientsHttp *AThreadConfig)
      : FThreadConfig(AThreadConfig) {}
  virtual ~TThreadTraitementConfigClientsHttp() = default;
  TThreadTraitementConfigClientsHttp(const TThreadTraitementConfigClientsHttp &) = delete;
  TThreadTraitementConfigClientsHttp &operator=(const TThreadTraitementConfigClientsHttp &) =
      delete;

  // Hands the work to the pool (once).
  void Demarrer();
  // Returns once the work is done; at once when it was never handed over.
  void AttendreFin();
  // The work is done and its results may be read (set before the wake-up).
  bool GetTravailTermine() const { return FTermine.load(); }
  // On the pool's thread: the work, the wake-up, then the end that AttendreFin waits for.
  void Executer();

 protected:
  // The work; nothing escapes it (each worker turns failures into its results).
  virtual void Travailler() = 0;
  TThreadConfigClientsHttp *FThreadConfig;

 private:
  std::atomic<bool> FTermine{false};
  TMutex FVerrou;
  std::condition_variable FFin;
  bool FDemarre VELMO_GUARDED_BY(FVerrou) = false;
  bool FFini VELMO_GUARDED_BY(FVerrou) = false;
};

// ---- automatic proxy -------------------------------------------------------------------------

struct ITraitementAutoProxy : ITraitementConfigClientsHttp {
  DECLARE_IID(ITraitementConfigClientsHttp, "{8E1D4C2B-3A5F-4B6E-9C7D-2F0A1B3C4D62}");
  virtual QString GetUrl() = 0;
  virtual bool GetSucces() = 0;
  virtual QString GetProxy() = 0;
  virtual QString GetTraces() = 0;
};

class TThreadAutoProxy;

class TTraitementAutoProxy : public TTraitementConfigClientsHttp, public ITraitementAutoProxy {
  INTERFACES_OBJET(TTraitementAutoProxy, TTraitementConfigClientsHttp, ITraitementAutoProxy);

 public:
  // AUrlConfig empty: automatic detection.
  TTraitementAutoProxy(const ComPtr<IReveilThread> &AReveil, const QString &AUrl,
                       const QString &AUrlConfig, HINTERNET AHandleSession,
                       TThreadConfigClientsHttp *AThreadConfig);
  static ComPtr<ITraitementAutoProxy> CreateCompUrl(
      const ComPtr<IReveilThread> &AReveil, bool AHttps, Word APort, const QString &ANomServeur,
      const QString &AUrlConfig, HINTERNET AHandleSession, TThreadConfigClientsHttp *AThreadConfig);
  ~TTraitementAutoProxy() override;
  void Traiter(TypeConfigClientsHttp &AConfig) override;
  bool EstAcheve() override { return TTraitementConfigClientsHttp::EstAcheve(); }
  QString GetUrl() override { return FUrl; }
  bool GetSucces() override { return FSucces; }
  QString GetProxy() override { return FProxy; }
  QString GetTraces() override { return FTraces; }

 private:
  std::unique_ptr<TThreadAutoProxy> FThread;
  QString FUrl;
  bool FSucces = false;
  QString FProxy;
  QString FTraces;
};

// Queues a treatment on the configuration thread and waits for its end through AAttente (which,
// on the main thread, turns the main loop).
void ExecuterTraitementConfig(TThreadConfigClientsHttp *AThreadConfig,
                              const ComPtr<IAttente> &AAttente,
                              const ComPtr<ITraitementConfigClientsHttp> &ATraitement);

// Runs an automatic-proxy treatment for one server on the configuration thread and waits for its
// end through AAttente (which, on the main thread, turns the main loop): the proxy found (empty
// for none), and the treatment's traces in ATraces when given.
QString ObtenirProxyAutomatique(TThreadConfigClientsHttp *AThreadConfig,
                                const ComPtr<IAttente> &AAttente, bool AHttps, Word APort,
                                const QString &ANomServeur, const QString &AUrlConfig,
                                HINTERNET AHandleSession, QString *ATraces = nullptr);

// ---- WPAD ------------------------------------------------------------------------------------

class TThreadWpad;

class TTraitementWpad : public TTraitementConfigClientsHttp {
 public:
  // ACible: 1 DHCP, 2 DNS.
  TTraitementWpad(const ComPtr<IReveilThread> &AReveil, Cardinal ACible,
                  TThreadConfigClientsHttp *AThreadConfig);
  ~TTraitementWpad() override;
  void Traiter(TypeConfigClientsHttp &AConfig) override;
  // The address found (empty when none), once finished.
  QString GetUrl() const { return FUrl; }

 private:
  std::unique_ptr<TThreadWpad> FThread;
  QString FUrl;
};

// ---- test of one address ---------------------------------------------------------------------

struct ITraitementTestElemConfigClientsHttp : ITraitementConfigClientsHttp {
  DECLARE_IID(ITraitementConfigClientsHttp, "{2C7B9E14-6D3A-4F8B-A1E5-7D9C0B2A3E73}");
  virtual QString GetUrlTest() = 0;
  virtual TypeResultatTestConfigClientsHttp GetResultat() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TThreadTestElemConfigClientsHttp;

class TTraitementTestElemConfigClientsHttp : public TTraitementConfigClientsHttp,
                                             public ITraitementTestElemConfigClientsHttp {
  INTERFACES_OBJET(TTraitementTestElemConfigClientsHttp, TTraitementConfigClientsHttp,
                   ITraitementTestElemConfigClientsHttp);

 public:
  // AGroupeTls: when not null, the WinHTTP session whose group of TLS resumption the test's
  // session joins.
  TTraitementTestElemConfigClientsHttp(const ComPtr<IReveilThread> &AReveil,
                                       const QString &AUrlTest,
                                       const TypeConfigClientsHttp &AConfig,
                                       TThreadConfigClientsHttp *AThreadConfig,
                                       HINTERNET AGroupeTls = nullptr);
  ~TTraitementTestElemConfigClientsHttp() override;
  void Traiter(TypeConfigClientsHttp &AConfig) override;
  bool EstAcheve() override { return TTraitementConfigClientsHttp::EstAcheve(); }
  QString GetUrlTest() override { return FUrlTest; }
  TypeResultatTestConfigClientsHttp GetResultat() override { return FResultat.Dupliquer(); }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

 private:
  std::unique_ptr<TThreadTestElemConfigClientsHttp> FThread;
  QString FUrlTest;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

// The session of an address test: it follows the configuration under test, asks the
// configuration thread for the automatic proxy and for stored credentials, and notes what a
// proxy asked for.
class TSessionClientsHttpTest : public TSessionClientsHttp {
 public:
  TSessionClientsHttpTest(const TypeInfoCreationSessionClientsHttp &AInfoCreation,
                          TThreadTestElemConfigClientsHttp *AThreadTest);
  bool TryGetProxy(const QString &ANomServeur, Word APortTcp, QString &AProxy,
                   const ComPtr<IAttente> &AAttente, bool AHttps) override;
  bool DemanderInfoAuthProxy(const QString &AProxy, Cardinal ASchemas, TypeInfoAuthHttp &AInfoAuth,
                             Cardinal APremierSchema) override;

 private:
  TThreadTestElemConfigClientsHttp *FThreadTest;
};

// ---- test of a configuration -----------------------------------------------------------------

// The address tests of one configuration, one per test address; used on the configuration
// thread only.
class TTraitementsTestsElemConfigClientsHttp {
 public:
  TTraitementsTestsElemConfigClientsHttp(TThreadConfigClientsHttp *AThreadConfig,
                                         const TypeConfigClientsHttp &AConfig,
                                         HINTERNET AGroupeTls = nullptr)
      : FThreadConfig(AThreadConfig), FConfig(AConfig.Dupliquer()), FGroupeTls(AGroupeTls) {}
  virtual ~TTraitementsTestsElemConfigClientsHttp() = default;
  bool EffectuerTraitements(TypeConfigClientsHttp &AConfig, const QStringList &AUrlsTest);
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() const;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;

 protected:
  TThreadConfigClientsHttp *FThreadConfig;
  TypeConfigClientsHttp FConfig;

 private:
  HINTERNET FGroupeTls;
  std::vector<ComPtr<ITraitementTestElemConfigClientsHttp>> FTraitements;
  // The addresses of the last call that found every test ended: an ended test stays ended, so a
  // call with the same addresses answers at once (the configuration thread calls once per test
  // that ends, for every proxy of a search).
  std::optional<QStringList> FUrlsAchevees;
};

struct ITraitementTestConfigClientsHttp : ITraitementConfigClientsHttp {
  DECLARE_IID(ITraitementConfigClientsHttp, "{9A3F5D27-1B4C-4E6A-8D2F-5C7E9A1B3D84}");
  virtual TypeTabResultatsTestsConfigClientsHttp GetTabResultats() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementTestConfigClientsHttp : public TTraitementConfigClientsHttp,
                                         public ITraitementTestConfigClientsHttp {
  INTERFACES_OBJET(TTraitementTestConfigClientsHttp, TTraitementConfigClientsHttp,
                   ITraitementTestConfigClientsHttp);

 public:
  TTraitementTestConfigClientsHttp(const ComPtr<IReveilThread> &AReveil,
                                   const TypeConfigClientsHttp &AConfig,
                                   TThreadConfigClientsHttp *AThreadConfig)
      : TTraitementConfigClientsHttp(AReveil), FTraitements(AThreadConfig, AConfig) {}
  void Traiter(TypeConfigClientsHttp &AConfig) override;
  bool EstAcheve() override { return TTraitementConfigClientsHttp::EstAcheve(); }
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() override { return FTabResultats; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

 private:
  TTraitementsTestsElemConfigClientsHttp FTraitements;
  TypeTabResultatsTestsConfigClientsHttp FTabResultats;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

// The address tests through one proxy (empty: direct), on the initial configuration with the
// program's own set-up.
class TTraitementsTestProxyClientsHttp : public TTraitementsTestsElemConfigClientsHttp {
 public:
  TTraitementsTestProxyClientsHttp(TThreadConfigClientsHttp *AThreadConfig,
                                   const TypeConfigClientsHttp &AConfigInit, const QString &AProxy,
                                   HINTERNET AGroupeTls = nullptr);
  const QString &GetProxy() const { return FProxy; }

 private:
  QString FProxy;
};

// One automatic-proxy treatment per test address, on one script address (empty: detection).
class TTraitementsAutoProxyUrlConfigClientsHttp {
 public:
  TTraitementsAutoProxyUrlConfigClientsHttp(TThreadConfigClientsHttp *AThreadConfig,
                                            HINTERNET AHandleSession, const QString &AUrlConfig)
      : FThreadConfig(AThreadConfig), FHandleSession(AHandleSession), FUrlConfig(AUrlConfig) {}
  bool EffectuerTraitements(TypeConfigClientsHttp &AConfig, const QStringList &AUrlsTest);
  // The proxy found for each address, in order; empty as soon as one address has none.
  QStringList GetProxiesTrouves(const QStringList &AUrlsTest) const;
  const QString &GetUrlConfig() const { return FUrlConfig; }

 private:
  ComPtr<ITraitementAutoProxy> Trouver(const QString &AUrl) const;
  TThreadConfigClientsHttp *FThreadConfig;
  HINTERNET FHandleSession;
  QString FUrlConfig;
  std::vector<ComPtr<ITraitementAutoProxy>> FTraitements;
};

// One group of the previous kind per script address.
class TTraitementsAutoProxyTabUrlConfigClientsHttp {
 public:
  TTraitementsAutoProxyTabUrlConfigClientsHttp(TThreadConfigClientsHttp *AThreadConfig,
                                               HINTERNET AHandleSession)
      : FThreadConfig(AThreadConfig), FHandleSession(AHandleSession) {}
  bool EffectuerTraitements(const QStringList &AUrlsConfig, const QStringList &AUrlsTest,
                            TypeConfigClientsHttp &AConfig);
  QStringList GetProxiesTrouves(const QString &AUrlConfig, const QStringList &AUrlsTest) const;

 private:
  TThreadConfigClientsHttp *FThreadConfig;
  HINTERNET FHandleSession;
  std::vector<std::unique_ptr<TTraitementsAutoProxyUrlConfigClientsHttp>> FTraitements;
};

// One proxy group per proxy. Their tests run at the same moment against the same servers: their
// sessions form one group of TLS resumption, so that once a full handshake with a server has
// verified its certificate, the tests that start after it resume that TLS session instead of
// paying for another full handshake (the processor time of a search on a fast network). The
// group lasts as long as this search.
class TTraitementsTestTabProxiesClientsHttp {
 public:
  TTraitementsTestTabProxiesClientsHttp(TThreadConfigClientsHttp *AThreadConfig,
                                        const TypeConfigClientsHttp &AConfigInit);
  bool EffectuerTraitements(const QStringList &AProxies, const QStringList &AUrlsTest,
                            TypeConfigClientsHttp &AConfig);
  TypeTabResultatsTestsConfigClientsHttp GetTabResultatsDeProxy(const QString &AProxy) const;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;

 private:
  struct TFermerGroupeTls {
    void operator()(void *AHandle) const noexcept;
  };
  TThreadConfigClientsHttp *FThreadConfig;
  TypeConfigClientsHttp FConfigInit;
  // Before the groups: their tests use it until they end. Null when WinHTTP could not open it:
  // the tests then make full handshakes.
  std::unique_ptr<void, TFermerGroupeTls> FGroupeTls;
  std::vector<std::unique_ptr<TTraitementsTestProxyClientsHttp>> FTraitements;
  QSet<QString> FProxiesGroupes;  // their proxies, case-folded
  QStringList FProxiesVus;        // the list of the last call, every one of them grouped
};
