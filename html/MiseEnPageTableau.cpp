// The layout pass of THtmlDocument for tables: cells measured through the block routine, the
// grid's arithmetic, then the caption, the rows, the cells' backgrounds and contents and the
// borders placed from the table's content corner.
#include <algorithm>
#include <climits>

#include "html/MiseEnPageHtml.h"
#include "html/TableauHtml.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// A bottom no measure reaches: measuring sub-passes run without one.
constexpr int SansBas = INT_MAX / 4;

int BordCellule(const THtmlBlock &ACellule, TypeBorder ACote) {
  return ACellule.BorderStyles()[ACote] != psClear ? ACellule.BorderPixels()[ACote] : 0;
}
}  // namespace

TMiseEnPageHtml::TMargesCellule TMiseEnPageHtml::MargesCellule(const THtmlBlock &ACellule) const {
  const int p = RealDPISize(ACellule.FCellPadding);
  return {p + RealSize(BordCellule(ACellule, bLeft)), p + RealSize(BordCellule(ACellule, bRight)),
          p + RealSize(BordCellule(ACellule, bTop)), p + RealSize(BordCellule(ACellule, bBottom))};
}

TMiseEnPageHtml::TContenuCellule TMiseEnPageHtml::DisposerCellule(THtmlBlock &ACellule,
                                                                  const TRect &AInterieur,
                                                                  int AHaut, bool AMesure) {
  const TEtat sauve = FEtat;
  THtmlBlock *const celluleAvant = FCelluleTableau;
  FCelluleTableau = &ACellule;
  FEtat.Gauche = AInterieur.Left;
  FEtat.Droite = std::max(AInterieur.Left + 1, AInterieur.Right);
  FEtat.Bas = AMesure ? SansBas : sauve.Bas;
  FEtat.X = FEtat.MaxX = AInterieur.Left;
  FEtat.Y = AHaut;
  FEtat.HauteurLigne = FEtat.ExtraHaut = FEtat.ExtraBas = 0;
  FEtat.PremierDeLigne = FEtat.SansEspaces = true;
  FEtat.TexteVisible = false;
  FEtat.Lignes = nullptr;
  FEtat.Enregistre = FEtat.Lecture = false;
  FEtat.IndexLigne = 0;
  FEtat.MotsLigne = FEtat.Decalage = 0;
  FEtat.Liste = nullptr;
  FEtat.NumeroItem = FEtat.EspaceMarqueurs = FEtat.NiveauListe = 0;
  FEtat.DernierBloc = nullptr;
  if (AMesure) FEtat.Calcul = FEtat.SousPasse = true;
  const size_t touches = FTouches.size();
  TContenuCellule r;
  try {
    r.Complet = DisposerBloc(ACellule);
  } catch (const EMultiPageException &) {
    FEtat = sauve;
    FCelluleTableau = celluleAvant;
    if (AMesure) OublierMesure(touches);
    throw;
  } catch (const std::exception &) {
    // A cell that cannot be laid out shows what it placed, as an unfinished one.
    r.Complet = false;
  }
  r.Atteinte = std::max(0, FEtat.MaxX - AInterieur.Left);
  r.Hauteur = std::max(0, FEtat.Y - AHaut);
  const int maxX = FEtat.MaxX;
  FEtat = sauve;
  FCelluleTableau = celluleAvant;
  if (AMesure) {
    OublierMesure(touches);
  } else {
    FEtat.MaxX = std::max(FEtat.MaxX, maxX);
  }
  return r;
}

