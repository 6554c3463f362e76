/*
 * Shows the options of a set of wrappers in a list and carries edits back to them. The wrappers
 * fill the table, the list draws its cells by reading the table's articles, and an edit goes from
 * the list to EditerLigne, then to the wrapper, which calls back into SaisirValeur to ask for the
 * value. Three numberings meet here: grid rows (fixed rows included), data rows counted from 1,
 * and article numbers; ArticleDeLigne turns the second into the third. FImmediat decides both when
 * values are applied and who frees the form and its wrappers, so it has to be set before the form
 * is shown.
 */
#include "admin/options/QvFicParametrageVelmo.h"

#include "admin/options/SaisieDiverse.h"
#include "admin/options/TestOptionsParametrables.h"
#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "core/objets/ObjetInterfacable.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(QvFicParametrageVelmo_RS_Configuration, u"Configuration");
RESOURCESTRING(QvFicParametrageVelmo_RS_Ok, u"Ok");
RESOURCESTRING(QvFicParametrageVelmo_RS_Fermer, u"Fermer");
RESOURCESTRING(QvFicParametrageVelmo_RS_Annuler, u"Annuler");
RESOURCESTRING(QvFicParametrageVelmo_RS_Exemple, u"Exemple");
RESOURCESTRING(QvFicParametrageVelmo_RS_Reinitialiser,
               u"Réinitialiser les valeurs par defaut [DEPLOYES]");
RESOURCESTRING(QvFicParametrageVelmo_RS_Sauvegarder, u"Sauvegarder");
RESOURCESTRING(QvFicParametrageVelmo_RS_HintSauvegarder, u"Sauvegarder les options");
RESOURCESTRING(QvFicParametrageVelmo_RS_SupprimerSauvegarde, u"Supprimer sauvegarde");
RESOURCESTRING(QvFicParametrageVelmo_RS_ValeurParDefaut, u"Valeur par défaut");
RESOURCESTRING(QvFicParametrageVelmo_RS_JeuxDeTests, u"Jeux de tests");
RESOURCESTRING(QvFicParametrageVelmo_RS_Selection, u"%d / %d");
RESOURCESTRING(QvFicParametrageVelmo_RS_Identifiant, u"Identifiant");
RESOURCESTRING(QvFicParametrageVelmo_RS_Description, u"Description");
RESOURCESTRING(QvFicParametrageVelmo_RS_Type, u"Type");
RESOURCESTRING(QvFicParametrageVelmo_RS_Valeur, u"Valeur");
RESOURCESTRING(QvFicParametrageVelmo_RS_Defaut, u"Défaut");

namespace {
// The most characters a column widens to when it fits its content, by kind.
constexpr int MaxCaracteresColonnes[NombreColonnesOptions] = {5, 250, 500, 15, 100, 10};
// The width each column starts with, in characters, before it fits its content.
constexpr int LargeursInitiales[NombreColonnesOptions] = {4, 24, 40, 10, 16, 6};
// Virtual key codes of the function keys are consecutive, so the one after VK_F1 is F2's.
constexpr Word ToucheF2 = VK_F1 + 1;

// coId has no case of its own: it falls to the default and its column has an empty title.
QString TitreColonne(int AGenre) {
  switch (AGenre) {
    case coProp:
      return QvFicParametrageVelmo_RS_Identifiant;
    case coDesc:
      return QvFicParametrageVelmo_RS_Description;
    case coType:
      return QvFicParametrageVelmo_RS_Type;
    case coVal:
      return QvFicParametrageVelmo_RS_Valeur;
    case coDefault:
      return QvFicParametrageVelmo_RS_Defaut;
    default:
      return QString();
  }
}

// The value entry the form lends its wrappers: it outlives the form while a wrapper holds it,
// and answers false once the form is gone.
class TSaisiesFiche : public TObjetInterfacable, public IOptionSaisiesDiverses {
  INTERFACES_OBJET(TSaisiesFiche, TObjetInterfacable, IOptionSaisiesDiverses);

