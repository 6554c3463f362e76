// One parameter file (".xcfg"): the whole document in memory, guarded between processes by a
// named mutex derived from the file's full name, saved only when unchanged on disk (when the
// owner asked to hear of such changes), moved aside when its content is not a parameter file.
#pragma once
#include <map>
#include <memory>
#include <optional>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "platform/base/DateTime.h"
#include "platform/systeme/EtatFichier.h"

class QLocale;
class TMutexNomme;
class TSurveillantModificationFichier;
struct IServiceVelmo;

class TPersistanceParametresApplicatif : public TObjetInterfacable,
                                         public IPersistanceParametresApplicatifPartages {
  INTERFACES_OBJET(TPersistanceParametresApplicatif, TObjetInterfacable,
                   IPersistanceParametresApplicatifPartages);

 public:
  // AFichier: a file; a folder (ending with "/") holding "<program name>.xcfg"; empty: the
  // program's full path with the extension ".xcfg". Loads the file (see Charger).
  TPersistanceParametresApplicatif(
      const QString &AFichier, const QString &AVersion,
      const ComPtr<IObservateurPersistanceParametresApplicatif> &AObservateur);
  ~TPersistanceParametresApplicatif() override;

  // The version written is the registered application information's, its numbers joined by ".".
  static ComPtr<IPersistanceParametresApplicatif> CreateVersionApplication(
      const QString &AFichier,
      const ComPtr<IObservateurPersistanceParametresApplicatif> &AObservateur);
  // "config.xcfg" in the application folder of that level (created, with the country level).
  static ComPtr<IPersistanceParametresApplicatif> CreateDansDossierSpecial(
      const ComPtr<IDossierSpecial> &ADossierSpecial,
      const ComPtr<IObservateurPersistanceParametresApplicatif> &AObservateur,
      const QString &ASousChemin, TypeNiveauDossierSpecial ANiveau);

  TDomDocument GetDocument() override;
  TypeVersion GetVersionFichier() override;
  bool FichierCorrompuExiste() override { return FFichierCorrompuExiste; }
  bool Sauver() override;
  void Charger() override;
  TDomNode GetRacine() override;
  bool GetNoeud(const QString &AXPath, TDomNode &ANoeud, int &AVersion,
                bool &ADepuisModele) override;
  void AjouterNoeud(const QString &ANom, int AVersion, TDomNode &ANoeud, bool ARemplacer) override;
  void Reinitialiser(bool ASauvegarder) override;
  void SupprimerFichierCorrompu() override;
  TypeNiveauDossierSpecial GetNiveau() override { return FNiveau; }
  ComPtr<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() override {
    return FTraitementModifExterne;
  }
  void SetTraitementModifExterne(
      const ComPtr<ITraitementModifExternePersistanceApplicatif> &ATraitement) override {
    FTraitementModifExterne = ATraitement;
  }
  bool GetSurveillance() override { return static_cast<bool>(FSurveillant); }
  void SetSurveillance(bool AActif) override;
  void VerifierModificationExterne() override;

  TLectureSansDocument LireElementSansDocument(QStringView ANom,
                                               TAttributsXml &AAttributs) override;

  const QString &GetNomFichier() const { return FNomFichier; }
  // False while the document is the empty one of an absent file, not built yet: its root holds
  // nothing to read. Every operation that needs the document builds it (a sound file's document,
  // kept as its bytes until then, counts as built: it has something to read).
  bool DocumentConstruit() const { return FDocument || !FOctetsDifferes.isNull(); }
  // "config.xcfg" gives "config.corrompu.xcfg"; the error text is that name + ".txt".
  static QString NomFichierCorrompu(const QString &AFichier);
  // "<folder>/config_2024_01_24_15_07.xcfg" for a copy made at that local time.
  static QString NomFichierSauvegarde(const QString &AFichier, TDateTime AMoment);
  // "Global\" + the 32 upper-case hexadecimal digits of the MD5 of the lower-cased full name.
  static QString NomMutex(const QString &AFichier);

 private:
  TDomDocument DocumentVide() const;
  // Builds the document left to build: a sound file's from its kept bytes, an absent file's empty.
  void ConstruireDocument();
  bool FichierModifieSurDisque();
  // Moves aside the damaged file that a load could not move (under the mutex); false while it
  // still cannot be moved. True at once when there is none, or when the file changed since.
  bool DeplacerFichierEndommageRestant();

  // A damaged file that could not be moved aside: its state when found and the error.
  struct TEndommageEnPlace {
    TEtatFichier Etat;
    QString Message;
  };

  ComPtr<IObservateurPersistanceParametresApplicatif> FObservateur;
  TypeNiveauDossierSpecial FNiveau = NDS_AppliVersionnee;
  // Null until something needs the document: building one, even empty, loads the XML library,
  // which a start that reads a few values before its first window would pay for nothing.
  TDomDocument FDocument;
  // While the document is not built: the bytes of a file that the reading without document
  // vouched for (a parameter file, root and all), read under the lock with FDateFichier; null
  // for an absent file.
  QByteArray FOctetsDifferes;
  TDomDocument FDocumentModele;
  bool FDocumentModeleDemande = false;
  QString FNomFichier;
  QString FVersion;
  std::unique_ptr<TMutexNomme> FMutex;
  ComPtr<ITraitementModifExternePersistanceApplicatif> FTraitementModifExterne;
  ComPtr<IServiceVelmo> FSurveillant;
  TSurveillantModificationFichier *FSurveillantObjet = nullptr;
  TEtatFichier FDateFichier;
  bool FFichierCorrompuExiste = false;
  std::optional<TEndommageEnPlace> FEndommageEnPlace;
};

// The list of the application's parameter files, one per folder level.
class TListePersistanceParametresApplicatif : public TObjetInterfacable,
                                              public IListePersistanceParametresApplicatif {
  INTERFACES_OBJET(TListePersistanceParametresApplicatif, TObjetInterfacable,
                   IListePersistanceParametresApplicatif);

 public:
  TListePersistanceParametresApplicatif() : TObjetInterfacable(true) {}
  bool TryGetPersistance(TypeNiveauDossierSpecial ANiveau,
                         ComPtr<IPersistanceParametresApplicatif> &APersistance) override;
  void AjouterPersistance(const ComPtr<IPersistanceParametresApplicatif> &APersistance) override;

 private:
  std::map<TypeNiveauDossierSpecial, ComPtr<IPersistanceParametresApplicatif>> FPersistances;
};

// The lower case of a text as the locale gives it (the settings lock's name): an ASCII text
// outside the Turkic locales is lowered without the locale's case mapping, to the same result.
QString MinusculesSelonLocale(const QString &ATexte, const QLocale &ALocale);
