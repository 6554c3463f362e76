/*
 * Shows a month as an HTML grid under a month list and a year spin, and offers it as a pop-up to a
 * masked date edit. In the calendar, changes of date and restrictions end in Reconstruire, which
 * makes the HTML, refills the inputs and lays them out. Each day cell is found by its id, the day
 * number, both to draw it and to read the mouse. In the calendar as in the edit, FEcriture marks
 * values written by code, so that the change handlers ignore them. The edit creates the pop-up
 * when asked, learns the outcome through a callback and frees it by a posted message.
 */
#include "controls/calendrier/QvCalendar.h"

#include <algorithm>
#include <cmath>

#include "core/objets/ClasseFinalisable.h"
#include "drawing/DateFormat.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawingZone.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/standards/FenetreConseil.h"

namespace {
constexpr int AnneeMinSpin = 1761;
constexpr int AnneeMaxSpin = 9999;

int Annee(TDateTime ADate) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  return a;
}
}  // namespace

// ---- Month list and year spin ----

void TComboCalendar::KeyDown(Word &Key, TShiftState Shift) {
  if (Key == VK_TAB) {
    // A zeroed key counts as handled and goes no further in the toolkit.
    Key = 0;
    FCalendrier->Tabuler(true);
    return;
  }
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    // Read before Key is zeroed; afterwards the comparison would give false for Enter too.
    const bool accepter = Key == VK_RETURN;
    Key = 0;
    FCalendrier->FermerDepuisClavier(accepter);
    return;
  }
  TQvComboBox::KeyDown(Key, Shift);
}

TSpinEditCalendar::TSpinEditCalendar(TComponent *AOwner, TQvCustomMonthCalendar *ACalendrier)
    : TQvSpinEdit(AOwner), FCalendrier(ACalendrier) {}

void TSpinEditCalendar::TraiterToucheSpeciale(Word AKey) {
  // Tab goes back to the month list here, while the list's own Tab goes to the year.
  if (AKey == VK_TAB)
    FCalendrier->Tabuler(false);
  else if (AKey == VK_RETURN || AKey == VK_ESCAPE)
    FCalendrier->FermerDepuisClavier(AKey == VK_RETURN);
}

// ---- The month calendar ----

TQvCustomMonthCalendar::TQvCustomMonthCalendar(TComponent *AOwner)
    : TQvCustomSkinPanel(AOwner), FDocument(std::make_unique<THtmlDocument>()) {
  // The default bounds come first, since both BornesAnnee and Reconstruire at the end read them.
  FRestrictions.DateMin = DateMinParDefautCalendrier();
  FRestrictions.DateMax = DateMaxParDefautCalendrier();
  FEtat.Aujourdhui = AujourdhuiCalendrier();
  FDate = FEtat.Aujourdhui;

  FCombo = new TComboCalendar(this, this);
  FCombo->SetParent(this);
  FCombo->SetStyle(csDropDownList);
  FCombo->OnChange = [this](TComponent *) { ChoixMois(); };

  FSpin = new TSpinEditCalendar(this, this);
  FSpin->SetParent(this);
  FSpin->SetIncrement(1);
  FSpin->OnChange = [this](TComponent *) { ChoixAnnee(); };

  FZone = new TQvDrawingZone(this);
  FZone->SetParent(this);
  FZone->OnCustomDraw = [this](TQvDrawingZone *, TCanvas *ACanvas, TDrawContexts) {
    DessinerGrille(ACanvas);
  };
  FZone->OnMouseMove = [this](TComponent *, TShiftState, int X, int Y) {
    const int32_t jour = JourAuPoint(X, Y);
    // The zone is repainted only when the hovered day changes, not at each mouse move; 0 means no
    // day.
    if (jour == FSurvol) return;
    FSurvol = jour;
    FZone->Invalidate();
  };
  FZone->OnMouseLeave = [this](TComponent *) {
    if (FSurvol == 0) return;
    FSurvol = 0;
    FZone->Invalidate();
  };
  FZone->OnMouseUp = [this](TComponent *, TMouseButton AButton, TShiftState, int X, int Y) {
    if (AButton != mbLeft) return;
    // JourAuPoint gives 0 outside the days and on a refused one, so neither can be clicked.
    if (const int32_t jour = JourAuPoint(X, Y)) JourClique(jour);
  };
  // These two come last because they write to the list, the spin and the zone created above.
  BornesAnnee();
  Reconstruire();
}

