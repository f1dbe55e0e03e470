// OpenSSL loaded at its first use (base/BibliothequeDifferee.h) rather than with the program: libcrypto and
// libssl cost the console's start a fifth of the loader's symbol look-ups and 1.7 MB of memory for work
// that begins with the first certificate, cipher, hash or TLS connection. Every call of ours goes through
// ApiCrypto() or ApiSsl(); OpenSSL's macros and inline functions that call the library themselves (the
// typed stacks, OPENSSL_free, ERR_raise, the *_ctrl shorthands) have their forms below.
#pragma once

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "base/BibliothequeDifferee.h"

// clang-format off
#define ORVIK_FONCTIONS_LIBCRYPTO(X) X(ASN1_OBJECT_free) X(ASN1_STRING_get0_data) X(ASN1_STRING_length) \
  X(ASN1_STRING_to_UTF8) X(ASN1_TIME_to_tm) X(BIO_ctrl) X(BIO_free) X(BIO_new) X(BIO_new_file) \
  X(BIO_new_mem_buf) X(BIO_read) X(BIO_s_mem) X(BIO_write) X(BN_bin2bn) X(BN_free) X(BN_to_ASN1_INTEGER) \
  X(CRYPTO_free) X(CRYPTO_get_ex_new_index) X(CRYPTO_memcmp) X(CRYPTO_memdup) X(ERR_clear_error) \
  X(ERR_error_string_n) X(ERR_get_error) X(ERR_new) X(ERR_peek_error) X(ERR_reason_error_string) \
  X(ERR_set_debug) X(ERR_set_error) X(EVP_CIPHER_CTX_copy) X(EVP_CIPHER_CTX_free) X(EVP_CIPHER_CTX_new) \
  X(EVP_CIPHER_CTX_set_padding) X(EVP_CIPHER_fetch) X(EVP_CIPHER_free) X(EVP_CIPHER_get_block_size) \
  X(EVP_CIPHER_get_key_length) X(EVP_DecryptFinal_ex) X(EVP_DecryptInit_ex) X(EVP_DecryptUpdate) X(EVP_Digest) \
  X(EVP_DigestFinal_ex) X(EVP_DigestInit_ex) X(EVP_DigestSign) X(EVP_DigestSignInit) X(EVP_DigestUpdate) \
  X(EVP_DigestVerify) X(EVP_DigestVerifyInit) X(EVP_EncodeBlock) X(EVP_EncryptFinal_ex) X(EVP_EncryptInit_ex) \
  X(EVP_EncryptUpdate) X(EVP_MD_CTX_free) X(EVP_MD_CTX_new) X(EVP_MD_fetch) X(EVP_MD_free) X(EVP_MD_get_size) \
  X(EVP_PKEY_CTX_free) X(EVP_PKEY_CTX_new_from_pkey) X(EVP_PKEY_CTX_set0_rsa_oaep_label) \
  X(EVP_PKEY_CTX_set_rsa_mgf1_md) X(EVP_PKEY_CTX_set_rsa_oaep_md) X(EVP_PKEY_CTX_set_rsa_padding) \
  X(EVP_PKEY_Q_keygen) X(EVP_PKEY_decrypt) X(EVP_PKEY_decrypt_init) X(EVP_PKEY_encrypt) \
  X(EVP_PKEY_encrypt_init) X(EVP_PKEY_free) X(EVP_PKEY_get_base_id) X(EVP_PKEY_get_size) X(EVP_PKEY_up_ref) \
  X(EVP_sha1) X(EVP_sha256) X(OBJ_nid2sn) X(OBJ_obj2nid) X(OBJ_obj2txt) X(OBJ_txt2obj) \
  X(OPENSSL_sk_free) X(OPENSSL_sk_new_null) X(OPENSSL_sk_num) X(OPENSSL_sk_pop_free) X(OPENSSL_sk_push) \
  X(OPENSSL_sk_value) X(OSSL_LIB_CTX_free) X(OSSL_LIB_CTX_new) X(PEM_read_bio_PrivateKey) \
  X(PEM_read_bio_X509_AUX) X(PEM_write_bio_PrivateKey) X(PEM_write_bio_X509_AUX) X(PKCS12_create) \
  X(PKCS12_free) X(PKCS12_parse) X(RAND_bytes) X(X509V3_EXT_conf_nid) X(X509V3_set_ctx) X(X509_EXTENSION_free) \
  X(X509_NAME_ENTRY_get_data) X(X509_NAME_ENTRY_get_object) X(X509_NAME_add_entry_by_OBJ) \
  X(X509_NAME_add_entry_by_txt) X(X509_NAME_cmp) X(X509_NAME_entry_count) X(X509_NAME_free) \
  X(X509_NAME_get_entry) X(X509_NAME_new) X(X509_NAME_oneline) X(X509_STORE_CTX_free) \
  X(X509_STORE_CTX_get0_chain) X(X509_STORE_CTX_get_error) X(X509_STORE_CTX_init) X(X509_STORE_CTX_new) \
  X(X509_STORE_free) X(X509_STORE_new) X(X509_STORE_set_default_paths) X(X509_VERIFY_PARAM_set1_ip_asc) \
  X(X509_add_ext) X(X509_alias_get0) X(X509_alias_set1) X(X509_check_private_key) X(X509_digest) X(X509_dup) \
  X(X509_free) X(X509_get0_notAfter) X(X509_get0_notBefore) X(X509_get0_pubkey) X(X509_get0_serialNumber) \
  X(X509_get_default_cert_file) X(X509_get_default_cert_file_env) X(X509_get_ext_by_NID) X(X509_get_ext_d2i) \
  X(X509_get_issuer_name) X(X509_get_key_usage) X(X509_get_serialNumber) X(X509_get_subject_name) \
  X(X509_getm_notAfter) X(X509_getm_notBefore) X(X509_gmtime_adj) X(X509_new) X(X509_self_signed) \
  X(X509_set_issuer_name) X(X509_set_pubkey) X(X509_set_version) X(X509_sign) X(X509_up_ref) \
  X(X509_verify_cert) X(X509_verify_cert_error_string) X(d2i_PKCS12) X(d2i_PKCS12_bio) X(d2i_X509) \
  X(d2i_X509_bio) X(i2d_PKCS12) X(i2d_X509)
