// The Windows administration tool's whole screen: the HTTP Server API's URL reservations and
// certificate bindings of the computer, and the maker's Windows services, each on a tab, with
// the changes the tool's parameter asks for made at once. Changes need the elevated process
// (ProcessusEleve); without it every tab only shows what exists. Every change reloads the lists,
// so that they show the computer's state rather than the frame's.
//
// Main thread of the administration tool. The dialogs, questions and service state changes turn
// the main loop.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "admin/services/ServiceControlManager.h"
#include "controls/fiches/QvSkinFrame.h"
#include "core/objets/I_Attente.h"
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"
#include "listgrid/skinliste/QvInfoColonneClientGraphique.h"
#include "network/adminhttp/AdminConfigHttp.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"

class TAction;
class TActionList;
class TPopupMenu;
class TQvButton;
class TQvCheckBox;
class TQvEdit;
class TQvGroupBox;
class TQvLabel;
class TQvNumericEdit;
class TQvPageControl;
class TQvSkinListe;
class TTabSheet;
class TFrameConfigAdminWindows;

DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_AucunProtocoleIp);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeReserve_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeDejaReserve_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_HttpApiIndisponible);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_AdministrateurRequis);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_ConsultationSeule);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_AdministrateurReservations);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionReservation_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_ReservationSupprimee_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_HoteRequis);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_CertificatHoteIncorrect_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonCreee);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonsCreees);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_CertificatIntrouvable_SS);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionLiaison_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonSupprimee_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_FermerMalgreTout);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_ServicesSelectionnes_D);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_OperationTardive_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_MiseAJourEnCours_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_DeuxServeurs);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_OperationImpossible_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceInstalle_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceDesinstalle_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_RenouvelerPlusTard);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_EchecDroitsDossier_SDS);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_DroitsDossierModifies_S);
DECLARE_RESOURCESTRING(FrameConfigAdminWindows_RS_FiltreReservations_S);

// The message the frame posts to itself to show its pending message once the window runs.
constexpr uint32_t WM_MESSAGE_EN_ATTENTE_CONFIG_ADMIN = 0x0400 + 100;

// A reservation column: the prefix (its creation row creates one) or the rights (editing them
// opens the SDDL editor).
class TInfoColonneReservation : public TQvInfoColonneClientGraphique {
 public:
  enum TypeColonneReservation { crPrefixeUrl, crSddl };
  TInfoColonneReservation(TFrameConfigAdminWindows *AFrame, TypeColonneReservation AType);
  void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &AToucheFinale,
                                 bool &AContinuerEdition) override;
  TypeColonneReservation GetType() const { return FType; }

 private:
  TFrameConfigAdminWindows *FFrame;
  TypeColonneReservation FType;
};

// A binding column; editing the certificate column shows the certificate.
class TInfoColonneLiaison : public TQvInfoColonneClientGraphique {
 public:
  enum TypeColonneLiaison { crHote, crPortTcp, crCertificat };
  TInfoColonneLiaison(TFrameConfigAdminWindows *AFrame, TypeColonneLiaison AType);
  void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &AToucheFinale,
                                 bool &AContinuerEdition) override;
  TypeColonneLiaison GetType() const { return FType; }

 private:
  TFrameConfigAdminWindows *FFrame;
  TypeColonneLiaison FType;
};

// A service column; the state in its colour.
class TInfoColonneService : public TQvInfoColonneClientGraphique {
 public:
  enum TypeColonneService { crTitre, crVersion, crEtat, crModeDeDemarrage };
  TInfoColonneService(TFrameConfigAdminWindows *AFrame, TypeColonneService AType);
  void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  TypeColonneService GetType() const { return FType; }

 private:
  TFrameConfigAdminWindows *FFrame;
  TypeColonneService FType;
};

// The colour a service state is drawn in: 1 and 7 red, 2 and 4 green, 3, 5 and 6 orange;
// AParDefaut (the font's) otherwise.
TColor CouleurEtatService(DWORD AEtat, TColor AParDefaut);

