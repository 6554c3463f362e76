// The batch road of HTML mails against GMime plus libcurl, side by side in one run: 1,000 HTML
// mails of 20 KiB, each with one 50 KiB attachment, sent to the benchmarks' SMTP sink on 127.0.0.1
// (bench/courrier/PuitsSmtp.h). Ours: the batch composed (TEnvoiCourriersHtml, the attachment
// encoded at once), then EnvoyerTout with the parameters the manager builds: the send protection
// (every recipient inside the maker's domains, so no question), the converter (headers and body to
// text) and the asynchronous SMTP method, the main loop turning and running the reports, as the
// program does. The reference: each mail composed with GMime (the same parts, encodings and header
// lines, written in CR LF lines) and sent with libcurl over one kept connection. An iteration is a
// whole batch; the counter courriers is the mails the sink accepted per batch, and a batch with a
// mail unsent is an error, so that a road that fails cannot pass for a fast one. Both sides run
// under the program's heap policy (platform/base/PolitiqueTas.h), as the program does from its
// start: without it the C library handed a freed batch back to the system and the next batch
// faulted every page in again, a cost the program does not pay. The first batch still touches its
// memory for the first time.
// Target: ours within 1x the reference's time.
#include <gmime/gmime.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>

#include "bench/Cibles.h"
#include "bench/courrier/PuitsSmtp.h"
#include "core/application/AttenteApplicationVcl.h"
#include "mail/asynchrone/MethodeSmtpAsync.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/envoi/EnvoiCourriersHtml.h"
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"
#include "mail/envoi/ProtectionEnvoi.h"
#include "platform/base/PolitiqueTas.h"
#include "platform/vcl/boucle/Forms.h"
#include "serialisation/resultats/Resultat.h"
#include "tests/support/TestEnv.h"

namespace {

// Before the first large allocation, as the program's entry does.
[[maybe_unused]] const bool gPolitiqueTas = [] {
  if (!AppliquerPolitiqueTas()) std::abort();
  return true;
}();

constexpr int kCourriers = 1000;
constexpr int kTailleHtml = 20 * 1024;
constexpr int kTaillePieceJointe = 50 * 1024;

const char kExpediteur[] = "exp@velmo.test";
const char kDestinataire[] = "dest@velmo.test";
const char kObjet[] = "Compte rendu du conseil de classe";
const char kNomPieceJointe[] = "bulletin.pdf";

// ---- What both sides send ------------------------------------------------------------------

struct TDonnees {
  QString Html;
  QByteArray HtmlOctets;
  QByteArray PieceJointe;

