#include "controls/outils/CurseursProgramme.h"

#include <array>
#include <iterator>

#include <QString>

#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"

namespace {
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
static_assert(std::size(CurseursProgramme) == NombreCurseursProgramme);

using THandlesCurseurs = std::array<HCURSOR, NombreCurseursProgramme>;

THandlesCurseurs LireCurseursProgramme() {
  THandlesCurseurs handles{};
  for (size_t i = 0; i < handles.size(); ++i)
    handles[i] = LoadCursor(nullptr, QString::fromUtf16(CurseursProgramme[i].Ressource));
  return handles;
}

bool CurseursTousLus(const THandlesCurseurs &AHandles) {
  for (HCURSOR h : AHandles)
    if (!h) return false;
  return true;
}
}  // namespace

void ChargerCurseursProgramme() {
  // The program's start-up steps and the toolkit's initialisation both call this, before the
  // first frame: the resources are decoded once, and every call puts the same handles back in
  // the table. A set with a cursor that could not be read is not kept, so the next call reads
  // them again as before.
  static const THandlesCurseurs lus = LireCurseursProgramme();
  const THandlesCurseurs handles = CurseursTousLus(lus) ? lus : LireCurseursProgramme();
  for (size_t i = 0; i < handles.size(); ++i)
    Screen().SetCursors(CurseursProgramme[i].Index, handles[i]);
}
