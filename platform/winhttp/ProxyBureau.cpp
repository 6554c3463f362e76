/*
 * Gathers the user's proxy settings from GNOME, KDE or the environment and hands them out in
 * WinHTTP's form. The readers run in that order on one TReglages: a reader that returns false has
 * written nothing to it and passes the turn, and the first that returns true ends the search, even
 * if it found no proxy. Small helpers bring the sources' different spellings to the same
 * "http=host:port" and ";" lists. GNOME's settings may be opened only after SchemaInstalle has
 * answered true, which also proves that GIO's functions were found.
 */
#include "platform/winhttp/ProxyBureau.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <memory>
#include <type_traits>

#include <QFile>
#include <QMap>
#include <QUrl>

#include "platform/base/ErreursSysteme.h"

namespace {

// Detection and UrlScript are never both set: detection is what automatic mode means when no
// script is named. Proxy and Contournement stay empty in automatic mode.
struct TReglages {
  bool Detection = false;
  QString UrlScript;
  QString Proxy;
  QString Contournement;
};

// An unset variable and one holding only blanks both read as empty, so callers need a single test.
QString Env(const char *ANom) {
  return QString::fromLocal8Bit(qgetenv(ANom)).trimmed();
}

// "host:port" from "scheme://user@host:port/", "host:port" or KDE's "host port".
QString HotePort(QString ATexte) {
  ATexte = ATexte.trimmed();
  if (ATexte.isEmpty()) return {};
  const qsizetype espace = ATexte.lastIndexOf(u' ');
  if (espace > 0) ATexte = ATexte.left(espace).trimmed() + u':' + ATexte.mid(espace + 1).trimmed();
  // Without a scheme, QUrl would take the host in "proxy.example:8080" for one. The scheme
  // supplied here is dropped again from the result.
  if (!ATexte.contains(u"://")) ATexte = QStringLiteral("http://") + ATexte;
  const QUrl url(ATexte);
  if (!url.isValid() || url.host().isEmpty()) return {};
  // QUrl gives an IPv6 host without its brackets. They are put back, or the port could not be told
  // from the address: "::1" with 3128 gives "[::1]:3128".
  const QString hote = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
  return url.port() > 0 ? hote + u':' + QString::number(url.port()) : hote;
}

// With "a:8080" and an empty AHttps the result is "http=a:8080"; with both empty it is empty,
// which LireEnvironnement takes as no proxy found.
QString ListeProxies(const QString &AHttp, const QString &AHttps) {
  QStringList r;
  if (!AHttp.isEmpty()) r << QStringLiteral("http=") + AHttp;
  if (!AHttps.isEmpty()) r << QStringLiteral("https=") + AHttps;
  return r.join(u';');
}

// Blank items are dropped and the others trimmed: " a , ,b" split at "," gives "a;b".
QString ListeContournement(const QString &ATexte, QChar ASeparateur) {
  QStringList r;
  const QStringList morceaux = ATexte.split(ASeparateur, Qt::SkipEmptyParts);
  for (const QString &m : morceaux)
    if (!m.trimmed().isEmpty()) r << m.trimmed();
  return r.join(u';');
}

// ---- GNOME ---------------------------------------------------------------------------------

// GIO loaded at its first use instead of at the program's start: linked as a needed library it
// brings half a dozen others (GObject, GModule, libmount, libblkid, SELinux...), mapped and
// relocated before main in every process, though the desktop's proxy settings are read only
// with a first request's proxy. The functions are reached through the library's handle, never
// defined here under their own names: Qt calls GLib's g_free itself, and a definition in the
// program would stand in for it everywhere. A library that cannot be loaded reads as GNOME's
// schema not being installed.
struct TFonctionsGio {
  // decltype takes only the types from GIO's headers, so each pointer has the exact signature
  // without the program needing the library at link time.
  decltype(&::g_settings_schema_source_get_default) SourceParDefaut = nullptr;
  decltype(&::g_settings_schema_source_lookup) ChercherSchema = nullptr;
  decltype(&::g_settings_schema_unref) LibererSchema = nullptr;
  decltype(&::g_settings_new) NouveauxReglages = nullptr;
  decltype(&::g_settings_get_string) LireChaine = nullptr;
  decltype(&::g_settings_get_int) LireEntier = nullptr;
  decltype(&::g_settings_get_strv) LireChaines = nullptr;
  decltype(&::g_object_unref) LibererObjet = nullptr;
  decltype(&::g_free) Liberer = nullptr;
  decltype(&::g_strfreev) LibererChaines = nullptr;
  // Must be tested before a call through any pointer above: some may be null while it is false.
  bool Presentes = false;
};

// All or nothing; never unloaded (GIO keeps its types registered for the process's life).
const TFonctionsGio &Gio() {
  // The static is initialised once, even when several threads arrive together. A failed load is
  // kept too, and not tried again.
  static const TFonctionsGio fonctions = [] {
    TFonctionsGio f;
    void *bibliotheque = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!bibliotheque) return f;
    bool complet = true;
    auto trouver = [&](auto &pointeur, const char *nom) {
      // dlsym on this handle also searches the libraries GIO depends on, which is how GLib's
      // g_free and GObject's g_object_unref are found.
      pointeur =
          reinterpret_cast<std::remove_reference_t<decltype(pointeur)>>(dlsym(bibliotheque, nom));
      complet = complet && pointeur;
    };
    trouver(f.SourceParDefaut, "g_settings_schema_source_get_default");
    trouver(f.ChercherSchema, "g_settings_schema_source_lookup");
    trouver(f.LibererSchema, "g_settings_schema_unref");
    trouver(f.NouveauxReglages, "g_settings_new");
    trouver(f.LireChaine, "g_settings_get_string");
    trouver(f.LireEntier, "g_settings_get_int");
    trouver(f.LireChaines, "g_settings_get_strv");
    trouver(f.LibererObjet, "g_object_unref");
    trouver(f.Liberer, "g_free");
    trouver(f.LibererChaines, "g_strfreev");
    f.Presentes = complet;
    return f;
  }();
  return fonctions;
}

