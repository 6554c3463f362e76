// The selection list's check states: the frame keeps only the user's deviations from the states
// the content reports (forced checks, forced unchecks), and derives from them the effective state
// of each rank, the click cycle with linked and exclusive ranks, the title's box, the queries
// over ranks and the choice as row selection when there is no check column.
#include <algorithm>

#include "core/systeme/OptionsDynamiques.h"
#include "core/texte/Chaine.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/ExtCtrls.h"

namespace {

// Separates the two pseudo states from the rest. ClicCoche uses the test twice: to turn a pseudo
// anchor into a plain check for a range, and to notice a rank that the content marked while
// refusing the click.
bool EstPseudo(TypeEtatCoche AEtat) {
  return AEtat == cEtatPseudoCoche || AEtat == cEtatPseudoMixte;
}

// InverserCoche changes exactly the ranks returned here, so the clicked rank changes only if the
// content's answer includes it.
std::vector<int32_t> RangsLies(TContenuSelec *AContenu, int32_t ARang) {
  std::vector<int32_t> lies;
  AContenu->GetRangsLies(ARang, lies);
  return lies;
}

}  // namespace

// A negative rank stands for the title, whose state comes from the content. For a real rank a
// deviation is looked up before the content is asked, so the content's state shows through only
// where the user forced nothing.
TypeEtatCoche TListeSelec::GetEtatCocheEffectif(int32_t ARang) {
  if (!FContenu) return cEtatDecoche;
  if (ARang < 0) return FContenu->GetEtatCocheTitre(this);
  if (FCochesForcees.Contains(ARang)) return cEtatCoche;
  if (FDecochesForcees.Contains(ARang)) return cEtatDecoche;
  return FContenu->GetEtatCoche(this, ARang);
}

// Strict test: mixed and pseudo states do not count. Without a check column the forced checks are
// the whole answer, because they then mirror the row selection and the content's states are
// ignored.
bool TListeSelec::EstCochee(int32_t ARang) {
  if (FCochesForcees.Contains(ARang)) return true;
  if (!AvecColonneCoche() || !FContenu || FDecochesForcees.Contains(ARang)) return false;
  return FContenu->GetEtatCoche(this, ARang) == cEtatCoche;
}

// Wider than EstCochee: whatever state the content reports other than unchecked counts, so a mixed
// rank is marked without being checked.
bool TListeSelec::EstMarquee(int32_t ARang) {
  if (FCochesForcees.Contains(ARang)) return true;
  if (!AvecColonneCoche() || !FContenu || FDecochesForcees.Contains(ARang)) return false;
  return FContenu->GetEtatCoche(this, ARang) != cEtatDecoche;
}

// --- Queries over ranks -------------------------------------------------------------------------

void TListeSelec::GetLignesCochees(std::vector<int32_t> &ALignes) {
  ALignes.clear();
  // Ranks come out in ascending order. CalculerEtatCocheTitre depends on it when it compares this
  // list with another one element by element.
  for (int32_t r = 0; r < FNbLignes; ++r)
    if (EstCochee(r)) ALignes.push_back(r);
}

bool TListeSelec::AuMoinsUnChoix() {
  // One forced check settles the answer without a pass over the ranks. The loop is needed only for
  // ranks that the content itself reports as marked.
  if (!FCochesForcees.IsEmpty()) return true;
  for (int32_t r = 0; r < FNbLignes; ++r)
    if (EstMarquee(r)) return true;
  return false;
}

void TListeSelec::GetLignesAvecCoche(std::vector<int32_t> &ALignes) {
  ALignes.clear();
  if (!FContenu) return;
  for (int32_t r = 0; r < FNbLignes; ++r)
    if (FContenu->AvecCoche(r)) ALignes.push_back(r);
}

void TListeSelec::GetLignesCochesEditables(std::vector<int32_t> &ALignes) {
  ALignes.clear();
  if (!FContenu) return;
  for (int32_t r = 0; r < FNbLignes; ++r)
    if (FContenu->AvecCoche(r) && FContenu->CocheEditable(r)) ALignes.push_back(r);
}

// Works from the recorded initial states, not from the effective ones. A rank with no recorded
// state is left out.
void TListeSelec::GetLignesCocheesNonEditables(std::vector<int32_t> &ALignes) {
  ALignes.clear();
  if (!FContenu) return;
  for (int32_t r = 0; r < FNbLignes; ++r) {
    if (!FContenu->AvecCoche(r) || FContenu->CocheEditable(r)) continue;
    auto it = FEtatsInitiaux.find(r);
    if (it != FEtatsInitiaux.end() && it->second == cEtatCoche) ALignes.push_back(r);
  }
}

