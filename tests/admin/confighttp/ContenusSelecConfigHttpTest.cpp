// The choosers' contents on a selection list shown offscreen, over a sessions service whose
// configuration lives in a temporary folder: the results' rows (the default address first and
// read-only, the user's addresses added, renamed or refused), the traces file asked with
// Ctrl+Shift, the proxy chooser's empty entry and read-only system proxies, the direct-access
// servers checked and validated in the frame's order, the automatic addresses, and the proposals'
// HTML texts.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "admin/confighttp/ContenuSelecException.h"
#include "admin/confighttp/ContenuSelecProposition.h"
#include "admin/confighttp/ContenuSelecProxy.h"
#include "admin/confighttp/ContenuSelecResultat.h"
#include "admin/confighttp/ContenuSelecUrlConfig.h"
#include "controls/saisies/I_Saisies.h"
#include "core/objets/AttenteBloquante.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/saisie/Saisies.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "network/http/Type_InfoProxyHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/systeme/OuvreurBureau.h"
#include "platform/vcl/boucle/Entrees.h"
#include "tests/admin/confighttp/BancConfigHttp.h"
#include "tests/network/sessionshttp/BancSessions.h"

using namespace Qt::StringLiterals;
using namespace bancconfighttp;

namespace contenus_selec_config_http_test {

// Each test follows one path: it fills a sessions service, gives a content to a selection frame on
// a shown form, then calls the content directly or types into its in-place field, and compares the
// rows, checks and messages with what the service now holds. The service is made on the first call
// to Service(), so a test sets the system's proxy before that call and passes service_ to a
// content only after it. Creations, renames and deletions reach the service's known lists at once,
// while the chosen or checked rows are written by Valider.
const QString UrlUtilisateur = u"http://127.0.0.1:9/a"_s;

// Members are destroyed in reverse order, so once the destructor has freed the form, the contents
// go before the service they use, and the service before the test addresses declared ahead of it.
class ContenusConfigHttp : public TestConfigHttp {
 protected:
  ContenusConfigHttp() {
    EnregistrerUnitesListes();
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 700, 400);
    fiche_->Show();
  }
  ~ContenusConfigHttp() override {
    // The form goes while the contents still exist, because the frame it owns refers to one of
    // them.
    fiche_.reset();
    // The noted modifiers outlive the fixture. Clearing them here keeps a test that ends with
    // Ctrl+Shift held, by design or through a failed ASSERT, from changing the next one.
    NoterEntree(Qt::NoModifier, Qt::NoButton, QPoint());
  }
  // A sessions service on its own configuration, made once the test set the system's proxy.
  ISessionsClientsHttp &Service() {
    // The service keeps the system's proxy it finds when created, so making it in the constructor
    // would leave a test no chance to set one. Later calls return the same object.
    if (!service_) service_ = bancsessions::NouveauServiceSessions();
    return *service_;
  }
  // A new frame on the form showing AContenu, column 0 editable and the creation chain.
  TListeSelec *Cadre(TContenuSelec *AContenu, const TypeOptionsListeSelec &AOptions,
                     const std::vector<int32_t> &AColonnes = {0},
                     const std::vector<int32_t> &ALargeurs = {300}) {
    // The null pointer becomes an empty std::function, which CadrePrepare tests before calling.
    return CadrePrepare(AContenu, AOptions, nullptr, AColonnes, ALargeurs);
  }
  // The same, APreparer run on the frame before the content is given.
  TListeSelec *CadrePrepare(TContenuSelec *AContenu, const TypeOptionsListeSelec &AOptions,
                            const std::function<void(TListeSelec &)> &APreparer,
                            const std::vector<int32_t> &AColonnes = {0},
                            const std::vector<int32_t> &ALargeurs = {300}) {
    // A test may show several contents in turn, and the previous frame goes first. On the first
    // call the pointer is null and the delete does nothing. The earlier content stays alive in
    // contenus_.
    delete cadre_;
    cadre_ = new TListeSelec(fiche_.get());
    cadre_->TerminerCreation();
    cadre_->SetParent(fiche_.get());
    cadre_->SetBounds(0, 0, 680, 380);
    cadre_->DefinirColonnes(AColonnes, ALargeurs);
    cadre_->DefinirColonnesEditables({0}, {0});
    // Runs before SetContenu so that settings such as the creation labels are already in place
    // when the content is attached.
    if (APreparer) APreparer(*cadre_);
    EXPECT_TRUE(cadre_->SetContenu(AContenu, AOptions));
    return cadre_;
  }
  // The content's edit of a cell of column 0, the in-place field given ATexte then AToucheQt.
  bool EditerAvec(TContenuSelecConfigHttp &AContenu, int32_t AGenre, int32_t &ARang,
                  const QString &ATexte, int AToucheQt = Qt::Key_Return) {
    // Set only once the field is found, so an edit that returns without ever opening one fails the
    // check after Editer instead of passing unnoticed.
    bool vu = false;
    // Must be set up before Editer is called, since Editer returns only when the field closes: the
    // step runs inside that wait and uses this function's locals by reference.
    outils::PendantBoucle([&] {
      TChampsSaisieSimple *champ = nullptr;
      TVelmoListe *grille = cadre_->ListeChoix->GetGrille();
      // The in-place field is looked for among the grid's components, and the first of the right
      // type ends the loop.
      for (int i = 0; i < grille->GetComponentCount() && !champ; ++i)
        champ = dynamic_cast<TChampsSaisieSimple *>(grille->GetComponents(i));
      if (!champ) {
        ADD_FAILURE() << "pas de saisie sur place";
        return;
      }
      vu = true;
      EXPECT_EQ(champ->GetMaxLength(), 200);
      champ->SetText(ATexte);
      // The key closes the field: Return submits the text, Escape gives it up.
      outils::Touche(champ, AToucheQt);
      // A failed step must not leave the edit waiting.
      if (::testing::Test::HasFatalFailure()) TSingletonGestionSaisies::SortirSiEnSaisie(true);
    });
    // ARang goes in and out. A creation starts from -1 and a rename from the row's rank, and on
    // success it holds the rank where the row ended up, which may differ as the list can be
    // reordered.
    const bool r = AContenu.Editer(cadre_, AGenre, 0, ARang);
    EXPECT_TRUE(vu);
    return r;
  }
  // A content that outlives the frames showing it (the form goes first).
  template <class T, class... A>
  T &Nouveau(A &&...AArguments) {
    // The vector owns the contents through their base class. The reference returned stays valid
    // when the vector grows, because only the pointers move.
    contenus_.push_back(std::make_unique<T>(std::forward<A>(AArguments)...));
    // The last element was just built as a T, so the static cast needs no check.
    return static_cast<T &>(*contenus_.back());
  }
  // No key event is sent: the modifiers are noted as the last input state and stay held until the
  // next note, so a test releases them itself or leaves it to the destructor.
  static void CtrlShift(bool AEnfonces) {
    NoterEntree(AEnfonces ? Qt::ControlModifier | Qt::ShiftModifier : Qt::NoModifier, Qt::NoButton,
                QPoint());
  }

