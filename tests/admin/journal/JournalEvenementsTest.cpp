// The event-log viewer: the fields of an event (date, level, category, message), the merging of
// parts into pages, and the frame offscreen (rows, paging buttons, hints, free zone, the support
// letter with the log attached, the modal form's export switch).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include "admin/journal/DocumentJournalEvenements.h"
#include "admin/journal/FrameJournalDesEvenements.h"
#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/images/ImplGestionCacheImages.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/I_Actualisable.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/QvPNGImage.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/ListeSmartSearch.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "mail/assistance/PieceJointeJournalEvenement.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/VariableEnvironnement.h"
#include "updateclient/evenements/ErreursSvcMaj.h"
#include "updateclient/evenements/EvenementsSvcMaj.h"

using namespace Qt::StringLiterals;

namespace journal_evenements_test {

// One plain event; its message names its part and its place ("p1e7").
QString Evenement(int APartie, int AIndice) {
  return u"<EVENT><DATE>2026-12-01T10:00:00</DATE><STATUT>0</STATUT><CATEGORIE>maj</CATEGORIE>"
         u"<MESSAGE>p%1e%2</MESSAGE></EVENT>"_s.arg(APartie)
             .arg(AIndice);
}

// A log of parts of the sizes given, each announcing the next but the last; the parts listed in
// `enPanne` raise. Records the parts asked for and the categories.
class TSourceEssai final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceEssai, TObjetInterfacable, ISourceJournalEvenements);

 public:
  explicit TSourceEssai(std::vector<int> ATailles) : TObjetInterfacable(true), tailles(ATailles) {}
  TDomDocument ChargerPartieJournal(std::span<const QString> ACategories,
                                    int32_t APartie) override {
    demandees.push_back(APartie);
    categories.assign(ACategories.begin(), ACategories.end());
    if (enPanne.contains(APartie)) throw Exception(u"journal illisible"_s);
    if (APartie < 0 || APartie >= int(tailles.size())) return TDomDocument::Creer();
    if (auto t = textes.find(APartie); t != textes.end())
      return TDomDocument::ChargerXml(t->second);
    QString xml = u"<ROOT><EVENTS>"_s;
    for (int i = 0; i < tailles[size_t(APartie)]; ++i) xml += Evenement(APartie, i);
    xml += u"</EVENTS>"_s;
    if (APartie + 1 < int(tailles.size())) xml += u"<JOURNALSUIVANT>true</JOURNALSUIVANT>"_s;
    return TDomDocument::ChargerXml(xml + u"</ROOT>"_s);
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override {
    throw Exception(u"Extraction sur ce journal non implémentée"_s);
  }

  std::vector<int> tailles;
  std::set<int> enPanne;
  // Parts given as text in place of the generated ones.
  std::map<int, QString> textes;
  std::vector<int> demandees;
  std::vector<QString> categories;
};

ComPtr<ISourceJournalEvenements> Source(TSourceEssai *&AObjet, std::vector<int> ATailles) {
  AObjet = Creer<TSourceEssai>(std::move(ATailles));
  return ComPtr<ISourceJournalEvenements>(static_cast<ISourceJournalEvenements *>(AObjet));
}

// ---- The merging of parts into pages ----

TEST(PageJournal, LesPartiesSeFondentJusquaCinqCentsOuJusquAuDebutConnu) {
  const struct Cas {
    const char *nom;
    std::vector<int> tailles;
    std::set<int> enPanne;
    std::vector<int32_t> debuts;
    int page;
    bool lue;
    int evenements;
    std::vector<int32_t> debutsApres;
    QString premier, dernier;  // first and last rows' messages
  } cas[] = {
      {"300, 150, 100: the third would make 550",
       {300, 150, 100},
       {},
       {0},
       0,
       true,
       450,
       {0, 2},
       u"p0e299"_s,
       u"p1e0"_s},
      {"the second page", {300, 150, 100}, {}, {0, 2}, 1, true, 100, {0, 2}, u"p2e99"_s, u"p2e0"_s},
      {"a known next start stops the merging before 500",
       {300, 150, 100},
       {},
       {0, 1},
       0,
       true,
       300,
       {0, 1},
       u"p0e299"_s,
       u"p0e0"_s},
      {"an empty part adds nothing and the reading goes on",
       {100, 0, 100},
       {},
       {0},
       0,
       true,
       200,
       {0},
       u"p0e99"_s,
       u"p2e0"_s},
      {"a single part of 2,000 is whole on its page",
       {2000, 10},
       {},
       {0},
       0,
       true,
       2000,
       {0, 1},
       u"p0e1999"_s,
       u"p0e0"_s},
      {"the first part raising gives nothing",
       {10, 10},
       {0},
       {0},
       0,
       false,
       0,
       {0},
       QString(),
       QString()},
      {"a later part raising keeps the parts before it",
       {10, 20, 30},
       {2},
       {0},
       0,
       true,
       30,
       {0},
       u"p0e9"_s,
       u"p1e0"_s},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TSourceEssai *objet = nullptr;
    const ComPtr<ISourceJournalEvenements> source = Source(objet, c.tailles);
    objet->enPanne = c.enPanne;
    std::vector<int32_t> debuts = c.debuts;
    const TypePageJournal page = ChargerPageJournal(*source, {}, {}, debuts, c.page);
    EXPECT_EQ(static_cast<bool>(page.Document), c.lue);
    ASSERT_EQ(int(page.Evenements.size()), c.evenements);
    EXPECT_EQ(debuts, c.debutsApres);
    if (c.evenements == 0) continue;
    // The rows run backwards through the document: the first part's last event on top.
    EXPECT_EQ(MessageEvenement(page.Evenements.back()), c.premier);
    EXPECT_EQ(MessageEvenement(page.Evenements.front()), c.dernier);
  }
}

