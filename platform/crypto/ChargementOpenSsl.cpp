// libcrypto and libssl loaded at their first call instead of with the program (see
// platform/base/ChargementDiffere.h): together 1.7 MB mapped and relocated at every start, though
// a program's first window uses neither. The functions the platform layer calls, under their own
// names; libssl's load libssl.so.3, which brings libcrypto with it.
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstring>

#include "platform/base/ChargementDiffere.h"

// X: loads the library at its first call; L: releases, never loads.
// clang-format off
#define VELMO_FONCTIONS_LIBCRYPTO(X, L) \
  L(ASN1_OBJECT_free, 1) \
  X(ASN1_STRING_TABLE_get, 1) \
  L(ASN1_STRING_free, 1) \
  X(ASN1_STRING_get0_data, 1) \
  X(ASN1_STRING_get_default_mask, 0) \
  X(ASN1_STRING_length, 1) \
  X(ASN1_STRING_to_UTF8, 2) \
  X(ASN1_STRING_type, 1) \
  X(ASN1_TIME_to_tm, 2) \
  X(ASN1_mbstring_ncopy, 7) \
  X(BIO_clear_flags, 2) \
  X(BIO_ctrl, 4) \
  L(BIO_free_all, 1) \
  X(BIO_get_data, 1) \
  X(BIO_get_new_index, 0) \
  L(BIO_meth_free, 1) \
  X(BIO_meth_new, 2) \
  X(BIO_meth_set_create, 2) \
  X(BIO_meth_set_ctrl, 2) \
  X(BIO_meth_set_destroy, 2) \
  X(BIO_meth_set_read, 2) \
  X(BIO_meth_set_write, 2) \
  X(BIO_new, 1) \
  X(BIO_new_file, 2) \
  X(BIO_new_mem_buf, 2) \
  X(BIO_s_mem, 0) \
  X(BIO_set_data, 2) \
  X(BIO_set_flags, 2) \
  X(BIO_set_init, 2) \
  X(BIO_write, 3) \
  L(CRYPTO_free, 3) \
  X(CRYPTO_get_ex_new_index, 6) \
  X(CRYPTO_memdup, 4) \
  L(ERR_clear_error, 0) \
  X(ERR_peek_error, 0) \
  X(ERR_peek_last_error, 0) \
  L(EVP_CIPHER_CTX_free, 1) \
  X(EVP_CIPHER_CTX_new, 0) \
  X(EVP_CIPHER_CTX_set_padding, 2) \
  X(EVP_CIPHER_get_block_size, 1) \
  X(EVP_CipherFinal_ex, 3) \
  X(EVP_CipherInit_ex, 6) \
  X(EVP_CipherUpdate, 5) \
  X(EVP_Digest, 6) \
  X(EVP_DigestFinal_ex, 3) \
  X(EVP_DigestInit_ex, 3) \
  X(EVP_DigestUpdate, 3) \
  L(EVP_MD_CTX_free, 1) \
  X(EVP_MD_CTX_get0_md, 1) \
  X(EVP_MD_CTX_new, 0) \
  X(EVP_MD_get_size, 1) \
  X(EVP_PKEY2PKCS8, 1) \
  L(EVP_PKEY_CTX_free, 1) \
  X(EVP_PKEY_CTX_get0_pkey, 1) \
  X(EVP_PKEY_CTX_new, 2) \
  X(EVP_PKEY_CTX_set0_rsa_oaep_label, 3) \
  X(EVP_PKEY_CTX_set_rsa_oaep_md, 2) \
  X(EVP_PKEY_CTX_set_rsa_padding, 2) \
  X(EVP_PKEY_CTX_set_signature_md, 2) \
  X(EVP_PKEY_decrypt, 5) \
  X(EVP_PKEY_decrypt_init, 1) \
  X(EVP_PKEY_encrypt, 5) \
  X(EVP_PKEY_encrypt_init, 1) \
  L(EVP_PKEY_free, 1) \
  X(EVP_PKEY_get_base_id, 1) \
  X(EVP_PKEY_get_size, 1) \
  X(EVP_PKEY_sign, 5) \
  X(EVP_PKEY_sign_init, 1) \
  X(EVP_PKEY_up_ref, 1) \
  X(EVP_PKEY_verify, 5) \
  X(EVP_PKEY_verify_init, 1) \
  X(EVP_aes_128_cbc, 0) \
  X(EVP_aes_128_ecb, 0) \
  X(EVP_aes_192_cbc, 0) \
  X(EVP_aes_192_ecb, 0) \
  X(EVP_aes_256_cbc, 0) \
  X(EVP_aes_256_ecb, 0) \
  X(EVP_des_ede3_cbc, 0) \
  X(EVP_des_ede3_ecb, 0) \
  X(EVP_md5, 0) \
  X(EVP_sha1, 0) \
  X(EVP_sha256, 0) \
  X(EVP_sha384, 0) \
  X(EVP_sha512, 0) \
  L(GENERAL_NAMES_free, 1) \
  X(OBJ_nid2obj, 1) \
  X(OBJ_obj2nid, 1) \
  X(OBJ_obj2txt, 4) \
  X(OBJ_txt2obj, 2) \
  X(OPENSSL_sk_new_null, 0) \
  X(OPENSSL_sk_num, 1) \
  L(OPENSSL_sk_pop_free, 2) \
  X(OPENSSL_sk_push, 2) \
  X(OPENSSL_sk_value, 2) \
  L(OPENSSL_thread_stop, 0) \
  X(OSSL_PROVIDER_load, 2) \
  X(OSSL_PROVIDER_unload, 1) \
  X(PEM_X509_INFO_read_bio, 4) \
  X(PEM_read_bio_PrivateKey, 4) \
  X(PEM_read_bio_X509, 4) \
  X(PEM_write_bio_PKCS8PrivateKey, 7) \
  X(PEM_write_bio_PrivateKey, 7) \
  L(PKCS12_free, 1) \
  X(PKCS12_parse, 5) \
  X(PKCS12_verify_mac, 3) \
  L(PKCS8_PRIV_KEY_INFO_free, 1) \
  X(RAND_bytes, 2) \
  L(X509_CRL_free, 1) \
  X(X509_CRL_up_ref, 1) \
  L(X509_INFO_free, 1) \
  X(X509_NAME_ENTRY_get_data, 1) \
  X(X509_NAME_ENTRY_get_object, 1) \
  X(X509_NAME_add_entry_by_OBJ, 7) \
  X(X509_NAME_cmp, 2) \
  X(X509_NAME_dup, 1) \
  X(X509_NAME_entry_count, 1) \
  L(X509_NAME_free, 1) \
  X(X509_NAME_get_entry, 2) \
  X(X509_NAME_get_index_by_NID, 3) \
  X(X509_NAME_new, 0) \
  L(X509_STORE_CTX_free, 1) \
  X(X509_STORE_CTX_get0_chain, 1) \
  X(X509_STORE_CTX_get_error, 1) \
  X(X509_STORE_CTX_get_ex_data, 2) \
  X(X509_STORE_CTX_init, 4) \
  X(X509_STORE_CTX_new, 0) \
  X(X509_STORE_CTX_set_purpose, 2) \
  X(X509_STORE_add_cert, 2) \
  X(X509_STORE_add_crl, 2) \
  L(X509_STORE_free, 1) \
  X(X509_STORE_get0_param, 1) \
  X(X509_STORE_load_path, 2) \
  X(X509_STORE_new, 0) \
  X(X509_STORE_up_ref, 1) \
  X(X509_VERIFY_PARAM_get_depth, 1) \
  X(X509_VERIFY_PARAM_get_flags, 1) \
  X(X509_VERIFY_PARAM_set1, 2) \
  X(X509_VERIFY_PARAM_set1_ip_asc, 2) \
  X(X509_alias_get0, 2) \
  X(X509_check_issued, 2) \
  X(X509_digest, 4) \
  L(X509_free, 1) \
  X(X509_get0_notAfter, 1) \
  X(X509_get0_notBefore, 1) \
  X(X509_get0_pubkey, 1) \
  X(X509_get0_serialNumber, 1) \
  X(X509_get_ext_d2i, 4) \
  X(X509_get_extension_flags, 1) \
  X(X509_get_issuer_name, 1) \
  X(X509_get_key_usage, 1) \
  X(X509_get_subject_name, 1) \
  X(X509_up_ref, 1) \
  X(X509_verify_cert, 1) \
  X(d2i_ASN1_PRINTABLE, 3) \
  X(d2i_PKCS12, 3) \
  X(d2i_X509, 3) \
  X(d2i_X509_NAME, 3) \
  X(i2d_ASN1_INTEGER, 2) \
  X(i2d_ASN1_PRINTABLE, 2) \
  X(i2d_PKCS8_PRIV_KEY_INFO, 2) \
  X(i2d_X509, 2) \
  X(i2d_X509_NAME, 2)

