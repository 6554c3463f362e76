// The grid's hints and debug views: the hint for a point from its sources in order, the painting
// procedures of a cell, the table describing a cell, the debug dictionary and the debug commands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/vcl/controles/FenetreBulle.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace {

using outils_grille::TestGrille;

// A text column; on grid row lignePleine its painting runs nombrePlein procedures, elsewhere
// one. Its cells are described unless it paints them itself.
class TColonneTracee : public TInfoColonne {
 public:
  TColonneTracee(const QString &ANom, bool ADecrite)
      : TInfoColonne(ANom, 80, QString()), decrite_(ADecrite) {}
  // Returning false leaves ACell untouched and tells the grid that the cell has no description.
  // The default text carries the number the grid passed, so a test can see which one it was: with
  // TIndexDixFois, grid row 2 reads L20, and without an adapter it reads L0.
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    if (!decrite_) return false;
    ACell = TypeInfosCell::CreateStd(texte.isEmpty() ? QStringLiteral("L%1").arg(ANumero) : texte,
                                     taLeftJustify, hint);
    return true;
  }
  // Draws nothing: it only reports procedures to the grid. Each ProcN encloses one Interne, so the
  // nesting is two deep and a reader of the trace must tell outer from inner. Every Debut needs
  // its Fin, or the next procedure would count as nested in the previous one.
  void DessinerCellule(int, int ARow, TRect &, TListEdTDrawState) override {
    const int n = ARow == lignePleine ? nombrePlein : 1;
    for (int i = 0; i < n; ++i) {
      KaldaStringList->DebutProcedurePeinture(QStringLiteral("Proc%1").arg(i + 1));
      KaldaStringList->DebutProcedurePeinture(QStringLiteral("Interne"));
      KaldaStringList->FinProcedurePeinture();
      KaldaStringList->FinProcedurePeinture();
    }
  }
  // Left empty, the cell falls back on its numbered text; hint is passed on as it stands, empty or
  // not.
  QString texte;
  QString hint;
  // No grid row is -1, so until a test sets this every cell runs exactly one procedure.
  int lignePleine = -1;
  int nombrePlein = 3;

 private:
  bool decrite_;
};

// The paint-procedure spy is program-wide: each test leaves it off.
class TEspionGarde {
 public:
  // Done in a destructor because a failed ASSERT leaves the test body early, and a reset written
  // at its end would then be skipped, leaving the spy on for the tests that follow.
  ~TEspionGarde() { TVelmoListe::TracePeinture = false; }
};

