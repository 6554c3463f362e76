// What the maker's services simulator plays: the API key it expects, per attachment name the
// final answer of its upload (received, infected with a name, refused, received without an
// identifier), the answer to the request ("Statut" with "Exception" or "Adresse", or a raw page
// with its HTTP status), and per operation a delay. Read from JSON (the control port replaces
// it); outside text, so the reader refuses anything else with a clear error.
//
//   {"CleApi": "7C3A...",
//    "PiecesJointes": {"virus.exe": {"Etat": "infectee", "NomInfection": "EICAR"},
//                      "gros.bin": {"Etat": "refusee"},
//                      "notes.txt": {"Etat": "recue", "NomFichier": "n.txt",
//                                    "Identifiant": "id-1"}},
//    "Demande": {"Statut": 3, "Exception": "", "Adresse": "support@velmo.test",
//                "Page": {"StatutHttp": 500, "Corps": "<html>...</html>",
//                         "TypeContenu": "text/html"}},
//    "RapportErreur": {"StatutHttp": 500, "FermerConnexion": false},
//    "Operations": {"Upload": {"DelaiMs": 10}, "Mail": {"DelaiMs": 10},
//                   "RapportErreur": {"DelaiMs": 10}}}
//
// An attachment the scenario does not name is received under its own name. An error report is
// always kept; it is answered with the status given (200 by default), or the connection is
// closed once the status line and headers are out, before the body they announce.
#pragma once
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"

namespace simfabricant {

DECLARE_EXCEPTION(EScenarioFabricantInvalide, Exception);

// The key the client sends in its "Api-Key" header line.
extern const char CleApiParDefaut[];

enum class TEtatPieceJointe { Recue, Infectee, Refusee, RecueSansIdentifiant };

struct TPieceJointeScenario {
  TEtatPieceJointe Etat = TEtatPieceJointe::Recue;
  QString NomInfection;
  QString NomFichier;   // empty: the name it was uploaded under
  QString Identifiant;  // empty: one made by the simulator
};

// An answer given as it is instead of the JSON one: an error page of a proxy or of the server.
struct TPageBrute {
  int StatutHttp = 200;
  QByteArray Corps;
  QByteArray TypeContenu;
};

struct TReponseDemande {
  int Statut = 0;
  QString Exception, Adresse;
  std::optional<TPageBrute> Page;
};

struct TReponseRapportErreur {
  int StatutHttp = 200;
  bool FermerConnexion = false;
};

struct TOperationScenario {
  int DelaiMs = 0;
};

struct TScenario {
  QString CleApi = QString::fromLatin1(CleApiParDefaut);
  std::map<QString, TPieceJointeScenario> PiecesJointes;
  TReponseDemande Demande;
  TReponseRapportErreur RapportErreur;
  // By operation name: "Upload", "Mail", "RapportErreur".
  std::map<QString, TOperationScenario> Operations;
};

// The largest scenario read, the longest delay it may ask for, and the largest file assembled
// from chunks (the simulator keeps files in memory).
constexpr qsizetype TailleMaxScenario = 1024 * 1024;
constexpr int DelaiMaxMs = 120000;
constexpr qint64 TailleMaxFichierAssemble = 64LL * 1024 * 1024;

// The operations a scenario may name.
bool EstOperationConnue(const QString &ANom);

// Every attachment received, the request answered with "Statut" 0, no delay.
TScenario ScenarioParDefaut();
// The default scenario changed by the text. Raises EScenarioFabricantInvalide with the reason.
TScenario LireScenario(const QByteArray &AJson);

}  // namespace simfabricant
