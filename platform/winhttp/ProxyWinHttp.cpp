/*
 * Chooses the proxy URL of a request and keeps the machine's default configuration in a JSON file.
 * ChoisirProxy replaces a default or automatic access type by the file's content, lets
 * ContournerProxy rule the proxy out, then picks the item for the request's scheme. The two
 * WinHTTP functions at the end convert between the caller's raw texts and TInfoProxyWinHttp around
 * the same reader and writer. The file is read afresh at each use, so a change counts from the
 * next request on.
 */
#include "platform/winhttp/ProxyWinHttp.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/RacineMachine.h"
#include "platform/winhttp/WinHttp.h"

namespace {
// A run of separators counts as one, so "a; b" gives two items and a blank list none.
QStringList Elements(const QString &liste) {
  static const QRegularExpression separateurs(QStringLiteral("[;\\s]+"));
  return liste.split(separateurs, Qt::SkipEmptyParts);
}

bool Correspond(const QString &motif, const QString &nom) {
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                  motif, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(nom);
  return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == nom.size();
}
}  // namespace

// Items are cut down to a bare host before the comparison, so serveur must come without port or
// brackets.
bool ContournerProxy(const QString &contournement, const QString &serveur) {
  for (QString e : Elements(contournement)) {
    if (e.compare(QStringLiteral("<local>"), Qt::CaseInsensitive) == 0) {
      // A colon marks an IPv6 address, which has no dot either but is not a local name.
      if (!serveur.contains(u'.') && !serveur.contains(u':')) return true;
      continue;
    }
    const int schema = e.indexOf(QStringLiteral("://"));
    if (schema >= 0) e = e.mid(schema + 3);
    // A port in an item ("host:8080") is ignored, except in a bracketed IPv6 address.
    if (e.startsWith(u'[')) {
      // "[::1]:8080" is cut to "[::1", then to "::1". The next branch wants exactly one colon so
      // that an unbracketed IPv6 address stays whole.
      e = e.section(u']', 0, 0).mid(1);
    } else if (e.count(u':') == 1) {
      e = e.section(u':', 0, 0);
    }
    if (Correspond(e, serveur)) return true;
  }
  return false;
}

QString ChoisirProxy(const TInfoProxyWinHttp &info, const QString &serveur, bool https) {
  TInfoProxyWinHttp effectif = info;
  // LireProxyParDefaut answers only "no proxy" or a named proxy, so one replacement is enough.
  if (info.Genre == WINHTTP_ACCESS_TYPE_DEFAULT_PROXY ||
      info.Genre == WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY)
    effectif = LireProxyParDefaut();
  if (effectif.Genre != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return {};
  if (ContournerProxy(effectif.Contournement, serveur)) return {};
  const QString voulu = https ? QStringLiteral("https") : QStringLiteral("http");
  QString choisi, general;
  for (const QString &e : Elements(effectif.Proxy)) {
    const int egal = e.indexOf(u'=');
    if (egal < 0) {
      if (general.isEmpty()) general = e;
    } else if (e.left(egal).compare(voulu, Qt::CaseInsensitive) == 0 && choisi.isEmpty()) {
      choisi = e.mid(egal + 1);
    }
  }
  if (choisi.isEmpty()) choisi = general;
  if (choisi.isEmpty()) return {};
  const int schema = choisi.indexOf(QStringLiteral("://"));
  if (schema >= 0) choisi = choisi.mid(schema + 3);
  // Inside brackets colons belong to the address, so only "]:" shows a port: "[::1]" becomes
  // "[::1]:80".
  const bool avecPort =
      choisi.startsWith(u'[') ? choisi.contains(QStringLiteral("]:")) : choisi.contains(u':');
  if (!avecPort) choisi += QStringLiteral(":80");
  return QStringLiteral("http://") + choisi;
}

QString FichierProxyParDefaut() {
  const QString racine = RacineMachine();
  const QString base = racine.isEmpty() ? QStringLiteral("/etc/velmo") : racine;
  return base + QStringLiteral("/winhttp/ProxyParDefaut.json");
}

TInfoProxyWinHttp LireProxyParDefaut() {
  TInfoProxyWinHttp info{WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  QFile f(FichierProxyParDefaut());
  if (!f.open(QIODevice::ReadOnly)) return info;
  const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
  // Invalid JSON gives an empty object and a missing key reads as 0, so both leave "no proxy" in
  // place.
  if (o.value(QStringLiteral("GenreAcces")).toInt() == int(WINHTTP_ACCESS_TYPE_NAMED_PROXY)) {
    info.Genre = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    info.Proxy = o.value(QStringLiteral("Proxy")).toString();
    info.Contournement = o.value(QStringLiteral("Contournement")).toString();
  }
  return info;
}

bool EcrireProxyParDefaut(const TInfoProxyWinHttp &info) {
  // The default type is refused because this file is what it refers to.
  if (info.Genre != WINHTTP_ACCESS_TYPE_NO_PROXY && info.Genre != WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const QString nom = FichierProxyParDefaut();
  if (!QDir().mkpath(QFileInfo(nom).path())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  QJsonObject o;
  o.insert(QStringLiteral("GenreAcces"), int(info.Genre));
  o.insert(QStringLiteral("Proxy"), info.Proxy);
  o.insert(QStringLiteral("Contournement"), info.Contournement);
  // QSaveFile writes beside the target and replaces it at commit, so a failure leaves the previous
  // configuration whole.
  QSaveFile f(nom);
  // Cleared so that an older error is not reported as this one; EACCES stands in when the failure
  // sets none.
  errno = 0;
  if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit()) {
    SetLastErrorFromErrno(errno ? errno : EACCES);
    return false;
  }
  return true;
}

// A missing file is not an error: the answer is then "no proxy" with null texts. The texts given
// are new allocations that pass to the caller.
bool WinHttpGetDefaultProxyConfiguration(WINHTTP_PROXY_INFO *p) {
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const TInfoProxyWinHttp info = LireProxyParDefaut();
  p->dwAccessType = info.Genre;
  p->lpszProxy = info.Proxy.isEmpty() ? nullptr : GlobalAllocTexte(info.Proxy);
  p->lpszProxyBypass =
      info.Contournement.isEmpty() ? nullptr : GlobalAllocTexte(info.Contournement);
  return true;
}

// Other access types are refused by EcrireProxyParDefaut with the same error. A null bypass list
// is stored as an empty text, which reads back as null.
bool WinHttpSetDefaultProxyConfiguration(WINHTTP_PROXY_INFO *p) {
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (p->dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && !p->lpszProxy) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return EcrireProxyParDefaut(
      {p->dwAccessType, p->lpszProxy ? QString::fromUtf16(p->lpszProxy) : QString(),
       p->lpszProxyBypass ? QString::fromUtf16(p->lpszProxyBypass) : QString()});
}
