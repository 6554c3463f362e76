// The events of the update service's journal: every class is one line of a declaration table
// (its name, its XML attributes in writing order with their kind, its message rule), so that the
// writing, the reading and the message of all of them follow the same rules. The program reads
// these events (the event-log viewer shows them by their message) and writes them only to test
// itself and to feed the update-service simulator.
//
// Attribute texts: strings as they are; integers in decimal (the unsigned fields written unsigned),
// all read back as signed 32-bit numbers, so that a reader refuses what the service never writes;
// Booleans "True"/"False"; enumerations by their enumerator's name. A reading that fails raises
// EConvertError and leaves the event as it was.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "serialisation/objets/ObjetSerialisable.h"
#include "updateclient/evenements/I_AdminJournalEvenement.h"

// The classes, in the order of the declaration table. X(class name).
#define VELMO_EVENEMENTS_SVCMAJ(X)            \
  X(TEvenementNouvelleVersion)                \
  X(TEvenementServeurOccupe)                  \
  X(TEvenementPlaceDisponibleInsuffisante)    \
  X(TEvenementFichierNonSigne)                \
  X(TEvenementFinInstallation)                \
  X(TEvenementDemInst)                        \
  X(TEvenementDemInstReEntrante)              \
  X(TEvenementRelServNT)                      \
  X(TEvenementStopNT)                         \
  X(TEvenementEchecServiceNT)                 \
  X(TEvenementRelanProc)                      \
  X(TEvenementEffacTele)                      \
  X(TEvenementPathProcessus)                  \
  X(TEvenementInstChang)                      \
  X(TEvenementKillProc)                       \
  X(TEvenementEchecKillProc)                  \
  X(TEvenementDebutInst)                      \
  X(TEvenementArretApp)                       \
  X(TEvenementErrImp)                         \
  X(TEvenementErrPre)                         \
  X(TEvenementErrInstCreatProc)               \
  X(TEvenementErreurTeleIna)                  \
  X(TEvenementTimeOut)                        \
  X(TEvenementEnreProd)                       \
  X(TEvenementEnreNouvInstProd)               \
  X(TEvenementEnreMajProd)                    \
  X(TEvenementErrConnex)                      \
  X(TEvenementErrNamedPipeMess)               \
  X(TEvenementErrNamedPipe)                   \
  X(TEvenementChangOpt)                       \
  X(TEvenementMeillVers)                      \
  X(TEvenementTraceInfo)                      \
  X(TEvenementDossierInaccessible)            \
  X(TEvenementRefusArret)                     \
  X(TEvenementVersionExacte)                  \
  X(TEvenementFinTele)                        \
  X(TEvenementDebTel)                         \
  X(TEvenementClean)                          \
  X(TEvenementPertInter)                      \
  X(TEvenementFermeture)                      \
  X(TEvenementDemarrage)                      \
  X(TEvenementChangProx)                      \
  X(TEvenementInterOK)                        \
  X(TEvenementErrTele)                        \
  X(TEvenementTypeMimeInvalid)                \
  X(TEvenementErrHttp)                        \
  X(TEvenementErrConnecWinHttp)               \
  X(TEvenementErrConnecWinHttpV2)             \
  X(TEvenementErrSoapServeur)                 \
  X(TEvenementTelechargementLangue)           \
  X(TEvenementRangeAbsent)                    \
  X(TEvenementUtilisationCacheTelechargement) \
  X(TEvenementInstallationMajeure)

enum TypeIndiceEvenementSvcMaj : int {
#define VELMO_INDICE_EVENEMENT(Classe) ie##Classe,
  VELMO_EVENEMENTS_SVCMAJ(VELMO_INDICE_EVENEMENT)
#undef VELMO_INDICE_EVENEMENT
      NbEvenementsSvcMaj
};

// Statuses of a Windows service restarted by the update service.
enum TypeStatutRelancementServiceWindows : int32_t {
  SRSW_Succes,
  SRSW_Echec,
  SRSW_Exception,
  SRSW_DemarrageLongEnCours,
};
// Statuses of a failed stop of a Windows service.
enum TypeStatutEchecArretServiceWindows : int32_t {
  SEASW_Echec,
  SEASW_Exception,
  SEASW_ArretLongEnCours,
};
// An enumeration attribute whose text names no enumerator holds this: no status, no message.
constexpr int32_t AucunEnumerateur = -1;

