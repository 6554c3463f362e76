// The selection list content's defaults: what a content that answers only Charger and
// ValiderChoix shows and allows.
#include "core/application/I_MessageSimple.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

// Supplies fallback behaviour for a selection list's content: event hooks mostly do nothing, and
// queries return a fixed, neutral answer. A few defaults are built from other methods of the same
// content, so overriding one of those changes several results: the check box rules rest on
// AvecCoche and CocheVerrouillee, bulk checking on EstSelectionnable and SurSelectionner, and
// search text and hints on GetTexteCellule. No state is kept here; options, check states and row
// height are read from the list passed as AListe. Apart from SurDeploiement, the defaults that
// read or change that list dereference it untested, so it must not be null.
TContenuSelec::TContenuSelec(bool ALibererAuDernierRelachement)
    : TObjetInterfacable(ALibererAuDernierRelachement) {}

// Assigning null also releases the reference the caller's pointer may already hold, so a stale
// interface can't pass for an answer.
void TContenuSelec::GetInterfaceurListe(ComPtr<IInterfaceurListe> &AInterfaceur) {
  AInterfaceur = nullptr;
}

void TContenuSelec::AvantRegroupement(TListeSelec *) {}
void TContenuSelec::ApresRegroupement(TListeSelec *) {}

bool TContenuSelec::CocheParColonneSeule(TListeSelec *, int32_t) {
  return false;
}

void TContenuSelec::GetGenreSelection(TListeSelec *, int32_t, int32_t, TypeCellSelectKind &AGenre) {
  AGenre = ctkRow;
}

void TContenuSelec::Initialiser(TListeSelec *) {}
void TContenuSelec::SurSelectionner(TListeSelec *, int32_t, int32_t, bool &) {}

bool TContenuSelec::EstSelectionnable(TListeSelec *, int32_t, int32_t) {
  return true;
}

// Each row goes through two steps: EstSelectionnable gives a first verdict, then SurSelectionner
// receives it by reference and has the last word, so it can refuse an accepted row or admit a
// refused one. Column -1 stands for the row as a whole rather than a cell. With ranks {2, 5} and 5
// refused, only row 2 changes state; an empty list does nothing.
void TContenuSelec::CocherLignes(TListeSelec *AListe, TypeEtatCoche AEtat,
                                 const std::vector<int32_t> &ARangs) {
  for (int32_t rang : ARangs) {
    bool accepte = EstSelectionnable(AListe, rang, -1);
    SurSelectionner(AListe, rang, -1, accepte);
    if (accepte) AListe->SetEtatCoche(rang, AEtat, 0, true);
  }
}

// The rank is set to 0 even on failure, so callers must test the return value before using it: 0
// here does not mean the first row. GetNumeroCumul follows the same rule.
bool TContenuSelec::GetRangCumul(uint32_t, int32_t &ARang) {
  ARang = 0;
  return false;
}

bool TContenuSelec::GetNumeroCumul(int32_t, uint32_t &ANumero) {
  ANumero = 0;
  return false;
}

// Both rank lists stay exactly as received, and false goes with that. RechargerApresCoches behaves
// the same way.
bool TContenuSelec::AjusterCoches(TListeSelec *, bool, bool, std::vector<int32_t> &,
                                  std::vector<int32_t> &) {
  return false;
}

// A row is linked at least to itself: rank 4 gives {4}. Assigning replaces anything the caller had
// in the vector.
void TContenuSelec::GetRangsLies(int32_t ARang, std::vector<int32_t> &ARangs) {
  ARangs = {ARang};
}

void TContenuSelec::ApresInitialisation(TListeSelec *) {}

bool TContenuSelec::RechargerApresCoches(TListeSelec *, std::vector<int32_t> &,
                                         std::vector<int32_t> &) {
  return false;
}

TypeEtatCoche TContenuSelec::GetEtatCoche(TListeSelec *, int32_t) {
  return cEtatDecoche;
}

// The list works out the title's state itself; override this only when the content has its own
// rule for it.
TypeEtatCoche TContenuSelec::GetEtatCocheTitre(TListeSelec *AListe) {
  return AListe->CalculerEtatCocheTitre();
}

bool TContenuSelec::AvecCoche(int32_t) {
  return true;
}

bool TContenuSelec::CocheGrandFormat(int32_t) {
  return false;
}