int TMiseEnPageHtml::MesurerTableau(TTableManager &AGrille, const TRect &AContenu, int AEspace) {
  const int place = AGrille.TableSize.cx;
  const uint64_t prises = FPrisesSurLaPlace;
  AGrille.CalculerLargeursDemandees([this](int v) { return RealSize(v); });
  std::fill(AGrille.CellWPaddings.begin(), AGrille.CellWPaddings.end(), 0);

  // The size a cell takes from a measure of its content across ALargeur (its inner width).
  const auto taille = [&](TTableManager::TypeCellSizes &ACase, int ALargeur) {
    THtmlBlock &b = *ACase.Block;
    const TMargesCellule m = MargesCellule(b);
    const TRect interieur(AContenu.Left + m.Gauche, AContenu.Top + m.Haut,
                          AContenu.Left + m.Gauche + ALargeur, AContenu.Top + m.Haut);
    const TContenuCellule c = DisposerCellule(b, interieur, interieur.Top, true);
    ACase.LargeurMesuree = ALargeur;
    ACase.Atteinte = c.Atteinte;
    ACase.Complete = c.Complet;
    ACase.HauteurContenu = c.Hauteur;
    const int propreL = b.FWidth > 0 ? RealSize(b.FWidth) : 0;
    const int propreH = b.FHeight > 0 ? RealSize(b.FHeight) : 0;
    const int droite = RealSize(b.FMargins[bRight] + b.FPaddings[bRight]);
    int cx = std::max(m.Gauche + c.Atteinte + droite + m.Droite, m.Gauche + m.Droite + propreL);
    int cy = m.Haut + c.Hauteur + m.Bas;
    const bool cache = b.FOverflow == oaHidden;
    if (propreL > 0 && propreH > 0 && (cache || (cx <= propreL && cy <= propreH))) {
      cx = propreL;
      cy = b.FVAlign == vaAlignTop ? propreH : std::min(propreH, cy);
    } else if (cache) {
      if (propreL > 0) cx = std::min(cx, propreL);
      if (propreH > 0) cy = std::min(cy, propreH);
    }
    if (!c.Complet) cy = std::max(cy, AGrille.TableSize.cy);
    return TSize{cx, cy};
  };

  // Natural sizes, each cell measured across the whole room (or its own narrower width).
  for (auto &ligne : AGrille.Cells) {
    for (int col = 0; col < AGrille.MaxCols; ++col) {
      TTableManager::TypeCellSizes &s = ligne[size_t(col)];
      if (!s.Block) continue;
      THtmlBlock &b = *s.Block;
      Heriter(b);
      const TMargesCellule m = MargesCellule(b);
      int &pad = AGrille.CellWPaddings[size_t(col)];
      pad = std::max(pad, m.Gauche + m.Droite);
      if (b.FHidden) {
        s.OrigSize = TSize{0, 0};
        s.LargeurMesuree = s.Atteinte = s.HauteurContenu = 0;
        continue;
      }
      int largeur = place;
      if (b.FWidth > 0 && RealSize(b.FWidth) < place) largeur = RealSize(b.FWidth);
      s.OrigSize = taille(s, std::max(1, largeur - m.Gauche - m.Droite));
    }
  }
  AGrille.CalculerLargeursNaturelles(AEspace);
  AGrille.Layout = tlFixed;
  const THtmlBlock &table = *AGrille.Table;
  int demandee = 0;
  if (table.FWidthPerCent > 0)
    demandee =
        static_cast<int>(int64_t(AContenu.Width()) * std::min(table.FWidthPerCent, 100) / 100);
  else if (table.FWidth > 0)
    demandee = RealSize(table.FWidth);
  if (demandee > 0) demandee -= (AGrille.MaxCols + 1) * AEspace;
  AGrille.Ajuster(demandee, AEspace);

  // Heights at the final widths. A cell keeps the lines of its first measure when the final
  // width still holds all it reached and is no wider than that measure: every line breaks
  // where it broke.
  std::vector<int> hauteursLignes(size_t(AGrille.MaxRows), 0);
  for (int r = 0; r < AGrille.MaxRows; ++r) {
    const THtmlBlock &tr = *AGrille.Rows[size_t(r)];
    if (tr.FHeight > 0) hauteursLignes[size_t(r)] = RealSize(tr.FHeight);
    for (TTableManager::TypeCellSizes &s : AGrille.Cells[size_t(r)]) {
      if (!s.Block || s.Block->FHidden) continue;
      const TMargesCellule m = MargesCellule(*s.Block);
      const int interieur = std::max(1, s.FinalSize.cx - m.Gauche - m.Droite);
      int cy = s.OrigSize.cy;
      if (interieur != s.LargeurMesuree &&
          !(s.Complete && s.Atteinte <= interieur && interieur <= s.LargeurMesuree))
        cy = taille(s, interieur).cy;
      if (s.Block->FHeight > 0) cy = std::max(cy, RealSize(s.Block->FHeight));
      s.FinalSize.cy = cy;
    }
  }
  AGrille.CalculerHauteurs(hauteursLignes, AEspace);
  AGrille.Table->FTableLayout = AGrille.Layout;

  // Across a narrower room that still holds the natural widths and each cell's own (a cell
  // spanning columns may take the spacings between them), the table keeps the natural widths
  // (no width asked, nothing to share out) and each cell, measured across the room less its
  // padding, is laid out across a width that still holds all it reached: every line breaks
  // where it broke, unless a placement took the room. A cell cut short took the table's height.
  if (FPrisesSurLaPlace != prises || AGrille.Layout != tlFixed || demandee > 0) return 0;
  int naturelle = AGrille.WidthFinal - (AGrille.MaxCols + 1) * AEspace;
  for (const auto &ligne : AGrille.Cells) {
    for (const TTableManager::TypeCellSizes &s : ligne) {
      if (!s.Block || s.Block->FHidden) continue;
      if (!s.Complete) return 0;
      naturelle = std::max(naturelle, s.OrigSize.cx);
    }
  }
  return naturelle + (AGrille.MaxCols + 1) * AEspace;
}

