/*
 * Translates security descriptors between SDDL text and their self-relative binary form, and
 * derives Unix mode bits from a DACL. Reading text splits it into owner, group, DACL and SACL
 * components, turns each one into bytes, then places these after a fixed header that holds their
 * offsets. Writing text follows the offsets back to the parts and uses the same name tables in the
 * other direction. A failing conversion sets the last error, answers 0 and leaves the caller's
 * result pointer null if there is one. Converted results are LocalAlloc blocks, which the caller
 * releases with LocalFree.
 */
#include "platform/crypto/SecuriteWindows.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/ErreursSysteme.h"
#include "platform/crypto/ComptesWindows.h"

namespace {

using std::u16string_view;

// Revision (1 byte), a zero byte, the control bits (2) and four 32-bit offsets (16) make 20 bytes.
// Offsets count from the start of the header, so a part that is present never has an offset below
// 20.
constexpr size_t TailleEntete = 20;
constexpr uint8_t ACL_REVISION = 2;

constexpr uint8_t SYSTEM_AUDIT_ACE_TYPE = 0x2;
constexpr uint8_t SYSTEM_ALARM_ACE_TYPE = 0x3;
constexpr uint8_t SYSTEM_MANDATORY_LABEL_ACE_TYPE = 0x11;

constexpr uint32_t FILE_READ_DATA = 0x0001;
constexpr uint32_t FILE_WRITE_DATA = 0x0002;
constexpr uint32_t FILE_EXECUTE = 0x0020;

// Only the first NombreSous values of Sous belong to the SID; the rest is zero filling and must
// not be compared or written.
struct TAlias {
  char16_t Nom[3];
  uint8_t Autorite;
  uint32_t Sous[2];
  uint8_t NombreSous;
};

// BU, for example, is authority 5 with 32 and 545, that is S-1-5-32-545. Some codes, such as RC
// and WD, also name a right in Droits; the field in which a code stands decides which table is
// searched.
const TAlias Alias[] = {
    {u"WD", 1, {0}, 1},       {u"CO", 3, {0}, 1},       {u"CG", 3, {1}, 1},
    {u"OW", 3, {4}, 1},       {u"NU", 5, {2}, 1},       {u"IU", 5, {4}, 1},
    {u"SU", 5, {6}, 1},       {u"AN", 5, {7}, 1},       {u"PS", 5, {10}, 1},
    {u"AU", 5, {11}, 1},      {u"RC", 5, {12}, 1},      {u"SY", 5, {18}, 1},
    {u"LS", 5, {19}, 1},      {u"NS", 5, {20}, 1},      {u"BA", 5, {32, 544}, 2},
    {u"BU", 5, {32, 545}, 2}, {u"BG", 5, {32, 546}, 2}, {u"PU", 5, {32, 547}, 2},
    {u"AO", 5, {32, 548}, 2}, {u"SO", 5, {32, 549}, 2}, {u"PO", 5, {32, 550}, 2},
    {u"BO", 5, {32, 551}, 2}, {u"RE", 5, {32, 552}, 2}, {u"RU", 5, {32, 554}, 2},
    {u"RD", 5, {32, 555}, 2}, {u"NO", 5, {32, 556}, 2}, {u"MU", 5, {32, 558}, 2},
    {u"LU", 5, {32, 559}, 2}, {u"IS", 5, {32, 568}, 2}, {u"CY", 5, {32, 569}, 2},
    {u"ER", 5, {32, 573}, 2}, {u"AC", 15, {2, 1}, 2},   {u"LW", 16, {4096}, 1},
    {u"ME", 16, {8192}, 1},   {u"MP", 16, {8448}, 1},   {u"HI", 16, {12288}, 1},
    {u"SI", 16, {16384}, 1},
};

struct TDroit {
  char16_t Nom[3];
  uint32_t Masque;
};

// Several names share a mask: KR and KX, NW and CC, NR and DC, NX and LC. Reading accepts them
// all, but writing gives one name per mask, so "NR" (0x2) comes back as "DC". The lists in
// EcrireDroits, not the order here, decide which.
const TDroit Droits[] = {
    {u"GA", GENERIC_ALL}, {u"GR", GENERIC_READ}, {u"GW", GENERIC_WRITE}, {u"GX", GENERIC_EXECUTE},
    {u"RC", 0x00020000},  {u"SD", 0x00010000},   {u"WD", 0x00040000},    {u"WO", 0x00080000},
    {u"RP", 0x00000010},  {u"WP", 0x00000020},   {u"CC", 0x00000001},    {u"DC", 0x00000002},
    {u"LC", 0x00000004},  {u"SW", 0x00000008},   {u"LO", 0x00000080},    {u"DT", 0x00000040},
    {u"CR", 0x00000100},  {u"FA", 0x001F01FF},   {u"FR", 0x00120089},    {u"FW", 0x00120116},
    {u"FX", 0x001200A0},  {u"KA", 0x000F003F},   {u"KR", 0x00020019},    {u"KW", 0x00020006},
    {u"KX", 0x00020019},  {u"NR", 0x00000002},   {u"NW", 0x00000001},    {u"NX", 0x00000004},
};

struct TDrapeauAce {
  char16_t Nom[3];
  uint8_t Valeur;
};

// Flags are written out in the order of this table. Bit 0x20 has no name, so EcrireAcl refuses an
// entry that carries it.
const TDrapeauAce DrapeauxAce[] = {{u"OI", 0x01}, {u"CI", 0x02}, {u"NP", 0x04}, {u"IO", 0x08},
                                   {u"ID", 0x10}, {u"SA", 0x40}, {u"FA", 0x80}};

// Lowest byte first, whatever the byte order of the processor: 0x00120089 becomes 89 00 12 00.
void AjouterU32(QByteArray &o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.append(static_cast<char>(v >> (8 * i)));
}
void AjouterU16(QByteArray &o, uint16_t v) {
  o.append(static_cast<char>(v));
  o.append(static_cast<char>(v >> 8));
}

// The authority is stored highest byte first, but the sub-authorities lowest byte first.
// S-1-5-32-545 gives 01 02, then 00 00 00 00 00 05, then 20 00 00 00 and 21 02 00 00: 16 bytes.
// The count fills one byte, and LireSid keeps it between 1 and 15.
QByteArray SidBinaire(uint64_t autorite, const std::vector<uint32_t> &sous) {
  QByteArray s;
  s.append(char(1));
  s.append(static_cast<char>(sous.size()));
  for (int i = 5; i >= 0; --i) s.append(static_cast<char>(autorite >> (8 * i)));
  for (uint32_t v : sous) AjouterU32(s, v);
  return s;
}

// Decimal, or hexadecimal after "0x"; a leading zero alone does not mean octal. Signs, spaces and
// empty text are refused. v is only meaningful when the answer is true.
bool LireNombre(u16string_view t, uint64_t max, uint64_t &v) {
  if (t.empty()) return false;
  v = 0;
  int base = 10;
  if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  for (char16_t c : t) {
    int d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    // The limit is tested after each digit, so v never exceeds max before the next multiplication.
    // With the limits used here (at most 48 bits) the 64-bit value cannot overflow, however long
    // the text is.
    v = v * base + d;
    if (v > max) return false;
  }
  return true;
}

// Two characters are looked up as an alias only, and the case must match; anything else must have
// the S-1- form. sid is left untouched on failure.
bool LireSid(u16string_view t, QByteArray &sid) {
  if (t.size() == 2) {
    for (const TAlias &a : Alias) {
      if (t == u16string_view(a.Nom)) {
        sid = SidBinaire(a.Autorite, std::vector<uint32_t>(a.Sous, a.Sous + a.NombreSous));
        return true;
      }
    }
    return false;
  }
  if (t.substr(0, 4) != u"S-1-") return false;
  t.remove_prefix(4);
  std::vector<u16string_view> parties;
  for (;;) {
    const size_t p = t.find(u'-');
    // When no dash is left, p is npos and substr takes the whole remainder. Two dashes in a row or
    // one at the end give an empty part, which LireNombre then refuses.
    parties.push_back(t.substr(0, p));
    if (p == u16string_view::npos) break;
    t.remove_prefix(p + 1);
  }
  // The first part is the authority, so 2 to 16 parts mean 1 to 15 sub-authorities, the same range
  // that SidValide accepts on the way back. "S-1-5" alone is refused.
  if (parties.size() < 2 || parties.size() > 16) return false;
  uint64_t autorite;
  if (!LireNombre(parties[0], 0xFFFFFFFFFFFFull, autorite)) return false;
  std::vector<uint32_t> sous;
  for (size_t i = 1; i < parties.size(); ++i) {
    uint64_t v;
    if (!LireNombre(parties[i], 0xFFFFFFFFull, v)) return false;
    sous.push_back(static_cast<uint32_t>(v));
  }
  sid = SidBinaire(autorite, sous);
  return true;
}

// Either one hexadecimal mask or a run of two-letter codes whose masks are combined: "FRFW" gives
// 0x00120089 | 0x00120116 = 0x0012019F. The two forms cannot be mixed, and a mask of zero has to
// be written as "0x0" since empty text is refused.
bool LireDroits(u16string_view t, uint32_t &masque) {
  masque = 0;
  if (t.empty()) return false;
  if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
    uint64_t v;
    if (!LireNombre(t, 0xFFFFFFFFull, v)) return false;
    masque = static_cast<uint32_t>(v);
    return true;
  }
  if (t.size() % 2) return false;
  for (size_t i = 0; i < t.size(); i += 2) {
    const u16string_view code = t.substr(i, 2);
    bool trouve = false;
    for (const TDroit &d : Droits) {
      if (code == u16string_view(d.Nom)) {
        masque |= d.Masque;
        trouve = true;
        break;
      }
    }
    if (!trouve) return false;
  }
  return true;
}

