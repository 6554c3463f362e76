// The HTML cells: a text in the HTML subset laid out by the grid's shared document, or a document
// a cell prepared itself; the whole cell or one of its parts shown as selected (the paint's
// context, which the document keeps its replay for), the owner's search words highlighted by the
// renderer; the documents painted kept for the hints; and the height a row needs for an HTML or a
// plain text.
#include <algorithm>

#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/peinture/ProcedurePeinture.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

// Gives the documents still registered the OnDestroy handler they had before Ajouter. The handlers
// installed there capture this, so a document outliving the registry would otherwise call into a
// destroyed object.
TDocumentsHtmlPeints::~TDocumentsHtmlPeints() {
  for (auto &[document, crochet] : crochets_) document->OnDestroy = crochet;
}

// Registers a document once and chains its OnDestroy: the new handler drops the document from the
// registry, then calls the earlier one. Without the early return, a second call would save the
// registry's own handler as the earlier one, and the destructor would put that back.
void TDocumentsHtmlPeints::Ajouter(THtmlDocument *ADocument) {
  if (Contient(ADocument)) return;
  documents_.push_back(ADocument);
  auto precedent = ADocument->OnDestroy;
  crochets_[ADocument] = precedent;
  ADocument->OnDestroy = [this, precedent](THtmlDocument *ASender) {
    // The hook is not given back here, because this handler is the one running and still has to
    // call precedent.
    Retirer(ASender, false);
    if (precedent) precedent(ASender);
  };
}

bool TDocumentsHtmlPeints::Contient(const THtmlDocument *ADocument) const {
  return std::find(documents_.begin(), documents_.end(), ADocument) != documents_.end();
}

// Forgets a document and its saved handler; an unknown document changes nothing. ARendreCrochet
// also puts the earlier OnDestroy back, for a document that lives on after leaving the registry.
void TDocumentsHtmlPeints::Retirer(THtmlDocument *ADocument, bool ARendreCrochet) {
  documents_.erase(std::remove(documents_.begin(), documents_.end(), ADocument), documents_.end());
  if (auto it = crochets_.find(ADocument); it != crochets_.end()) {
    if (ARendreCrochet) ADocument->OnDestroy = it->second;
    crochets_.erase(it);
  }
}

namespace {
// True as soon as one node of the document has a rectangle with some height, which means a layout
// has placed something.
bool APartieDessinee(const THtmlDocument &ADocument) {
  for (const THtmlContent *c : ADocument.FlatChildNodes())
    for (const TRect &r : c->Rects())
      if (r.Height() > 0) return true;
  return false;
}
}  // namespace

// Creates the shared document on first use; the grid's private data owns it. Its text is replaced
// from one cell to the next, so what it holds is good only until the next call that loads it.
THtmlDocument *TPeintreCellules::GetDocumentHtml() {
  if (!FGrille.d_->FDocumentHtml) FGrille.d_->FDocumentHtml = std::make_unique<THtmlDocument>();
  return FGrille.d_->FDocumentHtml.get();
}

// Resets the canvas to the normal font before reading it, so the document's default font doesn't
// depend on the previous cell. The document margin is zero because DessinerHtml and HauteurHtml
// count the grid's own margin.
void TPeintreCellules::PreparerDocumentHtml(THtmlDocument &ADocument) {
  FGrille.PoliceNormale();
  TFont *police = FGrille.GetCanvasDessin()->GetFont();
  ADocument.SetDocMargin(0);
  ADocument.SetDefaultFont(police->GetName(), police->GetSize(), police->GetStyle());
  ADocument.SetLineSpacing(lsTiny);
}

void TPeintreCellules::DrawStdHTML(const TRect &ARect, const QString &AHtml, TRect &ARectSortie,
                                   bool ATransparent, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawStdHTML"));
  if (AHtml.isEmpty()) {
    if (!FGrille.EnExport()) FillStdCell(ARect, AEtat);
    ARectSortie = ARect;
    return;
  }
  THtmlDocument *document = GetDocumentHtml();
  // A document that already holds this text and is ready is not loaded again, which spares the
  // work when the same cell is repainted.
  if (document->HTMLString() != AHtml || !document->DocumentReady()) document->SetHTMLString(AHtml);
  PreparerDocumentHtml(*document);
  DessinerHtml(ARect, document, ARectSortie, ATransparent, 0, nullptr, AEtat);
}

