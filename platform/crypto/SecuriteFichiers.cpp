/*
 * Translates file permissions between Windows DACLs and Linux POSIX access lists. Reading goes
 * from the Linux lists to rights per trustee, then to SDDL text, which is converted into a
 * self-relative descriptor. Writing decodes the DACL into entries, computes the bits of each Linux
 * class twice, for the access list and for a folder's default list, then builds and stores the
 * lists. Between the two, a DACL can be edited or listed purely in memory, without touching the
 * file. SIDs of authority 22 carry Linux user and group numbers in both directions.
 */
#include "platform/crypto/SecuriteFichiers.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/base/ErreursSysteme.h"

namespace {

// Uses memcpy so that fields at unaligned addresses can be read; the result is in host byte order.
uint32_t Lu32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Folds several errno values into the Windows codes callers test: a read-only file system counts
// as access denied, and a path through something that is not a folder as file not found. Callers
// must pass errno before another call can change it.
DWORD ErreurAcl(int err) {
  switch (err) {
    case EPERM:
    case EACCES:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EOPNOTSUPP:
      return ERROR_NOT_SUPPORTED;
    default:
      return ErreurDepuisErrno(err);
  }
}

// libacl releases its lists with acl_free, so a plain delete must not be used. The alias below
// names the structure behind acl_t, which lets get() return an acl_t.
struct TLiberateurAcl {
  void operator()(void *a) const noexcept { acl_free(a); }
};
using PAclPosix = std::unique_ptr<struct __acl_ext, TLiberateurAcl>;

// One entry of a Linux list: its kind, its user or group, its bits.
struct TEntreePosix {
  acl_tag_t Genre;
  // Holds a number only for ACL_USER and ACL_GROUP entries; it stays 0 for the others, where it
  // means nothing.
  id_t Qui;
  // Read is 4, write is 2 and execute is 1, as in a file mode.
  uint32_t Bits;
};

// Appends the entries to the vector without clearing it. acl_get_entry answers 1 for an entry, 0
// at the end and a negative value on error, so an empty list succeeds and adds nothing. On failure
// the caller reads errno.
bool LireListe(acl_t acl, std::vector<TEntreePosix> &entrees) {
  acl_entry_t e;
  for (int id = ACL_FIRST_ENTRY;; id = ACL_NEXT_ENTRY) {
    const int r = acl_get_entry(acl, id, &e);
    if (r < 0) return false;
    if (r == 0) return true;
    TEntreePosix x{};
    acl_permset_t droits;
    if (acl_get_tag_type(e, &x.Genre) != 0 || acl_get_permset(e, &droits) != 0) return false;
    x.Bits = (acl_get_perm(droits, ACL_READ) == 1 ? 4u : 0u) |
             (acl_get_perm(droits, ACL_WRITE) == 1 ? 2u : 0u) |
             (acl_get_perm(droits, ACL_EXECUTE) == 1 ? 1u : 0u);
    if (x.Genre == ACL_USER || x.Genre == ACL_GROUP) {
      void *q = acl_get_qualifier(e);
      if (!q) return false;
      // The qualifier is a separate copy allocated by libacl: its value is taken first, then the
      // copy is freed.
      x.Qui = *static_cast<id_t *>(q);
      acl_free(q);
    }
    entrees.push_back(x);
  }
}

// Full rights use the SDDL abbreviation "FA"; other sets become a hexadecimal mask. Read and
// execute, 5, combine FILE_GENERIC_READ and FILE_GENERIC_EXECUTE, which is 0x1200a9 with the
// Windows values.
QString DroitsTexte(uint32_t bits) {
  if (bits == 7) return QStringLiteral("FA");
  uint32_t m = 0;
  if (bits & 4) m |= FILE_GENERIC_READ;
  if (bits & 2) m |= FILE_GENERIC_WRITE;
  if (bits & 1) m |= FILE_GENERIC_EXECUTE;
  return QStringLiteral("0x") + QString::number(m, 16);
}

// The reverse of DroitsTexte. One generic or data right is enough to set its Linux bit, so masks
// written by DroitsTexte come back as the same bits. Rights without a Linux counterpart here, such
// as deletion alone, give 0.
uint32_t BitsDroits(uint32_t masque) {
  uint32_t bits = 0;
  if (masque & (GENERIC_ALL | GENERIC_READ | FILE_READ_DATA)) bits |= 4;
  if (masque & (GENERIC_ALL | GENERIC_WRITE | FILE_WRITE_DATA)) bits |= 2;
  if (masque & (GENERIC_ALL | GENERIC_EXECUTE | FILE_EXECUTE)) bits |= 1;
  return bits;
}

// What one list gives each trustee of the DACL, by SID text, in the DACL's order.
std::vector<std::pair<QString, uint32_t>> Beneficiaires(const std::vector<TEntreePosix> &liste) {
  // The mask starts at 7 because a list without an ACL_MASK entry limits nothing.
  uint32_t proprietaire = 0, groupe = 0, autres = 0, masque = 7;
  for (const TEntreePosix &e : liste) {
    if (e.Genre == ACL_USER_OBJ) proprietaire = e.Bits;
    if (e.Genre == ACL_GROUP_OBJ) groupe = e.Bits;
    if (e.Genre == ACL_OTHER) autres = e.Bits;
    if (e.Genre == ACL_MASK) masque = e.Bits;
  }
  // The mask limits the owning group, named users and named groups, but not the owner or the
  // others. The values shown are therefore effective rights: a named user with 7 under a mask of 5
  // is reported with 5.
  groupe &= masque;
  std::vector<std::pair<QString, uint32_t>> r;
  r.emplace_back(QStringLiteral("OW"), proprietaire);
  // The group's bits are split between CG and BU, since Cible maps BU to both the group and the
  // others. With group 5 and others 4, CG gets 1 and BU gets 4; reading them back gives the group
  // 1 | 4 = 5 and the others 4.
  r.emplace_back(QStringLiteral("CG"), groupe & ~autres);
  for (const TEntreePosix &e : liste)
    if (e.Genre == ACL_USER)
      r.emplace_back(QStringLiteral("S-1-22-1-%1").arg(e.Qui), e.Bits & masque);
  for (const TEntreePosix &e : liste)
    if (e.Genre == ACL_GROUP)
      r.emplace_back(QStringLiteral("S-1-22-2-%1").arg(e.Qui), e.Bits & masque);
  r.emplace_back(QStringLiteral("BU"), groupe & autres);
  return r;
}

// The DACL as SDDL text from the access list and, for a folder, the default list.
QString DaclTexte(const std::vector<TEntreePosix> &acces, const std::vector<TEntreePosix> *defaut) {
  const auto a = Beneficiaires(acces);
  std::vector<std::pair<QString, uint32_t>> d;
  if (defaut && !defaut->empty()) d = Beneficiaires(*defaut);
  QString t = QStringLiteral("D:");
  std::map<QString, uint32_t> herites;
  // Holds the default rights not yet written. An entry leaves the map once it has been merged with
  // an equal access entry, so the last loop does not write it twice.
  for (const auto &[qui, bits] : d) herites[qui] = bits;
  for (const auto &[qui, bits] : a) {
    const uint32_t h = herites.count(qui) ? herites[qui] : 0;
    // Equal rights in both lists become one OICI entry, which applies to the folder and to its
    // children. Different rights need two entries: BU with 5 for access and 4 by default gives an
    // entry without flags, then an OICIIO one that only children receive. Zero bits write nothing.
    if (bits && bits == h) {
      t += QStringLiteral("(A;OICI;%1;;;%2)").arg(DroitsTexte(bits), qui);
      herites.erase(qui);
      continue;
    }
    if (bits) t += QStringLiteral("(A;;%1;;;%2)").arg(DroitsTexte(bits), qui);
  }
  for (const auto &[qui, bits] : d) {
    if (!herites.count(qui) || !bits) continue;
    t += QStringLiteral("(A;OICIIO;%1;;;%2)").arg(DroitsTexte(bits), qui);
  }
  return t;
}

// The SID's authority when it fits 32 bits, with its sub-authorities.
bool LireSid(const uint8_t *sid, uint64_t &autorite, std::vector<uint32_t> &sous) {
  // Validation comes first because it bounds the count that drives the second loop. All 48 bits of
  // the authority are kept.
  if (!IsValidSid(const_cast<uint8_t *>(sid))) return false;
  autorite = 0;
  for (int i = 0; i < 6; ++i) autorite = autorite << 8 | sid[2 + i];
  sous.clear();
  for (uint8_t i = 0; i < sid[1]; ++i) sous.push_back(Lu32(sid + 8 + 4 * i));
  return true;
}

// The Linux classes one DACL entry reaches.
struct TCible {
  // Several flags can be set together, since one Windows trustee may cover more than one Linux
  // class. Qui has a meaning only with Utilisateur or GroupeNomme.
  bool Proprietaire = false, Groupe = false, Autres = false;
  bool Utilisateur = false, GroupeNomme = false;
  id_t Qui = 0;
};

// Expects a freshly constructed TCible, since flags are set but not cleared. A SID without a Linux
// counterpart here, such as Administrators (S-1-5-32-544), returns false, and Calculer then
// ignores its entry.
bool Cible(const uint8_t *sid, TCible &c) {
  uint64_t a;
  std::vector<uint32_t> s;
  if (!LireSid(sid, a, s)) return false;
  const auto est = [&](uint64_t aa, std::initializer_list<uint32_t> ss) {
    return a == aa && s == std::vector<uint32_t>(ss);
  };
  if (est(3, {4}) || est(3, {0})) {
    c.Proprietaire = true;
  } else if (est(3, {1})) {
    c.Groupe = true;
  } else if (est(5, {32, 545}) || est(1, {0}) || est(5, {11}) || est(5, {4})) {
    // Linux stops at the group class for members of the owning group and does not go on to the
    // others. A broad trustee such as Users or Everyone must therefore reach both classes, or
    // those members would miss the rights.
    c.Groupe = c.Autres = true;
  } else if (a == 22 && s.size() == 2 && (s[0] == 1 || s[0] == 2)) {
    (s[0] == 1 ? c.Utilisateur : c.GroupeNomme) = true;
    // S-1-22-1-1000 targets user 1000 and S-1-22-2-1000 targets group 1000.
    c.Qui = s[1];
  } else {
    return false;
  }
  return true;
}

// Bits granted and denied per class while the entries are read in order.
struct TClasse {
  uint32_t Accorde = 0, Refuse = 0;
  // The first entry to mention a bit decides it, as in a Windows access check. Denying 2 and then
  // granting 7 leaves 5 granted; granting 7 and then denying 2 leaves 7. The entries must
  // therefore be applied in DACL order.
  void Appliquer(bool accorder, uint32_t bits) {
    if (accorder)
      Accorde |= bits & ~Refuse;
    else
      Refuse |= bits & ~Accorde;
  }
};

struct TListeCalculee {
  TClasse Proprietaire, Groupe, Autres;
  // Keyed by number, so several entries for one user or group accumulate in a single class and
  // produce a single Linux entry.
  std::map<id_t, TClasse> Utilisateurs, Groupes;
  // Separates an owner whom no entry names from an owner left with no rights: Construire uses its
  // default value only for the first.
  bool ProprietaireVise = false;
  // Stays true while no entry with a supported type and a known trustee applies. For the default
  // list, this leads to its removal from the folder.
  bool Vide = true;
};

// A decoded entry that owns a copy of its SID, so it stays usable after the ACL it came from is
// freed.
struct TAce {
  uint8_t Type;
  uint8_t Drapeaux;
  uint32_t Masque;
  QByteArray Sid;
};

bool LireAces(const ACL *acl, std::vector<TAce> &aces) {
  aces.clear();
  // A null ACL reads as an empty list, although a null DACL grants everything and an empty one
  // grants nothing. A caller for whom this matters must test the pointer itself.
  if (!acl) return true;
  const auto *debut = reinterpret_cast<const uint8_t *>(acl);
  const size_t taille = acl->AclSize;
  if (taille < sizeof(ACL)) return false;
  size_t pos = sizeof(ACL);
  for (Word i = 0; i < acl->AceCount; ++i) {
    if (pos + 8 > taille) return false;
    const uint8_t *ace = debut + pos;
    Word t;
    std::memcpy(&t, ace + 2, 2);
    // The smallest entry has 8 bytes of header and mask plus an 8-byte SID without
    // sub-authorities. The declared size must also stay within the ACL before the SID is read.
    if (t < 16 || pos + t > taille) return false;
    const uint8_t *sid = ace + 8;
    const DWORD longueurSid = GetLengthSid(const_cast<uint8_t *>(sid));
    if (!longueurSid || 8 + longueurSid > t) return false;
    aces.push_back(
        {ace[0], ace[1], Lu32(ace + 4),
         QByteArray(reinterpret_cast<const char *>(sid), static_cast<int>(longueurSid))});
    // Advances by the declared size rather than by the SID's length, so padding after a SID is
    // skipped.
    pos += t;
  }
  return true;
}

// Writes the entries in the order given, each sized to its SID: a 12-byte SID makes a 20-byte
// entry. The result comes from LocalAlloc and belongs to the caller.
PACL EcrireAcl(const std::vector<TAce> &aces) {
  QByteArray corps;
  for (const TAce &a : aces) {
    const Word t = static_cast<Word>(8 + a.Sid.size());
    corps.append(static_cast<char>(a.Type));
    corps.append(static_cast<char>(a.Drapeaux));
    corps.append(reinterpret_cast<const char *>(&t), 2);
    corps.append(reinterpret_cast<const char *>(&a.Masque), 4);
    corps += a.Sid;
  }
  // AclSize is a 16-bit field, so a larger list could not state its own length.
  if (sizeof(ACL) + static_cast<size_t>(corps.size()) > 0xFFFF) return nullptr;
  auto *acl = static_cast<ACL *>(LocalAlloc(0, sizeof(ACL) + static_cast<size_t>(corps.size())));
  if (!acl) return nullptr;
  acl->AclRevision = 2;
  acl->AclSize = static_cast<Word>(sizeof(ACL) + static_cast<size_t>(corps.size()));
  acl->AceCount = static_cast<Word>(aces.size());
  std::memcpy(acl + 1, corps.constData(), static_cast<size_t>(corps.size()));
  return acl;
}

bool Calculer(const std::vector<TAce> &aces, bool defaut, TListeCalculee &l) {
  for (const TAce &a : aces) {
    if (a.Type != ACCESS_ALLOWED_ACE_TYPE && a.Type != ACCESS_DENIED_ACE_TYPE) continue;
    const bool herite = a.Drapeaux & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    const bool seulementHerite = a.Drapeaux & INHERIT_ONLY_ACE;
    // An entry without inheritance flags feeds the access list only, an inherit-only one feeds the
    // default list only, and an OICI entry feeds both.
    if (defaut ? !herite : seulementHerite) continue;
    TCible c;
    if (!Cible(reinterpret_cast<const uint8_t *>(a.Sid.constData()), c)) continue;
    const bool accorder = a.Type == ACCESS_ALLOWED_ACE_TYPE;
    const uint32_t bits = BitsDroits(a.Masque);
    l.Vide = false;
    if (c.Proprietaire) {
      l.Proprietaire.Appliquer(accorder, bits);
      l.ProprietaireVise = true;
    }
    if (c.Groupe) l.Groupe.Appliquer(accorder, bits);
    if (c.Autres) l.Autres.Appliquer(accorder, bits);
    if (c.Utilisateur) l.Utilisateurs[c.Qui].Appliquer(accorder, bits);
    if (c.GroupeNomme) l.Groupes[c.Qui].Appliquer(accorder, bits);
  }
  return true;
}

// Takes the list by reference because acl_create_entry may replace its storage and change the
// pointer. The tag is set before the qualifier, which libacl accepts only on a user or group
// entry; qui is null for the other tags.
bool AjouterEntree(acl_t &acl, acl_tag_t genre, const id_t *qui, uint32_t bits) {
  acl_entry_t e;
  acl_permset_t droits;
  if (acl_create_entry(&acl, &e) != 0 || acl_set_tag_type(e, genre) != 0) return false;
  if (qui && acl_set_qualifier(e, qui) != 0) return false;
  if (acl_get_permset(e, &droits) != 0 || acl_clear_perms(droits) != 0) return false;
  if ((bits & 4) && acl_add_perm(droits, ACL_READ) != 0) return false;
  if ((bits & 2) && acl_add_perm(droits, ACL_WRITE) != 0) return false;
  if ((bits & 1) && acl_add_perm(droits, ACL_EXECUTE) != 0) return false;
  return acl_set_permset(e, droits) == 0;
}

// The Linux list of one computed set; errno is set when it fails.
PAclPosix Construire(const TListeCalculee &l, uint32_t proprietaireParDefaut) {
  acl_t acl = acl_init(8);
  if (!acl) return nullptr;
  PAclPosix garde(acl);
  // The owner entry is mandatory in a Linux list, so a value is needed even when the DACL names no
  // owner; the caller chooses it.
  const uint32_t proprietaire = l.ProprietaireVise ? l.Proprietaire.Accorde : proprietaireParDefaut;
  bool ok = AjouterEntree(acl, ACL_USER_OBJ, nullptr, proprietaire) &&
            AjouterEntree(acl, ACL_GROUP_OBJ, nullptr, l.Groupe.Accorde) &&
            AjouterEntree(acl, ACL_OTHER, nullptr, l.Autres.Accorde);
  for (const auto &[qui, c] : l.Utilisateurs)
    ok = ok && AjouterEntree(acl, ACL_USER, &qui, c.Accorde);
  for (const auto &[qui, c] : l.Groupes) ok = ok && AjouterEntree(acl, ACL_GROUP, &qui, c.Accorde);
  // acl_create_entry may move the list: the owner follows it.
  garde.release();
  // The old pointer had to be released first: reset alone would free it, although it may be the
  // current list or one libacl has already replaced.
  garde.reset(acl);
  if (!ok) return nullptr;
  if (!l.Utilisateurs.empty() || !l.Groupes.empty()) {
    // Named entries make a mask mandatory. The computed one is the union of the group-class bits,
    // so it removes no right: group 4 with a named user at 6 gives a mask of 6.
    if (acl_calc_mask(&acl) != 0) return nullptr;
    garde.release();
    garde.reset(acl);
  }
  return garde;
}

// The name must be non-null and zero-terminated; both callers test for null first.
QByteArray Chemin(LPCWSTR nom) {
  return QFile::encodeName(QString::fromUtf16(nom));
}

}  // namespace

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *pIdentifierAuthority,
                              uint8_t nSubAuthorityCount, DWORD s0, DWORD s1, DWORD s2, DWORD s3,
                              DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID *pSid) {
  if (!pSid || !pIdentifierAuthority || nSubAuthorityCount < 1 || nSubAuthorityCount > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD sous[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
  // A SID takes 8 bytes plus 4 for each sub-authority, 16 bytes for two. Arguments beyond the
  // count are ignored, and the caller releases the block with FreeSid.
  auto *sid =
      static_cast<uint8_t *>(LocalAlloc(0, 8 + 4 * static_cast<size_t>(nSubAuthorityCount)));
  if (!sid) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  sid[0] = 1;
  sid[1] = nSubAuthorityCount;
  std::memcpy(sid + 2, pIdentifierAuthority->Value, 6);
  std::memcpy(sid + 8, sous, 4 * static_cast<size_t>(nSubAuthorityCount));
  *pSid = sid;
  return 1;
}

void *FreeSid(PSID pSid) {
  LocalFree(pSid);
  return nullptr;
}

// An invalid SID equals nothing, not even itself. Lengths are compared before the bytes, so memcmp
// does not run past the shorter SID.
BOOL EqualSid(PSID pSid1, PSID pSid2) {
  if (!IsValidSid(pSid1) || !IsValidSid(pSid2)) return 0;
  const DWORD n = GetLengthSid(pSid1);
  return n == GetLengthSid(pSid2) && std::memcmp(pSid1, pSid2, n) == 0;
}

DWORD GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                            SECURITY_INFORMATION SecurityInfo, PSID *ppsidOwner, PSID *ppsidGroup,
                            PACL *ppDacl, PACL *ppSacl,
                            PSECURITY_DESCRIPTOR *ppSecurityDescriptor) {
  // Outputs are cleared before any check, so a failed call leaves null pointers rather than old
  // values.
  if (ppsidOwner) *ppsidOwner = nullptr;
  if (ppsidGroup) *ppsidGroup = nullptr;
  if (ppDacl) *ppDacl = nullptr;
  if (ppSacl) *ppSacl = nullptr;
  if (ppSecurityDescriptor) *ppSecurityDescriptor = nullptr;
  // The descriptor output is required because the owner, group and DACL pointers lie inside that
  // block: without it the caller could not free them.
  if (!pObjectName || ObjectType != SE_FILE_OBJECT || !ppSecurityDescriptor)
    return ERROR_INVALID_PARAMETER;
  if (SecurityInfo & SACL_SECURITY_INFORMATION) return ERROR_NOT_SUPPORTED;
  const QByteArray chemin = Chemin(pObjectName);
  struct stat st {};
  if (::stat(chemin.constData(), &st) != 0) return ErreurAcl(errno);

  QString texte;
  if (SecurityInfo & OWNER_SECURITY_INFORMATION)
    texte += QStringLiteral("O:S-1-22-1-%1").arg(st.st_uid);
  if (SecurityInfo & GROUP_SECURITY_INFORMATION)
    texte += QStringLiteral("G:S-1-22-2-%1").arg(st.st_gid);
  if (SecurityInfo & DACL_SECURITY_INFORMATION) {
    PAclPosix acces(acl_get_file(chemin.constData(), ACL_TYPE_ACCESS));
    if (!acces) return ErreurAcl(errno);
    std::vector<TEntreePosix> a, d;
    if (!LireListe(acces.get(), a)) return ErreurAcl(errno);
    if (S_ISDIR(st.st_mode)) {
      // Only folders have a default list. A folder without one gives an empty list here, not an
      // error.
      PAclPosix defaut(acl_get_file(chemin.constData(), ACL_TYPE_DEFAULT));
      if (!defaut) return ErreurAcl(errno);
      if (!LireListe(defaut.get(), d)) return ErreurAcl(errno);
    }
    texte += DaclTexte(a, S_ISDIR(st.st_mode) ? &d : nullptr);
  }
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          reinterpret_cast<LPCWSTR>(texte.utf16()), SDDL_REVISION_1, &sd, nullptr))
    return GetLastError();
  auto *p = static_cast<uint8_t *>(sd);
  // The four offsets start at byte 4 in the order owner, group, SACL, DACL, so index 3 reads byte
  // 16. A zero offset means that the part is absent.
  const auto partie = [p](int i) -> void * {
    const uint32_t o = Lu32(p + 4 + 4 * i);
    return o ? p + o : nullptr;
  };
  if (ppsidOwner) *ppsidOwner = partie(0);
  if (ppsidGroup) *ppsidGroup = partie(1);
  if (ppDacl) *ppDacl = static_cast<PACL>(partie(3));
  *ppSecurityDescriptor = sd;
  return ERROR_SUCCESS;
}

