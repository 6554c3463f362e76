/*
 * Checks an XML formatter, and a plain text one, by writing values into memory and comparing
 * either the exact output or what is read back. A test class with many kinds of fields goes
 * through a whole write and read, while smaller tests call the element and token methods directly.
 * A helper struct owns a buffer and the formatter working on it, so writing and reading share one
 * position: after writing, the buffer must be sought to 0 before reading. Tests that write whole
 * objects first run a one-time registration of classes.
 */
#include "serialisation/formateurs/FormateurXml.h"

#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>

#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"

#include "serialisation/formateurs/FormateurTexte.h"
#include "serialisation/resultats/Resultat.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/support/TestEnv.h"

namespace {
// Every kind of token, side by side in one element, with the strings XML finds awkward.
class TToutesValeurs : public TObjetSerialisable {
 public:
  explicit TToutesValeurs(bool liberer) : TObjetSerialisable(liberer) {}
  // The calls pass no field names, so their order is the format. A field added here needs its read
  // at the same place in Deserialiser.
  void Serialiser(const ComPtr<IFormatter> &f, TypeClasseFormatSerialisation format) override {
    f->WriteInteger(Entier);
    for (const QString &s : Chaines) f->WriteString(s);
    f->WriteBoolean(Booleen);
    f->WriteDouble(Reel);
    f->WriteChar(Caractere);
    f->WriteBytes(Octets);
    f->WriteSmallInt(Petit);
    f->WriteInterface(Enfant, format);
  }
  void Deserialiser(const ComPtr<IFormatter> &f, TypeClasseFormatSerialisation format) override {
    Entier = f->ReadInteger();
    for (QString &s : Chaines) f->ReadString(s);
    Booleen = f->ReadBoolean();
    Reel = f->ReadDouble();
    Caractere = f->ReadChar();
    f->ReadBytes(Octets);
    Petit = f->ReadSmallInt();
    f->ReadInterface(format, Enfant);
  }
  int32_t Entier = 0;
  // The size must match the array of seven in the round trip test, which copies its whole content
  // here without a bounds check.
  QString Chaines[7];
  bool Booleen = false;
  double Reel = 0;
  QChar Caractere;
  TBytes Octets;
  int16_t Petit = 0;
  ComPtr<IInterface> Enfant;
};

void Preparer() {
  // A function-local static is initialised once, so the classes are registered on the first call
  // and later calls do nothing. The value itself has no use; the cast to void below keeps the
  // compiler quiet about it.
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerResultats();
    const TClass c =
        EnregistrerClasseSerialisable<TToutesValeurs, TObjetSerialisable>("TToutesValeurs");
    ComPtr<IMetaInfoClasse> meta;
    TObjetSerialisable::ObtenirMetaInfoClasse(c, meta);
    return true;
  }();
  (void)fait;
}

// The formatter is given the address of the buffer member, so copying is forbidden: a copy would
// free the same formatter twice and point into another object's buffer. The destructor body runs
// before the members are destroyed, so the buffer still exists when the formatter is freed.
struct Xml {
  explicit Xml(const QByteArray &octets = {}) {
    // The content is set before opening because QBuffer ignores setData once it is open.
    tampon.setData(octets);
    tampon.open(QIODevice::ReadWrite);
    f = Creer<TFormateurXml>(&tampon);
  }
  ~Xml() { f->Free(); }
  Xml(const Xml &) = delete;
  Xml &operator=(const Xml &) = delete;
  TFormateurXml *operator->() const { return f; }
  // The document without its byte-order mark and declaration.
  QByteArray Corps() const {
    const QByteArray d = tampon.data();
    // With the header that Document builds, the three mark bytes and 36 characters come before
    // "?>", so it is found at 39 and the body starts at 41.
    return d.mid(d.indexOf("?>") + 2);
  }
  QBuffer tampon;
  TFormateurXml *f = nullptr;
};

// Builds an input with the same header the formatter writes: the three bytes of the UTF-8
// byte-order mark, then the declaration. The escaping test also uses it with an empty body to
// check that header.
QByteArray Document(const char *corps) {
  return QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + corps;
}

