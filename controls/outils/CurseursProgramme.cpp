/*
 * Fills the screen's cursor table with the program's own cursors. A constant table pairs each
 * cursor number with a resource name, and the loading routine walks it, keeps the handles it
 * obtains for the life of the process and hands them to the screen. A mutex covers the kept
 * handles, so calls from several threads take turns and later calls reuse what the first one
 * obtained.
 */
#include "controls/outils/CurseursProgramme.h"

#include <array>
#include <iterator>

#include <QString>

#include "platform/base/AnalyseThreads.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"

namespace {
// One row of the table: the place in the screen's cursor table and the name of the resource that
// fills it. Rows need not follow the numbers, since each carries its own.
struct TCurseurProgramme {
  int Index;
  const char16_t *Ressource;
};

// In the order they are loaded.
constexpr TCurseurProgramme CurseursProgramme[] = {
    {CurseurClicDroit, u"CurseurClicDroit"},
    {CurseurDoubleClic, u"CurseurDoubleClic"},
    {CurseurFlecheAvecPoigneeVersLeBas, u"CurseurFlecheAvecPoigneeVersLeBas"},
    {CurseurFlecheAvecPoigneeVersLeHaut, u"CurseurFlecheAvecPoigneeVersLeHaut"},
    {CurseurFlecheAvecPoigneeDoubleVerticale, u"CurseurFlecheAvecPoigneeDoubleVerticale"},
    {CurseurFlecheAvecPoigneeVersLaDroite, u"CurseurFlecheAvecPoigneeVersLaDroite"},
    {CurseurFlecheAvecPoigneeVersLaGauche, u"CurseurFlecheAvecPoigneeVersLaGauche"},
    {CurseurFlecheAvecPoigneeDoubleHorizontale, u"CurseurFlecheAvecPoigneeDoubleHorizontale"},
    {CurseurAbsence, u"CurseurAbsence"},
    {CurseurRetard, u"CurseurRetard"},
    {CurseurEclusion, u"CurseurEclusion"},
    {CurseurSensInterdit, u"CurseurSensInterdit"},
    {CurseurPinceau, u"CurseurPinceau"},
    {CurseurPinceauBleu, u"CurseurPinceauBleu"},
    {CurseurPinceauBleuClair, u"CurseurPinceauBleuClair"},
    {CurseurPinceauMagenta, u"CurseurPinceauMagenta"},
    {CurseurPinceauViolet, u"CurseurPinceauViolet"},
    {CurseurPinceauOrange, u"CurseurPinceauOrange"},
    {CurseurPinceauRouge, u"CurseurPinceauRouge"},
    {CurseurPinceauVert, u"CurseurPinceauVert"},
    {CurseurCliclong, u"CurseurCliclong"},
    {CurseurMainOuverte, u"CurseurMainOuverte"},
    {CurseurCreationCours, u"CurseurCreationCours"},
    {CurseurInfirmerie, u"CurseurInfirmerie"},
    {CurseurClic, u"CurseurClic"},
    {CurseurPinceauGris, u"CurseurPinceauGris"},
    {CurseurAssistantActive, u"CurseurAssistantActive"},
    {CurseurPeriodeCloturee, u"CurseurPeriodeCloturee"},
    {CurseurPinceauBlanc, u"CurseurPinceauBlanc"},
    {CurseurCtrlClic, u"CurseurCtrl+Clic"},
    {CurseurInclureDans, u"CurseurInclureDans"},
    {CurseurDeplacerIci, u"CurseurDeplacerIci"},
    {CurseurCalcul2, u"CurseurCalcul2"},
    {CurseurDevoirCloture, u"CurseurDevoirCloture"},
    {CurseurSilhouetteEleve, u"CurseurSilhouetteEleve"},
    {CurseurAppelVerrouille, u"CurseurAppelVerrouille"},
    {CurseurSeuil, u"CurseurSeuil"},
    {CurseurActionImpossible, u"CurseurActionImpossible"},
    {CurseurChangerGroupe, u"CurseurChangerGroupe"},
    {CurseurChangerListe, u"CurseurChangerListe"},
    {CurseurChangerOrdre, u"CurseurChangerOrdre"},
    {CurseurSuppression, u"CurseurSuppression"},
};
// The loop below is bounded by the array of handles, whose length is NombreCurseursProgramme, and
// indexes this table with the same counter. Equal lengths keep it from reading past the last row
// or leaving rows out.
static_assert(std::size(CurseursProgramme) == NombreCurseursProgramme);

}  // namespace

void ChargerCurseursProgramme() {
  // The program's start-up steps and the toolkit's initialisation both call this, before the
  // first frame, which shows none of these cursors: each is decoded when first shown, and every
  // call puts the same handle back in the table. A cursor whose resource was missing is looked
  // for again by the next call.
  static TMutex verrou;
  // Indexed by row, not by cursor number: lus[0] belongs to CurseurClicDroit, which goes to place
  // 2 of the screen. It starts out null, which the loop takes as not yet obtained.
  static std::array<HCURSOR, NombreCurseursProgramme> lus{};
  const TVerrou garde(verrou);
  for (size_t i = 0; i < lus.size(); ++i) {
    const TCurseurProgramme &c = CurseursProgramme[i];
    if (!lus[i]) lus[i] = LoadCursorDiffere(nullptr, QString::fromUtf16(c.Ressource));
    // Runs even when the handle was already kept, so a place that has been overwritten since gets
    // its cursor back.
    Screen().SetCursors(c.Index, lus[i]);
  }
}
