// The selection dialog: a small skinned form hosting a selection list frame fed by a content,
// with the buttons "Annuler" and "Valider" and an optional custom button. It places itself
// against an anchor rectangle (the control that opened it) on the anchor's monitor, follows the
// size the frame asks for, and ends with a modal result. Three ways of running it: the toolkit's
// modal loop, a wait loop of its own, or a pop-up closed when it loses activation. Main thread
// only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "controls/fiches/QvSkinForm.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Geometrie.h"

class TControl;
class TPanel;
class TQvButton;
class TQvFlatBoutonImage;
class TQvSkinPanel;

DECLARE_RESOURCESTRING(QvSelec_RS_Annuler);  // "Annuler"
DECLARE_RESOURCESTRING(QvSelec_RS_Valider);  // "Valider"

// What the custom action asks of the dialog once it has run.
enum TypeResultatActionCustom : uint8_t {
  cActionNeutre,
  cActionMajGarderSelection,
  cActionMajOublierSelection,
};
// The custom button's action, given the list control's client rectangle.
using TypeActionCustom = std::function<TypeResultatActionCustom(const TRect &ARectListe)>;

// The options of Executer, as bits (callers pass their sum, 19 for instance).
using TypeOptionsSelec = uint8_t;
// Shown by the toolkit's modal loop; Terminer does not close the form itself.
constexpr TypeOptionsSelec OptionSelecModale = 1;
// Stays open when it loses activation.
constexpr TypeOptionsSelec OptionSelecResteOuverte = 2;
// Freed when closed; Executer answers 0 at once after showing.
constexpr TypeOptionsSelec OptionSelecLibereeALaFermeture = 4;
// The destructor also frees the content taken back from the frame.
constexpr TypeOptionsSelec OptionSelecLibererContenu = 8;
// Resizable by the user.
constexpr TypeOptionsSelec OptionSelecRedimensionnable = 16;
// One closing button: "Valider" hidden, the cancel button captioned "Fermer".
constexpr TypeOptionsSelec OptionSelecBoutonUnique = 32;
// The frame keeps its current height instead of the height it asks for.
constexpr TypeOptionsSelec OptionSelecHauteurFixe = 64;
// The frame keeps its current width instead of the width it asks for.
constexpr TypeOptionsSelec OptionSelecLargeurFixe = 128;

// Results of Executer besides the content's acceptance (1) and the user's cancel (2): the
// content could not be loaded or reloaded, or the application ended while the dialog waited.
constexpr int ResultatSelecEchecChargement = 3;

class TQvSelec : public TQvSkinForm, public IContainerListeSelec {
 public:
  // Anchored to AControle's screen rectangle (none without a control); owned by the front form.
  TQvSelec(const QString &ACaption, TControl *AControle);
  // Anchored to a rectangle in screen coordinates (an empty one: no anchor).
  TQvSelec(const QString &ACaption, const TRect &ARectAncre);
  ~TQvSelec() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // BoutonCustom shows ALibelle (hidden when empty) and runs AAction.
  void DefinirActionCustom(const QString &ALibelle, TypeActionCustom AAction);
  // Loads AContenu into the frame with AOptionsListe and shows the dialog. Answers 3 (the dialog
  // not shown) when the content refuses to load; else, with OptionSelecModale, the modal loop's
  // result; with OptionSelecLibereeALaFermeture, 0 at once; otherwise the dialog's own loop turns
  // until a modal result is set (3 when the application terminates meanwhile, 2 when the dialog
  // is hidden or freed without one). Turns the main loop.
  int Executer(TContenuSelec *AContenu, TypeOptionsSelec AOptions,
               const TypeOptionsListeSelec &AOptionsListe);
  // Sets the modal result; closes the form unless it runs modally.
  void Terminer(int AResultat);

  // The dialog keeps the key preview off whatever it is asked.
  void SetKeyPreview(bool) {}