// Derived from the two other answers, so a content normally overrides AvecCoche or
// CocheVerrouillee and leaves this alone. By default a row has a box and isn't locked, hence true
// for every rank.
bool TContenuSelec::CocheEditable(int32_t ARang) {
  return AvecCoche(ARang) && !CocheVerrouillee(ARang);
}

// Picks rows from the title's state. Take editable rows {0, 1, 2}, locked checked row {3} and
// initially checked rows {1, 3}: cEtatDecoche gives {1, 3}, cEtatCoche gives {3}, and any other
// state gives {0, 1, 2, 3}. Had no row been checked initially, cEtatDecoche would give the full
// set too.
bool TContenuSelec::GetLignesACocherParTitre(TListeSelec *AListe, TypeEtatCoche AEtatTitre,
                                             std::vector<int32_t> &ALignes) {
  // Rank -1 asks about the title row's own box. On this early exit ALignes is left untouched, so
  // its content means nothing when the result is false.
  if (AListe->GetOptions().Contains(olsSansCocheTitre) || !AvecCoche(-1)) return false;
  ALignes.clear();
  // From the states the content had when attached, not the ones it reports now.
  std::vector<int32_t> initiales, modifiables, verrouillees;
  AListe->GetLignesDEtatCocheInitial(cEtatCoche, initiales);
  AListe->GetLignesCochesEditables(modifiables);
  AListe->GetLignesCocheesNonEditables(verrouillees);
  // The locked checked rows are appended because the editable set lacks them.
  auto tous = [&] {
    ALignes = modifiables;
    ALignes.insert(ALignes.end(), verrouillees.begin(), verrouillees.end());
  };
  if (AEtatTitre == cEtatDecoche) {
    if (!initiales.empty())
      ALignes = initiales;
    else
      tous();
  } else if (AEtatTitre == cEtatCoche) {
    // Locked rows stay in the result, since the user can't uncheck them.
    ALignes = verrouillees;
  } else {
    tous();
  }
  // Filtering comes last so that it covers every branch: if row 1 isn't displayed, {1, 3} becomes
  // {3}. The result may end up empty and still return true.
  std::erase_if(ALignes, [AListe](int32_t r) { return !AListe->EstRangAffiche(r); });
  return true;
}

bool TContenuSelec::DessinerCochePersonnalisee(TListeSelec *, int32_t, const TRect &, TypeEtatCoche,
                                               TCanvas *) {
  return true;
}

void TContenuSelec::SurDecochageExclusif(TListeSelec *, int32_t) {}
// Only a collapse in a list with cell selection has an effect; expanding leaves the selection as
// it is. A null list is tolerated.
void TContenuSelec::SurDeploiement(TListeSelec *AListe, bool ADeploye) {
  // Cells of rows a collapse hides would stay selected out of sight.
  if (AListe && !ADeploye && AListe->GetOptions().Contains(olsSelectionCellules))
    AListe->ViderCellulesSelectionnees();
}
void TContenuSelec::SurBoutonDeploiement(TListeSelec *, bool) {}
void TContenuSelec::SurClicBoutonCumul(TListeSelec *, int32_t, TypeBoutonCumul, const TRect &) {}

QString TContenuSelec::GetHintBoutonCumul(TListeSelec *, int32_t, TypeBoutonCumul) {
  return {};
}

void TContenuSelec::SurClicTitre(TListeSelec *, int32_t, int32_t, const TPoint &) {}
void TContenuSelec::SurNouvelleSelection(TListeSelec *) {}
void TContenuSelec::SurClicCellule(TListeSelec *, int32_t, int32_t, TShiftState, const TPoint &) {}
// The key is passed by reference and left unchanged, so an override can alter it but this default
// doesn't.
void TContenuSelec::SurTouche(TListeSelec *, Word &, TShiftState) {}

bool TContenuSelec::Editer(TListeSelec *, int32_t, int32_t, int32_t &) {
  return false;
}

bool TContenuSelec::ControlerEditionLigne(TListeSelec *, int32_t, int32_t &) {
  return false;
}

bool TContenuSelec::PeutCreer(TListeSelec *) {
  return true;
}

void TContenuSelec::SurEtatEdition(TListeSelec *, uint8_t) {}

bool TContenuSelec::GererException(int32_t, const Exception &) {
  return false;
}

