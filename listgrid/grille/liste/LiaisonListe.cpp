// How the grid is bound to its list adapter: the handlers and services it registers with it,
// what it does when the store changes or goes away, the cell description of a row, the
// expansion and collapse of group rows with the selection kept, the size change to the index's
// rows, the level names, and the selection service the adapter calls.
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <algorithm>
#include <exception>

#include "controls/boutons/QvStdCtrls.h"
#include "core/objets/ObjetInterfacable.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/PersistanceColonnes.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

// The name of a grouping level without a named button, by its number.
RESOURCESTRING(QvSkinListe_RS_Lvl, u"Niveau %d");

namespace {

Q_LOGGING_CATEGORY(lcLiaisonListe, "velmo.grille.liaison")

// The selection's identities recorded (and given in AIdentites), then the adapter's expand or
// collapse run while the grid leaves the store's notifications to the layout that follows it.
template <class TAppel>
bool DeployerParLAdaptateur(TLiaisonGrille &ALiaison, TVelmoListePrive &AEtat,
                            std::vector<uint32_t> &AIdentites, TAppel AAppel) {
  ALiaison.EnregistrerIdentites();
  AIdentites.clear();
  for (const auto &[ligne, identite] : AEtat.FIdentitesLignes) AIdentites.push_back(identite);
  const QScopedValueRollback enCours(AEtat.FDeploiementEnCours, true);
  return AAppel();
}

// The service lent to the adapter. It forwards to its grid, and the grid forgets it (Oublier)
// before it goes, so an adapter that outlives the grid reaches nothing.
class TGestionSelectionListe : public TInterfacedObject, public ISelectionManager {
  INTERFACES_OBJET(TGestionSelectionListe, TInterfacedObject, ISelectionManager);

 public:
  explicit TGestionSelectionListe(TVelmoListe *AGrille) : FGrille(AGrille) {}
  void Oublier() { FGrille = nullptr; }

  void SelectionnerCle(uint32_t ACle) override {
    if (IInterfaceurListe *a = Interfaceur()) SelectionnerSeule(a->LigneDeCle(ACle));
  }
  void SelectionnerCles(const std::vector<uint32_t> &ACles) override {
    if (IInterfaceurListe *a = Interfaceur()) {
      TNumerosXi lignes;
      a->LignesDeCles(ACles, lignes);
      FGrille->Selection().SelectionnerNumeros(lignes);
    }
  }
  void SelectionnerCleComposee(const TCleComposee &ACle) override {
    if (IInterfaceurListe *a = Interfaceur()) SelectionnerSeule(a->LigneDeCleComposee(ACle));
  }
  void SelectionnerClesComposees(const std::vector<TCleComposee> &ACles) override {
    if (IInterfaceurListe *a = Interfaceur()) {
      TNumerosXi lignes;
      a->LignesDeClesComposees(ACles, lignes);
      FGrille->Selection().SelectionnerNumeros(lignes);
    }
  }
  uint32_t CleSelection() override {
    IInterfaceurListe *a = Interfaceur();
    if (!a || FGrille->NbLignesSelectionnees() == 0) return 0;
    return a->CleDeLigne(static_cast<int32_t>(FGrille->LigneSelectionnee(1)));
  }
  void ClesSelection(std::vector<uint32_t> &ACles) override {
    ACles.clear();
    if (IInterfaceurListe *a = Interfaceur()) a->ClesDeLignes(Lignes(), ACles);
  }
  void CleComposeeSelection(TCleComposee &ACle) override {
    ACle.clear();
    IInterfaceurListe *a = Interfaceur();
    if (!a || FGrille->NbLignesSelectionnees() == 0) return;
    a->CleComposeeDeLigne(static_cast<int32_t>(FGrille->LigneSelectionnee(1)), ACle);
  }
  void ClesComposeesSelection(std::vector<TCleComposee> &ACles) override {
    ACles.clear();
    if (IInterfaceurListe *a = Interfaceur()) a->ClesComposeesDeLignes(Lignes(), ACles);
  }
  void EnregistrerIdentites() override {
    if (FGrille) FGrille->Liaison().EnregistrerIdentites();
  }
  void RestaurerIdentites() override {
    if (FGrille) FGrille->Liaison().RestaurerIdentites();
  }

