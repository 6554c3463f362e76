// How the grid saves its columns through the column persistence its owner lends it (order,
// widths, visibility, flags, sort state, list information, levels) and loads a saved list of
// columns back: order and visibility applied by name, unknown columns made by the instantiator.
#include <algorithm>
#include <cmath>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/PersistanceColonnes.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

namespace {

// Carries the column set between the grid's three tables (by creation, in order, displayed) and
// the persistence. Saving opens a writer, settles the order against the one saved before, then
// writes each column's facts as the flag bits ask. Loading walks the saved names once, finding or
// making each column and putting it in place in the tables, and only then hands the column count
// and widths to the grid. Names tie the two sides together; positions are worked out again each
// time.
constexpr int SauverOrdre = 1;
constexpr int SauverLargeurs = 2;
constexpr int SauverVisibilite = 4;
constexpr int SauverAutorisee = 8;
constexpr int SauverEditable = 16;
constexpr int SauverTri = 32;
constexpr int SauverInfosListe = 64;
constexpr int SauverNiveaux = 128;

// The current order with each saved name it lacks put right after the saved name placed
// before it, so that a column this session does not have keeps its place for the next one.
QStringList FusionnerOrdres(const QStringList &ASauve, QStringList ACourant) {
  // Saved A, X, B over current B, A gives B, A, X: X follows A wherever A now stands. At -1, a
  // missing name that comes before any match goes to the front.
  int position = -1;
  for (const QString &nom : ASauve) {
    const int i = static_cast<int>(ACourant.indexOf(nom));
    if (i >= 0) {
      position = i;
    } else {
      ACourant.insert(position + 1, nom);
      ++position;
    }
  }
  return ACourant;
}

// Whole millimetres lose a little: 100 pixels at 96 DPI give 26, which PixelsDe turns back into
// 98. An unusable DPI gives 0, which loading takes as no width.
int MillimetresDe(int ALargeur, int ADPI) {
  return ADPI > 0 ? static_cast<int>(std::lround(ALargeur * 25.4 / ADPI)) : 0;
}

int PixelsDe(int AMillimetres, int ADPI) {
  return static_cast<int>(std::lround(AMillimetres * ADPI / 25.4));
}

}  // namespace

IPersistanceColonnes *TLiaisonGrille::GetPersistanceColonnes() const {
  return FEtat.FPersistanceColonnes.get();
}

void TLiaisonGrille::SetPersistanceColonnes(const ComPtr<IPersistanceColonnes> &A) {
  FEtat.FPersistanceColonnes = A;
}

void TLiaisonGrille::SetInstanciateurColonnes(const ComPtr<IInstanciateurInfoColonne> &A) {
  FEtat.FInstanciateurColonnes = A;
}

IInstanciateurInfoColonne *TLiaisonGrille::GetInstanciateurColonnes() const {
  return FEtat.FInstanciateurColonnes.get();
}

// AFlags adds up the bits above, so 3 writes order and widths. Nothing is written without a
// persistence or when it opens no writer.
void TLiaisonGrille::SauverColonnes(int AFlags) {
  if (!FEtat.FPersistanceColonnes) return;
  const ComPtr<IEcrivainColonnes> ecrivain = FEtat.FPersistanceColonnes->OuvrirEcrivain();
  if (!ecrivain) return;
  if (AFlags & SauverOrdre) {
    QStringList courant;
    for (int i = 0; i < FGrille.Colonnes().GetColonnesOrdonnees()->Count(); ++i)
      courant.append((*FGrille.Colonnes().GetColonnesOrdonnees())[i]->Nom);
    const QStringList ordre = FusionnerOrdres(FEtat.FPersistanceColonnes->OrdreSauve(), courant);
    // Saved ranks start at 1 and count the columns this session lacks.
    for (int i = 0; i < ordre.size(); ++i) ecrivain->EcrireOrdre(ordre[i], i + 1);
  }
  EcrireColonnes(ecrivain.get(), AFlags);
  ecrivain->Fermer();
}

