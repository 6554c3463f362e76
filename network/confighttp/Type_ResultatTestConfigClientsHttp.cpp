/*
 * Holds the French display texts for connection test results and the routines that turn a set of
 * results into a verdict. Each query is a linear pass over the caller's vector and keeps no state
 * between calls. The failure check and the access check split the four states the same way but ask
 * different questions, so both can be true for one set: an http success beside an https proxy
 * refusal is a failure, yet http access is established.
 */
#include "network/confighttp/Type_ResultatTestConfigClientsHttp.h"

RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ErreurComm, u"Échec");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_AuthProxyNecessaire,
               u"Authentification nécessaire");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ErreurServeur, u"Avertissement");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_Succes, u"Succès");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneAdresseTest, u"Adresse de test");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneResultat, u"Résultat");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneDetail, u"Détail");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ColonneProxy, u"Serveur proxy utilisé");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_AccesAInternet_S,
               u"%s parvient à accéder à internet.");
// Formatted with the application's name (%0:s) and its executable file's name (%1:s).
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_AVerifier_S,
               u"<p><b>%0:s ne parvient pas à accéder à internet.</b></p>"
               u"<p>Vérifiez que cet ordinateur est bien relié au réseau, puis que le pare-feu et "
               u"l'antivirus laissent le programme <b>%1:s</b> se connecter aux sites web.</p>"
               u"<p>Si votre réseau passe par un serveur proxy, indiquez-le dans le menu "
               u"<a href=\"velmo:config-http\">Configuration HTTP</a> de %0:s ; en cas de doute, "
               u"demandez ses paramètres à votre administrateur réseau.</p>");

// The position in the array is the numeric value of the state, so this order must follow the enum:
// etcSucces is 3 and finds its text last.
void ChargerLibellesEtatsTests(TypeTabStrEtatsTestsConfigClientsHttp &ALibelles) {
  ALibelles = {LoadResString(Type_ResultatTestConfigClientsHttp_RS_ErreurComm),
               LoadResString(Type_ResultatTestConfigClientsHttp_RS_AuthProxyNecessaire),
               LoadResString(Type_ResultatTestConfigClientsHttp_RS_ErreurServeur),
               LoadResString(Type_ResultatTestConfigClientsHttp_RS_Succes)};
}

// When no address matches, AResultat keeps whatever the caller had in it, so the return value must
// be tested first.
bool TrouverResultatTest(const TypeTabResultatsTestsConfigClientsHttp &AResultats,
                         const QString &AUrl, TypeResultatTestConfigClientsHttp &AResultat) {
  for (const TypeResultatTestConfigClientsHttp &r : AResultats)
    if (r.UrlTest.compare(AUrl, Qt::CaseInsensitive) == 0) {
      AResultat = r.Dupliquer();
      return true;
    }
  return false;
}

// An empty set gives false, which therefore does not prove that a test succeeded.
bool ExisteEchecCommunicationTestsConfig(const TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  for (const TypeResultatTestConfigClientsHttp &r : AResultats)
    if (r.Etat == etcErreurComm || r.Etat == etcAuthProxyNecessaire) return true;
  return false;
}

bool AccesInternetEtabli(const TypeTabResultatsTestsConfigClientsHttp &AResultats, bool AHttp,
                         bool AHttps) {
  auto atteint = [&](const char *prefixe) {
    for (const TypeResultatTestConfigClientsHttp &r : AResultats)
      if (r.UrlTest.startsWith(QLatin1String(prefixe), Qt::CaseInsensitive) &&
          (r.Etat == etcErreurServeur || r.Etat == etcSucces))
        return true;
    return false;
  };
  // A scheme not asked for counts as satisfied: with both flags false the result is true, even for
  // an empty set.
  return (!AHttp || atteint("http://")) && (!AHttps || atteint("https://"));
}
