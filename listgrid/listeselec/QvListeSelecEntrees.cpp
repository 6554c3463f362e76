// The selection list's input: the list's events wired to the frame, presses and double clicks
// (checks, Shift ranges from the anchor, click edits, validation by a double click), keys, hover,
// selection requests, the typed-text search over the ranks, hints, column moves and group rows.
// Every action is the content's to decide; the frame asks in order.
#include <algorithm>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "core/donnees/Comparaisons_TypesCommuns.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {

// F2, which edits the selected rows as the pencil does.
constexpr Word ToucheF2 = VK_F1 + 1;

}  // namespace

// Each assignment replaces whatever handler the list held for that event. The lambdas drop the
// sender and capture this frame, so they must not be called once it is gone.
void TListeSelec::BrancherSaisies() {
  TQvSkinListe *l = ListeChoix;
  l->OnMouseDown = [this](TComponent *, TMouseButton AButton, TShiftState AShift, int X, int Y) {
    ListeChoixMouseDown(AButton, AShift, X, Y);
  };
  l->OnDblClick = [this](TComponent *) { ListeChoixDblClick(); };
  l->OnKeyDown = [this](TComponent *, Word &AKey, TShiftState AShift) {
    ListeChoixKeyDown(AKey, AShift);
  };
  l->OnMouseMove = [this](TComponent *, TShiftState AShift, int X, int Y) {
    ListeChoixMouseMove(AShift, X, Y);
  };
  l->OnMouseLeave = [this](TComponent *) { ListeChoixMouseLeave(); };
  l->SurRequeteSelection = [this](TComponent *, TListCoord C) {
    return ListeChoixSurRequeteSelection(C);
  };
  l->SurRequeteModification = [this](TComponent *, TListCoord C) {
    return ListeChoixSurRequeteModification(C);
  };
  l->SurRequeteCreation = [this](TComponent *, TListCoord C) {
    return ListeChoixSurRequeteCreation(C);
  };
  l->SurRequeteSuppression = [this](TComponent *, TListCoord C) {
    return ListeChoixSurRequeteSuppression(C);
  };
  // The list's own deletion takes the bin's path, and so gets the same read-only test and the same
  // sequence.
  l->SurSuppression = [this](TComponent *) { BoutonPoubelleClick(); };
  l->SurTerminerEdition = [this](TComponent *) { ListeChoixSurTerminerEdition(); };
  l->SurParseur = [this](TComponent *, const QString &AChaine) {
    return ListeChoixSurParseur(AChaine);
  };
  l->SurAccederHint = [this](TComponent *, int AColonne, int ALigne, const QString &ANomCol,
                             int &ALargeurSup) {
    return ListeChoixSurAccederHint(AColonne, ALigne, ANomCol, ALargeurSup);
  };
  l->SurForcerHint = [this](TComponent *, int ANumLigne, const QString &ANomCol) {
    return ListeChoixSurForcerHint(ANumLigne, ANomCol);
  };
  l->OnHintTitre = [this](TComponent *, int ACol, int ARow, QString &AHint) {
    AHint = ListeChoixHintTitre(ACol, ARow);
  };
  l->OnDragCreate = [this](TComponent *, TListCoord AOrigin, TDragControlVelmo *&ADrag) {
    return ListeChoixDragCreate(AOrigin, ADrag);
  };
  l->OnDragInfos = [this](TComponent *, TDragControlVelmo *ADrag, TDragState AState,
                          TListCoord AOrigin, TListCoord ADestination) {
    ListeChoixDragInfos(ADrag, AState, AOrigin, ADestination);
  };
  l->OnDropInfos = [this](TComponent *, TDragControlVelmo *ADrag, TDropTargetInfo ACible,
                          TListCoord AOrigin, TListCoord ADestination) {
    ListeChoixOnDropInfos(ADrag, ACible, AOrigin, ADestination);
  };
  l->OnDragTitle = [this](TComponent *, int ACol, int ARow) {
    return ListeChoixDragTitle(ACol, ARow);
  };
  l->SurDeploiement = [this](TComponent *, uint32_t, bool ADeploye) {
    ListeChoixSurDeploiement(ADeploye);
  };
  l->OnBoutonCumulClick = [this](TComponent *, uint32_t ANumero, TypeBoutonCumul ABouton,
                                 const TRect &ABoundsRect) {
    ListeChoixBoutonCumulClick(ANumero, ABouton, ABoundsRect);
  };
  l->OnBoutonCumulHint = [this](TComponent *, uint32_t ANumero, int ABouton, QString &AHint) {
    AHint = ListeChoixBoutonCumulHint(ANumero, TypeBoutonCumul(ABouton));
  };
  l->OnBoutonDeploiementClick = [this](TComponent *) { ListeChoixBoutonDeploiementClick(); };
}