class TFrameConfigAdminWindows : public TQvSkinFrame {
 public:
  // Raises "Aucun des deux protocoles IP V4 et IP V6 n'est activé sur ce poste" when the
  // computer has neither.
  explicit TFrameConfigAdminWindows(TComponent *AOwner);
  ~TFrameConfigAdminWindows() override;

  // Runs the parameter: tabs, folder, configuration copy, reservation, host, service operation;
  // the failures and notices of that run wait as one pending message (the first one wins),
  // shown once the window runs. True when some tab is shown.
  bool Configurer(const TypeParamConfigAdminWindows &AParam,
                  const ComPtr<IConfigClientsHttp> &AConfigHttp, const ComPtr<IAttente> &AAttente);
  // Reloads reservations, bindings and services (the selected services stay selected).
  void Actualiser();
  // The key the host form routes: F5 reloads. True when the key was used.
  bool TraiterTouche(Word AKey, TShiftState AShift);
  // The host form's close query: false refuses (the bindings tab is then shown). Asks the user.
  bool PeutFermer();
  // Re-lays out the three lists.
  void QvSkinFramePostResize();

  // The operations behind the lists and buttons, callable as the user would trigger them.
  // Creates the reservation of the prefix typed on the creation row.
  void CreerReservation(const QString &APrefixe);
  void EditerDroitsReservation(int AIndice);
  void SupprimerReservation(int AIndice);
  // Selects the reservation of exactly that prefix; its HTTPS port goes into EdPortTcp.
  bool SelectionnerReservation(const QString &APrefixe);
  void BtnCreerLiaisonsClick();
  void AfficherCertificatLiaison(int AIndice);
  void SupprimerLiaison(int AIndice);
  void BtnAssistantImportCertificatsClick();
  void SurChangementTypesLiaisons();
  void ListeServicesSurSelection();
  void ListeReservationsSurSuppression();
  void ListeLiaisonsSurSuppression();
  // The caption a dragged row shows.
  QString ListeReservationsSurAccederInfoFantome(int AIndice) const;
  QString ListeLiaisonsSurAccederInfoFantome(int AIndice) const;
  QString ListeServicesSurAccederHint(int ACol, int AIndice) const;
  // The services of the selected rows, in selection order.
  std::vector<TypeInfosServiceNT> ServicesSelectionnes() const;
  // One service's state change with its messages; the result is the change's.
  bool ChangerEtatService(const TypeInfosServiceNT &AService, DWORD AEtatDemande);
  bool ChangerEtatService(const QString &AIdentifiant, DWORD AEtatDemande);

  // What the lists show.
  const TypeTabReservationsUrl &Reservations() const { return FReservations; }
  const QStringList &DroitsReservations() const { return FDroitsReservations; }
  const TypeTabLiaisonsCertificats &Liaisons() const { return FLiaisons; }
  const std::vector<TypeInfosServiceNT> &Services() const { return FServices; }
  const TypeParamConfigAdminWindows &Param() const { return FParam; }
  bool EstAdministrateur() const { return FAdministrateur; }
  TAdminConfigHttp &AdminHttp() const { return *FAdminHttp; }
  // The pending message's text ("" when none).
  const QString &MessageEnAttente() const { return FMessageEnAttente; }
  // The text of a reservation, binding or service cell.
  QString TexteReservation(TInfoColonneReservation::TypeColonneReservation AType,
                           int AIndice) const;
  QString TexteLiaison(TInfoColonneLiaison::TypeColonneLiaison AType, int AIndice) const;
  QString TexteService(TInfoColonneService::TypeColonneService AType, int AIndice) const;
  // Whether the reservation's path starts with the parameter's filter (the money-green rows).
  bool ReservationFiltree(int AIndice) const;

