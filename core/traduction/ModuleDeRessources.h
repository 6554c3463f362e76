// Language modules. The translations of the program live in a data file next to it (format in
// docs/translation.md): a version, then one "CHAINES" text per language identifier. Loading one
// gives a counted handle; attaching it makes it the resource instance of every module of the
// process, where the translation dictionary finds it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/donnees/Version.h"
#include "platform/base/ResourceString.h"

class TCustomTraceur;

// "Impossible de lire les informations de version du fichier %s\r\n%s (%d)"
DECLARE_RESOURCESTRING(ModuleDeRessources_RS_LectureVersionImpossible_SSD);

// A language module as loaded: its version and its "CHAINES" texts (UTF-8 bytes) by language,
// in the order of the file.
struct TModuleLangues {
  QString NomFichier;
  TypeVersion Version;
  std::vector<std::pair<uint16_t, QByteArray>> Chaines;

  // The languages that have a "CHAINES" text, in file order.
  std::vector<uint16_t> Langues() const;
  // The text of a language; false when the module has none.
  bool ChercherChaines(uint16_t AIdLangue, QByteArray &AChaines) const;

  // Reads a module from its bytes; false, with the Windows error number in AErreur, when they are
  // not a language module (193) or carry no version (1813).
  static bool Analyser(const QByteArray &AOctets, TModuleLangues &AModule, uint32_t &AErreur);
};

// A loaded module; the module is freed with its last handle.
using TypeHandleModule = std::shared_ptr<const TModuleLangues>;

// Loads the file as a data file; nullptr, with the last error set, when it cannot be read or is
// not a language module.
TypeHandleModule ChargerModuleLangues(const QString &ANomFichier);
// The version of a module file; raises Exception
// ModuleDeRessources_RS_LectureVersionImpossible_SSD when it cannot be read.
TypeVersion VersionModuleLangues(const QString &ANomFichier);

// The full file name of the running program.
QString NomFichierProgramme();

// The modules of the process as the resource lookups know them. Here the program is the only
// module: its resource instance is the attached language module, or none (the program itself).
// Asked first, the program's resource instance is resolved once through
// LoadResourceModuleModifiee (which loads and attaches the language module).
TypeHandleModule InstanceRessourcesProgramme();
// Makes the module the resource instance of every module of the process.
void AttacherInstanceRessources(const TypeHandleModule &AModule);
// The resource instance of the module of that full file name (exact comparison), nullptr when
// none matches or none is attached.
TypeHandleModule InstanceRessourcesDuModule(const QString &ANomModule);

class TModuleDeRessources {
 public:
  TModuleDeRessources(const QString &ANomFichier, TCustomTraceur *ATraceur);
  ~TModuleDeRessources();
  TModuleDeRessources(const TModuleDeRessources &) = delete;
  TModuleDeRessources &operator=(const TModuleDeRessources &) = delete;

  const QString &NomFichier() const { return FNomFichier; }
  // Loads the file when no handle is held and returns the held handle (nullptr when it cannot be
  // loaded). A caller that becomes the owner takes the handle away: the next call loads again.
  TypeHandleModule Handle(bool AAppelantProprietaire);
  // Traces "Chargement de " and the file, then gives every module a handle of its own.
  void AttacherATousLesModules();
  // Brings the file up to date from the base address; the HTTP layer provides the transfer
  // (SetMiseAJourModuleDeRessources). Without one, nothing is updated and the result is false.
  bool MettreAJour(const QString &AAdresseBase);

 private:
  QString FNomFichier;
  TCustomTraceur *FTraceur;
  TypeHandleModule FDernierHandle;
};

// The update of a module file over HTTP (module file, base address, tracer) -> up to date.
using TypeMiseAJourModuleDeRessources = std::function<bool(
    const QString &ANomFichier, const QString &AAdresseBase, TCustomTraceur *ATraceur)>;
void SetMiseAJourModuleDeRessources(TypeMiseAJourModuleDeRessources AMiseAJour);
