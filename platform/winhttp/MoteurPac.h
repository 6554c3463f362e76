// The proxy auto-configuration script engine of the WinHTTP layer: a script compiled once into a
// duktape heap of its own, with the standard PAC helper functions, then asked for the proxies of
// one address at a time. Scripts come from the network and are untrusted: their size, the memory
// of their heap and the time of each call are bounded, and any breach or fault answers 12166.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/base/Types.h"

struct TLimitesScriptPac {
  // Bytes of script text.
  qsizetype TailleMax = 1024 * 1024;
  // Bytes of the script's heap (its code, objects and strings): a script of the longest text
  // compiles in under 3 MiB. The time a script spends past its deadline grows with this (the
  // objects freed on the way out), and so does the work of one instruction with the next.
  std::size_t MemoireMax = 8 * 1024 * 1024;
  // Bytes of one block of that heap (the longest string, array or code): an instruction that
  // fills or copies one runs between two readings of the clock.
  std::size_t BlocMax = 2 * 1024 * 1024;
  // Milliseconds for the compilation and for each call, of the calling thread's processor time
  // (THorloge::TempsProcesseurFil) and of the real time the script's name resolutions wait.
  UInt64 DelaiMs = 2000;
};

// The limits of the layer's scripts.
const TLimitesScriptPac &LimitesScriptPac();

// How the script's host functions reach the outside world: name resolution and the traces of
// alert(). Both may be empty (no name resolves, alert goes nowhere).
struct TServicesScriptPac {
  // The addresses of a name (IPv4 first), or false when it does not resolve.
  std::function<bool(const QString &ANom, QStringList &AAdresses)> Resoudre;
  std::function<void(const QString &ATexte)> Alerte;
  // The computer's own addresses (myIpAddress); 127.0.0.1 when empty.
  std::function<QStringList()> AdressesPoste;
};

class TScriptPac {
 public:
  ~TScriptPac();
  TScriptPac(const TScriptPac &) = delete;
  TScriptPac &operator=(const TScriptPac &) = delete;

  // Null with AErreur = 12166 when the text is too long, does not compile, runs out of memory or
  // time at its top level, or defines neither FindProxyForURLEx nor FindProxyForURL.
  static std::unique_ptr<TScriptPac> Compiler(const QByteArray &ASource,
                                              const TLimitesScriptPac &ALimites, DWORD &AErreur);

  // The text the script answers for this address and host (FindProxyForURLEx when the script
  // defines it, as WinHTTP prefers it, else FindProxyForURL). False with 12166 when the call
  // fails, runs out of memory or of time, or answers something other than a string. One call at
  // a time per script.
  bool Evaluer(const QString &AUrl, const QString &AHote, const TServicesScriptPac &AServices,
               QString &AResultat, DWORD &AErreur);

  bool EstEx() const;

  // The engine's own state (its heap and limits), reached by the engine's C hooks.
  struct TEtat;

 private:
  explicit TScriptPac(std::unique_ptr<TEtat> AEtat);
  std::unique_ptr<TEtat> FEtat;
};

// The answer of a script in WinHTTP's shape: the proxies of the "PROXY" and "HTTPS" entries, in
// order, joined with ";" ("PROXY a:1; PROXY b:2" gives "a:1;b:2"), stopping at the first
// "DIRECT". True with an empty list when DIRECT comes first; false when the answer holds no
// usable entry at all.
bool InterpreterReponsePac(const QString &AReponse, QString &AProxies);

// shExpMatch: "*" any run, "?" one character, everything else literal.
bool CorrespondMotifShell(const QString &ATexte, const QString &AMotif);
