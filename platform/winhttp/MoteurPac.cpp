#include "platform/winhttp/MoteurPac.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <duktape.h>

#include "platform/base/Frontiere.h"
#include "platform/base/Horloge.h"
#include "platform/winhttp/AutoProxyWinHttp.h"
#include "platform/winhttp/LiberationDifferee.h"
#include "platform/winhttp/WinHttp.h"

// ---- the two hooks of the patched configuration header ------------------------------------------

namespace {
// Milliseconds between 1601-01-01 and 1970-01-01, both UTC.
constexpr int64_t Ecart1601A1970Ms = 11644473600000LL;
}  // namespace

// Scripts read the date from the process clock, so that tests move it and every script's
// weekdayRange, dateRange and timeRange follow.
extern "C" double velmo_duk_maintenant(void *) {
  return ResultatSansException(
      0.0, [] { return static_cast<double>(Horloge().HeureSystemeMs() - Ecart1601A1970Ms); });
}

struct TScriptPac::TEtat {
  duk_context *Ctx = nullptr;
  std::size_t Utilise = 0;
  std::size_t MemoireMax = 0;
  std::size_t BlocMax = 0;
  UInt64 DelaiMs = 0;
  // On the scale of TempsScript, never the tick count.
  UInt64 Echeance = std::numeric_limits<UInt64>::max();
  // Real milliseconds the current call waited for name resolutions, beyond the processor time
  // it used meanwhile.
  UInt64 AttenteResolutions = 0;
  bool DelaiDepasse = false;
  // Bytes allocated since the clock was last read by the allocator.
  std::size_t AllouesDepuisLecture = 0;
  bool Ex = false;
  const TServicesScriptPac *Services = nullptr;
  // What a host function hands back to the script. It lives here, not on the host function's
  // stack, because duktape leaves a failing call by a long jump that would skip its destructor.
  std::string Tampon;
  bool TamponNul = false;
  // The blocks the heap lets go while it is left past a deadline or destroyed: freeing tens of
  // thousands of them would keep the caller well past the limit, so another thread does it.
  TChaineALiberer ALiberer;
  bool EnDestruction = false;

  ~TEtat() {
    if (Ctx) {
      EnDestruction = true;
      duk_destroy_heap(Ctx);
    }
    LiberationDiffereeScriptsPac().Confier(ALiberer);
  }
};

namespace {
// The time a script has spent: the calling thread's processor time, which a loaded machine does
// not stretch (a script that does little is never refused for the time others took), and the
// real time its name resolutions waited, so that a script that keeps resolving names still ends.
UInt64 TempsScript(const TScriptPac::TEtat *etat) {
  return Horloge().TempsProcesseurFil() + etat->AttenteResolutions;
}
}  // namespace

// Called by the interpreter every 256 K instructions, by the regular expression executor every
// 64 K steps and by the collector before each of its runs (the patches of third_party/duktape):
// once the deadline has passed it keeps answering so, and the interpreter unwinds every catch
// block of the script. Outside a call the deadline is infinite.
extern "C" int velmo_duk_delai_depasse(void *udata) {
  auto *etat = static_cast<TScriptPac::TEtat *>(udata);
  if (!etat || etat->DelaiDepasse) return etat ? 1 : 0;
  AppelSansException(
      [&] {
        if (TempsScript(etat) >= etat->Echeance) etat->DelaiDepasse = true;
      },
      [&] { etat->DelaiDepasse = true; });
  return etat->DelaiDepasse ? 1 : 0;
}