// Reaches the concrete test object through its IFSTout facet, and gives null when the facet is
// missing or the object is of another class. The pointer owns nothing: it is valid while the
// caller's reference keeps the object alive.
TToutesValeurs *Valeurs(const ComPtr<IInterface> &i) {
  auto f = Supports<IFSTout>(i);
  return f ? dynamic_cast<TToutesValeurs *>(f.get()) : nullptr;
}
}  // namespace

TEST(FormateurXml, UnObjetSeRelitAvecSesChainesVidesBlanchesEtSesJetonsAccoles) {
  Preparer();
  auto *o = Creer<TToutesValeurs>(true);
  ComPtr<IInterface> objet = Supports<IInterface>(static_cast<IAvecConteneur *>(o));
  o->Entier = 3;
  // Empty strings next to a blank one show that token limits are kept, since plain text would run
  // them together. The fifth has all three line endings: an XML parser turns a raw \r\n or a lone
  // \r into \n, so equality proves they were protected.
  const QString chaines[7] = {QStringLiteral("abc"),         QString(),
                              QStringLiteral("   "),         QString(),
                              QStringLiteral("a\r\nb\rc\n"), QStringLiteral("x<y&z>\"'"),
                              QStringLiteral(" \t ")};
  std::copy(std::begin(chaines), std::end(chaines), o->Chaines);
  o->Booleen = true;
  o->Reel = -2.5;
  o->Caractere = u'<';
  // The character 0x07 is not allowed in XML 1.0 text, even escaped, so these bytes can come back
  // only if they are written in some encoded form.
  o->Octets = QByteArray(100, '\x07');
  o->Petit = -7;
  // The child sets two fields and leaves the rest at their defaults, so the nested object also
  // covers six empty strings in a row, empty bytes and a null interface.
  auto *enfant = Creer<TToutesValeurs>(true);
  enfant->Chaines[0] = QStringLiteral("é");
  enfant->Caractere = u'c';
  o->Enfant = Supports<IInterface>(static_cast<IAvecConteneur *>(enfant));

  Xml x;
  x->WriteInterface(objet, TFSTout::Classe());
  // Writing left the position at the end of the buffer; the same formatter now reads from the
  // start.
  x.tampon.seek(0);
  ComPtr<IInterface> lu;
  x->ReadInterface(TFSTout::Classe(), lu);
  auto *v = Valeurs(lu);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Entier, 3);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v->Chaines[i], chaines[i]);
  }
  EXPECT_TRUE(v->Booleen);
  EXPECT_EQ(v->Reel, -2.5);
  EXPECT_EQ(v->Caractere, u'<');
  EXPECT_EQ(v->Octets, o->Octets);
  EXPECT_EQ(v->Petit, -7);
  auto *e = Valeurs(v->Enfant);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Chaines[0], QStringLiteral("é"));
  EXPECT_TRUE(e->Chaines[1].isEmpty());
  EXPECT_FALSE(e->Enfant);
}

// The attribute xml:space appears on the outermost element alone, as nested elements inherit it.
// Under it white space counts as content, so a line break added for looks would change the tokens.
// An empty element is written as a pair of tags.
TEST(FormateurXml, LesChainesSontEchappeesEtLeDocumentTientSurUneLigne) {
  Xml x;
  x->BeginWriteElement(QStringLiteral("A"));
  x->WriteString(QStringLiteral("a<b&c"));
  x->BeginWriteElement(QStringLiteral("B"));
  x->EndWriteElement();
  x->EndWriteElement();
  EXPECT_TRUE(x.tampon.data().startsWith(Document("")));
  EXPECT_EQ(x.Corps(), QByteArray("<A xml:space=\"preserve\">a&lt;b&amp;c<B></B></A>"));
}

