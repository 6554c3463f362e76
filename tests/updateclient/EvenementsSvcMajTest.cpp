/*
 * Checks the update service's journal events: the message each one builds from its attributes, the
 * values it refuses, and its trip through XML text. Lire makes an event from an element whose
 * "metainfo" attribute names the class, MessageEvenement gets its text, and Objet reaches the
 * implementation behind the interface. Most tests register the classes at once. The last one needs
 * a fresh process, because it checks that event classes are declared only when a name is first
 * looked up.
 */
#include "updateclient/evenements/EvenementsSvcMaj.h"

#include <gtest/gtest.h>

#include "platform/xml/Dom.h"
#include "serialisation/objets/Instanciateur.h"
#include "tests/serialisation/ErreurLevee.h"
#include "updateclient/client/ClientBasNiveauSvcMaj.h"
#include "updateclient/evenements/ErreursSvcMaj.h"

namespace {

// An EVENT element with the attributes given ("nom=valeur" pairs), read by the class it names.
ComPtr<IEvenementJournal> Lire(const QString &AClasse, const QList<QPair<QString, QString>> &A) {
  // Runs again for each case of a table, so registration has to bear being repeated.
  EnregistrerErreursEtEvenementsSvcMaj();
  TDomDocument doc = TDomDocument::ChargerXml(QStringLiteral("<EVENT/>"));
  TDomNode e = doc.DocumentElement();
  // This attribute decides which class DeserialiserDepuisXml makes, so it must be on the element
  // before the read.
  e.SetAttribute(QStringLiteral("metainfo"), AClasse);
  // Attributes that a case leaves out are really missing from the element, not empty, so the
  // tables also cover absent fields.
  for (const auto &[nom, valeur] : A) e.SetAttribute(nom, valeur);
  return Supports<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(e));
}

QString MessageEvenement(const ComPtr<IEvenementJournal> &AEvenement) {
  QString m;
  AEvenement->GetMessageEvenement(m);
  return m;
}

// The event must be non-null and made by a TEvenementSvcMaj, since the result of the cast is
// dereferenced at once. The reference is good only as long as a ComPtr keeps the event alive.
TEvenementSvcMaj &Objet(const ComPtr<IEvenementJournal> &AEvenement) {
  return *dynamic_cast<TEvenementSvcMaj *>(AEvenement.get());
}

}  // namespace

