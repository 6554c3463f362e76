// The distribution file beside the program (AnalyserTexteDistribution).
// Property: a text names a country only within the size bound; a country read is named again
// when its keyword line is written back, and its name appears in the text whatever its case.
#include <QStringConverter>

#include "fuzz/EnvironnementFuzz.h"
#include "launcher/application/CommunDozorevIzaergement.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
  TypePaysDistribution pays = FRANCE;
  if (!AnalyserTexteDistribution(octets, pays)) return 0;
  fuzz::Verifier(octets.size() <= TailleMaxFichierDistribution, "un pays lu tient en 4 Kio",
                 QString::number(octets.size()));
  fuzz::Verifier(pays <= USA, "le pays lu est l'un des dix", QString::number(pays));
  const bool utf8 = QStringConverter::encodingForData(octets).value_or(QStringConverter::Utf8) ==
                    QStringConverter::Utf8;
  fuzz::Verifier(
      !utf8 || QString::fromUtf8(octets).contains(NomPaysDistribution(pays), Qt::CaseInsensitive),
      "le nom du pays figure dans le texte", NomPaysDistribution(pays));
  const QByteArray nom = NomPaysDistribution(pays).toLatin1();
  TypePaysDistribution relu = FRANCE;
  fuzz::Verifier(
      AnalyserTexteDistribution("PAYSDISTRIBUTION=" + nom + "\r\n", relu) && relu == pays,
      "la ligne du pays lu se relit", QString::fromLatin1(nom));
  return 0;
}