// Takes the text between the parentheses: type;flags;rights;object;inherited object;SID.
// "A;OICI;FA;;;BA" gives flags 0x03, mask 0x001F01FF and a 16-byte SID, hence an entry of 24
// bytes. ace is only written once all fields have been accepted.
bool LireAce(u16string_view t, bool dacl, QByteArray &ace) {
  std::vector<u16string_view> champs;
  for (;;) {
    const size_t p = t.find(u';');
    champs.push_back(t.substr(0, p));
    if (p == u16string_view::npos) break;
    t.remove_prefix(p + 1);
  }
  if (champs.size() != 6) return false;
  uint8_t type;
  const u16string_view ty = champs[0];
  if (ty == u"A")
    type = ACCESS_ALLOWED_ACE_TYPE;
  else if (ty == u"D")
    type = ACCESS_DENIED_ACE_TYPE;
  else if (ty == u"AU")
    type = SYSTEM_AUDIT_ACE_TYPE;
  else if (ty == u"AL")
    type = SYSTEM_ALARM_ACE_TYPE;
  else if (ty == u"ML")
    type = SYSTEM_MANDATORY_LABEL_ACE_TYPE;
  else
    return false;
  const bool typeDacl = type == ACCESS_ALLOWED_ACE_TYPE || type == ACCESS_DENIED_ACE_TYPE;
  // Allowing and denying entries belong to a DACL, and audit, alarm and label entries to a SACL;
  // an entry in the wrong list makes the whole text fail.
  if (typeDacl != dacl) return false;

  uint8_t drapeaux = 0;
  const u16string_view df = champs[1];
  if (df.size() % 2) return false;
  for (size_t i = 0; i < df.size(); i += 2) {
    bool trouve = false;
    for (const TDrapeauAce &d : DrapeauxAce) {
      if (df.substr(i, 2) == u16string_view(d.Nom)) {
        drapeaux |= d.Valeur;
        trouve = true;
      }
    }
    if (!trouve) return false;
  }
  uint32_t masque;
  if (!LireDroits(champs[2], masque)) return false;
  // Object entries (with GUIDs) are not used by the system.
  if (!champs[3].empty() || !champs[4].empty()) return false;
  QByteArray sid;
  if (!LireSid(champs[5], sid)) return false;

  ace.clear();
  ace.append(static_cast<char>(type));
  ace.append(static_cast<char>(drapeaux));
  // The size covers the 8 bytes before the SID (type, flags, this size, mask) as well as the SID.
  // Readers step from one entry to the next with it.
  AjouterU16(ace, static_cast<uint16_t>(8 + sid.size()));
  AjouterU32(ace, masque);
  ace += sid;
  return true;
}