 private:
  IInterfaceurListe *Interfaceur() const {
    return FGrille ? FGrille->GetInterfaceurListe() : nullptr;
  }
  void SelectionnerSeule(int32_t ALigne) {
    if (ALigne >= 1) FGrille->Selection().SelectionnerNumeros({ALigne});
  }
  TNumerosXi Lignes() const {
    const TypeEnsemble<uint32_t> &e = FGrille->GetLignesSelectionnees();
    TNumerosXi lignes;
    lignes.reserve(static_cast<size_t>(e.Count()));
    for (int32_t i = 0; i < e.Count(); ++i) lignes.push_back(static_cast<int32_t>(e[i]));
    return lignes;
  }

  TVelmoListe *FGrille;
};

}  // namespace

TLiaisonGrille::TLiaisonGrille(TVelmoListe &AGrille, TVelmoListePrive &AEtat)
    : FGrille(AGrille), FEtat(AEtat) {}

// The grid or its adapter goes anyway: a persistence that fails keeps the layout it had, and
// says so on the trace.
void TLiaisonGrille::SauverALaLiberation() {
  try {
    SauverColonnes(SauvegardeLiberation);
  } catch (const std::exception &E) {
    qCWarning(lcLiaisonListe).noquote() << "Colonnes non sauvées :" << E.what();
  } catch (...) {
    qCWarning(lcLiaisonListe).noquote() << "Colonnes non sauvées";
  }
}

ISelectionManager *TLiaisonGrille::GetGestionSelection() {
  if (!FEtat.FGestionSelection)
    FEtat.FGestionSelection = ComPtr<ISelectionManager>(Creer<TGestionSelectionListe>(&FGrille));
  return FEtat.FGestionSelection.get();
}

void TLiaisonGrille::SetGestionControles(const ComPtr<IDrawControlManager> &A) {
  FEtat.FGestionControles = A;
  if (FEtat.FInterfaceurListe) FEtat.FInterfaceurListe->SetDrawControlManager(A);
}

IDrawControlManager *TLiaisonGrille::GetGestionControles() const {
  return FEtat.FGestionControles.get();
}

void TLiaisonGrille::DetacherInterfaceur() {
  FEtat.FIdentitesLignes.clear();
  FEtat.FClesSelection.clear();
  FEtat.FIdentitesMasquees.clear();
  FEtat.FClesMasquees.clear();
  FEtat.FNumerosAffiches.clear();
  FEtat.FIdentitesGelees = false;
  FEtat.FIdentitesEnregistrees = false;
  if (!FEtat.FInterfaceurListe) return;
  // Cleared before the calls so that a handler reached through them sees the grid unbound.
  const ComPtr<IInterfaceurListe> a = std::move(FEtat.FInterfaceurListe);
  FEtat.FInterfaceurListe = nullptr;
  a->SetSurModification(nullptr);
  a->SetSurDestruction(nullptr);
  a->SetDrawControlManager(nullptr);
  a->SetSelectionManager(nullptr);
}

void TLiaisonGrille::LibererLiaison() {
  if (FEtat.FInterfaceurListe && FEtat.FPersistanceColonnes) SauverALaLiberation();
  DetacherInterfaceur();
  if (auto *g = static_cast<TGestionSelectionListe *>(FEtat.FGestionSelection.get())) g->Oublier();
}

void TLiaisonGrille::SurDestructionInterfaceur() {
  // Called from the store's destructor: nothing may leave here.
  if (FEtat.FPersistanceColonnes) SauverALaLiberation();
  DetacherInterfaceur();
  // The rows named articles of the store that goes: none is left to show or to select.
  FEtat.FSelection.Lignes().Clear();
  FEtat.FSelection.Cellules().clear();
  try {
    FGrille.ModifierTaille(FEtat.FColCount, FEtat.FFixedRows + (FEtat.FFixedRows == 0 ? 1 : 0),
                           false);
    if (FEtat.FListe) FEtat.FListe->InterfaceurChange(false);
  } catch (const std::exception &E) {
    // Unbound already: the rows left read nothing of the store.
    qCWarning(lcLiaisonListe).noquote() << "Lignes non retirées :" << E.what();
  }
}