// Relies on GIO being loaded, which holds because a PSettings is only made after SchemaInstalle
// succeeded.
struct TLibererGObject {
  void operator()(gpointer p) const { Gio().LibererObjet(p); }
};
using PSettings = std::unique_ptr<GSettings, TLibererGObject>;

// The source belongs to GIO and is not released, while the lookup returns a reference that must
// be. TRUE extends the search to the parent sources.
bool SchemaInstalle(const char *AId) {
  const TFonctionsGio &gio = Gio();
  if (!gio.Presentes) return false;
  GSettingsSchemaSource *source = gio.SourceParDefaut();
  if (!source) return false;
  GSettingsSchema *schema = gio.ChercherSchema(source, AId, TRUE);
  if (!schema) return false;
  gio.LibererSchema(schema);
  return true;
}

// The text GSettings returns belongs to the caller, so it is copied into a QString before being
// freed.
QString Chaine(GSettings *AReglages, const char *ACle) {
  gchar *v = Gio().LireChaine(AReglages, ACle);
  const QString r = QString::fromUtf8(v ? v : "");
  Gio().Liberer(v);
  return r;
}

// Each scheme has its own child schema, checked separately before it is opened. Host
// "proxy.example" with port 8080 gives "proxy.example:8080"; port 0 leaves the host alone, and an
// empty host gives nothing whatever the port.
QString HoteGnome(const char *ASchema) {
  if (!SchemaInstalle(ASchema)) return {};
  const PSettings s(Gio().NouveauxReglages(ASchema));
  const QString hote = Chaine(s.get(), "host").trimmed();
  if (hote.isEmpty()) return {};
  const gint port = Gio().LireEntier(s.get(), "port");
  return port > 0 ? hote + u':' + QString::number(port) : hote;
}

// Mode "manual" or "auto" settles the search; another mode, such as "none", returns false and
// leaves it to KDE's file, then the variables.
bool LireGnome(TReglages &AReglages) {
  if (!SchemaInstalle("org.gnome.system.proxy")) return false;
  const PSettings s(Gio().NouveauxReglages("org.gnome.system.proxy"));
  const QString mode = Chaine(s.get(), "mode");
  if (mode == u"manual") {
    AReglages.Proxy = ListeProxies(HoteGnome("org.gnome.system.proxy.http"),
                                   HoteGnome("org.gnome.system.proxy.https"));
    gchar **exceptions = Gio().LireChaines(s.get(), "ignore-hosts");
    QStringList r;
    // The array ends with a null pointer, and the whole of it is freed in one call once its texts
    // are copied.
    for (gchar **e = exceptions; e && *e; ++e) r << QString::fromUtf8(*e);
    Gio().LibererChaines(exceptions);
    // Joined and split again only to have each entry trimmed and the blank ones dropped.
    AReglages.Contournement = ListeContournement(r.join(u';'), u';');
    return true;
  }
  if (mode == u"auto") {
    AReglages.UrlScript = Chaine(s.get(), "autoconfig-url").trimmed();
    AReglages.Detection = AReglages.UrlScript.isEmpty();
    return true;
  }
  return false;
}

// ---- KDE -----------------------------------------------------------------------------------

