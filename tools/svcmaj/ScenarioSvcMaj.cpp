#include "tools/svcmaj/ScenarioSvcMaj.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "updateclient/evenements/ErreursSvcMaj.h"

using namespace Qt::StringLiterals;

namespace simsvcmaj {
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
  if (t.size() > 65536) Refuser(ACle + u" : texte trop long"_s);
  return t;
}

bool Booleen(const QJsonObject &AObjet, const QString &ACle, bool ADefaut) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined() || v.isNull()) return ADefaut;
  if (!v.isBool()) Refuser(ACle + u" : booléen attendu"_s);
  return v.toBool();
}

qint64 EntierDe(const QJsonValue &v, const QString &ACle, qint64 AMin, qint64 AMax) {
  const double d = v.toDouble(-1e300);
  // The bounds first: converting a double beyond them to an integer is undefined.
  if (!v.isDouble() || !(d >= static_cast<double>(AMin) && d <= static_cast<double>(AMax)) ||
      d != std::trunc(d))
    Refuser(ACle + u" : entier de %1 à %2 attendu"_s.arg(AMin).arg(AMax));
  return static_cast<qint64>(d);
}

qint64 Entier(const QJsonObject &AObjet, const QString &ACle, qint64 ADefaut, qint64 AMin,
              qint64 AMax) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined() || v.isNull()) return ADefaut;
  return EntierDe(v, ACle, AMin, AMax);
}

QJsonArray Tableau(const QJsonObject &AObjet, const QString &ACle) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined() || v.isNull()) return {};
  if (!v.isArray()) Refuser(ACle + u" : tableau attendu"_s);
  if (v.toArray().size() > 1000) Refuser(ACle + u" : trop d'éléments"_s);
  return v.toArray();
}

void VerifierCles(const QJsonObject &AObjet, const QString &AOu, const QStringList &AConnues) {
  for (auto it = AObjet.begin(); it != AObjet.end(); ++it)
    if (!AConnues.contains(it.key())) Refuser(AOu + u" : clé inconnue "_s + it.key());
}

const QStringList Operations = {u"ChangerOptionsMaj"_s,
                                u"ChercherDerniereVersion"_s,
                                u"VersionDisponible"_s,
                                u"TelechargerVersion"_s,
                                u"NombreAutresClientsDeMemeExecutable"_s,
                                u"InstallerVersion"_s,
                                u"ValiderParametresWinhttp"_s,
                                u"ServiceTelechargementAccessible"_s,
                                u"DroitDEcrireDans"_s,
                                u"GetJournal"_s,
                                u"InstallerVersionAEchoue"_s,
                                u"ChercherDerniereVersionEx"_s};

const QStringList ClassesErreurs = {u"TSvcMajErreurVersionInexistante"_s,
                                    u"TSvcMajErreurVersionEnCours"_s,
                                    u"TSvcMajErreurConnecWinHttp"_s,
                                    u"TSvcMajErreurPlaceDisqueInsuffisante"_s,
                                    u"TSvcMajErreurTypeMimeNonValide"_s,
                                    u"TSvcMajErreurFichierNonSigne"_s,
                                    u"TSvcMajErreurInstallation"_s,
                                    u"TSvcMajErreurSignature"_s,
                                    u"TErreur"_s};

TErreurScenario LireErreur(const QJsonObject &o, const QString &AOperation) {
  const QString ou = u"Erreurs."_s + AOperation;
  VerifierCles(o, ou,
               {u"Classe"_s, u"Message"_s, u"NumeroVersion"_s, u"CodeErreur"_s, u"MoRestants"_s,
                u"Lecteur"_s, u"TypeMime"_s, u"ContenuReponse"_s, u"Detail"_s});
  TErreurScenario e;
  e.Classe = Texte(o, u"Classe"_s);
  if (!ClassesErreurs.contains(e.Classe))
    Refuser(ou + u" : classe d'erreur inconnue "_s + e.Classe);
  e.NumeroVersion = Texte(o, u"NumeroVersion"_s);
  e.Lecteur = Texte(o, u"Lecteur"_s);
  e.TypeMime = Texte(o, u"TypeMime"_s);
  e.ContenuReponse = Texte(o, u"ContenuReponse"_s);
  e.Detail = Texte(o, u"Detail"_s);
  e.CodeTexte = Texte(o, u"Message"_s);
  // The file-signature error's code is a text, the Internet one's a number.
  const QJsonValue code = o.value(u"CodeErreur"_s);
  if (e.Classe == u"TSvcMajErreurFichierNonSigne")
    e.CodeTexte = Texte(o, u"CodeErreur"_s);
  else if (!code.isUndefined())
    e.CodeErreur =
        static_cast<int32_t>(EntierDe(code, ou + u".CodeErreur"_s, INT32_MIN, INT32_MAX));
  e.MoRestants = static_cast<int32_t>(Entier(o, u"MoRestants"_s, 0, INT32_MIN, INT32_MAX));
  return e;
}

}  // namespace

