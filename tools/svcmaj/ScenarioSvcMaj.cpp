/*
 * Reads a simulator's scenario from JSON and makes the error objects it describes. LireScenario
 * starts from a default TScenario and replaces what the document gives, section by section, so
 * that an absent section keeps its defaults. Each entry under Erreurs goes through LireErreur into
 * a plain description stored by operation name; CreerErreur later turns such a description into an
 * object of the class it names. The checks rely on L::Refuser not returning: the code after each
 * one uses the value as valid.
 */
#include "tools/svcmaj/ScenarioSvcMaj.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tools/scenario/LectureScenario.h"

#include "updateclient/evenements/ErreursSvcMaj.h"

using namespace Qt::StringLiterals;

namespace simsvcmaj {
namespace {

using L = scenario::TLectureScenario<EScenarioInvalide, 65536>;

// The keys accepted under Erreurs. An operation must be listed here before a scenario can give it
// an error.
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

// These names must match the tests in CreerErreur: one added here without a branch there would be
// accepted, then come out as a plain TErreur.
const QStringList ClassesErreurs = {u"TSvcMajErreurVersionInexistante"_s,
                                    u"TSvcMajErreurVersionEnCours"_s,
                                    u"TSvcMajErreurConnecWinHttp"_s,
                                    u"TSvcMajErreurPlaceDisqueInsuffisante"_s,
                                    u"TSvcMajErreurTypeMimeNonValide"_s,
                                    u"TSvcMajErreurFichierNonSigne"_s,
                                    u"TSvcMajErreurInstallation"_s,
                                    u"TSvcMajErreurSignature"_s,
                                    u"TErreur"_s};

// Reads the fields of all classes whatever the class is; CreerErreur then copies only those its
// class has. AOperation serves to place the fault in the refusal's text.
TErreurScenario LireErreur(const QJsonObject &o, const QString &AOperation) {
  const QString ou = u"Erreurs."_s + AOperation;
  L::VerifierCles(o, ou,
                  {u"Classe"_s, u"Message"_s, u"NumeroVersion"_s, u"CodeErreur"_s, u"MoRestants"_s,
                   u"Lecteur"_s, u"TypeMime"_s, u"ContenuReponse"_s, u"Detail"_s});
  TErreurScenario e;
  e.Classe = L::Texte(o, u"Classe"_s);
  if (!ClassesErreurs.contains(e.Classe))
    L::Refuser(ou + u" : classe d'erreur inconnue "_s + e.Classe);
  e.NumeroVersion = L::Texte(o, u"NumeroVersion"_s);
  e.Lecteur = L::Texte(o, u"Lecteur"_s);
  e.TypeMime = L::Texte(o, u"TypeMime"_s);
  e.ContenuReponse = L::Texte(o, u"ContenuReponse"_s);
  e.Detail = L::Texte(o, u"Detail"_s);
  // CodeTexte has two uses: the message of a plain TErreur, or the code of
  // TSvcMajErreurFichierNonSigne, which overwrites the message just below.
  e.CodeTexte = L::Texte(o, u"Message"_s);
  // The file-signature error's code is a text, the Internet one's a number.
  const QJsonValue code = o.value(u"CodeErreur"_s);
  // An absent numeric code leaves the default of TErreurScenario, and the bounds make the cast to
  // 32 bits lossless.
  if (e.Classe == u"TSvcMajErreurFichierNonSigne")
    e.CodeTexte = L::Texte(o, u"CodeErreur"_s);
  else if (!code.isUndefined())
    e.CodeErreur =
        static_cast<int32_t>(L::EntierDe(code, ou + u".CodeErreur"_s, INT32_MIN, INT32_MAX));
  e.MoRestants = static_cast<int32_t>(L::Entier(o, u"MoRestants"_s, 0, INT32_MIN, INT32_MAX));
  return e;
}

}  // namespace

TScenario LireScenario(const QByteArray &AJson) {
  // Tested before parsing, and the reason one byte beyond the limit is read from a file: a file
  // too long arrives with TailleMaxScenario + 1 bytes and is refused for its size, not parsed as a
  // truncated document.
  if (AJson.size() > TailleMaxScenario) L::Refuser(u"plus de %1 octets"_s.arg(TailleMaxScenario));
  QJsonParseError erreur{};
  const QJsonDocument doc = QJsonDocument::fromJson(AJson, &erreur);
  if (erreur.error != QJsonParseError::NoError)
    L::Refuser(u"JSON illisible à l'octet %1 (%2)"_s.arg(erreur.offset).arg(erreur.errorString()));
  if (!doc.isObject()) L::Refuser(u"racine : objet attendu"_s);
  const QJsonObject racine = doc.object();
  L::VerifierCles(racine, u"racine"_s,
                  {u"DerniereVersion"_s, u"Telechargement"_s, u"ServiceTelechargementAccessible"_s,
                   u"DroitDEcrireDans"_s, u"Erreurs"_s, u"Journal"_s});
  TScenario s;
  // The default version is passed as text, so an absent key goes through the same parsing and
  // gives the default back.
  const QString version = L::Texte(racine, u"DerniereVersion"_s, s.DerniereVersion.EnChaine());
  if (!TypeVersion::TryDepuisChaine(version, s.DerniereVersion))
    L::Refuser(u"DerniereVersion : version attendue"_s);
  if (racine.contains(u"Telechargement"_s)) {
    const QJsonObject t = L::Objet(racine.value(u"Telechargement"_s), u"Telechargement"_s);
    L::VerifierCles(t, u"Telechargement"_s, {u"DureeMs"_s, u"Etapes"_s});
    // Ten minutes at most, 0 when the key is absent.
    s.DureeTelechargementMs = static_cast<int>(L::Entier(t, u"DureeMs"_s, 0, 0, 600000));
    for (const QJsonValue &e : L::Tableau(t, u"Etapes"_s)) {
      // Each step is an array of exactly two numbers: [50, 100] becomes the pair (50, 100), while
      // [50] or a bare 50 is refused. The order of the document is kept.
      if (!e.isArray() || e.toArray().size() != 2) L::Refuser(u"Etapes : paires [fait, total]"_s);
      const auto a = L::EntierDe(e.toArray()[0], u"Etapes"_s, 0, INT32_MAX);
      const auto b = L::EntierDe(e.toArray()[1], u"Etapes"_s, 0, INT32_MAX);
      s.Etapes.emplace_back(static_cast<int32_t>(a), static_cast<int32_t>(b));
    }
  }
  s.ServiceTelechargementAccessible =
      L::Booleen(racine, u"ServiceTelechargementAccessible"_s, true);
  if (racine.contains(u"DroitDEcrireDans"_s)) {
    const QJsonObject d = L::Objet(racine.value(u"DroitDEcrireDans"_s), u"DroitDEcrireDans"_s);
    L::VerifierCles(d, u"DroitDEcrireDans"_s, {u"Defaut"_s, u"Refuses"_s});
    s.DroitDEcrireParDefaut = L::Booleen(d, u"Defaut"_s, true);
    // The folders are kept as written, beside the default answer, without being compared with it
    // or with the disk.
    for (const QJsonValue &r : L::Tableau(d, u"Refuses"_s)) {
      if (!r.isString()) L::Refuser(u"Refuses : textes attendus"_s);
      s.DossiersRefuses << r.toString();
    }
  }
  if (racine.contains(u"Erreurs"_s)) {
    const QJsonObject e = L::Objet(racine.value(u"Erreurs"_s), u"Erreurs"_s);
    L::VerifierCles(e, u"Erreurs"_s, Operations);
    // The key serves twice: it is the operation under which the error is stored and the place
    // named when the entry is refused.
    for (auto it = e.begin(); it != e.end(); ++it)
      s.Erreurs[it.key()] = LireErreur(L::Objet(it.value(), it.key()), it.key());
  }
  if (racine.contains(u"Journal"_s)) {
    const QJsonObject j = L::Objet(racine.value(u"Journal"_s), u"Journal"_s);
    L::VerifierCles(j, u"Journal"_s, {u"Fichiers"_s, u"Parties"_s, u"Evenements"_s});
    // Only the paths are checked here, for being non-empty texts; the files are not opened.
    for (const QJsonValue &f : L::Tableau(j, u"Fichiers"_s)) {
      if (!f.isString() || f.toString().isEmpty()) L::Refuser(u"Fichiers : chemins attendus"_s);
      s.FichiersJournal << f.toString();
    }
    // At least one part, and one when the key is absent; Evenements may be 0, which gives parts
    // without events, and is 20 by default.
    s.PartiesJournal = static_cast<int>(L::Entier(j, u"Parties"_s, 1, 1, 1000));
    s.EvenementsParPartie = static_cast<int>(L::Entier(j, u"Evenements"_s, 20, 0, 100000));
  }
  return s;
}

// Expects a Classe that LireErreur has accepted, since an unknown name is not refused here but
// takes the last branch.
ComPtr<IResultat> CreerErreur(const TErreurScenario &AErreur) {
  // Taking a TErreur pointer requires every class made below to derive from it; the two casts then
  // reach IResultat by way of TResultat.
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
    // The code is a text for this class, so it comes from CodeTexte and not from the numeric
    // CodeErreur.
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
  // What remains is the plain TErreur, the one class here that receives the scenario's Message.
  auto *e = Creer<TErreur>(true);
  e->Message = AErreur.CodeTexte;
  return comme(e);
}

}  // namespace simsvcmaj