 public:
  explicit TSaisiesFiche(TQvFicheParametrageVelmo *AFiche)
      : TObjetInterfacable(true), FFiche(AFiche) {}
  bool SaisirValeur(TProprietes::TypeValeurProp &AValeur, const QString &ATitre,
                    TComponent *AParent, const QStringList &AListeEnum, int AMinEnum) override {
    return FFiche && FFiche->SaisirValeur(AValeur, ATitre, AParent, AListeEnum, AMinEnum);
  }
  // Called by the form's destructor. FFiche is a plain pointer, so a wrapper still holding this
  // object would otherwise call into a destroyed form.
  void Oublier() { FFiche = nullptr; }

 private:
  TQvFicheParametrageVelmo *FFiche;
};
}  // namespace

TInfoColonneOption::TInfoColonneOption(int AGenre, TTableAffOptions *ATable,
                                       TQvFicheParametrageVelmo *AFiche)
    : TInfoColonne(NomColonneOption(AGenre), TitreColonne(AGenre), TitreColonne(AGenre),
                   TNombreCaracteres{LargeursInitiales[AGenre]}, QString(), false, nullptr),
      FGenre(AGenre),
      FTable(ATable),
      FFiche(AFiche) {
  // A bound and not a width: a width of several hundred characters made every column as wide
  // as the list, and a name was never seen beside its value.
  NombreMaxChar = MaxCaracteresColonnes[AGenre];
  // The default column shows a picture: its width is its bold title's, not a measure of its
  // cells.
  if (AGenre == coDefault) {
    ChaineTypeCol.RemplirStd(TitreColonne(AGenre), taCenter, QString());
    ChaineTypeCol.FFontStyle.Include(fsBold);
  }
}

// Answers false for an article that cannot be read and for a group row, leaving AInfosCell as it
// was. The texts come from the copy held by the table, not from the wrapper, so they follow an
// edit only after ActualiserTextes or a new fill.
bool TInfoColonneOption::GetInfosCell(uint32_t ANumero, TListEdTDrawState &,
                                      TypeInfosCell &AInfosCell) {
  TypeOption ligne;
  const auto numero = static_cast<int32_t>(ANumero);
  if (!FTable->LireArticle(numero, &ligne) || ligne.EstRacine()) return false;
  if (FGenre == coDefault) {
    AInfosCell.RemplirImage(ligne.FDefault ? QStringLiteral("CocheVerte") : QString(), taCenter,
                            QString(), taVerticalCenter, QString(), taLeftJustify);
  } else {
    // FIdxWrapper counts from 0 and is shown from 1. The other kinds index FInfos directly, so the
    // values of the kinds and the order of FInfos must stay matched.
    const QString texte =
        FGenre == coId ? QString::number(ligne.FIdxWrapper + 1) : ligne.FInfos[FGenre];
    AInfosCell.RemplirStd(texte, taLeftJustify, ligne.FInfos[2]);
    if (!ligne.FDefault) AInfosCell.FFontStyle.Include(fsBold);
  }
  // Shaded every other row, counting from the wrapper row (from the top in the flat view).
  TIndexXi *index = FTable->GetIndexAffichage();
  const int32_t rang = index->RangDuNumero(numero);
  const int32_t depart =
      FTable->GetModeArbre() ? index->RangDuNumero(static_cast<int32_t>(ligne.FPereBackup)) : 0;
  // In the tree, with the wrapper at rank 4, the option at rank 5 gives 1 and stays plain, and the
  // one at rank 6 gives 2 and is shaded. In the flat view the start is 0, so ranks 2, 4, 6 are
  // shaded.
  AInfosCell.Alterne = (rang - depart) % 2 == 0;
  return true;
}

void TInfoColonneOption::AppliquerProcedureEdition(int, int ARow, TypeToucheDeValidation &,
                                                   bool &AContinuerEdition) {
  AContinuerEdition = false;
  // ARow counts the fixed rows, data rows start at 1: with 2 fixed rows, the first data row is
  // ARow 2, and 2 - 2 + 1 = 1. The handlers given a grid cell make the same conversion.
  const int ligne = ARow - FFiche->ListeParam->GetGrille()->GetFixedRows() + 1;
  FFiche->EditerLigne(FFiche->ArticleDeLigne(ligne), FGenre);
}

