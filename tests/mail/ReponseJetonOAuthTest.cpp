// The reader of a token endpoint's answer: what it takes as new tokens, and what it refuses with
// a reason the user can be shown, hostile lifetimes and oversized answers included.
#include <gtest/gtest.h>

#include "mail/oauth/ReponseJetonOAuth.h"

namespace {

using namespace Qt::StringLiterals;

// Carries a charset parameter on purpose: the reader must accept what follows the media type. The
// refusal rows use it as well, so that the type is not what gets them refused.
const QString Json = u"application/json; charset=utf-8"_s;

TEST(ReponseJetonOAuth, UneReponseCorrecteDonneLesJetonsEtLaDuree) {
  struct TCas {
    const char *nom;
    QByteArray corps;
    Int64 secondes;
    bool avecActualisation;
  };
  // The lifetime is accepted as a JSON number or as decimal text, and zero is a valid one.
  // 315576000 seconds are ten years of 365.25 days, the longest lifetime accepted; one second more
  // is refused in the next test.
  for (const TCas &c : {
           TCas{"nombre", R"({"access_token":"at-1","expires_in":3600})", 3600, false},
           TCas{"texte décimal", R"({"access_token":"at-1","expires_in":"3600"})", 3600, false},
           TCas{"zéro", R"({"access_token":"at-1","expires_in":0})", 0, false},
           TCas{"dix ans", R"({"access_token":"at-1","expires_in":315576000})", 315576000, false},
           TCas{"rotation", R"({"access_token":"at-1","expires_in":60,"refresh_token":"rt-2"})", 60,
                true},
       }) {
    const TypeReponseJetonOAuth r = LireReponseJetonOAuth(u"200"_s, Json, c.corps);
    EXPECT_TRUE(r.Acceptee) << c.nom << " " << r.MotifRefus.toStdString();
    EXPECT_EQ(r.JetonAcces, u"at-1"_s) << c.nom;
    EXPECT_EQ(r.ExpireDansSecondes, c.secondes) << c.nom;
    // An answer without a refresh token is still a good one. The flag says so, and the token field
    // is compared just when the flag is expected.
    EXPECT_EQ(r.AvecJetonActualisation, c.avecActualisation) << c.nom;
    if (c.avecActualisation) {
      EXPECT_EQ(r.JetonActualisation, u"rt-2"_s);
    }
  }
}

TEST(ReponseJetonOAuth, TouteAutreReponseEstRefuseeAvecUnMotif) {
  // A body the reader accepts with status 200 and the right type, so the rows that use it are
  // refused for their status or their type alone.
  const QByteArray bon = R"({"access_token":"at-1","expires_in":3600})";
  struct TCas {
    const char *nom;
    QString statut;
    QString type;
    QByteArray corps;
    // A fragment the reason must contain. An empty status appears in it as "?".
    const char *dansMotif;
  };
  // Correct JSON with a usable token, refused for its size alone: the filler by itself is 65536
  // bytes, and the text around it takes the body past 64 KiB.
  const QByteArray gros =
      R"({"access_token":"at-1","expires_in":3600,"x":")" + QByteArray(64 * 1024, 'a') + "\"}";
  // The media type is compared with its case, and the lifetime must be a whole number from zero to
  // ten years. 1e300 and the text of twenty digits do not fit in an Int64, so the range has to be
  // checked without first converting them: in C++ such a conversion from a double is undefined.
  for (const TCas &c : {
           TCas{"statut 201", u"201"_s, Json, bon, "201"},
           TCas{"statut vide", u""_s, Json, bon, "?"},
           TCas{"type en capitales", u"200"_s, u"Application/json"_s, bon, "type de contenu"},
           TCas{"page html", u"200"_s, u"text/html"_s, "<html></html>", "type de contenu"},
           TCas{"json cassé", u"200"_s, Json, "{\"access_token\":", "illisible"},
           TCas{"tableau", u"200"_s, Json, "[1]", "illisible"},
           TCas{"sans jeton", u"200"_s, Json, R"({"expires_in":3600})", "access_token"},
           TCas{"jeton vide", u"200"_s, Json, R"({"access_token":"","expires_in":3600})",
                "access_token"},
           TCas{"jeton nombre", u"200"_s, Json, R"({"access_token":5,"expires_in":3600})",
                "access_token"},
           TCas{"sans durée", u"200"_s, Json, R"({"access_token":"a"})", "expires_in"},
           TCas{"durée négative", u"200"_s, Json, R"({"access_token":"a","expires_in":-1})",
                "expires_in"},
           TCas{"durée fractionnaire", u"200"_s, Json,
                R"({"access_token":"a","expires_in":3600.5})", "expires_in"},
           TCas{"plus de dix ans", u"200"_s, Json, R"({"access_token":"a","expires_in":315576001})",
                "expires_in"},
           TCas{"durée énorme", u"200"_s, Json, R"({"access_token":"a","expires_in":1e300})",
                "expires_in"},
           TCas{"texte énorme", u"200"_s, Json,
                R"({"access_token":"a","expires_in":"99999999999999999999"})", "expires_in"},
           TCas{"texte signé", u"200"_s, Json, R"({"access_token":"a","expires_in":"+60"})",
                "expires_in"},
           TCas{"actualisation nombre", u"200"_s, Json,
                R"({"access_token":"a","expires_in":1,"refresh_token":7})", "refresh_token"},
           TCas{"plus de 64 Kio", u"200"_s, Json, gros, "64 Kio"},
       }) {
    const TypeReponseJetonOAuth r = LireReponseJetonOAuth(c.statut, c.type, c.corps);
    EXPECT_FALSE(r.Acceptee) << c.nom;
    EXPECT_TRUE(r.MotifRefus.contains(QString::fromUtf8(c.dansMotif)))
        << c.nom << ": " << r.MotifRefus.toStdString();
    // The reason is shown to the user, so it must not repeat the access token of a refused answer.
    // The rows built on bon and gros carry one.
    EXPECT_FALSE(r.MotifRefus.contains(u"at-1"_s)) << c.nom;
  }
}