// Deviations made since the states were recorded play no part: a rank recorded as checked and then
// unchecked by the user is still returned for cEtatCoche.
void TListeSelec::GetLignesDEtatCocheInitial(TypeEtatCoche AEtatInitial,
                                             std::vector<int32_t> &ALignes) {
  ALignes.clear();
  if (!FContenu) return;
  for (int32_t r = 0; r < FNbLignes; ++r) {
    if (!FContenu->AvecCoche(r)) continue;
    auto it = FEtatsInitiaux.find(r);
    if (it != FEtatsInitiaux.end() && it->second == AEtatInitial) ALignes.push_back(r);
  }
}

// The counterpart of GetLignesDEtatCocheInitial for the current situation: the effective state is
// tested, so forced checks and unchecks count. Ranks without a box are left out whatever their
// state.
void TListeSelec::GetLignesDEtatsCoches(TypeEtatsCoche AEtats, std::vector<int32_t> &ALignes) {
  ALignes.clear();
  if (!FContenu) return;
  for (int32_t r = 0; r < FNbLignes; ++r)
    if (FContenu->AvecCoche(r) && AEtats.Contains(GetEtatCocheEffectif(r))) ALignes.push_back(r);
}

// Counts the ranks whose box can be edited, whether or not they are checked at the moment.
int32_t TListeSelec::GetNbChoix() {
  std::vector<int32_t> lignes;
  GetLignesCochesEditables(lignes);
  return int32_t(lignes.size());
}

// Counts marked ranks, not just checked ones: three checked and two mixed ranks give 5.
void TListeSelec::GetLibelleSelectionAvecCheck(QString &ALibelle) {
  int32_t n = 0;
  for (int32_t r = 0; r < FNbLignes; ++r)
    if (EstMarquee(r)) ++n;
  ALibelle = FormaterEntierMilliers(n);
}

// Hands out copies. Changing them has no effect on the list until they go back through
// SetModificationsCoches.
void TListeSelec::GetModificationsCoches(std::vector<int32_t> &ACoches,
                                         std::vector<int32_t> &ADecoches) {
  ACoches.clear();
  ADecoches.clear();
  for (int32_t r : FCochesForcees) ACoches.push_back(r);
  for (int32_t r : FDecochesForcees) ADecoches.push_back(r);
}

// Replaces both sets and keeps them disjoint: checks {3, 5} with unchecks {5, 8} end up as {3, 5}
// and {8}.
void TListeSelec::SetModificationsCoches(const std::vector<int32_t> &ACoches,
                                         const std::vector<int32_t> &ADecoches) {
  FCochesForcees.Assign(ACoches.data(), int32_t(ACoches.size()));
  FDecochesForcees.Assign(ADecoches.data(), int32_t(ADecoches.size()));
  // A rank the content gave in both sets keeps its forced check only.
  for (int32_t r : FCochesForcees) FDecochesForcees.Remove(r);
}

TypeEtatCoche TListeSelec::CalculerEtatCocheTitre() {
  std::vector<int32_t> cochees;
  GetLignesCochees(cochees);
  // Only fully checked ranks count here, so a list with mixed boxes and no checked one gives an
  // unchecked title.
  if (cochees.empty()) return cEtatDecoche;
  std::vector<int32_t> avecCoche;
  GetLignesAvecCoche(avecCoche);
  // While the search filters the rows, the title box speaks of the rows shown.
  std::erase_if(avecCoche, [this](int32_t r) { return !EstRangAffiche(r); });
  // Comparing the vectors works as a set comparison because both were filled in ascending rank
  // order. Checked {0, 2} against boxes {0, 1, 2} gives mixed; equal lists give checked.
  return cochees == avecCoche ? cEtatCoche : cEtatMixte;
}

// --- Changes ------------------------------------------------------------------------------------