class BullesDebugListe : public TestGrille {
 protected:
  // Two columns, the first described, the second painted by itself, over ANombre data rows.
  void Preparer(int ANombre) {
    auto decrite = std::make_unique<TColonneTracee>(QStringLiteral("Decrite"), true);
    auto peinte = std::make_unique<TColonneTracee>(QStringLiteral("Peinte"), false);
    // The plain pointers are taken before the moves, which leave both unique_ptr empty. From then
    // on the tests reach the columns only through these two members.
    decrite_ = decrite.get();
    peinte_ = peinte.get();
    Grille()->Colonnes().AjouterColonne(std::move(decrite));
    Grille()->Colonnes().AjouterColonne(std::move(peinte));
    Grille()->SetColCount(2);
    Grille()->SetFixedCols(0);
    // One row more than the data, for the fixed title row 0. Data row r is therefore grid row r:
    // Preparer(3) gives rows 0 to 3, with the data in 1 to 3.
    Grille()->SetRowCount(ANombre + 1);
    for (int c = 0; c < 2; ++c) Grille()->SetColWidth(c, 120);
    // Without fixed columns the view starts at column 0.
    Grille()->SetLeftCol(0);
  }
  // Works from the cell's present rectangle, in client coordinates, so it must be called after
  // Preparer has set the widths and again after anything that moves the cells.
  TPoint Centre(int ACol, int ARow) {
    const TRect r = Grille()->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The hint the grid gives through CM_HINTSHOW for a client point.
  QString Hint(TPoint P) {
    // Perform returns only once the message is handled, so passing the address of a local is
    // sound. HintStr starts empty, and an empty result means that no source gave a hint. The
    // application's pause and hint window play no part here.
    THintInfo info;
    info.HintControl = Grille();
    info.CursorPos = P;
    Grille()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  }
  static QString SansMarqueur(const QString &AHtml) {
    // The marker is removed only where there is one; plain text comes back unchanged. The call
    // needs a variable for its last argument, whose value is not used.
    int n = 0;
    return EstTexteHtml(AHtml) ? EnleverMarqueurHtml(AHtml, 0, n) : AHtml;
  }
  // Both are null until Preparer has run, and neither owns its column.
  TColonneTracee *decrite_ = nullptr;
  TColonneTracee *peinte_ = nullptr;
  TEspionGarde espion_;
};

TEST_F(BullesDebugListe, LaZoneDessineeSousLePointDonneLeHint) {
  struct Zone {
    const char *texte;
    TRect rect;
    bool picto;
  };
  struct Cas {
    const char *nom;
    std::vector<Zone> zones;
    const char *attendu;
  };
  const TRect cellule = Rect(0, 0, 100, 20);
  const TRect image = Rect(2, 2, 18, 18);
  // The point asked for is (10, 10), which lies in both cellule and image, so the first two cases
  // turn on kind and order alone. In the third the zone starts at x = 50 and misses the point. In
  // the fourth an empty picture zone, had it been recorded, would have beaten the text.
  const Cas cas[] = {
      {"a text zone recorded after a picture zone: the picture wins",
       {{"image", image, true}, {"texte", cellule, false}},
       "image"},
      {"two text zones: the last recorded",
       {{"premier", cellule, false}, {"second", image, false}},
       "second"},
      {"no zone under the point", {{"ailleurs", Rect(50, 0, 60, 10), true}}, ""},
      {"an empty text is not recorded", {{"", image, true}, {"texte", cellule, false}}, "texte"},
  };
  Preparer(3);
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Zones add up from one call to the next, so what an earlier case recorded would otherwise
    // answer for this one.
    Grille()->FBullesDessinees.clear();
    for (const Zone &z : c.zones)
      Grille()->AjouterZoneHint(QString::fromUtf8(z.texte), z.rect, z.picto);
    QString hint;
    // The first character of attendu is the terminating zero only when no hint is expected, so one
    // column of the table gives both the expected result and the expected text.
    EXPECT_EQ(Grille()->HintZoneDessin(TPoint(10, 10), hint), *c.attendu != 0);
    EXPECT_EQ(hint, QString::fromUtf8(c.attendu));
  }
  // While exporting nothing is recorded, and unset pictures record nothing.
  Grille()->FBullesDessinees.clear();
  // The export is closed before the two calls with unset pictures, so that what they leave out is
  // due to their empty descriptions and not to the export. The single check at the end covers all
  // three calls.
  Grille()->OuvrirExport(meCSV);
  Grille()->AjouterZoneHint(QStringLiteral("export"), cellule, true);
  Grille()->FermerExport();
  Grille()->AjouterHintCaractere(TypeInfoChar{}, cellule);
  Grille()->AjouterHintForme(TShapeInfos{}, cellule);
  EXPECT_TRUE(Grille()->GetZonesHint().empty());
}

// Through the application's hint machinery: the pointer rests over a cell whose description has
// a hint, and the hint window shows it.
TEST_F(BullesDebugListe, LaBulleDUneCelluleSAfficheParLaMecaniqueDesBulles) {
  Preparer(3);
  decrite_->hint = QStringLiteral("Bulle de la cellule");
  Grille()->SetShowHint(true);
  Grille()->Repaint();
  // In milliseconds: shortens the rest the pointer needs before a hint shows. The window still
  // comes later than the mouse move, hence the wait on a condition instead of a direct check.
  app.HintPause = 10;
  outils::Souris(Grille(), QEvent::MouseMove, Centre(0, 2));
  ASSERT_TRUE(TournerJusqua([&] { return app.GetHintWindowAffichee() != nullptr; }));
  EXPECT_EQ(app.GetHintWindowAffichee()->GetCaption(), QStringLiteral("Bulle de la cellule"));
}