TQvCustomMonthCalendar::~TQvCustomMonthCalendar() = default;

HRESULT TQvCustomMonthCalendar::QueryInterface(const TGUID &iid, void **obj) {
  if (iid == IGestionCalendrier::IID) {
    *obj = static_cast<IGestionCalendrier *>(this);
    return S_OK;
  }
  return TQvCustomSkinPanel::QueryInterface(iid, obj);
}

void TQvCustomMonthCalendar::CreateWnd() {
  TQvCustomSkinPanel::CreateWnd();
  // With FTodayDefault set, creating the window puts the date back to today, whatever was set
  // before.
  if (FTodayDefault) SetDate(AujourdhuiCalendrier());
}

void TQvCustomMonthCalendar::SetDate(TDateTime AValeur) {
  // Keeps a whole day within the bounds: with a maximum of 45000, 45010 becomes 45000.
  FDate = std::floor(FRestrictions.Borner(AValeur));
  Reconstruire();
}

void TQvCustomMonthCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (AValeur) SetDate(AujourdhuiCalendrier());
}

void TQvCustomMonthCalendar::SetFirstDayOfWeek(TbsDaysOfWeek AValeur) {
  FEtat.PremierJourSemaine = AValeur;
  Reconstruire();
}

void TQvCustomMonthCalendar::SetBoldDays(bool AValeur) {
  // Kept for the owners that set it; the look of the days comes from the style rules alone.
  FBoldDays = AValeur;
  FZone->Invalidate();
}

void TQvCustomMonthCalendar::SetJoursInterdits(TbsDaysOfWeeks AValeur) {
  FRestrictions.JoursInterdits = AValeur;
  Reconstruire();
}

void TQvCustomMonthCalendar::SetDatesInterdites(const TypeEnsemble<int32_t> &ADates) {
  // Replaces the whole set, where the Ajouter methods add to it.
  FRestrictions.DatesInterdites = ADates;
  Reconstruire();
}

void TQvCustomMonthCalendar::SetPersonnalisationCalendrier(
    const ComPtr<IPersonnalisationCalendrier> &AValeur) {
  // Stored before the calls below, so a restriction that the object adds from within
  // SetGestionCalendrier already rebuilds the grid and asks it for its marks.
  FPersonnalisation = AValeur;
  if (FPersonnalisation) {
    FPersonnalisation->SetGestionCalendrier(ComPtr<IGestionCalendrier>(this));
    FPersonnalisation->Parametrer(FRatioLargeur, FEtat.CadreClair, FEtat.JoursPassesGrises);
  }
  Reconstruire();
}

void TQvCustomMonthCalendar::AjouterDateInterdite(TDateTime ADate) {
  FRestrictions.AjouterDate(ADate);
  Reconstruire();
}

void TQvCustomMonthCalendar::AjouterPlageDatesInterdites(TDateTime AFin, TDateTime ADebut) {
  FRestrictions.AjouterPlage(AFin, ADebut);
  Reconstruire();
}

void TQvCustomMonthCalendar::AjouterDatesInterdites(const std::vector<TDateTime> &ADates) {
  // The whole list is added before the single rebuild; adding the dates one by one through
  // AjouterDateInterdite would rebuild for each.
  FRestrictions.AjouterDates(ADates);
  Reconstruire();
}

void TQvCustomMonthCalendar::SetDateMin(TDateTime ADate) {
  FRestrictions.DateMin = std::floor(ADate);
  // The spin takes its new limits before SetDate writes the year into it. SetDate then also brings
  // the current date inside the new bounds.
  BornesAnnee();
  SetDate(FDate);
}

void TQvCustomMonthCalendar::SetDateMax(TDateTime ADate) {
  FRestrictions.DateMax = std::floor(ADate);
  BornesAnnee();
  SetDate(FDate);
}

