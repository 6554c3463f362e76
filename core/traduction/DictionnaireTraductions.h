// The translation dictionary: every resource string of the program in each language of the
// language module, answered in the user's preferred language.
//
// Its content comes from the resource strings the program declares (name, identifier and French
// text) and from the "CHAINES" texts of the language module, one per language:
//
//   <chaine numero="12" cle="Unite_RS_Nom">Text</chaine>
//   <chaine numero="13" cle="Unite_RS_Vide"/>
//
// The process-wide dictionary is created by the main thread on its first request and lives until
// the late class finalisation; a thread that asks before it exists gets no dictionary, and the
// resource strings then keep their built-in French text.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/objets/ClasseFinalisable.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/traduction/LanguesPreferees.h"
#include "core/traduction/ModuleDeRessources.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ResourceString.h"

class TCustomTraceur;

// "Installation incorrecte : impossible de charger le module de ressources."
DECLARE_RESOURCESTRING(DictionnaireTraductions_RS_InstallationIncorrecte);
// "La clé de traduction %s est en doublon."
DECLARE_RESOURCESTRING(DictionnaireTraductions_RS_CleEnDoublon_S);

// The development language: French, neutral sublanguage.
constexpr uint16_t IdLangueDeveloppement = 12;

struct IPersonnalisationTraductions : IInterface {
  DECLARE_IID(IInterface, "{A35DF146-8576-4B6C-9356-0EA39E5B0831}");
  // Rewrites the text in place.
  virtual void Personnaliser(QString &ATexte, uint16_t AIdLangue) = 0;
};

struct IDictionnaireTraductions : IInterface {
  DECLARE_IID(IInterface, "{78D992CA-0BA9-4117-9B85-4B7B3A511AAF}");
  virtual TypeIdsLangues GetLangues() = 0;
  // The languages in which texts are given now.
  virtual TypeIdsLangues LanguesEvaluees() = 0;
  // An unknown key gives the empty text and leaves an empty entry behind.
  virtual QString TraductionParCle(const QString &ACle) = 0;
  // The empty text when the identifier is not in the dictionary.
  virtual QString TraductionParRessource(uint32_t AIdRessource) = 0;
  virtual void AppliquerPersonnalisation(
      const ComPtr<IPersonnalisationTraductions> &APersonnalisation, uint16_t AIdLangue) = 0;
  // Both indexes hold at least one entry.
  virtual bool EstCharge() = 0;
};

// One resource string in every language of its dictionary.
class TChaineMultilingue {
 public:
  explicit TChaineMultilingue(size_t ANombreLangues);

  bool GetTraductionDeLangue(size_t AIndice, QString &ATexte) const;
  void SetTraductionDeLangue(size_t AIndice, const QString &ATexte);
  // AIndicesPreferes: the dictionary languages in preference order (indexes), without the
  // single-language case, which the dictionary answers itself.
  QString GetTraduction(const std::vector<int> &AIndicesPreferes, size_t AIndiceParDefaut,
                        bool AAjouterPrefixe) const;
  void PersonnaliserTraductions(IPersonnalisationTraductions *APersonnalisation,
                                size_t AIndiceLangue, uint16_t AIdLangue);
  const QString &GetPrefixe() const { return FPrefixe; }
  void SetPrefixe(const QString &APrefixe) { FPrefixe = APrefixe; }

 private:
  std::vector<QString> FTraductions;
  std::vector<bool> FDefinies;
  std::vector<QString> FTraductionsInit;
  std::vector<bool> FPersonnalisees;
  QString FPrefixe;
};

class TDictionnaireTraductions : public TInterfacedObject, public IDictionnaireTraductions {
  INTERFACES_OBJET(TDictionnaireTraductions, TInterfacedObject, IDictionnaireTraductions);

 public:
  // AModule: the language module (the resource instance of the program). Without one, raises
  // DictionnaireTraductions_RS_InstallationIncorrecte. The tracer, when given, receives the
  // reports of the reading (duplicate keys, texts that differ from the program's).
  explicit TDictionnaireTraductions(const TypeHandleModule &AModule,
                                    std::unique_ptr<TCustomTraceur> ATraceur = nullptr);
  ~TDictionnaireTraductions() override;

  TypeIdsLangues GetLangues() override;
  TypeIdsLangues LanguesEvaluees() override;
  QString TraductionParCle(const QString &ACle) override;
  QString TraductionParRessource(uint32_t AIdRessource) override;
  void AppliquerPersonnalisation(const ComPtr<IPersonnalisationTraductions> &APersonnalisation,
                                 uint16_t AIdLangue) override;
  bool EstCharge() override;

  bool GetLangueDevAjoutee() const { return FLangueDevAjoutee; }
  bool GetAjouterPrefixe() const { return FAjouterPrefixe; }

 private:
  TChaineMultilingue &Entree(const QString &ACle) VELMO_REQUIRES(FSectionCritique);
  // Called by the constructor, before the dictionary is shared; any other caller holds the lock.
  void LireChaines(size_t AIndiceLangue, const QByteArray &AOctets)
      VELMO_REQUIRES(FSectionCritique);
  // Raises DictionnaireTraductions_RS_CleEnDoublon_S when two names would share a key.
  static void VerifierClesProgramme(const QList<const TResourceString *> &AChaines);
  // The entry of a program string, made its identifier's and given its French text when the
  // module has none; the tracer hears how it compares with the module.
  TChaineMultilingue &EntreeProgramme(const TResourceString &ARessource)
      VELMO_REQUIRES(FSectionCritique);
  // Every program string not yet read; once.
  void LireChainesRessource() VELMO_REQUIRES(FSectionCritique);
  QString Traduire(const TChaineMultilingue &AEntree) VELMO_REQUIRES(FSectionCritique);
  const std::vector<int> &IndicesPreferes();
  int IndiceLangue(uint16_t AIdLangue) const;

  TMutexRecursif FSectionCritique;
  std::unique_ptr<TCustomTraceur> FTraceur;
  TypeIdsLangues FLangues;
  bool FLangueDevAjoutee = false;
  size_t FIndiceLangueParDefaut = 0;
  std::unordered_map<QString, std::unique_ptr<TChaineMultilingue>> FDictParCle
      VELMO_GUARDED_BY(FSectionCritique);
  std::unordered_map<uint32_t, TChaineMultilingue *> FDictParIdRessource
      VELMO_GUARDED_BY(FSectionCritique);
  bool FAjouterPrefixe = false;
  bool FChainesProgrammeLues VELMO_GUARDED_BY(FSectionCritique) = false;
  size_t FNombreChainesProgramme VELMO_GUARDED_BY(FSectionCritique) = 0;
  uint64_t FNumero;  // tells this dictionary apart in the per-thread language caches
};

class TSingletonDictionnaireTraductions : public TClasseFinalisable {
 public:
  // The dictionary, or nil: while it is being created, after a failed creation, and on a thread
  // other than the main thread before it exists. The main thread's first call creates it.
  static ComPtr<IDictionnaireTraductions> GetDictionnaire();
  // The same without counting a reference, for the resource-string loader (the dictionary lives
  // until the late finalisation, after every thread of the program has ended).
  static IDictionnaireTraductions *DictionnaireSansReference();
  // Drops the dictionary (late class finalisation); also frees the language-change object.
  static void Finaliser();
};

// The start check of the application: a windowed application without a loaded dictionary raises
// DictionnaireTraductions_RS_InstallationIncorrecte. The application object passes whether it is
// windowed.
void ControlerInstallationTraductions(bool AApplicationFenetree);
