// The viewer's pop-up menu of debug commands (shown with the library option "debug") and its
// copy of the selection, and the list of those commands for the debug panels.
#include "controls/html/QvHTMLViewer.h"
#include "controls/outils/OutilsShell.h"
#include "core/systeme/OptionsDynamiques.h"
#include "core/texte/QvPath.h"
#include "drawing/QvDrawingZone.h"
#include "html/QvDrawHTML.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/Menus.h"

// Builds the viewer's pop-up menu, adjusts it before it opens and offers its commands as a list
// that can be run without the menu. Handlers work on the viewer's document, zone and selection.
// AvantMenu must run before the commands that act on a point, because it stores the cursor
// position they later hit-test. The command list runs its entries by clicking the menu items, so
// both routes share one handler.
RESOURCESTRING(QvHTMLViewer_RS_CopySelection, u"Copier la sélection");

namespace {
// TColor holds its bytes as blue, green, red, so 0x000080 is a red of 128, not a blue.
const TColor Marron = static_cast<TColor>(0x000080);
}  // namespace

void TQvCustomHTMLViewer::CreerMenuDebug() {
  FMenu = new TPopupMenu(this);
  SetPopupMenu(FMenu);
  auto ajouter = [this](const QString &ACaption, TNotifyEvent AClic) {
    auto *item = new TMenuItem(FMenu);
    item->SetCaption(ACaption);
    item->OnClick = std::move(AClic);
    FMenu->GetItems()->Add(item);
    return item;
  };
  // The item is taken by reference to its member pointer because the handler is built before
  // ajouter returns the item; the pointer is read only at the click, once it has been assigned.
  auto basculer = [this](TMenuItem *&AItem) {
    return [this, &AItem](TComponent *) {
      AItem->SetChecked(!AItem->GetChecked());
      FZone->Repaint();
    };
  };
  FItemBlocs = ajouter(QStringLiteral("Afficher les contours des blocs"), basculer(FItemBlocs));
  FItemInlines =
      ajouter(QStringLiteral("Afficher les contours des inlines"), basculer(FItemInlines));
  TMenuItem *parents =
      ajouter(QStringLiteral("Afficher les parents"), [this](TComponent *) { AfficherParents(); });
  FItemDebugger = ajouter(QStringLiteral("Voir debugger"), [this](TComponent *) {
    // No document debugger is provided: the item only keeps its check mark.
    FItemDebugger->SetChecked(!FItemDebugger->GetChecked());
    FItemNavigation->SetEnabled(false);
    FItemNavigation->SetChecked(false);
    FZone->AfficherTampon();
  });
  TMenuItem *source = ajouter(QStringLiteral("Voir le source"), [this](TComponent *) {
    if (const TFabriqueSourceHtml &f = FabriqueSourceHtml())
      f(FDocument->HTMLString(), [this](const QString &AHtml) { SetHTMLString(AHtml); });
  });
  TMenuItem *sauver =
      ajouter(QStringLiteral("SaveToFile"), [this](TComponent *) { SauverDansFichier(); });
  TMenuItem *extraire = ajouter(QStringLiteral("Extraire le texte"), [this](TComponent *) {
    THtmlContent *n = nullptr;
    const TFabriqueSourceHtml &f = FabriqueSourceHtml();
    if (f && FDocument->HitTest(FPointMenu.X, FPointMenu.Y, n) && n)
      f(THtmlDocument::GetNodeText(n), TApplicationSourceHtml());
  });
  // With no handler, this item is left out of ListeCommandesDebug.
  FItemNavigation = ajouter(QStringLiteral("Navigation automatique"), TNotifyEvent());
  FItemNavigation->SetEnabled(false);
  TMenuItem *recharger =
      ajouter(QStringLiteral("Recharger"), [this](TComponent *) { AppliquerPoliceEtCouleurs(); });
  ajouter(QStringLiteral("-"), TNotifyEvent());
  FItemCopier = ajouter(LoadResString(QvHTMLViewer_RS_CopySelection),
                        [this](TComponent *) { Clipboard()->SetAsText(TexteSelection()); });
  // The copy item stays out of this list, so it remains available when the debug option is off.
  FItemsDebug = {FItemBlocs, FItemInlines, parents,         FItemDebugger, source,
                 sauver,     extraire,     FItemNavigation, recharger};
}

