// What the grid tells the program's debug views: its commands (the paint-procedure spy and the
// worst cell brought into view), a dictionary describing its columns and column groups, the
// table describing one cell, and the HTML source of a cell edited in place. Every text of the
// list put into this HTML is escaped: a cell or a title holding "<" or "&" shows as written.
#include <algorithm>
#include <iterator>

#include <QRect>
#include <QScopedValueRollback>

#include "controls/html/QvHTMLMemoDebug.h"
#include "controls/outils/OutilsShell.h"
#include "drawing/QvDrawControls.h"
#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/base/ALaSortie.h"
#include "platform/rtti/Classe.h"

namespace {

QString EchapperDebug(const QString &ATexte) {
  return EncoderTexteHtml(ATexte);
}

// Shown as left, top, width and height, not as the two corners a TRect holds.
QString RectDebug(const TRect &ARect) {
  return RectangleEnChaine(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
}

// The table is read by the numeric value of the enum, so its order has to follow the declaration.
// A value past the end shows as its number instead of reading outside the array; the two functions
// below work the same way.
QString NomDessinCumulDebug(TypeDessinCumul A) {
  static const char *const noms[] = {"dcLigne", "dcLigneCustom", "dcTitre", "dcCellule",
                                     "dcCustom"};
  return A < std::size(noms) ? QString::fromLatin1(noms[A]) : QString::number(A);
}

QString NomTypeCelluleDebug(TypeDrawCell A) {
  static const char *const noms[] = {"dwDefault", "dwTexte", "dwNombre",   "dwDate",   "dwTime",
                                     "dwTotal",   "dwImage", "dwShapeTxt", "dwGlyvon", "dwHtml",
                                     "dwDuree",   "dwCoche", "dwValTexte", "dwCustom", "dwTel",
                                     "dwMail",    "dwLink",  "dwDrawCtrl"};
  return A < std::size(noms) ? QString::fromLatin1(noms[A]) : QString::number(A);
}

QString NomFormeDebug(TypeCharShape A) {
  static const char *const noms[] = {"csInvalid",  "csRect",    "csFixedRect", "csRoundRect",
                                     "csLosange",  "csCircle",  "csTriangle",  "csFicheT",
                                     "csPentagon", "csHexagon", "csOctogon"};
  return A < std::size(noms) ? QString::fromLatin1(noms[A]) : QString::number(A);
}

// The registered class name; a class that was not registered by its mangled type name.
template <class T>
QString NomClasseDebug(const T &AObjet) {
  // The reference lets typeid give the object's real class, not the static type T. Where mangled
  // names begin with their length, the digits are dropped: "12TInfoColonne" becomes
  // "TInfoColonne".
  if (TClass c = ClasseObjet(AObjet)) return c->ClassName();
  QString nom = QString::fromLatin1(typeid(AObjet).name());
  while (!nom.isEmpty() && nom.front().isDigit()) nom.remove(0, 1);
  return nom;
}

// Escapes neither argument, since some callers pass markup of their own: text that comes from the
// list goes through EchapperDebug first. Both are inserted in one pass, so a "%1" inside the name
// is not taken for a place to fill.
QString LigneDebug(const QString &ANom, const QString &AValeur) {
  return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(ANom, AValeur);
}

QString SectionDebug(const QString &ATitre) {
  return QStringLiteral(
             "<tr><th colspan=\"2\" style=\"font-weight: bold; background-color: gray; color: "
             "white;\">%1</th></tr>")
      .arg(ATitre);
}

// Each element that is not empty adds its description and a separator, so the text ends with ", ".
// The result is empty only when the list has no element other than pkEmpty ones, and
// TableDebugCellule relies on that to leave the row out.
QString ElementsDebug(const TElementInfos &AElements) {
  QString r;
  for (const TElementInfo &e : AElements) {
    switch (e.FKind) {
      case pkGlyvon:
        r += EchapperDebug(DecrireCaractereGlyvon(e.FInfoChar));
        break;
      case pkShapeEF:
        r += NomFormeDebug(e.FInfoShape.FShape) + QChar(' ') +
             EchapperDebug(DecrireCaractereGlyvon(e.FInfoChar));
        break;
      case pkShapeTxt:
        r += NomFormeDebug(e.FInfoShape.FShape) + QChar(' ') + EchapperDebug(e.FInfoShape.FText);
        break;
      case pkPng:
        r += EchapperDebug(e.FText);
        break;
      case pkDrawCtrl:
        // The pointed control is optional; without one the element still adds its separator, so
        // its place in the list stays visible.
        r += e.FDrawCtrl ? NomClasseDebug(*e.FDrawCtrl) : QString();
        break;
      case pkEmpty:
        // Goes on to the next element of the for loop, not just out of the switch, and so skips
        // the separator too.
        continue;
    }
    r += QStringLiteral(", ");
  }
  return r;
}

// A column or group without this button still gets its empty cell, which keeps the later cells
// under their headings.
QString CelluleBoutonDebug(TDrawButton *ABouton) {
  return QStringLiteral("<td>%1</td>")
      .arg(ABouton ? BaliseGlyvonHtml(ABouton->GetCaractere(), 0, QString(), QString(), QString())
                   : QString());
}

}  // namespace

HRESULT TVelmoListe::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TVelmoListe, ICommandesDebug, IInfoDebug>(this, iid, obj);
}

