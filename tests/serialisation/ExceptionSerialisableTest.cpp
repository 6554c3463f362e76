/*
 * Checks that exceptions written by one peer can be read by another and raised again as their own
 * class, with message, title, origin class or result intact. Ecrire and Lire do the round trip
 * through a chosen formatter; ExceptionLue then turns the object read into an owned exception, and
 * VerifierTraversee runs the shared case table through both steps. Other tests fix the binary form
 * byte by byte, the exception made from each kind of result, and who owns an exception. Every test
 * calls Preparer first, as reading by class name needs the registrations.
 */
#include "serialisation/resultats/ExceptionSerialisable.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include <QBuffer>

#include "core/objets/ObjetPossede.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/formateurs/FormateurXml.h"
#include "serialisation/resultats/Resultat.h"
#include "tests/serialisation/ClassesResultats.h"

namespace {
void Preparer() {
  PreparerClassesResultats();
}

ComPtr<IResultat> Erreur(const QString &message) {
  return Supports<IResultat>(TErreur::Creer(message));
}
ComPtr<IResultat> Annulation(const QString &message) {
  return Supports<IResultat>(TErreurAnnulation::Creer(message));
}
QString MessageDe(const ComPtr<IResultat> &r) {
  QString m;
  r->GetMessage(m);
  return m;
}

// The exception as a peer writes it, and as this side reads it back (owned by the caller).
template <class TFormateur>
QByteArray Ecrire(EExceptionSerialisable &e) {
  // The buffer is declared before the formatter that points to it, and the formatter is freed
  // before the bytes are taken, so that whatever it writes on closing is included.
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<TFormateur>(&tampon);
  f->WriteObject(&e, TFSTout::Classe());
  f->Free();
  return tampon.data();
}
template <class TFormateur>
std::unique_ptr<EExceptionSerialisable> Lire(const QByteArray &octets) {
  QBuffer tampon;
  tampon.setData(octets);
  tampon.open(QIODevice::ReadOnly);
  // Owned, so the formatter is freed too if ReadObject raises. The object read is handed to
  // ExceptionLue, which returns null for null and frees anything that is not an exception.
  TObjetPossede<TFormateur> f(Creer<TFormateur>(&tampon));
  TObjetInterfacable *objet = nullptr;
  objet = f->ReadObject(TFSTout::Classe());
  f.Liberer();
  return ExceptionLue(objet);
}

struct CasException {
  const char *nom;
  std::function<void()> lever;  // raises the exception as the peer had it
  // What must survive the crossing, beyond the class and the message.
  std::function<void(const EExceptionSerialisable &)> verifier;
};

std::vector<CasException> CasExceptions() {
  return {
      {"EExceptionSerialisable", [] { throw EExceptionSerialisable(QStringLiteral("Échec é")); },
       [](const EExceptionSerialisable &) {}},
      {"EExceptionSerialisableAvecTitre",
       [] {
         // The characters <, & and > are markup in XML, so the title shows whether the formatter
         // escapes them.
         throw EExceptionSerialisableAvecTitre(QStringLiteral("Échec"),
                                               QStringLiteral("Titre <&>"));
       },
       [](const EExceptionSerialisable &e) {
         EXPECT_EQ(dynamic_cast<const EExceptionSerialisableAvecTitre &>(e).FTitre,
                   QStringLiteral("Titre <&>"));
       }},
      {"EExceptionRendueSerialisable",
       [] {
         // A message made of blanks alone is lost if an XML reader drops whitespace-only text.
         throw EExceptionRendueSerialisable(QStringLiteral("  "), QStringLiteral("EConvertError"));
       },
       [](const EExceptionSerialisable &e) {
         EXPECT_EQ(dynamic_cast<const EExceptionRendueSerialisable &>(e).FNomClasseExceptionOrigine,
                   QStringLiteral("EConvertError"));
       }},
      {"EResultat",
       [] {
         // XML parsing turns a bare CR LF into LF, so this message survives only if the carriage
         // return is written in escaped form.
         auto erreur = Erreur(QStringLiteral("échec\r\nligne"));
         // "cause" is added inside the first error. GetTousResultats then gives one result, the
         // cause, without the error that contains it.
         Erreur(QStringLiteral("cause"))->AjouterDans(erreur);
         throw EResultat(erreur);
       },
       [](const EExceptionSerialisable &e) {
         const auto &r = dynamic_cast<const EResultat &>(e);
         ASSERT_TRUE(r.FResultat);
         EXPECT_TRUE(r.FResultat->EstErreur());
         IResultats tous;
         r.FResultat->GetTousResultats(tous);
         ASSERT_EQ(tous.size(), 1);
         EXPECT_EQ(MessageDe(tous[0]), QStringLiteral("cause"));
       }},
      {"EResultatAnnulation",
       [] { throw EResultatAnnulation(Annulation(QStringLiteral("annulé"))); },
       [](const EExceptionSerialisable &e) {
         const auto &r = dynamic_cast<const EResultat &>(e);
         ASSERT_TRUE(r.FResultat);
         EXPECT_TRUE(r.FResultat->EstAnnulation());
       }},
  };
}

// Reads back through AEcrireLire what the case raised, raises the exception read and checks
// that it comes out as the same class with the same fields.
void VerifierTraversee(
    const std::function<std::unique_ptr<EExceptionSerialisable>(EExceptionSerialisable &)>
        &AEcrireLire) {
  for (const CasException &c : CasExceptions()) {
    SCOPED_TRACE(c.nom);
    try {
      c.lever();
    } catch (EExceptionSerialisable &origine) {
      // lue stays the owner throughout: Lever() raises from it and CommeExceptionPtr() is called
      // on it afterwards, so the first must leave it intact.
      const std::unique_ptr<EExceptionSerialisable> lue = AEcrireLire(origine);
      ASSERT_TRUE(lue);
      try {
        lue->Lever();
      } catch (const EExceptionSerialisable &relevee) {
        // typeid on a reference gives the dynamic class. A throw written in a base class would
        // copy just the base part, and this comparison would show it.
        EXPECT_EQ(typeid(relevee), typeid(origine));
        EXPECT_STREQ(relevee.ClassName(), c.nom);
        EXPECT_EQ(relevee.Message(), origine.Message());
        c.verifier(relevee);
      }
      try {
        std::rethrow_exception(lue->CommeExceptionPtr());
      } catch (const EExceptionSerialisable &relevee) {
        EXPECT_EQ(typeid(relevee), typeid(origine));
      }
    }
  }
}
}  // namespace