#define ORVIK_FONCTIONS_LIBSSL(X) X(SSL_CIPHER_get_protocol_id) X(SSL_CIPHER_standard_name) X(SSL_CTX_ctrl) \
  X(SSL_CTX_free) X(SSL_CTX_new) X(SSL_CTX_set_client_cert_cb) X(SSL_CTX_set_default_verify_paths) \
  X(SSL_CTX_set_security_level) X(SSL_CTX_set_verify) X(SSL_CTX_use_PrivateKey) X(SSL_CTX_use_certificate) \
  X(SSL_ctrl) X(SSL_do_handshake) X(SSL_free) X(SSL_get0_param) X(SSL_get0_peer_certificate) \
  X(SSL_get_client_CA_list) X(SSL_get_current_cipher) X(SSL_get_error) X(SSL_get_ex_data) \
  X(SSL_get_verify_result) X(SSL_new) X(SSL_read_ex) X(SSL_set1_host) X(SSL_set_accept_state) X(SSL_set_bio) \
  X(SSL_set_connect_state) X(SSL_set_ex_data) X(SSL_shutdown) X(SSL_version) X(SSL_write_ex) \
  X(TLS_client_method) X(TLS_server_method)
// clang-format on

ORVIK_STRUCTURE_DIFFEREE(TApiCrypto, ORVIK_FONCTIONS_LIBCRYPTO)
ORVIK_STRUCTURE_DIFFEREE(TApiSsl, ORVIK_FONCTIONS_LIBSSL)

// The library loaded, its table filled; raises Exception with the loader's words when it cannot be.
const TApiCrypto& ApiCrypto();
const TApiSsl& ApiSsl();

// A typed stack of OpenSSL's (STACK_OF(X509) …) through the table: its size, its element i, a new one, an
// element pushed, the stack freed with or without its elements.
template <class TPile>
int TaillePileOpenSsl(const TPile* APile) {
  return ApiCrypto().OPENSSL_sk_num(reinterpret_cast<const OPENSSL_STACK*>(APile));
}
template <class TElement, class TPile>
TElement* ElementPileOpenSsl(const TPile* APile, int AIndice) {
  return static_cast<TElement*>(ApiCrypto().OPENSSL_sk_value(reinterpret_cast<const OPENSSL_STACK*>(APile), AIndice));
}
template <class TPile>
TPile* NouvellePileOpenSsl() {
  return reinterpret_cast<TPile*>(ApiCrypto().OPENSSL_sk_new_null());
}
template <class TPile, class TElement>
int EmpilerOpenSsl(TPile* APile, TElement* AElement) {
  return ApiCrypto().OPENSSL_sk_push(reinterpret_cast<OPENSSL_STACK*>(APile), AElement);
}
template <class TPile>
void LibererPileOpenSsl(TPile* APile) {
  ApiCrypto().OPENSSL_sk_free(reinterpret_cast<OPENSSL_STACK*>(APile));
}
template <class TPile, class TElement>
void LibererPileEtElementsOpenSsl(TPile* APile, void (*ALiberer)(TElement*)) {
  ApiCrypto().OPENSSL_sk_pop_free(reinterpret_cast<OPENSSL_STACK*>(APile),
                                  reinterpret_cast<OPENSSL_sk_freefunc>(reinterpret_cast<void (*)(void)>(ALiberer)));
}

// OPENSSL_free: memory OpenSSL allocated.
inline void LibererOpenSsl(void* AMemoire) { ApiCrypto().CRYPTO_free(AMemoire, OPENSSL_FILE, OPENSSL_LINE); }

// ERR_raise: an error of OpenSSL's own codes put on the thread's queue.
inline void LeverErreurOpenSsl(int ABibliotheque, int ARaison) {
  const TApiCrypto& c = ApiCrypto();
  c.ERR_new();
  c.ERR_set_debug(OPENSSL_FILE, OPENSSL_LINE, OPENSSL_FUNC);
  c.ERR_set_error(ABibliotheque, ARaison, nullptr);
}