TScenario LireScenario(const QByteArray &AJson) {
  if (AJson.size() > TailleMaxScenario) Refuser(u"plus de %1 octets"_s.arg(TailleMaxScenario));
  QJsonParseError erreur{};
  const QJsonDocument doc = QJsonDocument::fromJson(AJson, &erreur);
  if (erreur.error != QJsonParseError::NoError)
    Refuser(u"JSON illisible à l'octet %1 (%2)"_s.arg(erreur.offset).arg(erreur.errorString()));
  if (!doc.isObject()) Refuser(u"racine : objet attendu"_s);
  const QJsonObject racine = doc.object();
  VerifierCles(racine, u"racine"_s,
               {u"DerniereVersion"_s, u"Telechargement"_s, u"ServiceTelechargementAccessible"_s,
                u"DroitDEcrireDans"_s, u"Erreurs"_s, u"Journal"_s});
  TScenario s;
  const QString version = Texte(racine, u"DerniereVersion"_s, s.DerniereVersion.EnChaine());
  if (!TypeVersion::TryDepuisChaine(version, s.DerniereVersion))
    Refuser(u"DerniereVersion : version attendue"_s);
  if (racine.contains(u"Telechargement"_s)) {
    const QJsonObject t = Objet(racine.value(u"Telechargement"_s), u"Telechargement"_s);
    VerifierCles(t, u"Telechargement"_s, {u"DureeMs"_s, u"Etapes"_s});
    s.DureeTelechargementMs = static_cast<int>(Entier(t, u"DureeMs"_s, 0, 0, 600000));
    for (const QJsonValue &e : Tableau(t, u"Etapes"_s)) {
      if (!e.isArray() || e.toArray().size() != 2) Refuser(u"Etapes : paires [fait, total]"_s);
      const auto a = EntierDe(e.toArray()[0], u"Etapes"_s, 0, INT32_MAX);
      const auto b = EntierDe(e.toArray()[1], u"Etapes"_s, 0, INT32_MAX);
      s.Etapes.emplace_back(static_cast<int32_t>(a), static_cast<int32_t>(b));
    }
  }
  s.ServiceTelechargementAccessible = Booleen(racine, u"ServiceTelechargementAccessible"_s, true);
  if (racine.contains(u"DroitDEcrireDans"_s)) {
    const QJsonObject d = Objet(racine.value(u"DroitDEcrireDans"_s), u"DroitDEcrireDans"_s);
    VerifierCles(d, u"DroitDEcrireDans"_s, {u"Defaut"_s, u"Refuses"_s});
    s.DroitDEcrireParDefaut = Booleen(d, u"Defaut"_s, true);
    for (const QJsonValue &r : Tableau(d, u"Refuses"_s)) {
      if (!r.isString()) Refuser(u"Refuses : textes attendus"_s);
      s.DossiersRefuses << r.toString();
    }
  }
  if (racine.contains(u"Erreurs"_s)) {
    const QJsonObject e = Objet(racine.value(u"Erreurs"_s), u"Erreurs"_s);
    VerifierCles(e, u"Erreurs"_s, Operations);
    for (auto it = e.begin(); it != e.end(); ++it)
      s.Erreurs[it.key()] = LireErreur(Objet(it.value(), it.key()), it.key());
  }
  if (racine.contains(u"Journal"_s)) {
    const QJsonObject j = Objet(racine.value(u"Journal"_s), u"Journal"_s);
    VerifierCles(j, u"Journal"_s, {u"Fichiers"_s, u"Parties"_s, u"Evenements"_s});
    for (const QJsonValue &f : Tableau(j, u"Fichiers"_s)) {
      if (!f.isString() || f.toString().isEmpty()) Refuser(u"Fichiers : chemins attendus"_s);
      s.FichiersJournal << f.toString();
    }
    s.PartiesJournal = static_cast<int>(Entier(j, u"Parties"_s, 1, 1, 1000));
    s.EvenementsParPartie = static_cast<int>(Entier(j, u"Evenements"_s, 20, 0, 100000));
  }
  return s;
}

ComPtr<IResultat> CreerErreur(const TErreurScenario &AErreur) {
  auto comme = [](TErreur *e) {
    return ComPtr<IResultat>(static_cast<IResultat *>(static_cast<TResultat *>(e)));
  };
  const QString &c = AErreur.Classe;
  if (c == u"TSvcMajErreurVersionInexistante") {
    auto *e = Creer<TSvcMajErreurVersionInexistante>(true);
    e->NumeroVersion = AErreur.NumeroVersion;
    return comme(e);
  }
  if (c == u"TSvcMajErreurVersionEnCours") {
    auto *e = Creer<TSvcMajErreurVersionEnCours>(true);
    e->NumeroVersion = AErreur.NumeroVersion;
    return comme(e);
  }
  if (c == u"TSvcMajErreurConnecWinHttp") {
    auto *e = Creer<TSvcMajErreurConnecWinHttp>(true);
    e->CodeErreur = AErreur.CodeErreur;
    return comme(e);
  }
  if (c == u"TSvcMajErreurPlaceDisqueInsuffisante") {
    auto *e = Creer<TSvcMajErreurPlaceDisqueInsuffisante>(true);
    e->MoRestants = AErreur.MoRestants;
    e->Lecteur = AErreur.Lecteur;
    return comme(e);
  }
  if (c == u"TSvcMajErreurTypeMimeNonValide") {
    auto *e = Creer<TSvcMajErreurTypeMimeNonValide>(true);
    e->TypeMime = AErreur.TypeMime;
    e->ContenuReponse = AErreur.ContenuReponse;
    return comme(e);
  }
  if (c == u"TSvcMajErreurFichierNonSigne") {
    auto *e = Creer<TSvcMajErreurFichierNonSigne>(true);
    e->CodeErreur = AErreur.CodeTexte;
    return comme(e);
  }
  if (c == u"TSvcMajErreurInstallation") {
    auto *e = Creer<TSvcMajErreurInstallation>(true);
    e->Detail = AErreur.Detail;
    return comme(e);
  }
  if (c == u"TSvcMajErreurSignature") return comme(Creer<TSvcMajErreurSignature>(true));
  auto *e = Creer<TErreur>(true);
  e->Message = AErreur.CodeTexte;
  return comme(e);
}

}  // namespace simsvcmaj
