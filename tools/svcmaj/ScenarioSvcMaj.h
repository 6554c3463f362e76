// What the update-service simulator plays: the latest version, the download (its length and its
// progress steps), whether the download server is reachable, which folders it may write into,
// one error per operation, and the journal (files, or parts generated). Read from JSON: outside
// text, so the reader refuses anything else, or anything too large, with a clear error.
//
//   {"DerniereVersion": "26.2",
//    "Telechargement": {"DureeMs": 50, "Etapes": [[10, 100], [100, 100]]},
//    "ServiceTelechargementAccessible": true,
//    "DroitDEcrireDans": {"Defaut": true, "Refuses": ["/dossier/interdit"]},
//    "Erreurs": {"TelechargerVersion": {"Classe": "TSvcMajErreurVersionEnCours",
//                                       "NumeroVersion": "26.2"}},
//    "Journal": {"Parties": 3, "Evenements": 50}}          (or {"Fichiers": ["p0.xml", ...]})
#pragma once
#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/donnees/Version.h"
#include "platform/base/Exceptions.h"
#include "serialisation/resultats/Resultat.h"

namespace simsvcmaj {

DECLARE_EXCEPTION(EScenarioInvalide, Exception);

// An error to raise: its class and its fields by name.
struct TErreurScenario {
  QString Classe;
  QString NumeroVersion, Lecteur, TypeMime, ContenuReponse, Detail, CodeTexte;
  int32_t CodeErreur = 0, MoRestants = 0;
};

struct TScenario {
  TypeVersion DerniereVersion{26, 2};
  int DureeTelechargementMs = 0;
  std::vector<std::pair<int32_t, int32_t>> Etapes;
  bool ServiceTelechargementAccessible = true;
  bool DroitDEcrireParDefaut = true;
  QStringList DossiersRefuses;
  // By operation name of IServiceSvcMaj.
  std::map<QString, TErreurScenario> Erreurs;
  QStringList FichiersJournal;
  int PartiesJournal = 1;
  int EvenementsParPartie = 20;
};

// The largest scenario text read.
inline constexpr qsizetype TailleMaxScenario = 1 << 20;

// Raises EScenarioInvalide "Scénario invalide : <raison>".
TScenario LireScenario(const QByteArray &AJson);

// A new error of the scenario's class with its fields (the update service's error classes and
// TErreur registered).
ComPtr<IResultat> CreerErreur(const TErreurScenario &AErreur);

}  // namespace simsvcmaj