void TQvCustomMonthCalendar::SetModeAffichageMois(TypeModeAffichageMois AMode) {
  FMode = AMode;
  Disposer();
  Reconstruire();
}

void TQvCustomMonthCalendar::AjouterJourInterdit(TbsDaysOfWeek AJour) {
  FRestrictions.JoursInterdits += TbsDaysOfWeeks{AJour};
  Reconstruire();
}

void TQvCustomMonthCalendar::BornesAnnee() {
  int min = AnneeMinSpin, max = AnneeMaxSpin;
  if (FRestrictions.DateMin != 0) min = std::clamp(Annee(FRestrictions.DateMin), min, max);
  // Clamped against the minimum already found, so the maximum cannot fall below it: bounds in 2020
  // and 2010 give 2020 for both.
  if (FRestrictions.DateMax != 0) max = std::clamp(Annee(FRestrictions.DateMax), min, max);
  // New limits can change the spin's value, which must not be taken for the user's choice of a
  // year.
  FEcriture = true;
  FSpin->SetMinValue(min);
  FSpin->SetMaxValue(max);
  FEcriture = false;
}

void TQvCustomMonthCalendar::ReconstruireMois() {
  const std::vector<TDateTime> mois =
      MoisProposes(FDate, FRestrictions.DateMin, FRestrictions.DateMax, FMode);
  const bool avecAnnee = AvecAnneeCalendrier(FRestrictions.DateMin, FRestrictions.DateMax, FMode);
  FEcriture = true;
  // Rebuilt only when its months change: the open list and its scrolling stay otherwise.
  if (mois != FMois) {
    FMois = mois;
    TStrings &items = *FCombo->GetItems();
    items.BeginUpdate();
    items.Clear();
    for (TDateTime m : FMois) items.Add(NomMoisPropose(m, !avecAnnee));
    items.EndUpdate();
  }
  // Set after the refill, since clearing the items loses the selection.
  FCombo->SetItemIndex(IndexMoisPropose(FMois, FDate));
  FSpin->SetVisible(avecAnnee);
  if (avecAnnee) FSpin->SetValue(Annee(FDate));
  FEcriture = false;
}

void TQvCustomMonthCalendar::Reconstruire() {
  FEtat.Date = FDate;
  // Read again at each rebuild, so that a calendar left open past midnight marks the right day.
  FEtat.Aujourdhui = AujourdhuiCalendrier();
  // Emptied first, or the marks of the month shown before would remain.
  FMarques.clear();
  if (FPersonnalisation) {
    const int32_t premier = PremierJourGrille(FDate, FEtat.PremierJourSemaine);
    // The grid holds six weeks of seven days, hence 42 days with the first one included.
    FPersonnalisation->MarquerDates(premier, premier + 41, TypeStyleDateMarquees{}, FMarques);
  }
  FHtml = HtmlGrilleCalendrier(FEtat, FRestrictions, FMarques);
  FDocument->SetHTMLString(FHtml);
  FDocument->PrepareDocument();
  // Before Disposer, which reads the spin's visibility set here to share out the header.
  ReconstruireMois();
  Disposer();
  FZone->Repaint();
}