// Puts the hint first, then a table on the cell under the point. The description is sought in
// three steps: the running totals, then the column itself, then a row saying the cell is drawn by
// DessinerCellule. Only a cell that has a description gets the last section, with its elements and
// its export text.
void TVelmoListe::TableDebugCellule(const QString &AHint, int X, int Y, QString &ASortie) {
  const TListCoord c = MouseCoord(X, Y);
  int n = 0;
  // The marker is taken off here because one is added at the end in front of the whole text, hint
  // and table together. n only receives the output the call requires.
  QString h = EstTexteHtml(AHint) ? EnleverMarqueurHtml(AHint, 0, n) : AHint;
  if (h.isEmpty()) h = QStringLiteral("<i>Pas de hint sur place suffisante</i>");
  QString t = QStringLiteral(
      "<table style=\"border: 1px black solid; font-family: courier new; margin-top: 12px;\">");
  // A point left of the columns has no column to look up. Without a column the answer is the hint
  // followed by an empty table.
  TAbstractInfoColonne *col = c.X >= 0 ? Colonnes().ColonneAffichee(c.X) : nullptr;
  if (col) {
    t += SectionDebug(QStringLiteral("Info colonne"));
    t += LigneDebug(QStringLiteral("ClassName"), EchapperDebug(NomClasseDebug(*col)));
    t += LigneDebug(QStringLiteral("Nom"), EchapperDebug(col->Nom));
    t += LigneDebug(QStringLiteral("Titre Long"), EchapperDebug(col->TitreLong));
    t += LigneDebug(QStringLiteral("Titrel Court"), EchapperDebug(col->TitreCourt));
    t += SectionDebug(QStringLiteral("DrawCell"));
    t += LigneDebug(QStringLiteral("Coord"), QStringLiteral("Col %1, Row %2").arg(c.X).arg(c.Y));
    // The rank counts data rows from 1: with 2 fixed rows, row 2 has rank 1, and the title rows
    // show 0 or less.
    t += LigneDebug(QStringLiteral("Rang"), QString::number(c.Y - d_->FFixedRows + 1));
    uint32_t article = 0;
    if (d_->FInterfaceurListe) {
      t += SectionDebug(QStringLiteral("Interfaceur liste"));
      // The row's number is asked for only when the interfacer has a display index; otherwise a
      // red row says that it is missing.
      if (d_->FInterfaceurListe->GetIndexAffichage()) {
        RecordLigne(c.Y, article, false);
        t += LigneDebug(QStringLiteral("Numero"), QString::number(article));
        t += LigneDebug(QStringLiteral("GestionParente"), d_->FInterfaceurListe->GetArborescent()
                                                              ? QStringLiteral("True")
                                                              : QStringLiteral("False"));
      } else {
        t +=
            LigneDebug(QStringLiteral("<span style=\"color: red;\">SansIndexAffichage"), QString());
      }
    }
    TypeInfosCell cellule;
    TypeInfoCumul cumul;
    // The row is tested first, so a title row is never asked for totals. The call may fill cellule
    // as well as cumul, and what it leaves in cellule decides whether the column is asked further
    // down.
    const bool avecCumul = c.Y >= d_->FFixedRows && InfosCumulCellule(c.X, c.Y, cellule, cumul);
    if (avecCumul) {
      t += SectionDebug(QStringLiteral("Info cumuls"));
      t += LigneDebug(QStringLiteral("Level/LevelMax"),
                      QStringLiteral("%1/%2").arg(cumul.FLevel).arg(cumul.FLevelMax));
      t += LigneDebug(QStringLiteral("DessinCumul"), NomDessinCumulDebug(cumul.DessinCumul));
      // The name turns red when the totals gave both a text and a cell description, two answers
      // for the same cell.
      if (!cumul.Texte.isEmpty())
        t += LigneDebug(cellule.FDrawCell != dwDefault
                            ? QStringLiteral("<span style=\"color: red;\">Texte + InfosCell ???")
                            : QStringLiteral("Texte"),
                        EchapperDebug(cumul.Texte));
    }
    // Reached when the totals described no cell. Title rows are left out, as the column describes
    // data rows only here.
    if (cellule.FDrawCell == dwDefault && c.Y >= d_->FFixedRows) {
      // Asked as the painter asks: without a display index the row has no article (0).
      uint32_t numero = 0;
      RecordLigne(c.Y, numero, false);
      TListEdTDrawState etat;
      cellule = TypeInfosCell{};
      // Marks that a column's description is being read, until the end of this block. The previous
      // value comes back even if GetInfosCell throws, and a read already in progress keeps its
      // mark.
      const QScopedValueRollback lecture(d_->FLectureInfosCellule, true);
      // A refusal discards whatever the column had begun to write, so a half-filled description is
      // not shown as the cell's own. The type is then dwDefault again, which gives the
      // DessinerCellule row and skips the section that follows.
      if (!col->GetInfosCell(numero, etat, cellule)) cellule = TypeInfosCell{};
      if (cellule.FDrawCell == dwDefault)
        t += LigneDebug(QStringLiteral("DessinerCellule"), QString());
    }
    if (cellule.FDrawCell != dwDefault) {
      t += SectionDebug(QStringLiteral("Info Cells"));
      t += LigneDebug(QStringLiteral("TypeInfoCell"), NomTypeCelluleDebug(cellule.FDrawCell));
      t += LigneDebug(QStringLiteral("ToString"), EchapperDebug(cellule.FTexte));
      // The single element is wrapped in a list of its own so that all four groups go through the
      // same loop. A group with nothing to show gets no row.
      const std::pair<const char *, TElementInfos> groupes[] = {
          {"ElementInfo", TElementInfos{*cellule.FSingleElementInfo}},
          {"EltsInfosLeft", *cellule.FLeftElementInfos},
          {"EltsInfosCenter", *cellule.FCenterElementInfos},
          {"EltsInfosRight", *cellule.FRightElementInfos}};
      for (const auto &[nom, elements] : groupes) {
        const QString texte = ElementsDebug(elements);
        if (!texte.isEmpty()) t += LigneDebug(QString::fromLatin1(nom), texte);
      }
      // A text set for the export is shown as it is. Otherwise the cell is really painted into a
      // CSV export opened for it alone, and the text that the painting produced is read back.
      if (!cellule.CustomExportCSV->isEmpty()) {
        t += LigneDebug(QStringLiteral("CustomExportCSV"), EchapperDebug(*cellule.CustomExportCSV));
      } else {
        OuvrirExport(meCSV);
        QString csv;
        {
          // Set right after the opening, so the export is closed even if the painting throws. The
          // inner braces matter: the text must be read before they end, as the export closes
          // there.
          const auto fermer = ALaSortie([this] { FermerExport(); });
          const TRect r = CellRect(c.X, c.Y, false);
          PreparerCelluleExport(r);
          TInfosDessin infos;
          CalculerInfosDessin(infos);
          // The painter fills a description of its own, so cellule keeps the one the rows above
          // were written from.
          TypeInfosCell peinte;
          Peintre().PeindreCellule(infos, c.X, peinte, {}, r, c.Y);
          csv = GetTexteExport();
        }
        t += LigneDebug(QStringLiteral("ExportCSV"), EchapperDebug(csv));
      }
    }
  }
  // The marker goes in front of the finished text so that the hint and the table are both read as
  // HTML.
  ASortie = AjouterMarqueurHtml(h + t + QStringLiteral("</table>"), 0);
}

