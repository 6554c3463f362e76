// The list as lines of text: the title lines, the copied rows (all, the selection or one group
// level) with each cell's text from its description or from what its painting recorded, then the
// owner's totals and right columns. The clipboard gets the lines with their message. The format
// is what spreadsheets paste: fields joined by the separator, no quoting, copied as they are.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <QScopedValueRollback>

#include "drawing/QvPNGImage.h"
#include "listgrid/grille/colonnes/EcritureTexteColonne.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/grille/liste/PasseExport.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/types/cellules/AjoutTexteCellule.h"
#include "listgrid/types/cellules/ReinitialisationCellule.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/base/TamponTexte.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Graphique.h"

namespace {
constexpr int GlypheSelectionLignes = 0xF039;
constexpr int GlypheSelectionCellules = 0xF00A;
constexpr int GlypheListe = 0xE946;
constexpr int GlypheNiveau = 0xF039;

// The hourglass and the export pass last as long as the copy, whatever happens in it.
class TCopieEnCours {
 public:
  explicit TCopieEnCours(TVelmoListe &AGrille) : grille_(AGrille), curseur_(Screen().GetCursor()) {
    Screen().SetCursor(crHourGlass);
    grille_.OuvrirExport(meCSV);
  }
  ~TCopieEnCours() {
    grille_.FermerExport();
    Screen().SetCursor(curseur_);
  }
  TCopieEnCours(const TCopieEnCours &) = delete;
  TCopieEnCours &operator=(const TCopieEnCours &) = delete;

 private:
  TVelmoListe &grille_;
  int curseur_;
};

// The fields of one copied row joined as they come at the end of ALigne, as the list of the
// fields joined by the separator would be, without a list per row. Separators, numbers, dates
// and texts are gathered first and reach the line together (Terminer, at the row's end).
class TLigneChamps {
 public:
  TLigneChamps(QChar ASeparateur, QString &ALigne) : sep_(ASeparateur.unicode()), tampon_(ALigne) {}
  void Ajouter(const QString &AChamp) {
    if (nombre_++ > 0) tampon_.Ajouter(sep_);
    tampon_.Ajouter(AChamp);
  }
  // A described cell's text.
  void Ajouter(TAjoutTextesCellules &AEcriture, TypeInfosCell &ACellule) {
    if (nombre_++ > 0) tampon_.Ajouter(sep_);
    AEcriture.Ajouter(ACellule, iceCsv, tampon_);
  }
  // A field AEcrire appends itself, answering whether it wrote: nothing of a field it declines
  // stays, its separator included.
  template <class FEcrire>
  bool Ecrire(const FEcrire &AEcrire) {
    QString &ligne = tampon_.Cible();
    const qsizetype avant = ligne.size();
    if (nombre_ > 0) ligne += QChar(sep_);
    if (!AEcrire(ligne)) {
      ligne.truncate(avant);
      return false;
    }
    ++nombre_;
    return true;
  }
  // The row's end, ATerminaison after it (the clipboard's line break), all in the line.
  void Terminer(QStringView ATerminaison = {}) {
    tampon_.Ajouter(ATerminaison);
    tampon_.Vider();
  }

 private:
  char16_t sep_;
  TTamponTexte tampon_;
  int nombre_ = 0;
};

// The rows written before the text is given its room: enough to measure a row.
constexpr int LignesAvantReserve = 64;
// No more room than this is asked ahead (in characters): past it the text grows as it goes.
constexpr qsizetype ReserveMaximale = qsizetype(1) << 25;

// ATexte given room for ARestantes more rows as long as the AEcrites written in ATaille
// characters, one eighth more, within ReserveMaximale.
void ReserverTexteCopie(QString &ATexte, qsizetype ATaille, int AEcrites, int ARestantes) {
  if (AEcrites <= 0 || ARestantes <= 0) return;
  const qsizetype parLigne = ATaille / AEcrites + 1;
  const qsizetype prevu =
      std::min(ReserveMaximale, parLigne * ARestantes + parLigne * ARestantes / 8);
  ATexte.reserve(ATexte.size() + prevu);
}

void NoterSansTexte(QStringList *AColonnes, const QString &ANom) {
  if (AColonnes && !AColonnes->contains(ANom)) AColonnes->append(ANom);
}
}  // namespace

