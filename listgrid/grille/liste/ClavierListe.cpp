// The grid's keyboard: moving the current cell and the selection, expanding and collapsing group
// rows, asking for deletion, and the type-ahead search that finds a row by the characters typed.
#include <algorithm>

#include <QScopedValueRollback>

#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/recherche/ClesRecherche.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"

namespace {

bool EstToucheBloc(Word AKey) {
  return AKey == VK_PRIOR || AKey == VK_NEXT || (AKey >= VK_LEFT && AKey <= VK_DOWN);
}

bool EstCaractereRecherche(QChar AChar) {
  const char16_t c = AChar.unicode();
  if (c == 8 || c == 27 || c == ' ') return true;
  return AChar.isLetterOrNumber() || AChar.isPunct() || AChar.isSymbol();
}

}  // namespace

bool TVelmoListe::LigneSuivante(TListCoord &ACoord) {
  const int depart = ACoord.Y;
  bool trouve = false;
  while (!trouve && ACoord.Y < d_->FRowCount) {
    ++ACoord.Y;
    if (ACoord.Y < d_->FRowCount) trouve = EstSelectionnable(ACoord, false);
  }
  if (ACoord.Y >= d_->FRowCount || HauteurLigne(ACoord.Y) == 0) ACoord.Y = depart;
  return trouve;
}

bool TVelmoListe::LignePrecedente(TListCoord &ACoord) {
  const int depart = ACoord.Y;
  bool trouve = false;
  while (!trouve && ACoord.Y > d_->FFixedRows) {
    --ACoord.Y;
    trouve = EstSelectionnable(ACoord, false);
  }
  if (ACoord.Y < 0 || ACoord.Y >= d_->FRowCount || HauteurLigne(ACoord.Y) == 0) ACoord.Y = depart;
  return trouve;
}

void TVelmoListe::ReinitialiserRecherche() {
  if (d_->FRechercheClavier.Reinitialiser()) {
    if (HandleAllocated()) KillTimer(GetHandle(), TimerRecherche);
    RestaurerEcran();
  }
  // The gathered cells serve one sequence: the rows may change before the next one.
  d_->FCellulesRecherche.clear();
}

