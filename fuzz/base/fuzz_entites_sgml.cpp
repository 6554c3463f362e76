// SGML entities: references decoded in a text (DecoderEntitesSgml with the XML table), entity
// names looked up, and the escaping of the special characters.
// Property: decoding raises only Exception; escaping then unescaping (or decoding) gives the
// text back; an entity found by name is found again by its own name and by its numeric form,
// and gives the same character.
#include "core/donnees/EntitesSgml.h"
#include "core/donnees/FragmentSgml.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"

namespace {
const TEntitesXml &Entites() {
  static const TEntitesXml e;
  return e;
}
QString NomDe(const QString &reference) {  // "&nom;" -> "nom"
  return reference.mid(1, reference.size() - 2);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  for (bool seulementAuDela127 : {false, true}) {
    try {
      DecoderEntitesSgml(texte, Entites(), seulementAuDela127);
    } catch (const Exception &) {
    }
  }
  for (bool guillemets : {false, true}) {
    const QString echappe = EchapperSgml(texte, guillemets);
    fuzz::Verifier(DesechapperSgml(echappe, guillemets) == texte,
                   "échapper puis déséchapper rend le texte", texte);
    if (guillemets) {
      QString decode;
      try {
        decode = DecoderEntitesSgml(echappe, Entites(), false);
      } catch (const Exception &e) {
        fuzz::Violation("un texte échappé se décode", e.Message() + u'\n' + echappe);
      }
      fuzz::Verifier(decode == texte, "décoder un texte échappé le rend", texte);
    }
  }
  ComPtr<IEntiteSgml> entite;
  if (Entites().TryChercherEntiteParNom(texte, entite)) {
    const uint32_t c = entite->Caractere();
    ComPtr<IEntiteSgml> parNom, parNumero;
    fuzz::Verifier(Entites().TryChercherEntiteParNom(NomDe(entite->Entite()), parNom) &&
                       parNom->Caractere() == c,
                   "une entité se retrouve par son nom",
                   texte + QStringLiteral(" / ") + entite->Entite());
    fuzz::Verifier(Entites().TryChercherEntiteParNom(NomDe(entite->EntiteNumerique()), parNumero) &&
                       parNumero->Caractere() == c,
                   "une entité se retrouve par son numéro",
                   texte + QStringLiteral(" / ") + entite->EntiteNumerique());
    fuzz::Verifier(Entites().ChercherEntiteParCaractere(c)->Caractere() == c,
                   "une entité se retrouve par son caractère", texte);
  }
  return 0;
}