DWORD SetEntriesInAclW(ULONG cCountOfExplicitEntries,
                       const EXPLICIT_ACCESS_W *pListOfExplicitEntries, PACL OldAcl, PACL *NewAcl) {
  if (!NewAcl || (cCountOfExplicitEntries && !pListOfExplicitEntries))
    return ERROR_INVALID_PARAMETER;
  *NewAcl = nullptr;
  std::vector<TAce> anciens;
  if (!LireAces(OldAcl, anciens)) return ERROR_INVALID_PARAMETER;
  // The three groups keep the order of the result: denials, then the other explicit entries, then
  // inherited ones. Order matters because Calculer lets the first entry decide each bit.
  std::vector<TAce> refus, accords, herites;
  for (const TAce &a : anciens)
    (a.Drapeaux & INHERITED_ACE         ? herites
     : a.Type == ACCESS_DENIED_ACE_TYPE ? refus
                                        : accords)
        .push_back(a);
  for (ULONG i = 0; i < cCountOfExplicitEntries; ++i) {
    const EXPLICIT_ACCESS_W &e = pListOfExplicitEntries[i];
    // Trustees given by name are refused. *NewAcl is still null here, so a bad item in the middle
    // of the list yields no partial result.
    if (e.Trustee.TrusteeForm != TRUSTEE_IS_SID || !IsValidSid(e.Trustee.ptstrName))
      return ERROR_INVALID_PARAMETER;
    const QByteArray sid(static_cast<const char *>(e.Trustee.ptstrName),
                         static_cast<int>(GetLengthSid(e.Trustee.ptstrName)));
    const auto retirer = [&sid](std::vector<TAce> &v) {
      std::erase_if(v, [&sid](const TAce &a) { return a.Sid == sid; });
    };
    // Keeps the inheritance flags and drops INHERITED_ACE, so that a new entry counts as explicit.
    const uint8_t drapeaux = static_cast<uint8_t>(e.grfInheritance & 0x0F);
    switch (e.grfAccessMode) {
      case NOT_USED_ACCESS:
        break;
      case SET_ACCESS:
        // Replaces the explicit entries of this SID, denials included, with one grant. Inherited
        // entries are left alone, here and in the other modes.
        retirer(refus);
        retirer(accords);
        accords.push_back({ACCESS_ALLOWED_ACE_TYPE, drapeaux, e.grfAccessPermissions, sid});
        break;
      case GRANT_ACCESS: {
        bool fusionne = false;
        for (TAce &a : accords) {
          // Masks merge only when the flags match too, because different flags reach different
          // objects. Granting 0x2 over an equal entry with 0x1 gives 0x3; denials for the SID stay
          // in place.
          if (a.Sid == sid && a.Drapeaux == drapeaux) {
            a.Masque |= e.grfAccessPermissions;
            fusionne = true;
          }
        }
        if (!fusionne)
          accords.push_back({ACCESS_ALLOWED_ACE_TYPE, drapeaux, e.grfAccessPermissions, sid});
        break;
      }
      case DENY_ACCESS:
        refus.push_back({ACCESS_DENIED_ACE_TYPE, drapeaux, e.grfAccessPermissions, sid});
        break;
      case REVOKE_ACCESS:
        retirer(refus);
        retirer(accords);
        break;
      default:
        return ERROR_INVALID_PARAMETER;
    }
  }
  std::vector<TAce> tout = refus;
  tout.insert(tout.end(), accords.begin(), accords.end());
  tout.insert(tout.end(), herites.begin(), herites.end());
  PACL acl = EcrireAcl(tout);
  if (!acl) return tout.size() > 0x1000 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY;
  *NewAcl = acl;
  return ERROR_SUCCESS;
}