TQvFicheParametrageVelmo::TQvFicheParametrageVelmo(TComponent *AOwner, bool ADiffere)
    : TQvSkinForm(AOwner, 1, QvFicParametrageVelmo_RS_Configuration),
      FDiffere(ADiffere),
      FTable(std::make_unique<TTableAffOptions>()) {
  // Created before any wrapper can be added, since AjouterWrapper hands this same object to each
  // of them.
  FSaisies = CreerInterface<IOptionSaisiesDiverses, TSaisiesFiche>(this);
  SetClientWidth(900);
  SetClientHeight(500);
  SetResizeable(true);
  SetPosition(poMainFormCenter);

  PanelBouton = PanneauSansBordure(this, alBottom);
  PanelBouton->SetHeight(33);
  // Right-aligned buttons line up from the right edge in creation order.
  BtnAnnuler = BoutonDialogue(PanelBouton, QvFicParametrageVelmo_RS_Annuler, mrCancel);
  BtnAnnuler->SetCancel(true);
  BtnFermer = BoutonDialogue(PanelBouton, QvFicParametrageVelmo_RS_Ok, mrOk);
  BtnFermer->OnClick = [this](TComponent *) {
    // A modal run ends through the button's modal result; a form shown without waiting has no
    // modal loop to read it, so the click closes it here.
    if (FImmediat) Close();
  };
  BtnDemo = BoutonDialogue(PanelBouton, QvFicParametrageVelmo_RS_Exemple, mrNone);
  BtnDemo->SetAlign(alLeft);
  BtnDemo->SetVisible(false);
  BtnDemo->OnClick = [this](TComponent *) { OuvrirExemple(); };

  PanelValeursParDefaut = PanneauSansBordure(this, alTop);
  PanelValeursParDefaut->SetHeight(33);
  BtnValeursParDefaut =
      BoutonDialogue(PanelValeursParDefaut, QvFicParametrageVelmo_RS_Reinitialiser, mrNone);
  BtnValeursParDefaut->SetAlign(alLeft);
  BtnValeursParDefaut->SetWidth(300);
  BtnValeursParDefaut->OnClick = [this](TComponent *) { ReinitialiserDeployes(); };
  BtnDelete =
      BoutonDialogue(PanelValeursParDefaut, QvFicParametrageVelmo_RS_SupprimerSauvegarde, mrNone);
  BtnDelete->SetWidth(150);
  BtnDelete->OnClick = [this](TComponent *) { SupprimerSauvegarde(); };
  BtnSave = BoutonDialogue(PanelValeursParDefaut, QvFicParametrageVelmo_RS_Sauvegarder, mrNone);
  BtnSave->SetHint(QvFicParametrageVelmo_RS_HintSauvegarder);
  BtnSave->SetShowHint(true);
  BtnSave->OnClick = [this](TComponent *) { Sauvegarder(); };

  ListeParam = new TQvSkinListe(this);
  ListeParam->SetParent(this);
  ListeParam->SetAlign(alClient);
  // A value is edited in place: a double click on its cell, or Enter, F2 or Space on its row.
  ListeParam->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecModification});
  // Group rows hold no value, so an edit is refused on them before it starts.
  ListeParam->SurRequeteModification = [this](TComponent *, TListCoord ACellule) {
    TypeOption ligne;
    const int32_t n = ArticleDeLigne(ACellule.Y - ListeParam->GetGrille()->GetFixedRows() + 1);
    return FTable->LireArticle(n, &ligne) && !ligne.EstRacine();
  };
  ListeParam->OnKeyDown = [this](TComponent *, Word &AKey, TShiftState AShift) {
    if (AShift.Contains(ssCtrl) || AShift.Contains(ssAlt) || AShift.Contains(ssShift)) return;
    if (AKey != VK_RETURN && AKey != ToucheF2 && AKey != VK_SPACE) return;
    // The key is swallowed only when the row holds an option; on a group row it stays available to
    // the list.
    if (EditerLigneCourante()) AKey = 0;
  };
  for (int genre = 0; genre < NombreColonnesOptions; ++genre)
    ListeParam->AjouterColonne(std::make_unique<TInfoColonneOption>(genre, FTable.get(), this));
  ListeParam->SetNombreTris(1);
  // Column numbers start at 1 here, hence the + 1. This relies on the loop above adding the
  // columns in the order of their kinds.
  ListeParam->CriteresTri()[0].FNumeroColonne = coProp + 1;
  ListeParam->SurTrierColonnes = [this](TComponent *, const std::vector<int> &) {
    TrierSurColonne(ListeParam->GetNomColonneTri(1));
  };
  ListeParam->SetNombreNiveaux(1);
  ListeParam->OnBoutonNiveauClick = [this](TComponent *) { BasculerVue(); };
  ListeParam->SetAvecBoutonDeploiement(true);
  ListeParam->OnBoutonDeploiementClick = [this](TComponent *) { Actualiser(); };
  ListeParam->SurDeploiement = [this](TComponent *, uint32_t, bool) { Actualiser(); };
  ListeParam->SurRequeteSelection = [this](TComponent *, TListCoord ACellule) {
    TypeOption ligne;
    const int32_t n = ArticleDeLigne(ACellule.Y - ListeParam->GetGrille()->GetFixedRows() + 1);
    return FTable->LireArticle(n, &ligne) && !ligne.EstRacine();
  };
  ListeParam->SurSelection = [this](TComponent *) { MettreAJourLibelles(); };
  // ALigne is used as a data row as it comes, without the fixed-row conversion made in the
  // handlers above.
  ListeParam->SurAccederHint = [this](TComponent *, int, int ALigne, const QString &, int &) {
    return HintArticle(ArticleDeLigne(ALigne));
  };
  ListeParam->GetGrille()->SetInterfaceurListe(ComPtr<IInterfaceurListe>(FTable->GetInterfaceur()));
  // Both captions are written by MettreAJourLibelles, so the list must not compute its own.
  ListeParam->GetLibelleSelection()->Automatique = false;
  ListeParam->GetLibelleExtraction()->Automatique = false;

  PopUpListe = new TPopupMenu(this);
  CmdValeurParDefaut = new TMenuItem(PopUpListe);
  CmdValeurParDefaut->SetCaption(QvFicParametrageVelmo_RS_ValeurParDefaut);
  CmdValeurParDefaut->OnClick = [this](TComponent *) { ValeurParDefautSelection(); };
  PopUpListe->GetItems()->Add(CmdValeurParDefaut);
  ListeParam->SetPopupMenu(PopUpListe);

  OnClose = [this](TComponent *, TCloseAction &AAction) {
    // Nobody waits for a form shown without waiting, so it frees itself on closing. A modal one
    // must not: EditerOptionsModal holds it in a unique_ptr and would free it a second time.
    if (FImmediat) AAction = caFree;
  };
  OnPostResize = [this](TComponent *) {
    ListeParam->Realigner();
    ListeParam->AjusterLargeursColonnes();
  };
}