TEST(ExceptionsSerialisables, ChacuneTraverseLeFormateurBinaireEtSeReleveDeSaPropreClasse) {
  Preparer();
  VerifierTraversee([](EExceptionSerialisable &e) {
    return Lire<TBinaryFormatter>(Ecrire<TBinaryFormatter>(e));
  });
}

TEST(ExceptionsSerialisables, ChacuneTraverseLeFormateurXmlEtSeReleveDeSaPropreClasse) {
  Preparer();
  VerifierTraversee(
      [](EExceptionSerialisable &e) { return Lire<TFormateurXml>(Ecrire<TFormateurXml>(e)); });
}

// What a peer's caller writes: catch (EResultat &) catches a result's exception read back.
TEST(ExceptionsSerialisables, UneEResultatDUnPairSAttrapeCommeEResultatAvecSonErreur) {
  Preparer();
  EResultatAnnulation origine(Annulation(QStringLiteral("annulé par l'utilisateur")));
  auto lue = Lire<TBinaryFormatter>(Ecrire<TBinaryFormatter>(origine));
  ASSERT_TRUE(lue);
  try {
    // The static type here is the base EExceptionSerialisable; the catch works because Lever()
    // raises the object's own class, which derives from EResultat.
    lue->Lever();
  } catch (EResultat &e) {
    EXPECT_STREQ(e.ClassName(), "EResultatAnnulation");
    ComPtr<IResultat> r;
    Supports<IExceptionAvecResultat>(static_cast<IFSTout *>(&e))->GetResultat(r);
    ASSERT_TRUE(r);
    EXPECT_EQ(MessageDe(r), QStringLiteral("annulé par l'utilisateur"));
  }
}

TEST(ExceptionsSerialisables, LesFormesSerialiseesOctetParOctet) {
  Preparer();
  struct Cas {
    const char *nom;
    std::function<QByteArray()> ecrire;
    QByteArray attendu;
  };
  // A text as the binary formatter writes it: length on four bytes, low byte first, then the
  // bytes; "abc" gives 03 00 00 00 61 62 63. Just the low byte is filled, so texts must stay under
  // 256 bytes.
  auto chaine = [](const QByteArray &texte) {
    QByteArray r(4, '\0');
    r[0] = static_cast<char>(texte.size());
    return r + texte;
  };
  // The class name comes first, in upper case, then the message, then the fields the class adds:
  // title, origin class or the result as a nested object.
  const Cas cas[] = {
      {"sans titre",
       [] {
         EExceptionSerialisable e(QStringLiteral("m"));
         return Ecrire<TBinaryFormatter>(e);
       },
       chaine("EEXCEPTIONSERIALISABLE") + chaine("m")},
      {"avec titre",
       [] {
         EExceptionSerialisableAvecTitre e(QStringLiteral("m"), QStringLiteral("t"));
         return Ecrire<TBinaryFormatter>(e);
       },
       chaine("EEXCEPTIONSERIALISABLEAVECTITRE") + chaine("m") + chaine("t")},
      {"rendue",
       [] {
         EExceptionRendueSerialisable e(QStringLiteral("m"), QStringLiteral("EAbort"));
         return Ecrire<TBinaryFormatter>(e);
       },
       chaine("EEXCEPTIONRENDUESERIALISABLE") + chaine("m") + chaine("EAbort")},
      {"résultat",
       [] {
         EResultat e(Erreur(QStringLiteral("abc")));
         return Ecrire<TBinaryFormatter>(e);
       },
       chaine("ERESULTAT") + chaine("abc") + chaine("TERREUR") + QByteArray(4, '\0') +
           chaine("abc")},
      {"résultat nil",
       [] {
         // Without a result the message is empty, four zero bytes, and NIL stands where the
         // result's class name would be.
         EResultat e;
         return Ecrire<TBinaryFormatter>(e);
       },
       chaine("ERESULTAT") + chaine("") + chaine("NIL")},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(c.ecrire().toHex(' '), c.attendu.toHex(' '));
  }
}

