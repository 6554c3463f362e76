// A mail with ten attachments and an inline image, parsed back by GMime: the tree, every part's
// bytes, and the headers as GMime's RFC 2047 decoder reads them. Header lines read back by the
// same decoder give the text that was encoded, blanks and text shaped like encoded words included.
#include <gmime/gmime.h>

#include <random>

#include <gtest/gtest.h>

#include "mail/html/CourrierHtml.h"
#include "mail/mime/EncodageEnteteMime.h"

using namespace Qt::StringLiterals;

namespace {

// The deleter lets a smart pointer drop a GObject reference. unique_ptr skips it when the pointer
// is null, so a failed parse that yields no message is harmless at scope end.
template <class T>
struct TLibererGObject {
  void operator()(T *AObjet) const { g_object_unref(AObjet); }
};
// Holds only references the test owns, those returned by the `_new` and `construct` calls. Parts,
// headers and address lists belong to the message and stay raw pointers: wrapping one would
// release it twice.
template <class T>
using TPtrGObject = std::unique_ptr<T, TLibererGObject<T>>;

// GMime returns a newly allocated string here, so it is copied into a QString before being freed.
QString TypeMedia(GMimeObject *AObjet) {
  char *t = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(AObjet));
  const QString r = QString::fromUtf8(t);
  g_free(t);
  return r;
}

// Gives a leaf part's bytes with the transfer encoding undone: writing the data wrapper to a
// stream decodes base64 on the way. The object must be a GMimePart, so a multipart node cannot be
// passed.
QByteArray ContenuDecode(GMimeObject *AObjet) {
  GMimeDataWrapper *contenu = g_mime_part_get_content(GMIME_PART(AObjet));
  if (!contenu) return QByteArray();
  TPtrGObject<GMimeStream> flux(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(contenu, flux.get());
  GByteArray *octets = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(flux.get()));
  // The byte array belongs to the memory stream, which is released on return, hence the copy. The
  // explicit length keeps zero bytes inside the data.
  return QByteArray(reinterpret_cast<const char *>(octets->data),
                    static_cast<qsizetype>(octets->len));
}

// A header's raw value unfolded and decoded by GMime, without the blanks that start it.
QString EnteteDecodee(GMimeMessage *AMessage, const char *ANom) {
  GMimeHeader *entete =
      g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(AMessage)), ANom);
  // A missing header gives a visible marker, so a failed comparison tells it apart from a header
  // that is present but empty.
  if (!entete) return QStringLiteral("<absent>");
  char *deplie = g_mime_utils_header_unfold(g_mime_header_get_raw_value(entete));
  char *decode = g_mime_utils_header_decode_text(nullptr, deplie);
  QString r = QString::fromUtf8(decode);
  g_free(decode);
  g_free(deplie);
  while (r.startsWith(u' ') || r.startsWith(u'\t')) r.remove(0, 1);
  // The raw value can carry the line end of the header, which is not part of the text. Blanks left
  // by folding inside the value are kept, which is why the expected To line has a tab after each
  // comma.
  if (r.endsWith(u"\r\n"_s)) r.chop(2);
  return r;
}

