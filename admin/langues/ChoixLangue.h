// The choice of the language the program runs in: a small modal form that lists the languages of
// the program's language configuration with the one it runs in now selected, and records the
// choice for the next start (the running language does not change). The choice is an integer
// value named by the program's full file name under "\Software\Velmo\Locales" of the user's hive,
// where the start-up language is read (core/traduction/ChangementDeLangue.h). Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "controls/fiches/QvSkinForm.h"
#include "core/traduction/ChangementDeLangue.h"
#include "platform/base/ResourceString.h"

class TPanel;
class TQvButton;
class TQvComboBox;
class TQvLabel;

// "Choix de la langue de l'application"
DECLARE_RESOURCESTRING(ChoixLangue_RS_Titre);
// "&Annuler", "&Valider"
DECLARE_RESOURCESTRING(ChoixLangue_RS_Annuler);
DECLARE_RESOURCESTRING(ChoixLangue_RS_Valider);
// "Choisissez la langue dans laquelle vous souhaitez exécuter %s"
DECLARE_RESOURCESTRING(ChoixLangue_RS_Explication_S);
// "La langue \"%s\" sera prise en compte au prochain démarrage de l'application."
DECLARE_RESOURCESTRING(ChoixLangue_RS_PriseEnCompte_S);
// "La langue \"%s\" n'a pas pu être enregistrée : %s"
DECLARE_RESOURCESTRING(ChoixLangue_RS_EnregistrementImpossible_SS);

// One language of the list.
class TDefinitionLangue {
 public:
  explicit TDefinitionLangue(const TypeDefinitionLangue &ADefinition) : FDefinition(ADefinition) {}
  const TypeDefinitionLangue &GetDefinition() const { return FDefinition; }

 private:
  TypeDefinitionLangue FDefinition;
};

class TFicheChoixLangue : public TQvSkinForm {
 public:
  // The languages of the program's language configuration (DefinitionsLangues, which raises
  // when the program has none).
  explicit TFicheChoixLangue(TComponent *AOwner);
  // The languages given, in their order; the one marked Actif is selected, and without one
  // "Valider" stays disabled until the user picks a language.
  TFicheChoixLangue(TComponent *AOwner, const TypeDefinitionsLangues &ALangues);

  // The language of the selected item, nullptr when none is.
  const TDefinitionLangue *LangueChoisie() const;
  const QString &GetNomApplication() const { return FNomApplication; }

  TQvLabel *LabelExplication = nullptr;
  TPanel *PanelLangues = nullptr;
  TQvComboBox *CBLangues = nullptr;
  TPanel *PanelBoutons = nullptr;
  TQvButton *BtnAnnuler = nullptr;
  TQvButton *BtnValider = nullptr;

 private:
  void CBLanguesChange();
  // Records the selected language for the next start and says so; a user hive that cannot be
  // written says that instead, and nothing is recorded.
  void BtnValiderClick();

  QString FNomApplication;
  // The list's languages, each item of CBLangues pointing at its own.
  std::vector<std::unique_ptr<TDefinitionLangue>> FLangues;
};

// Creates the form without owner, shows it modally and frees it. Turns the main loop.
void AfficherChoixLangue();