// The object after the message decides: a result gives its message, nil or anything else leaves
// no result and the message read.
TEST(ExceptionsSerialisables, UneEResultatLueGardeSeulementUnResultat) {
  Preparer();
  auto chaine = [](const QByteArray &texte) {
    QByteArray r(4, '\0');
    r[0] = static_cast<char>(texte.size());
    return r + texte;
  };
  struct Cas {
    const char *nom;
    QByteArray objet;  // what follows the message "écrit"
    bool resultat;
    QString message;
  };
  // The message of the result read replaces the one written, so "écrit" becomes "abc" in the first
  // case. The third holds a readable object of the wrong kind, which must be dropped without
  // failing the reading.
  const Cas cas[] = {
      {"une erreur", chaine("TERREUR") + QByteArray(4, '\0') + chaine("abc"), true, "abc"},
      {"nil", chaine("NIL"), false, "écrit"},
      {"une exception", chaine("EEXCEPTIONSERIALISABLE") + chaine("x"), false, "écrit"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The length counts UTF-8 bytes, not characters: "écrit" has 5 characters but a length of 6.
    auto lue = Lire<TBinaryFormatter>(chaine("ERESULTAT") +
                                      chaine(QStringLiteral("écrit").toUtf8()) + c.objet);
    ASSERT_TRUE(lue);
    const auto &e = dynamic_cast<const EResultat &>(*lue);
    EXPECT_EQ(static_cast<bool>(e.FResultat), c.resultat);
    EXPECT_EQ(e.Message(), c.message);
  }
}

TEST(ExceptionsSerialisables, CreerExceptionSuitLeGenreDuResultat) {
  Preparer();
  struct Cas {
    const char *nom;
    ComPtr<IResultat> resultat;
    const char *classe;
    QString message;
  };
  const Cas cas[] = {
      {"résultat", ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultat>(true))), "EResultat",
       ""},
      {"erreur", Erreur(QStringLiteral("échec")), "EResultat", "échec"},
      {"annulation", Annulation(QStringLiteral("annulé")), "EResultatAnnulation", "annulé"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    const std::unique_ptr<EResultat> e = c.resultat->CreerException();
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->ClassName(), c.classe);
    EXPECT_EQ(e->Message(), c.message);
    EXPECT_TRUE(SameObject(e->FResultat, c.resultat));
    EXPECT_THROW(e->Lever(), EResultat);
  }
}

// Declared at start-up: a peer's exception is readable before this process raised one, and its
// instantiator makes an owned exception of that class with an empty message.
TEST(ExceptionsSerialisables, LesCinqClassesSontLisiblesDesLeDemarrage) {
  Preparer();
  for (const char *nom : {"EExceptionSerialisable", "EExceptionSerialisableAvecTitre",
                          "EExceptionRendueSerialisable", "EResultat", "EResultatAnnulation"}) {
    SCOPED_TRACE(nom);
    // Classes are looked up by the upper-case name, the form the stream carries.
    auto instanciateur = Supports<IInstanciateur>(
        TSingletonMetaInfo::GetMetaInfoParNom(QString::fromLatin1(nom).toUpper()));
    ASSERT_TRUE(instanciateur);
    auto e = ExceptionLue(instanciateur->Instancier());
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->ClassName(), nom);
    EXPECT_TRUE(e->Message().isEmpty());
    // Dropping the last counted reference must not delete the exception, as the unique_ptr
    // returned by ExceptionLue already owns it.
    EXPECT_FALSE(e->GetLibererAuDernierRelachement());
  }
}

// Its counting never frees it: the exception mechanism and the reader own it.
TEST(ExceptionsSerialisables, LesReferencesNeLiberentPasLException) {
  Preparer();
  auto e = std::make_unique<EExceptionSerialisable>(QStringLiteral("m"));
  {
    // Takes a counted reference and drops it at the end of the block. If that freed e, the checks
    // below and the unique_ptr's own deletion would touch a dead object.
    auto tout = Supports<IFSTout>(static_cast<IFSTout *>(e.get()));
    ASSERT_TRUE(tout);
  }
  EXPECT_FALSE(e->GetDetruit());
  EXPECT_EQ(e->Message(), QStringLiteral("m"));
  EXPECT_FALSE(ExceptionLue(nullptr));
  // Anything else read where an exception was expected is freed, not leaked.
  EXPECT_FALSE(ExceptionLue(Creer<TResultat>(false)));
}
