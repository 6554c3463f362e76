/*
 * Answers Windows security calls by reading the descriptor, ACL and SID bytes directly, without
 * asking the system for any account. A caller typically takes the DACL from a descriptor, walks
 * its entries by index, then turns each entry's SID into text or into a French account name. The
 * pointers given for the DACL and its entries lie inside the caller's descriptor and live only as
 * long as it does. Names come from a fixed table searched by authority and sub-authorities.
 * Refused calls return zero and leave their reason in the last error.
 */
#include "platform/crypto/ComptesWindows.h"

#include <cstring>

#include <QString>

#include "platform/base/ErreursSysteme.h"

namespace {

BOOL Echec(DWORD ACode) {
  SetLastError(ACode);
  return 0;
}

// Copies through memcpy because the address may not be aligned for a 32-bit read. The value is
// taken in host byte order, unlike the authority of a SID, which is big-endian.
uint32_t Lu32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The authority of a SID (48 bits, big-endian) and its sub-authorities.
uint64_t Autorite(const uint8_t *ASid) {
  uint64_t a = 0;
  // Shifts the earlier bytes up before adding the next one: 0, 0, 0, 0, 0, 5 gives 5.
  for (int i = 0; i < 6; ++i) a = a << 8 | ASid[2 + i];
  return a;
}

// One row of the table. Only the first NombreSous values of Sous count; the initializer leaves the
// second at zero when a row gives one.
struct TCompteConnu {
  uint8_t Autorite;
  uint32_t Sous[2];
  uint8_t NombreSous;
  const char16_t *Domaine;
  const char16_t *Nom;
  SID_NAME_USE Usage;
};

// The names the French system gives the well-known SIDs.
const TCompteConnu ComptesConnus[] = {
    {1, {0}, 1, u"", u"Tout le monde", SidTypeWellKnownGroup},
    {3, {0}, 1, u"", u"CREATEUR PROPRIETAIRE", SidTypeWellKnownGroup},
    {3, {1}, 1, u"", u"GROUPE CREATEUR", SidTypeWellKnownGroup},
    {3, {4}, 1, u"", u"DROITS DE PROPRIETAIRE", SidTypeWellKnownGroup},
    {5, {2}, 1, u"AUTORITE NT", u"RESEAU", SidTypeWellKnownGroup},
    {5, {4}, 1, u"AUTORITE NT", u"INTERACTIF", SidTypeWellKnownGroup},
    {5, {6}, 1, u"AUTORITE NT", u"SERVICE", SidTypeWellKnownGroup},
    {5, {7}, 1, u"AUTORITE NT", u"ANONYMOUS LOGON", SidTypeWellKnownGroup},
    {5, {11}, 1, u"AUTORITE NT", u"Utilisateurs authentifiés", SidTypeWellKnownGroup},
    {5, {18}, 1, u"AUTORITE NT", u"Système", SidTypeWellKnownGroup},
    {5, {19}, 1, u"AUTORITE NT", u"SERVICE LOCAL", SidTypeWellKnownGroup},
    {5, {20}, 1, u"AUTORITE NT", u"SERVICE RÉSEAU", SidTypeWellKnownGroup},
    {5, {32, 544}, 2, u"BUILTIN", u"Administrateurs", SidTypeAlias},
    {5, {32, 545}, 2, u"BUILTIN", u"Utilisateurs", SidTypeAlias},
    {5, {32, 546}, 2, u"BUILTIN", u"Invités", SidTypeAlias},
    {5, {32, 547}, 2, u"BUILTIN", u"Utilisateurs avec pouvoir", SidTypeAlias},
    {5, {32, 551}, 2, u"BUILTIN", u"Opérateurs de sauvegarde", SidTypeAlias},
    {5, {32, 555}, 2, u"BUILTIN", u"Utilisateurs du Bureau à distance", SidTypeAlias},
    {5, {32, 559}, 2, u"BUILTIN", u"Utilisateurs du journal de performances", SidTypeAlias},
    {5, {32, 568}, 2, u"BUILTIN", u"IIS_IUSRS", SidTypeAlias},
};

const TCompteConnu *Trouver(const uint8_t *ASid) {
  for (const TCompteConnu &c : ComptesConnus) {
    // The count must match exactly before any value is compared. This keeps the loop below within
    // the two values of Sous, even for a SID with up to 15 sub-authorities.
    if (ASid[1] != c.NombreSous || Autorite(ASid) != c.Autorite) continue;
    bool egal = true;
    for (uint8_t i = 0; i < c.NombreSous; ++i) egal = egal && Lu32(ASid + 8 + 4 * i) == c.Sous[i];
    if (egal) return &c;
  }
  return nullptr;
}

// Copies a text with its terminating zero when it fits; the size needed otherwise.
bool Copier(const QString &ATexte, char16_t *ADestination, DWORD &ATaille) {
  // Sizes count UTF-16 units, not bytes. "BUILTIN" needs 8 on input; after a successful copy
  // ATaille becomes 7, without the terminating zero. A null destination is a size query and fails
  // with the needed size.
  const DWORD necessaire = static_cast<DWORD>(ATexte.size()) + 1;
  if (!ADestination || ATaille < necessaire) {
    ATaille = necessaire;
    return false;
  }
  std::memcpy(ADestination, ATexte.utf16(), static_cast<size_t>(ATexte.size()) * 2);
  ADestination[ATexte.size()] = 0;
  ATaille = necessaire - 1;
  return true;
}

}  // namespace

BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL *lpbDaclPresent,
                               ACL **pDacl, BOOL *lpbDaclDefaulted) {
  if (!lpbDaclPresent || !pDacl || !lpbDaclDefaulted ||
      !IsValidSecurityDescriptor(pSecurityDescriptor))
    return Echec(ERROR_INVALID_PARAMETER);
  auto *p = static_cast<uint8_t *>(pSecurityDescriptor);
  const Word controle = ControleDescripteurSecurite(pSecurityDescriptor);
  *lpbDaclPresent = (controle & SE_DACL_PRESENT) ? 1 : 0;
  *lpbDaclDefaulted = (controle & 0x0008) ? 1 : 0;
  // In the self-relative layout the DACL's offset is at byte 16, counted from the start of the
  // descriptor. A present DACL with a zero offset is a null DACL, so callers must test both
  // outputs.
  const uint32_t offset = Lu32(p + 16);
  *pDacl = (*lpbDaclPresent && offset) ? reinterpret_cast<ACL *>(p + offset) : nullptr;
  return 1;
}

BOOL GetAce(ACL *pAcl, DWORD dwAceIndex, void **pAce) {
  if (!pAcl || !pAce || dwAceIndex >= pAcl->AceCount) return Echec(ERROR_INVALID_PARAMETER);
  auto *debut = reinterpret_cast<uint8_t *>(pAcl);
  uint8_t *ace = debut + sizeof(ACL);
  // Entries vary in length, so reaching index n means stepping over the n entries before it. A
  // size smaller than the header is refused, since a zero would keep the walk on the same entry.
  for (DWORD i = 0; i < dwAceIndex; ++i) {
    const Word taille = reinterpret_cast<const ACE_HEADER *>(ace)->AceSize;
    if (taille < sizeof(ACE_HEADER)) return Echec(ERROR_INVALID_PARAMETER);
    ace += taille;
  }
  if (ace + sizeof(ACE_HEADER) > debut + pAcl->AclSize) return Echec(ERROR_INVALID_PARAMETER);
  *pAce = ace;
  return 1;
}

BOOL IsValidSid(PSID pSid) {
  const auto *s = static_cast<const uint8_t *>(pSid);
  // Accepts revision 1 and at most 15 sub-authorities, so a valid SID takes at most 8 + 4 * 15 =
  // 68 bytes. The caller must ensure that the bytes are readable, as no length is passed.
  return s && s[0] == 1 && s[1] <= 15;
}

DWORD GetLengthSid(PSID pSid) {
  return IsValidSid(pSid) ? 8 + 4 * static_cast<const uint8_t *>(pSid)[1] : 0;
}

QString TexteSid(const uint8_t *ASid) {
  const uint64_t autorite = Autorite(ASid);
  // Windows writes an authority of 2^32 or more in hexadecimal, upper-case digits after "0x".
  QString texte =
      QStringLiteral("S-1-") +
      (autorite >= (uint64_t{1} << 32)
           ? QStringLiteral("0x") + QString::number(autorite, 16).rightJustified(12, u'0').toUpper()
           : QString::number(autorite));
  // Sub-authorities follow the 8-byte head in order, so authority 5 with 32 and 544 ends as
  // S-1-5-32-544.
  for (uint8_t i = 0; i < ASid[1]; ++i) texte += u'-' + QString::number(Lu32(ASid + 8 + 4 * i));
  return texte;
}

BOOL ConvertSidToStringSidW(PSID Sid, char16_t **StringSid) {
  if (!StringSid || !IsValidSid(Sid)) return Echec(ERROR_INVALID_PARAMETER);
  const QString texte = TexteSid(static_cast<const uint8_t *>(Sid));
  auto *r = static_cast<char16_t *>(LocalAlloc(0, (static_cast<size_t>(texte.size()) + 1) * 2));
  if (!r) return Echec(ERROR_NOT_ENOUGH_MEMORY);
  std::memcpy(r, texte.utf16(), static_cast<size_t>(texte.size()) * 2);
  r[texte.size()] = 0;
  *StringSid = r;
  return 1;
}

BOOL LookupAccountSidW(LPCWSTR lpSystemName, PSID Sid, char16_t *Name, DWORD *cchName,
                       char16_t *ReferencedDomainName, DWORD *cchReferencedDomainName,
                       SID_NAME_USE *peUse) {
  if (!IsValidSid(Sid) || !cchName || !cchReferencedDomainName || !peUse)
    return Echec(ERROR_INVALID_PARAMETER);
  if (lpSystemName && *lpSystemName) return Echec(ERROR_NONE_MAPPED);
  const TCompteConnu *c = Trouver(static_cast<const uint8_t *>(Sid));
  if (!c) return Echec(ERROR_NONE_MAPPED);
  DWORD tailleNom = *cchName;
  DWORD tailleDomaine = *cchReferencedDomainName;
  // Both copies run before either result is tested, so one failing call reports both needed sizes.
  const bool nomOk = Copier(QString::fromUtf16(c->Nom), Name, tailleNom);
  const bool domaineOk =
      Copier(QString::fromUtf16(c->Domaine), ReferencedDomainName, tailleDomaine);
  // A copy that fitted has reduced its size to the bare length, so 1 is added back for the zero.
  // If "BUILTIN" fits but "Administrateurs" does not, the caller gets 8 and 16. *peUse stays
  // unwritten on this path.
  if (!nomOk || !domaineOk) {
    *cchName = nomOk ? tailleNom + 1 : tailleNom;
    *cchReferencedDomainName = domaineOk ? tailleDomaine + 1 : tailleDomaine;
    return Echec(ERROR_INSUFFICIENT_BUFFER);
  }
  *cchName = tailleNom;
  *cchReferencedDomainName = tailleDomaine;
  *peUse = c->Usage;
  return 1;
}