TEST(ReponseJetonOAuth, UnRefusGardeLErreurDuServeurCoupeeEtSansRetourALaLigne) {
  // The reason keeps three things: the status, the server's error code and its description.
  const TypeReponseJetonOAuth revoque = LireReponseJetonOAuth(
      u"400"_s, Json,
      R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})");
  EXPECT_FALSE(revoque.Acceptee);
  EXPECT_TRUE(revoque.MotifRefus.contains(u"400"_s));
  EXPECT_TRUE(revoque.MotifRefus.contains(u"invalid_grant"_s));
  EXPECT_TRUE(revoque.MotifRefus.contains(u"Token has been expired or revoked."_s));

  // The escaped line break and the words after it come behind 5000 letters, so the cut must drop
  // them.
  const QByteArray longue =
      R"({"error":"x","error_description":")" + QByteArray(5000, 'd') + R"(\r\nFaux: message"})";
  const TypeReponseJetonOAuth r = LireReponseJetonOAuth(u"401"_s, Json, longue);
  EXPECT_FALSE(r.MotifRefus.contains(u'\n'));
  EXPECT_FALSE(r.MotifRefus.contains(u"Faux"_s));
  // The code and the description may each take the maximum length, and 120 is left for the fixed
  // words around them. With the cut at 200 this makes a bound of 520.
  EXPECT_LT(r.MotifRefus.size(), 2 * LongueurMaxMotifOAuth + 120);
}

