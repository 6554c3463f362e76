// A mail with ten attachments and an inline image, parsed back by GMime: the tree, every part's
// bytes, and the headers as GMime's RFC 2047 decoder reads them.
#include <gmime/gmime.h>

#include <gtest/gtest.h>

#include "mail/html/CourrierHtml.h"

using namespace Qt::StringLiterals;

namespace {

template <class T>
struct TLibererGObject {
  void operator()(T *AObjet) const { g_object_unref(AObjet); }
};
template <class T>
using TPtrGObject = std::unique_ptr<T, TLibererGObject<T>>;

QString TypeMedia(GMimeObject *AObjet) {
  char *t = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(AObjet));
  const QString r = QString::fromUtf8(t);
  g_free(t);
  return r;
}

QByteArray ContenuDecode(GMimeObject *AObjet) {
  GMimeDataWrapper *contenu = g_mime_part_get_content(GMIME_PART(AObjet));
  if (!contenu) return QByteArray();
  TPtrGObject<GMimeStream> flux(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(contenu, flux.get());
  GByteArray *octets = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(flux.get()));
  return QByteArray(reinterpret_cast<const char *>(octets->data),
                    static_cast<qsizetype>(octets->len));
}

// A header's raw value unfolded and decoded by GMime, without the blanks that start it.
QString EnteteDecodee(GMimeMessage *AMessage, const char *ANom) {
  GMimeHeader *entete =
      g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(AMessage)), ANom);
  if (!entete) return QStringLiteral("<absent>");
  char *deplie = g_mime_utils_header_unfold(g_mime_header_get_raw_value(entete));
  char *decode = g_mime_utils_header_decode_text(nullptr, deplie);
  QString r = QString::fromUtf8(decode);
  g_free(decode);
  g_free(deplie);
  while (r.startsWith(u' ') || r.startsWith(u'\t')) r.remove(0, 1);
  if (r.endsWith(u"\r\n"_s)) r.chop(2);
  return r;
}

TEST(CourrierGMime, GMimeRelitLArbreLesOctetsEtLesEntetes) {
  g_mime_init();
  const QString objet = u"Compte rendu de la réunion « été » — Zoë & Noël (n° 3)"_s;
  TCourrierHtml c(u"----=_Limite_0123"_s);
  c.SetObjet(objet);
  c.SetIdentifiant(u"abc@exemple.fr"_s);
  c.Finaliser(u"Wed, 01 Jul 2026 10:30:05 +0200"_s);
  const TypeNomsEtAdressesEMail directs{
      TypeNomEtAdresseEMail::Create(u"Hélène Durand"_s, u"h@exemple.fr"_s),
      TypeNomEtAdresseEMail::Create(u"Paul"_s, u"p@exemple.fr"_s),
      TypeNomEtAdresseEMail::Create(u"Ünal Çelik"_s, u"u@exemple.fr"_s)};
  c.AjouterDestinatairesDeGenre(directs, gdeDirect);
  c.SetContenuHtml(TCourrierHtml::DebutHTML(objet) +
                   u"<p>Voir l'image <img src=\"cid:img1\"></p>"_s + TCourrierHtml::FinHTML());
  QByteArray image(5000, '\0');
  for (qsizetype i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
  TObjetMime *inline_ = c.GetCorps()->AjouterSection(u"image/png"_s, u"base64"_s);
  inline_->AjouterEntete(u"Content-ID: <img1>"_s);
  inline_->SetContenu(TObjetMime::EncoderEnBase64(image));
  std::vector<QByteArray> pieces;
  for (int i = 0; i < 10; ++i) {
    QByteArray octets(1000 * i + (i == 3 ? 0 : 17), '\0');
    for (qsizetype k = 0; k < octets.size(); ++k) octets[k] = static_cast<char>((k * 31 + i) % 256);
    pieces.push_back(octets);
    c.AjouterPieceJointe(octets, u"pièce %1.%2"_s.arg(i).arg(i % 2 ? u"pdf"_s : u"bin"_s));
  }
  TypeInfoExpediteurSmtp exp;
  exp.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Émile Zola"_s, u"ez@exemple.fr"_s);
  const QByteArray texte = c.EntetesEtContenu(exp).toLatin1();
  ASSERT_FALSE(c.EntetesEtContenu(exp).contains(QChar(0xFFFD)));

  TPtrGObject<GMimeStream> flux(g_mime_stream_mem_new_with_buffer(texte.constData(), texte.size()));
  TPtrGObject<GMimeParser> analyseur(g_mime_parser_new_with_stream(flux.get()));
  TPtrGObject<GMimeMessage> message(g_mime_parser_construct_message(analyseur.get(), nullptr));
  ASSERT_TRUE(message);

  EXPECT_EQ(QString::fromUtf8(g_mime_message_get_subject(message.get())), objet);
  // The mailboxes as written (display names in quotes), read through GMime's header decoder.
  EXPECT_EQ(EnteteDecodee(message.get(), "From"), QString(exp.NomEtAdresse));
  EXPECT_EQ(EnteteDecodee(message.get(), "To"),
            ChainesDestinataires({directs, {}, {}}).join(u",\t"_s));
  InternetAddressList *a = g_mime_message_get_to(message.get());
  ASSERT_EQ(internet_address_list_length(a), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(QString::fromUtf8(internet_address_mailbox_get_addr(
                  INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(a, i)))),
              directs[i].Adresse);
  }

  GMimeObject *racine = g_mime_message_get_mime_part(message.get());
  ASSERT_EQ(TypeMedia(racine), u"multipart/mixed"_s);
  GMimeMultipart *mixte = GMIME_MULTIPART(racine);
  ASSERT_EQ(g_mime_multipart_get_count(mixte), 11);
  GMimeObject *corps = g_mime_multipart_get_part(mixte, 0);
  ASSERT_EQ(TypeMedia(corps), u"multipart/related"_s);
  ASSERT_EQ(g_mime_multipart_get_count(GMIME_MULTIPART(corps)), 2);
  GMimeObject *html = g_mime_multipart_get_part(GMIME_MULTIPART(corps), 0);
  EXPECT_EQ(TypeMedia(html), u"text/html"_s);
  EXPECT_EQ(ContenuDecode(html), c.GetSectionHtml()->GetContenu().trimmed().toLatin1() + "\r\n");
  GMimeObject *img = g_mime_multipart_get_part(GMIME_MULTIPART(corps), 1);
  EXPECT_EQ(TypeMedia(img), u"image/png"_s);
  EXPECT_EQ(ContenuDecode(img), image);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    GMimeObject *pj = g_mime_multipart_get_part(mixte, i + 1);
    EXPECT_EQ(TypeMedia(pj), i % 2 ? u"application/pdf"_s : u"application/octet-stream"_s);
    EXPECT_EQ(ContenuDecode(pj), pieces[static_cast<size_t>(i)]);
    EXPECT_EQ(QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(pj))),
              u"piece_%1.%2"_s.arg(i).arg(i % 2 ? u"pdf"_s : u"bin"_s));
  }
}

}  // namespace
