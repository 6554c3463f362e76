// The program's coloured message boxes: the dialog box with a coloured title bar carrying a
// glyph and the title, a frame in the same colour and the buttons at the bottom. Information
// boxes are stacked: rather than open a second modal loop over a box already shown, they join
// a queue of pending messages that an idle service shows one after the other. Main thread only.
#pragma once
#include <deque>
#include <vector>

#include "controls/fiches/QvBoiteDeDialogue.h"
#include "core/application/ServiceVelmo.h"
#include "drawing/CodesGlyvon.h"
#include "platform/base/ResourceString.h"

class TQvPanelTitre;

DECLARE_RESOURCESTRING(QvMessages_RS_Information);
DECLARE_RESOURCESTRING(QvMessages_RS_Confirmation);

// The colours of the kinds' title bars and frames.
constexpr TColor CouleurMessageInformation = 0x65941B;
constexpr TColor CouleurMessageConfirmation = 0x5555E5;
constexpr TColor CouleurMessageFiche = 0x198FF3;

// What a box that can go through the pending-message queue offers.
class IGestionEmpilable {
 public:
  // Answers the box, so calls can be chained.
  virtual IGestionEmpilable *SetEmpilable(bool AValeur) = 0;

 protected:
  ~IGestionEmpilable() = default;
};

// The application's name (the registered application information), else the program file's
// name without its extension.
QString NomApplicationMessages();
// ALibelle + " - " + the application's name.
QString CaptionMessage(const QString &ALibelle);

class TQvCustomMessage : public TQvCustomBoiteDeDialogue, public IGestionEmpilable {
 public:
  TQvCustomMessage(TComponent *AOwner, TQvBDBoutons ABoutons, const QString &ATitre,
                   TControl *AContenu);
  ~TQvCustomMessage() override;

  bool GetEmpilable() const { return FEmpilable; }
  IGestionEmpilable *SetEmpilable(bool AValeur) override;
  TQvPanelTitre *GetPanelTitre() const { return FPanelTitre; }
  // The caption of the title bar (the window's own caption stays as the constructor gave it).
  void SetTitre(const QString &ATitre) override;
  // A stacked box joins the queue: without AAttendre it answers mrNone at once and frees itself
  // once it was shown and closed; with AAttendre the main loop turns (blocking while nothing
  // is pending) until no shown box is visible, then the queue is shown. Any other box is shown
  // modally at once. The queued boxes are shown afterwards. A box freed meanwhile (by its
  // owner) answers mrNone. Turns the main loop.
  TModalResult Executer(bool AAttendre) override;
  // The boxes never count as modal forms for the choice of an owner.
  bool EstModale() override { return false; }
  // Focuses "&Fermer" when it is the only button, else "&Oui" when there is one.
  virtual void FocaliserBoutonDefaut();

 protected:
  // The kind's colour, glyph and stacking; the base clears the stacking.
  virtual void InitialiserGenre();
  virtual void SurAffichage();
  void AppliquerGenre(TColor ACouleur, TypeCodeChar AGlyphe);
  void CreerControles() override;
  int GetHauteurEntete() override;
  void DoShow() override;
  void DoClose(TCloseAction &Action) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage &Message) override;

 private:
  void PeindreCadre(QPainter &APainter);

  bool FEmpilable = false;
  bool FLibererALaFermeture = false;
  TQvPanelTitre *FPanelTitre = nullptr;
};

class TQvInformation : public TQvCustomMessage {
 public:
  // "Information - <application>" with the close button only.
  TQvInformation(TComponent *AOwner, TControl *AContenu);

 protected:
  TQvInformation(TComponent *AOwner, TQvBDBoutons ABoutons, TControl *AContenu);
  void InitialiserGenre() override;
};

class TQvConfirmation : public TQvCustomMessage {
 public:
  // "Confirmation - <application>" with the caller's buttons; never stacked by default.
  TQvConfirmation(TComponent *AOwner, TQvBDBoutons ABoutons, TControl *AContenu);

 protected:
  void InitialiserGenre() override;
};

class TQvMrFiche : public TQvCustomMessage {
 public:
  // A caller's form content under the caller's title, with the close button only.
  TQvMrFiche(TComponent *AOwner, const QString &ATitre, TControl *AContenu);

 protected:
  void InitialiserGenre() override;
};

// The pending-message queue: the stacked boxes waiting to be shown and the boxes whose modal
// loop runs (innermost last). An idle service of the first band.
class TPileMessagesEnAttente : public TServiceVelmoNonReentrant {
 public:
  TPileMessagesEnAttente();

  void Ajouter(TQvCustomMessage *ABoite) { FFile.push_back(ABoite); }
  // Shows ABoite modally as the innermost shown box. Turns the main loop.
  void AfficherUn(TQvCustomMessage *ABoite);
  // Shows the queued boxes one after the other, in the order they came. Turns the main loop.
  void AfficherTout();
  // The innermost shown box that is visible, after hiding those whose modal result is set;
  // nullptr when none.
  TQvCustomMessage *BoiteAfficheeVisible();
  // Forgets a box being freed.
  void Retirer(TQvCustomMessage *ABoite);
  bool FileVide() const { return FFile.empty(); }
  size_t NombreEnFile() const { return FFile.size(); }
  const std::vector<TQvCustomMessage *> &GetAffichees() const { return FAffichees; }

  // When no shown box is visible, shows the queue. Always true.
  bool Traiter() override;

 private:
  std::deque<TQvCustomMessage *> FFile;
  std::vector<TQvCustomMessage *> FAffichees;
};

class TSingletonPileMessagesEnAttente : public TClasseFinalisable {
 public:
  // Made on first use and attached to the idle services, first band, active.
  static TPileMessagesEnAttente &GetPile();
  static bool Existe();
  // Detaches and releases the queue.
  static void Finaliser();
};