  bancsessions::TAdressesTest adresses_;
  // Null until the first call to Service(). A test that hands it to a content must have made that
  // call before.
  ComPtr<ISessionsClientsHttp> service_;
  std::vector<std::unique_ptr<TContenuSelec>> contenus_;
  std::unique_ptr<TForm> fiche_;
  // Not owning: the form frees the frame, unless CadrePrepare replaces it earlier.
  TListeSelec *cadre_ = nullptr;
};

// Checks that results are matched to rows by address, and that the default address can be neither
// edited nor deleted.
TEST_F(ContenusConfigHttp, ResultatsLAdresseParDefautEnTeteEnLectureSeule) {
  Service().AjouterUrlTest(UrlUtilisateur);
  const QStringList adresses = Service().GetTabUrlTestPlusBuiltIn();
  ASSERT_EQ(adresses.size(), 2);
  const QString parDefaut = adresses[0];
  // One success and one failure. The fourth text is the proxy used, shown in column 3, and the
  // third is the detail shown in column 2.
  TypeTabResultatsTestsConfigClientsHttp resultats = {
      {parDefaut, etcSucces, u"200"_s, QString(), QString()},
      {UrlUtilisateur, etcErreurComm, u"refusé"_s, u"127.0.0.1:3128"_s, QString()}};
  auto &contenu = Nouveau<TContenuSelecResultat>(service_, resultats);
  Cadre(&contenu, {olsAvecCreation, olsModification, olsBoutonPoubelle, olsSuppression},
        {0, 1, 2, 3}, {300, 70, 130, 200});
  ASSERT_EQ(cadre_->GetNbLignes(), 2);
  const struct {
    int32_t rang, col;
    QString texte;
  } cellules[] = {
      {0, 0, parDefaut},      {0, 1, u"Succès"_s}, {0, 2, u"200"_s},
      {1, 0, UrlUtilisateur}, {1, 1, u"Échec"_s},  {1, 3, u"127.0.0.1:3128"_s},
  };
  // The content takes the column before the row, the reverse of the table's order, hence c.col
  // then c.rang.
  for (const auto &c : cellules)
    EXPECT_EQ(contenu.GetTexteCellule(cadre_, c.col, c.rang), c.texte) << c.rang << "," << c.col;
  EXPECT_EQ(contenu.GetTitreColonne(cadre_, 3, -1), u"Serveur proxy utilisé"_s);
  EXPECT_TRUE(contenu.EstLectureSeule(cadre_, 0, 0));
  EXPECT_FALSE(contenu.EstLectureSeule(cadre_, 0, 1));
  QString message;
  EXPECT_FALSE(contenu.PeutSupprimer(cadre_, {0}, message));
  // One row that must stay is enough to refuse the whole selection, even with a deletable row
  // listed first.
  EXPECT_FALSE(contenu.PeutSupprimer(cadre_, {1, 0}, message));
  EXPECT_TRUE(contenu.PeutSupprimer(cadre_, {1}, message));
  EXPECT_EQ(message, UrlUtilisateur);
  // An address without result shows nothing but itself.
  auto &sansResultat =
      Nouveau<TContenuSelecResultat>(service_, TypeTabResultatsTestsConfigClientsHttp{});
  // The rows come from the service, not from the results, so the two addresses are still listed
  // when the results are empty.
  Cadre(&sansResultat, {});
  EXPECT_TRUE(sansResultat.GetTexteCellule(cadre_, 1, 1).isEmpty());
  EXPECT_EQ(sansResultat.GetTexteCellule(cadre_, 0, 1), UrlUtilisateur);
}

