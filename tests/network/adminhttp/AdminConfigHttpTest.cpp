/*
 * Exercises the administration of URL reservations and certificate bindings: entries are created
 * through TAdminConfigHttp, listed back, checked and deleted, and access rights written in SDDL
 * are turned into French sentences. The fixture points the machine root at a new directory before
 * each test body, so the entries a test counts or collides with are its own. Refusals are checked
 * through the text of the raised exception, mostly word for word with its error code, so rewording
 * a message breaks these tests.
 */
#include <arpa/inet.h>

#include <functional>

#include <gtest/gtest.h>

#include <QFile>

#include "network/adminhttp/AdminConfigHttp.h"
#include "tests/support/Leve.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

// Each test on an HTTP Server API configuration of its own.
class AdminConfigHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.emplace("VELMO_MACHINE_ROOT",
                     QFile::encodeName(testenv::NouveauDossier(QStringLiteral("adminhttp"))));
  }
  // The admin object of a test is local to its body, so it is already destroyed when the
  // variable's override ends here.
  void TearDown() override { machine_.reset(); }
  std::optional<testenv::TVariableEnvironnement> machine_;
};

// Builds a binding for an IPv4 address in dotted form, with no host name and no store name. The
// address is written through a SOCKADDR_IN view of MasqueReseau, with the port in network byte
// order: 443 is stored as the bytes 01 BB. The 20 bytes of the hash are all AB, which gives the
// run of 40 hexadecimal digits expected in the messages further down.
TypeLiaisonCertificat LiaisonIPv4(const char *ip, Word port) {
  TypeLiaisonCertificat l;
  auto *a = reinterpret_cast<SOCKADDR_IN *>(&l.MasqueReseau);
  a->sin_family = AF_INET;
  a->sin_port = htons(port);
  inet_pton(AF_INET, ip, &a->sin_addr);
  l.Sha1Certificat.fill(0xAB);
  return l;
}

}  // namespace

TEST_F(AdminConfigHttp, UnPrefixeDejaReserveAvecOuSansSlashFinalEstUnDoublon) {
  TAdminConfigHttp admin;
  const QString sddl = QStringLiteral("D:(A;;GX;;;WD)");
  admin.CreerReservation(TypeReservationUrl::Create(QStringLiteral("http://+:8080/velmo/"), sddl));
  // Both spellings collide with the one reservation made above, and the message quotes the form
  // with the final slash in both cases, even when the request had none.
  for (const QString &p :
       {QStringLiteral("http://+:8080/velmo/"), QStringLiteral("http://+:8080/velmo")}) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_EQ(
        testenv::MessageLeve([&] { admin.CreerReservation(TypeReservationUrl::Create(p, sddl)); }),
        u"Le préfixe d'URL http://+:8080/velmo/ est déjà réservé.");
  }
  EXPECT_TRUE(admin.PrefixeUrlDejaReserve(QStringLiteral("http://+:8080/velmo/")));
}

// The same host, port and path under the other scheme is a conflict of its own, with a different
// message from a plain duplicate. The requested prefix is quoted as given, without its slash, and
// the existing one as it was reserved.
TEST_F(AdminConfigHttp, LeJumeauHttpsReserveDonneLeConflitQuiNommeLesDeux) {
  TAdminConfigHttp admin;
  const QString sddl = QStringLiteral("D:(A;;GX;;;WD)");
  admin.CreerReservation(TypeReservationUrl::Create(QStringLiteral("https://+:8443/api/"), sddl));
  EXPECT_EQ(testenv::MessageLeve([&] {
              admin.CreerReservation(
                  TypeReservationUrl::Create(QStringLiteral("http://+:8443/api"), sddl));
            }),
            u"Le prefixe d'URL http://+:8443/api ne peut pas être réservé car le préfixe "
            u"https://+:8443/api/ est déjà réservé.");
}

