// The base of the column descriptors that application screens derive to draw and edit their own
// cells: built against a skinned list, or from the bags of shared objects and interfaces handed
// down by the screen that creates them, so that a descendant finds its list, its frame or its
// services without extra constructor arguments. It draws nothing itself.
#pragma once
#include <unordered_map>

#include <QString>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "platform/base/Guid.h"
#include "platform/base/Interface.h"
#include "platform/rtti/Classe.h"

class TGraphic;
class TQvSkinListe;
class TVelmoListe;

// A column-display utility that describes columns by name.
struct IUtilitaireAffichageColonneStr : IInterface {
  DECLARE_IID(IInterface, "{6F0C2B9A-41D7-4E38-A5B2-7C9E13D0F462}");
  virtual QString GetTitreLong(const QString &ANom) = 0;
  virtual QString GetTitreCourt(const QString &ANom) = 0;
  // Not owned.
  virtual TGraphic *GetImageTitre(const QString &ANom) = 0;
  virtual int GetLargeur(const QString &ANom) = 0;
  // The sample text whose width is the column's initial width; empty: none.
  virtual QString GetChaineLargeurInitiale(const QString &ANom) = 0;
  virtual QString GetHintCelluleTitre(const QString &ANom) = 0;
  virtual bool GetToujoursVisible(const QString &ANom) = 0;
  virtual bool GetEditable(const QString &ANom) = 0;
};

// The interfaces bag: one interface per identifier.
using TInterfacesParIID = std::unordered_map<TGUID, ComPtr<IInterface>>;

// The class under which a skinned list goes into an objects bag (registered on first use).
TClass ClasseQvSkinListe();

class TQvInfoColonneClientGraphique : public TAbstractInfoColonne {
 public:
  // The builders stand for the class's virtual constructors: T, this class or a descendant
  // with the same constructors, is built, then asked for its objects (its RecupererObjets runs
  // as T's). Those of CreateNom, CreateTitre and CreateNbChr belong to the list's grid at once;
  // those of CreateUtil and CreateIO are handed to a grid by their creator.
  template <class T = TQvInfoColonneClientGraphique>
  static T *CreateNom(TQvSkinListe *AListe, const TObjetsParClasse &AObjets, const QString &ANom,
                      int ALargeur, const QString &ADefaultHintCelluleTitre) {
    return Inscrire(AListe, AObjets, new T(ANom, ALargeur, ADefaultHintCelluleTitre));
  }
  template <class T = TQvInfoColonneClientGraphique>
  static T *CreateTitre(TQvSkinListe *AListe, const TObjetsParClasse &AObjets, const QString &ANom,
                        const QString &ATitreCourt, const QString &ATitreLong, int ALargeur,
                        const QString &ADefaultHintCelluleTitre, bool AToujoursVisible,
                        TGraphic *AImage) {
    return Inscrire(AListe, AObjets,
                    new T(ANom, ATitreCourt, ATitreLong, ALargeur, ADefaultHintCelluleTitre,
                          AToujoursVisible, AImage));
  }
  template <class T = TQvInfoColonneClientGraphique>
  static T *CreateNbChr(TQvSkinListe *AListe, const TObjetsParClasse &AObjets, const QString &ANom,
                        const QString &ATitreCourt, const QString &ATitreLong,
                        const QString &ADefaultHintCelluleTitre, int ANombreDefaultChar,
                        bool AToujoursVisible, TGraphic *AImage) {
    return Inscrire(AListe, AObjets,
                    new T(ANom, ATitreCourt, ATitreLong, TNombreCaracteres{ANombreDefaultChar},
                          ADefaultHintCelluleTitre, AToujoursVisible, AImage));
  }
  // Everything asked of AUtilitaireColonne for ANom.
  template <class T = TQvInfoColonneClientGraphique>
  static T *CreateUtil(TVelmoListe *AListe, const QString &ANom,
                       IUtilitaireAffichageColonneStr *AUtilitaireColonne,
                       const TObjetsParClasse &AObjets) {
    IUtilitaireAffichageColonneStr &u = *AUtilitaireColonne;
    T *c = new T(ANom, u.GetTitreCourt(ANom), u.GetTitreLong(ANom), u.GetLargeur(ANom),
                 u.GetHintCelluleTitre(ANom), u.GetToujoursVisible(ANom), u.GetImageTitre(ANom));
    c->KaldaStringList = AListe;
    c->ChaineLargeurInitialeUC = u.GetChaineLargeurInitiale(ANom);
    c->RecupererObjets(AObjets);
    return c;
  }
  // Only a name and the inherited defaults (not allowed, not editable), filled from the
  // column-display utility when the interfaces bag holds one.
  template <class T = TQvInfoColonneClientGraphique>
  static T *CreateIO(const QString &ANom, const TObjetsParClasse &AObjets,
                     const TInterfacesParIID &AInterfaces) {
    T *c = new T(ANom, 0, QString());
    c->Autorisee = false;
    c->SetEditable(false);
    c->RecupererObjets(AObjets);
    c->RecupererInterfaces(AInterfaces);
    c->RemplirDepuisUtilitaire();
    return c;
  }

  // The grid of the skinned list of the bag, when the descriptor has none yet.
  void RecupererObjets(const TObjetsParClasse &AObjets) override;
  // The column-display utility of the bag, when it holds one.
  virtual void RecupererInterfaces(const TInterfacesParIID &AInterfaces);
  IUtilitaireAffichageColonneStr *GetUtilColStr() const { return FUtilColStr.get(); }

  // The base's constructors; a descendant keeps them (using) for the builders above.
  template <typename... TArgs>
  explicit TQvInfoColonneClientGraphique(TArgs &&...AArgs)
      : TAbstractInfoColonne(std::forward<TArgs>(AArgs)...) {}

 protected:
  ComPtr<IUtilitaireAffichageColonneStr> FUtilColStr;

 private:
  void RemplirDepuisUtilitaire();
  // The list's grid, the objects, then the grid takes the descriptor over.
  static void InscrireDans(TQvSkinListe *AListe, const TObjetsParClasse &AObjets,
                           TQvInfoColonneClientGraphique *AColonne);
  template <class T>
  static T *Inscrire(TQvSkinListe *AListe, const TObjetsParClasse &AObjets, T *AColonne) {
    InscrireDans(AListe, AObjets, AColonne);
    return AColonne;
  }
};
