/*
 * Reads and writes the JSON file that gives the hosting services' addresses.
 * DeploiementHebergement loads the bytes and LireDeploiementHebergement checks them, starting from
 * the default values and replacing those the file supplies. Any value of the wrong form ends in
 * Refuser, which throws, so a caller gets a complete deployment or an exception, not a half-read
 * one. Nothing is cached between calls.
 */
#include "launcher/soap/DeploiementHebergement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "platform/base/Format.h"
#include "platform/base/RacineMachine.h"
#include "platform/base/ResourceString.h"

using namespace Qt::StringLiterals;

RESOURCESTRING(DeploiementHebergement_RS_Illisible_S,
               u"Le fichier de déploiement des services d'hébergement est invalide : %s");

namespace {
// Marked as not returning, so the code after a failed check can rely on the condition having held.
[[noreturn]] void Refuser(const QString &ARaison) {
  throw EDeploiementHebergement(Format(DeploiementHebergement_RS_Illisible_S, ARaison));
}

bool EstNomHote(const QString &AHote) {
  if (AHote.isEmpty() || AHote.size() > 253) return false;
  // isLetterOrNumber also accepts letters such as é, hence the limit to codes below 128. A colon
  // is refused too, so the host cannot carry a port.
  for (QChar c : AHote)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-') return false;
  return true;
}

// "https://host[:port]", nothing more; an empty text stays empty.
QString Origine(const QJsonValue &AValeur, const QString &ACle) {
  // Null counts as an empty text, which lets an array skip an environment and still give the next
  // one.
  if (AValeur.isNull() || AValeur.isUndefined()) return {};
  if (!AValeur.isString()) Refuser(ACle + u" : texte attendu"_s);
  const QString texte = AValeur.toString();
  if (texte.isEmpty()) return {};
  // Strict mode refuses a malformed address instead of correcting it.
  const QUrl url(texte, QUrl::StrictMode);
  const bool origine = url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty() &&
                       url.userInfo().isEmpty() && (url.path().isEmpty() || url.path() == u"/"_s) &&
                       !url.hasQuery() && !url.hasFragment();
  if (!origine) Refuser(ACle + u" : origine https attendue"_s);
  return url.toString(QUrl::RemovePath | QUrl::FullyEncoded);
}

void LireOrigines(const QJsonObject &AObjet, const QString &ACle,
                  std::array<QString, TDeploiementHebergement::NombreEnvironnements> &AOrigines) {
  const QJsonValue valeur = AObjet.value(ACle);
  if (valeur.isUndefined() || valeur.isNull()) return;
  if (!valeur.isArray()) Refuser(ACle + u" : tableau attendu"_s);
  const QJsonArray tableau = valeur.toArray();
  // Checked before the loop because a fourth entry would be written past the end of AOrigines. A
  // shorter array leaves the remaining environments empty.
  if (tableau.size() > TDeploiementHebergement::NombreEnvironnements)
    Refuser(ACle + u" : trois environnements au plus"_s);
  for (qsizetype i = 0; i < tableau.size(); ++i)
    AOrigines[static_cast<std::size_t>(i)] = Origine(tableau.at(i), ACle);
}
}  // namespace

QString FichierDeploiementHebergement() {
  return RacineMachine() + u"/etc/velmo/hebergement/deploiement.json"_s;
}

TDeploiementHebergement LireDeploiementHebergement(const QByteArray &AContenu) {
  if (AContenu.size() > TailleMaxFichierDeploiementHebergement) Refuser(u"trop grand"_s);
  QJsonParseError erreur;
  const QJsonDocument document = QJsonDocument::fromJson(AContenu, &erreur);
  if (erreur.error != QJsonParseError::NoError) Refuser(erreur.errorString());
  if (!document.isObject()) Refuser(u"objet attendu"_s);
  const QJsonObject objet = document.object();
  TDeploiementHebergement d;
  const QJsonValue hote = objet.value(u"HoteEspaceNoms"_s);
  // A missing or null key keeps the default host, whereas an empty text is refused by EstNomHote.
  if (!hote.isUndefined() && !hote.isNull()) {
    if (!hote.isString() || !EstNomHote(hote.toString()))
      Refuser(u"HoteEspaceNoms : nom d'hôte attendu"_s);
    d.HoteEspaceNoms = hote.toString();
  }
  LireOrigines(objet, u"Installation"_s, d.OrigineInstallation);
  LireOrigines(objet, u"UrlConsole"_s, d.OrigineUrlConsole);
  return d;
}

TDeploiementHebergement DeploiementHebergement() {
  QFile fichier(FichierDeploiementHebergement());
  // Only a missing file means the defaults; one that exists but cannot be opened raises an
  // exception.
  if (!fichier.exists()) return {};
  if (!fichier.open(QIODevice::ReadOnly)) Refuser(fichier.errorString());
  // One byte more than the limit is read, so a file that is too big reaches the size check with
  // 65537 bytes and is refused, not silently cut.
  return LireDeploiementHebergement(fichier.read(TailleMaxFichierDeploiementHebergement + 1));
}

QByteArray EcrireDeploiementHebergement(const TDeploiementHebergement &ADeploiement) {
  // Environments without an origin are written as "", which keeps the positions of the others when
  // the file is read back.
  auto tableau = [](const auto &AOrigines) {
    QJsonArray a;
    for (const QString &o : AOrigines) a.append(o);
    return a;
  };
  QJsonObject objet;
  objet.insert(u"HoteEspaceNoms"_s, ADeploiement.HoteEspaceNoms);
  objet.insert(u"Installation"_s, tableau(ADeploiement.OrigineInstallation));
  objet.insert(u"UrlConsole"_s, tableau(ADeploiement.OrigineUrlConsole));
  return QJsonDocument(objet).toJson();
}