// The cases run in order on one content and one service, each starting from the list the previous
// one left. Genre 2 creates a row from rank -1, genre 1 edits the row of the given rank.
TEST_F(ContenusConfigHttp, ResultatsLesAdressesDeLUtilisateurSontAjouteesRenommeesOuRefusees) {
  Service().AjouterUrlTest(UrlUtilisateur);
  const QString parDefaut = Service().GetTabUrlTestPlusBuiltIn()[0];
  auto &contenu =
      Nouveau<TContenuSelecResultat>(service_, TypeTabResultatsTestsConfigClientsHttp{});
  CadrePrepare(&contenu, {olsAvecCreation, olsModification}, [](TListeSelec &c) {
    c.SetLibellesCreation(u"Ajouter"_s, u"Ajouter une adresse"_s);
  });
  EXPECT_EQ(cadre_->ListeChoix->GetLibelleCreationCourt(), u"Ajouter"_s);
  EXPECT_EQ(cadre_->ListeChoix->GetLibelleCreationLong(), u"Ajouter une adresse"_s);
  struct {
    const char *nom;
    int32_t genre, rang;
    QString saisie;
    int touche;
    bool resultat;
    QStringList adresses;  // after the default one
    QString message;
  } cas[] = {
      {"création, blancs ôtés",
       2,
       -1,
       u"  http://127.0.0.1:9/b  "_s,
       Qt::Key_Return,
       true,
       {UrlUtilisateur, u"http://127.0.0.1:9/b"_s},
       QString()},
      {"renommage",
       1,
       1,
       u"http://127.0.0.1:9/c"_s,
       Qt::Key_Return,
       true,
       {u"http://127.0.0.1:9/b"_s, u"http://127.0.0.1:9/c"_s},
       QString()},
      {"adresse mal formée",
       1,
       1,
       u"pas une adresse"_s,
       Qt::Key_Return,
       false,
       {u"http://127.0.0.1:9/b"_s, u"http://127.0.0.1:9/c"_s},
       u"\"pas une adresse\" n'est pas une adresse bien formée."_s},
      {"vide",
       2,
       -1,
       u"   "_s,
       Qt::Key_Return,
       false,
       {u"http://127.0.0.1:9/b"_s, u"http://127.0.0.1:9/c"_s},
       QString()},
      {"échap",
       1,
       1,
       u"http://127.0.0.1:9/d"_s,
       Qt::Key_Escape,
       false,
       {u"http://127.0.0.1:9/b"_s, u"http://127.0.0.1:9/c"_s},
       QString()},
  };
  // The user's addresses go from a to a, b after the creation. Renaming rank 1, which is a, to c
  // gives b, c, so the renamed row moves to rank 2. The three refused cases must leave b, c
  // untouched.
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // The recorder accumulates, so without this a case would also see the messages of the earlier
    // ones.
    messages_->Messages.clear();
    // A copy, because the edit may change the rank while the table is constant.
    int32_t rang = c.rang;
    EXPECT_EQ(EditerAvec(contenu, c.genre, rang, c.saisie, c.touche), c.resultat);
    EXPECT_EQ(Service().GetTabUrlTestPlusBuiltIn(), QStringList{parDefaut} + c.adresses);
    // Only a malformed address is explained to the user. Blank text and Escape are dropped
    // silently.
    EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (c.resultat) {
      // Looks the row up by the returned rank, which proves that the rank followed the reordering
      // and that the blanks around the text were removed.
      EXPECT_EQ(contenu.TexteLigne(rang), c.saisie.trimmed());
    }
  }
  // The default address is never edited.
  int32_t zero = 0;
  // Called directly rather than through EditerAvec, which would report a failure because no field
  // opens for this row.
  EXPECT_FALSE(contenu.Editer(cadre_, 1, 0, zero));
}

