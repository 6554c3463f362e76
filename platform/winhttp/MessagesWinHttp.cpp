// The system texts of the WinHTTP error numbers. Numbers without a text here get an empty text,
// as a system whose message table lacks them: the callers then use their own fallback.
#include "platform/base/ResourceString.h"
#include "platform/winhttp/WinHttp.h"

// Turns a WinHTTP error number into a French sentence that can be shown to the user. Each sentence
// is declared as a resource string, then a constant table pairs the numbers with the addresses of
// those strings. A lookup scans the table and loads the matching string only at that moment. One
// further sentence has no number and is reached through its own function. Nothing here changes at
// run time, so no call has to come before another.
RESOURCESTRING(WinHttp_RS_12001,
               u"Aucun descripteur supplémentaire n'a pu être généré pour l'instant.");
RESOURCESTRING(WinHttp_RS_12002, u"Le délai d'attente de l'opération est dépassé.");
RESOURCESTRING(WinHttp_RS_12004, u"Une erreur interne s'est produite dans le client HTTP.");
RESOURCESTRING(WinHttp_RS_12005, u"L'URL n'est pas valide.");
RESOURCESTRING(WinHttp_RS_12006,
               u"Le protocole de l'URL n'a pas pu être reconnu ou n'est pas pris en charge.");
RESOURCESTRING(WinHttp_RS_12007, u"Le nom du serveur n'a pas pu être résolu.");
RESOURCESTRING(WinHttp_RS_12009, u"Une option non valide a été demandée.");
RESOURCESTRING(WinHttp_RS_12015, u"Échec de la connexion : identifiant ou mot de passe incorrect.");
RESOURCESTRING(WinHttp_RS_12017, u"L'opération a été annulée.");
RESOURCESTRING(WinHttp_RS_12018,
               u"Le type de descripteur fourni est incorrect pour cette opération.");
RESOURCESTRING(WinHttp_RS_12019, u"L'état du descripteur est incorrect pour cette opération.");
RESOURCESTRING(WinHttp_RS_12029, u"Impossible d'établir une connexion avec le serveur.");
RESOURCESTRING(WinHttp_RS_12030, u"La connexion avec le serveur a été interrompue anormalement.");
RESOURCESTRING(WinHttp_RS_12032, u"La requête doit être renvoyée.");
RESOURCESTRING(WinHttp_RS_12037, u"La date du certificat du serveur n'est pas valide.");
RESOURCESTRING(WinHttp_RS_12038, u"Le nom du certificat du serveur ne correspond pas au serveur.");
RESOURCESTRING(WinHttp_RS_12044, u"Le serveur demande une authentification du client.");
RESOURCESTRING(WinHttp_RS_12045,
               u"Le certificat du serveur a été émis par une autorité non approuvée.");
RESOURCESTRING(WinHttp_RS_12057,
               u"La vérification de la révocation du certificat du serveur a échoué.");
RESOURCESTRING(WinHttp_RS_12169, u"Le certificat du serveur n'est pas valide.");
RESOURCESTRING(WinHttp_RS_12170, u"Le certificat du serveur a été révoqué.");
RESOURCESTRING(WinHttp_RS_12179, u"Le certificat du serveur n'est pas prévu pour cet usage.");
// The declarations need not follow numeric order, since the lookup reads only the table: 12150 may
// come after 12179 here.
RESOURCESTRING(WinHttp_RS_12150, u"L'en-tête demandé est introuvable.");
RESOURCESTRING(WinHttp_RS_12152, u"La réponse du serveur n'est pas valide.");
RESOURCESTRING(WinHttp_RS_12154, u"La requête d'en-tête n'est pas valide.");
RESOURCESTRING(WinHttp_RS_12156, u"La redirection a échoué.");
RESOURCESTRING(WinHttp_RS_12157, u"Une erreur s'est produite dans le canal sécurisé.");
RESOURCESTRING(WinHttp_RS_12175, u"Une erreur de sécurité s'est produite.");
// Adjacent literals are joined as they stand, so the space that ends the first piece is what
// separates "configuration" from "automatique".
RESOURCESTRING(WinHttp_RS_12166,
               u"Une erreur s'est produite lors de l'exécution du script de configuration "
               u"automatique du proxy.");
RESOURCESTRING(WinHttp_RS_12167,
               u"Le script de configuration automatique du proxy n'a pas pu être téléchargé.");
RESOURCESTRING(WinHttp_RS_12180, u"La détection automatique du proxy a échoué.");
// Has no row in the table, so no error number leads to this text; WinHttpTexteReponseNonTls
// returns it.
RESOURCESTRING(WinHttp_RS_ReponseNonTls,
               u"Le serveur n'a pas répondu en TLS : à cette adresse, il parle sans doute HTTP "
               u"sans chiffrement (une adresse https:// sur le port d'un serveur http://).");

namespace {
// One row of the lookup table. It points to the resource string instead of holding its text, so
// the text is fetched at each lookup.
struct TTexte {
  DWORD Code;
  const TResourceString *Texte;
};
// A declared string is found by number only if it also has a row here: a new message needs both.
// The number and the name in a row must agree, as nothing checks one against the other. Rows are
// sorted for the reader only.
const TTexte GTextes[] = {
    {12001, &WinHttp_RS_12001}, {12002, &WinHttp_RS_12002}, {12004, &WinHttp_RS_12004},
    {12005, &WinHttp_RS_12005}, {12006, &WinHttp_RS_12006}, {12007, &WinHttp_RS_12007},
    {12009, &WinHttp_RS_12009}, {12015, &WinHttp_RS_12015}, {12017, &WinHttp_RS_12017},
    {12018, &WinHttp_RS_12018}, {12019, &WinHttp_RS_12019}, {12029, &WinHttp_RS_12029},
    {12030, &WinHttp_RS_12030}, {12032, &WinHttp_RS_12032}, {12037, &WinHttp_RS_12037},
    {12038, &WinHttp_RS_12038}, {12044, &WinHttp_RS_12044}, {12045, &WinHttp_RS_12045},
    {12057, &WinHttp_RS_12057}, {12150, &WinHttp_RS_12150}, {12152, &WinHttp_RS_12152},
    {12154, &WinHttp_RS_12154}, {12156, &WinHttp_RS_12156}, {12157, &WinHttp_RS_12157},
    {12166, &WinHttp_RS_12166}, {12167, &WinHttp_RS_12167}, {12169, &WinHttp_RS_12169},
    {12170, &WinHttp_RS_12170}, {12175, &WinHttp_RS_12175}, {12179, &WinHttp_RS_12179},
    {12180, &WinHttp_RS_12180},
};
}  // namespace

QString WinHttpTexteErreur(DWORD code) {
  // A linear scan where the first match wins, so a second row with the same number would never be
  // reached. 12007 passes five rows and matches the sixth; 12003 matches none and falls through.
  for (const TTexte &t : GTextes)
    if (t.Code == code) return LoadResString(*t.Texte);
  // A null QString, for which isEmpty() is true; 0 ends here too, having no row.
  return {};
}

QString WinHttpTexteReponseNonTls() {
  return LoadResString(WinHttp_RS_ReponseNonTls);
}
