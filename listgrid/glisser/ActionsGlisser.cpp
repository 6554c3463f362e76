/*
 * Turns the state of a row drag into a small action code, then turns that code into what the user
 * sees. CalculerCodeAction combines the proposed action, the presence of a target, whether it is
 * the source, and its answer. The wording, icon and cursor functions then read the code's row in
 * one constant table, so the three stay in step. Nothing here keeps state between calls, and a
 * code outside the table gets an empty text, an empty icon and the plain drag cursor.
 */
#include "listgrid/glisser/ActionsGlisser.h"

#include "controls/outils/CurseursProgramme.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/controles/Controls.h"

RESOURCESTRING(QvDragControlVelmo_RS_Suppression, u"Supprimer la sélection");
RESOURCESTRING(QvDragControlVelmo_RS_Deplacement, u"Déplacement");
RESOURCESTRING(QvDragControlVelmo_RS_DeplacementImpossible,
               u"Ce déplacement ne peut pas être effectué");
RESOURCESTRING(QvDragControlVelmo_RS_InsererAuRang, u"Insérer au rang");
RESOURCESTRING(QvDragControlVelmo_RS_InsererAuRangImpossible,
               u"L'insertion à ce rang n'est pas possible");
RESOURCESTRING(QvDragControlVelmo_RS_IntervertirRang, u"Changer de rang");
RESOURCESTRING(QvDragControlVelmo_RS_RangDessous, u"Déplacer en-dessous");
RESOURCESTRING(QvDragControlVelmo_RS_RangDessus, u"Déplacer au-dessus");
RESOURCESTRING(QvDragControlVelmo_RS_IntervertirRangImpossible, u"Ce rang est réservé");
RESOURCESTRING(QvDragControlVelmo_RS_InsererDedans, u"Déposer dedans");
RESOURCESTRING(QvDragControlVelmo_RS_InsererDedansImpossible, u"Impossible d'ajouter ici");
RESOURCESTRING(QvDragControlVelmo_RS_Extraire, u"Retirer");
RESOURCESTRING(QvDragControlVelmo_RS_ExtraireImpossible, u"Impossible de retirer");

namespace {
// Icon-font code points of the hints.
constexpr TypeCodeChar IconeCroix = 0xF00D;
constexpr TypeCodeChar IconeEchanger = 0xF0EC;
constexpr TypeCodeChar IconeInterdit = 0xE945;
constexpr TypeCodeChar IconeInserer = 0xE9EA;
constexpr TypeCodeChar IconeMelanger = 0xF074;
constexpr TypeCodeChar IconeEntrer = 0xF090;
constexpr TypeCodeChar IconeSortir = 0xF08B;

// The table names a colour rather than holding it, because the actual colours come from function
// calls made when the icon is built.
enum TCouleurIcone : uint8_t { ciAucune, ciRouge, ciVerte, ciOrange };

// One row per action code: the row's index is the code, so rows can't be reordered or removed
// without changing CalculerCodeAction too.
struct TLigneCode {
  const TResourceString *Libelle;
  TypeCodeChar Icone;
  TCouleurIcone Couleur;
  int Curseur;
};

// By code; code 6 takes its wording from the drop line.
constexpr TLigneCode TableCodes[CodeActionMax + 1] = {
    {nullptr, 0, ciAucune, crDrag},
    {&QvDragControlVelmo_RS_Suppression, IconeCroix, ciRouge, CurseurSuppression},
    {&QvDragControlVelmo_RS_Deplacement, IconeEchanger, ciAucune, CurseurChangerListe},
    {&QvDragControlVelmo_RS_DeplacementImpossible, IconeInterdit, ciRouge, CurseurActionImpossible},
    {&QvDragControlVelmo_RS_InsererAuRang, IconeInserer, ciAucune, CurseurChangerGroupe},
    {&QvDragControlVelmo_RS_InsererAuRangImpossible, IconeInterdit, ciRouge,
     CurseurActionImpossible},
    {&QvDragControlVelmo_RS_IntervertirRang, IconeMelanger, ciAucune, CurseurChangerOrdre},
    {&QvDragControlVelmo_RS_IntervertirRangImpossible, IconeInterdit, ciRouge,
     CurseurActionImpossible},
    {&QvDragControlVelmo_RS_InsererDedans, IconeEntrer, ciVerte, CurseurInclureDans},
    {&QvDragControlVelmo_RS_InsererDedansImpossible, 0, ciAucune, CurseurActionImpossible},
    {&QvDragControlVelmo_RS_Extraire, IconeSortir, ciOrange, CurseurSuppression},
    {&QvDragControlVelmo_RS_ExtraireImpossible, IconeInterdit, ciRouge, CurseurActionImpossible},
};

// The bounds check for the table: null for anything outside 0 to 11, which each caller has to
// test.
const TLigneCode *LigneCode(int ACode) {
  return ACode >= 0 && ACode <= CodeActionMax ? &TableCodes[ACode] : nullptr;
}
}  // namespace

