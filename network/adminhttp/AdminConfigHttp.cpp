/*
 * Reads and changes the URL reservations and certificate bindings that Windows keeps for its HTTP
 * Server API, and puts them into words for display. The constructor opens Winsock and the API, and
 * Fermer or the destructor closes them; the calls in between each go straight to the system, so no
 * list is cached in the object. Records read from the system are copied out of a reused buffer and
 * then completed with computed fields, which sorting, checking and error messages rely on.
 * Failures of the API become exceptions whose text holds the status code and the system's message.
 */
#include "network/adminhttp/AdminConfigHttp.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include <QHash>

#include "core/objets/RestrictionsApiWindows.h"
#include "core/texte/ComparaisonLocale.h"
#include "network/winsock/UtilitairesWinsock.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/crypto/ComptesWindows.h"
#include "platform/httpsys/HttpApi.h"
#include "security/certificats/TestCertificatServeur.h"

// Placeholders name their argument: "%0:.8x" is argument 0 as eight hexadecimal digits, so status
// 5 shows as 0x00000005. The order has to agree with ExceptionStatut (status, message) or
// ExceptionStatutObjet (object, status, message).
RESOURCESTRING(AdminConfigHttp_RS_EchecInitialisation_DS,
               u"La connexion au service de configuration du serveur HTTP a échoué (0x%0:.8x) : "
               u"%1:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecFinalisation_DS,
               u"La déconnexion du service de configuration du serveur HTTP a échoué (0x%0:.8x) : "
               u"%1:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecInterrogation_DS,
               u"L'interrogation du service de configuration du serveur HTTP a échoué (0x%0:.8x) "
               u": %1:s");
RESOURCESTRING(AdminConfigHttp_RS_Doublon_S, u"Le préfixe d'URL %s est déjà réservé.");
RESOURCESTRING(AdminConfigHttp_RS_Conflit_SS,
               u"Le prefixe d'URL %0:s ne peut pas être réservé car le préfixe %1:s est déjà "
               u"réservé.");
RESOURCESTRING(AdminConfigHttp_RS_EchecCreationReservation_SDS,
               u"La réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionReservation_SDS,
               u"La suppression de la réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : "
               u"%2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecCreationLiaison_SDS,
               u"La création de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionLiaison_SDS,
               u"La suppression de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_LiaisonIncorrecte_SSS,
               u"La liaison pour %0:s:%1:s est invalide : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_LiaisonNonTrouvee_D,
               u"Aucune liaison avec un certificat n'a été définie pour le port %d.");
RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauIpV4, u"Masque réseau IP v4 :");
RESOURCESTRING(AdminConfigHttp_RS_DefautIpV4, u"Hôte par défaut pour IP v4");
RESOURCESTRING(AdminConfigHttp_RS_DefautIpV6, u"Hôte par défaut pour IP v6");
RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauIpV6, u"Masque réseau IP v6 :");
RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauAutre, u"Masque réseau :");
RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauInvalide, u"Masque réseau invalide");
RESOURCESTRING(AdminConfigHttp_RS_CertificatIntrouvable_S, u"Certificat introuvable %s");
RESOURCESTRING(AdminConfigHttp_RS_DaclVide, u"Aucun droit");
RESOURCESTRING(AdminConfigHttp_RS_DaclNulle, u"Droits illimités");
RESOURCESTRING(AdminConfigHttp_RS_Sddl_S, u"SDDL : %s");
RESOURCESTRING(AdminConfigHttp_RS_AccepteRead_S, u"%s peut lire");
RESOURCESTRING(AdminConfigHttp_RS_AccepteWrite_S, u"%s peut déléguer");
RESOURCESTRING(AdminConfigHttp_RS_AccepteExecute_S, u"%s peut écouter");
RESOURCESTRING(AdminConfigHttp_RS_AccepteAll_S, u"%s peut écouter et déléguer");
RESOURCESTRING(AdminConfigHttp_RS_RefuseRead_S, u"%s ne peut pas lire");
RESOURCESTRING(AdminConfigHttp_RS_RefuseWrite_S, u"%s ne peut pas déléguer");
RESOURCESTRING(AdminConfigHttp_RS_RefuseExecute_S, u"%s ne peut pas écouter");
RESOURCESTRING(AdminConfigHttp_RS_RefuseAll_S, u"%s ne peut ni écouter, ni déléguer");

