#include "mail/oauth/ServiceActualisationJetonsOAuthSmtp.h"

#include "core/objets/QvTickCount.h"
#include "core/parametres/CodageUrl.h"
#include "mail/oauth/ReponseJetonOAuth.h"
#include "mail/threadsecondaire/ThreadRequeteHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"

namespace {

// A value never given ciphered bytes is empty; anything else is deciphered.
QString EnClairOuVide(const TypeValeurChiffree &AValeur) {
  return AValeur.GetValeurChiffree().isEmpty() ? QString() : AValeur.GetEnClair();
}

Int64 Maintenant() {
  return static_cast<Int64>(TickCountActuel());
}

}  // namespace

QByteArray TServiceVelmoActualisationJetonsOAuthSmtp::CorpsRequete(
    const TypeConfigOAuthSmtp &AConfig) {
  const QString corps =
      QStringLiteral("grant_type=refresh_token&client_id=") +
      EncoderValeurUrl(EnClairOuVide(AConfig.IdClient)) + QStringLiteral("&client_secret=") +
      EncoderValeurUrl(EnClairOuVide(AConfig.SecretClient)) + QStringLiteral("&refresh_token=") +
      EncoderValeurUrl(EnClairOuVide(AConfig.JetonActualisation));
  return corps.toUtf8();
}

Byte TServiceVelmoActualisationJetonsOAuthSmtp::MettreAJourJetons(
    const ComPtr<IStockageParametresInternet> &AStockage,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp) {
  TypeComptesExpediteur comptes;
  AStockage->GetComptesExpediteur(comptes);
  if (comptes.EnvoyerSurLeServeur) return MajJetonsEnvoiSurServeur;
  TypeConfigSmtp config;
  AStockage->GetConfigSmtp(config);
  if (config.ParametresIncomplets()) return MajJetonsConfigIncomplete;
  if (!config.AvecAuthentification || config.GenreAuthentification != gasOAuth)
    return MajJetonsSansOAuth;
  const Int64 expiration = config.ConfigOAuth.ExpirationJetonAcces;
  if (Maintenant() + AvanceActualisationMs < expiration) return MajJetonsUtilisables;

  Byte resultat = MajJetonsImpossible;
  if (FThread) {
    resultat = MajJetonsEnCours;
  } else if (!FArretDemande) {
    QByteArray corps = CorpsRequete(config.ConfigOAuth);
    const TypeEmpreinteSha256 empreinte = CalculerSha256(corps);
    const QString &url = config.ConfigOAuth.PointTermJeton;
    if (Maintenant() >= FProchaineTentative || url != FUrlJeton ||
        !EmpreintesSha256Egales(empreinte, FEmpreinteRequete)) {
      FStockage = AStockage;
      FSessionsHttp = ASessionsHttp;
      FUrlJeton = url;
      FEmpreinteRequete = empreinte;
      auto thread = std::make_unique<TThreadRequeteHttp>(
          ASessionsHttp, url, QStringLiteral("POST"),
          QStringLiteral("Content-Type: application/x-www-form-urlencoded"), corps, 0, 60000, 30000,
          30000);
      // The body holds the secret and the refresh token: the thread keeps its own copy only.
      corps.fill('\0');
      thread->SetTailleMaxReponse(TailleMaxReponseJetonOAuth);
      Lancer(std::move(thread));
      resultat = MajJetonsEnCours;
    }
  }
  if (Maintenant() < expiration) resultat = MajJetonsUtilisables;
  return resultat;
}

void TServiceVelmoActualisationJetonsOAuthSmtp::TraiterResultatRequete(
    const QByteArray &AReponse, const QString &AStatut, std::exception_ptr &AException,
    const QString &ATypeMime, const QString &) {
  const std::exception_ptr exception = std::exchange(AException, nullptr);
  FJetonsRecus = false;
  if (!FStockage) return;
  // An idle turn must not raise: a store that cannot be read or written now keeps its old tokens
  // and the next call asks again.
  try {
    const TThreadRequeteHttp *thread = ThreadRequete();
    TraiterReponseLue(AReponse, AStatut, exception, ATypeMime,
                      thread ? thread->GetRetryAfterReponse() : QString());
  } catch (const std::exception &) {
  }
}

void TServiceVelmoActualisationJetonsOAuthSmtp::TraiterReponseLue(
    const QByteArray &AReponse, const QString &AStatut, const std::exception_ptr &AException,
    const QString &ATypeMime, const QString &ARetryAfter) {
  TypeConfigSmtp config;
  FStockage->GetConfigSmtp(config);
  // Tokens obtained for another client, secret or endpoint would overwrite the new ones.
  if (config.ConfigOAuth.PointTermJeton != FUrlJeton ||
      !EmpreintesSha256Egales(CalculerSha256(CorpsRequete(config.ConfigOAuth)), FEmpreinteRequete))
    return;
  if (AException) {
    FProchaineTentative = Maintenant() + DelaiNouvelleTentativeMs;
    return;
  }
  const TypeReponseJetonOAuth reponse = LireReponseJetonOAuth(AStatut, ATypeMime, AReponse);
  if (!reponse.Acceptee) {
    FMotifRefus = reponse.MotifRefus;
    // A server that is down or busy says nothing about the request: once the token expires,
    // never asking again would end mail for the session.
    FProchaineTentative =
        RefusTemporaireJetonOAuth(AStatut)
            ? Maintenant() + DelaiNouvelleTentativeJetonOAuth(
                                 ARetryAfter, Horloge().HeureSystemeMs(), DelaiNouvelleTentativeMs)
            : JamaisPlus;
    return;
  }
  config.ConfigOAuth.AvecJetons = true;
  config.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre(reponse.JetonAcces);
  config.ConfigOAuth.ExpirationJetonAcces = Maintenant() + reponse.ExpireDansSecondes * 1000;
  if (reponse.AvecJetonActualisation)
    config.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre(reponse.JetonActualisation);
  FProchaineTentative = 0;
  FMotifRefus.clear();
  FStockage->SetConfigSmtp(config);
  FJetonsRecus = true;
}

void TServiceVelmoActualisationJetonsOAuthSmtp::ApresTraitement() {
  ComPtr<IStockageParametresInternet> stockage = std::move(FStockage);
  ComPtr<ISessionsClientsHttp> sessions = std::move(FSessionsHttp);
  FStockage = nullptr;
  FSessionsHttp = nullptr;
  // Tokens just received are as fresh as the server gives them: checking again now would, for a
  // lifetime under the five-minute window, start the next request at once, and so on without end.
  if (FArretDemande || !stockage || std::exchange(FJetonsRecus, false)) return;
  // A request that became due meanwhile (the token rotated, the configuration changed) starts
  // now rather than at the next sending.
  try {
    MettreAJourJetons(stockage, sessions);
  } catch (const std::exception &) {
  }
}

ComPtr<IServiceVelmoActualisationJetonsOAuthSmtp> CreerServiceActualisationJetonsOAuthSmtp() {
  return CreerInterface<IServiceVelmoActualisationJetonsOAuthSmtp,
                        TServiceVelmoActualisationJetonsOAuthSmtp>();
}
