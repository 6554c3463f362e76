// The translation dictionary: reading the language texts, choosing the language of a text,
// prefixes, personalisation.
#include <gtest/gtest.h>

#include <set>

#include <QIODevice>
#include <QStringList>

#include "core/texte/Traceur.h"
#include "core/traduction/DictionnaireTraductions.h"
#include "platform/base/Exceptions.h"
#include "tests/core/traduction/TraductionTestCommun.h"

// The strings declared here belong to the whole test program, so dictionaries can answer with them
// under language 12, the language of the program's own texts. Any new string also turns up in the
// tests that go through all strings.
RESOURCESTRING(TestTraduction_RS_Bonjour, u"Bonjour");
// Some modules define this key as empty or with another text, to tell a module's entry from the
// program's text.
RESOURCESTRING(TestTraduction_RS_Vide, u"Texte français");
// With the number switch on, this key still gets no number in front, unlike
// TestTraduction_RS_Bonjour.
RESOURCESTRING(TestTraduction_RS_SP_Titre, u"Titre");
// Blanks at both ends, which reading a module's text would strip.
RESOURCESTRING(TestTraduction_RS_Separateur, u" : ");
// Contains the word that Personnalisation replaces, and no module here defines it.
RESOURCESTRING(TestTraduction_RS_Etablissement, u"Cet établissement");

namespace {

using DictionnaireTest = TraductionTest;

// ATraceur passes to the dictionary. It also changes when the program's strings are read: with a
// tracer all of them at creation, without one as they are asked for.
ComPtr<IDictionnaireTraductions> Dictionnaire(const TypeHandleModule &AModule,
                                              std::unique_ptr<TCustomTraceur> ATraceur = nullptr) {
  return CreerInterface<IDictionnaireTraductions, TDictionnaireTraductions>(AModule,
                                                                            std::move(ATraceur));
}

// The module has English alone, yet the dictionary lists 12 after 1033: the program's own French
// is added as a language of its own.
TEST_F(DictionnaireTest, LangueDeDeveloppementAjouteeEtChoixDeLaLangue) {
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(ModuleEnMemoire(
      {{1033,
        QStringLiteral("<chaine numero=\"1\" cle=\"TestTraduction_RS_Bonjour\">Hello</chaine>")}}));
  EXPECT_EQ(d->GetLangues(), (TypeIdsLangues{1033, 12}));
  EXPECT_TRUE(d->EstCharge());
  struct Cas {
    const char *nom;
    TypeIdsLangues choisies;
    const char *lang;
    const char *attendu;
    // The preferred languages that the dictionary holds, in order of preference. 1036 is served by
    // its primary language 12, so choosing it under en_US gives 12, 1033. British 2057 does not
    // fall to 1033, although both are English. When nothing matches, 12 is left.
    TypeIdsLangues evaluees;
  } cas[] = {
      {"anglais choisi", {1033}, "C", "Hello", {1033}},
      {"anglais du Royaume-Uni choisi, rien pour lui", {2057}, "C", "Bonjour", {12}},
      {"utilisateur anglais", {}, "en_US.UTF-8", "Hello", {1033}},
      {"utilisateur allemand", {}, "de_DE.UTF-8", "Bonjour", {12}},
      {"le choix passe avant l'utilisateur", {1036}, "en_US.UTF-8", "Bonjour", {12, 1033}},
      {"locale neutre", {}, "C", "Bonjour", {12}},
  };
  // One dictionary serves all rows, so the languages must be looked at again after each change and
  // not fixed at creation.
  for (const Cas &c : cas) {
    DefinirLocale(c.lang);
    DefinirLanguesPreferees(c.choisies);
    EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Bonjour.Id()),
              QString::fromUtf8(c.attendu))
        << c.nom;
    EXPECT_EQ(LoadResString(TestTraduction_RS_Bonjour), QStringLiteral("Bonjour"))
        << "built-in text without loader";
    EXPECT_EQ(d->LanguesEvaluees(), c.evaluees) << c.nom;
  }
}