// Several messages turn on a value that is absent or zero. A failed download adds "(code 404)"
// only when codehttp is given, and a raisonarret of 0 reads "raison inconnue" where 5 reads
// "(raison 5)". TEvenementInstallationMajeure reports a failure if there is an erreur, a success
// if there is only a chemininstall, and a request if there is neither.
TEST(EvenementsSvcMaj, LesMessagesSuiventLeursReglesAuxCasLimites) {
  // The attributes are a list of pairs, so they are set on the element in the order written in the
  // case.
  struct Cas {
    const char *classe;
    QList<QPair<QString, QString>> attributs;
    const char16_t *message;
  };
  // An horaire counts minutes from midnight: 545 is 9 * 60 + 5 and shows as 9:05, 609 as 10:09 and
  // 600 as 10:00, with the minutes padded to two digits but not the hour. The time appears only if
  // both majAuto and heureFixe are true; when majAuto is false, heureFixe has no effect. An
  // unknown kind or status, such as natureevenement 3 or SRSW_Inconnu, gives an empty message, not
  // an error.
  const Cas cas[] = {
      {"TEvenementChangOpt",
       {{"produit", "P"}, {"majAuto", "True"}, {"heureFixe", "True"}, {"horaire", "545"}},
       u"P – Activation de la mise à jour silencieuse à 9:05."},
      {"TEvenementChangOpt",
       {{"produit", "P"}, {"majAuto", "True"}, {"heureFixe", "True"}, {"horaire", "609"}},
       u"P – Activation de la mise à jour silencieuse à 10:09."},
      {"TEvenementChangOpt",
       {{"produit", "P"}, {"majAuto", "True"}, {"heureFixe", "True"}, {"horaire", "600"}},
       u"P – Activation de la mise à jour silencieuse à 10:00."},
      {"TEvenementChangOpt",
       {{"produit", "P"}, {"majAuto", "True"}, {"heureFixe", "False"}, {"horaire", "600"}},
       u"P – Activation de la mise à jour automatique."},
      {"TEvenementChangOpt",
       {{"produit", "P"}, {"majAuto", "False"}, {"heureFixe", "True"}, {"horaire", "600"}},
       u"P – Désactivation de la mise à jour automatique."},
      {"TEvenementTimeOut", {{"timeOut", "1234"}}, u"L'installation a échoué : délai dépassé."},
      {"TEvenementTelechargementLangue",
       {{"natureevenement", "3"}, {"url", "u"}, {"chaineerreur", "e"}},
       u""},
      {"TEvenementTelechargementLangue",
       {{"natureevenement", "0"}, {"url", "u"}, {"fichier", "f"}},
       u"Téléchargement réussi de u vers f"},
      {"TEvenementTelechargementLangue",
       {{"natureevenement", "1"}, {"url", "u"}, {"chaineerreur", "e"}, {"codehttp", "404"}},
       u"Echec téléchargement de u. Message d'erreur : e (code 404)"},
      {"TEvenementTelechargementLangue",
       {{"natureevenement", "1"}, {"url", "u"}, {"chaineerreur", "e"}},
       u"Echec téléchargement de u. Message d'erreur : e"},
      {"TEvenementTelechargementLangue",
       {{"natureevenement", "2"}, {"chaineerreur", "e"}},
       u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : "
       u"e"},
      {"TEvenementRelServNT",
       {{"servNT", "S"}, {"statut", "SRSW_Echec"}, {"raisonarret", "0"}},
       u"Echec du relancement du service Windows S (raison inconnue)"},
      {"TEvenementRelServNT",
       {{"servNT", "S"}, {"statut", "SRSW_Echec"}, {"raisonarret", "5"}},
       u"Relancement du service Windows S impossible (raison 5)"},
      {"TEvenementRelServNT",
       {{"servNT", "S"}, {"raisonarret", "7"}, {"statut", "SRSW_Succes"}},
       u"Relancement du service Windows S : Opération effectuée avec succès"},
      {"TEvenementRelServNT",
       {{"servNT", "S"}, {"raisonarret", "7"}, {"statut", "SRSW_Exception"}, {"message", "m"}},
       u"Echec du relancement du service Windows S (m)"},
      {"TEvenementRelServNT",
       {{"servNT", "S"}, {"raisonarret", "7"}, {"statut", "SRSW_DemarrageLongEnCours"}},
       u"Relancement du service Windows S : L'opération tarde à être effectuée."},
      {"TEvenementRelServNT",
       {{"servNT", "S"}, {"raisonarret", "7"}, {"statut", "SRSW_Inconnu"}},
       u""},
      {"TEvenementEchecServiceNT",
       {{"servNT", "S"}, {"statut", "SEASW_Echec"}},
       u"Echec de l'arrêt du service Windows S : raison inconnue"},
      {"TEvenementEchecServiceNT",
       {{"servNT", "S"}, {"statut", "SEASW_Exception"}, {"message", "m"}},
       u"Echec de l'arrêt du service Windows S : m"},
      {"TEvenementEchecServiceNT",
       {{"servNT", "S"}, {"statut", "SEASW_ArretLongEnCours"}},
       u"Echec de l'arrêt du service Windows S : L'opération tarde à être effectuée."},
      {"TEvenementTraceInfo",
       {{"produit", "P"}, {"version", "V"}},
       u"Le produit P a interrogé le serveur de téléchargement. La réponse est : V."},
      {"TEvenementNouvelleVersion",
       {{"produit", "P"}, {"version", "2.1"}},
       u"P – La nouvelle version 2.1 est disponible."},
      {"TEvenementPlaceDisponibleInsuffisante",
       {{"produit", "P"}, {"placelibre", "-3"}, {"lecteur", "C:"}},
       u"P : Téléchargement annulé - La place disponible sur le lecteur C: est insuffisante (-3 "
       u"Mo restant)"},
      {"TEvenementErreurTeleIna",
       {{"StringErreur", "E"}, {"CheminExe", "X"}},
       u"Erreur inattendue lors du téléchargement de X. Message d'erreur : E"},
      {"TEvenementEchecKillProc",
       {{"processus", "p"}, {"exitCode", "pas un nombre"}},
       u"p – L'arrêt du processus a échoué : 0."},
      {"TEvenementEchecKillProc",
       {{"processus", "p"}, {"exitCode", "259"}},
       u"p – L'arrêt du processus a échoué : 259."},
      {"TEvenementUtilisationCacheTelechargement",
       {{"exeinstallation", "x"}, {"erreur", "e"}, {"etape", "2"}},
       u"Echec étape 2 utilisation du cache téléchargement de x (e)"},
      {"TEvenementUtilisationCacheTelechargement",
       {{"exeinstallation", "x"}, {"etape", "2"}},
       u"Réussite utilisation du cache téléchargement de x"},
      {"TEvenementInstallationMajeure",
       {{"produitmajeur", "M"}, {"erreur", "e"}, {"chemininstall", "c"}},
       u"Echec installation M (e)"},
      {"TEvenementInstallationMajeure",
       {{"produitmajeur", "M"}, {"chemininstall", "c"}},
       u"Succès installation de M (c)"},
      {"TEvenementInstallationMajeure",
       {{"produitmajeur", "M"}},
       u"Demande d'installation de la nouvelle version majeure M"},
      {"TEvenementErrConnecWinHttpV2",
       {{"messageerreurhttp", "délai"}},
       u"Connexion internet impossible. Erreur http \"délai\""},
      {"TEvenementPertInter", {}, u"Pas de connexion internet."},
  };
  for (const Cas &c : cas) {
    // Many cases share a class, so the trace adds the expected message to tell which one failed.
    SCOPED_TRACE(std::string(c.classe) + " " + QString::fromUtf16(c.message).toStdString());
    auto e = Lire(QString::fromLatin1(c.classe), c.attributs);
    ASSERT_TRUE(e);
    EXPECT_EQ(MessageEvenement(e), QString::fromUtf16(c.message));
  }
}