namespace {

using TEtatScript = TScriptPac::TEtat;

// Every block carries its size in front of it, so that the heap's total is known and bounded.
constexpr std::size_t EnTete = alignof(std::max_align_t);
static_assert(EnTete >= sizeof(std::size_t) && EnTete >= sizeof(TBlocALiberer));

// Reading the clock every so many bytes allocated: the work of a script that builds texts (copies,
// fills, hashes) follows what it allocates, and between two instructions that take the interrupt
// it may copy megabytes many times over.
constexpr std::size_t OctetsEntreLectures = 256 * 1024;

// False once the deadline has passed, which the allocator learns itself after enough bytes.
bool AllocationPermise(TEtatScript *etat, std::size_t taille) {
  if (etat->DelaiDepasse) return false;
  etat->AllouesDepuisLecture += taille;
  if (etat->AllouesDepuisLecture < OctetsEntreLectures) return true;
  etat->AllouesDepuisLecture = 0;
  return velmo_duk_delai_depasse(etat) == 0;
}

// Once the deadline has passed, nothing more is allocated: the script is only left, and every
// error the engine would make on its way out (one per catch block, with its trace) is replaced
// by the engine's own preallocated one. The refused block sends the engine to its slow path,
// whose check makes the next instruction take the interrupt.
void *Allouer(void *udata, duk_size_t taille) {
  auto *etat = static_cast<TEtatScript *>(udata);
  if (taille == 0 || !AllocationPermise(etat, taille)) return nullptr;
  if (taille > etat->BlocMax || taille > etat->MemoireMax - etat->Utilise ||
      taille > etat->MemoireMax)
    return nullptr;
  auto *bloc = static_cast<char *>(std::malloc(taille + EnTete));
  if (!bloc) return nullptr;
  std::memcpy(bloc, &taille, sizeof taille);
  etat->Utilise += taille;
  return bloc + EnTete;
}

void Liberer(void *udata, void *ptr) {
  if (!ptr) return;
  auto *etat = static_cast<TEtatScript *>(udata);
  char *bloc = static_cast<char *>(ptr) - EnTete;
  std::size_t taille;
  std::memcpy(&taille, bloc, sizeof taille);
  etat->Utilise -= taille;
  if (etat->DelaiDepasse || etat->EnDestruction)
    etat->ALiberer.Ajouter(bloc, taille + EnTete);
  else
    std::free(bloc);
}

void *Reallouer(void *udata, void *ptr, duk_size_t taille) {
  if (!ptr) return Allouer(udata, taille);
  if (taille == 0) {
    Liberer(udata, ptr);
    return nullptr;
  }
  auto *etat = static_cast<TEtatScript *>(udata);
  char *bloc = static_cast<char *>(ptr) - EnTete;
  std::size_t ancienne;
  std::memcpy(&ancienne, bloc, sizeof ancienne);
  const std::size_t autres = etat->Utilise - ancienne;
  if (taille > ancienne && !AllocationPermise(etat, taille - ancienne)) return nullptr;
  if (taille > etat->BlocMax || taille > etat->MemoireMax || taille > etat->MemoireMax - autres)
    return nullptr;
  auto *nouveau = static_cast<char *>(std::realloc(bloc, taille + EnTete));
  if (!nouveau) return nullptr;
  std::memcpy(nouveau, &taille, sizeof taille);
  etat->Utilise = autres + taille;
  return nouveau + EnTete;
}

// Only reached for an error outside a protected call, which this engine never makes.
void Fatal(void *, const char *) {
  std::abort();
}

TEtatScript *Etat(duk_context *ctx) {
  duk_memory_functions f;
  duk_get_memory_functions(ctx, &f);
  return static_cast<TEtatScript *>(f.udata);
}

// The host function's result: the text left in Tampon, or null.
duk_ret_t PousserTampon(duk_context *ctx, TEtatScript *etat) {
  if (etat->TamponNul)
    duk_push_null(ctx);
  else
    duk_push_lstring(ctx, etat->Tampon.data(), etat->Tampon.size());
  return 1;
}

// Fills Tampon; nothing here may throw past it, nor long-jump while its locals live.
template <class Corps>
void RemplirTampon(TEtatScript *etat, Corps &&corps) noexcept {
  AppelSansException(
      [&] {
        etat->TamponNul = false;
        etat->Tampon.clear();
        corps();
      },
      [&] {
        etat->TamponNul = true;
        etat->Tampon.clear();
      });
}

QStringList ResoudreDansScript(TEtatScript *etat, const char *nom) {
  QStringList adresses;
  if (!etat->Services || !etat->Services->Resoudre) return adresses;
  THorloge &h = Horloge();
  const UInt64 tick = h.TickCount(), travail = h.TempsProcesseurFil();
  const bool resolu = etat->Services->Resoudre(QString::fromUtf8(nom), adresses);
  const UInt64 reel = h.TickCount() - tick, utilise = h.TempsProcesseurFil() - travail;
  if (reel > utilise) etat->AttenteResolutions += reel - utilise;
  if (!resolu) adresses.clear();
  return adresses;
}

QStringList AdressesPoste(TEtatScript *etat) {
  QStringList r;
  if (etat->Services && etat->Services->AdressesPoste) r = etat->Services->AdressesPoste();
  if (r.isEmpty()) r << QStringLiteral("127.0.0.1");
  return r;
}

bool EstIpv4(const QString &a) {
  return !a.contains(u':');
}

duk_ret_t DnsResolve(duk_context *ctx) {
  const char *nom = duk_safe_to_string(ctx, 0);
  TEtatScript *etat = Etat(ctx);
  RemplirTampon(etat, [&] {
    etat->TamponNul = true;
    for (const QString &a : ResoudreDansScript(etat, nom))
      if (EstIpv4(a)) {
        etat->Tampon = a.toStdString();
        etat->TamponNul = false;
        break;
      }
  });
  return PousserTampon(ctx, etat);
}

duk_ret_t DnsResolveEx(duk_context *ctx) {
  const char *nom = duk_safe_to_string(ctx, 0);
  TEtatScript *etat = Etat(ctx);
  RemplirTampon(etat,
                [&] { etat->Tampon = ResoudreDansScript(etat, nom).join(u';').toStdString(); });
  return PousserTampon(ctx, etat);
}

duk_ret_t MyIpAddress(duk_context *ctx) {
  TEtatScript *etat = Etat(ctx);
  RemplirTampon(etat, [&] {
    etat->Tampon = "127.0.0.1";
    for (const QString &a : AdressesPoste(etat))
      if (EstIpv4(a)) {
        etat->Tampon = a.toStdString();
        break;
      }
  });
  return PousserTampon(ctx, etat);
}

duk_ret_t MyIpAddressEx(duk_context *ctx) {
  TEtatScript *etat = Etat(ctx);
  RemplirTampon(etat, [&] { etat->Tampon = AdressesPoste(etat).join(u';').toStdString(); });
  return PousserTampon(ctx, etat);
}

duk_ret_t Alert(duk_context *ctx) {
  const char *texte = duk_safe_to_string(ctx, 0);
  TEtatScript *etat = Etat(ctx);
  RemplirTampon(etat, [&] {
    if (etat->Services && etat->Services->Alerte) etat->Services->Alerte(QString::fromUtf8(texte));
  });
  return 0;
}

duk_ret_t ShExpMatch(duk_context *ctx) {
  const char *texte = duk_safe_to_string(ctx, 0);
  const char *motif = duk_safe_to_string(ctx, 1);
  TEtatScript *etat = Etat(ctx);
  bool resultat = false;
  RemplirTampon(etat, [&] {
    resultat = CorrespondMotifShell(QString::fromUtf8(texte), QString::fromUtf8(motif));
  });
  duk_push_boolean(ctx, resultat);
  return 1;
}

// The standard helper functions that need no host service.
constexpr char UtilitairesPac[] = R"js(
function isPlainHostName(h) { return String(h).indexOf('.') < 0; }
function dnsDomainIs(h, d) {
  h = String(h).toLowerCase(); d = String(d).toLowerCase();
  return h.length >= d.length && h.substring(h.length - d.length) === d;
}
function localHostOrDomainIs(h, hd) {
  h = String(h).toLowerCase(); hd = String(hd).toLowerCase();
  return h === hd || (h.indexOf('.') < 0 && hd.indexOf(h + '.') === 0);
}
function isResolvable(h) { return dnsResolve(h) !== null; }
function isResolvableEx(h) { return dnsResolveEx(h) !== ''; }
function dnsDomainLevels(h) { return String(h).split('.').length - 1; }
function __ipv4(a) {
  var m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(String(a));
  if (!m) return null;
  var n = 0;
  for (var i = 1; i < 5; i++) { var v = +m[i]; if (v > 255) return null; n = n * 256 + v; }
  return n;
}
function isInNet(h, reseau, masque) {
  var a = __ipv4(h);
  if (a === null) { var r = dnsResolve(h); if (r === null) return false; a = __ipv4(r); }
  var p = __ipv4(reseau), m = __ipv4(masque);
  if (a === null || p === null || m === null) return false;
  return ((a & m) >>> 0) === ((p & m) >>> 0);
}
function isInNetEx(h, prefixe) {
  var parts = String(prefixe).split('/');
  var p = __ipv4(parts[0]), bits = +parts[1];
  if (p === null || !(bits >= 0 && bits <= 32)) return false;
  var a = __ipv4(h);
  if (a === null) { var r = dnsResolve(h); if (r === null) return false; a = __ipv4(r); }
  if (a === null) return false;
  var m = bits === 0 ? 0 : (0xFFFFFFFF << (32 - bits)) >>> 0;
  return ((a & m) >>> 0) === ((p & m) >>> 0);
}
function sortIpAddressList(l) {
  var t = String(l).split(';');
  t.sort(function (x, y) {
    var a = __ipv4(x), b = __ipv4(y);
    if (a === null || b === null) return a === null ? (b === null ? 0 : 1) : -1;
    return a - b;
  });
  return t.join(';');
}
function getClientVersion() { return '1.0'; }
var __jours = ['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
var __mois = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
function __args(a) {
  var t = Array.prototype.slice.call(a), gmt = false;
  if (t.length > 0 && String(t[t.length - 1]).toUpperCase() === 'GMT') { gmt = true; t.pop(); }
  return { t: t, gmt: gmt, d: new Date() };
}
function __entre(v, a, b) { return a <= b ? (v >= a && v <= b) : (v >= a || v <= b); }
function weekdayRange() {
  var x = __args(arguments), j = x.gmt ? x.d.getUTCDay() : x.d.getDay();
  var a = __jours.indexOf(String(x.t[0]).toUpperCase());
  var b = x.t.length > 1 ? __jours.indexOf(String(x.t[1]).toUpperCase()) : a;
  return a >= 0 && b >= 0 && __entre(j, a, b);
}
function timeRange() {
  var x = __args(arguments), t = x.t, d = x.d;
  var h = x.gmt ? d.getUTCHours() : d.getHours();
  var mi = x.gmt ? d.getUTCMinutes() : d.getMinutes();
  var s = x.gmt ? d.getUTCSeconds() : d.getSeconds();
  if (t.length === 1) return h === +t[0];
  if (t.length === 2) return +t[0] <= +t[1] ? (h >= +t[0] && h < +t[1]) : (h >= +t[0] || h < +t[1]);
  var n = h * 3600 + mi * 60 + s, a, b;
  if (t.length === 4) { a = t[0] * 3600 + t[1] * 60; b = t[2] * 3600 + t[3] * 60 + 59; }
  else if (t.length === 6) { a = t[0] * 3600 + t[1] * 60 + +t[2]; b = t[3] * 3600 + t[4] * 60 + +t[5]; }
  else return false;
  return __entre(n, a, b);
}
function dateRange() {
  var x = __args(arguments), t = x.t, d = x.d;
  var maintenant = { j: x.gmt ? d.getUTCDate() : d.getDate(),
                     m: x.gmt ? d.getUTCMonth() : d.getMonth(),
                     a: x.gmt ? d.getUTCFullYear() : d.getFullYear() };
  function champ(v) {
    var m = __mois.indexOf(String(v).toUpperCase());
    if (m >= 0) return { k: 'm', v: m };
    v = +v;
    if (!(v >= 1)) return null;
    return v <= 31 ? { k: 'j', v: v } : { k: 'a', v: v };
  }
  function cle(champs, valeurs) {
    var c = 0, poids = { a: 10000, m: 100, j: 1 };
    for (var i = 0; i < champs.length; i++) c += poids[champs[i].k] * valeurs[champs[i].k];
    return c;
  }
  function valeurs(champs) { var v = {}; for (var i = 0; i < champs.length; i++) v[champs[i].k] = champs[i].v; return v; }
  var c = [];
  for (var i = 0; i < t.length; i++) { var f = champ(t[i]); if (!f) return false; c.push(f); }
  if (c.length === 0) return false;
  if (c.length % 2 === 1) return cle(c, maintenant) === cle(c, valeurs(c));
  var debut = c.slice(0, c.length / 2), fin = c.slice(c.length / 2);
  for (var k = 0; k < debut.length; k++) if (debut[k].k !== fin[k].k) return false;
  return __entre(cle(debut, maintenant), cle(debut, valeurs(debut)), cle(fin, valeurs(fin)));
}
)js";

struct TFonctionHote {
  const char *Nom;
  duk_c_function Fonction;
  duk_idx_t NbArgs;
};
constexpr TFonctionHote FonctionsHote[] = {
    {"dnsResolve", DnsResolve, 1},
    {"dnsResolveEx", DnsResolveEx, 1},
    {"myIpAddress", MyIpAddress, 0},
    {"myIpAddressEx", MyIpAddressEx, 0},
    {"alert", Alert, 1},
    {"shExpMatch", ShExpMatch, 2},
};

// Opens the deadline of one call of the script.
void OuvrirDelai(TEtatScript *etat) {
  etat->DelaiDepasse = false;
  etat->AllouesDepuisLecture = 0;
  etat->AttenteResolutions = 0;
  const UInt64 maintenant = TempsScript(etat);
  etat->Echeance = etat->DelaiMs >= std::numeric_limits<UInt64>::max() - maintenant
                       ? std::numeric_limits<UInt64>::max()
                       : maintenant + etat->DelaiMs;
}

// Closes it, true when the call ended in time. The collector asks the check outside calls too
// (while a result is popped, or the heap destroyed): it must then answer no, or it would refuse
// memory to the engine's own housekeeping.
bool FermerDelai(TEtatScript *etat) {
  const bool aTemps = !etat->DelaiDepasse;
  etat->Echeance = std::numeric_limits<UInt64>::max();
  etat->DelaiDepasse = false;
  LiberationDiffereeScriptsPac().Confier(etat->ALiberer);
  return aTemps;
}

// Runs code in the heap under the deadline; true when it ran without error.
bool EvaluerSousDelai(TEtatScript *etat, const char *code, std::size_t longueur) {
  OuvrirDelai(etat);
  const bool ok = duk_peval_lstring_noresult(etat->Ctx, code, longueur) == 0;
  return FermerDelai(etat) && ok;
}

bool FonctionGlobale(duk_context *ctx, const char *nom) {
  duk_get_global_string(ctx, nom);
  const bool r = duk_is_function(ctx, -1);
  duk_pop(ctx);
  return r;
}

}  // namespace