void TLiaisonGrille::SurModificationInterfaceur(const std::vector<int32_t> &, int32_t,
                                                int32_t AGenre) {
  if (FEtat.FListe && FEtat.FListe->RechercheAffichee()) {
    if (AGenre == mxModification)
      FEtat.FListe->RafraichirRecherche();
    else
      FEtat.FListe->FermerRechercheParGrille(false);
  }
  if (AGenre == mxVidage && FEtat.FInterfaceurListe) {
    if (FEtat.FInterfaceurListe->AvecCles()) {
      GelerIdentites();
    } else {
      // Without keys an identity is an article number, which the refilled store hands out
      // again to other articles: the selection cannot outlive the emptying.
      FEtat.FSelection.Lignes().Clear();
      FEtat.FSelection.Cellules().clear();
      FEtat.FIdentitesLignes.clear();
      FEtat.FIdentitesMasquees.clear();
      FEtat.FNumerosAffiches.clear();
    }
  }
  // During a reload (identities frozen) the rows wait for the reload's own size change, which
  // restores the frozen selection once.
  if (AGenre != mxVidage && !FEtat.FIdentitesGelees && !FEtat.FDeploiementEnCours &&
      FEtat.FInterfaceurListe) {
    if (TIndexXi *index = FEtat.FInterfaceurListe->GetIndexAffichage())
      FGrille.SetNbLignes(index->GetNombre(), 1, 0);
  }
  if (FEtat.FListe) FEtat.FListe->MettreAJourLibelles();
}

bool TVelmoListe::InfosCellule(int ACol, int ARow, TypeInfosCell &ACell, const TRect &ARect) {
  ACell = TypeInfosCell{};
  uint32_t numero = 0;
  TAbstractInfoColonne *colonne = Colonnes().ColonneAffichee(ACol);
  if (!colonne || !RecordLigne(ARow, numero, false)) return false;
  TListEdTDrawState etat;
  bool decrite = false;
  {
    const QScopedValueRollback lecture(d_->FLectureInfosCellule, true);
    decrite = colonne->GetInfosCell(numero, etat, ACell);
  }
  if (!decrite) return false;
  ACell.DefaultsProps(ARect, TPoint{ACol, ARow});
  if (etat.Contains(gdNotEditable)) ACell.NonEditable = true;
  return true;
}

bool TLiaisonGrille::DeployerLigne(const TypeInfoCumul &AInfos, bool ADeployer) {
  if (!FEtat.FInterfaceurListe || AInfos.FEstDeploye == ADeployer || !AInfos.EstDeployable() ||
      (FEtat.FListe && FEtat.FListe->RechercheAffichee()))
    return false;
  std::vector<uint32_t> identites;
  TNumerosXi numeros;
  // The adapter answers the rows to repaint; it cannot give the new selection through this
  // call, so the identities bring it back.
  const bool fait = DeployerParLAdaptateur(*this, FEtat, identites, [&] {
    return FEtat.FInterfaceurListe->Deployer(static_cast<int32_t>(AInfos.NumeroArticle), ADeployer,
                                             numeros, 0);
  });
  if (fait) AppliquerChangementLignes(ADeployer, AInfos.NumeroArticle, {}, false, identites);
  return fait;
}

bool TLiaisonGrille::ToutDeployer(bool ADeployer) {
  if (!FEtat.FInterfaceurListe || !FEtat.FInterfaceurListe->GetIndexAffichage() ||
      (FEtat.FListe && FEtat.FListe->RechercheAffichee()))
    return false;
  std::vector<uint32_t> identites;
  TNumerosXi numeros;
  const bool fait = DeployerParLAdaptateur(*this, FEtat, identites, [&] {
    return FEtat.FInterfaceurListe->DeployerTout(ADeployer, 0, numeros);
  });
  if (fait) AppliquerChangementLignes(ADeployer, 0, {}, false, identites);
  return fait;
}

