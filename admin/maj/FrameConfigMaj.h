// The update settings: whether the update service runs and is reached, whether a newer version
// exists, the automatic update mode (silently at a fixed hour or as soon as possible, at each
// start), the search for updates and the update service's event log. Every change goes to the
// update client at once; there is nothing to validate. A simple presentation, and a full one when
// exactly Ctrl+Shift is held while the frame is created.
//
// Main thread only. Initialiser, the search, the hour entry, the log and the service start turn
// the main loop.
#pragma once
#include <QString>

#include "application/I_ClientSvcMaj.h"
#include "controls/fiches/QvSkinFrame.h"
#include "platform/base/ResourceString.h"

class TQvButton;
class TQvCheckBox;
class TQvCheckBoxGroupBox;
class TQvLabel;
class TQvPanelEdit;
class TQvRadioButton;
class TQvSkinPanel;

// The update service's name for the service manager.
inline constexpr char16_t NomServiceMaj[] = u"MajVelmoService";

DECLARE_RESOURCESTRING(FrameConfigMaj_RS_ServiceArrete);
DECLARE_RESOURCESTRING(FrameConfigMaj_RS_DemarrerService);
DECLARE_RESOURCESTRING(FrameConfigMaj_RS_Connecte_S);
DECLARE_RESOURCESTRING(FrameConfigMaj_RS_ConnecteSansInternet_S);
DECLARE_RESOURCESTRING(FrameConfigMaj_RS_NonConnecte_S);
DECLARE_RESOURCESTRING(FrameConfigMaj_RS_MajDemarrage_S);
DECLARE_RESOURCESTRING(FrameConfigMaj_RS_MajConnexion);
DECLARE_RESOURCESTRING(FrameConfigMaj_RS_VersionPlusRecente_S);

class TFrameConfigMaj : public TQvSkinFrame {
 public:
  // The presentation follows the keys held now: full with exactly Ctrl+Shift.
  explicit TFrameConfigMaj(TComponent *AOwner);

  // Connects the client (three seconds at most), tells the service's state, shows the options
  // and the newer-version line. Run again after the service was started. Turns the main loop.
  void Initialiser(const ComPtr<IClientSvcMaj> &AClient);

  // The options as the controls say (the latest-version bit as last read).
  TypeParamClientSvcMajV1 LireOptions() const;
  // What a click on any option control does: enabled states, then the options to the client.
  void OptionModifiee();
  // Edits the hour over edHeureMaj; a confirmed hour goes to the client. Turns the main loop.
  void EditerHeure();
  // Starts the service through the administration tool, then initialises again. Turns the main
  // loop.
  void DemarrerService();
  // Searches for updates now. Turns the main loop.
  void BtnRechercherMajClick();
  // Opens the update service's event log. Turns the main loop.
  void BtnJournalClick();

  // Scaled to another DPI, the rows are placed again under their lines' new heights.
  void ChangeScale(int M, int D) override;

  bool EstComplet() const { return FComplet; }
  int HeureMaj() const { return FHeureMaj; }

  TQvLabel *LabelConnecte = nullptr;
  TQvLabel *hlAction = nullptr;
  TQvCheckBoxGroupBox *gbMajAutomatique = nullptr;
  TQvRadioButton *rbMajHeureFixe = nullptr;
  TQvRadioButton *rbMajDesQuePossible = nullptr;
  TQvSkinPanel *PanelMajHeureFixe = nullptr;
  TQvCheckBox *cbMajHeureFixe = nullptr;
  TQvCheckBox *cbMajDesQuePossible = nullptr;
  TQvCheckBox *cbMajDemarrage = nullptr;
  TQvSkinPanel *PanelBoutons = nullptr;
  TQvButton *btnRechercherMaj = nullptr;
  TQvButton *btnJournal = nullptr;
  TQvLabel *LabelMeilleureVersion = nullptr;
  TQvPanelEdit *edHeureMaj = nullptr;

 private:
  void CreerControles();
  void AfficherOptions(const TypeParamClientSvcMajV1 &AOptions);
  void AppliquerActivations();
  void AfficherMeilleureVersion();
  void EcrireOptions();
  void Disposer();

  ComPtr<IClientSvcMaj> FClient;
  QString FNomApplication;
  bool FHeureFixe = false;
  bool FDerniereVersion = false;
  int FHeureMaj = 0;
  bool FComplet = false;
  // While the options are shown, the controls' clicks are not changes.
  bool FAffichage = false;
};
