// The list's debug information: its colour set and the grid's entries, why the title heights are
// not automatic, its fixed bottom rows and right columns, its sort criteria and its popup menu.
#include "controls/outils/QvPopupMenu.h"
#include "core/parametres/I_InfoDebug.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

std::unique_ptr<TypeDicoDebug> TQvSkinListe::GetInfosDebug() {
  auto dico = std::make_unique<TypeDicoDebug>();
  // The skinned surface's entry, then the grid's: the inspector shows the list as one control.
  dico->AppendOrSetValueDbg(
      dgInfos,
      QStringLiteral("<div>JeuCouleur: %1</div>").arg(GetGrille()->GetJeuxCouleurs().Nom()));
  std::unique_ptr<TypeDicoDebug> grille = GetGrille()->GetInfosDebug();
  dico->MergeAndFreeDico(grille);
  if (!GetGrille()->GetTitresUniformes())
    dico->AppendOrSetValueDbg(dgInfos,
                              QStringLiteral("Calcul automatique des hauteurs titre incompatible"));
  if (!FixedBottomRows.empty())
    dico->AppendOrSetValueDbg(
        dgInfos, QStringLiteral("<div>%1 FixedBottomRows</div>").arg(FixedBottomRows.size()));
  if (!FixedRightCols.empty()) {
    QString t = QStringLiteral(
        "<table border=\"1\"><tr><th>Rang</th><th>Nom</th><th>Titre</th><th>Largeur</th>"
        "<th>Rect</th></tr>");
    for (size_t i = 0; i < FixedRightCols.size(); ++i) {
      const TAbstractInfoColonne *col = FixedRightCols[i].FInfoColonne;
      t += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
               .arg(int(i) + 1)
               .arg(col ? col->Nom.toHtmlEscaped() : QString())
               .arg(col ? col->TitreLong.toHtmlEscaped() : QString())
               .arg(GetLargeurFixedRightCol(int(i)))
               .arg(col ? RectangleEnChaine(col->GetDisplayRect().VersQt()) : QString());
    }
    dico->AppendOrSetValueDbg(dgInfosColonnes, t + QStringLiteral("</table>"));
  }
  dico->AppendOrSetValueDbg(dgInfos, QStringLiteral("NombreTris: %1").arg(NombreTris()));
  for (int k = 1; k <= NombreTris(); ++k)
    dico->AppendOrSetValueDbg(dgInfos,
                              QStringLiteral("- Tri%1 : %2").arg(k).arg(GetNomColonneTri(k)));
  // The menu as the user would see it: its preparation runs first.
  TPopupMenu *menu = TQvCustomSkinListe::GetPopupMenu();
  if (!menu) menu = GetPopupMenu();
  if (auto *qv = dynamic_cast<TQvPopupMenu *>(menu); qv && qv->OnInitBeforePopup)
    qv->OnInitBeforePopup(qv);
  else if (menu->OnPopup)
    menu->OnPopup(menu);
  const QString html = MenuPopupEnHtml(menu);
  if (!html.isEmpty()) dico->AppendOrSetValueDbg(dgInfosMenu, html);
  return dico;
}