bool LireKde(TReglages &AReglages) {
  QString dossier = Env("XDG_CONFIG_HOME");
  if (dossier.isEmpty()) dossier = Env("HOME") + QStringLiteral("/.config");
  QFile f(dossier + QStringLiteral("/kioslaverc"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QMap<QString, QString> valeurs;
  bool section = false;
  while (!f.atEnd()) {
    const QString ligne = QString::fromUtf8(f.readLine()).trimmed();
    if (ligne.startsWith(u'[')) {
      // Keys count only between this header and the next one, since other groups of the file may
      // use the same names.
      section = ligne == u"[Proxy Settings]";
      continue;
    }
    const qsizetype egal = ligne.indexOf(u'=');
    // egal <= 0 rejects both a line without "=" and one with an empty key.
    if (!section || egal <= 0 || ligne.startsWith(u'#')) continue;
    // "key[$e]=": the value may name environment variables; plain values are read as they are.
    QString cle = ligne.left(egal).trimmed();
    // "httpProxy[$e]" is stored as "httpProxy". When a key comes twice, the later line replaces
    // the earlier.
    cle = cle.left(cle.indexOf(u'[') < 0 ? cle.size() : cle.indexOf(u'['));
    valeurs.insert(cle, ligne.mid(egal + 1).trimmed());
  }
  // A missing or non-numeric ProxyType reads as 0 and so ends in the default case.
  switch (valeurs.value(QStringLiteral("ProxyType")).toInt()) {
    case 1:
      AReglages.Proxy = ListeProxies(HotePort(valeurs.value(QStringLiteral("httpProxy"))),
                                     HotePort(valeurs.value(QStringLiteral("httpsProxy"))));
      AReglages.Contournement =
          ListeContournement(valeurs.value(QStringLiteral("NoProxyFor")), u',');
      return true;
    case 2:
      AReglages.UrlScript = valeurs.value(QStringLiteral("Proxy Config Script"));
      AReglages.Detection = AReglages.UrlScript.isEmpty();
      return true;
    case 3:
      AReglages.Detection = true;
      return true;
    case 4: {
      // The values name the variables that hold the settings.
      auto variable = [&](const char *ACle) {
        // A value may list several names separated by commas; the first variable that is not blank
        // wins.
        const QStringList noms = valeurs.value(QLatin1String(ACle)).split(u',', Qt::SkipEmptyParts);
        for (const QString &n : noms) {
          const QString v = Env(n.trimmed().toLocal8Bit().constData());
          if (!v.isEmpty()) return v;
        }
        return QString();
      };
      AReglages.Proxy =
          ListeProxies(HotePort(variable("httpProxy")), HotePort(variable("httpsProxy")));
      AReglages.Contournement = ListeContournement(variable("NoProxyFor"), u',');
      return true;
    }
    default:
      return false;
  }
}

// ---- environment ---------------------------------------------------------------------------

QString EnvDeuxCasses(const char *AMinuscules, const char *AMajuscules) {
  // A lower-case variable that is set but blank does not hide the upper-case one, because Env
  // trims.
  const QString v = Env(AMinuscules);
  return v.isEmpty() ? Env(AMajuscules) : v;
}

void LireEnvironnement(TReglages &AReglages) {
  AReglages.Proxy = ListeProxies(HotePort(EnvDeuxCasses("http_proxy", "HTTP_PROXY")),
                                 HotePort(EnvDeuxCasses("https_proxy", "HTTPS_PROXY")));
  // Exceptions mean nothing without a proxy, so the result stays wholly empty when none is set.
  if (!AReglages.Proxy.isEmpty())
    AReglages.Contournement = ListeContournement(EnvDeuxCasses("no_proxy", "NO_PROXY"), u',');
}

char16_t *TexteOuNul(const QString &ATexte) {
  return ATexte.isEmpty() ? nullptr : GlobalAllocTexte(ATexte);
}

}  // namespace

bool WinHttpGetIEProxyConfigForCurrentUser(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG *pProxyConfig) {
  if (!pProxyConfig) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *pProxyConfig = WINHTTP_CURRENT_USER_IE_PROXY_CONFIG{};
  TReglages r;
  try {
    // The order is the priority: short-circuit evaluation keeps KDE's file unread once GNOME has
    // answered.
    if (!LireGnome(r) && !LireKde(r)) LireEnvironnement(r);
    pProxyConfig->fAutoDetect = r.Detection;
    pProxyConfig->lpszAutoConfigUrl = TexteOuNul(r.UrlScript);
    pProxyConfig->lpszProxy = TexteOuNul(r.Proxy);
    pProxyConfig->lpszProxyBypass = TexteOuNul(r.Contournement);
  } catch (...) {
    // The structure was cleared before the try, so each field is either null or a text allocated
    // here. Clearing it again afterwards keeps the caller from releasing the same texts twice.
    GlobalFree(pProxyConfig->lpszAutoConfigUrl);
    GlobalFree(pProxyConfig->lpszProxy);
    GlobalFree(pProxyConfig->lpszProxyBypass);
    *pProxyConfig = WINHTTP_CURRENT_USER_IE_PROXY_CONFIG{};
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// Without HOME the paths would start at the file system's root, so the list is empty instead. The
// folders are not checked for existence.
QStringList DossiersProfilsFirefox() {
  const QString home = Env("HOME");
  if (home.isEmpty()) return {};
  return {home + QStringLiteral("/.mozilla/firefox/"),
          home + QStringLiteral("/snap/firefox/common/.mozilla/firefox/"),
          home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox/")};
}
