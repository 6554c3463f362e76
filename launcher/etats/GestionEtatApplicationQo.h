// The product's state machine: each state's step frame, picture, indication and button caption,
// the user carried from one step to the next, and the expiry sentence of a certificate found
// expired at identification. Main thread only.
#pragma once
#include <QString>

#include "launcher/etats/GestionEtatApplication.h"
#include "platform/base/ResourceString.h"

class TSessionClientsHttp;
struct IAttente;
struct IInformationApplication;

DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationIdentifiants);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_SeConnecter);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationMotDePasse);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_Valider);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_InstallerCertificat);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationActivation);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationFacture);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_FinValiditeCertificat_S);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_FinValiditeActivation);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_FinValiditeFacture);
DECLARE_RESOURCESTRING(GestionEtatApplicationQo_RS_IndicationConnexion);

// The date of an expiry (ms since 1601 UTC) in local time, in the user's locale's long format.
QString DateLongueFinValidite(Int64 AFinValiditeMs1601);

class TGestionEtatApplicationQo : public TGestionEtatApplication {
 public:
  // The session, the wait service and the application information are borrowed for the
  // identification frames.
  TGestionEtatApplicationQo(TCustomForm *AFichePrincipale, TSessionClientsHttp *ASession,
                            const ComPtr<IAttente> &AAttente,
                            const ComPtr<IInformationApplication> &AInformation);
  ~TGestionEtatApplicationQo() override;

  // The states of TEtatLanceur but Aucun; any other number keeps the current state, frame,
  // picture and texts.
  void ChangerEtat(Byte AEtat) override;
  using TGestionEtatApplication::ChangerEtat;

 private:
  TSessionClientsHttp *FSession;
  ComPtr<IAttente> FAttente;
  ComPtr<IInformationApplication> FInformation;
};