// Called with the edited source. The repaint is needed because the grid's pixels still show the
// former document.
void TVelmoListePrive::AppliquerSourceHtml(THtmlDocument *ADocument, const QString &ASource) {
  if (!ADocument) return;
  ADocument->SetHTMLString(ASource);
  FGrille.Invalidate();
}

// Opens the editor on the document's current source and returns the edited text through
// AppliquerSourceHtml. The callback holds the document and the grid by plain pointer, so both must
// still exist whenever it is called.
void TVelmoListePrive::OnShowSourceButtonClick(THtmlDocument *ADocument) {
  if (!ADocument) return;
  EditerSourceHtml(
      ADocument->HTMLString(), FRectEditeurSource,
      [this, ADocument](const QString &AHtml) { AppliquerSourceHtml(ADocument, AHtml); });
}

std::unique_ptr<TDbgCommandList> TVelmoListe::GetCommandesDebug() {
  auto liste = std::make_unique<TDbgCommandList>();
  // One function serves the two commands below: the 1 or 0 given with each is what Tag tells
  // apart. The repaint makes the change show at once. The commands hold the grid by plain pointer
  // and must not be run after it is gone.
  const auto espion = [this](const TDbgCommand &ACmd) {
    TracePeinture = ACmd.Tag > 0;
    Invalidate();
  };
  liste->AddCommand(QStringLiteral("Activer espion structure peintures"), espion, 1, nullptr);
  liste->AddCommand(QStringLiteral("Désactiver espion structure peintures"), espion, 0, nullptr);
  liste->AddCommand(
      QStringLiteral("ClampInView pire cellule"),
      [this](const TDbgCommand &) { d_->ClampInViewPireCellule(); }, 0, nullptr);
  return liste;
}