// XX is not a right that SDDL defines. The failure surfaces as Windows error 0x57, which is 87,
// invalid parameter, inside the reservation message.
TEST_F(AdminConfigHttp, UnSddlMalFormeDonneLEchecDeLaReservation) {
  TAdminConfigHttp admin;
  EXPECT_EQ(testenv::MessageLeve([&] {
              admin.CreerReservation(TypeReservationUrl::Create(QStringLiteral("http://+:80/x/"),
                                                                QStringLiteral("D:(A;;XX;;;WD)")));
            }),
            u"La réservation du préfixe d'URL http://+:80/x/ a échoué (0x00000057) : Paramètre "
            u"incorrect.");
}

TEST_F(AdminConfigHttp, LaListeEstRelueEtTrieeHttpsDAbordPuisParHote) {
  TAdminConfigHttp admin;
  const QString sddl = QStringLiteral("D:(A;;GX;;;WD)");
  const QStringList prefixes = {
      QStringLiteral("http://+:80/a/"),      QStringLiteral("https://*:443/a/"),
      QStringLiteral("https://zeta:443/a/"), QStringLiteral("https://alpha:443/a/"),
      QStringLiteral("https://+:8443/a/"),   QStringLiteral("https://+:443/b/"),
      QStringLiteral("https://+:443/a/"),
  };
  for (const QString &p : prefixes) admin.CreerReservation(TypeReservationUrl::Create(p, sddl));
  TypeTabReservationsUrl liste = admin.ListerReservationsUrl();
  ASSERT_EQ(liste.size(), prefixes.size());
  // Read before sorting: the listed entries already carry their decomposed prefix.
  EXPECT_EQ(liste[0].PrefixeUrlDecompose.NomServeur, u"+");
  TAdminConfigHttp::TrierListeReservationsUrl(liste);
  QStringList triees;
  for (const TypeReservationUrl &r : liste) triees << r.PrefixeUrl;
  EXPECT_EQ(triees, (QStringList{
                        QStringLiteral("https://+:443/a/"), QStringLiteral("https://+:443/b/"),
                        QStringLiteral("https://+:8443/a/"), QStringLiteral("https://alpha:443/a/"),
                        QStringLiteral("https://zeta:443/a/"), QStringLiteral("https://*:443/a/"),
                        QStringLiteral("http://+:80/a/")}));
  admin.SupprimerReservation(liste[0]);
  EXPECT_FALSE(admin.PrefixeUrlDejaReserve(QStringLiteral("https://+:443/a/")));
  EXPECT_EQ(testenv::MessageLeve([&] { admin.SupprimerReservation(liste[0]); }),
            u"La suppression de la réservation du préfixe d'URL https://+:443/a/ a échoué "
            u"(0x00000002) : Le fichier spécifié est introuvable.");
}

// GX reads as listening, GW as delegating, GR as reading, and a denied GA as neither listening nor
// delegating. An account without a known name keeps its SID. Three cases are easily confused: "D:"
// has a list with no entries and gives an empty text, "O:BA" has no list at all and gives "Aucun
// droit", and NO_ACCESS_CONTROL means unlimited rights. An audit entry (AU as its type) or
// unreadable SDDL also gives an empty text.
TEST_F(AdminConfigHttp, LeSddlEnClair) {
  const struct {
    const char *Sddl;
    const char16_t *Texte;
  } cas[] = {
      {"D:(A;;GX;;;WD)", u"Tout le monde peut écouter"},
      {"D:(A;;GX;;;BA)(D;;GA;;;BG)",
       u"BUILTIN\\Administrateurs peut écouter\r\nBUILTIN\\Invités ne peut ni écouter, ni "
       u"déléguer"},
      {"D:(A;;GR;;;S-1-5-21-1-2-3-1001)", u"S-1-5-21-1-2-3-1001 peut lire"},
      {"D:(D;;GW;;;AU)", u"AUTORITE NT\\Utilisateurs authentifiés ne peut pas déléguer"},
      // Read and write together is no mask this text knows: the whole text is empty.
      {"D:(A;;GRGW;;;WD)", u""},
      {"D:(AU;;GX;;;WD)", u""},
      {"D:", u""},
      {"O:BA", u"Aucun droit"},
      {"D:NO_ACCESS_CONTROL", u"Droits illimités"},
      {"pas du SDDL", u""},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Sddl);
    EXPECT_EQ(TAdminConfigHttp::SddlEnClair(QString::fromLatin1(c.Sddl), false),
              QString::fromUtf16(c.Texte));
  }
  // The raw SDDL is appended after a blank line even when there is no sentence to show, so the
  // result then begins with two line breaks.
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(QStringLiteral("D:"), true), u"\r\n\r\nSDDL : D:");
  EXPECT_EQ(TAdminConfigHttp::DroitsEnClair(
                {TypeReservationUrl::Create(QStringLiteral("http://+:1/"),
                                            QStringLiteral("D:(A;;GX;;;WD)"))},
                true),
            QStringList{QStringLiteral("Tout le monde peut écouter\r\n\r\nSDDL : D:(A;;GX;;;WD)")});
}