TEST(FormateurXml, LesErreursDeStructureEtDeJetons) {
  struct Cas {
    const char *nom;
    QByteArray document;
    std::function<void(TFormateurXml *)> action;
    Erreur attendue;
  };
  const auto lireBooleen = [](TFormateurXml *f) {
    f->BeginReadElement(QStringLiteral("A"));
    f->ReadBoolean();
  };
  // Shared by the two range cases: a 16-bit integer goes from -32768 to 32767, and 32768 and
  // -32769 are the first values outside it.
  const auto lirePetit = [](TFormateurXml *f) {
    f->BeginReadElement(QStringLiteral("A"));
    f->ReadSmallInt();
  };
  const Cas cas[] = {
      {"fermeture sans ouverture",
       {},
       [](auto f) { f->EndWriteElement(); },
       {"Exception", "Des balises XML ouvrantes et fermantes ne concordent pas."}},
      {"autre élément",
       Document("<A/>"),
       [](auto f) { f->BeginReadElement(QStringLiteral("B")); },
       {"EReadError", "Type de noeud inattendu"}},
      {"mal formé",
       Document("<A>"),
       [](auto f) { f->BeginReadElement(QStringLiteral("A")); },
       {"EReadError", "XML mal formé"}},
      {"booléen en capitale",
       Document("<A>True</A>"),
       lireBooleen,
       {"EConvertError", "'True' n'est pas une valeur booléenne"}},
      {"petit entier trop grand",
       Document("<A>32768</A>"),
       lirePetit,
       {"EConvertError", "Débordement d'entier"}},
      {"petit entier trop petit",
       Document("<A>-32769</A>"),
       lirePetit,
       {"EConvertError", "Débordement d'entier"}},
      {"caractère de trop",
       Document("<A>ab</A>"),
       [](auto f) {
         f->BeginReadElement(QStringLiteral("A"));
         f->ReadChar();
       },
       {"EConvertError", "L'expression \"ab\" n'a pas le nombre de caractères attendu."}},
      {"élément hors de celui qui est lu",
       Document("<A><B/><C/></A>"),
       [](auto f) {
         f->BeginReadElement(QStringLiteral("A"));
         f->BeginReadElement(QStringLiteral("B"));
         // B was entered and not left with EndReadElement, so C, its sibling, is not inside the
         // element being read and is refused.
         f->BeginReadElement(QStringLiteral("C"));
       },
       {"EReadError", "Type de noeud inattendu"}},
      {"tampon de longueur fausse",
       Document("<A>YWJj</A>"),
       [](auto f) {
         f->BeginReadElement(QStringLiteral("A"));
         char b[2];
         f->ReadBuffer(b, 2);
       },
       {"EReadError", "Erreur de lecture du flux"}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case has its own buffer and formatter, so a reader stopped halfway by an error has no
    // effect on the next case.
    Xml x(c.document);
    EXPECT_EQ(ErreurDe([&] { c.action(x.f); }), c.attendue);
  }
}

// A date is written with the local zone's offset and its sign, and reads back to the same
// moment; a token from the writers that lost the sign reads back too.
TEST(FormateurXml, UneDateGardeLeSigneDeSonFuseau) {
  struct Cas {
    const char *fuseau;
    const char *jeton;
    // The sign is replaced by its decimal character code: "+" is 43, so ".250+01:00" becomes
    // ".2504301:00", and "-" is 45. UTC has no such form, because "Z" carries no sign.
    const char *ancienJeton;
  };
  const Cas cas[] = {
      {"UTC", "2026-01-15T10:30:05.250Z", nullptr},
      {"Europe/Paris", "2026-01-15T10:30:05.250+01:00", "2026-01-15T10:30:05.2504301:00"},
      {"America/New_York", "2026-01-15T10:30:05.250-05:00", "2026-01-15T10:30:05.2504505:00"},
      {"Asia/Kolkata", "2026-01-15T10:30:05.250+05:30", "2026-01-15T10:30:05.2504305:30"},
  };
  // This is local wall-clock time, so the rows share the same date and time digits and differ only
  // in the offset. In January neither Paris nor New York is on summer time, hence +01:00 and
  // -05:00.
  const TDateTime date = EncodeDateTime(2026, 1, 15, 10, 30, 5, 250);
  const auto relire = [](Xml &x) {
    x->BeginReadElement(QStringLiteral("A"));
    return x->ReadDateTime();
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.fuseau);
    // Must live until the end of the iteration, as the write and both reads depend on the local
    // zone.
    const testenv::TFuseau fuseau(c.fuseau);
    Xml x;
    x->BeginWriteElement(QStringLiteral("A"));
    x->WriteDateTime(date);
    x->EndWriteElement();
    EXPECT_EQ(x.Corps(), QByteArray("<A xml:space=\"preserve\">") + c.jeton + "</A>");
    x.tampon.seek(0);
    EXPECT_EQ(relire(x), date);
    if (c.ancienJeton == nullptr) continue;
    Xml ancien(Document("<A>") + c.ancienJeton + "</A>");
    EXPECT_EQ(relire(ancien), date);
  }
}

