// The parameter file of an absent file keeps its empty document unbuilt until something needs it:
// every operation must answer exactly as on the built empty document, and the ones that change or
// hand out the document must build it.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>

#include "core/parametres/PersistanceParametresApplicatif.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

namespace {
using TPersistanceDocument = TPersistanceParametresApplicatif;

// The tests compare an object whose document is still deferred with a twin whose document was
// built beforehand by GetDocument. The first table works on an absent file through TOuvert, the
// last on a sound file written to disk, and the test between them follows one object while its
// file appears and disappears. Each table row is an operation that yields text; it runs on both
// twins, and the texts, then the roots, must be equal. Whether the document is built has to be
// checked before GetRacine, because that call builds it. The observer supplies the model document
// and records the saves.
class TObservateurModele : public TObjetInterfacable,
                           public IObservateurPersistanceParametresApplicatif {
  INTERFACES_OBJET(TObservateurModele, TObjetInterfacable,
                   IObservateurPersistanceParametresApplicatif);

 public:
  TObservateurModele() : TObjetInterfacable(true) {}
  void DocumentSauve(const TDomDocument &ADocument) override {
    // Keeping the whole XML of the root, not just a count, lets the comparison catch a save that
    // happened with different content.
    Sauves << ADocument.DocumentElement().Xml();
  }
  TDomDocument DocumentModele() override {
    // Proxy carries a version and a child while Reseau has neither, so both one-step and nested
    // paths can be found in the model when the file lacks them.
    return TDomDocument::ChargerXml(
        QStringLiteral("<ROOT><Proxy VERSION=\"4\"><Hote/></Proxy><Reseau/></ROOT>"));
  }
  QStringList Sauves;
};

// The members are initialised in the order they are declared, and that order matters: Objet's
// constructor needs Fichier and RefObservateur. The raw pointers reach what the interfaces do not
// offer (Sauves, DocumentConstruit), while the ComPtr members beside them hold the references.
struct TOuvert {
  QString Fichier =
      testenv::NouveauDossier(QStringLiteral("differe")) + QStringLiteral("/config.xcfg");
  TObservateurModele *Observateur = Creer<TObservateurModele>();
  ComPtr<IObservateurPersistanceParametresApplicatif> RefObservateur{Observateur};
  TPersistanceDocument *Objet =
      Creer<TPersistanceDocument>(Fichier, QStringLiteral("2.5"), RefObservateur);
  ComPtr<IPersistanceParametresApplicatif> P{
      static_cast<IPersistanceParametresApplicatif *>(Objet)};

  QByteArray Contenu() const {
    QFile f(Fichier);
    // The marker keeps a missing file distinct from an empty one, which would read as no bytes at
    // all.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
  }
};

// What an operation gave, as text: its answer (or the error it raised), the file on disk and what
// the observer was told.
using TOperation = std::function<QString(IPersistanceParametresApplicatif &)>;

QString Noeud(const TDomNode &N) {
  // A null node gets its own text, so "not found" can be compared like any other answer.
  return N ? N.NodeName() + u'=' + N.Xml() : QStringLiteral("(nul)");
}

QString Resultat(TOuvert &O, const TOperation &AOperation) {
  QString r;
  try {
    // The call goes through the interface inside the try, so a raised exception becomes an answer
    // too: both twins must raise the same class with the same message.
    r = AOperation(*O.P);
  } catch (const Exception &e) {
    r = QString::fromLatin1(e.ClassName()) + QStringLiteral(": ") + e.Message();
  }
  // The file and the recorded saves are read after the operation has ended, so its side effects
  // are part of the compared text, even for operations that return nothing.
  return r + QStringLiteral(" | fichier ") + QString::fromUtf8(O.Contenu()) +
         QStringLiteral(" | sauves ") + O.Observateur->Sauves.join(u',');
}

TOperation ChercherNoeud(const QString &AXPath) {
  // The path is captured by value because the returned function outlives the argument: the tables
  // store it and run it later.
  return [AXPath](IPersistanceParametresApplicatif &P) {
    TDomNode n;
    // The outputs start at -1 and false, so a twin that leaves one of them unset while the other
    // sets it shows in the text.
    int version = -1;
    bool modele = false;
    const bool trouve = P.GetNoeud(AXPath, n, version, modele);
    // The booleans print as 0 or 1: Proxy found in the model at version 4 gives a text that starts
    // with "1 Proxy=" and ends with "v4 modele 1".
    return QStringLiteral("%1 %2 v%3 modele %4").arg(trouve).arg(Noeud(n)).arg(version).arg(modele);
  };
}

}  // namespace

