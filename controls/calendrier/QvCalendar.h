// The program's date input: TQvMonthCalendar, a month drawn as an HTML table under a month combo
// box and a year spin edit; TQvPopupMonthCalendar, the same calendar in a borderless pop-up that
// never takes the activation; TQvEditDateCalendar, a masked date edit whose button drops that
// calendar down. All of them honour a date range, forbidden days of the week and forbidden
// dates, and the edit tells why a typed date is refused. The rules are in RegleCalendrier.h.
// Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "controls/calendrier/I_PersonnalisationCalendrier.h"
#include "controls/calendrier/RegleCalendrier.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"

class THtmlDocument;
class TQvDrawingZone;
class TQvCustomMonthCalendar;

// The month list: Tab goes to the year, Return and Escape close a drop-down.
class TComboCalendar : public TQvComboBox {
 public:
  TComboCalendar(TComponent *AOwner, TQvCustomMonthCalendar *ACalendrier)
      : TQvComboBox(AOwner), FCalendrier(ACalendrier) {}

 protected:
  void KeyDown(Word &Key, TShiftState Shift) override;

 private:
  TQvCustomMonthCalendar *FCalendrier;
};

// The year: Tab goes to the month list, Return and Escape close a drop-down.
class TSpinEditCalendar : public TQvSpinEdit {
 public:
  TSpinEditCalendar(TComponent *AOwner, TQvCustomMonthCalendar *ACalendrier);
  void TraiterToucheSpeciale(Word AKey) override;

 private:
  TQvCustomMonthCalendar *FCalendrier;
};

class TQvCustomMonthCalendar : public TQvCustomSkinPanel, public IGestionCalendrier {
 public:
  explicit TQvCustomMonthCalendar(TComponent *AOwner);
  ~TQvCustomMonthCalendar() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TDateTime GetDate() const { return FDate; }
  // Clamped into [DateMin, DateMax]; the grid, the month list and the year follow.
  void SetDate(TDateTime AValeur);
  bool GetTodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeek GetFirstDayOfWeek() const { return FEtat.PremierJourSemaine; }
  void SetFirstDayOfWeek(TbsDaysOfWeek AValeur);
  bool GetBoldDays() const { return FBoldDays; }
  void SetBoldDays(bool AValeur);
  TbsDaysOfWeeks GetJoursInterdits() const { return FRestrictions.JoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AValeur);
  TDateTime GetDateMin() const { return FRestrictions.DateMin; }
  TDateTime GetDateMax() const { return FRestrictions.DateMax; }
  TypeModeAffichageMois GetModeAffichageMois() const { return FMode; }
  void SetPersonnalisationCalendrier(const ComPtr<IPersonnalisationCalendrier> &AValeur);
  const TRestrictionsCalendrier &GetRestrictions() const { return FRestrictions; }
  void SetDatesInterdites(const TypeEnsemble<int32_t> &ADates);

  // IGestionCalendrier.
  void AjouterDateInterdite(TDateTime ADate) override;
  void AjouterPlageDatesInterdites(TDateTime AFin, TDateTime ADebut) override;
  void AjouterDatesInterdites(const std::vector<TDateTime> &ADates) override;
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override;
  void AjouterJourInterdit(TbsDaysOfWeek AJour) override;

  // The HTML of the grid as drawn now.
  const QString &GetHtml() const { return FHtml; }
  TComboCalendar *GetCombo() const { return FCombo; }
  TSpinEditCalendar *GetSpin() const { return FSpin; }
  TQvDrawingZone *GetZone() const { return FZone; }
  const std::vector<TDateTime> &GetMois() const { return FMois; }
  // The rectangle of a shown day in the zone (empty when not shown or not drawn yet).
  TRect RectJour(TDateTime ADate) const;
  // The day under a point of the zone that may be chosen, 0 when none.
  int32_t JourAuPoint(int X, int Y) const;

  TNotifyEvent OnNumberClick;

  // A drop-down closes (Return accepts); nothing for the calendar on its own.
  virtual void FermerDepuisClavier(bool AAccepter) {}
  // Tab from the month list or the year spin.
  void Tabuler(bool VersAnnee);

 protected:
  // With TodayDefault, the window's creation brings the date to today.
  void CreateWnd() override;
  virtual void JourClique(int32_t AJour);

 private:
  void Reconstruire();
  void ReconstruireMois();
  void Disposer();
  void DessinerGrille(TCanvas *ACanvas);
  void BornesAnnee();
  void ChoixMois();
  void ChoixAnnee();