// An ACL component: flags, then entries in parentheses. Null DACL: `nul` set, `acl` empty.
bool LireAcl(u16string_view t, bool dacl, Word &controle, bool &nul, QByteArray &acl) {
  nul = false;
  // The leading flags may come in any order and may repeat. "AR" is accepted but sets no control
  // bit, so it is absent when the descriptor is turned back into text.
  for (;;) {
    if (t.substr(0, 17) == u"NO_ACCESS_CONTROL") {
      nul = true;
      t.remove_prefix(17);
    } else if (t.substr(0, 2) == u"AI") {
      controle |= dacl ? SE_DACL_AUTO_INHERITED : SE_SACL_AUTO_INHERITED;
      t.remove_prefix(2);
    } else if (t.substr(0, 2) == u"AR") {
      t.remove_prefix(2);
    } else if (t.substr(0, 1) == u"P") {
      controle |= dacl ? SE_DACL_PROTECTED : SE_SACL_PROTECTED;
      t.remove_prefix(1);
    } else {
      break;
    }
  }
  QByteArray entrees;
  uint16_t nombre = 0;
  while (!t.empty()) {
    if (t[0] != u'(') return false;
    const size_t fin = t.find(u')');
    if (fin == u16string_view::npos) return false;
    QByteArray ace;
    if (!LireAce(t.substr(1, fin - 1), dacl, ace)) return false;
    entrees += ace;
    ++nombre;
    t.remove_prefix(fin + 1);
  }
  // A null ACL and an empty one differ: the null one leaves acl empty, and its offset stays 0,
  // while "D:" without entries makes an 8-byte ACL with a count of 0. For a DACL the first grants
  // everything and the second nothing.
  if (nul) {
    if (nombre) return false;
    acl.clear();
    return true;
  }
  // The ACL's size field has 16 bits. As an entry takes at least 20 bytes, this limit also keeps
  // the count written below far under what its own 16 bits can hold.
  if (8 + entrees.size() > 0xFFFF) return false;
  acl.clear();
  acl.append(static_cast<char>(ACL_REVISION));
  acl.append(char(0));
  AjouterU16(acl, static_cast<uint16_t>(8 + entrees.size()));
  AjouterU16(acl, nombre);
  AjouterU16(acl, 0);
  acl += entrees;
  return true;
}

