// The dialog box base: any content control (as a rule a skinned frame) put into a skinned modal
// dialog with a bottom row of standard buttons; the dialog remembers which button closed it and
// answers that button's modal result. The message boxes derive from it; the general dialog is
// used as it stands. Main thread only.
#pragma once
#include <array>
#include <memory>

#include "controls/fiches/QvSkinForm.h"
#include "platform/base/Set.h"

class TQvButton;
class TQvSkinPanel;
class TControlCanvas;

enum TQvBDBouton {
  QvBAucun,
  QvBYes,
  QvBYesToAll,
  QvBNo,
  QvBNoToAll,
  QvBCancel,
  QvBOK,
  QvBRetry,
  QvBVoirDonnees,
  QvBExtraireDonnees,
  QvBFermer,
  QvBCreer,
  QvBInterrompre,
  QvBExporter,
  QvBRappErr,
  QvBSuppression,
  QvBInfo
};
DECLARER_BORNES_ENUM(TQvBDBouton, QvBAucun, QvBInfo);
using TQvBDBoutons = TSet<TQvBDBouton>;
constexpr int NombreQvBDBoutons = QvBInfo + 1;

class TQvCustomBoiteDeDialogue : public TQvSkinForm {
 public:
  // A skinned form of skin 1 captioned ATitre around AContenu (lent: the dialog becomes its
  // parent, not its owner), with the buttons of ABoutons in a bottom bar, hidden when there are
  // none. The hooks CreerControles and SetTitre run as this class's own: a derived dialog runs
  // its part from its own constructor.
  TQvCustomBoiteDeDialogue(TComponent *AOwner, TQvBDBoutons ABoutons, const QString &ATitre,
                           TControl *AContenu);
  ~TQvCustomBoiteDeDialogue() override;

  TQvBDBoutons GetBoutons() const { return FBoutons; }
  // Replaces the buttons: created from QvBInfo down, placed from the right 6 pixels apart, the
  // minimum width recomputed; the bar shows only with buttons.
  void SetBoutons(TQvBDBoutons ABoutons);
  // The click handler of one kind, run with the button as sender before the dialog closes.
  void SetActionBouton(TQvBDBouton ABouton, TNotifyEvent AAction);
  // The focus to that kind's button, else to the bar; a refusal is swallowed.
  void FocaliserBouton(TQvBDBouton ABouton);
  virtual void SetTitre(const QString &ATitre);
  // Shows the dialog modally (the wait flag is for the message boxes). Turns the main loop.
  virtual TModalResult Executer(bool AAttendre);
  // Lays the dialog out around its content; AMinimum asks for a content of at least 450 x 80.
  void AjusterTaille(bool AMinimum);
  // The content takes that size from now on, and the dialog is laid out again.
  void SetTailleContenu(int ALargeur, int AHauteur);
  // The owner form becomes the popup parent; answers the modal result of the button that
  // closed the dialog (0 for a close without button, or when the dialog was freed meanwhile).
  // Turns the main loop.
  TModalResult ShowModal() override;

  static TModalResult ModalResultDeBouton(TQvBDBouton ABouton);
  // The first dialog among AControl's parents, nullptr when none.
  static TQvCustomBoiteDeDialogue *BoiteDeDialogueParente(TControl *AControl);

  // The kind of the button that closed the dialog, QvBAucun until one did.
  TQvBDBouton GetResultat() const { return FResultat; }
  TQvButton *GetBouton(TQvBDBouton ABouton) const { return FBoutonsCrees[ABouton]; }
  TQvSkinPanel *GetPanelBoutons() const { return FPanelBoutons; }
  TControl *GetContenu() const { return FContenu; }
  TSize GetTailleContenu() const { return FTailleContenu; }
  // The border of the skinned message boxes: 3 pixels at 96 DPI.
  int GetBordure() const { return FBordure; }

  void DoCreate() override;
  void ChangeScale(int M, int D) override;

 protected:
  virtual void CreerControles() {}
  // The height of a header above the content.
  virtual int GetHauteurEntete() { return 0; }
  void InitialiserPositionDefaut() override;
  void AvantAffichage() override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  // False once the dialog is freed: a caller that turned the main loop (its owner may go
  // meanwhile) reads it before touching the dialog again.
  std::shared_ptr<const bool> GetVivante() const { return FVivante; }

 private:
  void ClicBouton(TComponent *ASender);
  void CreerBoutons();
  void PlacerBoutons();
  void CalculerLargeurMin();
  int HauteurBarreBoutons() const;
  // The size the content's children need, when it is one of the program's containers.
  bool MesurerContenu(TSize &ABesoin) const;
  // The content's height from the one given or kept, what it needs, the least and the most.
  int HauteurContenu(int AHauteur, const TSize *ABesoin) const;
  void PlacerContenu(const TSize &ATaille);
  // After a change of scale: the content keeps its scaled width, its height fits it again.
  void AjusterHauteur();

  TControl *FContenu = nullptr;
  TQvBDBoutons FBoutons;
  TQvSkinPanel *FPanelBoutons = nullptr;
  std::array<TQvButton *, NombreQvBDBoutons> FBoutonsCrees{};
  std::array<int, NombreQvBDBoutons> FLargeursBoutons{};
  std::array<TNotifyEvent, NombreQvBDBoutons> FActionsBoutons;
  std::array<bool, NombreQvBDBoutons> FBoutonsActifs{};
  std::array<QString, NombreQvBDBoutons> FCaptions;
  TQvBDBouton FResultat = QvBAucun;
  TSize FTailleContenu;
  bool FAutoSize = true;
  // How the box was last fitted to its content, done again after a change of scale.
  enum class TAjustement { Aucun, Contenu, Minimum } FAjustement = TAjustement::Aucun;
  int FBordure = 3;
  int FMargeGauche = 5;
  int FMargeHaut = 10;
  bool FCreee = false;
  // The corner of the centring on the owner at creation, while nobody asked for another.
  TPoint FCoinCentre;
  bool FCentreeParDefaut = false;
  std::shared_ptr<bool> FVivante = std::make_shared<bool>(true);
};

class TQvBoiteDeDialogueGenerale : public TQvCustomBoiteDeDialogue {
 public:
  // The base dialog with a single fixed border.
  TQvBoiteDeDialogueGenerale(TComponent *AOwner, TQvBDBoutons ABoutons, const QString &ATitre,
                             TControl *AContenu);
  ~TQvBoiteDeDialogueGenerale() override;

 protected:
  // Borderless, a one-pixel frame in the skin's border colour around the client area.
  void PaintWindow(QPainter &APainter) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};