// The list of rights explains each text once, yet gives every reservation the text of its own
// rights, in the list's order.
TEST_F(AdminConfigHttp, LesDroitsRepetesDonnentChacunLeurTexte) {
  // Six reservations share three distinct texts: positions 0, 2 and 5 are equal, as are 1 and 4,
  // and position 3 is not SDDL. The repeats are not adjacent, so a result that dropped or shifted
  // a repeated entry would fail the comparison by index.
  const char *sddls[] = {"D:(A;;GX;;;WD)", "D:(A;;GX;;;BA)(D;;GA;;;BG)", "D:(A;;GX;;;WD)",
                         "pas du SDDL",    "D:(A;;GX;;;BA)(D;;GA;;;BG)", "D:(A;;GX;;;WD)"};
  TypeTabReservationsUrl reservations;
  for (const char *sddl : sddls)
    reservations.push_back(TypeReservationUrl::Create(
        QStringLiteral("http://+:%1/").arg(reservations.size() + 1), QString::fromLatin1(sddl)));
  for (const bool avecSddl : {false, true}) {
    const QStringList textes = TAdminConfigHttp::DroitsEnClair(reservations, avecSddl);
    ASSERT_EQ(textes.size(), qsizetype(reservations.size()));
    // The reference is the conversion of each entry on its own, so explaining a text once for
    // several reservations must not change what any of them shows.
    for (size_t i = 0; i < reservations.size(); ++i)
      EXPECT_EQ(textes[qsizetype(i)], TAdminConfigHttp::SddlEnClair(reservations[i].Sddl, avecSddl))
          << i;
  }
}

// Bindings listed together, several in one store, each name the certificate of its own hash.
TEST_F(AdminConfigHttp, LesLiaisonsDUnMagasinNommentChacuneSonCertificat) {
  TAdminConfigHttp admin;
  // Gives ports 8017, 8034 and 8051, each with a hash made of its own repeated byte. The first and
  // last share the unnamed store and the middle one is in AUTRE, so one listing covers both a
  // shared store and a separate one.
  for (const int octet : {0x11, 0x22, 0x33}) {
    TypeLiaisonCertificat l = LiaisonIPv4("0.0.0.0", Word(8000 + octet));
    l.Sha1Certificat.fill(Byte(octet));
    l.NomMagasin = octet == 0x22 ? QStringLiteral("AUTRE") : QString();
    admin.CreerLiaisonCertificat(l);
  }
  const TypeTabLiaisonsCertificats liste = admin.ListerLiaisonsCertificats();
  ASSERT_EQ(liste.size(), 3u);
  for (const TypeLiaisonCertificat &l : liste) {
    TypeLiaisonCertificat seule = l;
    // Cleared first so that the text compared below can only come from recomputing this single
    // binding, not from the copy.
    seule.ObjetCertificat.clear();
    seule.MajChampsCalcules();
    EXPECT_EQ(l.ObjetCertificat, seule.ObjetCertificat);
    // The expected digits come from the entry's own hash, so the test does not depend on the order
    // of the list. For the byte 0x11 the text must end with forty 1s.
    EXPECT_TRUE(l.ObjetCertificat.endsWith(
        QString::fromLatin1(QByteArray(20, char(l.Sha1Certificat[0])).toHex().toUpper())))
        << l.ObjetCertificat.toStdString();
  }
}