void TLiaisonGrille::EcrireColonnes(IEcrivainColonnes *AEcrivain, int AFlags) {
  if (!AEcrivain) return;
  const int dpi = FGrille.GetCurrentPPI();
  AEcrivain->EcrireDPI(dpi);
  FGrille.Colonnes().SynchroniserLargeurs();
  const TypeSensTri sens =
      FEtat.FInterfaceurListe ? FEtat.FInterfaceurListe->GetSensTri() : TypeSensTri{};
  for (int i = 0; i < FGrille.Colonnes().GetColonnesOrdonnees()->Count(); ++i) {
    TAbstractInfoColonne *c = (*FGrille.Colonnes().GetColonnesOrdonnees())[i];
    // Widths are written only while the grid lets columns be resized; otherwise the saved ones are
    // left alone.
    if ((AFlags & SauverLargeurs) && FEtat.FOptions.Contains(goColSizing)) {
      c->LargeurMM = MillimetresDe(c->Largeur, dpi);
      AEcrivain->EcrireLargeur(c->Nom, c->Largeur);
      AEcrivain->EcrireLargeurMM(c->Nom, c->LargeurMM);
    }
    // With a persistence attached, SauverColonnes writes the merged order itself. Ranks taken here
    // would disagree with it: in A, X, B with X missing, B is 3 there but would be 2 here.
    if ((AFlags & SauverOrdre) && !FEtat.FPersistanceColonnes)
      AEcrivain->EcrireOrdre(c->Nom, i + 1);
    // Being shown means being in the displayed table, so that table is asked rather than the
    // column.
    if (AFlags & SauverVisibilite)
      AEcrivain->EcrireVisibilite(c->Nom,
                                  FGrille.Colonnes().GetColonnesAffichees()->IndexOf(c) >= 0);
    if (AFlags & SauverAutorisee) AEcrivain->EcrireAutorisee(c->Nom, c->Autorisee);
    if (AFlags & SauverEditable) AEcrivain->EcrireEditable(c->Nom, c->Editable());
    if (AFlags & SauverTri) {
      TEtatTriColonne etat;
      etat.SensDeLInterfaceur = FEtat.FInterfaceurListe != nullptr;
      if (FEtat.FListe) etat.Rang = FEtat.FListe->CritereTriDeColonne(c->Numero);
      etat.Triee = etat.Rang > 0;
      if (etat.Triee && FEtat.FInterfaceurListe) {
        // The interfacer gives the direction of the first two criteria only; later ones come from
        // the list, whose criteria count from 0, so rank 3 reads entry 2.
        if (etat.Rang <= 2)
          etat.Croissant = (etat.Rang == 1 ? sens.Sens1 : sens.Sens2) > 0;
        else
          etat.Croissant =
              FEtat.FListe->CriteresTri()[static_cast<size_t>(etat.Rang - 1)].FSensTri > 0;
      }
      AEcrivain->EcrireTri(c->Nom, etat);
    }
  }
  if (AFlags & SauverInfosListe) {
    TInfosListeColonnes infos;
    if (FEtat.FListe) {
      infos.ColonneTri1 = FEtat.FListe->GetNomColonneTri(1);
      infos.ColonneTri2 = FEtat.FListe->GetNomColonneTri(2);
    }
    for (int i = 0; i < FGrille.Colonnes().GetColonnesAffichees()->Count(); ++i)
      infos.ColonnesAffichees.append((*FGrille.Colonnes().GetColonnesAffichees())[i]->Nom);
    AEcrivain->EcrireInfosListe(infos);
  }
  if (AFlags & SauverNiveaux)
    AEcrivain->EcrireNiveaux(FEtat.FNombreNiveaux, FEtat.FListe ? FEtat.FListe->NiveauCourant : 0);
}