void TQvCustomMonthCalendar::Disposer() {
  TCanvas &c = *GetCanvas();
  c.SetFont(*GetFont());
  // Seven columns as wide as Sunday's short name. At 20 pixels a name the grid measures 140, and a
  // ratio of 1.5 makes the calendar 210 wide.
  const int largeurGrille = 7 * c.TextWidth(FormatSettings().ShortDayNames[Sun]);
  TypeDrawErrors erreurs;
  FDocument->SetDefaultFont(GetFont()->GetName(), GetFont()->GetSize(), GetFont()->GetStyle());
  // Draws nothing: doCalcSize only measures the height the grid takes at this width, in a
  // rectangle tall enough not to limit it.
  const TRect naturel =
      FDocument->Draw(c, TRect(0, 0, largeurGrille, 10000), {doCalcSize}, erreurs);
  FHauteurGrille = naturel.Height();
  const int hauteurEntete =
      static_cast<int>(1.5 * MettreALEchelleDPI(HauteurSaisieDefaut, GetCurrentPPI()));
  const int largeur = static_cast<int>(largeurGrille * FRatioLargeur);
  SetBounds(GetLeft(), GetTop(), largeur, FHauteurGrille + hauteurEntete);
  const bool avecAnnee = FSpin->GetVisible();
  const int ecart = largeur / 40;  // a quarter of 10 %
  const int hauteurCtrl = MettreALEchelleDPI(HauteurSaisieDefaut, GetCurrentPPI());
  const int y = (hauteurEntete - hauteurCtrl) / 2;
  if (avecAnnee) {
    // With a width of 210, the list takes 126, the gap 5 and the spin 63. The 16 left over are
    // halved, so the list starts at 8 and the spin at 139.
    const int lCombo = largeur * 60 / 100, lSpin = largeur * 30 / 100;
    const int x = (largeur - lCombo - ecart - lSpin) / 2;
    FCombo->SetBounds(x, y, lCombo, hauteurCtrl);
    FSpin->SetBounds(x + lCombo + ecart, y, lSpin, hauteurCtrl);
  } else {
    const int lCombo = largeur * 80 / 100;
    FCombo->SetBounds((largeur - lCombo) / 2, y, lCombo, hauteurCtrl);
  }
  FZone->SetBounds(0, hauteurEntete, largeur, FHauteurGrille);
}

void TQvCustomMonthCalendar::DessinerGrille(TCanvas *ACanvas) {
  ACanvas->GetBrush()->SetStyle(bsSolid);
  ACanvas->GetBrush()->SetColor(CouleurFondFenetre());
  const TRect zone(0, 0, FZone->GetWidth(), FZone->GetHeight());
  ACanvas->FillRect(zone);
  TypeDrawErrors erreurs;
  FDocument->SetDefaultFont(GetFont()->GetName(), GetFont()->GetSize(), GetFont()->GetStyle());
  FDocument->Draw(*ACanvas, zone, {}, erreurs);
  // A line under the day names.
  const TRect premier = RectJour(PremierJourGrille(FDate, FEtat.PremierJourSemaine));
  if (!premier.IsEmpty()) {
    ACanvas->GetPen()->SetColor(clGrayText);
    ACanvas->MoveTo(0, premier.Top - 1);
    ACanvas->LineTo(zone.Right, premier.Top - 1);
  }
  if (FSurvol != 0) {
    // The hovered day can be gone from the grid after a change of month; its rectangle is then
    // empty and nothing is framed.
    const TRect r = RectJour(FSurvol);
    if (!r.IsEmpty()) {
      // FrameRect takes its colour from the brush, not from the pen.
      ACanvas->GetBrush()->SetColor(clHighlight);
      ACanvas->FrameRect(r);
    }
  }
}

TRect TQvCustomMonthCalendar::RectJour(TDateTime ADate) const {
  // Goes through the document's nodes until a td carries the day number as its id, and gives an
  // empty rectangle when none does.
  const QString id = QString::number(JourEntier(ADate));
  for (THtmlContent *n : FDocument->FlatChildNodes())
    if (THtmlDocument::TestBlockType(n, {hbTd}) && n->Rares().FId == id) return n->ZoneRect();
  return TRect();
}

int32_t TQvCustomMonthCalendar::JourAuPoint(int X, int Y) const {
  THtmlBlock *cellule = nullptr;
  if (!FDocument->HitTestBlock(X, Y, {hbTd}, cellule) || !cellule) return 0;
  bool ok = false;
  const int32_t jour = cellule->Rares().FId.toInt(&ok);
  // A cell whose id is not a number is no day. Refused days also give 0, so they get neither the
  // hover frame nor the click.
  if (!ok || FRestrictions.EstRefuse(jour)) return 0;
  return jour;
}

void TQvCustomMonthCalendar::JourClique(int32_t AJour) {
  // The date is set before the event, so the handler already reads the new one.
  SetDate(AJour);
  if (OnNumberClick) OnNumberClick(this);
}

