// Header words: the written form of the edge cases, the search over the gaps against its
// exhaustive definition, and the line and word limits.
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "mail/mime/EncodageEnteteMime.h"

using namespace Qt::StringLiterals;

namespace {

struct CasEntete {
  const char *Nom;
  const char16_t *Entree;
  bool GuillemetsAparies;
  const char *Attendu;
};

TEST(EncodageEnteteMime, LesCasLimitesDonnentLeTexteAttendu) {
  const CasEntete cas[] = {
      {"ascii inchangé", u"Subject: Tarif \"normal\" (hors taxes)", true,
       "Subject: Tarif \"normal\" (hors taxes)"},
      {"un seul mot accentué", u"Subject: Ordre du jour de la Réunion", false,
       "Subject: Ordre du jour de la =?utf-8?Q?R=C3=A9union?="},
      {"deux mots accentués réunis", u"Subject: Réunion été", false,
       "Subject: =?utf-8?Q?R=C3=A9union=20=C3=A9t=C3=A9?="},
      // A reader drops the blanks between two encoded words: they go inside the word.
      {"six blancs séparent deux mots", u"Subject: Réunion      été", false,
       "Subject: =?utf-8?Q?R=C3=A9union=20=20=20=20=20=20=C3=A9t=C3=A9?="},
      {"nom entre guillemets avec ses guillemets", u"\"Hélène Durand\" <h@exemple.fr>", true,
       "=?utf-8?Q?=22H=C3=A9l=C3=A8ne=20Durand=22?= <h@exemple.fr>"},
      {"guillemets non appariés", u"\"Hélène Durand\" <h@exemple.fr>", false,
       "=?utf-8?Q?=22H=C3=A9l=C3=A8ne?= Durand\" <h@exemple.fr>"},
      {"jeu sûr: souligné et égal codés", u"é_=?", false, "=?utf-8?Q?=C3=A9=5F=3D=3F?="},
      {"tabulation en tête gardée", u"\tété", false, "\t=?utf-8?Q?=C3=A9t=C3=A9?="},
      {"texte en forme de mot codé codé", u"Subject: =?utf-8?Q?x?= (copie)", false,
       "Subject: =?utf-8?Q?=3D=3Futf-8=3FQ=3Fx=3F=3D?= (copie)"},
      {"début de mot codé dans un mot", u"Subject: prix=?", false,
       "Subject: =?utf-8?Q?prix=3D=3F?="},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(TEncodageEnteteMime::EncoderEntete(QString::fromUtf16(c.Entree), c.GuillemetsAparies),
              QString::fromLatin1(c.Attendu));
  }
}

// The search as first defined: every gap of the current marking filled in turn, recursively,
// keeping a copy only when strictly cheaper than the best so far. Its result depends on the
// marking alone, so it is remembered per marking (the same walk, without redoing the subtrees
// that orders of filling share).
TypeMarquageMime MarquageExhaustif(const TypeMorceauxEnteteMime &AMorceaux,
                                   const TypeMarquageMime &AMarquage,
                                   std::map<TypeMarquageMime, TypeMarquageMime> &ADejaVus) {
  if (const auto it = ADejaVus.find(AMarquage); it != ADejaVus.end()) return it->second;
  TypeMarquageMime meilleur = AMarquage;
  int64_t meilleurCout = TEncodageEnteteMime::Cout(AMorceaux, AMarquage);
  for (const auto &l : TEncodageEnteteMime::Lacunes(AMarquage)) {
    const TypeMarquageMime ameliore = MarquageExhaustif(
        AMorceaux, TEncodageEnteteMime::Combler(AMorceaux, AMarquage, l), ADejaVus);
    const int64_t cout = TEncodageEnteteMime::Cout(AMorceaux, ameliore);
    if (cout < meilleurCout) {
      meilleur = ameliore;
      meilleurCout = cout;
    }
  }
  ADejaVus.emplace(AMarquage, meilleur);
  return meilleur;
}

TypeMarquageMime MarquageExhaustif(const TypeMorceauxEnteteMime &AMorceaux,
                                   const TypeMarquageMime &AMarquage) {
  std::map<TypeMarquageMime, TypeMarquageMime> dejaVus;
  return MarquageExhaustif(AMorceaux, AMarquage, dejaVus);
}

TEST(EncodageEnteteMime, LaRecherchePolynomialeDonneLeMarquageDeLaRechercheExhaustive) {
  std::mt19937 alea(20261213);
  // Words chosen so that joining is sometimes cheaper, sometimes dearer, sometimes equal, and so
  // that the quote rule fires.
  const QStringList mots{u"é"_s,       u"àçè"_s,    u"a"_s,    u"bb"_s,  u"x=y"_s,
                         u"\"nom\""_s, u"(note)"_s, u"\"é"_s,  u"é\""_s, u"mot-long"_s,
                         u"€"_s,       u"?"_s,      u"\"a\""_s};
  int avecLacunes = 0;
  for (int essai = 0; essai < 2000; ++essai) {
    const int nombreMots = 1 + static_cast<int>(alea() % 14);
    QString ligne;
    for (int i = 0; i < nombreMots; ++i) {
      if (i > 0) ligne += QString(1 + static_cast<int>(alea() % 7), alea() % 5 ? u' ' : u'\t');
      ligne += mots[static_cast<int>(alea() % mots.size())];
    }
    const bool apparies = alea() % 2;
    const auto morceaux = TEncodageEnteteMime::Decouper(ligne.toUtf8(), apparies);
    const auto depart = TEncodageEnteteMime::MarquageInitial(morceaux);
    if (TEncodageEnteteMime::Lacunes(depart).size() > 12) continue;
    if (!TEncodageEnteteMime::Lacunes(depart).empty()) ++avecLacunes;
    ASSERT_EQ(TEncodageEnteteMime::MarquageOptimal(morceaux, depart),
              MarquageExhaustif(morceaux, depart))
        << ligne.toStdString() << (apparies ? " (guillemets appariés)" : "");
  }
  EXPECT_GT(avecLacunes, 500);
}

// Every line of the written header, with its CRLF removed.
QStringList Lignes(const QString &AEntete) {
  return AEntete.split(u"\r\n"_s);
}

TEST(EncodageEnteteMime, UnLongObjetAccentueResteDansLesLimitesDesLignesEtDesMots) {
  QString objet = u"Subject:"_s;
  for (int i = 0; i < 400; ++i) objet += i % 3 ? u" réunion"_s : u" était"_s;
  const QString ecrit = TEncodageEnteteMime::EncoderEntete(objet, false);
  const QStringList lignes = Lignes(ecrit);
  EXPECT_GT(lignes.size(), 1);
  EXPECT_TRUE(lignes.front().startsWith(u"Subject: =?utf-8?Q?"));
  for (const QString &ligne : lignes) {
    EXPECT_LE(ligne.toLatin1().size(), 998);
    // Continuation lines start with the blank that folding keeps.
    if (&ligne != &lignes.front()) {
      EXPECT_TRUE(ligne.startsWith(u' ') || ligne.startsWith(u'\t')) << ligne.toStdString();
    }
    for (const QString &mot : ligne.split(u' ', Qt::SkipEmptyParts)) {
      if (mot.startsWith(u"=?")) {
        EXPECT_LE(mot.size(), 75) << mot.toStdString();
        EXPECT_TRUE(mot.endsWith(u"?=")) << mot.toStdString();
      }
    }
  }
  // No word is cut inside an escape or a UTF-8 sequence: each decodes to whole characters.
  for (const QString &ligne : lignes)
    for (const QString &mot : ligne.split(u' ', Qt::SkipEmptyParts)) {
      if (!mot.startsWith(u"=?")) continue;
      const QString charge = mot.mid(10, mot.size() - 12);
      QByteArray octets;
      for (qsizetype i = 0; i < charge.size(); ++i) {
        if (charge[i] == u'=') {
          ASSERT_LE(i + 2, charge.size() - 1) << mot.toStdString();
          octets.append(static_cast<char>(charge.mid(i + 1, 2).toInt(nullptr, 16)));
          i += 2;
        } else {
          octets.append(charge[i].toLatin1());
        }
      }
      EXPECT_EQ(QString::fromUtf8(octets).toUtf8(), octets) << mot.toStdString();
      EXPECT_FALSE(QString::fromUtf8(octets).contains(QChar::ReplacementCharacter));
    }
}

TEST(EncodageEnteteMime, UneLigneCourteResteEcriteCommeSansLimite) {
  // Below every limit, the line comes out exactly as the marking writes it.
  const QString ligne = u"Subject: Réunion du comité  été"_s;
  const auto morceaux = TEncodageEnteteMime::Decouper(ligne.toUtf8(), false);
  auto marquage = TEncodageEnteteMime::MarquageOptimal(
      morceaux, TEncodageEnteteMime::MarquageInitial(morceaux));
  TEncodageEnteteMime::JoindreBlancsEntreMots(morceaux, marquage);
  EXPECT_EQ(TEncodageEnteteMime::EncoderEntete(ligne, false),
            QString::fromLatin1(TEncodageEnteteMime::Ecrire(morceaux, marquage)));
  EXPECT_FALSE(TEncodageEnteteMime::EncoderEntete(ligne, false).contains(u'\n'));
}

}  // namespace