TEST_F(BullesDebugListe, UnLienHtmlMontreSaCibleEtLeConseilCtrlClic) {
  Preparer(3);
  Grille()->Repaint();
  const TRect r = Grille()->CellRect(0, 1);
  TRect sortie;
  auto document = std::make_unique<THtmlDocument>();
  document->SetHTMLString(
      QStringLiteral("voir <a href=\"https://exemple.fr/?a=1&b=2\">le lien</a>"));
  document->PrepareDocument();
  // The link's rectangle is read only after this drawing, which lays the document out within the
  // cell. The painter gets a plain pointer, so document must stay alive until the hint has been
  // asked for.
  Grille()->Peintre().DrawStdHTMLCache(r, document.get(), sortie, false, nullptr, {});
  THtmlContent *lien = nullptr;
  for (THtmlContent *c : document->FlatChildNodes())
    if (THtmlDocument::GetNodeText(c) == QStringLiteral("le lien")) lien = c;
  ASSERT_NE(lien, nullptr);
  const TRect zone = lien->ZoneRect();
  const QString hint = Hint(TPoint((zone.Left + zone.Right) / 2, (zone.Top + zone.Bottom) / 2));
  ASSERT_TRUE(EstTexteHtml(hint));
  const QString html = SansMarqueur(hint);
  const QStringList lignes = html.split(QStringLiteral("<br />"));
  ASSERT_EQ(lignes.size(), 2) << html.toStdString();
  // The address was written with a bare ampersand and must appear escaped in the hint, which is
  // itself HTML.
  EXPECT_TRUE(lignes[0].contains(QStringLiteral("https://exemple.fr/?a=1&amp;b=2")));
  EXPECT_TRUE(lignes[0].contains(QStringLiteral("underline")));
  EXPECT_TRUE(lignes[0].contains(CouleurVersHtml(CouleurLienHtml), Qt::CaseInsensitive));
  EXPECT_EQ(lignes[1],
            QStringLiteral("<i>Maintenir la touche ctrl enfoncée, et cliquer pour naviguer</i>"));
}

// Rows 1 to 3 show articles 10 to 30; row 1 is a group row with one button.
TEST_F(BullesDebugListe, LeBoutonDeLigneDeGroupePuisLeProprietaireDonnentLeHint) {
  Preparer(3);
  // The adapter keeps only a plain pointer to this local index. That is why the grid lets go of
  // the adapter at the end of the test, before the index is destroyed.
  outils_grille::TIndexDixFois index(3);
  auto interface = CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurArbre>();
  auto *arbre = dynamic_cast<outils_grille::TAdaptateurArbre *>(interface.get());
  arbre->index = &index;
  // Groups are keyed by article, not by row: grid row 1 maps to article 10 and finds this entry,
  // while row 3 maps to article 30, finds none and is an ordinary row.
  TypeInfoCumul g = TypeInfoCumul::CreateLevel(true, 1, 2, dcLigne);
  g.BoutonsCumul = {bcPlus};
  g.NumeroArticle = 10;
  arbre->groupes = {{10, g}};
  Grille()->SetInterfaceurListe(interface);
  Grille()->Repaint();
  std::vector<std::pair<uint32_t, int>> demandes;
  liste_->OnBoutonCumulHint = [&](TComponent *, uint32_t AArticle, int ABouton, QString &AHint) {
    demandes.emplace_back(AArticle, ABouton);
    AHint = QStringLiteral("Ajouter");
  };
  // Answers for every cell, the button's included, so the first check below proves that the button
  // goes before the owner and not merely that it answers.
  liste_->SurAccederHint = [](TComponent *, int ACol, int ARow, const QString &ANom, int &) {
    return QStringLiteral("%1 %2 %3").arg(ANom).arg(ACol).arg(ARow);
  };
  TypeInfoCumul lue;
  ASSERT_TRUE(Grille()->InfosCumulLigne(1, lue));
  // The middle of the button, from the group description as the grid returns it, since the painter
  // places the button from that description.
  const int x = (Grille()->Peintre().GaucheBouton(lue, bcPlus) + Grille()->Peintre().DroiteBouton(lue, bcPlus)) / 2;
  const int y = Centre(0, 1).Y;
  EXPECT_EQ(Hint(TPoint(x, y)), QStringLiteral("Ajouter")) << "the button's hint first";
  // One request only, carrying article 10 where a mix-up with the row would show 1.
  EXPECT_EQ(demandes, (std::vector<std::pair<uint32_t, int>>{{10, int(bcPlus)}}));
  EXPECT_EQ(Hint(Centre(1, 3)), QStringLiteral("Peinte 1 3")) << "elsewhere the owner's";
  Grille()->SetInterfaceurListe(nullptr);
}

