// The results of the connection tests of an HTTP configuration: the state of one test address,
// its detail, the proxy used and the automatic proxy's traces, with the routines that read a
// set of results (was the Internet reached, for which schemes).
#pragma once
#include <array>
#include <vector>

#include <QString>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ErreurComm);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_AuthProxyNecessaire);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ErreurServeur);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_Succes);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneAdresseTest);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneResultat);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneDetail);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneProxy);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_AccesAInternet_S);
DECLARE_RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_AVerifier_S);

enum TypeEtatTestConfigClientsHttp {
  etcErreurComm,           // communication with the server failed
  etcAuthProxyNecessaire,  // a proxy asked for credentials
  etcErreurServeur,        // the server answered, but not with 200
  etcSucces                // 200
};

using TypeTabStrEtatsTestsConfigClientsHttp = std::array<QString, 4>;
// The display texts of the four states, in their order.
void ChargerLibellesEtatsTests(TypeTabStrEtatsTestsConfigClientsHttp &ALibelles);

struct TypeResultatTestConfigClientsHttp {
  QString UrlTest;
  TypeEtatTestConfigClientsHttp Etat = etcErreurComm;
  QString InfoCompl;
  QString Proxy;
  QString TracesAutoProxy;
  TypeResultatTestConfigClientsHttp Dupliquer() const { return *this; }
};
using TypeTabResultatsTestsConfigClientsHttp = std::vector<TypeResultatTestConfigClientsHttp>;

// The first result of that address (case-insensitive).
bool TrouverResultatTest(const TypeTabResultatsTestsConfigClientsHttp &AResultats,
                         const QString &AUrl, TypeResultatTestConfigClientsHttp &AResultat);
// Some result is etcErreurComm or etcAuthProxyNecessaire.
bool ExisteEchecCommunicationTestsConfig(const TypeTabResultatsTestsConfigClientsHttp &AResultats);
// For each scheme asked for, some address of that scheme reached its server.
bool AccesInternetEtabli(const TypeTabResultatsTestsConfigClientsHttp &AResultats, bool AHttp,
                         bool AHttps);
