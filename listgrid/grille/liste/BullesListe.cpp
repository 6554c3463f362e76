// The grid's hints: what the painters recorded under the mouse, a link of an HTML cell, a
// group-row button or the owner's answer, formatted as HTML in the grid's font size, and, for
// the developer, the painting procedures of the cell and a table describing it.
#include <algorithm>

#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/graphique/Canvas.h"

RESOURCESTRING(QvSkinListe_RS_BrowseCtrlClick,
               u"Maintenir la touche ctrl enfoncée, et cliquer pour naviguer");

namespace {

// Closes the recording pass and puts the trace flag back, also when a painter raises.
class TFinEnregistrement {
 public:
  TFinEnregistrement(TVelmoListe &AGrille, bool ATrace) : grille_(AGrille), trace_(ATrace) {}
  ~TFinEnregistrement() {
    grille_.FermerExport();
    // The flag is static, hence common to all grids: the saved value goes back rather than false,
    // since tracing may have been on before the pass.
    TVelmoListe::TracePeinture = trace_;
  }
  // A copy would close the same export a second time.
  TFinEnregistrement(const TFinEnregistrement &) = delete;
  TFinEnregistrement &operator=(const TFinEnregistrement &) = delete;

 private:
  TVelmoListe &grille_;
  bool trace_;
};

}  // namespace

// A recording pass runs the painter without showing anything, so the zones it meets must not join
// those of the visible paint.
void TVelmoListe::AjouterZoneHint(const QString &ATexte, const TRect &ARect, bool APicto) {
  if (EnExport() || ATexte.isEmpty()) return;
  FBullesDessinees.push_back(TypeDrawHint::CreateHint(ATexte, ARect, APicto));
}

// Without a code or a glyph string there is no picture to point at, so its hint is dropped even if
// it has a text.
void TVelmoListe::AjouterHintCaractere(const TypeInfoChar &AChar, const TRect &ARect) {
  if (AChar.FCodeChar == 0 && AChar.FGlyvonString.isEmpty()) return;
  AjouterZoneHint(AChar.HintCommentaire, ARect, true);
}

void TVelmoListe::AjouterHintForme(const TShapeInfos &AForme, const TRect &ARect) {
  if (!AForme.Initialized()) return;
  AjouterZoneHint(AForme.FHint, ARect, true);
}

// Zones are searched from the last recorded to the first, so the latest one wins among equals.
// With a text A, a picture B and a text C recorded in that order under the point, the answer is B;
// without B it is C. ATexte comes back empty when nothing is hit.
bool TVelmoListe::HintZoneDessin(TPoint APoint, QString &ATexte) const {
  ATexte.clear();
  const TypeDrawHint *texte = nullptr;
  for (auto it = FBullesDessinees.rbegin(); it != FBullesDessinees.rend(); ++it) {
    if (!PtInRect(it->FRect, APoint)) continue;
    // A picture is smaller than the text zone it sits in: it wins over it.
    if (it->FPicto) {
      ATexte = it->FTexte;
      return true;
    }
    if (!texte) texte = &*it;
  }
  if (texte) ATexte = texte->FTexte;
  return texte != nullptr;
}

// ASortie is cleared before AHtml is read, so the two must not be the same string. Blank HTML
// gives an empty result, without even a marker.
void TVelmoListe::FormaterHintHtmlBrut(const QString &AHtml, const std::array<TColor, 3> &ACouleurs,
                                       QString &ASortie, int AMarqueur, TFontStyles AStyle) {
  ASortie.clear();
  if (AHtml.trimmed().isEmpty()) return;
  QString style;
  if (!AStyle.Empty()) style = StyleFonteVersCss(AStyle);
  style += CouleursVersCss(ACouleurs);
  const QString attribut = QStringLiteral("style=\"%1 font-size: %2pt;\" overrideftsize")
                               .arg(style)
                               .arg(GetFont()->GetSize());
  // Both values go in through a single arg call, which Qt replaces in one pass: a %1 or %2 inside
  // the cell's HTML stays as it is, where chained calls could take it for a place to fill.
  ASortie = AjouterMarqueurHtml(QStringLiteral("<div %1>%2</div>").arg(attribut, AHtml), AMarqueur);
}

