/*
 * Turns a certificate into the texts that the dialogs show. DecrireCertificat builds the full list
 * of labelled lines for the view, calling one helper per kind of value, while TexteExpiration and
 * TexteRolesPrevus also serve the selection list on their own. Values that cannot be read become
 * empty texts instead of removing their line, so the number and order of the lines stay the same
 * for any non-null certificate. Nothing is kept between calls.
 */
#include "platform/cryptui/DescriptionCertificat.h"

#include <openssl/x509v3.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>

#include "platform/base/DateTime.h"
#include "platform/certstore/CertStoreOpenSsl.h"

namespace {

using certstore::TContexteCertificat;

// AMs1601 counts milliseconds from 1601, so the offset to 1970 is subtracted before Qt, which
// counts from 1970, formats it. The result is in UTC, not local time.
QString TexteDate(int64_t AMs1601, const QString &AFormat) {
  return QDateTime::fromMSecsSinceEpoch(AMs1601 - Ms1601A1970, Qt::UTC).toString(AFormat);
}

QString TexteUsagesCle(const TContexteCertificat &c) {
  const std::optional<uint32_t> u = c.UsagesCle();
  // No value means the certificate sets no key usage limit, which differs from a value whose bits
  // are all clear.
  if (!u) return QStringLiteral("Aucune restriction");
  static const std::pair<uint32_t, const char16_t *> Noms[] = {
      {0x80, u"Signature numérique"},
      {0x40, u"Non-répudiation"},
      {0x20, u"Chiffrement de la clé"},
      {0x10, u"Chiffrement des données"},
      {0x08, u"Accord de clé"},
      {0x04, u"Signature du certificat"},
      {0x02, u"Signature de la liste de révocation"},
      {0x01, u"Chiffrement uniquement"},
  };
  QStringList r;
  // The names follow the table's order, from the high bit down, and the raw value comes after in
  // at least two hexadecimal digits. For example 0xA0 matches 0x80 and 0x20 and gives "Signature
  // numérique, Chiffrement de la clé (a0)".
  for (const auto &[bit, nom] : Noms)
    if (*u & bit) r << QString::fromUtf16(nom);
  return QStringLiteral("%1 (%2)")
      .arg(r.join(QStringLiteral(", ")))
      .arg(*u, 2, 16, QLatin1Char('0'));
}

QString TexteNomsAlternatifs(const TContexteCertificat &c) {
  // X509_get_ext_d2i decodes the extension into a new structure that this function owns and must
  // free with GENERAL_NAMES_free. It gives null when the extension is absent or does not decode,
  // and the text is then empty.
  auto *noms = static_cast<GENERAL_NAMES *>(
      X509_get_ext_d2i(certstore::X509De(c), NID_subject_alt_name, nullptr, nullptr));
  if (!noms) return QString();
  QStringList r;
  // ASN.1 strings carry their own length and need not end with a NUL, so the length is passed
  // explicitly.
  const auto texte = [](const ASN1_STRING *s) {
    return QString::fromUtf8(reinterpret_cast<const char *>(ASN1_STRING_get0_data(s)),
                             ASN1_STRING_length(s));
  };
  for (int i = 0; i < sk_GENERAL_NAME_num(noms); ++i) {
    const GENERAL_NAME *n = sk_GENERAL_NAME_value(noms, i);
    switch (n->type) {
      case GEN_DNS:
        r << QStringLiteral("Nom DNS=") + texte(n->d.dNSName);
        break;
      case GEN_EMAIL:
        r << QStringLiteral("Nom RFC822=") + texte(n->d.rfc822Name);
        break;
      case GEN_URI:
        r << QStringLiteral("URL=") + texte(n->d.uniformResourceIdentifier);
        break;
      case GEN_IPADD: {
        const ASN1_OCTET_STRING *ip = n->d.iPAddress;
        const unsigned char *o = ASN1_STRING_get0_data(ip);
        const int l = ASN1_STRING_length(ip);
        // The length alone tells the family: 4 bytes are IPv4 and 16 are IPv6. An address of
        // another length adds nothing to the list.
        if (l == 4) {
          r << QStringLiteral("Adresse IP=%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
        } else if (l == 16) {
          QStringList groupes;
          // Two bytes make one group, high byte first, without leading zeros: 0x0d and 0xb8 give
          // "db8". All eight groups are written, so runs of zero groups are not shortened to "::".
          for (int g = 0; g < 8; ++g) groupes << QString::number(o[2 * g] << 8 | o[2 * g + 1], 16);
          r << QStringLiteral("Adresse IP=") + groupes.join(u':');
        }
        break;
      }
      // The other kinds of names, such as directory names, are left out of the text.
      default:
        break;
    }
  }
  GENERAL_NAMES_free(noms);
  return r.join(QStringLiteral(", "));
}

QString TexteEtatChaine(const certstore::PContexteCertificat &c) {
  // A certificate that belongs to no store is checked with the user's engine, like one from a user
  // store.
  const auto magasin = c->Magasin();
  const certstore::TResultatChaine chaine =
      certstore::ConstruireChaine(c, magasin && magasin->EstMachine());
  if (!chaine.Statut) return QStringLiteral("Ce certificat est valide.");
  return certstore::MessageErreur(chaine.Statut);
}

}  // namespace

QString TexteEmpreinte(const QByteArray &AEmpreinte) {
  return QString::fromLatin1(AEmpreinte.toHex());
}

QString TexteExpiration(const TContexteCertificat &ACertificat) {
  int64_t debut = 0, fin = 0;
  if (!ACertificat.Validite(debut, fin)) return QString();
  return TexteDate(fin, QStringLiteral("dd/MM/yyyy"));
}

QString TexteRolesPrevus(const TContexteCertificat &ACertificat) {
  // No value means no extended key usage extension, hence "<Tous>". A list that is present but
  // empty gives an empty text instead.
  const std::optional<QStringList> usages = ACertificat.UsagesEtendus();
  if (!usages) return QStringLiteral("<Tous>");
  static const std::pair<const char *, const char16_t *> Noms[] = {
      {"1.3.6.1.5.5.7.3.1", u"Authentification du serveur"},
      {"1.3.6.1.5.5.7.3.2", u"Authentification du client"},
      {"1.3.6.1.5.5.7.3.3", u"Signature du code"},
      {"1.3.6.1.5.5.7.3.4", u"Messagerie électronique sécurisée"},
      {"1.3.6.1.5.5.7.3.8", u"Horodatage"},
      {"1.3.6.1.4.1.311.20.2.2", u"Ouverture de session par carte à puce"},
  };
  QStringList r;
  for (const QString &oid : *usages) {
    // Starts as the OID itself, so a purpose missing from the table still shows, in its dotted
    // form.
    QString nom = oid;
    for (const auto &[o, n] : Noms)
      if (oid == QLatin1String(o)) nom = QString::fromUtf16(n);
    r << nom;
  }
  return r.join(QStringLiteral(", "));
}

std::vector<TLigneCertificat> DecrireCertificat(const certstore::PContexteCertificat &c) {
  std::vector<TLigneCertificat> r;
  if (!c) return r;
  r.push_back({QStringLiteral("Sujet"), QStringLiteral("Délivré à"),
               c->TexteSujet(certstore::CERT_X500_NAME_STR)});
  r.push_back({QStringLiteral("Emetteur"), QStringLiteral("Délivré par"),
               c->TexteEmetteur(certstore::CERT_X500_NAME_STR)});
  int64_t debut = 0, fin = 0;
  // debut and fin mean something only when this is true; otherwise both date lines are kept with
  // an empty value.
  const bool validite = c->Validite(debut, fin);
  const QString format = QStringLiteral("dd/MM/yyyy HH:mm:ss");
  r.push_back({QStringLiteral("DebutValidite"), QStringLiteral("Valide à partir du"),
               validite ? TexteDate(debut, format) : QString()});
  r.push_back({QStringLiteral("FinValidite"), QStringLiteral("Valide jusqu'au"),
               validite ? TexteDate(fin, format) : QString()});
  // The bytes are reversed so that the last one is printed first: 01 02 03 shows as "03 02 01".
  // serie is a local copy, so the certificate is not changed.
  QByteArray serie = certstore::NumeroSerie(*c);
  std::reverse(serie.begin(), serie.end());
  r.push_back({QStringLiteral("NumeroSerie"), QStringLiteral("Numéro de série"),
               QString::fromLatin1(serie.toHex(' '))});
  r.push_back({QStringLiteral("Sha1"), QStringLiteral("Empreinte numérique (SHA-1)"),
               TexteEmpreinte(c->EmpreinteSha1())});
  // Computed here over the DER encoding, whereas the SHA-1 comes from the context.
  r.push_back({QStringLiteral("Sha256"), QStringLiteral("Empreinte numérique (SHA-256)"),
               TexteEmpreinte(QCryptographicHash::hash(c->Der(), QCryptographicHash::Sha256))});
  r.push_back(
      {QStringLiteral("UsagesCle"), QStringLiteral("Utilisation de la clé"), TexteUsagesCle(*c)});
  r.push_back(
      {QStringLiteral("RolesPrevus"), QStringLiteral("Rôles prévus"), TexteRolesPrevus(*c)});
  r.push_back({QStringLiteral("NomsAlternatifs"), QStringLiteral("Autre nom de l'objet"),
               TexteNomsAlternatifs(*c)});
  r.push_back(
      {QStringLiteral("EtatChaine"), QStringLiteral("État du certificat"), TexteEtatChaine(c)});
  return r;
}