void TPeintreCellules::DrawStdHTMLCache(const TRect &ARect, THtmlDocument *ADocument,
                                        TRect &ARectSortie, bool ATransparent,
                                        THtmlContent *ASurligne, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawStdHTMLCache"));
  if (!ADocument || ADocument->HTMLString().isEmpty()) {
    if (!FGrille.EnExport()) FillStdCell(ARect, AEtat);
    ARectSortie = ARect;
    return;
  }
  DessinerHtml(ARect, ADocument, ARectSortie, ATransparent, 1, ASurligne, AEtat);
  // The shared document is left out, as its content changes with the next cell, and so is a
  // document that has laid out nothing with a height.
  if (ADocument != FGrille.d_->FDocumentHtml.get() &&
      !FGrille.d_->FDocumentsHtml.Contient(ADocument) && APartieDessinee(*ADocument))
    FGrille.d_->FDocumentsHtml.Ajouter(ADocument);
}

void TPeintreCellules::DessinerHtml(const TRect &ARect, THtmlDocument *ADocument,
                                    TRect &ARectSortie, bool ATransparent, int AMode,
                                    THtmlContent *ASurligne, TListEdTDrawState AEtat) {
  TCanvas *canvas = FGrille.GetCanvasDessin();
  if (!ADocument || ADocument->HTMLString().isEmpty()) {
    if (!FGrille.EnExport()) FillStdCell(ARect, AEtat);
    ARectSortie = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
    return;
  }
  THtmlDocument &d = *ADocument;
  // DrawStdHTML has already prepared the shared document; one supplied by a cell gets the grid's
  // font and spacing here.
  if (&d != FGrille.d_->FDocumentHtml.get()) PreparerDocumentHtml(d);
  TListEdTDrawState sansChoix = AEtat;
  sansChoix.Exclude(gdSelected);
  // The override is the unselected font colour, even for a selected cell: the selected look comes
  // from the selections put in the context below.
  d.SetOverrideFontColor(FGrille.CouleurTexteCellule(sansChoix, 0));
  bool choisie = AEtat.Contains(gdSelected);
  // A selected cell shows its whole document selected, or only the part it highlights, on the
  // selected cell's background.
  TContextePeinture contexte;
  if (FGrille.d_->FMotsRecherche.isEmpty()) {
    // Prepares the document again when words are still marked in it while the grid has no search
    // words, or when it isn't ready.
    if (d.WordsSelected() || !d.DocumentReady()) d.PrepareDocument();
    if (choisie && ASurligne) {
      contexte.Selections.push_back({ASurligne, FGrille.CouleurFondCellule(AEtat)});
    } else if (choisie) {
      for (const auto &e : d.ChildNodes()) contexte.Selections.push_back({e.get(), clNone});
    }
  } else {
    // During a search no selection goes into the context. Clearing choisie leads to the last
    // background branch below, which still follows AEtat, so a selected cell keeps its selected
    // background.
    d.SearchWords(FGrille.d_->FMotsRecherche, {});
    choisie = false;
  }
  TFont *police = canvas->GetFont();
  // Mode 2 takes the background from the canvas brush and, further down, draws in ARect without
  // margins. Modes 0 and 1 are treated alike here.
  if (AMode == 2) {
    d.SetDefaultFont(police->GetName(), police->GetSize(), police->GetStyle());
    if (!ATransparent) d.SetColorBack(canvas->GetBrush()->GetColor());
  } else if (ASurligne && choisie) {
    // Only the highlighted part gets the selected background, through the context; the rest of the
    // document keeps the unselected one.
    d.SetColorBack(FGrille.CouleurFondCellule(sansChoix));
  } else {
    d.SetDefaultFont(police->GetName(), police->GetSize(), police->GetStyle());
    d.SetColorBack(ATransparent ? clNone : FGrille.CouleurFondCellule(AEtat));
  }
  TRect r = ARect;
  if (AMode != 2) {
    const int marge = FGrille.GetMargeTexte();
    const int ligne = FGrille.d_->FTailleChiffre.cy;
    r.Left += marge;
    // A cell too low for a line and two margins centres the line instead. With a digit height of
    // 13 and a margin of 3 the limit is 19: a height of 17 starts the text 2 pixels down, a height
    // of 20 starts it 3 down.
    if (ARect.Height() < ligne + 2 * marge)
      r.Top = ARect.Top + (ARect.Height() - ligne) / 2;
    else
      r.Top += marge;
  }
  TypeDrawErrors erreurs;
  // While exporting, nothing is drawn on the cell's canvas: the layout runs on the off-screen
  // bitmap, which needs the same font to give the same sizes. The output rectangle comes back
  // empty.
  if (FGrille.EnExport()) {
    TCanvas *mesure = FGrille.d_->FBitmapHorsEcran->GetCanvas();
    mesure->GetFont()->Assign(*police);
    if (FGrille.EnCalculTaille()) {
      const TRect zone =
          d.Draw(*mesure, r, {doCalcSize, doForceFontSize, doCompactMode}, erreurs, contexte);
      FGrille.d_->FCanevasExport->UpdateRect(zone);
    } else if (FGrille.EnCalculInfoCellule()) {
      // This pass records the HTML source itself and needs no layout.
      FGrille.d_->FCanevasExport->AjouterHtml(d.HTMLString());
    } else {
      d.Draw(*mesure, Rect(0, 0, 65535, 65535), {doCalcSize, doForceFontSize, doCompactMode},
             erreurs);
    }
    ARectSortie = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
    return;
  }
  TypeDrawOptions options{doForceFontSize, doCompactMode};
  if (ATransparent) options.Include(doDoNotEraseBkg);
  ARectSortie = d.Draw(*canvas, r, options, erreurs, contexte);
  // The text is stored beside the pointer because the shared document may hold another cell's text
  // by the time the list is read.
  if (FGrille.d_->FEnPeinture) FGrille.d_->FHtmlPeints.push_back({&d, ARectSortie, d.HTMLString()});
}