TEST_F(DictionnaireTest, LectureDesTextesDUneLangue) {
  DefinirLanguesPreferees({1033});
  // Between the tags, blanks and line ends at both ends go, and both CR LF and a lone CR become
  // LF: "Lignes" ends as un, deux, trois on three lines. Entities are decoded in keys as well as
  // in texts, and the decimal 233 and hexadecimal E9 forms give the same letter.
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(ModuleEnMemoire(
      {{1033, QStringLiteral(
                  "<chaines>\r\n"
                  "<chaine numero=\"1\" cle=\"Simple\">Hello</chaine>\r\n"
                  "<chaine numero=\"2\" cle=\"TestTraduction_RS_Vide\"/>\r\n"
                  "<chaine numero=\"3\" cle=\"A&amp;B\">x &lt; y &#233;t&#xE9;</chaine>\r\n"
                  "<chaine numero=\"4\" cle=\"Lignes\">\r\n  un\r\ndeux\rtrois\t \r\n</chaine>\r\n"
                  "<chaine numero=\"5\" cle=\"MajUsCules\">Case</chaine>\r\n"
                  "</chaines>\r\n")}}));
  // Keys are found without regard to case, and an unknown key gives the empty text, not an error.
  struct Cas {
    const char *cle;
    const char *attendu;
  } cas[] = {
      {"Simple", "Hello"},
      {"TestTraduction_RS_Vide", ""},  // defined empty: wins over the French
                                       // text
      {"a&b", "x < y été"},
      {"Lignes", "un\ndeux\ntrois"},
      {"majuscules", "Case"},
      {"Inconnue", ""},
  };
  for (const Cas &c : cas)
    EXPECT_EQ(d->TraductionParCle(QString::fromUtf8(c.cle)), QString::fromUtf8(c.attendu)) << c.cle;
  // An entry defined as empty counts as a translation, so the lookup by identifier must not fall
  // back to the French text either.
  EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Vide.Id()), QString());
  // A resource-string identifier the dictionary does not know gives the empty text, never the
  // program's own text.
  EXPECT_EQ(d->TraductionParRessource(0x7FFFFFFE), QString());
  // The program's text keeps its blanks.
  DefinirLanguesPreferees({1036});
  // The blanks stay because this text comes from the program and not from a module, whose texts
  // are trimmed.
  EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Separateur.Id()), QStringLiteral(" : "));
  EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Vide.Id()),
            QStringLiteral("Texte français"));
}

TEST_F(DictionnaireTest, TexteTronqueOuNumeroDUneAutreEntree) {
  // With this switch a text is preceded by the number of its entry, which makes visible which
  // number each entry was given.
  TLigneDeCommande::DefinirArguments(
      QStringList{QStringLiteral("programme"), QStringLiteral("-NumerosClesTraduction")});
  DefinirLanguesPreferees({1033});
  // The first entry has no number: the next entry's must not be taken for it. The last entry is
  // cut short: the reading ends there and keeps what came before.
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(ModuleEnMemoire(
      {{1033, QStringLiteral("<chaine cle=\"A\">a</chaine><chaine numero=\"7\" cle=\"B\">b</chaine>"
                             "<chaine numero=\"8\" cle=\"C\">c sans fin")}}));
  // "7 a" here would mean that the search for a number ran on into the entry of B.
  EXPECT_EQ(d->TraductionParCle(QStringLiteral("A")), QStringLiteral("a"));
  EXPECT_EQ(d->TraductionParCle(QStringLiteral("B")), QStringLiteral("7 b"));
  // The entry without its closing tag is dropped whole: no partial text, and no exception at
  // creation.
  EXPECT_EQ(d->TraductionParCle(QStringLiteral("C")), QString());
}