  TDonnees() {
    const QString paragraphe = QStringLiteral(
        "<p>Compte rendu du conseil de classe: les resultats du trimestre ont ete vus, "
        "eleve par eleve, et les appreciations seront envoyees aux familles.</p>\r\n");
    while (Html.size() < kTailleHtml) Html += paragraphe;
    Html.truncate(kTailleHtml - 2);
    Html += QStringLiteral("\r\n");
    HtmlOctets = Html.toLatin1();
    PieceJointe.resize(kTaillePieceJointe);
    for (qsizetype k = 0; k < PieceJointe.size(); ++k)
      PieceJointe[k] = static_cast<char>((k * 131) ^ (k >> 7));
  }
};

struct TBanc {
  TBanc() {
    // Every folder a stand-in could write to is a temporary one (no real store is touched).
    testenv::Initialiser();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    g_mime_init();
    puits = std::make_unique<TPuitsSmtp>();
  }
  ~TBanc() {
    puits.reset();
    g_mime_shutdown();
    curl_global_cleanup();
    testenv::Terminer();
  }
  const TDonnees donnees;
  std::unique_ptr<TPuitsSmtp> puits;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

// ---- Ours: the batch of HTML mails ---------------------------------------------------------

TypeParametresSmtp Parametres(int APort) {
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp compte = InfoExpediteurParDefaut.Dupliquer();
  compte.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(QStringLiteral("Jean"), QString::fromLatin1(kExpediteur));
  p.ComptesExpediteur.InfoExpediteurs << compte;
  p.ComptesExpediteur.CompteUtilise = QString::fromLatin1(kExpediteur);
  TypeConfigSmtp &c = p.ConfigSmtp;
  c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = QStringLiteral("127.0.0.1");
  c.PortTcpServeur = static_cast<Word>(APort);
  c.SansChiffrement = true;
  c.Confirmes = true;
  c.TimeOut = 30000;
  c.InitialiserValeursChiffrees();
  return p;
}

// The parameters of one sending, as the program gets them from the manager.
TypeParametresEmail ParametresEmail(const TypeParametresSmtp &AParametres) {
  const auto gestionnaire =
      CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(
          CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
          CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoi>());
  gestionnaire->AjouterConstructeur(ComPtr<IConstructeurMethodeEnvoiEMail>(
      Creer<TConstructeurMethodeSmtpAsync>(NouvelleAttenteApplicationVcl())));
  TypeParametresEmail p;
  gestionnaire->CreerMethodeEnvoi(AParametres, p.MethodeEnvoiEMail);
  gestionnaire->CreerConvertisseur(AParametres, p.ConvertisseurEMail);
  gestionnaire->CreerProtection(AParametres, p.ProtectionEnvoi);
  return p;
}

void VelmoLot(benchmark::State &state) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char nom[] = "bench_envoi_courriers";
  char *argv[] = {nom, nullptr};
  const std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
  {
    TApplication application;
    TBanc &banc = Banc();
    const TDonnees &d = banc.donnees;
    const TypeParametresSmtp parametres = Parametres(banc.puits->Port());
    const TypeNomsEtAdressesEMail destinataires{
        TypeNomEtAdresseEMail::Create({}, QString::fromLatin1(kDestinataire))};
    int acceptes = 0;
    for (auto _ : state) {
      TEnvoiCourriersHtml lot(QStringLiteral("Banc Velmo"), QStringLiteral("Banc Velmo 1.0"), true);
      for (int i = 0; i < kCourriers; ++i) {
        TCourrierHtml *c = lot.AjouterCourrierHtml();
        c->AjouterDestinatairesDeGenre(destinataires, gdeDirect);
        c->SetObjet(QString::fromLatin1(kObjet));
        c->SetContenuHtml(d.Html);
        c->AjouterPieceJointe(d.PieceJointe, QString::fromLatin1(kNomPieceJointe));
      }
      const ComPtr<IResultat> resultat =
          lot.EnvoyerTout(ParametresEmail(parametres), false, nullptr, false, nullptr);
      const auto envoi = Supports<IResultatEnvoiCourriersHtml>(resultat);
      if (!envoi || envoi->GetNombreEnvoyes() != kCourriers)
        state.SkipWithError("courriers non envoyes");
      acceptes += banc.puits->PrendreCourriers();
    }
    state.counters["courriers"] = static_cast<double>(acceptes) / state.iterations();
  }
}

// ---- The reference: GMime composition, libcurl sending ---------------------------------------

struct TLecture {
  const GByteArray *octets;
  size_t position;
};

size_t Lire(char *tampon, size_t taille, size_t n, void *p) {
  auto *l = static_cast<TLecture *>(p);
  const size_t reste = l->octets->len - l->position;
  const size_t k = std::min(reste, taille * n);
  std::memcpy(tampon, l->octets->data + l->position, k);
  l->position += k;
  return k;
}

// One mail as ours is: multipart/mixed holding multipart/related (the HTML, 7bit) and the
// attachment (base64), with the same header lines.
GMimeMessage *CourrierGMime(const TDonnees &d, int ANumero, const char *ADate) {
  GMimeMessage *m = g_mime_message_new(TRUE);
  g_mime_message_add_mailbox(m, GMIME_ADDRESS_TYPE_FROM, "Jean", kExpediteur);
  g_mime_message_add_mailbox(m, GMIME_ADDRESS_TYPE_TO, nullptr, kDestinataire);
  g_mime_message_set_subject(m, kObjet, nullptr);
  const QByteArray identifiant =
      "20260701103005000" + QByteArray::number(ANumero) + ".Banc_Velmo@banc.velmo.test";
  g_mime_message_set_message_id(m, identifiant.constData());
  g_mime_object_set_header(GMIME_OBJECT(m), "Date", ADate, nullptr);
  g_mime_object_set_header(GMIME_OBJECT(m), "X-Mailer", "Banc Velmo 1.0", nullptr);
  const QByteArray separateur = "NouvelleSection20260701103005000" + QByteArray::number(ANumero);
  GMimeMultipart *mixte = g_mime_multipart_new_with_subtype("mixed");
  g_mime_multipart_set_boundary(mixte, separateur.constData());
  GMimeMultipart *relie = g_mime_multipart_new_with_subtype("related");
  g_mime_multipart_set_boundary(relie, (separateur + "_Corps").constData());
  GMimeTextPart *html = g_mime_text_part_new_with_subtype("html");
  g_mime_text_part_set_text(html, d.HtmlOctets.constData());
  g_mime_part_set_content_encoding(GMIME_PART(html), GMIME_CONTENT_ENCODING_7BIT);
  g_mime_multipart_add(relie, GMIME_OBJECT(html));
  g_object_unref(html);
  g_mime_multipart_add(mixte, GMIME_OBJECT(relie));
  g_object_unref(relie);
  GMimePart *pj = g_mime_part_new_with_type("application", "pdf");
  g_mime_part_set_filename(pj, kNomPieceJointe);
  g_mime_object_set_header(GMIME_OBJECT(pj), "Content-Description", kNomPieceJointe, nullptr);
  GMimeStream *flux =
      g_mime_stream_mem_new_with_buffer(d.PieceJointe.constData(), d.PieceJointe.size());
  GMimeDataWrapper *contenu =
      g_mime_data_wrapper_new_with_stream(flux, GMIME_CONTENT_ENCODING_DEFAULT);
  g_object_unref(flux);
  g_mime_part_set_content(pj, contenu);
  g_object_unref(contenu);
  g_mime_part_set_content_encoding(pj, GMIME_CONTENT_ENCODING_BASE64);
  g_mime_multipart_add(mixte, GMIME_OBJECT(pj));
  g_object_unref(pj);
  g_mime_message_set_mime_part(m, GMIME_OBJECT(mixte));
  g_object_unref(mixte);
  return m;
}

void GMimeLibcurl(benchmark::State &state) {
  TBanc &banc = Banc();
  const TDonnees &d = banc.donnees;
  const QByteArray url =
      "smtp://127.0.0.1:" + QByteArray::number(banc.puits->Port()) + "/banc.velmo.test";
  const QByteArray depuis = QByteArray("<") + kExpediteur + ">";
  const QByteArray vers = QByteArray("<") + kDestinataire + ">";
  // SMTP lines end in CR LF.
  GMimeFormatOptions *format = g_mime_format_options_new();
  g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
  int acceptes = 0;
  for (auto _ : state) {
    CURL *e = curl_easy_init();
    curl_slist *destinataires = curl_slist_append(nullptr, vers.constData());
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, depuis.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, destinataires);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, Lire);
    int envoyes = 0;
    for (int i = 0; i < kCourriers; ++i) {
      GMimeMessage *m = CourrierGMime(d, i, "Wed, 01 Jul 2026 10:30:05 +0200");
      GMimeStream *sortie = g_mime_stream_mem_new();
      g_mime_object_write_to_stream(GMIME_OBJECT(m), format, sortie);
      TLecture lecture{g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(sortie)), 0};
      curl_easy_setopt(e, CURLOPT_READDATA, &lecture);
      if (curl_easy_perform(e) == CURLE_OK) ++envoyes;
      g_object_unref(sortie);
      g_object_unref(m);
    }
    // QUIT goes with the handle's connection.
    curl_easy_cleanup(e);
    curl_slist_free_all(destinataires);
    if (envoyes != kCourriers) state.SkipWithError("libcurl");
    acceptes += banc.puits->PrendreCourriers();
  }
  g_mime_format_options_free(format);
  state.counters["courriers"] = static_cast<double>(acceptes) / state.iterations();
}

}  // namespace

// The processor time is the whole process's (the sink's thread included on both sides): our
// road's work is on two threads, neither of them the benchmark's alone.
BENCHMARK(VelmoLot)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(5);
BENCHMARK(GMimeLibcurl)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(5);

namespace {
[[maybe_unused]] const int GCibles = (cibles::Ratio({"VelmoLot"}, {"GMimeLibcurl"}, 1.0), 0);
}  // namespace
