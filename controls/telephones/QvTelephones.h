// The phone editor: a panel titled "Téléphones" with one row per kind of phone (fixed, mobile,
// office, fax), each row an icon, the country-code edit and the number edit, the mobile row also
// an "SMS" check box for the user's consent. The owner reads and writes the digits of each kind
// and hears the user's changes through three events. The panel sizes itself at its next paint
// to the rows shown, along the one direction its alignment leaves free. Main thread only.
#pragma once
#include <array>
#include <functional>

#include <QString>

#include "controls/panneaux/QvSkinPanel.h"
#include "controls/telephones/Type_Telephone.h"

class TQvCheckBox;
class TQvEditMask;
class TQvLabel;

// One row: a skinned panel in a bold font, 20 pixels high at 96 DPI or as high as its edits with
// their margins; its sizes follow the DPI the row is at.
class TPanelTelephoneEdition : public TQvSkinPanel {
 public:
  using TChangementTexte = std::function<void(TypeGenreTelephone AGenre, const QString &ATexte)>;
  using TClicSMS = std::function<void(bool AAccepteSMS)>;

  TPanelTelephoneEdition(TComponent *AOwner, TypeGenreTelephone AGenre);

  TypeGenreTelephone GetGenre() const { return FGenre; }
  // The row's texts as the edits give them (digits and blanks).
  const QString &GetNumero() const { return FNumero; }
  const QString &GetIndicatif() const { return FIndicatif; }
  // Writes the edits (their change events then run as for a typed text).
  void SetNumero(const QString &AValeur);
  void SetIndicatif(const QString &AValeur);
  // The SMS box shown (mobile row with the SMS option) and the consent.
  void SetSMS(bool AAfficher, bool AAccepte);
  bool GetSMSAccepte() const { return FSMSAccepte; }

  // The width the row needs: the right end of the number edit, plus the SMS box when shown.
  int LargeurNecessaire() const;
  // The kind's glyph in the icon font.
  static QChar Glyphe(TypeGenreTelephone AGenre);

  TQvEditMask *GetEditIndicatif() const { return FEditIndicatif; }
  TQvEditMask *GetEditNumero() const { return FEditNumero; }
  // The SMS box, made now when the row has not shown it yet (hidden then).
  TQvCheckBox *GetCaseSMS();

  TChangementTexte SurNumeroChange;
  TChangementTexte SurIndicatifChange;
  TClicSMS SurClicSMS;

 protected:
  void Paint() override;

 private:
  void MettreAJourSMS();
  void CreerCaseSMS();
  // A 96-DPI length at the row's DPI.
  int Echelle(int AValeur) const;
  // The width an edit needs to show ATexte whole at the row's DPI.
  int LargeurSaisie(TQvEditMask *ASaisie, const QString &ATexte) const;

  const TypeGenreTelephone FGenre;
  TQvEditMask *FEditIndicatif;
  TQvEditMask *FEditNumero;
  TQvCheckBox *FCaseSMS = nullptr;
  QString FNumero;
  QString FIndicatif;
  bool FSMSAffiche = false;
  bool FSMSAccepte = false;
  // The SMS box being set by the row itself: no click to report.
  bool FEcritureSMS = false;
};

class TQvTelephonesEdit : public TQvSkinPanel {
 public:
  using TChangementDuGenre = std::function<void(TypeGenreTelephone AGenre, const QString &AValeur)>;
  using TChangementSMS = std::function<void(bool AAccepteSMS)>;

  explicit TQvTelephonesEdit(TComponent *AOwner);

  TypeGenresTelephones GetGenreTelephones() const { return FGenreTelephones; }
  void SetGenreTelephones(TypeGenresTelephones AValeur);
  bool GetGestionSMS() const { return FGestionSMS; }
  void SetGestionSMS(bool AValeur);
  bool GetAccepteSMS() const { return FAccepteSMS; }
  void SetAccepteSMS(bool AValeur);

  // The digits of each kind; writing other digits stores them and lays the panel out again,
  // the same digits change nothing.
  QString GetNumero(TypeGenreTelephone AGenre) const { return FTelephones[AGenre].GetNumero(); }
  void SetNumero(TypeGenreTelephone AGenre, const QString &AValeur);
  QString GetIndicatif(TypeGenreTelephone AGenre) const {
    return FTelephones[AGenre].GetIndicatif();
  }
  void SetIndicatif(TypeGenreTelephone AGenre, const QString &AValeur);

  TQvLabel *GetTitre() const { return FTitre; }
  // A kind's row, made now when no layout has shown that kind yet (hidden unless shown).
  TPanelTelephoneEdition *GetLigne(TypeGenreTelephone AGenre);

  TChangementDuGenre NumeroDuGenreChanged;
  TChangementDuGenre IndicatifDuGenreChanged;
  TChangementSMS AccepteSMSChanged;

 protected:
  // Rows take their kind's values, rows of kinds not shown are hidden, the others stacked under
  // the title; not re-entered (writing a row's edits comes back here through their events).
  virtual void MettreEnPage();
  // Sizes the panel to its rows, then paints.
  void Paint() override;
  void WndProc(TMessage &Message) override;

 private:
  void AjusterTaille();
  // A kind's row, placed among the others by kind; only the kinds shown, given a value or asked
  // for get one, so that a form showing two kinds does not build four rows.
  void CreerLigne(TypeGenreTelephone AGenre);

  TQvLabel *FTitre;
  std::array<TPanelTelephoneEdition *, 4> FLignes{};
  std::array<TypeTelephone, 4> FTelephones;
  TypeGenresTelephones FGenreTelephones{TGTFixe, TGTMobile, TGTBureau};
  bool FGestionSMS = false;
  bool FAccepteSMS = false;
  bool FEnMiseEnPage = false;
};
