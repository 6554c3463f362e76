/*
 * Edits a duration or a time of day in a field laid over a host control, turning the main loop
 * until the edit is validated or cancelled. The field's key and focus handling record an outcome
 * in the state shared through TSingletonGestionSaisies. The callback given to the session reads
 * that state, checks the text, and either lets the edit end or puts the state back to esInit so
 * that it goes on. The duration is settled and returned once the loop is over.
 */
#include "listgrid/saisie/SaisieDuree.h"

#include <cmath>
#include <cstdint>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/saisies/I_ControleFacadeEdition.h"
#include "core/application/I_MessageSimple.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/Times.h"
#include "listgrid/saisie/SessionSaisie.h"
#include "platform/base/Format.h"
#include "platform/vcl/controles/Controls.h"

RESOURCESTRING(SaisieDuree_RS_FormatInvalide, u"La valeur saisie n'a pas le format attendu");
RESOURCESTRING(SaisieDuree_RS_HeureErreurMinMax_SS, u"L'heure doit être comprise entre %s et %s");
RESOURCESTRING(SaisieDuree_RS_DureeErreurMinMax_SS, u"La durée doit être comprise entre %s et %s.");

namespace champ_duree {

// 20000 days are 28800000 minutes, well inside the 32-bit counts the limits are written with.
constexpr double LimiteJours = 20000;

// A duration rounded half up to whole minutes, kept within 32 bits (what is not a number: 0).
int32_t MinutesArrondies(TypeDuree ADuree) {
  const double m = std::floor(ADuree * 1440 + 0.5);
  // Infinities give 0 too, not the nearest bound, because this test comes before the two clamps.
  if (!std::isfinite(m)) return 0;
  if (m >= 2147483647.0) return 2147483647;
  if (m <= -2147483647.0) return -2147483647;
  return int32_t(m);
}

}  // namespace champ_duree

TChampsSaisieDuree::TChampsSaisieDuree(TComponent *AOwner, TypeDuree ADureeMin, TypeDuree ADureeMax,
                                       TypeDuree ADureeSequence,
                                       const TypeOptionsSaisieDuree &AOptions)
    : TChampsSaisieSurPlace(AOwner),
      FModeHeure(AOptions.Contains(SD_TraitementHeure)),
      FValeurVideAutorisee(AOptions.Contains(SD_AutoriserValeurVide) ||
                           AOptions.Contains(SD_AutoriserValeurIndefinie)),
      FDureeMax(ADureeMax),
      FDureeMin(ADureeMin),
      FDureeSequence(ADureeSequence),
      FOptions(AOptions) {}

bool TChampsSaisieDuree::SequenceUtilisable() const {
  // Judged on the rounded minutes: 40 seconds count as 1 and pass, 20 seconds count as 0 and fail.
  // A zero or NaN sequence fails too, which keeps it out of the divisions by FDureeSequence.
  return champ_duree::MinutesArrondies(FDureeSequence) != 0;
}

QString TChampsSaisieDuree::TexteInitial(TypeDuree ADuree) const {
  // Tested first: the undefined duration is a NaN, which the branches below would try to write as
  // a number.
  if (FOptions.Contains(SD_AutoriserValeurIndefinie) && EstDureeIndefinie(ADuree)) return {};
  // With sequences of one hour, 1 h 30 is 0.0625 / (1/24), so 1.5 sequences.
  if (FOptions.Contains(SD_EnSequence) && SequenceUtilisable())
    return Format(QStringLiteral("%.2f"), ADuree / FDureeSequence);
  if (FOptions.Contains(SD_EnCentieme))
    return TCustomTime::HeureEnChaine(
        TCustomTime::MinuteToCentihour(champ_duree::MinutesArrondies(ADuree)), true, true);
  if (FModeHeure) return TCustomTime::FormatHeure(ADuree);
  return TCustomTime::MinuteToString(champ_duree::MinutesArrondies(ADuree), false);
}

TSaisieHoraire::TypeErreurSaisieHoraire TChampsSaisieDuree::Valider(TypeDuree &ADuree) const {
  // ADuree is overwritten even on a refusal: with 0 when the format is wrong, possibly with the
  // value read when it is out of limits.
  return TSaisieHoraire::ValiderSaisie(GetText(), FOptions, FDureeMin, FDureeMax, FDureeSequence,
                                       ADuree);
}