TEST(CourrierGMime, GMimeRelitLArbreLesOctetsEtLesEntetes) {
  g_mime_init();
  // The dash lies outside Latin-1, so it would turn into a question mark in the toLatin1 call
  // below if the subject were not encoded first.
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
  // The step of 7 is odd, so every run of 256 bytes holds each byte value once, zero, CR and LF
  // included: the first bytes are 3, 10 and 17. A text conversion anywhere on the path would show.
  for (qsizetype i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
  // The image goes into the body, not the mail itself, so that it sits beside the HTML in
  // multipart/related. Its Content-ID must match the cid used by the img tag.
  TObjetMime *inline_ = c.GetCorps()->AjouterSection(u"image/png"_s, u"base64"_s);
  inline_->AjouterEntete(u"Content-ID: <img1>"_s);
  // SetContenu takes the text as it is to be written, so base64 is applied here by hand.
  // AjouterPieceJointe below is given the raw bytes instead.
  inline_->SetContenu(TObjetMime::EncoderEnBase64(image));
  std::vector<QByteArray> pieces;
  for (int i = 0; i < 10; ++i) {
    // The sizes leave every possible remainder modulo 3, so all base64 paddings occur: 17 bytes
    // leave 2, 1017 leave 0 and 2017 leave 1.
    QByteArray octets(1000 * i + (i == 3 ? 0 : 17), '\0');
    for (qsizetype k = 0; k < octets.size(); ++k) octets[k] = static_cast<char>((k * 31 + i) % 256);
    pieces.push_back(octets);
    c.AjouterPieceJointe(octets, u"pièce %1.%2"_s.arg(i).arg(i % 2 ? u"pdf"_s : u"bin"_s));
  }
  TypeInfoExpediteurSmtp exp;
  exp.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Émile Zola"_s, u"ez@exemple.fr"_s);
  // What is written should be plain ASCII already, so Latin-1 gives one byte per character.
  const QByteArray texte = c.EntetesEtContenu(exp).toLatin1();
  ASSERT_FALSE(c.EntetesEtContenu(exp).contains(QChar(0xFFFD)));

  TPtrGObject<GMimeStream> flux(g_mime_stream_mem_new_with_buffer(texte.constData(), texte.size()));
  TPtrGObject<GMimeParser> analyseur(g_mime_parser_new_with_stream(flux.get()));
  // The parser returns null when it cannot build a message, so the assertion that follows must
  // come before any use of it.
  TPtrGObject<GMimeMessage> message(g_mime_parser_construct_message(analyseur.get(), nullptr));
  ASSERT_TRUE(message);

  EXPECT_EQ(QString::fromUtf8(g_mime_message_get_subject(message.get())), objet);
  // The mailboxes as written, read through GMime's header decoder: a plain name in quotes, any
  // other as encoded words of the name alone, whose readers show no quote marks.
  EXPECT_EQ(EnteteDecodee(message.get(), "From"), u"Émile Zola <ez@exemple.fr>"_s);
  // The mail writes this header as `TO:`; the lookup still finds it because header names are
  // compared without regard to case.
  EXPECT_EQ(
      EnteteDecodee(message.get(), "To"),
      u"Hélène Durand <h@exemple.fr>,\t\"Paul\" <p@exemple.fr>,\tÜnal Çelik <u@exemple.fr>"_s);
  InternetAddressList *a = g_mime_message_get_to(message.get());
  // Fatal on purpose: the loop reads indexes 0 to 2 of this list.
  ASSERT_EQ(internet_address_list_length(a), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(QString::fromUtf8(internet_address_mailbox_get_addr(
                  INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(a, i)))),
              directs[i].Adresse);
  }

  GMimeObject *racine = g_mime_message_get_mime_part(message.get());
  ASSERT_EQ(TypeMedia(racine), u"multipart/mixed"_s);
  GMimeMultipart *mixte = GMIME_MULTIPART(racine);
  // One body plus ten attachments. These checks are fatal because the casts and indexes below rely
  // on the shape of the tree.
  ASSERT_EQ(g_mime_multipart_get_count(mixte), 11);
  GMimeObject *corps = g_mime_multipart_get_part(mixte, 0);
  ASSERT_EQ(TypeMedia(corps), u"multipart/related"_s);
  ASSERT_EQ(g_mime_multipart_get_count(GMIME_MULTIPART(corps)), 2);
  GMimeObject *html = g_mime_multipart_get_part(GMIME_MULTIPART(corps), 0);
  EXPECT_EQ(TypeMedia(html), u"text/html"_s);
  // The section is written trimmed and followed by one line end of its own. The next line end
  // belongs to the boundary, so the reader gives back exactly one CRLF.
  EXPECT_EQ(ContenuDecode(html), c.GetSectionHtml()->GetContenu().trimmed().toLatin1() + "\r\n");
  GMimeObject *img = g_mime_multipart_get_part(GMIME_MULTIPART(corps), 1);
  EXPECT_EQ(TypeMedia(img), u"image/png"_s);
  EXPECT_EQ(ContenuDecode(img), image);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Part 0 is the body, so attachment i is part i + 1.
    GMimeObject *pj = g_mime_multipart_get_part(mixte, i + 1);
    EXPECT_EQ(TypeMedia(pj), i % 2 ? u"application/pdf"_s : u"application/octet-stream"_s);
    EXPECT_EQ(ContenuDecode(pj), pieces[static_cast<size_t>(i)]);
    // The file name is written in a reduced form: `pièce 1.pdf` comes back as `piece_1.pdf`,
    // without its accent and with an underscore for the blank.
    EXPECT_EQ(QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(pj))),
              u"piece_%1.%2"_s.arg(i).arg(i % 2 ? u"pdf"_s : u"bin"_s));
  }
}

