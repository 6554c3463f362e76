/*
 * Turns a DACL into per-account allow and deny masks that can be edited, then writes the result as
 * SDDL text. Charger must come first: it copies the entries, lists the accounts and keeps a
 * snapshot of their states. Cocher and AjouterCompte change only the current states, and Modifie
 * compares these with the snapshot. Sddl makes the same comparison to find which accounts to
 * rewrite, working on a copy of the loaded entries, so it can be called repeatedly. Accounts and
 * states are parallel vectors sharing one index.
 */
#include "platform/aclui/ModeleDroits.h"

#include <algorithm>
#include <cstring>

#include "platform/crypto/ComptesWindows.h"

namespace {

// Inherit-only: the entry is meant for child objects and has no effect on the object itself.
constexpr uint8_t DrapeauHeriteSeulement = 0x08;
// Inherited: the entry came from a parent object.
constexpr uint8_t DrapeauHerite = 0x10;

QString TexteSid(const QByteArray &ASid) {
  char16_t *t = nullptr;
  if (!ConvertSidToStringSidW(const_cast<char *>(ASid.constData()), &t)) return QString();
  const QString r = QString::fromUtf16(t);
  LocalFree(t);
  return r;
}

QString NomCompte(const QByteArray &ASid) {
  char16_t nom[256], domaine[256];
  DWORD n = 256, d = 256;
  SID_NAME_USE usage;
  // On success n is the name's length without its terminating null. A SID that cannot be resolved
  // is shown as its own text.
  if (LookupAccountSidW(nullptr, const_cast<char *>(ASid.constData()), nom, &n, domaine, &d,
                        &usage))
    return QString::fromUtf16(nom, static_cast<qsizetype>(n));
  return TexteSid(ASid);
}

// Joins the two-letter SDDL codes of the bits set: 0x03 gives "OICI".
QString TexteDrapeaux(uint8_t ADrapeaux) {
  static const std::pair<uint8_t, const char *> Noms[] = {{0x01, "OI"}, {0x02, "CI"}, {0x04, "NP"},
                                                          {0x08, "IO"}, {0x10, "ID"}, {0x40, "SA"},
                                                          {0x80, "FA"}};
  QString r;
  for (const auto &[bit, nom] : Noms)
    if (ADrapeaux & bit) r += QLatin1String(nom);
  return r;
}

// An entry that grants or denies on the object itself, written by hand on it.
bool EntreePropre(uint8_t ADrapeaux) {
  return !(ADrapeaux & (DrapeauHeriteSeulement | DrapeauHerite));
}

}  // namespace

// A false return in the middle of the list leaves the model partly filled, so the caller must not
// use it then.
bool TModeleDroits::Charger(const void *ADescripteur, std::vector<TDroit> ADroits) {
  FDroits = std::move(ADroits);
  FEntrees.clear();
  FComptes.clear();
  FEtats.clear();
  FEtatsInitiaux.clear();
  auto *sd = const_cast<void *>(ADescripteur);
  BOOL presente = 0, defaut = 0;
  ACL *acl = nullptr;
  if (!GetSecurityDescriptorDacl(sd, &presente, &acl, &defaut)) return false;
  FControle = ControleDescripteurSecurite(sd);
  FNulle = presente && !acl;
  if (!acl) return true;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void *p = nullptr;
    if (!GetAce(acl, i, &p)) return false;
    const auto *ace = static_cast<const ACCESS_ALLOWED_ACE *>(p);
    const size_t taille = ace->Header.AceSize;
    auto *sid = const_cast<uint32_t *>(&ace->SidStart);
    // An entry is 8 bytes of header and mask followed by the SID: a 12-byte SID needs an AceSize
    // of at least 20.
    if (taille < 16 || !IsValidSid(sid) || 8 + GetLengthSid(sid) > taille) return false;
    if (reinterpret_cast<const uint8_t *>(ace) + taille >
        reinterpret_cast<const uint8_t *>(acl) + acl->AclSize)
      return false;
    TEntree e{ace->Header.AceType, ace->Header.AceFlags, ace->Mask,
              QByteArray(reinterpret_cast<const char *>(sid), static_cast<int>(GetLengthSid(sid)))};
    FEntrees.push_back(e);
    if (e.Type != ACCESS_ALLOWED_ACE_TYPE && e.Type != ACCESS_DENIED_ACE_TYPE) continue;
    auto it = std::find_if(FComptes.begin(), FComptes.end(),
                           [&](const TCompte &c) { return c.Sid == e.Sid; });
    if (it == FComptes.end()) {
      FComptes.push_back({e.Sid, NomCompte(e.Sid)});
      // Grows together with FComptes, to keep the indexes matched.
      FEtats.emplace_back();
      it = FComptes.end() - 1;
    }
    // An account named only by inherited or inherit-only entries is still listed, but with its
    // boxes clear.
    if (!EntreePropre(e.Drapeaux)) continue;
    TEtat &etat = FEtats[static_cast<size_t>(it - FComptes.begin())];
    for (const TDroit &d : FDroits) {
      // An entry must hold every bit of a right to count: for the right 0x3, a mask of 0x7 does
      // and a mask of 0x1 does not. A right with an empty mask is skipped.
      if (!d.Masque || (e.Masque & d.Masque) != d.Masque) continue;
      (e.Type == ACCESS_ALLOWED_ACE_TYPE ? etat.Autorise : etat.Refuse) |= d.Masque;
    }
  }
  // The snapshot that Modifie and Sddl compare with; it is not updated by later edits.
  FEtatsInitiaux = FEtats;
  return true;
}