// Reading byte by byte works at any address; parts of a descriptor need not be aligned.
uint16_t Lu16(const uint8_t *p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Lu32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Comes from the sub-authority count alone: 12 bytes for one, 16 for two. The first two bytes must
// be readable.
size_t TailleSid(const uint8_t *p) {
  return 8 + 4 * static_cast<size_t>(p[1]);
}
size_t TailleAcl(const uint8_t *p) {
  return Lu16(p + 2);
}

// Answers 0 so that a caller can set the error and leave in a single return statement.
BOOL Echec(DWORD code) {
  SetLastError(code);
  return 0;
}

// Compares the revision and the count first, so no sub-authority is read beyond those the SID
// declares. Only authorities that fit in the last of the six bytes can match.
bool SidEst(const uint8_t *sid, uint8_t autorite, std::initializer_list<uint32_t> sous) {
  if (sid[0] != 1 || sid[1] != sous.size()) return false;
  for (int i = 0; i < 5; ++i)
    if (sid[2 + i]) return false;
  if (sid[7] != autorite) return false;
  size_t i = 0;
  for (uint32_t v : sous)
    if (Lu32(sid + 8 + 4 * i++) != v) return false;
  return true;
}

// --- The way back: descriptor -> text ------------------------------------------------------

// Structure checks of the writer: it reads what a caller hands it, so every size is checked
// against the part that holds it before anything is read past it.
bool SidValide(const uint8_t *sid, size_t dispo) {
  // The order matters: dispo >= 8 must hold before the revision and count bytes are read, and the
  // count must be in range before it is used for the size.
  return dispo >= 8 && sid[0] == 1 && sid[1] >= 1 && sid[1] <= 15 && TailleSid(sid) <= dispo;
}

// Prefers the two-letter alias, so a SID given as S-1-5-18 is written as "SY"; a SID without an
// alias goes through TexteSid.
void EcrireSid(const uint8_t *sid, QString &o) {
  for (const TAlias &a : Alias) {
    if (sid[1] != a.NombreSous) continue;
    bool egal = true;
    for (int i = 0; i < 5; ++i) egal = egal && sid[2 + i] == 0;
    egal = egal && sid[7] == a.Autorite;
    for (uint8_t i = 0; egal && i < a.NombreSous; ++i) egal = Lu32(sid + 8 + 4 * i) == a.Sous[i];
    if (egal) {
      o += QString::fromUtf16(a.Nom, 2);
      return;
    }
  }
  o += TexteSid(sid);
}

void EcrireDroits(uint32_t masque, QString &o) {
  // The file and key aliases stand for whole masks; the others are single rights.
  static const char16_t *const Entiers[] = {u"FA", u"FR", u"FW", u"FX", u"KA", u"KR", u"KW"};
  // A whole-mask name applies only on exact equality: 0x001F01FF gives "FA", but one bit more or
  // less falls through to the single rights.
  for (const char16_t *nom : Entiers) {
    for (const TDroit &d : Droits) {
      if (u16string_view(d.Nom) == u16string_view(nom) && d.Masque == masque && masque) {
        o += QString::fromUtf16(nom, 2);
        return;
      }
    }
  }
  // Generic execute comes before generic write, as Windows writes a reservation's "GXGW" (the
  // administration frame turns that text back into "GA").
  static const char16_t *const Simples[] = {u"GA", u"GR", u"GX", u"GW", u"RC", u"SD",
                                            u"WD", u"WO", u"RP", u"WP", u"CC", u"DC",
                                            u"LC", u"SW", u"LO", u"DT", u"CR"};
  QString codes;
  uint32_t reste = masque;
  for (const char16_t *nom : Simples) {
    for (const TDroit &d : Droits) {
      if (u16string_view(d.Nom) == u16string_view(nom) && (masque & d.Masque)) {
        codes += QString::fromUtf16(nom, 2);
        reste &= ~d.Masque;
      }
    }
  }
  // A single bit without a name makes the whole mask hexadecimal, so that no right is lost.
  // 0x00020005 gives "RCCCLC", while 0x001200A9 gives "0x1200a9" because 0x00100000 has no code. A
  // zero mask becomes "0x0", which LireDroits can read.
  if (masque && !reste)
    o += codes;
  else
    o += QStringLiteral("0x") + QString::number(masque, 16);
}

// Appends to o as it goes, so o holds partial text when the answer is false and the caller must
// drop it. The control bits are written first, in an order that LireAcl accepts.
bool EcrireAcl(const uint8_t *acl, size_t dispo, bool dacl, Word controle, QString &o) {
  if (dacl ? controle & SE_DACL_PROTECTED : controle & SE_SACL_PROTECTED) o += u'P';
  if (dacl ? controle & SE_DACL_AUTO_INHERITED : controle & SE_SACL_AUTO_INHERITED)
    o += QStringLiteral("AI");
  if (!acl) {
    o += QStringLiteral("NO_ACCESS_CONTROL");
    return true;
  }
  if (dispo < 8 || (acl[0] != ACL_REVISION && acl[0] != 4)) return false;
  const size_t taille = Lu16(acl + 2);
  if (taille < 8 || taille > dispo) return false;
  const uint16_t nombre = Lu16(acl + 4);
  size_t pos = 8;
  for (uint16_t i = 0; i < nombre; ++i) {
    if (pos + 8 > taille) return false;
    const uint8_t *ace = acl + pos;
    const size_t tailleAce = Lu16(ace + 2);
    // 16 bytes are the 8 before the SID plus the 8 that SidValide needs at the least. This lower
    // bound also keeps tailleAce - 8 from wrapping below zero.
    if (tailleAce < 16 || pos + tailleAce > taille) return false;
    const uint8_t type = ace[0];
    const char16_t *nomType = type == ACCESS_ALLOWED_ACE_TYPE           ? u"A"
                              : type == ACCESS_DENIED_ACE_TYPE          ? u"D"
                              : type == SYSTEM_AUDIT_ACE_TYPE           ? u"AU"
                              : type == SYSTEM_ALARM_ACE_TYPE           ? u"AL"
                              : type == SYSTEM_MANDATORY_LABEL_ACE_TYPE ? u"ML"
                                                                        : nullptr;
    if (!nomType) return false;
    const bool typeDacl = type == ACCESS_ALLOWED_ACE_TYPE || type == ACCESS_DENIED_ACE_TYPE;
    if (typeDacl != dacl) return false;
    if (!SidValide(ace + 8, tailleAce - 8)) return false;
    o += u'(';
    o += QString::fromUtf16(nomType);
    o += u';';
    uint8_t drapeaux = ace[1];
    for (const TDrapeauAce &d : DrapeauxAce) {
      if (drapeaux & d.Valeur) {
        o += QString::fromUtf16(d.Nom, 2);
        drapeaux &= static_cast<uint8_t>(~d.Valeur);
      }
    }
    // A bit that no name covers is an error; leaving it out would give text that describes another
    // entry.
    if (drapeaux) return false;
    o += u';';
    EcrireDroits(Lu32(ace + 4), o);
    o += QStringLiteral(";;;");
    EcrireSid(ace + 8, o);
    o += u')';
    // Steps by the declared size rather than the SID's length, so padding after a SID is skipped.
    pos += tailleAce;
  }
  return true;
}

}  // namespace

