// The program's one HTTP service: it owns the configuration thread (started at the first request,
// change or treatment; the configuration is read as the service is made) and a private copy of
// the configuration, builds the User-Agent of every request, hands out three cached sessions whose
// proxy and credentials follow the configuration (reconfigured only between requests), exposes
// the configuration for reading and editing, and tells its subscribers when it changed. Also the
// detection of the maker's staff workstations, whose only effect is the computer's name in the
// User-Agent.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include <QString>
#include <QStringList>

#include "core/objets/ObjetInterfacable.h"
#include "core/systeme/I_DossiersApplication.h"
#include "core/systeme/I_InformationApplication.h"
#include "network/confighttp/ThreadConfigClientsHttp.h"
#include "network/http/ClientHttp.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

class TSessionsClientsHttp;

// What the User-Agent says of the system. On Windows: "Windows", the version numbers, the
// service pack and the product type and processor names; here: "Linux", the kernel release,
// the distribution and the machine.
struct TypeInfoOS {
  QString Systeme;
  QString Version;
  QString ServicePack;
  QString ProductType;
  QString ProcesseurArchitecture;
  QString InformationsComplementaires;
  // This system's, filled once per process.
  static const TypeInfoOS &Remplir();
  // The texts of the Windows values (product type 1, 2, 3; processor 0, 6, 9; others in
  // hexadecimal).
  static TypeInfoOS DepuisValeursWindows(DWORD AMajeure, DWORD AMineure, DWORD ABuild,
                                         const QString &AServicePack, Byte AProductType,
                                         Word AProcesseur, const QString &AInformations);
};

// "%0:s%1:s/%2:s (%3:s; %4:s; <Systeme> %5:s%6:s; %7:s; %8:s%9:s%10:s)"; ANomPoste empty: no
// computer name.
QString ConstruireUserAgent(const ComPtr<IInformationApplication> &AInformation,
                            const TypeInfoOS &AInfoOS, const QString &ANomPoste);

// A session whose proxy, automatic proxy and proxy credentials come from the service.
class TSessionClientsHttpAvecGestionProxy : public TSessionClientsHttp {
 public:
  TSessionClientsHttpAvecGestionProxy(const TypeInfoCreationSessionClientsHttp &AInfoCreation,
                                      TSessionsClientsHttp *ASessions)
      : TSessionClientsHttp(AInfoCreation), FSessions(ASessions) {}
  void DebuterRequete() override;
  void TerminerRequete() override;
  bool TryGetProxy(const QString &ANomServeur, Word APortTcp, QString &AProxy,
                   const ComPtr<IAttente> &AAttente, bool AHttps) override;
  bool DemanderInfoAuthProxy(const QString &AProxy, Cardinal ASchemas, TypeInfoAuthHttp &AInfoAuth,
                             Cardinal APremierSchema) override;

 private:
  TSessionsClientsHttp *FSessions;
};

class TSessionsClientsHttp : public TObjetInterfacable, public ISessionsClientsHttp {
  INTERFACES_OBJET(TSessionsClientsHttp, TObjetInterfacable, ISessionsClientsHttp);

 public:
  // ANomPosteDansUserAgent: the computer's name goes into the User-Agent (staff workstations).
  TSessionsClientsHttp(const ComPtr<IInformationApplication> &AInformation,
                       const ComPtr<IDossierSpecial> &ADossiers, bool ANomPosteDansUserAgent);
  // On an existing configuration thread, which this object does not own.
  explicit TSessionsClientsHttp(TThreadConfigClientsHttp *AThreadConfig);
  ~TSessionsClientsHttp() override;

  // Queues the reading of the browsers' proxy settings and WPAD detections by DHCP then DNS.
  void LancerRecherchesProxy();
  // Asks the user for a proxy's login and password; none here (the graphical kind asks).
  virtual bool DemanderInfoAuthProxyUtilisateur(const QString &AProxy,
                                                TypeInfoAuthHttp &AInfoAuth) {
    return false;
  }

