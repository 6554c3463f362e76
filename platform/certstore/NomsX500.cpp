// X.500 names: encoded names to text and back, and their comparison.
#include "platform/certstore/CertStore.h"

#include <cctype>
#include <memory>

#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/OutilsOpenSsl.h"

namespace certstore {

namespace {
struct TCleNom {
  const char *cle;
  int nid;
};
constexpr TCleNom GClesNoms[] = {
    {"CN", NID_commonName},
    {"E", NID_pkcs9_emailAddress},
    {"O", NID_organizationName},
    {"OU", NID_organizationalUnitName},
    {"L", NID_localityName},
    {"S", NID_stateOrProvinceName},
    {"ST", NID_stateOrProvinceName},
    {"C", NID_countryName},
    {"STREET", NID_streetAddress},
    {"T", NID_title},
    {"G", NID_givenName},
    {"I", NID_initials},
    {"SN", NID_surname},
    {"DC", NID_domainComponent},
    {"SERIALNUMBER", NID_serialNumber},
};

// A value that is not text (a bit string, a sequence, a string whose bytes do not decode) as the
// name texts write it: "#" and the hexadecimal of its encoding, tag and length included. The text
// reader turns it back into the same value, so the text names the same name.
QString ValeurHexa(const ASN1_STRING *valeur) {
  unsigned char *der = nullptr;
  const int n = i2d_ASN1_PRINTABLE(const_cast<ASN1_STRING *>(valeur), &der);
  const openssl::PtrMemoire possede(der);
  if (n <= 0) {
    ERR_clear_error();
    return QStringLiteral("#");
  }
  return u'#' +
         QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(der), n).toHex().toUpper());
}

QString Citer(const QString &v) {
  static const QString speciaux = QStringLiteral(",+=\"\n<>#;");
  bool citer = v.isEmpty() || v.front().isSpace() || v.back().isSpace();
  for (QChar c : v)
    if (speciaux.contains(c)) citer = true;
  if (!citer) return v;
  QString r = v;
  r.replace(u'"', QStringLiteral("\"\""));
  return u'"' + r + u'"';
}
}  // namespace

QString NomVersTexte(const X509_NAME *nom, DWORD typeTexte) {
  QStringList items;
  const int n = X509_NAME_entry_count(nom);
  for (int i = 0; i < n; ++i) {
    const X509_NAME_ENTRY *e = X509_NAME_get_entry(nom, i);
    const ASN1_OBJECT *o = X509_NAME_ENTRY_get_object(e);
    unsigned char *utf8 = nullptr;
    const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e));
    const openssl::PtrMemoire possede(utf8);
    if (len < 0) ERR_clear_error();
    const QString valeur = len >= 0
                               ? Citer(QString::fromUtf8(reinterpret_cast<const char *>(utf8), len))
                               : ValeurHexa(X509_NAME_ENTRY_get_data(e));
    const int type = typeTexte & 0xFF;
    if (type == CERT_SIMPLE_NAME_STR) {
      items << valeur;
      continue;
    }
    QString cle;
    if (type == CERT_X500_NAME_STR) {
      const int nid = OBJ_obj2nid(o);
      for (const TCleNom &k : GClesNoms)
        if (k.nid == nid && qstrcmp(k.cle, "ST") != 0) {
          cle = QLatin1String(k.cle);
          break;
        }
    }
    if (cle.isEmpty()) cle = Oid(o);
    items << cle + u'=' + valeur;
  }
  return items.join(QStringLiteral(", "));
}

QString NomVersTexte(const QByteArray &nomEncode, DWORD typeTexte) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(nomEncode.constData());
  const openssl::PtrX509Name nom(d2i_X509_NAME(nullptr, &p, nomEncode.size()));
  if (!nom) {
    ERR_clear_error();
    SetLastError(CRYPT_E_BAD_ENCODE);
    return {};
  }
  return NomVersTexte(nom.get(), typeTexte);
}