TEST_F(ContenusConfigHttp, ResultatsCtrlShiftEcritEtOuvreLeFichierDesTraces) {
  Service().AjouterUrlTest(UrlUtilisateur);
  const QString parDefaut = Service().GetTabUrlTestPlusBuiltIn()[0];
  const QString traces = u"PAC: proxy interne.exemple.test:8080\nligne 2"_s;
  // The fifth text of a result is its traces. Only the default address has some, so the two rows
  // take different paths under Ctrl+Shift.
  auto &contenu = Nouveau<TContenuSelecResultat>(
      service_, TypeTabResultatsTestsConfigClientsHttp{
                    {parDefaut, etcSucces, QString(), QString(), traces},
                    {UrlUtilisateur, etcSucces, QString(), QString(), QString()}});
  Cadre(&contenu, {olsAvecCreation, olsModification});
  QStringList ouverts;
  // Stands in for the desktop opener while in scope: the target is recorded and true reports it as
  // opened, so no real program starts.
  TRemplacementOuvreurBureau ouvreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  const QString chemin = TContenuSelecResultat::CheminFichierTraces();
  EXPECT_TRUE(chemin.endsWith(u"/TracesAutoProxy.log"_s));
  // An older file of other content is replaced whole.
  {
    // Far longer than the traces, so a write that did not truncate would leave a tail of x and
    // fail the comparison below. The block closes the file before the content writes to it.
    QFile ancien(chemin);
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write(QByteArray(4096, 'x'));
  }
  CtrlShift(true);
  // Held, even the default address opens for its traces.
  EXPECT_FALSE(contenu.EstLectureSeule(cadre_, 0, 0));
  int32_t rang = 0;
  // Returns false although the file was opened, because no address was changed.
  EXPECT_FALSE(contenu.Editer(cadre_, 1, 0, rang));
  ASSERT_EQ(ouverts, QStringList{chemin});
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), traces);
  // Readable and writable by the user alone.
  EXPECT_EQ(QFileInfo(chemin).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
  // A row without traces under Ctrl+Shift is edited as usual.
  rang = 1;
  // Rank 1 is the user's address, whose traces are empty, so the field opens despite the keys
  // still being held.
  EXPECT_TRUE(EditerAvec(contenu, 1, rang, u"http://127.0.0.1:9/e"_s));
  EXPECT_EQ(ouverts.size(), 1);
  CtrlShift(false);
  // The read-only answer depends on the modifiers at the time of the call, so the default address
  // is locked again once they are released.
  EXPECT_TRUE(contenu.EstLectureSeule(cadre_, 0, 0));
}

