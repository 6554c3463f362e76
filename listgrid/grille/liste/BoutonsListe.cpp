/*
 * Lays a small button over each HTML cell listed in FHtmlPeints while the debug option is on, so
 * that a developer can open its source. Every call first removes the buttons of the call before,
 * so switching the option off clears them too. A click either hands the cell's document to
 * OnShowSourceButtonClick or shows the copied source without taking an edit back.
 */
#include "listgrid/grille/liste/BoutonsListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"

#include <algorithm>
#include <utility>

#include "controls/html/QvHTMLMemoDebug.h"
#include "controls/outils/OutilsControles.h"
#include "controls/outils/QvPopupMenu.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"

RESOURCESTRING(QvSkinListe_RS_VoirSourceHtml, u"Voir le source HTML de la cellule");

namespace {
// The bug glyph of the icon font.
constexpr TypeCodeChar GlypheDebugHtml = 0xF188;
// The hosts' click cursor.
constexpr int CurseurBouton = 25;
}  // namespace

// The source is copied but the document only pointed to, so a click can show the text even when
// the document has gone.
THtmlDebugButton::THtmlDebugButton(TVelmoListe *AListe, THtmlDocument *ADocument,
                                   const QString &ASource)
    : TCellButton(AListe, CurseurBouton, false, AListe->GetCanvas(),
                  AListe->GetBitmapHorsEcran()->GetCanvas()),
      FDocument(ADocument),
      FSource(ASource) {}

void TVelmoListePrive::PoserBoutonsDebugHtml() {
  // The documents painted change from one paint to the next: the last paint's buttons go.
  for (const ComPtr<TDrawControl> &b : std::exchange(FBoutonsDebugHtml, {}))
    FGrille.SupprimerControleDessine(b.get());
  if (!OptionsLibrairies().debug) return;
  // Without scaling and with default rows 18 high, the side is min(22, 18) - 2 = 16.
  const int taille =
      std::min(FGrille.MisALEchelle(22), FDefaultRowHeight) - FGrille.MisALEchelle(2);
  for (const TVelmoListe::TDocumentHtmlPeint &p : FHtmlPeints) {
    ComPtr<THtmlDebugButton> b(Creer<THtmlDebugButton>(&FGrille, p.Document, p.Source));
    b->SetPlacement(dckInnerCells);
    b->SetNom(QStringLiteral("DebugHtml"));
    b->SetHint(QvSkinListe_RS_VoirSourceHtml);
    TypeInfoChar glyphe;
    glyphe.CreateBasic(GlypheDebugHtml, clNone, efsNormal, rNormal);
    b->SetCaracteres(glyphe, TypeInfoChar{}, taille, taille);
    THtmlDebugButton *bouton = b.get();
    // The handler is stored in the button itself, so it captures a plain pointer: an owning one
    // would keep the button alive for good.
    b->OnClick = [this, bouton](TDrawControl *, TShiftState) {
      THtmlDocument *d = bouton->GetDocument();
      // Only a cell's own document still painted takes the edit back.
      if (d && d != FDocumentHtml.get() && FDocumentsHtml.Contient(d)) {
        OnShowSourceButtonClick(d);
        return;
      }
      // The callback ignores the edited text. The rectangle is stored back afterwards, so the next
      // opening starts from what this one left.
      TRect rect = FRectEditeurSource;
      EditerSourceHtml(bouton->GetSource(), rect, [](const QString &) {});
      FRectEditeurSource = rect;
    };
    FGrille.Controles().InscrireControle(b.get());
    b->SetBounds(p.Rect.Right - taille, p.Rect.Top, taille, taille);
    b->SetVisible(true);
    FBoutonsDebugHtml.push_back(ComPtr<TDrawControl>(b.get()));
    b->AppliquerCouleurFond();
    b->Dessiner(false, b->GetTailleRef());
  }
}
