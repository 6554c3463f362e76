// The value-entry dialog's readers of typed text: a 64-bit integer, and a set's text for every
// set size from 1 to 32 bytes.
// Properties: an integer is accepted only when the text, blanks around it aside, is an optional
// sign and decimal digits whose value fits (as Qt reads it), and it is then that value; a refusal
// says why and leaves the value. A set is accepted only when it decodes and names no element at
// or beyond the size's bits; the set then writes back as a text that reads to the same set.
#include <cstdint>

#include "admin/options/LectureSaisieDiverse.h"
#include "fuzz/EnvironnementFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

namespace {
bool DecimalSigne(const QString &t) {
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);

  int64_t valeur = 12345;
  QString erreur;
  const bool lu = LireEntier64Saisi(texte, valeur, erreur);
  bool qtLu = false;
  const qlonglong qt = texte.trimmed().toLongLong(&qtLu, 10);
  const bool attendu = DecimalSigne(texte.trimmed()) && qtLu;
  fuzz::Verifier(lu == attendu, "un entier est lu exactement quand il est décimal et tient", texte);
  if (lu) {
    fuzz::Verifier(valeur == qt, "l'entier lu est sa valeur", texte);
  } else {
    fuzz::Verifier(valeur == 12345 && !erreur.isEmpty(), "un refus dit pourquoi et garde la valeur",
                   texte);
  }

  for (int octets = 1; octets <= TailleMaxSaisieSet; ++octets) {
    TypeSetOctets set{};
    set.fill(0x5A);
    QString raison;
    if (!LireSetSaisi(texte, octets, set, raison)) {
      fuzz::Verifier(!raison.isEmpty(), "un ensemble refusé dit pourquoi", texte);
      continue;
    }
    for (int e = octets * 8; e < TailleMaxSaisieSet * 8; ++e)
      fuzz::Verifier(!DansSetOctets(set, e), "un ensemble lu tient dans sa taille", texte);
    QString ecrit;
    TEncodageSetOf::EncoderSetOfEnCHaine(ecrit, set);
    TypeSetOctets relu{};
    QString raisonRelu;
    fuzz::Verifier(LireSetSaisi(ecrit, octets, relu, raisonRelu) && relu == set,
                   "un ensemble lu se réécrit et se relit pareil", texte);
  }
  return 0;
}
