/*
 * Turns the JSON text of a scenario into a TScenario, or throws EScenarioOAuth at the first thing
 * it does not accept. LireScenario parses the text, then pulls the members through small typed
 * readers, which tell an absent optional member (default or empty) from one of the wrong kind
 * (refused, null included). Nothing is kept between calls, and the caller gets a scenario only
 * once every check has passed.
 */
#include "tools/oauth/ScenarioOAuth.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace simoauth {

namespace {

[[noreturn]] void Refuser(const QString &ARaison) {
  throw EScenarioOAuth(u"Scénario OAuth refusé : "_s + ARaison);
}

// A member that is present must hold 1 to 4096 UTF-16 units, even when optional: leaving it out is
// the way to get an empty string.
QString Chaine(const QJsonObject &AObjet, const QString &ANom, bool AObligatoire) {
  const QJsonValue v = AObjet.value(ANom);
  if (v.isUndefined() && !AObligatoire) return QString();
  if (!v.isString() || v.toString().isEmpty() || v.toString().size() > 4096)
    Refuser(u"« %1 » doit être un texte non vide"_s.arg(ANom));
  return v.toString();
}

bool Booleen(const QJsonObject &AObjet, const QString &ANom, bool ADefaut) {
  const QJsonValue v = AObjet.value(ANom);
  if (v.isUndefined()) return ADefaut;
  if (!v.isBool()) Refuser(u"« %1 » doit être un booléen"_s.arg(ANom));
  return v.toBool();
}

qint64 Entier(const QJsonObject &AObjet, const QString &ANom, qint64 ADefaut, qint64 AMax) {
  const QJsonValue v = AObjet.value(ANom);
  if (v.isUndefined()) return ADefaut;
  const double d = v.toDouble(-1);
  // The range is checked before the cast, which would be undefined for a double beyond qint64. A
  // fraction is caught by its floor: 1.5 differs from 1 and is refused.
  if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < 0 ||
      d > static_cast<double>(AMax))
    Refuser(u"« %1 » doit être un entier de 0 à %2"_s.arg(ANom).arg(AMax));
  return static_cast<qint64>(d);
}

QJsonArray Tableau(const QJsonObject &AObjet, const QString &ANom) {
  const QJsonValue v = AObjet.value(ANom);
  if (v.isUndefined()) return {};
  if (!v.isArray() || v.toArray().size() > 1000)
    Refuser(u"« %1 » doit être un tableau d'au plus 1000 éléments"_s.arg(ANom));
  return v.toArray();
}

}  // namespace

TScenario ScenarioParDefaut() {
  TScenario s;
  s.Clients = {{u"client-velmo"_s, u"secret-velmo"_s}};
  s.JetonsActualisation = {{u"rt-velmo"_s, u"client-velmo"_s, false}};
  return s;
}

TScenario LireScenario(const QByteArray &AJson) {
  // Checked before parsing, so that an oversized text costs no JSON tree.
  if (AJson.size() > TailleMaxScenario) Refuser(u"plus de 256 Kio"_s);
  QJsonParseError erreur{};
  const QJsonDocument document = QJsonDocument::fromJson(AJson, &erreur);
  if (erreur.error != QJsonParseError::NoError) Refuser(erreur.errorString());
  if (!document.isObject()) Refuser(u"un objet JSON est attendu"_s);
  const QJsonObject o = document.object();
  TScenario s;
  for (const QJsonValue &v : Tableau(o, u"Clients"_s)) {
    if (!v.isObject()) Refuser(u"un client doit être un objet"_s);
    s.Clients.append(
        {Chaine(v.toObject(), u"Id"_s, true), Chaine(v.toObject(), u"Secret"_s, false)});
  }
  for (const QJsonValue &v : Tableau(o, u"JetonsActualisation"_s)) {
    if (!v.isObject()) Refuser(u"un jeton d'actualisation doit être un objet"_s);
    const QJsonObject j = v.toObject();
    s.JetonsActualisation.append({Chaine(j, u"Jeton"_s, true), Chaine(j, u"Client"_s, true),
                                  Booleen(j, u"Revoque"_s, false)});
  }
  // The upper bound is 316,224,000 seconds, ten years of 366 days; an end time in milliseconds
  // computed from it still fits easily in a qint64. 0 is accepted.
  s.DureeVieSecondes = Entier(o, u"DureeVie"_s, s.DureeVieSecondes, 10LL * 366 * 86400);
  s.Rotation = Booleen(o, u"Rotation"_s, false);
  // The bound of 120000 also keeps the cast to int lossless.
  s.DelaiMs = static_cast<int>(Entier(o, u"DelaiMs"_s, 0, DelaiMaxMs));
  s.RetryAfter = Chaine(o, u"RetryAfter"_s, false);
  // A header value: printable ASCII only, or the answer would carry a line of the scenario's.
  for (const QChar c : s.RetryAfter)
    if (c < u' ' || c > u'~') Refuser(u"« RetryAfter » doit être en ASCII imprimable"_s);
  const QJsonValue anomalie = o.value(u"Anomalie"_s);
  if (!anomalie.isUndefined()) {
    // A value that is not a string becomes an empty text here, matches no name and ends in the
    // refusal: the string "500" is accepted, the number 500 is not.
    const QString a = anomalie.toString();
    if (a == u"aucune"_s)
      s.Anomalie = TAnomalie::Aucune;
    else if (a == u"500"_s)
      s.Anomalie = TAnomalie::Erreur500;
    else if (a == u"503"_s)
      s.Anomalie = TAnomalie::Indisponible503;
    else if (a == u"429"_s)
      s.Anomalie = TAnomalie::TropDeDemandes429;
    else if (a == u"html"_s)
      s.Anomalie = TAnomalie::PageHtml;
    else if (a == u"type-contenu"_s)
      s.Anomalie = TAnomalie::MauvaisTypeContenu;
    else if (a == u"champ-manquant"_s)
      s.Anomalie = TAnomalie::ChampManquant;
    else
      Refuser(u"anomalie inconnue"_s);
  }
  return s;
}

}  // namespace simoauth
