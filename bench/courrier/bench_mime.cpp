// Mail composition against GMime 3, side by side in one run: a 1 MiB HTML mail with ten 100 KiB
// attachments built and written to its text, and a 200-word accented subject encoded as RFC 2047
// words. Both mails are read back by GMime's parser: the counter "equivalents" is 1 when they
// carry the same sender, recipient, subject and parts (type, file name and decoded content),
// and for the subject when its encoded words decode to the subject written; so that a faster wrong
// mail cannot pass. Target: each at most GMime's time.
#include <gmime/gmime.h>

#include <benchmark/benchmark.h>

#include "bench/Cibles.h"

#include "mail/html/CourrierHtml.h"
#include "mail/mime/EncodageEnteteMime.h"

namespace {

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
    Html = corps.left(1024 * 1024);
    HtmlUtf8 = Html.toUtf8();
    for (int i = 0; i < 10; ++i) {
      QByteArray octets(100 * 1024, '\0');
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

QByteArray Prendre(char *AChaine) {
  const QByteArray r(AChaine ? AChaine : "");
  g_free(AChaine);
  return r;
}

// A header's encoded words decoded one by one (the blanks between two of them dropped), as a
// reader must be able to: GMime's own decoder joins a run of base64 words before decoding it and
// stops at the padding of the first, so it cannot read its own encoder's output back.
QByteArray DecoderMots(const QByteArray &AEntete) {
  QByteArray r, blancs;
  bool apresMot = false;
  for (qsizetype i = 0; i < AEntete.size();) {
    const char c = AEntete[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blancs += c == '\r' || c == '\n' ? QByteArray() : QByteArray(1, c);
      ++i;
      continue;
    }
    if (AEntete.mid(i, 2) == "=?") {
      const qsizetype q1 = AEntete.indexOf('?', i + 2), q2 = AEntete.indexOf('?', q1 + 1),
                      fin = AEntete.indexOf("?=", q2 + 1);
      if (q1 > 0 && q2 == q1 + 2 && fin > 0) {
        const QByteArray texte = AEntete.mid(q2 + 1, fin - q2 - 1);
        if (!apresMot) r += blancs;
        if (AEntete[q1 + 1] == 'b' || AEntete[q1 + 1] == 'B') {
          r += QByteArray::fromBase64(texte);
        } else {
          QByteArray t = texte;
          t.replace('_', ' ');
          r += QByteArray::fromPercentEncoding(t, '=');
        }
        blancs.clear();
        apresMot = true;
        i = fin + 2;
        continue;
      }
    }
    r += blancs;
    blancs.clear();
    apresMot = false;
    r += c;
    ++i;
  }
  return r;
}

// What a reader of the mail sees, read back by GMime's parser: the sender, the recipients, the
// subject, then each leaf part's type, file name and decoded content.
QByteArray Lecture(const QByteArray &AMail) {
  GMimeStream *flux = g_mime_stream_mem_new_with_buffer(AMail.constData(), AMail.size());
  GMimeParser *lecteur = g_mime_parser_new_with_stream(flux);
  g_object_unref(flux);
  GMimeMessage *m = g_mime_parser_construct_message(lecteur, nullptr);
  g_object_unref(lecteur);
  if (!m) return {};
  QByteArray r = Prendre(internet_address_list_to_string(g_mime_message_get_from(m), nullptr, 0)) +
                 '\n' +
                 Prendre(internet_address_list_to_string(g_mime_message_get_to(m), nullptr, 0)) +
                 '\n' + QByteArray(g_mime_message_get_subject(m)) + '\n';
  g_mime_message_foreach(
      m,
      [](GMimeObject *, GMimeObject *APartie, gpointer ALecture) {
        if (!GMIME_IS_PART(APartie)) return;
        QByteArray &sortie = *static_cast<QByteArray *>(ALecture);
        GMimePart *partie = GMIME_PART(APartie);
        sortie +=
            Prendre(g_mime_content_type_get_mime_type(g_mime_object_get_content_type(APartie)));
        sortie += '|' + QByteArray(g_mime_part_get_filename(partie)) + '|';
        GMimeStream *contenu = g_mime_stream_mem_new();
        if (GMimeDataWrapper *w = g_mime_part_get_content(partie))
          g_mime_data_wrapper_write_to_stream(w, contenu);
        const GByteArray *octets = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(contenu));
        QByteArray decode(reinterpret_cast<const char *>(octets->data), octets->len);
        // A text part's line ends are the reader's: CR LF and LF read the same, and the line end
        // before the next boundary belongs to the boundary.
        if (g_mime_content_type_is_type(g_mime_object_get_content_type(APartie), "text", "*")) {
          decode.replace("\r\n", "\n");
          while (decode.endsWith('\n')) decode.chop(1);
        }
        sortie += decode + '\n';
        g_object_unref(contenu);
      },
      &r);
  g_object_unref(m);
  return r;
}

QByteArray CourrierGMime();

void BM_CourrierVelmo(benchmark::State &state) {
  const TDonnees &d = Donnees();
  TypeInfoExpediteurSmtp exp;
  exp.NomEtAdresse = TypeNomEtAdresseEMail::Create(QStringLiteral("Jean Dupont"),
                                                   QStringLiteral("jean@exemple.fr"));
  QString texte;
  for (auto _ : state) {
    TCourrierHtml c(QStringLiteral("----=_Limite_0123"));
    c.AjouterDestinatairesDeGenre({{QStringLiteral("Marie"), QStringLiteral("marie@exemple.fr")}},
                                  gdeDirect);
    c.SetObjet(QStringLiteral("Rapport"));
    c.SetIdentifiant(QStringLiteral("id1@exemple.fr"));
    c.Finaliser(QStringLiteral("Wed, 01 Jul 2026 10:30:05 +0200"));
    c.SetContenuHtml(d.Html);
    for (size_t i = 0; i < d.PiecesJointes.size(); ++i)
      c.AjouterPieceJointe(d.PiecesJointes[i], QStringLiteral("piece%1.pdf").arg(i));
    texte = c.EntetesEtContenu(exp);
    benchmark::DoNotOptimize(texte.constData());
  }
  g_mime_init();
  state.counters["equivalents"] = Lecture(texte.toUtf8()) == Lecture(CourrierGMime()) ? 1 : 0;
}
BENCHMARK(BM_CourrierVelmo)->Unit(benchmark::kMillisecond);

// The same mail through GMime, written to a memory stream the caller releases.
GMimeStream *EcrireCourrierGMime() {
  const TDonnees &d = Donnees();
  {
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
    g_mime_part_set_content_encoding(GMIME_PART(html), GMIME_CONTENT_ENCODING_7BIT);
    g_mime_multipart_add(relie, GMIME_OBJECT(html));
    g_object_unref(html);
    g_mime_multipart_add(mixte, GMIME_OBJECT(relie));
    g_object_unref(relie);
    for (size_t i = 0; i < d.PiecesJointes.size(); ++i) {
      GMimePart *pj = g_mime_part_new_with_type("application", "pdf");
      const QByteArray nom = QStringLiteral("piece%1.pdf").arg(i).toUtf8();
      g_mime_part_set_filename(pj, nom.constData());
      GMimeStream *flux = g_mime_stream_mem_new_with_buffer(d.PiecesJointes[i].constData(),
                                                            d.PiecesJointes[i].size());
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
    g_object_unref(m);
    return sortie;
  }
}

QByteArray CourrierGMime() {
  GMimeStream *sortie = EcrireCourrierGMime();
  const GByteArray *octets = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(sortie));
  QByteArray texte(reinterpret_cast<const char *>(octets->data), octets->len);
  g_object_unref(sortie);
  return texte;
}

void BM_CourrierGMime(benchmark::State &state) {
  g_mime_init();
  for (auto _ : state) {
    GMimeStream *sortie = EcrireCourrierGMime();
    benchmark::DoNotOptimize(g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(sortie))->data);
    g_object_unref(sortie);
  }
}
BENCHMARK(BM_CourrierGMime)->Unit(benchmark::kMillisecond);

