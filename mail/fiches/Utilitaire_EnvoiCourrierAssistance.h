// The support letter as the user meets it: the letter filled from an optional database provider,
// the letter form, the database zipped into the working folder when it is to go, and the
// sending. `TCourrierAssistanceUtile::Lancer` is the one entry point of the support-letter
// feature. Main thread only.
#pragma once
#include "mail/assistance/CourrierAssistance.h"
#include "mail/fiches/FicheCourrierAssistance.h"
#include "mail/fiches/I_InfoBasePourEnvoiAssistance.h"

DECLARE_RESOURCESTRING(Chaine_EnvoiCourrierAssistance_RS_EnvoiEnCours);

class TCourrierAssistanceUtile : public TCourrierAssistance {
 public:
  // The letter with the application's strategy, the provider kept (may be nil) and the
  // attachments copied in order.
  TCourrierAssistanceUtile(const ComPtr<IInformationApplication> &AInformationApplication,
                           const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                           const ComPtr<IAttente> &AAttente,
                           const ComPtr<IInfoBasePourEnvoiAssistance> &AInfoBasePourAssistance,
                           const TypePiecesJointesCourrierAssistance &APiecesJointes);

  // Shows the letter form and sends the letter when the user validates; true when it went. The
  // form and the letter (with its working folder) are gone on return, whatever happened.
  // Turns the main loop.
  static bool Lancer(const ComPtr<IInformationApplication> &AInformationApplication,
                     const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                     const ComPtr<IAttente> &AAttente,
                     const ComPtr<IInfoBasePourEnvoiAssistance> &AInfoBasePourAssistance,
                     const ComPtr<IGestionnaireListeTokenSAV> &AGestionnaireListeToken,
                     const TypePiecesJointesCourrierAssistance &APiecesJointes,
                     TypeOptionBaseJointe AOptionBaseJointe);

  // The first four numbers of the software version.
  QString VersionLogicielEnChaine() override;
  // The software's name as the application names it, without numbers.
  QString LigneEntete() override;
  // The letter's values, then the provider's customer data and search helpers, the software
  // version and the indeterminate progress of the sending.
  void Init() override;
  // The provider's file when none is chosen, and the open database's version, school and RNE.
  void ActualiserVersionBase() override;

  // Zips the database for ANbJours days (the open one from memory, else the file NomBase) into
  // the working folder; on success NomFichierZip names the zip, else it stays empty.
  void PreparerZip(int ANbJours);

  const ComPtr<IInfoBasePourEnvoiAssistance> &InfoBase() const { return FInfoBasePourAssistance; }

 private:
  ComPtr<IInfoBasePourEnvoiAssistance> FInfoBasePourAssistance;
};
