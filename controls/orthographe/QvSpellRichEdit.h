// The program's multi-line text field: a rich edit in plain-text mode with a character counter
// and an optional maximum length, a caption bar, its own one-pixel frame, a height that may
// follow the lines, filtered pasting, a tip explaining a refused key, its context menu, and
// spelling through the spell checker service (faults underlined, suggestions, adding a word to
// the custom dictionary, choice of the active dictionary). Without a registered service it is
// the same edit with no underline, no suggestion and no dictionary menu.
//
// The caption bar and the status bar (counter, dictionary button) sit in the rich edit's
// non-client area, where clicks never reach the text. The underlines are laid while the rich
// edit's undo is suspended, so they are formatting only: never text, never an undo step.
// Timers are window timers of the control (IdMinuterieOrthographe, IdMinuterieHauteur,
// IdMinuterieInfoBulle). Main thread only.
#pragma once
#include <memory>
#include <vector>

#include <QMetaObject>

#include "controls/orthographe/I_SpellRichEditDialog.h"
#include "controls/orthographe/I_SpellVelmo.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/saisie/SaisieRiche.h"

class TInfoTipWindow;
class TMenuItem;
class TQvPopupMenu;
class TQvSpellRichEdit;

// "Le nombre de caractères est limité à %d"
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_MaxLength);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_AjouterAuDictionnaire);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_EffacerMotDuplique);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_ParametresDictionnaires);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_Annuler);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_Couper);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_Copier);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_Coller);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_Supprimer);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_SelectionnerTout);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_CorrecteurAvance);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_DictionnairesPersonnalises);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_ParametresSaisie);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_ParametresLangues);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_DictionnaireActif);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_ParDefaut);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_SautDeLigne);
DECLARE_RESOURCESTRING(QvSpellRichEdit_RS_Remplacement);

// The rich edit's OLE callback: pasting goes through the edit's filter (line ends, room left),
// the edit shows its own context menu, everything else is left to the rich edit.
class TRichEditOleCallback final : public IRichEditOleCallback {
 public:
  explicit TRichEditOleCallback(TQvSpellRichEdit *ARichEdit) : FRichEdit(ARichEdit) {}
  HRESULT QueryAcceptData(const QMimeData *AData, Word &AFormat, TRecoOperation AReco,
                          bool AReally) override;
  HRESULT GetClipboardData(int ADebut, int ALongueur, TRecoOperation AReco,
                           QMimeData *&AData) override;
  HRESULT GetContextMenu(Word ASelType, QMenu *&AMenu) override;

  // The edit it works for; cleared when the edit goes.
  TQvSpellRichEdit *FRichEdit;
};

// An owner-drawn button of the caption bar (an icon-font glyph).
struct TBoutonBarre {
  QString Glyvon;
  TNotifyEvent OnClick;
  TRect Rect;  // window coordinates, placed at each paint
  bool Survole = false;
  bool Enfonce = false;
};

class TQvSpellRichEdit : public TCustomRichEdit {
 public:
  static constexpr UINT_PTR IdMinuterieOrthographe = 1;
  static constexpr UINT_PTR IdMinuterieHauteur = 2;
  static constexpr UINT_PTR IdMinuterieInfoBulle = 3;
  static constexpr uint32_t DelaiOrthographe = 500;
  static constexpr uint32_t DelaiHauteur = 50;
  static constexpr uint32_t DelaiInfoBulle = 100;
  static constexpr int DureeInfoBulle = 3000;

  explicit TQvSpellRichEdit(TComponent *AOwner);
  ~TQvSpellRichEdit() override;