  TQvPageControl *Onglets = nullptr;
  TTabSheet *OngletReservations = nullptr;
  TQvLabel *LabelExplicationReservations = nullptr;
  TQvSkinListe *ListeReservations = nullptr;
  TTabSheet *OngletLiaisons = nullptr;
  TQvLabel *LabelExplicationLiaisons = nullptr;
  TQvGroupBox *GroupBoxCreation = nullptr;
  TQvLabel *LabelPortTcp = nullptr;
  TQvNumericEdit *EdPortTcp = nullptr;
  TQvLabel *lbTypeLiaison = nullptr;
  TQvCheckBox *cbHote = nullptr;
  TQvEdit *edHote = nullptr;
  TQvCheckBox *cbDefautIpV4 = nullptr;
  TQvCheckBox *cbDefautIpV6 = nullptr;
  TQvButton *BtnCreerLiaisons = nullptr;
  TQvGroupBox *GroupBoxImport = nullptr;
  TQvLabel *LabelImportCertificats = nullptr;
  TQvButton *BtnAssistantImportCertificats = nullptr;
  TQvSkinListe *ListeLiaisons = nullptr;
  TTabSheet *OngletServices = nullptr;
  TQvLabel *LabelTitreListeServices = nullptr;
  TQvButton *QvbsSkinButtonRefresh = nullptr;
  TQvSkinListe *ListeServices = nullptr;
  TQvGroupBox *QvSkinGroupBoxInfoService = nullptr;
  TQvLabel *LabelDescription = nullptr;
  TQvLabel *LabelContenuDescription = nullptr;
  TQvLabel *LabelExecutable = nullptr;
  TQvEdit *EditExecutable = nullptr;
  TQvButton *BtnFermer = nullptr;
  TActionList *ActionListServices = nullptr;
  TAction *ActionLancerService = nullptr;
  TAction *ActionArreterService = nullptr;
  TAction *ActionSupprimerService = nullptr;
  TPopupMenu *MenuServices = nullptr;

 protected:
  void WndProc(TMessage &Message) override;

 private:
  // What a service action counts, says and asks.
  struct TActionService {
    TAction *Action;
    std::vector<DWORD> EtatsComptes;
    const TResourceString &LibelleUn;
    const TResourceString &LibellePlusieurs;
    const TResourceString &QuestionUn;
    const TResourceString &QuestionPlusieurs;
    DWORD EtatDemande;
  };
  void CreerControles();
  void CreerColonnes();
  void CreerActionsServices();
  void AppliquerDroits();
  // Keeps AGenre's message unless one is pending already, except that a failure goes ahead of a
  // pending information, which is then shown after it; the frame posts itself the message that
  // shows them.
  void PosterMessage(const QString &ATexte, Byte AGenre);
  void AfficherMessageEnAttente();
  void ChargerHttp();
  void ChargerServices();
  void Disposer();
  void ExecuterConfiguration();
  void ConfigurerDossier();
  void ConfigurerReservation();
  void MasquerOngletsHttp(bool AMasquer);
  bool ExecuterOperationService();
  void MettreAJourAction(const TActionService &AAction);
  void ExecuterAction(const TActionService &AAction);
  std::vector<TypeInfosServiceNT> ServicesComptes(const TActionService &AAction) const;
  int LigneDonnee(const TQvSkinListe *AListe, int ARow) const;
  // Runs a change, then reloads whatever its outcome; a failure is shown as an error. True when
  // it succeeded.
  // The owner window of the dialogs the frame opens: the frame's own.
  HWND HandleDialogues();
  bool ModifierPuisRecharger(const std::function<void()> &AModification);
  // Asks AQuestion; on yes, the deletion, the reload, then ASucces.
  void SupprimerApresConfirmation(const QString &AQuestion,
                                  const std::function<void()> &ASuppression,
                                  const QString &ASucces);

  TypeParamConfigAdminWindows FParam;
  bool FAdministrateur = false;
  ComPtr<IConfigClientsHttp> FConfigHttp;
  ComPtr<IAttente> FAttente;
  std::unique_ptr<TAdminConfigHttp> FAdminHttp;
  TypeTabReservationsUrl FReservations;
  QStringList FDroitsReservations;
  TypeTabLiaisonsCertificats FLiaisons;
  std::vector<TypeInfosServiceNT> FServices;
  QString FMessageEnAttente;
  Byte FGenreMessageEnAttente = 0;
  QString FInformationApresErreur;  // shown after the pending failure
  bool FMessageDejaPoste = false;
  std::vector<std::unique_ptr<TActionService>> FActionsServices;
};