namespace {

// Room for one record per query. The buffer is never enlarged: a record that did not fit would
// give an error status, which the listings raise and the exact lookup reports as not found.
constexpr ULONG TailleTampon = 65536;
constexpr DWORD TailleTamponProtocoles = 63428;

Exception ExceptionStatut(const TResourceString &AFormat, ULONG AStatut) {
  return Exception(Format(AFormat, AStatut, SysErrorMessage(AStatut)));
}

Exception ExceptionStatutObjet(const TResourceString &AFormat, const QString &AObjet,
                               ULONG AStatut) {
  return Exception(Format(AFormat, AObjet, AStatut, SysErrorMessage(AStatut)));
}

// A socket address of a key copied into a zeroed 128-byte slot: 16 bytes for IPv4, 28 for
// IPv6, nothing for another family.
void CopierAdresse(const SOCKADDR *ASource, SOCKADDR_STORAGE &ADestination) {
  ADestination = SOCKADDR_STORAGE{};
  if (!ASource) return;
  if (ASource->sa_family == AF_INET)
    std::memcpy(&ADestination, ASource, sizeof(SOCKADDR_IN));
  else if (ASource->sa_family == AF_INET6)
    std::memcpy(&ADestination, ASource, sizeof(SOCKADDR_IN6));
}

void LireParametre(const HTTP_SERVICE_CONFIG_SSL_PARAM &AParam, TypeLiaisonCertificat &ALiaison) {
  // The hash is copied only when its length is exactly that of the field; otherwise the field
  // stays cleared rather than holding part of a hash.
  ALiaison.Sha1Certificat = {};
  if (AParam.SslHashLength == ALiaison.Sha1Certificat.size() && AParam.pSslHash)
    std::memcpy(ALiaison.Sha1Certificat.data(), AParam.pSslHash, ALiaison.Sha1Certificat.size());
  ALiaison.AppId = AParam.AppId;
  // A null store name becomes an empty one, which the certificate lookups take as "MY".
  ALiaison.NomMagasin =
      AParam.pSslCertStoreName ? QString::fromUtf16(AParam.pSslCertStoreName) : QString();
}

// The parameter of a binding; its pointers lead into ALiaison and ANomMagasin.
HTTP_SERVICE_CONFIG_SSL_PARAM Parametre(TypeLiaisonCertificat &ALiaison,
                                        const QString &ANomMagasin) {
  // Both arguments must stay alive and unchanged until the system call that receives the result
  // has returned. The caller meets this with its own by-value binding and a local copy of the
  // store name.
  HTTP_SERVICE_CONFIG_SSL_PARAM p{};
  p.SslHashLength = static_cast<ULONG>(ALiaison.Sha1Certificat.size());
  p.pSslHash = ALiaison.Sha1Certificat.data();
  p.AppId = ALiaison.AppId;
  p.pSslCertStoreName = reinterpret_cast<const char16_t *>(ANomMagasin.utf16());
  return p;
}

const char16_t *Pointeur(const QString &ATexte) {
  // The pointer is valid only while the string lives and is not modified, so a temporary must not
  // be passed if the pointer is stored in a structure for a later call.
  return reinterpret_cast<const char16_t *>(ATexte.utf16());
}

int RangHote(const QString &AHote) {
  // Follows the order in which the HTTP Server API matches hosts: the strong wildcard "+", then
  // named hosts, then the weak wildcard "*".
  if (AHote == u"+") return 0;
  if (AHote == u"*") return 2;
  return 1;
}

// "domain\name", the bare name without domain, or the SID text; false when even that fails.
bool NomCompte(PSID ASid, QString &ANom) {
  char16_t nom[100], domaine[100];
  DWORD tailleNom = 100, tailleDomaine = 100;
  SID_NAME_USE usage{};
  // On success the two sizes hold the lengths without the final null, which is what fromUtf16
  // needs. A name or domain too long for its 100 characters makes the call fail like an unknown
  // account, and the SID text is used instead.
  if (LookupAccountSidW(nullptr, ASid, nom, &tailleNom, domaine, &tailleDomaine, &usage)) {
    const QString n = QString::fromUtf16(nom, tailleNom);
    const QString d = QString::fromUtf16(domaine, tailleDomaine);
    ANom = d.isEmpty() ? n : d + u'\\' + n;
    return true;
  }
  char16_t *texte = nullptr;
  if (!ConvertSidToStringSidW(ASid, &texte)) return false;
  ANom = QString::fromUtf16(texte);
  // Windows allocated the text, and the caller has to release it with LocalFree once it is copied.
  LocalFree(texte);
  return true;
}

// The lines of the DACL, or false for any failure or entry it cannot explain.
bool LignesDacl(const QString &ASddl, QString &ATexte) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  ULONG taille = 0;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(Pointeur(ASddl), SDDL_REVISION_1, &sd,
                                                            &taille))
    return false;
  // Frees the descriptor on every return below. The DACL and its entries are pointers into this
  // block, so they must not be used after the function ends.
  std::unique_ptr<void, decltype(&LocalFree)> garde(sd, &LocalFree);
  BOOL presente = 0, parDefaut = 0;
  ACL *dacl = nullptr;
  if (!GetSecurityDescriptorDacl(sd, &presente, &dacl, &parDefaut)) return false;
  if (!presente) {
    ATexte = LoadResString(AdminConfigHttp_RS_DaclVide);
    return true;
  }
  // In Windows a DACL that is present but null grants everyone full access. It has to be handled
  // before the loop, which reads AceCount through the pointer.
  if (!dacl) {
    ATexte = LoadResString(AdminConfigHttp_RS_DaclNulle);
    return true;
  }
  struct TLibelles {
    uint32_t Masque;
    const TResourceString *Accepte;
    const TResourceString *Refuse;
  };
  // For a URL reservation, GENERIC_EXECUTE is the right to listen on the prefix and GENERIC_WRITE
  // the right to delegate it. Example: "D:(A;;GX;;;WD)" holds one allowing entry with
  // GENERIC_EXECUTE for Everyone, and gives one line, that account's name followed by "peut
  // écouter".
  static const TLibelles libelles[] = {
      {GENERIC_READ, &AdminConfigHttp_RS_AccepteRead_S, &AdminConfigHttp_RS_RefuseRead_S},
      {GENERIC_WRITE, &AdminConfigHttp_RS_AccepteWrite_S, &AdminConfigHttp_RS_RefuseWrite_S},
      {GENERIC_EXECUTE, &AdminConfigHttp_RS_AccepteExecute_S, &AdminConfigHttp_RS_RefuseExecute_S},
      {GENERIC_ALL, &AdminConfigHttp_RS_AccepteAll_S, &AdminConfigHttp_RS_RefuseAll_S},
  };
  QStringList lignes;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void *p = nullptr;
    if (!GetAce(dacl, i, &p)) return false;
    // Allowing and denying entries have the same layout, so one structure reads both. Only the
    // common header may be trusted to fit until the type has been checked.
    const auto *ace = static_cast<const ACCESS_ALLOWED_ACE *>(p);
    const uint8_t type = ace->Header.AceType;
    if (type != ACCESS_ALLOWED_ACE_TYPE && type != ACCESS_DENIED_ACE_TYPE) return false;
    const TLibelles *l = nullptr;
    // The mask must equal one of the four rights. A combination such as GENERIC_READ |
    // GENERIC_EXECUTE matches none and makes the whole explanation fail, so that no partial list
    // of rights is shown as if it were complete.
    for (const TLibelles &c : libelles)
      if (ace->Mask == c.Masque) l = &c;
    if (!l) return false;
    QString compte;
    // SidStart is the first word of a SID stored inside the entry, so its address is the address
    // of the SID.
    if (!NomCompte(const_cast<DWORD *>(&ace->SidStart), compte)) return false;
    lignes << Format(type == ACCESS_ALLOWED_ACE_TYPE ? *l->Accepte : *l->Refuse, compte);
  }
  ATexte = lignes.join(QStringLiteral("\r\n"));
  return true;
}

}  // namespace