// A negative position counts from the end: with four columns, -1 is the last one. Positions 4 and
// -5 fall outside and give -1.
int32_t TListeSelec::IdentifiantALaPosition(int32_t APosition) const {
  const int32_t n = int32_t(FColonnesAffichees.size());
  const int32_t p = APosition < 0 ? n + APosition : APosition;
  return p >= 0 && p < n ? FColonnesAffichees[size_t(p)] : -1;
}

// --- Presses ----------------------------------------------------------------------------------

void TListeSelec::ListeChoixMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // A press goes to the content first, as a title or a cell click. The rest, from the double click
  // to the check itself, concerns only lists with a check column.
  if (!FContenu) return;
  // The list gives its own client coordinates; the grid sits inside its frame.
  const TListCoord c = FGrille->MouseCoord(X - FGrille->GetLeft(), Y - FGrille->GetTop());
  if (c.X < 0 || c.Y < 0) return;
  const int32_t rang = c.Y - ListeChoix->GetFixedRows();
  const bool creation = FOptions.Contains(olsAvecCreation);
  // Zero means the press is not on a title. With a creation row, rank -1 gives 0 and is handled as
  // a cell, while a title at rank -2 becomes -1; without one, a title at -1 keeps its rank.
  const int32_t titre = EstRangHorsDonnees(rang) ? (creation ? rang + 1 : rang) : 0;
  const int32_t identifiant = GetIdentifiantColonne(c.X);
  const bool surCoche = AvecColonneCoche() && c.X == 0;
  const TPoint point(X, Y);
  // Leaves before the anchor and the content's click events, so a right click handled by
  // SurClicDroit changes neither the range nor the checks.
  if (AButton == mbRight && SurClicDroit && titre == 0) {
    SurClicDroit(this, rang, identifiant);
    return;
  }
  const bool shift = AShift.Contains(ssShift);
  // Copied first, because the lines below may replace the anchor that the range test still needs.
  const int32_t ancre = FAncrePlage;
  bool ancreSeule = false;
  // A plain press moves the anchor and a Shift press keeps it, so successive Shift presses extend
  // from the same rank. A Shift press with no anchor only lays one. A plain press on a title
  // stores a negative rank, which counts as no anchor.
  if (!shift) {
    FAncrePlage = rang;
  } else if (ancre < 0 && titre == 0) {
    FAncrePlage = rang;
    ancreSeule = true;
  }
  if (titre != 0)
    FContenu->SurClicTitre(this, titre, identifiant, point);
  else
    FContenu->SurClicCellule(this, rang, identifiant, AShift, point);
  if (!AvecColonneCoche()) {
    // Selection is announced here only under olsSansSelectionLigne, since
    // ListeChoixSurRequeteSelection returns early for that option and does it in the other case.
    if (FOptions.Contains(olsSansSelectionLigne) && rang >= 0) {
      bool accepte = FContenu->EstSelectionnable(this, rang, identifiant);
      FContenu->SurSelectionner(this, rang, identifiant, accepte);
    }
    return;
  }
  // A read-only list shows its boxes inactive: a press changes none of them.
  if (EstRangCreation(rang) || FOptions.Contains(olsLectureSeule)) return;
  const int64_t maintenant = int64_t(Horloge().TickCount());
  // Decides several branches below: an editable cell opens an edit where another cell would change
  // the check.
  const bool celluleEditable =
      FOptions.Contains(olsModification) && EstColonneEditable(identifiant);
  const TRect rect = FGrille->CellRect(c.X, c.Y);
  // A tick of 0 means no recent change. Clearing it with the flag keeps a later double click from
  // validating on the strength of an older press.
  auto oublier = [this] {
    FTickDernierChangement = 0;
    FPremierChangement = false;
  };
  if (AShift.Contains(ssDouble)) {
    if (rang < 0) return;
    if (!celluleEditable) {
      // A double click on a box of an unchanged list: that one rank chosen, validated at once.
      const bool aTemps = FTickDernierChangement != 0 &&
                          maintenant - FTickDernierChangement <= int64_t(GetDoubleClickTime());
      // The flag was set by the double click's first press, if nothing was forced before it. On an
      // untouched list, a press on rank 3 checks it, and the second press within the system's
      // double click time validates it.
      if (FPremierChangement && FCochesForcees.Count() == 1 && FDecochesForcees.IsEmpty() &&
          aTemps && PeutValider())
        Valider();
    } else {
      int32_t r = rang;
      EditerCellule(r, identifiant, rect, true);
    }
    FTickDernierChangement = 0;
    return;
  }
  // A title press always passes the first test, and so does a row the content lets be checked from
  // anywhere. With a separate selection only the box column itself counts.
  const bool surLaCoche = (surCoche || titre != 0 || !FContenu->CocheParColonneSeule(this, rang)) &&
                          (!FSelectionSeparee || surCoche);
  if (!surLaCoche) {
    oublier();
    return;
  }
  if (shift && titre == 0 && rang >= 0 && !celluleEditable) {
    // A press that has just laid the anchor has no range to check yet.
    if (!ancreSeule && ancre >= 0) {
      // A range is not a single first choice, so a double click must not validate it.
      FPremierChangement = false;
      ClicCoche(rang, AShift);
    }
    return;
  }
  // Read before SurSelectionner, so that the refused case below can tell whether the content
  // changed this rank's state meanwhile.
  const TypeEtatCoche avant = GetEtatCocheEffectif(rang);
  bool accepte = FContenu->EstSelectionnable(this, rang, identifiant);
  FContenu->SurSelectionner(this, rang, identifiant, accepte);
  if (accepte && rang >= 0) {
    FTickDernierChangement = maintenant;
    if (!celluleEditable) {
      // Must be worked out before InverserCoche, which changes the sets it tests.
      FPremierChangement = FCochesForcees.IsEmpty() && FDecochesForcees.IsEmpty() &&
                           !FOptions.Contains(olsSansNotifierContainer);
      InverserCoche(rang, 0);
    } else if (std::find(FColonnesEditionClic.begin(), FColonnesEditionClic.end(), identifiant) !=
               FColonnesEditionClic.end()) {
      int32_t r = rang;
      EditerCellule(r, identifiant, rect, true);
      // EditerCellule stamps the tick when it starts; it is cleared so that the edit does not pass
      // for a recent check.
      FTickDernierChangement = 0;
    }
    return;
  }
  if (accepte && titre != 0) {
    if (surCoche)
      ClicCocheTitre();
    else
      FContenu->SurClicTitre(this, titre, identifiant, point);
  } else if (!accepte && rang >= 0 && avant == cEtatDecoche) {
    const TypeEtatCoche apres = GetEtatCocheEffectif(rang);
    // The content refused the rank, yet its state went from unchecked to one of the pseudo states:
    // the ranks incompatible with it are then unchecked.
    if (apres == cEtatPseudoCoche || apres == cEtatPseudoMixte) DecocherIncompatibles(rang);
  }
  oublier();
}