// Components may come in any order, each at most once, and none is required: empty text gives a
// bare 20-byte header. SecurityDescriptorSize may be null.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR StringSecurityDescriptor,
                                                          DWORD StringSDRevision,
                                                          PSECURITY_DESCRIPTOR *SecurityDescriptor,
                                                          ULONG *SecurityDescriptorSize) {
  if (!SecurityDescriptor) return Echec(ERROR_INVALID_PARAMETER);
  *SecurityDescriptor = nullptr;
  if (!StringSecurityDescriptor || StringSDRevision != SDDL_REVISION_1)
    return Echec(ERROR_INVALID_PARAMETER);
  const u16string_view texte(StringSecurityDescriptor);

  // Components start where one of O, G, D, S followed by ":" appears outside parentheses.
  struct TComposante {
    char16_t Lettre;
    u16string_view Valeur;
  };
  std::vector<TComposante> composantes;
  int profondeur = 0;
  size_t debut = u16string_view::npos;
  char16_t lettre = 0;
  // A component is closed when the next one starts, and the last one after the loop. In
  // "O:BAG:SYD:(A;;GA;;;BA)", the G at index 4 closes "BA" and the D at index 8 closes "SY"; the
  // remainder belongs to D. Text before the first letter is refused, and so are nested
  // parentheses.
  for (size_t i = 0; i < texte.size(); ++i) {
    const char16_t c = texte[i];
    if (c == u'(')
      ++profondeur;
    else if (c == u')')
      --profondeur;
    if (profondeur < 0 || profondeur > 1) return Echec(ERROR_INVALID_PARAMETER);
    if (profondeur == 0 && i + 1 < texte.size() && texte[i + 1] == u':' &&
        (c == u'O' || c == u'G' || c == u'D' || c == u'S')) {
      if (debut != u16string_view::npos)
        composantes.push_back({lettre, texte.substr(debut, i - debut)});
      else if (i != 0)
        return Echec(ERROR_INVALID_PARAMETER);
      lettre = c;
      debut = i + 2;
      ++i;
    } else if (debut == u16string_view::npos) {
      return Echec(ERROR_INVALID_PARAMETER);
    }
  }
  if (profondeur != 0) return Echec(ERROR_INVALID_PARAMETER);
  if (debut != u16string_view::npos) composantes.push_back({lettre, texte.substr(debut)});

  QByteArray proprietaire, groupe, sacl, dacl;
  bool vus[4] = {};
  bool daclNul = false, saclNul = false;
  Word controle = SE_SELF_RELATIVE;
  for (const TComposante &c : composantes) {
    const int n = c.Lettre == u'O' ? 0 : c.Lettre == u'G' ? 1 : c.Lettre == u'D' ? 2 : 3;
    if (vus[n]) return Echec(ERROR_INVALID_PARAMETER);
    vus[n] = true;
    bool ok;
    switch (n) {
      case 0:
        ok = LireSid(c.Valeur, proprietaire);
        break;
      case 1:
        ok = LireSid(c.Valeur, groupe);
        break;
      case 2:
        ok = LireAcl(c.Valeur, true, controle, daclNul, dacl);
        // Set for a null DACL too: the present bit with offset 0 means "null DACL", whereas
        // without the bit there is no DACL at all.
        controle |= SE_DACL_PRESENT;
        break;
      default:
        ok = LireAcl(c.Valeur, false, controle, saclNul, sacl);
        controle |= SE_SACL_PRESENT;
        break;
    }
    if (!ok) return Echec(ERROR_INVALID_PARAMETER);
  }

  QByteArray sd;
  sd.append(static_cast<char>(SECURITY_DESCRIPTOR_REVISION));
  sd.append(char(0));
  AjouterU16(sd, controle);
  uint32_t offsets[4] = {};
  QByteArray corps;
  const QByteArray *parties[4] = {&proprietaire, &groupe, &sacl, &dacl};
  // The order owner, group, SACL, DACL is that of the header's offset fields and must not change.
  // With owner BA (16 bytes), group SY (12) and a DACL of one entry for BA (32), the offsets are
  // 20, 36, 0 and 48, and the total is 80 bytes.
  for (int i = 0; i < 4; ++i) {
    if (parties[i]->isEmpty()) continue;
    offsets[i] = static_cast<uint32_t>(TailleEntete + corps.size());
    corps += *parties[i];
  }
  for (uint32_t o : offsets) AjouterU32(sd, o);
  sd += corps;

  void *memoire = LocalAlloc(0, static_cast<size_t>(sd.size()));
  if (!memoire) return Echec(ERROR_NOT_ENOUGH_MEMORY);
  std::memcpy(memoire, sd.constData(), static_cast<size_t>(sd.size()));
  *SecurityDescriptor = memoire;
  if (SecurityDescriptorSize) *SecurityDescriptorSize = static_cast<ULONG>(sd.size());
  return 1;
}