// ---- records -------------------------------------------------------------------------------

TypeReservationUrl TypeReservationUrl::Create(const QString &APrefixeUrl, const QString &ASddl) {
  TypeReservationUrl r;
  r.PrefixeUrl = APrefixeUrl;
  r.Sddl = ASddl;
  // The split form is not kept in step by itself: code that changes PrefixeUrl must call this
  // again before the reservation is sorted.
  r.MajPrefixeDecompose();
  return r;
}

// A prefix that cannot be split gets an empty decomposition instead of raising, so one odd
// reservation does not stop a listing. The assignment also clears what an earlier prefix left
// behind.
void TypeReservationUrl::MajPrefixeDecompose() {
  TypeUrlDecomposee u;
  PrefixeUrlDecompose = u.TrySetUrlComplete(PrefixeUrl) ? u : TypeUrlDecomposee();
}

ComPtr<ICertificat> TypeLiaisonCertificat::GetCertificat() const {
  // The store is opened anew on each call, which suits a single binding; ListerLiaisonsCertificats
  // goes through its own cache instead.
  const ComPtr<IMagasinCertificats> magasin =
      OuvrirMagasinSysteme(NomMagasin.isEmpty() ? QStringLiteral("MY") : NomMagasin, true);
  return magasin ? magasin->ChercherParEmpreinteSha1(Sha1Certificat) : nullptr;
}