void TQvCustomMonthCalendar::Tabuler(bool VersAnnee) {
  // When the spin is hidden, the focus goes to the list in both directions.
  if (VersAnnee && FSpin->GetVisible())
    FSpin->GetEdit()->SetFocus();
  else
    FCombo->SetFocus();
}

void TQvCustomMonthCalendar::ChoixMois() {
  // Reconstruire also moves the list's selection; without this test that would come back as a
  // choice.
  if (FEcriture) return;
  const int i = FCombo->GetItemIndex();
  if (i < 0 || i >= static_cast<int>(FMois.size())) return;
  int a, m, j, na, nm;
  DecodeDate(FDate, a, m, j);
  DecodeDate(FMois[i], na, nm, j);
  // The day comes from FDate and only the month moves: from March 2024 to January 2023 the shift
  // is -12 - 2 = -14 months. SetDate then applies the bounds.
  SetDate(DecalerMois(FDate, (na - a) * 12 + (nm - m)));
}

void TQvCustomMonthCalendar::ChoixAnnee() {
  if (FEcriture) return;
  const int annee = static_cast<int>(FSpin->GetValue());
  // While a year is being typed the value can be a fragment such as 20, which must not move the
  // date.
  if (annee < AnneeMinSpin || annee > AnneeMaxSpin) return;
  SetDate(DecalerMois(FDate, (annee - Annee(FDate)) * 12));
}

// ---- The pop-up ----

TQvPopupMonthCalendar::TQvPopupMonthCalendar(TComponent *AOwner, std::function<void(bool)> AFermer)
    : TQvCustomMonthCalendar(AOwner), FFermer(std::move(AFermer)) {
  PreparerSurgissanteClavier(*this);
  SetBorderStyle(bsSingle);
  // Stays hidden until Ouvrir has placed it.
  SetVisible(false);
}

void TQvPopupMonthCalendar::Ouvrir(const TRect &AEcran) {
  // Under the edit, left-aligned, kept inside the work area; above it when there is no room
  // below.
  const TRect zone = Screen().MonitorFromPoint(AEcran.TopLeft()).WorkareaRect;
  int x = AEcran.Left, y = AEcran.Bottom;
  if (x + GetWidth() > zone.Right) x = zone.Right - GetWidth();
  // Tested after the right edge, so a calendar wider than the work area keeps its left side
  // visible.
  if (x < zone.Left) x = zone.Left;
  // With a work area ending at 1040, an edit from 1000 to 1022 and a calendar 200 high, 1222 does
  // not fit and the top goes to 800.
  if (y + GetHeight() > zone.Bottom) y = AEcran.Top - GetHeight();
  SetBounds(x, y, GetWidth(), GetHeight());
  SetVisible(true);
  BringToFront();
  PrendreClavierSurgissante(*this);
}

void TQvPopupMonthCalendar::Fermer(bool AAccepte) {
  if (FFerme) return;
  // Raised before Hide, because hiding can bring the focus and activation messages that call
  // Fermer again. The callback thus runs once per pop-up, and the flag is not lowered: the edit
  // creates a new pop-up for the next opening.
  FFerme = true;
  Hide();
  if (FFermer) FFermer(AAccepte);
}

void TQvPopupMonthCalendar::JourClique(int32_t AJour) {
  // The base sets the date first, since the callback run by Fermer reads it with GetDate.
  TQvCustomMonthCalendar::JourClique(AJour);
  Fermer(true);
}

void TQvPopupMonthCalendar::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_CONTEXTMENU:
      return;
    case WM_KILLFOCUS:
      // The base class handles the loss of focus before the test for who holds the keyboard now.
      TQvCustomMonthCalendar::WndProc(Message);
      if (GetVisible() && !DetientClavierSurgissante(*this)) {
        // A press on the combo or the spin inside the pop-up keeps it open.
        const TPoint souris = ScreenToClient(GetCursorPos());
        if (!TRect(0, 0, GetWidth(), GetHeight()).Contains(souris)) Fermer(false);
      }
      return;
    case WM_ACTIVATEAPP:
      // WParam 0 means that the whole application loses activation; the pop-up then closes without
      // taking its date.
      if (Message.WParam == 0) Fermer(false);
      break;
    case WM_ACTIVATE:
      if (Message.WParam == WA_INACTIVE) Fermer(false);
      break;
    case WM_KEYDOWN:
      // A key that reaches the pop-up's own window closes it and is consumed. The list and the
      // spin have windows of their own and get their keys there.
      if (GetVisible()) {
        Fermer(false);
        return;
      }
      break;
    default:
      break;
  }
  TQvCustomMonthCalendar::WndProc(Message);
}