// Every line or paragraph separator and every control character (C0 and C1) of the server's
// words is a blank; the cut at 200 code units never leaves half a surrogate pair.
TEST(ReponseJetonOAuth, LeMotifNeGardeNiSeparateurNiControleNiDemiCaractere) {
  // The whole message is compared in this test, not a fragment, so a change of wording in the
  // reader must be made here too.
  const QString prefixe = u"Le serveur de jetons OAuth a refusé l'actualisation (statut 400) : "_s;
  const QString a199(199, u'a');
  struct TCas {
    const char *nom;
    QByteArray description;  // as the JSON text writes it
    QString motif;
  };
  // The emoji takes two code units. After 198 letters it ends exactly at unit 200 and stays; after
  // 199 the cut would fall between its halves, so both go and 199 letters remain.
  const QByteArray b198(198, 'a'), b199(199, 'a');
  // One blank replaces each refused character and runs are not merged, hence the two blanks of "C0
  // and DEL". Printable characters stay, such as the "31m" after the CSI. The literal is split
  // after \x7F because the "de" that follows would be read as more hexadecimal digits.
  const TCas cas[] = {
      {"line separator", "un\\u2028Faux: message", u"un Faux: message"_s},
      {"paragraph separator", "un\\u2029deux", u"un deux"_s},
      {"C1 next line", "un\\u0085deux", u"un deux"_s},
      {"C1 CSI", "un\\u009B31mdeux", u"un 31mdeux"_s},
      {"C0 and DEL",
       "un\\u0007\x7F"
       "deux",
       u"un  deux"_s},
      {"pair cut in the middle", b199 + "\\ud83d\\ude00", a199},
      {"pair kept whole", b198 + "\\ud83d\\ude00", QString(198, u'a') + u"\U0001F600"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    const TypeReponseJetonOAuth r = LireReponseJetonOAuth(
        u"400"_s, Json,
        R"({"error":"invalid_grant","error_description":")" + c.description + "\"}");
    EXPECT_FALSE(r.Acceptee);
    // The final full stop is added after the cut, so it is there even when the description was
    // shortened.
    EXPECT_EQ(r.MotifRefus, prefixe + u"invalid_grant : "_s + c.motif + u'.');
  }
}

// A server down or busy (5xx, 429) is asked again; any other refusal stands.
TEST(ReponseJetonOAuth, SeulsLesStatuts5xxEt429SontDesRefusTemporaires) {
  for (const char *statut : {"500", "502", "503", "599", "429"})
    EXPECT_TRUE(RefusTemporaireJetonOAuth(QString::fromLatin1(statut))) << statut;
  // Near misses: the neighbours of 429, texts that are too short or too long, a letter among the
  // digits, and blanks, which are not trimmed.
  for (const char *statut :
       {"200", "400", "401", "428", "430", "5", "50", "5000", "5x3", " 503", "503 ", ""})
    EXPECT_FALSE(RefusTemporaireJetonOAuth(QString::fromLatin1(statut))) << statut;
  // QChar::isDigit accepts these digits, so the reader has to compare with the ASCII ones.
  EXPECT_FALSE(RefusTemporaireJetonOAuth(u"5\u0663\u0663"_s));  // Arabic-Indic digits
}

// The Retry-After wait: seconds or an HTTP date, within one minute and one hour; the default
// when there is none or it cannot be read.
TEST(ReponseJetonOAuth, LeDelaiDeRetryAfterEstLuEtBorne) {
  // 2024-01-01 00:00:00 UTC in ms since 1601-01-01.
  constexpr Int64 Maintenant = 13348540800000;
  // Ten minutes, a value no readable row gives, so a fallback cannot be mistaken for a wait that
  // was read or brought to a limit.
  constexpr Int64 Defaut = 600000;
  struct TCas {
    const char *valeur;
    Int64 delaiMs;
  };
  // "5" is raised to 60000 ms and "3601" lowered to 3600000. Twenty digits still count as a number
  // and give the upper limit, not the default. A date gives its distance from now, 00:05:00 being
  // 300000 ms away, and a past date gives the minimum. Signs, fractions, other zones and
  // impossible days give the default.
  for (const TCas &c : {
           TCas{"120", 120000},
           TCas{" 90 ", 90000},
           TCas{"3600", 3600000},
           TCas{"5", 60000},
           TCas{"0", 60000},
           TCas{"3601", 3600000},
           TCas{"99999999999999999999", 3600000},
           TCas{"Mon, 01 Jan 2024 00:05:00 GMT", 300000},
           TCas{"Sun, 31 Dec 2023 23:00:00 GMT", 60000},
           TCas{"Tue, 02 Jan 2024 00:00:00 GMT", 3600000},
           TCas{"", Defaut},
           TCas{"-30", Defaut},
           TCas{"1.5", Defaut},
           TCas{"+60", Defaut},
           TCas{"bientôt", Defaut},
           TCas{"Mon, 01 Jan 2024 00:05:00 +0100", Defaut},
           TCas{"Mon, 32 Jan 2024 00:05:00 GMT", Defaut},
       }) {
    // The present moment is passed in, so the date rows do not depend on the machine's clock.
    EXPECT_EQ(DelaiNouvelleTentativeJetonOAuth(QString::fromUtf8(c.valeur), Maintenant, Defaut),
              c.delaiMs)
        << c.valeur;
  }
}

}  // namespace
