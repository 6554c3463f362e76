// What the support-contact web service answers, read without trusting it: the upload's final
// answer, the request's answer (with an error page that no longer passes for success), the
// cookie of a partial upload; and the result's message with its refused attachments.
#include <gtest/gtest.h>

#include "mail/assistance/ReponsesAssistance.h"
#include "mail/assistance/ResultatContactAssistance.h"

namespace testreponsesassistance {

using namespace Qt::StringLiterals;
using E = TEtatPieceJointeAssistance;

TEST(ReponsesAssistance, LaReponseFinaleDUnEnvoiDePieceJointe) {
  struct TCas {
    const char *Corps;
    E Etat;
    QString Infection, Nom, Identifiant;
  };
  // Without UploadStatus, Statut 0 means received and the names are returned. With it, its number
  // decides and the names stay empty, even if the body holds one. A missing Statut, or an
  // UploadStatus written as text, is a refusal.
  const TCas cas[] = {
      {R"({"Statut":0,"NomFichier":"a.pdf","IdentifiantFichier":"id-1"})",
       E::Recue,
       {},
       u"a.pdf"_s,
       u"id-1"_s},
      {R"({"Statut":0,"UploadStatus":0,"NomFichier":"a.pdf"})", E::Recue, {}, {}, {}},
      {R"({"Statut":0,"UploadStatus":1,"NomInfection":"Eicar"})", E::Infectee, u"Eicar"_s, {}, {}},
      {R"({"Statut":0,"UploadStatus":2})", E::Refusee, {}, {}, {}},
      {R"({"Statut":0,"UploadStatus":"0"})", E::Refusee, {}, {}, {}},
      {R"({"Statut":3})", E::Refusee, {}, {}, {}},
      {R"({"UploadStatus":0})", E::Refusee, {}, {}, {}},
      {"<html>502</html>", E::Refusee, {}, {}, {}},
      {"", E::Refusee, {}, {}, {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Corps);
    const TypeReponseUploadAssistance r = LireReponseUploadAssistance(QByteArray(c.Corps));
    EXPECT_EQ(r.Etat, c.Etat);
    EXPECT_EQ(r.NomInfection, c.Infection);
    EXPECT_EQ(r.NomFichier, c.Nom);
    EXPECT_EQ(r.IdentifiantFichier, c.Identifiant);
  }
  // A body past 1 MiB is not read.
  QByteArray gros = R"({"Statut":0,"NomFichier":"a","IdentifiantFichier":"b","x":")";
  // Apart from its filler this body is like the first row, which is accepted, so its size alone
  // gets it refused.
  gros += QByteArray(TailleMaxReponseAssistance, 'x') + "\"}";
  EXPECT_EQ(LireReponseUploadAssistance(gros).Etat, E::Refusee);
}

TEST(ReponsesAssistance, LaReponseALaDemandeDitSiElleEstPartie) {
  struct TCas {
    int Statut;
    const char *Corps;
    QString Erreur;  // empty: success
  };
  // With a 2xx status, an unknown or missing Statut and a body that is not JSON all count as
  // success; the upload reader above refuses such bodies. Outside 2xx the body is not consulted,
  // and the error is built from the status and its reason phrase.
  const TCas cas[] = {
      {200, R"({"Statut":0})", {}},
      {200, R"({"Statut":6})", {}},
      {200, R"({})", {}},
      {200, R"({"Statut":1,"Exception":"Panne du service"})", u"Panne du service"_s},
      {200, R"({"Statut":2})", u"Impossible de se connecter à la base de données assistance"_s},
      {200, R"({"Statut":3,"Adresse":"sav@velmo.test"})",
       u"Impossible d'envoyer le courrier à l'adresse sav@velmo.test"_s},
      {200, R"({"Statut":5,"Adresse":"x@y.test"})",
       u"Impossible d'envoyer le courrier à l'adresse x@y.test"_s},
      {200, "<html>ok</html>", {}},
      {204, "", {}},
      {500, "<html><body>Erreur interne</body></html>", u"HTTP 500 Internal Server Error"_s},
      {407, "", u"HTTP 407 Proxy Authentication Required"_s},
      // A JSON body does not make an error status a success.
      {500, R"({"message":"Internal Server Error"})", u"HTTP 500 Internal Server Error"_s},
      {500, R"({"Statut":0})", u"HTTP 500 Internal Server Error"_s},
      {302, R"({})", u"HTTP 302 Found"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Corps);
    const QString texte = c.Statut == 500   ? u"Internal Server Error"_s
                          : c.Statut == 407 ? u"Proxy Authentication Required"_s
                          : c.Statut == 302 ? u"Found"_s
                                            : u"OK"_s;
    // Failure is reported by an exception alone. The try block catches a missing one, and the
    // handler catches one thrown for a row that should succeed, since its message is then compared
    // with an empty text.
    try {
      VerifierReponseDemandeAssistance(c.Statut, texte, QByteArray(c.Corps));
      EXPECT_TRUE(c.Erreur.isEmpty()) << "succès inattendu";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), c.Erreur);
    }
  }
  // "Exception" and "Adresse" are read up to 10000 characters.
  try {
    // The message is the service's text alone, with no words added, so its size is exactly that of
    // the shortened text: 10000 of the 20000 letters.
    VerifierReponseDemandeAssistance(
        200, u"OK"_s, R"({"Statut":1,"Exception":")" + QByteArray(20000, 'e') + "\"}");
    ADD_FAILURE();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message().size(), 10000);
  }
}