void TListeSelec::ListeChoixDblClick() {
  // With a check column, double clicks are handled in ListeChoixMouseDown through ssDouble.
  if (!FContenu || AvecColonneCoche()) return;
  // The event carries no position, so the cursor is read and converted straight to the grid's
  // coordinates, with no frame offset to subtract.
  const TPoint p = FGrille->ScreenToClient(GetCursorPos());
  const TListCoord c = FGrille->MouseCoord(p.X, p.Y);
  const int32_t rang = c.Y - ListeChoix->GetFixedRows();
  // An edit has just started on this double click: it is not a validation.
  if (FTickDernierChangement != 0) {
    FTickDernierChangement = 0;
    return;
  }
  const TShiftState etat = KeyboardStateToShiftState();
  if (etat.Contains(ssShift) || etat.Contains(ssCtrl)) return;
  // Only a chosen rank can validate: it must be among the forced checks and not among the forced
  // unchecks.
  if (c.Y < 0 || rang < 0 || !FCochesForcees.Contains(rang) || FDecochesForcees.Contains(rang))
    return;
  // On an editable column a double click belongs to the edit. The current position was recorded by
  // ListeChoixSurRequeteSelection.
  if (FOptions.Contains(olsModification) &&
      EstColonneEditable(IdentifiantALaPosition(FPositionColonneCourante)))
    return;
  if (FValiderSurDoubleClic && PeutValider()) Valider();
}