// Writes the requested parts in the order O, G, D, S. A requested part that the descriptor does
// not have is left out without an error.
BOOL ConvertSecurityDescriptorToStringSecurityDescriptorW(PSECURITY_DESCRIPTOR SecurityDescriptor,
                                                          DWORD RequestedStringSDRevision,
                                                          SECURITY_INFORMATION SecurityInformation,
                                                          char16_t **StringSecurityDescriptor,
                                                          ULONG *StringSecurityDescriptorLen) {
  if (!StringSecurityDescriptor) return Echec(ERROR_INVALID_PARAMETER);
  *StringSecurityDescriptor = nullptr;
  if (RequestedStringSDRevision != SDDL_REVISION_1) return Echec(ERROR_UNKNOWN_REVISION);
  if (!IsValidSecurityDescriptor(SecurityDescriptor)) return Echec(ERROR_INVALID_SECURITY_DESCR);
  const auto *p = static_cast<const uint8_t *>(SecurityDescriptor);
  const Word controle = Lu16(p + 2);
  // The parts lie after the header; each is read no further than its own sizes allow, and the
  // upper bound of a self-relative descriptor is what its parts say.
  constexpr size_t Borne = 0x10000 * 4 + TailleEntete;
  QString texte;
  const uint32_t offProprietaire = Lu32(p + 4), offGroupe = Lu32(p + 8);
  const uint32_t offSacl = Lu32(p + 12), offDacl = Lu32(p + 16);
  for (uint32_t o : {offProprietaire, offGroupe, offSacl, offDacl})
    if (o && (o < TailleEntete || o > Borne)) return Echec(ERROR_INVALID_SECURITY_DESCR);
  const auto sidPart = [&](uint32_t off, char16_t lettre) {
    if (!off) return true;
    const uint8_t *sid = p + off;
    if (sid[0] != 1 || sid[1] < 1 || sid[1] > 15) return false;
    texte += lettre;
    texte += u':';
    EcrireSid(sid, texte);
    return true;
  };
  if ((SecurityInformation & OWNER_SECURITY_INFORMATION) && !sidPart(offProprietaire, u'O'))
    return Echec(ERROR_INVALID_SECURITY_DESCR);
  if ((SecurityInformation & GROUP_SECURITY_INFORMATION) && !sidPart(offGroupe, u'G'))
    return Echec(ERROR_INVALID_SECURITY_DESCR);
  // Called only when the matching present bit is set, so offset 0 here means a null ACL and is
  // written as NO_ACCESS_CONTROL.
  const auto aclPart = [&](uint32_t off, bool dacl) {
    texte += dacl ? QStringLiteral("D:") : QStringLiteral("S:");
    const uint8_t *acl = off ? p + off : nullptr;
    return EcrireAcl(acl, acl ? Lu16(acl + 2) : 0, dacl, controle, texte);
  };
  if ((SecurityInformation & DACL_SECURITY_INFORMATION) && (controle & SE_DACL_PRESENT) &&
      !aclPart(offDacl, true))
    return Echec(ERROR_INVALID_SECURITY_DESCR);
  if ((SecurityInformation & SACL_SECURITY_INFORMATION) && (controle & SE_SACL_PRESENT) &&
      !aclPart(offSacl, false))
    return Echec(ERROR_INVALID_SECURITY_DESCR);

  // The length handed back counts the final zero, which is why n + 1 characters are allocated and
  // reported.
  const size_t n = static_cast<size_t>(texte.size());
  auto *r = static_cast<char16_t *>(LocalAlloc(0, (n + 1) * 2));
  if (!r) return Echec(ERROR_NOT_ENOUGH_MEMORY);
  std::memcpy(r, texte.utf16(), n * 2);
  r[n] = 0;
  *StringSecurityDescriptor = r;
  if (StringSecurityDescriptorLen) *StringSecurityDescriptorLen = static_cast<ULONG>(n + 1);
  return 1;
}

