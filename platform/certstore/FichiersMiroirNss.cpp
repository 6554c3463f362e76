/*
 * Turns the bytes of profiles.ini into a list of profile folders, and the mirror's record into
 * JSON and back. It works on bytes handed in and opens no file itself. The two readers differ in
 * strictness: the profile reader skips what it cannot use, while the record reader refuses the
 * whole record at the first element that does not fit.
 */
#include "platform/certstore/FichiersMiroirNss.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace certstore {

namespace {
constexpr int MaxProfils = 256;
constexpr int MaxBasesEtat = 1024;
constexpr int MaxAjoutsParBase = 4096;
// Changing this number makes every record already written unreadable to LireEtatMiroirNss.
constexpr int VersionEtat = 1;

// Lower-case digits are refused, so one thumbprint has one spelling and plain string comparison is
// enough.
bool EstEmpreinte(const QString &t) {
  if (t.size() != 40) return false;
  for (QChar c : t)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  return true;
}

// An absent IsRelative stays distinct from IsRelative=0, as only the absent one is settled by the
// look of the path.
struct TSectionProfil {
  QString chemin;
  std::optional<bool> relatif;
};
}  // namespace

QStringList LireProfilsFirefox(const QByteArray &ini, const QString &dossierIni) {
  QStringList r;
  if (ini.size() > TailleMaxFichierMiroirNss) return r;
  std::vector<TSectionProfil> sections;
  bool dansProfil = false;
  for (const QByteArray &brute : ini.split('\n')) {
    const QString ligne = QString::fromUtf8(brute).trimmed();
    if (ligne.isEmpty() || ligne.startsWith(u';') || ligne.startsWith(u'#')) continue;
    if (ligne.startsWith(u'[')) {
      // Any other header, or one left unclosed, ends the current profile, so its keys are not
      // taken for that profile's.
      dansProfil = ligne.endsWith(u']') && ligne.startsWith(QLatin1String("[Profile"));
      if (dansProfil) {
        // Sections count here even if they turn out to have no path; a 257th ends the reading and
        // the first 256 are kept.
        if (static_cast<int>(sections.size()) == MaxProfils) break;
        sections.emplace_back();
      }
      continue;
    }
    if (!dansProfil) continue;
    const qsizetype egal = ligne.indexOf(u'=');
    // Drops lines with no '=' (-1) or an empty key (0). The split is at the first '=', so a path
    // may contain others.
    if (egal <= 0) continue;
    const QString cle = ligne.left(egal).trimmed();
    const QString valeur = ligne.mid(egal + 1).trimmed();
    if (cle == QLatin1String("Path"))
      sections.back().chemin = valeur;
    else if (cle == QLatin1String("IsRelative"))
      sections.back().relatif = valeur == QLatin1String("1");
  }
  for (const TSectionProfil &s : sections) {
    if (s.chemin.isEmpty() || s.chemin.contains(QChar(0))) continue;
    // Resolved after the whole section is read, since the two keys may come in either order. With
    // the folder /a/b, "Path=../c" and no IsRelative gives /a/c.
    const bool relatif = s.relatif.value_or(!QDir::isAbsolutePath(s.chemin));
    const QString chemin = QDir::cleanPath(relatif ? dossierIni + u'/' + s.chemin : s.chemin);
    if (!QDir::isAbsolutePath(chemin) || r.contains(chemin)) continue;
    r << chemin;
  }
  return r;
}

QByteArray EcrireEtatMiroirNss(const TEtatMiroirNss &etat) {
  QJsonObject bases;
  for (const auto &[base, empreintes] : etat.Ajouts)
    bases.insert(base, QJsonArray::fromStringList(empreintes));
  QJsonObject racine;
  racine.insert(QStringLiteral("version"), VersionEtat);
  racine.insert(QStringLiteral("signature"), etat.Signature);
  racine.insert(QStringLiteral("ajouts"), bases);
  return QJsonDocument(racine).toJson(QJsonDocument::Indented);
}

std::optional<TEtatMiroirNss> LireEtatMiroirNss(const QByteArray &octets) {
  if (octets.size() > TailleMaxFichierMiroirNss) return std::nullopt;
  QJsonParseError erreur{};
  const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
  if (erreur.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject racine = doc.object();
  if (racine.value(QStringLiteral("version")).toInt(-1) != VersionEtat) return std::nullopt;
  const QJsonValue signature = racine.value(QStringLiteral("signature"));
  const QJsonValue ajouts = racine.value(QStringLiteral("ajouts"));
  if (!signature.isString() || !ajouts.isObject()) return std::nullopt;
  const QJsonObject bases = ajouts.toObject();
  if (bases.size() > MaxBasesEtat) return std::nullopt;
  TEtatMiroirNss r;
  r.Signature = signature.toString();
  for (auto it = bases.begin(); it != bases.end(); ++it) {
    if (!it.value().isArray() || !QDir::isAbsolutePath(it.key())) return std::nullopt;
    const QJsonArray liste = it.value().toArray();
    if (liste.size() > MaxAjoutsParBase) return std::nullopt;
    QStringList empreintes;
    QSet<QString> vues;
    for (const QJsonValue &v : liste) {
      if (!v.isString() || !EstEmpreinte(v.toString())) return std::nullopt;
      // Repeats are dropped and the first order kept; the size limit above counts them.
      if (!vues.contains(v.toString())) {
        vues.insert(v.toString());
        empreintes << v.toString();
      }
    }
    r.Ajouts[it.key()] = empreintes;
  }
  return r;
}

}  // namespace certstore