// --- Keys and hover -----------------------------------------------------------------------------

void TListeSelec::ListeChoixKeyDown(Word &AKey, TShiftState AShift) {
  if (!FContenu) return;
  bool supprime = false;
  if (AKey == VK_DELETE && FOptions.Contains(olsToucheSuppr) &&
      !FOptions.Contains(olsLectureSeule)) {
    SupprimerSelection();
    // Marks the key as taken, whether or not rows were deleted: a refused deletion also withholds
    // it from the grid.
    supprime = true;
  } else if (AKey == ToucheF2 && FOptions.Contains(olsBoutonCrayon)) {
    BoutonCrayonClick();
  }
  // Called before the key is cleared, so the content still receives the Delete key.
  FContenu->SurTouche(this, AKey, AShift);
  // The rows are gone: the grid must not run a deletion of its own on the same key.
  if (supprime) AKey = 0;
}

void TListeSelec::ListeChoixMouseMove(TShiftState, int X, int Y) {
  if (!SurSurvolCellule) return;
  const TListCoord c = FGrille->MouseCoord(X - FGrille->GetLeft(), Y - FGrille->GetTop());
  const int32_t rang = c.Y - ListeChoix->GetFixedRows();
  const int32_t identifiant = c.X >= 0 ? GetIdentifiantColonne(c.X) : -1;
  // A position outside the data is reported as well, with this flag set, so the handler can undo
  // what it showed for the last cell.
  const bool dehors = c.X < 0 || c.Y < 0 || rang < 0 || identifiant < 0;
  // The handler starts from the present cursor; if it leaves the value alone, the cursor does not
  // change.
  int curseur = ListeChoix->GetCursor();
  SurSurvolCellule(this, rang, identifiant, dehors, curseur);
  ListeChoix->SetCursor(curseur);
}

void TListeSelec::ListeChoixMouseLeave() {
  if (SurQuitteListe) SurQuitteListe(this);
}

// --- Selection requests and the typed-text search -----------------------------------------------

bool TListeSelec::ListeChoixSurRequeteSelection(TListCoord ACellule) {
  // Without row selection the cell is accepted at once, and the current rank and position are not
  // updated.
  if (FOptions.Contains(olsSansSelectionLigne) || !FContenu) return true;
  FRangCourant = ACellule.Y - ListeChoix->GetFixedRows();
  FPositionColonneCourante = ACellule.X - (AvecColonneCoche() ? 1 : 0);
  // The grid may hold cells past the frame's columns: with three columns and checks, grid column 4
  // gives position 3 and is refused.
  if (FPositionColonneCourante >= int32_t(FColonnesAffichees.size())) return false;
  const int32_t identifiant = IdentifiantALaPosition(FPositionColonneCourante);
  bool accepte = FContenu->EstSelectionnable(this, FRangCourant, identifiant);
  const bool extension = !AvecColonneCoche() && FOptions.Contains(olsMultiSelection) &&
                         KeyboardStateToShiftState().Contains(ssShift);
  // While Shift extends a multiple selection, the content is asked whether it accepts the cell but
  // is not told of a selection.
  if (!extension) FContenu->SurSelectionner(this, FRangCourant, identifiant, accepte);
  return accepte;
}

void TListeSelec::ListeChoixSelectKind(int ACol, TypeCellSelectKind &AKind, int ARow) {
  // AKind keeps the value the list gave it unless the content is asked.
  if (!FContenu || !FOptions.Contains(olsSelectionCellules)) return;
  const int32_t identifiant = GetIdentifiantColonne(ACol);
  const int32_t rang = ARow - ListeChoix->GetFixedRows();
  if (identifiant >= 0 && rang > 0) FContenu->GetGenreSelection(this, identifiant, rang, AKind);
}