QString TChampsSaisieDuree::MessageErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const {
  if (AErreur == TSaisieHoraire::esFormatInvalide)
    return LoadResString(SaisieDuree_RS_FormatInvalide);
  if (AErreur != TSaisieHoraire::esDureeHorsLimite) return {};
  QString mini, maxi;
  // A sequence too short to count in would write endless limits: they are written in time.
  if (FOptions.Contains(SD_EnSequence) && SequenceUtilisable()) {
    mini = Format(QStringLiteral("%n"), FDureeMin / FDureeSequence);
    maxi = Format(QStringLiteral("%n"), FDureeMax / FDureeSequence);
  } else if (FOptions.Contains(SD_EnCentieme)) {
    mini = TCustomTime::CentihourToString(
        TCustomTime::MinuteToCentihour(champ_duree::MinutesArrondies(FDureeMin)), false);
    maxi = TCustomTime::CentihourToString(
        TCustomTime::MinuteToCentihour(champ_duree::MinutesArrondies(FDureeMax)), false);
  } else {
    mini = TCustomTime::MinuteToString(champ_duree::MinutesArrondies(FDureeMin), false);
    maxi = TCustomTime::MinuteToString(champ_duree::MinutesArrondies(FDureeMax), false);
  }
  return Format(
      FModeHeure ? SaisieDuree_RS_HeureErreurMinMax_SS : SaisieDuree_RS_DureeErreurMinMax_SS, mini,
      maxi);
}

void TChampsSaisieDuree::AfficherErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const {
  MessageSimpleErreur(MessageErreur(AErreur), QString());
}

void TChampsSaisieDuree::KeyDown(Word &Key, TShiftState Shift) {
  // Enter and Tab validate, even on an empty text. Escape is consumed here as well but leaves
  // esAnnulation, so only a validation goes on to CM_EXIT; WndProc then finds the state already
  // set and keeps it.
  if (TraiterToucheSaisie(this, Key, Shift, ToucheValidationDuree, false, FToucheFinale)) {
    if (TSingletonGestionSaisies::GetEtatSaisie() == esValidationParClavier) Perform(CM_EXIT);
    return;
  }
  TChampsSaisieSurPlace::KeyDown(Key, Shift);
}

void TChampsSaisieDuree::KeyPress(QChar &Key) {
  if (FOptions.Contains(SD_EnCentieme) && FOptions.Contains(SD_EnSequence)) {
    const char16_t c = Key.unicode();
    // Lets through 0, copy (3), backspace (8), paste (22), cut (24), digits, signs and decimal
    // marks. What a paste brings in is not looked at here: Valider judges the whole text later.
    const bool passe = c == 0 || c == 3 || c == 22 || c == 24 || (c >= u'0' && c <= u'9') ||
                       c == 8 || c == u'.' || c == u',' ||
                       Key == FormatSettings().DecimalSeparator || c == u'-' || c == u'+';
    if (!passe) return;
  }
  TChampsSaisieSurPlace::KeyPress(Key);
}

void TChampsSaisieDuree::WndProc(TMessage &Message) {
  // Losing the focus counts as a validation only while nothing else has ended the edit, so Enter,
  // Tab and Escape keep their own outcome.
  if ((Message.Msg == CM_EXIT || Message.Msg == WM_KILLFOCUS) &&
      TSingletonGestionSaisies::GetEtatSaisie() == esInit)
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
  TChampsSaisieSurPlace::WndProc(Message);
}