void TypeLiaisonCertificat::MajChampsCalcules() {
  // The certificate's source is a parameter of the other overload so that a listing can supply
  // stores that are already open.
  MajChampsCalcules([this] { return GetCertificat(); });
}

void TypeLiaisonCertificat::MajChampsCalcules(
    const std::function<ComPtr<ICertificat>()> &ACertificat) {
  const int famille = MasqueReseau.ss_family;
  // For an address that is neither IPv4 nor IPv6 the port text stays empty, and
  // VerifierLiaisonsCertificatsAveclePort then matches it with no port.
  StrPortTcp.clear();
  if (famille == AF_INET)
    StrPortTcp = QString::number(PortIPv4(MasqueReseau));
  else if (famille == AF_INET6)
    StrPortTcp = QString::number(PortIPv6(MasqueReseau));

  StrHote = Hote;
  if (StrHote.isEmpty()) {
    try {
      // The port is set to zero in a copy because it is already shown on its own. MasqueReseau
      // must keep its port: it is the key used to create or delete the binding.
      SOCKADDR_STORAGE copie = MasqueReseau;
      if (famille == AF_INET) {
        AffecterPortIPv4(copie, 0);
        if (reinterpret_cast<const SOCKADDR_IN *>(&copie)->sin_addr.s_addr != 0)
          StrHote = LoadResString(AdminConfigHttp_RS_MasqueReseauIpV4) + u' ' +
                    AdresseSocketEnChaine(copie);
        else
          StrHote = LoadResString(AdminConfigHttp_RS_DefautIpV4);
      } else if (famille == AF_INET6) {
        AffecterPortIPv6(copie, 0);
        const in6_addr &a = reinterpret_cast<const SOCKADDR_IN6 *>(&copie)->sin6_addr;
        const in6_addr zero{};
        if (std::memcmp(&a, &zero, sizeof zero) == 0)
          StrHote = LoadResString(AdminConfigHttp_RS_DefautIpV6);
        else
          StrHote = LoadResString(AdminConfigHttp_RS_MasqueReseauIpV6) + u' ' +
                    AdresseSocketEnChaine(copie);
      } else {
        StrHote = LoadResString(AdminConfigHttp_RS_MasqueReseauAutre) + u' ' +
                  AdresseSocketEnChaine(copie);
      }
    } catch (const Exception &) {
      // An address that cannot be turned into text spoils only its own label, not the listing it
      // belongs to.
      StrHote = LoadResString(AdminConfigHttp_RS_MasqueReseauInvalide);
    }
  }

  ComPtr<ICertificat> certificat;
  // A store that raises on opening counts as a certificate not found, so the record still gets a
  // text. This matters in the error paths of creation and deletion, where another exception here
  // would hide the real status.
  try {
    certificat = ACertificat();
  } catch (const Exception &) {
    certificat = nullptr;
  }
  if (certificat)
    ObjetCertificat = certificat->GetNomSujet(CERT_SIMPLE_NAME_STR);
  else
    ObjetCertificat =
        Format(AdminConfigHttp_RS_CertificatIntrouvable_S,
               QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(Sha1Certificat.data()),
                                              Sha1Certificat.size())
                                       .toHex()
                                       .toUpper()));
}

int TComparateurReservationsUrl::Compare(const TypeReservationUrl &AGauche,
                                         const TypeReservationUrl &ADroite) {
  const TypeUrlDecomposee &g = AGauche.PrefixeUrlDecompose;
  const TypeUrlDecomposee &d = ADroite.PrefixeUrlDecompose;
  if (g.Https != d.Https) return g.Https ? -1 : 1;
  const int rangG = RangHote(g.NomServeur), rangD = RangHote(d.NomServeur);
  if (rangG != rangD) return rangG < rangD ? -1 : 1;
  // Within rank 0 or rank 2 the names are identical, so only named hosts need comparing.
  if (rangG == 1)
    if (const int c = ComparerChainesLocale(g.NomServeur, d.NomServeur)) return c;
  if (g.PortTcp != d.PortTcp) return g.PortTcp < d.PortTcp ? -1 : 1;
  if (const int c = ComparerChainesLocale(g.ParamUrl, d.ParamUrl)) return c;
  return ComparerChainesLocale(g.ExtraInfo, d.ExtraInfo);
}

// ---- the administration --------------------------------------------------------------------

