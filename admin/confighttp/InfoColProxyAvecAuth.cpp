/*
 * Draws a one-column list of proxy names and turns the grid's selection back into names. Drawing
 * and selection both go through GetProxyALaLigne, which takes the fixed rows off a grid row to
 * index FProxies, the names last given to SetTabProxiesAvecInfoAuth. Without a list, no name is
 * drawn and the selection is empty.
 */
#include "admin/confighttp/InfoColProxyAvecAuth.h"

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/skinliste/QvSkinListe.h"

RESOURCESTRING(InfoColProxyAvecAuth_RS_Titre, u"Serveurs proxy avec authentifiants");

namespace {
constexpr int LargeurInitialeProxies = 300;
}  // namespace

TInfoColProxyAvecAuth::TInfoColProxyAvecAuth(TQvSkinListe *AListe)
    : TQvInfoColonneClientGraphique(QStringLiteral("Proxy"),
                                    LoadResString(InfoColProxyAvecAuth_RS_Titre),
                                    LoadResString(InfoColProxyAvecAuth_RS_Titre),
                                    LargeurInitialeProxies, QString(), true, nullptr),
      FListe(AListe) {}

void TInfoColProxyAvecAuth::DessinerCelluleTitre(int, int, TRect &ARect, TListEdTDrawState) {
  const QString titre = LoadResString(InfoColProxyAvecAuth_RS_Titre);
  DessinerTitre(ARect, titre, titre);
}

void TInfoColProxyAvecAuth::DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) {
  TVelmoListe *grille = FListe ? FListe->GetGrille() : nullptr;
  if (!grille) return;
  TRect sortie;
  grille->Peintre().DrawStdCell(ARect, GetProxyALaLigne(ARow), sortie, -1, taVerticalCenter, bsClear, clNone,
                      {}, taLeftJustify, AState);
}

QString TInfoColProxyAvecAuth::GetProxyALaLigne(int ARow) const {
  // With one fixed row, row 1 gives index 0 and the title row gives -1, which the next line
  // answers with an empty name.
  const int indice = ARow - (FListe ? FListe->GetFixedRows() : 0);
  return indice >= 0 && indice < FProxies.size() ? FProxies[indice] : QString();
}

QStringList TInfoColProxyAvecAuth::GetProxiesSelectionnes() const {
  QStringList r;
  if (!FListe) return r;
  // The selection is numbered from 1, hence the inclusive bound.
  for (int i = 1; i <= FListe->GetNbLignesSelectionnees(); ++i) {
    const QString proxy = GetProxyALaLigne(int(FListe->GetLigneSelectionnee(i)));
    if (!proxy.isEmpty()) r << proxy;
  }
  return r;
}
