// What the hosting simulator plays: its accounts, the password rules, how long a certificate or a
// mail takes, which certificate it issues, and per operation an anomaly (a fault, a raw answer, a
// delay, a cut or huge body). Read from JSON (the control port replaces it); outside text, so
// the reader refuses anything else with a clear error.
//
//   {"Gestionnaires": [{"Numero": "12345", "Email": "g@ecole.test", "MotDePasse": "x"}],
//    "Administrateurs": [{"Numero": "12345", "Login": "admin", "MotDePasse": "y",
//                         "Email": "a@ecole.test", "MotDePasseTemporaire": true}],
//    "ReglesMotDePasse": {"TailleMin": 8, "Options": 3},
//    "InterrogationsAvantCertificat": 2, "Certificat": "normal",
//    "EnvoiMail": {"InterrogationsAvantEnvoi": 1, "Echec": ""},
//    "Operations": {"CreerCertificat": {"Faute": {"Code": "E42", "Titre": "t", "Raison": "r"}},
//                   "GetOptionSaisieMotDePasse": {"Statut": 503, "Corps": "x",
//                                                 "TypeContenu": "text/plain", "DelaiMs": 10,
//                                                 "TronquerA": 100, "CorpsEnorme": 20000000}}}
#pragma once
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"

namespace simhebergement {

DECLARE_EXCEPTION(EScenarioInvalide, Exception);

struct TGestionnaire {
  QString Numero, Email, MotDePasse;
};

struct TAdministrateur {
  QString Numero, Login, MotDePasse, Email;
  bool MotDePasseTemporaire = false;
};

// The certificate a ready download gives.
enum class TGenreCertificat { Normal, Expire, SansUsageClient, PfxAncien, JamaisPret };

struct TFauteScenario {
  QString Code, Titre, Raison;
};

struct TAnomalie {
  std::optional<TFauteScenario> Faute;
  int Statut = 0;  // with Corps and TypeContenu: a raw answer instead of the operation's
  QByteArray Corps;
  QByteArray TypeContenu;
  int DelaiMs = 0;
  qint64 TronquerA = -1;   // the answer's body cut after that many bytes, then the connection
  qint64 CorpsEnorme = 0;  // a body of that many bytes instead
};

struct TScenario {
  std::vector<TGestionnaire> Gestionnaires;
  std::vector<TAdministrateur> Administrateurs;
  int TailleMinMotDePasse = 8;
  int OptionsMotDePasse = 3;  // letters and digits
  int InterrogationsAvantCertificat = 2;
  TGenreCertificat Certificat = TGenreCertificat::Normal;
  int InterrogationsAvantEnvoi = 1;
  std::optional<QString> EchecEnvoi;  // given (even empty): the mail result fails with it
  std::map<QString, TAnomalie> Operations;
};

// The largest scenario read, and the largest body or delay it may ask for.
constexpr qsizetype TailleMaxScenario = 1024 * 1024;
constexpr qint64 CorpsEnormeMax = 256LL * 1024 * 1024;
constexpr int DelaiMaxMs = 120000;

// The scenario of the standalone program and of a reset: hosting 12345 with a manager
// ("gestion@ecole.test", "Gestion-2026") and an administrator ("admin", "Provisoire-1",
// temporary), rules of 8 characters with letters and digits, 2 absent downloads, one absent mail
// result.
TScenario ScenarioParDefaut();
// The default scenario changed by the text: a value left out keeps its default, a list given
// replaces the default one. Raises EScenarioInvalide with the reason.
TScenario LireScenario(const QByteArray &AJson);

}  // namespace simhebergement