TEST(DocumentDiffere, ChaqueOperationRepondCommeLeDocumentVideConstruit) {
  // The rows for GetNoeud mark where the shortcut stops. Plain ASCII names joined by single
  // slashes, with "." or ".." after a first name, leave the document unbuilt. An absolute path, an
  // axis, a star, a union, a predicate, a trailing or double slash, a leading digit, an empty
  // path, a lone "." or an accented name builds it.
  const struct {
    const char *nom;
    TOperation operation;
    bool construit;  // the deferred document is built by it
  } cas[] = {
      {"GetVersionFichier",
       [](IPersistanceParametresApplicatif &P) { return P.GetVersionFichier().EnChaine(); }, false},
      {"GetNoeud Absent", ChercherNoeud(QStringLiteral("Absent")), false},
      {"GetNoeud Proxy (model)", ChercherNoeud(QStringLiteral("Proxy")), false},
      {"GetNoeud Proxy/Hote", ChercherNoeud(QStringLiteral("Proxy/Hote")), false},
      {"GetNoeud Proxy/../Reseau", ChercherNoeud(QStringLiteral("Proxy/../Reseau")), false},
      {"GetNoeud Absent/./x-1.b", ChercherNoeud(QStringLiteral("Absent/./x-1.b")), false},
      {"GetNoeud .", ChercherNoeud(QStringLiteral(".")), true},
      {"GetNoeud /ROOT", ChercherNoeud(QStringLiteral("/ROOT")), true},
      {"GetNoeud self::ROOT", ChercherNoeud(QStringLiteral("self::ROOT")), true},
      {"GetNoeud *", ChercherNoeud(QStringLiteral("*")), true},
      {"GetNoeud Absent | .", ChercherNoeud(QStringLiteral("Absent | .")), true},
      {"GetNoeud Absent[1]", ChercherNoeud(QStringLiteral("Absent[1]")), true},
      {"GetNoeud Absent/", ChercherNoeud(QStringLiteral("Absent/")), true},
      {"GetNoeud Absent//x", ChercherNoeud(QStringLiteral("Absent//x")), true},
      {"GetNoeud 1", ChercherNoeud(QStringLiteral("1")), true},
      {"GetNoeud (empty)", ChercherNoeud(QString()), true},
      {"GetNoeud Réseau", ChercherNoeud(QStringLiteral("Réseau")), true},
      {"GetRacine", [](IPersistanceParametresApplicatif &P) { return Noeud(P.GetRacine()); }, true},
      {"GetDocument",
       [](IPersistanceParametresApplicatif &P) { return Noeud(P.GetDocument().DocumentElement()); },
       true},
      {"AjouterNoeud",
       [](IPersistanceParametresApplicatif &P) {
         TDomNode n;
         // The last argument asks for replacement of an existing section; the document is empty
         // here, so the node handed back is a new one in either twin.
         P.AjouterNoeud(QStringLiteral("Reseau"), 3, n, true);
         return Noeud(n);
       },
       true},
      {"Sauver", [](IPersistanceParametresApplicatif &P) { return QString::number(P.Sauver()); },
       true},
      {"Reinitialiser",
       [](IPersistanceParametresApplicatif &P) {
         // There is no answer to compare, so this row rests on the file, the recorded saves and
         // the root compared afterwards.
         P.Reinitialiser(true);
         return QString();
       },
       true},
      {"Charger",
       [](IPersistanceParametresApplicatif &P) {
         // Loading again while the file is still absent must leave the document unbuilt, hence
         // false in this row.
         P.Charger();
         return QString::number(P.FichierCorrompuExiste());
       },
       false},
      {"VerifierModificationExterne",
       [](IPersistanceParametresApplicatif &P) {
         P.VerifierModificationExterne();
         return QString();
       },
       false},
  };
  for (const auto &c : cas) {
    // A new pair for each row keeps one operation's saves or built document from reaching the next
    // row.
    TOuvert differe, construit;
    ASSERT_FALSE(differe.Objet->DocumentConstruit()) << "an absent file builds no document";
    (void)construit.P->GetDocument();
    ASSERT_TRUE(construit.Objet->DocumentConstruit());

    // The built twin runs first and its text is the reference; the deferred one has to match it.
    const QString attendu = Resultat(construit, c.operation);
    EXPECT_EQ(Resultat(differe, c.operation).toStdString(), attendu.toStdString()) << c.nom;
    // This check has to come before the root comparison below, since GetRacine would build the
    // document and hide what the operation did.
    EXPECT_EQ(differe.Objet->DocumentConstruit(), c.construit) << c.nom;
    // The document the operation left, built or not, is the same.
    EXPECT_EQ(Noeud(differe.P->GetRacine()).toStdString(),
              Noeud(construit.P->GetRacine()).toStdString())
        << c.nom;
  }
}