const TLimitesScriptPac &LimitesScriptPac() {
  static const TLimitesScriptPac limites;
  return limites;
}

TScriptPac::TScriptPac(std::unique_ptr<TEtat> AEtat) : FEtat(std::move(AEtat)) {}
TScriptPac::~TScriptPac() = default;

bool TScriptPac::EstEx() const {
  return FEtat->Ex;
}

std::unique_ptr<TScriptPac> TScriptPac::Compiler(const QByteArray &ASource,
                                                 const TLimitesScriptPac &ALimites,
                                                 DWORD &AErreur) {
  AErreur = ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
  if (ASource.size() > ALimites.TailleMax) return nullptr;
  auto etat = std::make_unique<TEtat>();
  etat->MemoireMax = ALimites.MemoireMax;
  etat->BlocMax = ALimites.BlocMax;
  etat->DelaiMs = ALimites.DelaiMs;
  etat->Ctx = duk_create_heap(Allouer, Reallouer, Liberer, etat.get(), Fatal);
  if (!etat->Ctx) return nullptr;
  duk_context *ctx = etat->Ctx;
  for (const TFonctionHote &f : FonctionsHote) {
    duk_push_c_function(ctx, f.Fonction, f.NbArgs);
    duk_put_global_string(ctx, f.Nom);
  }
  // The engine's own object gives finalizers (run by the collector, even while the heap is
  // destroyed, outside any deadline) and coroutines: a proxy script needs neither.
  duk_push_global_object(ctx);
  const bool sansObjetMoteur = duk_del_prop_string(ctx, -1, "Duktape");
  duk_pop(ctx);
  if (!sansObjetMoteur) return nullptr;
  if (!EvaluerSousDelai(etat.get(), UtilitairesPac, sizeof UtilitairesPac - 1)) return nullptr;
  if (!EvaluerSousDelai(etat.get(), ASource.constData(), static_cast<std::size_t>(ASource.size())))
    return nullptr;
  etat->Ex = FonctionGlobale(ctx, "FindProxyForURLEx");
  if (!etat->Ex && !FonctionGlobale(ctx, "FindProxyForURL")) return nullptr;
  AErreur = 0;
  return std::unique_ptr<TScriptPac>(new TScriptPac(std::move(etat)));
}

