#include "tools/hebergement/ScenarioHebergement.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace simhebergement {
namespace {

[[noreturn]] void Refuser(const QString &ARaison) {
  throw EScenarioInvalide(u"Scénario invalide : "_s + ARaison);
}

QJsonObject Objet(const QJsonValue &AValeur, const QString &ACle) {
  if (!AValeur.isObject()) Refuser(ACle + u" : objet attendu"_s);
  return AValeur.toObject();
}

QString Texte(const QJsonObject &AObjet, const QString &ACle, const QString &ADefaut = {}) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined() || v.isNull()) return ADefaut;
  if (!v.isString()) Refuser(ACle + u" : texte attendu"_s);
  const QString t = v.toString();
  if (t.size() > 4096) Refuser(ACle + u" : texte trop long"_s);
  return t;
}

bool Booleen(const QJsonObject &AObjet, const QString &ACle, bool ADefaut) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined() || v.isNull()) return ADefaut;
  if (!v.isBool()) Refuser(ACle + u" : booléen attendu"_s);
  return v.toBool();
}

qint64 Entier(const QJsonObject &AObjet, const QString &ACle, qint64 ADefaut, qint64 AMin,
              qint64 AMax) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined() || v.isNull()) return ADefaut;
  const double d = v.toDouble(-1e300);
  // The bounds first: converting a double beyond them to an integer is undefined.
  if (!v.isDouble() || !(d >= static_cast<double>(AMin) && d <= static_cast<double>(AMax)) ||
      d != std::trunc(d))
    Refuser(ACle + u" : entier de %1 à %2 attendu"_s.arg(AMin).arg(AMax));
  return static_cast<qint64>(d);
}

QJsonArray Tableau(const QJsonObject &AObjet, const QString &ACle) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined() || v.isNull()) return {};
  if (!v.isArray()) Refuser(ACle + u" : tableau attendu"_s);
  if (v.toArray().size() > 1000) Refuser(ACle + u" : trop d'éléments"_s);
  return v.toArray();
}

TGenreCertificat GenreCertificat(const QString &ANom) {
  static const std::pair<const char16_t *, TGenreCertificat> noms[] = {
      {u"normal", TGenreCertificat::Normal},
      {u"expire", TGenreCertificat::Expire},
      {u"sansUsageClient", TGenreCertificat::SansUsageClient},
      {u"pfxAncien", TGenreCertificat::PfxAncien},
      {u"jamaisPret", TGenreCertificat::JamaisPret}};
  for (const auto &[nom, genre] : noms)
    if (ANom == QStringView(nom)) return genre;
  Refuser(u"Certificat : genre inconnu"_s);
}

TAnomalie Anomalie(const QJsonObject &AObjet) {
  TAnomalie a;
  const QJsonValue faute = AObjet.value(u"Faute"_s);
  if (!faute.isUndefined() && !faute.isNull()) {
    const QJsonObject f = Objet(faute, u"Faute"_s);
    a.Faute = TFauteScenario{Texte(f, u"Code"_s, u"s:Receiver"_s), Texte(f, u"Titre"_s),
                             Texte(f, u"Raison"_s)};
  }
  a.Statut = static_cast<int>(Entier(AObjet, u"Statut"_s, 0, 0, 599));
  if (a.Statut != 0 && a.Statut < 100) Refuser(u"Statut : code HTTP attendu"_s);
  a.Corps = Texte(AObjet, u"Corps"_s).toUtf8();
  a.TypeContenu = Texte(AObjet, u"TypeContenu"_s).toUtf8();
  if (a.TypeContenu.contains('\r') || a.TypeContenu.contains('\n'))
    Refuser(u"TypeContenu : une seule ligne"_s);
  a.DelaiMs = static_cast<int>(Entier(AObjet, u"DelaiMs"_s, 0, 0, DelaiMaxMs));
  a.TronquerA = Entier(AObjet, u"TronquerA"_s, -1, -1, CorpsEnormeMax);
  a.CorpsEnorme = Entier(AObjet, u"CorpsEnorme"_s, 0, 0, CorpsEnormeMax);
  return a;
}

}  // namespace

