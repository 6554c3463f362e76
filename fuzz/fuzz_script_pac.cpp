// Proxy auto-configuration scripts (downloaded from the network) compiled and run by the WinHTTP
// layer's engine, with small limits so that a looping or greedy input ends quickly.
// Properties: a script is either refused with 12166 or compiled; a compiled script answers every
// call with a text or with 12166, never anything else; and the layer's reading of that answer
// is stable (the proxies it finds, written back as "PROXY" entries, are read back the same).
#include "fuzz/EnvironnementFuzz.h"
#include "platform/winhttp/AutoProxyWinHttp.h"
#include "platform/winhttp/MoteurPac.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TLimitesScriptPac limites;
  limites.TailleMax = 64 * 1024;
  limites.MemoireMax = 8 * 1024 * 1024;
  limites.DelaiMs = 200;
  DWORD erreur = 0;
  auto script = TScriptPac::Compiler(fuzz::Octets(donnees, taille), limites, erreur);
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
    const bool ok = script->Evaluer(
        QStringLiteral("http://") + QLatin1String(hote) + QStringLiteral("/chemin?q=1"),
        QString::fromLatin1(hote), services, reponse, erreur);
    fuzz::Verifier(ok == (erreur == 0), "succès sans erreur");
    fuzz::Verifier(ok || erreur == ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT, "échec en 12166",
                   QString::number(erreur));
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