int32_t TListeSelec::ListeChoixSurParseur(const QString &AChaine) {
  if (!FContenu || FOptions.Contains(olsSansRechercheFrappe) || FNbLignes <= 0 || AChaine.isEmpty())
    return -1;
  int32_t r = FContenu->Rechercher(this, AChaine);
  // An answer of -2 hands the search back to the frame; other negative answers go to the list as
  // they are.
  if (r == -2) {
    int32_t colonne = FColonneRecherche;
    // The column searched is the one set for searching, or else the first sort column while
    // sorting is active, or else the first displayed column.
    if (colonne < 0)
      colonne = FOptions.Contains(olsTriActif) && FColonneTri1 >= 0
                    ? FColonneTri1
                    : (FColonnesAffichees.empty() ? -1 : FColonnesAffichees.front());
    r = RechercherLigne(AChaine, FRechercheParValeur, FRangDepartRecherche, colonne,
                        [this](int32_t ARang) { return FContenu->EstRecherchable(this, ARang); });
  }
  if (r < 0) return r;
  if (AvecColonneCoche()) FContenu->SurRechercheTrouvee(this, r);
  // The list reads a data row, counted from 1, with or without the check column.
  return r + 1;
}

// By value, it stops at the first text that reaches the typed one, so it expects ascending texts,
// and falls back to the last searchable rank. Among Adam, Bern, Dion, typing C finds rank 2 and
// typing Z also gives 2. By prefix, Be finds rank 1 and C gives -1.
int32_t TListeSelec::RechercherLigne(const QString &ATexte, bool AParValeur, int32_t ADepart,
                                     int32_t ACol, const std::function<bool(int32_t)> &AFiltre) {
  if (!FContenu) return -1;
  int32_t dernier = -1;
  for (int32_t r = std::max(0, ADepart); r < FNbLignes; ++r) {
    if (AFiltre && !AFiltre(r)) continue;
    // Recorded after the filter, so the fallback is a rank the content lets be searched.
    dernier = r;
    const QString texte = FContenu->GetTexteRecherche(this, ACol, r);
    int resultat = 0;
    if (AParValeur) {
      ComparerTextes(texte, ATexte, resultat);
      if (resultat >= 0) return r;
    } else {
      ComparerTextes(texte.left(ATexte.size()), ATexte, resultat);
      if (resultat == 0) return r;
    }
  }
  return AParValeur ? dernier : -1;
}

// --- Hints ----------------------------------------------------------------------------------

QString TListeSelec::ListeChoixSurAccederHint(int AColonne, int ALigne, const QString &,
                                              int &ALargeurSup) {
  if (!FContenu) return {};
  const int colonneGrille = AColonne - 1;
  // The list counts columns and lines from 1 here. With checks, column 1 is the check column, at
  // position -1 and without an identifier; column 2 is position 0.
  const int32_t position = colonneGrille - (AvecColonneCoche() ? 1 : 0);
  const int32_t rang = ALigne - 1;
  if (position < -1 || position >= int32_t(FColonnesAffichees.size())) return {};
  const int32_t identifiant = position < 0 ? -1 : FColonnesAffichees[size_t(position)];
  bool forcer = false;
  QString hint = FContenu->GetHintCellule(this, identifiant, rang, forcer);
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(FGrille, rang, false);
  // When the content gives no display options, its hint is returned unmeasured and ALargeurSup is
  // left alone.
  if (!FContenu->GetOptionsAffichage(this, identifiant, rang, options)) return hint;
  auto *colonne = dynamic_cast<TInfoColonneListeSelec *>(
      colonneGrille >= 0 && colonneGrille < FGrille->GetColonnesAffichees()->Count()
          ? (*FGrille->GetColonnesAffichees())[colonneGrille]
          : nullptr);
  // Only the frame's own column type can measure merged cells; other columns show the content's
  // hint as it is.
  if (!colonne) return hint;
  const int largeurColonne = FGrille->LargeurColonne(colonneGrille);
  const int w = colonne->LargeurFusionnee(options);
  // The extra width a merged cell gains over its column: 250 merged over a column of 100 gives
  // 150.
  ALargeurSup = w - largeurColonne;
  if (options.FAfficherEnHtml) {
    // The marker carries no width: an HTML hint shows only when the content forces it.
    hint = AjouterMarqueurHtml(hint, 0);
    return forcer ? hint : QString();
  }
  if (forcer) return hint;
  TCanvas *canvas = FGrille->GetCanvasDessin();
  // A hint that is not forced is dropped when its text already fits the merged cell: in a width of
  // 250, a text of 240 shows nothing and one of 250 shows.
  if (canvas && canvas->TextWidth(hint) < largeurColonne + ALargeurSup) return {};
  return hint;
}