TEST_F(BullesDebugListe, AvecLEspionLeHintListeLesProceduresDeLaCellule) {
  Preparer(5);
  // Row 2 is the row pointed at below; its three procedures make a list whose order can be
  // checked, where other rows would give Proc1 alone.
  peinte_->lignePleine = 2;
  TVelmoListe::TracePeinture = true;
  const QString html = SansMarqueur(Hint(Centre(1, 2)));
  EXPECT_TRUE(
      html.contains(QStringLiteral("<b><u>Liste des proc peinture</b></u><ol>"
                                   "<li>Proc1</li><li>Proc2</li><li>Proc3</li></ol>")))
      << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("Interne"))) << "only the outermost procedures";
  EXPECT_TRUE(html.contains(QStringLiteral("Info colonne"))) << "and the cell's table";
  EXPECT_FALSE(Grille()->EnExport()) << "the recording pass is closed";
  TVelmoListe::TracePeinture = false;
  // This column describes no cell and no owner handler is set, so with the spy off nothing is left
  // to give a hint.
  EXPECT_TRUE(Hint(Centre(1, 2)).isEmpty());
}

TEST_F(BullesDebugListe, LaTableDUneCelluleDitSonAdaptateur) {
  struct Cas {
    const char *nom;
    bool adaptateur;
    bool index;
    std::vector<const char *> presents;
    std::vector<const char *> absents;
  };
  const Cas cas[] = {
      {"without adapter",
       false,
       false,
       {"Info colonne", "<td>Nom</td><td>Decrite</td>", "<td>Coord</td><td>Col 0, Row 2</td>",
        "<td>Rang</td><td>2</td>", "Info Cells", "<td>TypeInfoCell</td><td>dwTexte</td>",
        "<td>ExportCSV</td><td>L0</td>"},
       {"Interfaceur liste"}},
      {"with an adapter without display index",
       true,
       false,
       {"Interfaceur liste", "SansIndexAffichage"},
       {"<td>Numero</td>"}},
      {"with a display index",
       true,
       true,
       {"Interfaceur liste", "<td>Numero</td><td>20</td>", "<td>GestionParente</td><td>True</td>",
        "<td>ExportCSV</td><td>L20</td>"},
       {"SansIndexAffichage"}},
  };
  Preparer(3);
  outils_grille::TIndexDixFois index(3);
  auto interface = CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurArbre>();
  auto *arbre = dynamic_cast<outils_grille::TAdaptateurArbre *>(interface.get());
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The same adapter serves the last two cases, with its index set before the grid receives it.
    // Row 2 then goes through article 20, which is where both the Numero line and the text L20
    // come from.
    arbre->index = c.index ? &index : nullptr;
    Grille()->SetInterfaceurListe(c.adaptateur ? interface : nullptr);
    const TPoint p = Centre(0, 2);
    QString sortie;
    Grille()->TableDebugCellule(QString(), p.X, p.Y, sortie);
    ASSERT_TRUE(EstTexteHtml(sortie));
    const QString html = SansMarqueur(sortie);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<i>Pas de hint sur place suffisante</i>")));
    for (const char *t : c.presents)
      EXPECT_TRUE(html.contains(QString::fromUtf8(t))) << t << "\n" << html.toStdString();
    for (const char *t : c.absents) EXPECT_FALSE(html.contains(QString::fromUtf8(t))) << t;
  }
  // The index is a local of this test and the adapter points to it, so the grid must drop the
  // adapter first.
  Grille()->SetInterfaceurListe(nullptr);
}