TScenario ScenarioParDefaut() {
  TScenario s;
  s.Gestionnaires.push_back({u"12345"_s, u"gestion@ecole.test"_s, u"Gestion-2026"_s});
  s.Administrateurs.push_back(
      {u"12345"_s, u"admin"_s, u"Provisoire-1"_s, u"admin@ecole.test"_s, true});
  return s;
}

TScenario LireScenario(const QByteArray &AJson) {
  if (AJson.size() > TailleMaxScenario) Refuser(u"trop grand"_s);
  QJsonParseError erreur;
  const QJsonDocument document = QJsonDocument::fromJson(AJson, &erreur);
  if (erreur.error != QJsonParseError::NoError) Refuser(erreur.errorString());
  if (!document.isObject()) Refuser(u"objet attendu"_s);
  const QJsonObject racine = document.object();
  // What the text leaves out keeps the default scenario's value; a list given replaces it.
  TScenario s = ScenarioParDefaut();
  if (racine.contains(u"Gestionnaires"_s)) s.Gestionnaires.clear();
  if (racine.contains(u"Administrateurs"_s)) s.Administrateurs.clear();
  for (const QJsonValue &v : Tableau(racine, u"Gestionnaires"_s)) {
    const QJsonObject g = Objet(v, u"Gestionnaires"_s);
    s.Gestionnaires.push_back(
        {Texte(g, u"Numero"_s), Texte(g, u"Email"_s), Texte(g, u"MotDePasse"_s)});
  }
  for (const QJsonValue &v : Tableau(racine, u"Administrateurs"_s)) {
    const QJsonObject a = Objet(v, u"Administrateurs"_s);
    s.Administrateurs.push_back({Texte(a, u"Numero"_s), Texte(a, u"Login"_s),
                                 Texte(a, u"MotDePasse"_s), Texte(a, u"Email"_s),
                                 Booleen(a, u"MotDePasseTemporaire"_s, false)});
  }
  const QJsonValue regles = racine.value(u"ReglesMotDePasse"_s);
  if (!regles.isUndefined() && !regles.isNull()) {
    const QJsonObject r = Objet(regles, u"ReglesMotDePasse"_s);
    s.TailleMinMotDePasse = static_cast<int>(Entier(r, u"TailleMin"_s, 8, 0, 1000));
    s.OptionsMotDePasse = static_cast<int>(Entier(r, u"Options"_s, 3, 0, 0x7FFFFFFF));
  }
  s.InterrogationsAvantCertificat =
      static_cast<int>(Entier(racine, u"InterrogationsAvantCertificat"_s, 2, 0, 1000000));
  s.Certificat = GenreCertificat(Texte(racine, u"Certificat"_s, u"normal"_s));
  const QJsonValue envoi = racine.value(u"EnvoiMail"_s);
  if (!envoi.isUndefined() && !envoi.isNull()) {
    const QJsonObject e = Objet(envoi, u"EnvoiMail"_s);
    s.InterrogationsAvantEnvoi =
        static_cast<int>(Entier(e, u"InterrogationsAvantEnvoi"_s, 1, 0, 1000000));
    if (e.contains(u"Echec"_s)) s.EchecEnvoi = Texte(e, u"Echec"_s);
  }
  const QJsonValue operations = racine.value(u"Operations"_s);
  if (!operations.isUndefined() && !operations.isNull()) {
    const QJsonObject o = Objet(operations, u"Operations"_s);
    if (o.size() > 100) Refuser(u"Operations : trop d'éléments"_s);
    for (auto it = o.begin(); it != o.end(); ++it)
      s.Operations[it.key()] = Anomalie(Objet(it.value(), it.key()));
  }
  return s;
}

}  // namespace simhebergement
