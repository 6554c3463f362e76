// Proxy auto-configuration scripts (downloaded from the network) compiled and run by the WinHTTP
// layer's engine, under the layer's limits (2 s a call, 8 MiB of heap).
// Properties: a script is either refused with 12166 or compiled; a compiled script answers every
// call with a text or with 12166, never anything else; neither the compilation nor any call
// outlives the time limit by more than a tenth, whatever the script does (regular expressions,
// loops, recursion, strings that fill the heap); and the layer's reading of that answer is
// stable (the proxies it finds, written back as "PROXY" entries, are read back the same).
#include <chrono>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/winhttp/AutoProxyWinHttp.h"
#include "platform/winhttp/MoteurPac.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  // The layer's own heap and time (the time a caller waits is what matters); shorter texts.
  TLimitesScriptPac limites = LimitesScriptPac();
  limites.TailleMax = 64 * 1024;
  // The real clock: what is checked is the time a caller of the layer waits.
  const auto mesurer = [&](auto &&appel) {
    const auto debut = std::chrono::steady_clock::now();
    appel();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - debut)
                        .count();
    fuzz::Verifier(static_cast<UInt64>(ms) <= limites.DelaiMs + limites.DelaiMs / 10,
                   "dans le délai plus un dixième", QString::number(ms) + QStringLiteral(" ms"));
    return static_cast<UInt64>(ms);
  };
  DWORD erreur = 0;
  std::unique_ptr<TScriptPac> script;
  mesurer([&] { script = TScriptPac::Compiler(fuzz::Octets(donnees, taille), limites, erreur); });
  if (!script) {
    fuzz::Verifier(erreur == ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT, "refus en 12166",
                   QString::number(erreur));
    return 0;
  }
  TServicesScriptPac services;
  services.Resoudre = [](const QString &nom, QStringList &adresses) {
    if (nom != u"connu.test") return false;
    adresses = {QStringLiteral("10.0.0.1")};
    return true;
  };
  for (const char *hote : {"www.exemple.test", "connu.test", "10.1.2.3"}) {
    QString reponse;
    bool ok = false;
    const UInt64 duree = mesurer([&] {
      ok = script->Evaluer(
          QStringLiteral("http://") + QLatin1String(hote) + QStringLiteral("/chemin?q=1"),
          QString::fromLatin1(hote), services, reponse, erreur);
    });
    fuzz::Verifier(ok == (erreur == 0), "succès sans erreur");
    fuzz::Verifier(ok || erreur == ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT, "échec en 12166",
                   QString::number(erreur));
    // A script that used its whole time once would most likely do so again: the next inputs
    // are worth more than two more waits.
    if (duree >= limites.DelaiMs) break;
    if (!ok) continue;
    QString proxies;
    if (!InterpreterReponsePac(reponse, proxies) || proxies.isEmpty()) continue;
    QString relus;
    const QStringList liste = proxies.split(u';');
    fuzz::Verifier(InterpreterReponsePac(QStringLiteral("PROXY ") + liste.join(u"; PROXY "), relus),
                   "relecture");
    fuzz::Verifier(relus == proxies, "relecture identique", proxies + u'|' + relus);
  }
  return 0;
}
