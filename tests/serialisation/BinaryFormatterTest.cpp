/*
 * Pins down the byte layout of the binary formatter and its behaviour on bad input. Most tests
 * write to or read from an in-memory buffer, compare it with hexadecimal text, then rewind and
 * read back through the same formatter. Numbers are stored lowest byte first; texts, byte blocks,
 * arrays and copied streams carry a four-byte count in front. Errors are captured by ErreurDe and
 * usually compared by class name and message together, since a failed read and a value out of
 * range share the same message.
 */
#include "serialisation/formateurs/BinaryFormatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QBuffer>

#include "platform/base/Exceptions.h"

#include "platform/rtti/Descriptions.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/serialisation/PlafondAllocation.h"

namespace {
// Ten values on purpose: a set of them needs ten bits, hence two bytes, and leaves bits 10 to 15
// as room for values that do not belong to the type.
enum TypeDix : uint8_t { d0, d1, d2, d3, d4, d5, d6, d7, d8, d9 };
}  // namespace
DECLARER_BORNES_ENUM(TypeDix, d0, d9);
RTTI_DECLARER_TYPE(TypeDix);
// The names are given in the order of the values, one for each from d0 to d9; a new enumerator has
// to be added here and in the bounds above.
RTTI_DECRIRE_TYPE(TypeDix, t) {
  DecrireEnumeration<TypeDix>(t, "TypeDix",
                              {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9"});
}

namespace {
// A binary formatter over a buffer holding the given bytes, positioned at their start.
struct Binaire {
  explicit Binaire(const QByteArray &octets = {}) {
    // QBuffer ignores new data once it is open, so the bytes are set first. Opening for reading
    // and writing leaves the position at 0, ready to read them or write over them.
    tampon.setData(octets);
    tampon.open(QIODevice::ReadWrite);
    f = Creer<TBinaryFormatter>(&tampon);
  }
  // The destructor body runs before the members are destroyed, so the formatter goes while the
  // buffer it was given still exists.
  ~Binaire() { f->Free(); }
  // A copy would hold the same formatter pointer and free it a second time.
  Binaire(const Binaire &) = delete;
  Binaire &operator=(const Binaire &) = delete;
  TBinaryFormatter *operator->() const { return f; }
  // The whole content, whatever the current position, so it can be checked in the middle of a test
  // without moving anything.
  QByteArray Octets() const { return tampon.data(); }
  void Rembobiner() { tampon.seek(0); }
  QBuffer tampon;
  TBinaryFormatter *f = nullptr;
};

// The spaces in the literals only separate fields for the reader, such as a count from its
// content, and are dropped here.
QByteArray Hexa(const char *texte) {
  return QByteArray::fromHex(QByteArray(texte).replace(' ', ""));
}

// Same text as the next error but another class: this one stands for missing bytes or an
// impossible count, the next for a value outside its type.
const Erreur LectureRefusee{QStringLiteral("EReadError"),
                            QStringLiteral("Erreur de lecture du flux")};
const Erreur PlageLecture{QStringLiteral("ERangeError"),
                          QStringLiteral("Erreur de lecture du flux")};

// Sixteen different bytes make the mixed order of the stored form visible: the first three fields
// have their bytes reversed, 04030201 0605 0807, while the last eight stay as written, 090a to
// 0f10.
constexpr TGUID GuidEssai = TGUID::FromLiteral("{01020304-0506-0708-090A-0B0C0D0E0F10}");
}  // namespace

// Each primitive's bytes, and each reads back what it wrote.
TEST(FormateurBinaire, ChaquePrimitiveAEsOctetsEtSeRelit) {
  struct Cas {
    const char *nom;
    std::function<void(TBinaryFormatter *)> ecrire;
    const char *octets;
    std::function<bool(TBinaryFormatter *)> relire;
  };
  // Negative and large values make sign and byte order visible. -300 is fed4 on two bytes, stored
  // d4 fe; -70000 is fffeee90, stored 90 ee fe ff. The letter é is the two-byte unit e900 as a
  // Char, but the UTF-8 pair c3 a9 as a String, whose count 2 is in bytes and not in characters.
  const Cas cas[] = {
      {"Boolean", [](auto f) { f->WriteBoolean(true); }, "01",
       [](auto f) { return f->ReadBoolean(); }},
      {"ShortInt", [](auto f) { f->WriteShortInt(-2); }, "fe",
       [](auto f) { return f->ReadShortInt() == -2; }},
      {"Byte", [](auto f) { f->WriteByte(200); }, "c8",
       [](auto f) { return f->ReadByte() == 200; }},
      {"SmallInt", [](auto f) { f->WriteSmallInt(-300); }, "d4fe",
       [](auto f) { return f->ReadSmallInt() == -300; }},
      {"Word", [](auto f) { f->WriteWord(0x1234); }, "3412",
       [](auto f) { return f->ReadWord() == 0x1234; }},
      {"Char", [](auto f) { f->WriteChar(QChar(0xE9)); }, "e900",
       [](auto f) { return f->ReadChar() == QChar(0xE9); }},
      {"Integer", [](auto f) { f->WriteInteger(-70000); }, "90eefeff",
       [](auto f) { return f->ReadInteger() == -70000; }},
      {"Cardinal", [](auto f) { f->WriteCardinal(0xA1B2C3D4u); }, "d4c3b2a1",
       [](auto f) { return f->ReadCardinal() == 0xA1B2C3D4u; }},
      {"Int64", [](auto f) { f->WriteInt64(-2); }, "feffffffffffffff",
       [](auto f) { return f->ReadInt64() == -2; }},
      {"UInt64", [](auto f) { f->WriteUInt64(0x0102030405060708u); }, "0807060504030201",
       [](auto f) { return f->ReadUInt64() == 0x0102030405060708u; }},
      {"Single", [](auto f) { f->WriteSingle(1.5f); }, "0000c03f",
       [](auto f) { return f->ReadSingle() == 1.5f; }},
      {"Double", [](auto f) { f->WriteDouble(2.25); }, "0000000000000240",
       [](auto f) { return f->ReadDouble() == 2.25; }},
      {"DateTime", [](auto f) { f->WriteDateTime(1.5); }, "000000000000f83f",
       [](auto f) { return f->ReadDateTime() == 1.5; }},
      {"String", [](auto f) { f->WriteString(QStringLiteral("é")); }, "02000000 c3a9",
       [](auto f) {
         QString s;
         f->ReadString(s);
         return s == QStringLiteral("é");
       }},
      {"chaîne vide", [](auto f) { f->WriteString({}); }, "00000000",
       [](auto f) {
         // Starts non-empty, so a read that left the variable alone would be noticed.
         QString s = QStringLiteral("x");
         f->ReadString(s);
         return s.isEmpty();
       }},
      {"Bytes", [](auto f) { f->WriteBytes(Hexa("0aff")); }, "02000000 0aff",
       [](auto f) {
         TBytes b;
         f->ReadBytes(b);
         return b == Hexa("0aff");
       }},
      {"Guid", [](auto f) { f->WriteGuid(GuidEssai); }, "04030201 0605 0807 090a0b0c0d0e0f10",
       [](auto f) {
         TGUID g;
         f->ReadGuid(g);
         return g == GuidEssai;
       }},
      {"Integers",
       [](auto f) {
         // The count of elements comes first, not their size in bytes: 2, then four bytes each, -1
         // being ffffffff.
         f->WriteIntegers({1, -1});
       },
       "02000000 01000000 ffffffff",
       [](auto f) {
         QList<int32_t> l;
         f->ReadIntegers(l);
         return l == QList<int32_t>{1, -1};
       }},
      {"Cardinals", [](auto f) { f->WriteCardinals({7}); }, "01000000 07000000",
       [](auto f) {
         QList<uint32_t> l;
         f->ReadCardinals(l);
         return l == QList<uint32_t>{7};
       }},
      {"Buffer", [](auto f) { f->WriteBuffer("ab", 2); }, "6162",
       [](auto f) {
         // A raw buffer has no count in front, so the reader has to know the 2 that the writer
         // used.
         char b[2];
         f->ReadBuffer(b, 2);
         return b[0] == 'a' && b[1] == 'b';
       }},
      {"éléments",
       [](auto f) {
         // Element names structure other kinds of output; here they leave no byte at all, and
         // reading them back moves nothing.
         f->BeginWriteElement(QStringLiteral("Objet"));
         f->EndWriteElement();
       },
       "",
       [](auto f) {
         f->BeginReadElement(QStringLiteral("Objet"));
         f->EndReadElement();
         return true;
       }},
      {"classe nil", [](auto f) { f->WriteClasse(nullptr); }, "03000000 4e494c",
       [](auto f) { return f->ReadClasse() == nullptr; }},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    Binaire b;
    c.ecrire(b.f);
    EXPECT_EQ(b.Octets().toHex(), Hexa(c.octets).toHex());
    b.Rembobiner();
    EXPECT_TRUE(c.relire(b.f));
    // The read must consume exactly what was written. One byte left over, or one too many, would
    // shift everything that follows in a real stream.
    EXPECT_TRUE(b.tampon.atEnd());
  }
}

// Typed values: ordinals instead of names unless asked, sets as their bytes, arrays by length.
// Texts of every UTF-8 width, surrogates whole or lone, and lengths on either side of the
// short-text buffer, written one after the other on one formatter: each has the bytes that Qt's
// UTF-8 gives it behind its length, and reads back as those bytes decode.
TEST(FormateurBinaire, LesTextesOntLesOctetsUtf8DeQt) {
  // The fifth text before last pairs a high surrogate with a plain letter, and the next one ends
  // with a low surrogate alone. The 1024 signs take three bytes each, 3072 in all, and the 1025
  // letters one each. The short "ab" comes last, so that remains of a longer text in a reused
  // buffer would show.
  const QString textes[] = {
      QStringLiteral("abcdefg"),
      QStringLiteral("Échec de l'opération n° 12 : réessayez"),
      QString(),
      QStringLiteral("日本語のテキスト"),
      QStringLiteral("x😀y"),
      QString(QChar(0xD83D)) + QStringLiteral("abc"),
      QStringLiteral("abc") + QChar(0xDE00),
      QString(1024, QChar(0x20AC)),
      QString(1025, u'a'),
      QStringLiteral("ab"),
  };
  // A single formatter for the whole list: any state kept from one text to the next is part of
  // what is tested.
  Binaire b;
  QByteArray attendu;
  for (const QString &t : textes) {
    b->WriteString(t);
    const QByteArray utf8 = t.toUtf8();
    const auto longueur = static_cast<int32_t>(utf8.size());
    // The count is the number of UTF-8 bytes, copied as this machine stores an int32_t; it matches
    // the formatter's lowest-byte-first order on a little-endian machine.
    attendu += QByteArray(reinterpret_cast<const char *>(&longueur), 4) + utf8;
  }
  EXPECT_EQ(b.Octets().toHex(), attendu.toHex());
  b.Rembobiner();
  for (const QString &t : textes) {
    QString lu;
    b->ReadString(lu);
    // Compared with the decoded bytes and not with t itself, because a lone surrogate has no valid
    // UTF-8 form and does not survive the encoding.
    EXPECT_EQ(lu, QString::fromUtf8(t.toUtf8())) << t.left(20).toStdString();
  }
}

TEST(FormateurBinaire, LesValeursTypeesSontCompactes) {
  struct Cas {
    const char *nom;
    std::function<void(TBinaryFormatter *)> ecrire;
    const char *octets;
  };
  const Cas cas[] = {
      {"Boolean typé",
       [](auto f) {
         // Through its type information a Boolean is an ordinal on four bytes, 01000000, where
         // WriteBoolean stores the single byte 01. The two forms cannot be read in place of each
         // other.
         const bool v = true;
         f->Write(&v, 0, TypeInfo<bool>());
       },
       "01000000"},
      {"Boolean par nom",
       [](auto f) {
         // With OptionParNom the same value becomes the text True, stored like any string: count
         // 4, then its letters.
         const bool v = true;
         f->Write(&v, OptionParNom, TypeInfo<bool>());
       },
       "04000000 54727565"},
      {"énumération",
       [](auto f) {
         // The enumeration occupies one byte in memory but four in the stream.
         const TypeDix v = d7;
         f->Write(&v, 0, TypeInfo<TypeDix>());
       },
       "07000000"},
      {"ensemble de dix valeurs",
       [](auto f) {
         // One bit for each value and no count: d1 is bit 1 of the first byte, d9 is bit 1 of the
         // second, so both bytes are 02.
         const TSet<TypeDix> v{d1, d9};
         f->Write(&v, 0, TypeInfo<TSet<TypeDix>>());
       },
       "0202"},
      {"tableau vide",
       [](auto f) {
         const std::vector<int32_t> v;
         f->Write(&v, 0, TypeInfo<std::vector<int32_t>>());
       },
       "00000000"},
      {"tableau de chaînes",
       [](auto f) {
         // The count 2, then each string with its own count; the empty one is just four zero
         // bytes.
         const std::vector<QString> v{QStringLiteral("a"), {}};
         f->Write(&v, 0, TypeInfo<std::vector<QString>>());
       },
       "02000000 01000000 61 00000000"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    Binaire b;
    c.ecrire(b.f);
    EXPECT_EQ(b.Octets().toHex(), Hexa(c.octets).toHex());
  }

  // Two elements of four bytes, 3 and 5, become one-byte enumeration values on reading, so the
  // elements cannot be copied as a block.
  Binaire b(Hexa("02000000 03000000 05000000"));
  std::vector<TypeDix> lus;
  b->Read(&lus, 0, TypeInfo<std::vector<TypeDix>>());
  EXPECT_EQ(lus, (std::vector<TypeDix>{d3, d5}));
}

// Out of range on reading: refused, or the lowest value and cleared bits when tolerated.
TEST(FormateurBinaire, LesValeursHorsDuTypeSontRefuseesOuToleres) {
  {
    // The same value 10, one past d9, stands twice so that the strict read and the tolerant read
    // each have a copy to take.
    Binaire b(Hexa("0a000000 0a000000"));
    // Set to neither the value read nor the fallback, so the d0 expected at the end must have been
    // written by the tolerant read.
    TypeDix v = d4;
    EXPECT_EQ(ErreurDe([&] { b->Read(&v, 0, TypeInfo<TypeDix>()); }), PlageLecture);
    b->Read(&v, OptionTolerante, TypeInfo<TypeDix>());
    EXPECT_EQ(v, d0);
  }
  {
    // Bit 12 is beyond d9.
    Binaire b(Hexa("0210 0210"));
    // The bytes 02 10 hold bit 1, which is d1, and bit 4 of the second byte, which is 8 + 4 = 12.
    // The strict read throws and leaves the former {d5} whole; the tolerant one keeps d1 and drops
    // bit 12.
    TSet<TypeDix> v{d5};
    EXPECT_EQ(ErreurDe([&] { b->Read(&v, 0, TypeInfo<TSet<TypeDix>>()); }), PlageLecture);
    EXPECT_EQ(v, TSet<TypeDix>{d5});
    b->Read(&v, OptionTolerante, TypeInfo<TSet<TypeDix>>());
    EXPECT_EQ(v, TSet<TypeDix>{d1});
  }
  {
    Binaire b;
    // Bit 12 fits in the two bytes of the set, so only the bounds of the type can reveal it.
    // Writing checks them as well, and reports a write error instead of a read error.
    const TSet<TypeDix> v{d1, static_cast<TypeDix>(12)};
    EXPECT_EQ(
        ErreurDe([&] { b->Write(&v, 0, TypeInfo<TSet<TypeDix>>()); }),
        (Erreur{QStringLiteral("ERangeError"), QStringLiteral("Erreur d'écriture dans le flux")}));
  }
}

TEST(FormateurBinaire, LesLecturesConditionnellesRendentLaPositionSurUnEcart) {
  Binaire b(Hexa("03000000 03000000 616263 03000000 616263"));
  // A mismatch gives the bytes back: the next line still reads the same 3.
  EXPECT_FALSE(b->LireEntierSiEgal(2));
  EXPECT_EQ(b->ReadInteger(), 3);
  EXPECT_FALSE(b->LireOctetsSiEgaux(QByteArray("abd")));
  // The stored block begins with ab, but its count is 3, so a prefix does not match; neither does
  // the longer text on the next line.
  EXPECT_FALSE(b->LireOctetsSiEgaux(QByteArray("ab")));
  EXPECT_FALSE(b->LireChaineSiEgale(QStringLiteral("abcd")));
  // A match consumes the count and the content, which brings the position to the second abc.
  EXPECT_TRUE(b->LireOctetsSiEgaux(QByteArray("abc")));
  EXPECT_FALSE(b->LireChaineSiEgale(QStringLiteral("abd")));
  EXPECT_TRUE(b->LireChaineSiEgale(QStringLiteral("abc")));
  EXPECT_TRUE(b.tampon.atEnd());
  // At the end of the data the conditional read answers false, where a plain ReadInteger would
  // throw.
  EXPECT_FALSE(b->LireEntierSiEgal(0));

  Binaire vide(Hexa("00000000"));
  // An empty block matches an empty expectation, and its four-byte count is consumed all the same.
  EXPECT_TRUE(vide->LireOctetsSiEgaux({}));
  EXPECT_TRUE(vide.tampon.atEnd());
}

TEST(FormateurBinaire, LesFluxSeCopientAvecLeurTaille) {
  // 1572864 bytes, one and a half times 1 MiB, which is 0x00180000 and gives the count 00 00 18 00
  // checked below.
  QByteArray contenu(3 * 1048576 / 2, '\0');
  // Since 7 is odd, the pattern takes all 256 byte values before repeating, so bytes lost or
  // shifted by a small amount change the result.
  for (qsizetype i = 0; i < contenu.size(); ++i) contenu[i] = static_cast<char>(i * 7);
  QBuffer source;
  source.setData(contenu);
  source.open(QIODevice::ReadOnly);
  source.seek(100);  // copied from its start whatever its position
  Binaire b;
  b->EcrireFlux(&source);
  EXPECT_EQ(b.Octets().size(), contenu.size() + 4);
  EXPECT_EQ(b.Octets().left(4).toHex(), QByteArray("00001800"));

  b.Rembobiner();
  QBuffer copie;
  copie.open(QIODevice::WriteOnly);
  b->LireFlux(&copie);
  EXPECT_EQ(copie.data(), contenu);

  // The 42 behind the zero count shows that an empty copy consumes its count and nothing more.
  Binaire zero(Hexa("00000000 2a000000"));
  QBuffer rien;
  rien.open(QIODevice::WriteOnly);
  zero->LireFlux(&rien);
  EXPECT_TRUE(rien.data().isEmpty());
  EXPECT_EQ(zero->ReadInteger(), 42);
}

namespace {
// A stream that announces a size and holds only some zero bytes of it: big sizes without the
// memory, and a source that runs dry before its announced end.
class TFluxAnnonce : public QIODevice {
 public:
  TFluxAnnonce(qint64 annoncee, qint64 disponible) : annoncee_(annoncee), disponible_(disponible) {
    open(QIODevice::ReadOnly);
  }
  qint64 size() const override { return annoncee_; }
  qint64 Lus() const { return lus_; }

 protected:
  // Serves zero bytes until the position reaches disponible_, then answers 0 although size()
  // promises more. The total served is kept in lus_, so a test can tell how much of the source was
  // consumed.
  qint64 readData(char *data, qint64 maxlen) override {
    const qint64 n = std::min(maxlen, disponible_ - pos());
    if (n <= 0) return 0;
    std::fill_n(data, n, '\0');
    lus_ += n;
    return n;
  }
  // The stream is a source only; -1 reports failure to QIODevice.
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  qint64 annoncee_, disponible_, lus_ = 0;
};
}  // namespace

// 4 GiB or more is refused before anything is written or read; a source shorter than its size
// fails the copy.
TEST(FormateurBinaire, UnFluxTropGrandOuTropCourtNEstPasCopie) {
  // Widened before the shift because 4 * Go, or 2^32, no longer fits in an int. That is also the
  // first size that does not fit in the four-byte count.
  constexpr qint64 Go = qint64(1) << 30;
  struct Cas {
    const char *nom;
    qint64 annoncee, disponible;
    Erreur attendue;
    qint64 octetsEcrits;
  };
  const Erreur tropGrand{QStringLiteral("Exception"),
                         QStringLiteral("Les éléments de plus de 4 Go ne sont pas gérés.")};
  // For the short source the count goes out first, then the three bytes that exist, and only then
  // does the copy fail: 4 + 3 = 7 bytes stay in the output. The too large sizes leave it empty.
  const Cas cas[] = {
      {"4 Go", 4 * Go, 0, tropGrand, 0},
      {"5 Go", 5 * Go, 0, tropGrand, 0},
      {"trop court",
       10,
       3,
       {QStringLiteral("EWriteError"), QStringLiteral("Erreur d'écriture dans le flux")},
       4 + 3},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TFluxAnnonce source(c.annoncee, c.disponible);
    Binaire b;
    EXPECT_EQ(ErreurDe([&] { b->EcrireFlux(&source); }), c.attendue);
    EXPECT_EQ(b.Octets().size(), c.octetsEcrits);
    EXPECT_EQ(source.Lus(), c.disponible);
  }
}

// A count from the stream that is negative, or larger than the bytes that follow it, is refused
// before anything is allocated for it, by every reader of counts.
TEST(FormateurBinaire, LesNombresHostilesSontRefusesSansAllouer) {
  // The element types differ, but each reader starts with a four-byte count, so the same hostile
  // bytes can be given to all of them. A new reader of counts belongs in this table.
  const std::pair<const char *, std::function<void(TBinaryFormatter *)>> lecteurs[] = {
      {"ReadBytes",
       [](auto f) {
         TBytes b;
         f->ReadBytes(b);
       }},
      {"ReadString",
       [](auto f) {
         QString s;
         f->ReadString(s);
       }},
      {"ReadIntegers",
       [](auto f) {
         QList<int32_t> l;
         f->ReadIntegers(l);
       }},
      {"ReadCardinals",
       [](auto f) {
         QList<uint32_t> l;
         f->ReadCardinals(l);
       }},
      {"tableau typé",
       [](auto f) {
         std::vector<QString> v;
         f->Read(&v, 0, TypeInfo<std::vector<QString>>());
       }},
      {"LireFlux",
       [](auto f) {
         QBuffer copie;
         copie.open(QIODevice::WriteOnly);
         f->LireFlux(&copie);
       }},
  };
  // Eight bytes follow each count. The last row asks for nine, the smallest count that cannot be
  // satisfied even with elements of a single byte.
  const std::pair<const char *, const char *> nombres[] = {
      {"-1", "ffffffff 0102030405060708"},
      {"2^31-1", "ffffff7f 0102030405060708"},
      {"un de trop", "09000000 0102030405060708"},
  };
  for (const auto &[lecteur, lire] : lecteurs) {
    for (const auto &[nombre, octets] : nombres) {
      // LireFlux takes a Cardinal: -1 is a count of 4 GiB - 1.
      SCOPED_TRACE(std::string(lecteur) + " " + nombre);
      Binaire b(Hexa(octets));
      // Created after the test's own buffer is built, immediately before the read whose
      // allocations are to be bounded.
      TPlafondAllocation plafond;
      // A structured binding cannot be captured directly by a lambda in C++17, hence the capture
      // that gives lire a name of its own.
      EXPECT_EQ(ErreurDe([&, &lire = lire] { lire(b.f); }), LectureRefusee);
      // The bound is only checked where allocations are measured; the refusal itself is checked in
      // either case. The limit leaves room for small allocations such as those of the exception,
      // far below the 2 GiB claimed by one of the counts.
      if (TPlafondAllocation::Mesure()) {
        EXPECT_LT(plafond.PlusGrande(), 64u * 1024);
      }
    }
  }
  // The conditional read of bytes answers False and leaves the position.
  Binaire b(Hexa("ffffff7f 01"));
  EXPECT_FALSE(b->LireOctetsSiEgaux(QByteArray("a")));
  // The count is still there to be read, so the refused block did not move the position.
  EXPECT_EQ(b->ReadInteger(), 0x7fffffff);
}

TEST(FormateurBinaire, UnFluxCourtEstUneErreurDeLecture) {
  // Three bytes for an integer of four: the read fails rather than filling the missing byte.
  Binaire b(Hexa("010203"));
  EXPECT_EQ(ErreurDe([&] { b->ReadInteger(); }), LectureRefusee);
}

TEST(FormateurBinaire, UnTableauSansTypeDElementEstRefuse) {
  struct Opaque {
    int x;
  };
  Binaire b;
  // The array is empty, so the refusal comes from the lack of type information on its element type
  // and not from writing an element.
  const std::vector<Opaque> v;
  EXPECT_EQ(ErreurDe([&] { b->Write(&v, 0, TypeInfo<std::vector<Opaque>>()); }).message,
            QStringLiteral("Les éléments d'un tableau de type TArray<?> n'ont pas d'informations "
                           "de type à l'exécution"));
}