bool TScriptPac::Evaluer(const QString &AUrl, const QString &AHote,
                         const TServicesScriptPac &AServices, QString &AResultat, DWORD &AErreur) {
  AErreur = ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
  TEtat *etat = FEtat.get();
  duk_context *ctx = etat->Ctx;
  const QByteArray url = AUrl.toUtf8(), hote = AHote.toUtf8();
  etat->Services = &AServices;
  OuvrirDelai(etat);
  duk_get_global_string(ctx, etat->Ex ? "FindProxyForURLEx" : "FindProxyForURL");
  duk_push_lstring(ctx, url.constData(), static_cast<duk_size_t>(url.size()));
  duk_push_lstring(ctx, hote.constData(), static_cast<duk_size_t>(hote.size()));
  const bool appelOk = duk_pcall(ctx, 2) == DUK_EXEC_SUCCESS;
  const bool aTemps = FermerDelai(etat);
  etat->Services = nullptr;
  bool ok = appelOk && aTemps && duk_is_string(ctx, -1);
  if (ok) {
    duk_size_t longueur = 0;
    const char *texte = duk_get_lstring(ctx, -1, &longueur);
    AResultat = QString::fromUtf8(texte, static_cast<qsizetype>(longueur));
    AErreur = 0;
  }
  duk_pop(ctx);
  return ok;
}

