// The message boxes whose content is the check-box frame: the general dialog, the confirmation
// and the information, each reached through INCheckBoxable (texts, added check boxes, radio
// buttons and choice buttons, the bottom check box). Main thread only.
#pragma once
#include <memory>

#include "controls/messages/QvMessages.h"

class TFrameNCheckBox;
class TQvHTMLViewer;

class INCheckBoxable {
 public:
  virtual QString GetTexteMessage() = 0;
  virtual QString GetTexteQuestion() = 0;
  virtual QString GetTexteCheckBoxBas() = 0;
  virtual QString GetTitreMessage() = 0;
  virtual QString GetTitreQuestion() = 0;
  virtual void SetTexteMessage(const QString &AValeur) = 0;
  virtual void SetTexteQuestion(const QString &AValeur) = 0;
  virtual void SetTexteCheckBoxBas(const QString &AValeur) = 0;
  virtual void SetTitreMessage(const QString &AValeur) = 0;
  virtual void SetTitreQuestion(const QString &AValeur) = 0;
  virtual bool GetDisplayHTML() = 0;
  virtual void SetDisplayHTML(bool AValeur) = 0;
  virtual bool GetCheckBoxBasChecked() = 0;
  virtual void SetCheckBoxBasChecked(bool AValeur) = 0;
  virtual bool GetCheckBoxBasEnabled() = 0;
  virtual void SetCheckBoxBasEnabled(bool AValeur) = 0;
  // By name without case. A choice button has no checked state nor click event of these: they
  // raise EInvalidCast. An unknown name reads false or nothing and changes nothing.
  virtual bool GetCheckBoxChecked(const QString &ANom) = 0;
  virtual bool GetCheckBoxEnabled(const QString &ANom) = 0;
  virtual TNotifyEvent GetCheckBoxOnClick(const QString &ANom) = 0;
  virtual void SetCheckBoxChecked(const QString &ANom, bool AValeur) = 0;
  virtual void SetCheckBoxEnabled(const QString &ANom, bool AValeur) = 0;
  virtual void SetCheckBoxOnClick(const QString &ANom, TNotifyEvent AValeur) = 0;
  virtual int GetNbCheckBox() = 0;
  virtual QString GetNomIemeCheckBoxVisible(int AIeme) = 0;
  virtual void AjouterUneCheckBox(const QString &ATexte, int ANiveau, const QString &ANom,
                                  int APosition, bool AChecked, TNotifyEvent AOnClick) = 0;
  virtual void AjouterUnRadioButton(const QString &ATexte, int ANiveau, const QString &ANom,
                                    int APosition, bool AChecked, TNotifyEvent AOnClick) = 0;
  virtual void AjouterUnBouton(const QString &ATitre, const QString &ANom, int APosition,
                               TNotifyEvent AOnClick) = 0;

 protected:
  ~INCheckBoxable() = default;
};

// A dialog's access to its check-box frame: every operation goes to the frame, then the dialog
// is laid out again around it (with the minimum content size).
class TQvCustomNCheckBox final : public INCheckBoxable {
 public:
  TQvCustomNCheckBox(TQvCustomBoiteDeDialogue *AParent, TFrameNCheckBox *AFrame)
      : FParent(AParent), FFrameNCheck(AFrame) {}

  QString GetTexteMessage() override;
  QString GetTexteQuestion() override;
  QString GetTexteCheckBoxBas() override;
  QString GetTitreMessage() override;
  QString GetTitreQuestion() override;
  void SetTexteMessage(const QString &AValeur) override;
  void SetTexteQuestion(const QString &AValeur) override;
  void SetTexteCheckBoxBas(const QString &AValeur) override;
  void SetTitreMessage(const QString &AValeur) override;
  void SetTitreQuestion(const QString &AValeur) override;
  bool GetDisplayHTML() override;
  void SetDisplayHTML(bool AValeur) override;
  bool GetCheckBoxBasChecked() override;
  void SetCheckBoxBasChecked(bool AValeur) override;
  bool GetCheckBoxBasEnabled() override;
  void SetCheckBoxBasEnabled(bool AValeur) override;
  bool GetCheckBoxChecked(const QString &ANom) override;
  bool GetCheckBoxEnabled(const QString &ANom) override;
  TNotifyEvent GetCheckBoxOnClick(const QString &ANom) override;
  void SetCheckBoxChecked(const QString &ANom, bool AValeur) override;
  void SetCheckBoxEnabled(const QString &ANom, bool AValeur) override;
  void SetCheckBoxOnClick(const QString &ANom, TNotifyEvent AValeur) override;
  int GetNbCheckBox() override;
  QString GetNomIemeCheckBoxVisible(int AIeme) override;
  void AjouterUneCheckBox(const QString &ATexte, int ANiveau, const QString &ANom, int APosition,
                          bool AChecked, TNotifyEvent AOnClick) override;
  void AjouterUnRadioButton(const QString &ATexte, int ANiveau, const QString &ANom, int APosition,
                            bool AChecked, TNotifyEvent AOnClick) override;
  void AjouterUnBouton(const QString &ATitre, const QString &ANom, int APosition,
                       TNotifyEvent AOnClick) override;

  TQvHTMLViewer *GetHtmlViewer() const;
  TFrameNCheckBox *GetFrame() const { return FFrameNCheck; }

 private:
  void Ajuster();

  TQvCustomBoiteDeDialogue *FParent;
  TFrameNCheckBox *FFrameNCheck;
};

// What the three boxes share: the frame made before the dialog and the access object. A box's
// INCheckBoxable is its access object.
class TAvecNCheckBox {
 public:
  INCheckBoxable &NCheckBox() { return *FAcces; }
  TFrameNCheckBox *GetFrameNCheckBox() const { return FFrame; }

 protected:
  TAvecNCheckBox();
  ~TAvecNCheckBox();
  void CreerAcces(TQvCustomBoiteDeDialogue *ABoite);

  TFrameNCheckBox *FFrame;
  std::unique_ptr<TQvCustomNCheckBox> FAcces;
};

// The INCheckBoxable of a box made by one of the classes below; nullptr for any other.
INCheckBoxable *NCheckBoxDe(TComponent *ABoite);

class TQvSkinBoiteDeDialogueNCheckBox : public TAvecNCheckBox, public TQvBoiteDeDialogueGenerale {
 public:
  TQvSkinBoiteDeDialogueNCheckBox(TComponent *AOwner, const QString &ATitre, TQvBDBoutons ABoutons);
};

class TQvConfirmationNCheckBox : public TAvecNCheckBox, public TQvConfirmation {
 public:
  TQvConfirmationNCheckBox(TComponent *AOwner, TQvBDBoutons ABoutons);
};

class TQvInformationNCheckBox : public TAvecNCheckBox, public TQvInformation {
 public:
  // The close button is always among the buttons.
  TQvInformationNCheckBox(TComponent *AOwner, TQvBDBoutons ABoutons);
};
