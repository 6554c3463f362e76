/*
 * Gives Linux failures a Windows error number, keeps the latest one per thread, and builds French
 * messages and exceptions from it. An errno is translated by ErreurDepuisErrno and stored in
 * GLastError by SetLastErrorFromErrno; the functions with DerniereErreur in their names read it
 * back later on the same thread. Messages with a context are put together in MessageErreurSysteme,
 * which gets the code's text from GMessages through SysErrorMessage.
 */
#include "platform/base/ErreursSysteme.h"

#include <cerrno>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

// Arguments are picked by index, so they print in another order than they are passed: context (2),
// code (0) as eight hex digits, system text (1). Code 5 with the context "Open" gives "Erreur
// interne (Open, 0x00000005) : Accès refusé."
RESOURCESTRING(Chaine_RS_ErreurInterne, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(ErreursSysteme_RS_CodeInconnu_D, u"Erreur système inconnue (%d).");

// The suffix is the Windows number the text belongs to, but only the pairs in GMessages make the
// link: a string added here without a pair there is not found by SysErrorMessage.
RESOURCESTRING(ErreursSysteme_RS_0, u"L'opération a réussi.");
RESOURCESTRING(ErreursSysteme_RS_2, u"Le fichier spécifié est introuvable.");
RESOURCESTRING(ErreursSysteme_RS_3, u"Le chemin d'accès spécifié est introuvable.");
RESOURCESTRING(ErreursSysteme_RS_4, u"Le système ne peut pas ouvrir le fichier.");
RESOURCESTRING(ErreursSysteme_RS_5, u"Accès refusé.");
RESOURCESTRING(ErreursSysteme_RS_6, u"Descripteur non valide.");
RESOURCESTRING(ErreursSysteme_RS_8, u"Espace de stockage insuffisant pour traiter cette commande.");
RESOURCESTRING(ErreursSysteme_RS_17,
               u"Impossible de déplacer le fichier vers un lecteur de disque différent.");
RESOURCESTRING(ErreursSysteme_RS_19, u"Le support est protégé en écriture.");
RESOURCESTRING(ErreursSysteme_RS_29,
               u"Le système ne peut pas écrire sur le périphérique spécifié.");
RESOURCESTRING(ErreursSysteme_RS_32,
               u"Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un "
               u"autre processus.");
RESOURCESTRING(ErreursSysteme_RS_33,
               u"Le processus ne peut pas accéder au fichier car un autre processus en a "
               u"verrouillé une partie.");
RESOURCESTRING(ErreursSysteme_RS_38, u"Fin de fichier atteinte.");
RESOURCESTRING(ErreursSysteme_RS_50, u"Cette demande n'est pas prise en charge.");
RESOURCESTRING(ErreursSysteme_RS_80, u"Le fichier existe.");
RESOURCESTRING(ErreursSysteme_RS_87, u"Paramètre incorrect.");
RESOURCESTRING(ErreursSysteme_RS_109, u"Le canal de communication a été fermé.");
RESOURCESTRING(ErreursSysteme_RS_112, u"Espace insuffisant sur le disque.");
RESOURCESTRING(ErreursSysteme_RS_120, u"Cette fonction n'est pas prise en charge sur ce système.");
RESOURCESTRING(ErreursSysteme_RS_121, u"Le délai de temporisation de sémaphore a expiré.");
RESOURCESTRING(ErreursSysteme_RS_122,
               u"La zone de données passée à un appel système est insuffisante.");
RESOURCESTRING(ErreursSysteme_RS_123,
               u"La syntaxe du nom de fichier, de répertoire ou de volume est incorrecte.");
RESOURCESTRING(ErreursSysteme_RS_145, u"Le répertoire n'est pas vide.");
RESOURCESTRING(ErreursSysteme_RS_170, u"La ressource demandée est en cours d'utilisation.");
RESOURCESTRING(ErreursSysteme_RS_183, u"Impossible de créer un fichier déjà existant.");
RESOURCESTRING(ErreursSysteme_RS_206, u"Le nom du fichier ou de l'extension est trop long.");
RESOURCESTRING(ErreursSysteme_RS_230, u"L'état du canal de communication n'est pas valide.");
RESOURCESTRING(ErreursSysteme_RS_231,
               u"Toutes les instances des canaux de communication sont occupées.");
RESOURCESTRING(ErreursSysteme_RS_232, u"Le canal de communication est sur le point d'être fermé.");
RESOURCESTRING(ErreursSysteme_RS_233, u"Il n'y a pas de processus à l'autre extrémité du canal.");
RESOURCESTRING(ErreursSysteme_RS_234, u"Plus de données sont disponibles.");
RESOURCESTRING(ErreursSysteme_RS_258, u"Le délai d'attente a expiré.");
RESOURCESTRING(ErreursSysteme_RS_259, u"Il n'y a plus de données disponibles.");
RESOURCESTRING(ErreursSysteme_RS_995,
               u"L'opération d'entrée/sortie a été abandonnée en raison de l'arrêt d'un thread ou "
               u"à la demande d'une application.");
RESOURCESTRING(ErreursSysteme_RS_997,
               u"Opération d'entrée/sortie avec chevauchement en cours d'exécution.");
RESOURCESTRING(ErreursSysteme_RS_1168, u"Élément introuvable.");
RESOURCESTRING(ErreursSysteme_RS_1223, u"L'opération a été annulée par l'utilisateur.");
RESOURCESTRING(ErreursSysteme_RS_1225, u"L'ordinateur distant a refusé la connexion réseau.");
RESOURCESTRING(ErreursSysteme_RS_1231, u"L'emplacement distant n'est pas accessible.");
RESOURCESTRING(ErreursSysteme_RS_1232, u"L'hôte distant n'est pas accessible.");
RESOURCESTRING(ErreursSysteme_RS_1236,
               u"La connexion réseau a été abandonnée par le système local.");
RESOURCESTRING(ErreursSysteme_RS_1460,
               u"Cette opération a été interrompue car le délai d'attente a expiré.");
RESOURCESTRING(ErreursSysteme_RS_10035,
               u"Une opération non bloquante sur un socket n'a pas pu être achevée immédiatement.");
RESOURCESTRING(ErreursSysteme_RS_10048,
               u"Une seule utilisation de chaque adresse de socket est habituellement autorisée.");
RESOURCESTRING(ErreursSysteme_RS_10053,
               u"Une connexion établie a été abandonnée par un logiciel de votre ordinateur hôte.");
RESOURCESTRING(ErreursSysteme_RS_10054,
               u"Une connexion existante a dû être fermée par l'hôte distant.");
RESOURCESTRING(ErreursSysteme_RS_10057, u"Le socket n'est pas connecté.");
RESOURCESTRING(ErreursSysteme_RS_10060, u"Le délai de connexion au partenaire est dépassé.");
RESOURCESTRING(
    ErreursSysteme_RS_10061,
    u"Aucune connexion n'a pu être établie car l'ordinateur cible l'a expressément refusée.");

// The header has no constant for the codes from here on, and ErreurDepuisErrno returns none of
// them: their texts come out only when a caller brings the bare number.
RESOURCESTRING(ErreursSysteme_RS_1332,
               u"Le mappage entre les noms de compte et les ID de sécurité n'a pas été effectué.");
RESOURCESTRING(ErreursSysteme_RS_10014,
               u"Le système a détecté une adresse de pointeur non valide en essayant d'utiliser "
               u"un argument pointeur dans un appel.");
RESOURCESTRING(ErreursSysteme_RS_10022, u"Un argument non valide a été fourni.");
RESOURCESTRING(ErreursSysteme_RS_10044,
               u"La prise en charge du type de socket spécifié n'existe pas dans cette famille "
               u"d'adresses.");
RESOURCESTRING(ErreursSysteme_RS_10047,
               u"Une adresse incompatible avec le protocole demandé a été utilisée.");
RESOURCESTRING(ErreursSysteme_RS_10055,
               u"Une opération sur un socket n'a pas pu être effectuée car le système ne "
               u"disposait pas de suffisamment d'espace de tampon ou parce que la file d'attente "
               u"était saturée.");
RESOURCESTRING(ErreursSysteme_RS_10092,
               u"La version de Windows Sockets demandée n'est pas prise en charge.");
RESOURCESTRING(ErreursSysteme_RS_10093,
               u"Soit l'application n'a pas appelé WSAStartup, soit WSAStartup a échoué.");
RESOURCESTRING(ErreursSysteme_RS_10109, u"Le type de classe est introuvable.");
RESOURCESTRING(ErreursSysteme_RS_11001, u"Hôte inconnu.");
RESOURCESTRING(ErreursSysteme_RS_11002,
               u"Ceci est habituellement une erreur temporaire qui se produit durant la "
               u"résolution du nom d'hôte et qui signifie que le serveur local n'a pas reçu de "
               u"réponse d'un serveur faisant autorité.");
RESOURCESTRING(ErreursSysteme_RS_11003,
               u"Une erreur irrécupérable s'est produite lors d'une recherche sur la base de "
               u"données.");
RESOURCESTRING(ErreursSysteme_RS_11004,
               u"Le nom demandé est valide, mais aucune donnée du type requise n'a été trouvée.");

namespace {

// One value per thread, starting at 0, so a failure on one thread is invisible to the others. It
// keeps its code until SetLastError stores another, so it means something only right after a call
// known to have failed.
thread_local DWORD GLastError = 0;

struct TMessageSysteme {
  DWORD Code;
  const TResourceString *Texte;
};

// Searched from the top, the first match winning, so a repeated code would hide the later text.
// The order is not ascending (1332 follows 10061), which rules out a binary search. Each error
// constant of the header has its pair here; a new one without a pair would get the unknown-error
// text, as code 1 does: "Erreur système inconnue (1)."
const TMessageSysteme GMessages[] = {
    {0, &ErreursSysteme_RS_0},         {2, &ErreursSysteme_RS_2},
    {3, &ErreursSysteme_RS_3},         {4, &ErreursSysteme_RS_4},
    {5, &ErreursSysteme_RS_5},         {6, &ErreursSysteme_RS_6},
    {8, &ErreursSysteme_RS_8},         {17, &ErreursSysteme_RS_17},
    {19, &ErreursSysteme_RS_19},       {29, &ErreursSysteme_RS_29},
    {32, &ErreursSysteme_RS_32},       {33, &ErreursSysteme_RS_33},
    {38, &ErreursSysteme_RS_38},       {50, &ErreursSysteme_RS_50},
    {80, &ErreursSysteme_RS_80},       {87, &ErreursSysteme_RS_87},
    {109, &ErreursSysteme_RS_109},     {112, &ErreursSysteme_RS_112},
    {120, &ErreursSysteme_RS_120},     {121, &ErreursSysteme_RS_121},
    {122, &ErreursSysteme_RS_122},     {123, &ErreursSysteme_RS_123},
    {145, &ErreursSysteme_RS_145},     {170, &ErreursSysteme_RS_170},
    {183, &ErreursSysteme_RS_183},     {206, &ErreursSysteme_RS_206},
    {230, &ErreursSysteme_RS_230},     {231, &ErreursSysteme_RS_231},
    {232, &ErreursSysteme_RS_232},     {233, &ErreursSysteme_RS_233},
    {234, &ErreursSysteme_RS_234},     {258, &ErreursSysteme_RS_258},
    {259, &ErreursSysteme_RS_259},     {995, &ErreursSysteme_RS_995},
    {997, &ErreursSysteme_RS_997},     {1168, &ErreursSysteme_RS_1168},
    {1223, &ErreursSysteme_RS_1223},   {1225, &ErreursSysteme_RS_1225},
    {1231, &ErreursSysteme_RS_1231},   {1232, &ErreursSysteme_RS_1232},
    {1236, &ErreursSysteme_RS_1236},   {1460, &ErreursSysteme_RS_1460},
    {10035, &ErreursSysteme_RS_10035}, {10048, &ErreursSysteme_RS_10048},
    {10053, &ErreursSysteme_RS_10053}, {10054, &ErreursSysteme_RS_10054},
    {10057, &ErreursSysteme_RS_10057}, {10060, &ErreursSysteme_RS_10060},
    {10061, &ErreursSysteme_RS_10061}, {1332, &ErreursSysteme_RS_1332},
    {10014, &ErreursSysteme_RS_10014}, {10022, &ErreursSysteme_RS_10022},
    {10044, &ErreursSysteme_RS_10044}, {10047, &ErreursSysteme_RS_10047},
    {10055, &ErreursSysteme_RS_10055}, {10092, &ErreursSysteme_RS_10092},
    {10093, &ErreursSysteme_RS_10093}, {10109, &ErreursSysteme_RS_10109},
    {11001, &ErreursSysteme_RS_11001}, {11002, &ErreursSysteme_RS_11002},
    {11003, &ErreursSysteme_RS_11003}, {11004, &ErreursSysteme_RS_11004},
};

}  // namespace

DWORD GetLastError() {
  return GLastError;
}
void SetLastError(DWORD code) {
  GLastError = code;
}

// Several errno values share a number, so the mapping cannot be reversed: EACCES, EPERM and EISDIR
// all become 5. Where the header has two numbers for similar conditions, code that branches on the
// result must test the one produced here.
DWORD ErreurDepuisErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    // Linux also reports ENOENT for a missing parent folder, so that case gives 2 as well; 3 comes
    // only from ENOTDIR, a path that goes through something other than a folder.
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EDEADLK:
      return ERROR_LOCK_VIOLATION;
    // On Linux EOPNOTSUPP and ENOTSUP have the same value, and two equal case labels do not
    // compile; the second label is kept only where they differ.
    case EOPNOTSUPP:
#if EOPNOTSUPP != ENOTSUP
    case ENOTSUP:
#endif
    case ENOSYS:
      return ERROR_NOT_SUPPORTED;
    case EINVAL:
    case ESRCH:
    case ERANGE:
      return ERROR_INVALID_PARAMETER;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
      return ERROR_BUSY;
    // Gives 183 rather than ERROR_FILE_EXISTS (80), even when the errno comes from an exclusive
    // file creation.
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    // EWOULDBLOCK equals EAGAIN on Linux and needs no label of its own. The socket number 10035 is
    // returned even when the descriptor is not a socket.
    case EAGAIN:
      return WSAEWOULDBLOCK;
    case EINPROGRESS:
      return ERROR_IO_PENDING;
    // Gives 1460, so neither WAIT_TIMEOUT (258) nor WSAETIMEDOUT (10060) comes out of this
    // function.
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    case ECANCELED:
    // An interrupted call counts as aborted (995), not as cancelled by the user (1223).
    case EINTR:
      return ERROR_OPERATION_ABORTED;
    // Refused and aborted connections get 1225 and 1236, while a reset one gets the socket number
    // 10054; WSAECONNREFUSED and WSAECONNABORTED are not produced here.
    case ECONNREFUSED:
      return ERROR_CONNECTION_REFUSED;
    case ENETUNREACH:
      return ERROR_NETWORK_UNREACHABLE;
    case EHOSTUNREACH:
      return ERROR_HOST_UNREACHABLE;
    case ECONNABORTED:
      return ERROR_CONNECTION_ABORTED;
    case ECONNRESET:
      return WSAECONNRESET;
    case ENOTCONN:
      return WSAENOTCONN;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EILSEQ:
      return ERROR_INVALID_NAME;
    default:
      // An errno not listed above also becomes 87, so that code does not prove an EINVAL.
      return ERROR_INVALID_PARAMETER;
  }
}