TQvFicheParametrageVelmo::~TQvFicheParametrageVelmo() {
  // FTable is destroyed with the form's members, before the base class destructor runs, so the
  // grid has to let go of the table's interface first.
  ListeParam->GetGrille()->SetInterfaceurListe(nullptr);
  // The constructor created FSaisies as a TSaisiesFiche, which makes this cast valid.
  static_cast<TSaisiesFiche *>(FSaisies.get())->Oublier();
  for (TOptionsWrapper *w : FWrappers) {
    // The wrapper drops its value entry before a possible delete. Without FImmediat it still
    // belongs to the caller, so it must be alive when the form is destroyed.
    w->SetOptionSaisiesDiverses(nullptr);
    if (FImmediat) delete w;
  }
  FWrappers.clear();
}

// Keeps a plain pointer and does not touch the table: a wrapper added once the form is shown
// appears after the next Remplir.
void TQvFicheParametrageVelmo::AjouterWrapper(TOptionsWrapper *AWrapper) {
  AWrapper->SetOptionSaisiesDiverses(FSaisies);
  FWrappers.push_back(AWrapper);
}

// The table is filled before the inherited show, so the wrappers must be added and hold their
// values by then.
void TQvFicheParametrageVelmo::DoShow() {
  // The window placement is not kept between runs in this program.
  Remplir();
  TQvSkinForm::DoShow();
}

