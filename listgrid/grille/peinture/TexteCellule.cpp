// The text of every text cell: its margins, one line or several, its vertical placement, and the
// words of the owner's search highlighted where they occur (a text of several lines goes through
// the HTML renderer, which highlights them itself).
#include <utility>
#include <vector>

#include "core/texte/Chaine.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// Trims the text, works out its box and whether it may take several lines from the cell's height,
// then goes one of three ways: the HTML document for highlighted text of more than one line,
// DessinerTexteBorne when there is nothing to mark, or filled boxes under a single line drawn
// whole. Occurrences finds the marks in a folded copy of the text, whose positions serve for the
// original. ARectTexte gets the area of the text on each way out.
constexpr TColor CouleurSurlignage = 0xE6D8AD;

// Leading and trailing blanks and control characters off.
QString RognerTexte(const QString &ATexte) {
  qsizetype debut = 0, fin = ATexte.size();
  while (debut < fin && ATexte[debut].unicode() <= 0x20) ++debut;
  while (fin > debut && ATexte[fin - 1].unicode() <= 0x20) --fin;
  return ATexte.mid(debut, fin - debut);
}

// Half-open ranges of the occurrences of the (already folded) words in the folded text.
std::vector<std::pair<qsizetype, qsizetype>> Occurrences(const QString &ATexte,
                                                         const QStringList &AMots) {
  std::vector<std::pair<qsizetype, qsizetype>> plages;
  const QString plie = SupprimerAccents(ATexte.toLower());
  // Folding that changes the length would put the marks beside the letters.
  if (plie.size() != ATexte.size()) return plages;
  for (const QString &mot : AMots) {
    // An empty word is found at every position and would never move the search on, so the loop
    // below would not end.
    if (mot.isEmpty()) continue;
    // The search resumes after each hit, so marks of one word never overlap: "an" in "banane"
    // gives 1 to 3 and 3 to 5. Those of different words may.
    for (qsizetype i = plie.indexOf(mot); i >= 0; i = plie.indexOf(mot, i + mot.size()))
      plages.emplace_back(i, i + mot.size());
  }
  return plages;
}
}  // namespace