QString TVelmoListe::ExporterCellule(int ACol, int ARow, QStringList *AColonnesSansTexte,
                                     const TSurAccederHintEvent &ATexteCellule,
                                     IFournisseurTexteRemplacementImage *AConvertisseur) {
  TAbstractInfoColonne *col = ColonneAffichee(ACol);
  if (!col) return {};
  TPasseExportCellule passe(*this, meCSV);
  const int h = HauteurLigne(ARow) > 0 ? HauteurLigne(ARow) : FDefaultRowHeight;
  const TRect cellule = Rect(0, 0, LargeurColonne(ACol), h);
  PreparerCelluleExport(cellule);
  DrawCell(ACol, ARow, cellule, TListEdTDrawState{});
  QString texte = GetTexteExport();
  TGraphic *image = GetImageExport();
  if (!texte.isEmpty() || !image) return texte;
  if (ARow < FFixedRows) {
    texte = AConvertisseur
                ? AConvertisseur->GetTexteRemplacement(dynamic_cast<TQvPngImage *>(image))
                : col->HintCelluleTitre();
  } else {
    if (ATexteCellule) {
      int largeurSup = 0;
      texte = ATexteCellule(FListe, ACol + 1, ARow - FFixedRows + 1, col->Nom, largeurSup);
    }
    if (texte.isEmpty() && AConvertisseur)
      texte = AConvertisseur->GetTexteRemplacement(dynamic_cast<TQvPngImage *>(image));
  }
  if (texte.isEmpty()) NoterSansTexte(AColonnesSansTexte, col->Nom);
  return texte;
}

QString TVelmoListe::TexteCelluleHtml(TypeInfosCell &ACell) {
  TPasseExportCellule passe(*this, meCSV);
  const TRect zone = Rect(0, 0, std::max(1, GetClientWidth()), std::max(1, GetClientHeight()));
  PreparerCelluleExport(zone);
  TRect sortie;
  if (ACell.FHtmlDoc)
    DrawStdHTMLCache(zone, ACell.FHtmlDoc, sortie, true, nullptr, TListEdTDrawState{});
  else
    DrawStdHTML(zone, ACell.FTexte, sortie, true, TListEdTDrawState{});
  return GetTexteExport();
}

