/*
 * Checks version numbers in their byte, text and XML forms, their ordering, and their extraction
 * from program files. Two helpers assemble small ELF images in memory, which the last test writes
 * to disk to see how the reader treats inconsistent positions and sizes. Failures to read a file's
 * version are recognised by the numeric code in parentheses at the end of the exception message.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/donnees/Version.h"
#include "platform/base/Exceptions.h"
#include "platform/xml/Dom.h"
#include "tests/support/TestEnv.h"

namespace {

QByteArray Hex(const char *h) {
  return QByteArray::fromHex(h);
}

// A 64-bit little-endian ELF header with the given tables, followed by `suite`.
QByteArray EnTeteElf64(quint64 phoff, quint16 phentsize, quint16 phnum, quint64 shoff,
                       quint16 shentsize, quint16 shnum, const QByteArray &suite = {}) {
  // 64 bytes is the size of the whole header, so `suite` begins at file offset 64. Fields not
  // written below stay zero.
  QByteArray o(64, '\0');
  // The literal is split after \x7F because a hexadecimal escape would otherwise take the E of ELF
  // as a further digit.
  o.replace(0, 7,
            QByteArray("\x7F"
                       "ELF\x02\x01\x01",
                       7));
  // Writes the lowest byte first whatever the host's byte order: 0x0138 over two bytes gives 38
  // 01.
  auto ecrire = [&o](int pos, quint64 v, int taille) {
    for (int i = 0; i < taille; ++i) o[pos + i] = static_cast<char>(v >> (8 * i));
  };
  ecrire(0x20, phoff, 8);
  ecrire(0x28, shoff, 8);
  ecrire(0x36, phentsize, 2);
  ecrire(0x38, phnum, 2);
  ecrire(0x3A, shentsize, 2);
  ecrire(0x3C, shnum, 2);
  return o + suite;
}

// A program header of type PT_NOTE for the given part of the file.
QByteArray EnTeteNote(quint64 offset, quint64 taille) {
  // 56 bytes is the size of a 64-bit program header. The type goes first, the file offset at byte
  // 8 and the size in the file at byte 32, all little-endian.
  QByteArray e(56, '\0');
  e[0] = 4;
  for (int i = 0; i < 8; ++i) {
    e[8 + i] = static_cast<char>(offset >> (8 * i));
    e[32 + i] = static_cast<char>(taille >> (8 * i));
  }
  return e;
}

TEST(Version, FormeOctets) {
  // Numbers take one byte each when they all fit and the first is not 255. Otherwise a leading FF
  // announces four bytes per number, highest byte first: 300 is 0x12C, so {1, 300} ends in
  // 0000012C. {255, 0} needs the long form because its own first byte would be mistaken for that
  // announcement, while {254, 255} does not.
  struct Cas {
    TypeVersion version;
    const char *octets;
  } cas[] = {
      {{1, 2, 3, 4}, "01020304"},       {{1, 300}, "FF000000010000012C"},
      {{255, 0}, "FF000000FF00000000"}, {{254, 255}, "FEFF"},
      {{0x12345678}, "FF12345678"},     {{}, ""},
  };
  for (const Cas &c : cas) {
    EXPECT_EQ(c.version.EnOctets(), Hex(c.octets)) << c.octets;
    EXPECT_EQ(TypeVersion::DepuisOctets(Hex(c.octets)).Numeros, c.version.Numeros) << c.octets;
  }
  // After the leading FF, the remaining bytes must form whole groups of four; here there are two
  // and five.
  for (const char *mauvais : {"FF0000", "FF00000001FF"}) {
    try {
      TypeVersion::DepuisOctets(Hex(mauvais));
      ADD_FAILURE() << mauvais;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), u"Numéros de version invalides.");
    }
  }
}

TEST(Version, OrdreEtTexte) {
  // Numbers are compared one by one as integers, so 1.10 is above 1.9. When one version is the
  // beginning of the other, the shorter is lower: trailing zeros count, and the empty version is
  // below {0}.
  struct Cas {
    TypeVersion a, b;
    int attendu;
  } cas[] = {
      {{1, 2}, {1, 2, 0}, -1}, {{1, 10}, {1, 9}, 1},    {{1, 2, 3}, {1, 2, 3}, 0},
      {{}, {0}, -1},           {{0x80000000u}, {1}, 1},  // unsigned, not signed
  };
  for (const Cas &c : cas) {
    EXPECT_EQ(TypeVersion::Comparer(c.a, c.b), c.attendu) << c.a.EnChaine().toStdString();
    // Swapping the operands must reverse the sign, and the operators below must agree with
    // Comparer.
    EXPECT_EQ(TypeVersion::Comparer(c.b, c.a), -c.attendu);
    EXPECT_EQ(c.a == c.b, c.attendu == 0);
    EXPECT_EQ(c.a > c.b, c.attendu > 0);
  }
  const TypeVersion v{1, 0, 0, 9};
  // The second argument is the index of the first number to write: 2 skips "1.0", and 4, the
  // number of elements, leaves nothing.
  EXPECT_EQ(v.EnChaine(QStringLiteral("."), 0), u"1.0.0.9");
  EXPECT_EQ(v.EnChaine(QStringLiteral("."), 2), u"0.9");
  EXPECT_EQ(v.EnChaine(QStringLiteral("."), 4), u"");
  // Building from another version with a count cuts it at that length or pads it with zeros.
  EXPECT_EQ(TypeVersion(v, 2).Numeros, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(TypeVersion(v, 6).Numeros, (std::vector<uint32_t>{1, 0, 0, 9, 0, 0}));
  EXPECT_EQ(TypeVersion::DepuisChaine(QStringLiteral("1.0.0.9")), v);
  TypeVersion x{7};
  // A refused text leaves the output untouched, which the check on x confirms. 4294967296 is 2^32,
  // one more than a number can hold.
  EXPECT_FALSE(TypeVersion::TryDepuisChaine(QStringLiteral("1..2"), x));
  EXPECT_FALSE(TypeVersion::TryDepuisChaine(QStringLiteral("1.4294967296"), x));
  EXPECT_EQ(x, TypeVersion{7});
  // It is the fourth number that matters: 128 marks the version, 127 does not, and neither does
  // 128 in third place.
  EXPECT_TRUE(EstVersionMarquee({1, 0, 0, 128}));
  EXPECT_FALSE(EstVersionMarquee({1, 0, 0, 127}));
  EXPECT_FALSE(EstVersionMarquee({1, 0, 128}));
  EXPECT_EQ(v.VersionMajeure(), 1u);
  EXPECT_EQ(TypeVersion().VersionMajeure(), 0u);
}

TEST(Version, FormeXmlRemplaceLAncienne) {
  TDomDocument d = TDomDocument::ChargerXml(
      QStringLiteral("<r><TypeVersion><Numero>9</Numero></TypeVersion><autre/></r>"));
  const TDomNode r = d.DocumentElement();
  // The element already present under the parent is removed and the new one is added at the end,
  // after "autre". A parent therefore holds one version, and the new element is returned.
  const TDomNode e = TypeVersion{1, 300}.SerialiserDansXml(r);
  EXPECT_EQ(r.Xml(),
            u"<r><autre/><TypeVersion><Numero>1</Numero><Numero>300</Numero></TypeVersion></r>");
  EXPECT_EQ(e.NodeName(), u"TypeVersion");
  EXPECT_EQ(TypeVersion::DeserialiserDepuisXml(r), (TypeVersion{1, 300}));
}

TEST(Version, VersionDuProgrammeEtDesFichiers) {
  // The project's version is cut or padded to four numbers so that it can equal what is read from
  // the program. A null module stands for the program itself.
  const TypeVersion attendue =
      TypeVersion(TypeVersion::DepuisChaine(QStringLiteral(VELMO_VERSION_PROJET)), 4);
  EXPECT_EQ(VersionProgramme(), attendue);
  EXPECT_EQ(VersionModule(nullptr), attendue);
  // On Linux this path leads to the running executable, so the test program has to carry version
  // information of its own.
  const TInfoVersionFixe info = LireInfoVersionFichier(QStringLiteral("/proc/self/exe"));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);

  const QString dossier = testenv::NouveauDossier();
  const QString texte = dossier + QStringLiteral("/texte.txt");
  {
    QFile f(texte);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pas un programme");
  }
  // Three outcomes are told apart by code: 2 for a file that does not exist, 193 for one that is
  // not a program, and 1813 for a program without version information.
  struct Cas {
    QString fichier;
    int code;
  } cas[] = {
      {dossier + QStringLiteral("/absent"), 2}, {texte, 193}, {QStringLiteral("/bin/sh"), 1813}};
  for (const Cas &c : cas) {
    try {
      VersionFichier(c.fichier);
      ADD_FAILURE() << c.fichier.toStdString();
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().startsWith(
          QStringLiteral("Impossible de lire les informations de version du fichier ") + c.fichier +
          QStringLiteral("\r\n")))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" (%1)").arg(c.code)))
          << e.Message().toStdString();
    }
  }
}

TEST(Version, LesPositionsDUnFichierHostileSontVerifiees) {
  // Offsets and sizes near 2^63 or 2^64 were added without a check (signed overflow, positions
  // wrapping back into the file): each file is refused as carrying no version.
  constexpr quint64 Pres2P63 = 0x7FFFFFFFFFFFFFFEull;
  // In the wrapping rows the sum passes 2^64 and lands back in the file: two 56-byte entries
  // starting at 2^64 - 56 end at 56. In the last row the note starts at 120 = 64 + 56, right after
  // both headers, and its sizes of 0xFFFFFFFD would become 0 if rounded up to a multiple of 4 in
  // 32 bits.
  struct Cas {
    const char *nom;
    QByteArray octets;
  } cas[] = {
      {"program headers near 2^63", EnTeteElf64(Pres2P63, 56, 1, 0, 0, 0)},
      {"section headers near 2^63", EnTeteElf64(0, 0, 0, Pres2P63, 64, 1)},
      {"program headers wrapping to 0", EnTeteElf64(0ull - 56, 56, 2, 0, 0, 0)},
      {"section headers wrapping to 0", EnTeteElf64(0, 0, 0, 0ull - 64, 64, 2)},
      {"table past the end", EnTeteElf64(64, 0xFFFF, 0xFFFF, 64, 0xFFFF, 0xFFFF)},
      {"entries smaller than a header", EnTeteElf64(0, 1, 64, 0, 1, 64)},
      {"note near 2^63", EnTeteElf64(64, 56, 1, 0, 0, 0, EnTeteNote(Pres2P63 + 1, Pres2P63))},
      {"note wrapping to 0", EnTeteElf64(64, 56, 1, 0, 0, 0, EnTeteNote(0ull - 16, 32))},
      {"note sizes near 2^32", EnTeteElf64(64, 56, 1, 0, 0, 0,
                                           EnTeteNote(120, 12) + Hex("fdffffff"
                                                                     "fdffffff"
                                                                     "01000000"))},
  };
  const QString dossier = testenv::NouveauDossier();
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    const QString fichier = dossier + QStringLiteral("/hostile");
    QFile f(fichier);
    // All cases reuse one file name, so the truncation keeps the bytes of a longer earlier case
    // from remaining behind.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(c.octets), c.octets.size());
    // Closing pushes the buffered bytes to disk before the reader opens the file by name.
    f.close();
    try {
      LireInfoVersionFichier(fichier);
      ADD_FAILURE() << "no version expected";
    } catch (const Exception &e) {
      // The code is the one for a program without version information, not the 193 given for a
      // file that is not a program.
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" (1813)"))) << e.Message().toStdString();
    }
  }
}

}  // namespace
