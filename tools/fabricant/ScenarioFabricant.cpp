/*
 * Turns JSON text into the TScenario the simulator plays. LireScenario parses the text, starts
 * from the default scenario and hands each section to its own reader, which checks the member
 * names first and then takes each value with its default. A section that is absent or null keeps
 * its default. The first unacceptable value ends the reading through L::Refuser, so a caller gets
 * a complete scenario or an exception. EstOperationConnue and the reading of the delays share one
 * list of names.
 */
#include "tools/fabricant/ScenarioFabricant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "tools/scenario/LectureScenario.h"

using namespace Qt::StringLiterals;

namespace simfabricant {

const char CleApiParDefaut[] =
    "7C3A9F04E1B28D56A0F3C7E9142B6D8A05E7C1F93B4D26A8E0C5F71B3D9A4E62C08F5A1D7B3E9C46F2A0D8B5E13C7F"
    "9"
    "A6D04B2E8C1F5A37D9B0E";

namespace {

using L = scenario::TLectureScenario<EScenarioFabricantInvalide, 4096>;

// The names the client's requests are routed by; a later endpoint adds its name here.
const QStringList OperationsConnues = {u"Upload"_s, u"Mail"_s, u"RapportErreur"_s};

// Exact, case-sensitive match: "recue" is known, "Recue" is refused. There is no return after
// Refuser because it raises; the echoed text is cut to 100 characters to keep the message short.
TEtatPieceJointe Etat(const QString &ANom) {
  static const std::pair<const char16_t *, TEtatPieceJointe> noms[] = {
      {u"recue", TEtatPieceJointe::Recue},
      {u"infectee", TEtatPieceJointe::Infectee},
      {u"refusee", TEtatPieceJointe::Refusee},
      {u"recueSansIdentifiant", TEtatPieceJointe::RecueSansIdentifiant}};
  for (const auto &[nom, etat] : noms)
    if (ANom == QStringView(nom)) return etat;
  L::Refuser(u"Etat : état inconnu "_s + ANom.left(100));
}

// A text that goes into a header line or a JSON answer as it is: one line.
QString Ligne(const QJsonObject &AObjet, const QString &ACle) {
  const QString t = L::Texte(AObjet, ACle);
  // Stops a text such as "a\r\nb" from starting a second header line. Tabs and DEL are refused
  // too; an empty text passes, and the callers decide what it means.
  for (QChar c : t)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) L::Refuser(ACle + u" : une seule ligne"_s);
  return t;
}

TPieceJointeScenario PieceJointe(const QJsonObject &AObjet, const QString &ANom) {
  L::VerifierCles(AObjet, ANom, {u"Etat"_s, u"NomInfection"_s, u"NomFichier"_s, u"Identifiant"_s});
  TPieceJointeScenario p;
  p.Etat = Etat(L::Texte(AObjet, u"Etat"_s, u"recue"_s));
  p.NomInfection = L::Texte(AObjet, u"NomInfection"_s);
  p.NomFichier = Ligne(AObjet, u"NomFichier"_s);
  p.Identifiant = Ligne(AObjet, u"Identifiant"_s);
  return p;
}

TPageBrute Page(const QJsonObject &AObjet) {
  L::VerifierCles(AObjet, u"Page"_s, {u"StatutHttp"_s, u"Corps"_s, u"TypeContenu"_s});
  TPageBrute p;
  // Final statuses only: a 1xx is interim and could not stand as the answer.
  p.StatutHttp = static_cast<int>(L::Entier(AObjet, u"StatutHttp"_s, 200, 200, 599));
  p.Corps = L::Texte(AObjet, u"Corps"_s).toUtf8();
  p.TypeContenu = Ligne(AObjet, u"TypeContenu"_s).toUtf8();
  if (p.TypeContenu.isEmpty()) p.TypeContenu = "text/html; charset=utf-8";
  return p;
}

TReponseDemande Demande(const QJsonObject &AObjet) {
  L::VerifierCles(AObjet, u"Demande"_s, {u"Statut"_s, u"Exception"_s, u"Adresse"_s, u"Page"_s});
  TReponseDemande d;
  // The "Statut" member of the JSON answer, not an HTTP status; that one belongs to the page.
  d.Statut = static_cast<int>(L::Entier(AObjet, u"Statut"_s, 0, 0, 1000));
  d.Exception = L::Texte(AObjet, u"Exception"_s);
  d.Adresse = L::Texte(AObjet, u"Adresse"_s);
  const QJsonValue page = AObjet.value(u"Page"_s);
  // Null counts as absent and leaves the JSON answer in use, while an empty object {} selects a
  // raw page: status 200, no body, the default type.
  if (!page.isUndefined() && !page.isNull()) d.Page = Page(L::Objet(page, u"Page"_s));
  return d;
}

TReponseRapportErreur RapportErreur(const QJsonObject &AObjet) {
  L::VerifierCles(AObjet, u"RapportErreur"_s, {u"StatutHttp"_s, u"FermerConnexion"_s});
  TReponseRapportErreur r;
  r.StatutHttp = static_cast<int>(L::Entier(AObjet, u"StatutHttp"_s, 200, 200, 599));
  r.FermerConnexion = L::Booleen(AObjet, u"FermerConnexion"_s, false);
  return r;
}

}  // namespace