bool TMiseEnPageHtml::DisposerTableau(THtmlBlock &ATable, const TRect &AContenu) {
  NonRejouable();
  if (!ATable.FTableManager) ATable.FTableManager = std::make_unique<TTableManager>(ATable);
  TTableManager &g = *ATable.FTableManager;
  g.Canvas = FCanvas;
  if (g.MaxCols == 0 || g.MaxRows == 0) return true;
  int bordure = 0;
  if (ATable.HasBorders())
    for (int c = 0; c < 4; ++c) bordure = std::max(bordure, ATable.FBorderPixels[c]);
  const int espace = std::max(1, RealSize(bordure));
  const int place = AContenu.Width() - (g.MaxCols + 1) * espace;
  if (place <= 0) return true;
  if (Bas() - AContenu.Top < GetLineHeight()) return false;
  // Inside a measure, a table's fitting takes the cell's room, or repeats one that may have.
  if (FEtat.SousPasse) PriseSurLaPlace();

  // A measure without bottom repeats the one made at this width earlier in the pass.
  const bool memoire = FEtat.Calcul && Bas() >= SansBas;
  if (memoire) {
    if (const TTableManager::TMemo *m = g.Memo(FPasse, AContenu.Width())) {
      FEtat.Y = AContenu.Top + m->Hauteur;
      FEtat.MaxX = std::max(FEtat.MaxX, AContenu.Left + m->Etendue);
      FEtat.X = FEtat.Gauche;
      FEtat.PremierDeLigne = true;
      return m->Complet;
    }
  }
  g.TableSize = TSize{place, std::max(0, Bas() - AContenu.Top - espace)};
  if ((FEtat.Calcul && !FEtat.SousPasse) || !g.MesureValide(AContenu, FEpoque)) {
    g.RetenirMesure(AContenu, FEpoque, MesurerTableau(g, AContenu, espace));
  }
  const int gauche = AContenu.Left;
  const int droite = gauche + g.WidthFinal;

  // The caption, across the table.
  int haut = AContenu.Top;
  bool complet = true;
  if (g.Caption && !g.Caption->FHidden) {
    const int gaucheAvant = FEtat.Gauche, droiteAvant = FEtat.Droite;
    FEtat.Gauche = FEtat.X = gauche;
    FEtat.Droite = std::max(gauche + 1, droite);
    FEtat.Y = haut;
    FEtat.PremierDeLigne = FEtat.SansEspaces = true;
    complet = DisposerBloc(*g.Caption);
    haut = FEtat.Y;
    FEtat.Gauche = gaucheAvant;
    FEtat.Droite = droiteAvant;
    if (!g.Caption->FRects.empty()) g.CaptionCalcRect = g.Caption->FRects.front();
    SetCurrentContent(ATable);
  }

  // The rows: each placed while it starts above the bottom, the first one that does not end
  // above it cut there and the last.
  const int basTable = haut + g.CacheTops.back() + g.CacheRowHeights.back() + espace;
  if (complet && Peindre() && ATable.FColors[fcsBkg] != clNone) {
    TBrush &b = *FCanvas->GetBrush();
    b.SetStyle(bsSolid);
    b.SetColor(ATable.FColors[fcsBkg]);
    FCanvas->FillRect(TRect(gauche, haut, droite, std::min(basTable, Bas())));
    b.SetStyle(bsClear);
  }
  int bas = haut;
  for (int r = 0; complet && r < g.MaxRows; ++r) {
    const int top = haut + g.CacheTops[size_t(r)];
    const int hauteur = g.CacheRowHeights[size_t(r)];
    bool coupe = false;
    if (top + hauteur > Bas()) {
      complet = false;
      if (top >= Bas()) break;
      coupe = true;
    }
    const TRect rangee(gauche, top, droite, coupe ? Bas() : top + hauteur);
    Ecrire(*g.Rows[size_t(r)]);
    g.Rows[size_t(r)]->FRects = {rangee, rangee};
    if (FEtat.SousPasse) FTouches.push_back(g.Rows[size_t(r)]);
    for (int col = 0; col < g.MaxCols; ++col) {
      TTableManager::TypeCellSizes &s = g.Cells[size_t(r)][size_t(col)];
      if (!s.Block || s.Block->FHidden) continue;
      THtmlBlock &b = *s.Block;
      TRect exterieur(gauche + g.CacheLefts[size_t(col)], top, 0, 0);
      exterieur.Right = exterieur.Left + s.FinalSize.cx;
      exterieur.Bottom = top + g.HauteurCellule(r, s, espace);
      const bool cellCoupee = exterieur.Bottom > Bas();
      if (cellCoupee) {
        exterieur.Bottom = Bas();
        complet = false;
      }
      const TMargesCellule m = MargesCellule(b);
      TRect interieur(exterieur.Left + m.Gauche, exterieur.Top + m.Haut, exterieur.Right - m.Droite,
                      cellCoupee ? exterieur.Bottom : exterieur.Bottom - m.Bas);
      if (Peindre() && interieur.Width() > 0) {
        SetCurrentContent(b);
        if (b.FColors[fcsBkg] != clNone) {
          TBrush &pinceau = *FCanvas->GetBrush();
          pinceau.SetStyle(bsSolid);
          pinceau.SetColor(b.FColors[fcsBkg]);
          FCanvas->FillRect(exterieur);
        }
        // Vertically centred unless the cell says otherwise.
        const int libre =
            std::max(0, g.HauteurCellule(r, s, espace) - m.Haut - m.Bas - s.HauteurContenu);
        const int decalage = b.FVAlign == vaAlignTop      ? 0
                             : b.FVAlign == vaAlignBottom ? libre
                                                          : libre / 2;
        DisposerCellule(b, interieur, interieur.Top + decalage, false);
      }
      Ecrire(b);
      b.FRects = {exterieur, interieur};
      if (FEtat.SousPasse && !Peindre()) FTouches.push_back(&b);
    }
    bas = coupe ? Bas() : top + hauteur + espace;
  }
  if (Peindre()) {
    SetCurrentContent(ATable);
    DessinerBorduresTableau(g, TRect(gauche, haut, droite, bas), espace);
  }
  FEtat.X = FEtat.Gauche;
  FEtat.Y = bas;
  FEtat.PremierDeLigne = true;
  FEtat.SansEspaces = true;
  FEtat.HauteurLigne = 0;
  // A measure reports the width the table asks for, even when it was widened to fill.
  const int largeur = FEtat.Calcul && g.Layout == tlExpanded ? g.WidthOrigine : g.WidthFinal;
  FEtat.MaxX = std::max(FEtat.MaxX, gauche + largeur);
  if (complet) {
    FEtat.Y += FEspacementLignes;
    if (FEtat.Y > Bas()) FEtat.Y = Bas();
  }
  if (memoire) g.Memoriser(FPasse, {AContenu.Width(), FEtat.Y - AContenu.Top, largeur, complet});
  return complet;
}

