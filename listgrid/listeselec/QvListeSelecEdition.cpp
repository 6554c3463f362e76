// The selection list's edits: one cell in place, the editable cells of a rank in turn (the pencil
// and F2), the grid's edit procedure over the frame's columns, and the creation row filled column
// by column along the creation chain. The content edits; the frame sequences its answers, keeps
// the choice consistent when the content moves the edited row, and tells the container.
#include <algorithm>

#include <QScopeGuard>

#include "controls/saisies/I_Saisies.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"

namespace {

bool IdentifiantParmi(const std::vector<int32_t> &AListe, int32_t AValeur) {
  return std::find(AListe.begin(), AListe.end(), AValeur) != AListe.end();
}

}  // namespace

void TListeSelec::NotifierEdition(bool AEnEdition) {
  if (FContainer) FContainer->SurEdition(this, AEnEdition);
}

void TListeSelec::NotifierModification(int32_t AGenre, int32_t ARang) {
  if (FContainer) FContainer->SurModification(this, AGenre, ARang);
}

bool TListeSelec::EditionEnCours() const {
  return TSingletonGestionSaisies::EstEnSaisie();
}

bool TListeSelec::EstColonneEditable(int32_t AIdentifiant) const {
  return IdentifiantParmi(FColonnesEditables, AIdentifiant);
}

void TListeSelec::DefinirColonnesEditionClic(const std::vector<int32_t> &AColonnes) {
  FColonnesEditionClic = AColonnes;
}

bool TListeSelec::EditerCellule(int32_t &ARang, int32_t ACol, const TRect &, bool AFinEdition) {
  if (!FContenu || EstRangCreation(ARang) || !EstColonneEditable(ACol)) return false;
  // A read-only list or cell is not edited, whoever asks (a click edit, a double click).
  if (!EstCelluleModifiable(ACol, ARang)) return false;
  NotifierEdition(true);
  const auto fin = qScopeGuard([this, AFinEdition] {
    if (AFinEdition) NotifierEdition(false);
  });
  FTickDernierChangement = int64_t(Horloge().TickCount());
  const int32_t r = ARang;
  try {
    if (!FContenu->Editer(this, 0, ACol, ARang)) return false;
    NotifierModification(1, r);
    // The content moved the row past the next one: it alone stays chosen, where it went.
    if (r + 1 < ARang) {
      FCochesForcees.Clear();
      FCochesForcees.Add(ARang);
      FDecochesForcees.Clear();
    }
    if (GetShowing()) Rafraichir(true);
    return true;
  } catch (const Exception &e) {
    if (!FContenu->GererException(0, e)) throw;
    return false;
  }
}

bool TListeSelec::EditerLigne(int32_t &ARang) {
  if (!FContenu) return false;
  auto controler = [this, &ARang](int32_t AEtape) {
    try {
      return FContenu->ControlerEditionLigne(this, AEtape, ARang);
    } catch (const Exception &e) {
      if (!FContenu->GererException(1, e)) throw;
      return false;
    }
  };
  if (!controler(0)) return false;
  NotifierEdition(true);
  const auto fin = qScopeGuard([this] { NotifierEdition(false); });
  int32_t code = 2;
  const bool creation = EstRangCreation(ARang);
  for (int32_t colonne : std::vector<int32_t>(FColonnesEditables)) {
    if (GetColonneGrille(colonne) < 0) continue;
    if (!creation) {
      if (FOptions.Contains(olsLectureSeule) || FContenu->EstLectureSeule(this, -1, ARang))
        continue;
      TypeOptionsAffichageCellule options =
          TypeOptionsAffichageCellule::Create(FGrille, ARang, false);
      options.EstEditable = EstCelluleModifiable(colonne, ARang);
      FContenu->GetOptionsAffichage(this, colonne, ARang, options);
      if (!options.EstEditable) continue;
    }
    int32_t rang = ARang;
    const bool fait = FContenu->Editer(this, 1, colonne, rang);
    ListeChoix->Invalidate();
    if (!fait) {
      code = 2;
      break;
    }
    code = 3;
    NotifierModification(1, ARang);
  }
  const bool ok = controler(code);
  if (ok && code == 3) NotifierModification(1, ARang);
  return ok;
}

void TListeSelec::BoutonCrayonClick() {
  if (!FContenu || EditionEnCours()) return;
  std::vector<int32_t> rangs;
  GetLignesSelectionnees(rangs);
  if (rangs.empty()) return;
  // With one rank, or with the check column, the content may chain to another rank.
  const bool enChaine = rangs.size() == 1 || AvecColonneCoche();
  size_t suivant = 1;
  int32_t r = rangs.front();
  for (;;) {
    const int32_t precedent = r;
    if (!EditerLigne(r) || !GetShowing()) return;
    Rafraichir(true);
    if (enChaine) {
      if (r == precedent) return;
    } else {
      if (suivant >= rangs.size()) return;
      r = rangs[suivant++];
    }
  }
}