TAdminConfigHttp::TAdminConfigHttp() {
  WSADATA donnees;
  // 0xFFFF asks for the highest version number there is, to which Winsock answers with the highest
  // it supports. A denied access is only noted in FAccesRefuse, so the object can still be built;
  // other errors raise.
  const int r = WSAStartup(0xFFFF, &donnees);
  if (r == static_cast<int>(ERROR_ACCESS_DENIED))
    FAccesRefuse = true;
  else if (r != 0)
    throw ExceptionStatut(AdminConfigHttp_RS_EchecInitialisation_DS, static_cast<ULONG>(r));
  else
    FWSAStartupOk = true;
  FSupporteSni = !RestrictionsApiWindows().SansSupportSni;
  if (FWSAStartupOk) {
    std::vector<uint8_t> tampon(TailleTamponProtocoles);
    DWORD taille = TailleTamponProtocoles;
    auto *infos = reinterpret_cast<WSAPROTOCOL_INFOW *>(tampon.data());
    // On failure the call returns -1, the loop does not run and neither protocol is marked active.
    // One protocol of a family is enough to set its flag.
    const int n = WSAEnumProtocolsW(nullptr, infos, &taille);
    for (int i = 0; i < n; ++i) {
      FIpV4Actif = FIpV4Actif || infos[i].iAddressFamily == AF_INET;
      FIpV6Actif = FIpV6Actif || infos[i].iAddressFamily == AF_INET6;
    }
  }
  // Without the API the object is still usable for its Winsock part and its flags.
  // FHttpInitializeOk stays as it was, so Fermer will not call HttpTerminate.
  if (RestrictionsApiWindows().SansSupportHttpApi) {
    FSansSupportHttpApi = true;
    return;
  }
  const ULONG s = HttpInitialize(HTTPAPI_VERSION_2, HTTP_INITIALIZE_CONFIG, nullptr);
  if (s == ERROR_ACCESS_DENIED)
    FAccesRefuse = true;
  else if (s != ERROR_SUCCESS)
    throw ExceptionStatut(AdminConfigHttp_RS_EchecInitialisation_DS, s);
  else
    FHttpInitializeOk = true;
}

TAdminConfigHttp::~TAdminConfigHttp() {
  try {
    Fermer();
  } catch (const Exception &) {
    // The destructor cannot report it; Fermer called beforehand does.
  }
}

void TAdminConfigHttp::Fermer() {
  if (FHttpInitializeOk) {
    // Each flag is cleared before its closing call, so a second Fermer, or the destructor after a
    // raise, does not close the same thing twice. If HttpTerminate fails, FWSAStartupOk is still
    // set and the next call closes Winsock.
    FHttpInitializeOk = false;
    const ULONG s = HttpTerminate(HTTP_INITIALIZE_CONFIG, nullptr);
    if (s != ERROR_SUCCESS) throw ExceptionStatut(AdminConfigHttp_RS_EchecFinalisation_DS, s);
  }
  if (FWSAStartupOk) {
    FWSAStartupOk = false;
    if (WSACleanup() != 0)
      throw ExceptionStatut(AdminConfigHttp_RS_EchecFinalisation_DS,
                            static_cast<ULONG>(WSAGetLastError()));
  }
}

TypeTabReservationsUrl TAdminConfigHttp::ListerReservationsUrl() {
  TypeTabReservationsUrl r;
  if (!ApiDisponible()) return r;
  std::vector<uint8_t> tampon(TailleTampon);
  // The token is the index of the wanted record, and each query returns one. With three
  // reservations, tokens 0 to 2 return them and token 3 ends the loop with ERROR_NO_MORE_ITEMS.
  for (DWORD jeton = 0;; ++jeton) {
    HTTP_SERVICE_CONFIG_URLACL_QUERY q{};
    q.QueryDesc = HttpServiceConfigQueryNext;
    q.dwToken = jeton;
    ULONG retour = 0;
    const ULONG s =
        HttpQueryServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &q, sizeof q,
                                      tampon.data(), TailleTampon, &retour, nullptr);
    if (s == ERROR_NO_MORE_ITEMS) break;
    if (s != ERROR_SUCCESS) throw ExceptionStatut(AdminConfigHttp_RS_EchecInterrogation_DS, s);
    const auto *set = reinterpret_cast<const HTTP_SERVICE_CONFIG_URLACL_SET *>(tampon.data());
    // The strings point into the buffer that the next query overwrites; fromUtf16 copies them
    // first.
    r.push_back(
        TypeReservationUrl::Create(QString::fromUtf16(set->KeyDesc.pUrlPrefix),
                                   QString::fromUtf16(set->ParamDesc.pStringSecurityDescriptor)));
  }
  return r;
}