// Finds the cell with the highest trace and selects it. The trace is turned on and its maximum
// cleared first, then the owner's debug export runs, and the cell recorded meanwhile is read. The
// trace stays on afterwards.
void TVelmoListePrive::ClampInViewPireCellule() {
  FGrille.TracePeinture = true;
  FTraceMax = 0;
  // A position no cell has: if nothing is traced during the export, it is still there afterwards
  // and the method stops without moving the grid.
  FTraceCelluleMax = TListCoord{-1, -1};
  if (FListe && FListe->SurExportDebug) FListe->SurExportDebug(FListe);
  // Copied before the grid moves, because the trace is still on and the repaints that scrolling
  // causes could record another cell.
  const TListCoord pire = FTraceCelluleMax;
  // The row is checked against the present row count, since the owner's code has just run, and a
  // title row cannot be selected as a data row.
  if (pire.X < 0 || pire.Y < FFixedRows || pire.Y >= FRowCount) return;
  FGrille.MontrerCellule(pire);
  FGrille.Selection().SelectionnerLigne(pire);
}

// Writes one row per column and carries the rank on through ARang, so a second call continues the
// numbering of the first: after 5 displayed columns, the others start at 6. An empty list gives no
// table and leaves ARang as it was.
QString TVelmoListePrive::TableDebugColonnes(const std::vector<TAbstractInfoColonne *> &AColonnes,
                                             bool AAffichees, int &ARang) {
  if (AColonnes.empty()) return QString();
  QString t = QStringLiteral(
      "<table border=\"1\"><tr><th>Rang</th><th>Numero</th><th>Nom</th><th>Long</th>"
      "<th>Court</th><th>DPI96</th><th>Largeur</th><th>LuePersistance</th><th>TInfoColonne</th>"
      "<th>BtnPop</th><th>BtnAct</th><th>BtnPrm</th><th>Rect</th></tr>");
  for (TAbstractInfoColonne *col : AColonnes) {
    const int rang = ARang++;
    // The rank starts at 1, so with FFixedCols = 2 the ranks 1 and 2 are the fixed columns.
    const bool fixe = rang <= FFixedCols;
    QString style;
    // A column that is always visible is red even when it is also fixed; the background still
    // tells the fixed ones apart.
    if (col->ToujoursVisible)
      style = QStringLiteral("color: red;");
    else if (fixe)
      style = QStringLiteral("color: %1;")
                  .arg(CouleurVersHtml(
                      FGrille.CouleurTexteCellule(TListEdTDrawState{gdFixed}, clNone)));
    const TColor fond =
        FGrille.CouleurFondCellule(fixe ? TListEdTDrawState{gdFixed} : TListEdTDrawState{});
    QString classe = NomClasseDebug(*col);
    // Shortens the class to what sets it apart: "TInfoColonneDate" shows as "Date". The 12 removed
    // is the length of the text searched for, and the two must change together.
    const int i = classe.indexOf(QStringLiteral("TInfoColonne"), 0, Qt::CaseInsensitive);
    if (i >= 0) classe.remove(i, 12);
    t += QStringLiteral("<tr style=\"%1background-color: %2;\">").arg(style, CouleurVersHtml(fond));
    t += QStringLiteral("<td>%1</td><td>%2</td>").arg(rang).arg(col->Numero);
    t += QStringLiteral("<td>%1</td><td>%2</td><td>%3</td>")
             .arg(EchapperDebug(col->Nom), EchapperDebug(col->TitreLong),
                  EchapperDebug(col->TitreCourt));
    t += QStringLiteral("<td>%1</td><td>%2</td>")
             .arg(col->GetLargeurDefautDPI96())
             .arg(col->Largeur);
    t +=
        QStringLiteral("<td>%1</td><td>%2</td>")
            .arg(col->GetLargeurLuePersistance() ? QStringLiteral("True") : QStringLiteral("False"),
                 EchapperDebug(classe));
    t += CelluleBoutonDebug(col->FBtnTitlePopupMenu) + CelluleBoutonDebug(col->FBtnTitleAction) +
         CelluleBoutonDebug(col->FBtnTitleParametre);
    // Only a displayed column has a rectangle worth reading; the others show "Null" in its place.
    t += AAffichees ? QStringLiteral("<td>%1</td>").arg(RectDebug(col->GetDisplayRect()))
                    : QStringLiteral("<td>Null</td>");
    t += QStringLiteral("</tr>");
  }
  return t + QStringLiteral("</table>");
}