bool TLiaisonGrille::DeployerNiveau(int N) {
  if (N == FEtat.FNombreNiveaux) {
    ToutDeployer(true);
    return true;
  }
  ToutDeployer(false);
  if (N < 2 || !FEtat.FInterfaceurListe || (FEtat.FListe && FEtat.FListe->RechercheAffichee()))
    return false;
  TIndexXi *index = FEtat.FInterfaceurListe->GetIndexAffichage();
  if (!index) return false;
  TNumerosXi niveau, enfants;
  FEtat.FInterfaceurListe->GetEnfants(0, true, niveau, false);
  TNumerosXi rassembles = niveau;
  for (int profondeur = 2; profondeur < N && !niveau.empty(); ++profondeur) {
    TNumerosXi suivant;
    for (int32_t n : niveau) {
      FEtat.FInterfaceurListe->GetEnfants(n, true, enfants, false);
      suivant.insert(suivant.end(), enfants.begin(), enfants.end());
    }
    rassembles.insert(rassembles.end(), suivant.begin(), suivant.end());
    niveau = std::move(suivant);
  }
  TNumerosXi modifies;
  bool fait = false;
  {
    const QScopedValueRollback enCours(FEtat.FDeploiementEnCours, true);
    fait = FEtat.FInterfaceurListe->DeployerNumeros(rassembles, true, modifies, 0);
  }
  FGrille.SetNbLignes(index->GetNombre(), 1, 0);
  return fait;
}

void TLiaisonGrille::AppliquerChangementLignes(bool ADeployer, uint32_t AArticle,
                                               const std::vector<int32_t> &ANumeros,
                                               bool ANumerosDonnes,
                                               const std::vector<uint32_t> &AIdentites) {
  TIndexXi *index =
      FEtat.FInterfaceurListe ? FEtat.FInterfaceurListe->GetIndexAffichage() : nullptr;
  const int nombre = index ? index->GetNombre() : 0;
  FGrille.ModifierTaille(FEtat.FColCount, nombre + FEtat.FFixedRows, false);
  if (FEtat.FListe) FEtat.FListe->MettreAJourBarres();
  if (ANumerosDonnes) {
    FGrille.Selection().SelectionnerNumeros(ANumeros);
  } else if (FEtat.FInterfaceurListe && FEtat.FInterfaceurListe->AvecCles()) {
    RestaurerIdentites();
  } else {
    // Only the identities recorded before the change come back.
    std::vector<std::pair<uint32_t, uint32_t>> gardees;
    for (const auto &p : FEtat.FIdentitesLignes)
      if (std::find(AIdentites.begin(), AIdentites.end(), p.second) != AIdentites.end())
        gardees.push_back(p);
    FEtat.FIdentitesLignes = std::move(gardees);
    RestaurerIdentites();
  }
  PhotographierLignes();
  if (FEtat.FListe) {
    FEtat.FListe->MettreAJourLibelles();
    FEtat.FListe->DeploiementChange(AArticle, ADeployer);
  }
  FGrille.Invalidate();
}

void TVelmoListe::SetNbLignes(int N, int AMode, int ALigneHaut) {
  ModifierTaille(d_->FColCount,
                 std::max(0, N) + d_->FFixedRows + (d_->FFixedRows == 0 && N <= 0 ? 1 : 0), true);
  if (ALigneHaut > 0) {
    const int ligne = ALigneHaut + d_->FFixedRows - 1;
    if (ligne < d_->FRowCount) SetTopRow(ligne);
  }
  if (AMode == 2 && !GetComponentState().Contains(csLoading)) MontrerSelection();
}

QStringList TLiaisonGrille::NomsNiveaux() {
  QStringList noms;
  for (int i = 1; i <= 9; ++i) noms.append(Format(QvSkinListe_RS_Lvl, i));
  if (!FEtat.FListe) return noms;
  // The owner names its levels on its buttons: the button of tag t shows level
  // NombreNiveaux - t, and its caption is read, never overwritten. A button without a caption
  // (the side bar's show a glyph) leaves its level its numbered name rather than none.
  for (TControl *b : FEtat.FListe->BoutonsNiveaux) {
    if (!b || b->GetCaption().isEmpty()) continue;
    const intptr_t i = FEtat.FNombreNiveaux - 1 - b->GetTag();
    if (i >= 0 && i < noms.size()) noms[static_cast<int>(i)] = b->GetCaption();
  }
  return noms;
}
