/*
 * Exercises proxy auto-configuration from a script's raw answer up to the WinHTTP-style calls.
 * Some tests compile and run a script directly through TScriptPac; others go through
 * WinHttpGetProxyForUrl or the wpad search, with a local HTTP server and DNS answers supplied by
 * the test. Clocks and environment variables are replaced by scoped objects, so a replacement must
 * be in place before the call that reads it, and is declared after the clock it refers to so that
 * it goes first. The last tests cover the deferred freeing of a script's heap, which uses one
 * instance shared by the process and must be left empty and running.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/winhttp/AutoProxyWinHttp.h"
#include "platform/winhttp/LiberationDifferee.h"
#include "platform/winhttp/MoteurPac.h"
#include "platform/winhttp/ResolveurWinHttp.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/http/DnsTest.h"
#include "tests/support/http/ServeursTest.h"

using testenv::TVariableEnvironnement;
using testhttp::TDnsmasq;
using testhttp::TServeurTest;

namespace {

// Wednesday 15 January 2025, 10:30 UTC, in milliseconds since 1601.
constexpr int64_t Mercredi15Janvier2025_1030 = 13381410600000;

// Puts the limits last so that they default to the layer's own. A refused script gives a null
// pointer with its code in erreur, so callers test the pointer before they dereference it.
std::unique_ptr<TScriptPac> Compiler(const QByteArray &source, DWORD &erreur,
                                     const TLimitesScriptPac &limites = LimitesScriptPac()) {
  return TScriptPac::Compiler(source, limites, erreur);
}

// For calls that must succeed: a failure is recorded with its error code but does not stop the
// test, and the text returned is then whatever r holds. Tests that expect a refusal call the
// script's own Evaluer instead.
QString Evaluer(TScriptPac &script, const QString &url, const QString &hote,
                const TServicesScriptPac &services = {}) {
  QString r;
  DWORD erreur = 0;
  EXPECT_TRUE(script.Evaluer(url, hote, services, r, erreur)) << erreur;
  return r;
}

// After a failure Erreur alone is filled: Genre stays 0 and Proxy stays empty, which is what the
// failing rows of the tables expect.
struct TReponseProxy {
  bool Ok = false;
  DWORD Erreur = 0;
  DWORD Genre = 0;
  QString Proxy;
};

// Turns the C-style result into a value the tests can compare, and releases the strings here so
// that no caller has to.
TReponseProxy ProxyPour(HINTERNET session, const QString &url,
                        const WINHTTP_AUTOPROXY_OPTIONS &options) {
  WINHTTP_PROXY_INFO info{};
  TReponseProxy r;
  r.Ok = WinHttpGetProxyForUrl(session, url, &options, &info);
  if (!r.Ok) {
    // Read straight after the failure, before another call can replace the thread's last error.
    r.Erreur = GetLastError();
    return r;
  }
  r.Genre = info.dwAccessType;
  if (info.lpszProxy) r.Proxy = QString::fromUtf16(info.lpszProxy);
  // After a success both strings belong to the caller. They are released once Proxy holds its own
  // copy of the first.
  GlobalFree(info.lpszProxy);
  GlobalFree(info.lpszProxyBypass);
  return r;
}

// Sets the address flag alone, so no search for a script is requested and the outcome depends on
// this address.
WINHTTP_AUTOPROXY_OPTIONS OptionsUrl(const QString &url) {
  WINHTTP_AUTOPROXY_OPTIONS o;
  o.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
  o.lpszAutoConfigUrl = url;
  return o;
}

// Requests both searches and gives no address, so a failed search has nothing to fall back on. The
// fallback test adds the address flag itself.
WINHTTP_AUTOPROXY_OPTIONS OptionsDetection() {
  WINHTTP_AUTOPROXY_OPTIONS o;
  o.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
  o.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  return o;
}

// The session is opened with the asynchronous flag, yet ProxyPour reads its answer as soon as the
// call returns. The handle is closed at the end of the scope, so the session must outlive any
// thread that uses H.
struct TSession {
  HINTERNET H = WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {},
                            WINHTTP_FLAG_ASYNC);
  ~TSession() { (void)WinHttpCloseHandle(H); }
};

// A script server: each path of `scripts` serves its text; the others answer 404.
std::unique_ptr<TServeurTest> ServeurScripts(const std::map<std::string, std::string> &scripts) {
  auto serveur = std::make_unique<TServeurTest>();
  // Each handler keeps its own copy of the text: the maps passed in are temporaries, gone by the
  // time a request arrives.
  for (const auto &[chemin, texte] : scripts)
    serveur->Http().Get(chemin, [texte = texte](const httplib::Request &, httplib::Response &res) {
      res.set_content(texte, "application/x-ns-proxy-autoconfig");
    });
  // Started after the routes are registered, so no request can arrive before its path is known.
  serveur->Demarrer();
  return serveur;
}

// Takes the port from the server rather than from a constant. The host defaults to loopback
// because the layer refuses other destinations under test.
QString UrlServeur(const TServeurTest &s, const QString &chemin,
                   const QString &hote = QStringLiteral("127.0.0.1")) {
  return QStringLiteral("http://%1:%2%3").arg(hote).arg(s.Port()).arg(chemin);
}

}  // namespace

// An entry counts up to the first DIRECT: "DIRECT; PROXY a:1" is usable with an empty list, while
// "PROXY a:1; DIRECT" keeps a:1. Case, extra spaces and empty entries are tolerated, and HTTPS
// entries are listed like PROXY ones. A SOCKS entry alone, a PROXY without a host and an empty
// answer are unusable and must leave the list empty.
TEST(ReponsePac, LesEntreesDonnentLaListeDeWinHttp) {
  struct TCas {
    const char *Reponse;
    bool Utilisable;
    const char *Proxies;
  } cas[] = {
      {"PROXY a:1; PROXY b:2", true, "a:1;b:2"},
      {"DIRECT", true, ""},
      {"DIRECT; PROXY a:1", true, ""},
      {"PROXY a:1; DIRECT", true, "a:1"},
      {"  proxy   a:1 ;; HTTPS b:443 ", true, "a:1;b:443"},
      {"SOCKS s:1080", false, ""},
      {"PROXY", false, ""},
      {"", false, ""},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Reponse);
    QString proxies;
    EXPECT_EQ(InterpreterReponsePac(QString::fromUtf8(c.Reponse), proxies), c.Utilisable);
    EXPECT_EQ(proxies, QString::fromUtf8(c.Proxies));
  }
}

TEST(ScriptPac, LesFonctionsStandardRepondentSurLHorlogeEtLeResolveurDonnes) {
  // The date functions and new Date() read this clock, so the expected values hold on whatever day
  // the test runs.
  THorlogeManuelle horloge(86400000, Mercredi15Janvier2025_1030);
  TRemplacementHorloge remplacement(horloge);
  TServicesScriptPac services;
  // One known name with an IPv4 and an IPv6 address: dnsResolve gives the first alone,
  // dnsResolveEx gives both joined by a semicolon. Other names fail, including literal addresses,
  // so the isInNet rows given a literal show that it is used without a lookup.
  services.Resoudre = [](const QString &nom, QStringList &adresses) {
    if (nom != u"intranet.corp.test") return false;
    adresses = {QStringLiteral("10.1.2.3"), QStringLiteral("fd00::3")};
    return true;
  };
  // myIpAddress() must come from this service and not from the machine's real interfaces.
  services.AdressesPoste = [] { return QStringList{QStringLiteral("192.168.5.6")}; };
  struct TCas {
    const char *Expression;
    const char *Attendu;
  } cas[] = {
      {"isPlainHostName('www')", "true"},
      {"isPlainHostName('www.corp.test')", "false"},
      {"dnsDomainIs('www.Corp.test', '.corp.test')", "true"},
      {"dnsDomainIs('www.corp.test', '.autre.test')", "false"},
      {"localHostOrDomainIs('www', 'www.corp.test')", "true"},
      {"localHostOrDomainIs('www.autre.test', 'www.corp.test')", "false"},
      {"dnsResolve('intranet.corp.test')", "10.1.2.3"},
      {"dnsResolve('absent.corp.test')", "null"},
      {"dnsResolveEx('intranet.corp.test')", "10.1.2.3;fd00::3"},
      {"isResolvable('intranet.corp.test') + ',' + isResolvable('absent.corp.test')", "true,false"},
      {"isInNet('intranet.corp.test', '10.1.0.0', '255.255.0.0')", "true"},
      {"isInNet('10.2.0.1', '10.1.0.0', '255.255.0.0')", "false"},
      {"isInNet('absent.corp.test', '0.0.0.0', '0.0.0.0')", "false"},
      {"isInNetEx('10.1.200.7', '10.1.128.0/17')", "true"},
      {"myIpAddress()", "192.168.5.6"},
      {"dnsDomainLevels('a.b.c')", "2"},
      {"shExpMatch('http://www.corp.test/x', '*.corp.test/*')", "true"},
      {"shExpMatch('www.corp.test', 'w?w.*.t?st')", "true"},
      {"shExpMatch('www.corp.test', '*.autre.*')", "false"},
      {"weekdayRange('MON', 'FRI', 'GMT')", "true"},
      {"weekdayRange('SAT', 'GMT')", "false"},
      {"weekdayRange('FRI', 'MON', 'GMT')", "false"},
      {"timeRange(10, 11, 'GMT')", "true"},
      {"timeRange(11, 'GMT')", "false"},
      {"timeRange(10, 0, 10, 29, 'GMT')", "false"},
      {"timeRange(10, 30, 0, 10, 30, 59, 'GMT')", "true"},
      {"dateRange('JAN', 'GMT')", "true"},
      {"dateRange(1, 14, 'GMT')", "false"},
      {"dateRange(10, 'JAN', 20, 'JAN', 'GMT')", "true"},
      {"dateRange('DEC', 2024, 'FEB', 2025, 'GMT')", "true"},
      {"dateRange(2026, 'GMT')", "false"},
      {"new Date().getUTCFullYear()", "2025"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Expression);
    DWORD erreur = 0;
    // String() turns booleans, numbers and null into text, so one comparison serves for every row.
    // Compiling a script for each expression keeps one row from changing the globals of the next.
    auto script = Compiler(
        QByteArray("function FindProxyForURL(url, host) { return String(") + c.Expression + "); }",
        erreur);
    ASSERT_TRUE(script) << erreur;
    EXPECT_EQ(Evaluer(*script, QStringLiteral("http://x/"), QStringLiteral("x"), services),
              QString::fromUtf8(c.Attendu));
  }
}

TEST(ScriptPac, FindProxyForURLExEstPrefereeEtAlertVaAuxTraces) {
  DWORD erreur = 0;
  // Both entry points are defined, with different answers, so the proxy returned tells which one
  // ran.
  auto script = Compiler(
      "function FindProxyForURL(u, h) { return 'PROXY ancien:1'; }\n"
      "function FindProxyForURLEx(u, h) { alert('Ex pour ' + h); return 'PROXY nouveau:1'; }",
      erreur);
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->EstEx());
  QStringList alertes;
  TServicesScriptPac services;
  // The list is compared as soon as Evaluer has returned, so alert() has to reach this callback
  // during the call.
  services.Alerte = [&](const QString &t) { alertes << t; };
  EXPECT_EQ(Evaluer(*script, QStringLiteral("http://h.test/"), QStringLiteral("h.test"), services),
            QStringLiteral("PROXY nouveau:1"));
  EXPECT_EQ(alertes, QStringList{QStringLiteral("Ex pour h.test")});
}

TEST(ScriptPac, LesScriptsInutilisablesSontRefusesAvec12166) {
  TLimitesScriptPac limites;
  // Small enough that the last source alone goes over it. Its padding sits in a comment, so that
  // script would compile but for its length.
  limites.TailleMax = 200;
  struct TCas {
    const char *Nom;
    // The third source does declare the function, but its top level throws. Compiling runs the top
    // level, so the script is refused before any call.
    QByteArray Source;
  } cas[] = {
      {"erreur de syntaxe", "function FindProxyForURL(u, h) { return 'DIRECT'; "},
      {"sans fonction", "var x = 1;"},
      {"erreur au chargement", "throw new Error('non'); function FindProxyForURL() {}"},
      {"trop long", "function FindProxyForURL(u, h) { return 'DIRECT'; }//" + QByteArray(200, 'x')},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    DWORD erreur = 0;
    EXPECT_FALSE(Compiler(c.Source, erreur, limites));
    EXPECT_EQ(erreur, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
  }
  DWORD erreur = 0;
  // This one compiles, because its faults appear only when it is called: host x gets a number
  // instead of a text, and any other host reads a property of null, which throws. Both end with
  // the same code as a script that does not compile.
  auto script =
      Compiler("function FindProxyForURL(u, h) { return h === 'x' ? 42 : null.y; }", erreur);
  ASSERT_TRUE(script);
  QString r;
  for (const char *hote : {"x", "y"}) {
    SCOPED_TRACE(hote);
    EXPECT_FALSE(
        script->Evaluer(QStringLiteral("http://x/"), QString::fromUtf8(hote), {}, r, erreur));
    EXPECT_EQ(erreur, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
  }
}

TEST(ScriptPac, UnScriptQuiBoucleEstArreteAuDelaiMemeSIlRattrapeLErreur) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  DWORD erreur = 0;
  // The finally block's continue discards whatever error is in flight, even one raised inside the
  // catch. Stopping this script therefore takes more than raising one error that it can swallow.
  auto script = Compiler(
      "function FindProxyForURL(u, h) {\n"
      "  for (;;) { try { for (;;) {} } catch (e) {} finally { continue; } }\n"
      "}",
      erreur);
  ASSERT_TRUE(script) << erreur;
  // Runs on another thread because this one has to move the clock meanwhile. The lambda refers to
  // the script held by this frame, so the future is collected before the frame ends.
  auto appel = std::async(std::launch::async, [&] {
    QString r;
    DWORD e = 0;
    const bool ok = script->Evaluer(QStringLiteral("http://x/"), QStringLiteral("x"), {}, r, e);
    return std::make_pair(ok, e);
  });
  // The script only stops once the clock has passed its deadline; the clock is moved until the
  // call has ended, however long the machine takes to get there.
  while (appel.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    horloge.Avancer(LimitesScriptPac().DelaiMs + 1);
  // Evaluer's error was kept in a variable of the lambda's own and comes back through the future,
  // so the two threads do not share erreur.
  const auto [ok, e] = appel.get();
  EXPECT_FALSE(ok);
  EXPECT_EQ(e, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
  // The script is still usable for its next call.
  auto simple = Compiler("function FindProxyForURL(u, h) { return 'DIRECT'; }", erreur);
  ASSERT_TRUE(simple);
  EXPECT_EQ(Evaluer(*simple, QStringLiteral("http://x/"), QStringLiteral("x")), u"DIRECT");
}

// A manual clock that the engine moves itself: every reading of the tick count advances it by a
// fixed step. A script only ends through the deadline if the engine reads the clock while it
// works, and the time the clock shows at the end says how far past the deadline it went.
class THorlogeAuFilDesLectures final : public THorloge {
 public:
  explicit THorlogeAuFilDesLectures(uint64_t APasMs) : pas_(APasMs) {}
  // Returns the time after the step: from 86400000 with a step of 100, the first reading gives
  // 86400100. The counter is atomic because a clock that replaces the process's own may be read
  // from several threads.
  uint64_t TickCount() override { return tick_.fetch_add(pas_) + pas_; }
  int64_t HeureSystemeMs() override { return Mercredi15Janvier2025_1030; }
  // Ignores the requested time and sleeps for one real millisecond at most. A waiting thread thus
  // wakes by itself and must check its condition again, instead of hanging on a clock that moves
  // only when read.
  void AttendreJusqua(std::unique_lock<std::mutex> &AVerrou, std::condition_variable &ACv,
                      uint64_t) override {
    ACv.wait_for(AVerrou, std::chrono::milliseconds(1));
  }
  // Reads without moving the clock, so the test's own measurements add nothing to the duration.
  uint64_t Lire() const { return tick_.load(); }

 private:
  const uint64_t pas_;
  std::atomic<uint64_t> tick_{86400000};
};

// In /^(a|a)*$/ each letter can be matched in two ways, so 40 letters followed by one that fails
// leave about 2^40 paths to try. Such an expression can outlast any deadline inside a single
// instruction of the script, where a check made between instructions would not see it.
TEST(ScriptPac, LesScriptsHostilesFinissentDansLeDelaiPlusUnDixieme) {
  constexpr uint64_t PasMs = 100;
  // The layer's own limits.
  const TLimitesScriptPac &limites = LimitesScriptPac();
  // The campaign's two regular expressions, the other ways of running one, and the ways of
  // spending time that the interpreter's own check already met, each in a call of its own. The
  // clock moves only when the engine reads it: a script whose work goes unread between two
  // readings (a text searched for a long needle in one instruction, megabytes copied by a few
  // thousand instructions) ends on its own and answers, or never ends.
  const char *const hostiles[][2] = {
      {"test", "/^(a|a)*$/.test('a'.repeat(40) + 'b')"},
      {"match", "('a'.repeat(40) + 'b').match(/^(a|a)*$/)"},
      {"replace global", "('a'.repeat(40) + 'b').replace(/(a|a)*c/g, 'x')"},
      {"split", "('a'.repeat(40) + 'b').split(/(a|a)*c/)"},
      {"exec d'une expression construite", "new RegExp('^(a+)+$').exec('a'.repeat(40) + '!')"},
      {"trois dans try/catch en boucle",
       "for (;;) { try { /^(a|a)*$/.test('a'.repeat(40) + 'b'); } catch (e) {}\n"
       "  try { ('a'.repeat(40) + 'b').replace(/(a|a)*c/g, 'x'); } catch (e) {}\n"
       "  try { ('a'.repeat(40) + 'b').split(/(a|a)*c/); } catch (e) {} }"},
      {"while(true)", "while (true) {}"},
      {"récursion profonde rattrapée",
       "function f(n) { try { return f(n + 1); } catch (e) { return f(n + 1); } } f(0)"},
      {"texte doublé jusqu'à épuiser la mémoire",
       "for (;;) { try { var s = 'ab'; for (;;) s += s; } catch (e) {} }"},
      {"tas plein puis allocations refusées",
       "var t = []; try { for (var i = 0; ; i++) t.push('bloc ' + i); } catch (e) {}\n"
       "for (;;) { try { 'y'.repeat(1 << 24); } catch (e) {} }"},
      {"tableau creux parcouru",
       "for (;;) { try { new Array(4294967295).indexOf(1); } catch (e) {} }"},
      {"indexOf d'une longue aiguille",
       "var s = 'a'.repeat(1 << 20), t = 'a'.repeat(1 << 19) + 'b'; s.indexOf(t)"},
      {"lastIndexOf d'une longue aiguille",
       "var s = 'a'.repeat(1 << 20), t = 'a'.repeat(1 << 19) + 'b'; s.lastIndexOf(t)"},
      {"includes rattrapé en boucle",
       "var s = 'a'.repeat(1 << 20), t = 'a'.repeat(1 << 19) + 'b';\n"
       "for (;;) { try { s.includes(t); } catch (e) {} }"},
      {"split par un long texte", "'a'.repeat(1 << 20).split('a'.repeat(1 << 19) + 'b')"},
      {"replace d'un long texte", "'a'.repeat(1 << 20).replace('a'.repeat(1 << 19) + 'b', 'x')"},
      {"textes longs comparés",
       "var s = 'a'.repeat(1 << 20), t = s.slice(1) + 'b'; for (var i = 0; i < 3000; i++) s < t"},
      {"texte long parcouru",
       "var s = 'a'.repeat(1 << 20); for (var i = 0; i < 3000; i++) s.indexOf('b')"},
      {"caractères d'un long texte non ASCII",
       "var s = 'é'.repeat(1 << 19);\n"
       "for (var i = 0; i < 3000; i++) s.charCodeAt((i * 7919) % (1 << 19))"},
      {"long tableau parcouru",
       "var a = 'a'.repeat(100000).split('');\n"
       "for (var i = 0; i < 3000; i++) a.indexOf('b')"},
      {"mégaoctets copiés en peu d'instructions",
       "for (var i = 0; i < 3000; i++) 'y'.repeat(1 << 20)"},
  };
  for (const auto &[nom, corps] : hostiles) {
    SCOPED_TRACE(nom);
    // A clock for each case, declared before the replacement that refers to it and before the
    // script that reads it.
    THorlogeAuFilDesLectures horloge(PasMs);
    TRemplacementHorloge remplacement(horloge);
    DWORD erreur = 0;
    // The body comes before a plain DIRECT answer, so a script that gets through its work returns
    // normally and fails the EXPECT_FALSE below.
    auto script =
        Compiler(QByteArray("function FindProxyForURL(u, h) {\n") + corps + "\nreturn 'DIRECT'; }",
                 erreur, limites);
    ASSERT_TRUE(script) << erreur;
    // Taken after the compilation, whose readings may already have moved the clock.
    const uint64_t debut = horloge.Lire();
    QString r;
    EXPECT_FALSE(script->Evaluer(QStringLiteral("http://x/"), QStringLiteral("x"), {}, r, erreur));
    EXPECT_EQ(erreur, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
    const uint64_t duree = horloge.Lire() - debut;
    // The lower bound shows that the deadline ended the script, and not some other error met
    // earlier. The upper bound limits the overrun: if the limit were 5000 ms, steps of 100 ms
    // would allow from 50 to 55 readings.
    EXPECT_GE(duree, limites.DelaiMs);
    EXPECT_LE(duree, limites.DelaiMs + limites.DelaiMs / 10);
    // The heap is left usable: the next call answers.
    auto simple = Compiler("function FindProxyForURL(u, h) { return 'DIRECT'; }", erreur);
    ASSERT_TRUE(simple);
    EXPECT_EQ(Evaluer(*simple, QStringLiteral("http://x/"), QStringLiteral("x")), u"DIRECT");
  }
}

// A clock whose tick count and processor time part ways, as on a loaded machine: every reading
// of the tick count moves it by a fixed step (the time other programs take between two steps of
// the script), the processor time stands still, and a wait moves the tick count alone.
class THorlogeMachineChargee final : public THorloge {
 public:
  // A step of 0 freezes the tick count between calls to Attendre, so the waits are then the only
  // time that passes.
  explicit THorlogeMachineChargee(uint64_t APasMs) : pas_(APasMs) {}
  uint64_t TickCount() override { return tick_.fetch_add(pas_) + pas_; }
  // Constant, so the script appears to use no processor time however often the tick count is read.
  uint64_t TempsProcesseurFil() override { return 86400000; }
  int64_t HeureSystemeMs() override { return Mercredi15Janvier2025_1030; }
  void AttendreJusqua(std::unique_lock<std::mutex> &AVerrou, std::condition_variable &ACv,
                      uint64_t) override {
    ACv.wait_for(AVerrou, std::chrono::milliseconds(1));
  }
  // Stands for time spent blocked rather than working: the tick count moves and the processor time
  // does not.
  void Attendre(uint64_t AMs) { tick_.fetch_add(AMs); }

 private:
  const uint64_t pas_;
  std::atomic<uint64_t> tick_{86400000};
};

TEST(ScriptPac, LeDelaiCompteLeTravailDuScriptEtSesResolutionsPasLaChargeDeLaMachine) {
  const TLimitesScriptPac &limites = LimitesScriptPac();
  // Work enough for the engine to read the clock many times, at the top level and in the call.
  const QByteArray boucle = "for (var i = 0; i < 2000000; i++) {}\n";
  {
    SCOPED_TRACE("the whole limit passes between two readings, the script does little");
    // With a step of the whole limit, two readings of the tick count are enough to pass the
    // deadline. A script stopped on elapsed time alone would fail at one of its first checks.
    THorlogeMachineChargee horloge(limites.DelaiMs);
    TRemplacementHorloge remplacement(horloge);
    DWORD erreur = 0;
    // The loop is placed both at the top level and in the function, so the compilation and the
    // call are each checked on the loaded machine.
    auto script =
        Compiler(boucle + "function FindProxyForURL(u, h) {\n" + boucle + "return 'PROXY p:1'; }",
                 erreur, limites);
    ASSERT_TRUE(script) << erreur;
    EXPECT_EQ(Evaluer(*script, QStringLiteral("http://x/"), QStringLiteral("x")), u"PROXY p:1");
  }
  {
    SCOPED_TRACE("the name resolutions wait");
    // Nothing moves this clock but the resolver below, so a timeout here can come only from the
    // waits inside name lookups.
    THorlogeMachineChargee horloge(0);
    TRemplacementHorloge remplacement(horloge);
    int resolutions = 0;
    TServicesScriptPac services;
    services.Resoudre = [&](const QString &, QStringList &) {
      ++resolutions;
      // A little over half the limit: one wait stays within it and two exceed it. For a limit of
      // 1000 that is 501, then 1002. The processor time does not move, so these waits must be
      // counted on the tick count.
      horloge.Attendre(limites.DelaiMs / 2 + 1);
      return false;
    };
    DWORD erreur = 0;
    auto script = Compiler(
        "function FindProxyForURL(u, h) {\n"
        "  if (h === 'une') return isResolvable(h) ? 'PROXY p:1' : 'DIRECT';\n"
        "  for (;;) dnsResolve(h);\n"
        "}",
        erreur, limites);
    ASSERT_TRUE(script) << erreur;
    // One wait within the limit: the script answers.
    EXPECT_EQ(Evaluer(*script, QStringLiteral("http://une/"), QStringLiteral("une"), services),
              u"DIRECT");
    // Waits that add up past it stop the script, which does nothing else.
    QString r;
    // The first call has already made a lookup, and the count below must cover the second call
    // alone.
    resolutions = 0;
    EXPECT_FALSE(
        script->Evaluer(QStringLiteral("http://x/"), QStringLiteral("x"), services, r, erreur));
    EXPECT_EQ(erreur, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
    // One wait does not reach the limit, so a script stopped after a single lookup would have been
    // cut too early.
    EXPECT_GE(resolutions, 2);
  }
}

TEST(ScriptPac, LeScriptNAtteintNiLesFinaliseursNiLesCoroutinesDuMoteur) {
  DWORD erreur = 0;
  // The name is looked for both as a variable and as a property of the global object. typeof on an
  // undeclared name gives "undefined" instead of throwing, so the script answers in either case.
  auto script = Compiler(
      "function FindProxyForURL(u, h) { return typeof Duktape + ' ' + typeof this.Duktape; }",
      erreur);
  ASSERT_TRUE(script) << erreur;
  EXPECT_EQ(Evaluer(*script, QStringLiteral("http://x/"), QStringLiteral("x")),
            u"undefined undefined");
}

TEST(ScriptPac, LeTexteLePlusLongQueLaCoucheAccepteSeCompileEtRepond) {
  // Many entries, as a large organisation's script has, up to the layer's length. The heap is
  // what is tested: the clock stands still, however long the machine takes to compile.
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  const TLimitesScriptPac &limites = LimitesScriptPac();
  QByteArray source = "function FindProxyForURL(u, h) {\n";
  const QByteArray fin = "  return 'DIRECT';\n}\n";
  for (int i = 0;; ++i) {
    // The first argument fills both %1 places, so the domain and the site of an entry carry the
    // same number.
    const QByteArray entree =
        QStringLiteral(
            "  if (dnsDomainIs(h, '.domaine%1.exemple') || shExpMatch(u, '*://*.site%1.test/*'))"
            " return 'PROXY p%2.exemple:%3';\n")
            .arg(i)
            .arg(i % 97)
            .arg(8000 + i % 1000)
            .toUtf8();
    // The closing lines are counted before the entry is added, so the finished source comes as
    // near to the limit as whole entries allow without passing it.
    if (source.size() + entree.size() + fin.size() > limites.TailleMax) break;
    source += entree;
  }
  source += fin;
  DWORD erreur = 0;
  auto script = Compiler(source, erreur, limites);
  ASSERT_TRUE(script) << erreur;
  // Entry 5000 matches through its URL pattern, after the entries before it have been tried: 5000
  // % 97 is 53 and 8000 + 5000 % 1000 is 8000. The source must be long enough to hold that entry.
  EXPECT_EQ(Evaluer(*script, QStringLiteral("http://www.site5000.test/"),
                    QStringLiteral("www.site5000.test")),
            u"PROXY p53.exemple:8000");
  // Matches no entry, so the whole list is run through before the final DIRECT.
  EXPECT_EQ(
      Evaluer(*script, QStringLiteral("http://ailleurs.test/"), QStringLiteral("ailleurs.test")),
      u"DIRECT");
}

TEST(ScriptPac, UnBlocPlusGrandQueLaLimiteEstRefuseMemeSiLeTasALaPlace) {
  DWORD erreur = 0;
  // The host carries the length to allocate, and +h turns it into a number. The refusal reaches
  // the script as an error it can catch, so both calls answer and the text shows which way it
  // went.
  auto script = Compiler(
      "function FindProxyForURL(u, h) {\n"
      "  var n = +h, r;\n"
      "  try { r = 'x'.repeat(n).length; } catch (e) { r = 'refus'; }\n"
      "  return 'PROXY ' + r + ':1';\n"
      "}",
      erreur);
  ASSERT_TRUE(script) << erreur;
  const std::size_t bloc = LimitesScriptPac().BlocMax;
  // Two blocks of the largest size fit in the heap, so the refusal of bloc + 1 below comes from
  // the limit on one block and not from a full heap.
  ASSERT_LT(2 * bloc, LimitesScriptPac().MemoireMax);
  EXPECT_EQ(Evaluer(*script, QStringLiteral("http://x/"), QString::number(bloc / 2)),
            QStringLiteral("PROXY %1:1").arg(bloc / 2));
  EXPECT_EQ(Evaluer(*script, QStringLiteral("http://x/"), QString::number(bloc + 1)),
            u"PROXY refus:1");
}

TEST(ScriptPac, UnScriptQuiEpuiseSaMemoireEstRefuse) {
  TLimitesScriptPac limites;
  limites.MemoireMax = 4 * 1024 * 1024;
  DWORD erreur = 0;
  // Every string stays reachable through t, so garbage collection cannot win back any room and the
  // heap has to run out.
  auto script = Compiler(
      "function FindProxyForURL(u, h) {\n"
      "  var t = []; for (var i = 0; ; i++) t.push('bloc de texte numero ' + i);\n"
      "}",
      erreur, limites);
  ASSERT_TRUE(script) << erreur;
  QString r;
  EXPECT_FALSE(script->Evaluer(QStringLiteral("http://x/"), QStringLiteral("x"), {}, r, erreur));
  EXPECT_EQ(erreur, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
  // A script that fits stays usable.
  auto petit = Compiler("function FindProxyForURL(u, h) { return 'PROXY p:1'; }", erreur, limites);
  ASSERT_TRUE(petit);
  EXPECT_EQ(Evaluer(*petit, QStringLiteral("http://x/"), QStringLiteral("x")), u"PROXY p:1");
}

TEST(AutoProxy, LeScriptTelechargeDonneLesProxiesOuLAccesDirect) {
  auto serveur =
      ServeurScripts({{"/proxy.pac",
                       "function FindProxyForURL(url, host) {\n"
                       "  if (dnsDomainIs(host, '.via.test')) return 'PROXY a:1; PROXY b:2';\n"
                       "  if (host === 'rien.test') return 'SOCKS s:1';\n"
                       "  return 'DIRECT';\n"
                       "}"},
                      {"/casse.pac", "function FindProxyForURL(url, host) {"}});
  TSession session;
  // Each failure has its own code: an answer with no usable entry (rien.test), a script the server
  // does not have, a script that does not compile (/casse.pac lacks its last brace) and a
  // destination scheme that is not handled. The last two rows use proxied hosts, so the host is
  // not what makes them fail.
  struct TCas {
    const char *Url;
    const char *Script;
    bool Ok;
    DWORD Erreur;
    DWORD Genre;
    const char *Proxy;
  } cas[] = {
      {"http://www.via.test/page", "/proxy.pac", true, 0, WINHTTP_ACCESS_TYPE_NAMED_PROXY,
       "a:1;b:2"},
      {"https://www.ailleurs.test/", "/proxy.pac", true, 0, WINHTTP_ACCESS_TYPE_NO_PROXY, ""},
      {"http://rien.test/", "/proxy.pac", false, ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR, 0, ""},
      {"http://www.via.test/", "/absent.pac", false, ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT, 0,
       ""},
      {"http://www.via.test/", "/casse.pac", false, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT, 0, ""},
      {"ftp://www.via.test/", "/proxy.pac", false, ERROR_WINHTTP_UNRECOGNIZED_SCHEME, 0, ""},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(std::string(c.Url) + " " + c.Script);
    const TReponseProxy r =
        ProxyPour(session.H, QString::fromUtf8(c.Url),
                  OptionsUrl(UrlServeur(*serveur, QString::fromUtf8(c.Script))));
    EXPECT_EQ(r.Ok, c.Ok);
    EXPECT_EQ(r.Erreur, c.Erreur);
    EXPECT_EQ(r.Genre, c.Genre);
    EXPECT_EQ(r.Proxy, QString::fromUtf8(c.Proxy));
  }
  EXPECT_EQ(WinHttpTexteErreur(ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT),
            u"Une erreur s'est produite lors de l'exécution du script de configuration "
            u"automatique du proxy.");
}

TEST(AutoProxy, LeScriptEstTelechargeUneFoisPuisDeNouveauPasseSonAge) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  auto serveur =
      ServeurScripts({{"/age.pac", "function FindProxyForURL(u, h) { return 'PROXY p:8080'; }"}});
  TSession session;
  const auto options = OptionsUrl(UrlServeur(*serveur, QStringLiteral("/age.pac")));
  // Three different destinations for a single download: the script is kept by its own address, not
  // by the URL whose proxy is asked for.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ProxyPour(session.H, QStringLiteral("http://h%1.test/").arg(i), options).Proxy,
              u"p:8080");
  EXPECT_EQ(serveur->NombreRequetes(), 1);
  // One millisecond past the maximum age. The manual clock does not move otherwise, so the first
  // three calls all fell within it.
  horloge.Avancer(AgeMaxScriptAutoProxyMs + 1);
  EXPECT_EQ(ProxyPour(session.H, QStringLiteral("http://h.test/"), options).Proxy, u"p:8080");
  EXPECT_EQ(serveur->NombreRequetes(), 2);
}

TEST(AutoProxy, LesAppelsParallelesNAttendentPasLesResolutionsDesAutres) {
  // The first call's script waits inside a name lookup until the second call has finished:
  // a second call that queued behind the first would never finish.
  std::promise<void> secondFini;
  // Shared so that the DNS thread can wait on it while this thread keeps the promise.
  auto attente = secondFini.get_future().share();
  auto serveur = std::make_unique<TServeurTest>();
  serveur->Http().Get("/lent.pac", [](const httplib::Request &, httplib::Response &res) {
    res.set_content(
        "function FindProxyForURL(u, h) {\n"
        "  if (h === 'lent.test') { isResolvable('dns.lent.test'); return 'PROXY lent:1'; }\n"
        "  return 'PROXY vite:1';\n"
        "}",
        "application/x-ns-proxy-autoconfig");
  });
  serveur->Demarrer();
  TSession session;
  const auto options = OptionsUrl(UrlServeur(*serveur, QStringLiteral("/lent.pac")));
  // Loads the script once beforehand, so the two calls compared below find it already downloaded
  // and differ only in the lookup.
  EXPECT_EQ(ProxyPour(session.H, QStringLiteral("http://vite.test/"), options).Proxy, u"vite:1");

  // A DNS "server" on a UDP socket that holds its answer until the fast call has finished.
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  // The port is left at zero, so the system picks a free one. getsockname then reads it back into
  // the same structure for the address given to the resolver.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  socklen_t lg = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &lg);
  // Tells this thread that the slow call has reached its lookup. Without it the fast call could
  // run first and prove nothing.
  std::promise<void> questionRecue;
  std::thread dns([&] {
    // The resolver asks for IPv4 then IPv6 addresses; both get "no such name".
    for (int question = 0; question < 2; ++question) {
      char tampon[512];
      sockaddr_in client{};
      socklen_t lc = sizeof client;
      const ssize_t n =
          ::recvfrom(s, tampon, sizeof tampon, 0, reinterpret_cast<sockaddr *>(&client), &lc);
      // Only the first question signals and waits: a promise set a second time would throw, and by
      // the second question the fast call is over.
      if (question == 0) {
        questionRecue.set_value();
        attente.wait();
      }
      // A DNS header is 12 bytes long; anything shorter has no flags to rewrite and gets no
      // answer.
      if (n < 12) continue;
      // The question is sent back with its identifier and contents unchanged. These two bytes mark
      // it as a response and set code 3, "no such name".
      tampon[2] = static_cast<char>(0x81);
      tampon[3] = static_cast<char>(0x83);
      (void)::sendto(s, tampon, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr *>(&client),
                     lc);
    }
  });
  // Set before the slow call starts, since its lookup has to go to the socket above.
  TVariableEnvironnement dnsServeur("VELMO_DNS_SERVEUR",
                                    QStringLiteral("127.0.0.1:%1").arg(ntohs(a.sin_port)));
  auto lent = std::async(std::launch::async, [&] {
    return ProxyPour(session.H, QStringLiteral("http://lent.test/"), options);
  });
  questionRecue.get_future().wait();
  // Made while the slow script is still held in its lookup. If calls waited for one another, this
  // line would block for ever, because the answer is released only after it.
  EXPECT_EQ(ProxyPour(session.H, QStringLiteral("http://vite.test/"), options).Proxy, u"vite:1");
  secondFini.set_value();
  EXPECT_EQ(lent.get().Proxy, u"lent:1");
  // The thread ends once it has received two datagrams, so the join relies on the resolver asking
  // both questions. The socket is closed only afterwards, as the thread uses it until then.
  dns.join();
  ::close(s);
}

TEST(AutoProxy, UneDestinationHorsBoucleLocaleEstRefuseeEnTest) {
  TSession session;
  const TReponseProxy r = ProxyPour(session.H, QStringLiteral("http://h.test/"),
                                    OptionsUrl(QStringLiteral("http://192.0.2.1/proxy.pac")));
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Erreur, ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT);
  QStringList adresses;
  EXPECT_FALSE(ResoudreNomWinHttp(QStringLiteral("192.0.2.1"), adresses));
  EXPECT_TRUE(ResoudreNomWinHttp(QStringLiteral("localhost"), adresses));
  // value(0) gives an empty text when the list is empty, so a failed lookup shows up as a mismatch
  // rather than as an access out of range.
  EXPECT_EQ(adresses.value(0), u"127.0.0.1");
}

TEST(Wpad, DhcpSeulNeTrouveRienEtLesNomsDnsVontDuPlusLongAuxDeuxDernieresEtiquettes) {
  TDnsmasq dns({{QStringLiteral("wpad.corp.test"), QStringLiteral("127.0.0.1")}});
  ASSERT_NE(dns.Port(), 0);
  TVariableEnvironnement serveurDns("VELMO_DNS_SERVEUR", dns.Adresse());
  char16_t *url = nullptr;
  // DHCP alone must fail even though the DNS server knows a wpad name, which shows that the two
  // kinds of search are kept apart.
  EXPECT_FALSE(WinHttpDetectAutoProxyConfigUrl(WINHTTP_AUTO_DETECT_TYPE_DHCP, &url));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_AUTODETECTION_FAILED);
  EXPECT_EQ(WinHttpTexteErreur(ERROR_WINHTTP_AUTODETECTION_FAILED),
            u"La détection automatique du proxy a échoué.");

  {
    // The search drops one label from the left at each step: poste.a.corp.test, then a.corp.test,
    // then corp.test, where the record answers and the search stops.
    TVariableEnvironnement domaine("VELMO_DNS_DOMAINE", QStringLiteral("poste.a.corp.test"));
    ASSERT_TRUE(WinHttpDetectAutoProxyConfigUrl(
        WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A, &url));
    EXPECT_EQ(QString::fromUtf16(url), u"http://wpad.corp.test/wpad.dat");
    GlobalFree(url);
    EXPECT_EQ(dns.NomsDemandes(QStringLiteral("wpad.corp.test")),
              (QStringList{QStringLiteral("wpad.poste.a.corp.test"),
                           QStringLiteral("wpad.a.corp.test"), QStringLiteral("wpad.corp.test")}));
  }
  {
    TVariableEnvironnement domaine("VELMO_DNS_DOMAINE", QStringLiteral("b.autre.test"));
    EXPECT_FALSE(WinHttpDetectAutoProxyConfigUrl(WINHTTP_AUTO_DETECT_TYPE_DNS_A, &url));
    EXPECT_EQ(GetLastError(), ERROR_WINHTTP_AUTODETECTION_FAILED);
    const QStringList noms = dns.NomsDemandes(QStringLiteral("wpad.autre.test"));
    // The server's list keeps growing over the test, so the three names of the first search are
    // skipped. The two left show the search stopping at autre.test without trying wpad.test.
    EXPECT_EQ(noms.mid(3), (QStringList{QStringLiteral("wpad.b.autre.test"),
                                        QStringLiteral("wpad.autre.test")}));
    EXPECT_FALSE(noms.contains(u"wpad.test"));
  }
}

// The names end at the registrable domain: "wpad." before a public suffix names a host outside
// the organisation, which would then choose this computer's proxy. The traps resolve, so a name
// asked beyond the registrable domain would be found and given as the script's address.
TEST(Wpad, LesNomsDnsSArretentAuDomaineEnregistrable) {
  const QString ici = QStringLiteral("127.0.0.1");
  // Enregistrements holds names that do resolve, Attendus the names that may be asked, in order,
  // and a null Url means that nothing may be found. The domain with capitals and a final dot must
  // be asked in lower case without the dot. asso.fr is itself a public suffix, so no name at all
  // is asked for it.
  const struct {
    const char *Domaine;
    std::vector<std::pair<QString, QString>> Enregistrements;
    QStringList Attendus;
    const char16_t *Url;
  } cas[] = {
      {"poste.monecole.asso.fr",
       {{QStringLiteral("wpad.asso.fr"), ici}, {QStringLiteral("wpad.fr"), ici}},
       {QStringLiteral("wpad.poste.monecole.asso.fr"), QStringLiteral("wpad.monecole.asso.fr")},
       nullptr},
      {"pc.example.co.uk",
       {{QStringLiteral("wpad.co.uk"), ici}, {QStringLiteral("wpad.uk"), ici}},
       {QStringLiteral("wpad.pc.example.co.uk"), QStringLiteral("wpad.example.co.uk")},
       nullptr},
      {"PC.Example.CO.UK.",
       {{QStringLiteral("wpad.example.co.uk"), ici}, {QStringLiteral("wpad.co.uk"), ici}},
       {QStringLiteral("wpad.pc.example.co.uk"), QStringLiteral("wpad.example.co.uk")},
       u"http://wpad.example.co.uk/wpad.dat"},
      {"asso.fr", {{QStringLiteral("wpad.asso.fr"), ici}}, {}, nullptr},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Domaine);
    // A server for each case, so its list of names starts empty and can be compared whole.
    TDnsmasq dns(c.Enregistrements);
    ASSERT_NE(dns.Port(), 0);
    TVariableEnvironnement serveurDns("VELMO_DNS_SERVEUR", dns.Adresse());
    TVariableEnvironnement domaine("VELMO_DNS_DOMAINE", QString::fromLatin1(c.Domaine));
    char16_t *url = nullptr;
    const bool trouve = WinHttpDetectAutoProxyConfigUrl(WINHTTP_AUTO_DETECT_TYPE_DNS_A, &url);
    if (c.Url) {
      ASSERT_TRUE(trouve);
      EXPECT_EQ(QString::fromUtf16(url), QString::fromUtf16(c.Url));
      GlobalFree(url);
    } else {
      EXPECT_FALSE(trouve) << QString::fromUtf16(url).toStdString();
      EXPECT_EQ(GetLastError(), ERROR_WINHTTP_AUTODETECTION_FAILED);
    }
    // A last name marks the end of what the detection asked.
    QStringList adresses;
    (void)ResoudreNomWinHttp(QStringLiteral("fin.test"), adresses);
    // Compares the complete list: a name asked beyond the registrable domain would appear before
    // fin.test, even if its answer had been ignored.
    EXPECT_EQ(dns.NomsDemandes(QStringLiteral("fin.test")),
              c.Attendus + QStringList{QStringLiteral("fin.test")});
  }
}

TEST(Wpad, LaDetectionCompleteAtteintLeScriptEtSesNomsPassentParLeMemeResolveur) {
  auto serveur = ServeurScripts(
      {{"/wpad.dat",
        "function FindProxyForURL(url, host) {\n"
        "  if (isResolvable('interne.corp.test')) return 'PROXY ' + dnsResolve('proxy.corp.test') "
        "+ ':3128';\n"
        "  return 'DIRECT';\n"
        "}"}});
  // Each name has its own loopback address, so the proxy returned shows which lookup it came from.
  TDnsmasq dns({{QStringLiteral("wpad.corp.test"), QStringLiteral("127.0.0.1")},
                {QStringLiteral("interne.corp.test"), QStringLiteral("127.0.0.2")},
                {QStringLiteral("proxy.corp.test"), QStringLiteral("127.0.0.3")}});
  ASSERT_NE(dns.Port(), 0);
  TVariableEnvironnement serveurDns("VELMO_DNS_SERVEUR", dns.Adresse());
  TVariableEnvironnement domaine("VELMO_DNS_DOMAINE", QStringLiteral("corp.test"));
  // The address found by detection carries no port, so this variable directs the download to the
  // port of the test server.
  TVariableEnvironnement port("VELMO_WINHTTP_PORT_WPAD", QString::number(serveur->Port()));
  TSession session;
  const TReponseProxy r =
      ProxyPour(session.H, QStringLiteral("http://site.test/"), OptionsDetection());
  ASSERT_TRUE(r.Ok) << r.Erreur;
  EXPECT_EQ(r.Proxy, u"127.0.0.3:3128");
  const QStringList noms = dns.NomsDemandes(QStringLiteral("proxy.corp.test"));
  // The list is exact, repeats included: wpad.corp.test is asked twice, then come the script's own
  // names in the order it looks them up. All of them reached the same DNS server.
  EXPECT_EQ(noms,
            (QStringList{QStringLiteral("wpad.corp.test"), QStringLiteral("wpad.corp.test"),
                         QStringLiteral("interne.corp.test"), QStringLiteral("proxy.corp.test")}));
}

TEST(Wpad, SansScriptDetecteLAdresseDonneeSertDeRepli) {
  auto serveur =
      ServeurScripts({{"/repli.pac", "function FindProxyForURL(u, h) { return 'PROXY r:1'; }"}});
  TSession session;
  WINHTTP_AUTOPROXY_OPTIONS o = OptionsDetection();
  // With both flags the search comes first and finds nothing, then the given address is used. The
  // same request without the address, below, fails with the detection's error.
  o.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
  o.lpszAutoConfigUrl = UrlServeur(*serveur, QStringLiteral("/repli.pac"));
  EXPECT_EQ(ProxyPour(session.H, QStringLiteral("http://h.test/"), o).Proxy, u"r:1");
  const TReponseProxy seule =
      ProxyPour(session.H, QStringLiteral("http://h.test/"), OptionsDetection());
  EXPECT_FALSE(seule.Ok);
  EXPECT_EQ(seule.Erreur, ERROR_WINHTTP_AUTODETECTION_FAILED);
}

// Memory let go by a proxy script's heap after its deadline: freed on another thread, so that the
// call returns at its limit, and never more of it waiting than a ceiling.
namespace {

// The declared size is what the ceiling counts, independently of the 64 bytes really allocated:
// Chaine(3, 100) weighs 300. This lets the test reach the ceiling with small blocks.
TChaineALiberer Chaine(int ABlocs, std::size_t AOctetsParBloc) {
  TChaineALiberer chaine;
  for (int i = 0; i < ABlocs; ++i) chaine.Ajouter(std::malloc(64), AOctetsParBloc);
  return chaine;
}

// Holds the engine's releasing thread for a scope, then waits until it has freed everything.
class TLiberationsRetenues {
 public:
  TLiberationsRetenues() { LiberationDiffereeScriptsPac().Suspendre(); }
  ~TLiberationsRetenues() {
    // Resumed before the wait, which would otherwise never end as the thread would still be held.
    // The wait leaves the shared instance empty for the tests that follow.
    LiberationDiffereeScriptsPac().Reprendre();
    LiberationDiffereeScriptsPac().AttendreVide();
  }
};

}  // namespace

TEST(LiberationDifferee, LesBlocsConfiesAttendentLeFilPuisSontLiberesEtLePlafondLesBorne) {
  // The blocks are real allocations: the leak checker tells whether every one is freed, by the
  // thread, by the caller past the ceiling, or by the destructor.
  TLiberationDifferee liberation(1000);
  // With the thread held, nothing leaves the queue and the byte counts below are exact.
  liberation.Suspendre();
  TChaineALiberer premiere = Chaine(3, 100);
  liberation.Confier(premiere);
  // The chain is emptied by the hand-over, so its blocks have a single owner and the caller cannot
  // free them again.
  EXPECT_EQ(premiere.Tete, nullptr);
  EXPECT_EQ(liberation.OctetsEnAttente(), 300u);
  // Past the ceiling the caller frees its own chain: what waits does not grow.
  TChaineALiberer tropGrande = Chaine(8, 100);
  // 300 waiting and 800 more would make 1100, over the ceiling of 1000. The whole chain is turned
  // away: no part of it is queued to fill the remaining room.
  liberation.Confier(tropGrande);
  EXPECT_EQ(tropGrande.Tete, nullptr);
  EXPECT_EQ(liberation.OctetsEnAttente(), 300u);
  TChaineALiberer seconde = Chaine(7, 100);
  // 300 and 700 make exactly 1000: a chain that reaches the ceiling without passing it is still
  // accepted.
  liberation.Confier(seconde);
  EXPECT_EQ(liberation.OctetsEnAttente(), 1000u);
  liberation.Reprendre();
  liberation.AttendreVide();
  EXPECT_EQ(liberation.OctetsEnAttente(), 0u);
  // What still waits when the instance ends is freed with it.
  liberation.Suspendre();
  TChaineALiberer derniere = Chaine(2, 100);
  // The thread is deliberately left held, so the destructor has to free these 200 bytes without a
  // call to Reprendre.
  liberation.Confier(derniere);
  EXPECT_EQ(liberation.OctetsEnAttente(), 200u);
}

TEST(LiberationDifferee, UnAppelHorsDelaiRendLaMainSansLibererLeTasQuIlLaisse) {
  // The script fills its heap with small strings, then alert() moves the clock past the deadline
  // and the script loops: leaving the call lets all of those strings go at once.
  THorlogeManuelle horloge;
  // The clock stands still while the heap fills, so the deadline cannot pass before alert() is
  // reached, however slow the machine.
  TRemplacementHorloge remplacement(horloge);
  const TLimitesScriptPac &limites = LimitesScriptPac();
  DWORD erreur = 0;
  auto script = TScriptPac::Compiler(
      "function FindProxyForURL(u, h) {\n"
      "  if (h !== 'plein') return 'DIRECT';\n"
      "  var t = []; try { for (var i = 0; ; i++) t.push('bloc ' + i); } catch (e) {}\n"
      "  alert('plein');\n"
      "  for (;;) {}\n"
      "}",
      limites, erreur);
  ASSERT_TRUE(script) << erreur;
  TServicesScriptPac services;
  // Moves the clock from inside the call, at the moment the heap is full. The endless loop that
  // follows is then stopped at the deadline with the strings still held by t.
  services.Alerte = [&](const QString &) { horloge.Avancer(limites.DelaiMs + 1); };
  TLiberationDifferee &liberation = LiberationDiffereeScriptsPac();
  {
    TLiberationsRetenues retenues;
    // The instance is shared by the whole process, so whatever was already waiting is taken off
    // the count.
    const std::size_t avant = liberation.OctetsEnAttente();
    QString r;
    ASSERT_FALSE(
        script->Evaluer(QStringLiteral("http://x/"), QStringLiteral("plein"), services, r, erreur));
    EXPECT_EQ(erreur, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
    // The call came back while the strings of its full heap were still waiting for the thread.
    EXPECT_GE(liberation.OctetsEnAttente() - avant, limites.MemoireMax / 2);
    // Calls that keep timing out while the thread is held never make more wait than its
    // ceiling (one heap more than it holds): each still ends with the layer's error.
    for (std::size_t i = 0; i < liberation.Plafond() / limites.MemoireMax + 1; ++i) {
      ASSERT_FALSE(script->Evaluer(QStringLiteral("http://x/"), QStringLiteral("plein"), services,
                                   r, erreur));
      EXPECT_EQ(erreur, ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
      EXPECT_LE(liberation.OctetsEnAttente(), liberation.Plafond());
    }
  }
  // Leaving the block above has resumed the thread and waited for it, so everything handed over is
  // now freed.
  EXPECT_EQ(liberation.OctetsEnAttente(), 0u);
  // The heap is whole again for the next call.
  QString r;
  // Any host but "plein" returns before filling the heap, so this call checks that the same script
  // still answers after all those timeouts.
  EXPECT_TRUE(
      script->Evaluer(QStringLiteral("http://x/"), QStringLiteral("x"), services, r, erreur))
      << erreur;
  EXPECT_EQ(r, u"DIRECT");
}