// Describes the grid in one of three ways: no column at all, columns known by their descriptions,
// or a grid coded without them, which gets a recommendation. The column groups are added whichever
// case applies.
std::unique_ptr<TypeDicoDebug> TVelmoListe::GetInfosDebug() {
  auto dico = std::make_unique<TypeDicoDebug>();
  dico->AppendOrSetValueDbg(dgInfos, QStringLiteral("FixedCols: %1").arg(d_->FFixedCols));
  dico->AppendOrSetValueDbg(dgInfos, QStringLiteral("FixedRows: %1").arg(d_->FFixedRows));
  if (d_->FColCount == 0) {
    dico->AppendOrSetValueDbg(dgInfos, QStringLiteral("Aucune colonne"));
  } else if (Colonnes().GetColonnesOrdonnees()->Count() > 0) {
    // Shared by both tables below. The displayed columns have to go first, as their ranks are the
    // ones compared with the number of fixed columns.
    int rang = 1;
    const std::vector<TAbstractInfoColonne *> &affichees =
        Colonnes().GetColonnesAffichees()->Items();
    // The columns that are not displayed, kept in their sort order. Each column thus appears in
    // one table or the other.
    std::vector<TAbstractInfoColonne *> autres;
    for (TAbstractInfoColonne *col : Colonnes().GetColonnesOrdonnees()->Items())
      if (std::find(affichees.begin(), affichees.end(), col) == affichees.end())
        autres.push_back(col);
    dico->AppendOrSetValueDbg(dgInfosColonnes, QStringLiteral("Triées visibles<br>") +
                                                   d_->TableDebugColonnes(affichees, true, rang));
    dico->AppendOrSetValueDbg(dgInfosColonnes, QStringLiteral("Triées toutes<br>") +
                                                   d_->TableDebugColonnes(autres, false, rang));
  } else {
    dico->AppendOrSetValueDbg(
        dgRecommande,
        QStringLiteral(
            "<div style=\"color: red; font-weight: bold;\">Liste codée sans InfoColonnes !</div>"));
  }
  if (!Colonnes().GetGroupesColonnes().empty()) {
    QString t = QStringLiteral(
        "<table border=\"1\"><caption>Groupes de colonnes</caption><tr><th>ID</th><th>Titre</th>"
        "<th>Rect</th><th>BtnPop</th><th>BtnAct</th><th>BtnPrm</th><th>NomsColonnes</th>"
        "<th>Row</th></tr>");
    for (const TGroupeColonne &g : Colonnes().GetGroupesColonnes()) {
      QString rect = RectDebug(g.Rect);
      // A group not marked as painted explains itself beside its rectangle: a rectangle with some
      // width or height points to DessinerCelluleTitre, an empty one says that the group was not
      // applied. The whole row is also red.
      if (!g.PeintureOk)
        rect += g.Rect.Width() > 0 || g.Rect.Height() > 0
                    ? QStringLiteral("<br/>DessinerCelluleTitre à éradiquer")
                    : QStringLiteral("Groupe non appliqué<br/>peinture écrasée");
      QString noms;
      for (const QString &nom : g.NomsColonnes)
        noms += EchapperDebug(nom) + QStringLiteral("<br />");
      // Built in one pass: a title holding "%1" must not take another argument's place.
      t += QStringLiteral(
               "<tr style=\"%1\"><td>%2</td><td>%3</td><td>%4</td>%5<td>%6</td>"
               "<td>%7</td></tr>")
               .arg(g.PeintureOk ? QString() : QStringLiteral("color: red; font-weight: bold;"),
                    QString::number(g.ID), EchapperDebug(g.Titre), rect,
                    CelluleBoutonDebug(g.BtnPopup) + CelluleBoutonDebug(g.BtnAction) +
                        CelluleBoutonDebug(g.BtnParametres),
                    noms, QString::number(g.Row));
    }
    dico->AppendOrSetValueDbg(dgInfosColonnes, t + QStringLiteral("</table>"));
  }
  Invalidate();
  return dico;
}
