/*
 * Gives the update service's types their run-time descriptions: the names of the option values, of
 * the record's fields and of the interfaces' methods and parameters, with pfConst or pfOut where a
 * parameter is passed that way. The registration function at the end then makes the four
 * interfaces known, and has to run before proxies or published services are built from them. The
 * method lists follow the order of the header's declarations and of its invocable lists, so a
 * change to an interface touches all three places.
 */
#include "updateclient/protocole/IntfSvcMaj.h"

#include "serialisation/invocateurs/InterfacesGenerees.h"

RTTI_DECRIRE_TYPE(TypeOptionSvcMaj, t) {
  // The names carry no values, so each one is tied to its enumerator by position: a new option has
  // to take the same place here as in the enumeration.
  DecrireEnumeration<TypeOptionSvcMaj>(
      t, "TypeOptionSvcMaj", {"osmMajAutomatique", "osmMajHeureFixe", "osmDerniereVersion"});
}

RTTI_DECRIRE_TYPE(TypeInfoMajSvcMaj, t) {
  using R = TypeInfoMajSvcMaj;
  // A field of the record that is left out of this chain still compiles and still counts in
  // operator==, but it has no description.
  DecrireRecord<R>(t, "TypeInfoMajSvcMaj")
      .Champ("IdProcessus", &R::IdProcessus)
      .Champ("NomProduit", &R::NomProduit)
      .Champ("NomComposant", &R::NomComposant)
      .Champ("PaysDistrib", &R::PaysDistrib)
      .Champ("NomCommercial", &R::NomCommercial)
      .Champ("NomExecutable", &R::NomExecutable)
      .Champ("LigneDeCommande", &R::LigneDeCommande)
      .Champ("CheminDemarrage", &R::CheminDemarrage)
      .Champ("NomServiceNT", &R::NomServiceNT)
      .Champ("Version", &R::Version)
      .Champ("OptionsMaj", &R::OptionsMaj)
      .Champ("HeureMaj", &R::HeureMaj);
}

RTTI_DECRIRE_TYPE(INotifClientSvcMaj, t) {
  using I = INotifClientSvcMaj;
  // An empty brace pair after a name means no flag, the parameter being passed by value; an empty
  // list in place of the parameters means the method takes none.
  DecrireInterface<I>(t, "INotifClientSvcMaj")
      .Methode("PretAServir", &I::PretAServir, {})
      .Methode("NouvelleVersionDisponible", &I::NouvelleVersionDisponible,
               {{"AVersion", {pfConst}}})
      .Methode("ProgressionTelechargement", &I::ProgressionTelechargement,
               {{"ATelecharge", {}}, {"ATailleTotale", {}}});
}

RTTI_DECRIRE_TYPE(IServiceClientSvcMaj, t) {
  using I = IServiceClientSvcMaj;
  DecrireInterface<I>(t, "IServiceClientSvcMaj")
      .Methode("GetInfoMaj", &I::GetInfoMaj, {})
      .Methode("ArretPossiblePourMaj", &I::ArretPossiblePourMaj, {{"ARaisonRefus", {pfOut}}})
      .Methode("ArretPourMaj", &I::ArretPourMaj, {{"ARelancer", {pfOut}}});
}

RTTI_DECRIRE_TYPE(IServiceSvcMaj, t) {
  using I = IServiceSvcMaj;
  // A member pointer does not carry parameter names or the sense of a reference, so both are
  // written by hand. AVersion shows the difference: pfConst where the caller supplies it, pfOut
  // where the two ChercherDerniereVersion methods fill it in.
  DecrireInterface<I>(t, "IServiceSvcMaj")
      .Methode("ChangerOptionsMaj", &I::ChangerOptionsMaj,
               {{"AIdProcessus", {}}, {"AOptionsMaj", {pfConst}}, {"AHeureMaj", {}}})
      .Methode("ChercherDerniereVersion", &I::ChercherDerniereVersion,
               {{"AIdProcessus", {}}, {"AForcerInterrogation", {}}, {"AVersion", {pfOut}}})
      .Methode("VersionDisponible", &I::VersionDisponible,
               {{"AIdProcessus", {}}, {"AVersion", {pfConst}}})
      .Methode("TelechargerVersion", &I::TelechargerVersion,
               {{"AIdProcessus", {}}, {"AVersion", {pfConst}}})
      .Methode("NombreAutresClientsDeMemeExecutable", &I::NombreAutresClientsDeMemeExecutable,
               {{"AIdProcessus", {}}})
      .Methode("InstallerVersion", &I::InstallerVersion,
               {{"AIdProcessus", {}}, {"AVersion", {pfConst}}})
      .Methode("ValiderParametresWinhttp", &I::ValiderParametresWinhttp, {})
      .Methode("ServiceTelechargementAccessible", &I::ServiceTelechargementAccessible, {})
      .Methode("DroitDEcrireDans", &I::DroitDEcrireDans, {{"ACheminUnc", {pfConst}}})
      .Methode("GetJournal", &I::GetJournal, {{"ACategories", {pfConst}}, {"AIndiceJournal", {}}})
      .Methode("InstallerVersionAEchoue", &I::InstallerVersionAEchoue,
               {{"AIdProcessus", {}}, {"AVersion", {pfConst}}, {"AIntervalle", {}}})
      .Methode("ChercherDerniereVersionEx", &I::ChercherDerniereVersionEx,
               {{"AIdProcessus", {}}, {"AForcerInterrogation", {}}, {"AVersion", {pfOut}}});
}

RTTI_DECRIRE_TYPE(IServiceSvcMajMajeure, t) {
  using I = IServiceSvcMajMajeure;
  DecrireInterface<I>(t, "IServiceSvcMajMajeure")
      .Methode("LaVersionEstInstallee", &I::LaVersionEstInstallee,
               {{"AIDsProduit", {pfConst}},
                {"AMeilleurIDProduit", {pfConst}},
                {"AIDComposante", {pfConst}},
                {"AIDPaysDistribution", {pfConst}},
                {"AVersion", {pfConst}}})
      .Methode("InstallerVersionMajeure", &I::InstallerVersionMajeure,
               {{"AIdProcessus", {}},
                {"AMeilleurIDProduit", {pfConst}},
                {"ANomCommercial", {pfConst}},
                {"AVersion", {pfConst}}});
}

void EnregistrerInterfacesSvcMaj() {
  // The local static runs the lambda once, however often and from whichever thread the function is
  // called. Should a registration raise, the static stays unset and the next call starts again
  // from the first interface.
  static const bool fait = [] {
    EnregistrerInterfaceGeneree<INotifClientSvcMaj>();
    EnregistrerInterfaceGeneree<IServiceClientSvcMaj>();
    EnregistrerInterfaceGeneree<IServiceSvcMaj>();
    EnregistrerInterfaceGeneree<IServiceSvcMajMajeure>();
    return true;
  }();
  (void)fait;
}