// The message is the same whatever rows were refused; a content that wants to name them must
// override this.
void TContenuSelec::SuppressionRefusee(TListeSelec *, const std::vector<int32_t> &) {
  MessageSimpleErreur(LoadResString(QvListeSelec_RS_SuppressionRefusee),
                      LoadResString(QvListeSelec_RS_SuppressionImpossible));
}

bool TContenuSelec::Supprimer(TListeSelec *, const std::vector<int32_t> &) {
  return false;
}

void TContenuSelec::ApresSuppression(TListeSelec *, const std::vector<int32_t> &) {}

// Any one of the three options is enough. The message is cleared first, so a refusal from here
// carries no explanation. A true answer removes nothing: the default Supprimer returns false
// without acting, so a content that allows deletion has to implement it.
bool TContenuSelec::PeutSupprimer(TListeSelec *AListe, const std::vector<int32_t> &,
                                  QString &AMessage) {
  AMessage.clear();
  const TypeOptionsListeSelec &o = AListe->GetOptions();
  return o.Contains(olsBoutonPoubelle) || o.Contains(olsSuppression) || o.Contains(olsToucheSuppr);
}

// Stricter than PeutSupprimer: the bin button or the delete key option alone doesn't allow
// dragging.
bool TContenuSelec::PeutGlisser(TListeSelec *AListe, TDragControlVelmo *,
                                const TypeCoordListeSelec &) {
  return AListe->GetOptions().Contains(olsSuppression);
}

void TContenuSelec::SurGlisser(TListeSelec *, TDragControlVelmo *, TDragState,
                               const TypeCoordListeSelec &, const TypeCoordListeSelec &) {}

QString TContenuSelec::GetTitreGlisser(TListeSelec *, const TypeCoordListeSelec &) {
  return {};
}

void TContenuSelec::SurDeposer(TListeSelec *, TDragControlVelmo *, TDropTargetInfo,
                               const TypeCoordListeSelec &, const TypeCoordListeSelec &) {}

bool TContenuSelec::PeutDeplacer(TListeSelec *, const TypeCoordListeSelec &,
                                 const TypeCoordListeSelec &, bool) {
  return true;
}

int32_t TContenuSelec::Deplacer(TListeSelec *, const TypeCoordListeSelec &,
                                const TypeCoordListeSelec &) {
  return -1;
}

// Plain arithmetic with no bounds: rank 0 gives -1 and 1, and the last row gives a next rank past
// the end. Callers must check the range, and a content whose neighbours aren't adjacent ranks must
// override this.
void TContenuSelec::GetRangsVoisins(TListeSelec *, int32_t ARang, int32_t &APrecedent,
                                    int32_t &ASuivant) {
  APrecedent = ARang - 1;
  ASuivant = ARang + 1;
}

int32_t TContenuSelec::Rechercher(TListeSelec *, const QString &) {
  return -2;
}

// Searching sees the displayed text, so overriding GetTexteCellule is enough unless the two must
// differ.
QString TContenuSelec::GetTexteRecherche(TListeSelec *AListe, int32_t ACol, int32_t ARang) {
  return GetTexteCellule(AListe, ACol, ARang);
}

void TContenuSelec::Trier(TListeSelec *, int32_t, int32_t) {}

bool TContenuSelec::PeutTrier(TListeSelec *, int32_t, const TPoint &) {
  return true;
}

bool TContenuSelec::SontCompatibles(TListeSelec *, int32_t, int32_t) {
  return true;
}

QString TContenuSelec::GetTexteCellule(TListeSelec *, int32_t, int32_t) {
  return {};
}

QString TContenuSelec::GetTexteTotal(TListeSelec *, int32_t, int32_t,
                                     TypeOptionsAffichageCellule &) {
  return {};
}

// The reset drops whatever the caller's structure held, so no character remains from an earlier
// use.
void TContenuSelec::GetCaractereCellule(TListeSelec *, int32_t, int32_t,
                                        TypeOptionsAffichageImageCellule &,
                                        TypeInfoChar &AInfoChar) {
  AInfoChar.Reset();
}

TBitmap *TContenuSelec::GetImageCellule(TListeSelec *, int32_t, int32_t,
                                        TypeOptionsAffichageImageCellule &) {
  return nullptr;
}

TBitmap *TContenuSelec::GetImageTotal(TListeSelec *, int32_t, int32_t,
                                      TypeOptionsAffichageImageCellule &) {
  return nullptr;
}