// The traces cannot be written (a folder holds the name): the user is told, nothing stale opens.
TEST_F(ContenusConfigHttp, ResultatsDesTracesNonEcritesSontUneErreurEtRienNeSOuvre) {
  const QString parDefaut = Service().GetTabUrlTestPlusBuiltIn()[0];
  auto &contenu = Nouveau<TContenuSelecResultat>(
      service_, TypeTabResultatsTestsConfigClientsHttp{
                    {parDefaut, etcSucces, QString(), QString(), u"traces"_s}});
  Cadre(&contenu, {olsModification});
  QStringList ouverts;
  TRemplacementOuvreurBureau ouvreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  const QString chemin = TContenuSelecResultat::CheminFichierTraces();
  // A file left by another test would prevent a folder from being created under the same name.
  QFile::remove(chemin);
  ASSERT_TRUE(QDir().mkpath(chemin));
  CtrlShift(true);
  int32_t rang = 0;
  try {
    contenu.Editer(cadre_, 1, 0, rang);
    // Reached only if the edit returned normally, as an unwritable file must come out as an
    // exception naming its path.
    ADD_FAILURE() << "aucune erreur";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().contains(chemin)) << e.Message().toStdString();
  }
  EXPECT_TRUE(ouverts.isEmpty());
  // The path is shared with the other traces test, which needs to create a plain file there.
  QDir(chemin).removeRecursively();
}

// Follows the HTTPS proxy from the checked row through renaming, validation and removal.
TEST_F(ContenusConfigHttp, ProxyLaPremiereLigneEnleveLeProxyEtLesProxiesDuSystemeSontFiges) {
  TypeInfoProxyHttp::SetConfigProxyParDefaut(
      {WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"poste.test:3128"_s, QString()});
  // Called only to create the service while the named proxy is set. The system's setting is put
  // back right after, and the service must keep the value it read.
  Service();
  TypeInfoProxyHttp::SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
  ASSERT_EQ(Service().GetProxyHttpSysteme(), u"poste.test:3128"_s);
  for (const QString &p : {u"poste.test:3128"_s, u"un.test:8080"_s, u"deux.test:8080"_s})
    Service().AjouterProxyConnu(p);
  // Written in capitals on purpose: the row un.test:8080 must still be found and checked, so the
  // match ignores case.
  Service().SetProxyHttpsVelmo(u"UN.test:8080"_s);
  auto &contenu = Nouveau<TContenuSelecProxy>(service_, true, NouvelleAttenteBloquante());
  Cadre(&contenu, {olsAvecCreation, olsModification, olsBoutonPoubelle, olsSuppression});
  const QStringList lignes = contenu.GetLignes();
  // The empty entry and three known proxies. The system's proxy, also added by hand, appears once.
  ASSERT_EQ(lignes.size(), 4);
  EXPECT_EQ(contenu.GetTexteCellule(cadre_, 0, 0), u"(pas de serveur proxy)"_s);
  // Ranks are asked for by text, so the test does not depend on how the rows are sorted.
  const int32_t un = contenu.RangDe(u"un.test:8080"_s);
  const int32_t poste = contenu.RangDe(u"poste.test:3128"_s);
  EXPECT_TRUE(cadre_->EstCochee(un));
  // The empty entry and the system's proxy are read-only and stay.
  QString message;
  for (int32_t r : {0, poste}) {
    EXPECT_TRUE(contenu.EstLectureSeule(cadre_, 0, r)) << r;
    EXPECT_FALSE(contenu.PeutSupprimer(cadre_, {r}, message)) << r;
  }
  // Two rows at once: refused, the bin works on one row at a time.
  const int32_t deux = contenu.RangDe(u"deux.test:8080"_s);
  EXPECT_FALSE(contenu.PeutSupprimer(cadre_, {un, deux}, message));
  EXPECT_TRUE(contenu.PeutSupprimer(cadre_, {deux}, message));
  // Renamed to blanks: nothing changes.
  int32_t rang = deux;
  EXPECT_FALSE(EditerAvec(contenu, 1, rang, u"   "_s));
  EXPECT_EQ(Service().GetTabProxiesConnus().size(), 3);
  // Renamed: the new text becomes the chosen one.
  EXPECT_TRUE(EditerAvec(contenu, 1, rang, u"trois.test:8080"_s));
  // The choice is held by the content at this point. The service's own proxy is written by
  // Valider.
  EXPECT_EQ(contenu.GetProxyCourant(), u"trois.test:8080"_s);
  EXPECT_TRUE(cadre_->EstCochee(rang));
  EXPECT_FALSE(Service().GetTabProxiesConnus().contains(u"deux.test:8080"_s));
  // The first row chosen and validated: no own proxy.
  cadre_->SetLignesCochees({0});
  // Row 0 stands for no proxy, so validating it stores an empty text rather than its label.
  cadre_->Valider();
  EXPECT_TRUE(Service().GetProxyHttpsVelmo().isEmpty());
  // The rank is asked for again because the rename may have moved the rows. The removal reaches
  // the service without another Valider.
  EXPECT_TRUE(contenu.Supprimer(cadre_, {contenu.RangDe(u"un.test:8080"_s)}));
  EXPECT_FALSE(Service().GetTabProxiesConnus().contains(u"un.test:8080"_s));
}

