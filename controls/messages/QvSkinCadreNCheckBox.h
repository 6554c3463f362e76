// The content of the simple-message boxes: one HTML view composing a message title and text and
// a question title and text, then any number of added check boxes, radio buttons and choice
// buttons, then one check box at the bottom (for a choice such as not asking again). Main
// thread only.
#pragma once
#include <utility>
#include <vector>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvSkinFrame.h"

class TQvHTMLViewer;
class TQvSkinPanel;
class TQvCheckBox;
class TQvRadioButton;

// A button among the added controls, keeping the width it sizes itself to.
class TButtonChoix : public TQvButton {
 public:
  explicit TButtonChoix(TComponent *AOwner);
  int GetLargeurPropre() const { return FLargeurPropre; }
  void SetCaption(const QString &AValeur);

 private:
  int FLargeurPropre = 0;
};

class TFrameNCheckBox : public TQvSkinFrame {
 public:
  // 418 x 156, left padding 15, at most 450 high, on its parent's colour.
  explicit TFrameNCheckBox(TComponent *AOwner);
  ~TFrameNCheckBox() override;

  // The texts are kept trimmed; a value equal to the kept one after trimming changes nothing.
  const QString &GetTitreMessage() const { return FTitreMessage; }
  const QString &GetTexteMessage() const { return FTexteMessage; }
  const QString &GetTitreQuestion() const { return FTitreQuestion; }
  const QString &GetTexteQuestion() const { return FTexteQuestion; }
  const QString &GetTexteCheckBoxBas() const { return FTexteCheckBoxBas; }
  void SetTitreMessage(const QString &AValeur) { ChangerTexte(FTitreMessage, AValeur); }
  void SetTexteMessage(const QString &AValeur) { ChangerTexte(FTexteMessage, AValeur); }
  void SetTitreQuestion(const QString &AValeur) { ChangerTexte(FTitreQuestion, AValeur); }
  void SetTexteQuestion(const QString &AValeur) { ChangerTexte(FTexteQuestion, AValeur); }
  void SetTexteCheckBoxBas(const QString &AValeur) { ChangerTexte(FTexteCheckBoxBas, AValeur); }
  // The message text is already HTML.
  bool GetDisplayHTML() const { return FDisplayHTML; }
  void SetDisplayHTML(bool AValeur);

  // The composed HTML of the four texts (empty when they all are).
  QString HtmlCompose() const;
  // Shows the bottom check box and the viewer as their texts ask, loads the HTML and orders
  // the controls from the top.
  void Rafraichir();
  int GetNombreRafraichissements() const { return FRafraichissements; }

  // The added controls: the name (the caption when empty), a level of indentation, a position
  // (outside [0, count - 1]: at the end).
  TQvCheckBox *AjouterUneCheckBox(const QString &ATexte, int ANiveau, const QString &ANom,
                                  int APosition, bool AChecked, TNotifyEvent AOnClick);
  TQvRadioButton *AjouterUnRadioButton(const QString &ATexte, int ANiveau, const QString &ANom,
                                       int APosition, bool AChecked, TNotifyEvent AOnClick);
  TButtonChoix *AjouterUnBouton(const QString &ATitre, const QString &ANom, int APosition,
                                TNotifyEvent AOnClick);
  // The first added control of that name, compared without case; nullptr when none.
  TControl *ControleParNom(const QString &ANom) const;
  const std::vector<std::pair<QString, TControl *>> &GetControles() const { return FControles; }
  // The visible added controls.
  int NombreVisibles() const;
  // The name of the i-th visible one (from 0), empty when there are fewer.
  QString NomIemeVisible(int AIeme) const;

  TQvHTMLViewer *GetHTMLViewer() const { return FHTMLViewer; }
  TQvSkinPanel *GetPanelCheckBox() const { return FPanelCheckBox; }
  TQvCheckBox *GetCheckBoxBas() const { return FCheckBoxBas; }

  // Its text is laid out again at the new DPI: scaled, its lines would wrap otherwise than
  // the scaled height holds.
  void ChangeScale(int M, int D) override;

 private:
  void ChangerTexte(QString &AChamp, const QString &AValeur);
  void Inserer(const QString &ANom, TControl *AControle, int ANiveau, int APosition);
  void DisposerPanel();
  void MargesBoutons();

  TQvHTMLViewer *FHTMLViewer = nullptr;
  TQvSkinPanel *FPanelCheckBox = nullptr;
  TQvCheckBox *FCheckBoxBas = nullptr;
  QString FTitreMessage, FTexteMessage, FTitreQuestion, FTexteQuestion, FTexteCheckBoxBas;
  bool FDisplayHTML = false;
  std::vector<std::pair<QString, TControl *>> FControles;
  int FRafraichissements = 0;
};