void TQvCustomHTMLViewer::AvantMenu() {
  if (!FMenu) return;
  const bool debug = OptionsLibrairies().debug;
  for (TMenuItem *item : FItemsDebug) item->SetVisible(debug);
  FItemCopier->SetEnabled(!FSelection.empty());
  FItemCopier->SetVisible(FSelectText);
  // Stored now because the pointer will have moved onto a menu item by the time a command runs.
  FPointMenu = FZone->ScreenToClient(GetCursorPos());
  // Called last, so the host's handler sees the final item states and can override them.
  if (OnBeforePopup) OnBeforePopup(this);
}

std::unique_ptr<TDbgCommandList> TQvCustomHTMLViewer::ListeCommandesDebug() {
  auto liste = std::make_unique<TDbgCommandList>();
  if (!FMenu) return liste;
  TMenuItem *racine = FMenu->GetItems();
  for (int i = 0; i < racine->GetCount(); ++i) {
    TMenuItem *item = racine->GetItems(i);
    if (item->IsLine() || !item->OnClick) continue;
    // The tag is the menu position, counting skipped entries: the copy item is the ninth command
    // but has tag 10, after the navigation item and the separator. The callback keeps a bare
    // pointer to the viewer, so the list must not be run after the viewer is destroyed.
    liste->AddCommand(
        item->GetCaption(),
        [this](const TDbgCommand &ACmd) {
          TMenuItem *r = FMenu->GetItems();
          // The range is checked at run time because the menu may have changed since the list was
          // built.
          if (ACmd.Tag >= 0 && ACmd.Tag < r->GetCount()) r->GetItems(ACmd.Tag)->Click();
        },
        i, nullptr);
  }
  return liste;
}

// Climbs from the node under the stored point to the document, which is excluded, framing the
// nodes and labelling them with their depth, plus their id if they have one.
void TQvCustomHTMLViewer::AfficherParents() {
  THtmlContent *n = nullptr;
  if (!FDocument->HitTest(FPointMenu.X, FPointMenu.Y, n) || !n) return;
  TCanvas &c = *FZone->CanvasDessin();
  int profondeur = 1;
  for (; n && n != FDocument.get(); n = n->GetParent(), ++profondeur) {
    const TRect r = n->ZoneRect();
    c.GetBrush()->SetColor(Marron);
    c.FrameRect(r);
    const QString texte = n->Rares().FId.isEmpty()
                              ? Format(QStringLiteral("%d"), profondeur)
                              : Format(QStringLiteral("%d [%s]"), profondeur, n->Rares().FId);
    const TSize t = c.TextExtent(texte);
    TPoint p;
    // Labels rotate between left, top and right so that nested boxes of similar size don't cover
    // each other's: depths 1 and 4 go left, 2 top, 3 right. For a box at left 10, width 100, a top
    // label 20 wide starts at 50.
    switch ((profondeur - 1) % 3) {
      case 0:
        p = TPoint(r.Left, r.Top + (r.Height() - t.cy) / 2);
        break;
      case 1:
        p = TPoint(r.Left + (r.Width() - t.cx) / 2, r.Top);
        break;
      default:
        p = TPoint(r.Right - t.cx, r.Top + (r.Height() - t.cy) / 2);
        break;
    }
    // The solid brush fills behind the white text, keeping it readable over the document.
    c.GetBrush()->SetStyle(bsSolid);
    c.GetFont()->SetColor(clWhite);
    c.TextOut(p.X, p.Y, texte);
  }
  FZone->AfficherTampon();
}

void TQvCustomHTMLViewer::SauverDansFichier() {
  // The quoted h is literal and nn means minutes, giving for example 14h05 09; this avoids the
  // colon, which Windows forbids in file names.
  const QString nom = Format(QStringLiteral("Html %s - %s.html"), Application->GetName(),
                             FormatDateTime(QStringLiteral("ddd dd mmm hh\"h\"nn ss"), Now()));
  const QString fichier = TPath::DossierTemporaire() + nom;
  // The file just written is a document of ours, opened as such, not a link.
  if (FDocument->SaveToFile(fichier)) ExecuterShell(fichier, QStringLiteral("open"));
}