// Columns the list doesn't name are not removed: they stay in the tables, pushed along as the
// named ones are placed.
void TLiaisonGrille::ChargerColonnes(const std::vector<std::pair<QString, bool>> &AListe) {
  std::vector<std::pair<QString, bool>> liste = AListe;
  // The fixed columns need as many shown columns.
  int visibles = static_cast<int>(
      std::count_if(liste.begin(), liste.end(), [](const auto &e) { return e.second; }));
  // With 2 fixed columns and only the first of three entries shown, the second is turned on and
  // the third stays hidden.
  for (auto &e : liste) {
    if (visibles >= FEtat.FFixedCols) break;
    if (!e.second) {
      e.second = true;
      ++visibles;
    }
  }
  FGrille.Colonnes().SynchroniserLargeurs();
  // The loop below skips entries with continue and never returns, so the matching end call, chosen
  // by the same test, is reached.
  if (FEtat.FListe)
    FEtat.FListe->DebutChargementColonnes();
  else
    FGrille.DebutMiseAJour();
  bool change = false;
  const int dpi = FGrille.GetCurrentPPI();
  int cible = 0;  // the displayed index the next shown entry takes
  for (size_t p = 0; p < liste.size(); ++p) {
    const QString &nom = liste[p].first;
    const bool visible = liste[p].second;
    TAbstractInfoColonne *c = FGrille.Colonnes().GetColonnesParCreation()->GetByNom(nom);
    if (!c) {
      // A name that yields no column is skipped without advancing cible, so the next shown column
      // closes the gap.
      if (!FEtat.FInstanciateurColonnes) continue;
      c = FEtat.FInstanciateurColonnes->InstancierColonne(nom, FEtat.FPersistanceColonnes.get(),
                                                          &FGrille);
      if (!c) continue;
      c->KaldaStringList = &FGrille;
      if (FEtat.FPersistanceColonnes) {
        // The saved flag can take editing away from a new column but can't grant it.
        c->SetEditable(c->Editable() && FEtat.FPersistanceColonnes->LireEditable(nom));
        c->LargeurMM = FEtat.FPersistanceColonnes->LireLargeurMM(nom);
        if (c->LargeurMM > 0) c->Largeur = PixelsDe(c->LargeurMM, dpi);
      }
      // Read before the column is added: with 7 columns already made, an unnumbered one becomes 8.
      if (c->Numero == 0) c->Numero = FGrille.Colonnes().GetColonnesParCreation()->Count() + 1;
      FGrille.Colonnes().GetColonnesParCreation()->Add(c);
    }
    if (FGrille.Colonnes().GetColonnesOrdonnees()->IndexOf(c) < 0)
      FGrille.Colonnes().GetColonnesOrdonnees()->Add(c);
    const int ordonnee = FGrille.Colonnes().GetColonnesOrdonnees()->IndexOf(c);
    // p also counts skipped names, so it can pass the end: the fifth name in a table of four goes
    // to index 3.
    const int position =
        std::min(static_cast<int>(p), FGrille.Colonnes().GetColonnesOrdonnees()->Count() - 1);
    if (ordonnee != position) FGrille.Colonnes().GetColonnesOrdonnees()->Move(ordonnee, position);
    if (FEtat.FPersistanceColonnes) {
      // Read for known and new columns alike; a positive value replaces the width worked out from
      // millimetres.
      const int largeur = FEtat.FPersistanceColonnes->LireLargeur(nom, dpi);
      if (largeur > 0) c->Largeur = largeur;
    }
    const int affichee = FGrille.Colonnes().GetColonnesAffichees()->IndexOf(c);
    if (visible != (affichee >= 0)) change = true;
    if (!visible) {
      if (affichee >= 0 && !c->ToujoursVisible)
        FGrille.Colonnes().GetColonnesAffichees()->Delete(affichee);
      // A column that can't be hidden still takes up a displayed place, so it is counted.
      if (affichee >= 0 && c->ToujoursVisible) ++cible;
      continue;
    }
    // Earlier moves shift the rest: with A, B, C displayed and B, A, C asked for, B moves to 0,
    // which already brings A to 1, so only one move is notified.
    const int limite = std::min(cible, FGrille.Colonnes().GetColonnesAffichees()->Count());
    if (affichee < 0) {
      FGrille.Colonnes().GetColonnesAffichees()->Insert(limite, c);
    } else if (affichee != limite) {
      FGrille.Colonnes().GetColonnesAffichees()->Move(affichee, limite);
      if (FEtat.FListe) FEtat.FListe->NotifierColonneDeplacee(affichee, limite);
    }
    ++cible;
  }
  const int nombre = FGrille.Colonnes().GetColonnesAffichees()->Count();
  if (nombre > 0) FGrille.SetColCount(nombre);
  // The widths go in after the count is set and stay within the grid's own count; a column without
  // a width keeps the grid's.
  for (int i = 0; i < std::min(nombre, FEtat.FColCount); ++i) {
    TAbstractInfoColonne *c = (*FGrille.Colonnes().GetColonnesAffichees())[i];
    if (c->Largeur > 0) FGrille.SetColWidth(i, c->Largeur);
  }
  if (FEtat.FListe)
    FEtat.FListe->FinChargementColonnes();
  else
    FGrille.FinMiseAJour();
  // Only a difference in visibility asks for a refresh, not a new order or width, and it runs once
  // the update is closed. The callback may be empty, hence the test.
  if (change && FEtat.FInterfaceurListe)
    if (const TActualisationXi actualiser = FEtat.FInterfaceurListe->GetActualisation())
      actualiser();
}
