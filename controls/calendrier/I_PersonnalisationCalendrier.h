// What the program's date inputs share with their owners: the days of the week, the content of
// the month list, how a marked date is drawn, the restrictions an owner sets on a calendar or a
// date edit (IGestionCalendrier), and the owner's object that marks dates and tunes the look of
// a calendar (IPersonnalisationCalendrier).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Interface.h"
#include "platform/base/Set.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Polices.h"

// Index 0 is Sunday, as in the regional day names.
enum TbsDaysOfWeek : uint8_t { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
DECLARER_BORNES_ENUM(TbsDaysOfWeek, Sun, Sat);
using TbsDaysOfWeeks = TSet<TbsDaysOfWeek>;

enum TypeModeAffichageMois : uint8_t {
  MAM_AnneeCivile,       // the months of the shown year
  MAM_TousEntreMinEtMax  // every month from DateMin to DateMax, each with its year
};

struct TypeStyleDateMarquees {
  TFontStyles FontStyles;
  TColor FontCouleur = clDefault;
  TColor CouleurBordure = clDefault;
  uint16_t LargeurBordure = 1;
};
// The marked dates by whole date (the day number of the date).
using TypeDatesMarquees = std::map<int32_t, TypeStyleDateMarquees>;

struct IGestionCalendrier : IInterface {
  DECLARE_IID(IInterface, "{7A0F3E21-5C84-4B19-9D6E-2E41C7B8F053}");
  virtual void AjouterDateInterdite(TDateTime ADate) = 0;
  // Every whole day from ADebut to AFin.
  virtual void AjouterPlageDatesInterdites(TDateTime AFin, TDateTime ADebut) = 0;
  virtual void AjouterDatesInterdites(const std::vector<TDateTime> &ADates) = 0;
  virtual void SetDateMin(TDateTime ADate) = 0;
  virtual void SetDateMax(TDateTime ADate) = 0;
  virtual void SetModeAffichageMois(TypeModeAffichageMois AMode) = 0;
  virtual void AjouterJourInterdit(TbsDaysOfWeek AJour) = 0;
};

struct IPersonnalisationCalendrier : IInterface {
  DECLARE_IID(IInterface, "{7A0F3E21-5C84-4B19-9D6E-2E41C7B8F054}");
  // First call, when the object is given to a calendar: the calendar's restrictions.
  virtual void SetGestionCalendrier(const ComPtr<IGestionCalendrier> &AGestion) = 0;
  // Then: the width ratio (1.5 by default), the light frame around the days, the grey
  // background of past days.
  virtual void Parametrer(double &ARatioLargeur, bool &ACadreClair, bool &AJoursPassesGrises) = 0;
  // Each time the date is set: fills ADates for the days ADebut..AFin shown, from ADefaut.
  virtual void MarquerDates(TDateTime ADebut, TDateTime AFin, const TypeStyleDateMarquees &ADefaut,
                            TypeDatesMarquees &ADates) = 0;
};