// Checks that the order of the stored list comes from the rows, neither from the order of checking
// nor from the former list.
TEST_F(ContenusConfigHttp, ExceptionsLesLignesCocheesDeviennentLaListePropreDansLOrdreDuCadre) {
  // The bypass entry is part of the system's setting here, which is what makes its row read-only
  // below.
  TypeInfoProxyHttp::SetConfigProxyParDefaut(
      {WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"poste.test:3128"_s, u"<local>"_s});
  Service();
  TypeInfoProxyHttp::SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
  for (const QString &s : {u"a.test"_s, u"b.test"_s, u"c.test"_s, u"<local>"_s})
    Service().AjouterExceptionProxiesConnue(s);
  // Neither in row order nor in the same case as the known server, yet both rows must come up
  // checked.
  Service().SetTabExceptionsProxiesVelmo({u"C.test"_s, u"a.test"_s});
  auto &contenu = Nouveau<TContenuSelecException>(service_);
  Cadre(&contenu, {olsAvecCoches, olsAvecCreation, olsModification, olsBoutonPoubelle,
                   olsSansControleValidation});
  const int32_t a = contenu.RangDe(u"a.test"_s), b = contenu.RangDe(u"b.test"_s),
                c = contenu.RangDe(u"c.test"_s), local = contenu.RangDe(u"<local>"_s);
  EXPECT_TRUE(cadre_->EstCochee(a));
  EXPECT_FALSE(cadre_->EstCochee(b));
  EXPECT_TRUE(cadre_->EstCochee(c));
  EXPECT_TRUE(contenu.EstLectureSeule(cadre_, 0, local));
  QString message;
  EXPECT_FALSE(contenu.PeutSupprimer(cadre_, {local}, message));
  // A server added keeps the user's checks.
  cadre_->SetLignesCochees({c, b});
  int32_t rang = -1;
  EXPECT_TRUE(EditerAvec(contenu, 2, rang, u"d.test"_s));
  // The former list held a.test. Had the reload after the creation read the checks from the
  // service again, this row would be checked once more.
  EXPECT_FALSE(cadre_->EstCochee(a));
  EXPECT_TRUE(cadre_->EstCochee(b));
  cadre_->Valider();
  QStringList attendu;
  for (const QString &s : contenu.GetLignes())
    if (s == u"b.test"_s || s == u"c.test"_s) attendu << s;
  // The expected list is built by walking the rows, so b.test and c.test come in frame order
  // although they were checked as c then b. The new d.test must not be in it.
  EXPECT_EQ(Service().GetTabExceptionsProxiesVelmo(), attendu);
}

