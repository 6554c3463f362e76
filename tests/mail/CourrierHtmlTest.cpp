// The HTML mail as written: the exact text of a mail with one attachment, its variants, the
// MIME entity rules it relies on, the date and the HTML frame.
#include <gtest/gtest.h>

#include "mail/html/CourrierHtml.h"
#include "platform/base/Horloge.h"
#include "tests/support/TestEnv.h"

using namespace Qt::StringLiterals;

namespace {

// Both values count milliseconds from 1601-01-01 UTC, not 1970: taking away 11644473600000 gives
// Unix time. They are 167 days apart, at the same UTC time of day.
constexpr int64_t EteMs = 13427368205000;    // 2026-07-01 08:30:05 UTC, a Wednesday
constexpr int64_t HiverMs = 13412939405000;  // 2026-01-15 08:30:05 UTC, a Thursday

// The same 08:30:05 UTC must show as 10:30:05 +0200 in summer and 09:30:05 +0100 in winter, so the
// offset has to come from the date being written, not from a fixed one for the zone.
TEST(CourrierHtml, LaDateSuitLHorlogeEtLeDecalageDuFuseauACetInstant) {
  testenv::TFuseau fuseau("Europe/Paris");
  THorlogeManuelle horloge(86400000, EteMs);
  TRemplacementHorloge remplacement(horloge);
  EXPECT_EQ(TCourrierHtml::GetDateRfc822(), u"Wed, 01 Jul 2026 10:30:05 +0200"_s);
  horloge.FixerHeureSystemeMs(HiverMs);
  EXPECT_EQ(TCourrierHtml::GetDateRfc822(), u"Thu, 15 Jan 2026 09:30:05 +0100"_s);
  // Set while the Paris zone object is still alive; the latest one rules, and 08:30:05 UTC becomes
  // 03:30:05 -0500.
  testenv::TFuseau ouest("America/New_York");
  EXPECT_EQ(TCourrierHtml::GetDateRfc822(), u"Thu, 15 Jan 2026 03:30:05 -0500"_s);
}

// The name is plain ASCII, so the From line shows it in quotes rather than as encoded words.
TypeInfoExpediteurSmtp Expediteur() {
  TypeInfoExpediteurSmtp info;
  info.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Jean Dupont"_s, u"jean@exemple.fr"_s);
  return info;
}

// Separator, date and identifier are all fixed, because the tests compare the whole text and any
// generated value would differ between runs.
std::unique_ptr<TCourrierHtml> CourrierUnePieceJointe(const TypeNomsEtAdressesEMail &ADirects) {
  auto c = std::make_unique<TCourrierHtml>(u"SEP"_s);
  c->AjouterDestinatairesDeGenre(ADirects, gdeDirect);
  // Present in every mail built here, so the exact comparisons also prove that a hidden recipient
  // is written nowhere.
  c->AjouterDestinatairesDeGenre({{u"Caché"_s, u"bcc@exemple.fr"_s}}, gdeEnCopieCachee);
  c->SetObjet(u"Rapport"_s);
  c->SetNomMailer(u"Velmo"_s);
  c->SetIdentifiant(u"id1@exemple.fr"_s);
  // Content and attachment are added after this call and still appear in the mail: the text is put
  // together by EntetesEtContenu.
  c->Finaliser(u"Wed, 01 Jul 2026 10:30:05 +0200"_s);
  c->SetContenuHtml(u"<p>Bonjour</p>"_s);
  c->AjouterPieceJointe(QByteArray("abc"), u"rapport.pdf"_s);
  return c;
}

// These lines follow the recipients, in this order. The identifier is given without angle
// brackets, which are added on writing.
const QString EntetesFin =
    u"Subject: Rapport\r\n"
    "Date: Wed, 01 Jul 2026 10:30:05 +0200\r\n"
    "X-Mailer: Velmo\r\n"
    "Message-ID: <id1@exemple.fr>\r\n"_s;
// Starts with the empty line that ends the headers. The HTML stands directly under the mixed
// level, with no multipart/related around it, because the body has only one section. `YWJj` is
// `abc` in base64.
const QString Corps =
    u"\r\n"
    "This is a multi-part message in MIME format.\r\n"
    "\r\n"
    "--SEP\r\n"
    "Content-Type: text/html;\r\n"
    "\tcharset=\"us-ascii\"\r\n"
    "Content-Transfer-Encoding: 7bit\r\n"
    "\r\n"
    "<p>Bonjour</p>\r\n"
    "\r\n"
    "--SEP\r\n"
    "Content-Type: application/pdf;\r\n"
    "\tname=\"rapport.pdf\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Description: rapport.pdf\r\n"
    "Content-Disposition: attachment;\r\n"
    "\tfilename=\"rapport.pdf\"\r\n"
    "\r\n"
    "YWJj\r\n"
    "\r\n"
    "--SEP--\r\n"_s;

TEST(CourrierHtml, UnCourrierAvecUnePieceJointeSEcritExactement) {
  const QString debut =
      u"MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed;\r\n"
      "\tboundary=\"SEP\"\r\n"
      "From: \"Jean Dupont\" <jean@exemple.fr>\r\n"_s;
  const auto un = CourrierUnePieceJointe({{u"Marie"_s, u"marie@exemple.fr"_s}});
  EXPECT_EQ(un->EntetesEtContenu(Expediteur()),
            debut + u"TO: \"Marie\" <marie@exemple.fr>\r\n"_s + EntetesFin + Corps);
  // One recipient of each written form: a plain name in quotes, a bare address when there is no
  // name, and an encoded name, where é becomes =C3=A9. Each further recipient goes on its own
  // line, started by a tab.
  const auto trois = CourrierUnePieceJointe({{u"Marie"_s, u"marie@exemple.fr"_s},
                                             {QString(), u"paul@exemple.fr"_s},
                                             {u"Zoé"_s, u"zoe@exemple.fr"_s}});
  EXPECT_EQ(trois->EntetesEtContenu(Expediteur()),
            debut +
                u"TO: \"Marie\" <marie@exemple.fr>,\r\n"
                "\tpaul@exemple.fr,\r\n"
                "\t=?utf-8?Q?Zo=C3=A9?= <zoe@exemple.fr>\r\n"_s +
                EntetesFin + Corps);
  EXPECT_FALSE(trois->EntetesEtContenu(Expediteur()).contains(u"bcc@exemple.fr"_s));
  EXPECT_TRUE(trois->GetAvecAttachement());
}

// With a single section both multipart levels vanish: the HTML headers move to the top of the mail
// and no boundary is written. The only recipient is in copy, so there must be no TO line, not even
// an empty one.
TEST(CourrierHtml, SansPieceJointeLeCourrierEstUneSeuleEntiteHtml) {
  TCourrierHtml c(u"SEP"_s);
  c.AjouterDestinatairesDeGenre({{QString(), u"a@exemple.fr"_s}}, gdeEnCopie);
  c.SetContenuHtml(u"  <p>Été</p>\r\n"_s);
  const QString texte = c.EntetesEtContenu(Expediteur());
  EXPECT_TRUE(
      texte.startsWith(u"MIME-Version: 1.0\r\nContent-Type: text/html;\r\n"
                       "\tcharset=\"us-ascii\"\r\nContent-Transfer-Encoding: 7bit\r\n"
                       "From: "_s))
      << texte.toStdString();
  EXPECT_TRUE(texte.contains(u"\r\nCC: a@exemple.fr\r\n"_s));
  EXPECT_FALSE(texte.contains(u"\r\nTO:"_s));
  EXPECT_FALSE(texte.contains(u"--SEP"_s));
  EXPECT_TRUE(texte.endsWith(u"\r\n\r\n<p>&Eacute;t&eacute;</p>\r\n"_s)) << texte.toStdString();
  // Trimming and the change of accents into entities happen on writing only; the stored HTML keeps
  // its blanks and its É.
  EXPECT_EQ(c.GetContenuHtml(), u"  <p>Été</p>\r\n"_s);
  EXPECT_FALSE(c.GetAvecAttachement());
}

TEST(CourrierHtml, LesPiecesJointesPrennentLeTypeDeLExtensionApresLePremierPoint) {
  struct Cas {
    const char16_t *Nom;
    const QByteArray Octets;
    const char16_t *TypeAttendu;
    const char16_t *NomEcrit;
  };
  // The type lookup is case-sensitive, so `PHOTO.PNG` gets the generic type, as does
  // `archive.tar.gz`. Names are reduced for the headers: `Reçu été?.pdf` loses its accents and
  // question mark, and its blank becomes an underscore.
  const Cas cas[] = {
      {u"photo.png", "x", u"image/png", u"photo.png"},
      {u"PHOTO.PNG", "x", u"application/octet-stream", u"PHOTO.PNG"},
      {u"archive.tar.gz", "x", u"application/octet-stream", u"archive.tar.gz"},
      {u"sans extension", "x", u"application/octet-stream", u"sans_extension"},
      {u"vide.txt", QByteArray(), u"text/plain", u"vide.txt"},
      {u"Reçu été?.pdf", "x", u"application/pdf", u"Recu_ete.pdf"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.Nom).toStdString());
    TCourrierHtml courrier(u"SEP"_s);
    TObjetMime *pj = courrier.AjouterPieceJointe(c.Octets, QString::fromUtf16(c.Nom));
    const QString nom = QString::fromUtf16(c.NomEcrit);
    // The list holds each header on one line; folding at the parameters takes place only when the
    // mail is written.
    EXPECT_EQ(
        pj->GetEntetes().Items(),
        (QList<QString>{
            u"Content-Type: "_s + QString::fromUtf16(c.TypeAttendu) + u"; name=\""_s + nom + u'"',
            u"Content-Transfer-Encoding: base64"_s, u"Content-Description: "_s + nom,
            u"Content-Disposition: attachment; filename=\""_s + nom + u'"'}));
    EXPECT_TRUE(courrier.GetAvecAttachement());
    EXPECT_EQ(pj->GetContenu().isEmpty(), c.Octets.isEmpty());
  }
  TCourrierHtml vide(u"SEP"_s);
  vide.AjouterPieceJointe(QByteArray(), u"vide.txt"_s);
  // Four line ends in a row: the end of the last header, the empty line after the headers, the end
  // of the empty content, and the one that belongs to the closing boundary.
  EXPECT_TRUE(vide.EntetesEtContenu(Expediteur())
                  .endsWith(u"\tfilename=\"vide.txt\"\r\n\r\n\r\n\r\n--SEP--\r\n"_s));
}

