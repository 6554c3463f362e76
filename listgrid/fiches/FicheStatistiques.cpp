// The statistics form: captions and values in two columns, filled from the statistics source's
// cells and its summary of the numbers.
#include "listgrid/fiches/FicheStatistiques.h"

#include "listgrid/xi/stats/GenStatsObject.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/StdCtrls.h"

RESOURCESTRING(FicheStatistiques_RS_Titre, u"Statistiques");
RESOURCESTRING(FicheStatistiques_RS_Cellules, u"Cellules sélectionnées");
RESOURCESTRING(FicheStatistiques_RS_Nombre, u"Nombres");
RESOURCESTRING(FicheStatistiques_RS_Somme, u"Somme");
RESOURCESTRING(FicheStatistiques_RS_Moyenne, u"Moyenne");
RESOURCESTRING(FicheStatistiques_RS_Minimum, u"Minimum");
RESOURCESTRING(FicheStatistiques_RS_Maximum, u"Maximum");

namespace {
// Shown for a figure that has not been computed, which keeps it distinct from a real zero.
const QString SansChiffre = QStringLiteral("-");
constexpr int HauteurChiffre = 22;
constexpr int MargeChiffres = 8;
constexpr int LargeurLibelleChiffre = 150;
}  // namespace

TFicheStatistiques::TFicheStatistiques(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, FicheStatistiques_RS_Titre) {
  // Indexed by TypeChiffre, so the order here must follow the enum. A figure added to the enum
  // without a caption here would leave a null pointer that the loop dereferences.
  const TResourceString *libelles[scFin] = {
      &FicheStatistiques_RS_Cellules, &FicheStatistiques_RS_Nombre,  &FicheStatistiques_RS_Somme,
      &FicheStatistiques_RS_Moyenne,  &FicheStatistiques_RS_Minimum, &FicheStatistiques_RS_Maximum};
  for (int k = 0; k < scFin; ++k) {
    auto *libelle = new TLabel(this);
    libelle->SetParent(this);
    libelle->SetCaption(LoadResString(*libelles[k]));
    // Row k starts at 8 + k * 22: the mean, k = 3, sits at 74. Its value label has the same top
    // and starts at 8 + 150 = 158.
    libelle->SetBounds(MargeChiffres, MargeChiffres + k * HauteurChiffre, LargeurLibelleChiffre,
                       HauteurChiffre);
    auto *valeur = new TLabel(this);
    valeur->SetParent(this);
    valeur->SetBounds(MargeChiffres + LargeurLibelleChiffre, MargeChiffres + k * HauteurChiffre,
                      120, HauteurChiffre);
    FValeurs[static_cast<size_t>(k)] = valeur;
  }
  SetClientWidth(2 * MargeChiffres + LargeurLibelleChiffre + 120);
  // Six rows of 22 and two margins of 8 give a client height of 148; the width above is 16 + 150 +
  // 120 = 286.
  SetClientHeight(2 * MargeChiffres + scFin * HauteurChiffre);
  // Has to follow the loop, since Vider writes through every pointer of FValeurs.
  Vider();
}

void TFicheStatistiques::Vider() {
  for (TLabel *l : FValeurs) l->SetCaption(SansChiffre);
}

// Returns the text on display, not a number, so it can be "-". AChiffre must be below scFin, which
// is the size of the array.
QString TFicheStatistiques::Valeur(TypeChiffre AChiffre) const {
  return FValeurs[static_cast<size_t>(AChiffre)]->GetCaption();
}

// Starts from dashes so that each early return leaves the figures it did not reach at "-" rather
// than at values from an earlier source state.
void TFicheStatistiques::Afficher(IDataSourceListe *ASource) {
  Vider();
  const ComPtr<IDataAccess> donnees = Supports<IDataAccess>(ASource);
  if (!donnees) return;
  FValeurs[scCellules]->SetCaption(QString::number(donnees->NombreCellules()));
  TSyntheseStats synthese;
  // With no numeric summary the count reads "0" while sum, mean, minimum and maximum keep their
  // dash; the cell count above is already written and stays.
  if (!donnees->ResumerGenre(dwNombre, synthese)) {
    FValeurs[scNombre]->SetCaption(QStringLiteral("0"));
    return;
  }
  // The summary's order: minimum, maximum, sum, mean, count.
  FValeurs[scMinimum]->SetCaption(synthese[0].ToString(iceStat));
  FValeurs[scMaximum]->SetCaption(synthese[1].ToString(iceStat));
  FValeurs[scSomme]->SetCaption(synthese[2].ToString(iceStat));
  FValeurs[scMoyenne]->SetCaption(synthese[3].ToString(iceStat));
  FValeurs[scNombre]->SetCaption(synthese[4].ToString(iceStat));
}

// Application owns the form, so the handler's destructor has to release it explicitly or it would
// live until the program ends.
TGestionFicheStatistiques::TGestionFicheStatistiques(IDataSourceListe *ASource)
    : FFiche(new TFicheStatistiques(Application)), FSource(ASource) {}

TGestionFicheStatistiques::~TGestionFicheStatistiques() {
  // Detached before Hide, otherwise hiding the form would call back into the list about a handler
  // that is already being destroyed.
  FFiche->OnHide = nullptr;
  FFiche->Hide();
  FFiche->Release();
}

void TGestionFicheStatistiques::Reinitialiser() {
  FFiche->Vider();
}

void TGestionFicheStatistiques::Rafraichir() {
  FFiche->Afficher(FSource);
}

ComPtr<IGestionFicheStatistiques> TFabriqueFicheStatistiques::CreerFiche(
    TQvSkinListe *, IDataSourceListe *ASource) {
  return CreerInterface<IGestionFicheStatistiques, TGestionFicheStatistiques>(ASource);
}

void EnregistrerFabriqueFicheStatistiques() {
  ComPtr<IFabriqueFicheStatistiques> &fabrique = FabriqueFicheStatistiques();
  // A factory already in the slot is kept, so calling this twice is harmless and an earlier
  // registration wins.
  if (fabrique) return;
  fabrique = CreerInterface<IFabriqueFicheStatistiques, TFabriqueFicheStatistiques>();
}