// The known servers are sorted: a server added or renamed ahead of checked rows moves them.
TEST_F(ContenusConfigHttp, ExceptionsLesCochesSuiventLeursServeursQuandLaListeSeReordonne) {
  for (const QString &s : {u"c.test"_s, u"d.test"_s, u"f.test"_s})
    Service().AjouterExceptionProxiesConnue(s);
  Service().SetTabExceptionsProxiesVelmo({u"d.test"_s});
  auto &contenu = Nouveau<TContenuSelecException>(service_);
  Cadre(&contenu, {olsAvecCoches, olsAvecCreation, olsModification, olsBoutonPoubelle,
                   olsSansControleValidation});
  cadre_->SetLignesCochees({contenu.RangDe(u"d.test"_s), contenu.RangDe(u"f.test"_s)});
  // Gives the checked servers by name rather than by rank, so a check left on the wrong row shows
  // up.
  const auto cochees = [&] {
    QStringList r;
    for (int32_t i = 0; i < contenu.GetLignes().size(); ++i)
      if (cadre_->EstCochee(i)) r << contenu.TexteLigne(i);
    return r;
  };
  // Added ahead of both checked servers.
  int32_t rang = -1;
  // Rows c, d, f become a, c, d, f. The checks must move from ranks 1 and 2 to 2 and 3: kept by
  // rank, they would fall on c and d.
  EXPECT_TRUE(EditerAvec(contenu, 2, rang, u"a.test"_s));
  EXPECT_EQ(cochees(), (QStringList{u"d.test"_s, u"f.test"_s}));
  // A checked server renamed ahead of the other: its check follows it.
  rang = contenu.RangDe(u"f.test"_s);
  // The rows become a, b, c, d, so the renamed server is found checked at rank 1 while d.test
  // moves to rank 3.
  EXPECT_TRUE(EditerAvec(contenu, 1, rang, u"b.test"_s));
  EXPECT_EQ(cochees(), (QStringList{u"b.test"_s, u"d.test"_s}));
  // An unchecked server removed ahead of them.
  EXPECT_TRUE(contenu.Supprimer(cadre_, {contenu.RangDe(u"a.test"_s)}));
  // With a.test gone the rows are b, c, d, and the reload must carry the checks from ranks 1 and 3
  // to 0 and 2.
  cadre_->Recharger(true);
  EXPECT_EQ(cochees(), (QStringList{u"b.test"_s, u"d.test"_s}));
  cadre_->Valider();
  QStringList propres = Service().GetTabExceptionsProxiesVelmo();
  // Only the set of servers matters here, so the order is made neutral before comparing.
  propres.sort(Qt::CaseInsensitive);
  EXPECT_EQ(propres, (QStringList{u"b.test"_s, u"d.test"_s}));
}

TEST_F(ContenusConfigHttp, AdressesDeConfigurationLaCouranteChoisieEtLesMalFormeesRefusees) {
  for (const QString &u : {u"http://127.0.0.1:9/a.pac"_s, u"http://127.0.0.1:9/b.pac"_s})
    Service().AjouterUrlConfigProxiesConnue(u);
  Service().SetUrlConfigProxies(u"http://127.0.0.1:9/b.pac"_s);
  auto &contenu = Nouveau<TContenuSelecUrlConfig>(service_, NouvelleAttenteBloquante());
  Cadre(&contenu, {olsAvecCreation, olsModification, olsBoutonPoubelle, olsSuppression});
  EXPECT_TRUE(cadre_->EstCochee(contenu.RangDe(u"http://127.0.0.1:9/b.pac"_s)));
  int32_t rang = -1;
  // Refused with a message and without touching the known addresses, whose count must still be
  // two.
  EXPECT_FALSE(EditerAvec(contenu, 2, rang, u"ni:adresse:ni:rien"_s));
  EXPECT_EQ(Messages(),
            QStringList{u"\"ni:adresse:ni:rien\" n'est pas une adresse bien formée."_s});
  EXPECT_EQ(Service().GetTabUrlConfigProxiesConnues().size(), 2);
  rang = -1;
  EXPECT_TRUE(EditerAvec(contenu, 2, rang, u"http://127.0.0.1:9/c.pac"_s));
  // A created address becomes the current choice at once, but the service's setting changes only
  // with Valider.
  EXPECT_EQ(contenu.GetUrlCourante(), u"http://127.0.0.1:9/c.pac"_s);
  cadre_->Valider();
  EXPECT_EQ(Service().GetUrlConfigProxies(), u"http://127.0.0.1:9/c.pac"_s);
  QString message;
  // No row is protected in this list, not even the address in use.
  for (int32_t r = 0; r < contenu.GetLignes().size(); ++r)
    EXPECT_TRUE(contenu.PeutSupprimer(cadre_, {r}, message)) << r;
}

