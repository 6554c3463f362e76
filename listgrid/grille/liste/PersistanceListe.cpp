// How the grid saves its columns through the column persistence its owner lends it (order,
// widths, visibility, flags, sort state, list information, levels) and loads a saved list of
// columns back: order and visibility applied by name, unknown columns made by the instantiator.
#include <algorithm>
#include <cmath>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/PersistanceColonnes.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

namespace {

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

int MillimetresDe(int ALargeur, int ADPI) {
  return ADPI > 0 ? static_cast<int>(std::lround(ALargeur * 25.4 / ADPI)) : 0;
}

int PixelsDe(int AMillimetres, int ADPI) {
  return static_cast<int>(std::lround(AMillimetres * ADPI / 25.4));
}

}  // namespace

IPersistanceColonnes *TVelmoListe::GetPersistanceColonnes() const {
  return d_->FPersistanceColonnes.get();
}

void TVelmoListe::SetPersistanceColonnes(const ComPtr<IPersistanceColonnes> &A) {
  d_->FPersistanceColonnes = A;
}

void TVelmoListe::SetInstanciateurColonnes(const ComPtr<IInstanciateurInfoColonne> &A) {
  d_->FInstanciateurColonnes = A;
}

void TVelmoListe::SauverColonnes(int AFlags) {
  if (!d_->FPersistanceColonnes) return;
  const ComPtr<IEcrivainColonnes> ecrivain = d_->FPersistanceColonnes->OuvrirEcrivain();
  if (!ecrivain) return;
  if (AFlags & SauverOrdre) {
    QStringList courant;
    for (int i = 0; i < Colonnes().GetColonnesOrdonnees()->Count(); ++i)
      courant.append((*Colonnes().GetColonnesOrdonnees())[i]->Nom);
    const QStringList ordre = FusionnerOrdres(d_->FPersistanceColonnes->OrdreSauve(), courant);
    for (int i = 0; i < ordre.size(); ++i) ecrivain->EcrireOrdre(ordre[i], i + 1);
  }
  EcrireColonnes(ecrivain.get(), AFlags);
  ecrivain->Fermer();
}

void TVelmoListe::EcrireColonnes(IEcrivainColonnes *AEcrivain, int AFlags) {
  if (!AEcrivain) return;
  const int dpi = GetCurrentPPI();
  AEcrivain->EcrireDPI(dpi);
  Colonnes().SynchroniserLargeurs();
  const TypeSensTri sens =
      d_->FInterfaceurListe ? d_->FInterfaceurListe->GetSensTri() : TypeSensTri{};
  for (int i = 0; i < Colonnes().GetColonnesOrdonnees()->Count(); ++i) {
    TAbstractInfoColonne *c = (*Colonnes().GetColonnesOrdonnees())[i];
    if ((AFlags & SauverLargeurs) && d_->FOptions.Contains(goColSizing)) {
      c->LargeurMM = MillimetresDe(c->Largeur, dpi);
      AEcrivain->EcrireLargeur(c->Nom, c->Largeur);
      AEcrivain->EcrireLargeurMM(c->Nom, c->LargeurMM);
    }
    if ((AFlags & SauverOrdre) && !d_->FPersistanceColonnes) AEcrivain->EcrireOrdre(c->Nom, i + 1);
    if (AFlags & SauverVisibilite)
      AEcrivain->EcrireVisibilite(c->Nom, Colonnes().GetColonnesAffichees()->IndexOf(c) >= 0);
    if (AFlags & SauverAutorisee) AEcrivain->EcrireAutorisee(c->Nom, c->Autorisee);
    if (AFlags & SauverEditable) AEcrivain->EcrireEditable(c->Nom, c->Editable());
    if (AFlags & SauverTri) {
      TEtatTriColonne etat;
      etat.SensDeLInterfaceur = d_->FInterfaceurListe != nullptr;
      if (d_->FListe) etat.Rang = d_->FListe->CritereTriDeColonne(c->Numero);
      etat.Triee = etat.Rang > 0;
      if (etat.Triee && d_->FInterfaceurListe) {
        if (etat.Rang <= 2)
          etat.Croissant = (etat.Rang == 1 ? sens.Sens1 : sens.Sens2) > 0;
        else
          etat.Croissant =
              d_->FListe->CriteresTri()[static_cast<size_t>(etat.Rang - 1)].FSensTri > 0;
      }
      AEcrivain->EcrireTri(c->Nom, etat);
    }
  }
  if (AFlags & SauverInfosListe) {
    TInfosListeColonnes infos;
    if (d_->FListe) {
      infos.ColonneTri1 = d_->FListe->GetNomColonneTri(1);
      infos.ColonneTri2 = d_->FListe->GetNomColonneTri(2);
    }
    for (int i = 0; i < Colonnes().GetColonnesAffichees()->Count(); ++i)
      infos.ColonnesAffichees.append((*Colonnes().GetColonnesAffichees())[i]->Nom);
    AEcrivain->EcrireInfosListe(infos);
  }
  if (AFlags & SauverNiveaux)
    AEcrivain->EcrireNiveaux(d_->FNombreNiveaux, d_->FListe ? d_->FListe->NiveauCourant : 0);
}