void TAdminConfigHttp::TrierListeReservationsUrl(TypeTabReservationsUrl &AReservations) {
  // The sort is stable, so reservations that compare equal keep the order in which the system
  // listed them.
  std::stable_sort(AReservations.begin(), AReservations.end(),
                   [](const TypeReservationUrl &a, const TypeReservationUrl &b) {
                     return TComparateurReservationsUrl::Compare(a, b) < 0;
                   });
}

bool TAdminConfigHttp::ChercherReservationParPrefixe(TypeReservationUrl &AReservation) {
  if (!ApiDisponible()) return false;
  std::vector<uint8_t> tampon(TailleTampon);
  // Only PrefixeUrl is read from the argument, and the whole record is replaced on success. On
  // failure it is left untouched, and every error status, not just an absent prefix, gives false.
  HTTP_SERVICE_CONFIG_URLACL_QUERY q{};
  q.QueryDesc = HttpServiceConfigQueryExact;
  q.KeyDesc.pUrlPrefix = Pointeur(AReservation.PrefixeUrl);
  ULONG retour = 0;
  if (HttpQueryServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &q, sizeof q,
                                    tampon.data(), TailleTampon, &retour, nullptr) != ERROR_SUCCESS)
    return false;
  const auto *set = reinterpret_cast<const HTTP_SERVICE_CONFIG_URLACL_SET *>(tampon.data());
  AReservation =
      TypeReservationUrl::Create(QString::fromUtf16(set->KeyDesc.pUrlPrefix),
                                 QString::fromUtf16(set->ParamDesc.pStringSecurityDescriptor));
  return true;
}

bool TAdminConfigHttp::PrefixeUrlDejaReserve(const QString &APrefixe) {
  TypeReservationUrl r;
  r.PrefixeUrl = APrefixe;
  return ChercherReservationParPrefixe(r);
}

void TAdminConfigHttp::CreerReservation(const TypeReservationUrl &AReservation) {
  HTTP_SERVICE_CONFIG_URLACL_SET set{};
  set.KeyDesc.pUrlPrefix = Pointeur(AReservation.PrefixeUrl);
  set.ParamDesc.pStringSecurityDescriptor = Pointeur(AReservation.Sddl);
  const ULONG s =
      HttpSetServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &set, sizeof set, nullptr);
  if (s == ERROR_SUCCESS) return;
  if (s == ERROR_ALREADY_EXISTS) {
    QString prefixe = AReservation.PrefixeUrl;
    // Prefixes of the HTTP Server API end with "/", and the exact lookup needs that form.
    if (!prefixe.endsWith(u'/')) prefixe += u'/';
    if (PrefixeUrlDejaReserve(prefixe))
      throw Exception(Format(AdminConfigHttp_RS_Doublon_S, prefixe));
    for (const auto &[de, vers] :
         {std::pair{u"http:", u"https:"}, std::pair{u"https:", u"http:"}}) {
      // Each round starts again from the prefix, so only one of the two pairs changes it; the
      // colon keeps "http:" from matching an "https:" prefix. The unchanged round is skipped by
      // the comparison with the prefix.
      QString jumeau = prefixe;
      if (jumeau.startsWith(QStringView(de), Qt::CaseInsensitive))
        jumeau = QString::fromUtf16(vers) + jumeau.mid(QStringView(de).size());
      if (jumeau != prefixe && PrefixeUrlDejaReserve(jumeau))
        throw Exception(Format(AdminConfigHttp_RS_Conflit_SS, AReservation.PrefixeUrl, jumeau));
    }
  }
  // Also reached after ERROR_ALREADY_EXISTS when neither lookup found a reservation to name.
  throw ExceptionStatutObjet(AdminConfigHttp_RS_EchecCreationReservation_SDS,
                             AReservation.PrefixeUrl, s);
}

void TAdminConfigHttp::SupprimerReservation(const TypeReservationUrl &AReservation) {
  HTTP_SERVICE_CONFIG_URLACL_SET set{};
  // The prefix alone identifies the reservation to delete; its SDDL is not sent.
  set.KeyDesc.pUrlPrefix = Pointeur(AReservation.PrefixeUrl);
  const ULONG s = HttpDeleteServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &set,
                                                 sizeof set, nullptr);
  if (s != ERROR_SUCCESS)
    throw ExceptionStatutObjet(AdminConfigHttp_RS_EchecSuppressionReservation_SDS,
                               AReservation.PrefixeUrl, s);
}