// ---- The date edit ----

namespace {
constexpr uint32_t WM_LIBERER_CALENDRIER = WM_USER + 0x2010;
}  // namespace

TQvEditDateCalendar::TQvEditDateCalendar(TComponent *AOwner) : TQvEditMask(AOwner) {
  FRestrictions.DateMin = DateMinParDefautCalendrier();
  FRestrictions.DateMax = DateMaxParDefautEditDate();
  QString masque;
  // Fills the display format, the mask and the text of an empty field, which Change and DoExit
  // later compare with.
  MasquesDateCourte(FFormat, masque, FTexteVide);
  // Setting the mask can change the text, and Change would read that as typing.
  FEcriture = true;
  SetEditMask(masque);
  FEcriture = false;
  SetBoutonGlyvon(QString(QChar(0xF073)), clDefault);
  OnButtonUp = [this](TComponent *) { OuvrirCalendrier(); };
  EcrireTexte();
}

TQvEditDateCalendar::~TQvEditDateCalendar() {
  // The drop-down is the edit's component: freed with it, after its callback is gone.
  FCalendrier = nullptr;
}

HRESULT TQvEditDateCalendar::QueryInterface(const TGUID &iid, void **obj) {
  if (iid == IGestionCalendrier::IID) {
    *obj = static_cast<IGestionCalendrier *>(this);
    return S_OK;
  }
  *obj = nullptr;
  // Other interfaces are refused here, where the calendar passes them on to its base class.
  return E_NOINTERFACE;
}

void TQvEditDateCalendar::EcrireTexte() {
  FEcriture = true;
  // The destructor lowers FEcriture even when writing the text raises; left up, it would make
  // Change ignore all later typing.
  struct TFin {
    bool &d;
    ~TFin() { d = false; }
  } fin{FEcriture};
  if (FDate == 0)
    SetEditText(FTexteVide);
  else
    SetText(FormatDateTime(FFormat, FDate));
  FErreur.clear();
}

void TQvEditDateCalendar::SetDate(TDateTime AValeur) {
  // 0 stands for no date and empties the field.
  if (AValeur == 0) {
    FDate = 0;
    EcrireTexte();
    return;
  }
  const int32_t jour = JourEntier(AValeur);
  TDateTime d = jour;
  if (FRestrictions.HorsPlage(jour)) {
    // A date outside the bounds moves to the nearer one, whereas a forbidden day inside them is
    // ignored and the former date stays. Neither case calls OnDateChange.
    d = FRestrictions.Borner(d);
  } else if (FRestrictions.EstRefuse(jour)) {
    return;
  }
  FDate = d;
  EcrireTexte();
}

void TQvEditDateCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (AValeur) SetDate(AujourdhuiCalendrier());
}

void TQvEditDateCalendar::AjouterDateInterdite(TDateTime ADate) {
  // The new restriction counts from the next reading of the text or call of SetDate; the date
  // already held is not looked at again.
  FRestrictions.AjouterDate(ADate);
}

void TQvEditDateCalendar::AjouterPlageDatesInterdites(TDateTime AFin, TDateTime ADebut) {
  FRestrictions.AjouterPlage(AFin, ADebut);
}

void TQvEditDateCalendar::AjouterDatesInterdites(const std::vector<TDateTime> &ADates) {
  FRestrictions.AjouterDates(ADates);
}

void TQvEditDateCalendar::AjouterJourInterdit(TbsDaysOfWeek AJour) {
  FRestrictions.JoursInterdits += TbsDaysOfWeeks{AJour};
}