// The trimmed copy is taken before ASortie is touched, so a caller may pass the same string for
// both.
void TVelmoListe::FormaterHintHtml(const QString &ATexte, const std::array<TColor, 3> &ACouleurs,
                                   QString &ASortie, TFontStyles AStyle) {
  const QString t = ATexte.trimmed();
  if (t.isEmpty()) {
    ASortie.clear();
    return;
  }
  // Text that is already HTML has its marker taken off, then put back outside the new div with the
  // same number. Plain text is converted first and gets marker 0.
  if (EstTexteHtml(t)) {
    int marqueur = 0;
    const QString html = EnleverMarqueurHtml(t, 0, marqueur);
    FormaterHintHtmlBrut(html, ACouleurs, ASortie, marqueur, AStyle);
  } else {
    FormaterHintHtmlBrut(TexteVersHtmlMultiligne(t), ACouleurs, ASortie, 0, AStyle);
  }
}

// Sources are tried in order and the first text found stops the search: HTML document, painted
// zones, group button, owner. The developer's parts are then added to whatever was found. During a
// drag AInfo is left untouched.
void TVelmoListePrive::HintAuPoint(THintInfo &AInfo) {
  if (FGlisserDemarre) return;
  const TPoint p = AInfo.CursorPos;
  QString hint;
  // A link or a titled part of an HTML cell; only the first document under the point counts.
  for (THtmlDocument *d : FDocumentsHtml.Documents()) {
    THtmlContent *touche = nullptr;
    if (!d->HitTest(p.X, p.Y, touche) || !touche) continue;
    // The climb starts at the part touched, so the nearest title wins over those of its ancestors.
    for (THtmlContent *c = touche; c; c = c->GetParent()) {
      if (c->Title().isEmpty()) continue;
      hint = c->Title();
      break;
    }
    // A link's address replaces a title found just above.
    if (THtmlContent *a = THtmlDocument::GetAHrefParent(touche); a && !a->URL().isEmpty()) {
      TColorsArray couleurs;
      DefinirCouleurUnique(couleurs, fcsFont, CouleurLienHtml);
      hint = AjouterMarqueurHtml(
          TexteVersSpanHtml(EncoderTexteHtml(a->URL()), TFontStyles{fsUnderline}, couleurs) +
              QStringLiteral("<br />") +
              QStringLiteral("<i>%1</i>")
                  .arg(EncoderTexteHtml(LoadResString(QvSkinListe_RS_BrowseCtrlClick))),
          0);
    }
    break;
  }
  if (hint.isEmpty()) FGrille.HintZoneDessin(p, hint);
  const TListCoord cellule = FGrille.MouseCoord(p.X, p.Y);
  if (hint.isEmpty() && FListe && cellule.X >= 0 && cellule.Y >= FFixedRows) {
    TypeInfoCumul cumul;
    uint32_t article = 0;
    if (FListe->OnBoutonCumulHint && FGrille.InfosCumulLigne(cellule.Y, cumul) &&
        cumul.FLevel != cumul.FLevelMax) {
      TypeBoutonCumul genre{};
      if (FGrille.Peintre().BoutonEnX(cumul, p.X, genre) >= 0 &&
          FGrille.RecordLigne(cellule.Y, article, false)) {
        // Over a group button the owner's answer is final, even empty: the return skips the other
        // sources, the developer's parts and the reshow delay.
        FListe->OnBoutonCumulHint(FListe, article, int(genre), hint);
        AInfo.HintStr = hint;
        return;
      }
    }
    // The owner is not asked while the mouse state is 1 to 4. SurAccederHint is the fallback,
    // called only when DonnerHintCellule declined and left the text empty.
    const bool donne = hint.isEmpty() && (FEtatSouris < 1 || FEtatSouris > 4) &&
                       FListe->DonnerHintCellule(cellule.X, cellule.Y, hint);
    if (!donne && hint.isEmpty() && (FEtatSouris < 1 || FEtatSouris > 4) &&
        FListe->SurAccederHint) {
      int largeur = 0;
      TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(cellule.X);
      // The owner counts data rows from 1: with 2 fixed rows, grid row 5 is passed as 5 - 2 + 1 =
      // 4.
      hint = FListe->SurAccederHint(FListe, cellule.X, cellule.Y - FFixedRows + 1,
                                    col ? col->Nom : QString(), largeur);
    }
  }
  // Titles: the owner's hint (its auto-size hint, its titles' hints).
  if (hint.isEmpty() && FListe && cellule.X >= 0 && cellule.Y >= 0 && cellule.Y < FFixedRows)
    FListe->DonnerHintCellule(cellule.X, cellule.Y, hint);
  if (FGrille.TracePeinture && EnregistrerProceduresCellule(cellule)) {
    QString html = QStringLiteral("<b><u>Liste des proc peinture</b></u><ol>");
    for (const QString &nom : FGrille.GetTraceProcedures())
      html += QStringLiteral("<li>%1</li>").arg(EncoderTexteHtml(nom));
    html += QStringLiteral("</ol>");
    int n = 0;
    // The earlier hint is brought to bare HTML before the list is appended: its marker goes, so
    // that only one stands in front of the whole, and plain text is encoded so that its special
    // characters show as typed.
    const QString avant = EstTexteHtml(hint)
                              ? EnleverMarqueurHtml(hint, 0, n) + QStringLiteral("<br/>")
                              : QStringLiteral("<p>%1</p>").arg(EncoderTexteHtml(hint));
    hint = AjouterMarqueurHtml(avant + html, 0);
  }
  if (FGrille.TracePeinture || (FListe && FListe->TableDebugHint))
    FGrille.TableDebugCellule(hint, p.X, p.Y, hint);
  AInfo.HintStr = hint;
  // A delay of 400 ms makes the hint be asked for again while it shows, so the text follows the
  // mouse from cell to cell.
  AInfo.ReshowTimeout = hint.isEmpty() ? 0 : 400;
}