// What the list shows goes into the debug HTML escaped: it cannot break or inject into the view.
TEST_F(BullesDebugListe, UnTexteDeCelluleEtUnNomDeColonneSAffichentTelsQuels) {
  Preparer(3);
  // Holds both a tag and an ampersand: escaped once it reads &lt;b&gt;&amp;, and a second escaping
  // would turn each & into &amp; again and fail the check.
  decrite_->texte = QStringLiteral("<b>&");
  decrite_->TitreLong = QStringLiteral("<i>Titre</i>");
  const TPoint p = Centre(0, 1);
  QString sortie;
  Grille()->TableDebugCellule(QString(), p.X, p.Y, sortie);
  const QString html = SansMarqueur(sortie);
  EXPECT_TRUE(html.contains(QStringLiteral("<td>ToString</td><td>&lt;b&gt;&amp;</td>")))
      << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("&lt;i&gt;Titre&lt;/i&gt;")));
  EXPECT_FALSE(html.contains(QStringLiteral("<b>&")));
  EXPECT_FALSE(html.contains(QStringLiteral("<i>Titre")));
  // The column title also appears in the debug dictionary, a second output that has to escape it
  // separately from the cell's table.
  const auto dico = Grille()->GetInfosDebug();
  EXPECT_TRUE(dico->at(dgInfosColonnes).contains(QStringLiteral("&lt;i&gt;Titre&lt;/i&gt;")));
}

TEST_F(BullesDebugListe, LeDictionnaireDebugDecritLesColonnes) {
  // No column.
  Grille()->SetColCount(0);
  auto dico = Grille()->GetInfosDebug();
  EXPECT_EQ(dico->at(dgInfos), QStringLiteral("FixedCols: 0<br>FixedRows: 1<br>Aucune colonne"));
  // Asks with count because the key must be absent altogether; at would throw on a missing key.
  EXPECT_EQ(dico->count(dgInfosColonnes), 0u);
  // Columns without descriptors.
  Grille()->SetColCount(3);
  dico = Grille()->GetInfosDebug();
  EXPECT_TRUE(dico->at(dgRecommande).contains(QStringLiteral("Liste codée sans InfoColonnes !")));
  // Two columns shown, a third only ordered: the rank runs on across both tables.
  Preparer(3);
  // Put straight into the two lists instead of through AjouterColonne, so its grid and number are
  // set by hand. The column count stays at 2, which keeps it out of the visible table.
  auto *cachee = new TInfoColonne(QStringLiteral("Cachee"), 50, QString());
  cachee->KaldaStringList = Grille();
  cachee->Numero = 3;
  Grille()->GetColonnesParCreation()->Add(cachee);
  Grille()->GetColonnesOrdonnees()->Add(cachee);
  TGroupeColonne groupe;
  groupe.ID = 7;
  // A title holding "%7" stays as written: the row is not built argument by argument.
  groupe.Titre = QStringLiteral("Jamais peint %7");
  groupe.NomsColonnes.Add(QStringLiteral("Decrite"));
  Grille()->Colonnes().GetGroupesColonnes().push_back(groupe);
  dico = Grille()->GetInfosDebug();
  const QString colonnes = dico->at(dgInfosColonnes);
  const int visibles = colonnes.indexOf(QStringLiteral("Triées visibles<br>"));
  const int toutes = colonnes.indexOf(QStringLiteral("Triées toutes<br>"));
  ASSERT_GE(visibles, 0);
  ASSERT_GT(toutes, visibles);
  EXPECT_GT(colonnes.indexOf(QStringLiteral("<td>2</td><td>2</td><td>Peinte</td>")), visibles);
  // indexOf gives the first occurrence, so finding Cachee after the second heading also proves
  // that it is not in the visible table above.
  EXPECT_GT(colonnes.indexOf(QStringLiteral("<td>3</td><td>3</td><td>Cachee</td>")), toutes);
  EXPECT_TRUE(colonnes.contains(QStringLiteral("<td>Null</td>")));
  EXPECT_TRUE(colonnes.contains(QStringLiteral(
      "<tr style=\"color: red; font-weight: bold;\"><td>7</td><td>Jamais peint %7</td>"
      "<td>(0,0) (0,0)Groupe non appliqué<br/>peinture écrasée</td>")))
      << colonnes.toStdString();
}