bool TListeSelec::ListeChoixSurForcerHint(int ANumLigne, const QString &ANomCol) {
  if (!FContenu) return false;
  auto *colonne = dynamic_cast<TInfoColonneListeSelec *>(ListeChoix->GetColonneParNom(ANomCol));
  if (!colonne) return false;
  bool forcer = false;
  // Called for the forcing flag alone; the text is discarded, and ListeChoixSurAccederHint asks
  // for it again.
  FContenu->GetHintCellule(this, colonne->GetIdentifiant(), ANumLigne - 1, forcer);
  return forcer;
}

QString TListeSelec::ListeChoixHintTitre(int ACol, int ARow) {
  const int32_t identifiant = GetIdentifiantColonne(ACol);
  if (!FContenu || identifiant < 0) return {};
  // Title rows come out negative: with two fixed rows, row 0 is -2 and row 1 is -1.
  return FContenu->GetHintTitre(this, identifiant, ARow - ListeChoix->GetFixedRows());
}

// --- Columns and group rows -------------------------------------------------------------------

bool TListeSelec::ListeChoixSurAutoriserDeplacementColonne(int ACol, int APosColDest) {
  // The check column neither moves nor is displaced.
  const bool parDefaut = !AvecColonneCoche() || (ACol > 0 && APosColDest > 0);
  if (FColonnesRegroupement.empty()) return parDefaut;
  // The first V columns group the rows: another column may not come among them, and a grouping
  // column leaves them only for the place of another grouping column.
  const int v = ListeChoix->GetValeurPersistee();
  const auto regroupe = [this](int APosition) {
    const int32_t id = GetIdentifiantColonne(APosition);
    return std::find(FColonnesRegroupement.begin(), FColonnesRegroupement.end(), id) !=
           FColonnesRegroupement.end();
  };
  // With V at 2, a column that does not group may land at 2 or beyond, but not at 0 or 1.
  if (!regroupe(ACol)) return parDefaut && APosColDest >= v;
  // When a column leaves the first V places, the one at position V slides into them, so that one
  // must be a grouping column too.
  if (ACol < v && APosColDest >= v) return parDefaut && regroupe(v);
  return parDefaut;
}

void TListeSelec::ListeChoixSurDeploiement(bool ADeployer) {
  if (!FContenu) return;
  // Noted before the content expands or folds anything, since the refresh may change the top row.
  const int haut = FGrille->GetTopRow();
  FContenu->SurDeploiement(this, ADeployer);
  // Row heights are adjusted before the redraw, because expanding may have changed which rows
  // there are.
  AjusterHauteursLignes();
  Rafraichir(true);
  // Back to the rows the user was looking at, while they still exist.
  if (haut < FGrille->GetRowCount()) FGrille->DeplacerHautGauche(FGrille->GetLeftCol(), haut);
}

void TListeSelec::ListeChoixBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton,
                                             const TRect &ABoundsRect) {
  if (!FContenu) return;
  int32_t rang = 0;
  // The event gives a group number; the content turns it into the rank its other calls expect.
  FContenu->GetRangCumul(ANumero, rang);
  FContenu->SurClicBoutonCumul(this, rang, ABouton, ABoundsRect);
  // A group button may change the levels the layout store keeps.
  SauverDisposition();
}

QString TListeSelec::ListeChoixBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton) {
  if (!FContenu) return {};
  int32_t rang = 0;
  FContenu->GetRangCumul(ANumero, rang);
  return FContenu->GetHintBoutonCumul(this, rang, ABouton);
}

void TListeSelec::ListeChoixBoutonDeploiementClick() {
  if (!FContenu) return;
  // The button is fetched only if it exists; without it, the content is told that it is not
  // pressed.
  TQvFlatBoutonImage *bouton =
      ListeChoix->BoutonExiste(bDeploiement) ? ListeChoix->GetBoutonInterne(bDeploiement) : nullptr;
  FContenu->SurBoutonDeploiement(this, bouton && bouton->EstEnfonce());
}