QStringList TVelmoListe::CopierTexteListe(QChar ASeparateur, TQvCustomSkinListe *AListe,
                                          bool APressePapiers, bool ASelectionSeule, int ANiveau,
                                          QStringList *AColonnesSansTexte,
                                          const TSurAccederHintEvent &ATexteCellule,
                                          IFournisseurTexteRemplacementImage *AConvertisseur) {
  QStringList lignes;
  const int nbColonnes = FColonnesAffichees->Count();
  if (nbColonnes != FColCount) return lignes;
  const bool avecCreation = FEdTOptions.Contains(AvecCreation);
  const int nbTitres = std::max(0, FFixedRows - (avecCreation ? 1 : 0));
  const QString sep(ASeparateur);
  auto exporter = [&](int c, int r) {
    return ExporterCellule(c, r, AColonnesSansTexte, ATexteCellule, AConvertisseur);
  };
  TCopieEnCours copie(*this);

  // Title lines.
  if (!AvecGroupesColonnes()) {
    for (int r = 0; r < nbTitres; ++r) {
      QStringList champs;
      for (int c = 0; c < nbColonnes; ++c) {
        TAbstractInfoColonne *col = ColonneAffichee(c);
        champs.append(!col->TitreLong.isEmpty()    ? col->TitreLong
                      : !col->TitreCourt.isEmpty() ? col->TitreCourt
                                                   : exporter(c, r));
      }
      lignes.append(champs.join(sep));
    }
  } else if (nbTitres > 0) {
    for (int r = 0; r < nbTitres - 1; ++r) {
      QStringList champs;
      for (int c = 0; c < nbColonnes;) {
        TAbstractInfoColonne *col = ColonneAffichee(c);
        TGroupeColonne groupe;
        if (!ChercherGroupeParNom(col->Nom, groupe, r)) {
          champs.append(col->TitreLong);
          ++c;
          continue;
        }
        champs.append(groupe.Titre);
        ++c;
        while (c < nbColonnes && groupe.NomsColonnes.Contains(ColonneAffichee(c)->Nom)) {
          champs.append(QString());
          ++c;
        }
      }
      lignes.append(champs.join(sep));
    }
    QStringList champs;
    for (int c = 0; c < nbColonnes; ++c) champs.append(ColonneAffichee(c)->TitreLong);
    lignes.append(champs.join(sep));
  }

  // The rows to copy.
  const bool modeCellule = FOptions.Contains(goCellSelect);
  bool selection = ASelectionSeule;
  int premiere = FFixedRows, derniere = FRowCount - 1;
  int colDebut = 0, colFin = nbColonnes - 1;
  std::map<int, std::set<int>> colonnesChoisies;
  bool parCellules = false;
  if (selection && modeCellule && !FCellulesSelectionnees.empty()) {
    parCellules = true;
    premiere = FRowCount;
    derniere = -1;
    colDebut = nbColonnes;
    colFin = -1;
    for (const TListCoord &k : FCellulesSelectionnees) {
      premiere = std::min(premiere, k.Y);
      derniere = std::max(derniere, k.Y);
      colDebut = std::min(colDebut, k.X);
      colFin = std::max(colFin, k.X);
      colonnesChoisies[k.Y].insert(k.X);
    }
    colDebut = std::max(colDebut, 0);
    colFin = std::min(colFin, nbColonnes - 1);
  } else if (selection && NbLignesSelectionnees() > 0) {
    premiere = static_cast<int>(LigneSelectionnee(1)) + FFixedRows - 1;
    derniere = static_cast<int>(LigneSelectionnee(NbLignesSelectionnees())) + FFixedRows - 1;
  } else {
    selection = false;
  }
  premiere = std::max(premiere, FFixedRows);
  derniere = std::min(derniere, FRowCount - 1);

  if (AListe && premiere <= derniere) {
    if (AListe->SurSauverPointeurs) AListe->SurSauverPointeurs(AListe);
    if (AListe->SurAccederAuPremier)
      AListe->SurAccederAuPremier(AListe, TListCoord{colDebut, premiere});
  }
  TIndexXi *index = FInterfaceurListe ? FInterfaceurListe->GetIndexAffichage() : nullptr;
  // The text alone of a cell whose column knows it: no description is built for it.
  QString texteSeul;
  const QString vide;
  // A described cell's number is written with the regional settings, read once for the copy, and
  // a column's dates with their format, read once for as long as their options stay the same.
  TAjoutTextesCellules ecriture(FormatSettings());
  // The displayed columns, looked up once for the copy rather than at each cell.
  std::vector<TAbstractInfoColonne *> colonnes(static_cast<size_t>(nbColonnes));
  for (int c = 0; c < nbColonnes; ++c) colonnes[static_cast<size_t>(c)] = ColonneAffichee(c);
  auto lireTexteSeul = [&](int c, uint32_t ANumero) {
    const QScopedValueRollback lecture(FLectureInfosCellule, true);
    return colonnes[static_cast<size_t>(c)]->GetTexteCellule(ANumero, texteSeul);
  };
  // The columns that write a plain cell's text straight into the line.
  std::vector<IEcritureTexteCellule *> ecrivains(static_cast<size_t>(nbColonnes));
  for (int c = 0; c < nbColonnes; ++c)
    ecrivains[static_cast<size_t>(c)] =
        dynamic_cast<IEcritureTexteCellule *>(colonnes[static_cast<size_t>(c)]);
  auto ecrireTexteSeul = [&](int c, uint32_t ANumero, TLigneChamps &AChamps) {
    IEcritureTexteCellule *ecrivain = ecrivains[static_cast<size_t>(c)];
    if (!ecrivain) return false;
    const QScopedValueRollback lecture(FLectureInfosCellule, true);
    return AChamps.Ecrire(
        [&](QString &ALigne) { return ecrivain->EcrireTexteCellule(ANumero, ALigne); });
  };
  // For the clipboard alone, and no right column to add to them, the rows are written straight
  // into the text: no string per row, which a long list would allocate and free by the hundred
  // thousand.
  const bool direct = APressePapiers && !(AListe && !AListe->FixedRightCols.empty());
  // The list of lines given its room at once (at most one line per row to copy): a long list's
  // lines would otherwise move it again and again as it grows.
  if (!direct && premiere <= derniere) {
    qsizetype prevues = derniere - premiere + 1;
    if (selection && !parCellules) prevues = std::min<qsizetype>(prevues, NbLignesSelectionnees());
    lignes.reserve(lignes.size() + prevues);
  }
  // The owner's field before each cell, asked only when it listens.
  const bool indexation = AListe && AListe->OnIndexationLigne;
  // A whole line of columns writing straight, without the owner's field nor a display index, is
  // written in one run, the reading flag set once for it.
  const bool enUnePasse =
      !indexation && !index && colDebut <= colFin &&
      std::all_of(ecrivains.begin() + colDebut, ecrivains.begin() + colFin + 1,
                  [](const IEcritureTexteCellule *AEcrivain) { return AEcrivain != nullptr; });
  QString corps;
  if (direct) {
    // The title lines go first into the text itself, which then becomes the clipboard's text
    // without being copied again.
    for (const QString &l : lignes) {
      corps += l;
      corps += QLatin1String("\r\n");
    }
    lignes.clear();
  }
  qsizetype tailleLigne = 0;
  // Once the first rows are written, the text is given the room the rest will likely take, so
  // that a long list's text is not moved again and again as it grows; only where the rows left
  // are known (the whole list or the selected rows; a level's rows are found as they come).
  const qsizetype debutLignes = corps.size();
  int lignesEcrites = 0;
  bool reserve = !direct || parCellules || ANiveau != -1;
  // One record describes every cell in turn, brought back to a fresh record's state before each
  // column fills it (a column may write only some of its fields): building and dropping a record
  // per cell cost more than reading most cells' texts.
  TypeInfosCell cellule;
  TypeInfoCumul cumul;
  for (int r = premiere; r <= derniere; ++r) {
    if (!reserve && lignesEcrites == LignesAvantReserve) {
      reserve = true;
      int restantes = derniere - r + 1;
      if (selection) restantes = std::min(restantes, NbLignesSelectionnees() - lignesEcrites);
      ReserverTexteCopie(corps, corps.size() - debutLignes, lignesEcrites, restantes);
    }
    if (HauteurLigne(r) == 0) continue;
    const uint32_t numeroLigne = static_cast<uint32_t>(r - FFixedRows + 1);
    // The bounding box of the cells keeps its rows without a selected cell, emptied.
    if (selection && !parCellules && !EstLigneSelectionnee(numeroLigne)) continue;
    if (ANiveau != -1) {
      const int niveau = InfosCumulLigne(r, cumul) ? cumul.FLevel : 0;
      if (niveau != ANiveau) continue;
    }
    uint32_t numero = 0;
    if (!index || !RecordLigne(r, numero, false)) {
      numero = numeroLigne;
      if (r != premiere && AListe && AListe->SurAvancer)
        AListe->SurAvancer(AListe, TListCoord{colDebut, r});
    }
    const std::set<int> *choisies = parCellules ? &colonnesChoisies[r] : nullptr;
    auto nonChoisie = [&](int c) { return choisies && choisies->count(c) == 0; };
    QString ligne;
    if (!direct) ligne.reserve(tailleLigne + 16);
    TLigneChamps champs(ASeparateur, direct ? corps : ligne);
    for (int c = 0; c < colDebut; ++c) champs.Ajouter(QString());
    // The column the run stops at, declined: the cell-by-cell reading goes on from there, without
    // asking that column to write again.
    const bool enPasse = enUnePasse && !choisies;
    int suite = colDebut;
    if (enPasse) {
      const QScopedValueRollback lecture(FLectureInfosCellule, true);
      while (suite <= colFin && champs.Ecrire([&](QString &ALigne) {
        return ecrivains[static_cast<size_t>(suite)]->EcrireTexteCellule(numero, ALigne);
      }))
        ++suite;
    }
    const int refusee = enPasse ? suite : -1;
    for (int c = suite; c <= colFin;) {
      if (indexation) {
        int code = 0;
        QString texte;
        AListe->OnIndexationLigne(this, c, static_cast<int>(numeroLigne), code, texte);
        if (!texte.isEmpty()) champs.Ajouter(texte);
        if (code == 2) break;
        if (code != 0) {
          ++c;
          continue;
        }
      }
      // Under a cell selection a text is read first, an unchosen cell then left empty: only
      // whole lines are written straight.
      if (!index && !choisies && c != refusee && ecrireTexteSeul(c, numero, champs)) {
        ++c;
        continue;
      }
      bool decrite = false;
      if (!index) {
        // Without a display index no row has a group description: the column is asked at once,
        // for its text alone, then for its description, the reading flag set once for both.
        TAbstractInfoColonne *colonne = colonnes[static_cast<size_t>(c)];
        const QScopedValueRollback lecture(FLectureInfosCellule, true);
        if (colonne->GetTexteCellule(numero, texteSeul)) {
          champs.Ajouter(nonChoisie(c) ? vide : texteSeul);
          ++c;
          continue;
        }
        TListEdTDrawState etat;
        ReinitialiserCellule(cellule);
        decrite = colonne->GetInfosCell(numero, etat, cellule);
      } else if (InfosCumulCellule(c, r, cellule, cumul)) {
        if (cumul.DessinCumul == dcLigne || cumul.DessinCumul == dcTitre) {
          if (cellule.Initialized())
            champs.Ajouter(cellule.FDrawCell == dwHtml ? TexteCelluleHtml(cellule)
                                                       : cellule.ToString(iceCsv));
          else if (!cumul.Texte.isEmpty())
            champs.Ajouter(cumul.Texte);
          break;
        }
      } else if (!choisies && ecrireTexteSeul(c, numero, champs)) {
        ++c;
        continue;
      } else if (lireTexteSeul(c, numero)) {
        champs.Ajouter(nonChoisie(c) ? vide : texteSeul);
        ++c;
        continue;
      } else {
        TListEdTDrawState etat;
        ReinitialiserCellule(cellule);
        const QScopedValueRollback lecture(FLectureInfosCellule, true);
        decrite = colonnes[static_cast<size_t>(c)]->GetInfosCell(numero, etat, cellule);
      }
      if (decrite) {
        if (nonChoisie(c) || !cellule.Initialized())
          champs.Ajouter(vide);
        else if (cellule.FDrawCell == dwHtml)
          champs.Ajouter(TexteCelluleHtml(cellule));
        else
          champs.Ajouter(ecriture, cellule);
        const int etendue = std::max(1, cellule.ColSpan);
        for (int k = 1; k < etendue && c + k < FColCount; ++k) champs.Ajouter(QString());
        c += etendue;
        continue;
      }
      champs.Ajouter(nonChoisie(c) ? QString() : exporter(c, r));
      ++c;
    }
    ++lignesEcrites;
    if (direct) {
      champs.Terminer(u"\r\n");
    } else {
      champs.Terminer();
      tailleLigne = ligne.size();
      lignes.append(std::move(ligne));
    }
  }
  if (AListe && premiere <= derniere && AListe->SurRestaurerPointeurs)
    AListe->SurRestaurerPointeurs(AListe);

  if (AListe) {
    const QString tab(QLatin1Char('\t'));
    auto exporterFixe = [&](const TRect &ARect,
                            const std::function<void(const TRect &)> &APeindre) {
      const TRect zone = Rect(0, 0, ARect.Width(), ARect.Height());
      PreparerCelluleExport(zone);
      APeindre(zone);
      return GetTexteExport();
    };
    // Totals: the title before the first value column, every value after a tab.
    const int premiereValeur = AListe->PremiereColonneValeurBas;
    for (int i = 0; i < static_cast<int>(AListe->FixedBottomRows.size()); ++i) {
      const auto &cellules = AListe->FixedBottomRows[static_cast<size_t>(i)].Cells;
      auto zoneCellule = [&](int c, bool ATitre) {
        if (c >= 0 && c < static_cast<int>(cellules.size()))
          return ATitre ? cellules[static_cast<size_t>(c)].TitleRect
                        : cellules[static_cast<size_t>(c)].Rect;
        return Rect(0, 0, LargeurColonne(c), FDefaultRowHeight);
      };
      auto titre = [&](int c) {
        TAbstractInfoColonne *col = ColonneAffichee(c);
        return exporterFixe(zoneCellule(c, true), [&](const TRect &R) {
          col->DessinerFixedBottomRowTitre(c, i, R, TListEdTDrawState{});
        });
      };
      QString ligne;
      for (int c = 0; c < nbColonnes; ++c) {
        if (c < premiereValeur - 1) {
          ligne += tab;
          continue;
        }
        if (c < premiereValeur) continue;
        if (c == premiereValeur && c != 0) ligne += titre(c);
        TAbstractInfoColonne *col = ColonneAffichee(c);
        const QString valeur = exporterFixe(zoneCellule(c, false), [&](const TRect &R) {
          col->DessinerFixedBottomRow(c, i, R, TListEdTDrawState{});
        });
        ligne += c == 0 ? valeur : tab + valeur;
      }
      if (premiereValeur >= nbColonnes && nbColonnes > 0) ligne += tab + titre(nbColonnes - 1);
      lignes.append(ligne);
    }
    // Right columns: their titles on the title lines, their cells on the lines of their rows.
    const int decalage = avecCreation ? 1 : 0;
    int pieds = 0;
    for (const auto &droite : AListe->FixedRightCols)
      pieds = std::max(pieds, droite.FFooterCellCnt);
    for (int k = 0; k < static_cast<int>(AListe->FixedRightCols.size()); ++k) {
      const auto &droite = AListe->FixedRightCols[static_cast<size_t>(k)];
      TAbstractInfoColonne *col = droite.FInfoColonne;
      if (!col) continue;
      auto zone = [&](int r, bool ATitre) {
        if (r >= 0 && r < static_cast<int>(droite.Cells.size()))
          return ATitre ? droite.Cells[static_cast<size_t>(r)].TitleRect
                        : droite.Cells[static_cast<size_t>(r)].Rect;
        return Rect(0, 0, col->Largeur, FDefaultRowHeight);
      };
      for (int r = 0; r < nbTitres && r < lignes.size(); ++r)
        lignes[r] += tab + exporterFixe(zone(r, true), [&](const TRect &R) {
                       col->DessinerFixedRightColTitre(k, r, R, TListEdTDrawState{});
                     });
      for (int r = FFixedRows; r < FRowCount + pieds; ++r) {
        const int position = r - decalage;
        if (position < 0 || position >= lignes.size()) continue;
        const bool avecCellule = r < static_cast<int>(droite.Cells.size());
        const QString texte =
            avecCellule ? exporterFixe(zone(r, false),
                                       [&](const TRect &R) {
                                         col->DessinerFixedRightCol(k, r, R, TListEdTDrawState{});
                                       })
                        : QString();
        lignes[position] += tab + texte;
      }
    }
  }

  if (!APressePapiers) return lignes;
  QString texte;
  if (direct) {
    // Titles and rows are in the text already: the totals follow them.
    texte = std::move(corps);
    for (const QString &l : lignes) {
      texte += l;
      texte += QLatin1String("\r\n");
    }
  } else {
    qsizetype taille = 0;
    for (const QString &l : lignes) taille += l.size() + 2;
    texte.reserve(taille);
    for (const QString &l : lignes) {
      texte += l;
      texte += QLatin1String("\r\n");
    }
  }
  QString message;
  int glyphe = GlypheListe;
  if (selection) {
    message = LoadResString(QvSkinListe_RS_ClipboardCountOk);
    glyphe = parCellules ? GlypheSelectionCellules : GlypheSelectionLignes;
  } else if (ANiveau == -1) {
    message = LoadResString(QvSkinListe_RS_ClipboardList);
  } else {
    message = LoadResString(QvSkinListe_RS_ClipboardCumul);
    glyphe = GlypheNiveau;
  }
  if (AListe) AListe->CopierTexteAvecMessage(texte, message, glyphe);
  return {};
}