void TListeSelec::AppliquerProcedureEdition(int ACol, int ARow,
                                            TypeToucheDeValidation &AToucheFinale,
                                            bool &AContinuerEdition) {
  AToucheFinale = tvAucune;
  AContinuerEdition = false;
  if (!FContenu) return;
  const int32_t identifiant = GetIdentifiantColonne(ACol);
  FGrille->MontrerCellule(TListCoord{ACol, ARow});
  const TRect rect = FGrille->CellRect(ACol, ARow);
  const int32_t rang = ARow - ListeChoix->GetFixedRows();
  if (EstRangCreation(rang)) {
    bool continuer = CreerLigne(identifiant, rect, false);
    // The chain ends on its last column, unless the creation goes on with a new row.
    if (!FOptions.Contains(olsCreationEnChaine) && !FChaineCreation.empty() &&
        identifiant == FChaineCreation.back())
      continuer = false;
    AContinuerEdition = continuer;
  } else {
    const int32_t m = rang;
    int32_t r = m;
    bool ok = false;
    do {
      r = std::max(r, m);
      ok = EditerCellule(r, identifiant, rect, false);
      // The content moved the row to the next rank: its cell is edited next.
      AContinuerEdition = ok && r == m + 1;
      if (r > m + 1) {
        FCochesForcees.Clear();
        FCochesForcees.Add(r);
        FDecochesForcees.Clear();
        ActualiserApresModification(true, true);
        Rafraichir(true);
      }
      // A cancelled edit ends here: the same cell would otherwise open again and again.
    } while (ok && (r > m + 1 || r < m));
    AjusterHauteurLigne(m);
    if (FGrille->GetModeEdition() != 0)
      FValiderSurDoubleClic = !(AContinuerEdition || FOptions.Contains(olsSansSelectionLigne));
    ActualiserApresModification(true, true);
  }
  if (AContinuerEdition) AToucheFinale = tvRetour;
}

void TInfoColonneListeSelec::AppliquerProcedureEdition(int ACol, int ARow,
                                                       TypeToucheDeValidation &AToucheFinale,
                                                       bool &AContinuerEdition) {
  FListeSelec->AppliquerProcedureEdition(ACol, ARow, AToucheFinale, AContinuerEdition);
}

void TListeSelec::ListeChoixSurTerminerEdition() {
  NotifierEdition(false);
  ListeChoix->AllerALaSelection();
}

bool TListeSelec::CreerLigne(int32_t ACol, const TRect &, bool AFinEdition) {
  if (!FContenu || EditionEnCours()) return false;
  if (AvecColonneCoche() && !FSelectionSeparee && ListeChoix->GetNbLignesSelectionnees() > 0) {
    // The rows selected before the creation stay selected, through the frame.
    std::vector<int32_t> lignes;
    for (int32_t r : RangsSelectionnes()) lignes.push_back(r + 1);
    ListeChoix->ViderSelection();
    for (int32_t l : lignes) ListeChoix->AjouterLigneSelection(uint32_t(l));
    NotifierChangementSelection();
  }
  NotifierEdition(true);
  const auto fin = qScopeGuard([this, AFinEdition] {
    if (AFinEdition) NotifierEdition(false);
  });
  if (FEtatCreation != 1) FEtatCreation = 0;
  FContenu->SurEtatEdition(this, FEtatCreation);
  if (IdentifiantParmi(FChaineCreation, ACol)) {
    int32_t r = -1;
    if (!FContenu->Editer(this, 2, ACol, r))
      FEtatCreation = 2;
    else
      FEtatCreation = ACol == FChaineCreation.back() ? 3 : 1;
  } else {
    FEtatCreation = 2;
  }
  bool resultat = FEtatCreation != 2;
  try {
    FContenu->SurEtatEdition(this, FEtatCreation);
    if (FEtatCreation == 3) {
      resultat = true;
      Rafraichir(true);
      NotifierModification(0, -1);
      FEtatCreation = 0;
    }
  } catch (const Exception &e) {
    if (!FContenu->GererException(2, e)) throw;
    // Swallowed: the step failed, its state stays as it was reached.
    resultat = false;
  }
  return resultat;
}

bool TListeSelec::ListeChoixSurRequeteCreation(TListCoord) {
  if (!FContenu || FOptions.Contains(olsLectureSeule)) return false;
  return FContenu->PeutCreer(this);
}

bool TListeSelec::ListeChoixSurRequeteModification(TListCoord ACellule) {
  const int32_t identifiant = GetIdentifiantColonne(ACellule.X);
  const bool coche = AvecColonneCoche() && ACellule.X == 0;
  // A cell outside the displayed columns is the grid's own business.
  if (identifiant < 0 && !coche) return true;
  return EstCelluleModifiable(identifiant, ACellule.Y - ListeChoix->GetFixedRows());
}
