/*
 * Builds the whole set of list colours in one pass, where the theme changes only the title, editor
 * frame, shadow, creation circle and cell state colours, and the group, arrow and total colours
 * stay the same.
 */
#include "listgrid/grille/peinture/CouleursListe.h"

TCouleursListe RemplirCouleursListe(const TJeuxCouleurs &AJeu, bool ASombre, TColor AFondListe) {
  TCouleursListe c;
  c.FondGroupePeuProfond = AJeu.CouleurClaire;
  // The first entry is level 1, so a level 3 row takes Gris5.
  c.FondGroupeMoyen = {AJeu.CouleurMoyen, AJeu.CouleurClaire, Gris5, Gris4};
  c.FondGroupeProfond = {AJeu.CouleurFoncee, AJeu.CouleurMoyen, AJeu.CouleurClaire, Gris5, Gris4};
  c.Fleches = {0xFFFFFF,           Gris8,    Gris9, Gris8, Gris8, 0xFFFFFF,
               AJeu.CouleurFoncee, 0xFFFFFF, Gris5, Gris6};
  c.TotalFonce = {{Gris8, Gris9, Gris8}, 0xFFFFFF};
  c.TotalMoyenne = {{Gris4, Gris4, Gris3}, 0};
  c.TotalClair = {{Gris4, Gris4, Gris3}, 0};
  c.FondTitre = ASombre ? AJeu.CouleurSombre : AFondListe;
  c.TexteTitre = ASombre ? TColor(0xFFFFFF) : AJeu.CouleurFoncee;
  c.CadreEditeur = ASombre ? AJeu.CouleurClaire : AJeu.CouleurFoncee;
  c.FondOmbre = ASombre ? Gris6 : Gris3;
  c.TexteOmbre = ASombre ? Gris3 : Gris6;
  c.CerclePlusCreation = ASombre ? Gris2 : Gris8;
  c.Etats = ASombre ? CouleursCellulesSombre : CouleursCellulesClair;
  return c;
}