// A header value as an RFC 2047 reader gets it back: unfolded (which drops the blanks around the
// value) and decoded.
QString ValeurRelue(const QString &AEcrit) {
  // A character beyond Latin-1 left unencoded would become a question mark here and make the
  // comparison fail.
  const QByteArray octets = AEcrit.toLatin1();
  char *deplie = g_mime_utils_header_unfold(octets.constData());
  char *decode = g_mime_utils_header_decode_text(nullptr, deplie);
  const QString r = QString::fromUtf8(decode);
  g_free(decode);
  g_free(deplie);
  return r;
}

// Brings the starting text to what unfolding can return, since blanks at either end of a header
// value do not survive: `   Réunion   ` is expected back as `Réunion`. Blanks inside are
// untouched.
QString SansBlancsAutour(QString ATexte) {
  while (ATexte.startsWith(u' ') || ATexte.startsWith(u'\t')) ATexte.remove(0, 1);
  while (ATexte.endsWith(u' ') || ATexte.endsWith(u'\t')) ATexte.chop(1);
  return ATexte;
}

// The flag may change how the text is written but must not change what is read back, so the
// expected value ignores it. The written form is printed on failure.
void VerifierAllerRetour(const QString &ATexte, bool AGuillemetsAparies) {
  const QString ecrit = TEncodageEnteteMime::EncoderEntete(ATexte, AGuillemetsAparies);
  EXPECT_EQ(ValeurRelue(ecrit).toStdString(), SansBlancsAutour(ATexte).toStdString())
      << "écrit: " << ecrit.toStdString() << (AGuillemetsAparies ? " (guillemets appariés)" : "");
}