// For actions that need a target, base is the refusal code and the acceptance is the even code
// just below it: an accepted dlaDeplacement gives 3 - 1 = 2, a refused one 3. A removal returns
// before the target test and ignores AAccepte, so its code 1 does not follow that pairing.
int CalculerCodeAction(TDragAction AAction, bool AAvecCible, bool ASurSource, bool AAccepte) {
  if (AAction == dlaSuppression) return CodeActionSuppression;
  if (!AAvecCible) return CodeActionAucune;
  int base = 0;
  switch (AAction) {
    case dlaChangerPosition:
      // Over the source list the row changes rank (6 or 7); over another target it is inserted at
      // a rank (4 or 5).
      base = ASurSource ? 7 : 5;
      break;
    case dlaDeplacement:
      base = 3;
      break;
    case dlaInsererDedans:
      base = 9;
      break;
    case dlaExtraire:
      base = 11;
      break;
    default:
      // Reached by dlaAucun, which has nothing to announce even over a target.
      return CodeActionAucune;
  }
  return AAccepte ? base - 1 : base;
}

QString LibelleCodeAction(int ACode, TDropLinePosition ALigne) {
  // Each branch returns, so an accepted change of rank never gets its wording from the table;
  // without a drop line it falls back on the general wording.
  if (ACode == 6) {
    switch (ALigne) {
      case dlpBottom:
        return QvDragControlVelmo_RS_RangDessous;
      case dlpTop:
        return QvDragControlVelmo_RS_RangDessus;
      case dlpInside:
        return QString();
      default:
        return QvDragControlVelmo_RS_IntervertirRang;
    }
  }
  const TLigneCode *l = LigneCode(ACode);
  // Code 0 has a row but no wording, and an unknown code has no row; both give an empty text.
  return l && l->Libelle ? QString(*l->Libelle) : QString();
}

// Codes 0 and 9 have no icon and return the descriptor just reset. Code 9 still has a wording, so
// a hint can appear without an icon.
TypeInfoChar IconeCodeAction(int ACode) {
  TypeInfoChar icone;
  icone.Reset();
  const TLigneCode *l = LigneCode(ACode);
  if (!l || l->Icone == 0) return icone;
  // Stays clNone for the rows marked ciAucune, which ask for no signal colour.
  TColor couleur = clNone;
  switch (l->Couleur) {
    case ciRouge:
      couleur = CouleurRouge(false);
      break;
    case ciVerte:
      couleur = CouleurVerte(false);
      break;
    case ciOrange:
      couleur = CouleurOrange(false);
      break;
    case ciAucune:
      break;
  }
  icone.CreateBasic(l->Icone, couleur, efsNormal, rGrand);
  return icone;
}

int CurseurCodeAction(int ACode) {
  const TLigneCode *l = LigneCode(ACode);
  // An unknown code gets the same cursor as code 0.
  return l ? l->Curseur : crDrag;
}
