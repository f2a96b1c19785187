/*
 * Parses PEM text once into an OpenSSL certificate store that exchanges share.
 */
#include "portal/root_store.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>

namespace ombrel::portal {

std::shared_ptr<const RootStore> RootStore::from_pem(std::string_view pem) {
  X509_STORE* store = X509_STORE_new();
  int count = 0;
  // Text longer than an int can hold adds no certificate, so `count` stays 0.
  if (store != nullptr && pem.size() <= static_cast<std::size_t>(INT_MAX)) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    while (bio) {
      X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
      if (cert == nullptr) break;
      // The store takes its own reference, so the read copy is freed either way; a certificate the
      // store refuses is not counted.
      if (X509_STORE_add_cert(store, cert) == 1) ++count;
      X509_free(cert);
    }
  }
  ERR_clear_error();  // the end of the text reads as an error; leave none behind
  return std::shared_ptr<const RootStore>(new RootStore(store, count));
}

RootStore::~RootStore() { X509_STORE_free(store_); }

}  // namespace ombrel::portal
