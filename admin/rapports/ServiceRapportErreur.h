// One error report on its way to the maker's endpoint: the document built on the main thread,
// posted by an HTTP request on a thread of its own, the outcome collected at idle time and
// dropped (the answer is never shown). The application's idle services hold the object while
// its request runs; once the thread is collected its last reference goes. Main thread only.
#pragma once
#include <atomic>

#include "admin/rapports/DocumentRapportErreur.h"
#include "mail/threadsecondaire/ServiceTraitementThreadSecondaire.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"

// The endpoint's path on the maker's web site.
inline const QString CheminRapportErreur = QStringLiteral("/rapport-erreur.php");

// Where reports go: with the option RapportErreurTest.urlactive, its url and nothing else; else
// the origin of the deployment file's "AdresseRapportsErreurs" followed by the endpoint's path.
// Empty when there is none (or the deployment file cannot be read).
QString AdresseEnvoiRapportErreur();

class TServiceRapportErreur final : public TServiceRequeteHttpThreadSecondaire {
 public:
  // The header line of the request.
  static const QString EnteteContenu;
  // The time-outs of the request, in milliseconds (no limit for the name's resolution).
  static constexpr int32_t DelaiResolution = 0;
  static constexpr int32_t DelaiConnexion = 60000;
  static constexpr int32_t DelaiEnvoi = 30000;
  static constexpr int32_t DelaiReception = 30000;

  TServiceRapportErreur(const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                        const QString &AAdresseErreur, Byte APlateforme,
                        const TypeVersion &AVersion, const QString &APaysDistrib,
                        const QString &ANomComposant, const QString &ANomProduit);
  ~TServiceRapportErreur() override;

  // Builds the document and starts its request, then returns. Without an address nothing is
  // sent and a trace line says so.
  void Envoyer(const QString &AIdClient, const QString &AIdMachine, bool ADisqueDistant,
               bool AAdmin, const QString &ACommentaire, const QString &AFormatDecimal,
               const QString &AAffichageCourant, const QString &ACauseTechnique,
               const QString &AClassName, const QString &AOs, TDateTime ADate);
  // The document's bytes for those values and this report's product fields.
  QByteArray ConstruireDocument(const QString &AIdClient, const QString &AIdMachine,
                                bool ADisqueDistant, bool AAdmin, const QString &ACommentaire,
                                const QString &AFormatDecimal, const QString &AAffichageCourant,
                                const QString &ACauseTechnique, const QString &AClassName,
                                const QString &AOs, TDateTime ADate) const;

  // The reports alive in the process (built and not yet freed), for whoever checks that each
  // one ends once its request is collected.
  static int NombreVivants() { return GNombreVivants.load(); }

 protected:
  // The outcome is dropped: the exception (a transport failure, a status that is not a
  // success) goes with it.
  void TraiterReponse(const QByteArray &AReponse, const QString &ATypeMime,
                      std::exception_ptr AException) override;

 private:
  QString FNomProduit;
  QString FNomComposant;
  QString FPaysDistrib;
  TypeVersion FVersion;
  QString FAdresseErreur;
  Byte FPlateforme;
  ComPtr<ISessionsClientsHttp> FSessionsHttp;

  static inline std::atomic<int> GNombreVivants{0};
};