bool TModeleDroits::Coche(int ACompte, int ADroit, bool ARefuse) const {
  // at() throws on an index out of range, including a -1 turned into a huge size_t.
  const TEtat &e = FEtats.at(static_cast<size_t>(ACompte));
  const DWORD m = FDroits.at(static_cast<size_t>(ADroit)).Masque;
  return m && ((ARefuse ? e.Refuse : e.Autorise) & m) == m;
}

void TModeleDroits::Cocher(int ACompte, int ADroit, bool ARefuse, bool AValeur) {
  if (Coche(ACompte, ADroit, ARefuse) == AValeur) return;
  TEtat &e = FEtats.at(static_cast<size_t>(ACompte));
  const DWORD m = FDroits.at(static_cast<size_t>(ADroit)).Masque;
  DWORD &cible = ARefuse ? e.Refuse : e.Autorise;
  DWORD &autre = ARefuse ? e.Autorise : e.Refuse;
  if (AValeur) {
    cible |= m;
    // No bit stays both allowed and denied by this edit. With 0x3 denied, allowing 0x1 leaves 0x1
    // allowed and 0x2 denied, so the deny box of a 0x3 right clears too.
    autre &= ~m;
  } else {
    cible &= ~m;
  }
}

int TModeleDroits::AjouterCompte(const QString &ASid) {
  // As the owner in SDDL, the text or alias is parsed by the system into a binary SID.
  const QString texte = QStringLiteral("O:") + ASid;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          reinterpret_cast<LPCWSTR>(texte.utf16()), SDDL_REVISION_1, &sd, nullptr))
    return -1;
  const auto *p = static_cast<const uint8_t *>(sd);
  uint32_t offset;
  // In a self-relative descriptor the owner's offset is the 32-bit value at byte 4, counted from
  // the descriptor's start. The SID found there is copied before the memory is freed.
  std::memcpy(&offset, p + 4, 4);
  const QByteArray sid(reinterpret_cast<const char *>(p + offset),
                       static_cast<int>(GetLengthSid(const_cast<uint8_t *>(p + offset))));
  LocalFree(sd);
  for (size_t i = 0; i < FComptes.size(); ++i)
    if (FComptes[i].Sid == sid) return static_cast<int>(i);
  FComptes.push_back({sid, NomCompte(sid)});
  FEtats.emplace_back();
  return static_cast<int>(FComptes.size() - 1);
}

bool TModeleDroits::Modifie() const {
  for (size_t c = 0; c < FEtats.size(); ++c) {
    // An account added after loading has no snapshot and is compared with an empty state, so
    // ticking a right and unticking it again leaves no change.
    const TEtat avant = c < FEtatsInitiaux.size() ? FEtatsInitiaux[c] : TEtat{};
    if (FEtats[c].Autorise != avant.Autorise || FEtats[c].Refuse != avant.Refuse) return true;
  }
  return false;
}

