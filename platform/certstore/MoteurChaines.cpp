// The chain engine (user and machine), the trust stores TLS verifies against, and the search of
// a client certificate by the issuers a server accepts.
#include "platform/certstore/CertStore.h"

#include <optional>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/OutilsOpenSsl.h"

namespace certstore {

namespace {
// A store that cannot be opened counts as empty and still gives true; false means a certificate
// could not be added for a reason other than being there already.
bool AjouterMagasin(X509_STORE *st, const QString &nom, bool machine) {
  if (PMagasin m = TMagasinInterne::OuvrirSysteme(nom, machine)) {
    for (const auto &c : m->Enumerer()) {
      // A certificate already there (the same root in both stores) is accepted as it is.
      if (X509_STORE_add_cert(st, X509De(*c)) != 1 &&
          ERR_GET_REASON(ERR_peek_last_error()) != X509_R_CERT_ALREADY_IN_HASH_TABLE) {
        ERR_clear_error();
        return false;
      }
      // Also drops the tolerated duplicate error, which would otherwise stay in the thread's
      // OpenSSL queue for a later caller to find.
      ERR_clear_error();
    }
  }
  return true;
}

// Several OpenSSL codes share one Windows status: an issuer not found locally and a self-signed
// end of chain both become CERT_E_UNTRUSTEDROOT. Only X509_V_OK gives 0; a code without its own
// case, such as X509_V_ERR_CERT_REVOKED, becomes CERT_E_CHAINING.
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

// The machine's roots are loaded in both modes, the user's only when `machine` is false. Null
// means that the store could not be built, not that it is empty.
openssl::PtrX509Store NouveauMagasinConfiance(bool machine) {
  openssl::PtrX509Store st(X509_STORE_new());
  if (!st || !AjouterMagasin(st.get(), QStringLiteral("ROOT"), true) ||
      (!machine && !AjouterMagasin(st.get(), QStringLiteral("ROOT"), false)))
    return nullptr;
  return st;
}

// These certificates only help to build a path: they go into the untrusted pile of the
// verification, so none of them becomes a trust anchor by being here.
std::vector<openssl::PtrX509> Intermediaires(bool machine) {
  std::vector<openssl::PtrX509> r;
  auto ajouter = [&](bool m) {
    if (PMagasin s = TMagasinInterne::OuvrirSysteme(QStringLiteral("CA"), m))
      for (const auto &c : s->Enumerer())
        if (openssl::PtrX509 x = openssl::Partager(X509De(*c))) r.push_back(std::move(x));
  };
  ajouter(true);
  if (!machine) ajouter(false);
  return r;
}

namespace {
// The engine's objects for one verification; false when one cannot be made or set up.
bool PreparerVerification(const TContexteCertificat &contexte, bool machine,
                          const std::vector<PContexteCertificat> &supplementaires,
                          const char *usageOid, openssl::PtrX509Store &st,
                          openssl::PtrPileX509 &non, openssl::PtrX509StoreCtx &ctx) {
  st = NouveauMagasinConfiance(machine);
  non.reset(sk_X509_new_null());
  ctx.reset(X509_STORE_CTX_new());
  if (!st || !non || !ctx) return false;
  auto empiler = [&](openssl::PtrX509 x) {
    // Ownership passes to the stack only after a successful push; on failure `x` still holds the
    // certificate and frees it.
    if (!x || sk_X509_push(non.get(), x.get()) <= 0) return false;
    x.release();  // the stack owns it now
    return true;
  };
  for (openssl::PtrX509 &x : Intermediaires(machine))
    if (!empiler(std::move(x))) return false;
  for (const auto &c : supplementaires)
    if (c && !empiler(openssl::Partager(X509De(*c)))) return false;
  if (X509_STORE_CTX_init(ctx.get(), st.get(), X509De(contexte), non.get()) != 1) return false;
  // The purpose is set after X509_STORE_CTX_init, because that call sets up the context's
  // verification parameters afresh.
  if (usageOid) {
    int usage = 0;
    if (qstrcmp(usageOid, "1.3.6.1.5.5.7.3.1") == 0) usage = X509_PURPOSE_SSL_SERVER;
    if (qstrcmp(usageOid, "1.3.6.1.5.5.7.3.2") == 0) usage = X509_PURPOSE_SSL_CLIENT;
    if (usage && X509_STORE_CTX_set_purpose(ctx.get(), usage) != 1) return false;
  }
  return true;
}
}  // namespace

// A null `contexte` gives CRYPT_E_NOT_FOUND and no elements. Otherwise Elements starts with the
// caller's own certificate, and the issuers follow only when verification succeeds.
TResultatChaine ConstruireChaine(const PContexteCertificat &contexte, bool machine,
                                 const std::vector<PContexteCertificat> &supplementaires,
                                 const char *usageOid) {
  TResultatChaine r;
  if (!contexte) {
    r.Statut = CRYPT_E_NOT_FOUND;
    return r;
  }
  r.Elements.push_back(contexte);
  // The declaration order matters: the context keeps plain pointers to the store and the stack, so
  // it is declared last and destroyed first.
  openssl::PtrX509Store st;
  openssl::PtrPileX509 non;
  openssl::PtrX509StoreCtx ctx;
  if (!PreparerVerification(*contexte, machine, supplementaires, usageOid, st, non, ctx)) {
    // An engine that could not be set up has verified nothing: never a success.
    ERR_clear_error();
    r.Statut = E_OUTOFMEMORY;
    return r;
  }
  const int ok = X509_verify_cert(ctx.get());
  r.Statut = ok == 1 ? 0 : StatutDepuisVerification(X509_STORE_CTX_get_error(ctx.get()));
  if (ok == 1 && r.Statut == 0) {
    STACK_OF(X509) *chaine = X509_STORE_CTX_get0_chain(ctx.get());
    // Index 0 is the leaf, already in Elements. For a leaf, one intermediate and a root, the loop
    // adds indexes 1 and 2. The chain is borrowed from `ctx`, which must outlive this loop.
    for (int i = 1; chaine && i < sk_X509_num(chaine); ++i) {
      PContexteCertificat element =
          TContexteCertificat::Creer(Natif(sk_X509_value(chaine, i)), nullptr);
      if (!element) {
        r.Statut = E_OUTOFMEMORY;
        // Back to the leaf alone, so that a failed status never comes with a partly filled chain.
        r.Elements.resize(1);
        break;
      }
      r.Elements.push_back(std::move(element));
    }
  }
  ERR_clear_error();
  return r;
}

// ---------------------------------------------------------------------------------------------
// Client certificate by issuer

namespace {
// A certificate without the extension passes here, whereas CertificatsVoulus in the NSS mirror
// leaves such a certificate out.
bool PermetUsage(const TContexteCertificat &c, const char *usageOid) {
  if (!usageOid) return true;
  const std::optional<QStringList> usages = c.UsagesEtendus();
  return !usages || usages->contains(QLatin1String(usageOid));  // no extension: every usage
}
}  // namespace

// Returns the first certificate of `magasin` that has a private key, permits the usage and has an
// accepted issuer name somewhere up its path. This selects by issuer and verifies no signature;
// ConstruireChaine does the verification. With an empty `emetteurs` nothing matches.
PContexteCertificat ChercherChaineParEmetteurs(const TMagasinInterne &magasin,
                                               const QList<QByteArray> &emetteurs,
                                               const char *usageOid) {
  // Keeps the authorities alive while the walk below uses raw X509 pointers into them. The user's
  // stores come before the machine's, and CA before ROOT, which decides between several possible
  // issuers.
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
    if (!PermetUsage(*c, usageOid) || !c->ClePrivee()) continue;
    X509 *courant = X509De(*c);
    // Looks at no more than eight certificates, the leaf included, so authorities that issued each
    // other cannot make it loop forever.
    for (int profondeur = 0; courant && profondeur < 8; ++profondeur) {
      // Tested before looking for the issuer, so an accepted name matches even if that authority
      // is in no store. If leaf L is issued by A, A by R, and the server lists only R, L fails at
      // depth 0 and matches at depth 1, once A is found.
      if (accepte(X509_get_issuer_name(courant))) return c;
      if (X509_check_issued(courant, courant) == X509_V_OK) break;  // a root: the chain ends
      X509 *suivant = nullptr;
      for (const auto &a : autorites)
        if (X509_check_issued(X509De(*a), courant) == X509_V_OK) {
          suivant = X509De(*a);
          break;
        }
      // Null when no store holds the issuer: the walk ends and the next candidate is tried.
      courant = suivant;
    }
  }
  ERR_clear_error();
  SetLastError(CRYPT_E_NOT_FOUND);
  return nullptr;
}

}  // namespace certstore