// A line break inside a value would start a new header, here a hidden recipient. CR and LF are
// each replaced by one blank, so CRLF leaves two blanks in the subject and a lone LF leaves one in
// the custom header.
TEST(CourrierHtml, LObjetEtLesEntetesSupNePeuventAjouterAucuneLigne) {
  TCourrierHtml c(u"SEP"_s);
  c.SetObjet(u"Bonjour\r\nBcc: espion@x.fr"_s);
  c.AjouterEntetePersonnalise(u"X-Suivi: 1\nBcc: espion@x.fr"_s);
  const QString texte = c.EntetesEtContenu(Expediteur());
  EXPECT_TRUE(texte.contains(u"\r\nSubject: Bonjour  Bcc: espion@x.fr\r\n"_s));
  EXPECT_TRUE(texte.contains(u"\r\nX-Suivi: 1 Bcc: espion@x.fr\r\n"_s));
  EXPECT_FALSE(texte.contains(u"\nBcc"_s));
}

TEST(CourrierHtml, LeCourrierSeCreeParSaClasse) {
  // A derived mail needs both members: Classe declares its name and parent, and ClassType returns
  // it for an instance. Without the override, ClassType would answer with the base class.
  struct TCourrierDerive : TCourrierHtml {
    using TCourrierHtml::TCourrierHtml;
    TClasseCourrierHtml ClassType() const override { return Classe(); }
    static TClasseCourrierHtml Classe() {
      return DeclarerClasseCourrierHtml<TCourrierDerive>("TCourrierDerive",
                                                         TCourrierHtml::Classe());
    }
  };
  const auto c = TCourrierHtml::Create(TCourrierDerive::Classe(), u"B"_s);
  EXPECT_EQ(c->ClassType()->Nom, u"TCourrierDerive"_s);
  EXPECT_EQ(c->ClassType()->Parent, TCourrierHtml::Classe());
  EXPECT_EQ(c->GetSeparateur(), u"B"_s);
  // The body's boundary is derived from the mail's, `B` giving `B_Corps`, since nested multiparts
  // need distinct boundaries for a reader to tell where each one ends.
  EXPECT_EQ(c->GetCorps()->GetSeparateur(), u"B_Corps"_s);
  EXPECT_EQ(c->GetCorps()->GetEntetes()[0],
            u"Content-Type: multipart/related; type=\"text/html\"; boundary=\"B_Corps\""_s);
}