void TQvEditDateCalendar::SetDateMin(TDateTime ADate) {
  // The other bound is pushed along when they cross: with a maximum of 45000, a minimum of 45100
  // makes both 45100, so the range is never reversed.
  FRestrictions.DateMin = std::floor(ADate);
  // 0 is no bound: clearing one bound leaves the other where it was.
  if (FRestrictions.DateMin != 0 && FRestrictions.DateMax != 0 &&
      FRestrictions.DateMax < FRestrictions.DateMin)
    FRestrictions.DateMax = FRestrictions.DateMin;
  // Moved inside without telling OnDateChange: the owner changed the range itself.
  if (FDate != 0 && FRestrictions.HorsPlage(JourEntier(FDate))) {
    FDate = FRestrictions.Borner(FDate);
    EcrireTexte();
  }
}

void TQvEditDateCalendar::SetDateMax(TDateTime ADate) {
  FRestrictions.DateMax = std::floor(ADate);
  // The same push the other way: a maximum set below the minimum lowers the minimum to it.
  if (FRestrictions.DateMax != 0 && FRestrictions.DateMin != 0 &&
      FRestrictions.DateMin > FRestrictions.DateMax)
    FRestrictions.DateMin = FRestrictions.DateMax;
  if (FDate != 0 && FRestrictions.HorsPlage(JourEntier(FDate))) {
    FDate = FRestrictions.Borner(FDate);
    EcrireTexte();
  }
}

void TQvEditDateCalendar::Prendre(TDateTime ADate) {
  const TDateTime ancienne = FDate;
  TDateTime nouvelle = ADate;
  // The handler can put another date into nouvelle; what it leaves there is taken as it is.
  if (OnDateChanging) OnDateChanging(this, ancienne, nouvelle);
  FDate = nouvelle;
  // An emptied field that stays empty is left as typed: rewriting it would move the caret of
  // the user who is typing over it.
  if (ADate != 0 || nouvelle != 0) EcrireTexte();
  // Comes last, when both FDate and the text hold the new date.
  if (OnDateChange) OnDateChange(this);
}

void TQvEditDateCalendar::Change() {
  TQvEditMask::Change();
  // Without this test, the text written by EcrireTexte would be read again and lead back into
  // Prendre.
  if (FEcriture) return;
  if (GetEditText() == FTexteVide) {
    FErreur.clear();
    AfficherInfoBulle(QString());
    Prendre(0);
    return;
  }
  const TLectureDate lu = LireDateSaisie(GetText(), FFormat, FRestrictions);
  // The message is empty while the year is incomplete, so no balloon appears during normal typing.
  // FDate keeps the last accepted date as long as the text is refused.
  FErreur = MessageRefusDate(lu.Refus, lu.Date, FFormat, FRestrictions);
  if (lu.Refus == rdAucun) {
    AfficherInfoBulle(QString());
    Prendre(lu.Date);
    return;
  }
  AfficherInfoBulle(FErreur);
}

void TQvEditDateCalendar::DoExit() {
  const TLectureDate lu = LireDateSaisie(GetText(), FFormat, FRestrictions);
  // The text must be valid and also name the day held in FDate, or it is rewritten.
  const bool accepte = lu.Refus == rdAucun && JourEntier(lu.Date) == JourEntier(FDate);
  const bool vide = GetEditText() == FTexteVide && FDate == 0;
  // Leaving with 12/05/20 still incomplete brings back the last accepted date, or the empty mask
  // if there is none.
  if (!accepte && !vide) EcrireTexte();
  TQvEditMask::DoExit();
}

void TQvEditDateCalendar::KeyDown(Word &Key, TShiftState Shift) {
  if (FCalendrier && FCalendrier->GetVisible()) {
    // Any key typed in the edit closes the open pop-up without taking its date, and the edit then
    // handles the key as usual.
    FCalendrier->Fermer(false);
    if (OnCancel) OnCancel(this);
  }
  TQvEditMask::KeyDown(Key, Shift);
}