TEST(DocumentDiffere, UnFichierApparuEstLuEtUnFichierDisparuRedevientVide) {
  TOuvert o;
  // Another writer creates the file: the next load reads it at once.
  {
    // The writer has its own version, 7, against 2.5 for the object under test, so the version
    // read later tells whose file it is.
    const auto ecrivain = CreerInterface<IPersistanceParametresApplicatif, TPersistanceDocument>(
        o.Fichier, QStringLiteral("7"), nullptr);
    TDomNode n;
    ecrivain->AjouterNoeud(QStringLiteral("Reseau"), 2, n, false);
    ASSERT_TRUE(ecrivain->Sauver());
  }
  o.P->Charger();
  // The flag is already true after the load, before a node has been asked for.
  EXPECT_TRUE(o.Objet->DocumentConstruit());
  EXPECT_EQ(o.P->GetVersionFichier().EnChaine(), u"7");
  TDomNode n;
  // The starting values 0 and true are the opposite of the expected 2 and false, so outputs left
  // untouched would fail the checks.
  int version = 0;
  bool modele = true;
  EXPECT_TRUE(o.P->GetNoeud(QStringLiteral("Reseau"), n, version, modele));
  EXPECT_EQ(version, 2);
  EXPECT_FALSE(modele);

  // Removed again: back to the empty document, which the next save writes.
  ASSERT_TRUE(QFile::remove(o.Fichier));
  o.P->Charger();
  EXPECT_FALSE(o.Objet->DocumentConstruit());
  // Neither the empty document nor the model has this section, and none may remain from the file
  // that was removed.
  EXPECT_FALSE(o.P->GetNoeud(QStringLiteral("Absent"), n, version, modele));
  ASSERT_TRUE(o.P->Sauver());
  // The file is read back through a separate document, so the checks see what was written and not
  // what the object holds in memory. The version is 2.5 again: nothing of the removed file's 7
  // survives.
  const TDomDocument relu = TDomDocument::ChargerFichier(o.Fichier);
  EXPECT_EQ(relu.DocumentElement().NodeName(), u"ROOT");
  EXPECT_EQ(relu.DocumentElement().GetAttribute(QStringLiteral("VERSION")), u"2.5");
  EXPECT_FALSE(relu.DocumentElement().HasChildNodes());
}