  bool GetUtiliserVersionsTLSDuSysteme() override { return FConfig.FUtiliserVersionsTLSDuSysteme; }
  bool GetSansSupportTls1_3() override { return FConfig.FSansSupportTls1_3; }
  bool GetAnciennesVersionsTLS() override { return FConfig.FAnciennesVersionsTLS; }
  void SetAnciennesVersionsTLS(bool AValeur) override;
  TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() override {
    return FConfig.FGenreConfigProxy;
  }
  void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) override;
  QString GetProxyHttpSysteme() override { return FConfig.FProxyHttpSysteme; }
  QString GetProxyHttpsSysteme() override { return FConfig.FProxyHttpsSysteme; }
  QStringList GetTabExceptionsProxiesSysteme() override {
    return FConfig.FTabExceptionsProxiesSysteme;
  }
  QString GetProxyHttpVelmo() override { return FConfig.FProxyHttpVelmo; }
  void SetProxyHttpVelmo(const QString &AValeur) override;
  QString GetProxyHttpsVelmo() override { return FConfig.FProxyHttpsVelmo; }
  void SetProxyHttpsVelmo(const QString &AValeur) override;
  QStringList GetTabExceptionsProxiesVelmo() override { return FConfig.FTabExceptionsProxiesVelmo; }
  void SetTabExceptionsProxiesVelmo(const QStringList &AValeur) override;
  QString GetUrlConfigProxies() override { return FConfig.FUrlConfigProxies; }
  void SetUrlConfigProxies(const QString &AValeur) override;
  QStringList GetTabProxiesConnus() override { return FConfig.FTabProxiesConnus; }
  QStringList GetTabExceptionsProxiesConnues() override {
    return FConfig.FTabExceptionsProxiesConnues;
  }
  QStringList GetTabUrlConfigProxiesConnues() override {
    return FConfig.FTabUrlConfigProxiesConnues;
  }
  QStringList GetTabUrlTestPlusBuiltIn() override { return FConfig.GetTabUrlTestPlusBuiltIn(); }
  void AjouterTexteConnu(TListeConnueConfigHttp AListe, const QString &ATexte) override;
  void RenommerTexteConnu(TListeConnueConfigHttp AListe, const QString &AAncien,
                          const QString &ANouveau) override;
  bool TexteConnuModifiable(TListeConnueConfigHttp AListe, const QString &ATexte) override {
    return FConfig.TexteConnuModifiable(AListe, ATexte);
  }
  void SupprimerTextesConnus(TListeConnueConfigHttp AListe, const QStringList &ATextes) override;
  QStringList GetTabProxiesAvecInfoAuth() override;
  void SupprimerInfoAuthDeProxies(const QStringList &AProxies) override;
  void CopierConfigVelmoVersConfigSysteme() override;
  void NotifierChangementConfigSystemeWin32() override;
  void TesterProxy(const QString &AProxy, const ComPtr<IAttente> &AAttente,
                   TypeTabResultatsTestsConfigClientsHttp &AResultats) override;
  void TesterUrlConfig(const QString &AUrlConfig, const ComPtr<IAttente> &AAttente,
                       TypeTabResultatsTestsConfigClientsHttp &AResultats) override;
  void TesterConfig(const ComPtr<IAttente> &AAttente,
                    TypeTabResultatsTestsConfigClientsHttp &AResultats) override;
  void RechercherAutresConfigs(const ComPtr<IAttente> &AAttente,
                               TypeTabPropositionsModifConfigClientsHttp &APropositions) override;
  void AppliquerPropositionModifConfig(
      const TypePropositionModifConfigClientsHttp &AProposition) override;
  void VerifierChangementConfig(bool AVerifierConfigSysteme) override;
  void AjouterAbonne(const ComPtr<IAbonneChangementConfigClientsHttp> &AAbonne) override;
  void SupprimerAbonne(const ComPtr<IAbonneChangementConfigClientsHttp> &AAbonne) override;

  TSessionClientsHttp *GetSessionSansAnciennesVersionsTLS() override;
  TSessionClientsHttp *GetSessionAvecAnciennesVersionsTLS() override;
  TSessionClientsHttp *GetSession() override;
  ComPtr<ISessionsClientsHttp> CreerSessions() override;

  // For the sessions and tests.
  TThreadConfigClientsHttp *GetThreadConfig() { return ThreadConfig(); }
  const TypeConfigClientsHttp &GetConfig() const { return FConfig; }
  const QString &GetDossierFichierConfig() const { return FDossierFichierConfig; }
  int GetNombreRequetesEnCours() const { return FNombreRequetesEnCours; }

 private:
  friend class TSessionClientsHttpAvecGestionProxy;
  enum TypeSessionCache { scSansAnciennesVersions, scAvecAnciennesVersions, scSelonConfig };
  TSessionClientsHttp *Session(TypeSessionCache ASession);
  bool AnciennesVersionsDe(TypeSessionCache ASession) const;
  void Reconfigurer();
  // The configuration thread, started at the first call.
  TThreadConfigClientsHttp *ThreadConfig();
  // The copy refreshed from the thread's configuration (started or not); the sessions
  // reconfigured when it changed. Not while requests run.
  void Rafraichir(bool AVerifierConfigSysteme);
  // Applies a setter of the thread to the copy; reconfigures when the copy changed.
  template <class M, class... A>
  void Modifier(M AMethode, const A &...AArguments);
  // The configuration test ATraitement makes (created again after each credentials given).
  template <class FCreer, class FLire>
  void ExecuterAvecAuthentification(const ComPtr<IAttente> &AAttente, FCreer &&ACreer,
                                    FLire &&ALire);
  static QString DossierFichierConfig(const ComPtr<IDossierSpecial> &ADossiers);

  std::unique_ptr<TThreadConfigClientsHttp> FThreadPossede;
  std::once_flag FDemarrageThread;
  TThreadConfigClientsHttp *FThreadConfig = nullptr;
  TypeConfigClientsHttp FConfig;
  int FNombreRequetesEnCours = 0;
  ComPtr<IInvocateurMultiple<IAbonneChangementConfigClientsHttp>> FNotificateur;
  std::array<std::unique_ptr<TSessionClientsHttpAvecGestionProxy>, 3> FSessions;
  QString FDossierFichierConfig;
};

// Whether the computer is one of the maker's staff workstations for that year: never with the
// registry exemption (HKLM\Software\Velmo\UsageInterne, DerogationPosteEmployeActive); otherwise
// when the first staff-certificate hash of the year is in the machine's "MY" store. The answer
// is kept per year for the process.
bool EstPosteEmploye(Word AAnnee);
// The staff-certificate hashes per year (40 hexadecimal characters each). None is shipped, so
// that EstPosteEmploye answers false; tests give theirs (the kept answers are forgotten).
void DefinirEmpreintesPostesEmployes(const std::map<Word, QStringList> &AEmpreintes);
