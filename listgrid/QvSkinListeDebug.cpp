// The list's debug information: why the title heights are not automatic, its sort criteria and
// its popup menu.
#include "controls/outils/QvPopupMenu.h"
#include "core/parametres/I_InfoDebug.h"
#include "listgrid/QvSkinListe.h"
#include "listgrid/grille/liste/VelmoListe.h"

std::unique_ptr<TypeDicoDebug> TQvSkinListe::GetInfosDebug() {
  auto dico = std::make_unique<TypeDicoDebug>();
  if (!GetGrille()->GetTitresUniformes())
    dico->AppendOrSetValueDbg(dgInfos,
                              QStringLiteral("Calcul automatique des hauteurs titre incompatible"));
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