QStringList AdressesEmailNom(const QByteArray &nomEncode) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(nomEncode.constData());
  const openssl::PtrX509Name nom(d2i_X509_NAME(nullptr, &p, nomEncode.size()));
  QStringList r;
  if (!nom) {
    ERR_clear_error();
    return r;
  }
  for (int i = X509_NAME_get_index_by_NID(nom.get(), NID_pkcs9_emailAddress, -1); i >= 0;
       i = X509_NAME_get_index_by_NID(nom.get(), NID_pkcs9_emailAddress, i)) {
    unsigned char *utf8 = nullptr;
    const int len =
        ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nom.get(), i)));
    const openssl::PtrMemoire possede(utf8);
    if (len < 0) {
      ERR_clear_error();
      continue;
    }
    r << QString::fromUtf8(reinterpret_cast<const char *>(utf8), len);
  }
  return r;
}

QByteArray NomEncode(const X509_NAME *nom) {
  unsigned char *p = nullptr;
  const int n = i2d_X509_NAME(nom, &p);
  if (n <= 0) {
    ERR_clear_error();
    return {};
  }
  const openssl::PtrMemoire possede(p);
  return QByteArray(reinterpret_cast<const char *>(p), n);
}

namespace {
// Adds one attribute in the string type its attribute asks for (PrintableString for C,
// IA5String for E and DC, UTF8String for most), but without the size limits of OpenSSL's
// table: issuers write empty values and three-letter countries, and the name of such an issuer
// must still encode, as it was, rather than fail. A value the asked type cannot hold is written
// as UTF8String.
bool AjouterAttribut(X509_NAME *nom, const ASN1_OBJECT *objet, const QString &valeur) {
  const QByteArray v = valeur.toUtf8();
  const auto *octets = reinterpret_cast<const unsigned char *>(v.constData());
  const int nid = OBJ_obj2nid(objet);
  unsigned long masque = DIRSTRING_TYPE & ASN1_STRING_get_default_mask();
  if (const ASN1_STRING_TABLE *t = nid != NID_undef ? ASN1_STRING_TABLE_get(nid) : nullptr) {
    masque = t->mask;
    if (!(t->flags & STABLE_NO_MASK)) masque &= ASN1_STRING_get_default_mask();
  }
  ASN1_STRING *brute = nullptr;
  if (masque == 0 || ASN1_mbstring_ncopy(&brute, octets, static_cast<int>(v.size()), MBSTRING_UTF8,
                                         masque, 0, 0) < 0) {
    ERR_clear_error();
    if (ASN1_mbstring_ncopy(&brute, octets, static_cast<int>(v.size()), MBSTRING_UTF8,
                            B_ASN1_UTF8STRING, 0, 0) < 0) {
      ERR_clear_error();
      return false;
    }
  }
  const std::unique_ptr<ASN1_STRING, openssl::TLiberateur<ASN1_STRING_free>> chaine(brute);
  const bool ok = X509_NAME_add_entry_by_OBJ(nom, objet, ASN1_STRING_type(chaine.get()),
                                             ASN1_STRING_get0_data(chaine.get()),
                                             ASN1_STRING_length(chaine.get()), -1, 0) == 1;
  if (!ok) ERR_clear_error();
  return ok;
}

// Adds a value written "#" and hexadecimal, in the type its encoding gives; false when the text
// is no such encoding (it is then taken as the text it is).
bool AjouterValeurHexa(X509_NAME *nom, const ASN1_OBJECT *objet, const QString &valeur) {
  if (!valeur.startsWith(u'#') || valeur.size() < 5 || valeur.size() % 2 == 0) return false;
  for (qsizetype i = 1; i < valeur.size(); ++i)
    if (!isxdigit(valeur[i].unicode() < 128 ? static_cast<int>(valeur[i].unicode()) : 0))
      return false;
  const QByteArray der = QByteArray::fromHex(valeur.mid(1).toLatin1());
  const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
  const std::unique_ptr<ASN1_STRING, openssl::TLiberateur<ASN1_STRING_free>> chaine(
      d2i_ASN1_PRINTABLE(nullptr, &p, der.size()));
  const bool entier =
      chaine && p == reinterpret_cast<const unsigned char *>(der.constData()) + der.size();
  const bool ok =
      entier && X509_NAME_add_entry_by_OBJ(nom, objet, ASN1_STRING_type(chaine.get()),
                                           ASN1_STRING_get0_data(chaine.get()),
                                           ASN1_STRING_length(chaine.get()), -1, 0) == 1;
  ERR_clear_error();
  return ok;
}

// The attribute a key of a name text stands for: one of the keys above, or a dotted object
// identifier.
openssl::PtrAsn1Object ObjetAttribut(const QString &cle) {
  for (const TCleNom &k : GClesNoms)
    if (cle == QLatin1String(k.cle)) return openssl::PtrAsn1Object(OBJ_nid2obj(k.nid));
  openssl::PtrAsn1Object o(OBJ_txt2obj(cle.toLatin1().constData(), 1));
  if (!o) ERR_clear_error();
  return o;
}
}  // namespace