// Paints one cell into an export just to collect the names of the procedures run. False means the
// cell is outside the grid, its column is not displayed, or nothing was traced.
bool TVelmoListePrive::EnregistrerProceduresCellule(TListCoord ACellule) {
  FTraceProcedures.clear();
  if (ACellule.X < 0 || ACellule.X >= FColCount || ACellule.Y < 0 || ACellule.Y >= FRowCount ||
      !FGrille.Colonnes().ColonneAffichee(ACellule.X))
    return false;
  TInfosDessin infos;
  FGrille.CalculerInfosDessinXY(infos, 1 << 20, 1 << 20);
  if (FListe && FListe->SurAccederAuPremier) FListe->SurAccederAuPremier(FListe, ACellule);
  const bool trace = FGrille.TracePeinture;
  FGrille.TracePeinture = true;
  FGrille.OuvrirExport(meInfosCell);
  // Built only once the export is open, with the flag's value read before it was forced on. It
  // acts after the return value is computed, and also if the painter raises.
  const TFinEnregistrement fin(FGrille, trace);
  const TRect r = FGrille.CellRect(ACellule.X, ACellule.Y, false);
  TypeInfosCell cellule;
  FTraceProfondeur = 0;
  // The cell description filled here is thrown away; only the trace matters.
  FGrille.Peintre().PeindreCellule(infos, ACellule.X, cellule, {}, r, ACellule.Y);
  return !FTraceProcedures.isEmpty();
}
