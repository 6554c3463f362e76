// The owner's sort criteria as the grid drives them: the permission to sort by a column, a
// criterion applied through the list adapter, the sort menu's place, and the column and row
// events the grid raises through its owner.
#include <algorithm>

#include "controls/boutons/QvStdCtrls.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

bool TQvCustomSkinListe::RelaiAutoriserTri(int AX, int AY, const QString &ANomColonne) {
  bool accepte = true;
  if (SurAutoriserTri) SurAutoriserTri(this, AX, AY, ANomColonne, accepte);
  return accepte;
}

void TQvCustomSkinListe::AfficherMenuTri(TPoint APointEcran) {
  PointMenuTri = APointEcran;
  OuvrirMenuTri(APointEcran);
}

void TQvCustomSkinListe::AppliquerTri(int ACritere, int ANumeroColonne, int ASens) {
  if (ACritere < 1 || ACritere > NombreTris()) return;
  TCurseurTri &curseur = FCriteresTri[static_cast<size_t>(ACritere - 1)];
  curseur.FNumeroColonne = ANumeroColonne;
  curseur.FSensTri = ASens == -1 ? -1 : 1;
  AvantTriLignes();
  if (IInterfaceurListe *adaptateur = FGrille->GetInterfaceurListe()) {
    TypeSensTri sens = adaptateur->GetSensTri();
    (ACritere == 1 ? sens.Sens1 : sens.Sens2) = static_cast<int8_t>(curseur.FSensTri);
    adaptateur->SetSensTri(sens);
    // The store orders its rows again by the directions it was just given.
    if (TActualisationXi actualiser = adaptateur->GetActualisation()) actualiser();
  }
  if (SurTrierColonnes) {
    const bool lesDeux = NombreTris() == 2 && (FCriteresTri[0].FChange || FCriteresTri[1].FChange);
    SurTrierColonnes(this, lesDeux ? std::vector<int>{1, 2} : std::vector<int>{ACritere});
  }
  ApresTriLignes();
  FGrille->Invalidate();
}

void TQvCustomSkinListe::RafraichirCurseursTri() {
  for (int k = 1; k <= NombreTris(); ++k) {
    const TCurseurTri curseur = FCriteresTri[static_cast<size_t>(k - 1)];
    AppliquerTri(k, curseur.FNumeroColonne, curseur.FSensTri);
  }
}

void TQvCustomSkinListe::NotifierColonneDeplacee(int ADe, int AVers) {
  if (OnColumnMoved) OnColumnMoved(this, ADe, AVers);
}

void TQvCustomSkinListe::NotifierLigneDeplacee(int ADe, int AVers) {
  if (OnRowMoved) OnRowMoved(this, ADe, AVers);
}

void TQvCustomSkinListe::NotifierTailleColonne(int ANumero) {
  if (SurTailleColonneChangee) SurTailleColonneChangee(this, ANumero);
}

bool TQvCustomSkinListe::RelaiCalcColWidth(int ACol, int &ALargeur) {
  ALargeur = 0;
  bool accepte = true;
  if (OnCalcColWidth) OnCalcColWidth(this, ACol, ALargeur, accepte);
  return accepte;
}

int TQvCustomSkinListe::LargeurUtile() const {
  const int barre = FBarreVerticale->GetVisible() ? FBarreVerticale->GetWidth() : 0;
  return std::max(0, GetClientWidth() - barre);
}
