// Mail composition against GMime 3, side by side in one run: a 1 MiB HTML mail with ten 100 KiB
// attachments built and written to its text, and a 200-word accented subject encoded as RFC 2047
// words.
#include <gmime/gmime.h>

#include <benchmark/benchmark.h>

#include "mail/html/CourrierHtml.h"
#include "mail/mime/EncodageEnteteMime.h"

namespace {

// Builds one set of test data and times two ways of turning it into mail text. The data is made
// once, on the first call of Donnees(), and is then only read by the four benchmarks. Texts are
// held both as QString and as UTF-8, so neither side pays for converting its input inside the
// timed loop. In the two mail benchmarks each round builds a complete message, writes it out and
// destroys it, while the two subject benchmarks encode a string prepared before the loop.
struct TDonnees {
  QString Html;
  QByteArray HtmlUtf8;
  std::vector<QByteArray> PiecesJointes;
  QString Objet;
  QByteArray ObjetUtf8;

  TDonnees() {
    QString corps;
    const QString paragraphe = QStringLiteral(
        "<p>Compte rendu de la reunion du comite: les points a l'ordre du jour ont ete "
        "vus.</p>\r\n");
    while (corps.size() < 1024 * 1024) corps += paragraphe;
    // The loop stops after passing the limit, so the cut may fall inside a paragraph. The text is
    // pure ASCII: 1,048,576 characters give as many UTF-8 bytes.
    Html = corps.left(1024 * 1024);
    HtmlUtf8 = Html.toUtf8();
    for (int i = 0; i < 10; ++i) {
      QByteArray octets(100 * 1024, '\0');
      // The low byte of k * 131 repeats every 256 positions; the XOR with k >> 7 varies it from
      // one run of 128 to the next. The term i * 17 makes the attachments differ: byte 0 is 0 in
      // the first and 17 in the second.
      for (qsizetype k = 0; k < octets.size(); ++k)
        octets[k] = static_cast<char>((k * 131 + i * 17) ^ (k >> 7));
      PiecesJointes.push_back(octets);
    }
    const QStringList mots{QStringLiteral("réunion"), QStringLiteral("comité"),
                           QStringLiteral("été"),     QStringLiteral("prévu"),
                           QStringLiteral("à"),       QStringLiteral("décision")};
    for (int i = 0; i < 200; ++i) {
      if (i) Objet += u' ';
      Objet += mots[i % mots.size()];
    }
    ObjetUtf8 = Objet.toUtf8();
  }
};

const TDonnees &Donnees() {
  static const TDonnees d;
  return d;
}

void BM_CourrierVelmo(benchmark::State &state) {
  const TDonnees &d = Donnees();
  TypeInfoExpediteurSmtp exp;
  exp.NomEtAdresse = TypeNomEtAdresseEMail::Create(QStringLiteral("Jean Dupont"),
                                                   QStringLiteral("jean@exemple.fr"));
  for (auto _ : state) {
    // Same boundary, date, identifier and file names as in BM_CourrierGMime; a change here must be
    // made there too.
    TCourrierHtml c(QStringLiteral("----=_Limite_0123"));
    c.AjouterDestinatairesDeGenre({{QStringLiteral("Marie"), QStringLiteral("marie@exemple.fr")}},
                                  gdeDirect);
    c.SetObjet(QStringLiteral("Rapport"));
    c.SetIdentifiant(QStringLiteral("id1@exemple.fr"));
    c.Finaliser(QStringLiteral("Wed, 01 Jul 2026 10:30:05 +0200"));
    c.SetContenuHtml(d.Html);
    for (size_t i = 0; i < d.PiecesJointes.size(); ++i)
      c.AjouterPieceJointe(d.PiecesJointes[i], QStringLiteral("piece%1.pdf").arg(i));
    const QString texte = c.EntetesEtContenu(exp);
    benchmark::DoNotOptimize(texte.constData());
  }
}
BENCHMARK(BM_CourrierVelmo)->Unit(benchmark::kMillisecond);

void BM_CourrierGMime(benchmark::State &state) {
  // Must come before any other GMime call. Google Benchmark may enter this function several times,
  // and repeated initialisation is harmless.
  g_mime_init();
  const TDonnees &d = Donnees();
  for (auto _ : state) {
    GMimeMessage *m = g_mime_message_new(TRUE);
    g_mime_message_add_mailbox(m, GMIME_ADDRESS_TYPE_FROM, "Jean Dupont", "jean@exemple.fr");
    g_mime_message_add_mailbox(m, GMIME_ADDRESS_TYPE_TO, "Marie", "marie@exemple.fr");
    g_mime_message_set_subject(m, "Rapport", "utf-8");
    g_mime_message_set_message_id(m, "id1@exemple.fr");
    g_mime_object_set_header(GMIME_OBJECT(m), "Date", "Wed, 01 Jul 2026 10:30:05 +0200", nullptr);
    GMimeMultipart *mixte = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_set_boundary(mixte, "----=_Limite_0123");
    GMimeMultipart *relie = g_mime_multipart_new_with_subtype("related");
    g_mime_multipart_set_boundary(relie, "----=_Limite_0123_Corps");
    GMimeTextPart *html = g_mime_text_part_new_with_subtype("html");
    g_mime_text_part_set_text(html, d.HtmlUtf8.constData());
    // Holds because the HTML is ASCII in short CR LF lines.
    g_mime_part_set_content_encoding(GMIME_PART(html), GMIME_CONTENT_ENCODING_7BIT);
    g_mime_multipart_add(relie, GMIME_OBJECT(html));
    // The multipart takes its own reference, so the one from the constructor is dropped here; the
    // same goes for each part below.
    g_object_unref(html);
    g_mime_multipart_add(mixte, GMIME_OBJECT(relie));
    g_object_unref(relie);
    for (size_t i = 0; i < d.PiecesJointes.size(); ++i) {
      GMimePart *pj = g_mime_part_new_with_type("application", "pdf");
      const QByteArray nom = QStringLiteral("piece%1.pdf").arg(i).toUtf8();
      g_mime_part_set_filename(pj, nom.constData());
      GMimeStream *flux = g_mime_stream_mem_new_with_buffer(d.PiecesJointes[i].constData(),
                                                            d.PiecesJointes[i].size());
      // DEFAULT declares the stream's bytes as raw; the base64 set on the part below applies to
      // the output, turning 102,400 bytes into 136,536 characters before line breaks.
      GMimeDataWrapper *contenu =
          g_mime_data_wrapper_new_with_stream(flux, GMIME_CONTENT_ENCODING_DEFAULT);
      g_object_unref(flux);
      g_mime_part_set_content(pj, contenu);
      g_object_unref(contenu);
      g_mime_part_set_content_encoding(pj, GMIME_CONTENT_ENCODING_BASE64);
      g_mime_multipart_add(mixte, GMIME_OBJECT(pj));
      g_object_unref(pj);
    }
    g_mime_message_set_mime_part(m, GMIME_OBJECT(mixte));
    g_object_unref(mixte);
    GMimeStream *sortie = g_mime_stream_mem_new();
    g_mime_object_write_to_stream(GMIME_OBJECT(m), nullptr, sortie);
    // The array belongs to the stream, so it is read before the unref.
    benchmark::DoNotOptimize(g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(sortie))->data);
    g_object_unref(sortie);
    g_object_unref(m);
  }
}
BENCHMARK(BM_CourrierGMime)->Unit(benchmark::kMillisecond);

void BM_ObjetVelmo(benchmark::State &state) {
  // The encoder here takes the whole header line, name included, whereas BM_ObjetGMime passes the
  // value alone.
  const QString ligne = QStringLiteral("Subject: ") + Donnees().Objet;
  for (auto _ : state) {
    const QString r = TEncodageEnteteMime::EncoderEntete(ligne, false);
    benchmark::DoNotOptimize(r.constData());
  }
}
BENCHMARK(BM_ObjetVelmo)->Unit(benchmark::kMicrosecond);

void BM_ObjetGMime(benchmark::State &state) {
  g_mime_init();
  const QByteArray &objet = Donnees().ObjetUtf8;
  for (auto _ : state) {
    char *r = g_mime_utils_header_encode_text(nullptr, objet.constData(), "utf-8");
    benchmark::DoNotOptimize(r);
    // The encoded string is newly allocated on each call, so its release is part of the measured
    // time.
    g_free(r);
  }
}
BENCHMARK(BM_ObjetGMime)->Unit(benchmark::kMicrosecond);

}  // namespace
