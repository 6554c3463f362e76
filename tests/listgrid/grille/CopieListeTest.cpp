// The copy of the list as text: title lines (creation row left out, column groups), the rows of
// the selection or of a group level, merged cells, group rows, the owner's totals, the fault of a
// column in the middle of a copy, and the clipboard with its message hidden by timer 5. The cases'
// lines are the same whether the columns describe their cells or answer a plain cell's text alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "listgrid/grille/colonnes/EcritureTexteColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/controls/ToastTemoin.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace copie_liste_test {

using outils_grille::TestGrille;
using outils_grille::TIndexDixFois;

// Column k (from 0) describes the cell of article n as the text of its letter and n ("B3"); a
// test may give another description for an article, or make the column raise.
class TColonneTexte : public TInfoColonne, public IEcritureTexteCellule {
 public:
  // ALectures belongs to the fixture and is shared by the five columns, each counting under its
  // own rank; it must outlive them. The name is numbered from 1, so rank 0 is "C1" with the title
  // "Titre 1", which is the text the copy puts in its title line.
  TColonneTexte(int ARang, std::map<int, int> &ALectures)
      : TInfoColonne(QStringLiteral("C%1").arg(ARang + 1), 60, QString()),
        rang_(ARang),
        lectures_(ALectures) {
    TitreLong = QStringLiteral("Titre %1").arg(ARang + 1);
  }
  // The order of the tests is a priority: a raising column comes first, then the field-by-field
  // filler, then the description given for this article, and last the default text. The read is
  // counted before any of them, so one that raises counts too.
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &AInfos) override {
    ++lectures_[rang_];
    if (leve) throw Exception(QStringLiteral("colonne en panne"));
    if (remplir) {
      // The filler writes into the caller's record, which is not reset here: a field it leaves
      // alone keeps whatever the caller had in it.
      remplir(ANumero, AInfos);
      return true;
    }
    const auto it = particulieres.find(ANumero);
    AInfos = it != particulieres.end()
                 ? it->second
                 : TypeInfosCell::CreateStd(QString(QChar(u'A' + rang_)) + QString::number(ANumero),
                                            taLeftJustify, QString());
    return true;
  }
  // With texteSeul, the text alone of a plain cell, read from the column's own description: the
  // copy must write the same line whichever way it reads.
  bool GetTexteCellule(uint32_t ANumero, QString &ATexte) override {
    // False means the column declines, and the copy then has to ask for the full description. HTML
    // cells, undescribed cells and cells spanning several columns are declined even when the mode
    // is on; for a span, the text alone would not say how many columns to skip.
    if (!texteSeul) return false;
    TListEdTDrawState etat;
    TypeInfosCell cellule;
    if (!GetInfosCell(ANumero, etat, cellule) || !cellule.Initialized() ||
        cellule.FDrawCell == dwHtml || cellule.ColSpan > 1)
      return false;
    ++textesSeuls;
    ATexte = cellule.ToString(iceCsv);
    return true;
  }
  // With ecrit, the same text written straight into the line; a cell it declines leaves a mark
  // behind, which the copy must drop.
  bool EcrireTexteCellule(uint32_t ANumero, QString &ALigne) override {
    if (!ecrit) return false;
    // GetTexteCellule answers only when texteSeul is on, so it is turned on for this one call and
    // then put back: the two modes stay distinct for the copy.
    const bool avant = texteSeul;
    texteSeul = true;
    QString texte;
    const bool lu = GetTexteCellule(ANumero, texte);
    texteSeul = avant;
    if (!lu) {
      ALigne += QStringLiteral("#refus#");
      return false;
    }
    ALigne += texte;
    return true;
  }
  // Totals are not described by a record but drawn. During a copy the text written on
  // GetCanvasDessin() is what ends up in the totals line, so this method and the next one supply
  // its fields.
  void DessinerFixedBottomRowTitre(int, int, const TRect &ARect, TListEdTDrawState) override {
    KaldaStringList->GetCanvasDessin()->TextOut(ARect.Left, ARect.Top, QStringLiteral("Total"));
  }
  // ACol counts from 0, so the third column writes "S2".
  void DessinerFixedBottomRow(int ACol, int, const TRect &ARect, TListEdTDrawState) override {
    KaldaStringList->GetCanvasDessin()->TextOut(ARect.Left, ARect.Top,
                                                QStringLiteral("S%1").arg(ACol));
  }
  // Keyed by article number, not by grid row. The two are equal without an adapter, but differ by
  // a factor of ten with the one the fixture can attach.
  std::map<uint32_t, TypeInfosCell> particulieres;
  // When set, fills the record it is given field by field, as a column may, instead of the rest.
  std::function<void(uint32_t, TypeInfosCell &)> remplir;
  bool leve = false;
  bool texteSeul = false;
  bool ecrit = false;
  // Counts the cells answered by their text alone, in either of the two text modes; a declined
  // cell is not counted.
  int textesSeuls = 0;

 private:
  int rang_;
  std::map<int, int> &lectures_;
};

