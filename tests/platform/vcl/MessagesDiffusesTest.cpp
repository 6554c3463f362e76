/*
 * Checks how message names become numbers and how a broadcast datagram is decoded. In the names
 * list, a name's line gives its number; a search that fails returns 0 and hands back the number a
 * new line would take. The appended bytes are then searched again to prove that adding and finding
 * agree. Decoding is tested apart, on datagrams built byte by byte.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "platform/base/ErreursSysteme.h"
#include "platform/vcl/boucle/MessagesDiffuses.h"

namespace {
// The layout is little-endian: magic at 0, message at 4, then the 64-bit values 7 at 8 and -3 at
// 16. A size of 23 loses the last byte and 25 gains one 'x', since left() past the end returns the
// whole array.
QByteArray MessagesDiffusesDatagramme(quint32 AMagie, quint32 AMessage, int ATaille = 24) {
  QByteArray octets(24, '\0');
  auto *p = reinterpret_cast<uchar *>(octets.data());
  qToLittleEndian<quint32>(AMagie, p);
  qToLittleEndian<quint32>(AMessage, p + 4);
  qToLittleEndian<quint64>(7, p + 8);
  qToLittleEndian<qint64>(-3, p + 16);
  return octets.left(ATaille) + QByteArray(std::max(0, ATaille - 24), 'x');
}
}  // namespace

TEST(MessagesDiffuses, UnNomGardeSonNumeroSansEgardALaCasseEtDeuxNomsEnOntDeux) {
  const uint32_t a = RegisterWindowMessage(QStringLiteral("/opt/Velmo/lanceur#OIP_ArretDemande"));
  const uint32_t b = RegisterWindowMessage(QStringLiteral("/opt/velmo/LANCEUR#oip_arretdemande"));
  const uint32_t c = RegisterWindowMessage(QStringLiteral("/opt/autre#OIP_ArretDemande"));
  EXPECT_GE(a, PremierMessageEnregistre);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
  EXPECT_EQ(RegisterWindowMessage(QString(256, QLatin1Char('a'))), 0u);
}

// The names file holds UTF-8: a lone surrogate would be written as another character, so the
// name would never be found again and each program would add it once more under a new number.
TEST(MessagesDiffuses, UnNomQueLeFichierNeRendraitPasEstRefuse) {
  const QChar orphelin[] = {QLatin1Char('a'), QChar(0xD800)};
  EXPECT_EQ(RegisterWindowMessage(QString(orphelin, 2)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(MessagesDiffuses, UnNomAjouteApresUneLigneSansFinPrendLeNumeroSuivant) {
  struct Cas {
    const char *Nom;
    QByteArray Noms;
    uint32_t Prochain;
  };
  // The next number is 0xC000 plus the count of lines, empty ones included. An unfinished last
  // line counts too, so "un" and "deux" give 0xC002 with or without a final line feed.
  const Cas cas[] = {
      {"vide", "", 0xC000},
      {"ligne finie", "un\n", 0xC001},
      {"ligne sans fin", "un\ndeux", 0xC002},
      {"lignes vides", "\n\n", 0xC002},
      {"plein", QByteArray(0x4000, '\n'), 0x10000},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.Nom);
    uint32_t prochain = 0;
    EXPECT_EQ(ChercherNomEnregistre(c.Noms, QStringLiteral("nouveau"), prochain), 0u);
    EXPECT_EQ(prochain, c.Prochain);
    // With 0x4000 lines the range is used up and 0x10000 lies past its end, so there is no number
    // left for an added name.
    if (c.Prochain > DernierMessageEnregistre) continue;
    // A leading U+FEFF can be dropped as a byte order mark when UTF-8 is decoded; names starting
    // with one or two of them must still be found.
    for (const QString &nom : {QStringLiteral("Nouveau"), QStringLiteral("\uFEFFnouveau"),
                               QStringLiteral("\uFEFF\uFEFFnouveau")}) {
      SCOPED_TRACE(nom.size());
      const QByteArray apres = c.Noms + AjoutNomEnregistre(c.Noms, nom);
      EXPECT_EQ(ChercherNomEnregistre(apres, nom.toCaseFolded(), prochain), c.Prochain);
    }
  }
}

TEST(MessagesDiffuses, SeulUnMessageEnregistreDeVingtQuatreOctetsEstPoste) {
  struct Cas {
    const char *Nom;
    QByteArray Octets;
    bool Accepte;
  };
  const Cas cas[] = {
      {"enregistre", MessagesDiffusesDatagramme(0x564C4D44, 0xC012), true},
      {"message de controle", MessagesDiffusesDatagramme(0x564C4D44, 0x0010), false},
      {"autre magie", MessagesDiffusesDatagramme(0x12345678, 0xC012), false},
      {"court", MessagesDiffusesDatagramme(0x564C4D44, 0xC012, 23), false},
      {"long", MessagesDiffusesDatagramme(0x564C4D44, 0xC012, 25), false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.Nom);
    uint32_t message = 0;
    WPARAM w = 0;
    LPARAM l = 0;
    EXPECT_EQ(DecoderMessageDiffuse(c.Octets, message, w, l), c.Accepte);
    if (c.Accepte) {
      EXPECT_EQ(message, 0xC012u);
      EXPECT_EQ(w, 7u);
      EXPECT_EQ(l, -3);
    }
  }
}