DWORD TModeleDroits::MasqueEditable() const {
  DWORD m = 0;
  for (const TDroit &d : FDroits) m |= d.Masque;
  return m;
}

QString TModeleDroits::Sddl() const {
  const DWORD editable = MasqueEditable();
  // A null DACL has no entries to start from; the text is then built from the accounts' states
  // alone.
  std::vector<TEntree> entrees = FNulle ? std::vector<TEntree>() : FEntrees;
  for (size_t c = 0; c < FComptes.size(); ++c) {
    const TEtat &etat = FEtats[c];
    if (!FNulle && c < FEtatsInitiaux.size() && etat.Autorise == FEtatsInitiaux[c].Autorise &&
        etat.Refuse == FEtatsInitiaux[c].Refuse)
      continue;
    const QByteArray &sid = FComptes[c].Sid;
    for (TEntree &e : entrees)
      if (e.Sid == sid && EntreePropre(e.Drapeaux) &&
          (e.Type == ACCESS_ALLOWED_ACE_TYPE || e.Type == ACCESS_DENIED_ACE_TYPE))
        e.Masque &= ~editable;
    std::erase_if(entrees, [&](const TEntree &e) {
      return e.Sid == sid && EntreePropre(e.Drapeaux) && !e.Masque &&
             (e.Type == ACCESS_ALLOWED_ACE_TYPE || e.Type == ACCESS_DENIED_ACE_TYPE);
    });
    if (etat.Refuse) {
      // Placing the denial before the first allowing or inherited entry matters because Windows
      // reads entries in order, and an earlier grant would win.
      const auto premiere = std::find_if(entrees.begin(), entrees.end(), [](const TEntree &e) {
        return e.Type == ACCESS_ALLOWED_ACE_TYPE || (e.Drapeaux & DrapeauHerite);
      });
      entrees.insert(premiere, TEntree{ACCESS_DENIED_ACE_TYPE, 0, etat.Refuse, sid});
    }
    if (etat.Autorise) {
      // Only an entry without flags is widened: adding bits to one marked OI or CI would pass them
      // on to child objects too.
      const auto propre = std::find_if(entrees.begin(), entrees.end(), [&](const TEntree &e) {
        return e.Sid == sid && e.Type == ACCESS_ALLOWED_ACE_TYPE && e.Drapeaux == 0;
      });
      if (propre != entrees.end()) {
        propre->Masque |= etat.Autorise;
      } else {
        // A new grant goes ahead of the first inherited entry, or at the end if there is none, so
        // that the object's own entries keep precedence.
        const auto heritee = std::find_if(entrees.begin(), entrees.end(), [](const TEntree &e) {
          return (e.Drapeaux & DrapeauHerite) != 0;
        });
        entrees.insert(heritee, TEntree{ACCESS_ALLOWED_ACE_TYPE, 0, etat.Autorise, sid});
      }
    }
  }
  QString t = QStringLiteral("D:");
  // The protected and auto-inherited marks come from the loaded control word, since the entries do
  // not carry them.
  if (FControle & SE_DACL_PROTECTED) t += u'P';
  if (FControle & SE_DACL_AUTO_INHERITED) t += QStringLiteral("AI");
  for (const TEntree &e : entrees) {
    if (e.Type != ACCESS_ALLOWED_ACE_TYPE && e.Type != ACCESS_DENIED_ACE_TYPE) continue;
    // The two empty fields are the object GUIDs, which plain entries lack. Allowing 0x3 to Users
    // without flags gives "(A;;0x3;;;S-1-5-32-545)".
    t += QStringLiteral("(%1;%2;0x%3;;;%4)")
             .arg(e.Type == ACCESS_ALLOWED_ACE_TYPE ? QStringLiteral("A") : QStringLiteral("D"),
                  TexteDrapeaux(e.Drapeaux), QString::number(e.Masque, 16), TexteSid(e.Sid));
  }
  return t;
}
