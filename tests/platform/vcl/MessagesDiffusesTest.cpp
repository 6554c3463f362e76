#include <gtest/gtest.h>

#include <QtEndian>

#include "platform/vcl/MessagesDiffuses.h"

namespace {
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
