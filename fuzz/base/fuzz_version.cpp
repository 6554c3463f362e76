// Versions from outside: text ("1.2.3.4"), the byte form of the update-service pipe, and the
// version a program file carries (ELF note). The first byte chooses the reader.
// Property: a version that reads is written in the same form and reads back equal; the version
// of a file is the four halves of the file version of its version block.
#include <QDir>
#include <QFile>

#include "core/donnees/Version.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"

namespace {
QString GFichier;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  GFichier = fuzz::NouveauDossier(QStringLiteral("version")) + QStringLiteral("/programme");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const QByteArray octets = fuzz::Octets(donnees + 1, taille - 1);
  switch (donnees[0] % 3) {
    case 0: {
      const QString texte = QString::fromUtf8(octets);
      TypeVersion v;
      if (!TypeVersion::TryDepuisChaine(texte, v)) {
        try {
          TypeVersion::DepuisChaine(texte);
          fuzz::Violation("DepuisChaine accepte ce que TryDepuisChaine refuse", texte);
        } catch (const EConvertError &) {
        }
        return 0;
      }
      TypeVersion relu;
      fuzz::Verifier(TypeVersion::TryDepuisChaine(v.EnChaine(), relu) && relu.Numeros == v.Numeros,
                     "une version lue s'écrit et se relit égale",
                     texte + QStringLiteral(" / ") + v.EnChaine());
      break;
    }
    case 1: {
      TypeVersion v;
      try {
        v = TypeVersion::DepuisOctets(octets);
      } catch (const Exception &) {
        return 0;
      }
      TypeVersion relu;
      try {
        relu = TypeVersion::DepuisOctets(v.EnOctets());
      } catch (const Exception &e) {
        fuzz::Violation("la forme octets écrite se relit", e.Message());
      }
      fuzz::Verifier(relu.Numeros == v.Numeros, "la forme octets se relit égale",
                     QString::fromLatin1(octets.toHex()));
      break;
    }
    default: {
      QFile f(GFichier);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
        fuzz::Violation("écriture du fichier d'essai");
      f.close();
      TInfoVersionFixe info{};
      try {
        info = LireInfoVersionFichier(GFichier);
      } catch (const Exception &) {
        return 0;
      }
      const TypeVersion v = VersionFichier(GFichier);
      fuzz::Verifier(v == TypeVersion{info.dwFileVersionMS >> 16, info.dwFileVersionMS & 0xFFFF,
                                      info.dwFileVersionLS >> 16, info.dwFileVersionLS & 0xFFFF},
                     "la version du fichier est celle de son bloc", v.EnChaine());
      break;
    }
  }
  return 0;
}