bool TListeSelec::ActualiserApresModification(bool AAjout, bool AParCoche) {
  if (!FContenu) return false;
  std::vector<int32_t> coches, decoches;
  // The content works on copies of the two sets, first to adjust them, then to say whether a
  // reload is needed, so the second call sees the adjusted lists. The copies are written back only
  // if one of the calls returned true; otherwise what it did to them is dropped.
  GetModificationsCoches(coches, decoches);
  const bool ajuste = FContenu->AjusterCoches(this, AAjout, AParCoche, coches, decoches);
  const bool recharger = FContenu->RechargerApresCoches(this, coches, decoches);
  if (ajuste || recharger) SetModificationsCoches(coches, decoches);
  // Without a check column the row selection must show the forced checks, which the content may
  // just have adjusted. In cell selection mode it is left alone as long as cells are selected,
  // since rebuilding it from rows would lose them.
  if (!AvecColonneCoche() &&
      (!ListeChoix->GetOptions().Contains(goCellSelect) || FCellulesSelectionnees.IsEmpty())) {
    // Set directly on the list: the selection requests are for the user's own changes.
    ListeChoix->ViderSelection();
    for (int32_t r : FCochesForcees) ListeChoix->AjouterLigneSelection(uint32_t(r + 1));
  }
  NotifierChangementSelection();
  ListeChoix->MettreAJourEtatBoutons();
  // The reload is left to the caller: ActualiserCoche does it at once, ListeChoixSurSelection
  // after a delay.
  return recharger;
}

// Shows the number of forced checks, without those the content reports by itself. A label marked
// Automatique is left alone.
void TListeSelec::AfficherNombreCochesForcees() {
  if (!AvecColonneCoche()) return;
  TInfosLibelle *libelle = ListeChoix->GetLibelleSelection();
  if (libelle && libelle->GetVisible() && !libelle->Automatique)
    libelle->SetCaption(FormaterEntierMilliers(FCochesForcees.Count()));
}

// The rank is not used: a change to one box may alter others, so the whole list is reloaded if the
// content asks for it, or else repainted.
void TListeSelec::ActualiserCoche(int32_t, bool AAjout) {
  if (ActualiserApresModification(AAjout, true))
    Rafraichir(true);
  else
    ListeChoix->Invalidate();
  AfficherNombreCochesForcees();
  ListeChoix->MettreAJourEtatBoutons();
}

// The marked ranks are collected before the loop because each uncheck alters the sets they are
// derived from. Refresh mode 2 avoids one update per rank, and the uncheck case of SetEtatCoche
// does not come back here, so there is no recursion.
void TListeSelec::DecocherIncompatibles(int32_t ARang) {
  if (!FContenu) return;
  std::vector<int32_t> marquees;
  GetLignesDEtatsCoches(EtatsCocheMarques, marquees);
  for (int32_t r : marquees) {
    if (r == ARang || FContenu->SontCompatibles(this, r, ARang)) continue;
    FContenu->SurDecochageExclusif(this, r);
    SetEtatCoche(r, cEtatDecoche, 2, true);
  }
}

// Stores a state as a deviation only where it differs from the content's. Checking a rank the
// content already reports as checked just drops its forced uncheck. Asking for mixed drops both
// deviations, which gives the rank back to the content. Pseudo states cannot be set, and
// ARafraichir 2 skips the update.
void TListeSelec::SetEtatCoche(int32_t ARang, TypeEtatCoche AEtat, int32_t ARafraichir,
                               bool AExclusif) {
  if (!FContenu) return;
  const TypeEtatCoche contenu = FContenu->GetEtatCoche(this, ARang);
  switch (AEtat) {
    case cEtatDecoche:
      FCochesForcees.Remove(ARang);
      if (contenu == cEtatCoche || contenu == cEtatMixte || contenu > cEtatPseudoMixte)
        FDecochesForcees.Add(ARang);
      break;
    case cEtatCoche:
      FDecochesForcees.Remove(ARang);
      if (contenu != cEtatCoche) FCochesForcees.Add(ARang);
      if (AExclusif) DecocherIncompatibles(ARang);
      break;
    case cEtatMixte:
      FCochesForcees.Remove(ARang);
      FDecochesForcees.Remove(ARang);
      if (AExclusif) DecocherIncompatibles(ARang);
      break;
    default:
      return;
  }
  if (ARafraichir != 2) ActualiserCoche(ARang, AEtat == cEtatCoche);
}

