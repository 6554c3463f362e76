// The program's HTTP client configuration as a service: reading and editing the configuration,
// its tests and the search for better ones, and the subscription to its changes; and the HTTP
// sessions service that extends it with the sessions whose proxy and credentials follow it.
#pragma once
#include <QString>
#include <QStringList>

#include "core/objets/I_Attente.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"
#include "network/confighttp/Type_ResultatTestConfigClientsHttp.h"
#include "platform/base/Interface.h"
#include "serialisation/invocateurs/TalonsInterface.h"

class TSessionClientsHttp;

// Told that the configuration changed (invocable: the sessions service broadcasts it).
struct IAbonneChangementConfigClientsHttp : IInterface {
  DECLARE_IID(IInterface, "{C740EB52-E3F2-4582-A9ED-19E341617AA7}");
  virtual void SurChangementConfig() = 0;
};

VELMO_INTERFACE_INVOCABLE(IAbonneChangementConfigClientsHttp,
                          TTalonAbonneChangementConfigClientsHttp,
                          &IAbonneChangementConfigClientsHttp::SurChangementConfig);
class TTalonAbonneChangementConfigClientsHttp final
    : public TTalonInterface<IAbonneChangementConfigClientsHttp> {
 public:
  using TTalonInterface::TTalonInterface;
  void SurChangementConfig() override {
    Transmettre<&IAbonneChangementConfigClientsHttp::SurChangementConfig>();
  }
};