bool InterpreterReponsePac(const QString &AReponse, QString &AProxies) {
  QStringList proxies;
  bool utilisable = false;
  for (const QString &brute : AReponse.split(u';', Qt::SkipEmptyParts)) {
    const QStringList mots = brute.simplified().split(u' ', Qt::SkipEmptyParts);
    if (mots.isEmpty()) continue;
    const QString genre = mots[0].toUpper();
    if (genre == u"DIRECT") {
      utilisable = true;
      break;
    }
    if ((genre == u"PROXY" || genre == u"HTTP" || genre == u"HTTPS") && mots.size() >= 2) {
      proxies << mots[1];
      utilisable = true;
    }
  }
  AProxies = proxies.join(u';');
  return utilisable;
}

bool CorrespondMotifShell(const QString &ATexte, const QString &AMotif) {
  // The usual linear match with one back-track point (the last "*").
  qsizetype t = 0, m = 0, etoile = -1, reprise = 0;
  while (t < ATexte.size()) {
    if (m < AMotif.size() && (AMotif[m] == u'?' || AMotif[m] == ATexte[t])) {
      ++t;
      ++m;
    } else if (m < AMotif.size() && AMotif[m] == u'*') {
      etoile = m++;
      reprise = t;
    } else if (etoile >= 0) {
      m = etoile + 1;
      t = ++reprise;
    } else {
      return false;
    }
  }
  while (m < AMotif.size() && AMotif[m] == u'*') ++m;
  return m == AMotif.size();
}