// A sound file keeps its bytes until something needs its document: every operation answers as on
// the document built at the load, and the reading without document gives the element's
// attributes until then (the document answers afterwards).
TEST(DocumentDiffere, UnFichierSainGardeSesOctetsEtChaqueOperationRepondCommeSonDocument) {
  // The root's version 3.1 differs from the 2.5 given when opening, and the escaped ampersand
  // makes the reading without document decode an entity: "a&amp;b" must come out as "a&b".
  const QByteArray contenu =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"3.1\">\n"
      "  <Reseau VERSION=\"2\" valeur=\"a&amp;b\"/>\n  <Proxy><Hote/></Proxy>\n</ROOT>\n";
  const struct {
    const char *nom;
    TOperation operation;
  } cas[] = {
      {"GetVersionFichier",
       [](IPersistanceParametresApplicatif &P) { return P.GetVersionFichier().EnChaine(); }},
      {"GetNoeud Reseau", ChercherNoeud(QStringLiteral("Reseau"))},
      {"GetNoeud Proxy/Hote", ChercherNoeud(QStringLiteral("Proxy/Hote"))},
      {"GetNoeud Absent", ChercherNoeud(QStringLiteral("Absent"))},
      {"GetRacine", [](IPersistanceParametresApplicatif &P) { return Noeud(P.GetRacine()); }},
      {"AjouterNoeud",
       [](IPersistanceParametresApplicatif &P) {
         TDomNode n;
         P.AjouterNoeud(QStringLiteral("Reseau"), 3, n, true);
         return Noeud(n);
       }},
      {"Sauver", [](IPersistanceParametresApplicatif &P) { return QString::number(P.Sauver()); }},
      {"Reinitialiser",
       [](IPersistanceParametresApplicatif &P) {
         P.Reinitialiser(false);
         return QString();
       }},
      {"FichierCorrompuExiste",
       [](IPersistanceParametresApplicatif &P) {
         return QString::number(P.FichierCorrompuExiste());
       }},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    const QString dossier = testenv::NouveauDossier(QStringLiteral("sain"));
    // Both files get the same bytes under different names in one folder, so one twin's save cannot
    // change what the other reads. The check inside is an EXPECT because an ASSERT cannot be used
    // in a function that returns a value.
    const auto ouvrir = [&](const char *ANom) {
      const QString fichier = dossier + u'/' + QLatin1StringView(ANom);
      QFile f(fichier);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size());
      // Closing flushes the written bytes, which the object created next has to find complete.
      f.close();
      return CreerInterface<IPersistanceParametresApplicatif, TPersistanceDocument>(
          fichier, QStringLiteral("2.5"), nullptr);
    };
    const auto differe = ouvrir("differe.xcfg");
    const auto construit = ouvrir("construit.xcfg");
    (void)construit->GetDocument();
    TAttributsXml attributs;
    // This reading has to come before the operation, which may build the document. The built twin,
    // asked the same question below, answers Incertain and leaves the matter to its document.
    ASSERT_EQ(differe->LireElementSansDocument(u"Reseau", attributs), TLectureSansDocument::Trouve);
    EXPECT_EQ(attributs, (TAttributsXml{{QStringLiteral("VERSION"), QStringLiteral("2")},
                                        {QStringLiteral("valeur"), QStringLiteral("a&b")}}));
    EXPECT_EQ(construit->LireElementSansDocument(u"Reseau", attributs),
              TLectureSansDocument::Incertain);

    const auto resultat = [](IPersistanceParametresApplicatif &P, const TOperation &AOperation) {
      QString r = AOperation(P);
      // The name is used only to read the file and stays out of the text, since the twins' file
      // names differ.
      QFile f(static_cast<TPersistanceDocument &>(P).GetNomFichier());
      return r + QStringLiteral(" | fichier ") +
             QString::fromUtf8(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    };
    EXPECT_EQ(resultat(*differe, c.operation).toStdString(),
              resultat(*construit, c.operation).toStdString());
    EXPECT_EQ(Noeud(differe->GetRacine()).toStdString(),
              Noeud(construit->GetRacine()).toStdString());
  }
}