void TQvFicheParametrageVelmo::Remplir() {
  FTable->Remplir(FWrappers);
  // BasculerVue later reads this pressed state to choose whether the view is unfolded.
  if (ListeParam->BoutonExiste(bDeploiement))
    ListeParam->GetBoutonInterne(bDeploiement)->SetEnfonce(true);
  Actualiser();
  // The columns share the list's width by what their cells hold, each within its bounds.
  ListeParam->AjusterLargeursColonnes();
}

// True means that the row held an option, not that its value changed: a cancelled dialog answers
// true as well.
bool TQvFicheParametrageVelmo::EditerLigneCourante() {
  TVelmoListe *g = ListeParam->GetGrille();
  const TListCoord courante = g->GetCourante();
  TypeOption ligne;
  const int32_t n = ArticleDeLigne(courante.Y - g->GetFixedRows() + 1);
  if (!FTable->LireArticle(n, &ligne) || ligne.EstRacine()) return false;
  EditerLigne(n, coVal);
  return true;
}

void TQvFicheParametrageVelmo::Actualiser() {
  // The list learns its number of rows from this call, so whatever changes the displayed index
  // (fill, folding, change of view) has to end in Actualiser.
  ListeParam->SetNbLignes(FTable->GetIndexAffichage()->GetNombre(), 1, 0);
  MettreAJourLibelles();
  ListeParam->GetGrille()->Invalidate();
}

void TQvFicheParametrageVelmo::MettreAJourLibelles() {
  ListeParam->GetLibelleSelection()->SetCaption(TexteSelection());
  QString extraction;
  try {
    extraction = TexteExtraction();
  } catch (const std::exception &) {
    // A row without its wrapper row shows no name rather than stopping the list.
  }
  ListeParam->GetLibelleExtraction()->SetVisible(FTable->GetModeArbre());
  ListeParam->GetLibelleExtraction()->SetCaption(extraction);
}

void TQvFicheParametrageVelmo::TrierSurColonne(const QString &ANomColonne) {
  const int genre = GenreColonneOption(ANomColonne);
  if (genre < 0) return;
  // The rows stay the same: only their order changes.
  FTable->SetColonneTri(genre);
  ListeParam->GetGrille()->Invalidate();
}

void TQvFicheParametrageVelmo::BasculerVue() {
  // With no such button in the list, the view counts as unfolded.
  const bool deploye = !ListeParam->BoutonExiste(bDeploiement) ||
                       ListeParam->GetBoutonInterne(bDeploiement)->EstEnfonce();
  // The mode is switched first, because the column's visibility and the row count that follow are
  // read from the new mode.
  FTable->SetModeArbre(!FTable->GetModeArbre(), deploye);
  // Showing a column again has the list apply its sort once more (TrierSurColonne).
  ListeParam->SetColonneVisible(NomColonneOption(coId), FTable->GetModeArbre());
  Actualiser();
}

