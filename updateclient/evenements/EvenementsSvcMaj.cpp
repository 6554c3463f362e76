/*
 * Defines the update service's journal events from a single table, which gives for each index the
 * attributes with their kinds and the way to word the message. An event object holds only its
 * index and a vector of values parallel to the attributes of its table line, so that reading,
 * writing, comparing and wording all go through the table. XML texts are converted to values
 * according to their kind, and the message is built later from those values. Events are created by
 * index through an array of factories once their classes are registered. The order of the table
 * must follow that of the class names, which registration checks.
 */
#include "updateclient/evenements/EvenementsSvcMaj.h"

#include <limits>

#include "core/donnees/SauvegardeurXML.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "updateclient/evenements/ErreursSvcMaj.h"

namespace {

// The numbered placeholders let the text reverse its arguments. The table gives version, then
// produit: with "12.0" and "P" the result is "P – La nouvelle version 12.0 est disponible."
RESOURCESTRING(EvenementsSvcMaj_RS_NouvelleVersion,
               u"%1:s – La nouvelle version %0:s est disponible.");
RESOURCESTRING(EvenementsSvcMaj_RS_ServeurOccupe,
               u"%s : Serveur surchargé - Le téléchargement a été différé car il n'est pas "
               u"prioritaire.");
// The arguments come in the order produit, lecteur, placelibre, while the attributes are declared
// with placelibre before lecteur. The table's list of arguments makes up the difference.
RESOURCESTRING(EvenementsSvcMaj_RS_PlaceDisponibleInsuffisante,
               u"%s : Téléchargement annulé - La place disponible sur le lecteur %s est "
               u"insuffisante (%d Mo restant)");
RESOURCESTRING(EvenementsSvcMaj_RS_FichierNonSigne,
               u"%s : Le fichier reçu n'est pas correctement signé.");
RESOURCESTRING(EvenementsSvcMaj_RS_FinInstallation, u"%0:s – Mise à jour réussie dans : %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DemInst, u"%0:s – Demande d'installation via le produit %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DemInstReEntrante,
               u"%0:s – Annulation demande d'installation via le produit %1:s (installation "
               u"déjà en cours).");
// Used for two outcomes: the second placeholder receives either the success sentence or the one
// saying that the operation is slow.
RESOURCESTRING(EvenementsSvcMaj_RS_RelServNT_Effectue, u"Relancement du service Windows %s : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_RelServNT_Impossible,
               u"Relancement du service Windows %s impossible (raison %d)");
RESOURCESTRING(EvenementsSvcMaj_RS_RelServNT_Echec,
               u"Echec du relancement du service Windows %s (%s)");
RESOURCESTRING(EvenementsSvcMaj_RS_OperationReussie, u"Opération effectuée avec succès");
// Stands in for an error text when none is known, inside the parentheses of one message and after
// the colon of another.
RESOURCESTRING(EvenementsSvcMaj_RS_RaisonInconnue, u"raison inconnue");
RESOURCESTRING(EvenementsSvcMaj_RS_OperationLongue, u"L'opération tarde à être effectuée.");
RESOURCESTRING(EvenementsSvcMaj_RS_StopNT, u"Arrêt du service Windows : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_EchecArretServNT,
               u"Echec de l'arrêt du service Windows %s : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_RelanProc, u"Relancement du processus %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_EffacTele,
               u"Le fichier d'installation suivant a été supprimé : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_PathProcessus, u"%s – Impossible de faire un open process.");
RESOURCESTRING(EvenementsSvcMaj_RS_InstChang,
               u"%s – Installation annulée : lors de la demande d'installation le produit "
               u"n'était pas dans la version actuelle.");
RESOURCESTRING(EvenementsSvcMaj_RS_KillProc,
               u"%s – Arrêt du processus suite à un échec de fermeture.");
RESOURCESTRING(EvenementsSvcMaj_RS_EchecKillProc, u"%s – L'arrêt du processus a échoué : %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_DebutInst, u"%s – Installation de la mise à jour dans : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ArretApp, u"%s – Demande d'arrêt de l'application.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrImp, u"Erreur lors de l'installation : Erreur %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrPre, u"Erreur du programme d'installation : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrInstCreatProc,
               u"Erreur lors de la création du processus de l'installation : %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTeleIna,
               u"Erreur inattendue lors du téléchargement de %s. Message d'erreur : %s");
// The event also has a timeOut attribute, which is kept in the XML but not shown.
RESOURCESTRING(EvenementsSvcMaj_RS_TimeOut, u"L'installation a échoué : délai dépassé.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnreProd,
               u"%s – Mise à jour automatique : premier référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnreNouvInstProd,
               u"%s – Mise à jour automatique : nouveau référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnreMajProd,
               u"%s – Mise à jour automatique : mise à jour du référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrConnex,
               u"%s – Impossible de communiquer avec la mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrNamedPipeMess, u"Erreur de communication : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrNamedPipe, u"%0:s - processus : %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ChangOpt_Desactivation,
               u"%s – Désactivation de la mise à jour automatique.");
// The minutes are a text and not a number because they are padded to two digits before formatting.
RESOURCESTRING(EvenementsSvcMaj_RS_ChangOpt_Silencieuse,
               u"%s – Activation de la mise à jour silencieuse à %d:%s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ChangOpt_Automatique,
               u"%s – Activation de la mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_MeillVers,
               u"%s – Vérification de la version disponible : version %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_TraceInfo,
               u"Le produit %s a interrogé le serveur de téléchargement. La réponse est : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DossierInaccessible,
               u"Le produit %0:s ne peut pas être mis à jour car le service de mise à jour ne "
               u"parvient pas à écrire dans le dossier %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_RefusArret,
               u"%s - Refus d'installation pour raisons produits : %s dans le chemin %s");
RESOURCESTRING(EvenementsSvcMaj_RS_VersionExacte, u"%s – La version %s a été trouvée.");
RESOURCESTRING(EvenementsSvcMaj_RS_FinTele, u"%s – Téléchargement de la mise à jour réussi.");
RESOURCESTRING(EvenementsSvcMaj_RS_DebTel,
               u"%0:s – Démarrage du téléchargement de la mise à jour (%1:s).");
RESOURCESTRING(EvenementsSvcMaj_RS_Clean, u"Suppression de l'installation : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_PertInter, u"Pas de connexion internet.");
RESOURCESTRING(EvenementsSvcMaj_RS_Fermeture, u"Fermeture du service de mise à jour.");
RESOURCESTRING(EvenementsSvcMaj_RS_Demarrage, u"Démarrage de Mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_ChangProx, u"Modification des paramètres de proxy http.");
RESOURCESTRING(EvenementsSvcMaj_RS_InterOK, u"Connexion internet établie.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrTele,
               u"%s – Echec du téléchargement de la mise à jour : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_TypeMimeInvalid,
               u"%s – Type MIME Invalide : %s  - Contenu de la réponse : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrHttp, u"Erreur Téléchargement. Erreur http %s.");
// Also the message of TSvcMajErreurConnecWinHttp, which makes this event to obtain it.
RESOURCESTRING(EvenementsSvcMaj_RS_ErrConnecWinHttp,
               u"Connexion internet impossible. Erreur http %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrConnecWinHttpV2,
               u"Connexion internet impossible. Erreur http \"%s\"");
RESOURCESTRING(EvenementsSvcMaj_RS_ErrSoapServeur, u"%s – Erreur SOAP : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_Langue_Reussite, u"Téléchargement réussi de %s vers %s");
RESOURCESTRING(EvenementsSvcMaj_RS_Langue_EchecCode,
               u"Echec téléchargement de %s. Message d'erreur : %s (code %s)");
RESOURCESTRING(EvenementsSvcMaj_RS_Langue_Echec,
               u"Echec téléchargement de %s. Message d'erreur : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_Langue_Inattendue,
               u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message "
               u"d'erreur : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_RangeAbsent,
               u"Téléchargement par range impossible, le header Content-Range est absent");
RESOURCESTRING(EvenementsSvcMaj_RS_Cache_Echec,
               u"Echec étape %0:d utilisation du cache téléchargement de %1:s (%2:s)");
RESOURCESTRING(EvenementsSvcMaj_RS_Cache_Reussite,
               u"Réussite utilisation du cache téléchargement de %0:s");
RESOURCESTRING(EvenementsSvcMaj_RS_Majeure_Echec, u"Echec installation %0:s (%1:s)");
RESOURCESTRING(EvenementsSvcMaj_RS_Majeure_Succes, u"Succès installation de %0:s (%1:s)");
RESOURCESTRING(EvenementsSvcMaj_RS_Majeure_Demande,
               u"Demande d'installation de la nouvelle version majeure %0:s");
// The text of the exception thrown by Position, not of an event.
RESOURCESTRING(EvenementsSvcMaj_RS_AttributInconnu_S, u"Attribut d'événement inconnu : %s");

using A = TDeclarationAttributEvenement;
using G = TypeAttributEvenement;
constexpr G S = G::Chaine, N = G::Entier, U = G::EntierNonSigne, B = G::Booleen, E = G::Enumeration;

// The position of a name is its numeric value: LireEnumerateur returns it and MessageRelServNT
// compares it with the SRSW_ constants. "SRSW_Exception" is read as 2, so the list must keep the
// order of those constants.
const std::vector<const char16_t *> StatutsRelancement = {
    u"SRSW_Succes", u"SRSW_Echec", u"SRSW_Exception", u"SRSW_DemarrageLongEnCours"};
// The same rule as above, with the SEASW_ constants tested by MessageEchecServiceNT:
// "SEASW_ArretLongEnCours" is read as 2.
const std::vector<const char16_t *> StatutsEchecArret = {u"SEASW_Echec", u"SEASW_Exception",
                                                         u"SEASW_ArretLongEnCours"};

using TMessageAlgorithmique = QString (*)(const TEvenementSvcMaj &);

// A message is either a resource string formatted with attributes (in that order) or a rule.
struct TDeclarationEvenement {
  // Must equal the line's position in the table, because look-ups go by position and not by this
  // field. EnregistrerEvenementsSvcMaj compares the two.
  int Indice;
  // Their order fixes the slot of each value in valeurs_ and the order in which the XML attributes
  // are set.
  std::vector<A> Attributs;
  // Null when Regle is given; GetMessageEvenement then never reads it.
  const TResourceString *Format;
  // Names from Attributs, in the order of the placeholders, at most three. An attribute may be
  // stored without being named here, as param of ieTEvenementDebutInst is.
  std::vector<const char16_t *> Arguments;
  // Takes precedence over Format and Arguments when it is not null.
  TMessageAlgorithmique Regle = nullptr;
};

// Words the restart of a Windows service by its statut. The attribute names must be those of the
// event's table line, since Position throws for an unknown name.
QString MessageRelServNT(const TEvenementSvcMaj &e) {
  const QString serv = e.Texte(QStringLiteral("servNT"));
  switch (e.Nombre(QStringLiteral("statut"))) {
    case SRSW_Succes:
      return Format(EvenementsSvcMaj_RS_RelServNT_Effectue, serv,
                    QString(EvenementsSvcMaj_RS_OperationReussie));
    case SRSW_Echec: {
      const int64_t raison = e.Nombre(QStringLiteral("raisonarret"));
      // Zero means that no reason was recorded. For a service "X", raisonarret 5 gives
      // "Relancement du service Windows X impossible (raison 5)", and 0 gives "Echec du
      // relancement du service Windows X (raison inconnue)".
      if (raison != 0) return Format(EvenementsSvcMaj_RS_RelServNT_Impossible, serv, raison);
      return Format(EvenementsSvcMaj_RS_RelServNT_Echec, serv,
                    QString(EvenementsSvcMaj_RS_RaisonInconnue));
    }
    case SRSW_Exception:
      return Format(EvenementsSvcMaj_RS_RelServNT_Echec, serv, e.Texte(QStringLiteral("message")));
    case SRSW_DemarrageLongEnCours:
      return Format(EvenementsSvcMaj_RS_RelServNT_Effectue, serv,
                    QString(EvenementsSvcMaj_RS_OperationLongue));
    // A statut outside the four cases gives an empty message rather than an exception.
    default:
      return {};
  }
}

// The counterpart for a service that could not be stopped. Its event has no raisonarret attribute,
// so a plain failure is always worded as an unknown reason.
QString MessageEchecServiceNT(const TEvenementSvcMaj &e) {
  const QString serv = e.Texte(QStringLiteral("servNT"));
  switch (e.Nombre(QStringLiteral("statut"))) {
    case SEASW_Echec:
      return Format(EvenementsSvcMaj_RS_EchecArretServNT, serv,
                    QString(EvenementsSvcMaj_RS_RaisonInconnue));
    case SEASW_Exception:
      return Format(EvenementsSvcMaj_RS_EchecArretServNT, serv, e.Texte(QStringLiteral("message")));
    case SEASW_ArretLongEnCours:
      return Format(EvenementsSvcMaj_RS_EchecArretServNT, serv,
                    QString(EvenementsSvcMaj_RS_OperationLongue));
    default:
      return {};
  }
}

QString MessageChangOpt(const TEvenementSvcMaj &e) {
  const QString produit = e.Texte(QStringLiteral("produit"));
  // Tested first: once automatic updating is off, heureFixe and horaire no longer count, whatever
  // they hold.
  if (!e.Booleen(QStringLiteral("majAuto")))
    return Format(EvenementsSvcMaj_RS_ChangOpt_Desactivation, produit);
  if (e.Booleen(QStringLiteral("heureFixe"))) {
    // The field is a count of minutes after midnight, unsigned.
    const uint32_t horaire = static_cast<uint32_t>(e.Nombre(QStringLiteral("horaire")));
    // A horaire of 485 gives 485 / 60 = 8 and 485 % 60 = 5, shown as "8:05"; 150 gives "2:30". The
    // hour is not padded.
    const uint32_t minutes = horaire % 60;
    return Format(EvenementsSvcMaj_RS_ChangOpt_Silencieuse, produit, horaire / 60,
                  (minutes < 10 ? QStringLiteral("0") : QString()) + QString::number(minutes));
  }
  return Format(EvenementsSvcMaj_RS_ChangOpt_Automatique, produit);
}

QString MessageTelechargementLangue(const TEvenementSvcMaj &e) {
  const QString url = e.Texte(QStringLiteral("url"));
  const QString erreur = e.Texte(QStringLiteral("chaineerreur"));
  const QString code = e.Texte(QStringLiteral("codehttp"));
  // natureevenement is a plain integer in the XML, so the numbers have no names: 0 is a success, 1
  // a failed download, 2 an unexpected error. Another number can be read back and gives an empty
  // message.
  switch (e.Nombre(QStringLiteral("natureevenement"))) {
    case 0:
      return Format(EvenementsSvcMaj_RS_Langue_Reussite, url, e.Texte(QStringLiteral("fichier")));
    case 1:
      // The code is optional: without it the shorter text avoids an empty "(code )".
      if (!code.isEmpty()) return Format(EvenementsSvcMaj_RS_Langue_EchecCode, url, erreur, code);
      return Format(EvenementsSvcMaj_RS_Langue_Echec, url, erreur);
    case 2:
      return Format(EvenementsSvcMaj_RS_Langue_Inattendue, erreur);
    default:
      return {};
  }
}

QString MessageUtilisationCache(const TEvenementSvcMaj &e) {
  const QString exe = e.Texte(QStringLiteral("exeinstallation"));
  const QString erreur = e.Texte(QStringLiteral("erreur"));
  // The presence of an error text alone tells failure from success; etape is shown only in the
  // first case.
  if (!erreur.isEmpty())
    return Format(EvenementsSvcMaj_RS_Cache_Echec, e.Nombre(QStringLiteral("etape")), exe, erreur);
  return Format(EvenementsSvcMaj_RS_Cache_Reussite, exe);
}

QString MessageInstallationMajeure(const TEvenementSvcMaj &e) {
  const QString produit = e.Texte(QStringLiteral("produitmajeur"));
  const QString erreur = e.Texte(QStringLiteral("erreur"));
  const QString chemin = e.Texte(QStringLiteral("chemininstall"));
  // The order of the tests matters. An error wins even if a path is also present, a path without
  // an error means success, and when both are empty the event is the initial request.
  if (!erreur.isEmpty()) return Format(EvenementsSvcMaj_RS_Majeure_Echec, produit, erreur);
  if (!chemin.isEmpty()) return Format(EvenementsSvcMaj_RS_Majeure_Succes, produit, chemin);
  return Format(EvenementsSvcMaj_RS_Majeure_Demande, produit);
}

// Takes the address of the resource, so the table stores no text: GetMessageEvenement reads it
// each time a message is built.
#define R(Nom) &EvenementsSvcMaj_RS_##Nom
// Built at the first call and then shared; the language makes that construction happen once even
// with several threads. The lists of enumerator names are copied into it at that moment, so the
// first call must come after this file's global variables are initialised.
const std::vector<TDeclarationEvenement> &Declarations() {
  static const std::vector<TDeclarationEvenement> table = {
      {ieTEvenementNouvelleVersion,
       {{u"produit", S}, {u"version", S}},
       R(NouvelleVersion),
       {u"version", u"produit"}},
      {ieTEvenementServeurOccupe, {{u"produit", S}}, R(ServeurOccupe), {u"produit"}},
      {ieTEvenementPlaceDisponibleInsuffisante,
       {{u"produit", S}, {u"placelibre", N}, {u"lecteur", S}},
       R(PlaceDisponibleInsuffisante),
       {u"produit", u"lecteur", u"placelibre"}},
      {ieTEvenementFichierNonSigne, {{u"produit", S}}, R(FichierNonSigne), {u"produit"}},
      {ieTEvenementFinInstallation,
       {{u"produit", S}, {u"chemin", S}},
       R(FinInstallation),
       {u"produit", u"chemin"}},
      {ieTEvenementDemInst, {{u"produit", S}, {u"chemin", S}}, R(DemInst), {u"produit", u"chemin"}},
      {ieTEvenementDemInstReEntrante,
       {{u"produit", S}, {u"chemin", S}},
       R(DemInstReEntrante),
       {u"produit", u"chemin"}},
      {ieTEvenementRelServNT,
       {{u"servNT", S}, {u"message", S}, {u"statut", E, StatutsRelancement}, {u"raisonarret", U}},
       nullptr,
       {},
       MessageRelServNT},
      {ieTEvenementStopNT, {{u"servNT", S}}, R(StopNT), {u"servNT"}},
      {ieTEvenementEchecServiceNT,
       {{u"servNT", S}, {u"message", S}, {u"statut", E, StatutsEchecArret}},
       nullptr,
       {},
       MessageEchecServiceNT},
      {ieTEvenementRelanProc, {{u"processus", S}}, R(RelanProc), {u"processus"}},
      {ieTEvenementEffacTele, {{u"chemin", S}}, R(EffacTele), {u"chemin"}},
      {ieTEvenementPathProcessus, {{u"processus", S}}, R(PathProcessus), {u"processus"}},
      {ieTEvenementInstChang, {{u"produit", S}}, R(InstChang), {u"produit"}},
      {ieTEvenementKillProc, {{u"processus", S}}, R(KillProc), {u"processus"}},
      {ieTEvenementEchecKillProc,
       {{u"processus", S}, {u"exitCode", U}},
       R(EchecKillProc),
       {u"processus", u"exitCode"}},
      {ieTEvenementDebutInst,
       {{u"produitTelecharge", S}, {u"cheminInstalle", S}, {u"param", S}},
       R(DebutInst),
       {u"produitTelecharge", u"cheminInstalle"}},
      {ieTEvenementArretApp, {{u"nomApplication", S}}, R(ArretApp), {u"nomApplication"}},
      {ieTEvenementErrImp, {{u"erreurProc", U}}, R(ErrImp), {u"erreurProc"}},
      {ieTEvenementErrPre, {{u"stringErreur", S}}, R(ErrPre), {u"stringErreur"}},
      {ieTEvenementErrInstCreatProc,
       {{u"cardinalErreur", U}},
       R(ErrInstCreatProc),
       {u"cardinalErreur"}},
      {ieTEvenementErreurTeleIna,
       {{u"StringErreur", S}, {u"CheminExe", S}},
       R(ErreurTeleIna),
       {u"CheminExe", u"StringErreur"}},
      {ieTEvenementTimeOut, {{u"timeOut", U}}, R(TimeOut), {}},
      {ieTEvenementEnreProd, {{u"produit", S}}, R(EnreProd), {u"produit"}},
      {ieTEvenementEnreNouvInstProd, {{u"produit", S}}, R(EnreNouvInstProd), {u"produit"}},
      {ieTEvenementEnreMajProd, {{u"produit", S}}, R(EnreMajProd), {u"produit"}},
      {ieTEvenementErrConnex, {{u"produit", S}}, R(ErrConnex), {u"produit"}},
      {ieTEvenementErrNamedPipeMess, {{u"message", S}}, R(ErrNamedPipeMess), {u"message"}},
      {ieTEvenementErrNamedPipe,
       {{u"produit", S}, {u"processInfo", S}},
       R(ErrNamedPipe),
       {u"produit", u"processInfo"}},
      {ieTEvenementChangOpt,
       {{u"produit", S}, {u"majAuto", B}, {u"heureFixe", B}, {u"horaire", U}},
       nullptr,
       {},
       MessageChangOpt},
      {ieTEvenementMeillVers,
       {{u"version", S}, {u"produit", S}},
       R(MeillVers),
       {u"produit", u"version"}},
      {ieTEvenementTraceInfo,
       {{u"produit", S}, {u"version", S}},
       R(TraceInfo),
       {u"produit", u"version"}},
      {ieTEvenementDossierInaccessible,
       {{u"produit", S}, {u"dossier", S}},
       R(DossierInaccessible),
       {u"produit", u"dossier"}},
      {ieTEvenementRefusArret,
       {{u"produit", S}, {u"message", S}, {u"chemin", S}},
       R(RefusArret),
       {u"produit", u"message", u"chemin"}},
      {ieTEvenementVersionExacte,
       {{u"version", S}, {u"produit", S}},
       R(VersionExacte),
       {u"produit", u"version"}},
      {ieTEvenementFinTele, {{u"produit", S}}, R(FinTele), {u"produit"}},
      {ieTEvenementDebTel, {{u"produit", S}, {u"url", S}}, R(DebTel), {u"produit", u"url"}},
      {ieTEvenementClean, {{u"produit", S}}, R(Clean), {u"produit"}},
      {ieTEvenementPertInter, {}, R(PertInter), {}},
      {ieTEvenementFermeture, {}, R(Fermeture), {}},
      {ieTEvenementDemarrage, {}, R(Demarrage), {}},
      {ieTEvenementChangProx, {}, R(ChangProx), {}},
      {ieTEvenementInterOK, {}, R(InterOK), {}},
      {ieTEvenementErrTele,
       {{u"produit", S}, {u"message", S}},
       R(ErrTele),
       {u"produit", u"message"}},
      {ieTEvenementTypeMimeInvalid,
       {{u"produit", S}, {u"typeMime", S}, {u"message", S}},
       R(TypeMimeInvalid),
       {u"produit", u"typeMime", u"message"}},
      {ieTEvenementErrHttp, {{u"status", S}}, R(ErrHttp), {u"status"}},
      {ieTEvenementErrConnecWinHttp, {{u"codeErreur", N}}, R(ErrConnecWinHttp), {u"codeErreur"}},
      {ieTEvenementErrConnecWinHttpV2,
       {{u"messageerreurhttp", S}},
       R(ErrConnecWinHttpV2),
       {u"messageerreurhttp"}},
      {ieTEvenementErrSoapServeur,
       {{u"message", S}, {u"produit", S}},
       R(ErrSoapServeur),
       {u"produit", u"message"}},
      {ieTEvenementTelechargementLangue,
       {{u"natureevenement", N},
        {u"codehttp", S},
        {u"chaineerreur", S},
        {u"url", S},
        {u"fichier", S}},
       nullptr,
       {},
       MessageTelechargementLangue},
      {ieTEvenementRangeAbsent, {}, R(RangeAbsent), {}},
      {ieTEvenementUtilisationCacheTelechargement,
       {{u"exeinstallation", S}, {u"erreur", S}, {u"etape", N}},
       nullptr,
       {},
       MessageUtilisationCache},
      {ieTEvenementInstallationMajeure,
       {{u"produitmajeur", S}, {u"erreur", S}, {u"chemininstall", S}},
       nullptr,
       {},
       MessageInstallationMajeure},
  };
  return table;
}
#undef R

// Made from the same macro list as the event classes it names, in index order, and used both to
// register the classes and to report their names.
const char *const NomsClasses[] = {
#define VELMO_NOM_EVENEMENT(Classe) #Classe,
    VELMO_EVENEMENTS_SVCMAJ(VELMO_NOM_EVENEMENT)
#undef VELMO_NOM_EVENEMENT
};
// A wrong number of names stops compilation. The table of declarations is a vector, so its size
// can only be checked at run time, during registration.
static_assert(std::size(NomsClasses) == NbEvenementsSvcMaj);

// Through at(): an index beyond the table throws std::out_of_range, and so does a negative one,
// which becomes a huge size_t.
const TDeclarationEvenement &Declaration(int AIndice) {
  return Declarations().at(static_cast<size_t>(AIndice));
}

// Held in 64 bits so that the signed minimum and the unsigned maximum can bound the same read.
constexpr int64_t MinEntier = std::numeric_limits<int32_t>::min();
constexpr int64_t MaxEntier = std::numeric_limits<int32_t>::max();
constexpr int64_t MaxNonSigne = std::numeric_limits<uint32_t>::max();

// Integers are read in the signed 32-bit form; an unsigned field is also taken in its unsigned
// form up to 4294967295, which is how it is written: a value read as -5 is written 4294967291 and
// must read back.
int64_t LireNombre(const QString &AAttribut, const QString &ATexte, G AGenre) {
  // This attribute is more tolerant than the others: a text that raises EConvertError counts as 0,
  // so that it does not make the reading of the whole event fail. The cast brings a negative code
  // to its unsigned form, "-1" becoming 4294967295.
  if (AAttribut == u"exitCode") {
    try {
      return static_cast<uint32_t>(LireEntier(ATexte, MinEntier, MaxNonSigne));
    } catch (const EConvertError &) {
      return 0;
    }
  }
  if (AGenre == G::EntierNonSigne)
    return static_cast<uint32_t>(LireEntier(ATexte, MinEntier, MaxNonSigne));
  // A signed field gets the narrower upper bound: 2147483647 is the largest value accepted, and
  // 3000000000 is beyond it.
  return LireEntier(ATexte, MinEntier, MaxEntier);
}

// Case is ignored and the result is the position in the list: "srsw_echec" gives 1 for
// StatutsRelancement. An unknown name is no error but gives AucunEnumerateur.
int32_t LireEnumerateur(const std::vector<const char16_t *> &AEnumerateurs, const QString &ATexte) {
  for (size_t i = 0; i < AEnumerateurs.size(); ++i)
    if (ATexte.compare(QString::fromUtf16(AEnumerateurs[i]), Qt::CaseInsensitive) == 0)
      return static_cast<int32_t>(i);
  return AucunEnumerateur;
}

}  // namespace

// Gives each attribute of the table line one default value. The size never changes afterwards,
// which is why the other methods can use one position for both vectors. An index outside the table
// throws here, so an existing event has a valid one.
TEvenementSvcMaj::TEvenementSvcMaj(bool ALibererAuDernierRelachement, int AIndice)
    : TObjetSerialisable(ALibererAuDernierRelachement),
      indice_(AIndice),
      valeurs_(Declaration(AIndice).Attributs.size()) {}

// The names are converted once and kept for the life of the process, which lets the method return
// a reference.
const QString &TEvenementSvcMaj::NomClasse() const {
  static const std::vector<QString> noms = [] {
    std::vector<QString> n;
    for (const char *c : NomsClasses) n.push_back(QString::fromLatin1(c));
    return n;
  }();
  return noms.at(static_cast<size_t>(indice_));
}

const std::vector<TDeclarationAttributEvenement> &TEvenementSvcMaj::Attributs() const {
  return Declaration(indice_).Attributs;
}

// Finds the slot shared by the attribute and its value. The comparison is case-sensitive:
// ieTEvenementErrPre has "stringErreur" while ieTEvenementErreurTeleIna has "StringErreur", and
// using one for the other throws EArgumentException.
int TEvenementSvcMaj::Position(const QString &AAttribut) const {
  const auto &attributs = Attributs();
  for (size_t i = 0; i < attributs.size(); ++i)
    if (AAttribut == QStringView(attributs[i].Nom)) return static_cast<int>(i);
  throw EArgumentException(Format(EvenementsSvcMaj_RS_AttributInconnu_S, AAttribut));
}

// Reads the text half of the slot without looking at the attribute's kind: it is meant for the
// Chaine kind, as the other kinds keep their value in Nombre.
QString TEvenementSvcMaj::Texte(const QString &AAttribut) const {
  return valeurs_[static_cast<size_t>(Position(AAttribut))].Texte;
}

// Serves all the kinds but Chaine: a boolean is 0 or 1 and an enumeration is the position of its
// name.
int64_t TEvenementSvcMaj::Nombre(const QString &AAttribut) const {
  return valeurs_[static_cast<size_t>(Position(AAttribut))].Nombre;
}

void TEvenementSvcMaj::SetTexte(const QString &AAttribut, const QString &AValeur) {
  valeurs_[static_cast<size_t>(Position(AAttribut))].Texte = AValeur;
}

// Brings the value to the attribute's 32-bit form before storing it, as reading from XML does, so
// that equal values compare equal. For an unsigned attribute -1 becomes 4294967295, and for a
// boolean 5 becomes 1. Enumerations follow the signed case.
void TEvenementSvcMaj::SetNombre(const QString &AAttribut, int64_t AValeur) {
  const int p = Position(AAttribut);
  switch (Attributs()[static_cast<size_t>(p)].Genre) {
    case G::EntierNonSigne:
      AValeur = static_cast<uint32_t>(AValeur);
      break;
    case G::Booleen:
      AValeur = AValeur != 0;
      break;
    default:
      AValeur = static_cast<int32_t>(AValeur);
      break;
  }
  valeurs_[static_cast<size_t>(p)].Nombre = AValeur;
}

void TEvenementSvcMaj::SerialiserDansXml(TDomNode AElement) {
  const auto &attributs = Attributs();
  for (size_t i = 0; i < attributs.size(); ++i) {
    const A &a = attributs[i];
    const TValeurAttributEvenement &v = valeurs_[i];
    QString texte;
    switch (a.Genre) {
      case G::Chaine:
        texte = v.Texte;
        break;
      case G::Entier:
      case G::EntierNonSigne:
        // Nombre has 64 bits, so an unsigned value above 2147483647 is written as it is, without
        // turning negative.
        texte = QString::number(v.Nombre);
        break;
      case G::Booleen:
        texte = v.Nombre ? QStringLiteral("True") : QStringLiteral("False");
        break;
      case G::Enumeration:
        // A value without a name, such as one set outside the list, leaves the text empty. The
        // attribute is still written, so the element always has all the attributes of the event.
        if (v.Nombre >= 0 && v.Nombre < static_cast<int64_t>(a.Enumerateurs.size()))
          texte = QString::fromUtf16(a.Enumerateurs[static_cast<size_t>(v.Nombre)]);
        break;
    }
    AElement.SetAttribute(QString::fromUtf16(a.Nom), texte);
  }
}

void TEvenementSvcMaj::DeserialiserDepuisXml(const TDomNode &AElement) {
  // Read whole before anything is kept: a refused attribute leaves the event unchanged.
  std::vector<TValeurAttributEvenement> lues(valeurs_.size());
  const auto &attributs = Attributs();
  for (size_t i = 0; i < attributs.size(); ++i) {
    const A &a = attributs[i];
    const QString nom = QString::fromUtf16(a.Nom);
    const QString texte = AElement.GetAttribute(nom);
    switch (a.Genre) {
      case G::Chaine:
        lues[i].Texte = texte;
        break;
      case G::Entier:
      case G::EntierNonSigne:
        // Can throw on a text that is not a number in range; valeurs_ has not been touched at that
        // point.
        lues[i].Nombre = LireNombre(nom, texte, a.Genre);
        break;
      case G::Booleen:
        lues[i].Nombre = LireBooleen(texte);
        break;
      case G::Enumeration:
        // Unlike a bad number, an unknown name does not stop the reading. The event is kept, and
        // its message may then be empty.
        lues[i].Nombre = LireEnumerateur(a.Enumerateurs, texte);
        break;
    }
  }
  // The only change to the event, made once all the attributes have been read. Both vectors have
  // the same size, so the positions stay valid.
  valeurs_ = std::move(lues);
}

// Words the event from its present values, so a value changed by SetTexte or SetNombre shows in
// the next message. A rule is used if there is one, otherwise the resource with the listed
// arguments.
void TEvenementSvcMaj::GetMessageEvenement(QString &AMessage) {
  const TDeclarationEvenement &d = Declaration(indice_);
  if (d.Regle) {
    AMessage = d.Regle(*this);
    return;
  }
  std::vector<TFormatArg> arguments;
  for (const char16_t *nom : d.Arguments) {
    const int p = Position(QString::fromUtf16(nom));
    // The type of the argument must suit the placeholder: a Chaine attribute goes to %s as text,
    // the other kinds go to %d as a 64-bit number.
    if (Attributs()[static_cast<size_t>(p)].Genre == G::Chaine)
      arguments.emplace_back(valeurs_[static_cast<size_t>(p)].Texte);
    else
      arguments.emplace_back(valeurs_[static_cast<size_t>(p)].Nombre);
  }
  // The resource's arguments are at most three: the list is given to the formatter as it stands.
  const QString format = *d.Format;
  // A braced list has its length fixed at compile time, hence one case per count. The last case
  // passes exactly three, so a table line with a fourth argument would need a case of its own.
  switch (arguments.size()) {
    case 0:
      AMessage = Format(format);
      break;
    case 1:
      AMessage = FormatArgs(format, {arguments[0]}, FormatSettings());
      break;
    case 2:
      AMessage = FormatArgs(format, {arguments[0], arguments[1]}, FormatSettings());
      break;
    default:
      AMessage = FormatArgs(format, {arguments[0], arguments[1], arguments[2]}, FormatSettings());
      break;
  }
}

bool TEvenementSvcMaj::operator==(const TEvenementSvcMaj &AAutre) const {
  // Equal indices mean the same table line and so vectors of the same size, which the loop below
  // relies on.
  if (indice_ != AAutre.indice_) return false;
  for (size_t i = 0; i < valeurs_.size(); ++i)
    if (valeurs_[i].Texte != AAutre.valeurs_[i].Texte ||
        valeurs_[i].Nombre != AAutre.valeurs_[i].Nombre)
      return false;
  return true;
}

// An index out of range gives an empty name here, where the look-ups in the table throw.
QString NomClasseEvenementSvcMaj(int AIndice) {
  if (AIndice < 0 || AIndice >= NbEvenementsSvcMaj) return {};
  return QString::fromLatin1(NomsClasses[AIndice]);
}

namespace {
// Turns a run-time index into a compile-time class. The pack expands into one captureless lambda
// per index, each convertible to a plain function pointer, so that entry 2 creates a
// TEvenementSvcMajDe<2>.
template <int... I>
ComPtr<IEvenementJournal> CreerParIndice(int AIndice, std::integer_sequence<int, I...>) {
  using TFabrique = IEvenementJournal *(*)();
  static constexpr TFabrique fabriques[] = {[]() -> IEvenementJournal * {
    return static_cast<IEvenementJournal *>(Creer<TEvenementSvcMajDe<I>>(true));
  }...};
  // Checked before the array is read: an unknown index gives a null pointer, which the caller must
  // test.
  if (AIndice < 0 || AIndice >= static_cast<int>(sizeof...(I))) return nullptr;
  return ComPtr<IEvenementJournal>(fabriques[AIndice]());
}

// The fold over the comma operator runs from left to right: each class is registered and its
// meta-information obtained before the next index is handled.
template <int... I>
void EnregistrerParIndice(std::integer_sequence<int, I...>) {
  ComPtr<IMetaInfoClasse> meta;
  (TObjetSerialisable::ObtenirMetaInfoClasse(
       EnregistrerClasseSerialisable<TEvenementSvcMajDe<I>, TEvenementSvcMaj>(NomsClasses[I]),
       meta),
   ...);
}
}  // namespace

// The classes are registered even if the index proves to be out of range, in which case the result
// is null.
ComPtr<IEvenementJournal> CreerEvenementSvcMaj(int AIndice) {
  // Declared on demand elsewhere: an event made here is written under its class's name.
  EnregistrerErreursEtEvenementsSvcMaj();
  return CreerParIndice(AIndice, std::make_integer_sequence<int, NbEvenementsSvcMaj>());
}

ComPtr<IEvenementJournal> CreerEvenementErrConnecWinHttp(int32_t ACodeErreur) {
  EnregistrerErreursEtEvenementsSvcMaj();
  auto *e = Creer<TEvenementErrConnecWinHttp>(true);
  // The interface pointer takes hold of the object before SetNombre is called, so the event is not
  // lost if that call throws. The raw pointer stays usable because resultat keeps the object
  // alive.
  ComPtr<IEvenementJournal> resultat(static_cast<IEvenementJournal *>(e));
  e->SetNombre(QStringLiteral("codeErreur"), ACodeErreur);
  return resultat;
}

// If the guard were taken first, a thread inside it could wait for the registry's lock while
// another, holding the lock for a look-up, waited for the guard, and neither would go on. The lock
// must therefore stay above the static variable.
void EnregistrerEvenementsSvcMaj() {
  // The registry's lock before the one-time guard: a by-name look-up runs this while holding it.
  TVerrouMetaInfo verrou;
  // If a check below throws, the language leaves the variable uninitialised and the next call runs
  // the whole block again.
  static const bool fait = [] {
    // The table and the list of names go together line by line.
    const auto &table = Declarations();
    // Comes before the loop so that an index valid for the table is valid for NomsClasses too.
    if (table.size() != NbEvenementsSvcMaj)
      throw EInvalidOperation(QStringLiteral("Table des événements incomplète"));
    // Two exchanged lines would give an event the attributes and message of another; this stops
    // registration and names the first class out of place.
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].Indice != static_cast<int>(i))
        throw EInvalidOperation(QStringLiteral("Table des événements dans le désordre : ") +
                                QString::fromLatin1(NomsClasses[i]));
    // The common base is registered before the event classes that name it as their parent.
    EnregistrerClasse<TEvenementSvcMaj, TObjetSerialisable>("TEvenementSvcMaj");
    EnregistrerParIndice(std::make_integer_sequence<int, NbEvenementsSvcMaj>());
    return true;
  }();
  (void)fait;
}
