/*
 * Checks that the update service's errors survive a trip through the binary formatter and still
 * give the same class, message and exception text. ErreurSvcMaj builds and fills an error, Binaire
 * turns it into bytes, LireBinaire makes a second object from them, and Message reads the text on
 * either side. Each test registers the classes before it reads anything back. The second test
 * looks at the bytes themselves and at a field that the message doesn't show.
 */
#include "updateclient/evenements/ErreursSvcMaj.h"

#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>

#include "core/objets/ObjetPossede.h"
#include "serialisation/formateurs/BinaryFormatter.h"

namespace {

QByteArray Binaire(const ComPtr<IInterface> &AObjet) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  // The formatter works on the address of tampon, so it is freed while the buffer is still alive.
  auto *f = Creer<TBinaryFormatter>(&tampon);
  f->WriteInterface(AObjet, TFSTout::Classe());
  f->Free();
  return tampon.data();
}

ComPtr<IInterface> LireBinaire(const QByteArray &AOctets) {
  QBuffer tampon;
  tampon.setData(AOctets);
  tampon.open(QIODevice::ReadOnly);
  // Declared after tampon, so that on an early exit by exception the formatter goes before the
  // buffer it reads from.
  TObjetPossede<TBinaryFormatter> f(Creer<TBinaryFormatter>(&tampon));
  ComPtr<IInterface> lu;
  f->ReadInterface(TFSTout::Classe(), lu);
  f.Liberer();
  return lu;
}

// T can't be deduced from a lambda passed as a std::function, so each call names it. The object is
// put in r before ARemplir runs, so it already has an owner while its fields are set through e.
template <class T>
ComPtr<IResultat> ErreurSvcMaj(const std::function<void(T &)> &ARemplir) {
  auto *e = Creer<T>(true);
  ComPtr<IResultat> r(static_cast<IResultat *>(static_cast<TResultat *>(e)));
  ARemplir(*e);
  return r;
}

QString Message(const ComPtr<IResultat> &AResultat) {
  QString m;
  AResultat->GetMessage(m);
  return m;
}

}  // namespace

TEST(ErreursSvcMaj, ChaqueErreurTraverseLeFormatBinaireAvecSesChampsEtSonMessage) {
  EnregistrerErreursEtEvenementsSvcMaj();
  struct Cas {
    const char *classe;
    ComPtr<IResultat> erreur;
    const char16_t *message;
  };
  const Cas cas[] = {
      {"TSvcMajErreurVersionInexistante",
       ErreurSvcMaj<TSvcMajErreurVersionInexistante>([](auto &e) { e.NumeroVersion = "3.2.1"; }),
       u"La version 3.2.1 n'est pas disponible."},
      {"TSvcMajErreurVersionEnCours",
       ErreurSvcMaj<TSvcMajErreurVersionEnCours>([](auto &e) { e.NumeroVersion = "3.2.1"; }),
       u"La version 3.2.1 est déjà en cours de téléchargement."},
      {"TSvcMajErreurConnecWinHttp",
       ErreurSvcMaj<TSvcMajErreurConnecWinHttp>([](auto &e) { e.CodeErreur = 12029; }),
       u"Connexion internet impossible. Erreur http 12029."},
      {"TSvcMajErreurPlaceDisqueInsuffisante",
       ErreurSvcMaj<TSvcMajErreurPlaceDisqueInsuffisante>([](auto &e) {
         // These two values must both show up in the text: 12 gives "(12 Mo restants)" and "D:"
         // gives "le lecteur D:".
         e.MoRestants = 12;
         e.Lecteur = "D:";
       }),
       u"Le téléchargement a été annulé. La place disponible sur le lecteur D: est insuffisante "
       u"(12 Mo restants)."},
      {"TSvcMajErreurTypeMimeNonValide", ErreurSvcMaj<TSvcMajErreurTypeMimeNonValide>([](auto &e) {
         e.TypeMime = "text/html";
         e.ContenuReponse = "<html>proxy</html>";
       }),
       u"Le Type Mime n'est pas valide : text/html"},
      {"TSvcMajErreurFichierNonSigne",
       ErreurSvcMaj<TSvcMajErreurFichierNonSigne>([](auto &e) { e.CodeErreur = "0x800B0100"; }),
       u"Le fichier reçu n'est pas correctement signé. Code Erreur : 0x800B0100"},
      {"TSvcMajErreurInstallation",
       ErreurSvcMaj<TSvcMajErreurInstallation>([](auto &e) { e.Detail = "velmo.exe"; }),
       u"Au moins un processus en exécution empêche le lancement de l'installation. velmo.exe"},
      {"TSvcMajErreurSignature", ErreurSvcMaj<TSvcMajErreurSignature>([](auto &) {}),
       u"Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables "
       u"qu'il télécharge sur ce poste. Veuillez effectuer les mises à jour Windows."},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.classe);
    EXPECT_EQ(Message(c.erreur), QString::fromUtf16(c.message));
    auto lu = Supports<IResultat>(LireBinaire(Binaire(c.erreur)));
    ASSERT_TRUE(lu);
    // A distinct object proves that the checks below look at what was read, not at the error that
    // was written.
    EXPECT_FALSE(SameObject(lu, c.erreur));
    EXPECT_TRUE(lu->EstErreur());
    ComPtr<IMetaInfoClasse> meta;
    // The class name comes from the object's own meta information and is compared without regard
    // to case.
    Supports<IAvecMetaInfoClasse>(lu)->GetMetaInfoClasse(meta);
    QString nom;
    meta->GetNom(nom);
    EXPECT_EQ(nom.compare(QString::fromLatin1(c.classe), Qt::CaseInsensitive), 0)
        << nom.toStdString();
    EXPECT_EQ(Message(lu), QString::fromUtf16(c.message));
    // An error crossing as an exception keeps the message.
    EXPECT_EQ(lu->CreerException()->Message(), QString::fromUtf16(c.message));
  }
}

TEST(ErreursSvcMaj, LaPlaceRestanteSEcritAvantLeLecteurEtLeContenuDeLaReponseSeRelit) {
  EnregistrerErreursEtEvenementsSvcMaj();
  auto place = ErreurSvcMaj<TSvcMajErreurPlaceDisqueInsuffisante>([](auto &e) {
    // Four different bytes make the order visible: 0x01020304 is written 04 03 02 01, low byte
    // first. "Z:" then follows as its length, 02 00 00 00, and its characters, 5a 3a.
    e.MoRestants = 0x01020304;
    e.Lecteur = "Z:";
  });
  // The integer, then the text with its length: the order the service reads.
  EXPECT_TRUE(
      Binaire(place).contains(QByteArray::fromHex("04030201"
                                                  "02000000"
                                                  "5a3a")))
      << Binaire(place).toHex().toStdString();

  // The message of this error quotes only TypeMime, so a lost ContenuReponse would pass the first
  // test. It is therefore read back here through the error's own interface.
  auto mime = ErreurSvcMaj<TSvcMajErreurTypeMimeNonValide>([](auto &e) {
    e.TypeMime = "text/html";
    e.ContenuReponse = "<html>page du mandataire</html>";
  });
  auto lu = Supports<IErreurTypeMimeNonValide>(LireBinaire(Binaire(mime)));
  ASSERT_TRUE(lu);
  QString contenu;
  lu->GetContenuReponse(contenu);
  EXPECT_EQ(contenu, QStringLiteral("<html>page du mandataire</html>"));
}
