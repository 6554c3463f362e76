// The OAuth token refresh of the SMTP configuration: the refresh-token grant against the
// configured token endpoint, on a secondary thread, started in the last five minutes of the
// access token's life; the answer is read and stored back on the main thread at idle time. A
// request that failed in transport, or that a server down or busy turned away (5xx, 429), is made
// again after ten minutes or the wait its Retry-After asks for; one the server refused is not
// made again until the client, the secret, the refresh token or the endpoint changes, so a
// revoked token never becomes a stream of requests.
#pragma once
#include <limits>

#include "mail/parametres/I_StockageParametresInternet.h"
#include "mail/threadsecondaire/ServiceTraitementThreadSecondaire.h"
#include "security/chiffrement/Hachage.h"

class TServiceVelmoActualisationJetonsOAuthSmtp final
    : public TServiceRequeteHttpThreadSecondaire,
      public IServiceVelmoActualisationJetonsOAuthSmtp {
  INTERFACES_OBJET(TServiceVelmoActualisationJetonsOAuthSmtp, TServiceRequeteHttpThreadSecondaire,
                   IServiceVelmoActualisationJetonsOAuthSmtp);

 public:
  // The request is not made again before now + this after a transport error, or after a server
  // error or a 429 without a Retry-After.
  static constexpr Int64 DelaiNouvelleTentativeMs = 600000;
  // A refresh starts when the access token has less than this to live.
  static constexpr Int64 AvanceActualisationMs = 300000;
  static constexpr Int64 JamaisPlus = std::numeric_limits<Int64>::max();

  // The form body of the refresh-token grant; the secret goes even when empty. Deciphering
  // errors propagate.
  static QByteArray CorpsRequete(const TypeConfigOAuthSmtp &AConfig);

  bool GetActif() override { return TServiceRequeteHttpThreadSecondaire::GetActif(); }
  void SetActif(bool AActif) override { TServiceRequeteHttpThreadSecondaire::SetActif(AActif); }
  bool Traiter() override { return TServiceRequeteHttpThreadSecondaire::Traiter(); }
  bool TryEntrer() override { return TServiceRequeteHttpThreadSecondaire::TryEntrer(); }
  void Sortir() override { TServiceRequeteHttpThreadSecondaire::Sortir(); }

  // Main thread.
  Byte MettreAJourJetons(const ComPtr<IStockageParametresInternet> &AStockage,
                         const ComPtr<ISessionsClientsHttp> &ASessionsHttp) override;
  void Arreter() override { FArretDemande = true; }
  QString GetMotifRefus() override { return FMotifRefus; }

  Int64 GetProchaineTentative() const { return FProchaineTentative; }

 protected:
  void TraiterResultatRequete(const QByteArray &AReponse, const QString &AStatut,
                              std::exception_ptr &AException, const QString &ATypeMime,
                              const QString &AStrStatut) override;
  void ApresTraitement() override;

 private:
  void TraiterReponseLue(const QByteArray &AReponse, const QString &AStatut,
                         const std::exception_ptr &AException, const QString &ATypeMime,
                         const QString &ARetryAfter);

  ComPtr<IStockageParametresInternet> FStockage;
  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  bool FArretDemande = false;
  QString FUrlJeton;
  TypeEmpreinteSha256 FEmpreinteRequete{};
  Int64 FProchaineTentative = 0;
  QString FMotifRefus;
  bool FJetonsRecus = false;
};

ComPtr<IServiceVelmoActualisationJetonsOAuthSmtp> CreerServiceActualisationJetonsOAuthSmtp();