TEST(CourrierHtml, LeCadreHtmlEstCeluiAttendu) {
  // Only the ampersand and the angle brackets of the title are escaped; quote marks can stay as
  // they are in element text.
  EXPECT_EQ(TCourrierHtml::DebutHTML(u"R&D <\"x\">"_s),
            u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
            "<html>\r\n"
            "  <head>\r\n"
            "    <meta http-equiv=\"Content-Type\"\r\n"
            "          content=\"text/html; charset=us-ascii\">\r\n"
            "    <title>R&amp;D &lt;\"x\"&gt;</title>\r\n"
            "  </head>\r\n"
            "  <body>\r\n"_s);
  // There is no line end after the closing tag: one is added when the section is written.
  EXPECT_EQ(TCourrierHtml::FinHTML(), u"  </body>\r\n</html>"_s);
}

// When reduced, the single section's headers replace those of the root, and the extra headers come
// after them. The flag passed to EnChaine decides whether MIME-Version is written. The content
// loses its outer blanks and line ends and gains one CRLF.
TEST(ObjetMime, UneSeuleSectionReduiteEmporteLesEntetesEtLaVersion) {
  TObjetMime racine(u"multipart/mixed; boundary=\"S\""_s, QString());
  racine.SetSeparateur(u"S"_s);
  racine.SetReduireSiUneSeuleSection(true);
  racine.AjouterSection(u"text/plain"_s, u"7bit"_s)->SetContenu(u"\r\n  texte \t\r\n"_s);
  EXPECT_EQ(racine.EnChaine({u"Subject: s"_s}, true),
            u"MIME-Version: 1.0\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n"
            "Subject: s\r\n\r\ntexte\r\n"_s);
  // The same tree is written again as a full multipart, which shows that reducing affects the
  // output and leaves the sections in place.
  racine.SetReduireSiUneSeuleSection(false);
  EXPECT_EQ(racine.EnChaine({}, false),
            u"Content-Type: multipart/mixed;\r\n\tboundary=\"S\"\r\n"
            "\r\n--S\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n"
            "\r\ntexte\r\n\r\n--S--\r\n"_s);
  racine.Vider();
  EXPECT_EQ(racine.GetNombreSections(), 0);
}

