// The automatic proxy's script engine: a proxy auto-configuration script of 40 rules, compiled
// once, asked for the proxies of one address at a time, against a hand-written C++ function of
// the same rules; and the compilation of that script. The figures read: microseconds per
// address of the script (target: under 100 µs) and its ratio to the C++ function.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "bench/Cibles.h"

#include "platform/winhttp/MoteurPac.h"

namespace {

// One conditional per rule, tested in order until the first match returns. The plain-name test,
// the 10 + 10 + 10 + 5 + 3 generated ones and the final default make the 40 rules. Regles must
// mirror any change here, in wording and in order, since BM_ScriptParAdresse compares the two
// results as exact strings.
QByteArray Script() {
  QByteArray s =
      "function FindProxyForURL(url, host) {\n"
      "  if (isPlainHostName(host)) return 'DIRECT';\n";
  for (int i = 0; i < 10; ++i)
    s += "  if (dnsDomainIs(host, '.intra" + QByteArray::number(i) + ".test')) return 'DIRECT';\n";
  for (int i = 0; i < 10; ++i)
    s += "  if (shExpMatch(host, '*.cdn" + QByteArray::number(i) +
         ".test')) return 'PROXY cdn:3128';\n";
  for (int i = 0; i < 10; ++i)
    s += "  if (host == 'app" + QByteArray::number(i) + ".test') return 'PROXY app:8080';\n";
  for (int i = 0; i < 5; ++i)
    s += "  if (shExpMatch(url, 'http://*.media.test/video" + QByteArray::number(i) +
         "/*')) return 'PROXY media:8080; DIRECT';\n";
  for (int i = 0; i < 3; ++i)
    s += "  if (isInNet(host, '10." + QByteArray::number(i) +
         ".0.0', '255.255.0.0')) return 'DIRECT';\n";
  s += "  return 'PROXY defaut:3128; PROXY secours:3128';\n}\n";
  return s;
}

bool FinitPar(const QString &hote, const QString &suffixe) {
  return hote.endsWith(suffixe, Qt::CaseInsensitive);
}

// The same 40 rules, written by hand.
QString Regles(const QString &url, const QString &hote) {
  if (!hote.contains(u'.')) return QStringLiteral("DIRECT");
  // The compared text is formatted again on each pass, so that cost is part of the C++ function's
  // time.
  for (int i = 0; i < 10; ++i)
    if (FinitPar(hote, QStringLiteral(".intra%1.test").arg(i))) return QStringLiteral("DIRECT");
  for (int i = 0; i < 10; ++i)
    if (CorrespondMotifShell(hote, QStringLiteral("*.cdn%1.test").arg(i)))
      return QStringLiteral("PROXY cdn:3128");
  for (int i = 0; i < 10; ++i)
    if (hote == QStringLiteral("app%1.test").arg(i)) return QStringLiteral("PROXY app:8080");
  for (int i = 0; i < 5; ++i)
    if (CorrespondMotifShell(url, QStringLiteral("http://*.media.test/video%1/*").arg(i)))
      return QStringLiteral("PROXY media:8080; DIRECT");
  const QStringList octets = hote.split(u'.');
  // Only a literal IPv4 address can reach the network rules below; a name is never resolved. A
  // part that is not a number, or exceeds 255, clears the flag for good, whatever adresse then
  // holds.
  bool ipv4 = octets.size() == 4;
  quint32 adresse = 0;
  for (const QString &o : octets) {
    bool ok = false;
    const uint v = o.toUInt(&ok);
    ipv4 = ipv4 && ok && v <= 255;
    adresse = (adresse << 8) | (v & 0xFF);
  }
  if (ipv4)
    for (quint32 i = 0; i < 3; ++i)
      if ((adresse & 0xFFFF0000u) == ((10u << 24) | (i << 16))) return QStringLiteral("DIRECT");
  return QStringLiteral("PROXY defaut:3128; PROXY secours:3128");
}

struct TAdresse {
  QString Url, Hote;
};

const std::vector<TAdresse> &Adresses() {
  static const std::vector<TAdresse> adresses = [] {
    std::vector<TAdresse> r;
    // The mix reaches each family of rules, and four addresses fall through to the default after
    // failing every test.
    for (const char *u :
         {"http://intranet/", "https://www.intra7.test/a", "http://img.cdn3.test/x.png",
          "https://app5.test/login", "http://tv.media.test/video4/clip.mp4", "http://10.2.3.4/",
          "https://www.exemple.test/", "http://autre.test/page", "https://app9.test/",
          "http://a.b.cdn9.test/", "http://10.7.0.1/", "https://site.test/chemin/long?x=1"}) {
      const QString url = QString::fromLatin1(u);
      const qsizetype debut = url.indexOf(QLatin1String("//")) + 2;
      const qsizetype fin = url.indexOf(u'/', debut);
      r.push_back({url, url.mid(debut, fin - debut)});
    }
    return r;
  }();
  return adresses;
}

void BM_CompilationScript(benchmark::State &state) {
  // Built before the loop, so that only the compilation is timed, not the assembly of the text.
  const QByteArray source = Script();
  for (auto _ : state) {
    DWORD erreur = 0;
    auto script = TScriptPac::Compiler(source, LimitesScriptPac(), erreur);
    if (!script) state.SkipWithError("compilation");
    benchmark::DoNotOptimize(script);
  }
}
BENCHMARK(BM_CompilationScript)->Unit(benchmark::kMicrosecond);

void BM_ScriptParAdresse(benchmark::State &state) {
  DWORD erreur = 0;
  auto script = TScriptPac::Compiler(Script(), LimitesScriptPac(), erreur);
  const TServicesScriptPac services;
  QString r;
  // The two agree on every address (checked outside the timings).
  for (const TAdresse &a : Adresses())
    if (!script || !script->Evaluer(a.Url, a.Hote, services, r, erreur) ||
        r != Regles(a.Url, a.Hote)) {
      // Returning before the loop leaves no timing for a script that disagrees with its reference.
      state.SkipWithError("le script et la fonction ne s'accordent pas");
      return;
    }
  // Cycles through the addresses in the same order as BM_FonctionCppParAdresse, so both figures
  // average the same mix and their ratio is meaningful.
  size_t i = 0;
  for (auto _ : state) {
    const TAdresse &a = Adresses()[i++ % Adresses().size()];
    if (!script->Evaluer(a.Url, a.Hote, services, r, erreur)) state.SkipWithError("évaluation");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ScriptParAdresse)->Unit(benchmark::kMicrosecond);

void BM_FonctionCppParAdresse(benchmark::State &state) {
  size_t i = 0;
  for (auto _ : state) {
    const TAdresse &a = Adresses()[i++ % Adresses().size()];
    QString r = Regles(a.Url, a.Hote);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FonctionCppParAdresse)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// Runs during static initialisation to declare the target in seconds (100e-6 is 100 µs); the comma
// operator drops the call's result and yields the 0 stored.
[[maybe_unused]] const int GCibles = (cibles::Valeur({"BM_ScriptParAdresse"}, 100e-6), 0);
}  // namespace