void TMiseEnPageHtml::DessinerBorduresTableau(TTableManager &AGrille, const TRect &ATable,
                                              int AEspace) {
  TCanvas &c = *FCanvas;
  TBrush &pinceau = *c.GetBrush();
  const TBrushStyle styleAvant = pinceau.GetStyle();
  const TColor couleurAvant = pinceau.GetColor();
  const THtmlBlock &table = *AGrille.Table;
  const int demi = std::max(1, AEspace / 2);
  // One-pixel frames as four filled lines: a raster engine strokes an outline at a far higher
  // cost, and a table frames every cell.
  const auto cadrer = [&c](const TRect &R) {
    if (R.Width() <= 0 || R.Height() <= 0) return;
    c.FillRect(TRect(R.Left, R.Top, R.Right, R.Top + 1));
    c.FillRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    c.FillRect(TRect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1));
    c.FillRect(TRect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1));
  };
  if (table.HasBorders()) {
    pinceau.SetStyle(bsSolid);
    pinceau.SetColor(FDoc.CouleurSelonTheme(table.Rares().FBorderColors[bTop]));
    cadrer(ATable);
    for (int r = 0; r < AGrille.MaxRows; ++r) {
      for (const auto &s : AGrille.Cells[size_t(r)]) {
        if (!s.Block || s.Block->FRects.empty() || s.Block->FHidden) continue;
        const TRect &e = s.Block->FRects.front();
        if (e.Top >= ATable.Bottom) continue;
        TRect cadre = e;
        cadre.Inflate(demi, demi);
        cadrer(cadre);
      }
    }
  }
  // The cells' own borders, around their outer rectangles.
  for (int r = 0; r < AGrille.MaxRows; ++r) {
    for (const auto &s : AGrille.Cells[size_t(r)]) {
      if (!s.Block || s.Block->FRects.empty() || !s.Block->HasBorders() || s.Block->FHidden)
        continue;
      TRect e = s.Block->FRects.front();
      if (e.Top >= ATable.Bottom) continue;
      if (AEspace >= 2 && AEspace % 2 == 0 && s.RowSpan == 1) {
        --e.Right;
        --e.Bottom;
      }
      DessinerBordures(*s.Block, e);
    }
  }
  pinceau.SetColor(couleurAvant);
  pinceau.SetStyle(styleAvant);
}