// Adds one margin to a height under two digit heights, and two from there on. With a digit height
// of 13 and a margin of 3, 25 becomes 28 and 26 becomes 32.
int TPeintreCellules::AjouterMargesHauteur(int AHauteur) const {
  const int marge = FGrille.GetMargeTexte();
  return AHauteur + (AHauteur < 2 * FGrille.d_->FTailleChiffre.cy ? marge : 2 * marge);
}

// Lays the text out in the shared document at the cell's width less two margins, with a
// practically unlimited height. AHauteur is set in every case and is at least the default row
// height; the result is false when the layout reported errors or a node isn't fully visible.
bool TPeintreCellules::HauteurHtml(int ALargeur, const QString &AHtml, int &AHauteur) {
  THtmlDocument *document = GetDocumentHtml();
  document->SetHTMLString(AHtml);
  PreparerDocumentHtml(*document);
  TypeDrawErrors erreurs;
  TCanvas *canvas = FGrille.d_->FBitmapHorsEcran->GetCanvas();
  const TRect zone = document->Draw(
      *canvas, Rect(0, 0, std::max(0, ALargeur - 2 * FGrille.GetMargeTexte()), 65535),
      {doCalcSize, doForceFontSize, doCompactMode}, erreurs);
  AHauteur = std::max(AjouterMargesHauteur(zone.Height()), FGrille.d_->FDefaultRowHeight);
  if (!erreurs.Empty()) return false;
  for (const THtmlContent *c : document->FlatChildNodes())
    if (!c->FullyVisible()) return false;
  return true;
}

// The digit must be measured first, since AjouterMargesHauteur compares against its height. The
// fit result of HauteurHtml is dropped.
int TPeintreCellules::HauteurHtmlMesuree(int ALargeur, const QString &AHtml) {
  FGrille.MesurerChiffre();
  int hauteur = 0;
  HauteurHtml(ALargeur, AHtml, hauteur);
  return hauteur;
}

// Plain-text counterpart of HauteurHtmlMesuree: it resets the zoom and measures the digit before
// the text, then applies the same margins and minimum. The width given to the text is at least 1,
// even in a column narrower than its margins.
int TPeintreCellules::HauteurTexte(int ALargeur, const QString &ATexte) {
  FGrille.ReinitialiserZoom(false);
  FGrille.MesurerChiffre();
  TCanvas *canvas = FGrille.GetCanvasDessin();
  TRect mesure;
  CalculerRectTexte(*canvas, 0, 0, mesure, OptionTexteSansEllipse, canvas->GetFont()->GetStyle(), 0,
                    ATexte, std::max(1, ALargeur - 2 * FGrille.GetMargeTexte()));
  return std::max(AjouterMargesHauteur(mesure.Height()), FGrille.d_->FDefaultRowHeight);
}