// A number is shown when the switch is given, the dictionary has more than one language and the
// key is not of the SP kind. It belongs to the entry and not to the language: French text from the
// program still reads "5 Bonjour". In the last row the module's only language is 12, so no second
// one is added and the switch has no effect.
TEST_F(DictionnaireTest, NumerosDesTraductions) {
  const QString chaines = QStringLiteral(
      "<chaine numero=\"5\" cle=\"TestTraduction_RS_Bonjour\">Hello</chaine>"
      "<chaine numero=\"6\" cle=\"TestTraduction_RS_SP_Titre\">Title</chaine>");
  struct Cas {
    const char *nom;
    QStringList arguments;
    std::initializer_list<std::pair<uint16_t, QString>> module;
    TypeIdsLangues choisies;
    const char *bonjour, *titre;
  } cas[] = {
      {"sans le commutateur", {"p"}, {{1033, chaines}}, {1033}, "Hello", "Title"},
      {"avec le commutateur",
       {"p", "-NumerosClesTraduction"},
       {{1033, chaines}},
       {1033},
       "5 Hello",
       "Title"},
      {"texte français d'une entrée numérotée",
       {"p", "-NumerosClesTraduction"},
       {{1033, chaines}},
       {},
       "5 Bonjour",
       "Titre"},
      {"une seule langue",
       {"p", "-NumerosClesTraduction"},
       {{12, chaines}},
       {1033},
       "Hello",
       "Title"},
  };
  for (const Cas &c : cas) {
    // Switch and languages are set before the dictionary is created, so each row runs under its
    // own settings from the start.
    TLigneDeCommande::DefinirArguments(c.arguments);
    DefinirLanguesPreferees(c.choisies);
    const ComPtr<IDictionnaireTraductions> d = Dictionnaire(ModuleEnMemoire(c.module));
    EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Bonjour.Id()),
              QString::fromUtf8(c.bonjour))
        << c.nom;
    EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_SP_Titre.Id()),
              QString::fromUtf8(c.titre))
        << c.nom;
  }
}

// The module already has language 12, so none is added. With a single language the preference for
// 1033 does not count: 12 is evaluated all the same.
TEST_F(DictionnaireTest, UneSeuleLangue) {
  DefinirLanguesPreferees({1033});
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(ModuleEnMemoire(
      {{12, QStringLiteral("<chaine cle=\"TestTraduction_RS_Bonjour\">Salut</chaine>")}}));
  EXPECT_EQ(d->GetLangues(), TypeIdsLangues{12});
  EXPECT_EQ(d->LanguesEvaluees(), TypeIdsLangues{12});
  EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Bonjour.Id()), QStringLiteral("Salut"));
}

TEST_F(DictionnaireTest, RapportsDuTraceur) {
  QStringList lignes;
  auto traceur = std::make_unique<TCustomTraceur>();
  // The tracer goes to the dictionary but writes into lignes, which is therefore declared first
  // and destroyed last.
  traceur->OnTraceChange = [&](TCustomTraceur *, const QString &ligne) {
    lignes << ligne.trimmed();
  };
  DefinirLanguesPreferees({1036});
  // K and k are the same key, since case is ignored, so the second one is reported. The French
  // entry differs from the program's text on purpose, to bring out the report on both values.
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(
      ModuleEnMemoire(
          {{1033, QStringLiteral("<chaine cle=\"K\">one</chaine><chaine cle=\"k\">two</chaine>")},
           {12, QStringLiteral("<chaine cle=\"TestTraduction_RS_Bonjour\">Salut</chaine>")}}),
      std::move(traceur));
  EXPECT_TRUE(lignes.contains(QStringLiteral("La clé de traduction k est en doublon.")))
      << lignes.join(u'|').toStdString();
  EXPECT_TRUE(
      lignes.contains(QStringLiteral("La chaîne de ressource TestTraduction_RS_Bonjour n'a pas la "
                                     "même valeur dans le code et dans la base de traductions")));
  EXPECT_TRUE(lignes.contains(QStringLiteral("Valeur dans le code : 'Bonjour'")));
  EXPECT_TRUE(lignes.contains(QStringLiteral("Valeur dans la base : 'Salut'")));
  // French comes from the module (the base wins), the program's other strings are reported unknown.
  EXPECT_TRUE(lignes.contains(QStringLiteral(
      "Chaîne de ressource inconnue TestTraduction_RS_Vide, valeur 'Texte français'")));
  // The difference is only reported; the answer remains the module's text.
  EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Bonjour.Id()), QStringLiteral("Salut"));
  DefinirLanguesPreferees({1033});
  // Of two entries with the same key the later one wins, the opposite of the configuration reader,
  // which keeps the first value.
  EXPECT_EQ(d->TraductionParCle(QStringLiteral("K")), QStringLiteral("two"));
}