// An element's end is no node of its own: an empty last token of an element is read empty,
// not as the text that follows in the parent, which stays for the parent.
TEST(FormateurXml, UnJetonVideEnFinDElementResteDansSonElement) {
  // The empty comment separates two tokens, so B holds "0" and then an empty one, while "x"
  // belongs to A.
  Xml x(Document("<A><B>0<!----></B>x</A>"));
  QString jeton;
  x->BeginReadElement(QStringLiteral("A"));
  x->BeginReadElement(QStringLiteral("B"));
  x->ReadString(jeton);
  EXPECT_EQ(jeton, QStringLiteral("0"));
  x->ReadString(jeton);
  EXPECT_EQ(jeton, QString());
  x->EndReadElement();
  x->ReadString(jeton);
  EXPECT_EQ(jeton, QStringLiteral("x"));
}

// A hostile count makes the reader run out of tokens, not of memory.
TEST(FormateurXml, UnNombreHostileEstRefuse) {
  // The first token is the count and a single element follows: -1 is no valid count, and
  // 2147483647 promises far more elements than the document holds. ErreurDe reports the class
  // "aucune" when nothing was thrown, so any exception passes.
  for (const char *nombre : {"-1", "2147483647"}) {
    SCOPED_TRACE(nombre);
    Xml x(Document("<A>") + nombre + "<!---->1</A>");
    x->BeginReadElement(QStringLiteral("A"));
    QList<int32_t> l;
    EXPECT_NE(ErreurDe([&] { x->ReadIntegers(l); }).classe, QStringLiteral("aucune"));
  }
}

// Each token a line, each element a level of two spaces deeper.
TEST(FormateurTexte, UneErreurSEcritEnCinqLignes) {
  Preparer();
  auto *f = Creer<TFormateurTexte>();
  f->WriteInterface(Supports<IInterface>(TErreur::Creer(QStringLiteral("abc"))), TFSTout::Classe());
  // Built without a stream, the formatter supplies its own, which is borrowed here and must be
  // read before Free.
  auto *tampon = qobject_cast<QBuffer *>(f->GetFlux());
  EXPECT_EQ(tampon->data(),
            QByteArray("Objet\r\n  NomMetaInfo\r\n    TERREUR\r\n  0\r\n  abc\r\n"));
  f->Free();
}

TEST(FormateurTexte, LesAidesDeDebogageDonnentLeTexteOuLeMessage) {
  Preparer();
  const auto erreur = Supports<IInterface>(TErreur::Creer(QStringLiteral("abc")));
  EXPECT_TRUE(TexteDeInterface(erreur).startsWith(QStringLiteral("Objet\r\n")));
  EXPECT_TRUE(XmlDeInterface(erreur).startsWith(QStringLiteral("<?xml")));
  // A null object is not an error: it is written as the name NIL in the place of the class name,
  // in both the text and the XML form.
  EXPECT_EQ(TexteDeObjet(nullptr), QStringLiteral("Objet\r\n  NomMetaInfo\r\n    NIL\r\n"));
  EXPECT_TRUE(
      XmlDeObjet(nullptr).endsWith(QStringLiteral("<NomMetaInfo>NIL</NomMetaInfo></Objet>")));
}
