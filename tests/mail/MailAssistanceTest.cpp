// The support request and its attachments: the JSON the service takes (members in order, only
// the attachments with an identifier), a name given twice, a stream copied whole from its start,
// a file opened on first use and released.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "mail/assistance/MailAssistance.h"
#include "tests/support/TestEnv.h"

namespace testmailassistance {

using namespace Qt::StringLiterals;

QByteArray Motif(qsizetype ATaille) {
  QByteArray b(ATaille, Qt::Uninitialized);
  for (qsizetype i = 0; i < ATaille; ++i) b[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return b;
}

TEST(MailAssistance, LeJsonSuitLOrdreDuServiceEtNeGardeQueLesPiecesIdentifiees) {
  TMailAssistance m;
  m.Expediteur = u"jean@ecole.test"_s;
  m.Destinataire = u"sav@velmo.test"_s;
  m.ClientId = u"C42"_s;
  m.Produit = u"Kalda"_s;
  m.Sujet = u"Souci"_s;
  m.Description = u"<p>Ligne 1</p>\r\n<p>Ligne 2</p>"_s;
  EXPECT_EQ(
      TJSONUtilitaire::ToStr(m.JSONValue().get()),
      uR"({"AdresseExpediteur":"jean@ecole.test","AdresseDestinataire":"sav@velmo.test","ClientId":"C42","NomProduit":"Kalda","Sujet":"Souci","Corps":"<p>Ligne 1</p>\n<p>Ligne 2</p>"})"_s);
  QBuffer a, b;
  a.setData("aaa");
  b.setData("bbbb");
  m.AjouterFlux(u"b.txt"_s, b);
  m.AjouterFlux(u"a.txt"_s, a);
  m.ListePJ()[1].second->SetIdentifiant(u"id-a"_s);
  EXPECT_TRUE(TJSONUtilitaire::ToStr(m.JSONValue().get())
                  .endsWith(uR"("PiecesJointes":[{"Nom":"a.txt","Identifiant":"id-a"}]})"_s));
}

TEST(MailAssistance, UnNomDonneDeuxFoisGardeLaPremierePieceEtSaTaille) {
  TMailAssistance m;
  QBuffer premier, second;
  premier.setData("12345");
  second.setData("1234567890");
  m.AjouterFlux(u"x.log"_s, premier);
  m.AjouterFlux(u"x.log"_s, second);
  ASSERT_EQ(m.ListePJ().size(), 1u);
  EXPECT_EQ(m.GetTailleTotale(), 5);
  EXPECT_EQ(m.ListePJ()[0].second->GetFluxFichier()->readAll(), QByteArray("12345"));
}

TEST(MailAssistance, UnFluxEstCopieEnEntierDepuisSonDebut) {
  const QByteArray contenu = Motif(2 * 1024 * 1024 + 12345);
  QBuffer source;
  source.setData(contenu);
  source.open(QIODevice::ReadOnly);
  source.seek(1000);  // the caller's position does not matter
  TMailAssistance m;
  m.AjouterFlux(u"grand.bin"_s, source);
  EXPECT_EQ(m.GetTailleTotale(), contenu.size());
  TPieceJointeAssistance *p = m.ListePJ()[0].second;
  EXPECT_EQ(p->GetTaille(), contenu.size());
  EXPECT_EQ(p->GetFluxFichier()->readAll(), contenu);
  // Every read of the stream starts again at 0.
  EXPECT_EQ(p->GetFluxFichier()->pos(), 0);
}

TEST(MailAssistance, UnFichierSOuvreAuPremierUsageEtSeRouvreApresLiberation) {
  const QString chemin = testenv::NouveauDossier() + u"/rapport.txt"_s;
  {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("contenu");
  }
  TMailAssistance m;
  m.AjouterFichier(chemin);
  TPieceJointeAssistance *p = m.ListePJ()[0].second;
  EXPECT_EQ(p->GetNomFichier(), u"rapport.txt"_s);
  EXPECT_EQ(p->GetCheminFichier(), chemin);
  EXPECT_EQ(m.GetTailleTotale(), 7);
  EXPECT_EQ(p->GetFluxFichier()->readAll(), QByteArray("contenu"));
  p->LibererFlux();
  EXPECT_EQ(p->GetFluxFichier()->readAll(), QByteArray("contenu"));
  EXPECT_EQ(p->JSONValue(), nullptr);

  m.AjouterFichier(chemin + u".absent"_s);
  EXPECT_THROW(m.ListePJ()[1].second->GetFluxFichier(), Exception);
}

// A sparse file: its size is 3 GiB, nothing is written. Sizes are 64-bit, so it is refused with
// a clear message instead of wrapping to a small or negative 32-bit size.
TEST(MailAssistance, UnePieceJointeDePlusDeDeuxGoEstRefuseeClairement) {
  const QString chemin = testenv::NouveauDossier() + u"/enorme.iso"_s;
  {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(3LL * 1024 * 1024 * 1024));
  }
  TMailAssistance m;
  try {
    m.AjouterFichier(chemin);
    ADD_FAILURE() << "acceptée";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().contains(u"« enorme.iso » dépasse 2 Go"_s))
        << e.Message().toStdString();
  }
  EXPECT_TRUE(m.ListePJ().empty());
  EXPECT_EQ(m.GetTailleTotale(), 0);
  QFile::remove(chemin);
}

}  // namespace testmailassistance
