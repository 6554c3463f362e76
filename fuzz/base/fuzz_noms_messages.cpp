// The file of the registered window messages' names, which every program of the user writes.
// The input is a name to look for (first line; its first byte says UTF-8 or raw UTF-16, so
// malformed names come too) and the file's bytes (the rest).
// Properties: a found number is that of the first line whose folded form is the name's; a name
// not found takes the next number, and once added it is found under that very number, whatever
// the file ended with; the numbers read never pass the next one; a name the registration would
// refuse is never added.
#include <map>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/vcl/boucle/MessagesDiffuses.h"

namespace {
// A line as UTF-8, a leading U+FEFF kept (behind a first character, no byte-order mark is
// dropped).
QString Ligne(const QByteArray &AOctets) {
  return QString::fromUtf8("a" + AOctets).mid(1).toCaseFolded();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const QByteArray entree = fuzz::Octets(donnees + 1, taille - 1);
  const qsizetype fin = entree.indexOf('\n');
  const QByteArray premiere = fin < 0 ? entree : entree.left(fin);
  const QByteArray noms = fin < 0 ? QByteArray() : entree.mid(fin + 1);
  const QString nom =
      donnees[0] & 1
          ? QString(reinterpret_cast<const QChar *>(premiere.constData()), premiere.size() / 2)
          : QString::fromUtf8(premiere);
  const QString cle = nom.toCaseFolded();

  std::map<QString, uint32_t> vus;
  uint32_t prochain = 0;
  const uint32_t numero = ChercherNomEnregistre(noms, cle, prochain, &vus);
  const QList<QByteArray> lignes = noms.split('\n');
  if (numero != 0) {
    fuzz::Verifier(numero >= PremierMessageEnregistre && numero <= DernierMessageEnregistre,
                   "un numero trouve est un numero enregistre", QString::number(numero, 16));
    const qsizetype indice = numero - PremierMessageEnregistre;
    fuzz::Verifier(indice < lignes.size() && Ligne(lignes[indice]) == cle,
                   "le numero trouve est celui de la ligne du nom");
    fuzz::Verifier(vus.at(cle) == numero, "la premiere ligne du nom l'emporte");
    for (const auto &[vu, n] : vus)
      fuzz::Verifier(n <= numero, "rien n'est lu apres le nom trouve", QString::number(n, 16));
    return 0;
  }
  fuzz::Verifier(prochain >= PremierMessageEnregistre, "le prochain numero est enregistre");
  for (const auto &[vu, n] : vus)
    fuzz::Verifier(n < prochain && vu != cle, "les noms lus precedent le prochain numero");
  if (prochain > DernierMessageEnregistre || !NomMessageEnregistrable(nom)) return 0;
  const QByteArray apres = noms + AjoutNomEnregistre(noms, nom);
  fuzz::Verifier(apres.endsWith('\n'), "le fichier finit sa ligne");
  uint32_t ensuite = 0;
  fuzz::Verifier(ChercherNomEnregistre(apres, cle, ensuite) == prochain,
                 "le nom ajoute a le numero annonce", nom);
  return 0;
}
