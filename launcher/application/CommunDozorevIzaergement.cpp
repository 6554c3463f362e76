/*
 * Works out what the launcher reports about itself: a console name chosen by product and a country
 * read from a small text file beside the executable. The path to the file, the bounded read and
 * the parsing are separate steps, each usable alone, and a failure in any of them falls back to
 * the caller's default country with the invalid flag set. The launcher's constructor runs this
 * chain before its base is built, because the base takes the country as an argument.
 */
#include "launcher/application/CommunDozorevIzaergement.h"

#include <iterator>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/donnees/Version.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/systeme/EtatFichier.h"

RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationQo, u"Console hébergement Orlance");
RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationZq, u"Console hébergement Scrivane");
RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationZqPRIM,
               u"Console hébergement Scrivane Primaire");
RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationKalda, u"Console hébergement Kalda");

namespace {
// The file's keyword is the enumerator's own name, in the enumeration's order.
const char *const NomsPaysDistribution[] = {"FRANCE",  "ITALIE",    "BELGIQUE",   "SUISSE",
                                            "PAYSBAS", "ALLEMAGNE", "ANGLETERRE", "MAROC",
                                            "CANADA",  "USA"};
// Ties the table to the enumeration: a country added after USA without its keyword here stops the
// build instead of shifting or overrunning the lookup.
static_assert(std::size(NomsPaysDistribution) == USA + 1);

// Blanks and control characters, as the trimming of the class library counts them.
bool EstBlancOuControle(QChar c) {
  // The limit is the plain space, U+0020, so tabs and line ends count as blank but a no-break
  // space (U+00A0) does not and would make the text unrecognised.
  return c.unicode() <= u' ';
}

QString Rogner(const QString &ATexte) {
  // The second loop stops at debut, so a text made only of blanks gives an empty string rather
  // than a negative length.
  qsizetype debut = 0, fin = ATexte.size();
  while (debut < fin && EstBlancOuControle(ATexte[debut])) ++debut;
  while (fin > debut && EstBlancOuControle(ATexte[fin - 1])) --fin;
  return ATexte.mid(debut, fin - debut);
}
QString MajusculesAscii(QString ATexte) {
  // For example "b" (0x62) becomes 0x62 - 0x61 + 0x41 = 0x42, "B"; accented letters pass through
  // unchanged.
  for (QChar &c : ATexte)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return ATexte;
}
}  // namespace

QString NomConsoleProduit(TypeProduitVelmo AProduit) {
  switch (AProduit) {
    case PQV_DOZOREVIZAQO:
      return CommunDozorevIzaergement_RS_NomApplicationQo;
    case PQV_PRODUIT10:
      return CommunDozorevIzaergement_RS_NomApplicationZq;
    case PQV_PRODUIT12:
      return CommunDozorevIzaergement_RS_NomApplicationZqPRIM;
    case PQV_PRODUIT16:
      return CommunDozorevIzaergement_RS_NomApplicationKalda;
    default:
      return QString();
  }
}

QString NomPaysDistribution(TypePaysDistribution APays) {
  // The bound is tested before the table is read, so a value past USA gives an empty name.
  return APays < std::size(NomsPaysDistribution) ? QLatin1String(NomsPaysDistribution[APays])
                                                 : QString();
}

QString FichierDistribution() {
  const QFileInfo programme(CheminProgramme());
  // Only the last extension goes: "console.test.exe" looks for "console.test.distrib" in the same
  // folder.
  return programme.absoluteDir().filePath(programme.completeBaseName() +
                                          QStringLiteral(".distrib"));
}