TEST(PageJournal, UneSourceQuiAnnonceSansFinNeRetientPasLaPage) {
  // Every part says a further one follows and holds nothing.
  class TSansFin final : public TObjetInterfacable, public ISourceJournalEvenements {
    INTERFACES_OBJET(TSansFin, TObjetInterfacable, ISourceJournalEvenements);

   public:
    TSansFin() : TObjetInterfacable(true) {}
    TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t APartie) override {
      ++lues;
      return TDomDocument::ChargerXml(
          APartie == 0 ? u"<ROOT><EVENTS>"_s + Evenement(0, 0) +
                             u"</EVENTS><JOURNALSUIVANT>true</JOURNALSUIVANT></ROOT>"_s
                       : u"<ROOT><EVENTS/><JOURNALSUIVANT>true</JOURNALSUIVANT></ROOT>"_s);
    }
    TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }
    int lues = 0;
  };
  auto *objet = Creer<TSansFin>();
  const ComPtr<ISourceJournalEvenements> source(static_cast<ISourceJournalEvenements *>(objet));
  std::vector<int32_t> debuts{0};
  const TypePageJournal page = ChargerPageJournal(*source, {}, {}, debuts, 0);
  EXPECT_EQ(page.Evenements.size(), 1u);
  ASSERT_EQ(debuts.size(), 2u) << "the next page goes on where the reading stopped";
  EXPECT_EQ(debuts[1], objet->lues);
  EXPECT_LE(objet->lues, 10000);
}

// ---- The fields of an event ----

TDomNode PremierEvenement(const TDomDocument &ADocument) {
  return ADocument.SelectNode(u"/ROOT/EVENTS/EVENT"_s);
}

