// The chain engine (user and machine), the trust stores TLS verifies against, and the search of
// a client certificate by the issuers a server accepts.
#include "platform/certstore/CertStore.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/OutilsOpenSsl.h"

namespace certstore {

namespace {
void AjouterMagasin(X509_STORE *st, const QString &nom, bool machine) {
  if (PMagasin m = TMagasinInterne::OuvrirSysteme(nom, machine))
    for (const auto &c : m->Enumerer()) X509_STORE_add_cert(st, c->Certificat());
  ERR_clear_error();  // duplicates are refused quietly
}

DWORD StatutDepuisVerification(int err) {
  switch (err) {
    case X509_V_OK:
      return 0;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return CERT_E_EXPIRED;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_CERT_UNTRUSTED:
      return CERT_E_UNTRUSTEDROOT;
    case X509_V_ERR_INVALID_PURPOSE:
      return CERT_E_WRONG_USAGE;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return TRUST_E_CERT_SIGNATURE;
    case X509_V_ERR_INVALID_CA:
      return TRUST_E_BASIC_CONSTRAINTS;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return CERT_E_CN_NO_MATCH;
    default:
      return CERT_E_CHAINING;
  }
}
}  // namespace

DWORD StatutVerificationX509(int erreurOpenssl) {
  return StatutDepuisVerification(erreurOpenssl);
}

X509_STORE *NouveauMagasinConfiance(bool machine) {
  X509_STORE *st = X509_STORE_new();
  AjouterMagasin(st, QStringLiteral("ROOT"), true);
  if (!machine) AjouterMagasin(st, QStringLiteral("ROOT"), false);
  return st;
}

std::vector<X509 *> Intermediaires(bool machine) {
  std::vector<X509 *> r;
  auto ajouter = [&](bool m) {
    if (PMagasin s = TMagasinInterne::OuvrirSysteme(QStringLiteral("CA"), m))
      for (const auto &c : s->Enumerer()) {
        X509_up_ref(c->Certificat());
        r.push_back(c->Certificat());
      }
  };
  ajouter(true);
  if (!machine) ajouter(false);
  return r;
}

TResultatChaine ConstruireChaine(const PContexteCertificat &contexte, bool machine,
                                 const std::vector<PContexteCertificat> &supplementaires,
                                 const char *usageOid) {
  TResultatChaine r;
  if (!contexte) {
    r.Statut = CRYPT_E_NOT_FOUND;
    return r;
  }
  X509_STORE *st = NouveauMagasinConfiance(machine);
  STACK_OF(X509) *non = sk_X509_new_null();
  for (X509 *x : Intermediaires(machine)) sk_X509_push(non, x);
  for (const auto &c : supplementaires) {
    X509_up_ref(c->Certificat());
    sk_X509_push(non, c->Certificat());
  }
  X509_STORE_CTX *ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, st, contexte->Certificat(), non);
  if (usageOid) {
    if (qstrcmp(usageOid, "1.3.6.1.5.5.7.3.1") == 0)
      X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
    if (qstrcmp(usageOid, "1.3.6.1.5.5.7.3.2") == 0)
      X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_CLIENT);
  }
  const int ok = X509_verify_cert(ctx);
  r.Statut = ok == 1 ? 0 : StatutDepuisVerification(X509_STORE_CTX_get_error(ctx));
  if (ok == 1 && r.Statut == 0) {
    STACK_OF(X509) *chaine = X509_STORE_CTX_get0_chain(ctx);
    r.Elements.push_back(contexte);
    for (int i = 1; chaine && i < sk_X509_num(chaine); ++i)
      r.Elements.push_back(TContexteCertificat::Creer(sk_X509_value(chaine, i), nullptr));
  } else {
    r.Elements.push_back(contexte);
  }
  X509_STORE_CTX_free(ctx);
  sk_X509_pop_free(non, X509_free);
  X509_STORE_free(st);
  ERR_clear_error();
  return r;
}

// ---------------------------------------------------------------------------------------------
// Client certificate by issuer

namespace {
bool PermetUsage(X509 *x, const char *usageOid) {
  if (!usageOid) return true;
  auto *eku =
      static_cast<EXTENDED_KEY_USAGE *>(X509_get_ext_d2i(x, NID_ext_key_usage, nullptr, nullptr));
  if (!eku) return true;  // no extension: every usage
  bool ok = false;
  for (int i = 0; i < sk_ASN1_OBJECT_num(eku); ++i)
    if (Oid(sk_ASN1_OBJECT_value(eku, i)) == QLatin1String(usageOid)) ok = true;
  sk_ASN1_OBJECT_pop_free(eku, ASN1_OBJECT_free);
  return ok;
}
}  // namespace

PContexteCertificat ChercherChaineParEmetteurs(const TMagasinInterne &magasin,
                                               const QList<QByteArray> &emetteurs,
                                               const char *usageOid) {
  std::vector<PContexteCertificat> autorites;
  for (bool machine : {false, true})
    for (const QString &nom : {QStringLiteral("CA"), QStringLiteral("ROOT")})
      if (PMagasin m = TMagasinInterne::OuvrirSysteme(nom, machine))
        for (const auto &c : m->Enumerer()) autorites.push_back(c);
  auto accepte = [&](const X509_NAME *nom) {
    const QByteArray n = NomEncode(nom);
    for (const QByteArray &e : emetteurs)
      if (NomsEgaux(n, e)) return true;
    return false;
  };
  for (const auto &c : magasin.Enumerer()) {
    if (!PermetUsage(c->Certificat(), usageOid) || !c->ClePrivee()) continue;
    X509 *courant = c->Certificat();
    for (int profondeur = 0; courant && profondeur < 8; ++profondeur) {
      if (accepte(X509_get_issuer_name(courant))) return c;
      if (X509_check_issued(courant, courant) == X509_V_OK) break;  // a root: the chain ends
      X509 *suivant = nullptr;
      for (const auto &a : autorites)
        if (X509_check_issued(a->Certificat(), courant) == X509_V_OK) {
          suivant = a->Certificat();
          break;
        }
      courant = suivant;
    }
  }
  ERR_clear_error();
  SetLastError(CRYPT_E_NOT_FOUND);
  return nullptr;
}

}  // namespace certstore