// Two ways to change a value: on the default column the option goes back to its default without a
// dialog; on any other column the value entry opens, whichever cell of the row was chosen. Without
// FImmediat the new value stays in the wrapper until the caller validates it, as OuvrirExemple
// does on OK.
void TQvFicheParametrageVelmo::EditerLigne(int32_t ANumero, int AGenreColonne) {
  TypeOption ligne;
  if (!FTable->LireArticle(ANumero, &ligne) || ligne.EstRacine() || !ligne.FWrapper) return;
  if (AGenreColonne == coDefault) {
    if (ligne.FDefault) return;
    FTable->RemettreValeurParDefaut(ANumero);
    if (FImmediat) ligne.FWrapper->Valider();
  } else {
    // The wrapper comes back to this form through SaisirValeur to ask for the value. On false
    // nothing is applied or repainted.
    if (!ligne.FWrapper->EditerOptionNumero(ligne.FIdxWrapper, this)) return;
    if (FImmediat) ligne.FWrapper->Valider();
    // The texts are read again after Valider, so the row shows what the wrapper holds once the
    // value is applied.
    FTable->ActualiserTextes(ANumero);
  }
  ListeParam->GetGrille()->Invalidate();
}

// Without FImmediat this is just a repaint: the values set back wait in the wrappers for the
// caller's decision.
void TQvFicheParametrageVelmo::Appliquer() {
  if (FImmediat)
    for (TOptionsWrapper *w : FWrappers) w->Valider();
  ListeParam->GetGrille()->Invalidate();
}

void TQvFicheParametrageVelmo::ValeurParDefautSelection() {
  // The rows are turned into article numbers before any value changes, so that a change in the row
  // order could not send a later reset to another option. Group rows are not filtered here;
  // SurRequeteSelection keeps them out of the selection.
  std::vector<int32_t> numeros;
  for (uint32_t ligne : ListeParam->GetLignesSelectionnees())
    numeros.push_back(ArticleDeLigne(static_cast<int>(ligne)));
  for (int32_t n : numeros) FTable->RemettreValeurParDefaut(n);
  Appliquer();
}

void TQvFicheParametrageVelmo::ReinitialiserDeployes() {
  // Walks the articles of the whole table, not the selection; those not marked visible keep their
  // value.
  for (int32_t n : FTable->GetNumerosArticles())
    if (FTable->Contenu(n).FVisible) FTable->RemettreValeurParDefaut(n);
  Appliquer();
}

void TQvFicheParametrageVelmo::Sauvegarder() {
  for (TOptionsWrapper *w : FWrappers) {
    // When deferred, no file is touched and the last click wins: saving then deleting leaves the
    // name in FASupprimer alone. A name is thus never in both sets, and the form's creator has to
    // carry them out. Otherwise the file is written at the click, and leaving by "Annuler" does
    // not undo it.
    if (FDiffere) {
      FASupprimer.erase(w->GetNomOptions());
      FASauver.insert(w->GetNomOptions());
    } else {
      w->ToFile();
    }
  }
}

void TQvFicheParametrageVelmo::SupprimerSauvegarde() {
  for (TOptionsWrapper *w : FWrappers) {
    // The mirror of Sauvegarder, with the same rule on the two sets. The list is not refilled, so
    // the rows go on showing the values they had.
    if (FDiffere) {
      FASauver.erase(w->GetNomOptions());
      FASupprimer.insert(w->GetNomOptions());
    } else {
      w->DeleteFile();
    }
  }
}

void TQvFicheParametrageVelmo::OuvrirExemple() {
  // A local is enough: EditerOptionsModal destroys its form before returning, so the form's
  // destructor still finds the wrapper alive. The sample is opened without its own "Exemple"
  // button, which keeps samples from nesting.
  TOptionsWrapperTest exemple;
  exemple.SetNomOptions(QStringLiteral("Test"));
  exemple.Initialiser();
  if (EditerOptionsModal(&exemple, QvFicParametrageVelmo_RS_JeuxDeTests, nullptr, false) == mrOk)
    exemple.Valider();
}

// A data row is a rank in the displayed index, so the answer depends on the current view, sort and
// folding and should not be kept as a row number. With 12 rows shown, 1 to 12 give an article,
// while 0 and 13 give 0.
int32_t TQvFicheParametrageVelmo::ArticleDeLigne(int ALigne) {
  TIndexXi *index = FTable->GetIndexAffichage();
  if (ALigne < 1 || ALigne > index->GetNombre()) return 0;
  return index->NumeroDuRang(ALigne);
}

