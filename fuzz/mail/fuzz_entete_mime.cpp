// Header words and typed address lists. The first byte chooses the quote mode; the rest is the
// text of a subject (control characters other than the tab replaced by a blank, as the mail does
// with a subject) and, as it stands, a typed address list.
// Properties: the subject line is encoded in bounded time with no line over 998 octets, no
// encoded word over 75 characters, no bare CR or LF; GMime unfolds and decodes it back to the
// text (less the blanks around it), blanks between words and text shaped like encoded words
// included; the same text as a display name (encoded words of the whole text) keeps the same
// limits and reads back whole; the bytes as a part's content in quoted-printable have no line
// over 76 characters and GMime decodes them back, each line end as CR LF; a typed list either
// fails or gives addresses without blanks or line ends, the same twice.
#include <gmime/gmime.h>

#include <QRegularExpression>

#include "fuzz/EnvironnementFuzz.h"
#include "mail/html/CourrierHtml.h"
#include "mail/mime/EncodageEnteteMime.h"
#include "mail/mime/ObjetMime.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  g_mime_init();
  return 0;
}

namespace {

void VerifierLimites(const QString &AEcrit) {
  const QByteArray octets = AEcrit.toLatin1();
  fuzz::Verifier(QString::fromLatin1(octets) == AEcrit, "la ligne écrite est en ASCII", AEcrit);
  const QList<QByteArray> lignes = octets.split('\n');
  for (qsizetype i = 0; i < lignes.size(); ++i) {
    QByteArray ligne = lignes[i];
    if (i + 1 < lignes.size()) {
      fuzz::Verifier(ligne.endsWith('\r'), "pas de LF sans CR", AEcrit);
      ligne.chop(1);
    }
    fuzz::Verifier(!ligne.contains('\r'), "pas de CR sans LF", AEcrit);
    fuzz::Verifier(ligne.size() <= 998, "aucune ligne au-delà de 998 octets", AEcrit);
    for (const QByteArray &mot : ligne.split(' '))
      for (const QByteArray &m : mot.split('\t'))
        if (m.startsWith("=?utf-8?Q?"))
          fuzz::Verifier(m.size() <= 75, "aucun mot codé au-delà de 75 caractères", AEcrit);
  }
}

QString DecoderAvecGMime(const QByteArray &AValeur) {
  char *deplie = g_mime_utils_header_unfold(AValeur.constData());
  char *decode = g_mime_utils_header_decode_text(nullptr, deplie);
  const QString relu = QString::fromUtf8(decode);
  g_free(decode);
  g_free(deplie);
  return relu;
}

QByteArray FinsDeLigneCrLf(const QByteArray &AOctets) {
  QByteArray r;
  for (qsizetype i = 0; i < AOctets.size(); ++i) {
    const char c = AOctets[i];
    if (c != '\r' && c != '\n') {
      r += c;
      continue;
    }
    r += "\r\n";
    if (c == '\r' && i + 1 < AOctets.size() && AOctets[i + 1] == '\n') ++i;
  }
  return r;
}

void VerifierQuotedPrintable(const QByteArray &AContenu) {
  const QByteArray code = EncoderQuotedPrintable(AContenu);
  for (const QByteArray &ligne : code.split('\n')) {
    fuzz::Verifier(ligne.size() <= 77, "aucune ligne quoted-printable au-delà de 76 caractères");
    for (const char c : ligne)
      fuzz::Verifier(static_cast<unsigned char>(c) < 0x80, "le quoted-printable est en ASCII");
  }
  GMimeEncoding etat;
  g_mime_encoding_init_decode(&etat, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
  QByteArray decode(static_cast<qsizetype>(g_mime_encoding_outlen(&etat, code.size())) + 16, '\0');
  size_t n = g_mime_encoding_step(&etat, code.constData(), code.size(), decode.data());
  n += g_mime_encoding_flush(&etat, "", 0, decode.data() + n);
  decode.truncate(static_cast<qsizetype>(n));
  fuzz::Verifier(decode == FinsDeLigneCrLf(AContenu), "GMime décode le quoted-printable",
                 QString::fromLatin1(code.left(400)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0 || taille > 20000) return 0;
  const bool apparies = donnees[0] & 1;
  const QString brut = fuzz::Texte(donnees + 1, taille - 1);

  QString objet = brut;
  for (QChar &c : objet)
    if ((c.unicode() < 32 && c != u'\t') || c.unicode() == 127) c = u' ';
  const QString ecrit =
      TEncodageEnteteMime::EncoderEntete(QStringLiteral("Subject: ") + objet, apparies);
  VerifierLimites(ecrit);
  {
    const QByteArray valeur = ecrit.toLatin1().mid(9);
    char *deplie = g_mime_utils_header_unfold(valeur.constData());
    char *decode = g_mime_utils_header_decode_text(nullptr, deplie);
    const QString relu = QString::fromUtf8(decode);
    g_free(decode);
    g_free(deplie);
    // Unfolding drops the blanks around a header value; every other character comes back.
    qsizetype debut = 0, fin = objet.size();
    while (debut < fin && (objet[debut] == u' ' || objet[debut] == u'\t')) ++debut;
    while (fin > debut && (objet[fin - 1] == u' ' || objet[fin - 1] == u'\t')) --fin;
    fuzz::Verifier(relu == objet.mid(debut, fin - debut), "GMime relit le texte",
                   objet + QStringLiteral("\n---\n") + ecrit);
  }

  {
    const QString nom = TEncodageEnteteMime::EncoderMots(objet);
    VerifierLimites(nom);
    fuzz::Verifier(DecoderAvecGMime(nom.toLatin1()) == objet, "GMime relit le nom entier",
                   objet + QStringLiteral("\n---\n") + nom);
  }
  VerifierQuotedPrintable(
      QByteArray(reinterpret_cast<const char *>(donnees + 1), static_cast<qsizetype>(taille - 1)));

  TypeNomsEtAdressesEMail a, b;
  const bool ok = TCourrierHtml::TryConstruireNomsEtAdressesEMail(QString(), QString(), brut, a);
  fuzz::Verifier(
      ok == TCourrierHtml::TryConstruireNomsEtAdressesEMail(QString(), QString(), brut, b) &&
          a == b,
      "la même liste donne le même résultat", brut);
  if (!ok) fuzz::Verifier(a.isEmpty(), "une liste refusée ne donne aucune adresse", brut);
  for (const auto &n : a)
    for (const QChar c : n.Adresse)
      fuzz::Verifier(c != u' ' && (c.unicode() < 9 || c.unicode() > 13),
                     "une adresse sans blanc ni fin de ligne", brut);
  return 0;
}