bool SaisirDureeSurControle(TWinControl *AHote, const TRect &ARect,
                            TypeToucheDeValidation &AToucheFinale, TypeDuree ADureeMin,
                            TypeDuree ADureeMax, TypeDuree ADureeSequence, TypeDuree &ADuree,
                            const TypeOptionsSaisieDuree &AOptions) {
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  if (!AHote) return false;
  if (ADureeMax > champ_duree::LimiteJours) ADureeMax = champ_duree::LimiteJours;
  if (ADureeMin < -champ_duree::LimiteJours) ADureeMin = -champ_duree::LimiteJours;
  // The host owns the field, so destroying the host during the loop destroys the field: after
  // that, champ may be used only if session.Champ() is not null.
  auto *champ = new TChampsSaisieDuree(AHote, ADureeMin, ADureeMax, ADureeSequence, AOptions);
  champ->SetVisible(false);
  champ->SetParent(AHote);
  champ->SetBorderStyle(bsNone);
  // Set once the parent is known, since a font change runs PrendrePoliceGrille, which looks at the
  // parent to impose the grid's font.
  InitialiserPoliceDefaut(champ->GetFont());
  TSessionSaisie session(AHote, champ);
  champ->SetTabStop(false);
  champ->SetAlignment(AOptions.Contains(SD_TraitementHeure) ? taLeftJustify : taRightJustify);
  champ->SetMaxLength(12);
  champ->SetAutoSelect(true);
  const QString initial = champ->TexteInitial(ADuree);
  champ->SetText(initial);
  session.Placer(ARect);
  session.Tourner([&] {
    if (!session.Champ()) return;
    const TEtatSaisie etat = TSingletonGestionSaisies::GetEtatSaisie();
    // Only a validation reads the text: a cancel or an exception ends the edit as it is.
    if (etat != esValidationParClavier && etat != esValidationParClickAilleurs &&
        etat != esValidationParSortirSiEnSaisie)
      return;
    // Valider would refuse an empty text as a format error; here it ends the edit, and the
    // duration is settled after the loop.
    if (champ->EstVide() && champ->GetValeurVideAutorisee()) return;
    const TSaisieHoraire::TypeErreurSaisieHoraire erreur = champ->Valider(ADuree);
    if (erreur == TSaisieHoraire::esAucune) return;
    // The edit is being forced to end, so a text that does not validate cancels it with no message
    // and no second try.
    if (etat == esValidationParSortirSiEnSaisie) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      return;
    }
    champ->AfficherErreur(erreur);
    // Editing restarts only if the field still has the focus once the error has been reported;
    // otherwise it is cancelled.
    if (champ->Focused()) {
      champ->SetText(initial);
      champ->SelectAll();
      TSingletonGestionSaisies::SetEtatSaisie(esInit);
    } else {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    }
  });
  session.Terminer();
  // The host went during the edit, and the field with it: the duration stays as it was.
  if (!session.Champ()) {
    AToucheFinale = tvAucune;
    return false;
  }
  AToucheFinale = champ->GetToucheFinale();
  const TEtatSaisie etat = TSingletonGestionSaisies::GetEtatSaisie();
  // An empty text that was allowed still answers true. A cancel does not give back the starting
  // duration, so a caller that needs it must keep its own copy.
  const bool valide = etat != esAnnulation && etat != esError;
  if (!valide || champ->EstVide())
    ADuree = AOptions.Contains(SD_AutoriserValeurIndefinie) ? DureeIndefinie() : 0;
  return valide;
}

bool SaisirHeureSurRectangle(TWinControl *AHote, const TRect &ARect, QString &ATexte,
                             TDateTime &AHeure, TypeToucheDeValidation &AToucheFinale) {
  // The maximum of one day refuses 24:00 (1440/1440) and accepts 23:59 (1439/1440). It also makes
  // a bare 830 read as 8 h 30, since 830 reaches both 100 and 24 hours.
  const bool valide = SaisirDureeSurControle(AHote, ARect, AToucheFinale, 0, 1, 0, AHeure,
                                             TypeOptionsSaisieDuree{SD_TraitementHeure});
  // After a cancel AHeure is 0, so the text is that of midnight; when another edit prevented the
  // opening, it is the time passed in.
  ATexte = TCustomTime::FormatHeure(AHeure);
  return valide;
}

bool SaisirHeureSurPanelEdit(TQvPanelEdit *APanelEdit, QString &ATexte, TDateTime &AHeure,
                             TypeToucheDeValidation &AToucheFinale) {
  if (!APanelEdit) return false;
  TRect rect;
  static_cast<IControleFacadeEdition *>(APanelEdit)->GetRectTexte(rect);
  return SaisirHeureSurRectangle(APanelEdit, rect, ATexte, AHeure, AToucheFinale);
}