TEST(CourrierGMime, UnEnteteEncodeSeRelitCommeLeTexteDeDepart) {
  g_mime_init();
  struct Cas {
    const char *Nom;
    QString Texte;
  };
  // Far longer than the 75 characters an encoded word may have, so this word cannot fit in a
  // single one.
  const QString longMot(300, u'x');
  // RFC 2047 readers drop blanks between two adjacent encoded words, so such blanks survive only
  // if encoded themselves. Plain text shaped like an encoded word has the opposite problem: left
  // as it is, it would be decoded.
  const Cas cas[] = {
      {"un blanc entre deux mots codés", u"Réunion été"_s},
      {"six blancs entre deux mots codés", u"Réunion      été"_s},
      {"tabulations et blancs mêlés", u"Réunion \t \t été\tà"_s},
      {"blancs entre trois mots codés", u"é        è         à"_s},
      {"blancs entre un nom entre guillemets et un mot codé", u"\"Zoë\"       (été)"_s},
      {"un mot codé en clair, seul", u"=?utf-8?Q?R=C3=A9union?="_s},
      {"un mot codé en clair dans un mot", u"avant=?iso-8859-1?B?YQ==?=après"_s},
      {"un début de mot codé sans fin", u"=?utf-8?Q?abc et la suite?="_s},
      {"un mot codé en clair près d'un mot accentué", u"été =?utf-8?Q?x?=       ou"_s},
      {"un mot codé en clair entre guillemets", u"\"=?utf-8?Q?Zo=C3=AB?=\" <z@exemple.fr>"_s},
      {"des blancs autour de la valeur", u"   Réunion   "_s},
      {"un long mot en clair entre deux mots codés", u"é        "_s + longMot + u"        è"_s},
      {"une longue suite de blancs entre deux mots codés", u"é"_s + QString(1200, u' ') + u"è"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    VerifierAllerRetour(c.Texte, false);
    VerifierAllerRetour(c.Texte, true);
  }

  // Random lines of the same ingredients, long ones included (folded, words cut).
  std::mt19937 alea(20261213);
  // The lone `=?` and `?=` can form near misses with their neighbours, while `=?utf-8?Q?x?=` left
  // in clear would read back as `x`. The euro sign is outside Latin-1.
  const QStringList mots{u"é"_s,    u"réunion"_s,       u"a"_s,       u"=?"_s,
                         u"?="_s,   u"=?utf-8?Q?x?="_s, u"\"Zoë\""_s, u"(n°)"_s,
                         u"€uro"_s, u"x=?y"_s,          u"mot"_s,     u"=?utf-8?B?eA==?="_s};
  for (int essai = 0; essai < 1000; ++essai) {
    // One try in ten may have up to 300 words, to force folding; the others have 1 to 12.
    const int nombreMots = 1 + static_cast<int>(alea() % (essai % 10 ? 12 : 300));
    QString ligne;
    for (int i = 0; i < nombreMots; ++i) {
      // Each gap is 1 to 9 copies of a single character, a tab about one time in four.
      if (i > 0) ligne += QString(1 + static_cast<int>(alea() % 9), alea() % 4 ? u' ' : u'\t');
      ligne += mots[static_cast<int>(alea() % mots.size())];
    }
    VerifierAllerRetour(ligne, alea() % 2);
    // Stops at the first failure, including one from the table above, rather than repeating it for
    // up to a thousand lines.
    if (HasFailure()) return;
  }
}

TEST(CourrierGMime, UnCourrierRelitSonObjetEtSesNomsSansPerdreNiBlancNiFauxMotCode) {
  g_mime_init();
  // The first word must come back as typed, not as `faux`, and the six blanks must remain six.
  const QString objet = u"=?utf-8?Q?faux?= Réunion      été"_s;
  TCourrierHtml c(u"----=_Limite_4567"_s);
  c.SetObjet(objet);
  c.SetIdentifiant(u"def@exemple.fr"_s);
  c.Finaliser(u"Wed, 01 Jul 2026 10:30:05 +0200"_s);
  const TypeNomsEtAdressesEMail directs{
      TypeNomEtAdresseEMail::Create(u"=?utf-8?B?eA==?= Zoë      Noël"_s, u"z@exemple.fr"_s),
      TypeNomEtAdresseEMail::Create(u"Paul =?x?="_s, u"p@exemple.fr"_s)};
  c.AjouterDestinatairesDeGenre(directs, gdeDirect);
  c.SetContenuHtml(TCourrierHtml::DebutHTML(objet) + TCourrierHtml::FinHTML());
  TypeInfoExpediteurSmtp exp;
  exp.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Émile   Zola"_s, u"ez@exemple.fr"_s);
  const QByteArray texte = c.EntetesEtContenu(exp).toLatin1();

  TPtrGObject<GMimeStream> flux(g_mime_stream_mem_new_with_buffer(texte.constData(), texte.size()));
  TPtrGObject<GMimeParser> analyseur(g_mime_parser_new_with_stream(flux.get()));
  TPtrGObject<GMimeMessage> message(g_mime_parser_construct_message(analyseur.get(), nullptr));
  ASSERT_TRUE(message);
  EXPECT_EQ(QString::fromUtf8(g_mime_message_get_subject(message.get())), objet) << texte.data();
  // A name that is not plain 7-bit text is written as encoded words of the name alone: the
  // quote marks that enclose a plain one never show.
  EXPECT_EQ(EnteteDecodee(message.get(), "From"), u"Émile   Zola <ez@exemple.fr>"_s);
  EXPECT_EQ(EnteteDecodee(message.get(), "To"),
            u"=?utf-8?B?eA==?= Zoë      Noël <z@exemple.fr>,\tPaul =?x?= <p@exemple.fr>"_s);
  // Reads the name through GMime's address parser, where EnteteDecodee decodes the whole line as
  // free text. Both readings must agree on the names and their blanks.
  auto nom = [](InternetAddressList *AListe, int AIndice) {
    return QString::fromUtf8(
        internet_address_get_name(internet_address_list_get_address(AListe, AIndice)));
  };
  EXPECT_EQ(nom(g_mime_message_get_from(message.get()), 0), u"Émile   Zola"_s);
  ASSERT_EQ(internet_address_list_length(g_mime_message_get_to(message.get())), 2);
  EXPECT_EQ(nom(g_mime_message_get_to(message.get()), 0), directs[0].Nom);
  EXPECT_EQ(nom(g_mime_message_get_to(message.get()), 1), directs[1].Nom);
}

}  // namespace
