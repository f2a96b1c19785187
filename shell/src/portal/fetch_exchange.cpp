#include "portal/fetch_exchange.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "portal/body_sink.hpp"
#include "portal/ca_bundle.hpp"
#include "portal/http_headers.hpp"
#include "portal/root_store.hpp"

namespace ombrel::portal {
namespace {

constexpr int kMaxRedirects = 4;
constexpr long kConnectTimeoutSeconds = 30;

struct CurlCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextCleanup {
  void operator()(char* text) const { curl_free(text); }
};
using Slist = std::unique_ptr<curl_slist, SlistCleanup>;
using CurlText = std::unique_ptr<char, CurlTextCleanup>;

void append(Slist& list, const std::string& line) {
  if (curl_slist* grown = curl_slist_append(list.get(), line.c_str())) {
    (void)list.release();  // the grown list now owns the old nodes
    list.reset(grown);
  }
}

void init_curl_once() {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
}

// "<address>: <kind>[: <detail>][: <cause>]"
std::string failure(const std::string& url, std::string_view kind, std::string_view detail = {},
                    std::string_view cause = {}) {
  std::string text = url + ": " + std::string(kind);
  if (!detail.empty()) text += ": " + std::string(detail);
  if (!cause.empty()) text += ": " + std::string(cause);
  return text;
}

std::string request_failure(CURLcode code, const char* error_buffer, const std::string& url) {
  const std::string cause = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
  switch (code) {
    case CURLE_URL_MALFORMAT:
      return failure(url, "Bad URL", {}, cause);
    case CURLE_COULDNT_RESOLVE_HOST:
      return failure(url, "Dns Failed", {}, cause);
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:  // only the connection time-out is set
      return failure(url, "Connection Failed", {}, cause);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
      return failure(url, "Connection Failed", "tls connection init failed", cause);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:  // schemes are checked before; this is an HTTP/0.9 answer
      return failure(url, "Bad Status", {}, cause);
    default:
      return failure(url, "Network Error", {}, cause);
  }
}

// The reason a URL cannot be used, if any.
std::optional<std::string> url_problem(const std::string& url) {
  if (url.find('\0') != std::string::npos) return "invalid character in address";
  std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
  const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) return curl_url_strerror(rc);
  return std::nullopt;
}

enum class Next { Answer, Follow, TooMany };

// What becomes of a response of `status` after `followed` redirects.
Next next_step(long status, const std::string& method, bool has_location, int followed) {
  if (status < 300 || status > 398) return Next::Answer;
  if (followed == kMaxRedirects) return Next::TooMany;
  if (!has_location) return Next::Answer;
  switch (status) {
    case 301:
    case 302:
    case 303:
      return Next::Follow;
    case 307:
    case 308:
      return (method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "TRACE") ? Next::Follow
                                                                                                : Next::Answer;
    default:
      return Next::Answer;
  }
}

std::string redirected_method(long status, const std::string& method) {
  if (status >= 301 && status <= 303 && method != "GET" && method != "HEAD") return "GET";
  return method;
}

// When the last byte came in; a server that sends nothing for the idle time
// ends the exchange, one that keeps sending is never cut.
class IdleWatch {
 public:
  using Clock = std::chrono::steady_clock;
  explicit IdleWatch(std::chrono::seconds limit) : limit_(limit), last_(Clock::now()) {}

  void saw_bytes() { last_ = Clock::now(); }
  // Progress counts as bytes too: an upload the server is still taking.
  void saw_progress(curl_off_t received, curl_off_t sent) {
    if (received != received_ || sent != sent_) saw_bytes();
    received_ = received;
    sent_ = sent;
  }
  bool expire() {
    expired_ = expired_ || Clock::now() - last_ >= limit_;
    return expired_;
  }
  bool expired() const { return expired_; }
  std::string text() const { return "no byte received for " + std::to_string(limit_.count()) + " seconds"; }

 private:
  std::chrono::seconds limit_;
  Clock::time_point last_;
  curl_off_t received_ = 0;
  curl_off_t sent_ = 0;
  bool expired_ = false;
};

// One request and its response, as curl hands them over.
struct Attempt {
  Attempt(const std::string& method, int followed, const ExchangeOptions& options)
      : method(method), followed(followed), options(options), idle(options.idle_timeout) {}