  TDateTime FDate = 0;
  bool FTodayDefault = true;
  bool FBoldDays = false;
  TypeModeAffichageMois FMode = MAM_AnneeCivile;
  TEtatGrilleCalendrier FEtat;
  TRestrictionsCalendrier FRestrictions;
  TypeDatesMarquees FMarques;
  double FRatioLargeur = 1.5;
  ComPtr<IPersonnalisationCalendrier> FPersonnalisation;
  std::unique_ptr<THtmlDocument> FDocument;
  QString FHtml;
  TQvDrawingZone *FZone = nullptr;
  TComboCalendar *FCombo = nullptr;
  TSpinEditCalendar *FSpin = nullptr;
  std::vector<TDateTime> FMois;
  int32_t FSurvol = 0;
  // The controls themselves are writing the combo or the spin.
  bool FEcriture = false;
  int FHauteurGrille = 0;
};

class TQvMonthCalendar : public TQvCustomMonthCalendar {
 public:
  using TQvCustomMonthCalendar::TQvCustomMonthCalendar;
};

// The calendar as a pop-up tool window with a border: shown without activation, it keeps the
// keyboard while open (the owner's form keeps the activation and its caption); a press outside
// it, the application's deactivation or a key it does not use closes it without a date.
class TQvPopupMonthCalendar : public TQvCustomMonthCalendar {
 public:
  // AFermer: told once when the pop-up closes, with whether a date was chosen.
  TQvPopupMonthCalendar(TComponent *AOwner, std::function<void(bool AAccepte)> AFermer);
  void Ouvrir(const TRect &AEcran);
  void FermerDepuisClavier(bool AAccepter) override { Fermer(AAccepter); }
  void Fermer(bool AAccepte);

 protected:
  void WndProc(TMessage &Message) override;
  void JourClique(int32_t AJour) override;

 private:
  std::function<void(bool)> FFermer;
  bool FFerme = false;
};

class TQvEditDateCalendar : public TQvEditMask, public IGestionCalendrier {
 public:
  using TDateChangingEvent =
      std::function<void(TComponent *Sender, TDateTime AOldDate, TDateTime &ANewDate)>;

  explicit TQvEditDateCalendar(TComponent *AOwner);
  ~TQvEditDateCalendar() override;

  // Not counted: the edit belongs to its owner.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TDateTime GetDate() const { return FDate; }
  // 0 empties; outside the range the nearer bound; a forbidden day or date changes nothing.
  void SetDate(TDateTime AValeur);
  bool GetTodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeeks GetJoursInterdits() const { return FRestrictions.JoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AValeur) { FRestrictions.JoursInterdits = AValeur; }
  TypeModeAffichageMois GetModeAffichageMois() const { return FMode; }
  TDateTime GetDateMin() const { return FRestrictions.DateMin; }
  TDateTime GetDateMax() const { return FRestrictions.DateMax; }
  void SetPersonnalisationCalendrier(const ComPtr<IPersonnalisationCalendrier> &AValeur) {
    FPersonnalisation = AValeur;
  }
  const QString &GetFormatAffichage() const { return FFormat; }
  const QString &GetTexteVide() const { return FTexteVide; }
  // The error shown for the text typed, empty when none.
  const QString &GetErreur() const { return FErreur; }

  // IGestionCalendrier.
  void AjouterDateInterdite(TDateTime ADate) override;
  void AjouterPlageDatesInterdites(TDateTime AFin, TDateTime ADebut) override;
  void AjouterDatesInterdites(const std::vector<TDateTime> &ADates) override;
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override { FMode = AMode; }
  void AjouterJourInterdit(TbsDaysOfWeek AJour) override;

  // Drops the calendar down under the edit (the button's action).
  void OuvrirCalendrier();
  TQvPopupMonthCalendar *GetCalendrier() const { return FCalendrier; }

  TNotifyEvent OnDateChange;
  TDateChangingEvent OnDateChanging;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnCancel;

 protected:
  void Change() override;
  void DoExit() override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  void WndProc(TMessage &Message) override;

 private:
  void EcrireTexte();
  void Prendre(TDateTime ADate);
  void CalendrierFerme(bool AAccepte);

  TDateTime FDate = 0;
  bool FTodayDefault = false;
  TypeModeAffichageMois FMode = MAM_AnneeCivile;
  TRestrictionsCalendrier FRestrictions;
  ComPtr<IPersonnalisationCalendrier> FPersonnalisation;
  QString FFormat;
  QString FTexteVide;
  QString FErreur;
  TQvPopupMonthCalendar *FCalendrier = nullptr;
  bool FEcriture = false;
};

// Registers the program's edit style hook for the date edit (chained into the start-up).
void DemarrerQvCalendar();