// Each entry pairs a function with its number of parameters, which has to match the OpenSSL
// prototype: SSL_read_ex takes four, TLS_client_method none. Settings that the OpenSSL headers
// offer as macros need no entry of their own, because they reach the library through SSL_CTX_ctrl
// or SSL_ctrl; SSL_set_tlsext_host_name, for one, becomes a call to SSL_ctrl. SSL_shutdown stands
// under X since it takes part in the protocol and returns a result, while SSL_free and
// SSL_CTX_free return nothing.
#define VELMO_FONCTIONS_LIBSSL(X, L) \
  X(SSL_CIPHER_get_cipher_nid, 1) \
  X(SSL_CIPHER_get_handshake_digest, 1) \
  X(SSL_CIPHER_get_protocol_id, 1) \
  X(SSL_CIPHER_is_aead, 1) \
  X(SSL_CIPHER_standard_name, 1) \
  X(SSL_CTX_check_private_key, 1) \
  X(SSL_CTX_ctrl, 4) \
  L(SSL_CTX_free, 1) \
  X(SSL_CTX_get_cert_store, 1) \
  X(SSL_CTX_get_ex_data, 2) \
  X(SSL_CTX_get_verify_mode, 1) \
  X(SSL_CTX_new, 1) \
  X(SSL_CTX_set1_cert_store, 2) \
  X(SSL_CTX_set_cert_store, 2) \
  X(SSL_CTX_set_cipher_list, 2) \
  X(SSL_CTX_set_client_CA_list, 2) \
  X(SSL_CTX_set_client_cert_cb, 2) \
  X(SSL_CTX_set_ex_data, 3) \
  X(SSL_CTX_set_info_callback, 2) \
  X(SSL_CTX_set_num_tickets, 2) \
  X(SSL_CTX_set_security_level, 2) \
  X(SSL_CTX_set_verify, 3) \
  X(SSL_CTX_use_PrivateKey, 2) \
  X(SSL_CTX_use_certificate, 2) \
  X(SSL_ctrl, 4) \
  X(SSL_do_handshake, 1) \
  L(SSL_free, 1) \
  X(SSL_get0_param, 1) \
  X(SSL_get1_peer_certificate, 1) \
  X(SSL_get_SSL_CTX, 1) \
  X(SSL_get_client_CA_list, 1) \
  X(SSL_get_current_cipher, 1) \
  X(SSL_get_error, 2) \
  X(SSL_get_ex_data, 2) \
  X(SSL_get_ex_data_X509_STORE_CTX_idx, 0) \
  X(SSL_get_shutdown, 1) \
  X(SSL_get_verify_result, 1) \
  X(SSL_has_pending, 1) \
  X(SSL_is_init_finished, 1) \
  X(SSL_new, 1) \
  X(SSL_read, 3) \
  X(SSL_read_ex, 4) \
  X(SSL_set1_host, 2) \
  X(SSL_set_accept_state, 1) \
  X(SSL_set_bio, 3) \
  X(SSL_set_connect_state, 1) \
  X(SSL_set_ex_data, 3) \
  X(SSL_set_verify, 3) \
  X(SSL_shutdown, 1) \
  X(SSL_version, 1) \
  X(SSL_write, 3) \
  X(SSL_write_ex, 4) \
  X(TLS_client_method, 0) \
  X(TLS_server_method, 0)