TEST_F(BullesDebugListe, LesCommandesDebugAllumentLEspionEtTrouventLaPireCellule) {
  Preparer(60);
  // One cell in column 1 runs eight procedures and all others run one, so the worst cell can only
  // be column 1, row 45.
  peinte_->lignePleine = 45;
  peinte_->nombrePlein = 8;
  const auto commandes = Grille()->GetCommandesDebug();
  std::vector<QString> noms;
  for (const TDbgCommand &c : *commandes) noms.push_back(c.Name);
  EXPECT_EQ(noms, (std::vector<QString>{QStringLiteral("Activer espion structure peintures"),
                                        QStringLiteral("Désactiver espion structure peintures"),
                                        QStringLiteral("ClampInView pire cellule")}));
  (*commandes)[0].Execute((*commandes)[0]);
  EXPECT_TRUE(TVelmoListe::TracePeinture);
  (*commandes)[1].Execute((*commandes)[1]);
  EXPECT_FALSE(TVelmoListe::TracePeinture);
  // The owner's export paints every row on the recording canvas.
  int exports = 0;
  // Stands in for an owner that exports its list: it goes over the data rows, skipping the fixed
  // ones, and must close the export it opens. The counter shows that the command asks for it
  // exactly once.
  liste_->SurExportDebug = [this, &exports](TComponent *) {
    ++exports;
    TVelmoListe *g = Grille();
    g->OuvrirExport(meCSV);
    for (int r = g->GetFixedRows(); r < g->GetRowCount(); ++r)
      for (int c = 0; c < g->GetColCount(); ++c) g->DrawCell(c, r, g->CellRect(c, r, false), {});
    g->FermerExport();
  };
  // Without this precondition the scrolling checks at the end would pass even if the command never
  // moved the view.
  ASSERT_GT(45, Grille()->NbCellulesVisibles().Y) << "the worst row starts out of view";
  (*commandes)[2].Execute((*commandes)[2]);
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(Grille()->GetTraceCelluleMax(), (TListCoord{1, 45}));
  // Stops the test here if nothing is selected, since the next line reads the first selected row,
  // counted from 1.
  ASSERT_EQ(Grille()->NbLignesSelectionnees(), 1);
  EXPECT_EQ(int(Grille()->LigneSelectionnee(1)), 45);
  EXPECT_LE(Grille()->GetTopRow(), 45);
  TInfosDessin infos;
  Grille()->CalculerInfosDessin(infos);
  // With the top row at most 45 and the last complete row at least 45, the worst row is in view in
  // full and not cut off at the bottom.
  EXPECT_GE(infos.DerniereLigneComplete, 45);
}

}  // namespace
