/*
 * Builds the identity strings of a product for the update service by joining the product's
 * lowercase word with a platform suffix, a word for the kind of application and a distribution
 * country code, with no state kept between calls.
 */
#include "updateclient/client/IdentiteSvcMaj.h"

QString MotProduitSvcMaj(TypeProduitVelmo AProduit) {
  return NomTypeProduit(AProduit).toLower();
}

QString SuffixePlateformeSvcMaj(Byte APlateforme) {
  switch (APlateforme) {
    case 1:
      return QStringLiteral("_win64");
    case 2:
      return QStringLiteral("_osx64");
    // Any other value, 0 included, gives no suffix, so the product name stays the bare word.
    default:
      return {};
  }
}

QString MotGenreApplicationSvcMaj(TypeGenreApplicationVelmo AGenre) {
  // Indexed by the enum's numeric value, so the order must follow its declaration; the empty entry
  // holds position 13 so that 14 still gives "surveillant".
  static const char *const mots[] = {"monoposte",
                                     "client",
                                     "serveur",
                                     "relais",
                                     "net",
                                     "controleur",
                                     "serviceweb",
                                     "adminserveur",
                                     "adminrelais",
                                     "adminnet",
                                     "admincontroleur",
                                     "adminserviceweb",
                                     "adminserveurhttp",
                                     "",
                                     "surveillant",
                                     "admindata",
                                     "data"};
  const auto n = static_cast<size_t>(AGenre);
  // The bound check turns a value past the table, such as 17, into an empty string instead of an
  // out-of-range read.
  return n < std::size(mots) ? QString::fromLatin1(mots[n]) : QString();
}

TypeIdentiteProduitSvcMaj IdentiteProduitSvcMaj(TypeProduitVelmo AProduit, Byte APlateforme,
                                                TypeGenreApplicationVelmo AGenre,
                                                TypePaysDistribution APays) {
  const QString mot = MotProduitSvcMaj(AProduit);
  TypeIdentiteProduitSvcMaj i;
  i.NomProduit = mot + SuffixePlateformeSvcMaj(APlateforme);
  i.NomComposant = MotGenreApplicationSvcMaj(AGenre);
  i.PaysDistrib = CodePaysDistribution(APays);
  // All three forms are listed whatever APlateforme is; only NomProduit depends on it.
  i.IdsProduit = {mot, mot + QStringLiteral("_win64"), mot + QStringLiteral("_osx64")};
  i.MeilleurIdProduit = mot;
  return i;
}
