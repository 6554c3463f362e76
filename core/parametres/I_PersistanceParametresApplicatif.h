// Parameter files (".xcfg"): XML documents kept in memory, shared between the processes of the
// machine, saved only when nobody changed them on disk since they were read.
#pragma once
#include <QString>

#include "core/donnees/Version.h"
#include "core/parametres/LectureSansDocument.h"
#include "core/systeme/I_DossiersApplication.h"
#include "platform/base/Interface.h"
#include "platform/xml/Dom.h"

struct IPersistanceParametresApplicatif;

// Told when the file changed on disk: at a save that was refused because of it (AAuMomentDeSauver),
// or when the watcher saw it. The owner reloads, merges and saves again.
struct ITraitementModifExternePersistanceApplicatif : IInterface {
  DECLARE_IID(IInterface, "{B2B39174-D995-49C5-A17D-9C3D134F5C90}");
  virtual void Traiter(const ComPtr<IPersistanceParametresApplicatif> &APersistance,
                       bool AAuMomentDeSauver) = 0;
};

// The optional observer of a parameter file.
struct IObservateurPersistanceParametresApplicatif : IInterface {
  DECLARE_IID(IInterface, "{3E0C7A52-9B14-4C0F-8D6E-2F5B1A7C9E41}");
  // After each successful save.
  virtual void DocumentSauve(const TDomDocument &ADocument) = 0;
  // Asked once, when a section is missing from the file: a document whose root holds the
  // default sections (nil when there is none).
  virtual TDomDocument DocumentModele() = 0;
};

struct IPersistanceParametresApplicatif : IInterface {
  DECLARE_IID(IInterface, "{82CD5F7D-0452-4735-A581-B3FB0563599B}");
  virtual TDomDocument GetDocument() = 0;
  // VERSION of the root split on "."; a non-number raises EConvertError.
  virtual TypeVersion GetVersionFichier() = 0;
  virtual bool FichierCorrompuExiste() = 0;
  // True when the file was written. Never raises. A damaged file that the load could not move
  // aside is moved now; while it still cannot be, nothing is written (false).
  virtual bool Sauver() = 0;
  // Re-reads the file. A file whose content is not a parameter file is moved aside under its
  // corrupted-copy name (when that fails, it stays, FichierCorrompuExiste tells whether an
  // older copy is left, and saves wait until it can be moved); a file that exists but cannot
  // be read (rights, a writer holding it) is left alone, the document in memory is kept and
  // EFOpenError is raised.
  virtual void Charger() = 0;
  virtual TDomNode GetRacine() = 0;
  // The root's first child element ANom read from the file's bytes while the document is not
  // built (core/parametres/LectureSansDocument.h): Trouve with its attributes, Absent (also for
  // an absent file's empty root), or Incertain when the document must answer (built already, or
  // a file that reading does not vouch for). Never builds it, so never loads the XML library.
  virtual TLectureSansDocument LireElementSansDocument(QStringView ANom,
                                                       TAttributsXml &AAttributs) = 0;
  virtual bool GetNoeud(const QString &AXPath, TDomNode &ANoeud, int &AVersion,
                        bool &ADepuisModele) = 0;
  virtual void AjouterNoeud(const QString &ANom, int AVersion, TDomNode &ANoeud,
                            bool ARemplacer) = 0;
  virtual void Reinitialiser(bool ASauvegarder) = 0;
  virtual void SupprimerFichierCorrompu() = 0;
  virtual TypeNiveauDossierSpecial GetNiveau() = 0;
  virtual ComPtr<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() = 0;
  virtual void SetTraitementModifExterne(
      const ComPtr<ITraitementModifExternePersistanceApplicatif> &ATraitement) = 0;
  virtual bool GetSurveillance() = 0;
  virtual void SetSurveillance(bool AActif) = 0;
  virtual void VerifierModificationExterne() = 0;
};

// The shared parameter file of the application kinds: the same operations under another name.
struct IPersistanceParametresApplicatifPartages : IPersistanceParametresApplicatif {
  DECLARE_IID(IPersistanceParametresApplicatif, "{76CCBBE6-85EA-4B28-BD3C-FD9754753B9A}");
};

// The parameter files of the application, one per folder level.
struct IListePersistanceParametresApplicatif : IInterface {
  DECLARE_IID(IInterface, "{B2EA519B-0992-4FCB-A983-1B7EDE147D27}");
  virtual bool TryGetPersistance(TypeNiveauDossierSpecial ANiveau,
                                 ComPtr<IPersistanceParametresApplicatif> &APersistance) = 0;
  // Raises EListError "Doublons non autorisés" for a second file of the same level.
  virtual void AjouterPersistance(const ComPtr<IPersistanceParametresApplicatif> &APersistance) = 0;
};
