// The skin service: at construction it activates the program's style (light "THEME_QV", dark
// "THEME_QVSOMBRE", both compiled-in "VCLSTYLE" resources, or a style file) as the library
// options say, then serves skin data 0 and 1, the colour-set lists A (the predefined sets under
// their translated names) and B (sets of its own), and the sets registered under keys 0 (set A3)
// and 1 (the neutral set). Both lists are sorted by name with the user locale's case-sensitive
// comparison, so a set's position follows the language; A6 and B3 are reached by name below,
// never by position. Main thread only.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/skin/I_GestionSkin.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ResourceString.h"

class TGestionnaireInvocateursMultiples;
template <class T>
struct IInvocateurMultiple;

// List B's names.
DECLARE_RESOURCESTRING(ImplGestionSkin_RS_CouleurGrenat);
DECLARE_RESOURCESTRING(ImplGestionSkin_RS_CouleurAbricot);
DECLARE_RESOURCESTRING(ImplGestionSkin_RS_CouleurSaphir);
DECLARE_RESOURCESTRING(ImplGestionSkin_RS_CouleurSarcelle);
DECLARE_RESOURCESTRING(ImplGestionSkin_RS_CouleurJade);
DECLARE_RESOURCESTRING(ImplGestionSkin_RS_CouleurAmethyste);

// Set A3, the set of key 0.
extern const TJeuxCouleurs JeuCouleursA3;
// Set A6, whose dark colour is the message boxes' title colour.
extern const TJeuxCouleurs JeuCouleursA6;
// Set B3, the answer of GetJeuCouleursB beyond the list.
extern const TJeuxCouleurs JeuCouleursB3;
// The lists in the order their sets are added (before sorting).
const std::vector<TJeuxCouleurs> &JeuxCouleursListeA();
const std::vector<TJeuxCouleurs> &JeuxCouleursListeB();

// The names of the program's two styles (the "nom" of their resources).
inline const QString NomStyleClair = QStringLiteral("Velmo clair");
inline const QString NomStyleSombre = QStringLiteral("Velmo sombre");

class TGestionSkin : public TObjetInterfacable, public IGestionSkin {
  INTERFACES_OBJET(TGestionSkin, TObjetInterfacable, IGestionSkin);

 public:
  // ASource: where the colour-set change event comes from, nil for none (a new set then goes
  // to skin data 1). A style that cannot be loaded raises the style manager's error.
  explicit TGestionSkin(TGestionnaireInvocateursMultiples *ASource = nullptr);
  ~TGestionSkin() override;

  TQvSkinData *GetSkinData(int32_t ASkin) override;
  void AppliquerSkin(TComponent *AComposant, int32_t ASkin) override;
  TJeuxCouleurs GetJeuCouleursSkin(int32_t ASkin) override;
  TJeuxCouleurs GetJeuCouleurs(int32_t ACle) override;
  void SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs &AJeu) override;
  int32_t GetNbJeuxCouleursA() override { return static_cast<int32_t>(FJeuxA.size()); }
  QString GetNomJeuCouleursA(int32_t APosition) override;
  bool ChercherJeuCouleursA(const QString &ANom, TJeuxCouleurs &AJeu) override;
  TJeuxCouleurs GetJeuCouleursA(int32_t APosition) override;
  int32_t GetNbJeuxCouleursB() override { return static_cast<int32_t>(FJeuxB.size()); }
  QString GetNomJeuCouleursB(int32_t APosition) override;
  bool ChercherJeuCouleursB(const QString &ANom, TJeuxCouleurs &AJeu) override;
  TJeuxCouleurs GetJeuCouleursB(int32_t APosition) override;
  TJeuxCouleurs GetJeuCouleursCourant() override { return FJeuCourant; }
  void SetJeuCouleursCourant(const TJeuxCouleurs &AJeu) override { FJeuCourant = AJeu; }

  // Replaces the skin data of a number (the former one is freed): neutral colours, the list
  // grown as needed.
  void SetSkinData(int32_t ASkin, std::unique_ptr<TQvSkinData> ASkinData);

 private:
  void SurJeuCouleursFenetreChange(const TJeuxCouleurs &AJeu);
  // Puts both lists in name order, once.
  void TrierJeux();

  TJeuxCouleurs FJeuCourant;
  std::vector<std::unique_ptr<TQvSkinData>> FSkinDatas;
  std::vector<TJeuxCouleurs> FJeuxA;
  std::vector<TJeuxCouleurs> FJeuxB;
  std::once_flag FJeuxTries;
  std::map<int32_t, TJeuxCouleurs> FJeuxParCle;
  ComPtr<IInvocateurMultiple<TJeuCouleursFenetreChangeEvent>> FInvocateur;
};

// Activates the style the library options ask for (nothing when themes are off): the style
// file when loading from a file is set, else the dark or the light resource. A style already
// loaded is made active again. Raises ECustomStyleException or EResNotFound when it cannot be
// loaded.
void ActiverStyleProgramme();
