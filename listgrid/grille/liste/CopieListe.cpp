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
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/types/cellules/AjoutTexteCellule.h"
#include "listgrid/types/cellules/ReinitialisationCellule.h"
#include "listgrid/xi/index/IndexXi.h"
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
  TAbstractInfoColonne *col = Colonnes().ColonneAffichee(ACol);
  if (!col) return {};
  TPasseExportCellule passe(*this, meCSV);
  const int h = HauteurLigne(ARow) > 0 ? HauteurLigne(ARow) : d_->FDefaultRowHeight;
  const TRect cellule = Rect(0, 0, LargeurColonne(ACol), h);
  PreparerCelluleExport(cellule);
  DrawCell(ACol, ARow, cellule, TListEdTDrawState{});
  QString texte = GetTexteExport();
  TGraphic *image = GetImageExport();
  if (!texte.isEmpty() || !image) return texte;
  if (ARow < d_->FFixedRows) {
    texte = AConvertisseur
                ? AConvertisseur->GetTexteRemplacement(dynamic_cast<TQvPngImage *>(image))
                : col->HintCelluleTitre();
  } else {
    if (ATexteCellule) {
      int largeurSup = 0;
      texte = ATexteCellule(d_->FListe, ACol + 1, ARow - d_->FFixedRows + 1, col->Nom, largeurSup);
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
    Peintre().DrawStdHTMLCache(zone, ACell.FHtmlDoc, sortie, true, nullptr, TListEdTDrawState{});
  else
    Peintre().DrawStdHTML(zone, ACell.FTexte, sortie, true, TListEdTDrawState{});
  return GetTexteExport();
}

// One copy of the list as text, step by step: the title lines, the rows to copy, each cell read
// the cheapest way its column allows, the owner's totals and right columns, then the clipboard.
// The ways of reading a cell, tried in this order: the owner's indexation, the group row's own
// text, the column writing the text straight into the line, the column's text alone, its
// description, and last what the cell's painting recorded.
class TCopieListe {
 public:
  TCopieListe(TVelmoListe &AGrille, const TVelmoListe::TParamsCopie &AParams)
      : g_(AGrille),
        p_(AParams),
        nbColonnes_(AGrille.Colonnes().GetColonnesAffichees()->Count()),
        nbTitres_(std::max(
            0, AGrille.d_->FFixedRows - (AGrille.d_->FEdTOptions.Contains(AvecCreation) ? 1 : 0))),
        ecriture_(FormatSettings()) {}
  QStringList Copier();

 private:
  // What a cell's reading did: the columns it filled, 0 when it declined, or the row's end.
  static constexpr int FinLigne = -1;
  // The row being copied.
  struct TLigneCopiee {
    int Rang;
    uint32_t NumeroLigne;
    // The article the row shows (its row number without a display index).
    uint32_t Numero;
    // Under a cell selection, the row's chosen columns; the others are left empty.
    const std::set<int> *Choisies;
    // The column that declined the straight run of the row, not asked to write again.
    int Refusee;
    TLigneChamps &Champs;
    bool NonChoisie(int c) const { return Choisies && Choisies->count(c) == 0; }
  };

  QString Exporter(int c, int r) {
    return g_.ExporterCellule(c, r, p_.ColonnesSansTexte, p_.TexteCellule, p_.Convertisseur);
  }
  void AjouterTitres();
  void AjouterTitresGroupes();
  void DelimiterLignes();
  void PreparerLecteurs();
  void CopierLignes();
  void ReserverSuite(int r);
  bool LigneRetenue(int r, uint32_t ANumeroLigne);
  uint32_t NumeroArticle(int r, uint32_t ANumeroLigne);
  void CopierLigne(int r, uint32_t ANumeroLigne, uint32_t ANumero);
  int EcrireEnUnePasse(uint32_t ANumero, TLigneChamps &AChamps);
  int CopierCellule(const TLigneCopiee &L, int c);
  int IndexationProprietaire(const TLigneCopiee &L, int c);
  int CopierCelluleCumul(const TLigneCopiee &L, int c);
  bool EcrireParColonne(int c, uint32_t ANumero, TLigneChamps &AChamps);
  bool AjouterTexteSeul(const TLigneCopiee &L, int c);
  bool LireDescription(int c, uint32_t ANumero);
  int AjouterDescription(const TLigneCopiee &L, int c);
  int AjouterPeinture(const TLigneCopiee &L, int c);
  QString TexteFixe(const TRect &ARect, const std::function<void(const TRect &)> &APeindre);
  void AjouterTotaux();
  void AjouterColonnesDroites();
  void AjouterColonneDroite(int k, int APieds);
  void EnvoyerAuPressePapiers();

  TVelmoListe &g_;
  const TVelmoListe::TParamsCopie &p_;
  const int nbColonnes_;
  // The title lines copied (the creation row left out).
  const int nbTitres_;
  QStringList lignes_;
  // The rows to copy and their columns: the whole list, the selected rows, or the bounding box
  // of the selected cells.
  bool selection_ = false;
  bool parCellules_ = false;
  int premiere_ = 0, derniere_ = -1, colDebut_ = 0, colFin_ = -1;
  std::map<int, std::set<int>> colonnesChoisies_;
  TIndexXi *index_ = nullptr;
  // The displayed columns, looked up once for the copy rather than at each cell, and those of
  // them that write a plain cell's text straight into the line.
  std::vector<TAbstractInfoColonne *> colonnes_;
  std::vector<IEcritureTexteCellule *> ecrivains_;
  // For the clipboard alone, and no right column to add to them, the rows are written straight
  // into the text: no string per row, which a long list would allocate and free by the hundred
  // thousand.
  bool direct_ = false;
  // The owner's field before each cell, asked only when it listens.
  bool indexation_ = false;
  // A whole line of columns writing straight, without the owner's field nor a display index, is
  // written in one run, the reading flag set once for it.
  bool enUnePasse_ = false;
  // The text alone of a cell whose column knows it: no description is built for it.
  QString texteSeul_;
  // A described cell's number is written with the regional settings, read once for the copy,
  // and a column's dates with their format, read once for as long as their options stay the
  // same.
  TAjoutTextesCellules ecriture_;
  // The clipboard's text when the rows are written straight into it.
  QString corps_;
  qsizetype tailleLigne_ = 0;
  // Once the first rows are written, the text is given the room the rest will likely take, so
  // that a long list's text is not moved again and again as it grows; only where the rows left
  // are known (the whole list or the selected rows; a level's rows are found as they come).
  qsizetype debutLignes_ = 0;
  int lignesEcrites_ = 0;
  bool reserve_ = true;
  // One record describes every cell in turn, brought back to a fresh record's state before each
  // column fills it (a column may write only some of its fields): building and dropping a
  // record per cell cost more than reading most cells' texts.
  TypeInfosCell cellule_;
  TypeInfoCumul cumul_;
};

QStringList TCopieListe::Copier() {
  if (nbColonnes_ != g_.d_->FColCount) return {};
  TCopieEnCours copie(g_);
  AjouterTitres();
  DelimiterLignes();
  CopierLignes();
  if (p_.Liste) {
    AjouterTotaux();
    AjouterColonnesDroites();
  }
  if (!p_.PressePapiers) return std::move(lignes_);
  EnvoyerAuPressePapiers();
  return {};
}

void TCopieListe::AjouterTitres() {
  const QString sep(p_.Separateur);
  if (g_.Colonnes().AvecGroupesColonnes()) {
    if (nbTitres_ > 0) AjouterTitresGroupes();
    return;
  }
  for (int r = 0; r < nbTitres_; ++r) {
    QStringList champs;
    for (int c = 0; c < nbColonnes_; ++c) {
      TAbstractInfoColonne *col = g_.Colonnes().ColonneAffichee(c);
      champs.append(!col->TitreLong.isEmpty()    ? col->TitreLong
                    : !col->TitreCourt.isEmpty() ? col->TitreCourt
                                                 : Exporter(c, r));
    }
    lignes_.append(champs.join(sep));
  }
}

// A group's title over its first column, the rest of its columns empty; the columns' own long
// titles on the last title line.
void TCopieListe::AjouterTitresGroupes() {
  const QString sep(p_.Separateur);
  for (int r = 0; r < nbTitres_ - 1; ++r) {
    QStringList champs;
    for (int c = 0; c < nbColonnes_;) {
      TAbstractInfoColonne *col = g_.Colonnes().ColonneAffichee(c);
      TGroupeColonne groupe;
      if (!g_.Colonnes().ChercherGroupeParNom(col->Nom, groupe, r)) {
        champs.append(col->TitreLong);
        ++c;
        continue;
      }
      champs.append(groupe.Titre);
      ++c;
      while (c < nbColonnes_ &&
             groupe.NomsColonnes.Contains(g_.Colonnes().ColonneAffichee(c)->Nom)) {
        champs.append(QString());
        ++c;
      }
    }
    lignes_.append(champs.join(sep));
  }
  QStringList champs;
  for (int c = 0; c < nbColonnes_; ++c) champs.append(g_.Colonnes().ColonneAffichee(c)->TitreLong);
  lignes_.append(champs.join(sep));
}

void TCopieListe::DelimiterLignes() {
  selection_ = p_.SelectionSeule;
  premiere_ = g_.d_->FFixedRows;
  derniere_ = g_.d_->FRowCount - 1;
  colDebut_ = 0;
  colFin_ = nbColonnes_ - 1;
  if (selection_ && g_.d_->FOptions.Contains(goCellSelect) &&
      !g_.d_->FSelection.Cellules().empty()) {
    parCellules_ = true;
    premiere_ = g_.d_->FRowCount;
    derniere_ = -1;
    colDebut_ = nbColonnes_;
    colFin_ = -1;
    for (const TListCoord &k : g_.d_->FSelection.Cellules()) {
      premiere_ = std::min(premiere_, k.Y);
      derniere_ = std::max(derniere_, k.Y);
      colDebut_ = std::min(colDebut_, k.X);
      colFin_ = std::max(colFin_, k.X);
      colonnesChoisies_[k.Y].insert(k.X);
    }
    colDebut_ = std::max(colDebut_, 0);
    colFin_ = std::min(colFin_, nbColonnes_ - 1);
  } else if (selection_ && g_.NbLignesSelectionnees() > 0) {
    premiere_ = static_cast<int>(g_.LigneSelectionnee(1)) + g_.d_->FFixedRows - 1;
    derniere_ =
        static_cast<int>(g_.LigneSelectionnee(g_.NbLignesSelectionnees())) + g_.d_->FFixedRows - 1;
  } else {
    selection_ = false;
  }
  premiere_ = std::max(premiere_, g_.d_->FFixedRows);
  derniere_ = std::min(derniere_, g_.d_->FRowCount - 1);
}

void TCopieListe::PreparerLecteurs() {
  index_ = g_.d_->FInterfaceurListe ? g_.d_->FInterfaceurListe->GetIndexAffichage() : nullptr;
  colonnes_.resize(static_cast<size_t>(nbColonnes_));
  ecrivains_.resize(static_cast<size_t>(nbColonnes_));
  for (size_t c = 0; c < colonnes_.size(); ++c) {
    colonnes_[c] = g_.Colonnes().ColonneAffichee(static_cast<int>(c));
    ecrivains_[c] = dynamic_cast<IEcritureTexteCellule *>(colonnes_[c]);
  }
  direct_ = p_.PressePapiers && !(p_.Liste && !p_.Liste->FixedRightCols.empty());
  indexation_ = p_.Liste && p_.Liste->OnIndexationLigne;
  enUnePasse_ =
      !indexation_ && !index_ && colDebut_ <= colFin_ &&
      std::all_of(ecrivains_.begin() + colDebut_, ecrivains_.begin() + colFin_ + 1,
                  [](const IEcritureTexteCellule *AEcrivain) { return AEcrivain != nullptr; });
  // The list of lines given its room at once (at most one line per row to copy): a long list's
  // lines would otherwise move it again and again as it grows.
  if (!direct_ && premiere_ <= derniere_) {
    qsizetype prevues = derniere_ - premiere_ + 1;
    if (selection_ && !parCellules_)
      prevues = std::min<qsizetype>(prevues, g_.NbLignesSelectionnees());
    lignes_.reserve(lignes_.size() + prevues);
  }
  if (direct_) {
    // The title lines go first into the text itself, which then becomes the clipboard's text
    // without being copied again.
    for (const QString &l : lignes_) {
      corps_ += l;
      corps_ += QLatin1String("\r\n");
    }
    lignes_.clear();
  }
  debutLignes_ = corps_.size();
  reserve_ = !direct_ || parCellules_ || p_.Niveau != -1;
}

void TCopieListe::CopierLignes() {
  TQvCustomSkinListe *liste = p_.Liste;
  const bool parcours = liste && premiere_ <= derniere_;
  if (parcours) {
    if (liste->SurSauverPointeurs) liste->SurSauverPointeurs(liste);
    if (liste->SurAccederAuPremier)
      liste->SurAccederAuPremier(liste, TListCoord{colDebut_, premiere_});
  }
  PreparerLecteurs();
  for (int r = premiere_; r <= derniere_; ++r) {
    if (!reserve_ && lignesEcrites_ == LignesAvantReserve) ReserverSuite(r);
    if (g_.HauteurLigne(r) == 0) continue;
    const uint32_t numeroLigne = static_cast<uint32_t>(r - g_.d_->FFixedRows + 1);
    if (!LigneRetenue(r, numeroLigne)) continue;
    CopierLigne(r, numeroLigne, NumeroArticle(r, numeroLigne));
  }
  if (parcours && liste->SurRestaurerPointeurs) liste->SurRestaurerPointeurs(liste);
}

void TCopieListe::ReserverSuite(int r) {
  reserve_ = true;
  int restantes = derniere_ - r + 1;
  if (selection_) restantes = std::min(restantes, g_.NbLignesSelectionnees() - lignesEcrites_);
  ReserverTexteCopie(corps_, corps_.size() - debutLignes_, lignesEcrites_, restantes);
}

bool TCopieListe::LigneRetenue(int r, uint32_t ANumeroLigne) {
  // The bounding box of the cells keeps its rows without a selected cell, emptied.
  if (selection_ && !parCellules_ && !g_.Selection().EstLigneSelectionnee(ANumeroLigne))
    return false;
  if (p_.Niveau == -1) return true;
  const int niveau = g_.InfosCumulLigne(r, cumul_) ? cumul_.FLevel : 0;
  return niveau == p_.Niveau;
}

uint32_t TCopieListe::NumeroArticle(int r, uint32_t ANumeroLigne) {
  uint32_t numero = 0;
  if (index_ && g_.RecordLigne(r, numero, false)) return numero;
  if (r != premiere_ && p_.Liste && p_.Liste->SurAvancer)
    p_.Liste->SurAvancer(p_.Liste, TListCoord{colDebut_, r});
  return ANumeroLigne;
}

void TCopieListe::CopierLigne(int r, uint32_t ANumeroLigne, uint32_t ANumero) {
  const std::set<int> *choisies = parCellules_ ? &colonnesChoisies_[r] : nullptr;
  QString ligne;
  if (!direct_) ligne.reserve(tailleLigne_ + 16);
  TLigneChamps champs(p_.Separateur, direct_ ? corps_ : ligne);
  for (int c = 0; c < colDebut_; ++c) champs.Ajouter(QString());
  // The column the run stops at, declined: the cell-by-cell reading goes on from there, without
  // asking that column to write again.
  const bool enPasse = enUnePasse_ && !choisies;
  const int suite = enPasse ? EcrireEnUnePasse(ANumero, champs) : colDebut_;
  const TLigneCopiee l{r, ANumeroLigne, ANumero, choisies, enPasse ? suite : -1, champs};
  for (int c = suite; c <= colFin_;) {
    const int faites = CopierCellule(l, c);
    if (faites == FinLigne) break;
    c += faites;
  }
  ++lignesEcrites_;
  if (direct_) {
    champs.Terminer(u"\r\n");
  } else {
    champs.Terminer();
    tailleLigne_ = ligne.size();
    lignes_.append(std::move(ligne));
  }
}

// The columns from colDebut_ written straight as long as they accept; the first that declines.
int TCopieListe::EcrireEnUnePasse(uint32_t ANumero, TLigneChamps &AChamps) {
  const QScopedValueRollback lecture(g_.d_->FLectureInfosCellule, true);
  int c = colDebut_;
  while (c <= colFin_ && AChamps.Ecrire([&](QString &ALigne) {
    return ecrivains_[static_cast<size_t>(c)]->EcrireTexteCellule(ANumero, ALigne);
  }))
    ++c;
  return c;
}

int TCopieListe::CopierCellule(const TLigneCopiee &L, int c) {
  if (indexation_) {
    const int faites = IndexationProprietaire(L, c);
    if (faites != 0) return faites;
  }
  if (index_ && g_.InfosCumulCellule(c, L.Rang, cellule_, cumul_)) return CopierCelluleCumul(L, c);
  // Under a cell selection a text is read first, an unchosen cell then left empty: only whole
  // lines are written straight.
  if (!L.Choisies && c != L.Refusee && EcrireParColonne(c, L.Numero, L.Champs)) return 1;
  if (AjouterTexteSeul(L, c)) return 1;
  if (LireDescription(c, L.Numero)) return AjouterDescription(L, c);
  return AjouterPeinture(L, c);
}

// The owner's field before the cell: 0 when the cell is read as usual, 1 when the owner took
// the column, the row's end when it ends the row.
int TCopieListe::IndexationProprietaire(const TLigneCopiee &L, int c) {
  int code = 0;
  QString texte;
  p_.Liste->OnIndexationLigne(&g_, c, static_cast<int>(L.NumeroLigne), code, texte);
  if (!texte.isEmpty()) L.Champs.Ajouter(texte);
  if (code == 2) return FinLigne;
  return code != 0 ? 1 : 0;
}

// A group row drawn across the line gives its one text and ends the row; its other cells are
// read from their painting.
int TCopieListe::CopierCelluleCumul(const TLigneCopiee &L, int c) {
  if (cumul_.DessinCumul != dcLigne && cumul_.DessinCumul != dcTitre) return AjouterPeinture(L, c);
  if (cellule_.Initialized())
    L.Champs.Ajouter(cellule_.FDrawCell == dwHtml ? g_.TexteCelluleHtml(cellule_)
                                                  : cellule_.ToString(iceCsv));
  else if (!cumul_.Texte.isEmpty())
    L.Champs.Ajouter(cumul_.Texte);
  return FinLigne;
}

bool TCopieListe::EcrireParColonne(int c, uint32_t ANumero, TLigneChamps &AChamps) {
  IEcritureTexteCellule *ecrivain = ecrivains_[static_cast<size_t>(c)];
  if (!ecrivain) return false;
  const QScopedValueRollback lecture(g_.d_->FLectureInfosCellule, true);
  return AChamps.Ecrire(
      [&](QString &ALigne) { return ecrivain->EcrireTexteCellule(ANumero, ALigne); });
}

bool TCopieListe::AjouterTexteSeul(const TLigneCopiee &L, int c) {
  {
    const QScopedValueRollback lecture(g_.d_->FLectureInfosCellule, true);
    if (!colonnes_[static_cast<size_t>(c)]->GetTexteCellule(L.Numero, texteSeul_)) return false;
  }
  // Two calls, not one through a conditional, whose result would be one more copy of the text.
  if (L.NonChoisie(c))
    L.Champs.Ajouter(QString());
  else
    L.Champs.Ajouter(texteSeul_);
  return true;
}

bool TCopieListe::LireDescription(int c, uint32_t ANumero) {
  TListEdTDrawState etat;
  ReinitialiserCellule(cellule_);
  const QScopedValueRollback lecture(g_.d_->FLectureInfosCellule, true);
  return colonnes_[static_cast<size_t>(c)]->GetInfosCell(ANumero, etat, cellule_);
}

// The described cell's text, and an empty field for each further column it spans.
int TCopieListe::AjouterDescription(const TLigneCopiee &L, int c) {
  if (L.NonChoisie(c) || !cellule_.Initialized())
    L.Champs.Ajouter(QString());
  else if (cellule_.FDrawCell == dwHtml)
    L.Champs.Ajouter(g_.TexteCelluleHtml(cellule_));
  else
    L.Champs.Ajouter(ecriture_, cellule_);
  const int etendue = std::max(1, cellule_.ColSpan);
  for (int k = 1; k < etendue && c + k < g_.d_->FColCount; ++k) L.Champs.Ajouter(QString());
  return etendue;
}

int TCopieListe::AjouterPeinture(const TLigneCopiee &L, int c) {
  L.Champs.Ajouter(L.NonChoisie(c) ? QString() : Exporter(c, L.Rang));
  return 1;
}

QString TCopieListe::TexteFixe(const TRect &ARect,
                               const std::function<void(const TRect &)> &APeindre) {
  const TRect zone = Rect(0, 0, ARect.Width(), ARect.Height());
  g_.PreparerCelluleExport(zone);
  APeindre(zone);
  return g_.GetTexteExport();
}

// The owner's totals: the title before the first value column, every value after a tab.
void TCopieListe::AjouterTotaux() {
  const QString tab(QLatin1Char('\t'));
  const int premiereValeur = p_.Liste->PremiereColonneValeurBas;
  for (int i = 0; i < static_cast<int>(p_.Liste->FixedBottomRows.size()); ++i) {
    const auto &cellules = p_.Liste->FixedBottomRows[static_cast<size_t>(i)].Cells;
    auto zoneCellule = [&](int c, bool ATitre) {
      if (c >= 0 && c < static_cast<int>(cellules.size()))
        return ATitre ? cellules[static_cast<size_t>(c)].TitleRect
                      : cellules[static_cast<size_t>(c)].Rect;
      return Rect(0, 0, g_.LargeurColonne(c), g_.d_->FDefaultRowHeight);
    };
    auto titre = [&](int c) {
      TAbstractInfoColonne *col = g_.Colonnes().ColonneAffichee(c);
      return TexteFixe(zoneCellule(c, true), [&](const TRect &R) {
        col->DessinerFixedBottomRowTitre(c, i, R, TListEdTDrawState{});
      });
    };
    QString ligne;
    for (int c = 0; c < nbColonnes_; ++c) {
      if (c < premiereValeur - 1) {
        ligne += tab;
        continue;
      }
      if (c < premiereValeur) continue;
      if (c == premiereValeur && c != 0) ligne += titre(c);
      TAbstractInfoColonne *col = g_.Colonnes().ColonneAffichee(c);
      const QString valeur = TexteFixe(zoneCellule(c, false), [&](const TRect &R) {
        col->DessinerFixedBottomRow(c, i, R, TListEdTDrawState{});
      });
      ligne += c == 0 ? valeur : tab + valeur;
    }
    if (premiereValeur >= nbColonnes_ && nbColonnes_ > 0) ligne += tab + titre(nbColonnes_ - 1);
    lignes_.append(ligne);
  }
}

// The owner's right columns: their titles on the title lines, their cells on the lines of their
// rows.
void TCopieListe::AjouterColonnesDroites() {
  int pieds = 0;
  for (const auto &droite : p_.Liste->FixedRightCols)
    pieds = std::max(pieds, droite.FFooterCellCnt);
  for (int k = 0; k < static_cast<int>(p_.Liste->FixedRightCols.size()); ++k)
    AjouterColonneDroite(k, pieds);
}

void TCopieListe::AjouterColonneDroite(int k, int APieds) {
  const QString tab(QLatin1Char('\t'));
  const auto &droite = p_.Liste->FixedRightCols[static_cast<size_t>(k)];
  TAbstractInfoColonne *col = droite.FInfoColonne;
  if (!col) return;
  auto zone = [&](int r, bool ATitre) {
    if (r >= 0 && r < static_cast<int>(droite.Cells.size()))
      return ATitre ? droite.Cells[static_cast<size_t>(r)].TitleRect
                    : droite.Cells[static_cast<size_t>(r)].Rect;
    return Rect(0, 0, col->Largeur, g_.d_->FDefaultRowHeight);
  };
  for (int r = 0; r < nbTitres_ && r < lignes_.size(); ++r)
    lignes_[r] += tab + TexteFixe(zone(r, true), [&](const TRect &R) {
                    col->DessinerFixedRightColTitre(k, r, R, TListEdTDrawState{});
                  });
  const int decalage = g_.d_->FEdTOptions.Contains(AvecCreation) ? 1 : 0;
  for (int r = g_.d_->FFixedRows; r < g_.d_->FRowCount + APieds; ++r) {
    const int position = r - decalage;
    if (position < 0 || position >= lignes_.size()) continue;
    const bool avecCellule = r < static_cast<int>(droite.Cells.size());
    const QString texte =
        avecCellule ? TexteFixe(zone(r, false),
                                [&](const TRect &R) {
                                  col->DessinerFixedRightCol(k, r, R, TListEdTDrawState{});
                                })
                    : QString();
    lignes_[position] += tab + texte;
  }
}

void TCopieListe::EnvoyerAuPressePapiers() {
  // Written straight, titles and rows are in the text already: the totals follow them.
  QString texte = std::move(corps_);
  if (!direct_) {
    qsizetype taille = 0;
    for (const QString &l : lignes_) taille += l.size() + 2;
    texte.reserve(taille);
  }
  for (const QString &l : lignes_) {
    texte += l;
    texte += QLatin1String("\r\n");
  }
  QString message;
  int glyphe = GlypheListe;
  if (selection_) {
    message = LoadResString(QvSkinListe_RS_ClipboardCountOk);
    glyphe = parCellules_ ? GlypheSelectionCellules : GlypheSelectionLignes;
  } else if (p_.Niveau == -1) {
    message = LoadResString(QvSkinListe_RS_ClipboardList);
  } else {
    message = LoadResString(QvSkinListe_RS_ClipboardCumul);
    glyphe = GlypheNiveau;
  }
  if (p_.Liste) p_.Liste->CopierTexteAvecMessage(texte, message, glyphe);
}

QStringList TVelmoListe::CopierTexteListe(const TParamsCopie &AParams) {
  return TCopieListe(*this, AParams).Copier();
}

QStringList TVelmoListe::CopierTexteListe(QChar ASeparateur, TQvCustomSkinListe *AListe,
                                          bool APressePapiers, bool ASelectionSeule, int ANiveau,
                                          QStringList *AColonnesSansTexte,
                                          const TSurAccederHintEvent &ATexteCellule,
                                          IFournisseurTexteRemplacementImage *AConvertisseur) {
  return CopierTexteListe(TParamsCopie{ASeparateur, AListe, APressePapiers, ASelectionSeule,
                                       ANiveau, AColonnesSansTexte, ATexteCellule, AConvertisseur});
}
