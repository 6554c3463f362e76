/*
 * Holds the options shared by the maker's products and a table that describes each of them. The
 * live record is a copy of the constant defaults, made on first use; the table is also built on
 * first use and then kept. Each descriptor reaches its field through a function that takes the
 * record as a parameter, so the table itself holds no option values.
 */
#include "core/systeme/OptionsCommunProduits.h"

#include "platform/base/ResourceString.h"

RESOURCESTRING(OptionsCommunProduits_RS_Debug,
               u"active le mode de debug (sorties de diagnostic, reportées dans les rapports "
               u"d'erreur)");
RESOURCESTRING(OptionsCommunProduits_RS_SddlReservations,
               u"Affiche le SDDL dans la liste des réservations d'URL");
RESOURCESTRING(OptionsCommunProduits_RS_RapportUrlActive,
               u"Envoie les rapports d'erreur à l'adresse de test");
RESOURCESTRING(OptionsCommunProduits_RS_RapportUrl, u"Adresse de test des rapports d'erreur");
RESOURCESTRING(OptionsCommunProduits_RS_AssistanceUrlTestActive,
               u"Utilise le service de contact de l'assistance de test");
RESOURCESTRING(OptionsCommunProduits_RS_AssistanceUrlTest,
               u"Adresse du service de contact de l'assistance de test");
RESOURCESTRING(OptionsCommunProduits_RS_AssistanceEmail,
               u"Adresse e-mail destinataire des courriers d'assistance (test)");
RESOURCESTRING(OptionsCommunProduits_RS_VerifRegistreMenu,
               u"Vérifie le registre pour afficher le menu à usage interne");
RESOURCESTRING(OptionsCommunProduits_RS_SimulerMaj, u"Simule une mise à jour disponible");

const TypeOptionsCommunProduits OptionsCommunProduitsParDefaut{};

// The copy is made once, at the first call, so OptionsCommunProduitsParDefaut must be constructed
// by then. Later calls return the same object, which is what lets
// TRemplacementOptionsCommunProduits swap its content for a scope.
TypeOptionsCommunProduits &OptionsCommunProduits() {
  static TypeOptionsCommunProduits options = OptionsCommunProduitsParDefaut;
  return options;
}

namespace {

// One field name yields both the dotted path and the accessor:
// serveurhttp.SddlListeReservationsUrl becomes that text and the address of that member. The
// address is returned as void *, so the compiler cannot check the kind against the field's type;
// the two must be kept in step by hand.
#define OPTION(champ, genre, description)                                                \
  TDescripteurOptionCommunProduits {                                                     \
#champ, TypeGenreOption::genre, DeclOption(description),                             \
        [](TypeOptionsCommunProduits & o) -> void * { return &o.champ; }, QStringList {} \
  }

// Nine rows for the nine fields, in declaration order. A field added to the record has no
// descriptor until it gets a row here.
std::vector<TDescripteurOptionCommunProduits> Construire() {
  return {
      OPTION(debug, goBooleen, &OptionsCommunProduits_RS_Debug),
      OPTION(serveurhttp.SddlListeReservationsUrl, goBooleen,
             &OptionsCommunProduits_RS_SddlReservations),
      OPTION(RapportErreurTest.urlactive, goBooleen, &OptionsCommunProduits_RS_RapportUrlActive),
      OPTION(RapportErreurTest.url, goChaine, &OptionsCommunProduits_RS_RapportUrl),
      OPTION(CourrierAssistance.urltestactive, goBooleen,
             &OptionsCommunProduits_RS_AssistanceUrlTestActive),
      OPTION(CourrierAssistance.urltest, goChaine, &OptionsCommunProduits_RS_AssistanceUrlTest),
      OPTION(CourrierAssistance.emaildestinataire, goChaine,
             &OptionsCommunProduits_RS_AssistanceEmail),
      OPTION(VerifRegistreMenuVelmo, goBooleen, &OptionsCommunProduits_RS_VerifRegistreMenu),
      OPTION(SimulerMajDisponible, goBooleen, &OptionsCommunProduits_RS_SimulerMaj),
  };
}
#undef OPTION

}  // namespace

// The table is constant and lives until the program ends, so references to its rows stay valid.
const std::vector<TDescripteurOptionCommunProduits> &DescripteursOptionsCommunProduits() {
  static const std::vector<TDescripteurOptionCommunProduits> table = Construire();
  return table;
}