// The service's texts the user is shown hold no line break, separator nor control character
// (C0, DEL, C1): a server would choose what the next line of the box says.
TEST(ReponsesAssistance, LesTextesDuServiceMontresALUtilisateurTiennentSurUneLigne) {
  struct TCas {
    const char *Nom;
    int Statut;
    QString TexteStatut;
    QByteArray Corps;
    QString Erreur;
  };
  // Each refused character gives one blank, so CR LF gives two, and the address row gets three for
  // U+2028, U+0085 and the escape character. What is printable stays, as "[31m" does. The reason
  // phrase also loses the blanks at its end.
  const TCas cas[] = {
      {"Exception", 200, u"OK"_s,
       R"({"Statut":1,"Exception":"Panne\r\nVotre demande a été envoyée avec succès."})",
       u"Panne  Votre demande a été envoyée avec succès."_s},
      {"Adresse", 200, u"OK"_s, R"({"Statut":4,"Adresse":"a@b.test\u2028\u0085\u001b[31m"})",
       u"Impossible d'envoyer le courrier à l'adresse a@b.test   [31m"_s},
      {"raison HTTP", 503, u"Service\u0085Unavailable\r\nFaux\u2029\u007F"_s, "",
       u"HTTP 503 Service Unavailable  Faux"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    try {
      VerifierReponseDemandeAssistance(c.Statut, c.TexteStatut, c.Corps);
      ADD_FAILURE() << "succès inattendu";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message().toStdString(), c.Erreur.toStdString());
    }
  }
  // An infection name is cleaned in the same way, but the blank made from its last character
  // stays.
  const TypeReponseUploadAssistance infectee = LireReponseUploadAssistance(
      R"({"Statut":0,"UploadStatus":1,"NomInfection":"Eicar\r\nautre.doc : accepté\u0085"})");
  EXPECT_EQ(infectee.Etat, E::Infectee);
  EXPECT_EQ(infectee.NomInfection.toStdString(), "Eicar  autre.doc : accepté ");
}

TEST(ReponsesAssistance, UnCookieAvecDesCaracteresDeControleEstIgnore) {
  EXPECT_EQ(CookieAssistance(u"session=abc; Path=/"_s), u"session=abc; Path=/"_s);
  // A line break would start another header in the request that sends the cookie back. The whole
  // cookie is dropped, not just the part after the break.
  EXPECT_EQ(CookieAssistance(u"a=1\r\nX-Injecte: oui"_s), QString());
  EXPECT_EQ(CookieAssistance(u"a=1\nb"_s), QString());
  // Length alone is also a ground for dropping it, even with plain letters.
  EXPECT_EQ(CookieAssistance(QString(5000, u'a')), QString());
}

TEST(ResultatContactAssistance, LesPiecesJointesRefuseesSuiventLeMessageDUnSucces) {
  ComPtr<TResultatContactAssistance> un{Creer<TResultatContactAssistance>()};
  un->SetSucces(u"Votre demande a été envoyée avec succès."_s);
  // One refused file gives the singular heading; the two different names further down give the
  // plural one.
  un->AjouterPieceJointeRefusee(u"rapport.doc"_s, u"Eicar"_s);
  QString m;
  un->GetMessage(m);
  EXPECT_FALSE(un->EstErreur());
  EXPECT_EQ(m,
            u"Votre demande a été envoyée avec succès.\r\n"
            u"La pièce jointe suivante n'a pas été envoyée :\r\n\trapport.doc : Eicar"_s);

  ComPtr<TResultatContactAssistance> deux{Creer<TResultatContactAssistance>()};
  deux->SetSucces(u"OK"_s);
  // Added as z, a, z and shown as a, then z once: the list is sorted and holds no duplicates. A
  // file without an infection name keeps its colon with nothing after it.
  deux->AjouterPieceJointeRefusee(u"z.txt"_s, {});
  deux->AjouterPieceJointeRefusee(u"a.txt"_s, u"Virus"_s);
  deux->AjouterPieceJointeRefusee(u"z.txt"_s, {});
  deux->GetMessage(m);
  EXPECT_EQ(m,
            u"OK\r\nLes pièces jointes suivantes n'ont pas été envoyées :"
            u"\r\n\ta.txt : Virus\r\n\tz.txt : "_s);
  // A failed request says only why.
  deux->SetEchec(u"Votre demande n'a pas pu être envoyée.\r\nPanne"_s);
  // The same object still had refused files added to it, yet the failure text stands alone. The
  // earlier content of m is replaced, not extended.
  deux->GetMessage(m);
  EXPECT_TRUE(deux->EstErreur());
  EXPECT_EQ(m, u"Votre demande n'a pas pu être envoyée.\r\nPanne"_s);
}

}  // namespace testreponsesassistance
