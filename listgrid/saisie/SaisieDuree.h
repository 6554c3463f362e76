// In-place duration and time-of-day editing: a right-justified field (left-justified for a time)
// put over a rectangle, whose text is read when the user validates; a text that does not read
// or is out of limits is reported and editing goes on from the initial text.
#pragma once
#include <QString>

#include "listgrid/saisie/SaisieHoraire.h"
#include "listgrid/saisie/Saisies.h"
#include "platform/base/DateTime.h"
#include "platform/base/ResourceString.h"

class TQvPanelEdit;

DECLARE_RESOURCESTRING(SaisieDuree_RS_FormatInvalide);
DECLARE_RESOURCESTRING(SaisieDuree_RS_HeureErreurMinMax_SS);
DECLARE_RESOURCESTRING(SaisieDuree_RS_DureeErreurMinMax_SS);

class TChampsSaisieDuree : public TChampsSaisieSurPlace {
 public:
  // ADureeMax is excluded, ADureeMin included; ADureeSequence is the length of one sequence.
  TChampsSaisieDuree(TComponent *AOwner, TypeDuree ADureeMin, TypeDuree ADureeMax,
                     TypeDuree ADureeSequence, const TypeOptionsSaisieDuree &AOptions);
  // The text the edit starts from for ADuree, in the field's unit.
  QString TexteInitial(TypeDuree ADuree) const;
  // Reads the field's text with its options and limits.
  TSaisieHoraire::TypeErreurSaisieHoraire Valider(TypeDuree &ADuree) const;
  // The message of an error, the limits written in the field's unit.
  QString MessageErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const;
  // Shows it as a simple error message.
  void AfficherErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const;
  bool GetValeurVideAutorisee() const { return FValeurVideAutorisee; }

 protected:
  void KeyDown(Word &Key, TShiftState Shift) override;
  void KeyPress(QChar &Key) override;
  void WndProc(TMessage &Message) override;

 private:
  // Whether the sequence is long enough to count in (at least half a minute).
  bool SequenceUtilisable() const;
  bool FModeHeure;
  bool FValeurVideAutorisee;
  TypeDuree FDureeMax;
  TypeDuree FDureeMin;
  TypeDuree FDureeSequence;
  TypeOptionsSaisieDuree FOptions;
};

// Opens a duration field over ARect (client coordinates of AHote) starting from ADuree; answers
// true when a valid value was validated, ADuree holding it. Refuses to open (false) while another
// edit is open, which it ends. Limits are kept within ±20000 days. On a cancel, or an empty
// text, ADuree becomes the undefined duration with SD_AutoriserValeurIndefinie, else 0.
// Turns the main loop.
bool SaisirDureeSurControle(TWinControl *AHote, const TRect &ARect,
                            TypeToucheDeValidation &AToucheFinale, TypeDuree ADureeMin,
                            TypeDuree ADureeMax, TypeDuree ADureeSequence, TypeDuree &ADuree,
                            const TypeOptionsSaisieDuree &AOptions);
// A time of day (0 included, one day excluded); ATexte then receives the time as 09h30 whatever
// the outcome. Turns the main loop.
bool SaisirHeureSurRectangle(TWinControl *AHote, const TRect &ARect, QString &ATexte,
                             TDateTime &AHeure, TypeToucheDeValidation &AToucheFinale);
// The same over the text line of a panel edit. Turns the main loop.
bool SaisirHeureSurPanelEdit(TQvPanelEdit *APanelEdit, QString &ATexte, TDateTime &AHeure,
                             TypeToucheDeValidation &AToucheFinale);
