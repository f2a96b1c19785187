#pragma once
// The trusted root authorities, parsed once and shared read-only by every
// exchange: parsing the built-in bundle (some 150 roots) costs more than a
// TLS handshake, so it is not repeated per request.

#include <memory>
#include <string_view>

struct x509_store_st;  // OpenSSL's X509_STORE

namespace ombrel::portal {

class RootStore {
 public:
  // Every certificate of the PEM text; text between certificates is ignored.
  static std::shared_ptr<const RootStore> from_pem(std::string_view pem);
  ~RootStore();
  RootStore(const RootStore&) = delete;
  RootStore& operator=(const RootStore&) = delete;

  x509_store_st* store() const { return store_; }
  int size() const { return count_; }

 private:
  RootStore(x509_store_st* store, int count) : store_(store), count_(count) {}
  x509_store_st* store_;
  int count_;
};

}  // namespace ombrel::portal