// Refusal is the rule for unreadable numbers and booleans. The exit code is the exception: the
// table above shows "pas un nombre" read as 0.
TEST(EvenementsSvcMaj, UnEntierOuUnBooleenIllisibleEstRefuseSaufLeCodeDeSortie) {
  struct Cas {
    const char *classe;
    QList<QPair<QString, QString>> attributs;
    // A case that must be read without trouble expects {"aucune", {}}, which is what ErreurDe
    // gives when nothing is raised.
    Erreur attendue;
  };
  // The refused text is quoted as it stands, so "12 " keeps its trailing space in the message and
  // a missing attribute shows as ''.
  const QString entier = QStringLiteral("'%1' n'est pas une valeur entière correcte");
  // The unsigned limit is tested on both sides: 4294967291 is 2^32 - 5, the 32-bit form of -5, and
  // is accepted, while 4294967296 is 2^32 and no longer fits. Booleans may also be written as
  // numbers, here -1 and 0, but "oui" is refused.
  const Cas cas[] = {
      // An unsigned field above the signed range is how a negative one read earlier is written.
      {"TEvenementRelServNT",
       {{"statut", "SRSW_Echec"}, {"raisonarret", "4294967291"}},
       {"aucune", {}}},
      {"TEvenementRelServNT",
       {{"statut", "SRSW_Echec"}, {"raisonarret", "4294967296"}},
       {"EConvertError", entier.arg("4294967296")}},
      {"TEvenementPlaceDisponibleInsuffisante",
       {{"placelibre", "12 "}},
       {"EConvertError", entier.arg("12 ")}},
      {"TEvenementErrConnecWinHttp", {}, {"EConvertError", entier.arg("")}},
      {"TEvenementChangOpt",
       {{"majAuto", "oui"}, {"heureFixe", "True"}, {"horaire", "0"}},
       {"EConvertError", QStringLiteral("'oui' n'est pas une valeur booléenne")}},
      {"TEvenementChangOpt",
       {{"majAuto", "-1"}, {"heureFixe", "0"}, {"horaire", "2147483647"}},
       {"aucune", {}}},
      {"TEvenementEchecKillProc", {{"exitCode", "4294967295"}}, {"aucune", {}}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.classe);
    // Only the error matters here, so the event that Lire returns is dropped.
    EXPECT_EQ(ErreurDe([&] { Lire(QString::fromLatin1(c.classe), c.attributs); }), c.attendue);
  }
}