DWORD SetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                            SECURITY_INFORMATION SecurityInfo, PSID, PSID, PACL pDacl, PACL) {
  if (!pObjectName || ObjectType != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
  // Owner, group and SACL changes are refused before the file is touched, rather than silently
  // ignored.
  if (SecurityInfo & ~DACL_SECURITY_INFORMATION) return ERROR_NOT_SUPPORTED;
  if (!(SecurityInfo & DACL_SECURITY_INFORMATION)) return ERROR_SUCCESS;
  const QByteArray chemin = Chemin(pObjectName);
  struct stat st {};
  if (::stat(chemin.constData(), &st) != 0) return ErreurAcl(errno);
  std::vector<TAce> aces;
  if (!LireAces(pDacl, aces)) return ERROR_INVALID_PARAMETER;
  if (!pDacl) {
    // A null DACL lets everyone do everything.
    aces.push_back({ACCESS_ALLOWED_ACE_TYPE, 0x3, GENERIC_ALL,
                    QByteArray("\x01\x01\0\0\0\0\0\x01\0\0\0\0", 12)});
    // Everyone reaches the group and the others in Cible, but not the owner, so the owner needs an
    // entry too; without it Construire would give the owner 0. The inheritance flags on both
    // entries also fill the default list of a folder.
    aces.push_back({ACCESS_ALLOWED_ACE_TYPE, 0x3, GENERIC_ALL,
                    QByteArray("\x01\x01\0\0\0\0\0\x03\0\0\0\0", 12)});
  }
  TListeCalculee acces, defaut;
  Calculer(aces, false, acces);
  Calculer(aces, true, defaut);
  // A DACL that names no owner leaves the owner class with no bits, hence the 0.
  PAclPosix a = Construire(acces, 0);
  if (!a) return ErreurAcl(errno);
  if (acl_valid(a.get()) != 0) return ERROR_INVALID_PARAMETER;
  // The access list is stored before the default list is built, so a later error returns with the
  // new access list already in place.
  if (acl_set_file(chemin.constData(), ACL_TYPE_ACCESS, a.get()) != 0) return ErreurAcl(errno);
  if (!S_ISDIR(st.st_mode)) return ERROR_SUCCESS;
  // No entry applies to children, so a default list left from earlier is removed; otherwise new
  // files would keep inheriting it.
  if (defaut.Vide) {
    if (acl_delete_def_file(chemin.constData()) != 0) return ErreurAcl(errno);
    return ERROR_SUCCESS;
  }
  // When inheritable entries do not name the owner, new children give the owner the bits computed
  // for the folder itself instead of none.
  PAclPosix d = Construire(defaut, acces.Proprietaire.Accorde);
  if (!d) return ErreurAcl(errno);
  if (acl_valid(d.get()) != 0) return ERROR_INVALID_PARAMETER;
  if (acl_set_file(chemin.constData(), ACL_TYPE_DEFAULT, d.get()) != 0) return ErreurAcl(errno);
  return ERROR_SUCCESS;
}

DWORD GetExplicitEntriesFromAclW(PACL pacl, ULONG *pcCountOfExplicitEntries,
                                 EXPLICIT_ACCESS_W **pListOfExplicitEntries) {
  if (!pcCountOfExplicitEntries || !pListOfExplicitEntries) return ERROR_INVALID_PARAMETER;
  *pcCountOfExplicitEntries = 0;
  *pListOfExplicitEntries = nullptr;
  std::vector<TAce> aces;
  if (!LireAces(pacl, aces)) return ERROR_INVALID_PARAMETER;
  std::erase_if(aces, [](const TAce &a) {
    return (a.Drapeaux & INHERITED_ACE) ||
           (a.Type != ACCESS_ALLOWED_ACE_TYPE && a.Type != ACCESS_DENIED_ACE_TYPE);
  });
  // Nothing explicit to list is a success, with a count of 0 and a null list.
  if (aces.empty()) return ERROR_SUCCESS;
  size_t taille = aces.size() * sizeof(EXPLICIT_ACCESS_W);
  for (const TAce &a : aces) taille += static_cast<size_t>(a.Sid.size());
  // One block holds the array followed by the SIDs its trustees point to, so a single LocalFree
  // releases everything. Two entries with SIDs of 12 and 16 bytes take two structures plus 28
  // bytes.
  auto *bloc = static_cast<uint8_t *>(LocalAlloc(0, taille));
  if (!bloc) return ERROR_NOT_ENOUGH_MEMORY;
  auto *liste = reinterpret_cast<EXPLICIT_ACCESS_W *>(bloc);
  uint8_t *sids = bloc + aces.size() * sizeof(EXPLICIT_ACCESS_W);
  for (size_t i = 0; i < aces.size(); ++i) {
    const TAce &a = aces[i];
    std::memcpy(sids, a.Sid.constData(), static_cast<size_t>(a.Sid.size()));
    liste[i] = EXPLICIT_ACCESS_W{
        a.Masque, a.Type == ACCESS_ALLOWED_ACE_TYPE ? GRANT_ACCESS : DENY_ACCESS,
        static_cast<DWORD>(a.Drapeaux & 0x0F),
        TRUSTEE_W{nullptr, NO_MULTIPLE_TRUSTEE, TRUSTEE_IS_SID, TRUSTEE_IS_UNKNOWN, sids}};
    sids += a.Sid.size();
  }
  *pcCountOfExplicitEntries = static_cast<ULONG>(aces.size());
  *pListOfExplicitEntries = liste;
  return ERROR_SUCCESS;
}