  const std::string& method;
  int followed;
  const ExchangeOptions& options;
  IdleWatch idle;
  CURL* handle = nullptr;
  bool expect_status_line = true;
  bool status_seen = false;
  long status = 0;  // as curl read it
  HeadLines head;
  bool too_many_lines = false;
  bool head_done = false;
  Next next = Next::Answer;
  std::optional<BodySink> body;
};

// The final head decides how the body is read: a redirect's body is not read
// at all, a gzip body is decoded and loses its encoding and length lines.
bool on_head_end(Attempt& a) {
  a.head_done = true;
  a.next = next_step(a.status, a.method, first_value(a.head.fields, "location").has_value(), a.followed);
  if (a.next != Next::Answer) return false;
  const auto encoding = first_value(a.head.fields, "content-encoding");
  const bool gzip = encoding && (*encoding == "gzip" || *encoding == "x-gzip");
  if (gzip) {
    std::erase_if(a.head.fields, [](const HeaderField& f) {
      return equals_ignoring_case(f.name, "content-encoding") || equals_ignoring_case(f.name, "content-length");
    });
  }
  a.body.emplace(gzip);
  return true;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& a = *static_cast<Attempt*>(user);
  const std::size_t n = size * count;
  a.idle.saw_bytes();
  const std::string_view line = without_line_end({data, n});

  if (a.expect_status_line) {  // every response, interim ones too, begins anew
    a.expect_status_line = false;
    a.status_seen = true;
    a.head = {};
    a.status = 0;
    curl_easy_getinfo(a.handle, CURLINFO_RESPONSE_CODE, &a.status);
    return n;
  }
  if (a.head_done) return n;  // trailer lines after a chunked body belong to no head
  if (line.empty()) {
    if (a.status >= 100 && a.status < 200) {
      a.expect_status_line = true;
      return n;
    }
    return on_head_end(a) ? n : 0;
  }
  if (!a.head.add(line)) {
    a.too_many_lines = true;
    return 0;
  }
  return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& a = *static_cast<Attempt*>(user);
  const std::size_t n = size * count;
  a.idle.saw_bytes();
  if (!a.body) return 0;
  return a.body->write({data, n}) ? n : 0;
}

int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto& a = *static_cast<Attempt*>(user);
  a.idle.saw_progress(received, sent);
  return a.idle.expire() ? 1 : 0;
}

// Every TLS record that comes in, also one that completes no header line yet.
void on_tls_message(int write_p, int, int, const void*, std::size_t, SSL*, void* user) {
  if (write_p == 0) static_cast<Attempt*>(user)->idle.saw_bytes();
}

// Hands the shared, already parsed roots to the TLS context of one handle.
CURLcode install_roots(CURL*, void* ssl_ctx, void* user) {
  auto* ctx = static_cast<SSL_CTX*>(ssl_ctx);
  const auto& a = *static_cast<Attempt*>(user);
  SSL_CTX_set1_cert_store(ctx, a.options.roots->store());
  SSL_CTX_set_msg_callback(ctx, on_tls_message);
  SSL_CTX_set_msg_callback_arg(ctx, user);
  return CURLE_OK;
}

// Trust exactly the given roots: never a file or folder of the system.
void trust(CURL* h, Attempt& attempt, curl_blob& blob) {
  const ExchangeOptions& options = attempt.options;
  curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  if (options.roots && curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, install_roots) == CURLE_OK) {
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &attempt);
    return;
  }
  // A TLS backend without context access parses the PEM text itself.
  blob = {const_cast<char*>(options.ca_bundle.data()), options.ca_bundle.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
}

std::string default_user_agent() {
  return std::string("curl/") + curl_version_info(CURLVERSION_NOW)->version;
}

// Sends one request and reads its response into `attempt`; the curl result.
CURLcode perform(Attempt& attempt, const std::string& url, const std::string* body, const HeaderFields& fields,
                 char* error_buffer) {
  std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
  if (!handle) return CURLE_OUT_OF_MEMORY;
  CURL* h = handle.get();
  attempt.handle = h;
  const ExchangeOptions& options = attempt.options;

  Slist headers;
  const auto add = [&headers](const std::string& line) { append(headers, line); };
  for (const auto& field : fields) {
    // "Name;" sends an empty value; "Name:" alone would remove the header.
    const bool blank = field.value.find_first_not_of(" \t") == std::string::npos;
    add(blank ? field.name + ";" : field.name + ": " + field.value);
  }
  if (!has_field(fields, "accept-encoding") && !has_field(fields, "range")) add("accept-encoding: gzip");
  // Headers libcurl would add on its own beyond Host, User-Agent, Accept and
  // Content-Length are switched off.
  if (!has_field(fields, "expect")) add("Expect:");
  if (body != nullptr && !has_field(fields, "content-type")) add("Content-Type:");

  Slist connect_to;
  for (const auto& entry : options.connect_to) append(connect_to, entry);

  curl_blob roots{};
  const std::string user_agent = default_user_agent();

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  trust(h, attempt, roots);
  curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (connect_to) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get());
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &attempt);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &attempt);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &attempt);

  const std::string& method = attempt.method;
  if (method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (body != nullptr) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  return curl_easy_perform(h);
}

struct Redirect {
  std::string url;
  std::optional<std::string> error;
};