void BM_ObjetVelmo(benchmark::State &state) {
  const QString ligne = QStringLiteral("Subject: ") + Donnees().Objet;
  QString r;
  for (auto _ : state) {
    r = TEncodageEnteteMime::EncoderEntete(ligne, false);
    benchmark::DoNotOptimize(r.constData());
  }
  g_mime_init();
  const QByteArray entete = r.toUtf8();
  const qsizetype deuxPoints = entete.indexOf(':');
  const QByteArray mots = entete.mid(deuxPoints + 1).trimmed();
  state.counters["equivalents"] = DecoderMots(mots) == Donnees().ObjetUtf8;
}
BENCHMARK(BM_ObjetVelmo)->Unit(benchmark::kMicrosecond);

void BM_ObjetGMime(benchmark::State &state) {
  g_mime_init();
  const QByteArray &objet = Donnees().ObjetUtf8;
  QByteArray mots;
  for (auto _ : state) {
    char *r = g_mime_utils_header_encode_text(nullptr, objet.constData(), "utf-8");
    benchmark::DoNotOptimize(r);
    mots = Prendre(r);
  }
  state.counters["equivalents"] = DecoderMots(mots) == objet;
}
BENCHMARK(BM_ObjetGMime)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_CourrierVelmo"}, {"BM_CourrierGMime"}, 1.0);
  cibles::Ratio({"BM_ObjetVelmo"}, {"BM_ObjetGMime"}, 1.0);
  return 0;
}();
}  // namespace