TEST_F(ContenusConfigHttp, PropositionsLesTextesHtmlEtLaPremiereChoisieAppliquee) {
  // Only the kind is set, so both proxies and the server list are empty and the text must fall
  // back on its placeholders.
  TypePropositionModifConfigClientsHttp velmoVide;
  velmoVide.GenreConfigProxy = gcpConfigVelmo;
  TypePropositionModifConfigClientsHttp velmo;
  velmo.GenreConfigProxy = gcpConfigVelmo;
  velmo.ProxyHttpVelmo = u"p<1>.test:80"_s;
  velmo.ProxyHttpsVelmo = u"p2.test:443"_s;
  velmo.TabExceptionsProxiesVelmo = {u"a.test"_s, u"b&c.test"_s};
  TypePropositionModifConfigClientsHttp url;
  url.GenreConfigProxy = gcpUrlConfig;
  url.UrlConfigProxies = u"http://127.0.0.1:9/p.pac"_s;
  // Left as constructed: a proposition's default kind is the system's configuration.
  TypePropositionModifConfigClientsHttp systeme;
  TypePropositionModifConfigClientsHttp wpad;
  wpad.GenreConfigProxy = gcpWpad;
  // The part common to both custom proposals, up to the cell of the HTTP proxy.
  const QString debutVelmo =
      u"<b>Utiliser des paramètres personnalisés</b><br/><table><tr><td>Pour les connexions "
      "HTTP :</td><td>"_s;
  const struct {
    const char *nom;
    TypePropositionModifConfigClientsHttp proposition;
    QString html;
  } cas[] = {
      {"sans proxy ni serveur", velmoVide,
       debutVelmo +
           u"(pas de serveur proxy)</td></tr><tr><td>Pour les connexions HTTPS :</td><td>(pas de "
           "serveur proxy)</td></tr><tr><td>Serveurs en accès direct :</td><td>(aucun "
           "serveur)</td></tr></table>"_s},
      {"noms échappés", velmo,
       debutVelmo +
           u"p&lt;1&gt;.test:80</td></tr><tr><td>Pour les connexions HTTPS :</td><td>p2.test:443"
           "</td></tr><tr><td>Serveurs en accès direct :</td><td>a.test, b&amp;c.test</td></tr>"
           "</table>"_s},
      {"adresse", url,
       u"<b>Utiliser une adresse de configuration automatique (peut être lent)</b><br/>"
       "http://127.0.0.1:9/p.pac"_s},
      {"système", systeme, u"<b>Utiliser les paramètres de proxy par défaut du système</b>"_s},
      {"wpad", wpad,
       u"<b>Détecter automatiquement les paramètres (Protocole WPAD, peut être très lent)</b>"_s},
  };
  for (const auto &c : cas)
    EXPECT_EQ(TContenuSelecProposition::TexteHtml(c.proposition), c.html) << c.nom;

  // Starts from another kind than the proposals', so the kind read after Valider can only come
  // from the one applied.
  Service().SetGenreConfigProxy(gcpConfigSysteme);
  auto &contenu = Nouveau<TContenuSelecProposition>(
      service_, TypeTabPropositionsModifConfigClientsHttp{velmo, url});
  Cadre(&contenu, {olsSansBoutonRecherche, olsHauteurLignesAuto}, {0}, {400});
  // Nothing was checked by the test: the content selects the first proposal itself.
  EXPECT_TRUE(cadre_->EstCochee(0));
  // This proposal's text is a title and a table of three rows, hence four default row heights.
  EXPECT_EQ(contenu.GetHauteurLigne(cadre_, 0), 4 * cadre_->ListeChoix->GetDefaultRowHeight());
  cadre_->Valider();
  EXPECT_EQ(Service().GetGenreConfigProxy(), gcpConfigVelmo);
  // The stored proxy keeps its raw angle brackets, as escaping applies to the displayed text
  // alone.
  EXPECT_EQ(Service().GetProxyHttpVelmo(), u"p<1>.test:80"_s);
  EXPECT_EQ(Service().GetTabExceptionsProxiesVelmo(), velmo.TabExceptionsProxiesVelmo);
}

}  // namespace contenus_selec_config_http_test