TypeTabLiaisonsCertificats TAdminConfigHttp::ListerLiaisonsCertificats() {
  TypeTabLiaisonsCertificats r;
  if (!ApiDisponible()) return r;
  std::vector<uint8_t> tampon(TailleTampon);
  // Each store opened once for the whole listing rather than once per binding.
  std::map<QString, ComPtr<IMagasinCertificats>> magasins;
  auto certificat = [&](const TypeLiaisonCertificat &ALiaison) -> ComPtr<ICertificat> {
    const QString nom = ALiaison.NomMagasin.isEmpty() ? QStringLiteral("MY") : ALiaison.NomMagasin;
    auto it = magasins.find(nom);
    // A null store is kept in the map too, so one that could not be opened is not tried again for
    // each binding.
    if (it == magasins.end()) it = magasins.emplace(nom, OuvrirMagasinSysteme(nom, true)).first;
    return it->second ? it->second->ChercherParEmpreinteSha1(ALiaison.Sha1Certificat) : nullptr;
  };
  auto lister = [&](HTTP_SERVICE_CONFIG_ID AId) {
    for (DWORD jeton = 0;; ++jeton) {
      ULONG retour = 0;
      ULONG s;
      // Bindings by host name and by address have separate identifiers, and the query and the
      // returned record must be of the structure that belongs to the identifier. Both kinds share
      // the one buffer.
      if (AId == HttpServiceConfigSslSniCertInfo) {
        HTTP_SERVICE_CONFIG_SSL_SNI_QUERY q{};
        q.QueryDesc = HttpServiceConfigQueryNext;
        q.dwToken = jeton;
        s = HttpQueryServiceConfiguration(nullptr, AId, &q, sizeof q, tampon.data(), TailleTampon,
                                          &retour, nullptr);
      } else {
        HTTP_SERVICE_CONFIG_SSL_QUERY q{};
        q.QueryDesc = HttpServiceConfigQueryNext;
        q.dwToken = jeton;
        s = HttpQueryServiceConfiguration(nullptr, AId, &q, sizeof q, tampon.data(), TailleTampon,
                                          &retour, nullptr);
      }
      if (s == ERROR_NO_MORE_ITEMS) return;
      if (s != ERROR_SUCCESS) throw ExceptionStatut(AdminConfigHttp_RS_EchecInterrogation_DS, s);
      TypeLiaisonCertificat l;
      if (AId == HttpServiceConfigSslSniCertInfo) {
        const auto *set = reinterpret_cast<const HTTP_SERVICE_CONFIG_SSL_SNI_SET *>(tampon.data());
        CopierAdresse(reinterpret_cast<const SOCKADDR *>(&set->KeyDesc.IpPort), l.MasqueReseau);
        // Hote stays empty for a binding by address. Creation and deletion choose the kind by that
        // field, so a listed record can be handed back to them as it is.
        l.Hote = set->KeyDesc.Host ? QString::fromUtf16(set->KeyDesc.Host) : QString();
        LireParametre(set->ParamDesc, l);
      } else {
        const auto *set = reinterpret_cast<const HTTP_SERVICE_CONFIG_SSL_SET *>(tampon.data());
        CopierAdresse(set->KeyDesc.pIpPort, l.MasqueReseau);
        LireParametre(set->ParamDesc, l);
      }
      // Has to follow the copying above: it reads the address, the host, the hash and the store
      // name of l.
      l.MajChampsCalcules([&] { return certificat(l); });
      r.push_back(l);
    }
  };
  // Windows without SNI support does not know this identifier, and the error status would end the
  // whole listing with an exception.
  if (FSupporteSni) lister(HttpServiceConfigSslSniCertInfo);
  lister(HttpServiceConfigSSLCertInfo);
  return r;
}