// Moves a rank and its linked ranks one step through the click cycle. Content unchecked: checked,
// then back. Content checked: unchecked, then back. Content mixed: forced check, forced uncheck,
// then mixed again. AMode 0 also updates the display; AMode 1 leaves exclusive ranks alone.
void TListeSelec::InverserCoche(int32_t ARang, int32_t AMode) {
  if (!FContenu || !FContenu->CocheEditable(ARang)) return;
  const bool exclusif = AMode != 1 && AvecColonneCoche();
  const std::vector<int32_t> lies = RangsLies(FContenu, ARang);
  const TypeEtatCoche contenu = FContenu->GetEtatCoche(this, ARang);
  TypeEtatCoche avant = contenu;
  // The clicked rank alone decides the step for the whole linked group. Removing its deviation
  // gives the group back to the content, and avant remembers what was shown so that the switch can
  // decide whether an opposite deviation must follow.
  if (FCochesForcees.Contains(ARang)) {
    for (int32_t r : lies) FCochesForcees.Remove(r);
    avant = cEtatCoche;
  } else if (FDecochesForcees.Contains(ARang)) {
    for (int32_t r : lies) FDecochesForcees.Remove(r);
    avant = cEtatDecoche;
    // Dropping a forced uncheck can bring back a check from the content, so the exclusive ranks
    // have to give way here too.
    if (exclusif) DecocherIncompatibles(ARang);
  }
  auto cocher = [&] {
    for (int32_t r : lies) {
      FDecochesForcees.Remove(r);
      FCochesForcees.Add(r);
      if (exclusif) DecocherIncompatibles(r);
    }
  };
  switch (avant) {
    case cEtatDecoche:
      if (contenu == cEtatDecoche) cocher();
      break;
    case cEtatCoche:
      // If the content says unchecked, removing the forced check was enough. Otherwise its own
      // state would show again, so a forced uncheck has to cover it.
      if (contenu != cEtatDecoche)
        for (int32_t r : lies) {
          FCochesForcees.Remove(r);
          FDecochesForcees.Add(r);
        }
      break;
    case cEtatMixte:
      if (contenu != cEtatCoche) cocher();
      break;
    default:
      break;
  }
  if (AMode == 0)
    for (int32_t r : lies) ActualiserCoche(r, avant == cEtatDecoche || avant == cEtatMixte);
}

// Brings the checks to the wanted set by flipping only the ranks that differ. Mode 1 keeps each
// flip free of exclusivity and display updates; a single update follows the loop. Wanted ranks
// outside the list are ignored.
void TListeSelec::SetLignesCochees(const std::vector<int32_t> &ALignes) {
  const size_t n = size_t(std::max(FNbLignes, 0));
  std::vector<bool> voulues(n), cochees(n), traitees(n);
  for (int32_t r : ALignes)
    if (r >= 0 && size_t(r) < n) voulues[size_t(r)] = true;
  std::vector<int32_t> actuelles;
  GetLignesCochees(actuelles);
  for (int32_t r : actuelles) cochees[size_t(r)] = true;
  for (size_t i = 0; i < n && FContenu; ++i) {
    if (voulues[i] == cochees[i] || traitees[i]) continue;
    const int32_t rang = int32_t(i);
    if (AvecColonneCoche()) {
      bool accepte = FContenu->EstSelectionnable(this, rang, -1);
      FContenu->SurSelectionner(this, rang, -1, accepte);
      if (!accepte) continue;
    }
    // The state is read again because an earlier step may have changed it since the snapshot. The
    // linked ranks are then marked as done: if 2 and 3 are linked, 2 wanted and 3 not, the flip
    // made for 2 would otherwise be undone at 3.
    if (EstCochee(rang) != voulues[i]) InverserCoche(rang, 1);
    for (int32_t r : RangsLies(FContenu, rang))
      if (r >= 0 && size_t(r) < n) traitees[size_t(r)] = true;
  }
  ActualiserApresModification(true, true);
  AfficherNombreCochesForcees();
  ListeChoix->Invalidate();
}

// --- User input -----------------------------------------------------------------------------

void TListeSelec::ClicCocheTitre() {
  if (!FContenu || !AvecColonneCoche() || FOptions.Contains(olsSansCocheTitre)) return;
  const TypeEtatCoche etat = FContenu->GetEtatCocheTitre(this);
  std::vector<int32_t> lignes;
  GetLignesCochees(lignes);
  // The list goes in with the ranks now checked and comes back with those the content wants
  // checked. A false answer leaves everything as it is.
  if (FContenu->GetLignesACocherParTitre(this, etat, lignes)) SetLignesCochees(lignes);
}

