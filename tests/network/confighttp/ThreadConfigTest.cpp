/*
 * Runs the configuration thread on a real file and checks how memory, file and callers' copies
 * stay in step. A test that needs a given content writes it before Demarrer, as the thread reads
 * the file when it starts. Callers then work on a copy and pass it back to each setter, which
 * refreshes it. Writing happens on the thread, so the tests go through Barriere before they count
 * writes or look at the file. Other cases cover changes from another process, damaged or locked
 * files, stopping, and the periodic reading of the system's proxy.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include <QFile>

#include <gtest/gtest.h>

#include "core/donnees/XMLUtils.h"
#include "core/objets/AttenteBloquante.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "network/confighttp/ThreadConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "tests/network/confighttp/BancConfigHttp.h"
#include "tests/support/TestEnv.h"

using namespace bancconfig;

namespace {

// ASSERT leaves only this function, not the test that called it. The QFile closes on return, so
// the content is on disk before the thread starts.
void EcrireFichier(const QString &chemin, const QByteArray &contenu) {
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(contenu);
}

}  // namespace

TEST(ThreadConfigClientsHttp, SansVersion1LesValeursDeDepartRestent) {
  TBanc banc;
  // The root is valid but has no Version1 node; that counts as nothing stored, not as an anomaly,
  // as the last check confirms.
  EcrireFichier(banc.Fichier, "<ROOT VERSION=\"1\"><Autre/></ROOT>");
  banc.Demarrer();
  const TypeConfigClientsHttp c = banc.Copie();
  EXPECT_EQ(c.FUserAgent, u"Velmo tests");
  // IndexDansTab gives a negative number for an absent text, and 0 is a valid place.
  for (const char *e : {"127.0.0.1", "localhost", "<local>"})
    EXPECT_GE(IndexDansTab(c.FTabExceptionsProxiesConnues, QString::fromLatin1(e)), 0) << e;
  EXPECT_EQ(c.FTabUrlTest.size(), 2);
  for (const QString &url : AdressesTestConfigClientsHttp().AdressesParDefaut)
    EXPECT_TRUE(c.FTabUrlTest.contains(url)) << url.toStdString();
  EXPECT_TRUE(banc.Thread->GetAnomaliesLecture().isEmpty());
}

TEST(ThreadConfigClientsHttp, UneCopiePerimeeEstRafraichieSansAppliquerLeChangement) {
  TBanc banc;
  banc.Demarrer();
  TypeConfigClientsHttp a = banc.Copie(), b = banc.Copie();
  EXPECT_TRUE(banc.Thread->SetProxyHttpVelmo(QStringLiteral("p:1"), a));
  EXPECT_EQ(a.FProxyHttpVelmo, u"p:1");
  // b was copied before "p:1" was set, so it is out of date: the call brings it up to date and
  // drops "s:2". The result is true all the same, so true does not prove that the value was taken.
  EXPECT_TRUE(banc.Thread->SetProxyHttpsVelmo(QStringLiteral("s:2"), b));
  EXPECT_EQ(b.FProxyHttpVelmo, u"p:1");
  EXPECT_TRUE(b.FProxyHttpsVelmo.isEmpty());
  // b is now current and already holds "p:1": nothing changes in the configuration or the copy,
  // hence false.
  EXPECT_FALSE(banc.Thread->SetProxyHttpVelmo(QStringLiteral("p:1"), b));
  EXPECT_EQ(banc.Copie().FProxyHttpsVelmo, u"");
}

TEST(ThreadConfigClientsHttp, UnNomAvecBarreEstRefuseEtPurgeDuFichierQuiEstReecrit) {
  TBanc banc;
  TypeConfigClientsHttp fichier;
  // The setters of the plain configuration accept names with a slash, which lets the test write a
  // file the thread will have to purge.
  fichier.SetTabProxiesConnus({QStringLiteral("bon:1"), QStringLiteral("http://mauvais:2")});
  fichier.SetTabExceptionsProxiesConnues({QStringLiteral("a/b")});
  TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT"));
  fichier.EcrireXml(doc.DocumentElement());
  EcrireFichier(banc.Fichier, doc.XmlUtf8());
  banc.Demarrer();
  TypeConfigClientsHttp c = banc.Copie();
  EXPECT_EQ(c.FTabProxiesConnus, QStringList{QStringLiteral("bon:1")});
  EXPECT_LT(IndexDansTab(c.FTabExceptionsProxiesConnues, QStringLiteral("a/b")), 0);
  banc.Barriere();
  // Names were removed from two lists, yet the file is rewritten once.
  EXPECT_EQ(banc.Thread->GetNombreEcritures(), 1);
  EXPECT_FALSE(banc.Contenu().contains("mauvais"));
  // Both lists of server names refuse it, in an addition as in a renaming.
  for (const TListeConnueConfigHttp liste :
       {TListeConnueConfigHttp::Proxies, TListeConnueConfigHttp::Exceptions}) {
    SCOPED_TRACE(static_cast<int>(liste));
    try {
      banc.Thread->AjouterTexteConnu(liste, QStringLiteral("x/y"), c);
      // Reached only if nothing was thrown. The try block is there to check the message, which
      // EXPECT_THROW alone would not do.
      ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), u"Un nom de serveur ne doit pas contenir le caractère \"/\"");
    }
    // The old name is not among the known proxies, which hold only "bon:1", and the renaming
    // raises there as well.
    EXPECT_THROW(banc.Thread->RenommerTexteConnu(liste, QStringLiteral("localhost"),
                                                 QStringLiteral("l/h"), c),
                 Exception);
  }
}

TEST(ThreadConfigClientsHttp, DeuxChangementsEntreDeuxReveilsFontUneEcriture) {
  TBanc banc;
  banc.Demarrer();
  banc.Barriere();
  // Counted after the barrier, so that a write made by the start itself is not taken for one of
  // the two changes.
  const int avant = banc.Thread->GetNombreEcritures();
  // Both changes land inside one wake-up: the treatment makes them through the thread's own
  // locked setters while the thread handles its queue.
  auto *t = Creer<TTraitementTest>(banc.Thread.get(), 1, [&](TypeConfigClientsHttp &) {
    // The copy has to be fresh, because a setter given an outdated one only refreshes it. The
    // first call updates it, so the second change is applied too.
    TypeConfigClientsHttp copie = banc.Copie();
    banc.Thread->SetProxyHttpVelmo(QStringLiteral("un:1"), copie);
    banc.Thread->SetUrlConfigProxies(QStringLiteral("http://pac.test/p.pac"), copie);
  });
  // Holds a reference of the test's own, whatever the thread does with its own after the
  // treatment.
  const ComPtr<ITraitementConfigClientsHttp> traitement(t);
  banc.Thread->AjouterTraitement(traitement);
  banc.Barriere();
  EXPECT_EQ(banc.Thread->GetNombreEcritures(), avant + 1);
  EXPECT_TRUE(banc.Contenu().contains("un:1"));
  EXPECT_TRUE(banc.Contenu().contains("http://pac.test/p.pac"));
}

TEST(ThreadConfigClientsHttp, UnChangementParUnAutreProcessusEstRechargeSansReecriture) {
  TBanc banc;
  banc.Demarrer();
  banc.Barriere();
  const int ecritures = banc.Thread->GetNombreEcritures();
  banc.EcrireAilleurs([](TDomNode racine) {
    TypeConfigClientsHttp autre;
    autre.SetGenreConfigProxy(gcpConfigVelmo);
    autre.SetProxyHttpVelmo(QStringLiteral("ailleurs:8080"));
    autre.EcrireXml(racine);
  });
  // The thread notices the other writing in its own time, so the test waits for the value instead
  // of reading it once.
  banc.Attendre([&] { return banc.Copie().FProxyHttpVelmo == u"ailleurs:8080"; });
  EXPECT_EQ(banc.Copie().FGenreConfigProxy, gcpConfigVelmo);
  banc.Barriere();
  // A reload must not count as a change to save, or two processes could go on answering each
  // other's writes.
  EXPECT_EQ(banc.Thread->GetNombreEcritures(), ecritures);
}

TEST(ThreadConfigClientsHttp, UneEntreeEndommageeEstSauteeEtLeFichierPropreReecrit) {
  TBanc banc;
  const QByteArray endommage =
      "<ROOT VERSION=\"1\"><Version1><UtiliserVersionsTLSDuSysteme>peut-etre"
      "</UtiliserVersionsTLSDuSysteme><ProxyHttpVelmo>garde:1</ProxyHttpVelmo>"
      "<InfoAuthProxies><InfoAuthProxy Proxy=\"garde:1\"><Schema>1</Schema>"
      "<Identifiant>ZZZ</Identifiant><MotDePasse>00</MotDePasse></InfoAuthProxy>"
      "</InfoAuthProxies></Version1></ROOT>";
  EcrireFichier(banc.Fichier, endommage);
  banc.Demarrer();
  // One anomaly for the value that is no boolean and one for the whole InfoAuthProxy entry.
  // ProxyHttpVelmo, between the two, is still read.
  EXPECT_EQ(banc.Thread->GetAnomaliesLecture().size(), 2);
  EXPECT_EQ(banc.Copie().FProxyHttpVelmo, u"garde:1");
  banc.Barriere();
  EXPECT_EQ(banc.Thread->GetNombreEcritures(), 1);
  QByteArray propre = banc.Contenu();
  EXPECT_FALSE(propre.contains("peut-etre"));
  EXPECT_FALSE(propre.contains("ZZZ"));
  EXPECT_TRUE(propre.contains("garde:1"));

  // The same from another process: skipped and written back clean.
  banc.EcrireAilleurs([](TDomNode racine) {
    TDomNode v = racine.SelectNode(QStringLiteral("Version1"));
    TXMLUtils::AffecterTexte(v.SelectNode(QStringLiteral("GenreConfigProxy")),
                             QStringLiteral("gcpNimporteQuoi"));
  });
  banc.Attendre([&] { return banc.Thread->GetNombreEcritures() == 2; });
  banc.Barriere();
  // Anomalies add up over the thread's life: the 2 of the start and the one from the reload make
  // 3.
  EXPECT_EQ(banc.Thread->GetAnomaliesLecture().size(), 3);
  EXPECT_FALSE(banc.Contenu().contains("gcpNimporteQuoi"));
}

TEST(ThreadConfigClientsHttp, UnFichierIllisibleEstLaisseEtLeServiceTourneSurLesDefauts) {
  TBanc banc;
  const QByteArray contenu =
      "<ROOT VERSION=\"1\"><Version1><ProxyHttpVelmo>precieux:1"
      "</ProxyHttpVelmo></Version1></ROOT>";
  EcrireFichier(banc.Fichier, contenu);
  // A writer holds the file through every attempt of the reading.
  const int ecrivain = ::open(QFile::encodeName(banc.Fichier).constData(), O_RDWR);
  ASSERT_GE(ecrivain, 0);
  // flock belongs to the open file description, so this lock blocks the thread's own opening even
  // within one process.
  ASSERT_EQ(::flock(ecrivain, LOCK_EX), 0);
  banc.Demarrer();
  ::close(ecrivain);
  EXPECT_TRUE(banc.Thread->GetFichierIllisible());
  TypeConfigClientsHttp c = banc.Copie();
  EXPECT_TRUE(c.FProxyHttpVelmo.isEmpty());
  // The setters go on working on the values in memory; only saving is given up.
  EXPECT_TRUE(banc.Thread->SetProxyHttpVelmo(QStringLiteral("nouveau:2"), c));
  banc.Barriere();
  // The lock is gone by now, yet nothing is written: saving the defaults with one change would
  // destroy "precieux:1", which was never read.
  EXPECT_EQ(banc.Thread->GetNombreEcritures(), 0);
  EXPECT_EQ(banc.Contenu(), contenu);
}

TEST(ThreadConfigClientsHttp, DemanderArretLaisseFinirLesTraitementsEnAttente) {
  TBanc banc;
  banc.Demarrer();
  auto *t = Creer<TTraitementTest>(banc.Thread.get(), 3);
  const ComPtr<ITraitementConfigClientsHttp> traitement(t);
  TypeConfigClientsHttp c = banc.Copie();
  banc.Thread->SetUrlConfigProxies(QStringLiteral("http://fin.test/p.pac"), c);
  banc.Thread->AjouterTraitement(traitement);
  // The treatment asks for 3 calls and may not have had any yet. The thread must still make them
  // all, and save the address set above, before WaitFor returns.
  banc.Thread->DemanderArret();
  banc.Thread->WaitFor();
  EXPECT_TRUE(t->EstAcheve());
  EXPECT_EQ(t->Appels(), 3);
  EXPECT_TRUE(banc.Contenu().contains("http://fin.test/p.pac"));
  // The condition of a treatment of an ended thread raises.
  auto condition =
      CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(
          banc.Thread.get(), traitement);
  EXPECT_THROW(condition->EstAtteinte(false, false), Exception);
}

TEST(ThreadConfigClientsHttp, LaConfigurationDuPosteEstRelueToutesLesCinquanteSecondes) {
  THorlogeManuelle horloge;
  // Declared before the bench, so it is destroyed after it and the thread never outlives the clock
  // it waits on.
  TRemplacementHorloge remplacement(horloge);
  // Set before the start, since the thread takes a first reading then; the later change must stay
  // unseen until the period has passed.
  TypeInfoProxyHttp::SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
  TBanc banc;
  banc.Demarrer();
  TypeInfoProxyHttp::SetConfigProxyParDefaut(
      {WINHTTP_ACCESS_TYPE_NAMED_PROXY, QStringLiteral("poste:3128"), QStringLiteral("<local>")});
  // The thread's time-out counts from when it starts waiting: time moved before that would be
  // lost to it.
  ASSERT_TRUE(horloge.AttendreAttentes(1));
  // One second short of the period: the barrier then makes the thread go round, and it must still
  // show the old value.
  horloge.Avancer(PeriodeLectureConfigSystemeMs - 1000);
  banc.Barriere();
  EXPECT_TRUE(banc.Copie().FProxyHttpSysteme.isEmpty());
  ASSERT_TRUE(horloge.AttendreAttentes(1));
  // In all the clock has moved by the period plus one waiting time-out, so the period is over and
  // the thread's wait ends as well.
  horloge.Avancer(1000 + DelaiAttenteThreadConfigMs);
  banc.Attendre([&] { return banc.Copie().FProxyHttpSysteme == u"poste:3128"; });
  EXPECT_EQ(banc.Copie().FTabExceptionsProxiesSysteme, QStringList{QStringLiteral("<local>")});
  // This setting is shared by the whole process, so it is put back for the tests that follow.
  TypeInfoProxyHttp::SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
}
