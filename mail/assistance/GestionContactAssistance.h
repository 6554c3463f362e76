// The client of the maker's support-contact web service: every attachment of a support request
// uploaded in 262144-byte PUT chunks, then the request posted as JSON, and the outcome given as
// a result the support letter shows (sent or not, and the attachments the service refused).
// Nothing is raised to the caller: a failure of the service, of the network or of a file becomes
// a failed result with its reason.
#pragma once
#include <memory>

#include <QByteArray>
#include <QString>

#include "core/objets/I_Attente.h"
#include "mail/assistance/MailAssistance.h"
#include "mail/assistance/ResultatContactAssistance.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"
#include "serialisation/resultats/Resultat.h"
#include "serialisation/services/ProgressionAsync.h"

class TClientHttp;

DECLARE_RESOURCESTRING(GestionContactAssistance_RS_EnvoiEnCours);
DECLARE_RESOURCESTRING(GestionContactAssistance_RS_CourrierSeulEnvoye);
DECLARE_RESOURCESTRING(GestionContactAssistance_RS_CourrierSeulRejete);

// The bytes of one PUT.
constexpr qint64 TailleMorceauUploadAssistance = 0x40000;

// The key the service asks of every request.
extern const QString CleApiAssistance;

// The maker's own support-contact address from the deployment file (the France entry), ending
// with a slash; empty when the file has none or cannot be read.
QString UrlAssistanceParDefaut();

class TGestionContactAssistance {
 public:
  // AUrl empty: the maker's default address. With the common products' test-address option on,
  // its test address replaces either.
  TGestionContactAssistance(const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                            const ComPtr<IAttente> &AAttente, const QString &AUrl = {});
  ~TGestionContactAssistance();
  TGestionContactAssistance(const TGestionContactAssistance &) = delete;
  TGestionContactAssistance &operator=(const TGestionContactAssistance &) = delete;

  const QString &GetURL() const { return FUrl; }
  void SetProgression(const ComPtr<IProgression> &AProgression) { FProgression = AProgression; }
  // The cookie the next request sends back (the last partial upload's).
  const QString &GetCookie() const { return FCookie; }

  // Uploads the attachments, posts the request and answers how it went; the attachments take the
  // service's names and identifiers, and their streams are released. Waits through the IAttente
  // given at creation: on the main thread that wait turns the main loop.
  ComPtr<IResultat> EnvoyerAttente(TMailAssistance &AMail);

 private:
  struct TypeReponse {
    int Statut = 0;
    QString TexteStatut;
    QByteArray Corps;
    QString SetCookie;
  };
  TypeReponse Echanger(const QString &AMethode, const QString &AAdresse, const QString &AEntetes,
                       const QByteArray &ACorps);
  void Uploader(TPieceJointeAssistance &APieceJointe);
  void PosterDemande(const TMailAssistance &AMail);
  QString EnteteCookie() const;

  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  ComPtr<IAttente> FAttente;
  ComPtr<IProgression> FProgression;
  QString FUrl;
  QString FCookie;
  ComPtr<TResultatContactAssistance> FResultat;
  std::unique_ptr<TClientHttp> FClientHttp;
};
