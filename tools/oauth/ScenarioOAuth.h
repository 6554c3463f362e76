// What the OAuth token endpoint simulator plays: its clients, the refresh tokens it knows (valid
// or revoked), the lifetime of the access tokens it gives, whether a refresh rotates the refresh
// token, and an anomaly played on every request (a server error, a server unavailable or busy
// with its Retry-After, an HTML page, a wrong content type, a missing field, a delay). Read from
// JSON given on the control port: outside text, so the reader refuses anything else with a clear
// error.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/base/Exceptions.h"

namespace simoauth {

DECLARE_EXCEPTION(EScenarioOAuth, Exception);

struct TClient {
  QString Id;
  QString Secret;
};

struct TJetonActualisation {
  QString Jeton;
  QString Client;
  bool Revoque = false;
};

enum class TAnomalie {
  Aucune,
  Erreur500,
  Indisponible503,
  TropDeDemandes429,
  PageHtml,
  MauvaisTypeContenu,
  ChampManquant
};

struct TScenario {
  QList<TClient> Clients;
  QList<TJetonActualisation> JetonsActualisation;
  qint64 DureeVieSecondes = 3600;
  bool Rotation = false;
  TAnomalie Anomalie = TAnomalie::Aucune;
  int DelaiMs = 0;
  // The Retry-After header of the error answers (500, 503, 429); empty: none.
  QString RetryAfter;
};

constexpr qsizetype TailleMaxScenario = 256 * 1024;
constexpr int DelaiMaxMs = 120000;

// One client "client-velmo" / "secret-velmo" and one valid refresh token "rt-velmo".
TScenario ScenarioParDefaut();

// {"Clients": [{"Id", "Secret"}], "JetonsActualisation": [{"Jeton", "Client", "Revoque"}],
//  "DureeVie": seconds, "Rotation": bool, "Anomalie": "aucune" | "500" | "503" | "429" | "html" |
//  "type-contenu" | "champ-manquant", "DelaiMs": n, "RetryAfter": text of printable ASCII}.
// Missing members keep the defaults of an empty scenario. EScenarioOAuth for anything else.
TScenario LireScenario(const QByteArray &AJson);

}  // namespace simoauth