// Both errors must come out of the creation itself, before any lookup.
TEST_F(DictionnaireTest, ErreursALaCreation) {
  try {
    Dictionnaire(nullptr);
    FAIL() << "no module";
  } catch (const Exception &e) {
    EXPECT_EQ(
        e.Message(),
        QStringLiteral("Installation incorrecte : impossible de charger le module de ressources."));
  }
  // The entity lacks its semicolon. Unlike an entry cut short, which merely ends the reading, this
  // makes the creation fail.
  EXPECT_THROW(Dictionnaire(ModuleEnMemoire(
                   {{1033, QStringLiteral("<chaine cle=\"K\">a &amp b</chaine>")}})),
               Exception);
}

// Changes the text in place and notes the language identifiers it is called with, so a test can
// check both the result and which languages were reached.
class Personnalisation : public TObjetInterfacable, public IPersonnalisationTraductions {
  INTERFACES_OBJET(Personnalisation, TObjetInterfacable, IPersonnalisationTraductions);

 public:
  Personnalisation() : TObjetInterfacable(true) {}
  void Personnaliser(QString &ATexte, uint16_t AIdLangue) override {
    ATexte.replace(QStringLiteral("établissement"), QStringLiteral("école"));
    Langues.insert(AIdLangue);
  }
  // A set, because one identifier comes back for each text of the language; only the distinct ones
  // matter.
  std::set<uint16_t> Langues;
};

// Personalising 3084 also covers its primary language 12, but not 1033, whose text keeps the word.
TEST_F(DictionnaireTest, PersonnalisationSansCumul) {
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(
      ModuleEnMemoire({{3084, QStringLiteral("<chaine cle=\"E\">l'établissement</chaine>")},
                       {12, QStringLiteral("<chaine cle=\"E\">cet établissement</chaine>")},
                       {1033, QStringLiteral("<chaine cle=\"E\">the établissement</chaine>")}}));
  // The plain pointer serves to read Langues afterwards; the reference taken on the next line
  // keeps the object alive for as long as it is used.
  Personnalisation *p = Creer<Personnalisation>();
  const ComPtr<IPersonnalisationTraductions> ref(p);
  // Applied twice: each time from the text as read.
  for (int i = 0; i < 2; ++i) d->AppliquerPersonnalisation(ref, 3084);
  EXPECT_EQ(p->Langues, std::set<uint16_t>{3084});  // its primary language gets the same identifier
  struct Cas {
    uint16_t langue;
    const char *attendu;
  } cas[] = {{3084, "l'école"}, {12, "cet école"}, {1033, "the établissement"}};
  // Choosing each language in turn brings out its own copy of the text under the one key E.
  for (const Cas &c : cas) {
    DefinirLanguesPreferees({c.langue});
    EXPECT_EQ(d->TraductionParCle(QStringLiteral("E")), QString::fromUtf8(c.attendu)) << c.langue;
  }
}

// A personalisation that asks the dictionary for keys it does not hold (each such lookup adds an
// entry) still reaches every text once.
class PersonnalisationQuiConsulte : public TObjetInterfacable, public IPersonnalisationTraductions {
  INTERFACES_OBJET(PersonnalisationQuiConsulte, TObjetInterfacable, IPersonnalisationTraductions);

 public:
  explicit PersonnalisationQuiConsulte(IDictionnaireTraductions *ADictionnaire)
      : TObjetInterfacable(true), FDictionnaire(ADictionnaire) {}
  // The counter runs on from call to call, so no key is asked for twice and each lookup is a new
  // one. With 200 texts that makes at least 200 * 64 = 12800 added entries while the dictionary is
  // still going through its texts.
  void Personnaliser(QString &ATexte, uint16_t) override {
    for (int i = 0; i < 64; ++i)
      FDictionnaire->TraductionParCle(QStringLiteral("Absente%1").arg(FConsultations++));
    // The mark counts the passes: a text reached twice would end in two stars, and one left out
    // would have none.
    ATexte += u'*';
  }

 private:
  // Not owned: the dictionary has to outlive the calls made through this pointer. The test
  // declares it before the personalisation, so it is destroyed after it.
  IDictionnaireTraductions *FDictionnaire;
  int FConsultations = 0;
};

