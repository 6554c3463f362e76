// The program's own mouse cursors: their numbers in the screen's cursor table (Screen().Cursors)
// and the resource each is loaded from. Every control that shows a hand over a link or a button
// shows CurseurClic.
#pragma once

constexpr int CurseurDoubleClic = 1;
constexpr int CurseurClicDroit = 2;
constexpr int CurseurFlecheAvecPoigneeVersLeBas = 3;
constexpr int CurseurFlecheAvecPoigneeVersLeHaut = 4;
constexpr int CurseurFlecheAvecPoigneeDoubleVerticale = 5;
constexpr int CurseurFlecheAvecPoigneeVersLaDroite = 6;
constexpr int CurseurFlecheAvecPoigneeVersLaGauche = 7;
constexpr int CurseurFlecheAvecPoigneeDoubleHorizontale = 8;
constexpr int CurseurAbsence = 9;
constexpr int CurseurRetard = 10;
constexpr int CurseurEclusion = 11;
constexpr int CurseurSensInterdit = 12;
constexpr int CurseurPinceau = 13;
constexpr int CurseurPinceauBleu = 14;
constexpr int CurseurPinceauMagenta = 15;
constexpr int CurseurPinceauViolet = 16;
constexpr int CurseurPinceauBleuClair = 17;
constexpr int CurseurPinceauOrange = 18;
constexpr int CurseurPinceauRouge = 19;
constexpr int CurseurPinceauVert = 20;
constexpr int CurseurCliclong = 21;
constexpr int CurseurMainOuverte = 22;
constexpr int CurseurCreationCours = 23;
constexpr int CurseurInfirmerie = 24;
// The pointing hand over links and buttons.
constexpr int CurseurClic = 25;
constexpr int CurseurPinceauGris = 26;
constexpr int CurseurAssistantActive = 27;
constexpr int CurseurPeriodeCloturee = 28;
constexpr int CurseurPinceauBlanc = 29;
// Resource "CurseurCtrl+Clic".
constexpr int CurseurCtrlClic = 30;
constexpr int CurseurInclureDans = 31;
constexpr int CurseurDeplacerIci = 32;
constexpr int CurseurCalcul2 = 33;
constexpr int CurseurDevoirCloture = 34;
constexpr int CurseurSilhouetteEleve = 35;
constexpr int CurseurAppelVerrouille = 36;
constexpr int CurseurSeuil = 37;
constexpr int CurseurActionImpossible = 38;
constexpr int CurseurChangerGroupe = 39;
constexpr int CurseurChangerListe = 40;
constexpr int CurseurChangerOrdre = 41;
constexpr int CurseurSuppression = 42;

constexpr int NombreCurseursProgramme = 42;

// Puts the 42 cursor resources into their places of the screen's cursor table, each decoded when
// it is first shown; a missing resource leaves a null handle there, and one that cannot be read
// shows the platform's arrow. The popup menu's unit chains it into the application's start-up.
void ChargerCurseursProgramme();