bool AnalyserTexteDistribution(const QByteArray &AOctets, TypePaysDistribution &APays) {
  // Exactly 4096 bytes is still accepted; the test comes before any decoding.
  if (AOctets.size() > TailleMaxFichierDistribution) return false;
  const std::optional<QStringConverter::Encoding> marque =
      QStringConverter::encodingForData(AOctets);
  // Stateless: a sequence cut at the end of the file is an error, not a pending character.
  QStringDecoder decodeur(marque.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
  // In Qt 6 decode() is lazy: the conversion happens on this assignment to QString, so hasError()
  // means something only after it.
  const QString texte = decodeur.decode(AOctets);
  if (decodeur.hasError()) return false;
  // Only the ASCII letters are upper-cased: the keyword and the names are ASCII, and a user's
  // locale (Turkish "i") or a letter whose capital is ASCII (dotless "ı", long "ſ") would
  // otherwise make a text that does not name the country read as if it did.
  const QString contenu = MajusculesAscii(Rogner(texte));
  // The whole text must match, so a second line or blanks around the equals sign make it fail.
  // "paysdistribution=suisse" followed by a line end is trimmed and upper-cased, then matches at i
  // = 3. APays is written only on a match.
  for (int i = 0; i < static_cast<int>(std::size(NomsPaysDistribution)); ++i) {
    if (contenu == QStringLiteral("PAYSDISTRIBUTION=") +
                       NomPaysDistribution(static_cast<TypePaysDistribution>(i))) {
      APays = static_cast<TypePaysDistribution>(i);
      return true;
    }
  }
  return false;
}

TypePaysDistribution LirePaysDistributionFichier(const QString &AFichier,
                                                 TypePaysDistribution ADefaut,
                                                 bool &AFichierInvalide) {
  // Set first, so every early return below reports an invalid file; only the successful end clears
  // it.
  AFichierInvalide = true;
  // The size first, so that a huge file named like this one is never read into memory.
  const TEtatFichier avant = LireEtatFichier(AFichier);
  if (!avant.EstConnu() || avant.Taille > TailleMaxFichierDistribution) return ADefaut;
  QByteArray octets;
  TEtatFichier etat;
  if (LireFichierPartage(AFichier, octets, etat) != ERROR_SUCCESS) return ADefaut;
  TypePaysDistribution pays = ADefaut;
  // The size is checked again here on the bytes really read, as the file may have grown since its
  // state was taken.
  if (!AnalyserTexteDistribution(octets, pays)) return ADefaut;
  AFichierInvalide = false;
  return pays;
}

TypePaysDistribution LirePaysDistribution(TypePaysDistribution ADefaut, bool &AFichierInvalide) {
  return LirePaysDistributionFichier(FichierDistribution(), ADefaut, AFichierInvalide);
}

TInformationApplicationCommuneVelmo::TInformationApplicationCommuneVelmo(
    TypeProduitVelmo AProduit, Byte AModeEnvironnement, TypePaysDistribution APays,
    bool AFichierDistributionInvalide)
    : TInformationApplication(NomTypeProduit(AProduit), AModeEnvironnement, APays,
                              PlateformeCompilation(), VersionProgramme(), GAI_Monoposte, AProduit),
      FFichierDistributionInvalide(AFichierDistributionInvalide) {}

TInformationApplicationLanceur::TPaysLu TInformationApplicationLanceur::LirePays(
    bool ALireFichierDistribution, TypePaysDistribution ADefaut) {
  TPaysLu lu{ADefaut, false};
  // When the file is not to be read, FichierInvalide keeps the false given above, so a skipped
  // file is never reported as a bad one.
  if (ALireFichierDistribution) lu.Pays = LirePaysDistribution(ADefaut, lu.FichierInvalide);
  return lu;
}

// Delegates to the private constructor so that the file is read once and both results, the country
// and its validity, reach the base together.
TInformationApplicationLanceur::TInformationApplicationLanceur(TypeProduitVelmo AProduit,
                                                               bool ALireFichierDistribution,
                                                               TypePaysDistribution ADefaut)
    : TInformationApplicationLanceur(AProduit, LirePays(ALireFichierDistribution, ADefaut)) {}

TInformationApplicationLanceur::TInformationApplicationLanceur(TypeProduitVelmo AProduit,
                                                               const TPaysLu &APays)
    : TInformationApplicationCommuneVelmo(AProduit, MODE_ENVIRONNEMENT_REGISTRE, APays.Pays,
                                          APays.FichierInvalide),
      FNomConsole(NomConsoleProduit(AProduit)) {}