TEST_F(AdminConfigHttp, UneLiaisonSurToutesLesAdressesIPv4MontreLHoteParDefaut) {
  TAdminConfigHttp admin;
  admin.CreerLiaisonCertificat(LiaisonIPv4("0.0.0.0", 443));
  admin.CreerLiaisonCertificat(LiaisonIPv4("192.168.1.10", 8443));
  // Same address and port as the first binding, yet accepted: the host name makes it a separate
  // entry. It is created last and still listed first.
  TypeLiaisonCertificat sni = LiaisonIPv4("0.0.0.0", 443);
  sni.Hote = QStringLiteral("www.velmo.test");
  admin.CreerLiaisonCertificat(sni);
  const TypeTabLiaisonsCertificats liste = admin.ListerLiaisonsCertificats();
  ASSERT_EQ(liste.size(), 3u);
  // The host-name bindings come first.
  EXPECT_EQ(liste[0].StrHote, u"www.velmo.test");
  EXPECT_EQ(liste[1].StrHote, u"Hôte par défaut pour IP v4");
  EXPECT_EQ(liste[1].StrPortTcp, u"443");
  EXPECT_EQ(liste[2].StrHote, u"Masque réseau IP v4 : 192.168.1.10");
  EXPECT_EQ(liste[2].StrPortTcp, u"8443");
  // With no matching certificate in the store, the subject is replaced by this notice and the hash
  // in upper-case hexadecimal.
  EXPECT_EQ(liste[1].ObjetCertificat,
            u"Certificat introuvable ABABABABABABABABABABABABABABABABABABABAB");
  EXPECT_EQ(liste[1].Sha1Certificat, LiaisonIPv4("0.0.0.0", 443).Sha1Certificat);
  // Without a host name, address and port alone identify the binding, so the repeat is refused
  // with 0xB7, which is 183, already exists.
  EXPECT_EQ(
      testenv::MessageLeve([&] { admin.CreerLiaisonCertificat(LiaisonIPv4("0.0.0.0", 443)); }),
      u"La création de la liaison avec le certificat Certificat introuvable "
      u"ABABABABABABABABABABABABABABABABABABABAB a échoué (0x000000B7) : Impossible de "
      u"créer un fichier déjà existant.");
  // Removes the host-name binding, leaving two of the three, although one of those has the same
  // address and port.
  admin.SupprimerLiaisonCertificat(liste[0]);
  EXPECT_EQ(admin.ListerLiaisonsCertificats().size(), 2u);
}

TEST_F(AdminConfigHttp, UnPortSansLiaisonDonneLeMessageAvecSonNumero) {
  TAdminConfigHttp admin;
  admin.CreerLiaisonCertificat(LiaisonIPv4("0.0.0.0", 443));
  EXPECT_EQ(testenv::MessageLeve([&] { admin.VerifierLiaisonsCertificatsAveclePort(8443); }),
            u"Aucune liaison avec un certificat n'a été définie pour le port 8443.");
  // A binding whose certificate is absent names the binding in the check's message.
  EXPECT_TRUE(testenv::MessageLeve([&] {
                // A binding does exist on 443, so the check goes on to its certificate, which no
                // store holds. Only the start of the message is compared, since the rest gives the
                // detailed reason.
                admin.VerifierLiaisonsCertificatsAveclePort(443);
              }).startsWith(u"La liaison pour Hôte par défaut pour IP v4:443 est invalide : "));
}