void TContenuSelec::DessinerOverlay(TListeSelec *, int32_t, int32_t, const TRect &, TCanvas *, bool,
                                    bool &) {}

TGraphic *TContenuSelec::GetImageTitre(TListeSelec *, int32_t, int32_t, TypeOptionsImageTitre &) {
  return nullptr;
}

void TContenuSelec::ApresDessinTitre(TListeSelec *, int32_t, int32_t, TCanvas *, const TRect &) {}

void TContenuSelec::SurClicHtml(TListeSelec *, int32_t, int32_t, const std::vector<THtmlBlock *> &,
                                const std::vector<THtmlInLine *> &) {}

// The final flag isn't written, so the value set by the caller stands.
void TContenuSelec::SurAvantNavigationHtml(TListeSelec *, int32_t, int32_t, const THtmlInLine &,
                                           bool &) {}

THtmlDocument *TContenuSelec::GetDocumentHtml(TListeSelec *, int32_t, int32_t) {
  return nullptr;
}

QString TContenuSelec::GetTitreColonne(TListeSelec *, int32_t, int32_t) {
  return {};
}

QString TContenuSelec::GetTitreCourtColonne(TListeSelec *, int32_t, int32_t) {
  return {};
}

void TContenuSelec::GetCaractereTitre(TListeSelec *, int32_t, int32_t, TypeInfoChar &AInfoChar) {
  AInfoChar.Reset();
}

bool TContenuSelec::EstLectureSeule(TListeSelec *, int32_t, int32_t) {
  return false;
}

bool TContenuSelec::CocheVerrouillee(int32_t) {
  return false;
}

// Negative ranks are title rows: column 2 with rank -1 shows the column title, while rank 0 shows
// the text of the first row's cell. Overriding those two text methods therefore changes the hints
// as well.
QString TContenuSelec::GetHintCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                                      bool &AForcer) {
  // Set before the early return, so the caller gets a defined value even for column -1, which has
  // no hint.
  AForcer = false;
  if (ACol == -1) return {};
  return ARang < 0 ? GetTitreColonne(AListe, ACol, ARang) : GetTexteCellule(AListe, ACol, ARang);
}

QString TContenuSelec::GetHintTotal(TListeSelec *, int32_t, int32_t) {
  return {};
}

QString TContenuSelec::GetHintTitre(TListeSelec *, int32_t, int32_t) {
  return {};
}

void TContenuSelec::SurDoubleClicTotal(TListeSelec *, int32_t, int32_t) {}

// The rank is ignored, giving all rows the grid's default height. It is read from ListeChoix at
// each call, so a later change there is followed.
int32_t TContenuSelec::GetHauteurLigne(TListeSelec *AListe, int32_t) {
  return AListe->ListeChoix->GetDefaultRowHeight();
}

bool TContenuSelec::AccepterLargeurCalculee(int32_t) {
  return true;
}

// At least one checked or unchecked row is required: {} with {3} passes, while two empty lists are
// refused. A content that accepts validation without changes must override this.
bool TContenuSelec::AutoriserValidation(TListeSelec *, const std::vector<int32_t> &ACoches,
                                        const std::vector<int32_t> &ADecoches) {
  return !ACoches.empty() || !ADecoches.empty();
}

bool TContenuSelec::EstRecherchable(TListeSelec *, int32_t) {
  return true;
}

void TContenuSelec::SurRechercheTrouvee(TListeSelec *, int32_t) {}
void TContenuSelec::SurDefilement(TListeSelec *) {}

// The options are left as the caller prepared them, and true is returned in every case;
// GetOptionsTitre does the same for titles.
bool TContenuSelec::GetOptionsAffichage(TListeSelec *, int32_t, int32_t,
                                        TypeOptionsAffichageCellule &) {
  return true;
}

void TContenuSelec::ApresDessinCellule(TListeSelec *, int32_t, int32_t,
                                       const TypeOptionsAffichageCellule &, TCanvas *,
                                       const TRect &) {}

void TContenuSelec::ApresDessinTotal(TListeSelec *, int32_t, int32_t,
                                     const TypeOptionsAffichageCellule &, TCanvas *,
                                     const TRect &) {}

bool TContenuSelec::GetOptionsTitre(TListeSelec *, int32_t, int32_t, TypeOptionsAffichageTitre &) {
  return true;
}
