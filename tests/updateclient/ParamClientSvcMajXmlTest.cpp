/*
 * Checks the update client's parameters as XML attributes and the options derived from them for
 * the service. EcrireParamClientSvcMaj puts one element under the given root, and
 * LireParamClientSvcMaj finds it there again. Reading has two manners: without defaults the first
 * bad attribute raises an error and leaves the parameters as they were; with defaults and a
 * callback, each bad attribute is reported and replaced while the rest is kept.
 */
#include "updateclient/parametres/ParamClientSvcMajXml.h"

#include <gtest/gtest.h>

#include "tests/serialisation/ErreurLevee.h"

namespace {
// Wraps the element in the root handed to the reader; an empty text gives a root with no
// parameters in it.
TDomDocument Fichier(const QString &AElement) {
  return TDomDocument::ChargerXml(QStringLiteral("<PARAMETRES>%1</PARAMETRES>").arg(AElement));
}
}  // namespace

TEST(ParamClientSvcMajXml, LesParametresSEcriventEnMoinsUnEtZeroEtSeRelisentEgaux) {
  TDomDocument doc = Fichier({});
  TypeParamClientSvcMajV1 p;
  // A missing element is no error: the reader just answers false.
  EXPECT_FALSE(LireParamClientSvcMaj(doc.DocumentElement(), p));
  p.Options = {osmMajAutomatique, osmDerniereVersion};
  // 23:59, the last minute a day can hold.
  p.HeureMaj = 1439;
  p.MajDemarrage = true;
  EcrireParamClientSvcMaj(doc.DocumentElement(), p);
  // Written twice: one element, its values replaced.
  p.Options.Exclude(osmMajAutomatique);
  p.MajDemarrage = false;
  EcrireParamClientSvcMaj(doc.DocumentElement(), p);
  // Read back from the text, so the comparison covers what is really written and not only the
  // document in memory.
  const TDomDocument relu = TDomDocument::ChargerXml(doc.Xml());
  ASSERT_EQ(relu.DocumentElement().ChildNodes().size(), 1u);
  const TDomNode e = relu.DocumentElement().FirstChild();
  EXPECT_EQ(e.NodeName(), QStringLiteral("TypeParamClientSvcMajV1"));
  EXPECT_EQ(e.GetAttribute("MajAutomatique"), QStringLiteral("0"));
  EXPECT_EQ(e.GetAttribute("MajHeureFixe"), QStringLiteral("0"));
  // True is written as "-1" and false as "0".
  EXPECT_EQ(e.GetAttribute("MajDerniereVersion"), QStringLiteral("-1"));
  EXPECT_EQ(e.GetAttribute("HeureMaj"), QStringLiteral("1439"));
  EXPECT_EQ(e.GetAttribute("MajDemarrage"), QStringLiteral("0"));
  TypeParamClientSvcMajV1 lu;
  ASSERT_TRUE(LireParamClientSvcMaj(relu.DocumentElement(), lu));
  EXPECT_EQ(lu, p);
}

TEST(ParamClientSvcMajXml, UnAttributAbsentOuIllisibleEstRefuseSansToucherAuxParametres) {
  struct Cas {
    const char *element;
    Erreur attendue;
  };
  const auto booleen = [](const char *t) {
    return Erreur{"EConvertError", QStringLiteral("'%1' n'est pas une valeur booléenne").arg(t)};
  };
  const auto entier = [](const char *t) {
    return Erreur{"EConvertError",
                  QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(t)};
  };
  // An absent attribute reads as an empty text, so its error quotes ''. In the cases with a bad
  // hour MajAutomatique has a good value, and in the one lacking MajDemarrage all the others have:
  // the parameters must stay whole even when the fault comes late.
  const Cas cas[] = {
      {R"(<TypeParamClientSvcMajV1 MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="0" MajDemarrage="0"/>)",
       booleen("")},
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="oui" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="0" MajDemarrage="0"/>)",
       booleen("oui")},
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="-1" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="9h" MajDemarrage="0"/>)",
       entier("9h")},
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="-1" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="99999999999" MajDemarrage="0"/>)",
       entier("99999999999")},
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="-1" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="60"/>)",
       booleen("")},
      // The class library's Boolean words are accepted.
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="True" MajHeureFixe="false" MajDerniereVersion="1" HeureMaj="60" MajDemarrage="0"/>)",
       {"aucune", {}}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.element);
    const TDomDocument doc = Fichier(QString::fromUtf8(c.element));
    // Starting values that differ from those in the elements, so a partly stored reading would
    // show.
    TypeParamClientSvcMajV1 p{{osmMajHeureFixe}, 7, true};
    const TypeParamClientSvcMajV1 avant = p;
    EXPECT_EQ(ErreurDe([&] { LireParamClientSvcMaj(doc.DocumentElement(), p); }), c.attendue);
    // The accepted element does change the parameters, so the comparison holds for refusals only.
    if (c.attendue.classe != u"aucune") {
      EXPECT_EQ(p, avant);
    }
  }
}

