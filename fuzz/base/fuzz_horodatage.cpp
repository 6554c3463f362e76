// UTC time stamps in their fixed text form "2024-01-24T13:05:09.007Z".
// Property: a text that reads is the exact text of the moment it gives (only the documented
// form, digits only, reads); a moment written as text reads back as the same moment.
#include <cstring>

#include "core/objets/QvTickCount.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  try {
    const Int64 ms = TexteUtcVersHeureSystemeMs(texte);
    fuzz::Verifier(HeureSystemeMsVersTexteUtc(ms) == texte,
                   "un texte lu est le texte exact de son moment",
                   texte + QStringLiteral(" / ") + HeureSystemeMsVersTexteUtc(ms));
  } catch (const Exception &) {
  }
  if (taille >= 8) {
    Int64 ms = 0;
    std::memcpy(&ms, donnees, 8);
    QString ecrit;
    try {
      ecrit = HeureSystemeMsVersTexteUtc(ms);
    } catch (const Exception &) {
      return 0;
    }
    Int64 relu = 0;
    try {
      relu = TexteUtcVersHeureSystemeMs(ecrit);
    } catch (const Exception &e) {
      fuzz::Violation("un moment écrit se relit", ecrit + u' ' + e.Message());
    }
    fuzz::Verifier(relu == ms, "un moment écrit se relit égal",
                   ecrit + u' ' + QString::number(ms) + u' ' + QString::number(relu));
  }
  return 0;
}