void TListeSelec::ClicCoche(int32_t ARang, TShiftState AShift) {
  if (!FContenu || !AvecColonneCoche() || EstRangCreation(ARang)) return;
  const bool titre = ARang < 0;
  const bool maj = AShift.Contains(ssShift);
  const int32_t ancre = FAncrePlage;
  // A plain click moves the anchor, and one on the title clears it with a negative rank. A shift
  // click keeps an existing anchor, so ranges can be redrawn from it: after a click on 4, shift on
  // 7 covers 5 to 7, then shift on 2 covers 2 and 3.
  if (!maj || (ancre < 0 && !titre)) FAncrePlage = ARang;
  if (maj && !titre && ancre >= 0) {
    // The range from the anchor takes the anchor's state; a mixed anchor is checked with it.
    const TypeEtatCoche s = GetEtatCocheEffectif(ancre);
    const bool mixte = s == cEtatMixte || s == cEtatPseudoMixte;
    const TypeEtatCoche etat = mixte || EstPseudo(s) ? cEtatCoche : s;
    std::vector<int32_t> rangs;
    // A box that cannot change keeps its state inside a range as it does under a click.
    for (int32_t r = std::min(ancre, ARang); r <= std::max(ancre, ARang); ++r)
      if ((r != ancre || mixte) && FContenu->CocheEditable(r)) rangs.push_back(r);
    FContenu->CocherLignes(this, etat, rangs);
    ActualiserApresModification(true, true);
    return;
  }
  // Read before the content is consulted, since SurSelectionner may change the rank's state; the
  // last branch compares the two.
  const TypeEtatCoche avant = GetEtatCocheEffectif(ARang);
  bool accepte = FContenu->EstSelectionnable(this, ARang, -1);
  FContenu->SurSelectionner(this, ARang, -1, accepte);
  if (accepte) {
    if (titre)
      ClicCocheTitre();
    else
      InverserCoche(ARang, 0);
  } else if (!titre && avant == cEtatDecoche && EstPseudo(GetEtatCocheEffectif(ARang))) {
    // The content refused the rank but marked it meanwhile: what cannot go with it still goes.
    DecocherIncompatibles(ARang);
  }
}

// Rebuilds the forced checks from the row selection. It stops early if rows may not be selected,
// or if the selection is kept separate from the checks.
void TListeSelec::ListeChoixSurSelection() {
  if (!FContenu) return;
  if (FOptions.Contains(olsSansSelectionLigne)) {
    ListeChoix->ViderSelection();
    return;
  }
  if (FSelectionSeparee) {
    ListeChoix->MettreAJourEtatBoutons();
    NotifierChangementSelection();
    return;
  }
  FCellulesSelectionnees.Clear();
  if (ListeChoix->GetOptions().Contains(goCellSelect))
    for (const TListCoord &c : FGrille->CellulesSelectionnees(1))
      FCellulesSelectionnees.Append(TypeCoordListeSelec::Create(GetIdentifiantColonne(c.X),
                                                                c.Y - ListeChoix->GetFixedRows()));
  // Kept from before the sets are cleared, to tell below whether this selection adds or removes
  // ranks.
  const TypeEnsemble<int32_t> avant = FCochesForcees;
  FCochesForcees.Clear();
  FDecochesForcees.Clear();
  if (!ListeChoix->GetOptions().Contains(goCellSelect) || FCellulesSelectionnees.IsEmpty()) {
    // The list counts its selected rows from 1.
    for (int i = 1; i <= ListeChoix->GetNbLignesSelectionnees(); ++i) {
      const int64_t ligne = int64_t(ListeChoix->GetLigneSelectionnee(i));
      if (ligne < 1 || ligne > FNbLignes) continue;
      FCochesForcees.Add(int32_t(ligne - 1));
    }
  }
  // A single selected row is an addition if it was not selected before; otherwise the counts
  // decide. Going from {2, 3} to {2, 3, 4} adds, from {2, 3, 4} to {2} does not.
  const bool ajout = FCochesForcees.Count() == 1 ? !avant.Contains(*FCochesForcees.begin())
                                                 : FCochesForcees.Count() >= avant.Count();
  if (!ActualiserApresModification(ajout, false)) return;
  if (!FMinuterieRechargement) {
    FMinuterieRechargement = std::make_unique<TTimer>();
    FMinuterieRechargement->SetOnTimer([this] {
      FMinuterieRechargement->SetEnabled(false);
      Rafraichir(true);
    });
  }
  // Switching the timer off and on restarts the delay, so several selections in quick succession
  // end in one reload. The handler switches it off again to fire once.
  FMinuterieRechargement->SetEnabled(false);
  FMinuterieRechargement->SetInterval(
      OptionsLibrairies().GuiVelmo.DelaiEditabiliteDoubleClicMultilignes);
  FMinuterieRechargement->SetEnabled(true);
}