// The columns keep a reference to lectures_ and the adapter points to index_, both members of this
// class, so the order in which things are taken down matters here.
class CopieListe : public TestGrille {
 protected:
  CopieListe() : index_(6) {
    TVelmoListe *g = Grille();
    for (int k = 0; k < 5; ++k) {
      auto *c = new TColonneTexte(k, lectures_);
      c->KaldaStringList = g;
      c->Numero = k + 1;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
      colonnes_.push_back(c);
    }
    // Must equal the number of displayed columns, otherwise the copy returns nothing, as the last
    // test shows. The 7 rows are one title row and six data rows.
    g->SetColCount(5);
    g->SetRowCount(7);
    g->SetFixedCols(0);
  }
  // The form and its grid belong to the base class and would otherwise outlive the members
  // declared here. The adapter is detached first, then the form is destroyed while the read
  // counters, the index and the notice provider still exist.
  ~CopieListe() override {
    Grille()->SetInterfaceurListe(nullptr);
    fiche_.reset();
  }
  // Copies without the clipboard and returns the lines. A level of -1 means no particular level,
  // and ASansTexte, when given, receives the titles of the columns that had no text to offer.
  QStringList Copier(QChar ASep = QLatin1Char('\t'), bool ASelection = false, int ANiveau = -1,
                     QStringList *ASansTexte = nullptr) {
    return Grille()->CopierTexteListe(ASep, liste_, false, ASelection, ANiveau, ASansTexte, {},
                                      nullptr);
  }
  // Article n on data row n / 10, group rows among them.
  void LierAdaptateur() {
    interface_ = CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurGroupes>();
    // The grid sees only the interface; the cast reaches the test class behind it, to set its
    // index and, in some cases, its group rows. interface_ owns the object, so this pointer is
    // valid as long as it is held.
    adaptateur_ = dynamic_cast<outils_grille::TAdaptateurGroupes *>(interface_.get());
    adaptateur_->index = &index_;
    Grille()->SetInterfaceurListe(interface_);
  }
  static QString Ligne(std::initializer_list<const char *> AChamps, QChar ASep = u'\t') {
    QStringList l;
    for (const char *c : AChamps) l.append(QString::fromUtf8(c));
    return l.join(ASep);
  }

  std::map<int, int> lectures_;
  std::vector<TColonneTexte *> colonnes_;
  outils_toast::FournisseurInstalle installe_;
  // Bound to a member of installe_, so it must stay declared after it: members are built in the
  // order of their declaration.
  outils_toast::FournisseurTemoin &fournisseur_ = installe_.fournisseur;
  TIndexDixFois index_;
  ComPtr<IInterfaceurListe> interface_;
  outils_grille::TAdaptateurGroupes *adaptateur_ = nullptr;
};

const QString TitresSimples = QStringLiteral("Titre 1\tTitre 2\tTitre 3\tTitre 4\tTitre 5");

