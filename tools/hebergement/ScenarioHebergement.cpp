/*
 * Builds the TScenario that the simulator plays from a JSON text. LireScenario starts from
 * ScenarioParDefaut, overwrites what the text gives, and passes nested values to Anomalie and
 * GenreCertificat. Field reads go through the L helpers with a default and, for numbers, bounds.
 * The result is returned only after the whole text has been read, so a refused text gives no
 * half-changed scenario.
 */
#include "tools/hebergement/ScenarioHebergement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tools/scenario/LectureScenario.h"

using namespace Qt::StringLiterals;

namespace simhebergement {
namespace {

using L = scenario::TLectureScenario<EScenarioInvalide, 4096>;

// Matches the JSON name exactly, case included: "expire" is found, "Expire" is refused.
TGenreCertificat GenreCertificat(const QString &ANom) {
  static const std::pair<const char16_t *, TGenreCertificat> noms[] = {
      {u"normal", TGenreCertificat::Normal},
      {u"expire", TGenreCertificat::Expire},
      {u"sansUsageClient", TGenreCertificat::SansUsageClient},
      {u"pfxAncien", TGenreCertificat::PfxAncien},
      {u"jamaisPret", TGenreCertificat::JamaisPret}};
  for (const auto &[nom, genre] : noms)
    if (ANom == QStringView(nom)) return genre;
  // Reached when no name matched. There is no value to return here, so the function counts on
  // Refuser not returning.
  L::Refuser(u"Certificat : genre inconnu"_s);
}

TAnomalie Anomalie(const QJsonObject &AObjet) {
  TAnomalie a;
  // An absent or null fault leaves the optional empty, which the simulator reads as "no fault".
  const QJsonValue faute = AObjet.value(u"Faute"_s);
  if (!faute.isUndefined() && !faute.isNull()) {
    const QJsonObject f = L::Objet(faute, u"Faute"_s);
    a.Faute = TFauteScenario{L::Texte(f, u"Code"_s, u"s:Receiver"_s), L::Texte(f, u"Titre"_s),
                             L::Texte(f, u"Raison"_s)};
  }
  a.Statut = static_cast<int>(L::Entier(AObjet, u"Statut"_s, 0, 0, 599));
  // The bounds above still let 1 to 99 through. 0 means no raw answer and 100 to 599 is sent as it
  // is, so 42 is refused here.
  if (a.Statut != 0 && a.Statut < 100) L::Refuser(u"Statut : code HTTP attendu"_s);
  a.Corps = L::Texte(AObjet, u"Corps"_s).toUtf8();
  a.TypeContenu = L::Texte(AObjet, u"TypeContenu"_s).toUtf8();
  // The value becomes a Content-Type header, where a line break would end the header and start
  // another.
  if (a.TypeContenu.contains('\r') || a.TypeContenu.contains('\n'))
    L::Refuser(u"TypeContenu : une seule ligne"_s);
  a.DelaiMs = static_cast<int>(L::Entier(AObjet, u"DelaiMs"_s, 0, 0, DelaiMaxMs));
  // -1 stands for no cut because 0 is a real one: the connection then ends before the first byte
  // of the body.
  a.TronquerA = L::Entier(AObjet, u"TronquerA"_s, -1, -1, CorpsEnormeMax);
  a.CorpsEnorme = L::Entier(AObjet, u"CorpsEnorme"_s, 0, 0, CorpsEnormeMax);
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
  // Checked before parsing, so an oversized text costs no parsing.
  if (AJson.size() > TailleMaxScenario) L::Refuser(u"trop grand"_s);
  QJsonParseError erreur;
  const QJsonDocument document = QJsonDocument::fromJson(AJson, &erreur);
  if (erreur.error != QJsonParseError::NoError) L::Refuser(erreur.errorString());
  if (!document.isObject()) L::Refuser(u"objet attendu"_s);
  const QJsonObject racine = document.object();
  // What the text leaves out keeps the default scenario's value; a list given replaces it.
  TScenario s = ScenarioParDefaut();
  // The loops below append, so without this the given accounts would join the default ones. An
  // empty list is also "given": it leaves no manager at all.
  if (racine.contains(u"Gestionnaires"_s)) s.Gestionnaires.clear();
  if (racine.contains(u"Administrateurs"_s)) s.Administrateurs.clear();
  for (const QJsonValue &v : L::Tableau(racine, u"Gestionnaires"_s)) {
    const QJsonObject g = L::Objet(v, u"Gestionnaires"_s);
    s.Gestionnaires.push_back(
        {L::Texte(g, u"Numero"_s), L::Texte(g, u"Email"_s), L::Texte(g, u"MotDePasse"_s)});
  }
  for (const QJsonValue &v : L::Tableau(racine, u"Administrateurs"_s)) {
    const QJsonObject a = L::Objet(v, u"Administrateurs"_s);
    s.Administrateurs.push_back({L::Texte(a, u"Numero"_s), L::Texte(a, u"Login"_s),
                                 L::Texte(a, u"MotDePasse"_s), L::Texte(a, u"Email"_s),
                                 L::Booleen(a, u"MotDePasseTemporaire"_s, false)});
  }
  const QJsonValue regles = racine.value(u"ReglesMotDePasse"_s);
  if (!regles.isUndefined() && !regles.isNull()) {
    const QJsonObject r = L::Objet(regles, u"ReglesMotDePasse"_s);
    // An object that gives only one of the two rules gets the other from these defaults, which
    // repeat those of TScenario (8 and 3).
    s.TailleMinMotDePasse = static_cast<int>(L::Entier(r, u"TailleMin"_s, 8, 0, 1000));
    s.OptionsMotDePasse = static_cast<int>(L::Entier(r, u"Options"_s, 3, 0, 0x7FFFFFFF));
  }
  s.InterrogationsAvantCertificat =
      static_cast<int>(L::Entier(racine, u"InterrogationsAvantCertificat"_s, 2, 0, 1000000));
  s.Certificat = GenreCertificat(L::Texte(racine, u"Certificat"_s, u"normal"_s));
  const QJsonValue envoi = racine.value(u"EnvoiMail"_s);
  if (!envoi.isUndefined() && !envoi.isNull()) {
    const QJsonObject e = L::Objet(envoi, u"EnvoiMail"_s);
    s.InterrogationsAvantEnvoi =
        static_cast<int>(L::Entier(e, u"InterrogationsAvantEnvoi"_s, 1, 0, 1000000));
    // Presence decides, not content: an empty "Echec" still fills the optional and so makes the
    // mail result fail.
    if (e.contains(u"Echec"_s)) s.EchecEnvoi = L::Texte(e, u"Echec"_s);
  }
  const QJsonValue operations = racine.value(u"Operations"_s);
  if (!operations.isUndefined() && !operations.isNull()) {
    const QJsonObject o = L::Objet(operations, u"Operations"_s);
    if (o.size() > 100) L::Refuser(u"Operations : trop d'éléments"_s);
    // The keys are not compared with the services' operations: an unknown name is stored and
    // simply never matches a call.
    for (auto it = o.begin(); it != o.end(); ++it)
      s.Operations[it.key()] = Anomalie(L::Objet(it.value(), it.key()));
  }
  return s;
}

}  // namespace simhebergement
