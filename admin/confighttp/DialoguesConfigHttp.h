// The selection dialogs of the HTTP configuration: the proxy, direct-access and automatic address
// choosers, the testers their "Tester" button runs, and the results dialog's variant that can ask
// for a better configuration. Every dialog runs modally, stays open and can be resized. Main
// thread only.
#pragma once
#include <QString>

#include "core/objets/I_Attente.h"
#include "listgrid/listeselec/QvSelec.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"

class TContenuSelecConfigHttp;

DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_ServeursProxy);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_ServeursAccesDirect);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_AdressesConfigAuto);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_Tester);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_TestServeurProxy_S);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_TestSansProxy);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_TestAdresseConfigAuto_S);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_ChercherMeilleureConfiguration);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_AjouterAdresseTest);
DECLARE_RESOURCESTRING(DialoguesConfigHttp_RS_ModificationsSuggerees);

// Modal, stays open when it loses activation, resizable.
constexpr TypeOptionsSelec OptionsDialoguesConfigHttp =
    OptionSelecModale | OptionSelecResteOuverte | OptionSelecRedimensionnable;

// The results dialog: its custom action tells that a better configuration was asked.
class TQvSelecAvecMeilleureConfiguration : public TQvSelec {
 public:
  using TQvSelec::TQvSelec;
  bool FMeilleureConfigurationDemandee = false;
};

// What the two testers share: the selected row (exactly one) is tested inside a wait form and
// its results shown.
class TTesteurConfigHttp {
 public:
  TTesteurConfigHttp(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                     const ComPtr<IAttente> &AAttente, TQvSelec *ASelec,
                     TContenuSelecConfigHttp *AContenuSelec)
      : FConfigHttp(AConfigHttp),
        FAttente(AAttente),
        FSelec(ASelec),
        FContenuSelec(AContenuSelec) {}
  virtual ~TTesteurConfigHttp() = default;
  // The chooser's custom action; the list stays as it is.
  TypeResultatActionCustom Tester(const TRect &ARectAEviter);

 protected:
  virtual void TesterLigne(const QString &ATexte,
                           TypeTabResultatsTestsConfigClientsHttp &AResultats) = 0;
  virtual void AfficherResultatsLigne(const QString &ATexte,
                                      const TypeTabResultatsTestsConfigClientsHttp &AResultats) = 0;

  ComPtr<IConfigClientsHttp> FConfigHttp;
  ComPtr<IAttente> FAttente;
  TQvSelec *FSelec;
  TContenuSelecConfigHttp *FContenuSelec;
};

// The proxy of the selected row (the empty entry: direct access); results with flags 0.
class TTesteurProxy : public TTesteurConfigHttp {
 public:
  using TTesteurConfigHttp::TTesteurConfigHttp;

 protected:
  void TesterLigne(const QString &ATexte,
                   TypeTabResultatsTestsConfigClientsHttp &AResultats) override;
  void AfficherResultatsLigne(const QString &ATexte,
                              const TypeTabResultatsTestsConfigClientsHttp &AResultats) override;
};

// The automatic configuration address of the selected row; results with flags 1.
class TTesteurUrlConfig : public TTesteurConfigHttp {
 public:
  using TTesteurConfigHttp::TTesteurConfigHttp;

 protected:
  void TesterLigne(const QString &ATexte,
                   TypeTabResultatsTestsConfigClientsHttp &AResultats) override;
  void AfficherResultatsLigne(const QString &ATexte,
                              const TypeTabResultatsTestsConfigClientsHttp &AResultats) override;
};

// Centred on the form that owns it (the front form when it was made), when there is one.
void CentrerSurProprietaire(TQvSelec &ASelec);

// The choosers: true when the user validated (the configuration then changed). Turn the main
// loop.
bool ChoisirProxy(const ComPtr<IConfigClientsHttp> &AConfigHttp, bool AHttps,
                  const ComPtr<IAttente> &AAttente);
bool ChoisirServeursAccesDirect(const ComPtr<IConfigClientsHttp> &AConfigHttp);
bool ChoisirUrlConfigProxies(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                             const ComPtr<IAttente> &AAttente);