// Takes errno as an argument, so a caller can save it before clean-up calls that may overwrite it,
// then record it here. An err of 0 stores ERROR_SUCCESS and so wipes the earlier code.
DWORD SetLastErrorFromErrno(int err) {
  const DWORD code = ErreurDepuisErrno(err);
  SetLastError(code);
  return code;
}

QString SysErrorMessage(DWORD code) {
  for (const auto &m : GMessages)
    if (m.Code == code) return LoadResString(*m.Texte);
  return Format(ErreursSysteme_RS_CodeInconnu_D, code);
}

QString MessageErreurSysteme(const QString &format, DWORD code, const QString &context) {
  return Format(format, code, SysErrorMessage(code), context);
}

QString MessageErreurSystemeRes(const TResourceString &format, DWORD code, const QString &context) {
  return MessageErreurSysteme(LoadResString(format), code, context);
}

// Reads the code when the message is built, not when the failure occurred: call it on the failing
// thread, before anything that may call SetLastError.
QString MessageDerniereErreur(const QString &format, const QString &context) {
  return MessageErreurSysteme(format, GetLastError(), context);
}

// GetLastError is evaluated as an argument, before the format is loaded further down, so
// LoadResString cannot change the code that is reported.
QString MessageDerniereErreurRes(const TResourceString &format, const QString &context) {
  return MessageErreurSystemeRes(format, GetLastError(), context);
}

// The result is a plain Exception, not an EOSError: the number survives only in the message, if
// the format prints it, and a handler for EOSError does not catch it.
Exception ExceptionErreurSystemeRes(const TResourceString &format, DWORD code,
                                    const QString &context) {
  return Exception(MessageErreurSystemeRes(format, code, context));
}

Exception ExceptionDerniereErreur(const QString &format, const QString &context) {
  return Exception(MessageDerniereErreur(format, context));
}

Exception ExceptionDerniereErreurRes(const TResourceString &format, const QString &context) {
  return Exception(MessageDerniereErreurRes(format, context));
}

DWORD DerniereErreurSysteme() {
  return GetLastError();
}

// The argument is evaluated before the body, so the call being tested can be written in place and
// its code is read afterwards. That call must record a code when it fails: otherwise the older
// value of GLastError comes back, which may be 0.
DWORD ErreurSystemeSiEchec(bool succes) {
  return succes ? 0 : GetLastError();
}