void TAdminConfigHttp::CreerLiaisonCertificat(TypeLiaisonCertificat ALiaison) {
  // The binding is taken by value because the structures need writable pointers into it and the
  // failure path changes its computed fields. The local copy keeps the store name's text alive for
  // the system call.
  const QString magasin = ALiaison.NomMagasin;
  ULONG s;
  // A host name makes an SNI binding, whose key holds the address itself; without one the key only
  // points to the address in ALiaison.
  if (!ALiaison.Hote.isEmpty()) {
    HTTP_SERVICE_CONFIG_SSL_SNI_SET set{};
    set.KeyDesc.IpPort = ALiaison.MasqueReseau;
    set.KeyDesc.Host = Pointeur(ALiaison.Hote);
    set.ParamDesc = Parametre(ALiaison, magasin);
    s = HttpSetServiceConfiguration(nullptr, HttpServiceConfigSslSniCertInfo, &set, sizeof set,
                                    nullptr);
  } else {
    HTTP_SERVICE_CONFIG_SSL_SET set{};
    set.KeyDesc.pIpPort = reinterpret_cast<SOCKADDR *>(&ALiaison.MasqueReseau);
    set.ParamDesc = Parametre(ALiaison, magasin);
    s = HttpSetServiceConfiguration(nullptr, HttpServiceConfigSSLCertInfo, &set, sizeof set,
                                    nullptr);
  }
  if (s == ERROR_SUCCESS) return;
  // The computed fields are refreshed only now, to name the certificate by its subject, or by its
  // hash when it is not found.
  ALiaison.MajChampsCalcules();
  throw ExceptionStatutObjet(AdminConfigHttp_RS_EchecCreationLiaison_SDS, ALiaison.ObjetCertificat,
                             s);
}

void TAdminConfigHttp::SupprimerLiaisonCertificat(TypeLiaisonCertificat ALiaison) {
  ULONG s;
  // As in creation, the host decides the kind of binding. Only the key is filled in: the
  // certificate plays no part in finding what to delete.
  if (!ALiaison.Hote.isEmpty()) {
    HTTP_SERVICE_CONFIG_SSL_SNI_SET set{};
    set.KeyDesc.IpPort = ALiaison.MasqueReseau;
    set.KeyDesc.Host = Pointeur(ALiaison.Hote);
    s = HttpDeleteServiceConfiguration(nullptr, HttpServiceConfigSslSniCertInfo, &set, sizeof set,
                                       nullptr);
  } else {
    HTTP_SERVICE_CONFIG_SSL_SET set{};
    set.KeyDesc.pIpPort = reinterpret_cast<SOCKADDR *>(&ALiaison.MasqueReseau);
    s = HttpDeleteServiceConfiguration(nullptr, HttpServiceConfigSSLCertInfo, &set, sizeof set,
                                       nullptr);
  }
  if (s == ERROR_SUCCESS) return;
  ALiaison.MajChampsCalcules();
  throw ExceptionStatutObjet(AdminConfigHttp_RS_EchecSuppressionLiaison_SDS,
                             ALiaison.ObjetCertificat, s);
}

void TAdminConfigHttp::VerifierLiaisonsCertificatsAveclePort(Word APortTcp) {
  const QString port = QString::number(APortTcp);
  bool trouvee = false;
  for (const TypeLiaisonCertificat &l : ListerLiaisonsCertificats()) {
    // Several bindings may use the same port, for different hosts or addresses. Each is checked in
    // listing order, and the first bad one ends the check.
    if (l.StrPortTcp != port) continue;
    trouvee = true;
    try {
      VerifierCertificatServeur(l.GetCertificat());
    } catch (Exception &e) {
      // The message is changed in the caught object and "throw;" raises that same object again, so
      // its type is preserved for the caller.
      e.SetMessage(
          Format(AdminConfigHttp_RS_LiaisonIncorrecte_SSS, l.StrHote, l.StrPortTcp, e.Message()));
      throw;
    }
  }
  // Having no binding at all on the port is an error as well, not a check passed.
  if (!trouvee) throw Exception(Format(AdminConfigHttp_RS_LiaisonNonTrouvee_D, APortTcp));
}

QString TAdminConfigHttp::SddlEnClair(const QString &ASddl, bool AInclureSddl) {
  QString texte;
  // Rights that cannot be explained give an empty text rather than an error. With AInclureSddl the
  // raw SDDL still follows after a blank line, so the reader has something to go by.
  if (!LignesDacl(ASddl, texte)) texte.clear();
  if (AInclureSddl) texte += QStringLiteral("\r\n\r\n") + Format(AdminConfigHttp_RS_Sddl_S, ASddl);
  return texte;
}

QStringList TAdminConfigHttp::DroitsEnClair(const TypeTabReservationsUrl &AReservations,
                                            bool AInclureSddl) {
  QStringList r;
  r.reserve(qsizetype(AReservations.size()));
  // Most reservations carry the same few rights: each text is explained once.
  QHash<QString, QString> expliques;
  for (const TypeReservationUrl &res : AReservations) {
    // The SDDL alone is enough as the key because AInclureSddl is the same for the whole call. The
    // result has one text per reservation, in the same order, repeated texts included.
    auto it = expliques.constFind(res.Sddl);
    if (it == expliques.cend())
      it = expliques.insert(res.Sddl, SddlEnClair(res.Sddl, AInclureSddl));
    r << *it;
  }
  return r;
}
