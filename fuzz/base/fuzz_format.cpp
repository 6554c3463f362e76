// Format with a format string from outside (a translated resource string is one).
// Property: a bad format raises EConvertError (never another exception, never a crash); a
// format without "%" comes back unchanged, "%%" gives "%", and "%s" gives its argument as is.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  try {
    Format(texte, 42, QStringLiteral("abc"), -3.25, int64_t{1} << 40, uint32_t{4000000000u},
           QStringLiteral("é"), static_cast<const void *>(donnees), 1e300, -7);
  } catch (const EConvertError &) {
  }
  fuzz::Verifier(Format(QStringLiteral("%s"), texte) == texte, "%s donne son argument tel quel",
                 texte);
  if (!texte.contains(u'%')) {
    fuzz::Verifier(Format(texte) == texte, "un format sans % revient inchangé", texte);
  } else {
    QString sansSpecifications = texte;
    sansSpecifications.replace(QStringLiteral("%%"), QString());
    if (!sansSpecifications.contains(u'%')) {
      QString attendu = texte;
      attendu.replace(QStringLiteral("%%"), QStringLiteral("%"));
      fuzz::Verifier(Format(texte) == attendu, "%% donne %", texte);
    }
  }
  return 0;
}