// clang-format on

namespace {

VELMO_CHARGEMENT_BIBLIOTHEQUE(VELMO_FONCTIONS_LIBCRYPTO, Libcrypto, "libcrypto.so.3");
// Certificates, keys and BIOs made through Libcrypto are handed to libssl functions such as
// SSL_CTX_use_certificate and SSL_set_bio, so both must work on the same libcrypto. Keep the two
// names at the same major version: libssl.so.3 itself depends on libcrypto.so.3, and the dynamic
// linker then shares one copy.
VELMO_CHARGEMENT_BIBLIOTHEQUE(VELMO_FONCTIONS_LIBSSL, Libssl, "libssl.so.3");

}  // namespace

// The entry X(EVP_DigestUpdate, 3) becomes VELMO_CHARGEMENT_APPEL(Libcrypto,
// Indice_EVP_DigestUpdate, EVP_DigestUpdate, 3). The list must hold the real function name, not
// one of the alias macros of the OpenSSL headers: pasting keeps its argument unexpanded, while the
// plain argument is expanded. With EVP_MD_size the index would be Indice_EVP_MD_size but the
// function EVP_MD_get_size, and the two would no longer agree.
#define VELMO_APPEL_LIBCRYPTO(nom, n) VELMO_CHARGEMENT_APPEL(Libcrypto, Indice_##nom, nom, n)
// Every entry marked L returns void, so a call that finds the library not loaded has no result to
// invent. A release that returns a value does not fit this form: OSSL_PROVIDER_unload returns an
// int and is therefore listed under X. Check the return type before marking a new entry L.
#define VELMO_LIBERATION_LIBCRYPTO(nom, n) \
  VELMO_CHARGEMENT_LIBERATION(Libcrypto, Indice_##nom, nom, n)
// One expansion defines the whole list, X entries through the first macro and L entries through
// the second. It stands at global scope, after the declaration of Libcrypto that both macros refer
// to, so that the definitions match the functions declared by the OpenSSL headers.
VELMO_FONCTIONS_LIBCRYPTO(VELMO_APPEL_LIBCRYPTO, VELMO_LIBERATION_LIBCRYPTO)

#define VELMO_APPEL_LIBSSL(nom, n) VELMO_CHARGEMENT_APPEL(Libssl, Indice_##nom, nom, n)
#define VELMO_LIBERATION_LIBSSL(nom, n) VELMO_CHARGEMENT_LIBERATION(Libssl, Indice_##nom, nom, n)
VELMO_FONCTIONS_LIBSSL(VELMO_APPEL_LIBSSL, VELMO_LIBERATION_LIBSSL)

// Wiping memory needs no library: a key's buffer is wiped even where libcrypto never came, and
// wiping one does not bring it.
extern "C" __attribute__((visibility("hidden"))) void OPENSSL_cleanse(void *ptr, size_t len) {
  // explicit_bzero is used because the compiler may not drop it, even when the buffer is freed
  // straight afterwards. A null pointer or a zero length does nothing. OPENSSL_cleanse must stay
  // out of the libcrypto list, which would define it a second time; its hidden visibility keeps
  // this definition inside the module, so libcrypto goes on using its own.
  if (ptr && len) ::explicit_bzero(ptr, len);
}
