// The choice of the user-interface language at start-up and the language module of the program.
//
// "<program>.lng" (an INI text in UTF-8 next to the program) names the module and its languages;
// the start-up language comes from the switch "Locale", else the registry value named with the
// program's full file name under \Software\Velmo\Locales (user, then machine), else the module's
// "LangueParDefaut". The module is then checked and attached, so that the translation dictionary
// finds it.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include <QString>

#include "core/traduction/LanguesPreferees.h"
#include "platform/base/ResourceString.h"

class TCustomTraceur;

// "Module de ressource introuvable"
DECLARE_RESOURCESTRING(ChangementDeLangue_RS_ModuleIntrouvable);
// "La dll de ressources n'est pas dans la bonne version (%s au lieu de %s)."
DECLARE_RESOURCESTRING(ChangementDeLangue_RS_MauvaiseVersion_SS);

struct TypeDefinitionLangue {
  uint16_t IdLangue = 0;
  uint16_t IdLangueNeutre = 0;
  bool SeuleLangueDeCetteLangueNeutre = false;
  QString Description;
  bool Actif = false;
};
using TypeDefinitionsLangues = std::vector<TypeDefinitionLangue>;

class TChangementDeLangue {
 public:
  // Reads "<program>.lng" of the program (its folder by the program-folder rule) and sets the
  // start-up language. Raises ChangementDeLangue_RS_ModuleIntrouvable when no "Module_" section
  // gives a module.
  explicit TChangementDeLangue(const QString &ANomProgramme = QString());

  // Checks the module's version, loads it and attaches it to every module of the process; false
  // when it is of the wrong version or cannot be loaded. An unreadable version raises.
  bool ChargerModuleDeRessources(TCustomTraceur *ATraceur);

  const QString &NomFichierDll() const { return FNomFichierDll; }
  const QString &CheminMiseAJour() const { return FCheminMiseAJour; }
  // The languages with their native names, named at the first call (any thread).
  const TypeDefinitionsLangues &DefinitionsLangues() const;
  // The start-up language (0 when none was chosen).
  uint16_t LangueDemarrage() const { return FLangueDemarrage; }

 private:
  QString FNomProgramme;
  QString FNomFichierDll;
  QString FCheminMiseAJour;
  mutable TypeDefinitionsLangues FDefinitionsLangues;
  mutable std::once_flag FNommees;
  uint16_t FLangueDemarrage = 0;
  bool FSansMiseAJourDll = false;
};

// The process's object, created on first use (a failed creation is tried again next time).
bool ChargerModuleDeRessourcesGlobal(TCustomTraceur *ATraceur);
TypeDefinitionsLangues DefinitionsLangues();
// Frees the process's object (with the translation dictionary, at the end of the process).
void LibererChangementDeLangue();

// The chosen language of a program under \Software\Velmo\Locales, value named ANom.
void EcrireLangueDansRegistre(bool AMachine, const QString &ANom, uint16_t ALangue);
bool LireLangueDuRegistre(bool AMachine, const QString &ANom, uint16_t &ALangue);

// The definitions of the languages of a "Langues" value (decimal identifiers separated by commas,
// a backslash making the next character literal), the start-up language marked active.
TypeDefinitionsLangues DefinirLangues(const QString &ALangues, uint16_t ALangueDemarrage);