QString TQvFicheParametrageVelmo::HintArticle(int32_t ANumero) {
  TypeOption ligne;
  return FTable->LireArticle(ANumero, &ligne) ? ligne.FInfos[2] : QString();
}

QString TQvFicheParametrageVelmo::TexteExtraction() {
  if (!FTable->GetModeArbre()) return QString();
  const TListCoord courante = ListeParam->GetGrille()->GetCourante();
  const int32_t n = ArticleDeLigne(courante.Y - ListeParam->GetGrille()->GetFixedRows() + 1);
  if (n == 0) return QString();
  // This can throw when the wrapper row is missing; MettreAJourLibelles catches it, and another
  // caller has to do so too.
  return FTable->WrapperDeLigne(n).FInfos[2];
}

QString TQvFicheParametrageVelmo::TexteSelection() {
  return Format(QvFicParametrageVelmo_RS_Selection, ListeParam->GetNbLignesSelectionnees(),
                FTable->NombreOptions());
}

// Reached from a wrapper during EditerOptionNumero, by way of TSaisiesFiche. A form without skin
// information passes a null skin, and a parent that is not a control becomes a null parent.
bool TQvFicheParametrageVelmo::SaisirValeur(TProprietes::TypeValeurProp &AValeur,
                                            const QString &ATitre, TComponent *AParent,
                                            const QStringList &AListeEnum, int AMinEnum) {
  TQvSkinData *skin = GetQvSkinInformations() ? GetQvSkinInformations()->GetQvSkinData() : nullptr;
  return SaisirValeurProp(skin, AValeur, ATitre, AMinEnum, AListeEnum,
                          dynamic_cast<TControl *>(AParent));
}

TQvFicheParametrageVelmo *CreerFicheParametrage(const QString &ACaption, TQvSkinData *ASkinData,
                                                bool AAvecExemple, bool ADiffere) {
  // Without an Application the form has no owner, and freeing it is then entirely up to the
  // caller.
  auto *fiche =
      new TQvFicheParametrageVelmo(Application ? Application->GetMainForm() : nullptr, ADiffere);
  if (ASkinData) fiche->GetQvSkinInformations()->SetQvSkinData(ASkinData);
  fiche->SetCaption(ACaption);
  fiche->BtnDemo->SetVisible(AAvecExemple);
  return fiche;
}

TModalResult EditerOptionsModal(TOptionsWrapper *AWrapper, const QString &ACaption,
                                TQvSkinData *ASkinData, bool AAvecExemple) {
  // The main form owns this form too, but the unique_ptr frees it on return instead of leaving it
  // until the program ends.
  std::unique_ptr<TQvFicheParametrageVelmo> fiche(
      CreerFicheParametrage(ACaption, ASkinData, AAvecExemple, false));
  fiche->AjouterWrapper(AWrapper);
  // This has to come before ShowModal, since showing the form copies the wrapper's values into the
  // table. Values edited afterwards are not applied here: on mrOk the caller calls Valider.
  AWrapper->FromFile(QString());
  return fiche->ShowModal();
}

TQvFicheParametrageVelmo *OuvrirFicheParametrageNonModale(
    std::vector<std::unique_ptr<TOptionsWrapper>> AWrappers, const QString &ACaption,
    bool AAvecExemple, TQvSkinData *ASkinData) {
  TQvFicheParametrageVelmo *fiche = CreerFicheParametrage(ACaption, ASkinData, AAvecExemple, false);
  // Set before the wrappers are handed over, because the destructor deletes them only under this
  // flag.
  fiche->FImmediat = true;
  for (auto &w : AWrappers) fiche->AjouterWrapper(w.release());
  fiche->BtnAnnuler->SetVisible(false);
  fiche->BtnFermer->SetCaption(QvFicParametrageVelmo_RS_Fermer);
  // With no modal result left, the click acts through OnClick alone, which closes the form.
  fiche->BtnFermer->SetModalResult(mrNone);
  fiche->Show();
  // The pointer is valid only until the user closes the form, which then frees itself.
  return fiche;
}
