// Address lists as a user types them: separators, quotes, angle brackets, the display name, and
// the message of a list that does not parse.
#include <gtest/gtest.h>

#include "mail/html/CourrierHtml.h"
#include "platform/base/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

TEST(AdressesSaisies, UneTableDeListesTapees) {
  struct Cas {
    const char16_t *Saisie;
    bool Reussit;
    QStringList Adresses;
  };
  const Cas cas[] = {
      {u"", true, {}},
      {u"  a@x.fr ; b.c@y.z.fr ", true, {u"a@x.fr"_s, u"b.c@y.z.fr"_s}},
      {u"a@x.fr,b@x.fr", true, {u"a@x.fr"_s, u"b@x.fr"_s}},
      {u"a@x.fr / b@x.fr", true, {u"a@x.fr"_s, u"b@x.fr"_s}},
      {u"a@x.fr;;", true, {u"a@x.fr"_s}},
      {u"\"Dupont, Jean\"<jd@x.fr>", true, {u"jd@x.fr"_s}},
      {u"\"Dupont, Jean\" <jd@x.fr>, b@x.fr", true, {u"jd@x.fr"_s, u"b@x.fr"_s}},
      {u"Jean Dupont <jd@x.fr>", true, {u"jd@x.fr"_s}},
      {u"<jd@x.fr> reste", false, {}},
      {u"\"non terminé <jd@x.fr>", false, {}},
      {u"<jd@x.fr", false, {}},
      {u"jd@x.fr>", false, {}},
      {u"<a<b@x.fr>>", false, {}},
      {u"<a\"b@x.fr>", false, {}},
      {u"<a@x.fr, b@x.fr>", false, {}},
      {u"a@xfr", false, {}},
      {u"a b@x.fr", false, {}},
      {u"a..b@x.fr", false, {}},
      {u"<a@x.fr\n>", false, {}},
      {u"< a@x.fr>", false, {}},
  };
  for (const auto &c : cas) {
    const QString saisie = QString::fromUtf16(c.Saisie);
    SCOPED_TRACE(saisie.toStdString());
    // The result starts with a leftover entry. Cases that fail expect an empty list, so the call
    // must clear old content on failure as well as on success.
    TypeNomsEtAdressesEMail r{{u"reste"_s, u"d'avant"_s}};
    ASSERT_EQ(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u" Jean "_s, u"Dupont"_s, saisie, r),
              c.Reussit);
    QStringList adresses;
    for (const auto &n : r) {
      adresses.append(n.Adresse);
      // The name typed in the list is dropped: every entry bears the first name and surname passed
      // in, trimmed and joined by one space.
      EXPECT_EQ(n.Nom, u"Jean Dupont"_s);
    }
    EXPECT_EQ(adresses, c.Adresses);
  }
}

TEST(AdressesSaisies, LeNomAffichePrendLePrenomEtLeNomNettoyes) {
  struct Cas {
    const char16_t *Prenom;
    const char16_t *Nom;
    const char16_t *Affiche;
  };
  // An empty part adds no space, so " Dupont " alone gives "Dupont"; a tab inside a name becomes
  // an underscore.
  const Cas cas[] = {{u"", u" Dupont ", u"Dupont"},
                     {u"Jean", u"", u"Jean"},
                     // The name's own quote marks and angle brackets are kept (the mailbox
                     // text quotes them); a control character is not.
                     {u"Jean <le>", u"\"D\"", u"Jean <le> \"D\""},
                     {u"Je\tan", u"D", u"Je_an D"}};
  for (const auto &c : cas) {
    const auto r = TCourrierHtml::ConstruireNomsEtAdressesEMail(
        QString::fromUtf16(c.Prenom), QString::fromUtf16(c.Nom), u"a@x.fr"_s);
    // Must be fatal, since the next line reads the first entry.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].Nom, QString::fromUtf16(c.Affiche));
  }
}

TEST(AdressesSaisies, UneListeMalFormeeLeDitAvecToutLeTexte) {
  try {
    TCourrierHtml::ConstruireNomsEtAdressesEMail(QString(), QString(),
                                                 u"a@x.fr; pas une adresse"_s);
    // Reached only if nothing was thrown; without it a list accepted by mistake would pass.
    FAIL() << "pas d'exception";
  } catch (const Exception &e) {
    // The message quotes the whole list as typed, including the first address, which is well
    // formed.
    EXPECT_EQ(e.Message(), u"L'adresse e-mail \"a@x.fr; pas une adresse\" est mal formée."_s);
  }
}

}  // namespace