bool is_web_scheme(std::string_view scheme) {
  return equals_ignoring_case(scheme, "http") || equals_ignoring_case(scheme, "https");
}

// The scheme of an address without an authority part, such as "mailto:",
// "data:" or "javascript:" (RFC 3986: a letter, then letters, digits, "+",
// "-", "."); none for a relative reference or "scheme://...".
std::optional<std::string_view> opaque_scheme(std::string_view target) {
  const auto colon = target.find(':');
  if (colon == std::string_view::npos || colon == 0 || target.substr(colon + 1).starts_with("//")) {
    return std::nullopt;
  }
  const std::string_view scheme = target.substr(0, colon);
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(scheme.front())) return std::nullopt;
  for (const char c : scheme) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return scheme;
}

// The Location resolved against the current address.
Redirect resolve_location(const std::string& current, std::string_view location) {
  std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
  const std::string target(location);
  if (target.find('\0') != std::string::npos ||
      curl_url_set(url.get(), CURLUPART_URL, current.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, target.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    // curl parses only addresses with an authority; any other scheme is one
    // the exchange does not speak.
    const auto scheme = opaque_scheme(target);
    if (scheme && !is_web_scheme(*scheme) && target.find('\0') == std::string::npos) {
      return {target, failure(target, "Unknown Scheme")};
    }
    return {current, failure(current, "Bad URL", "Bad redirection: " + target)};
  }
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) {
    return {current, failure(current, "Bad URL", "Bad redirection: " + target)};
  }
  CurlText resolved(text);
  char* scheme_text = nullptr;
  curl_url_get(url.get(), CURLUPART_SCHEME, &scheme_text, 0);
  CurlText scheme(scheme_text);
  Redirect next{resolved.get(), std::nullopt};
  if (!scheme || !is_web_scheme(scheme.get())) {
    next.error = failure(next.url, "Unknown Scheme");
  }
  return next;
}

}  // namespace

ExchangeOptions exchange_options(std::string_view ca_bundle, std::vector<std::string> connect_to) {
  return {ca_bundle, RootStore::from_pem(ca_bundle), std::move(connect_to)};
}

ExchangeOptions default_exchange_options() {
  static const ExchangeOptions builtin = exchange_options(builtin_ca_bundle());
  return builtin;
}

FetchOutcome run_fetch_exchange(const FetchRequest& request, const ExchangeOptions& options) {
  init_curl_once();
  std::string url = request.url;
  std::string method = request.method;
  HeaderFields fields = request_fields(request.headers);
  const std::string* body = request.body ? &*request.body : nullptr;

  // Nothing leaves the machine unless the request can go on the wire exactly
  // as asked.
  if (const auto problem = url_problem(url)) return failure(url, "Bad URL", {}, *problem);
  if (!is_token(method)) return failure(url, "Network Error", "invalid method '" + method + "'");
  if (const auto line = first_invalid_field(fields)) {
    return failure(url, "Bad Header", "invalid header '" + *line + "'");
  }

  for (int followed = 0;; ++followed) {
    Attempt attempt(method, followed, options);
    char error_buffer[CURL_ERROR_SIZE] = {};
    const CURLcode code = perform(attempt, url, body, fields, error_buffer);

    if (attempt.idle.expired()) return failure(url, "Network Error", attempt.idle.text());
    if (attempt.too_many_lines) {
      return failure(url, "Bad Header", "more than " + std::to_string(kMaxHeaderLines) + " header fields in response");
    }
    if (!attempt.head_done) {
      // curl refuses a head line it cannot take (a NUL byte, say) after the
      // status line was fine.
      if (attempt.status_seen && (code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_BAD_FUNCTION_ARGUMENT)) {
        return failure(url, "Bad Header", error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code));
      }
      return request_failure(code == CURLE_OK ? CURLE_GOT_NOTHING : code, error_buffer, url);
    }
    if (attempt.next == Next::TooMany) {
      return failure(url, "Too Many Redirects", "reached max redirects (" + std::to_string(kMaxRedirects + 1) + ")");
    }
    if (attempt.next == Next::Follow) {
      Redirect next = resolve_location(url, *first_value(attempt.head.fields, "location"));
      if (next.error) return *next.error;
      method = redirected_method(attempt.status, method);
      drop_for_redirect(fields);
      body = nullptr;
      url = std::move(next.url);
      continue;
    }

    BodySink& sink = *attempt.body;
    if (sink.error()) return *sink.error();
    if (code != CURLE_OK && !sink.cut()) {
      return std::string(error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code));
    }
    if (!sink.finish()) return *sink.error();
    return FetchResponse{static_cast<std::uint16_t>(attempt.status), response_header_map(attempt.head.fields),
                         sink.take()};
  }
}

}  // namespace ombrel::portal
