// The search for configurations that work: every candidate the configuration knows (direct
// connection, known proxies, known script addresses and WPAD detection) is tested against every
// test address at once, and the set-ups that reach them are proposed. And the collection of the
// proxy settings of the user's desktop and Firefox profiles into the known lists, so that the
// search tries them too.
#pragma once
#include <QString>
#include <QStringList>

#include "network/confighttp/TraitementsConfigClientsHttp.h"

struct ITraitementRechercheAutresConfigClientsHttp : ITraitementConfigClientsHttp {
  DECLARE_IID(ITraitementConfigClientsHttp, "{6D2A8F41-9C3B-4E75-B1D8-4A0E7C5F2B96}");
  virtual TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementRechercheAutresConfigClientsHttp
    : public TTraitementConfigClientsHttp,
      public ITraitementRechercheAutresConfigClientsHttp {
  INTERFACES_OBJET(TTraitementRechercheAutresConfigClientsHttp, TTraitementConfigClientsHttp,
                   ITraitementRechercheAutresConfigClientsHttp);

 public:
  // AHandleSession: the WinHTTP session of the script downloads and evaluations (its time-outs
  // bound the downloads).
  TTraitementRechercheAutresConfigClientsHttp(const ComPtr<IReveilThread> &AReveil,
                                              const TypeConfigClientsHttp &AConfigInit,
                                              HINTERNET AHandleSession,
                                              TThreadConfigClientsHttp *AThreadConfig)
      : TTraitementConfigClientsHttp(AReveil),
        FTraitementsAutoProxy(AThreadConfig, AHandleSession),
        FTraitementsTest(AThreadConfig, AConfigInit) {}
  void Traiter(TypeConfigClientsHttp &AConfig) override;
  bool EstAcheve() override { return TTraitementConfigClientsHttp::EstAcheve(); }
  TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() override;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override;

 private:
  TTraitementsAutoProxyTabUrlConfigClientsHttp FTraitementsAutoProxy;
  TTraitementsTestTabProxiesClientsHttp FTraitementsTest;
  TypeTabPropositionsModifConfigClientsHttp FTabPropositions;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

// Reads the desktop's proxy settings and the Firefox profiles into the known lists; finishes at
// its first call whatever happens.
class TTraitementRechercheParamProxyNavigateurs : public TTraitementConfigClientsHttp {
 public:
  explicit TTraitementRechercheParamProxyNavigateurs(const ComPtr<IReveilThread> &AReveil)
      : TTraitementConfigClientsHttp(AReveil) {}
  void Traiter(TypeConfigClientsHttp &AConfig) override;
};

// The proxy settings of one prefs.js text, extracted in the order of the file (each value is
// looked for after the previous one found), added to the known lists of AConfig.
void ExtrairePrefsFirefox(const QString &ATexte, TypeConfigClientsHttp &AConfig);