bool EstOperationConnue(const QString &ANom) {
  return OperationsConnues.contains(ANom);
}

TScenario ScenarioParDefaut() {
  return {};
}

TScenario LireScenario(const QByteArray &AJson) {
  if (AJson.size() > TailleMaxScenario) L::Refuser(u"trop grand"_s);
  QJsonParseError erreur;
  const QJsonDocument document = QJsonDocument::fromJson(AJson, &erreur);
  if (erreur.error != QJsonParseError::NoError) L::Refuser(erreur.errorString());
  if (!document.isObject()) L::Refuser(u"objet attendu"_s);
  const QJsonObject racine = document.object();
  L::VerifierCles(
      racine, u"scénario"_s,
      {u"CleApi"_s, u"PiecesJointes"_s, u"Demande"_s, u"RapportErreur"_s, u"Operations"_s});
  // Built aside in a local: a text refused halfway leaves nothing half changed for the caller.
  TScenario s = ScenarioParDefaut();
  s.CleApi = Ligne(racine, u"CleApi"_s);
  // An absent key takes the default, but {"CleApi": ""} is refused below: a request without the
  // header reads as an empty key and would match it.
  if (!racine.contains(u"CleApi"_s)) s.CleApi = QString::fromLatin1(CleApiParDefaut);
  if (s.CleApi.isEmpty()) L::Refuser(u"CleApi : texte non vide attendu"_s);

  const QJsonValue pieces = racine.value(u"PiecesJointes"_s);
  if (!pieces.isUndefined() && !pieces.isNull()) {
    const QJsonObject o = L::Objet(pieces, u"PiecesJointes"_s);
    if (o.size() > L::NombreElementsMax) L::Refuser(u"PiecesJointes : trop d'éléments"_s);
    for (auto it = o.begin(); it != o.end(); ++it) {
      // The same bound as the simulator puts on upload names: an empty or longer name could never
      // match an upload.
      if (it.key().isEmpty() || it.key().size() > 1024)
        L::Refuser(u"PiecesJointes : nom de 1 à 1024 caractères attendu"_s);
      s.PiecesJointes[it.key()] = PieceJointe(L::Objet(it.value(), it.key()), it.key());
    }
  }
  const QJsonValue demande = racine.value(u"Demande"_s);
  if (!demande.isUndefined() && !demande.isNull())
    s.Demande = Demande(L::Objet(demande, u"Demande"_s));

  const QJsonValue rapport = racine.value(u"RapportErreur"_s);
  if (!rapport.isUndefined() && !rapport.isNull())
    s.RapportErreur = RapportErreur(L::Objet(rapport, u"RapportErreur"_s));

  const QJsonValue operations = racine.value(u"Operations"_s);
  if (!operations.isUndefined() && !operations.isNull()) {
    const QJsonObject o = L::Objet(operations, u"Operations"_s);
    for (auto it = o.begin(); it != o.end(); ++it) {
      // A misspelt operation would otherwise be a delay that never applies.
      if (!EstOperationConnue(it.key()))
        L::Refuser(u"Operations : opération inconnue "_s + it.key().left(100));
      const QJsonObject op = L::Objet(it.value(), it.key());
      L::VerifierCles(op, it.key(), {u"DelaiMs"_s});
      // {"Mail": {}} makes an entry with no delay, which plays like no entry.
      s.Operations[it.key()].DelaiMs =
          static_cast<int>(L::Entier(op, u"DelaiMs"_s, 0, 0, DelaiMaxMs));
    }
  }
  return s;
}

}  // namespace simfabricant