void TVelmoListe::WndProc(TMessage &Message) {
  if (d_->TraiterMessageGrille(Message)) return;
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case CM_WANTSPECIALKEY:
      // While the owner's search panel shows, Escape closes it (the owner's key down), not the
      // form around the list.
      Message.Result =
          Message.WParam == VK_ESCAPE && d_->FListe && d_->FListe->RechercheAffichee() ? 1 : 0;
      return;
    case CM_HINTSHOW:
      TCustomControl::WndProc(Message);
      if (auto *info = reinterpret_cast<THintInfo *>(Message.LParam)) d_->HintAuPoint(*info);
      return;
    case WM_TIMER:
      if (Message.WParam == TimerRecherche) {
        // The sequence is over even when nothing was searched yet (the reset then leaves the
        // timer alone): a timer left running would wake the idle grid every second.
        if (HandleAllocated()) KillTimer(GetHandle(), TimerRecherche);
        ReinitialiserRecherche();
        RestaurerEcran();
        return;
      }
      if (d_->TraiterTimer(Message.WParam)) return;
      break;
    case MessageGlisserForce:
      if (TDragControlVelmo *objet = d_->FObjetGlisser) {
        d_->FGlisserForce = true;
        bool accepte = false;
        DragOver(objet->GetControl(), 0, 0, dsDragLeave, accepte);
        d_->FGlisserForce = false;
      }
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

void TVelmoListe::KeyDown(Word &AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  if (AKey == 0) return;
  // The owner sees the key first and may keep it for itself.
  if (d_->FListe && d_->FListe->OnKeyDown) {
    d_->FListe->OnKeyDown(d_->FListe, AKey, AShift);
    if (AKey == 0) return;
  }
  if (d_->FListe) {
    d_->FListe->ToucheGrilleEnfoncee(AKey, AShift);
    if (AKey == 0) return;
  }
  if (!CanGridAcceptKey(AKey, AShift) || d_->FFixedRows >= d_->FRowCount) {
    AKey = 0;
    return;
  }
  if (AKey == VK_CONTROL && AfficherCadreCtrl()) return;
  TListCoord n = d_->FCourante;
  TListCoord t = d_->FHautGauche;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord visibles = NbCellulesVisibles();
  const bool modeCellule = d_->FOptions.Contains(goCellSelect);
  const bool shift = AShift.Contains(ssShift);
  const bool bloc = shift && EstToucheBloc(AKey);
  // The mouse state says "keyboard range" only while the key is handled.
  const QScopedValueRollback etat(d_->FEtatSouris, bloc ? uint8_t(5) : d_->FEtatSouris);
  if (bloc && d_->FListe && d_->FListe->SurSelectionClavier)
    d_->FListe->SurSelectionClavier(d_->FListe);
  if (AShift.Contains(ssCtrl)) {
    d_->CibleToucheCtrl(AKey, infos, n, t);
  } else if (d_->CibleTouche(AKey, modeCellule, visibles, n)) {
    AKey = 0;
    return;
  }
  d_->AllerACibleClavier(AKey, modeCellule, shift, n, t, visibles, infos);
}

// With Ctrl: the page keys move within the view, End and Home to the grid's corners, Up and
// Down scroll the view by one selectable row.
void TVelmoListePrive::CibleToucheCtrl(Word AKey, const TInfosDessin &AInfos, TListCoord &ACible,
                                       TListCoord &AHaut) {
  switch (AKey) {
    case VK_PRIOR:
      ACible.Y = FHautGauche.Y;
      break;
    case VK_NEXT:
      ACible.Y = AInfos.DerniereLigneComplete;
      break;
    case VK_END:
      ACible = TListCoord{FColCount - 1, FRowCount - 1};
      break;
    case VK_HOME:
      ACible = TListCoord{FFixedCols, FFixedRows};
      break;
    case VK_UP:
      FGrille.LignePrecedente(AHaut);
      break;
    case VK_DOWN:
      FGrille.LigneSuivante(AHaut);
      break;
    default:
      break;
  }
}

// Without Ctrl: the page keys move by a view, End and Home to the row's or the column's ends,
// the arrows to the next selectable cell or row (in a tree, to the parent or child); Escape and
// Delete ask the owner. Whether the key was handled in full.
bool TVelmoListePrive::CibleTouche(Word AKey, bool AModeCellule, TListCoord AVisibles,
                                   TListCoord &ACible) {
  switch (AKey) {
    case VK_ESCAPE:
      if (FGrille.PeutEditer() && FModeEdition == 4) NotifierSelection();
      break;
    case VK_PRIOR:
      if (ACible.Y > FFixedRows + AVisibles.Y - 1)
        ACible.Y -= AVisibles.Y;
      else
        ACible.Y = FFixedRows;
      break;
    case VK_NEXT:
      if (ACible.Y < FRowCount - 1 - AVisibles.Y)
        ACible.Y += AVisibles.Y;
      else
        ACible.Y = FRowCount - 1;
      break;
    case VK_END:
      if (AModeCellule)
        ACible.X = FColCount - 1;
      else
        ACible.Y = FRowCount - 1;
      break;
    case VK_HOME:
      if (AModeCellule)
        ACible.X = FFixedCols;
      else
        ACible.Y = FFixedRows;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (AModeCellule) {
        CibleFlecheCellule(AKey == VK_RIGHT, ACible);
        break;
      }
      if (FInterfaceurListe && FInterfaceurListe->GetArborescent())
        return CibleFlecheArborescente(AKey == VK_RIGHT, ACible);
      break;
    case VK_UP:
      if (ACible.Y > FFixedRows) FGrille.LignePrecedente(ACible);
      break;
    case VK_DOWN:
      if (ACible.Y < FRowCount - 1) FGrille.LigneSuivante(ACible);
      break;
    case VK_DELETE:
      return SupprimerAuClavier();
    default:
      break;
  }
  return false;
}

void TVelmoListePrive::CibleFlecheCellule(bool ADroite, TListCoord &ACible) {
  if (ADroite) {
    TInfosFusion fusion;
    const int etendue = FGrille.InfosFusion(ACible, fusion, true) ? std::max(1, fusion.Etendue) : 1;
    ACible.X += etendue;
  } else {
    // The cell on the left is reached at its merged origin: stepping back by this cell's own
    // span would skip a plain neighbour.
    ACible = FGrille.CelluleMaitre(TListCoord{std::max(FFixedCols, ACible.X - 1), ACible.Y});
  }
  ACible.X = std::clamp(ACible.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
}

// In a tree, Left collapses an expanded group row or goes to the parent, Right expands a
// collapsible one (the key then handled) or goes to the first child.
bool TVelmoListePrive::CibleFlecheArborescente(bool ADroite, TListCoord &ACible) {
  uint32_t article = 0;
  if (!FGrille.RecordLigne(ACible.Y, article, true)) return false;
  TypeInfoCumul cumul;
  const bool groupe = FGrille.InfosCumulLigne(ACible.Y, cumul);
  IInterfaceurListe *xi = FInterfaceurListe.get();
  TIndexXi *index = xi->GetIndexAffichage();
  if (!ADroite) {
    if (groupe && cumul.FEstDeploye) {
      FGrille.Liaison().DeployerLigne(cumul, false);
    } else if (const int32_t parent = xi->GetParent(int32_t(article)); parent > 0 && index) {
      const int32_t rang = index->RangDuNumero(parent);
      if (rang > 0) ACible.Y = rang + FFixedRows - 1;
    }
    return false;
  }
  if (groupe && !cumul.FEstDeploye && cumul.EstDeployable()) {
    FGrille.Liaison().DeployerLigne(cumul, true);
    return true;
  }
  TNumerosXi enfants;
  xi->GetEnfants(int32_t(article), false, enfants, true);
  if (!enfants.empty() && index) {
    const int32_t rang = index->RangDuNumero(enfants.front());
    if (rang > 0) ACible.Y = rang + FFixedRows - 1;
  }
  return false;
}

// Delete asks to delete the first selected row when the grid allows it and the owner agrees;
// whether it asked.
bool TVelmoListePrive::SupprimerAuClavier() {
  if (FSelection.Lignes().IsEmpty() && FSelection.Cellules().empty()) return false;
  TListCoord premiere{FFixedCols, -1};
  if (!FSelection.Lignes().IsEmpty())
    premiere.Y = int(int64_t(FSelection.Lignes()[0]) + FFixedRows - 1);
  else
    premiere.Y = FSelection.Cellules().front().Y;
  const bool colonneOk = premiere.X >= FFixedCols || FEdTOptions.Contains(AvecSelectionFixedCol);
  if (!FEdTOptions.Contains(AvecSuppression) || premiere.Y < FFixedRows ||
      premiere.Y >= FRowCount || !colonneOk ||
      (FListe && !FListe->RelaiRequeteSuppression(premiere)))
    return false;
  FGrille.DemanderSuppression(premiere.X, premiere.Y);
  return true;
}

// The current cell moved to ACible (within the grid), the selection following it (extended with
// AEtendre), and the view scrolled to show it or to AHaut.
void TVelmoListePrive::AllerACibleClavier(Word &AKey, bool AModeCellule, bool AEtendre,
                                          TListCoord ACible, TListCoord AHaut, TListCoord AVisibles,
                                          const TInfosDessin &AInfos) {
  TListCoord &n = ACible;
  TListCoord &t = AHaut;
  if (!(n == FCourante)) {
    n.X = std::clamp(n.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
    n.Y = std::clamp(n.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  }
  auto max = [&] {
    return FGrille.HautGaucheMax(TListCoord{FColCount - 1, FRowCount - 1}, AInfos);
  };
  if (n == FCourante) {
    // Ctrl+Up and Ctrl+Down move only the view: it must scroll even though the current cell
    // stays.
    if (!(t == FHautGauche)) {
      const TListCoord m = max();
      FGrille.DeplacerHautGauche(std::clamp(t.X, FFixedCols, std::max(FFixedCols, m.X)),
                                 std::clamp(t.Y, FFixedRows, std::max(FFixedRows, m.Y)));
      AKey = 0;
    }
    if (FGrille.CanFocus()) FGrille.SetFocus();
    return;
  }
  if (!FGrille.EstSelectionnable(n, true)) {
    FGrille.DeplacerHautGauche(FFixedCols,
                               std::clamp(n.Y, FFixedRows, std::max(FFixedRows, max().Y)));
    FGrille.DeplacerCourante(FCourante.X, n.Y, true);
    AKey = 0;
    return;
  }
  FGrille.ReinitialiserRecherche();
  const bool multi = FEdTOptions.Contains(AvecMultiSelec);
  if (AModeCellule) {
    if (multi && AEtendre && !FSelection.Cellules().empty())
      FGrille.Selection().SelectionnerPlage(FSelection.Cellules().front(), n);
    else
      FGrille.Selection().SelectionnerCellule(n);
  } else {
    if (multi && AEtendre && !FSelection.Lignes().IsEmpty())
      FGrille.Selection().EtendreLignes(n);
    else
      FGrille.Selection().SelectionnerLigne(n);
  }
  if (n.Y < t.Y || n.Y > t.Y + AVisibles.Y - 1) t.Y = n.Y;
  if (n.X < t.X || n.X > t.X + AVisibles.X) t.X = n.X;
  if (!(t == FHautGauche)) {
    const TListCoord m = max();
    FGrille.DeplacerHautGauche(std::clamp(t.X, FFixedCols, std::max(FFixedCols, m.X)),
                               std::clamp(t.Y, FFixedRows, std::max(FFixedRows, m.Y)));
  }
  FGrille.DeplacerCourante(n.X, n.Y, false);
  AKey = 0;
  if (FGrille.CanFocus()) FGrille.SetFocus();
}

void TVelmoListe::KeyPress(QChar &AChar) {
  TCustomControl::KeyPress(AChar);
  if (AChar.unicode() == 0) return;
  const TShiftState etatTouches = KeyboardStateToShiftState();
  if (etatTouches.Contains(ssAlt) || etatTouches.Contains(ssCtrl)) return;
  if (AChar.unicode() == 13) {
    if (PeutEditer()) AChar = QChar(char16_t(0));
    ReinitialiserRecherche();
    return;
  }
  if (!EstCaractereRecherche(AChar) || d_->FFixedRows >= d_->FRowCount) return;
  if (AChar.unicode() == 27) {
    SetRectsClignotants({});
    if (!d_->FRechercheClavier.Texte().isEmpty()) ReinitialiserRecherche();
    AChar = QChar(char16_t(0));
    return;
  }
  TRechercheClavier &recherche = d_->FRechercheClavier;
  recherche.Taper(AChar, d_->FFixedRows, d_->FRowCount - 1);
  if (HandleAllocated()) KillTimer(GetHandle(), TimerRecherche);
  TListCoord depart = d_->FCourante;
  // A current column left past the columns after they shrank would refuse every move.
  depart.X = std::clamp(depart.X, d_->FFixedCols, std::max(d_->FFixedCols, d_->FColCount - 1));
  const bool modeCellule = d_->FOptions.Contains(goCellSelect);
  const bool selection =
      modeCellule ? !d_->FSelection.Cellules().empty() : !d_->FSelection.Lignes().IsEmpty();
  if (selection)
    depart.Y = modeCellule ? d_->FSelection.Cellules().front().Y
                           : int(int64_t(d_->FSelection.Lignes()[0]) + d_->FFixedRows - 1);
  TMatchParse resultat = TRechercheClavier::ResultatVide;
  resultat.Avant = true;
  bool rechercheGrille = false;

  const TypeOptionsLibrairies &options = OptionsLibrairies();
  if (!options.ForcerParseurListeAutomatique && d_->FListe && d_->FListe->SurParseur) {
    recherche.SetEtat(TRechercheClavier::Proprietaire);
    const int32_t index = d_->FListe->SurParseur(d_->FListe, recherche.Texte());
    // The owner's parse may have changed its rows under a running search.
    d_->FListe->RafraichirRecherche();
    if (index >= 0) {
      resultat.Index = index + d_->FFixedRows - 1;
      resultat.Methode = apValeur;
      resultat.Ponderation = 4;
      resultat.Avant = false;
    }
  }
  const bool descendant = d_->FInterfaceurListe && d_->FInterfaceurListe->GetSensTri().Sens1 == -1;
  int colonne = -1;
  if (options.AutoriserParseurListeAutomatique && d_->FListe &&
      !d_->FListe->RechercheAutoDesactivee && resultat.Index < 0 && d_->FListe->NombreTris() > 0) {
    const int position =
        Colonnes().GetPositionAfficheeParNumero(d_->FListe->CriteresTri()[0].FNumeroColonne);
    if (position > 0 && position <= d_->FColCount) colonne = position - 1;
  }
  if (colonne >= 0) {
    const bool portee = d_->BornerRechercheAuGroupe(depart);
    if (portee &&
        (!recherche.Cles() || (recherche.Cles()->Taille() == 0 && !recherche.ClesPartielles())))
      d_->PreparerClesRecherche(colonne, descendant);
    if (portee)
      rechercheGrille = recherche.Chercher(
          d_->FTypeCelluleRecherche, d_->FRowCount,
          [this, colonne](int AJusque) { d_->CompleterClesRecherche(colonne, AJusque); }, resultat);
  }
  int trouvee = resultat.Index;
  if (rechercheGrille && trouvee >= 0 && descendant)
    trouvee = d_->FRowCount + d_->FFixedRows - trouvee - 1;
  if (trouvee >= 0) {
    resultat.Index = trouvee;
    recherche.SetResultat(resultat);
    trouvee = std::clamp(trouvee, d_->FFixedRows, std::max(d_->FFixedRows, d_->FRowCount - 1));
    if (!(trouvee == depart.Y && selection)) {
      depart.Y = trouvee;
      if (modeCellule)
        Selection().SelectionnerCellule(depart);
      else
        Selection().SelectionnerLigne(depart);
      MontrerCellule(depart);
      DeplacerCourante(depart.X, depart.Y, true);
      Click();
      if (CanFocus()) SetFocus();
    }
  }
  // The window is made if need be: a grid nobody asked the window of would never end the
  // sequence.
  d_->DemarrerTimer(TimerRecherche, recherche.Armer());
  RestaurerEcran();
}

bool TVelmoListePrive::BornerRechercheAuGroupe(TListCoord ADepart) {
  uint32_t article = 0;
  if (!FInterfaceurListe || !FGrille.RecordLigne(ADepart.Y, article, false)) return true;
  IInterfaceurListe *xi = FInterfaceurListe.get();
  TypeInfoCumul cumul;
  if (FGrille.InfosCumulLigne(ADepart.Y, cumul) && cumul.FLevel < cumul.FLevelMax) {
    TNumerosXi enfants;
    xi->GetEnfants(int32_t(article), true, enfants, true);
    TListCoord suivante = ADepart;
    if (!FGrille.LigneSuivante(suivante)) return false;
    FRechercheClavier.Borner(suivante.Y, suivante.Y + int(enfants.size()) - 1);
  } else if (const int32_t parent = xi->GetParent(int32_t(article)); parent > 0) {
    TIndexXi *index = xi->GetIndexAffichage();
    const int32_t rang = index ? index->RangDuNumero(parent) : 0;
    if (rang > 0) {
      TNumerosXi enfants;
      xi->GetEnfants(parent, true, enfants, true);
      const int ligneParent = rang + FFixedRows - 1;
      FRechercheClavier.Borner(ligneParent + 1, ligneParent + int(enfants.size()));
    }
  }
  return true;
}

void TVelmoListePrive::PreparerClesRecherche(int AColonne, bool ADescendant) {
  TypeDrawCell declare = dwDefault;
  TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(AColonne);
  // A column that says its cells hold text is searched from the top down to the first row
  // starting with the text: its keys are gathered only that far. Reversed keys need every
  // row first.
  if (!ADescendant && col && col->GenreCellules(declare) && EstGenreCherchable(declare) &&
      !EstGenreParValeur(declare)) {
    auto cles = std::make_unique<TClesRecherche>();
    // Room for every row at once: the blocks then add keys without moving the ones made.
    cles->Reserver(size_t(std::max(0, FRowCount)));
    FTypeCelluleRecherche = declare;
    FRechercheClavier.PrendreCles(std::move(cles), true);
  } else {
    FGrille.Colonnes().RassemblerClesRecherche(AColonne);
    if (ADescendant) FRechercheClavier.Cles()->Inverser(size_t(FFixedRows));
  }
}

void TVelmoListePrive::CompleterClesRecherche(int ARang, int AJusque) {
  TClesRecherche &cles = *FRechercheClavier.Cles();
  const int debut = static_cast<int>(cles.Taille());
  const int fin = std::min(AJusque, FRowCount) - 1;
  if (fin < debut) return;
  cles.Reserver(static_cast<size_t>(fin) + 1);
  FGrille.Colonnes().ParcourirClesColonne(ARang, debut, fin, cles);
}