TEST_F(DictionnaireTest, PersonnalisationQuiAjouteDesEntrees) {
  QString texte;
  // Two hundred entries, C0 to C199. One call of arg fills both places marked %1, so C5 has the
  // text t5 and must end as "t5*".
  for (int i = 0; i < 200; ++i)
    texte += QStringLiteral("<chaine cle=\"C%1\">t%1</chaine>\r\n").arg(i);
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(ModuleEnMemoire({{1033, texte}}));
  const ComPtr<IPersonnalisationTraductions> p(Creer<PersonnalisationQuiConsulte>(d.get()));
  d->AppliquerPersonnalisation(p, 1033);
  DefinirLanguesPreferees({1033});
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(d->TraductionParCle(QStringLiteral("C%1").arg(i)), QStringLiteral("t%1*").arg(i))
        << i;
}

// The program's strings join a dictionary as they are first asked for, or all at its creation
// when it has a tracer: both answer alike, by identifier and by a key in any case, before and
// after the other strings are read; and a personalisation reaches strings not yet asked for.
TEST_F(DictionnaireTest, ChainesDuProgrammeLuesALaDemandeCommeDUnCoup) {
  // Each dictionary gets a module built for it, so none can be affected by what another one has
  // read. The key is written in mixed case to differ from the name in the program.
  const auto module = [] {
    return ModuleEnMemoire(
        {{1033,
          QStringLiteral("<chaine numero=\"4\" cle=\"testtraduction_rs_BONJOUR\">Hello</chaine>")},
         {12, QStringLiteral("<chaine cle=\"TestTraduction_RS_Vide\">Vide en base</chaine>")}});
  };
  struct Cas {
    const char *nom;
    TypeIdsLangues langues;
    QStringList arguments;
  } cas[] = {
      {"anglais", {1033}, {QStringLiteral("programme")}},
      {"français", {12}, {QStringLiteral("programme")}},
      {"anglais avec numéros",
       {1033},
       {QStringLiteral("programme"), QStringLiteral("-NumerosClesTraduction")}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TLigneDeCommande::DefinirArguments(c.arguments);
    DefinirLanguesPreferees(c.langues);
    // The tracer makes this dictionary read all the strings at creation; its answers are the
    // reference for the other two.
    const ComPtr<IDictionnaireTraductions> dUnCoup =
        Dictionnaire(module(), std::make_unique<TCustomTraceur>());
    // This one is asked by identifier alone. The next one is asked by upper-case key first and
    // then by identifier, so it has to find the same entry by both ways.
    const ComPtr<IDictionnaireTraductions> parId = Dictionnaire(module());
    const ComPtr<IDictionnaireTraductions> parCle = Dictionnaire(module());
    EXPECT_TRUE(parId->EstCharge());
    // One asked first, so that the rest is read around an entry already made.
    const QString bonjour = parCle->TraductionParRessource(TestTraduction_RS_Bonjour.Id());
    for (const TResourceString *rs : ToutesChainesRessource()) {
      const QString attendu = dUnCoup->TraductionParRessource(rs->Id());
      EXPECT_EQ(parId->TraductionParRessource(rs->Id()), attendu) << rs->Name();
      EXPECT_EQ(parCle->TraductionParCle(QString::fromLatin1(rs->Name()).toUpper()), attendu)
          << rs->Name();
      EXPECT_EQ(parCle->TraductionParRessource(rs->Id()), attendu) << rs->Name();
    }
    EXPECT_EQ(bonjour, dUnCoup->TraductionParRessource(TestTraduction_RS_Bonjour.Id()));
    EXPECT_TRUE(parId->EstCharge());
    // 0 is the identifier of no string and gives the empty text, even after all the others have
    // been read.
    EXPECT_EQ(parId->TraductionParRessource(0), QString());
  }
  TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("programme")});
  const ComPtr<IDictionnaireTraductions> d = Dictionnaire(module());
  // One string is read before the personalisation and the others are not. RS_Etablissement is
  // first asked for after it, and must still come back with its word replaced.
  d->TraductionParRessource(TestTraduction_RS_Bonjour.Id());
  const ComPtr<IPersonnalisationTraductions> p(Creer<Personnalisation>());
  d->AppliquerPersonnalisation(p, 12);
  DefinirLanguesPreferees({12});
  EXPECT_EQ(d->TraductionParRessource(TestTraduction_RS_Etablissement.Id()),
            QStringLiteral("Cet école"));
}

}  // namespace