TEST(ChampsEvenement, DateNiveauCategorieEtMessageDUnEvenementSimple) {
  const TFormatSettings avant = FormatSettings();
  FormatSettings().ShortDateFormat = u"dd/MM/yyyy"_s;
  FormatSettings().DateSeparator = u'/';
  FormatSettings().TimeSeparator = u':';
  const struct Cas {
    const char *nom;
    QString enfants;
    QString date;
    TypeNiveauEvenement niveau;
    QString categorie, message;
  } cas[] = {
      {"everything",
       u"<DATE>2026-12-01T10:20:30</DATE><STATUT>1</STATUT>"
       u"<CATEGORIE>a</CATEGORIE><CATEGORIE>HIST</CATEGORIE><MESSAGE>m</MESSAGE>"_s,
       u"01/12/2026 10:20:30"_s, neAvertissement, u"HIST"_s, u"m"_s},
      {"a damaged date", u"<DATE>2026-13-45T99:00:00</DATE><STATUT>2</STATUT>"_s, u"???"_s,
       neErreur, QString(), QString()},
      {"a date without time", u"<DATE>2026-12-01</DATE><STATUT>0</STATUT>"_s, u"???"_s,
       neInformation, QString(), QString()},
      {"an empty date and an unknown level", u"<DATE></DATE><STATUT>7</STATUT>"_s, QString(),
       neAucun, QString(), QString()},
      {"nothing", QString(), QString(), neAucun, QString(), QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    const TDomDocument doc = TDomDocument::ChargerXml(u"<ROOT><EVENTS><EVENT>"_s + c.enfants +
                                                      u"</EVENT></EVENTS></ROOT>"_s);
    const TDomNode e = PremierEvenement(doc);
    EXPECT_EQ(TexteDateEvenement(e), c.date);
    EXPECT_EQ(NiveauEvenement(e), c.niveau);
    EXPECT_EQ(CategorieEvenement(e), c.categorie);
    EXPECT_EQ(MessageEvenement(e), c.message);
  }
  FormatSettings() = avant;
}

// The dates a log writes shown in the user's zone: UTC or an offset, both sides of the changes of
// time, the zone changed between two rows, and the texts the toolkit's reading takes (a local
// time, one in the hour skipped in spring, a form outside the usual one, a date out of range).
TEST(ChampsEvenement, LaDateSeMontreDansLeFuseauDeLUtilisateur) {
  const TFormatSettings avant = FormatSettings();
  FormatSettings().ShortDateFormat = u"dd/MM/yyyy"_s;
  FormatSettings().DateSeparator = u'/';
  FormatSettings().TimeSeparator = u':';
  testenv::TVariableEnvironnement tz("TZ", "Europe/Paris");
  const struct {
    const char *tz;
    const char16_t *date, *texte;
  } cas[] = {
      {"Europe/Paris", u"2026-03-29T00:59:59.999Z", u"29/03/2026 01:59:59"},
      {"Europe/Paris", u"2026-03-29T01:00:00.000Z", u"29/03/2026 03:00:00"},
      {"Europe/Paris", u"2026-10-25T00:59:59Z", u"25/10/2026 02:59:59"},
      {"Europe/Paris", u"2026-10-25T01:00:00Z", u"25/10/2026 02:00:00"},
      {"Europe/Paris", u" 2026-12-31T23:30:00.500Z ", u"01/01/2027 00:30:00"},
      {"Europe/Paris", u"2026-10-25T03:00:00+02:00", u"25/10/2026 02:00:00"},
      {"Europe/Paris", u"2026-03-28T20:00:00-05:30", u"29/03/2026 03:30:00"},
      {"Europe/Paris", u"2024-02-29T12:00:00Z", u"29/02/2024 13:00:00"},
      {"America/New_York", u"2026-03-29T01:00:00.000Z", u"28/03/2026 21:00:00"},
      {"America/New_York", u"2026-11-01T05:59:59Z", u"01/11/2026 01:59:59"},
      {"America/New_York", u"2026-11-01T06:00:00Z", u"01/11/2026 01:00:00"},
      {"Europe/Paris", u"2026-07-14T12:00:00Z", u"14/07/2026 14:00:00"},
      // Read by the toolkit: a local time stands as it is, one the spring change skips is none.
      {"Europe/Paris", u"2026-07-14T12:00:00", u"14/07/2026 12:00:00"},
      {"Europe/Paris", u"2026-03-29T02:30:00", u"???"},
      {"Europe/Paris", u"2026-07-14T12:00Z", u"14/07/2026 14:00:00"},
      {"Europe/Paris", u"2026-02-29T12:00:00Z", u"???"},
      {"Europe/Paris", u"2026-07-14T24:30:00Z", u"???"},
      {"Europe/Paris", u"9999-12-31T23:30:00Z", u"???"},
      {"Europe/Paris", u"0000-06-01T12:00:00Z", u"???"},
  };
  for (const auto &c : cas) {
    const QString date = QString::fromUtf16(c.date);
    SCOPED_TRACE((QString::fromLatin1(c.tz) + u' ' + date).toStdString());
    tz.Changer(QByteArray(c.tz));
    const TDomDocument doc = TDomDocument::ChargerXml(u"<ROOT><EVENTS><EVENT><DATE>"_s + date +
                                                      u"</DATE></EVENT></EVENTS></ROOT>"_s);
    EXPECT_EQ(TexteDateEvenement(PremierEvenement(doc)), QString::fromUtf16(c.texte));
  }
  // Another short date takes effect at the next row.
  FormatSettings().ShortDateFormat = u"yyyy-MM-dd"_s;
  FormatSettings().DateSeparator = u'-';
  const TDomDocument doc = TDomDocument::ChargerXml(
      u"<ROOT><EVENTS><EVENT><DATE>2026-07-14T12:00:00Z</DATE></EVENT></EVENTS></ROOT>"_s);
  EXPECT_EQ(TexteDateEvenement(PremierEvenement(doc)), u"2026-07-14 14:00:00"_s);
  FormatSettings() = avant;
}

// Instants spread over two centuries, every day of the year and hour of the day in turn, written
// in UTC or with an offset: each shows the local date and time the toolkit gives for it.
TEST(ChampsEvenement, LaDateEstCelleDuToolkitSurDeuxSiecles) {
  const TFormatSettings avant = FormatSettings();
  FormatSettings().ShortDateFormat = u"dd/MM/yyyy"_s;
  FormatSettings().DateSeparator = u'/';
  FormatSettings().TimeSeparator = u':';
  testenv::TVariableEnvironnement tz("TZ", "Europe/Paris");
  const int decalages[] = {0, 330, -480, 60, -150};
  const int64_t debut = QDateTime(QDate(1901, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
  const int64_t fin = QDateTime(QDate(2100, 12, 31), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
  TDomDocument doc =
      TDomDocument::ChargerXml(u"<ROOT><EVENTS><EVENT><DATE/></EVENT></EVENTS></ROOT>"_s);
  TDomNode date = PremierEvenement(doc).FirstChild();
  int k = 0;
  for (int64_t ms = debut; ms < fin; ms += 3LL * 86400000 + 3723457, ++k) {
    const int decalage = decalages[k % 5];
    QString texte = QDateTime::fromMSecsSinceEpoch(ms + decalage * 60000LL, Qt::UTC)
                        .toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    if (decalage == 0)
      texte += u'Z';
    else
      texte += (decalage > 0 ? u'+' : u'-') +
               QTime(0, 0).addSecs(std::abs(decalage) * 60).toString(u"HH:mm"_s);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    const QString attendu = local.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    date.SetText(texte);
    ASSERT_EQ(TexteDateEvenement(PremierEvenement(doc)), attendu) << texte.toStdString();
  }
  FormatSettings() = avant;
}

TEST(ChampsEvenement, UnEvenementSerialiseDonneSonMessageSinonSonMessageEcrit) {
  EnregistrerErreursEtEvenementsSvcMaj();
  const ComPtr<IEvenementJournal> e = CreerEvenementSvcMaj(0);
  TDomDocument doc = TDomDocument::ChargerXml(u"<ROOT><EVENTS><EVENT/></EVENTS></ROOT>"_s);
  TDomNode element = PremierEvenement(doc);
  element.SetAttribute(u"metainfo"_s, dynamic_cast<TEvenementSvcMaj *>(e.get())->NomClasse());
  e->SerialiserDansXml(element);
  TDomNode ecrit = doc.CreateElement(u"MESSAGE"_s);
  ecrit.SetText(u"le message écrit"_s);
  element.AppendChild(ecrit);
  QString attendu;
  e->GetMessageEvenement(attendu);
  ASSERT_FALSE(attendu.isEmpty());
  EXPECT_EQ(MessageEvenement(element), attendu);
  // A class nobody knows: the written message stands in.
  element.SetAttribute(u"metainfo"_s, u"TClasseInconnue"_s);
  EXPECT_EQ(MessageEvenement(element), u"le message écrit"_s);
}

// A program that declares the update service's errors and leaves its events to the first name
// the registry does not know still shows each event by its own message. In a process of its own
// (the death-test style that runs the test anew): the other tests declare the events at once.
TEST(ChampsEvenement, UnEvenementDeclareAuBesoinDonneSonMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const TDomDocument doc = TDomDocument::ChargerXml(
            u"<ROOT><EVENTS><EVENT metainfo=\"TEvenementTimeOut\" timeOut=\"1234\">"
            u"<MESSAGE>le message écrit</MESSAGE></EVENT></EVENTS></ROOT>"_s);
        EnregistrerErreursSvcMajEtEvenementsAuBesoin();
        const bool ok = ClasseDe<TEvenementTimeOut>() == nullptr &&
                        MessageEvenement(PremierEvenement(doc)) ==
                            u"L'installation a échoué : délai dépassé."_s;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- The frame ----

class FrameJournal : public outils::TestFiches {
 protected:
  FrameJournal() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(20, 20, 800, 500);
    frame_ = CreerSkinFrame<TFrameJournalDesEvenements>(fiche_.get());
    frame_->SetParent(fiche_.get());
    frame_->SetAlign(alClient);
    fiche_->Show();
  }
  void Ouvrir(std::vector<int> ATailles, std::vector<QString> ACategories = {}) {
    source_ = Source(objet_, std::move(ATailles));
    frame_->Initialiser(source_, ACategories, {}, nullptr, nullptr, nullptr);
  }
  int Lignes() const {
    return frame_->ListeEvenements->GetRowCount() - frame_->ListeEvenements->GetFixedRows();
  }
  // The page number shown and the two paging buttons' states.
  std::tuple<QString, bool, bool> Navigation() const {
    return {frame_->LabelIndex->GetCaption(), frame_->BtnPrecedent->GetEnabled(),
            frame_->BtnSuivant->GetEnabled()};
  }

  std::unique_ptr<TForm> fiche_;
  TFrameJournalDesEvenements *frame_ = nullptr;
  TSourceEssai *objet_ = nullptr;
  ComPtr<ISourceJournalEvenements> source_;
};

TEST_F(FrameJournal, SansSourceSeuleLaZoneLibreParait) {
  EXPECT_TRUE(frame_->ListeEvenements->GetZoneLibre()->GetVisible());
  EXPECT_EQ(Lignes(), 0);
  EXPECT_EQ(Navigation(), std::make_tuple(QString(), false, false));
  // The paging glyphs and the texts of the buttons.
  EXPECT_EQ(frame_->BtnPrecedent->GetCaption(), QString(QChar(0xE9D6)));
  EXPECT_EQ(frame_->BtnSuivant->GetCaption(), QString(QChar(0xE9D5)));
  EXPECT_EQ(frame_->BtnPrecedent->GetHint(), u"Précédents"_s);
  EXPECT_EQ(frame_->BtnSuivant->GetHint(), u"Suivants"_s);
  EXPECT_EQ(frame_->BtnRafraichir->GetCaption(), u"Rafraîchir"_s);
  EXPECT_EQ(frame_->BtnAssistance->GetHint(),
            u"Envoyer le journal d'évènements à l'assistance d'Velmo"_s);
}

// The list fills the frame at every width and resolution: the message column takes the spare
// width and the side bar stands at the list's right edge; no bottom bar (vertical scrolling only,
// no row counts); the support button inside its bar.
TEST_F(FrameJournal, LaListeRemplitLaLargeurEtLaBarreDuBasResteCachee) {
  Ouvrir({300});
  TQvSkinListe *liste = frame_->ListeEvenements;
  const struct {
    int Dpi;
    int Largeur;
  } cas[] = {{96, 800}, {96, 1100}, {192, 1600}, {192, 2200}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Dpi << " dpi, " << c.Largeur);
    if (c.Dpi != fiche_->GetCurrentPPI()) fiche_->ChangeScale(c.Dpi, fiche_->GetCurrentPPI());
    fiche_->SetBounds(20, 20, c.Largeur, MulDiv(500, c.Dpi, 96));
    // The frame lays out after its resize, once the messages are through.
    app.ProcessMessages();
    ASSERT_TRUE(liste->EstAscenseurVVisible());
    EXPECT_FALSE(liste->GetAscenseurH().GetVisible());
    EXPECT_FALSE(liste->GetLibelleExtraction()->GetVisible());
    EXPECT_FALSE(liste->GetLibelleSelection()->GetVisible());
    const TRect barre = liste->GetAscenseurV().GetBoundsRect();
    EXPECT_EQ(barre.Right, liste->GetClientWidth()) << "the side bar at the edge";
    EXPECT_EQ(liste->GetGrille()->GetBoundsRect().Right, barre.Left) << "the grid up to it";
    EXPECT_GE(liste->GetGrille()->LargeurColonne(liste->GetNumeroColonne(u"Message"_s) - 1),
              MulDiv(500, c.Dpi, 96));
    const TRect bouton = frame_->BtnAssistance->GetBoundsRect();
    EXPECT_LE(bouton.Bottom, frame_->PanelBoutons->GetClientHeight());
    EXPECT_LE(bouton.Right, frame_->PanelBoutons->GetClientWidth());
  }
}

TEST_F(FrameJournal, LesPagesSeSuiventEtLaPremiereSeRefaitJusquAuDebutConnu) {
  Ouvrir({300, 150, 100});
  EXPECT_FALSE(frame_->ListeEvenements->GetZoneLibre()->GetVisible());
  EXPECT_EQ(Lignes(), 450);
  EXPECT_EQ(Navigation(), std::make_tuple(u"1"_s, false, true));
  EXPECT_EQ(frame_->TexteCellule(clevMessage, 0), u"p0e299"_s);
  EXPECT_EQ(frame_->TexteCellule(clevMessage, 300), u"p1e149"_s);

  frame_->BtnSuivant->Click();
  EXPECT_EQ(Lignes(), 100);
  EXPECT_EQ(Navigation(), std::make_tuple(u"2"_s, true, false));
  EXPECT_EQ(frame_->TexteCellule(clevMessage, 0), u"p2e99"_s);

  objet_->demandees.clear();
  frame_->BtnPrecedent->Click();
  EXPECT_EQ(Lignes(), 450);
  EXPECT_EQ(Navigation(), std::make_tuple(u"1"_s, false, true));
  EXPECT_EQ(objet_->demandees, (std::vector<int>{0, 1, 2}));

  // Refreshing forgets the pages found and starts again at the first.
  frame_->BtnSuivant->Click();
  frame_->BtnRafraichir->Click();
  EXPECT_EQ(frame_->DebutsPages(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Navigation(), std::make_tuple(u"1"_s, false, true));
}

TEST_F(FrameJournal, UneSourceQuiEchoueLaisseUneListeVideEtLaZoneLibre) {
  source_ = Source(objet_, {10});
  objet_->enPanne = {0};
  frame_->Initialiser(source_, {}, {}, nullptr, nullptr, nullptr);
  EXPECT_EQ(Lignes(), 0);
  EXPECT_TRUE(frame_->ListeEvenements->GetZoneLibre()->GetVisible());
  EXPECT_EQ(Navigation(), std::make_tuple(QString(), false, false));
  EXPECT_TRUE(exceptions.isEmpty()) << "no message is shown";
}

TEST_F(FrameJournal, UneSeuleCategorieMasqueSaColonne) {
  const struct {
    std::vector<QString> categories;
    bool visible;
  } cas[] = {{{u"HIST"_s}, false}, {{}, true}, {{u"HIST"_s, u"maj"_s}, true}};
  for (const auto &c : cas) {
    Ouvrir({3}, c.categories);
    EXPECT_EQ(frame_->ListeEvenements->EstColonneVisible(u"Categorie"_s), c.visible);
    EXPECT_EQ(objet_->categories, c.categories) << "the categories go to the source";
  }
}

TEST_F(FrameJournal, CellulesEtBullesSelonLEvenement) {
  Ouvrir({1});
  const struct Cas {
    const char *nom;
    QString enfants;
    QString niveau, message, bulle;
  } cas[] = {
      {"an unknown level", u"<STATUT>7</STATUT><MESSAGE>m</MESSAGE>"_s, QString(), u"m"_s, u"m"_s},
      {"a message over two lines", u"<STATUT>2</STATUT><MESSAGE>un&#13;&#10;deux</MESSAGE>"_s,
       u"Erreur"_s, u"un deux"_s, u"un\r\ndeux"_s},
      {"an HTML message",
       u"<STATUT>0</STATUT><MESSAGE>&lt;!doctype html&gt;&lt;p&gt;x&lt;/p&gt;</MESSAGE>"_s,
       u"Information"_s, u"<!doctype html><p>x</p>"_s,
       AjouterMarqueurHtml(u"<!doctype html><p>x</p>"_s, 700)},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    objet_->textes[0] = u"<ROOT><EVENTS><EVENT>"_s + c.enfants + u"</EVENT></EVENTS></ROOT>"_s;
    frame_->BtnRafraichir->Click();
    ASSERT_EQ(Lignes(), 1);
    EXPECT_EQ(frame_->HintCellule(clevNiveau, 0), c.niveau);
    EXPECT_EQ(frame_->TexteCellule(clevMessage, 0), c.message);
    EXPECT_EQ(frame_->HintCellule(clevMessage, 0), c.bulle);
    EXPECT_EQ(frame_->HintCellule(clevDate, 0), QString()) << "other columns have no hint";
    EXPECT_EQ(frame_->TexteCellule(clevMessage, 1), QString()) << "outside the page";
  }
}

TEST_F(FrameJournal, LeMessageDUneLigneNEstLuQuUneFoisParPage) {
  Ouvrir({40});
  fiche_->Repaint();
  for (int tour = 0; tour < 3; ++tour)
    for (int l = 0; l < 40; ++l) {
      frame_->TexteCellule(clevMessage, l);
      frame_->HintCellule(clevMessage, l);
    }
  EXPECT_EQ(frame_->MessagesLus(), 40);
  frame_->BtnRafraichir->Click();
  EXPECT_EQ(frame_->MessagesLus(), 0) << "a new page reads its messages again";
}

TEST_F(FrameJournal, LAssistanceRecoitLeJournalEnPieceJointe) {
  Ouvrir({2});
  auto &lanceur = TFrameJournalDesEvenements::LanceurCourrierAssistance();
  const auto avant = lanceur;
  TypePiecesJointesCourrierAssistance recues;
  int appels = 0;
  lanceur = [&](const ComPtr<IInformationApplication> &, const ComPtr<ISessionsClientsHttp> &,
                const ComPtr<IAttente> &, const TypePiecesJointesCourrierAssistance &APieces) {
    ++appels;
    recues = APieces;
    return true;
  };
  frame_->BtnAssistance->Click();
  lanceur = avant;
  EXPECT_EQ(appels, 1);
  ASSERT_EQ(recues.size(), 1u);
  EXPECT_NE(dynamic_cast<TPieceJointeJournalEvenement *>(
                static_cast<IPieceJointeCourrierAssistance *>(recues[0].get())),
            nullptr);
  // The attachment reads the viewer's source: every category of the current part.
  objet_->demandees.clear();
  QBuffer tampon;
  tampon.open(QIODevice::WriteOnly);
  EXPECT_TRUE(recues[0]->EcrireContenu(tampon));
  EXPECT_EQ(objet_->demandees, std::vector<int>{0});
  EXPECT_TRUE(tampon.data().contains("p0e1"));
}

TEST_F(FrameJournal, LaFicheRemetLeMasquageDesBoutonsCsv) {
  for (bool masquer : {true, false}) {
    MasquerBoutonsCSV = masquer;
    TFicheModaleJournalEvenements fiche(nullptr);
    EXPECT_EQ(MasquerBoutonsCSV, masquer);
    EXPECT_EQ(fiche.GetCaption(), u"Journal des événements"_s);
    EXPECT_EQ(fiche.BtnFermer->GetCaption(), u"Fermer"_s);
    EXPECT_EQ(fiche.BtnFermer->GetModalResult(), 1);
  }
  MasquerBoutonsCSV = false;
}

// Escape in the search of the log closes the search, not the window, whether it is typed in the
// search field or on the list while the search shows; with the search closed, Escape closes the
// window. The search is opened by Ctrl+F typed as a quick chord.
TEST_F(FrameJournal, EchapFermeLaRechercheAvantLaFenetre) {
  Ouvrir({5});
  TFicheModaleJournalEvenements fiche(nullptr);
  QStringList etats;
  outils::PendantBoucle([&] {
    TQvSkinListe *liste = fiche.Frame->ListeEvenements;
    TVelmoListe *g = liste->GetGrille();
    const auto noter = [&] {
      etats << QStringLiteral("%1, %2").arg(
          liste->RechercheActive() ? u"recherche ouverte"_s : u"recherche fermée"_s,
          fiche.GetModalResult() == mrNone ? u"fenêtre ouverte"_s : u"fenêtre fermée"_s);
    };
    for (const bool dansLeChamp : {true, false}) {
      g->SetFocus();
      outils::Accord(g, Qt::ControlModifier, Qt::Key_F, u"\x06"_s);
      noter();
      if (!liste->RechercheActive()) break;
      outils::Touche(liste->GetEditRecherche(), Qt::Key_E, Qt::NoModifier, u"e"_s);
      TWinControl *cible = liste->GetEditRecherche();
      if (!dansLeChamp) {
        g->SetFocus();
        cible = g;
      }
      outils::Touche(cible, Qt::Key_Escape, Qt::NoModifier, u"\x1b"_s);
      noter();
    }
    outils::Touche(g, Qt::Key_Escape, Qt::NoModifier, u"\x1b"_s);
    noter();
    // Never left in its loop whatever happened.
    if (fiche.GetModalResult() == mrNone) fiche.SetModalResult(mrOk);
  });
  fiche.Initialiser(source_, {}, {}, nullptr, nullptr, nullptr);
  EXPECT_EQ(
      etats,
      (QStringList{u"recherche ouverte, fenêtre ouverte"_s, u"recherche fermée, fenêtre ouverte"_s,
                   u"recherche ouverte, fenêtre ouverte"_s, u"recherche fermée, fenêtre ouverte"_s,
                   u"recherche fermée, fenêtre fermée"_s}));
}

// ---- Pictures, titles and refreshing ----

// The program's image cache registered for the test's time, before the frame is built.
class CacheImagesInscrit {
 protected:
  CacheImagesInscrit() {
    Services().Ajouter<IGestionCacheImages>(
        ComPtr<IGestionCacheImages>(Creer<TGestionCacheImages>(0, false)));
  }
  ~CacheImagesInscrit() { Services().SupprimerExtension(IGestionCacheImages::IID); }
  static TDictionnaireExtensions &Services() {
    return TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  }
};

class FrameJournalImages : private CacheImagesInscrit, public FrameJournal {};

// The bottom bar as it shows at 96 and 192 DPI: the page number's ink level with the paging
// buttons, and the support button's picture in the middle of its button, off its border.
TEST_F(FrameJournalImages, LeNumeroDePageEtLePictogrammeSeCalentSurLeursBoutons) {
  Ouvrir({300});
  for (const int dpi : {96, 192}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    if (dpi != fiche_->GetCurrentPPI()) fiche_->ChangeScale(dpi, fiche_->GetCurrentPPI());
    fiche_->SetBounds(20, 20, MulDiv(800, dpi, 96), MulDiv(500, dpi, 96));
    app.ProcessMessages();
    const QImage barre = frame_->PanelBoutons->GetWidget()->grab().toImage();
    const QColor fond(barre.pixel(2, 2));
    // The ink (pixels far from the bar's colour) inside ARect, a rectangle of the bar.
    const auto encre = [&](const TRect &ARect) {
      TRect r(ARect.Right, ARect.Bottom, ARect.Left, ARect.Top);
      for (int y = ARect.Top; y < ARect.Bottom; ++y)
        for (int x = ARect.Left; x < ARect.Right; ++x) {
          const QColor p(barre.pixel(x, y));
          if (std::abs(p.red() - fond.red()) + std::abs(p.green() - fond.green()) +
                  std::abs(p.blue() - fond.blue()) >
              150) {
            r.Left = std::min(r.Left, x);
            r.Top = std::min(r.Top, y);
            r.Right = std::max(r.Right, x + 1);
            r.Bottom = std::max(r.Bottom, y + 1);
          }
        }
      return r;
    };
    const auto dansLaBarre = [&](TControl *AControle) {
      const TPoint o = frame_->PanelBoutons->ScreenToClient(AControle->ClientToScreen(Point(0, 0)));
      return Bounds(o.X, o.Y, AControle->GetWidth(), AControle->GetHeight());
    };
    const int tolerance = MulDiv(2, dpi, 96);
    const TRect precedent = dansLaBarre(frame_->BtnPrecedent);
    const TRect numeroSeul =
        encre(Rect(precedent.Right + 2, precedent.Top, dansLaBarre(frame_->BtnSuivant).Left - 2,
                   precedent.Bottom));
    ASSERT_LT(numeroSeul.Top, numeroSeul.Bottom) << "the page number shows between the buttons";
    EXPECT_LE(std::abs((numeroSeul.Top + numeroSeul.Bottom) - (precedent.Top + precedent.Bottom)),
              tolerance)
        << "level with the buttons: " << numeroSeul.Top << ".." << numeroSeul.Bottom << " beside "
        << precedent.Top << ".." << precedent.Bottom;
    const TRect bouton = dansLaBarre(frame_->BtnAssistance);
    TRect face = bouton;
    face.Inflate(-tolerance, -tolerance);
    const TRect image = encre(face);
    ASSERT_LT(image.Left, image.Right) << "the picture shows";
    EXPECT_LE(std::abs((image.Left + image.Right) - (bouton.Left + bouton.Right)), 2 * tolerance)
        << "in the middle of its button";
    EXPECT_LE(std::abs((image.Top + image.Bottom) - (bouton.Top + bouton.Bottom)), 2 * tolerance)
        << "in the middle of its button";
  }
}

TEST_F(FrameJournalImages, ChaqueImageNommeeEstUneVraieImage) {
  // The cache's stand-in for a missing resource is a red square of 20 pixels.
  for (const char *nom :
       {"EvenementInformation", "EvenementAvertissement", "EvenementErreur", "EnvoyerJournalSav"}) {
    const QString n = QString::fromLatin1(nom);
    EXPECT_TRUE(QFile::exists(u":/RCDATA/"_s + n)) << nom;
    const TQvPngImage *image = ChercherImageCache(n);
    ASSERT_NE(image, nullptr) << nom;
    EXPECT_EQ(image->GetWidth(), 16) << nom;
    EXPECT_EQ(image->GetHeight(), 16) << nom;
  }
  const TQvPngImage *bouton = frame_->BtnAssistance->ImageEtat(FBITI_Normal);
  ASSERT_NE(bouton, nullptr) << "the support button shows its picture";
  EXPECT_EQ(bouton->GetWidth(), 16);
}

TEST_F(FrameJournalImages, LesTitresSontEnGras) {
  Ouvrir({3});
  TVelmoListe *g = frame_->ListeEvenements->GetGrille();
  TCanvas *canvas = g->GetCanvasDessin();
  for (int c = 0; c < g->GetColCount(); ++c) {
    TAbstractInfoColonne *colonne = (*g->GetColonnesAffichees())[c];
    ASSERT_NE(colonne, nullptr) << c;
    canvas->GetFont()->SetStyle({});
    TRect r = g->CellRect(c, 0, false);
    colonne->DessinerCelluleTitre(c, 0, r, TListEdTDrawState{gdFixed});
    EXPECT_TRUE(canvas->GetFont()->GetStyle().Contains(fsBold)) << colonne->Nom.toStdString();
  }
}

TEST_F(FrameJournal, ActualiserRelitLaPageCourante) {
  Ouvrir({300, 150, 100});
  frame_->BtnSuivant->Click();
  ASSERT_EQ(frame_->NumeroPage(), 1);
  IActualisable *actualisable = nullptr;
  ASSERT_EQ(frame_->QueryInterface(IActualisable::IID, reinterpret_cast<void **>(&actualisable)),
            S_OK);
  ASSERT_NE(actualisable, nullptr);
  objet_->demandees.clear();
  objet_->tailles[2] = 7;
  actualisable->Actualiser();
  EXPECT_EQ(objet_->demandees, std::vector<int>{2}) << "the second page starts at part 2";
  EXPECT_EQ(frame_->NumeroPage(), 1);
  EXPECT_EQ(Lignes(), 7) << "what the source holds now";
}

// The list as a user handles it: a click on a title sorts the page by that column (a second click
// on the same title the other way), a column widens by its border, and Ctrl+C and Ctrl+Shift+C
// copy the selected rows and the whole page as they are shown.
TEST_F(FrameJournal, LaPageSeTrieSeRedimensionneEtSeCopie) {
  Ouvrir({1});
  // In document order; shown the other way round until a title is clicked.
  objet_->textes[0] =
      u"<ROOT><EVENTS>"
      u"<EVENT><DATE>2026-12-03T08:00:00</DATE><STATUT>1</STATUT><CATEGORIE>maj</CATEGORIE>"
      u"<MESSAGE>bravo</MESSAGE></EVENT>"
      u"<EVENT><DATE>2026-12-01T09:00:00</DATE><STATUT>2</STATUT><CATEGORIE>HIST</CATEGORIE>"
      u"<MESSAGE>Delta</MESSAGE></EVENT>"
      u"<EVENT><DATE>pas une date</DATE><STATUT>0</STATUT><CATEGORIE>zeta</CATEGORIE>"
      u"<MESSAGE>alpha</MESSAGE></EVENT>"
      u"<EVENT><DATE>2026-12-02T10:00:00</DATE><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE>"
      u"<MESSAGE>charlie</MESSAGE></EVENT>"
      u"</EVENTS></ROOT>"_s;
  frame_->BtnRafraichir->Click();
  ASSERT_EQ(Lignes(), 4);
  TQvSkinListe *liste = frame_->ListeEvenements;
  TVelmoListe *g = liste->GetGrille();
  fiche_->Repaint();
  const auto messages = [&] {
    QStringList m;
    for (int l = 0; l < Lignes(); ++l) m << frame_->TexteCellule(clevMessage, l);
    return m;
  };
  EXPECT_EQ(messages(), (QStringList{u"charlie"_s, u"alpha"_s, u"Delta"_s, u"bravo"_s}));
  const auto titre = [&](const QString &ANom) {
    const TRect r = g->CellRect(liste->GetNumeroColonne(ANom) - 1, 0, false);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  struct TCas {
    const char *Colonne;
    QStringList Attendus;
  };
  const TCas cas[] = {
      // An unreadable date first, then by time.
      {"Date", {u"alpha"_s, u"Delta"_s, u"charlie"_s, u"bravo"_s}},
      {"Date", {u"bravo"_s, u"charlie"_s, u"Delta"_s, u"alpha"_s}},
      // Equal levels keep the unsorted order.
      {"Niveau", {u"charlie"_s, u"alpha"_s, u"bravo"_s, u"Delta"_s}},
      {"Message", {u"alpha"_s, u"bravo"_s, u"charlie"_s, u"Delta"_s}},
      {"Categorie", {u"charlie"_s, u"Delta"_s, u"bravo"_s, u"alpha"_s}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Colonne);
    outils::Clic(g, titre(QString::fromLatin1(c.Colonne)));
    EXPECT_EQ(messages(), c.Attendus);
  }

  // The border of the date column dragged 40 pixels to the right.
  const int avant = g->LargeurColonne(0);
  const TRect r = g->CellRect(0, 0, false);
  const TPoint bord = Point(r.Right, (r.Top + r.Bottom) / 2);
  outils::Souris(g, QEvent::MouseButtonPress, bord);
  outils::Souris(g, QEvent::MouseMove, Point(bord.X + 40, bord.Y), Qt::LeftButton);
  outils::Souris(g, QEvent::MouseButtonRelease, Point(bord.X + 40, bord.Y));
  EXPECT_NEAR(g->LargeurColonne(0), avant + 40, 2);

  // The first two rows shown (by category) selected, then copied.
  outils::Clic(g, Point(titre(u"Message"_s).X,
                        (g->CellRect(0, 1, false).Top + g->CellRect(0, 1, false).Bottom) / 2));
  Clipboard()->SetAsText(u"avant"_s);
  outils::Touche(g, Qt::Key_C, Qt::ControlModifier);
  const QString selection = Clipboard()->GetAsText();
  EXPECT_TRUE(selection.contains(u"charlie"_s)) << selection.toStdString();
  EXPECT_FALSE(selection.contains(u"bravo"_s)) << selection.toStdString();
  outils::Touche(g, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QStringList tout = Clipboard()->GetAsText().split(u"\r\n"_s, Qt::SkipEmptyParts);
  ASSERT_GE(tout.size(), 4) << Clipboard()->GetAsText().toStdString();
  // The rows in the order shown, after the titles.
  const QStringList attendus{u"charlie"_s, u"Delta"_s, u"bravo"_s, u"alpha"_s};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(tout[tout.size() - 4 + i].contains(attendus[i])) << tout.join(u'|').toStdString();
}

}  // namespace journal_evenements_test
