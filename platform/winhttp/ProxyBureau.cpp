#include "platform/winhttp/ProxyBureau.h"

#include <gio/gio.h>

#include <memory>

#include <QFile>
#include <QMap>
#include <QUrl>

#include "platform/base/ErreursSysteme.h"

namespace {

struct TReglages {
  bool Detection = false;
  QString UrlScript;
  QString Proxy;
  QString Contournement;
};

QString Env(const char *ANom) {
  return QString::fromLocal8Bit(qgetenv(ANom)).trimmed();
}

// "host:port" from "scheme://user@host:port/", "host:port" or KDE's "host port".
QString HotePort(QString ATexte) {
  ATexte = ATexte.trimmed();
  if (ATexte.isEmpty()) return {};
  const qsizetype espace = ATexte.lastIndexOf(u' ');
  if (espace > 0) ATexte = ATexte.left(espace).trimmed() + u':' + ATexte.mid(espace + 1).trimmed();
  if (!ATexte.contains(u"://")) ATexte = QStringLiteral("http://") + ATexte;
  const QUrl url(ATexte);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString hote = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
  return url.port() > 0 ? hote + u':' + QString::number(url.port()) : hote;
}

QString ListeProxies(const QString &AHttp, const QString &AHttps) {
  QStringList r;
  if (!AHttp.isEmpty()) r << QStringLiteral("http=") + AHttp;
  if (!AHttps.isEmpty()) r << QStringLiteral("https=") + AHttps;
  return r.join(u';');
}

QString ListeContournement(const QString &ATexte, QChar ASeparateur) {
  QStringList r;
  const QStringList morceaux = ATexte.split(ASeparateur, Qt::SkipEmptyParts);
  for (const QString &m : morceaux)
    if (!m.trimmed().isEmpty()) r << m.trimmed();
  return r.join(u';');
}

// ---- GNOME ---------------------------------------------------------------------------------

struct TLibererGObject {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using PSettings = std::unique_ptr<GSettings, TLibererGObject>;

bool SchemaInstalle(const char *AId) {
  GSettingsSchemaSource *source = g_settings_schema_source_get_default();
  if (!source) return false;
  GSettingsSchema *schema = g_settings_schema_source_lookup(source, AId, TRUE);
  if (!schema) return false;
  g_settings_schema_unref(schema);
  return true;
}

QString Chaine(GSettings *AReglages, const char *ACle) {
  gchar *v = g_settings_get_string(AReglages, ACle);
  const QString r = QString::fromUtf8(v ? v : "");
  g_free(v);
  return r;
}

QString HoteGnome(const char *ASchema) {
  if (!SchemaInstalle(ASchema)) return {};
  const PSettings s(g_settings_new(ASchema));
  const QString hote = Chaine(s.get(), "host").trimmed();
  if (hote.isEmpty()) return {};
  const gint port = g_settings_get_int(s.get(), "port");
  return port > 0 ? hote + u':' + QString::number(port) : hote;
}

bool LireGnome(TReglages &AReglages) {
  if (!SchemaInstalle("org.gnome.system.proxy")) return false;
  const PSettings s(g_settings_new("org.gnome.system.proxy"));
  const QString mode = Chaine(s.get(), "mode");
  if (mode == u"manual") {
    AReglages.Proxy = ListeProxies(HoteGnome("org.gnome.system.proxy.http"),
                                   HoteGnome("org.gnome.system.proxy.https"));
    gchar **exceptions = g_settings_get_strv(s.get(), "ignore-hosts");
    QStringList r;
    for (gchar **e = exceptions; e && *e; ++e) r << QString::fromUtf8(*e);
    g_strfreev(exceptions);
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
      section = ligne == u"[Proxy Settings]";
      continue;
    }
    const qsizetype egal = ligne.indexOf(u'=');
    if (!section || egal <= 0 || ligne.startsWith(u'#')) continue;
    // "key[$e]=": the value may name environment variables; plain values are read as they are.
    QString cle = ligne.left(egal).trimmed();
    cle = cle.left(cle.indexOf(u'[') < 0 ? cle.size() : cle.indexOf(u'['));
    valeurs.insert(cle, ligne.mid(egal + 1).trimmed());
  }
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
  const QString v = Env(AMinuscules);
  return v.isEmpty() ? Env(AMajuscules) : v;
}

void LireEnvironnement(TReglages &AReglages) {
  AReglages.Proxy = ListeProxies(HotePort(EnvDeuxCasses("http_proxy", "HTTP_PROXY")),
                                 HotePort(EnvDeuxCasses("https_proxy", "HTTPS_PROXY")));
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
    if (!LireGnome(r) && !LireKde(r)) LireEnvironnement(r);
    pProxyConfig->fAutoDetect = r.Detection;
    pProxyConfig->lpszAutoConfigUrl = TexteOuNul(r.UrlScript);
    pProxyConfig->lpszProxy = TexteOuNul(r.Proxy);
    pProxyConfig->lpszProxyBypass = TexteOuNul(r.Contournement);
  } catch (...) {
    GlobalFree(pProxyConfig->lpszAutoConfigUrl);
    GlobalFree(pProxyConfig->lpszProxy);
    GlobalFree(pProxyConfig->lpszProxyBypass);
    *pProxyConfig = WINHTTP_CURRENT_USER_IE_PROXY_CONFIG{};
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

QStringList DossiersProfilsFirefox() {
  const QString home = Env("HOME");
  if (home.isEmpty()) return {};
  return {home + QStringLiteral("/.mozilla/firefox/"),
          home + QStringLiteral("/snap/firefox/common/.mozilla/firefox/"),
          home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox/")};
}