  // The text, without its leading and trailing blanks when AutoTrim. Setting it records it as
  // the last text seen (no end of edit follows).
  QString GetText() const;
  void SetText(const QString &AValeur);
  // Sets the text with OnChange detached and the edit back to unchanged.
  void SetTextSansChangement(const QString &AValeur);

  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  bool GetAutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool AValeur);
  // True only while the spell checker service is present and active.
  bool GetSpellCheckingVelmo() const;
  void SetSpellCheckingVelmo(bool AValeur);
  const QString &GetCaption() const { return FCaption; }
  void SetCaption(const QString &AValeur);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValeur);
  bool GetShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool AValeur);
  bool GetShowCharCount() const { return FShowCharCount; }
  void SetShowCharCount(bool AValeur);
  // 0: no limit. Counted in characters, a line break as one.
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int AValeur);
  int GetMaxVisibleLines() const { return FMaxVisibleLines; }
  void SetMaxVisibleLines(int AValeur);
  bool GetPlainText() const { return FPlainText; }
  void SetPlainText(bool AValeur) { FPlainText = AValeur; }
  bool GetEnableURLs() const { return FEnableURLs; }
  void SetEnableURLs(bool AValeur) { FEnableURLs = AValeur; }
  bool GetShowURLHint() const { return FShowURLHint; }
  void SetShowURLHint(bool AValeur) { FShowURLHint = AValeur; }
  bool GetHideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool AValeur);

  // The counter's maximum when MaxLength is 0 (0: none).
  int GetMaximumIndicatif() const { return FMaximumIndicatif; }
  void SetMaximumIndicatif(int AValeur);
  // Painted in italic in the empty control.
  const QString &GetTexteIndicatif() const { return FTexteIndicatif; }
  void SetTexteIndicatif(const QString &AValeur);
  // At the left of the status bar.
  void SetTexteEtat(const QString &ATexte, TColor ACouleur);
  // clNone: the input-field background of the skin.
  void SetCouleurFond(TColor AValeur);
  // A further button at the right of the caption bar.
  void AjouterBoutonLegende(const QString &AGlyvon, TNotifyEvent AOnClick);

  // The counter as last prepared (after OnCountChar).
  const TCountCharInfo &GetCompteur() const { return FCompteur; }
  bool GetRemplacement() const { return FRemplacement; }
  // Each height in pixels: a line of the font, a bar.
  int HauteurLigne() const;
  int HauteurBarre() const;
  // The height the lines ask for (algorithm of AutoSize), whether or not AutoSize is on.
  int HauteurVoulue(bool ANouvelleLigne = false) const;
  bool BarreEtatVisible() const;
  bool BarreLegendeVisible() const;
  // The dictionary button shows (status bar shown and spelling on), in window coordinates.
  bool BoutonDictionnaireVisible() const;
  TRect RectBoutonDictionnaire() const;
  // The tip window while it shows.
  TInfoTipWindow *GetInfoBulle() const { return FInfoBulle; }
  void AfficherInfoBulle(const QString &ATexte);
  void FermerInfoBulle();
  TQvPopupMenu *GetMenuContextuel() const { return FMenuContextuel; }
  TQvPopupMenu *GetMenuDictionnaire() const { return FMenuDictionnaire; }
  // The word under the last context menu and its range (empty when none).
  const QString &GetMotMenu() const { return FMotMenu; }
  int GetDebutMotMenu() const { return FDebutMotMenu; }
  // The link last clicked.
  const QString &GetLienClique() const { return FLienClique; }
  // The link written under a client point; empty when there is none or EnableURLs is off.
  QString LienEn(const TPoint &APointClient) const;
  // Checks the spelling now (what the timer does).
  void VerifierOrthographe();
  // Shows the dictionary menu under the dictionary button. Turns the main loop.
  void OuvrirMenuDictionnaire();
  // Pastes ATexte as the OLE callback does: CR LF become CR, only the room left goes in.
  void CollerTexte(const QString &ATexte);

  // The selection's start or length changed (never for the spelling check's own moves).
  TNotifyEvent OnSelectionChange;
  // A click on a link (http, https or mailto written in the text, with EnableURLs), before it
  // is opened by the desktop; GetLienClique gives the link.
  TNotifyEvent OnLinkClick;
  // In plain text no character is protected, so this is never fired.
  TNotifyEvent OnProtectChange;
  TNotifyEvent OnResizeRequest;
  // The window goes while the clipboard still holds the text last copied or cut from it.
  TNotifyEvent OnSaveClipboard;
  TOnCountCharProc OnCountChar;
  TNotifyEvent OnKillFocus;
  TNotifyEvent OnEndEdit;

 protected:
  void WndProc(TMessage &Message) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  void KeyPress(QChar &Key) override;
  void Change() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Resize() override;

 private:
  enum class TEtatEdition { Inchange, Change, Termine };
  struct TElementsMenu;
  void ConstruireMenus();
  void PreparerMenuContextuel(const TPoint &APointEcran, bool AClavier);
  // The dictionary menu's items under ARacine (the dictionary menu or the context menu's
  // sub-menu).
  void ReconstruireMenuDictionnaire(TMenuItem *ARacine);
  void ChoisirDictionnaire(TFileDicObj *ADictionnaire, TMenuItem *AElement);
  void TrouverMotMenu(const TPoint &APointEcran, bool AClavier);
  void AjouterSuggestions();
  void RetirerSuggestions();
  void DemarrerVerification();
  void AppliquerMarges();
  void PreparerCompteur();
  void RecalculerHauteur(bool ANouvelleLigne);
  void CouperAuMaximum();
  void PeindreNonClient(QPainter &APeintre);
  void PeindreBarreEtat(QPainter &APeintre, const TRect &ARect);
  void PeindreBarreLegende(QPainter &APeintre, const TRect &ARect);
  bool PeindreIndicatif(QPainter &APeintre);
  void SourisNonClient(const TMessage &Message);
  void TopInfoBulle();
  void TerminerEdition();
  void SelectionPeutEtreChangee();
  int Longueur() const;
  bool ServiceActif(ComPtr<IVelmoSpellChecker> &AService) const;
  TColor CouleurFondEffective() const;

  bool FAutoSize = false;
  bool FAutoTrim = true;
  bool FSpellCheckingVelmo = true;
  QString FCaption;
  bool FShowCaption = false;
  bool FShowBorder = true;
  bool FShowCharCount = true;
  int FMaxLength = 0;
  int FMaxVisibleLines = 0;
  bool FPlainText = true;
  bool FEnableURLs = true;
  bool FShowURLHint = true;
  bool FHideScrollBars = true;

  TCountCharInfo FCompteur;
  bool FCompteurChange = false;
  int FMaximumIndicatif = 0;
  bool FRemplacement = false;
  QString FTexteIndicatif;
  QString FTexteEtat;
  TColor FCouleurTexteEtat = clNone;
  TColor FCouleurFond = clNone;
  QString FDernierTexte;
  TEtatEdition FEtatEdition = TEtatEdition::Inchange;
  QString FMotMenu;
  int FDebutMotMenu = -1;
  int FLongueurMotMenu = 0;
  bool FVerificationEnCours = false;
  bool FDimensionnement = false;
  bool FCoupure = false;
  TInfoTipWindow *FInfoBulle = nullptr;
  int FTempsInfoBulle = 0;
  int FPositionInfoBulle = -1;
  TQvPopupMenu *FMenuContextuel = nullptr;
  TQvPopupMenu *FMenuDictionnaire = nullptr;
  std::unique_ptr<TElementsMenu> FElements;
  TBoutonBarre FBoutonDictionnaire;
  std::vector<TBoutonBarre> FBoutonsLegende;
  std::shared_ptr<TRichEditOleCallback> FOleCallback;
  std::unique_ptr<QObject> FFiltrePeinture;
  std::vector<QMetaObject::Connection> FConnexionsSelection;
  // Start (X) and length (Y) of the selection last told to OnSelectionChange.
  TPoint FDerniereSelection{0, 0};
  // The text last copied or cut from the edit (for OnSaveClipboard).
  QString FTexteCopie;
  QString FLienClique;
  friend class TRichEditOleCallback;
};