void TVelmoListe::ChargerColonnes(const std::vector<std::pair<QString, bool>> &AListe) {
  std::vector<std::pair<QString, bool>> liste = AListe;
  // The fixed columns need as many shown columns.
  int visibles = static_cast<int>(
      std::count_if(liste.begin(), liste.end(), [](const auto &e) { return e.second; }));
  for (auto &e : liste) {
    if (visibles >= d_->FFixedCols) break;
    if (!e.second) {
      e.second = true;
      ++visibles;
    }
  }
  Colonnes().SynchroniserLargeurs();
  if (d_->FListe)
    d_->FListe->DebutChargementColonnes();
  else
    DebutMiseAJour();
  bool change = false;
  const int dpi = GetCurrentPPI();
  int cible = 0;  // the displayed index the next shown entry takes
  for (size_t p = 0; p < liste.size(); ++p) {
    const QString &nom = liste[p].first;
    const bool visible = liste[p].second;
    TAbstractInfoColonne *c = Colonnes().GetColonnesParCreation()->GetByNom(nom);
    if (!c) {
      if (!d_->FInstanciateurColonnes) continue;
      c = d_->FInstanciateurColonnes->InstancierColonne(nom, d_->FPersistanceColonnes.get(), this);
      if (!c) continue;
      c->KaldaStringList = this;
      if (d_->FPersistanceColonnes) {
        c->SetEditable(c->Editable() && d_->FPersistanceColonnes->LireEditable(nom));
        c->LargeurMM = d_->FPersistanceColonnes->LireLargeurMM(nom);
        if (c->LargeurMM > 0) c->Largeur = PixelsDe(c->LargeurMM, dpi);
      }
      if (c->Numero == 0) c->Numero = Colonnes().GetColonnesParCreation()->Count() + 1;
      Colonnes().GetColonnesParCreation()->Add(c);
    }
    if (Colonnes().GetColonnesOrdonnees()->IndexOf(c) < 0)
      Colonnes().GetColonnesOrdonnees()->Add(c);
    const int ordonnee = Colonnes().GetColonnesOrdonnees()->IndexOf(c);
    const int position =
        std::min(static_cast<int>(p), Colonnes().GetColonnesOrdonnees()->Count() - 1);
    if (ordonnee != position) Colonnes().GetColonnesOrdonnees()->Move(ordonnee, position);
    if (d_->FPersistanceColonnes) {
      const int largeur = d_->FPersistanceColonnes->LireLargeur(nom, dpi);
      if (largeur > 0) c->Largeur = largeur;
    }
    const int affichee = Colonnes().GetColonnesAffichees()->IndexOf(c);
    if (visible != (affichee >= 0)) change = true;
    if (!visible) {
      if (affichee >= 0 && !c->ToujoursVisible) Colonnes().GetColonnesAffichees()->Delete(affichee);
      if (affichee >= 0 && c->ToujoursVisible) ++cible;
      continue;
    }
    const int limite = std::min(cible, Colonnes().GetColonnesAffichees()->Count());
    if (affichee < 0) {
      Colonnes().GetColonnesAffichees()->Insert(limite, c);
    } else if (affichee != limite) {
      Colonnes().GetColonnesAffichees()->Move(affichee, limite);
      if (d_->FListe) d_->FListe->NotifierColonneDeplacee(affichee, limite);
    }
    ++cible;
  }
  const int nombre = Colonnes().GetColonnesAffichees()->Count();
  if (nombre > 0) SetColCount(nombre);
  for (int i = 0; i < std::min(nombre, d_->FColCount); ++i) {
    TAbstractInfoColonne *c = (*Colonnes().GetColonnesAffichees())[i];
    if (c->Largeur > 0) SetColWidth(i, c->Largeur);
  }
  if (d_->FListe)
    d_->FListe->FinChargementColonnes();
  else
    FinMiseAJour();
  if (change && d_->FInterfaceurListe)
    if (const TActualisationXi actualiser = d_->FInterfaceurListe->GetActualisation()) actualiser();
}