// The caller provides at least 20 writable bytes. The self-relative bit is set from the start
// because IsValidSecurityDescriptor, and with it SetSecurityDescriptorDacl, refuses a descriptor
// without it.
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision) {
  if (!pSecurityDescriptor || dwRevision != SECURITY_DESCRIPTOR_REVISION)
    return Echec(ERROR_INVALID_PARAMETER);
  auto *p = static_cast<uint8_t *>(pSecurityDescriptor);
  std::memset(p, 0, TailleEntete);
  p[0] = SECURITY_DESCRIPTOR_REVISION;
  p[2] = static_cast<uint8_t>(SE_SELF_RELATIVE);
  p[3] = static_cast<uint8_t>(SE_SELF_RELATIVE >> 8);
  return 1;
}

// Only a null DACL can be set, since a real one would need room after the header, which the
// caller's block may not have. With bDaclPresent set the descriptor then grants everything, and
// with 0 it has no DACL. The last argument is ignored.
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                               void *pDacl, BOOL) {
  if (!IsValidSecurityDescriptor(pSecurityDescriptor) || pDacl)
    return Echec(ERROR_INVALID_PARAMETER);
  auto *p = static_cast<uint8_t *>(pSecurityDescriptor);
  // Only descriptors without components after the header can take a null DACL in place.
  if (GetSecurityDescriptorLength(pSecurityDescriptor) != TailleEntete)
    return Echec(ERROR_INVALID_PARAMETER);
  Word c = Lu16(p + 2);
  c = static_cast<Word>(bDaclPresent ? c | SE_DACL_PRESENT : c & ~SE_DACL_PRESENT);
  p[2] = static_cast<uint8_t>(c);
  p[3] = static_cast<uint8_t>(c >> 8);
  std::memset(p + 16, 0, 4);
  return 1;
}