// Goes through the classes by index and their fields by description, so a class or field added to
// those lists is covered without a change here. A new kind of field needs its own case in the
// switch, or it keeps its starting value.
TEST(EvenementsSvcMaj, ChaqueClasseSEcritEtSeRelitEgaleSousSonNom) {
  EnregistrerErreursEtEvenementsSvcMaj();
  for (int i = 0; i < NbEvenementsSvcMaj; ++i) {
    const QString classe = NomClasseEvenementSvcMaj(i);
    SCOPED_TRACE(classe.toStdString());
    auto e = CreerEvenementSvcMaj(i);
    TEvenementSvcMaj &objet = Objet(e);
    EXPECT_EQ(objet.NomClasse(), classe);
    // Every field given a value that differs from its start and from the other fields'.
    int n = 0;
    // n numbers the fields from 1 and i is the index of the class; together they make the test
    // values.
    for (const auto &a : objet.Attributs()) {
      const QString nom = QString::fromUtf16(a.Nom);
      ++n;
      switch (a.Genre) {
        case TypeAttributEvenement::Chaine:
          // The & and < have to be escaped in XML and the « » are not ASCII, so an error in
          // escaping or encoding changes the text read back.
          objet.SetTexte(nom, QStringLiteral("valeur « %1 » & <%2>").arg(n).arg(i));
          break;
        case TypeAttributEvenement::Entier:
          // Negative on purpose, to check the sign. The second field of class 4 gets -2004.
          objet.SetNombre(nom, -1000 * n - i);
          break;
        case TypeAttributEvenement::EntierNonSigne:
          // Stays just below the top of the signed 32-bit range: 2147483646 for the first field,
          // then one less for each that follows.
          objet.SetNombre(nom, 2147483647 - n);
          break;
        case TypeAttributEvenement::Booleen:
          // Booleans alternate by position: false for odd n, true for even n.
          objet.SetBooleen(nom, n % 2 == 0);
          break;
        case TypeAttributEvenement::Enumeration:
          // Takes the last enumerator, so a list of three gives 2. The list must not be empty, or
          // the value would be -1.
          objet.SetNombre(nom, static_cast<int64_t>(a.Enumerateurs.size()) - 1);
          break;
      }
    }
    // Written into an element of a document that goes through its text.
    TDomDocument doc = TDomDocument::ChargerXml(QStringLiteral("<ROOT><EVENTS/></ROOT>"));
    // The element is created by doc because it is then appended to that same document.
    TDomNode element = doc.CreateElement(QStringLiteral("EVENT"));
    element.SetAttribute(QStringLiteral("metainfo"), classe);
    e->SerialiserDansXml(element);
    doc.DocumentElement().FirstChild().AppendChild(element);
    // Parsing the text again, instead of reading the element in memory, is what puts escaping and
    // encoding to the test.
    TDomDocument relu = TDomDocument::ChargerXml(doc.Xml());
    // The path goes from ROOT to EVENTS to the EVENT appended above.
    auto lu = Supports<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(
        relu.DocumentElement().FirstChild().FirstChild()));
    ASSERT_TRUE(lu);
    EXPECT_FALSE(SameObject(lu, e));
    // The events are compared as objects first, since a message may leave out some of the fields.
    EXPECT_TRUE(Objet(lu) == objet);
    EXPECT_EQ(MessageEvenement(lu), MessageEvenement(e));
  }
}

// A read has to be all or nothing: an event may take its new values only once every attribute has
// been accepted.
TEST(EvenementsSvcMaj, UneLectureRefuseeLaisseLEvenementInchange) {
  EnregistrerErreursEtEvenementsSvcMaj();
  auto e = CreerEvenementSvcMaj(ieTEvenementChangOpt);
  Objet(e).SetTexte(QStringLiteral("produit"), QStringLiteral("avant"));
  // "produit" is valid and comes before the boolean "x", which can't be read. A read that stored
  // each field as it went would leave "après" in the event.
  TDomDocument doc = TDomDocument::ChargerXml(
      QStringLiteral("<EVENT produit=\"après\" majAuto=\"True\" heureFixe=\"x\"/>"));
  EXPECT_EQ(ErreurDe([&] { e->DeserialiserDepuisXml(doc.DocumentElement()); }).classe,
            QStringLiteral("EConvertError"));
  EXPECT_EQ(Objet(e).Texte(QStringLiteral("produit")), QStringLiteral("avant"));
}

// The client declares the errors when it finds the service's pipe and leaves the events to the
// first name the registry does not know: each event class is then made from its name, in any case,
// as a peer's stream makes it.
// In a process of its own (the death-test style that runs the test anew), since the other tests
// declare the events at once.
TEST(EvenementsSvcMaj, DeclaresAuBesoinChaqueClasseEstLueSousSonNom) {
  // This style starts the test program again for the child, so registrations already made in this
  // process don't reach it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child can only report through its exit status, so all the checks are folded into ok. The
  // error class must be known and the event class still unknown before the loop; otherwise the
  // lookups would prove nothing about late declaration.
  EXPECT_EXIT(
      {
        EnregistrerClientBasNiveauSvcMaj();
        bool ok = ClasseDe<TSvcMajErreurSignature>() != nullptr &&
                  ClasseDe<TEvenementTimeOut>() == nullptr;
        for (int i = 0; ok && i < NbEvenementsSvcMaj; ++i) {
          const QString classe = NomClasseEvenementSvcMaj(i);
          ComPtr<IInterface> objet;
          // Odd indexes look the class up in lower case, even ones in its own case. If no
          // instantiator is found, objet stays empty and the check below fails.
          if (const auto instanciateur = Supports<IInstanciateur>(
                  TSingletonMetaInfo::GetMetaInfoParNom(i % 2 ? classe.toLower() : classe)))
            instanciateur->InstancierInterface(objet);
          const auto lu = Supports<IEvenementJournal>(objet);
          // The name is compared with its exact case, so a lookup in lower case must still give an
          // object that states its proper name. A false result also ends the loop.
          ok = lu && Objet(lu).NomClasse() == classe;
        }
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