TEST(ObjetMime, LePliageNeCoupeQueLesParametresAuxPointVirguleNonPrecedesDUnBlanc) {
  struct TCas {
    QString Entete;
    QStringList Lignes;
  };
  // A cut falls after a semicolon that is followed by a blank and not preceded by one, and a tab
  // replaces that blank. In `x; y ; z; w` the cuts come after `x;` and `z;`, while `y ; z` stays
  // together.
  const TCas cas[] = {
      {u"Content-Type: x; y ; z; w"_s, {u"Content-Type: x;"_s, u"\ty ; z;"_s, u"\tw"_s}},
      {u"content-disposition: attachment; filename=\"a.txt\""_s,
       {u"content-disposition: attachment;"_s, u"\tfilename=\"a.txt\""_s}},
      // A "; " inside a quoted value is the value's own.
      {u"Content-Type: text/plain; name=\"a; \\\"b; c\"; x=1"_s,
       {u"Content-Type: text/plain;"_s, u"\tname=\"a; \\\"b; c\";"_s, u"\tx=1"_s}},
      // Unstructured texts, phrases and headers of unknown grammar stay whole.
      {u"Subject: Facture; relance"_s, {u"Subject: Facture; relance"_s}},
      {u"From: \"Jean; Paul\" <j@velmo.test>"_s, {u"From: \"Jean; Paul\" <j@velmo.test>"_s}},
      {u"X-NClient: 12; 34"_s, {u"X-NClient: 12; 34"_s}},
      {u"; a"_s, {u"; a"_s}},
  };
  for (const TCas &c : cas) EXPECT_EQ(PlierEntete(c.Entete), c.Lignes) << c.Entete.toStdString();
}

TEST(ObjetMime, LeBase64EstEnLignesDe76Caracteres) {
  const QString b64 = TObjetMime::EncoderEnBase64(QByteArray(100, 'z'));
  const QStringList lignes = b64.split(u"\r\n"_s);
  // 100 bytes make 34 groups of 4 characters, 136 in all, so lines of 76 and 60. A line end after
  // the last line would give a third, empty item.
  ASSERT_EQ(lignes.size(), 2);
  EXPECT_EQ(lignes[0].size(), 76);
  EXPECT_EQ(QByteArray::fromBase64((lignes[0] + lignes[1]).toLatin1()), QByteArray(100, 'z'));
  // Empty input gives empty text, without even a line end, which the empty attachment above relies
  // on.
  EXPECT_EQ(TObjetMime::EncoderEnBase64(QByteArray()), QString());
}

}  // namespace