void TPeintreCellules::DessinerTexteCellule(const TRect &ARect, const QString &AText,
                                            TRect &ARectTexte, TVerticalAlignment AVAlign,
                                            TFontStyles AStyle, uint8_t AOptions, TAlignment AAlign,
                                            int AIndent, TListEdTDrawState AEtat) {
  TCanvas *canvas = FGrille.GetCanvasDessin();
  // The style comes before the measures below, since bold letters are wider.
  canvas->GetFont()->SetStyle(AStyle);
  const QString texte = RognerTexte(AText);
  if (texte.isEmpty()) {
    ARectTexte = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
    return;
  }
  const bool surlignage = !FGrille.d_->FMotsRecherche.isEmpty() && !FGrille.d_->FCanevasPeinture;
  const int ligne = canvas->TextHeight(QStringLiteral("0"));
  const int marge = FGrille.GetMargeTexte();
  TRect r = ARect;
  // A line of 16 with margins of 2 needs a height of 20; a lower cell gives up its vertical
  // margins and centres the text, whatever AVAlign asked.
  if (r.Height() >= ligne + 2 * marge) {
    r.Top += marge;
    r.Bottom -= marge;
  } else {
    AVAlign = taVerticalCenter;
  }
  // Left-aligned text takes AIndent in place of the left margin. For the other alignments AIndent
  // matters only as -1, which drops both side margins; DrawTitleExt passes it.
  if (AAlign == taLeftJustify) {
    r.Left += AIndent;
    r.Right -= marge;
  } else if (AIndent != -1) {
    r.Left += marge;
    r.Right -= marge;
  }
  const uint8_t genre = static_cast<uint8_t>(AAlign);
  const int largeur = std::max(0, r.Width());
  const bool uneLigne = r.Height() < 2 * ligne;
  int hauteur = ligne;
  if (!uneLigne) {
    TRect mesure;
    CalculerRectTexte(*canvas, r.Left, r.Top, mesure, AOptions, AStyle, genre, texte, largeur);
    hauteur = mesure.Height();
    // Cut to whole lines so that none shows in half: a height of 50 with lines of 16 gives 48.
    if (hauteur > r.Height() && ligne > 0) hauteur = r.Height() / ligne * ligne;
  }
  const int haut = AVAlign == taAlignBottom      ? r.Bottom - hauteur
                   : AVAlign == taVerticalCenter ? r.Top + (r.Height() - hauteur) / 2
                                                 : r.Top;
  uint8_t options = AOptions;
  if (uneLigne) options |= OptionTexteUneLigne;

  if (surlignage && !uneLigne && hauteur > ligne) {
    const char *alignement = AAlign == taRightJustify ? "right"
                             : AAlign == taCenter     ? "center"
                                                      : "";
    const QString style =
        alignement[0] ? QStringLiteral("text-align: %1;").arg(alignement) : QString();
    // The document is kept from cell to cell, so the font, spacing, colour and words are all set
    // again for each text.
    if (!FGrille.d_->FDocumentHtml) FGrille.d_->FDocumentHtml = std::make_unique<THtmlDocument>();
    FGrille.d_->FDocumentHtml->SetHTMLString(
        QStringLiteral("<div style=\"%1\">%2</div>").arg(style, TexteVersHtmlMultiligneLF(texte)));
    FGrille.d_->FDocumentHtml->SetDefaultFont(canvas->GetFont()->GetName(),
                                              canvas->GetFont()->GetSize(), AStyle);
    FGrille.d_->FDocumentHtml->SetLineSpacing(lsMemo);
    FGrille.d_->FDocumentHtml->SetOverrideFontColor(canvas->GetFont()->GetColor());
    FGrille.d_->FDocumentHtml->SearchWords(FGrille.d_->FMotsRecherche, {});
    const TBrushStyle brosse = canvas->GetBrush()->GetStyle();
    canvas->GetBrush()->SetStyle(bsClear);
    TypeDrawErrors erreurs;
    ARectTexte = FGrille.d_->FDocumentHtml->Draw(
        *canvas, Rect(r.Left, haut, r.Right, haut + hauteur), {doDoNotEraseBkg}, erreurs);
    canvas->GetBrush()->SetStyle(brosse);
    return;
  }
  // Marked text is cut at the cell's edge without an ellipsis, so text with no occurrence is drawn
  // that way as well while a search is on.
  if (surlignage) options = OptionTexteUneLigne | OptionTexteSansEllipse;
  const auto plages = surlignage ? Occurrences(texte, FGrille.d_->FMotsRecherche)
                                 : std::vector<std::pair<qsizetype, qsizetype>>();
  if (plages.empty()) {
    DessinerTexteBorne(*canvas, r.Left, haut, ARectTexte, clNone, options, AStyle, genre, texte,
                       hauteur, largeur);
    return;
  }
  const int largeurTexte = canvas->TextWidth(texte);
  const int debutX = AAlign == taRightJustify ? r.Right - largeurTexte
                     : AAlign == taCenter     ? r.Left + (r.Width() - largeurTexte) / 2
                                              : r.Left;
  const TColor couleurBrosse = canvas->GetBrush()->GetColor();
  // A clear brush has no colour that tells what lies behind the text; the background is then asked
  // of the grid from the cell's state.
  const TColor fond =
      canvas->GetBrush()->GetStyle() == bsClear ? FGrille.CouleurFondCellule(AEtat) : couleurBrosse;
  canvas->GetBrush()->SetStyle(bsSolid);
  // The text is drawn whole, each letter at the advance of the text before it: a sum of letters
  // measured one by one drifts from it (each is rounded, and kerning goes), by a letter or more
  // along a line at 192 DPI.
  const auto remplir = [&](qsizetype ADebut, qsizetype AFin, TColor ACouleur) {
    const int gauche = debutX + (ADebut > 0 ? canvas->TextWidth(texte.left(ADebut)) : 0);
    const int droite = debutX + canvas->TextWidth(texte.left(AFin));
    const TRect boite =
        Rect(std::max(gauche, r.Left), haut, std::min(droite, r.Right), haut + ligne);
    // A mark wholly past the cell's edge comes out with its sides crossed and is skipped.
    if (boite.Right <= boite.Left) return;
    canvas->GetBrush()->SetColor(ACouleur);
    canvas->FillRect(boite);
  };
  // Background first, then the marks, then the letters with a clear brush: any other order would
  // cover the marks or the text.
  remplir(0, texte.size(), fond);
  for (const auto &[debut, fin] : plages) remplir(debut, fin, CouleurSurlignage);
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->TextRect(Rect(r.Left, haut, r.Right, haut + ligne), debutX, haut, texte);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(couleurBrosse);
  ARectTexte = Rect(debutX, haut, debutX + largeurTexte, haut + ligne);
}