void TQvEditDateCalendar::OuvrirCalendrier() {
  // FCalendrier stays set until the posted message has freed the pop-up, so a second press before
  // that does nothing.
  if (FCalendrier) return;
  auto *cal = new TQvPopupMonthCalendar(this, [this](bool AAccepte) { CalendrierFerme(AAccepte); });
  FCalendrier = cal;
  cal->SetDateMin(FRestrictions.DateMin);
  cal->SetDateMax(FRestrictions.DateMax);
  cal->SetJoursInterdits(FRestrictions.JoursInterdits);
  cal->SetDatesInterdites(FRestrictions.DatesInterdites);
  cal->SetModeAffichageMois(FMode);
  cal->SetFirstDayOfWeek(Mon);
  cal->GetFont()->SetSize(GetFont()->GetSize());
  // Given after the edit's own restrictions, so those the object adds come on top. They go to this
  // pop-up and are lost with it; the edit's stay as they were.
  if (FPersonnalisation) cal->SetPersonnalisationCalendrier(FPersonnalisation);
  // Otherwise CreateWnd would replace the starting date chosen below by today.
  cal->SetTodayDefault(false);
  TDateTime depart;
  // Today goes before the edit's own date when FTodayDefault is set; it also serves when the field
  // is empty or its date is now refused.
  if (FTodayDefault) {
    depart = AujourdhuiCalendrier();
  } else if (FDate != 0 && !FRestrictions.EstRefuse(JourEntier(FDate))) {
    depart = FDate;
  } else {
    depart = AujourdhuiCalendrier();
  }
  cal->SetDate(FRestrictions.Borner(depart));
  const TPoint coin = ClientToScreen(TPoint(0, 0));
  cal->Ouvrir(TRect(coin.X, coin.Y, coin.X + GetWidth(), coin.Y + GetHeight()));
}

void TQvEditDateCalendar::CalendrierFerme(bool AAccepte) {
  TQvPopupMonthCalendar *cal = FCalendrier;
  if (!cal) return;
  // Called before the date is taken, so a handler still reads the former date from the edit.
  if (OnCloseUp) OnCloseUp(this);
  if (AAccepte) Prendre(cal->GetDate());
  // Freed later: the pop-up's own message or click is still running.
  PostMessage(GetHandle(), WM_LIBERER_CALENDRIER, 0, 0);
}

void TQvEditDateCalendar::WndProc(TMessage &Message) {
  if (Message.Msg == WM_LIBERER_CALENDRIER) {
    TQvPopupMonthCalendar *cal = FCalendrier;
    // Cleared before the delete, so that nothing called while the pop-up is being destroyed can
    // reach it through the edit.
    FCalendrier = nullptr;
    delete cal;
    return;
  }
  TQvEditMask::WndProc(Message);
}

// ---- Start-up ----

namespace {
// Pairs the two registrations: a second start adds nothing, and the finalisation removes the hook
// only if it was added.
bool GStyleInscrit = false;

TClasseControleStyle ClasseEditDate() {
  return ClasseControleStyle<TQvEditDateCalendar>("TQvEditDateCalendar");
}
TClasseStyleHook ClasseStyleEdit() {
  return ClasseStyleHook<TQvEditStyleHook>("TQvEditStyleHook");
}

void FinaliserQvCalendar() {
  if (!GStyleInscrit) return;
  GStyleInscrit = false;
  TStyleManager::UnRegisterStyleHook(ClasseEditDate(), ClasseStyleEdit());
}

// The initialiser runs while the program's static objects are built and puts DemarrerQvCalendar in
// the start-up chain; the comma expression only supplies a value for the constant.
[[maybe_unused]] const bool GQvCalendarChaine = (ChainerInitProc(&DemarrerQvCalendar), true);
}  // namespace

void DemarrerQvCalendar() {
  if (GStyleInscrit) return;
  TStyleManager::RegisterStyleHook(ClasseEditDate(), ClasseStyleEdit());
  GStyleInscrit = true;
  // Registered only after the hook is in place, so the finalisation is asked for once and has
  // something to undo.
  TClasseFinalisable::EnregistrerFinalisation(&FinaliserQvCalendar, cfFinalisationPrecoce);
}