TEST(ParamClientSvcMajXml, SansMiseAJourAutomatiqueLeServiceNeRecoitNiOptionNiHeure) {
  struct Cas {
    TypeParamClientSvcMajV1 parametres;
    TypeOptionsEffectivesSvcMaj effectives;
  };
  // Without osmMajAutomatique the fixed hour 600 (10:00) and the other options are all dropped;
  // with it they pass through unchanged.
  const Cas cas[] = {
      {{{osmMajHeureFixe, osmDerniereVersion}, 600, true}, {{}, 0}},
      {{{}, 0, false}, {{}, 0}},
      {{{osmMajAutomatique, osmMajHeureFixe}, 600, false},
       {{osmMajAutomatique, osmMajHeureFixe}, 600}},
  };
  for (const Cas &c : cas) EXPECT_EQ(OptionsEffectivesSvcMaj(c.parametres), c.effectives);
}

// At the program's start a damaged attribute takes its default and is told, the others keep
// their values; an hour outside the day's minutes is damaged too.
TEST(ParamClientSvcMajXml, AuDemarrageUnAttributIllisiblePrendSaValeurParDefaut) {
  const TypeParamClientSvcMajV1 defauts{{osmMajAutomatique, osmDerniereVersion}, 0, true};
  struct Cas {
    const char *element;
    TypeParamClientSvcMajV1 attendu;
    QStringList refus;
  };
  // Minutes run from 0 to 1439, so 1440 and -1 both fall back to 0. In the third case the missing
  // MajAutomatique takes its default, true, while the readable "0" of MajDerniereVersion stays
  // false although its default is true.
  const Cas cas[] = {
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="0" MajHeureFixe="-1" MajDerniereVersion="0" HeureMaj="600" MajDemarrage="oui"/>)",
       {{osmMajHeureFixe}, 600, true},
       {"MajDemarrage=oui"}},
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="0" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="1440" MajDemarrage="0"/>)",
       {{}, 0, false},
       {"HeureMaj=1440"}},
      {R"(<TypeParamClientSvcMajV1 MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="-1" MajDemarrage="0"/>)",
       {{osmMajAutomatique}, 0, false},
       {"MajAutomatique=", "HeureMaj=-1"}},
      {R"(<TypeParamClientSvcMajV1 MajAutomatique="True" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="1439" MajDemarrage="0"/>)",
       {{osmMajAutomatique}, 1439, false},
       {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.element);
    const TDomDocument doc = Fichier(QString::fromUtf8(c.element));
    TypeParamClientSvcMajV1 p;
    QStringList refus;
    // The reader still answers true when it had to replace values; the callback is the only sign
    // of damage.
    ASSERT_TRUE(LireParamClientSvcMaj(doc.DocumentElement(), p, defauts,
                                      [&](const QString &AAttribut, const QString &AValeur) {
                                        // Refusals come in reading order, and an absent attribute
                                        // is reported with an empty value, as "MajAutomatique=".
                                        refus << AAttribut + u'=' + AValeur;
                                      }));
    EXPECT_EQ(p, c.attendu);
    EXPECT_EQ(refus, c.refus);
  }
}