struct IConfigClientsHttp : IInterface {
  DECLARE_IID(IInterface, "{2F6B1C84-5A3D-4E97-8C0B-7D1E4A9F3B25}");
  virtual bool GetUtiliserVersionsTLSDuSysteme() = 0;
  virtual bool GetSansSupportTls1_3() = 0;
  virtual bool GetAnciennesVersionsTLS() = 0;
  virtual void SetAnciennesVersionsTLS(bool AValeur) = 0;
  virtual TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() = 0;
  virtual void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) = 0;
  virtual QString GetProxyHttpSysteme() = 0;
  virtual QString GetProxyHttpsSysteme() = 0;
  virtual QStringList GetTabExceptionsProxiesSysteme() = 0;
  virtual QString GetProxyHttpVelmo() = 0;
  virtual void SetProxyHttpVelmo(const QString &AValeur) = 0;
  virtual QString GetProxyHttpsVelmo() = 0;
  virtual void SetProxyHttpsVelmo(const QString &AValeur) = 0;
  virtual QStringList GetTabExceptionsProxiesVelmo() = 0;
  virtual void SetTabExceptionsProxiesVelmo(const QStringList &AValeur) = 0;
  virtual QString GetUrlConfigProxies() = 0;
  virtual void SetUrlConfigProxies(const QString &AValeur) = 0;
  virtual QStringList GetTabProxiesConnus() = 0;
  virtual QStringList GetTabExceptionsProxiesConnues() = 0;
  virtual QStringList GetTabUrlConfigProxiesConnues() = 0;
  virtual QStringList GetTabUrlTestPlusBuiltIn() = 0;
  // The four lists the dialog edits, one operation per verb (TypeConfigClientsHttp says what
  // each kind checks and what a deletion takes with it). A renaming to the same text and a
  // deletion of nothing change nothing and notify no one.
  virtual void AjouterTexteConnu(TListeConnueConfigHttp AListe, const QString &ATexte) = 0;
  virtual void RenommerTexteConnu(TListeConnueConfigHttp AListe, const QString &AAncien,
                                  const QString &ANouveau) = 0;
  virtual bool TexteConnuModifiable(TListeConnueConfigHttp AListe, const QString &ATexte) = 0;
  virtual void SupprimerTextesConnus(TListeConnueConfigHttp AListe, const QStringList &ATextes) = 0;
  void AjouterProxyConnu(const QString &AProxy) {
    AjouterTexteConnu(TListeConnueConfigHttp::Proxies, AProxy);
  }
  void RenommerProxyConnu(const QString &AAncien, const QString &ANouveau) {
    RenommerTexteConnu(TListeConnueConfigHttp::Proxies, AAncien, ANouveau);
  }
  bool ProxyConnuModifiable(const QString &AProxy) {
    return TexteConnuModifiable(TListeConnueConfigHttp::Proxies, AProxy);
  }
  void SupprimerTabProxiesConnus(const QStringList &AProxies) {
    SupprimerTextesConnus(TListeConnueConfigHttp::Proxies, AProxies);
  }
  void AjouterExceptionProxiesConnue(const QString &AException) {
    AjouterTexteConnu(TListeConnueConfigHttp::Exceptions, AException);
  }
  void RenommerExceptionProxiesConnue(const QString &AAncienne, const QString &ANouvelle) {
    RenommerTexteConnu(TListeConnueConfigHttp::Exceptions, AAncienne, ANouvelle);
  }
  bool ExceptionProxiesConnueModifiable(const QString &AException) {
    return TexteConnuModifiable(TListeConnueConfigHttp::Exceptions, AException);
  }
  void SupprimerTabExceptionsProxiesConnues(const QStringList &AExceptions) {
    SupprimerTextesConnus(TListeConnueConfigHttp::Exceptions, AExceptions);
  }
  void AjouterUrlConfigProxiesConnue(const QString &AUrl) {
    AjouterTexteConnu(TListeConnueConfigHttp::UrlsConfig, AUrl);
  }
  void RenommerUrlConfigProxiesConnue(const QString &AAncienne, const QString &ANouvelle) {
    RenommerTexteConnu(TListeConnueConfigHttp::UrlsConfig, AAncienne, ANouvelle);
  }
  void SupprimerTabUrlConfigProxiesConnues(const QStringList &AUrls) {
    SupprimerTextesConnus(TListeConnueConfigHttp::UrlsConfig, AUrls);
  }
  void AjouterUrlTest(const QString &AUrl) {
    AjouterTexteConnu(TListeConnueConfigHttp::UrlsTest, AUrl);
  }
  void RenommerUrlTest(const QString &AAncienne, const QString &ANouvelle) {
    RenommerTexteConnu(TListeConnueConfigHttp::UrlsTest, AAncienne, ANouvelle);
  }
  bool UrlTestModifiable(const QString &AUrl) {
    return TexteConnuModifiable(TListeConnueConfigHttp::UrlsTest, AUrl);
  }
  void SupprimerTabUrlTest(const QStringList &AUrls) {
    SupprimerTextesConnus(TListeConnueConfigHttp::UrlsTest, AUrls);
  }
  virtual QStringList GetTabProxiesAvecInfoAuth() = 0;
  virtual void SupprimerInfoAuthDeProxies(const QStringList &AProxies) = 0;
  virtual void CopierConfigVelmoVersConfigSysteme() = 0;
  virtual void NotifierChangementConfigSystemeWin32() = 0;
  // The tests wait through AAttente (on the main thread it turns the main loop), asking the
  // user for the credentials of the proxies that want some, as long as the user gives them.
  virtual void TesterProxy(const QString &AProxy, const ComPtr<IAttente> &AAttente,
                           TypeTabResultatsTestsConfigClientsHttp &AResultats) = 0;
  virtual void TesterUrlConfig(const QString &AUrlConfig, const ComPtr<IAttente> &AAttente,
                               TypeTabResultatsTestsConfigClientsHttp &AResultats) = 0;
  virtual void TesterConfig(const ComPtr<IAttente> &AAttente,
                            TypeTabResultatsTestsConfigClientsHttp &AResultats) = 0;
  virtual void RechercherAutresConfigs(
      const ComPtr<IAttente> &AAttente,
      TypeTabPropositionsModifConfigClientsHttp &APropositions) = 0;
  virtual void AppliquerPropositionModifConfig(
      const TypePropositionModifConfigClientsHttp &AProposition) = 0;
  virtual void VerifierChangementConfig(bool AVerifierConfigSysteme) = 0;
  virtual void AjouterAbonne(const ComPtr<IAbonneChangementConfigClientsHttp> &AAbonne) = 0;
  virtual void SupprimerAbonne(const ComPtr<IAbonneChangementConfigClientsHttp> &AAbonne) = 0;
};

struct ISessionsClientsHttp : IConfigClientsHttp {
  DECLARE_IID(IConfigClientsHttp, "{8C4E2A17-3B6F-4D58-9E1A-0F7B5C3D2E69}");
  // The sessions belong to the service and live as long as it does.
  virtual TSessionClientsHttp *GetSessionSansAnciennesVersionsTLS() = 0;
  virtual TSessionClientsHttp *GetSessionAvecAnciennesVersionsTLS() = 0;
  virtual TSessionClientsHttp *GetSession() = 0;
  // A new service on the same configuration thread, for another thread.
  virtual ComPtr<ISessionsClientsHttp> CreerSessions() = 0;
};