QByteArray TexteVersNom(const QString &texte) {
  const openssl::PtrX509Name nom(X509_NAME_new());
  int i = 0;
  const int n = static_cast<int>(texte.size());
  bool ok = nom != nullptr;
  while (ok && i < n) {
    while (i < n && texte[i].isSpace()) ++i;
    if (i >= n) break;
    const int eq = static_cast<int>(texte.indexOf(u'=', i));
    if (eq < 0) {
      ok = false;
      break;
    }
    const QString cle = texte.mid(i, eq - i).trimmed().toUpper();
    i = eq + 1;
    while (i < n && texte[i] == u' ') ++i;
    QString valeur;
    bool cite = false;
    if (i < n && texte[i] == u'"') {
      cite = true;
      ++i;
      for (;;) {
        if (i >= n) {
          ok = false;
          break;
        }
        if (texte[i] == u'"') {
          if (i + 1 < n && texte[i + 1] == u'"') {
            valeur += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        valeur += texte[i++];
      }
      while (ok && i < n && texte[i] == u' ') ++i;
      if (ok && i < n && texte[i] != u',' && texte[i] != u';') ok = false;
    } else {
      const int fin = [&] {
        int j = i;
        while (j < n && texte[j] != u',' && texte[j] != u';') ++j;
        return j;
      }();
      valeur = texte.mid(i, fin - i).trimmed();
      i = fin;
    }
    if (!ok) break;
    if (i < n) ++i;  // separator
    const openssl::PtrAsn1Object objet = ObjetAttribut(cle);
    ok = objet && ((!cite && AjouterValeurHexa(nom.get(), objet.get(), valeur)) ||
                   AjouterAttribut(nom.get(), objet.get(), valeur));
  }
  QByteArray r;
  if (ok) r = NomEncode(nom.get());
  ERR_clear_error();
  if (r.isEmpty()) SetLastError(CRYPT_E_INVALID_X500_STRING);
  return r;
}

bool NomsEgaux(const QByteArray &a, const QByteArray &b) {
  // An empty array is no name (a failed conversion), and equals nothing.
  if (a.isEmpty() || b.isEmpty()) return false;
  if (a == b) return true;
  const unsigned char *pa = reinterpret_cast<const unsigned char *>(a.constData());
  const unsigned char *pb = reinterpret_cast<const unsigned char *>(b.constData());
  const openssl::PtrX509Name na(d2i_X509_NAME(nullptr, &pa, a.size()));
  const openssl::PtrX509Name nb(d2i_X509_NAME(nullptr, &pb, b.size()));
  const bool r = na && nb && X509_NAME_cmp(na.get(), nb.get()) == 0;
  ERR_clear_error();
  return r;
}

}  // namespace certstore