TEST_F(CopieListe, LesCasDuTexteCopie) {
  // preparer alters the plain grid restored before each case; the copy is then made with sep,
  // selection and niveau, and must give the lines of attendu.
  struct Cas {
    const char *nom;
    std::function<void()> preparer;
    QChar sep;
    bool selection;
    int niveau;
    QStringList attendu;
  };
  auto ligneDonnees = [](int n, QChar sep = u'\t') {
    QStringList l;
    for (int k = 0; k < 5; ++k) l.append(QString(QChar(u'A' + k)) + QString::number(n));
    return l.join(sep);
  };
  QStringList toutes{TitresSimples};
  for (int n = 1; n <= 6; ++n) toutes.append(ligneDonnees(n));
  const std::vector<Cas> cas{
      {"the creation row and two fixed rows give one title line",
       [this] {
         // Seven rows less two fixed ones leave five data rows, so the lines stop at article 5.
         // The second fixed row is the creation row, which has no line of its own.
         Grille()->SetFixedRows(2);
         Grille()->SetEdTOptions(TEdTOptions{AvecCreation, AvecMultiSelec});
       },
       u'\t', false, -1,
       QStringList{TitresSimples, ligneDonnees(1), ligneDonnees(2), ligneDonnees(3),
                   ligneDonnees(4), ligneDonnees(5)}},
      {"a group over three of five columns: its title then two empty fields",
       [this] {
         // With a column group the two fixed rows are both titles, the group's above the columns',
         // and each gives a line. Three rows in all leave a single data row.
         Grille()->SetFixedRows(2);
         Grille()->SetRowCount(3);
         TGroupeColonne g;
         g.Titre = QStringLiteral("Groupe");
         g.NomsColonnes.Add(QStringLiteral("C2"));
         g.NomsColonnes.Add(QStringLiteral("C3"));
         g.NomsColonnes.Add(QStringLiteral("C4"));
         Grille()->Colonnes().GetGroupesColonnes().push_back(g);
       },
       u'\t', false, -1,
       QStringList{QStringLiteral("Titre 1\tGroupe\t\t\tTitre 5"), TitresSimples, ligneDonnees(1)}},
      {"a cell over three columns: two empty fields, the next two columns unread",
       [this] {
         Grille()->SetRowCount(2);
         TypeInfosCell large = TypeInfosCell::CreateStd(QStringLiteral("large"), taLeftJustify, {});
         // The span starts at the second column and covers the third and fourth. Their fields stay
         // empty so that "E1" remains in the fifth place.
         large.ColSpan = 3;
         colonnes_[1]->particulieres[1] = large;
       },
       u'\t', false, -1, QStringList{TitresSimples, QStringLiteral("A1\tlarge\t\t\tE1")}},
      {"cells (1,2) and (3,4): rows 2 to 4 of their box, unselected cells empty",
       [this] {
         Grille()->SetOptions(TListOptions{goCellSelect});
         // Coordinates are column then row, the column from 0: B on row 2 and D on row 4. The
         // lines start at the first column and stop at the last selected one, so they have four
         // fields, and row 3 is present though nothing is selected on it. The title line keeps all
         // five titles.
         Grille()->CellulesSelectionnees().assign({TListCoord{1, 2}, TListCoord{3, 4}});
       },
       u'\t', true, -1,
       QStringList{TitresSimples, QStringLiteral("\tB2\t\t"), QStringLiteral("\t\t\t"),
                   QStringLiteral("\t\t\tD4")}},
      {"selected rows only, a hidden row skipped",
       [this] {
         for (uint32_t n : {2u, 4u, 5u}) Grille()->Selection().AjouterLigne(n);
         // A height of 0 hides the row: article 4 is selected but does not appear.
         Grille()->SetRowHeight(4, 0);
       },
       u'\t', true, -1, QStringList{TitresSimples, ligneDonnees(2), ligneDonnees(5)}},
      {"nothing selected: the selection flag copies everything", [] {}, u'\t', true, -1, toutes},
      {"a group row drawn as a line gives its text alone",
       [this] {
         LierAdaptateur();
         TypeInfoCumul g = TypeInfoCumul::CreateLevel(true, 1, 3, dcLigne);
         g.Texte = QStringLiteral("Groupe Nord");
         // Article 20 sits on data row 2, between articles 10 and 30. Its line is the group's text
         // alone, without separators for the other columns.
         adaptateur_->groupes[20] = g;
         Grille()->SetRowCount(4);
       },
       u'\t', false, -1,
       QStringList{TitresSimples, ligneDonnees(10), QStringLiteral("Groupe Nord"),
                   ligneDonnees(30)}},
      {"one level: only its group rows",
       [this] {
         LierAdaptateur();
         // Articles 10 and 30 become group rows of levels 1 and 3. Asking for level 3 drops the
         // ordinary rows and also the group row of the other level.
         for (int32_t a : {10, 30}) {
           TypeInfoCumul g = TypeInfoCumul::CreateLevel(true, a / 10, 3, dcLigne);
           g.Texte = QStringLiteral("Niveau ") + QString::number(a / 10);
           adaptateur_->groupes[a] = g;
         }
       },
       u'\t', false, 3, QStringList{TitresSimples, QStringLiteral("Niveau 3")}},
      {"the owner's field first: code 2 ends the line, code 1 skips the column",
       [this] {
         Grille()->SetRowCount(3);
         liste_->OnIndexationLigne = [](TComponent *, int ACol, int ARow, int &ACode,
                                        QString &ATexte) {
           // Columns count from 0 here, so on row 1 the code 1 removes B, leaving no empty field
           // in its place. On row 2 the text "fin" takes the place of C, and code 2 drops D and E.
           if (ARow == 1 && ACol == 1) ACode = 1;
           if (ARow == 2 && ACol == 2) {
             ATexte = QStringLiteral("fin");
             ACode = 2;
           }
         };
       },
       u'\t', false, -1,
       QStringList{TitresSimples, QStringLiteral("A1\tC1\tD1\tE1"), QStringLiteral("A2\tB2\tfin")}},
      {"totals stay tab-separated under a space-separated body",
       [this] {
         Grille()->SetRowCount(2);
         liste_->FixedBottomRows.resize(1);
         // Values start at column index 2 and the title takes the column just before, which leaves
         // the first field empty: the line reads "", "Total", "S2", "S3", "S4".
         liste_->PremiereColonneValeurBas = 2;
       },
       u' ', false, -1,
       QStringList{QStringLiteral("Titre 1 Titre 2 Titre 3 Titre 4 Titre 5"), ligneDonnees(1, u' '),
                   QStringLiteral("\tTotal\tS2\tS3\tS4")}},
      {"a number, a date, a value with its unit and an undescribed cell",
       [this] {
         Grille()->SetRowCount(2);
         colonnes_[1]->particulieres[1] = TypeInfosCell::CreateNombre(1234.5, 2);
         colonnes_[2]->particulieres[1] = TypeInfosCell::CreateDate(45000.25, {});
         colonnes_[3]->particulieres[1] =
             TypeInfosCell::CreateValTexte(3.5, QStringLiteral(" kg"), {}, 2);
         // A record nobody filled in counts as not described. It still takes its field, which is
         // why the expected line ends with a tab.
         colonnes_[4]->particulieres[1] = TypeInfosCell{};
       },
       u'\t', false, -1,
       QStringList{
           TitresSimples,
           QStringLiteral("A1\t") + TypeInfosCell::CreateNombre(1234.5, 2).ToString(iceCsv) +
               QStringLiteral("\t") + TypeInfosCell::CreateDate(45000.25, {}).ToString(iceCsv) +
               QStringLiteral("\t") +
               TypeInfosCell::CreateValTexte(3.5, QStringLiteral(" kg"), {}, 2).ToString(iceCsv) +
               QStringLiteral("\t")}},
      {"numbers and dates at their edges, a text holding a tab and empty cells",
       [this] {
         Grille()->SetRowCount(3);
         // One row of values per article. The last date of the first row is less than a
         // microsecond short of midnight, and its text is expected to be that of January 1, 2000.
         // In the second row the date 0 is expected to give an empty field.
         const TypeInfosCell cellules[2][5] = {
             {TypeInfosCell::CreateNombre(-0.005, 2), TypeInfosCell::CreateNombre(2.5, 0),
              TypeInfosCell::CreateNombre(std::nan(""), 2),
              TypeInfosCell::CreateDate(EncodeDate(2024, 1, 1), {dfAnnee4Digits}),
              TypeInfosCell::CreateDate(EncodeDate(1999, 12, 31) + 0.99999999999,
                                        {dfAnnee2Digits})},
             {TypeInfosCell::CreateStd(QStringLiteral("a\tb"), taLeftJustify, {}),
              TypeInfosCell::CreateStd(QString(), taLeftJustify, {}),
              TypeInfosCell::CreateNombre(-1234.25, 2), TypeInfosCell::CreateDate(0, {}),
              TypeInfosCell::CreateNombre(1234567.89, 0)}};
         // Articles start at 1 and the table at 0, hence n - 1.
         for (uint32_t n = 1; n <= 2; ++n)
           for (size_t k = 0; k < 5; ++k) colonnes_[k]->particulieres[n] = cellules[n - 1][k];
       },
       u'\t', false, -1,
       [] {
         // Each field is the cell's own text; the tab inside a text shifts its line, as always.
         QStringList lignes{TitresSimples};
         // Numbers and dates are expected through ToString(iceCsv) rather than as literals, so the
         // test does not depend on the separators and date order in force.
         const QString valeurs[2][5] = {
             {TypeInfosCell::CreateNombre(-0.005, 2).ToString(iceCsv),
              TypeInfosCell::CreateNombre(2.5, 0).ToString(iceCsv),
              TypeInfosCell::CreateNombre(std::nan(""), 2).ToString(iceCsv),
              TypeInfosCell::CreateDate(EncodeDate(2024, 1, 1), {dfAnnee4Digits}).ToString(iceCsv),
              TypeInfosCell::CreateDate(EncodeDate(2000, 1, 1), {dfAnnee2Digits}).ToString(iceCsv)},
             {QStringLiteral("a\tb"), QString(),
              TypeInfosCell::CreateNombre(-1234.25, 2).ToString(iceCsv), QString(),
              TypeInfosCell::CreateNombre(1234567.89, 0).ToString(iceCsv)}};
         for (const auto &ligne : valeurs) lignes.append(QStringList(ligne, ligne + 5).join(u'\t'));
         return lignes;
       }()},
  };
  // Every case three times: the columns describing each cell, answering a plain cell's text
  // alone, then writing it straight into the line.
  int textesSeuls = 0;
  for (size_t i = 0; i < 3 * cas.size(); ++i) {
    // The remainder picks the case and the quotient the way of reading: with 12 cases, i = 13 is
    // the second case with the text alone, and i = 25 the same case written straight.
    const Cas &c = cas[i % cas.size()];
    const size_t mode = i / cas.size();
    SCOPED_TRACE(c.nom);
    SCOPED_TRACE(mode == 0 ? "described" : mode == 1 ? "text alone" : "written straight");
    for (TColonneTexte *col : colonnes_) {
      // Collects what the previous case counted before the counter is cleared. The counts of the
      // very last case are picked up after the loop.
      textesSeuls += col->textesSeuls;
      col->textesSeuls = 0;
      col->texteSeul = mode == 1;
      col->ecrit = mode == 2;
    }
    // Each case starts from the plain grid of five text columns and six data rows.
    Grille()->SetInterfaceurListe(nullptr);
    Grille()->SetOptions(TListOptions{});
    Grille()->SetEdTOptions(TEdTOptions{AvecMultiSelec});
    Grille()->SetRowCount(7);
    Grille()->SetFixedRows(1);
    Grille()->Colonnes().GetGroupesColonnes().clear();
    Grille()->Selection().Lignes().Clear();
    Grille()->CellulesSelectionnees().clear();
    // One case hides a row by giving it a height of 0. The row count is restored first, so the
    // indexes 0 to 6 all exist.
    for (int r = 0; r < 7; ++r) Grille()->SetRowHeight(r, Grille()->GetDefaultRowHeight());
    for (TColonneTexte *col : colonnes_) col->particulieres.clear();
    liste_->OnIndexationLigne = nullptr;
    liste_->FixedBottomRows.clear();
    lectures_.clear();
    // Runs after the whole reset, so a case states only what differs from the plain grid.
    c.preparer();
    const QStringList lignes = Copier(c.sep, c.selection, c.niveau);
    EXPECT_EQ(lignes, c.attendu);
    EXPECT_FALSE(fournisseur_.toast.visible) << "no message without the clipboard";
    // The copy goes through an export pass, during which controls may not paint; it has to be
    // closed again when the lines are returned.
    EXPECT_FALSE(Grille()->EnExport());
    // The clipboard gets the same lines, each ended by CRLF, though it writes its rows straight.
    Clipboard()->SetAsText(QStringLiteral("avant"));
    Grille()->CopierTexteListe(c.sep, liste_, true, c.selection, c.niveau, nullptr, {}, nullptr);
    // The last line is ended too, which join() alone would not do.
    EXPECT_EQ(Clipboard()->GetAsText(),
              c.attendu.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Fires the timer that hides the message, so that the next case can check that a copy without
    // the clipboard shows none.
    Grille()->Perform(WM_TIMER, TVelmoListe::TimerToast, 0);
  }
  for (TColonneTexte *col : colonnes_) {
    textesSeuls += col->textesSeuls;
    col->texteSeul = false;
    col->ecrit = false;
  }
  // Without this, a copy that ignored both text modes would still give the right lines through the
  // descriptions, and two thirds of the loop would prove nothing new.
  EXPECT_GT(textesSeuls, 0) << "the columns were asked the text alone";
}

// Past its first rows the clipboard's text is given room ahead: a long list, whole, selected or
// with hidden rows, still gets exactly its lines, with numbers and dates among its texts.
TEST_F(CopieListe, UneLongueListeDonneAuPressePapiersExactementSesLignes) {
  constexpr int Lignes = 300;
  Grille()->SetRowCount(Lignes + 1);
  // Every seventh row gets a number and a date, so lines of different lengths are mixed. The
  // numbers start below zero: article 1 gives 1.25 - 100 = -98.75 and article 85 gives 6.25.
  for (uint32_t n = 1; n <= Lignes; n += 7) {
    colonnes_[1]->particulieres[n] = TypeInfosCell::CreateNombre(n * 1.25 - 100, 2);
    colonnes_[3]->particulieres[n] = TypeInfosCell::CreateDate(45000 + n, {dfAnnee4Digits});
  }
  struct Cas {
    const char *nom;
    std::function<void()> preparer;
    bool selection;
    // Worked out apart from the copy. For 300 rows, every other one selected gives 150 + 1 = 151
    // lines; hiding rows 1, 4, ... 79 removes 27 and leaves 301 - 27 = 274.
    int lignes;  // the title line included
  };
  const Cas cas[] = {
      {"whole", [] {}, false, Lignes + 1},
      {"every other row selected",
       [this] {
         for (uint32_t n = 2; n <= Lignes; n += 2) Grille()->Selection().AjouterLigne(n);
       },
       true, Lignes / 2 + 1},
      {"hidden rows among the first",
       [this] {
         for (int r = 1; r < 80; r += 3) Grille()->SetRowHeight(r, 0);
       },
       false, Lignes + 1 - 27},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Grille()->Selection().Lignes().Clear();
    // The heights are restored before each case, as the selection is, so a case does not inherit
    // the hidden rows of another.
    for (int r = 0; r <= Lignes; ++r) Grille()->SetRowHeight(r, Grille()->GetDefaultRowHeight());
    c.preparer();
    const QStringList lignes = Copier(u'\t', c.selection);
    // The clipboard is compared below with these very lines, so their number is checked first: two
    // copies that dropped the same rows would otherwise agree.
    ASSERT_EQ(lignes.size(), c.lignes);
    Grille()->CopierTexteListe(u'\t', liste_, true, c.selection, -1, nullptr, {}, nullptr);
    EXPECT_EQ(Clipboard()->GetAsText(),
              lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    Grille()->Perform(WM_TIMER, TVelmoListe::TimerToast, 0);
  }
}

// A column may write only some fields of the record it is given: a cell never gets what the
// cell before it (the previous column, the previous row) set, whether its number's decimals,
// its date's format, its own export text, its pictures, a text already kept or its span.
TEST_F(CopieListe, UneCelluleNeTientRienDeLaPrecedente) {
  using FRemplir = std::function<void(TypeInfosCell &)>;
  // Per column: a rich cell, then a cell written with the fewest fields.
  const std::pair<FRemplir, FRemplir> remplissages[5] = {
      {[](TypeInfosCell &X) {
         X.FDrawCell = dwNombre;
         X.FValue = 1.5;
         // The decimals must not survive into the next row, where the same column sets a value and
         // leaves the precision alone: 2.25 has to be written with the precision of a fresh
         // record.
         X.FPrecision = 3;
         X.FFontColor = clRed;
         X.FFontStyle.Include(fsBold);
         X.FCustomBkgColor = clYellow;
       },
       [](TypeInfosCell &X) {
         X.FDrawCell = dwNombre;
         X.FValue = 2.25;
       }},
      {[](TypeInfosCell &X) {
         X.FDrawCell = dwDate;
         X.FValue = 45000.5;
         X.FDateFormat = TypeDateTimeFormat{dfAnnee4Digits, dfAvecHeures};
         // An export text of its own takes the place of the date in the copy. If it were carried
         // over, the next row would show "propre" instead of its date.
         X.CustomExportCSV = QStringLiteral("propre");
       },
       [](TypeInfosCell &X) {
         X.FDrawCell = dwDate;
         X.FValue = 45001;
       }},
      {[](TypeInfosCell &X) {
         X.FDrawCell = dwValTexte;
         X.FValue = 3.5;
         X.FPrecision = 2;
         X.FSuffix = QStringLiteral("kg");
         TypeInfoChar note;
         note.HintCommentaire = QStringLiteral("note");
         X.AddElementsToCell({TElementInfo::CreateGlyvon(note, taAlignTop)}, taLeftJustify);
         // Asking for the text here leaves it stored in the record, so a record reused without
         // being cleared would hand this old text to the next cell.
         X.ToString(iceCsv);  // kept in the record
       },
       [](TypeInfosCell &X) {
         X.FDrawCell = dwValTexte;
         X.FValue = 4;
       }},
      {[](TypeInfosCell &X) {
         X.FDrawCell = dwTexte;
         X.FTexte = QStringLiteral("d");
         // Spans over the fifth column. Left in the record, it would make the following plain row
         // skip its fifth column too.
         X.ColSpan = 2;
       },
       [](TypeInfosCell &X) {
         X.FDrawCell = dwTexte;
         X.FTexte = QStringLiteral("d2");
       }},
      // Read on plain rows only (the rich cell before it spans over it): no text of its own.
      {[](TypeInfosCell &X) { X.FDrawCell = dwTexte; },
       [](TypeInfosCell &X) { X.FDrawCell = dwTexte; }},
  };
  // The reference text: the filler is applied to a brand new record, so nothing can come from an
  // earlier cell.
  auto texte = [](const FRemplir &ARemplir) {
    TypeInfosCell neuve;
    ARemplir(neuve);
    return neuve.ToString(iceCsv);
  };
  const QString riche =
      QStringList{texte(remplissages[0].first), texte(remplissages[1].first),
                  texte(remplissages[2].first), texte(remplissages[3].first), QString()}
          .join(u'\t');
  const QString simple =
      QStringList{texte(remplissages[0].second), texte(remplissages[1].second),
                  texte(remplissages[2].second), texte(remplissages[3].second), QString()}
          .join(u'\t');
  // The rows alternate between these two lines. If they were equal, a leftover from the row before
  // could pass unseen.
  ASSERT_NE(riche, simple);
  struct Cas {
    const char *nom;
    bool adaptateur;  // article n on data row n / 10, the grid then reads through its index
  };
  for (const Cas &c :
       {Cas{"rows read directly", false}, Cas{"rows read through the index", true}}) {
    SCOPED_TRACE(c.nom);
    if (c.adaptateur) LierAdaptateur();
    Grille()->SetRowCount(5);
    // The article number of data row n is n without the adapter and 10 * n with it. Dividing by
    // this step gives the row back, so the choice between rich and plain is the same in both
    // cases.
    const uint32_t pas = c.adaptateur ? 10 : 1;
    for (size_t k = 0; k < 5; ++k)
      colonnes_[k]->remplir = [&, k, pas](uint32_t ANumero, TypeInfosCell &X) {
        // An odd row is rich and an even one plain. For article 30 with a step of 10, 30 / 10 = 3
        // is odd, so the rich filler is used.
        const auto &[richeK, simpleK] = remplissages[k];
        (ANumero / pas % 2 == 1 ? richeK : simpleK)(X);
      };
    const QStringList attendu{TitresSimples, riche, simple, riche, simple};
    EXPECT_EQ(Copier(), attendu);
    Grille()->CopierTexteListe(u'\t', liste_, true, false, -1, nullptr, {}, nullptr);
    EXPECT_EQ(Clipboard()->GetAsText(),
              attendu.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    Grille()->Perform(WM_TIMER, TVelmoListe::TimerToast, 0);
  }
  // The fillers hold references to the local table above, so they are removed from the columns
  // before it goes out of scope.
  for (TColonneTexte *col : colonnes_) col->remplir = nullptr;
}

// The text of a spanning cell could be right even if the covered columns were read and their
// answer thrown away. The read counters show that they are not asked at all.
TEST_F(CopieListe, LesColonnesFusionneesNeSontPasLues) {
  Grille()->SetRowCount(2);
  TypeInfosCell large = TypeInfosCell::CreateStd(QStringLiteral("large"), taLeftJustify, {});
  large.ColSpan = 3;
  colonnes_[1]->particulieres[1] = large;
  Copier();
  EXPECT_EQ(lectures_[1], 1);
  // Reading a missing key of the map gives 0, which here means that the column was never asked.
  EXPECT_EQ(lectures_[2], 0);
  EXPECT_EQ(lectures_[3], 0);
  // Reading resumes right after the span, with the fifth column.
  EXPECT_EQ(lectures_[4], 1);
}

// A column that paints a picture and describes nothing.
class TColonneImage : public TInfoColonne {
 public:
  TColonneImage() : TInfoColonne(QStringLiteral("Photo"), 60, QString()), image_(8, 8) {}
  // A picture is all this column produces: no description and no text drawn, so the copy has
  // nothing to write for it.
  void DessinerCellule(int, int, TRect &ARect, TListEdTDrawState) override {
    KaldaStringList->GetCanvasDessin()->Draw(ARect.Left, ARect.Top, &image_);
  }

 private:
  // Held by the column, so that it exists for as long as the column can be drawn.
  TBitmap image_;
};

TEST_F(CopieListe, UneImageSansTexteSeNommeParLeRappelOuSeSignale) {
  TVelmoListe *g = Grille();
  auto *photo = new TColonneImage();
  photo->KaldaStringList = g;
  photo->Numero = 6;
  photo->TitreLong = QStringLiteral("Photo");
  g->GetColonnesParCreation()->Add(photo);
  g->GetColonnesOrdonnees()->Add(photo);
  g->GetColonnesAffichees()->Add(photo);
  // The count follows the sixth displayed column; left at 5, the two would disagree and nothing
  // would be copied.
  g->SetColCount(6);
  g->SetRowCount(3);
  QStringList sansTexte;
  QStringList lignes =
      g->CopierTexteListe(u'\t', liste_, false, false, -1, &sansTexte, {}, nullptr);
  ASSERT_EQ(lignes.size(), 3);
  EXPECT_TRUE(lignes[1].endsWith(QStringLiteral("E1\t"))) << "an empty field";
  // Two data rows lack a text, but the list names the column once, by its long title.
  EXPECT_EQ(sansTexte, QStringList{QStringLiteral("Photo")}) << "named once";
  QList<int> demandes;
  // Supplies a text for a cell that has none. It receives the column number and the data row, both
  // from 1, with the column's title, and what it returns becomes the field: "Photo" on row 2 gives
  // "Photo2".
  const TSurAccederHintEvent rappel = [&](TComponent *, int AColonne, int ALigne,
                                          const QString &ANom, int &) {
    demandes << AColonne << ALigne;
    return ANom + QString::number(ALigne);
  };
  // Emptied because the first copy filled it. With a text supplied for each picture, the second
  // must add nothing.
  sansTexte.clear();
  lignes = g->CopierTexteListe(u'\t', liste_, false, false, -1, &sansTexte, rappel, nullptr);
  EXPECT_EQ(lignes[2], QStringLiteral("A2\tB2\tC2\tD2\tE2\tPhoto2"));
  EXPECT_EQ(demandes, (QList<int>{6, 1, 6, 2})) << "column and data row from 1";
  EXPECT_TRUE(sansTexte.isEmpty());
}

TEST_F(CopieListe, UneColonneQuiLeveFermeLExportEtRendLeCurseur) {
  // A known cursor before the copy, so that the value found afterwards can be compared.
  Screen().SetCursor(crDefault);
  // The third column raises, so the fault comes after the title line and two fields of the first
  // row, with the export pass open. The exception must still reach the caller.
  colonnes_[2]->leve = true;
  EXPECT_THROW(Copier(), Exception);
  EXPECT_FALSE(Grille()->EnExport()) << "the export pass is closed";
  EXPECT_EQ(Screen().GetCursor(), crDefault) << "the hourglass is gone";
}

TEST_F(CopieListe, LePressePapiersRecoitLesLignesEtLeMessageDisparaitAvecLeTimer) {
  // The message depends on what was copied and not on how much: selected rows, selected cells, the
  // whole list or a level. Each combination also has its own glyph or text.
  struct Cas {
    const char *nom;
    bool cellules;
    bool selection;
    int niveau;
    const char16_t *message;
    char16_t glyphe;
  };
  const Cas cas[] = {
      {"rows", false, true, -1, u"La sélection a été copiée dans le presse-papiers", 0xF039},
      {"cells", true, true, -1, u"La sélection a été copiée dans le presse-papiers", 0xF00A},
      {"list", false, false, -1, u"La liste a été copiée dans le presse-papiers", 0xE946},
      {"level", false, false, 0, u"Les lignes ont été copiées dans le presse-papiers", 0xF039},
  };
  Grille()->SetRowCount(3);
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Clipboard()->SetAsText(QStringLiteral("avant"));
    // This option decides which of the two selections the copy reads, the cells or the rows, so it
    // is set before either is filled.
    Grille()->SetOptions(c.cellules ? TListOptions{goCellSelect} : TListOptions{});
    if (c.cellules)
      Grille()->CellulesSelectionnees().assign({TListCoord{0, 1}});
    else
      Grille()->Selection().AjouterLigne(1);
    const QStringList rendu = Grille()->CopierTexteListe(u'\t', liste_, true, c.selection, c.niveau,
                                                         nullptr, {}, nullptr);
    // With the clipboard as the destination the lines are not returned as well; an empty result is
    // therefore no sign of failure here.
    EXPECT_TRUE(rendu.isEmpty());
    // A selected cell gives one field under the full title line. The last two cases also have row
    // 1 selected but do not ask for the selection, so both data rows are expected.
    const QString attendu =
        c.selection
            ? (c.cellules ? TitresSimples + QStringLiteral("\r\nA1\r\n")
                          : TitresSimples + QStringLiteral("\r\nA1\tB1\tC1\tD1\tE1\r\n"))
            : TitresSimples + QStringLiteral("\r\nA1\tB1\tC1\tD1\tE1\r\nA2\tB2\tC2\tD2\tE2\r\n");
    EXPECT_EQ(Clipboard()->GetAsText(), attendu);
    EXPECT_TRUE(fournisseur_.toast.visible);
    EXPECT_TRUE(fournisseur_.toast.drapeau);
    EXPECT_EQ(fournisseur_.toast.code, 0);
    EXPECT_EQ(fournisseur_.toast.message,
              QString(QChar(c.glyphe)) + u' ' + QString::fromUtf16(c.message));
    // The delay is set while the message is shown and goes back to 0 once the timer has fired,
    // which marks that no message is waiting.
    EXPECT_EQ(Grille()->GetDelaiToast(), TVelmoListe::DelaiToast);
    Grille()->Perform(WM_TIMER, TVelmoListe::TimerToast, 0);
    EXPECT_FALSE(fournisseur_.toast.visible);
    EXPECT_EQ(Grille()->GetDelaiToast(), 0u);
    // Both selections are emptied, otherwise a row chosen in one case would still be selected in
    // the next.
    Grille()->Selection().Lignes().Clear();
    Grille()->CellulesSelectionnees().clear();
  }
}

TEST_F(CopieListe, UnTexteVideNeTouchePasAuPressePapiers) {
  // The displayed columns are not the grid's columns: nothing is copied.
  Grille()->SetColCount(4);
  Clipboard()->SetAsText(QStringLiteral("avant"));
  EXPECT_TRUE(Copier().isEmpty());
  // With nothing to write, the clipboard keeps its former text and no message appears, since
  // announcing a copy would be wrong.
  Grille()->CopierTexteListe(u'\t', liste_, true, false, -1, nullptr, {}, nullptr);
  EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("avant"));
  EXPECT_FALSE(fournisseur_.toast.visible);
}

}  // namespace copie_liste_test
