/*
 * Fills column descriptors and hands them to a grid. A descriptor gets its grid from a skinned
 * list, given directly or found in the objects bag, and can take its titles, width and flags from
 * a display utility found in the interfaces bag. The bags must be read before
 * RemplirDepuisUtilitaire, which does nothing without that utility.
 */
#include "listgrid/skinliste/QvInfoColonneClientGraphique.h"
#include "listgrid/grille/liste/ColonnesGrille.h"

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

TClass ClasseQvSkinListe() {
  static const TClass classe = EnregistrerClasse<TQvSkinListe>("TQvSkinListe");
  return classe;
}

void TQvInfoColonneClientGraphique::RecupererObjets(const TObjetsParClasse &AObjets) {
  TAbstractInfoColonne::RecupererObjets(AObjets);
  // A grid set beforehand, as InscrireDans does, wins over the bag's.
  if (KaldaStringList) return;
  const auto i = AObjets.find(ClasseQvSkinListe());
  if (i != AObjets.end() && i->second)
    KaldaStringList = static_cast<TQvSkinListe *>(i->second)->GetGrille();
}

void TQvInfoColonneClientGraphique::RecupererInterfaces(const TInterfacesParIID &AInterfaces) {
  if (AInterfaces.empty()) return;
  const auto i = AInterfaces.find(IUtilitaireAffichageColonneStr::IID);
  if (i == AInterfaces.end() || !i->second) return;
  ComPtr<IUtilitaireAffichageColonneStr> u;
  if (Supports(i->second, u)) FUtilColStr = u;
}

void TQvInfoColonneClientGraphique::RemplirDepuisUtilitaire() {
  if (!FUtilColStr) return;
  IUtilitaireAffichageColonneStr &u = *FUtilColStr;
  TitreLong = u.GetTitreLong(Nom);
  TitreCourt = u.GetTitreCourt(Nom);
  Largeur = FLargeurDefautDPI96 = u.GetLargeur(Nom);
  FDefaultHintCelluleTitre = u.GetHintCelluleTitre(Nom);
  SetEditable(u.GetEditable(Nom));
  ToujoursVisible = u.GetToujoursVisible(Nom);
  SetImage(u.GetImageTitre(Nom));
  ChaineLargeurInitialeUC = u.GetChaineLargeurInitiale(Nom);
  // CreateIO starts the column as not allowed; here, finding a utility is what lifts that.
  Autorisee = true;
}

// With a null AListe the bag may still give the descriptor a grid, but the descriptor is not
// registered here.
void TQvInfoColonneClientGraphique::InscrireDans(TQvSkinListe *AListe,
                                                 const TObjetsParClasse &AObjets,
                                                 TQvInfoColonneClientGraphique *AColonne) {
  TVelmoListe *grille = AListe ? AListe->GetGrille() : nullptr;
  AColonne->KaldaStringList = grille;
  AColonne->RecupererObjets(AObjets);
  if (grille) grille->Colonnes().InscrireColonne(AColonne);
}
