// X.500 names: encoded names to text and back, and their comparison.
#include "platform/certstore/CertStore.h"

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
    const QString valeur =
        len >= 0 ? QString::fromUtf8(reinterpret_cast<char *>(utf8), len) : QString();
    OPENSSL_free(utf8);
    const int type = typeTexte & 0xFF;
    if (type == CERT_SIMPLE_NAME_STR) {
      items << Citer(valeur);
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
    items << cle + u'=' + Citer(valeur);
  }
  return items.join(QStringLiteral(", "));
}

QString NomVersTexte(const QByteArray &nomEncode, DWORD typeTexte) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(nomEncode.constData());
  X509_NAME *nom = d2i_X509_NAME(nullptr, &p, nomEncode.size());
  if (!nom) {
    ERR_clear_error();
    SetLastError(CRYPT_E_BAD_ENCODE);
    return {};
  }
  const QString r = NomVersTexte(nom, typeTexte);
  X509_NAME_free(nom);
  return r;
}

QByteArray NomEncode(const X509_NAME *nom) {
  unsigned char *p = nullptr;
  const int n = i2d_X509_NAME(nom, &p);
  if (n <= 0) return {};
  QByteArray r(reinterpret_cast<char *>(p), n);
  OPENSSL_free(p);
  return r;
}

QByteArray TexteVersNom(const QString &texte) {
  X509_NAME *nom = X509_NAME_new();
  int i = 0;
  const int n = texte.size();
  bool ok = true;
  while (ok && i < n) {
    while (i < n && texte[i].isSpace()) ++i;
    if (i >= n) break;
    const int eq = texte.indexOf(u'=', i);
    if (eq < 0) {
      ok = false;
      break;
    }
    const QString cle = texte.mid(i, eq - i).trimmed().toUpper();
    i = eq + 1;
    while (i < n && texte[i] == u' ') ++i;
    QString valeur;
    if (i < n && texte[i] == u'"') {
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
    int nid = NID_undef;
    for (const TCleNom &k : GClesNoms)
      if (cle == QLatin1String(k.cle)) nid = k.nid;
    if (nid == NID_undef) {
      ASN1_OBJECT *o = OBJ_txt2obj(cle.toLatin1().constData(), 1);
      if (!o) {
        ok = false;
        break;
      }
      nid = OBJ_obj2nid(o);
      if (nid == NID_undef) {
        const QByteArray v = valeur.toUtf8();
        ok = X509_NAME_add_entry_by_OBJ(nom, o, MBSTRING_UTF8,
                                        reinterpret_cast<const unsigned char *>(v.constData()),
                                        v.size(), -1, 0) == 1;
        ASN1_OBJECT_free(o);
        continue;
      }
      ASN1_OBJECT_free(o);
    }
    const QByteArray v = valeur.toUtf8();
    ok = X509_NAME_add_entry_by_NID(nom, nid, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char *>(v.constData()),
                                    v.size(), -1, 0) == 1;
  }
  QByteArray r;
  if (ok) r = NomEncode(nom);
  X509_NAME_free(nom);
  ERR_clear_error();
  if (r.isEmpty()) SetLastError(CRYPT_E_INVALID_X500_STRING);
  return r;
}

bool NomsEgaux(const QByteArray &a, const QByteArray &b) {
  if (a == b) return true;
  const unsigned char *pa = reinterpret_cast<const unsigned char *>(a.constData());
  const unsigned char *pb = reinterpret_cast<const unsigned char *>(b.constData());
  X509_NAME *na = d2i_X509_NAME(nullptr, &pa, a.size());
  X509_NAME *nb = d2i_X509_NAME(nullptr, &pb, b.size());
  const bool r = na && nb && X509_NAME_cmp(na, nb) == 0;
  X509_NAME_free(na);
  X509_NAME_free(nb);
  ERR_clear_error();
  return r;
}

}  // namespace certstore