  TListeSelec *GetListe() const { return FListe; }
  TypeOptionsSelec GetOptions() const { return FOptions; }
  // The anchor still to be used (empty once the dialog was placed against it).
  const TRect &GetRectAncre() const { return FRectAncre; }
  bool GetContenuCharge() const { return FContenuCharge; }

  // Where a dialog of AHauteur by ALargeur goes against AAncre inside the work area AZone: 5
  // pixels right of and below the anchor's bottom-right corner, shifted left or up to end inside
  // the area; near the corner, left of the anchor when wider than tall, above it otherwise; cut
  // to the area's top, but never below 20 pixels high.
  static TRect PlacementContreAncre(const TRect &AAncre, const TRect &AZone, int ALargeur,
                                    int AHauteur);

  // IContainerListeSelec.
  void SurChangementSelection(IListeSelec *AListe) override;
  void SurValidation(IListeSelec *AListe, int AResultat) override;
  void SurModification(IListeSelec *AListe, int AGenre, int ARang) override;
  void SurEdition(IListeSelec *AListe, bool AEnEdition) override;
  void SurTailleSouhaitee(IListeSelec *AListe, int ALargeur, int AHauteur) override;

  // Once given an anchor, the dialog stays on the anchor's monitor, where the base's fit would
  // bring it back to its owner's.
  TContraintesMoniteur ContraindreAuMoniteur() override;

  TQvSkinPanel *PanelPrincipal = nullptr;
  TPanel *PanelBoutons = nullptr;
  TQvButton *BoutonFermer = nullptr;
  TQvButton *BoutonValider = nullptr;
  TQvButton *BoutonCustom = nullptr;
  TQvFlatBoutonImage *BoutonAide = nullptr;

  // The form is whole: captions, the least size, the corner asked against the anchor.
  void DoCreate() override;

 protected:
  void DoShow() override;
  void DoHide() override;
  void DoClose(TCloseAction &Action) override;
  void Activate() override;
  void Deactivate() override;
  void Resize() override;
  // The frame's last asked width follows the dialog's resolution, as the frame does.
  void ChangeScale(int M, int D) override;
  bool CanResize(int &NewWidth, int &NewHeight) override;
  void ConstrainedResize(int &MinWidth, int &MinHeight, int &MaxWidth, int &MaxHeight) override;

 private:
  void Construire(const QString &ACaption);
  void BoutonValiderClick();
  void BoutonFermerClick();
  void BoutonCustomClick();
  bool Option(TypeOptionsSelec AOption) const { return (FOptions & AOption) != 0; }
  // The buttons' row, the room around the frame, and the form's size outside the frame.
  int LargeurBoutons();
  int LargeurAutour();
  int HauteurAutour();
  int LargeurNonClient();
  int HauteurNonClient();
  // The client size for a frame of ALargeur by AHauteur, the resize hooks held meanwhile.
  void DimensionnerPourCadre(int ALargeur, int AHauteur);
  void ActualiserBoutonValider();
  // QvSelecPosition.cpp: the work area the dialog keeps to, the placement against the anchor
  // (once), and the fit of a shown resizable dialog into the work area's bottom.
  TRect ZoneTravailReference() const;
  void PlacerContreAncre();
  void AjusterAuMoniteur(int AHauteurMinimale);

  TListeSelec *FListe = nullptr;
  TypeOptionsSelec FOptions = 0;
  TRect FRectAncre;
  int FDerniereLargeur = 0;
  bool FContenuCharge = false;
  TypeActionCustom FActionCustom;
  bool FDejaAjuste = false;
  // Where the anchor was first given: its monitor stays the dialog's.
  TRect FRectAncreInitial;
  // The hooks the toolkit's events stand for: the frame follows the main panel once shown; the
  // user's resizing counts once a resizable dialog was activated.
  bool FSuivreTaille = false;
  bool FRetaillageActif = false;
  bool FEnEdition = false;
  // Cleared by the destructor: a wait loop learns that the dialog was freed under it.
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
};
