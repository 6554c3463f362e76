// SDDL text from outside, read into a descriptor and written back as text.
// Property: any text that reads gives a descriptor whose text (every part) reads again into the
// very same descriptor bytes, and that second text is written again unchanged.
#include <cstring>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/crypto/SecuriteWindows.h"

namespace {

QByteArray Lire(const QString &texte, bool &ok) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  ULONG taille = 0;
  ok = ConvertStringSecurityDescriptorToSecurityDescriptorW(
      reinterpret_cast<LPCWSTR>(texte.utf16()), SDDL_REVISION_1, &sd, &taille);
  if (!ok) return {};
  const QByteArray r(static_cast<const char *>(sd), static_cast<qsizetype>(taille));
  LocalFree(sd);
  return r;
}

QString Ecrire(QByteArray sd) {
  char16_t *t = nullptr;
  ULONG n = 0;
  fuzz::Verifier(
      ConvertSecurityDescriptorToStringSecurityDescriptorW(sd.data(), SDDL_REVISION_1, 0xF, &t, &n),
      "un descripteur lu s'écrit", QString::fromLatin1(sd.toHex()));
  const QString r = QString::fromUtf16(t);
  fuzz::Verifier(n == static_cast<ULONG>(r.size() + 1), "la longueur rendue compte le zéro final");
  LocalFree(t);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  // The text must not hold a zero: the reader takes a zero-terminated text.
  if (std::memchr(donnees, 0, taille)) return 0;
  const QString texte = fuzz::Texte(donnees, taille);
  bool ok = false;
  const QByteArray sd = Lire(texte, ok);
  if (!ok) return 0;
  const QString ecrit = Ecrire(sd);
  bool relu = false;
  const QByteArray sd2 = Lire(ecrit, relu);
  fuzz::Verifier(relu, "le texte écrit se relit", ecrit);
  fuzz::Verifier(sd2 == sd, "le texte écrit redonne le même descripteur",
                 texte + QStringLiteral(" -> ") + ecrit);
  fuzz::Verifier(Ecrire(sd2) == ecrit, "le texte écrit se réécrit tel quel", ecrit);
  return 0;
}