// Looks only at the revision and the self-relative bit, not at the offsets or the parts.
// Descriptors in absolute form, which hold pointers, are refused.
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  if (!pSecurityDescriptor) return 0;
  const auto *p = static_cast<const uint8_t *>(pSecurityDescriptor);
  return p[0] == SECURITY_DESCRIPTOR_REVISION && (Lu16(p + 2) & SE_SELF_RELATIVE);
}

// Has no null check: the pointer must refer to a descriptor header.
Word ControleDescripteurSecurite(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  return Lu16(static_cast<const uint8_t *>(pSecurityDescriptor) + 2);
}

// Takes the furthest end of the parts, because they may lie in any order after the header; without
// parts the answer is 20. The sizes come from the parts themselves, so the descriptor must be well
// formed.
DWORD GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  const auto *p = static_cast<const uint8_t *>(pSecurityDescriptor);
  size_t fin = TailleEntete;
  for (int i = 0; i < 4; ++i) {
    const uint32_t o = Lu32(p + 4 + 4 * i);
    if (!o) continue;
    const size_t t = i < 2 ? TailleSid(p + o) : TailleAcl(p + o);
    fin = std::max(fin, o + t);
  }
  return static_cast<DWORD>(fin);
}

// The memory is zeroed whatever the flags say. A request for 0 bytes still allocates one, so null
// can only mean that memory ran out.
void *LocalAlloc(DWORD, size_t uBytes) {
  return std::calloc(1, uBytes ? uBytes : 1);
}

// Accepts null, as free does, and answers null, which is success in the Windows convention. The
// block must come from LocalAlloc.
void *LocalFree(void *hMem) {
  std::free(hMem);
  return nullptr;
}

// Reads the DACL in order, as Windows does, and answers at most 0777. Entry sizes are followed as
// written, so the descriptor must be well formed.
uint32_t ModePosixDescripteurSecurite(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  const auto *p = static_cast<const uint8_t *>(pSecurityDescriptor);
  const Word controle = Lu16(p + 2);
  const uint32_t offsetDacl = Lu32(p + 16);
  // Without a DACL, or with a null one, nothing is restricted. A DACL that is present but empty
  // goes on to the loop and gives 0.
  if (!(controle & SE_DACL_PRESENT) || offsetDacl == 0) return 0777;

  const uint8_t *acl = p + offsetDacl;
  const uint16_t nombre = Lu16(acl + 4);
  // Bits per class: owner (6), group (3), others (0).
  uint32_t accorde = 0, refuse = 0;
  const uint8_t *ace = acl + 8;
  for (uint16_t i = 0; i < nombre; ++i) {
    const uint8_t type = ace[0];
    const uint8_t drapeaux = ace[1];
    const uint16_t taille = Lu16(ace + 2);
    const uint32_t masque = Lu32(ace + 4);
    const uint8_t *sid = ace + 8;
    // Moves on before the inherit-only test, since its continue would otherwise leave the loop on
    // the same entry.
    ace += taille;
    if (drapeaux & 0x08) continue;  // inherit-only: does not apply to the object itself
    uint32_t rwx = 0;
    if (masque & (GENERIC_ALL | GENERIC_READ | FILE_READ_DATA)) rwx |= 4;
    if (masque & (GENERIC_ALL | GENERIC_WRITE | FILE_WRITE_DATA)) rwx |= 2;
    if (masque & (GENERIC_ALL | GENERIC_EXECUTE | FILE_EXECUTE)) rwx |= 1;
    uint32_t bits = 0;
    // OW and CO count for the owner alone; WD, AU, IU and BU count for all three classes. Other
    // SIDs, such as SY or BA, leave bits at 0 and change nothing.
    if (SidEst(sid, 3, {4}) || SidEst(sid, 3, {0})) {
      bits = rwx << 6;
    } else if (SidEst(sid, 1, {0}) || SidEst(sid, 5, {11}) || SidEst(sid, 5, {4}) ||
               SidEst(sid, 5, {32, 545})) {
      bits = rwx << 6 | rwx << 3 | rwx;
    }
    // For each bit the first entry that mentions it wins. Denying GW to WD sets refuse to 0222;
    // then allowing GA to OW adds 0700 & ~0222 = 0500, and GR to BU adds 0444, giving 0544. With
    // the OW entry first, its 0700 stays and the result is 0744.
    if (type == ACCESS_ALLOWED_ACE_TYPE)
      accorde |= bits & ~refuse;
    else if (type == ACCESS_DENIED_ACE_TYPE)
      refuse |= bits & ~accorde;
  }
  return accorde & 0777;
}