enum class TypeAttributEvenement { Chaine, Entier, EntierNonSigne, Booleen, Enumeration };

struct TDeclarationAttributEvenement {
  const char16_t *Nom;
  TypeAttributEvenement Genre;
  // The enumerators' names in ordinal order (enumerations only).
  std::vector<const char16_t *> Enumerateurs = {};
};

// One value per attribute: the text of a string, the number of an integer (an unsigned field
// holds 0..4294967295), 0/1 of a Boolean, the ordinal of an enumeration (AucunEnumerateur).
struct TValeurAttributEvenement {
  QString Texte;
  int64_t Nombre = 0;
};

class TEvenementSvcMaj : public TObjetSerialisable, public IEvenementJournal {
  INTERFACES_OBJET(TEvenementSvcMaj, TObjetSerialisable, IEvenementJournal, IFSSerialisableXml);

 public:
  TEvenementSvcMaj(bool ALibererAuDernierRelachement, int AIndice);

  void GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) override {
    TObjetSerialisable::GetMetaInfoClasse(AMetaInfo);
  }
  void SerialiserDansXml(TDomNode AElement) override;             // EcrireDansXml
  void DeserialiserDepuisXml(const TDomNode &AElement) override;  // LireDepuisXml
  void GetMessageEvenement(QString &AMessage) override;

  int Indice() const { return indice_; }
  const QString &NomClasse() const;
  const std::vector<TDeclarationAttributEvenement> &Attributs() const;

  // By attribute name; an unknown name raises EArgumentException (a fault of the caller).
  QString Texte(const QString &AAttribut) const;
  int64_t Nombre(const QString &AAttribut) const;
  bool Booleen(const QString &AAttribut) const { return Nombre(AAttribut) != 0; }
  void SetTexte(const QString &AAttribut, const QString &AValeur);
  // Kept in the field's range: an unsigned field wraps to 32 bits, a signed one too.
  void SetNombre(const QString &AAttribut, int64_t AValeur);
  void SetBooleen(const QString &AAttribut, bool AValeur) { SetNombre(AAttribut, AValeur); }

  bool operator==(const TEvenementSvcMaj &AAutre) const;

 private:
  int Position(const QString &AAttribut) const;
  int indice_;
  std::vector<TValeurAttributEvenement> valeurs_;
};

// The classes themselves: one C++ type per class of the table, so that each has its own name and
// virtual constructor in the meta-information.
template <int N>
class TEvenementSvcMajDe final : public TEvenementSvcMaj {
 public:
  explicit TEvenementSvcMajDe(bool ALibererAuDernierRelachement = true)
      : TEvenementSvcMaj(ALibererAuDernierRelachement, N) {}
};

#define VELMO_ALIAS_EVENEMENT(Classe) using Classe = TEvenementSvcMajDe<ie##Classe>;
VELMO_EVENEMENTS_SVCMAJ(VELMO_ALIAS_EVENEMENT)
#undef VELMO_ALIAS_EVENEMENT

// The class name of the table at that position.
QString NomClasseEvenementSvcMaj(int AIndice);
// A new counted event of the class at that position, its fields empty or zero. Both makers
// declare the classes first.
ComPtr<IEvenementJournal> CreerEvenementSvcMaj(int AIndice);
// The event of a failed connection to the Internet with the error code given.
ComPtr<IEvenementJournal> CreerEvenementErrConnecWinHttp(int32_t ACodeErreur);

// Start-up: registers the event classes and obtains their meta-information in table order, so
// that each can be rebuilt by name. The update-service errors register first
// (EnregistrerErreursEtEvenementsSvcMaj in ErreursSvcMaj.h does both in the order needed;
// EnregistrerErreursSvcMajEtEvenementsAuBesoin leaves this one to the first unknown name).
void EnregistrerEvenementsSvcMaj();
